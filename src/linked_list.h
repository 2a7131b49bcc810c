// DL_List: a circular doubly linked list of item pointers with a sentinel cell, walked and edited
// through guarded DL_Iter iterators; stable merge sort, exchange sort and list transfers.
//
// Ownership: a list owns its cells, never its items (only destroy_items deletes items, with the
// item type's destructor). A list must outlive every iterator attached to it.
//
// Guard: _iterlevel counts the attached iterators. A list may be edited through its own operations
// only while no iterator is attached, and through an iterator only while that is the only one.
// Every misuse raises a fatal list error through the active engine ("DL_List<Dtype>::" or
// "DL_Iter<Dtype>::" + label + message, caption "list error"), which throws Bool_Engine_Error.
//
// Costs: insertion, removal, stepping, head, tail and count are O(1); has, toitem, destroy_items
// and remove_all are O(n); mergesort is O(n log n) with one array of n cell pointers; cocktailsort
// is O(n^2) worst case, linear on nearly sorted input; complete takeovers are O(1), the partial one
// O(maxcount).
#ifndef VOSTA_LINKED_LIST_H
#define VOSTA_LINKED_LIST_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

template <class Dtype>
class DL_Iter;

/// One cell of a list; the sentinel has a null item.
template <class Dtype>
class DL_Cell
{
public:
    DL_Cell() : _data(nullptr), _succ(this), _pred(this) {}
    explicit DL_Cell(Dtype* data) : _data(data), _succ(this), _pred(this) {}

    Dtype* _data;
    DL_Cell* _succ;
    DL_Cell* _pred;
};

/// Composes "DL_List<Dtype>::" + label + message of code into a bounded buffer and reports it as a
/// fatal "list error". Never returns.
[[noreturn]] void DL_ListError(const char* label, int code);
/// The same for iterators, with "DL_Iter<Dtype>::" and the iterator message table.
[[noreturn]] void DL_IterError(const char* label, int code);
/// Report of a destructor that found a fault: thrown (fatal) as usual, but only reported through
/// the engine's ReportError when an exception is already in flight, so the program is not ended.
void DL_DestructorError(const char* text);

template <class Dtype>
class DL_List
{
public:
    DL_List();
    /// Reports "DL_List::~DL_List()\n_iterlevel > 0 " when iterators are still attached.
    ~DL_List() noexcept(false);

    DL_List(const DL_List&) = delete;
    DL_List& operator=(const DL_List&) = delete;

    bool empty() const { return _itemcount == 0; }
    int count() const { return _itemcount; }
    Dtype* frontitem() const { return _sentinel->_succ->_data; }
    Dtype* backitem() const { return _sentinel->_pred->_data; }

    void insend(Dtype* item);
    void insbegin(Dtype* item);
    void removehead();
    void removetail();
    void remove_all();

    int iterlevel() const { return _iterlevel; }

protected:
    friend class DL_Iter<Dtype>;

    DL_Cell<Dtype>* _sentinel;
    int _itemcount;
    std::int16_t _iterlevel;
};

template <class Dtype>
class DL_Iter
{
public:
    /// A free iterator.
    DL_Iter();
    /// Attached at root (the sentinel).
    explicit DL_Iter(DL_List<Dtype>* list);
    /// Attached to other's list at other's position (other must be attached: error 2).
    DL_Iter(const DL_Iter& other);
    /// Detaches; "to much iters deleted" when that leaves the list's count below 0.
    ~DL_Iter() noexcept(false);

    DL_Iter& operator=(const DL_Iter&) = delete;

    void Attach(DL_List<Dtype>* list);
    void Unattach();
    DL_List<Dtype>* GetList() const { return _attachedlist; }

    bool hitroot() const;
    bool attail() const;
    bool athead() const;
    bool empty() const;
    int count() const;
    void tohead();
    void totail();
    void toroot();
    void operator++(int);
    void operator--(int);
    bool toitem(Dtype* item);
    void toiter(DL_Iter* other);
    Dtype* item() const;
    bool has(Dtype* item) const;

    void insend(Dtype* item);
    void insbegin(Dtype* item);
    void insbefore(Dtype* item);
    void insafter(Dtype* item);
    void insend_forced(Dtype* item);
    void insbegin_forced(Dtype* item);
    void insbefore_forced(Dtype* item);
    void insafter_forced(Dtype* item);
    void remove();
    void remove_all();

