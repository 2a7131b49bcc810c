// The sweep steps of the scan beam on small graphs: nodes registered on links, vertical links cut
// by the intersection pass, side and winding flags, hole bridges, and the recovery of a beam that
// is out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "line.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "scanbeam.h"
#include "test_support.h"

namespace
{

struct Pt
{
    Coord x;
    Coord y;
};

std::set<Node*> Nodes(Graph* graph)
{
    std::set<Node*> out;
    for (VostaLink* link : LinksOf(graph))
    {
        out.insert(link->GetBeginNode());
        out.insert(link->GetEndNode());
    }
    return out;
}

std::vector<Node*> NodesAt(Graph* graph, Coord x, Coord y)
{
    std::vector<Node*> out;
    for (Node* node : Nodes(graph))
    {
        if (node->XCoord() == x && node->YCoord() == y)
            out.push_back(node);
    }
    return out;
}

// The link from (bx, by) to (ex, ey), or null.
VostaLink* FindLink(Graph* graph, Coord bx, Coord by, Coord ex, Coord ey)
{
    for (VostaLink* link : LinksOf(graph))
    {
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        if (b->XCoord() == bx && b->YCoord() == by && e->XCoord() == ex && e->YCoord() == ey)
            return link;
    }
    return nullptr;
}

class SweepTest : public GraphFixture<>
{
protected:
    // A closed polygon through pts in order; returns its links, the closing one last.
    std::vector<VostaLink*> Polygon(const std::vector<Pt>& pts, int group = GROUP_A, int id = 1)
    {
        std::vector<Node*> nodes;
        for (const Pt& p : pts)
            nodes.push_back(new Node(p.x, p.y));
        std::vector<VostaLink*> links;
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            VostaLink* link = graph->AddLink(nodes[i], nodes[(i + 1) % nodes.size()]);
            link->SetGroup(group);
            link->SetGraphNum(id);
            links.push_back(link);
        }
        return links;
    }

    // A clockwise rectangle (area on the right of every link), or anticlockwise.
    std::vector<VostaLink*> Rect(Coord x0, Coord y0, Coord x1, Coord y1, bool clockwise,
                                 int group = GROUP_A, int id = 1)
    {
        if (clockwise)
            return Polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, group, id);
        return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, group, id);
    }
};

// ---- NODE_ON_LINK ----------------------------------------------------------------------------

TEST_F(SweepTest, NodeOnAHorizontalLinkBecomesANodeOfThatLink)
{
    Rect(0, 0, 100000, 100000, true);
    Polygon({{40000, 100000}, {60000, 150000}, {20000, 150000}}, GROUP_B, 2);
    graph->BeamPass(NODE_ON_LINK);

    std::vector<Node*> at = NodesAt(graph, 40000, 100000);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0]->LinkCount(), 4);
    // The top side is split there; the piece keeps the direction of the link.
    EXPECT_NE(FindLink(graph, 0, 100000, 40000, 100000), nullptr);
    EXPECT_NE(FindLink(graph, 40000, 100000, 100000, 100000), nullptr);
    EXPECT_EQ(graph->LinkCount(), 8);
}

// A node is registered on a link that passes within the snapping distance (1000) above or below it.
class NodeOnLinkMargeTest : public SweepTest,
                            public ::testing::WithParamInterface<std::tuple<int, int>>
{
};

TEST_P(NodeOnLinkMargeTest, RegisteredWithinMargeOnly)
{
    const Coord d = std::get<0>(GetParam());
    const int side = std::get<1>(GetParam());  // +1: the node lies above the link
    Rect(0, 0, 100000, 100000, true);
    const Coord y = 100000 + side * d;
    Polygon({{40000, y}, {60000, y + side * 50000}, {20000, y + side * 50000}}, GROUP_B, 2);
    graph->BeamPass(NODE_ON_LINK);

    std::vector<Node*> at = NodesAt(graph, 40000, y);
    ASSERT_EQ(at.size(), 1u);
    const bool registered = d <= 1000;
    EXPECT_EQ(at[0]->LinkCount(), registered ? 4 : 2);
    EXPECT_EQ(FindLink(graph, 0, 100000, 40000, y) != nullptr, registered);
    EXPECT_EQ(graph->LinkCount(), registered ? 8 : 7);
}

INSTANTIATE_TEST_SUITE_P(Distances, NodeOnLinkMargeTest,
                         ::testing::Combine(::testing::Values(0, 1, 1000, 1001, 5000),
                                            ::testing::Values(1, -1)));

// The test is on the link's exact y, the same on both sides: a rounded y (which is one unit high
// here, at a negative y exactly between two grid points) must not let a node 1001 above in, nor
// keep a node 1000 below out.
class NodeOnSlopedLinkTest : public SweepTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(NodeOnSlopedLinkTest, RegisteredWithinMargeOfTheExactLine)
{
    const Coord offset = GetParam();  // of the node from the link, in y
    // The link from (0, -10000) to (20000, -30000) passes (10001, -20001).
    Polygon({{0, -10000}, {20000, -30000}, {0, -30000}});
    const Coord y = -20001 + offset;
    const Coord away = offset > 0 ? 50000 : -50000;
    Polygon({{10001, y}, {30001, y + away}, {-9999, y + away}}, GROUP_B, 2);
    graph->BeamPass(NODE_ON_LINK);

    std::vector<Node*> at = NodesAt(graph, 10001, y);
    ASSERT_EQ(at.size(), 1u);
    const bool registered = offset >= -1000 && offset <= 1000;
    EXPECT_EQ(at[0]->LinkCount(), registered ? 4 : 2);
    EXPECT_EQ(FindLink(graph, 0, -10000, 10001, y) != nullptr, registered);
}

INSTANTIATE_TEST_SUITE_P(Offsets, NodeOnSlopedLinkTest,
                         ::testing::Values(1000, 1001, -1000, -1001, 0));

