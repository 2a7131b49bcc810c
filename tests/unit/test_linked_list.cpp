// Tests of DL_List and DL_Iter: ring structure, guard, error texts, sorting and transfers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "linked_list.h"
#include "recording_engine.h"
#include "test_support.h"

namespace
{
// Drives the list and iterator templates with small items that the lists hold by pointer, then
// reads the results back through walks of the ring, the guard count and the reports the engine
// recorded. The guard rule shapes the order of calls: a list's own edits need no attached iterator
// and an iterator's unforced edits need it to be the sole one, so tests fill first, attach next
// and detach before they edit the list directly again. Misuse is tested from a table whose rows
// share one body: the action throws, its local iterators unwind, and the lists must be as they
// were. Exchanges made by the exchange sort go to a shared global record, which is cleared before
// each sort whose record is read.
struct Item
{
    int key;
    // Tells items with equal keys apart, which is what makes an unstable sort visible.
    int seq;
    void Bump() { ++key; }
};

/// An engine that keeps every fatal and survivable report; EngineFatal throws after ReportFatal
/// returns, so the list code still sees the throw.
class ListEngine : public RecordingEngine
{
public:
    ListEngine() { fatalReturns = true; }
};

/// Gives tests access to the guard count, to provoke the destructor faults.
class GuardedList : public DL_List<Item>
{
public:
    // Changes the count without attaching or detaching anything, so count and real iterators
    // disagree afterwards. The tests set it back to 0 before the list goes out of scope.
    void SetIterLevel(std::int16_t level) { _iterlevel = level; }
};

// Orders by ascending key: +1 keeps a before b.
int AscendingKey(Item* a, Item* b)
{
    // The sign is the reverse of the strcmp convention: keys 1 and 3 give +1 because they already
    // stand in order, and keys 3 and 1 give -1.
    if (a->key < b->key)
        return 1;
    if (a->key > b->key)
        return -1;
    // A tie must be 0, not either sign, so that a sort has no reason to reorder equal keys.
    return 0;
}

// Under this comparison no order is better than another, so a sort that moves or exchanges
// anything is breaking ties by itself.
int AlwaysTie(Item*, Item*)
{
    return 0;
}

// At namespace scope because the callback receives just the two items and has no context argument.
// It keeps its contents between sorts until a test clears it.
std::vector<std::pair<int, int>> g_swaps;
void RecordSwap(Item* a, Item* b)
{
    // Keeps the argument order, so a pair also shows which item the sort passed first. Copying the
    // keys keeps the record independent of later changes to the items.
    g_swaps.emplace_back(a->key, b->key);
}

/// Keys head to tail; also walks tail to head and checks that both directions and the count
/// agree, so a broken _pred link or count shows up.
std::vector<int> Keys(DL_List<Item>* list)
{
    // Counts on the guard until the function returns; after that the caller may use the list's own
    // edit methods again.
    DL_Iter<Item> it(list);
    std::vector<int> forward;
    // The constructor leaves the iterator at root, where the loop condition is already false, so
    // one step comes first. The loop ends back at root, which is where the backward walk has to
    // start.
    for (it++; !it.hitroot(); it++)
        forward.push_back(it.item()->key);
    std::vector<int> backward;
    for (it--; !it.hitroot(); it--)
        backward.push_back(it.item()->key);
    std::reverse(backward.begin(), backward.end());
    // The non-fatal form is needed here: a fatal gtest assertion can be used only in a function
    // returning void.
    EXPECT_EQ(forward, backward) << "the ring differs in its two directions";
    EXPECT_EQ(static_cast<int>(forward.size()), list->count());
    return forward;
}

class ListTest : public EngineFixture<ListEngine>
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Gives keys 1 to 5 with seq 0 to 4. All growth of the vector happens here, before a test
        // takes the address of an element.
        for (int i = 0; i < 5; ++i)
            items.push_back({i + 1, i});
    }

    // Fills list with the items of the given keys (1..5).
    void Fill(DL_List<Item>* list, std::vector<int> keys)
    {
        // Uses the list's own insend, so no iterator may be attached to the list. A key outside
        // 1..5 would index past the vector.
        for (int k : keys)
            list->insend(&items[static_cast<size_t>(k - 1)]);
    }
    // Finds the item by its place in the vector, not by its present key: after Bump, At(3) is
    // still the third item although its key is 4.
    Item* At(int key) { return &items[static_cast<size_t>(key - 1)]; }

    // The lists hold pointers into this vector, so it must not grow or shrink while a list refers
    // to it.
    std::vector<Item> items;
};

// ---- structure and navigation