    void apply(void (*fn)(Dtype*));
    void applymember(void (Dtype::*fn)());
    /// Deletes every item (with Dtype's destructor) and every cell.
    void destroy_items();

    /// Stable merge sort; cmp(a, b) >= 0 keeps a before b.
    void mergesort(int (*cmp)(Dtype*, Dtype*));
    /// Stable sort by key(item), ascending (operator< on the keys); each key is computed once, so
    /// this is mergesort with a comparator ranking by the key, without its repeated lookups.
    template <class KeyFn>
    void keysort(KeyFn key);
    /// Exchange sort; swap (may be null) is called before each exchange of neighbours.
    void cocktailsort(int (*cmp)(Dtype*, Dtype*), void (*swap)(Dtype*, Dtype*));
    /// As cocktailsort, with prepare(item) called on every item once before any comparison of
    /// it (for a key the comparison reads): the first forward pass prepares each item as it
    /// reaches it, so the list is walked once less than preparing every item first would.
    template <class Prepare>
    void cocktailsort(int (*cmp)(Dtype*, Dtype*), void (*swap)(Dtype*, Dtype*), Prepare prepare);
    void takeover(DL_List<Dtype>* other);
    void takeover(DL_Iter* other);
    void takeover(DL_Iter* other, int maxcount);

private:
    void LinkAfter(DL_Cell<Dtype>* where, Dtype* item);
    void FreeCells(bool deleteitems);
    void AppendRing(DL_List<Dtype>* source, int n);
    /// Relinks the list's cells in the order of entries, cellOf(entry) giving each cell.
    template <class Entry, class CellOf>
    void RelinkInOrder(const std::vector<Entry>& entries, CellOf cellOf);

    DL_List<Dtype>* _attachedlist;
    DL_Cell<Dtype>* _position;
};

/// The typed front-end: the lists are typed by their template argument already.
template <class Dtype>
using TypedIter = DL_Iter<Dtype>;

class VostaLink;
/// The shared iterator of the node queries (free between queries), one per thread.
extern thread_local DL_Iter<VostaLink> g_NodeLinkIter;

// ---- implementation -------------------------------------------------------------------------

// ---- DL_List

template <class Dtype>
inline DL_List<Dtype>::DL_List() : _sentinel(new DL_Cell<Dtype>()), _itemcount(0), _iterlevel(0)
{
}

template <class Dtype>
inline DL_List<Dtype>::~DL_List() noexcept(false)
{
    // The cells and the sentinel are freed also when the report below throws, so that a faulty
    // deletion does not leak the list's storage as well.
    struct Release
    {
        DL_List* list;
        ~Release()
        {
            DL_Cell<Dtype>* cell = list->_sentinel->_succ;
            while (cell != list->_sentinel)
            {
                DL_Cell<Dtype>* next = cell->_succ;
                delete cell;
                cell = next;
            }
            delete list->_sentinel;
        }
    } release{this};
    if (_iterlevel > 0)
        DL_DestructorError("DL_List::~DL_List()\n_iterlevel > 0 ");
}

template <class Dtype>
inline void DL_List<Dtype>::insend(Dtype* item)
{
    if (_iterlevel > 0)
        DL_ListError("insend()", 7);
    DL_Cell<Dtype>* cell = new DL_Cell<Dtype>(item);
    cell->_pred = _sentinel->_pred;
    cell->_succ = _sentinel;
    _sentinel->_pred->_succ = cell;
    _sentinel->_pred = cell;
    ++_itemcount;
}

template <class Dtype>
inline void DL_List<Dtype>::insbegin(Dtype* item)
{
    if (_iterlevel > 0)
        DL_ListError("insbegin()", 7);
    DL_Cell<Dtype>* cell = new DL_Cell<Dtype>(item);
    cell->_succ = _sentinel->_succ;
    cell->_pred = _sentinel;
    _sentinel->_succ->_pred = cell;
    _sentinel->_succ = cell;
    ++_itemcount;
}