// The lower end of a vertical spur has no record and takes in no link: it is still tested
// against the beam, and put on the side it lies 500 above.
TEST_F(SweepTest, LowerEndOfVerticalLinksOnlyIsRegistered)
{
    Rect(0, 0, 100000, 100000, true);
    Polygon({{40000, 100500}, {40000, 150000}}, GROUP_B, 2);
    graph->BeamPass(NODE_ON_LINK);

    std::vector<Node*> at = NodesAt(graph, 40000, 100500);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0]->LinkCount(), 4);
    EXPECT_NE(FindLink(graph, 0, 100000, 40000, 100500), nullptr);
    EXPECT_NE(FindLink(graph, 40000, 100500, 100000, 100000), nullptr);
}

// A node exactly marge above the end of a link, at the end's x, lies beside that end node (not
// on the link): the link is not bent through it, so repeated node passes change nothing.
TEST_F(SweepTest, NodeBesideALinksEndIsNotRegistered)
{
    Polygon({{0, 0}, {10000, 0}, {5000, -5000}}, GROUP_A, 1);
    Polygon({{10000, 1000}, {20000, 1000}, {15000, 6000}}, GROUP_B, 2);
    for (int round = 0; round < 3; ++round)
    {
        graph->BeamPass(NODE_ON_LINK);
        graph->Rotate(false);
        graph->BeamPass(NODE_ON_LINK);
        graph->Rotate(true);
        EXPECT_EQ(graph->LinkCount(), 6);
    }
}

TEST_F(SweepTest, FindNodeOnLinksSkipsTheRecordAtTheBeamPosition)
{
    std::vector<VostaLink*> square = Rect(0, 0, 100000, 100000, true);
    Node low(50000, 99500);
    ScanBeam beam;
    beam._low = &low;
    BeamRecord* top = new BeamRecord(square[1]);  // (0, 100000) -> (100000, 100000)
    top->CalcYsp(&low);
    beam._BI.insend(top);
    beam._BI.tohead();
    EXPECT_EQ(beam.FindNodeOnLinks(), 0);  // a single record
    EXPECT_TRUE(top->NoCrossings());

    BeamRecord* bottom = new BeamRecord(square[3]);  // y = 0, far below
    bottom->CalcYsp(&low);
    beam._BI.insend(bottom);
    beam._BI.tohead();
    beam._BI++;
    EXPECT_EQ(beam.FindNodeOnLinks(), 1);  // top lies 500 above, within 1000
    ASSERT_FALSE(top->NoCrossings());
    EXPECT_EQ(top->CrossingList()->frontitem(), &low);
    EXPECT_TRUE(bottom->NoCrossings());
    top->CrossingList()->removehead();  // low is a stack node: keep it out of the destructor's way
}