TEST_F(ListTest, ListOperationsKeepTheRing)
{
    DL_List<Item> list;
    EXPECT_TRUE(list.empty());
    // Asking an empty list for its front or back gives null, whereas removing from an empty list
    // raises an error.
    EXPECT_EQ(list.frontitem(), nullptr);
    EXPECT_EQ(list.backitem(), nullptr);
    list.insend(At(2));
    list.insend(At(3));
    list.insbegin(At(1));
    EXPECT_EQ(Keys(&list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.frontitem(), At(1));
    EXPECT_EQ(list.backitem(), At(3));
    list.removehead();  // now [2, 3]
    list.removetail();  // now [2]
    EXPECT_EQ(Keys(&list), (std::vector<int>{2}));
    list.remove_all();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Keys(&list), (std::vector<int>{}));
    // The iterators inside Keys have been released again, so reading the list leaves no trace on
    // the guard.
    EXPECT_EQ(list.iterlevel(), 0);
}

TEST_F(ListTest, IteratorStepsAroundTheSentinel)
{
    DL_List<Item> list;
    Fill(&list, {1, 2, 3});
    DL_Iter<Item> it(&list);
    EXPECT_TRUE(it.hitroot());  // the constructor attaches at root
    // Root is neither head nor tail, even though it is the neighbour of both.
    EXPECT_FALSE(it.athead());
    EXPECT_FALSE(it.attail());
    it++;  // from root to the first cell
    EXPECT_TRUE(it.athead());
    EXPECT_EQ(it.item(), At(1));
    it--;  // back to root
    EXPECT_TRUE(it.hitroot());
    it--;  // before the sentinel comes the last cell
    EXPECT_TRUE(it.attail());
    EXPECT_EQ(it.item(), At(3));
    it++;
    EXPECT_TRUE(it.hitroot());
    it.totail();
    EXPECT_EQ(it.item(), At(3));
    it.tohead();
    EXPECT_EQ(it.item(), At(1));
    it.toroot();
    EXPECT_TRUE(it.hitroot());
    EXPECT_EQ(it.count(), 3);
    EXPECT_FALSE(it.empty());
    // The guard counts attached iterators, not movements, so all the steps above leave it at 1.
    EXPECT_EQ(list.iterlevel(), 1);
}

TEST_F(ListTest, AttachStartsAtTheHeadAndUnattachReleasesTheGuard)
{
    DL_List<Item> list;
    DL_Iter<Item> it;
    EXPECT_EQ(it.GetList(), nullptr);
    it.Attach(&list);  // empty list: the first cell is the sentinel
    EXPECT_TRUE(it.hitroot());
    // The fill below uses the list's own insend, which raises an error while an iterator is
    // attached.
    it.Unattach();
    Fill(&list, {4, 5});
    it.Attach(&list);
    // Unlike the constructor, Attach stands on the first cell at once, so item() is valid without
    // a step.
    EXPECT_EQ(it.item(), At(4));
    EXPECT_EQ(it.GetList(), &list);
    EXPECT_EQ(list.iterlevel(), 1);
    {
        // The copy registers with the list on its own account: the guard goes from 1 to 2 and
        // falls back to 1 when this block ends.
        DL_Iter<Item> copy(it);  // same list, same cell
        EXPECT_EQ(copy.item(), At(4));
        EXPECT_EQ(list.iterlevel(), 2);
    }
    EXPECT_EQ(list.iterlevel(), 1);
    it.Unattach();
    EXPECT_EQ(list.iterlevel(), 0);
    EXPECT_EQ(it.GetList(), nullptr);
}

TEST_F(ListTest, ToitemHasAndToiter)
{
    DL_List<Item> list;
    Fill(&list, {1, 2, 3});
    // One item may occupy several cells. Here two cells hold the same pointer, which makes the
    // choice of match below observable.
    list.insend(At(2));  // now [1, 2, 3, 2]
    DL_Iter<Item> it(&list);
    EXPECT_TRUE(it.toitem(At(2)));  // the first match from the head
    EXPECT_FALSE(it.athead());
    // This step tells the two matches apart: from the second cell it reaches 3, while from the
    // last cell it would reach root.
    it++;
    EXPECT_EQ(it.item(), At(3));
    EXPECT_FALSE(it.toitem(At(5)));  // not in the list: the position stays
    EXPECT_EQ(it.item(), At(3));
    EXPECT_TRUE(it.has(At(1)));
    EXPECT_FALSE(it.has(At(4)));
    DL_Iter<Item> other(&list);
    // The source iterator is still on 3, so the two has() calls above searched without moving it.
    other.toiter(&it);
    EXPECT_EQ(other.item(), At(3));
}