template <class Dtype>
inline void DL_List<Dtype>::removehead()
{
    if (_iterlevel > 0)
        DL_ListError("removehead()", 7);
    if (_itemcount == 0)
        DL_ListError("removehead()", 12);
    DL_Cell<Dtype>* cell = _sentinel->_succ;
    _sentinel->_succ = cell->_succ;
    cell->_succ->_pred = _sentinel;
    delete cell;
    --_itemcount;
}

template <class Dtype>
inline void DL_List<Dtype>::removetail()
{
    if (_iterlevel > 0)
        DL_ListError("removetail()", 7);
    if (_itemcount == 0)
        DL_ListError("removetail()", 12);
    DL_Cell<Dtype>* cell = _sentinel->_pred;
    _sentinel->_pred = cell->_pred;
    cell->_pred->_succ = _sentinel;
    delete cell;
    --_itemcount;
}

template <class Dtype>
inline void DL_List<Dtype>::remove_all()
{
    if (_iterlevel > 0)
        DL_ListError("remove_all()", 7);
    DL_Cell<Dtype>* cell = _sentinel->_succ;
    while (cell != _sentinel)
    {
        DL_Cell<Dtype>* next = cell->_succ;
        delete cell;
        cell = next;
    }
    _sentinel->_succ = _sentinel;
    _sentinel->_pred = _sentinel;
    _itemcount = 0;
    _iterlevel = 0;
}

// ---- DL_Iter: attachment

template <class Dtype>
inline DL_Iter<Dtype>::DL_Iter() : _attachedlist(nullptr), _position(nullptr)
{
}

template <class Dtype>
inline DL_Iter<Dtype>::DL_Iter(DL_List<Dtype>* list) : _attachedlist(list), _position(nullptr)
{
    assert(list && "list != nullptr");
    _position = list->_sentinel;
    ++list->_iterlevel;
}

template <class Dtype>
inline DL_Iter<Dtype>::DL_Iter(const DL_Iter& other) : _attachedlist(nullptr), _position(nullptr)
{
    if (!other._position)
        DL_IterError("DL_Iter(otheriter)", 2);
    _attachedlist = other._attachedlist;
    _position = other._position;
    ++_attachedlist->_iterlevel;
}

template <class Dtype>
inline DL_Iter<Dtype>::~DL_Iter() noexcept(false)
{
    if (!_position)
        return;
    // The count is lowered first; a count below 0 means some iterator was detached twice.
    --_attachedlist->_iterlevel;
    const bool underflow = _attachedlist->_iterlevel < 0;
    _attachedlist = nullptr;
    _position = nullptr;
    if (!underflow)
        return;
    if (std::uncaught_exceptions() == 0)
        DL_IterError("~DL_Iter()", 14);
    DL_DestructorError("DL_Iter<Dtype>::~DL_Iter()to much iters deleted");
}

template <class Dtype>
inline void DL_Iter<Dtype>::Attach(DL_List<Dtype>* list)
{
    if (_position)
        DL_IterError("Attach(list)", 13);
    assert(list && "list != nullptr");
    _attachedlist = list;
    _position = list->_sentinel->_succ;
    ++list->_iterlevel;
}

template <class Dtype>
inline void DL_Iter<Dtype>::Unattach()
{
    if (!_position)
        DL_IterError("Attach()", 1);
    --_attachedlist->_iterlevel;
    _attachedlist = nullptr;
    _position = nullptr;
}

// ---- DL_Iter: position and queries

template <class Dtype>
inline bool DL_Iter<Dtype>::hitroot() const
{
    if (!_position)
        DL_IterError("hitroot()", 1);
    return _position == _attachedlist->_sentinel;
}

template <class Dtype>
inline bool DL_Iter<Dtype>::attail() const
{
    if (!_position)
        DL_IterError("attail()", 1);
    return _position != _attachedlist->_sentinel && _position == _attachedlist->_sentinel->_pred;
}

template <class Dtype>
inline bool DL_Iter<Dtype>::athead() const
{
    if (!_position)
        DL_IterError("athead()", 1);
    return _position != _attachedlist->_sentinel && _position == _attachedlist->_sentinel->_succ;
}

template <class Dtype>
inline bool DL_Iter<Dtype>::empty() const
{
    if (!_position)
        DL_IterError("empty()", 1);
    return _attachedlist->_itemcount == 0;
}