// A zero-length link (two nodes on one point) has no line: no pass may give it a record.
class ZeroLengthLinkTest : public SweepTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ZeroLengthLinkTest, NoPassGivesItARecord)
{
    const BeamPassType type = static_cast<BeamPassType>(GetParam());
    std::vector<VostaLink*> square =
        Polygon({{0, 0}, {0, 100000}, {0, 100000}, {100000, 100000}, {100000, 0}}, GROUP_A, 1);
    engine->ConfigureUseWinding(type == SET_WINDING);
    // (The flags next to two distinct nodes on one point are not meaningful: the preparation
    // merges such nodes before the flag passes.)
    EXPECT_NO_THROW(graph->BeamPass(type));
    EXPECT_EQ(graph->LinkCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(Passes, ZeroLengthLinkTest,
                         ::testing::Values(int(NODE_ON_LINK), int(LINK_INTERSECT),
                                           int(SET_GROUP_FLAGS), int(LINK_HOLES),
                                           int(SET_WINDING)));

// ---- LINK_INTERSECT --------------------------------------------------------------------------

TEST_F(SweepTest, VerticalLinkCrossedByTwoHorizontalLinksIsSplitIntoThree)
{
    Rect(40000, 0, 60000, 100000, true, GROUP_A, 1);  // vertical sides at x = 40000 and 60000
    Rect(0, 40000, 100000, 60000, true, GROUP_B, 2);  // horizontal sides at y = 40000 and 60000
    graph->BeamPass(LINK_INTERSECT);

    // Each crossed side is cut into three pieces that keep its direction.
    EXPECT_NE(FindLink(graph, 40000, 0, 40000, 40000), nullptr);
    EXPECT_NE(FindLink(graph, 40000, 40000, 40000, 60000), nullptr);
    EXPECT_NE(FindLink(graph, 40000, 60000, 40000, 100000), nullptr);
    EXPECT_NE(FindLink(graph, 60000, 100000, 60000, 60000), nullptr);
    EXPECT_NE(FindLink(graph, 60000, 60000, 60000, 40000), nullptr);
    EXPECT_NE(FindLink(graph, 60000, 40000, 60000, 0), nullptr);
    EXPECT_NE(FindLink(graph, 0, 60000, 40000, 60000), nullptr);
    EXPECT_NE(FindLink(graph, 40000, 60000, 60000, 60000), nullptr);
    EXPECT_NE(FindLink(graph, 60000, 60000, 100000, 60000), nullptr);
    EXPECT_NE(FindLink(graph, 100000, 40000, 60000, 40000), nullptr);
    EXPECT_EQ(graph->LinkCount(), 16);
    // One shared node at every crossing.
    for (Coord x : {40000, 60000})
    {
        for (Coord y : {40000, 60000})
        {
            std::vector<Node*> at = NodesAt(graph, x, y);
            ASSERT_EQ(at.size(), 1u) << x << " " << y;
            EXPECT_EQ(at[0]->LinkCount(), 4);
        }
    }
}

TEST_F(SweepTest, SlopedLinksAreIntersectedWhereTheySwap)
{
    Polygon({{-30000, 0}, {0, 30000}, {30000, 0}, {0, -30000}}, GROUP_A, 1);
    Polygon({{10000, 10000}, {40000, 40000}, {70000, 10000}, {40000, -20000}}, GROUP_B, 2);
    graph->BeamPass(LINK_INTERSECT);

    EXPECT_EQ(graph->LinkCount(), 12);
    std::vector<Node*> crossings;
    for (Node* node : Nodes(graph))
    {
        if (node->LinkCount() == 4)
            crossings.push_back(node);
        else
            EXPECT_EQ(node->LinkCount(), 2);
    }
    ASSERT_EQ(crossings.size(), 2u);
    std::sort(crossings.begin(), crossings.end(),
              [](Node* a, Node* b) { return a->YCoord() < b->YCoord(); });
    EXPECT_NEAR(crossings[0]->XCoord(), 25000, 1);
    EXPECT_NEAR(crossings[0]->YCoord(), -5000, 1);
    EXPECT_NEAR(crossings[1]->XCoord(), 15000, 1);
    EXPECT_NEAR(crossings[1]->YCoord(), 15000, 1);
}

// The intersection pass as the beam's own steps run it: an exchange sort of the whole beam at
// every new x, each exchanged pair intersected.
void ExchangeSortIntersect(Graph* graph)
{
    DL_Iter<VostaLink> iter(graph->GetLinkList());
    iter.keysort(LeftToRightKey);
    iter.applymember(&VostaLink::ClearBin);
    ScanBeam beam;
    iter.tohead();
    while (!iter.attail())
    {
        Node* node = iter.item()->GetBeginNode();
        beam.InsertNodeLinks(LINK_INTERSECT, &iter);
        do
        {
            iter++;
        } while (!iter.hitroot() && iter.item()->GetBeginNode() == node);
        if (iter.hitroot())
            break;
        beam.SetSameX(node, iter.item()->GetBeginNode());
        beam.MoveToNode(LINK_INTERSECT, &iter);
    }
}

// Every link as its two end points, lower-left end first, in one sorted list.
std::vector<std::tuple<Coord, Coord, Coord, Coord>> Segments(Graph* graph)
{
    std::vector<std::tuple<Coord, Coord, Coord, Coord>> out;
    for (VostaLink* link : LinksOf(graph))
    {
        std::tuple<Coord, Coord, Coord, Coord> s(
            link->GetBeginNode()->XCoord(), link->GetBeginNode()->YCoord(),
            link->GetEndNode()->XCoord(), link->GetEndNode()->YCoord());
        if (std::make_pair(std::get<2>(s), std::get<3>(s)) <
            std::make_pair(std::get<0>(s), std::get<1>(s)))
            s = std::make_tuple(std::get<2>(s), std::get<3>(s), std::get<0>(s), std::get<1>(s));
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class IntersectOracleTest : public SweepTest, public ::testing::WithParamInterface<int>
{
protected:
    // The same random polygons in this test's graph and in other, on a grid of 11 or 101 lines
    // (shared points, collinear overlaps, vertical and horizontal links, crossings off the grid).
    // Off a grid, where links pass within a unit of a node, the exchange sort of rounded heights
    // may miss a crossing there or intersect links that do not cross; the crossing rounds settle
    // those in either case.
    void RandomPolygons(int seed, Graph* other)
    {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const int lines = seed % 2 == 0 ? 10 : 100;
        auto coord = [&]()
        { return Coord(std::uniform_int_distribution<int>(0, lines)(rng)) * (100000 / lines); };
        const int polygons = std::uniform_int_distribution<int>(2, 8)(rng);
        for (int p = 0; p < polygons; ++p)
        {
            const int n = std::uniform_int_distribution<int>(3, 7)(rng);
            std::vector<Pt> pts;
            for (int i = 0; i < n; ++i)
                pts.push_back({coord(), coord()});
            Polygon(pts, p % 2, p + 1);
            std::vector<Node*> nodes;
            for (const Pt& q : pts)
                nodes.push_back(new Node(q.x, q.y));
            for (std::size_t i = 0; i < nodes.size(); ++i)
                other->AddLink(nodes[i], nodes[(i + 1) % nodes.size()])->SetGroup(p % 2);
        }
    }
};

// The sweep that tests only new neighbours splits the links at the same points as the exchange
// sort of the whole beam: every pair of crossing links is intersected, with the same crossing.
// VOSTA_SWEEP_CASES sets the number of random cases (default 300).
TEST_P(IntersectOracleTest, SplitsAsTheExchangeSortOfTheWholeBeam)
{
    Graph reference;
    RandomPolygons(GetParam(), &reference);
    graph->MergeCloseNodes(2);  // as the crossing calculation does first: no zero-length links
    reference.MergeCloseNodes(2);
    graph->RemoveZeroLengthLinks(0);
    reference.RemoveZeroLengthLinks(0);
    ASSERT_EQ(Segments(graph), Segments(&reference));

    graph->BeamPass(LINK_INTERSECT);
    ExchangeSortIntersect(&reference);
    // Where rounded heights tie, the exchange sort may also intersect links that pass within a
    // unit of each other without crossing; the merge that follows the pass joins those nodes.
    graph->MergeCloseNodes(2);
    reference.MergeCloseNodes(2);
    graph->RemoveZeroLengthLinks(0);
    reference.RemoveZeroLengthLinks(0);
    const auto mine = Segments(graph);
    const auto theirs = Segments(&reference);
    std::vector<std::tuple<Coord, Coord, Coord, Coord>> onlyMine, onlyTheirs;
    std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                        std::back_inserter(onlyMine));
    std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(),
                        std::back_inserter(onlyTheirs));
    EXPECT_TRUE(onlyMine.empty() && onlyTheirs.empty())
        << "seed " << GetParam() << ": " << ::testing::PrintToString(onlyMine) << " in place of "
        << ::testing::PrintToString(onlyTheirs);
}

int IntersectOracleCases()
{
    const char* text = std::getenv("VOSTA_SWEEP_CASES");
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : 300;
}

INSTANTIATE_TEST_SUITE_P(Seeds, IntersectOracleTest,
                         ::testing::Range(1, 1 + IntersectOracleCases()));

// ---- side flags and winding flags ------------------------------------------------------------

// Runs the flag passes as the preparation does.
void SetFlags(Graph* graph, bool winding)
{
    g_ActiveEngine->ConfigureUseWinding(winding);
    graph->ClearMarks();
    if (winding)
        graph->BeamPass(SET_WINDING);
    graph->BeamPass(SET_GROUP_FLAGS);
}

class SquareFlagsTest : public SweepTest,
                        public ::testing::WithParamInterface<std::tuple<bool, bool, int>>
{
};

TEST_P(SquareFlagsTest, InsideOnTheAreaSideOnly)
{
    const bool clockwise = std::get<0>(GetParam());
    const bool winding = std::get<1>(GetParam());
    const int group = std::get<2>(GetParam());
    std::vector<VostaLink*> square = Rect(0, 0, 100000, 100000, clockwise, group);
    SetFlags(graph, winding);
    for (VostaLink* link : square)
    {
        const bool inL = group == GROUP_A ? link->GetLeftA() : link->GetLeftB();
        const bool inR = group == GROUP_A ? link->GetRightA() : link->GetRightB();
        const bool otherL = group == GROUP_A ? link->GetLeftB() : link->GetLeftA();
        const bool otherR = group == GROUP_A ? link->GetRightB() : link->GetRightA();
        EXPECT_EQ(inR, clockwise);
        EXPECT_EQ(inL, !clockwise);
        EXPECT_FALSE(otherL);
        EXPECT_FALSE(otherR);
        EXPECT_FALSE(link->GetMark());
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, SquareFlagsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(int(GROUP_A), int(GROUP_B))));

// Number of the rectangles (x0, y0, x1, y1) that hold (x, y) strictly inside.
int Cover(const std::vector<std::vector<Coord>>& rects, double x, double y)
{
    int n = 0;
    for (const std::vector<Coord>& r : rects)
        n += x > r[0] && x < r[2] && y > r[1] && y < r[3];
    return n;
}

class OverlapFlagsTest : public SweepTest,
                         public ::testing::WithParamInterface<std::tuple<bool, bool, bool>>
{
};

// Two squares of group A that overlap: under the winding rule the overlap is inside A, under the
// even-odd rule it is outside; every link's flags agree with a test of points beside its middle.
TEST_P(OverlapFlagsTest, FlagsAgreeWithPointsBesideEachLink)
{
    const bool cw1 = std::get<0>(GetParam());
    const bool cw2 = std::get<1>(GetParam());
    const bool winding = std::get<2>(GetParam());
    const std::vector<std::vector<Coord>> rects = {{0, 0, 60000, 60000},
                                                   {30000, 20000, 90000, 90000}};
    Rect(0, 0, 60000, 60000, cw1, GROUP_A, 1);
    Rect(30000, 20000, 90000, 90000, cw2, GROUP_A, 2);
    graph->CalculateCrossings(g_ActiveEngine->InternalMarge());
    SetFlags(graph, winding);

    ASSERT_EQ(graph->LinkCount(), 12);
    int bothSides = 0;
    for (VostaLink* link : LinksOf(graph))
    {
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        const double mx = (b->XCoord() + e->XCoord()) / 2.0;
        const double my = (b->YCoord() + e->YCoord()) / 2.0;
        const double dx = e->XCoord() - b->XCoord();
        const double dy = e->YCoord() - b->YCoord();
        const double len = std::sqrt(dx * dx + dy * dy);
        // Left of the direction (dx, dy) is (-dy, dx).
        const int left = Cover(rects, mx - dy / len * 10, my + dx / len * 10);
        const int right = Cover(rects, mx + dy / len * 10, my - dx / len * 10);
        auto inside = [&](int n) { return winding ? n > 0 : n % 2 == 1; };
        EXPECT_EQ(link->GetLeftA(), inside(left)) << mx << " " << my;
        EXPECT_EQ(link->GetRightA(), inside(right)) << mx << " " << my;
        EXPECT_FALSE(link->GetLeftB());
        EXPECT_FALSE(link->GetRightB());
        bothSides += link->GetLeftA() && link->GetRightA();
    }
    // The four side pieces inside the other square.
    EXPECT_EQ(bothSides, winding ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, OverlapFlagsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Bool()));

TEST_F(SweepTest, CoincidentLinksOfTwoGroupsAreFoldedIntoOne)
{
    Rect(0, 0, 100000, 100000, true, GROUP_A, 1);
    Rect(0, 0, 100000, 100000, true, GROUP_B, 2);
    graph->CalculateCrossings(g_ActiveEngine->InternalMarge());
    SetFlags(graph, false);

    ASSERT_EQ(graph->LinkCount(), 8);
    int marked = 0;
    for (VostaLink* link : LinksOf(graph))
    {
        if (link->GetMark())
        {
            ++marked;
            continue;
        }
        // The survivor carries both groups' change: inside both on one side, neither on the other.
        EXPECT_EQ(link->GetLeftA(), link->GetLeftB());
        EXPECT_EQ(link->GetRightA(), link->GetRightB());
        EXPECT_NE(link->GetLeftA(), link->GetRightA());
    }
    EXPECT_EQ(marked, 4);
}

struct LeftRightCase
{
    int dir;
    int group;
    int aboveA;
    int aboveB;
    bool winding;      // the rule
    bool linkWinding;  // the link's winding flag
    // Expected leftA, rightA, leftB, rightB and the counts after.
    int leftA, rightA, leftB, rightB, countA, countB;
};

class CalcSetLeftRightTest : public SweepTest, public ::testing::WithParamInterface<LeftRightCase>
{
};

// The upper side takes the counts from above, the lower side the counts after the step; the
// lower side is the left side of a GO_LEFT record and the right side of a GO_RIGHT one.
TEST_P(CalcSetLeftRightTest, SetsTheFlagsFromTheCountsAbove)
{
    const LeftRightCase& c = GetParam();
    engine->ConfigureUseWinding(c.winding);
    VostaLink* link = c.dir == GO_RIGHT ? Polygon({{0, 0}, {10000, 0}, {5000, -5000}})[0]
                                        : Polygon({{10000, 0}, {0, 0}, {5000, 5000}})[0];
    link->SetGroup(c.group);
    link->SetWinding(c.linkWinding);
    VostaLink* other = Polygon({{0, 50000}, {10000, 50000}, {5000, 60000}}, GROUP_A, 2)[0];
    BeamRecord above(other);
    above.CalcDirection();
    above._countA = c.aboveA;
    above._countB = c.aboveB;
    BeamRecord rec(link);
    rec.CalcDirection();
    ASSERT_EQ(rec.Direction(), c.dir);
    EXPECT_FALSE(rec.Calc_Set_Left_Right(&above));
    EXPECT_EQ(link->GetLeftA(), c.leftA);
    EXPECT_EQ(link->GetRightA(), c.rightA);
    EXPECT_EQ(link->GetLeftB(), c.leftB);
    EXPECT_EQ(link->GetRightB(), c.rightB);
    EXPECT_EQ(rec._countA, c.countA);
    EXPECT_EQ(rec._countB, c.countB);
    EXPECT_FALSE(link->GetMark());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcSetLeftRightTest,
    ::testing::Values(
        // even-odd: entering A from outside below a GO_LEFT link (lower side = left)
        LeftRightCase{GO_LEFT, GROUP_A, 0, 0, false, false, 1, 0, 0, 0, 1, 0},
        LeftRightCase{GO_RIGHT, GROUP_A, 0, 0, false, false, 0, 1, 0, 0, 1, 0},
        LeftRightCase{GO_RIGHT, GROUP_A, 1, 1, false, false, 1, 0, 1, 1, 0, 1},
        LeftRightCase{GO_LEFT, GROUP_B, 1, 0, false, false, 1, 1, 1, 0, 1, 1},
        LeftRightCase{GO_RIGHT, GROUP_B, 0, 1, false, false, 0, 0, 1, 0, 0, 0},
        // winding: the flag adds or removes one; a negative count is outside
        LeftRightCase{GO_LEFT, GROUP_A, 1, 0, true, true, 1, 1, 0, 0, 2, 0},
        LeftRightCase{GO_LEFT, GROUP_A, 0, 0, true, false, 0, 0, 0, 0, -1, 0},
        LeftRightCase{GO_RIGHT, GROUP_B, 0, -1, true, true, 0, 0, 0, 0, 0, 0},
        LeftRightCase{GO_RIGHT, GROUP_B, 0, 2, true, false, 0, 0, 1, 1, 0, 1}));

TEST_F(SweepTest, CalcSetLeftRightFoldsALinkJoiningTheSameNodes)
{
    engine->ConfigureUseWinding(false);
    Node* a = new Node(0, 0);
    Node* b = new Node(10000, 0);
    Node* c = new Node(5000, -5000);
    VostaLink* first = graph->AddLink(a, b);   // group A, GO_RIGHT
    VostaLink* second = graph->AddLink(b, a);  // group B, GO_LEFT
    graph->AddLink(b, c);
    graph->AddLink(c, a);
    second->SetGroup(GROUP_B);
    BeamRecord upper(first);
    upper.CalcDirection();
    EXPECT_FALSE(upper.Calc_Set_Left_Right(nullptr));
    EXPECT_EQ(upper._countA, 1);
    EXPECT_TRUE(first->GetRightA());  // lower side of a GO_RIGHT link
    EXPECT_FALSE(first->GetLeftA());

    BeamRecord lower(second);
    lower.CalcDirection();
    EXPECT_TRUE(lower.Calc_Set_Left_Right(&upper));
    EXPECT_TRUE(second->GetMark());
    EXPECT_EQ(upper._countA, 1);
    EXPECT_EQ(upper._countB, 1);
    // The survivor's lower side now holds both groups; its upper side is unchanged.
    EXPECT_TRUE(first->GetRightA());
    EXPECT_TRUE(first->GetRightB());
    EXPECT_FALSE(first->GetLeftA());
    EXPECT_FALSE(first->GetLeftB());
}

// ---- LINK_HOLES ------------------------------------------------------------------------------

// Walks the links from start, each time over the other link at the end node; true when this is
// one closed walk, consistently directed, over exactly n links.
bool IsOneDirectedCycle(VostaLink* start, int n)
{
    VostaLink* link = start;
    int steps = 0;
    do
    {
        Node* end = link->GetEndNode();
        if (end->LinkCount() != 2)
            return false;
        VostaLink* next = end->OtherLink(link);
        if (next == nullptr || next->GetBeginNode() != end)
            return false;
        link = next;
        ++steps;
    } while (link != start && steps <= n);
    return link == start && steps == n;
}

// The outer contour is clockwise; a hole runs anticlockwise with holestart on its top link, which
// runs from right to left.
class LinkHolesTest : public SweepTest
{
protected:
    std::vector<VostaLink*> Hole(const std::vector<Pt>& pts)
    {
        std::vector<VostaLink*> links = Polygon(pts, GROUP_A, 2);
        for (VostaLink* link : links)
            link->SetInHole(1);
        links[0]->SetHoleStart(1);
        return links;
    }

    std::vector<VostaLink*> Bridges()
    {
        std::vector<VostaLink*> out;
        for (VostaLink* link : LinksOf(graph))
        {
            if (link->GetBridge())
                out.push_back(link);
        }
        return out;
    }
};

TEST_F(LinkHolesTest, SquareHoleIsBridgedToTheContourAbove)
{
    std::vector<VostaLink*> outer = Rect(0, 0, 100000, 100000, true);
    std::vector<VostaLink*> hole =
        Hole({{70000, 70000}, {30000, 70000}, {30000, 30000}, {70000, 30000}});
    Node* top = hole[0]->GetEndNode();  // the left end: equal y, handed over at insertion
    (void)top;
    EXPECT_EQ(graph->BeamPass(LINK_HOLES), 1);

    EXPECT_FALSE(hole[0]->GetHoleStart());
    EXPECT_EQ(graph->LinkCount(), 11);
    std::vector<VostaLink*> bridges = Bridges();
    ASSERT_EQ(bridges.size(), 2u);
    for (VostaLink* bridge : bridges)
    {
        EXPECT_EQ(bridge->GetBeginNode()->XCoord(), 30000);
        EXPECT_EQ(bridge->GetEndNode()->XCoord(), 30000);
        EXPECT_EQ(bridge->LowerEnd()->YCoord(), 70000);
        EXPECT_EQ(bridge->UpperEnd()->YCoord(), 100000);
        EXPECT_FALSE(bridge->GetInHole());
    }
    // The top side is split at the bridge: left part (K1) and the rest of the old link.
    EXPECT_NE(FindLink(graph, 0, 100000, 30000, 100000), nullptr);
    EXPECT_EQ(FindLink(graph, 30000, 100000, 100000, 100000), outer[1]);
    // Two nodes at each end of the bridge; the hole's old top node is gone.
    EXPECT_EQ(NodesAt(graph, 30000, 100000).size(), 2u);
    EXPECT_EQ(NodesAt(graph, 30000, 70000).size(), 2u);
    EXPECT_TRUE(IsOneDirectedCycle(outer[0], 11));
}

TEST_F(LinkHolesTest, TwoHolesUnderOneSideAreBothBridgedAtTheirOwnX)
{
    std::vector<VostaLink*> outer = Rect(0, 0, 100000, 100000, true);
    Hole({{40000, 70000}, {20000, 70000}, {20000, 40000}, {40000, 40000}});
    Hole({{80000, 60000}, {60000, 60000}, {60000, 30000}, {80000, 30000}});
    EXPECT_EQ(graph->BeamPass(LINK_HOLES), 2);

    EXPECT_EQ(graph->LinkCount(), 18);
    std::vector<VostaLink*> bridges = Bridges();
    ASSERT_EQ(bridges.size(), 4u);
    std::multiset<Coord> xs;
    for (VostaLink* bridge : bridges)
    {
        xs.insert(bridge->GetBeginNode()->XCoord());
        EXPECT_EQ(bridge->UpperEnd()->YCoord(), 100000);
    }
    EXPECT_EQ(xs, (std::multiset<Coord>{20000, 20000, 60000, 60000}));
    EXPECT_TRUE(IsOneDirectedCycle(outer[0], 18));
}

TEST_F(LinkHolesTest, HoleWithAHigherRightEndIsHandedOverAtThatEnd)
{
    std::vector<VostaLink*> outer = Rect(0, 0, 100000, 100000, true);
    Hole({{70000, 75000}, {30000, 70000}, {30000, 30000}, {70000, 30000}});
    EXPECT_EQ(graph->BeamPass(LINK_HOLES), 1);

    std::vector<VostaLink*> bridges = Bridges();
    ASSERT_EQ(bridges.size(), 2u);
    for (VostaLink* bridge : bridges)
    {
        EXPECT_EQ(bridge->GetBeginNode()->XCoord(), 70000);
        EXPECT_EQ(bridge->LowerEnd()->YCoord(), 75000);
        EXPECT_EQ(bridge->UpperEnd()->YCoord(), 100000);
    }
    EXPECT_TRUE(IsOneDirectedCycle(outer[0], 11));
}

TEST_F(LinkHolesTest, HoleUnderAnotherHoleIsBridgedToThatHole)
{
    std::vector<VostaLink*> outer = Rect(0, 0, 100000, 100000, true);
    // An upper hole, and one below it that lies entirely under the upper hole's bottom side.
    Hole({{80000, 90000}, {20000, 90000}, {20000, 60000}, {80000, 60000}});
    Hole({{60000, 40000}, {40000, 40000}, {40000, 10000}, {60000, 10000}});
    EXPECT_EQ(graph->BeamPass(LINK_HOLES), 2);

    std::vector<VostaLink*> bridges = Bridges();
    ASSERT_EQ(bridges.size(), 4u);
    std::multiset<Coord> tops;
    for (VostaLink* bridge : bridges)
        tops.insert(bridge->UpperEnd()->YCoord());
    // The lower hole hangs from the upper hole's bottom side, which runs left to right.
    EXPECT_EQ(tops, (std::multiset<Coord>{60000, 60000, 100000, 100000}));
    EXPECT_TRUE(IsOneDirectedCycle(outer[0], 18));
}

TEST_F(LinkHolesTest, WithoutHolestartNothingChanges)
{
    Rect(0, 0, 100000, 100000, true);
    std::vector<VostaLink*> hole =
        Hole({{70000, 70000}, {30000, 70000}, {30000, 30000}, {70000, 30000}});
    hole[0]->SetHoleStart(0);
    EXPECT_EQ(graph->BeamPass(LINK_HOLES), 0);
    EXPECT_EQ(graph->LinkCount(), 8);
    EXPECT_TRUE(Bridges().empty());
}

// A row of holes under one contour side, far more than one chunk of the beam holds: each is
// handed to the record directly above it (the outer top side, or the bottom side of nothing else)
// and bridged at its own x, and the contour stays one directed cycle.
TEST_F(LinkHolesTest, WideRowOfHolesIsBridgedHoleByHole)
{
    const int holes = 600;
    std::vector<VostaLink*> outer = Rect(0, 0, 100 * (holes + 1), 100000, true);
    for (int i = 0; i < holes; ++i)
    {
        const Coord x0 = 100 * (i + 1) - 30;
        const Coord top = 80000 - (i % 7) * 1000;  // uneven heights
        const Coord bottom = 10000 + (i % 5) * 1000;
        Hole({{x0 + 60, top}, {x0, top}, {x0, bottom}, {x0 + 60, bottom}});
    }
    EXPECT_EQ(graph->BeamPass(LINK_HOLES), holes);

    std::vector<VostaLink*> bridges = Bridges();
    ASSERT_EQ(bridges.size(), 2u * holes);
    for (VostaLink* bridge : bridges)
        EXPECT_EQ(bridge->UpperEnd()->YCoord(), 100000);
    EXPECT_TRUE(IsOneDirectedCycle(outer[0], 4 + 7 * holes));
}

// ---- a beam out of order ---------------------------------------------------------------------

// A hand-made beam at node N = (50000, 50000): records of links that end at N, and records of
// other links, in an order a consistent sweep would not produce.
class OutOfOrderTest : public SweepTest, public ::testing::WithParamInterface<std::tuple<int, bool>>
{
protected:
    void SetUp() override
    {
        SweepTest::SetUp();
        n = new Node(50000, 50000);
        // N's outgoing link, on which the sweep's iterator stands.
        out = graph->AddLink(n, new Node(100000, 50000));
        out->SetGraphNum(1);
    }

    // The sweep's iterator on N's outgoing link; attached once every link has been added.
    DL_Iter<VostaLink>* Iter()
    {
        iter = new DL_Iter<VostaLink>(graph->GetLinkList());
        iter->toitem(out);
        return iter;
    }

    void TearDown() override
    {
        delete iter;
        SweepTest::TearDown();
    }

    // A record of a link from (x, y) to N (taken in already), or of a link not touching N.
    BeamRecord* Touching(Coord x, Coord y)
    {
        VostaLink* link = graph->AddLink(new Node(x, y), n);
        link->SetGraphNum(1);
        link->SetBinOn();
        BeamRecord* rec = new BeamRecord(link);
        rec->CalcDirection();
        rec->CalcYsp(n);
        return rec;
    }

    BeamRecord* Passing(Coord bx, Coord by, Coord ex, Coord ey)
    {
        VostaLink* link = graph->AddLink(new Node(bx, by), new Node(ex, ey));
        link->SetGraphNum(1);
        BeamRecord* rec = new BeamRecord(link);
        rec->CalcDirection();
        rec->CalcYsp(n);
        return rec;
    }

    std::vector<BeamRecord*> Records(ScanBeam& beam)
    {
        std::vector<BeamRecord*> recs;
        DL_Iter<BeamRecord> it(&beam);
        for (it.tohead(); !it.hitroot(); it++)
            recs.push_back(it.item());
        return recs;
    }

    Node* n = nullptr;
    VostaLink* out = nullptr;
    DL_Iter<VostaLink>* iter = nullptr;
};

// Two groups of touching records split by a record that belongs above them: the walk re-sorts the
// beam, restarts, lets go of both, and stands where N's links are to be inserted.
TEST_P(OutOfOrderTest, SecondGroupOfTouchingRecordsIsLetGo)
{
    const BeamPassType type = static_cast<BeamPassType>(std::get<0>(GetParam()));
    const bool sameX = std::get<1>(GetParam());
    ScanBeam beam;
    BeamRecord* above = Passing(0, 80000, 100000, 80000);
    BeamRecord* below = Passing(0, 20000, 100000, 20000);
    beam._BI.insend(Touching(0, 50000));
    beam._BI.insend(above);  // belongs at the top
    beam._BI.insend(Touching(0, 30000));
    beam._BI.insend(below);
    ASSERT_FALSE(beam.IsBeamSorted());
    beam._sameX = sameX;

    EXPECT_FALSE(beam.MoveToNode(type, Iter()));
    EXPECT_EQ(beam._low, n);
    EXPECT_EQ(Records(beam), (std::vector<BeamRecord*>{above, below}));
    ASSERT_FALSE(beam._BI.hitroot());
    EXPECT_EQ(beam._BI.item(), below);
    EXPECT_EQ(beam._BI.GetList()->iterlevel(), 1);  // the bookmark is gone
}

// A sorted beam can still split the touching records when links pass through N between them:
// the walk restarts at most once and then lets go of every touching record in one walk.
TEST_P(OutOfOrderTest, SortedBeamThatStillSplitsTheGroupDoesNotLoop)
{
    const BeamPassType type = static_cast<BeamPassType>(std::get<0>(GetParam()));
    const bool sameX = std::get<1>(GetParam());
    ScanBeam beam;
    // Oriented slopes 2, 1.5, 1, 0.5 and -1, all at _ysp 50000; sorted by BeamOrderAfter.
    BeamRecord* steepest = Touching(25000, 0);
    BeamRecord* through1 = Passing(0, -25000, 100000, 125000);
    BeamRecord* steep = Touching(0, 0);
    BeamRecord* through2 = Passing(0, 25000, 100000, 75000);
    BeamRecord* falling = Touching(0, 100000);
    BeamRecord* below = Passing(0, 10000, 100000, 10000);
    for (BeamRecord* rec : {steepest, through1, steep, through2, falling, below})
        beam._BI.insend(rec);
    ASSERT_EQ(through1->_ysp, 50000);
    ASSERT_EQ(through2->_ysp, 50000);
    ASSERT_TRUE(beam.IsBeamSorted());
    beam._sameX = sameX;

    beam.MoveToNode(type, Iter());
    EXPECT_EQ(Records(beam), (std::vector<BeamRecord*>{through1, through2, below}));
    ASSERT_FALSE(beam._BI.hitroot());
    EXPECT_EQ(beam._BI.item(), below);
    EXPECT_EQ(beam._BI.GetList()->iterlevel(), 1);
}

INSTANTIATE_TEST_SUITE_P(FlagPasses, OutOfOrderTest,
                         ::testing::Combine(::testing::Values(int(SET_GROUP_FLAGS), int(LINK_HOLES),
                                                              int(SET_WINDING)),
                                            ::testing::Bool()));

// A square inside a square of the same group: inside under the winding rule (count 2), outside
// under the even-odd rule (count 0).
class NestedSquaresTest : public SweepTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NestedSquaresTest, InnerAreaFollowsTheRule)
{
    const bool winding = GetParam();
    Rect(0, 0, 100000, 100000, true, GROUP_A, 1);
    Rect(30000, 30000, 70000, 70000, false, GROUP_A, 2);
    SetFlags(graph, winding);
    for (VostaLink* link : LinksOf(graph))
    {
        if (link->GetGraphNum() == 1)
        {
            EXPECT_TRUE(link->GetRightA());
            EXPECT_FALSE(link->GetLeftA());
        }
        else
        {
            // Anticlockwise: the inner area is on the left.
            EXPECT_EQ(link->GetLeftA(), winding);
            EXPECT_TRUE(link->GetRightA());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, NestedSquaresTest, ::testing::Bool());

// Hundreds of nested rings (a beam of far more records than one chunk of it holds), all
// clockwise, as squares (horizontal and vertical links) or diamonds (sloped links): ring i from the
// outside has i rings around it, so its outer side has the count i and its inner side i + 1.
class WideBeamFlagsTest : public SweepTest,
                          public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

TEST_P(WideBeamFlagsTest, NestedRingsCountInward)
{
    const bool diamonds = std::get<0>(GetParam());
    const bool winding = std::get<1>(GetParam());
    const int rings = 700;
    for (int i = 0; i < rings; ++i)
    {
        const Coord r = 100 * (rings - i);
        if (diamonds)
            Polygon({{-r, 0}, {0, r}, {r, 0}, {0, -r}}, GROUP_A, i + 1);
        else
            Rect(-r, -r, r, r, true, GROUP_A, i + 1);
    }
    SetFlags(graph, winding);
    for (VostaLink* link : LinksOf(graph))
    {
        const int i = link->GetGraphNum() - 1;
        auto inside = [&](int count) { return winding ? count > 0 : count % 2 == 1; };
        // Clockwise: the inner side is on the right.
        EXPECT_EQ(link->GetLeftA(), inside(i)) << "ring " << i;
        EXPECT_EQ(link->GetRightA(), inside(i + 1)) << "ring " << i;
        EXPECT_FALSE(link->GetLeftB() || link->GetRightB());
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WideBeamFlagsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// ---- property: side flags against a point test ---------------------------------------------

// Crossing-number test of (px, py) against the links of one graph id of one group.
bool InsideGraph(const std::vector<VostaLink*>& links, int group, int id, double px, double py)
{
    bool inside = false;
    for (VostaLink* link : links)
    {
        if (link->GetGraphNum() != id || (link->GetGroup() != 0) != (group == GROUP_B))
            continue;
        const double ax = link->GetBeginNode()->XCoord(), ay = link->GetBeginNode()->YCoord();
        const double bx = link->GetEndNode()->XCoord(), by = link->GetEndNode()->YCoord();
        if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay))
            inside = !inside;
    }
    return inside;
}

double DistanceToLink(const VostaLink* link, double px, double py)
{
    const double ax = link->GetBeginNode()->XCoord(), ay = link->GetBeginNode()->YCoord();
    const double bx = link->GetEndNode()->XCoord(), by = link->GetEndNode()->YCoord();
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

class RandomFlagsTest : public SweepTest,
                        public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

// Random rectangles on a coarse grid (shared sides, collinear overlaps, T-junctions, duplicates)
// and random triangles (sloped crossings) of both groups: after the crossing calculation and the
// flag passes, every link's flags agree with a point test just left and right of its middle.
TEST_P(RandomFlagsTest, FlagsAgreeWithPointTests)
{
    const int seed = std::get<0>(GetParam());
    const bool winding = std::get<1>(GetParam());
    std::mt19937 rng(static_cast<unsigned>(seed));
    auto coarse = [&]() { return Coord(std::uniform_int_distribution<int>(0, 8)(rng)) * 10000; };
    auto fine = [&]() { return Coord(std::uniform_int_distribution<int>(0, 80000)(rng)); };
    const int shapes = std::uniform_int_distribution<int>(2, 6)(rng);
    int id = 1;
    for (int i = 0; i < shapes; ++i, ++id)
    {
        const int group = std::uniform_int_distribution<int>(0, 1)(rng);
        const bool clockwise = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        if (std::uniform_int_distribution<int>(0, 2)(rng) != 0)
        {
            Coord x0 = coarse(), x1 = coarse(), y0 = coarse(), y1 = coarse();
            if (x0 == x1)
                x1 += 10000;
            if (y0 == y1)
                y1 += 10000;
            Rect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), clockwise,
                 group, id);
        }
        else
        {
            Pt a{fine(), fine()}, b{fine(), fine()}, c{fine(), fine()};
            const double area =
                double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y);
            if (std::fabs(area) < 1e9)
                continue;  // too thin to stay a simple polygon after snapping
            Polygon({a, b, c}, group, id);
        }
    }
    graph->CalculateCrossings(g_ActiveEngine->InternalMarge());
    SetFlags(graph, winding);