TEST_F(ListTest, EditingThroughTheIterator)
{
    DL_List<Item> list;
    DL_Iter<Item> it(&list);
    it.insbefore(At(3));  // at root: at the end, now [3]
    it.insafter(At(1));   // at root: at the front, now [1, 3]
    it.insend(At(5));     // now [1, 3, 5]
    it.insbegin(At(4));   // now [4, 1, 3, 5]
    // Inserting next to root or at either end adds cells around the iterator but does not move it
    // onto them.
    EXPECT_TRUE(it.hitroot());
    it.toitem(At(3));
    it.insbefore(At(2));  // now [4, 1, 2, 3, 5]
    EXPECT_EQ(it.item(), At(3));
    it.remove();  // now [4, 1, 2, 5]; on 5
    EXPECT_EQ(it.item(), At(5));
    it.remove();  // the last cell: now [4, 1, 2], at root
    EXPECT_TRUE(it.hitroot());
    it++;  // from root to the first cell
    EXPECT_EQ(it.item(), At(4));
    it.Unattach();
    EXPECT_EQ(Keys(&list), (std::vector<int>{4, 1, 2}));

    it.Attach(&list);
    // Attach put the iterator on the first cell, so this also checks that it leaves a cell that is
    // about to go and ends at root.
    it.remove_all();
    EXPECT_TRUE(it.hitroot());
    EXPECT_TRUE(it.empty());
}

TEST_F(ListTest, ForcedInsertionsIgnoreOtherIterators)
{
    DL_List<Item> list;
    Fill(&list, {2});
    DL_Iter<Item> it(&list);
    // With a second iterator attached, the plain insertions would raise an error. The forced forms
    // skip that check, and the watcher must still stand on its own cell afterwards.
    DL_Iter<Item> watcher(&list);
    watcher++;
    it++;
    it.insend_forced(At(4));     // now [2, 4]
    it.insbegin_forced(At(1));   // now [1, 2, 4]
    it.insafter_forced(At(3));   // now [1, 2, 3, 4]
    it.insbefore_forced(At(5));  // now [1, 5, 2, 3, 4]
    EXPECT_EQ(list.iterlevel(), 2);
    EXPECT_EQ(watcher.item(), At(2));
    it.Unattach();
    watcher.Unattach();
    EXPECT_EQ(Keys(&list), (std::vector<int>{1, 5, 2, 3, 4}));
}