template <class Dtype>
inline int DL_Iter<Dtype>::count() const
{
    if (!_position)
        DL_IterError("count()", 1);
    return _attachedlist->_itemcount;
}

template <class Dtype>
inline void DL_Iter<Dtype>::tohead()
{
    if (!_position)
        DL_IterError("tohead()", 1);
    _position = _attachedlist->_sentinel->_succ;
}

template <class Dtype>
inline void DL_Iter<Dtype>::totail()
{
    if (!_position)
        DL_IterError("totail()", 1);
    _position = _attachedlist->_sentinel->_pred;
}

template <class Dtype>
inline void DL_Iter<Dtype>::toroot()
{
    if (!_position)
        DL_IterError("toroot()", 1);
    _position = _attachedlist->_sentinel;
}

template <class Dtype>
inline void DL_Iter<Dtype>::operator++(int)
{
    if (!_position)
        DL_IterError("operator++(int)", 1);
    _position = _position->_succ;
}

template <class Dtype>
inline void DL_Iter<Dtype>::operator--(int)
{
    // The backward step reports under the forward step's label.
    if (!_position)
        DL_IterError("operator++(int)", 1);
    _position = _position->_pred;
}

template <class Dtype>
inline bool DL_Iter<Dtype>::toitem(Dtype* item)
{
    if (!_position)
        DL_IterError("toitem(item)", 1);
    DL_Cell<Dtype>* sentinel = _attachedlist->_sentinel;
    for (DL_Cell<Dtype>* cell = sentinel->_succ; cell != sentinel; cell = cell->_succ)
    {
        if (cell->_data == item)
        {
            _position = cell;
            return true;
        }
    }
    return false;
}

template <class Dtype>
inline void DL_Iter<Dtype>::toiter(DL_Iter* other)
{
    if (!other || !other->_position)
        DL_IterError("toiter(otheriter)", 1);
    if (other->_attachedlist != _attachedlist)
        DL_IterError("toiter(otheriter)", 5);
    _position = other->_position;
}

template <class Dtype>
inline Dtype* DL_Iter<Dtype>::item() const
{
    if (!_position)
        DL_IterError("item()", 1);
    if (_position == _attachedlist->_sentinel)
        DL_IterError("item()", 9);
    return _position->_data;
}

template <class Dtype>
inline bool DL_Iter<Dtype>::has(Dtype* item) const
{
    if (!_position)
        DL_IterError("has()", 1);
    DL_Cell<Dtype>* sentinel = _attachedlist->_sentinel;
    for (DL_Cell<Dtype>* cell = sentinel->_succ; cell != sentinel; cell = cell->_succ)
    {
        if (cell->_data == item)
            return true;
    }
    return false;
}

// ---- DL_Iter: editing

template <class Dtype>
inline void DL_Iter<Dtype>::LinkAfter(DL_Cell<Dtype>* where, Dtype* item)
{
    DL_Cell<Dtype>* cell = new DL_Cell<Dtype>(item);
    cell->_pred = where;
    cell->_succ = where->_succ;
    where->_succ->_pred = cell;
    where->_succ = cell;
    ++_attachedlist->_itemcount;
}

template <class Dtype>
inline void DL_Iter<Dtype>::insend(Dtype* item)
{
    if (!_position)
        DL_IterError("insend()", 1);
    if (_attachedlist->_iterlevel > 1)
        DL_IterError("insend()", 6);
    LinkAfter(_attachedlist->_sentinel->_pred, item);
}

template <class Dtype>
inline void DL_Iter<Dtype>::insbegin(Dtype* item)
{
    if (!_position)
        DL_IterError("insbegin()", 1);
    if (_attachedlist->_iterlevel > 1)
        DL_IterError("insbegin()", 6);
    LinkAfter(_attachedlist->_sentinel, item);
}

template <class Dtype>
inline void DL_Iter<Dtype>::insbefore(Dtype* item)
{
    if (!_position)
        DL_IterError("insbefore()", 1);
    if (_attachedlist->_iterlevel > 1)
        DL_IterError("insbefore()", 6);
    // At root the cell before the sentinel is the last one: the item goes to the end.
    LinkAfter(_position->_pred, item);
}

