// Links: construction into both node lists, flags, node access, structural changes with their
// node lifetimes, operation marks and the lower-side test.
#include <gtest/gtest.h>

#include <vector>

#include "engine.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "test_support.h"

namespace
{

using LinkTest = EngineFixture<>;

using Links = std::vector<VostaLink*>;

// New links go to the head of a node's list, so the newest link is read first. That order is part
// of what is checked here, and later tests rely on it when they spell out expected lists.
TEST_F(LinkTest, ConstructionClearsEverythingAndEntersBothLists)
{
    // A link built without nodes has null ends and belongs to no list, so it can live on the stack
    // and be destroyed without touching any node.
    VostaLink bare;
    EXPECT_EQ(bare.GetBeginNode(), nullptr);
    EXPECT_EQ(bare.GetEndNode(), nullptr);
    EXPECT_EQ(bare.GetGraphNum(), 0);
    EXPECT_FALSE(bare.GetWinding());
    EXPECT_TRUE(bare.HasNoOperationMark());

    Node* a = new Node(0, 0);
    Node* b = new Node(10, 0);
    VostaLink* plain = new VostaLink(a, b);
    // The second link runs the opposite way between the same two nodes, so both its begin and its
    // end meet a list that already holds a link.
    VostaLink* numbered = new VostaLink(7, b, a);
    EXPECT_EQ(plain->GetBeginNode(), a);
    EXPECT_EQ(plain->GetEndNode(), b);
    EXPECT_EQ(plain->GetGraphNum(), 0);
    EXPECT_EQ(numbered->GetGraphNum(), 7);
    for (VostaLink* l : {plain, numbered})
    {
        EXPECT_FALSE(l->GetBin() || l->GetInHole() || l->GetHoleStart() || l->GetWinding() ||
                     l->GetLeftA() || l->GetRightA() || l->GetLeftB() || l->GetRightB() ||
                     l->GetMark() || l->GetBridge());
        EXPECT_TRUE(l->HasNoOperationMark());
        EXPECT_EQ(l->GetGroup(), 0);
    }
    EXPECT_EQ(LinksOf(a), (Links{numbered, plain}));
    EXPECT_EQ(LinksOf(b), (Links{numbered, plain}));
    // Both nodes still carry the other link at this point, so they survive; only the next delete
    // empties their lists.
    delete plain;
    delete numbered;  // the last link of both nodes deletes them
}

// The setters take an int and keep bit 0 alone: 3 (binary 11) stores true, while 2 (binary 10)
// stores false although it is nonzero. A plain conversion to bool would store true for both, so
// callers must not pass arbitrary nonzero values as true.
TEST_F(LinkTest, FlagWritersStoreTheLowestBit)
{
    VostaLink l;
    using Setter = void (VostaLink::*)(int);
    using Getter = bool (VostaLink::*)() const;
    // Setter and getter are tied together as member pointers, so one loop can put every flag
    // through the same two writes.
    struct Pair
    {
        Setter set;
        Getter get;
    };
    const Pair flags[] = {
        {&VostaLink::SetBin, &VostaLink::GetBin},
        {&VostaLink::SetInHole, &VostaLink::GetInHole},
        {&VostaLink::SetHoleStart, &VostaLink::GetHoleStart},
        {&VostaLink::SetWinding, &VostaLink::GetWinding},
        {&VostaLink::SetLeftA, &VostaLink::GetLeftA},
        {&VostaLink::SetRightA, &VostaLink::GetRightA},
        {&VostaLink::SetLeftB, &VostaLink::GetLeftB},
        {&VostaLink::SetRightB, &VostaLink::GetRightB},
        {&VostaLink::SetMark, &VostaLink::GetMark},
        {&VostaLink::SetBridge, &VostaLink::GetBridge},
    };
    for (const Pair& f : flags)
    {
        (l.*f.set)(3);
        EXPECT_TRUE((l.*f.get)());
        (l.*f.set)(2);
        EXPECT_FALSE((l.*f.get)());
    }
    l.SetBinOn();
    l.SetMarkOn();
    EXPECT_TRUE(l.GetBin() && l.GetMark());
    l.ClearBin();
    EXPECT_FALSE(l.GetBin());
    EXPECT_TRUE(l.GetMark());
    l.SetBinOn();
    l.ClearMarkAndBin();
    EXPECT_FALSE(l.GetBin() || l.GetMark());
}

// Group B reads back as -1, so SetGroup has to accept that value as well as GROUP_B; otherwise
// copying a group from link to link with SetGroup(GetGroup()) would change it.
TEST_F(LinkTest, GroupBReadsMinusOneAndCopiesThroughTheAccessors)
{
    VostaLink a;
    VostaLink b;
    a.SetGroup(GROUP_B);
    EXPECT_EQ(a.GetGroup(), -1);
    b.SetGroup(a.GetGroup());
    EXPECT_EQ(b.GetGroup(), -1);
    b.SetGroup(GROUP_A);
    EXPECT_EQ(b.GetGroup(), 0);
}

// ResetFlags clears the sweep flags, the side flags, the operation marks and the group, but the
// winding flag and the graph number must outlive it.
TEST_F(LinkTest, ResetFlagsKeepsWinding)
{
    VostaLink l;
    for (auto set :
         {&VostaLink::SetBin, &VostaLink::SetInHole, &VostaLink::SetHoleStart,
          &VostaLink::SetWinding, &VostaLink::SetLeftA, &VostaLink::SetRightA, &VostaLink::SetLeftB,
          &VostaLink::SetRightB, &VostaLink::SetMark, &VostaLink::SetBridge})
    {
        (l.*set)(1);
    }
    // Group A reads 0, the same as a fresh link, so group B is set first to make the reset
    // visible.
    l.SetGroup(GROUP_B);
    l.SetOperationMarks();
    l.SetGraphNum(5);
    l.ResetFlags();
    EXPECT_FALSE(l.GetBin() || l.GetInHole() || l.GetHoleStart() || l.GetLeftA() || l.GetRightA() ||
                 l.GetLeftB() || l.GetRightB() || l.GetMark() || l.GetBridge());
    EXPECT_TRUE(l.HasNoOperationMark());
    EXPECT_EQ(l.GetGroup(), 0);
    EXPECT_TRUE(l.GetWinding());
    EXPECT_EQ(l.GetGraphNum(), 5);
}

// The four side flags say whether the area left and right of the link lies inside A and inside B.
// A mark is expected exactly when the operation's result differs between the two sides, because
// only then is the link an edge of that result.
struct MarkCase
{
    const char* name;
    bool leftA, rightA, leftB, rightB;
    // Expected marks: or, and, exor, a_sub_b, b_sub_a.
    bool marks[5];
};

// These cases need a link without nodes only, so the suite uses plain TestWithParam, not the
// engine fixture that the suites creating nodes are built on.
class OperationMarks : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P(OperationMarks, SetWhereTheSidesDiffer)
{
    const MarkCase& c = GetParam();
    VostaLink l;
    l.SetLeftA(c.leftA);
    l.SetRightA(c.rightA);
    l.SetLeftB(c.leftB);
    l.SetRightB(c.rightB);
    // These three flags are set beforehand so that a mark calculation overwriting neighbouring
    // flags would show up below.
    l.SetBin(1);
    l.SetWinding(1);
    l.SetMark(1);
    l.SetOperationMarks();
    EXPECT_EQ(l.GetMarkOr(), c.marks[0]);
    EXPECT_EQ(l.GetMarkAnd(), c.marks[1]);
    EXPECT_EQ(l.GetMarkExor(), c.marks[2]);
    EXPECT_EQ(l.GetMarkASubB(), c.marks[3]);
    EXPECT_EQ(l.GetMarkBSubA(), c.marks[4]);
    // The lookup by operation code must agree with the individual getters, since both read the
    // same marks.
    EXPECT_EQ(l.IsMarkedFor(OPER_OR), c.marks[0]);
    EXPECT_EQ(l.IsMarkedFor(OPER_AND), c.marks[1]);
    EXPECT_EQ(l.IsMarkedFor(OPER_EXOR), c.marks[2]);
    EXPECT_EQ(l.IsMarkedFor(OPER_A_SUB_B), c.marks[3]);
    EXPECT_EQ(l.IsMarkedFor(OPER_B_SUB_A), c.marks[4]);
    bool any = c.marks[0] || c.marks[1] || c.marks[2] || c.marks[3] || c.marks[4];
    EXPECT_EQ(l.HasNoOperationMark(), !any);
    // No other bit changes.
    EXPECT_TRUE(l.GetBin() && l.GetWinding() && l.GetMark());
    EXPECT_EQ(l.GetLeftA(), c.leftA);
    EXPECT_EQ(l.GetRightB(), c.rightB);
    // Every mark is rewritten: a second run from set marks gives the same.
    l.SetOperationMarks();
    EXPECT_EQ(l.GetMarkOr(), c.marks[0]);
}

// Take leftA_rightB: the left is in A only, the right in B only. OR and EXOR are true on both
// sides and AND is false on both, so none of them is marked. A minus B holds only on the left and
// B minus A only on the right, so both are marked.
INSTANTIATE_TEST_SUITE_P(Cases, OperationMarks,
                         ::testing::Values(MarkCase{"all_outside", 0, 0, 0, 0, {0, 0, 0, 0, 0}},
                                           MarkCase{"all_inside", 1, 1, 1, 1, {0, 0, 0, 0, 0}},
                                           MarkCase{"only_leftA", 1, 0, 0, 0, {1, 0, 1, 1, 0}},
                                           MarkCase{"only_rightB", 0, 0, 0, 1, {1, 0, 1, 0, 1}},
                                           MarkCase{"A_both_leftB", 1, 1, 1, 0, {0, 1, 1, 1, 0}},
                                           MarkCase{"leftA_rightB", 1, 0, 0, 1, {0, 0, 0, 1, 1}},
                                           MarkCase{"leftA_leftB", 1, 0, 1, 0, {1, 1, 0, 0, 0}},
                                           MarkCase{"B_both_rightA", 0, 1, 1, 1, {0, 1, 1, 0, 1}},
                                           MarkCase{"A_both", 1, 1, 0, 0, {0, 0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<MarkCase>& info)
                         { return info.param.name; });

// The link is chosen so that a false answer means something: it carries two marks, and its lower
// side, the right one, is outside both A and B, where each of the five real operations would
// answer true.
TEST_F(LinkTest, OtherCodesHaveNoMark)
{
    VostaLink* l = new VostaLink(new Node(0, 0), new Node(10, 0));
    l->SetLeftA(1);
    l->SetLeftB(1);
    l->SetOperationMarks();  // or, and set
    for (int code : {-1, 5, 6, 7, 8, 1000})
    {
        EXPECT_FALSE(l->IsMarkedFor(code)) << code;
        EXPECT_FALSE(l->LowerSideOutside(code)) << code;
    }
    delete l;
}

// The end points pick the side: toward greater x the right side, else the left side.
struct LowerSideCase
{
    const char* name;
    Coord bx, by, ex, ey;
    bool leftA, rightA, leftB, rightB;
    // Expected for or, and, exor, a_sub_b, b_sub_a.
    bool outside[5];
};

class LowerSide : public LinkTest, public ::testing::WithParamInterface<LowerSideCase>
{
};

// The answer comes from the side flags and the end points alone; SetOperationMarks is never called
// here, so the marks play no part.
TEST_P(LowerSide, TellsWhetherTheLowerSideIsOutsideTheResult)
{
    const LowerSideCase& c = GetParam();
    VostaLink* l = new VostaLink(new Node(c.bx, c.by), new Node(c.ex, c.ey));
    l->SetLeftA(c.leftA);
    l->SetRightA(c.rightA);
    l->SetLeftB(c.leftB);
    l->SetRightB(c.rightB);
    // The order must match that of the outside array, as both are read with the same index.
    const int ops[5] = {OPER_OR, OPER_AND, OPER_EXOR, OPER_A_SUB_B, OPER_B_SUB_A};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(l->LowerSideOutside(ops[i]), c.outside[i]) << "operation " << ops[i];
    }
    delete l;
}

// The unused side is often given different flags to expose a wrong choice. In left_side_A the left
// is in A and the right in B: the left flags give {0, 1, 0, 0, 1}, whereas reading the right ones
// would give {0, 1, 0, 1, 0}.
INSTANTIATE_TEST_SUITE_P(
    Cases, LowerSide,
    ::testing::Values(
        // Toward greater x: the right flags.
        LowerSideCase{"right_side_neither", 0, 0, 10, 3, 1, 0, 1, 0, {1, 1, 1, 1, 1}},
        LowerSideCase{"right_side_A", 0, 0, 10, 3, 0, 1, 0, 0, {0, 1, 0, 0, 1}},
        LowerSideCase{"right_side_B", 0, 0, 10, -3, 0, 0, 0, 1, {0, 1, 0, 1, 0}},
        LowerSideCase{"right_side_both", 0, 0, 10, 0, 0, 1, 0, 1, {0, 0, 1, 1, 1}},
        // Toward smaller x: the left flags.
        LowerSideCase{"left_side_A", 10, 0, 0, 0, 1, 0, 0, 1, {0, 1, 0, 0, 1}},
        LowerSideCase{"left_side_both", 10, 5, 0, 0, 1, 0, 1, 0, {0, 0, 1, 1, 1}},
        // Vertical: the left flags as well, in both directions.
        LowerSideCase{"vertical_up_left_B", 0, 0, 0, 10, 0, 1, 1, 0, {0, 1, 0, 1, 0}},
        LowerSideCase{"vertical_down_neither", 0, 10, 0, 0, 0, 1, 0, 1, {1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<LowerSideCase>& info) { return info.param.name; });

TEST_F(LinkTest, EndQueries)
{
    Node* a = new Node(0, 0);
    Node* b = new Node(10, 0);
    Node* c = new Node(10, 10);
    VostaLink* flat = new VostaLink(a, b);
    VostaLink* rising = new VostaLink(b, c);
    EXPECT_EQ(flat->LowerEnd(), b);  // horizontal: the endnode both times
    EXPECT_EQ(flat->UpperEnd(), b);
    EXPECT_EQ(rising->LowerEnd(), b);
    EXPECT_EQ(rising->UpperEnd(), c);
    EXPECT_EQ(flat->OtherEnd(a), b);
    EXPECT_EQ(flat->OtherEnd(b), a);
    // With two links at b, each is the other's next whatever their place in b's list, so a chain
    // can be followed in either direction.
    EXPECT_EQ(flat->NextAtNode(b), rising);
    EXPECT_EQ(rising->NextAtNode(b), flat);

    // The ends are 10 apart in y and equal in x; the margin is inclusive, so 10 is enough and 9 is
    // not.
    EXPECT_TRUE(rising->EndsCoincide(10));
    EXPECT_FALSE(rising->EndsCoincide(9));

    // StartAt reverses in place; the lists are not touched.
    rising->StartAt(b);
    // The link already began at b, so this first call changes nothing.
    EXPECT_EQ(rising->GetBeginNode(), b);
    rising->StartAt(c);
    EXPECT_EQ(rising->GetBeginNode(), c);
    EXPECT_EQ(rising->GetEndNode(), b);
    EXPECT_EQ(LinksOf(b), (Links{rising, flat}));
    EXPECT_EQ(LinksOf(c), (Links{rising}));
    delete flat;
    delete rising;
}

TEST_F(LinkTest, ReplaceNodeMovesOneEndWithItsBookkeeping)
{
    Node* a = new Node(0, 0);
    Node* b = new Node(10, 0);
    Node* c = new Node(20, 0);
    Node* d = new Node(30, 0);
    VostaLink* l = new VostaLink(a, b);
    // A second link at a keeps that node in use once the first link has moved away.
    VostaLink* keepA = new VostaLink(a, d);
    l->ReplaceNode(a, c);  // the begin side
    EXPECT_EQ(l->GetBeginNode(), c);
    EXPECT_EQ(LinksOf(a), (Links{keepA}));
    EXPECT_EQ(LinksOf(c), (Links{l}));
    l->ReplaceNode(b, d);  // the end side
    EXPECT_EQ(l->GetEndNode(), d);
    // Unlike deleting a link, ReplaceNode does not delete a node it leaves empty.
    EXPECT_EQ(b->LinkCount(), 0);
    // The moved link enters at the head, ahead of the link that was there since construction.
    EXPECT_EQ(LinksOf(d), (Links{l, keepA}));
    delete b;  // left without links: the caller's to delete
    delete l;
    delete keepA;
}

TEST_F(LinkTest, CollapseOfALoopOnlyUnhooks)
{
    Node* n = new Node(0, 0);
    Node* m = new Node(0, 0);
    VostaLink* other = new VostaLink(n, new Node(5, 5));
    VostaLink* loop = new VostaLink(n, m);
    n->Absorb(m);  // loop now runs n -> n and is entered twice at n
    // The count is of list entries, not distinct links: one for the other link and two for the
    // loop.
    ASSERT_EQ(n->LinkCount(), 3);
    // Both entries of the loop must go; a leftover one would point to a deleted link after the
    // delete below.
    loop->Collapse(n);
    EXPECT_EQ(loop->GetBeginNode(), nullptr);
    EXPECT_EQ(loop->GetEndNode(), nullptr);
    EXPECT_EQ(LinksOf(n), (Links{other}));
    delete loop;  // no nodes left: touches nothing
    delete other;
}

TEST_F(LinkTest, CollapseAbsorbsTheFarEndIntoKeep)
{
    // a -> b -> c -> d; collapsing b->c onto c (keep the end) moves b's other link to c.
    Node* a = new Node(0, 0);
    Node* b = new Node(10, 0);
    Node* c = new Node(11, 0);
    Node* d = new Node(20, 0);
    VostaLink* ab = new VostaLink(a, b);
    VostaLink* bc = new VostaLink(b, c);
    VostaLink* cd = new VostaLink(c, d);
    bc->Collapse(c);  // b is deleted by the absorption
    EXPECT_EQ(ab->GetEndNode(), c);
    // The absorbed link ends up behind the one c already had, unlike a newly constructed link,
    // which goes in front.
    EXPECT_EQ(LinksOf(c), (Links{cd, ab}));
    delete bc;
    delete ab;
    delete cd;
}

// The far node is absorbed and freed, but the kept node stays alive even with an empty list, so
// the caller has to delete it.
TEST_F(LinkTest, CollapseOfALoneLinkLeavesKeepForTheCaller)
{
    Node* a = new Node(0, 0);
    VostaLink* l = new VostaLink(a, new Node(0, 1));
    l->Collapse(a);
    EXPECT_EQ(a->LinkCount(), 0);
    delete l;
    delete a;
}

TEST_F(LinkTest, DeletingTheLastLinkDeletesTheNode)
{
    // Leak and use-after-free checks of the sanitizer build catch a wrong lifetime here.
    Node* shared = new Node(0, 0);
    VostaLink* first = new VostaLink(shared, new Node(1, 0));
    // The shared node is the begin of one link and the end of the other, so the lifetime rule is
    // tried from both ends.
    VostaLink* second = new VostaLink(new Node(0, 1), shared);
    delete first;
    EXPECT_EQ(shared->LinkCount(), 1);
    EXPECT_EQ(shared->GetLinkList()->frontitem(), second);
    delete second;  // shared goes with it

    // A loop entered once (written raw) must not touch its node after deleting it.
    Node* single = new Node(3, 3);
    VostaLink* loop = new VostaLink();
    single->InsertLink(loop);
    // SetEnds writes the two pointers without entering the link in a list, so the InsertLink above
    // made its only entry. Removing that entry empties the node, while the second pointer still
    // names it.
    loop->SetEnds(single, single);
    delete loop;
}

}  // namespace