TEST_F(ListTest, ApplyVisitsHeadToTail)
{
    DL_List<Item> list;
    Fill(&list, {3, 1, 2});
    DL_Iter<Item> it(&list);
    // Static storage lets the lambda below reach it without a capture. It outlives the test body,
    // hence the clear before use.
    static std::vector<int> seen;
    seen.clear();
    it.apply([](Item* item) { seen.push_back(item->key); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
    // Calls the member function on the items themselves, so the change shows through the fixture's
    // vector: 3 becomes 4 and 1 becomes 2.
    it.applymember(&Item::Bump);
    EXPECT_EQ(At(3)->key, 4);
    EXPECT_EQ(At(1)->key, 2);
}

struct Counted
{
    // Balanced only for objects made by the default constructor. A copy would not raise it, yet
    // its destruction would lower it.
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST_F(ListTest, DestroyItemsDeletesItemsAndCells)
{
    DL_List<Counted> list;
    for (int i = 0; i < 4; ++i)
        list.insend(new Counted());
    EXPECT_EQ(Counted::alive, 4);
    DL_Iter<Counted> it(&list);
    it++;
    it.destroy_items();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(it.hitroot());
    EXPECT_EQ(it.count(), 0);
    it.insend(new Counted());  // the emptied list is usable again
    it.destroy_items();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(ListTest, SharedNodeIteratorStartsFree)
{
    // The shared iterator has to be free between uses, because attaching one that already has a
    // list is an error.
    EXPECT_EQ(g_NodeLinkIter.GetList(), nullptr);
}

// ---- error texts: every misuse raises the composed fatal text and changes nothing

struct ErrorCase
{
    // Becomes the last part of the gtest name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Receives lists holding [1, 2, 3], nothing and [4, 5]. Iterators belong inside the action, so
    // that the throw destroys them before the guards are checked.
    std::function<void(DL_List<Item>* full, DL_List<Item>* empty, DL_List<Item>* spare)> action;
    // The complete report, compared character by character; label and message follow each other
    // without a separator.
    const char* text;
};

// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListErrorTest : public ListTest, public testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ListErrorTest, RaisesComposedTextAndChangesNothing)
{
    DL_List<Item> full;
    DL_List<Item> empty;
    DL_List<Item> spare;
    Fill(&full, {1, 2, 3});
    Fill(&spare, {4, 5});
    ExpectFatalError([&] { GetParam().action(&full, &empty, &spare); });
    // Fatal on purpose: the lines below index the first report, which would be out of range if
    // none had been recorded.
    ASSERT_EQ(engine->reports.size(), 1u);
    EXPECT_TRUE(engine->reports[0].fatal);
    EXPECT_EQ(engine->reports[0].text, GetParam().text);
    EXPECT_EQ(engine->reports[0].caption, "list error");
    // The check came before any change, and the unwound iterators released the guard.
    EXPECT_EQ(Keys(&full), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Keys(&spare), (std::vector<int>{4, 5}));
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(full.iterlevel(), 0);
    EXPECT_EQ(empty.iterlevel(), 0);
    EXPECT_EQ(spare.iterlevel(), 0);
}

using L = DL_List<Item>;
using I = DL_Iter<Item>;
// Its key lies outside the fixture's 1..5, so a rejected insertion that linked it anyway would
// stand out in the keys.
Item g_extra{9, 9};

const ErrorCase kErrorCases[] = {
    {"ItemAtRoot", [](L* f, L*, L*) { I(f).item(); }, "DL_Iter<Dtype>::item()no item at current"},
    {"IterInsendWithTwoIters",
     [](L* f, L*, L*)
     {
         // Two iterators on one list bring the guard to 2, one above what an edit through an
         // iterator allows.
         I a(f), b(f);
         a.insend(&g_extra);
     },
     "DL_Iter<Dtype>::insend()more then one iter"},
    {"IterInsbeforeWithTwoIters",
     [](L* f, L*, L*)
     {
         I a(f), b(f);
         a.insbefore(&g_extra);
     },
     "DL_Iter<Dtype>::insbefore()more then one iter"},
    {"ListInsendWithIter",
     [](L* f, L*, L*)
     {
         // A single iterator is enough to block the list's own edits, which is stricter than the
         // limit for edits through an iterator.
         I a(f);
         f->insend(&g_extra);
     },
     "DL_List<Dtype>::insend()more then zero iter"},
    {"ListInsbeginWithIter",
     [](L* f, L*, L*)
     {
         I a(f);
         f->insbegin(&g_extra);
     },
     "DL_List<Dtype>::insbegin()more then zero iter"},
    {"RemoveheadEmpty", [](L*, L* e, L*) { e->removehead(); },
     "DL_List<Dtype>::removehead()list is empty"},
    {"RemovetailEmpty", [](L*, L* e, L*) { e->removetail(); },
     "DL_List<Dtype>::removetail()list is empty"},
    {"RemoveheadGuardBeforeEmpty",
     [](L*, L* e, L*)
     {
         // Breaks two rules at once, an attached iterator and an empty list. The expected text
         // shows that the guard is checked first.
         I a(e);
         e->removehead();
     },
     "DL_List<Dtype>::removehead()more then zero iter"},
    {"ListRemoveAllWithIter",
     [](L* f, L*, L*)
     {
         I a(f);
         f->remove_all();
     },
     "DL_List<Dtype>::remove_all()more then zero iter"},
    {"AttachTwice",
     [](L* f, L*, L* s)
     {
         // Moving to another list requires Unattach first; the first attachment is not dropped
         // silently.
         I a(f);
         a.Attach(s);
     },
     "DL_Iter<Dtype>::Attach(list)not allowed"},
    {"UnattachFree", [](L*, L*, L*) { I().Unattach(); },
     "DL_Iter<Dtype>::Attach()no list attached"},
    {"StepBackFree",
     [](L*, L*, L*)
     {
         // The decrement is expected to report under the operator++(int) label, so the text alone
         // does not tell which way the step went.
         I a;
         a--;
     },
     "DL_Iter<Dtype>::operator++(int)no list attached"},
    {"HitrootFree", [](L*, L*, L*) { I().hitroot(); }, "DL_Iter<Dtype>::hitroot()no list attached"},
    {"CopyOfFree",
     [](L*, L*, L*)
     {
         // A copy takes over list and position, so a free iterator has nothing to copy. The
         // constructor of b throws, so just a is destroyed.
         I a;
         I b(a);
     },
     "DL_Iter<Dtype>::DL_Iter(otheriter)no list on other iter"},
    {"ToiterFreeOther",
     [](L* f, L*, L*)
     {
         I a(f), b;
         a.toiter(&b);
     },
     "DL_Iter<Dtype>::toiter(otheriter)no list attached"},
    {"ToiterOtherList",
     [](L* f, L*, L* s)
     {
         // A position is a cell in one particular ring, so it cannot be adopted by an iterator on
         // another list.
         I a(f), b(s);
         a.toiter(&b);
     },
     "DL_Iter<Dtype>::toiter(otheriter)must be same list"},
    {"RemoveAtRoot", [](L* f, L*, L*) { I(f).remove(); }, "DL_Iter<Dtype>::remove()iter at root"},
    {"RemoveGuardBeforeRoot",
     [](L* f, L*, L*)
     {
         // Both iterators are at root, so the guard rule and the root rule are broken together;
         // the guard error wins.
         I a(f), b(f);
         a.remove();
     },
     "DL_Iter<Dtype>::remove()more then one iter"},
    {"DestroyItemsWithTwoIters",
     [](L* f, L*, L*)
     {
         I a(f), b(f);
         a.destroy_items();
     },
     "DL_Iter<Dtype>::destroy_items()more then one iter"},
    {"IterRemoveAllWithTwoIters",
     [](L* f, L*, L*)
     {
         I a(f), b(f);
         a.remove_all();
     },
     "DL_Iter<Dtype>::remove_all()more then one iter"},
    {"MergesortFree", [](L*, L*, L*) { I().mergesort(AscendingKey); },
     "DL_Iter<Dtype>::mergesort()no list attached"},
    {"KeysortFree", [](L*, L*, L*) { I().keysort([](Item* item) { return item->key; }); },
     "DL_Iter<Dtype>::keysort()no list attached"},
    {"CocktailsortFree", [](L*, L*, L*) { I().cocktailsort(AscendingKey, nullptr); },
     "DL_Iter<Dtype>::cocktailsort()no list attached"},
    {"TakeoverOwnList", [](L* f, L*, L*) { I(f).takeover(f); },
     "DL_Iter<Dtype>::takeover(DL_List*)iter not allowed on other list"},
    {"TakeoverListWithIter",
     [](L* f, L*, L* s)
     {
         // Taking over a bare list requires that no iterator stands on it. The own-list row above
         // fails by the same rule, since its iterator counts on that list.
         I a(f), b(s);
         a.takeover(s);
     },
     "DL_Iter<Dtype>::takeover(DL_List*)iter not allowed on other list"},
    {"TakeoverListFree", [](L*, L*, L* s) { I().takeover(s); },
     "DL_Iter<Dtype>::takeover(DL_List*)no list attached"},
    {"TakeoverIterFreeOther",
     [](L* f, L*, L*)
     {
         I a(f), b;
         a.takeover(&b);
     },
     "DL_Iter<Dtype>:: DL_Iterno list on other iter"},
    {"TakeoverIterFreeThis",
     [](L*, L*, L* s)
     {
         I a, b(s);
         a.takeover(&b);
     },
     "DL_Iter<Dtype>:: DL_Iterno list attached"},
    {"TakeoverIterSameIterOnOtherList",
     [](L* f, L*, L* s)
     {
         // The iterator form allows one iterator on the source, the one passed in. Here c is a
         // second, which the takeover could not reposition.
         I a(f), b(s), c(s);
         a.takeover(&b);
     },
     "DL_Iter<Dtype>::takeover(DL_Iter*)iter not allowed on other list"},
    {"TakeoverIterItself",
     [](L* f, L*, L*)
     {
         I a(f);
         a.takeover(&a);
     },
     "DL_Iter<Dtype>::takeover(DL_Iter*)same list not allowed"},
    {"PartialTakeoverFreeOther",
     [](L* f, L*, L*)
     {
         I a(f), b;
         a.takeover(&b, 1);
     },
     "DL_Iter<Dtype>::takeover(DL_Iter*,int)no list on other iter"},
    {"PartialTakeoverItself",
     [](L* f, L*, L*)
     {
         I a(f);
         a.takeover(&a, 1);
     },
     "DL_Iter<Dtype>::takeover(DL_Iter*,int)same list not allowed"},
    {"PartialTakeoverNegative",
     [](L* f, L*, L* s)
     {
         // Only a negative limit is an error; zero is accepted and moves nothing.
         I a(f), b(s);
         a.takeover(&b, -1);
     },
     "DL_Iter<Dtype>::takeover(DL_Iter*,int), maxcount < 0"},
};

INSTANTIATE_TEST_SUITE_P(Misuse, ListErrorTest, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& param_info)
                         { return std::string(param_info.param.name); });

TEST_F(ListTest, OverlongLabelIsCutToTheBuffer)
{
    const std::string label(300, 'x');
    EXPECT_THROW(DL_IterError(label.c_str(), 1), Bool_Engine_Error);
    ASSERT_EQ(engine->reports.size(), 1u);
    // The prefix has 16 characters, so 83 of the 300 x's fit into the 99 that remain, and the
    // message for the code is cut off entirely.
    const std::string expected = ("DL_Iter<Dtype>::" + label).substr(0, 99);
    EXPECT_EQ(engine->reports[0].text, expected);
}

TEST_F(ListTest, UnknownCodesGiveUnhandledError)
{
    // Codes above the known ones and below zero must both reach the fallback text, and each of the
    // two functions keeps its own prefix.
    EXPECT_THROW(DL_ListError("x()", 9), Bool_Engine_Error);
    EXPECT_THROW(DL_IterError("y()", 99), Bool_Engine_Error);
    EXPECT_THROW(DL_IterError("z()", -1), Bool_Engine_Error);
    ASSERT_EQ(engine->reports.size(), 3u);
    EXPECT_EQ(engine->reports[0].text, "DL_List<Dtype>::x()unhandled error");
    EXPECT_EQ(engine->reports[1].text, "DL_Iter<Dtype>::y()unhandled error");
    EXPECT_EQ(engine->reports[2].text, "DL_Iter<Dtype>::z()unhandled error");
}

// ---- destructors that find a fault

// Storage for an iterator whose list dies under it: it is never destroyed, because its
// destructor would touch the freed list (the iterator owns no memory, so nothing leaks).
struct AbandonedIter
{
    // Raw bytes with the iterator's alignment: the compiler knows of no object here, so no
    // destructor runs at scope end.
    alignas(DL_Iter<Item>) unsigned char storage[sizeof(DL_Iter<Item>)];
    // Builds the iterator in place, which raises the list's guard by one for good. The result must
    // not be deleted, as it was not allocated on the heap.
    DL_Iter<Item>* Attach(DL_List<Item>* list) { return new (storage) DL_Iter<Item>(list); }
};

TEST_F(ListTest, ListDestructorWithIteratorThrowsAndFreesItsCells)
{
    AbandonedIter abandoned;
    // On the heap, so that the destructor runs inside the checked expression and not at the end of
    // the test. For the exception to get out, the destructor must permit throwing; otherwise the
    // program would terminate.
    auto* list = new DL_List<Item>();
    Fill(list, {1, 2});
    abandoned.Attach(list);
    EXPECT_THROW(delete list, Bool_Engine_Error);  // the sanitizer build checks the cells are freed
    ASSERT_EQ(engine->reports.size(), 1u);
    EXPECT_TRUE(engine->reports[0].fatal);
    EXPECT_EQ(engine->reports[0].text, "DL_List::~DL_List()\n_iterlevel > 0 ");
    EXPECT_EQ(engine->reports[0].caption, "list error");
}

TEST_F(ListTest, ListDestructorDuringUnwindingOnlyReports)
{
    // Declared outside the try block so that its storage outlasts the list it refers to.
    AbandonedIter abandoned;
    try
    {
        DL_List<Item> list;
        Fill(&list, {3});
        abandoned.Attach(&list);
        // The list is destroyed while this exception is in flight. A second exception leaving its
        // destructor would end the program, so a survivable report is expected instead.
        throw std::runtime_error("unwinding");
    }
    catch (const std::runtime_error&)
    {
    }
    ASSERT_EQ(engine->reports.size(), 1u);
    EXPECT_FALSE(engine->reports[0].fatal);
    EXPECT_EQ(engine->reports[0].text, "DL_List::~DL_List()\n_iterlevel > 0 ");
    EXPECT_EQ(engine->reports[0].caption, "list error");
    EXPECT_EQ(engine->ErrorCount(), 1);
}

TEST_F(ListTest, IteratorDestructorBelowZeroThrows)
{
    GuardedList list;
    auto* it = new DL_Iter<Item>(&list);
    list.SetIterLevel(0);  // as if the iterator had been detached already
    EXPECT_THROW(delete it, Bool_Engine_Error);
    // The destructor lowers the count before it finds the fault, so 0 has become -1 and is put
    // right on the next line.
    EXPECT_EQ(list.iterlevel(), -1);
    list.SetIterLevel(0);
    ASSERT_EQ(engine->reports.size(), 1u);
    EXPECT_TRUE(engine->reports[0].fatal);
    EXPECT_EQ(engine->reports[0].text, "DL_Iter<Dtype>::~DL_Iter()to much iters deleted");
    EXPECT_EQ(engine->reports[0].caption, "list error");
}

TEST_F(ListTest, IteratorDestructorBelowZeroDuringUnwindingOnlyReports)
{
    // Outlives the try block, so the count that the iterator's destructor drove to -1 can be reset
    // before the list itself is destroyed.
    GuardedList list;
    try
    {
        DL_Iter<Item> it(&list);
        list.SetIterLevel(0);
        throw std::runtime_error("unwinding");
    }
    catch (const std::runtime_error&)
    {
    }
    list.SetIterLevel(0);
    ASSERT_EQ(engine->reports.size(), 1u);
    EXPECT_FALSE(engine->reports[0].fatal);
    EXPECT_EQ(engine->reports[0].text, "DL_Iter<Dtype>::~DL_Iter()to much iters deleted");
    EXPECT_EQ(engine->ErrorCount(), 1);
}

// The console form of the reports, through the engine's own ReportFatal.
using ListConsoleTest = EngineFixture<>;

TEST_F(ListConsoleTest, ListErrorOnTheConsole)
{
    DL_List<Item> list;
    // Capturing starts right before the faulty call and ends when the text is fetched, so setup
    // output cannot mix in.
    testing::internal::CaptureStdout();
    EXPECT_THROW(list.removehead(), Bool_Engine_Error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FATAL ERROR: list error\nDL_List<Dtype>::removehead()list is empty\n");
}

TEST_F(ListConsoleTest, ListDestructorOnTheConsole)
{
    AbandonedIter abandoned;
    auto* list = new DL_List<Item>();
    abandoned.Attach(list);
    testing::internal::CaptureStdout();
    EXPECT_THROW(delete list, Bool_Engine_Error);
    // Caption and text are printed on separate lines, and the text has a line break and a trailing
    // space of its own; both must survive.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FATAL ERROR: list error\nDL_List::~DL_List()\n_iterlevel > 0 \n");
}

// ---- sorting

TEST_F(ListTest, MergesortIsStableAndKeepsTheIteratorCell)
{
    // Keys with ties; seq records the entry order.
    std::vector<Item> data = {{2, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 4}, {2, 5}};
    DL_List<Item> list;
    for (Item& item : data)
        list.insend(&item);
    DL_Iter<Item> it(&list);
    // Stands on key 0, the fourth of six cells, which the sort has to bring to the front. An
    // iterator tied to a place instead of a cell would show another item.
    it.toitem(&data[3]);
    it.mergesort(AscendingKey);
    EXPECT_EQ(it.item(), &data[3]);  // the cell moved with its item
    EXPECT_TRUE(it.athead());
    std::vector<std::pair<int, int>> order;
    for (it.tohead(); !it.hitroot(); it++)
        order.emplace_back(it.item()->key, it.item()->seq);
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{{0, 3}, {1, 1}, {1, 4}, {2, 0}, {2, 2}, {2, 5}}));
}

TEST_F(ListTest, AllTiesLeaveTheOrderAndCallNoCallback)
{
    DL_List<Item> list;
    Fill(&list, {3, 1, 4, 2, 5});
    DL_Iter<Item> it(&list);
    // Run before the exchange sort on the same list: if it disturbed the order, the final key
    // check would show it.
    it.mergesort(AlwaysTie);
    g_swaps.clear();
    it.cocktailsort(AlwaysTie, RecordSwap);
    EXPECT_TRUE(g_swaps.empty());
    it.Unattach();
    EXPECT_EQ(Keys(&list), (std::vector<int>{3, 1, 4, 2, 5}));
}

TEST_F(ListTest, CocktailsortOfThreeReversedExchangesThrice)
{
    DL_List<Item> list;
    // The order goes [3, 2, 1], [2, 3, 1], [2, 1, 3] on the forward pass and [1, 2, 3] on the way
    // back.
    Fill(&list, {3, 2, 1});
    DL_Iter<Item> it(&list);
    it++;  // on the first cell, which keeps its place and receives another item
    g_swaps.clear();
    it.cocktailsort(AscendingKey, RecordSwap);
    // Forward pass: (3,2), (3,1); backward pass: (1,2); visited item first.
    EXPECT_EQ(g_swaps, (std::vector<std::pair<int, int>>{{3, 2}, {3, 1}, {1, 2}}));
    // The exchange sort swaps items between cells that stay put, so the iterator is still at the
    // head but now reads 1. Mergesort moves the cells themselves.
    EXPECT_TRUE(it.athead());
    EXPECT_EQ(it.item(), At(1));
    it.Unattach();
    EXPECT_EQ(Keys(&list), (std::vector<int>{1, 2, 3}));
}

TEST_F(ListTest, CocktailsortWithoutCallbackAndShortLists)
{
    DL_List<Item> list;
    DL_Iter<Item> it(&list);
    // A null callback is allowed, and lists of zero and one item have no neighbours to compare.
    it.cocktailsort(AscendingKey, nullptr);  // empty
    it.mergesort(AscendingKey);
    it.insend(At(2));
    it.cocktailsort(AscendingKey, nullptr);  // one item
    // Appended behind 2, so the next sort has one real exchange to make without a callback.
    it.insend(At(1));
    it.cocktailsort(AscendingKey, nullptr);
    it.Unattach();
    EXPECT_EQ(Keys(&list), (std::vector<int>{1, 2}));
}

// Seeded random lists with many ties: the three sorts agree with std::stable_sort, and the
// exchange sort calls its callback once per inversion (each exchange of neighbours removes one).
TEST_F(ListTest, RandomListsSortLikeStableSort)
{
    // A fixed seed makes a failure repeatable with the same standard library, and the round number
    // in the messages finds the case.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 200; ++round)
    {
        const int n = std::uniform_int_distribution<int>(0, 80)(rng);
        // At most 13 different keys for up to 80 items, so ties are frequent and stability is
        // really tested.
        const int range = std::uniform_int_distribution<int>(1, 12)(rng);
        std::vector<Item> data;
        for (int i = 0; i < n; ++i)
            data.push_back({std::uniform_int_distribution<int>(0, range)(rng), i});
        std::vector<Item> expected = data;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item& a, const Item& b) { return a.key < b.key; });
        // Counts pairs whose earlier key is strictly greater: keys 2, 1, 1 give 2. Ties do not
        // count, so exchanging equal keys would push the callback count above it.
        long inversions = 0;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                inversions += data[static_cast<size_t>(i)].key > data[static_cast<size_t>(j)].key;

        for (int sorter = 0; sorter < 3; ++sorter)
        {
            DL_List<Item> list;
            // Taken by reference because the list keeps the address. The sorts reorder pointers
            // only, so data is still in entry order for the next sorter.
            for (Item& item : data)
                list.insend(&item);
            DL_Iter<Item> it(&list);
            g_swaps.clear();
            if (sorter == 0)
                it.mergesort(AscendingKey);
            else if (sorter == 1)
                it.cocktailsort(AscendingKey, RecordSwap);
            else
                it.keysort([](Item* item) { return item->key; });
            it.Unattach();
            if (sorter == 1)
            {
                EXPECT_EQ(static_cast<long>(g_swaps.size()), inversions) << "round " << round;
            }
            // The returned keys are not needed; the call is made for the checks inside it.
            Keys(&list);  // ring integrity
            DL_Iter<Item> walk(&list);
            int i = 0;
            for (walk.tohead(); !walk.hitroot(); walk++, ++i)
            {
                EXPECT_EQ(walk.item()->key, expected[static_cast<size_t>(i)].key);
                // Comparing seq as well as key demands the stable order and not just a sorted one.
                EXPECT_EQ(walk.item()->seq, expected[static_cast<size_t>(i)].seq)
                    << "sorter " << sorter << " round " << round << " index " << i;
            }
            // Catches a walk that ends too early, which the comparisons inside the loop would not
            // notice.
            EXPECT_EQ(i, n);
        }
    }
}

