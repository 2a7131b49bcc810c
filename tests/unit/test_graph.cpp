// Graphs: building, queries, bulk operations, the two removal passes with their node lifetimes,
// and the link orderings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "test_support.h"

namespace
{

// Runs graph operations on small hand-built graphs and compares the outcome with links remembered
// by pointer. Links go in through AddLink or AddContour, an operation changes the graph, and
// LinksOf reads the list back, so order and identity are checked together. ExpectConsistent then
// looks at the same graph from the node side. ZeroLength and Ordering feed tables of rows through
// one test body each, and the last tests repeat sorting and short-link removal on seeded random
// input. A remembered pointer may be used only while its link is still in a graph.
class GraphTest : public EngineFixture<>
{
protected:
    // Every link is entered once at each end, and each node lists only links that end there.
    static void ExpectConsistent(Graph& g)
    {
        for (VostaLink* l : LinksOf(g))
        {
            // A failed ASSERT returns from this helper only, so the calling test goes on; it does
            // stop the null node from being dereferenced below.
            ASSERT_NE(l->GetBeginNode(), nullptr);
            ASSERT_NE(l->GetEndNode(), nullptr);
            for (Node* n : {l->GetBeginNode(), l->GetEndNode()})
            {
                DL_Iter<VostaLink> it(n->GetLinkList());
                for (it.tohead(); !it.hitroot(); it++)
                {
                    VostaLink* m = it.item();
                    // Either end will do, because a node lists the links that leave it as well as
                    // those that arrive.
                    EXPECT_TRUE(m->GetBeginNode() == n || m->GetEndNode() == n);
                }
                EXPECT_TRUE(it.has(l));
            }
        }
    }
};

using Links = std::vector<VostaLink*>;

TEST_F(GraphTest, NewGraphIsEmpty)
{
    Graph g;
    EXPECT_EQ(g.LinkCount(), 0);
    EXPECT_EQ(g.FirstLink(), nullptr);
    EXPECT_FALSE(g.GetFlag());
    g.SetFlag(true);
    EXPECT_TRUE(g.GetFlag());
}

TEST_F(GraphTest, AddLinkAppendsAndEntersBothNodes)
{
    Graph g;
    Node* a = new Node(0, 0);
    Node* b = new Node(1, 0);
    VostaLink* first = g.AddLink(a, b);
    // Carries graph number 3 from its constructor, and AddLink must keep it; the two-node form of
    // AddLink makes a link with number 0. Node b ends the first link and begins this one, hence
    // its count of 2.
    VostaLink* loose = new VostaLink(3, b, new Node(2, 2));
    g.AddLink(loose);
    EXPECT_EQ(LinksOf(g), (Links{first, loose}));
    EXPECT_EQ(g.FirstLink(), first);
    EXPECT_EQ(first->GetGraphNum(), 0);
    EXPECT_EQ(loose->GetGraphNum(), 3);
    EXPECT_EQ(a->GetLinkList()->frontitem(), first);
    EXPECT_EQ(b->LinkCount(), 2);
    ExpectConsistent(g);
}

TEST_F(GraphTest, TakeOverLinksAppendsTheDonorsLinksInOrder)
{
    Graph g;
    Graph donor;
    Graph empty;
    Links own = AddContour(&g, {{0, 0}, {0, 10}, {10, 10}});
    Links theirs = AddContour(&donor, {{20, 0}, {20, 10}, {30, 10}});
    g.TakeOverLinks(&empty);
    EXPECT_EQ(LinksOf(g), own);
    // The links are moved, not copied: the same pointers must turn up behind g's own. The donor
    // has to end up empty, since it is destroyed before g and would otherwise delete links that g
    // still holds.
    g.TakeOverLinks(&donor);
    EXPECT_EQ(donor.LinkCount(), 0);
    Links all = own;
    all.insert(all.end(), theirs.begin(), theirs.end());
    EXPECT_EQ(LinksOf(g), all);
}

TEST_F(GraphTest, NextTopNodeSkipsTakenLinks)
{
    Graph g;
    Links l = AddContour(&g, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // l[1] runs (0,10) -> (10,10): horizontal, so its beginnode.
    DL_Iter<VostaLink> it(g.GetLinkList());
    it.tohead();
    // A set bin marks the link as taken, so the search from the head passes l[0] and stops at
    // l[1]. The iterator is left on the link that was found, which is why a plain it++ is enough
    // to go on from there.
    l[0]->SetBin(1);
    EXPECT_EQ(g.NextTopNode(&it), l[1]->GetBeginNode());
    EXPECT_EQ(it.item(), l[1]);
    it++;  // l[2]: (10,10) -> (10,0), higher end is its beginnode
    EXPECT_EQ(g.NextTopNode(&it), l[2]->GetBeginNode());
    it++;  // l[3]: (10,0) -> (0,0), horizontal
    EXPECT_EQ(g.NextTopNode(&it), l[3]->GetBeginNode());
    // With its bin cleared l[0] is a candidate again. It runs upwards from y 0 to y 10, so this
    // time the end node is the top one.
    l[0]->SetBin(0);
    it.tohead();
    EXPECT_EQ(g.NextTopNode(&it), l[0]->GetEndNode());  // (0,0) -> (0,10)
    for (VostaLink* link : l)
    {
        link->SetBin(1);
    }
    it.tohead();
    EXPECT_EQ(g.NextTopNode(&it), nullptr);
    EXPECT_TRUE(it.hitroot());
}

TEST_F(GraphTest, BulkOperationsReachEveryLink)
{
    Graph g;
    Links l = AddContour(&g, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // GROUP_B reads back from a link as -1, and ResetLinkFlags below brings the group to 0.
    g.SetGroup(GROUP_B);
    g.SetGraphId(9);
    for (VostaLink* link : l)
    {
        EXPECT_EQ(link->GetGroup(), -1);
        EXPECT_EQ(link->GetGraphNum(), 9);
        link->SetBin(1);
        link->SetMark(1);
        link->SetLeftA(1);
        link->SetWinding(1);
    }
    // Clears bin and mark only; the side flag leftA has to survive.
    g.ClearMarks();
    for (VostaLink* link : l)
    {
        EXPECT_FALSE(link->GetBin() || link->GetMark());
        EXPECT_TRUE(link->GetLeftA());
    }
    // Goes further than ClearMarks, as side flags and group are reset too, yet the winding flag
    // set above must remain.
    g.ResetLinkFlags();
    for (VostaLink* link : l)
    {
        EXPECT_FALSE(link->GetLeftA());
        EXPECT_EQ(link->GetGroup(), 0);
        EXPECT_TRUE(link->GetWinding());
    }
}

TEST_F(GraphTest, ReverseAllLinksTwiceRestoresEveryLink)
{
    Graph g;
    Links l = AddContour(&g, {{0, 0}, {0, 10}, {10, 10}});
    // Holds the begin nodes from before the first reversal. After one pass they must be the end
    // nodes, after two the begin nodes again, with the node lists still matching in between.
    std::vector<Node*> begins;
    for (VostaLink* link : l)
    {
        begins.push_back(link->GetBeginNode());
    }
    g.ReverseAllLinks();
    for (size_t i = 0; i < l.size(); ++i)
    {
        EXPECT_EQ(l[i]->GetEndNode(), begins[i]);
    }
    ExpectConsistent(g);
    g.ReverseAllLinks();
    for (size_t i = 0; i < l.size(); ++i)
    {
        EXPECT_EQ(l[i]->GetBeginNode(), begins[i]);
    }
}

TEST_F(GraphTest, DeleteUnmarkedLinksKeepsTheMarkedOnes)
{
    Graph g;
    Links l = AddContour(&g, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    l[1]->SetLeftA(1);  // or, exor, a_sub_b
    // The operation marks are worked out from the side flags at the moment of this call, so the
    // sides must be set first.
    l[1]->SetOperationMarks();
    l[3]->SetLeftA(1);
    l[3]->SetLeftB(1);  // or, and
    l[3]->SetOperationMarks();
    // Deletes l[1] along with the two links that have no marks at all, because inside A alone is
    // no border of the AND result. The pointers l[0], l[1] and l[2] are dangling from here on.
    g.DeleteUnmarkedLinks(OPER_AND);
    EXPECT_EQ(LinksOf(g), (Links{l[3]}));
    // l[3] has A and B both on its left and neither on its right, so exor is 0 on both sides and
    // the link has no exor mark.
    g.DeleteUnmarkedLinks(OPER_EXOR);
    EXPECT_EQ(g.LinkCount(), 0);
}

TEST_F(GraphTest, RemoveLoopLinksDeletesLoopsAndTheirLinklessNodes)
{
    Graph g;
    Links tri = AddContour(&g, {{0, 0}, {0, 10}, {10, 10}});
    // A separate link whose two nodes are merged: the loop is all that is left at its node.
    Node* p = new Node(50, 50);
    Node* q = new Node(50, 51);
    VostaLink* lone = g.AddLink(p, q);
    // Moves q's link over to p, which leaves the link beginning and ending at p.
    p->Absorb(q);
    ASSERT_EQ(lone->GetEndNode(), p);
    EXPECT_TRUE(g.RemoveLoopLinks());  // p goes with its only link
    EXPECT_EQ(LinksOf(g), tri);
    // The return value tells whether a loop was removed, so a second call on the same graph gives
    // false.
    EXPECT_FALSE(g.RemoveLoopLinks());

    // Merging two nodes of the triangle turns the link between them into a loop.
    Node* a = tri[0]->GetBeginNode();
    Node* b = tri[0]->GetEndNode();
    // tri[0] ran from a to b and becomes a loop, while tri[1], which began at b, now begins at a.
    // Node a still has two other links and so outlives the loop.
    a->Absorb(b);
    EXPECT_TRUE(g.RemoveLoopLinks());
    EXPECT_EQ(LinksOf(g), (Links{tri[1], tri[2]}));
    EXPECT_EQ(tri[1]->GetBeginNode(), a);
    ExpectConsistent(g);
}

TEST_F(GraphTest, RemoveLoopLinksContinuesAfterARemoval)
{
    Graph g;
    Node* n = new Node(0, 0);
    VostaLink* keep = g.AddLink(n, new Node(5, 0));
    // Two loops in a row at the head, made by merging.
    for (int i = 0; i < 2; ++i)
    {
        Node* m = new Node(0, 1);
        VostaLink* loop = new VostaLink(n, m);
        // insbegin puts the link at the head, where AddLink would append it. The list becomes
        // loop, loop, keep, so a walk that stepped one link too far after a deletion would miss
        // the second loop.
        g.GetLinkList()->insbegin(loop);
        n->Absorb(m);
    }
    EXPECT_TRUE(g.RemoveLoopLinks());
    EXPECT_EQ(LinksOf(g), (Links{keep}));
    EXPECT_EQ(n->LinkCount(), 1);
}

struct ZeroCase
{
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<LPoint> polygon;
    // Passed to RemoveZeroLengthLinks as the distance within which two ends count as coinciding.
    Coord marge;
    // The expected return value: whether anything was removed.
    bool found;
    int remaining;
};

class ZeroLength : public GraphTest, public ::testing::WithParamInterface<ZeroCase>
{
};

TEST_P(ZeroLength, RemovesShortLinksUntilARoundFindsNone)
{
    const ZeroCase& c = GetParam();
    Graph g;
    AddContour(&g, c.polygon);
    EXPECT_EQ(g.RemoveZeroLengthLinks(c.marge), c.found);
    EXPECT_EQ(g.LinkCount(), c.remaining);
    ExpectConsistent(g);
    for (VostaLink* l : LinksOf(g))
    {
        EXPECT_FALSE(l->EndsCoincide(c.marge));
    }
}

// AddContour closes the polygon, so a row starts with as many links as points. The five-point rows
// have one link of length 0 and one of length 1, from (10,10) to (10,9): margin 0 removes the
// first and leaves 4, margin 1 removes both and leaves 3. With margin -1 not even identical ends
// coincide.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroLength,
    ::testing::Values(
        ZeroCase{"nothing_short", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1, false, 4},
        ZeroCase{
            "marge_0_identical_only", {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 9}}, 0, true, 4},
        ZeroCase{"marge_1_both_short", {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 9}}, 1, true, 3},
        // The first removal makes (0,11)->(0,9) start at (0,10): now short, removed too.
        ZeroCase{"cascade", {{0, 0}, {0, 10}, {0, 11}, {0, 9}, {10, 10}}, 1, true, 3},
        ZeroCase{"negative_marge_removes_nothing", {{0, 0}, {0, 0}, {10, 10}}, -1, false, 3},
        // Every link is short: the polygon vanishes (and its nodes with it).
        ZeroCase{"whole_polygon", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, true, 0}),
    [](const ::testing::TestParamInfo<ZeroCase>& info) { return info.param.name; });

TEST_F(GraphTest, RemoveZeroLengthLinksWrapsAroundToMeetANewShortLink)
{
    // The short link is at the tail. Collapsing it onto a moves the head link's begin from b to
    // a, which makes the head link short: it is met again only after the walk wraps around.
    Graph g;
    Node* a = new Node(0, 0);
    Node* b = new Node(1, 0);
    Node* c = new Node(-1, 0);
    Node* far = new Node(50, 50);
    g.AddLink(b, c);  // head: 2 apart, not short
    VostaLink* toFar = g.AddLink(c, far);
    VostaLink* back = g.AddLink(far, a);
    g.AddLink(a, b);  // tail: short
    EXPECT_TRUE(g.RemoveZeroLengthLinks(1));
    EXPECT_EQ(LinksOf(g), (Links{toFar, back}));
    // Once b is merged into a, the head link runs from a to c, a distance of 1. Its removal keeps
    // a and hands c's link toFar over to it.
    EXPECT_EQ(toFar->GetBeginNode(), a);
    ExpectConsistent(g);
}

TEST_F(GraphTest, DestroyingAGraphDeletesLinksAndNodes)
{
    // The sanitizer build reports any node that survives or dies twice.
    Graph* g = new Graph();
    AddContour(g, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // Shared by two links, so it may be deleted only once, after both are gone.
    Node* hub = new Node(20, 20);
    g->AddLink(hub, new Node(30, 20));
    g->AddLink(new Node(20, 30), hub);
    delete g;
    delete new Graph();
}

// Orderings: rows differ only in the two links and the expected answer.
struct OrderCase
{
    const char* name;
    // Gives 1 if the first link goes before the second, -1 if it goes after, and 0 on a tie.
    int (*order)(VostaLink*, VostaLink*);
    LPoint aBegin, aEnd, bBegin, bEnd;
    // These matter to GraphIdOrder; the rows for the other orderings leave both at 0.
    int graphA, graphB;
    int expected;
};

class Ordering : public GraphTest, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(Ordering, ComparesAsTheKeySays)
{
    const OrderCase& c = GetParam();
    VostaLink* a = new VostaLink(c.graphA, new Node(c.aBegin), new Node(c.aEnd));
    VostaLink* b = new VostaLink(c.graphB, new Node(c.bBegin), new Node(c.bEnd));
    EXPECT_EQ(c.order(a, b), c.expected);
    // Swapping the arguments must flip the sign and a link must tie with itself, or a sort could
    // depend on which link it happens to compare first.
    EXPECT_EQ(c.order(b, a), -c.expected);
    EXPECT_EQ(c.order(a, a), 0);
    if (c.order == LeftToRightOrder)
    {
        // The sort key ranks as the ordering does.
        EXPECT_EQ(LeftToRightKey(a) < LeftToRightKey(b), c.expected == 1);
        EXPECT_EQ(LeftToRightKey(b) < LeftToRightKey(a), c.expected == -1);
    }
    // These links were not added to a graph, so the test has to delete them itself.
    delete a;
    delete b;
}

const Coord kMax = VOSTA_MAX_COORD;

// Rows with equal first keys pin down the second one: at equal x the higher begin node goes first,
// at equal y the left one. Lengths compare as squares, 25 against 36 for "shortest" and 25 against
// 25 for the tie. In "shortest_full_range" the links differ by 1 in one coordinate at the far end,
// a difference that rounding to double would lose.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ordering,
    ::testing::Values(
        OrderCase{"ltr_x_first", LeftToRightOrder, {0, 0}, {9, 9}, {1, 9}, {0, 0}, 0, 0, 1},
        OrderCase{
            "ltr_equal_x_higher_first", LeftToRightOrder, {0, 5}, {9, 9}, {0, 2}, {0, 0}, 0, 0, 1},
        OrderCase{"ltr_tie", LeftToRightOrder, {3, 3}, {9, 9}, {3, 3}, {0, 0}, 0, 0, 0},
        OrderCase{"ltr_extremes", LeftToRightOrder, {-kMax, 0}, {0, 0}, {kMax, 0}, {0, 0}, 0, 0, 1},
        OrderCase{"ttb_y_first", TopToBottomOrder, {9, 5}, {0, 0}, {0, 4}, {0, 0}, 0, 0, 1},
        OrderCase{
            "ttb_equal_y_left_first", TopToBottomOrder, {1, 5}, {0, 0}, {2, 5}, {0, 0}, 0, 0, 1},
        OrderCase{"ttb_tie", TopToBottomOrder, {1, 5}, {0, 0}, {1, 5}, {7, 7}, 0, 0, 0},
        OrderCase{"shortest", ShortestFirstOrder, {0, 0}, {3, 4}, {0, 0}, {0, 6}, 0, 0, 1},
        OrderCase{"shortest_tie_any_direction",
                  ShortestFirstOrder,
                  {0, 0},
                  {3, 4},
                  {10, 10},
                  {15, 10},
                  0,
                  0,
                  0},
        // Squared lengths beyond 64 bits: 8 * (2^60)^2 for the diagonal.
        OrderCase{"shortest_full_range",
                  ShortestFirstOrder,
                  {-kMax, -kMax},
                  {kMax, kMax - 1},
                  {-kMax, -kMax},
                  {kMax, kMax},
                  0,
                  0,
                  1},
        OrderCase{"shortest_full_range_axis",
                  ShortestFirstOrder,
                  {-kMax, 0},
                  {kMax, 0},
                  {0, 0},
                  {1, 1},
                  0,
                  0,
                  -1},
        OrderCase{"top_first_by_top_y", TopFirstOrder, {0, 0}, {0, 10}, {0, 9}, {5, 0}, 0, 0, 1},
        OrderCase{"top_first_equal_top_larger_left_x",
                  TopFirstOrder,
                  {5, 10},
                  {9, 0},
                  {8, 0},
                  {4, 10},
                  0,
                  0,
                  1},
        OrderCase{"top_first_tie", TopFirstOrder, {5, 10}, {9, 0}, {9, 3}, {5, 10}, 0, 0, 0},
        OrderCase{"graph_id", GraphIdOrder, {0, 0}, {1, 1}, {0, 0}, {1, 1}, 2, 5, 1},
        OrderCase{"graph_id_tie", GraphIdOrder, {0, 0}, {1, 1}, {5, 5}, {1, 1}, 4, 4, 0}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(GraphTest, LeftToRightSortGroupsLinksOfOneNode)
{
    Graph g;
    Node* hub = new Node(0, 5);
    VostaLink* low = g.AddLink(new Node(0, 2), new Node(4, 4));
    VostaLink* fromHub1 = g.AddLink(hub, new Node(9, 9));
    VostaLink* other = g.AddLink(new Node(-1, 0), new Node(3, 3));
    VostaLink* fromHub2 = g.AddLink(hub, new Node(7, 0));
    DL_Iter<VostaLink> it(g.GetLinkList());
    it.mergesort(LeftToRightOrder);
    // The begin node at x -1 comes first, then x 0 from the top down: hub at y 5 before y 2. Both
    // hub links share one key and keep the order in which they were added.
    EXPECT_EQ(LinksOf(g), (Links{other, fromHub1, fromHub2, low}));
}

// Seeded random graphs: after each stable sort every neighbour pair is in order, and links of
// equal key keep their old relative order.
TEST_F(GraphTest, SortsAreOrderedAndStable)
{
    int (*orders[])(VostaLink*, VostaLink*) = {LeftToRightOrder, TopToBottomOrder,
                                               ShortestFirstOrder, TopFirstOrder, GraphIdOrder};
    std::mt19937 rng(1234);
    std::uniform_int_distribution<Coord> coord(-4, 4);
    // Four ids for 40 links make ties certain under GraphIdOrder, so the stability check has pairs
    // to work on.
    std::uniform_int_distribution<int> id(0, 3);
    for (auto order : orders)
    {
        for (int round = 0; round < 20; ++round)
        {
            Graph g;
            std::vector<VostaLink*> original;
            for (int i = 0; i < 40; ++i)
            {
                Node* b = new Node(coord(rng), coord(rng));
                Node* e = new Node(coord(rng), coord(rng));
                VostaLink* l = new VostaLink(id(rng), b, e);
                g.AddLink(l);
                original.push_back(l);
            }
            DL_Iter<VostaLink> it(g.GetLinkList());
            it.mergesort(order);
            Links sorted = LinksOf(g);
            ASSERT_EQ(sorted.size(), original.size());
            for (size_t i = 1; i < sorted.size(); ++i)
            {
                // Neighbours in order give 1 or 0; a negative value means the later one belonged
                // first.
                int r = order(sorted[i - 1], sorted[i]);
                ASSERT_GE(r, 0);
                if (r == 0)
                {
                    // The position at which a link was added, to be compared for links that tie.
                    auto pos = [&](VostaLink* l)
                    { return std::find(original.begin(), original.end(), l) - original.begin(); };
                    ASSERT_LT(pos(sorted[i - 1]), pos(sorted[i]));
                }
            }
        }
    }
}

// Random polygons with many near-coincident points: the removal leaves no short link, keeps the
// lists consistent and leaks nothing (sanitizer build).
TEST_F(GraphTest, RemoveZeroLengthLinksProperty)
{
    std::mt19937 rng(99);
    // A grid of 7 by 7 positions makes coinciding and adjacent points common at margins from 0 to
    // 2.
    std::uniform_int_distribution<Coord> coord(0, 6);
    // Two points are allowed too: such a contour is one link out and one link back.
    std::uniform_int_distribution<int> size(2, 12);
    std::uniform_int_distribution<Coord> marge(0, 2);
    for (int round = 0; round < 300; ++round)
    {
        Graph g;
        std::vector<LPoint> points;
        int n = size(rng);
        for (int i = 0; i < n; ++i)
        {
            points.emplace_back(coord(rng), coord(rng));
        }
        AddContour(&g, points);
        Coord m = marge(rng);
        int before = g.LinkCount();
        bool found = g.RemoveZeroLengthLinks(m);
        // The return value has to agree with the count in both directions: true exactly when links
        // have gone.
        EXPECT_EQ(found, g.LinkCount() < before);
        for (VostaLink* l : LinksOf(g))
        {
            ASSERT_FALSE(l->EndsCoincide(m));
        }
        ExpectConsistent(g);
    }
}

}  // namespace