template <class Dtype>
inline void DL_Iter<Dtype>::insafter(Dtype* item)
{
    if (!_position)
        DL_IterError("insafter()", 1);
    if (_attachedlist->_iterlevel > 1)
        DL_IterError("insafter()", 6);
    LinkAfter(_position, item);
}

// The forced insertions skip only the guard against other iterators: they never unlink a cell,
// so no other iterator's position becomes invalid.
template <class Dtype>
inline void DL_Iter<Dtype>::insend_forced(Dtype* item)
{
    if (!_position)
        DL_IterError("insend()", 1);
    LinkAfter(_attachedlist->_sentinel->_pred, item);
}

template <class Dtype>
inline void DL_Iter<Dtype>::insbegin_forced(Dtype* item)
{
    if (!_position)
        DL_IterError("insbegin()", 1);
    LinkAfter(_attachedlist->_sentinel, item);
}

template <class Dtype>
inline void DL_Iter<Dtype>::insbefore_forced(Dtype* item)
{
    if (!_position)
        DL_IterError("insbefore()", 1);
    LinkAfter(_position->_pred, item);
}

template <class Dtype>
inline void DL_Iter<Dtype>::insafter_forced(Dtype* item)
{
    if (!_position)
        DL_IterError("insafter()", 1);
    LinkAfter(_position, item);
}

template <class Dtype>
inline void DL_Iter<Dtype>::remove()
{
    if (!_position)
        DL_IterError("remove()", 1);
    if (_attachedlist->_iterlevel > 1)
        DL_IterError("remove()", 6);
    if (_position == _attachedlist->_sentinel)
        DL_IterError("remove()", 8);
    DL_Cell<Dtype>* cell = _position;
    _position = cell->_succ;
    cell->_pred->_succ = cell->_succ;
    cell->_succ->_pred = cell->_pred;
    delete cell;
    --_attachedlist->_itemcount;
}

template <class Dtype>
inline void DL_Iter<Dtype>::FreeCells(bool deleteitems)
{
    DL_Cell<Dtype>* sentinel = _attachedlist->_sentinel;
    // Each cell is unlinked before its item is deleted, so the list is whole whatever the
    // item's destructor does.
    while (sentinel->_succ != sentinel)
    {
        DL_Cell<Dtype>* cell = sentinel->_succ;
        sentinel->_succ = cell->_succ;
        cell->_succ->_pred = sentinel;
        --_attachedlist->_itemcount;
        Dtype* data = cell->_data;
        delete cell;
        if (deleteitems)
            delete data;
    }
    _attachedlist->_itemcount = 0;
    _position = sentinel;
}

template <class Dtype>
inline void DL_Iter<Dtype>::remove_all()
{
    if (!_position)
        DL_IterError("remove_all()", 1);
    if (_attachedlist->_iterlevel > 1)
        DL_IterError("remove_all()", 6);
    FreeCells(false);
}

template <class Dtype>
inline void DL_Iter<Dtype>::apply(void (*fn)(Dtype*))
{
    if (!_position)
        DL_IterError("apply()", 1);
    DL_Cell<Dtype>* sentinel = _attachedlist->_sentinel;
    for (DL_Cell<Dtype>* cell = sentinel->_succ; cell != sentinel; cell = cell->_succ)
        fn(cell->_data);
}

template <class Dtype>
inline void DL_Iter<Dtype>::applymember(void (Dtype::*fn)())
{
    if (!_position)
        DL_IterError("applymember()", 1);
    DL_Cell<Dtype>* sentinel = _attachedlist->_sentinel;
    for (DL_Cell<Dtype>* cell = sentinel->_succ; cell != sentinel; cell = cell->_succ)
        (cell->_data->*fn)();
}

template <class Dtype>
inline void DL_Iter<Dtype>::destroy_items()
{
    // Deleting cells under another iterator would leave it on freed memory.
    if (!_position)
        DL_IterError("destroy_items()", 1);
    if (_attachedlist->_iterlevel > 1)
        DL_IterError("destroy_items()", 6);
    FreeCells(true);
}

// ---- DL_Iter: sorting