// ---- transfers

TEST_F(ListTest, TakeoverOfAListMovesEverythingToTheEnd)
{
    DL_List<Item> target;
    DL_List<Item> source;
    Fill(&target, {1, 2});
    Fill(&source, {3, 4, 5});
    DL_Iter<Item> it(&target);
    it++;
    it.takeover(&source);
    EXPECT_EQ(it.item(), At(1));  // position unchanged
    EXPECT_TRUE(source.empty());
    it.takeover(&source);  // an empty source moves nothing
    it.Unattach();
    EXPECT_EQ(Keys(&target), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Keys(&source), (std::vector<int>{}));
    // The same item is now in both lists, which works because each list has its own cell for it.
    source.insend(At(1));  // the emptied source is whole
    EXPECT_EQ(Keys(&source), (std::vector<int>{1}));
}

TEST_F(ListTest, TakeoverOfAnIteratorLeavesItAtRoot)
{
    DL_List<Item> target;
    DL_List<Item> source;
    Fill(&source, {2, 3});
    DL_Iter<Item> it(&target);
    DL_Iter<Item> other(&source);
    // Stands on a cell that is about to change lists, so the takeover has to send this iterator to
    // root.
    other++;
    it.takeover(&other);
    EXPECT_TRUE(other.hitroot());
    EXPECT_TRUE(other.empty());
    EXPECT_TRUE(it.hitroot());
    it.Unattach();
    other.Unattach();
    EXPECT_EQ(Keys(&target), (std::vector<int>{2, 3}));
}

