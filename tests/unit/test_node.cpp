// Nodes: construction, link bookkeeping, grid snapping, absorption and the link queries with
// their list-order tie-breaks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "test_support.h"

namespace
{

// Owns the links made through Link.
class NodeTest : public EngineFixture<>
{
protected:
    void TearDown() override
    {
        // Deleting the links deletes every node that is left without links.
        for (VostaLink* link : links)
        {
            delete link;
        }
        EngineFixture::TearDown();
    }
    VostaLink* Link(Node* begin, Node* end)
    {
        links.push_back(new VostaLink(begin, end));
        return links.back();
    }
    std::vector<VostaLink*> links;
};

using Links = std::vector<VostaLink*>;

TEST_F(NodeTest, ConstructionGivesAnEmptyListAndCopiesOnlyThePosition)
{
    Node* a = new Node(3, 4);
    Node* b = new Node(5, 6);
    Link(a, b);
    Node copy(*a);
    EXPECT_EQ(copy.XCoord(), 3);
    EXPECT_EQ(copy.YCoord(), 4);
    EXPECT_EQ(copy.LinkCount(), 0);

    Node fromPoint(LPoint(-1, -2));
    LPoint p(7, 8);
    Node fromPointer(&p);
    EXPECT_EQ(fromPointer.XCoord(), 7);
    EXPECT_EQ(fromPointer.YCoord(), 8);

    // Assignment moves the node but keeps its links.
    *a = fromPoint;
    EXPECT_EQ(a->XCoord(), -1);
    EXPECT_EQ(a->LinkCount(), 1);
    *a = LPoint(9, 9);
    EXPECT_EQ(a->YCoord(), 9);
    EXPECT_EQ(a->LinkCount(), 1);

    const LPoint* none = nullptr;
    EXPECT_THROW(Node bad(none), Bool_Engine_Error);
}

TEST_F(NodeTest, LinksEnterAtTheHeadAndEraseRemovesOneEntry)
{
    Node* n = new Node(0, 0);
    VostaLink* first = Link(n, new Node(1, 0));
    VostaLink* second = Link(new Node(0, 1), n);
    EXPECT_EQ(LinksOf(n), (Links{second, first}));
    EXPECT_EQ(n->LinkCount(), 2);

    VostaLink stranger;
    n->EraseLink(&stranger);  // not in the list: nothing happens
    EXPECT_EQ(LinksOf(n), (Links{second, first}));

    n->InsertLink(first);  // a second entry: [first, second, first]
    n->EraseLink(first);   // only the first one goes
    EXPECT_EQ(LinksOf(n), (Links{second, first}));
}

TEST_F(NodeTest, TwoLinkQueriesFollowTheDirections)
{
    Node* a = new Node(0, 0);
    Node* n = new Node(10, 0);
    Node* b = new Node(20, 0);
    VostaLink* in = Link(a, n);
    VostaLink* out = Link(n, b);  // n: [out, in]
    EXPECT_EQ(n->IncomingLink(), in);
    EXPECT_EQ(n->OutgoingLink(), out);
    EXPECT_EQ(n->OtherLink(in), out);
    EXPECT_EQ(n->OtherLink(out), in);
    VostaLink stranger;
    EXPECT_EQ(n->OtherLink(&stranger), nullptr);
    EXPECT_EQ(in->NextAtNode(n), out);

    // The other order in the list: [in2, out2].
    Node* m = new Node(0, 10);
    VostaLink* out2 = Link(m, new Node(5, 5));
    VostaLink* in2 = Link(new Node(-5, 5), m);
    EXPECT_EQ(m->IncomingLink(), in2);
    EXPECT_EQ(m->OutgoingLink(), out2);

    Node lonely(1, 1);
    EXPECT_EQ(lonely.IncomingLink(), nullptr);
    EXPECT_EQ(lonely.OutgoingLink(), nullptr);
    EXPECT_EQ(lonely.OtherLink(nullptr), nullptr);
}

struct SnapCase
{
    const char* name;
    Coord x, y, grid;
    Coord ex, ey;
};

class Snap : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P(Snap, NearestMultipleWithHalvesUpward)
{
    const SnapCase& c = GetParam();
    Node n(c.x, c.y);
    n.SnapToGrid(c.grid);
    EXPECT_EQ(n.XCoord(), c.ex);
    EXPECT_EQ(n.YCoord(), c.ey);
}

const Coord kMax = VOSTA_MAX_COORD;

INSTANTIATE_TEST_SUITE_P(
    Cases, Snap,
    ::testing::Values(SnapCase{"down_and_half_up_negative", 14, -15, 10, 10, -10},
                      SnapCase{"half_up_positive", 15, 25, 10, 20, 30},
                      SnapCase{"on_grid", -30, 40, 10, -30, 40},
                      SnapCase{"negative_below_half", -16, -14, 10, -20, -10},
                      SnapCase{"grid_one", 7, -7, 1, 7, -7}, SnapCase{"odd_grid", 1, 2, 3, 0, 3},
                      SnapCase{"odd_grid_negative", -1, -2, 3, 0, -3},
                      // Beyond 2^53 a double can no longer tell these apart.
                      SnapCase{"large_half_up", kMax - 1, -(kMax - 1), 2, kMax, -(kMax - 2)},
                      SnapCase{"large_odd", kMax - 1, kMax - 2, 3, kMax - 1, kMax - 1}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return info.param.name; });

TEST(SnapProperties, ResultIsTheNearestMultiple)
{
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<Coord> coord(-kMax, kMax);
    std::uniform_int_distribution<Coord> grid(1, 1000000);
    for (int i = 0; i < 20000; ++i)
    {
        Coord c = coord(rng);
        Coord g = grid(rng);
        Node n(c, 0);
        n.SnapToGrid(g);
        Coord s = n.XCoord();
        ASSERT_EQ(s % g, 0) << c << " grid " << g;
        // |s - c| <= g / 2, with an exact half only upward.
        __extension__ __int128 twice = 2 * (static_cast<__int128>(s) - c);
        ASSERT_LE(twice, g) << c << " grid " << g;
        ASSERT_GT(twice, -g) << c << " grid " << g;
    }
}

TEST_F(NodeTest, AbsorbOfItselfChangesNothing)
{
    Node* n = new Node(0, 0);
    VostaLink* l = Link(n, new Node(1, 1));
    EXPECT_EQ(n->Absorb(n), 0);
    EXPECT_EQ(LinksOf(n), (Links{l}));
    EXPECT_EQ(l->GetBeginNode(), n);
}

TEST_F(NodeTest, AbsorbAppendsTheOtherListInOrderAndRedirectsEveryEnd)
{
    Node* p = new Node(0, 0);
    Node* q = new Node(1, 0);
    VostaLink* p1 = Link(p, new Node(-10, 0));
    VostaLink* p2 = Link(new Node(0, -10), p);  // p: [p2, p1]
    VostaLink* q1 = Link(q, new Node(10, 0));
    VostaLink* q2 = Link(new Node(1, 10), q);  // q: [q2, q1]
    VostaLink* pq = Link(p, q);                // p: [pq, p2, p1], q: [pq, q2, q1]

    EXPECT_EQ(p->Absorb(q), 3);  // q is deleted
    EXPECT_EQ(LinksOf(p), (Links{pq, p2, p1, pq, q2, q1}));
    EXPECT_EQ(q1->GetBeginNode(), p);
    EXPECT_EQ(q2->GetEndNode(), p);
    // The link between the two became a loop at p, entered twice.
    EXPECT_EQ(pq->GetBeginNode(), p);
    EXPECT_EQ(pq->GetEndNode(), p);
    EXPECT_EQ(p->LinkCount(), 6);
}

// Rows differ only in which links are marked and how they point; the node has three links:
// [l2, l1, l0] with l0 and l2 outgoing and l1 incoming.
struct SoleCase
{
    const char* name;
    bool mark[3];
    int outgoing;  // index of the expected SoleUnmarkedOutgoing, -1 for none
    int incoming;
};

class SoleUnmarked : public NodeTest, public ::testing::WithParamInterface<SoleCase>
{
};

TEST_P(SoleUnmarked, OnlyASingleUnmarkedLinkOfTheRightDirection)
{
    const SoleCase& c = GetParam();
    Node* n = new Node(0, 0);
    VostaLink* l[3];
    l[0] = Link(n, new Node(1, 0));
    l[1] = Link(new Node(0, 1), n);
    l[2] = Link(n, new Node(-1, 0));
    for (int i = 0; i < 3; ++i)
    {
        l[i]->SetMark(c.mark[i]);
    }
    EXPECT_EQ(n->SoleUnmarkedOutgoing(), c.outgoing < 0 ? nullptr : l[c.outgoing]);
    EXPECT_EQ(n->SoleUnmarkedIncoming(), c.incoming < 0 ? nullptr : l[c.incoming]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoleUnmarked,
                         ::testing::Values(SoleCase{"none_marked", {false, false, false}, -1, -1},
                                           SoleCase{"all_marked", {true, true, true}, -1, -1},
                                           SoleCase{"only_out0_free", {false, true, true}, 0, -1},
                                           SoleCase{"only_in1_free", {true, false, true}, -1, 1},
                                           SoleCase{"only_out2_free", {true, true, false}, 2, -1},
                                           SoleCase{"two_free", {false, false, true}, -1, -1}),
                         [](const ::testing::TestParamInfo<SoleCase>& info)
                         { return info.param.name; });

TEST_F(NodeTest, SoleUnmarkedIgnoresANodeWithOneLink)
{
    Node* n = new Node(0, 0);
    Link(n, new Node(1, 0));
    EXPECT_EQ(n->SoleUnmarkedOutgoing(), nullptr);
    Node* m = new Node(5, 5);
    Link(new Node(6, 5), m);
    EXPECT_EQ(m->SoleUnmarkedIncoming(), nullptr);
    Node bare(0, 0);
    EXPECT_EQ(bare.SoleUnmarkedOutgoing(), nullptr);
    EXPECT_EQ(bare.SoleUnmarkedIncoming(), nullptr);
}

TEST_F(NodeTest, FlattestLinkPrefersTheEarlierOnEqualSlopeAndSkipsBin)
{
    Node* n = new Node(0, 0);
    VostaLink* vertical = Link(n, new Node(0, 50));
    VostaLink* right = Link(n, new Node(10, 5));
    VostaLink* left = Link(new Node(-10, 5), n);  // n: [left, right, vertical]
    EXPECT_EQ(n->FlattestLink(), left);           // same |slope| 0.5: the head wins
    left->SetBin(1);
    EXPECT_EQ(n->FlattestLink(), right);
    right->SetBin(1);
    EXPECT_EQ(n->FlattestLink(), vertical);  // vertical only when nothing else is left
    vertical->SetBin(1);
    EXPECT_EQ(n->FlattestLink(), nullptr);
}

TEST_F(NodeTest, FlattestLinkTakesAFinitelySteepLinkBeforeAVerticalOne)
{
    Node* n = new Node(0, 0);
    VostaLink* steep = Link(n, new Node(1, VOSTA_MAX_COORD));
    Link(n, new Node(0, -3));  // head, vertical
    EXPECT_EQ(n->FlattestLink(), steep);
    Node* m = new Node(0, 0);
    Link(m, new Node(0, -3));
    VostaLink* up = Link(m, new Node(0, 3));  // m: [up, down], both vertical: the head wins
    EXPECT_EQ(m->FlattestLink(), up);
}

TEST_F(NodeTest, SteepestLinkRanksVerticalsBeyondEveryFiniteSlope)
{
    Node* n = new Node(0, 0);
    VostaLink* down = Link(n, new Node(0, -10));
    VostaLink* steepNeg = Link(n, new Node(1, -1000));
    VostaLink* flat = Link(new Node(-10, 0), n);
    VostaLink* steepPos = Link(n, new Node(1, 1000));
    VostaLink* up = Link(new Node(0, 10), n);
    EXPECT_EQ(n->SteepestLink(false), up);
    up->SetBin(1);
    EXPECT_EQ(n->SteepestLink(false), steepPos);
    EXPECT_EQ(n->SteepestLink(true), up);  // only the bin links count
    steepPos->SetBin(1);
    EXPECT_EQ(n->SteepestLink(false), flat);
    flat->SetBin(1);
    EXPECT_EQ(n->SteepestLink(false), steepNeg);
    steepNeg->SetBin(1);
    EXPECT_EQ(n->SteepestLink(false), down);
    down->SetBin(1);
    EXPECT_EQ(n->SteepestLink(false), nullptr);
}

TEST_F(NodeTest, SteepestLinkKeepsTheEarlierOnEqualKeys)
{
    Node* n = new Node(0, 0);
    VostaLink* a = Link(n, new Node(10, 10));
    VostaLink* b = Link(new Node(-10, -10), n);  // n: [b, a], both slope +1
    EXPECT_EQ(n->SteepestLink(false), b);
    b->SetBin(1);
    EXPECT_EQ(n->SteepestLink(false), a);
}

// prev arrives at n or leaves it; the candidates differ in graph id, bin and direction.
TEST_F(NodeTest, ContinueSameGraphFollowsPrevHeadToTail)
{
    Node* n = new Node(0, 0);
    VostaLink* prev = Link(new Node(-10, 0), n);  // arrives at n
    prev->SetGraphNum(3);
    VostaLink* outSame = Link(n, new Node(10, 0));
    outSame->SetGraphNum(3);
    VostaLink* inSame = Link(new Node(0, 10), n);  // arrives too: no continuation
    inSame->SetGraphNum(3);
    VostaLink* outOther = Link(n, new Node(0, -10));  // head, other graph
    outOther->SetGraphNum(4);
    EXPECT_EQ(n->ContinueSameGraph(prev), outSame);
    outSame->SetBin(1);
    EXPECT_EQ(n->ContinueSameGraph(prev), nullptr);

    // For a prev that leaves n the continuation arrives at n.
    Node* m = new Node(100, 0);
    VostaLink* leaving = Link(m, new Node(110, 0));
    VostaLink* arriving = Link(new Node(90, 0), m);
    VostaLink* alsoLeaving = Link(m, new Node(100, 10));
    (void)alsoLeaving;
    EXPECT_EQ(m->ContinueSameGraph(leaving), arriving);
}

// A query that throws on its way must not leave its iterator attached to the node's list.
TEST_F(NodeTest, EraseLinkDetachesItsIteratorWhenTheListThrows)
{
    Node* n = new Node(0, 0);
    VostaLink* l = Link(n, new Node(1, 1));
    {
        DL_Iter<VostaLink> foreign(n->GetLinkList());
        EXPECT_THROW(n->EraseLink(l), Bool_Engine_Error);  // "more then one iter"
        EXPECT_EQ(n->GetLinkList()->iterlevel(), 1);
    }
    EXPECT_EQ(n->GetLinkList()->iterlevel(), 0);
    EXPECT_EQ(g_NodeLinkIter.GetList(), nullptr);
    EXPECT_EQ(n->LinkCount(), 1);
    // The node still works afterwards.
    EXPECT_EQ(n->FlattestLink(), l);
}

// The queries read the list under a foreign iterator without disturbing it.
TEST_F(NodeTest, QueriesLeaveNoIteratorBehind)
{
    Node* n = new Node(0, 0);
    Link(n, new Node(1, 1));
    Link(new Node(2, 0), n);
    DL_Iter<VostaLink> foreign(n->GetLinkList());
    n->FlattestLink();
    n->SteepestLink(false);
    n->SoleUnmarkedIncoming();
    n->SoleUnmarkedOutgoing();
    n->ContinueSameGraph(n->GetLinkList()->frontitem());
    EXPECT_EQ(n->GetLinkList()->iterlevel(), 1);
    EXPECT_EQ(g_NodeLinkIter.GetList(), nullptr);
}

}  // namespace