template <class Dtype>
template <class Entry, class CellOf>
inline void DL_Iter<Dtype>::RelinkInOrder(const std::vector<Entry>& entries, CellOf cellOf)
{
    DL_Cell<Dtype>* const root = _attachedlist->_sentinel;
    DL_Cell<Dtype>* last = root;
    for (const Entry& entry : entries)
    {
        DL_Cell<Dtype>* cell = cellOf(entry);
        last->_succ = cell;
        cell->_pred = last;
        last = cell;
    }
    last->_succ = root;
    root->_pred = last;
}

// The cells are sorted as an array (a list walk per merge step would chase every cell again at
// every level) and then relinked in that order; the items stay in their cells. The sort is
// stable: b goes before a only when cmp(a, b) < 0. Until the relinking the list is untouched.
template <class Dtype>
inline void DL_Iter<Dtype>::mergesort(int (*cmp)(Dtype*, Dtype*))
{
    if (!_position)
        DL_IterError("mergesort()", 1);
    assert(cmp && "cmp != nullptr");
    DL_Cell<Dtype>* const root = _attachedlist->_sentinel;
    std::vector<DL_Cell<Dtype>*> cells;
    cells.reserve(static_cast<std::size_t>(_attachedlist->_itemcount));
    for (DL_Cell<Dtype>* cell = root->_succ; cell != root; cell = cell->_succ)
        cells.push_back(cell);
    std::stable_sort(cells.begin(), cells.end(),
                     [cmp](DL_Cell<Dtype>* a, DL_Cell<Dtype>* b)
                     { return cmp(b->_data, a->_data) < 0; });
    RelinkInOrder(cells, [](DL_Cell<Dtype>* cell) { return cell; });
}

template <class Dtype>
template <class KeyFn>
inline void DL_Iter<Dtype>::keysort(KeyFn key)
{
    if (!_position)
        DL_IterError("keysort()", 1);
    DL_Cell<Dtype>* const root = _attachedlist->_sentinel;
    typedef decltype(key(root->_data)) Key;
    std::vector<std::pair<Key, DL_Cell<Dtype>*>> keyed;
    keyed.reserve(static_cast<std::size_t>(_attachedlist->_itemcount));
    for (DL_Cell<Dtype>* cell = root->_succ; cell != root; cell = cell->_succ)
        keyed.emplace_back(key(cell->_data), cell);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<Key, DL_Cell<Dtype>*>& a,
                        const std::pair<Key, DL_Cell<Dtype>*>& b) { return a.first < b.first; });
    RelinkInOrder(keyed, [](const std::pair<Key, DL_Cell<Dtype>*>& entry) { return entry.second; });
}

template <class Dtype>
inline void DL_Iter<Dtype>::cocktailsort(int (*cmp)(Dtype*, Dtype*), void (*swap)(Dtype*, Dtype*))
{
    cocktailsort(cmp, swap, [](Dtype*) {});
}

template <class Dtype>
template <class Prepare>
inline void DL_Iter<Dtype>::cocktailsort(int (*cmp)(Dtype*, Dtype*), void (*swap)(Dtype*, Dtype*),
                                         Prepare prepare)
{
    if (!_position)
        DL_IterError("cocktailsort()", 1);
    assert(cmp && "cmp != nullptr");
    DL_Cell<Dtype>* sentinel = _attachedlist->_sentinel;
    if (_attachedlist->_itemcount < 2)
    {
        if (_attachedlist->_itemcount == 1)
            prepare(sentinel->_succ->_data);
        return;
    }
    DL_Cell<Dtype>* lastswap = sentinel->_pred;
    DL_Cell<Dtype>* end = sentinel->_pred;
    DL_Cell<Dtype>* begin = sentinel->_succ;
    DL_Cell<Dtype>* start = sentinel->_succ;
    bool swapped = true;
    bool first = true;
    prepare(begin->_data);
    while (swapped && begin != lastswap)
    {
        swapped = false;
        // Forward: the largest item of [begin, end] moves up to end; beyond the last exchange
        // everything is in place. Ahead of the carried item, every item is still as it was, so
        // the first pass prepares each one as it comes.
        for (DL_Cell<Dtype>* c = begin; c != end; c = c->_succ)
        {
            if (first)
                prepare(c->_succ->_data);
            if (cmp(c->_succ->_data, c->_data) == 1)
            {
                if (swap)
                    swap(c->_data, c->_succ->_data);
                Dtype* keep = c->_data;
                c->_data = c->_succ->_data;
                c->_succ->_data = keep;
                swapped = true;
                lastswap = c;
            }
        }
        first = false;
        // A forward pass without an exchange found every neighbouring pair in order: the backward
        // pass would compare the same pairs and exchange none.
        if (!swapped)
            break;
        end = lastswap;
        // Backward: the smallest item moves down to start.
        for (DL_Cell<Dtype>* c = lastswap; c != start; c = c->_pred)
        {
            if (cmp(c->_data, c->_pred->_data) == 1)
            {
                if (swap)
                    swap(c->_data, c->_pred->_data);
                Dtype* keep = c->_data;
                c->_data = c->_pred->_data;
                c->_pred->_data = keep;
                swapped = true;
                begin = c;
            }
        }
        start = begin;
    }
}