    const std::vector<VostaLink*> links = LinksOf(graph);
    int checked = 0;
    for (VostaLink* link : links)
    {
        if (link->GetMark())
            continue;  // folded into its coincident partner
        const double bx = link->GetBeginNode()->XCoord(), by = link->GetBeginNode()->YCoord();
        const double ex = link->GetEndNode()->XCoord(), ey = link->GetEndNode()->YCoord();
        const double len = std::hypot(ex - bx, ey - by);
        if (len < 100)
            continue;
        const double mx = (bx + ex) / 2, my = (by + ey) / 2;
        const double nx = -(ey - by) / len * 4, ny = (ex - bx) / len * 4;  // toward the left
        bool clear = true;
        for (VostaLink* other : links)
        {
            if (other != link && (DistanceToLink(other, mx + nx, my + ny) < 8 ||
                                  DistanceToLink(other, mx - nx, my - ny) < 8))
            {
                // A coincident partner lies on the link itself: that is fine.
                const bool partner = (other->GetBeginNode() == link->GetBeginNode() &&
                                      other->GetEndNode() == link->GetEndNode()) ||
                                     (other->GetBeginNode() == link->GetEndNode() &&
                                      other->GetEndNode() == link->GetBeginNode());
                clear = clear && partner;
            }
        }
        if (!clear)
            continue;
        for (int group : {int(GROUP_A), int(GROUP_B)})
        {
            int left = 0, right = 0;
            for (int g = 1; g < id; ++g)
            {
                left += InsideGraph(links, group, g, mx + nx, my + ny);
                right += InsideGraph(links, group, g, mx - nx, my - ny);
            }
            auto inside = [&](int n) { return winding ? n > 0 : n % 2 == 1; };
            const bool flagL = group == GROUP_A ? link->GetLeftA() : link->GetLeftB();
            const bool flagR = group == GROUP_A ? link->GetRightA() : link->GetRightB();
            EXPECT_EQ(flagL, inside(left)) << "seed " << seed << " link " << bx << "," << by
                                           << " -> " << ex << "," << ey << " group " << group;
            EXPECT_EQ(flagR, inside(right)) << "seed " << seed << " link " << bx << "," << by
                                            << " -> " << ex << "," << ey << " group " << group;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomFlagsTest,
                         ::testing::Combine(::testing::Range(1, 121), ::testing::Bool()));

}  // namespace