struct PartialCase
{
    const char* name;
    std::vector<int> target;
    // An upper limit, not an exact number: 7 on a source of four moves all four.
    int maxcount;
    std::vector<int> expectedTarget;
    // The source starts as [2, 3, 4, 5] in each case, so this is what remains of it after the
    // front was taken.
    std::vector<int> expectedSource;
    int otherKey;  // item under the other iterator afterwards, 0 for root
};

void PrintTo(const PartialCase& c, std::ostream* os)
{
    *os << c.name;
}

class PartialTakeoverTest : public ListTest, public testing::WithParamInterface<PartialCase>
{
};

TEST_P(PartialTakeoverTest, MovesTheFirstCells)
{
    const PartialCase& c = GetParam();
    DL_List<Item> target;
    DL_List<Item> source;
    Fill(&target, c.target);
    Fill(&source, {2, 3, 4, 5});
    DL_Iter<Item> it(&target);
    DL_Iter<Item> other(&source);
    // Starting at the tail separates the outcomes: moving nothing leaves the iterator on 5, while
    // moving one cell puts it on 3, the first one remaining.
    other.totail();
    it.takeover(&other, c.maxcount);
    // Keys begin at 1, so 0 is free to mean root. The branch is needed because item() at root
    // raises an error.
    if (c.otherKey == 0)
    {
        EXPECT_TRUE(other.hitroot());
    }
    else
    {
        EXPECT_EQ(other.item(), At(c.otherKey));
    }
    it.Unattach();
    other.Unattach();
    EXPECT_EQ(Keys(&target), c.expectedTarget);
    EXPECT_EQ(Keys(&source), c.expectedSource);
}

// The limits cover none, one, all but one, exactly all and more than all of the four source cells.
// With limit 3, [1] grows to [1, 2, 3, 4] and [5] stays behind.
INSTANTIATE_TEST_SUITE_P(
    Counts, PartialTakeoverTest,
    testing::Values(PartialCase{"ZeroMovesNothing", {1}, 0, {1}, {2, 3, 4, 5}, 5},
                    PartialCase{"OneIntoEmpty", {}, 1, {2}, {3, 4, 5}, 3},
                    PartialCase{"AllButLast", {1}, 3, {1, 2, 3, 4}, {5}, 5},
                    PartialCase{"ExactlyAll", {1}, 4, {1, 2, 3, 4, 5}, {}, 0},
                    PartialCase{"MoreThanAll", {}, 7, {2, 3, 4, 5}, {}, 0}),
    [](const testing::TestParamInfo<PartialCase>& param_info)
    { return std::string(param_info.param.name); });

}  // namespace