// ---- DL_Iter: transfers

template <class Dtype>
inline void DL_Iter<Dtype>::AppendRing(DL_List<Dtype>* source, int n)
{
    // Moves the first n cells of source (1 <= n <= its count) to the end of this list.
    DL_Cell<Dtype>* ssentinel = source->_sentinel;
    DL_Cell<Dtype>* first = ssentinel->_succ;
    DL_Cell<Dtype>* last;
    if (n == source->_itemcount)
    {
        last = ssentinel->_pred;
    }
    else
    {
        last = first;
        for (int i = 1; i < n; ++i)
            last = last->_succ;
    }
    DL_Cell<Dtype>* rest = last->_succ;
    ssentinel->_succ = rest;
    rest->_pred = ssentinel;
    source->_itemcount -= n;

    DL_Cell<Dtype>* sentinel = _attachedlist->_sentinel;
    DL_Cell<Dtype>* tail = sentinel->_pred;
    tail->_succ = first;
    first->_pred = tail;
    last->_succ = sentinel;
    sentinel->_pred = last;
    _attachedlist->_itemcount += n;
}

template <class Dtype>
inline void DL_Iter<Dtype>::takeover(DL_List<Dtype>* other)
{
    if (!_position)
        DL_IterError("takeover(DL_List*)", 1);
    assert(other && "other != nullptr");
    if (other->_iterlevel != 0)
        DL_IterError("takeover(DL_List*)", 3);
    if (other == _attachedlist)
        DL_IterError("takeover(DL_List*)", 4);
    if (other->_itemcount == 0)
        return;
    AppendRing(other, other->_itemcount);
}

template <class Dtype>
inline void DL_Iter<Dtype>::takeover(DL_Iter* other)
{
    if (!other || !other->_position)
        DL_IterError(" DL_Iter", 2);
    if (!_position)
        DL_IterError(" DL_Iter", 1);
    if (other->_attachedlist->_iterlevel > 1)
        DL_IterError("takeover(DL_Iter*)", 3);
    if (other->_attachedlist == _attachedlist)
        DL_IterError("takeover(DL_Iter*)", 4);
    DL_List<Dtype>* source = other->_attachedlist;
    if (source->_itemcount == 0)
        return;
    AppendRing(source, source->_itemcount);
    other->_position = source->_sentinel;
}

template <class Dtype>
inline void DL_Iter<Dtype>::takeover(DL_Iter* other, int maxcount)
{
    if (!other || !other->_position)
        DL_IterError("takeover(DL_Iter*,int)", 2);
    if (!_position)
        DL_IterError("takeover(DL_Iter*,int)", 1);
    if (other->_attachedlist->_iterlevel > 1)
        DL_IterError("takeover(DL_Iter*,int)", 3);
    if (other->_attachedlist == _attachedlist)
        DL_IterError("takeover(DL_Iter*,int)", 4);
    if (maxcount < 0)
        DL_IterError("takeover(DL_Iter*,int), maxcount < 0", 0);
    DL_List<Dtype>* source = other->_attachedlist;
    if (source->_itemcount == 0 || maxcount == 0)
        return;
    if (source->_itemcount <= maxcount)
    {
        AppendRing(source, source->_itemcount);
        other->_position = source->_sentinel;
        return;
    }
    AppendRing(source, maxcount);
    other->_position = source->_sentinel->_succ;
}

#endif  // VOSTA_LINKED_LIST_H
