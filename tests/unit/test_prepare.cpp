// Tests of the crossing calculation (node merge, rotation, sweep driver) and of the graph
// preparation: the worked cases, their edge cases and the order of the progress texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "planar_check.h"
#include "point.h"
#include "recording_engine.h"
#include "test_support.h"

namespace
{
using planar::Polygon;
using planar::PolygonInput;
using planar::Pt;

/// An engine that keeps its progress texts instead of printing them.
class PrepareTest : public EngineFixture<RecordingEngine>
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->infos.clear();
    }
    void TearDown() override
    {
        delete graph;
        EngineFixture::TearDown();
    }

    /// Builds the graph of the given polygons (graphid 1, 2, ... in order).
    Graph* Build(const std::vector<Polygon>& polygons)
    {
        PolygonInput input{polygons};
        graph = planar::BuildGraph(input);
        return graph;
    }

    /// Every link as ((bx, by), (ex, ey)).
    std::vector<std::pair<std::pair<Coord, Coord>, std::pair<Coord, Coord>>> Links()
    {
        std::vector<std::pair<std::pair<Coord, Coord>, std::pair<Coord, Coord>>> out;
        for (const planar::Seg& s : planar::Snapshot(graph))
            out.push_back({{s.b.x, s.b.y}, {s.e.x, s.e.y}});
        return out;
    }

    /// The distinct node positions, with the number of links at each node found there.
    std::vector<std::tuple<Coord, Coord, int>> Nodes()
    {
        std::set<const Node*> seen;
        std::vector<std::tuple<Coord, Coord, int>> out;
        for (const planar::Seg& s : planar::Snapshot(graph))
            for (const Node* n : {s.bn, s.en})
                if (seen.insert(n).second)
                    out.emplace_back(n->XCoord(), n->YCoord(), const_cast<Node*>(n)->LinkCount());
        std::sort(out.begin(), out.end());
        return out;
    }

    /// The node at (x, y), or null.
    const Node* NodeAt(Coord x, Coord y)
    {
        for (const planar::Seg& s : planar::Snapshot(graph))
            for (const Node* n : {s.bn, s.en})
                if (n->XCoord() == x && n->YCoord() == y)
                    return n;
        return nullptr;
    }

    Graph* graph = nullptr;
};

Polygon Square(Coord x0, Coord y0, Coord x1, Coord y1, int group)
{
    // Clockwise, from the lower left corner.
    return Polygon{{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, group};
}

Polygon Triangle(Pt a, Pt b, Pt c, int group)
{
    return Polygon{{a, b, c}, group};
}

// ---- MergeCloseNodes

struct MergeCase
{
    const char* name;
    Pt p;
    Pt q;
    Coord marge;
    int merged;
};

class MergeCloseNodesTest : public PrepareTest, public ::testing::WithParamInterface<MergeCase>
{
};

// Two triangles far apart except for one corner each (p and q).
TEST_P(MergeCloseNodesTest, MergesOnlyWhenBothDifferencesAreBelowMarge)
{
    const MergeCase& c = GetParam();
    Build({Triangle(c.p, {c.p.x - 1000, c.p.y + 500}, {c.p.x - 1000, c.p.y - 500}, GROUP_A),
           Triangle(c.q, {c.q.x + 1000, c.q.y + 500}, {c.q.x + 1000, c.q.y - 500}, GROUP_B)});

    EXPECT_EQ(graph->MergeCloseNodes(c.marge), c.merged);

    EXPECT_EQ(graph->LinkCount(), 6);
    // The survivor is the node first in LeftToRightOrder (smallest x, then greatest y).
    const Node* survivor = NodeAt(c.p.x, c.p.y);
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(const_cast<Node*>(survivor)->LinkCount(), c.merged ? 4 : 2);
    EXPECT_EQ(Nodes().size(), c.merged ? 5u : 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCloseNodesTest,
    ::testing::Values(MergeCase{"Within3", {0, 0}, {2, 2}, 3, 1},
                      MergeCase{"XDifferenceEqualsMarge", {0, 0}, {2, 2}, 2, 0},
                      MergeCase{"YDifferenceEqualsMarge", {0, 0}, {2, 3}, 3, 0},
                      MergeCase{"IdenticalWithMargeZero", {0, 0}, {0, 0}, 0, 0},
                      MergeCase{"IdenticalWithMargeOne", {7, -4}, {7, -4}, 1, 1},
                      MergeCase{"HigherNodeSurvivesAtEqualX", {0, 5}, {0, 3}, 3, 1},
                      MergeCase{"NegativeDifferences", {-10, 10}, {-8, 8}, 3, 1}),
    [](const ::testing::TestParamInfo<MergeCase>& tp) { return std::string(tp.param.name); });

TEST_F(PrepareTest, MergeIsNotTransitive)
{
    // (0, 0) absorbs (2, 0); (4, 0) is 4 away from the survivor and stays.
    Build({Triangle({0, 0}, {-1000, 500}, {-1000, -500}, GROUP_A),
           Triangle({2, 0}, {2, 1000}, {300, 1000}, GROUP_A),
           Triangle({4, 0}, {1000, -500}, {1000, 500}, GROUP_A)});
    EXPECT_EQ(graph->MergeCloseNodes(3), 1);
    EXPECT_EQ(NodeAt(2, 0), nullptr);
    ASSERT_NE(NodeAt(0, 0), nullptr);
    ASSERT_NE(NodeAt(4, 0), nullptr);
    EXPECT_EQ(const_cast<Node*>(NodeAt(0, 0))->LinkCount(), 4);
}

TEST_F(PrepareTest, MergeRemovesTheLinkBetweenMergedNodes)
{
    // (0, 0) absorbs (2, 1): the side between them became a loop and is gone.
    Build({Triangle({0, 0}, {2, 1}, {1000, 0}, GROUP_A)});
    EXPECT_EQ(graph->MergeCloseNodes(3), 1);
    auto links = Links();
    ASSERT_EQ(links.size(), 2u);
    for (const auto& l : links)
        EXPECT_NE(l.first, l.second);
    EXPECT_EQ(Nodes(), (std::vector<std::tuple<Coord, Coord, int>>{{0, 0, 2}, {1000, 0, 2}}));
}

// ---- Rotate

TEST_F(PrepareTest, RotateTurnsExactlyAndBack)
{
    Build({Triangle({3, 1}, {-70, 4000}, {123456789, -987654321}, GROUP_A),
           Square(-5, -5, 5, 5, GROUP_B)});
    auto before = Links();

    graph->Rotate(false);
    EXPECT_NE(NodeAt(1, -3), nullptr);  // -90 degrees: (x, y) -> (y, -x)
    EXPECT_EQ(NodeAt(3, 1), nullptr);
    EXPECT_NE(NodeAt(-987654321, -123456789), nullptr);

    graph->Rotate(true);
    auto after = Links();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(PrepareTest, RotatePlus90)
{
    Build({Triangle({3, 1}, {0, 10}, {10, 0}, GROUP_A)});
    graph->Rotate(true);  // (x, y) -> (-y, x)
    EXPECT_EQ(Nodes(),
              (std::vector<std::tuple<Coord, Coord, int>>{{-10, 0, 2}, {-1, 3, 2}, {0, 10, 2}}));
}

// Two distinct nodes at one position whose links interleave after the sort, and a node that only
// ends a link: each node is still turned exactly once.
TEST_F(PrepareTest, RotateTurnsEveryNodeOnceEvenWhenPositionsRepeat)
{
    graph = new Graph();
    Node* a = new Node(3, 1);
    Node* b = new Node(3, 1);
    Node* far1 = new Node(50, 60);
    Node* far2 = new Node(70, -80);
    Node* sink = new Node(-20, 5);
    graph->AddLink(a, far1);
    graph->AddLink(b, far2);
    graph->AddLink(a, far2);
    graph->AddLink(far1, sink);

    graph->Rotate(false);
    EXPECT_EQ(a->XCoord(), 1);
    EXPECT_EQ(a->YCoord(), -3);
    EXPECT_EQ(b->XCoord(), 1);
    EXPECT_EQ(b->YCoord(), -3);
    EXPECT_EQ(sink->XCoord(), 5);
    EXPECT_EQ(sink->YCoord(), 20);
    EXPECT_EQ(far2->XCoord(), -80);
    EXPECT_EQ(far2->YCoord(), -70);
}

// ---- BeamPass and CalculateCrossings

TEST_F(PrepareTest, BeamPassOnEmptyGraphDoesNothing)
{
    graph = new Graph();
    for (BeamPassType type :
         {NODE_ON_LINK, LINK_INTERSECT, SET_GROUP_FLAGS, LINK_HOLES, SET_WINDING})
        EXPECT_EQ(graph->BeamPass(type), 0);
    EXPECT_EQ(graph->LinkCount(), 0);
}

TEST_F(PrepareTest, CalculateCrossingsStopsBelowThreeLinks)
{
    // The first merge turns the triangle into two links: no sweep follows.
    Build({Triangle({0, 0}, {500, 500}, {100000, 0}, GROUP_A)});
    graph->CalculateCrossings(1000);
    EXPECT_EQ(engine->infos, (std::vector<std::string>{"Node to Node"}));
    EXPECT_EQ(graph->LinkCount(), 2);
}

TEST_F(PrepareTest, CalculateCrossingsLeavesTheGraphUnturned)
{
    Build({Square(0, 0, 10000, 10000, GROUP_A), Square(20000, 0, 30000, 7000, GROUP_B)});
    auto before = Links();
    graph->CalculateCrossings(1000);
    auto after = Links();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

struct PlusCase
{
    const char* name;
    int groupOfSecond;
};

class PlusSignTest : public PrepareTest, public ::testing::WithParamInterface<PlusCase>
{
};

// A horizontal and a vertical bar overlapping like a plus sign: every side crossing becomes a
// node shared by four pieces, and each crossed side is split into three.
TEST_P(PlusSignTest, SharedNodeAtEveryCrossing)
{
    PolygonInput input{{Square(0, 4000, 12000, 8000, GROUP_A),
                        Square(4000, 0, 8000, 12000, GetParam().groupOfSecond)}};
    graph = planar::BuildGraph(input);
    graph->CalculateCrossings(1000);

    EXPECT_EQ(graph->LinkCount(), 16);
    for (Coord x : {4000, 8000})
        for (Coord y : {4000, 8000})
        {
            const Node* n = NodeAt(x, y);
            ASSERT_NE(n, nullptr) << x << ", " << y;
            EXPECT_EQ(const_cast<Node*>(n)->LinkCount(), 4);
        }
    planar::Tolerance tol{1000, 0};
    EXPECT_EQ(planar::CheckPlanar(graph, input, 1000, tol), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Groups, PlusSignTest,
                         ::testing::Values(PlusCase{"SameGroup", GROUP_A},
                                           PlusCase{"OtherGroup", GROUP_B}),
                         [](const ::testing::TestParamInfo<PlusCase>& tp)
                         { return std::string(tp.param.name); });

// A vertex of the triangle lies exactly on the vertical right side of the square. The node pass on
// the unturned graph keeps no vertical link in the beam; the pass on the turned graph finds it.
TEST_F(PrepareTest, NodeOnVerticalLinkFoundByTurnedPass)
{
    Build({Square(0, 0, 10000, 10000, GROUP_A),
           Triangle({10000, 5000}, {15000, 8000}, {15000, 2000}, GROUP_B)});

    graph->BeamPass(NODE_ON_LINK);
    ASSERT_NE(NodeAt(10000, 5000), nullptr);
    EXPECT_EQ(const_cast<Node*>(NodeAt(10000, 5000))->LinkCount(), 2);
    EXPECT_EQ(graph->LinkCount(), 7);

    graph->Rotate(false);
    graph->BeamPass(NODE_ON_LINK);
    graph->Rotate(true);

    EXPECT_EQ(graph->LinkCount(), 8);
    EXPECT_EQ(const_cast<Node*>(NodeAt(10000, 5000))->LinkCount(), 4);
    auto links = Links();
    EXPECT_NE(std::find(links.begin(), links.end(),
                        std::make_pair(std::make_pair(Coord(10000), Coord(10000)),
                                       std::make_pair(Coord(10000), Coord(5000)))),
              links.end());
    EXPECT_NE(std::find(links.begin(), links.end(),
                        std::make_pair(std::make_pair(Coord(10000), Coord(5000)),
                                       std::make_pair(Coord(10000), Coord(0)))),
              links.end());
}

// Three sides meet at one point that is no grid point: the pairwise crossings are separate nodes
// at (nearly) the same position, and the pieces between them are zero or almost zero long. None
// of them may reach the flag passes (a zero-length record is fatal).
TEST_F(PrepareTest, ConcurrentCrossingsLeaveNoShortPieces)
{
    PolygonInput input{{Triangle({0, 0}, {30001, 30003}, {30001, 0}, GROUP_A),
                        Triangle({0, 30002}, {30003, 1}, {0, 1}, GROUP_B),
                        Triangle({15000, -10000}, {15003, 40001}, {16000, -10000}, GROUP_A)}};
    graph = planar::BuildGraph(input);
    graph->CalculateCrossings(1000);
    planar::Tolerance tol{0, 2000};
    EXPECT_EQ(planar::CheckPlanar(graph, input, 1000, tol), std::vector<std::string>{});
    for (const planar::Seg& s : planar::Snapshot(graph))
        EXPECT_FALSE(CoordAbs(s.b.x - s.e.x) < 1000 && CoordAbs(s.b.y - s.e.y) < 1000);

    delete graph;
    graph = planar::BuildGraph(input);
    EXPECT_NO_THROW(graph->Prepare());
}

// A snapping distance of one grid unit would merge no two distinct positions, and crossings
// truncated to the grid could never join the node they belong with: the crossing calculation
// merges nodes closer than two units in both coordinates at least.
TEST_F(PrepareTest, SnappingOfOneGridUnitMergesAtTwo)
{
    engine->ConfigureGrid(1);
    engine->ConfigureDGrid(1.0);
    engine->ConfigureMarge(1.0);
    ASSERT_EQ(engine->InternalMarge(), 1);
    Build({Polygon{{{0, 0}, {1, 1}, {50, 40}, {60, -3}}, GROUP_A},
           Polygon{{{10, 10}, {10, 10}, {30, 12}, {31, 13}, {20, -5}}, GROUP_B}});
    EXPECT_NO_THROW(graph->Prepare());
    for (const planar::Seg& s : planar::Snapshot(graph))
        EXPECT_FALSE(CoordAbs(s.b.x - s.e.x) <= 1 && CoordAbs(s.b.y - s.e.y) <= 1);
}

// Four nodes exactly the snapping distance m apart in x: the side (0, 0)-(2m, 0) and the tips
// (m, -below) and (m, m - below) of two triangles, one on each side of it. Each round the node
// pass puts both tips on the side, bending it into a piece from tip to tip across it, and the
// turned pass puts (0, 0) and (2m, 0), m away in x, on that piece, which gives the side back:
// the rounds repeated the same geometry and ended with the tip below one or two units from the
// side. Merging the nodes that the node passes take as on each other's links ends the cycle.
struct NodeClusterCase
{
    Coord marge;
    Coord below;
};

class NodeClusterTest : public PrepareTest, public ::testing::WithParamInterface<NodeClusterCase>
{
};

TEST_P(NodeClusterTest, NodesExactlyMargeApartDoNotCycle)
{
    const Coord m = GetParam().marge;
    const Coord b = GetParam().below;
    engine->ConfigureGrid(1);
    engine->ConfigureDGrid(1.0);
    engine->ConfigureMarge(static_cast<double>(m));
    ASSERT_EQ(engine->InternalMarge(), m);
    PolygonInput input{
        {Triangle({0, 0}, {2 * m, 0}, {m, -13 * m}, GROUP_A),
         Triangle({m, m - b}, {9 * m, 13 * m}, {-7 * m, 13 * m}, GROUP_B),
         Triangle({m, -b}, {m + m / 3 + 1, -11 * m}, {m - m / 3 - 1, -6 * m}, GROUP_B)}};
    graph = planar::BuildGraph(input);
    graph->CalculateCrossings(m);
    planar::Tolerance tol;
    tol.nodeToLink = static_cast<double>(m) / std::sqrt(2.0) - 1;
    tol.areaPerLength = 4 * static_cast<double>(m) + 4;
    EXPECT_EQ(planar::CheckPlanar(graph, input, m, tol), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeClusterTest,
                         ::testing::Values(NodeClusterCase{3, 1}, NodeClusterCase{3, 2},
                                           NodeClusterCase{10, 2}, NodeClusterCase{1000, 1}));

// Repeated input points are distinct nodes at one position: the first merge joins them.
TEST_F(PrepareTest, RepeatedInputPointsAreMerged)
{
    PolygonInput input{{Polygon{
        {{0, 0}, {0, 0}, {0, 10000}, {10000, 10000}, {10000, 10000}, {10000, 0}}, GROUP_A}}};
    graph = planar::BuildGraph(input);
    graph->CalculateCrossings(1000);
    EXPECT_EQ(graph->LinkCount(), 4);
    EXPECT_EQ(planar::CheckPlanar(graph, input, 1000, planar::Tolerance{1000, 0}),
              std::vector<std::string>{});
}

// ---- Prepare

const std::vector<std::string> kPrepareTexts = {
    "Intersection",          "Node to Node",        "Node to VostaLink 0", "Rotate -90",
    "Node to VostaLink -90", "Rotate +90",          "intersect",           "Node to Node",
    "Set group A/B Flags",   "Set operation Flags", "Remove doubles",      "Remove inlinks",
    "Finished prepare graph"};

TEST_F(PrepareTest, ProgressTextsInOrder)
{
    Build({Square(0, 0, 10000, 10000, GROUP_A), Square(2000, 2000, 8000, 8000, GROUP_B)});
    graph->Prepare();
    EXPECT_EQ(engine->infos, kPrepareTexts);
}

// A round that split or merged something is repeated, with its texts, until a round finds
// nothing: the plus sign is split in the first round and found planar in the second.
TEST_F(PrepareTest, ProgressTextsOfARepeatedRound)
{
    Build({Square(0, 4000, 12000, 8000, GROUP_A), Square(4000, 0, 8000, 12000, GROUP_B)});
    graph->Prepare();
    std::vector<std::string> expected(kPrepareTexts.begin(), kPrepareTexts.begin() + 8);
    expected.insert(expected.end(), kPrepareTexts.begin() + 2, kPrepareTexts.end());
    EXPECT_EQ(engine->infos, expected);
}

TEST_F(PrepareTest, ProgressTextsOfASmallGraph)
{
    Build({Polygon{{{0, 0}, {10000, 0}}, GROUP_A}});
    graph->Prepare();
    EXPECT_EQ(engine->infos,
              (std::vector<std::string>{"Intersection", "Node to Node", "Set group A/B Flags",
                                        "Set operation Flags", "Remove doubles", "Remove inlinks",
                                        "Finished prepare graph"}));
    // The two links of a polygon without area bound nothing.
    EXPECT_EQ(graph->LinkCount(), 0);
}

TEST_F(PrepareTest, ProgressTextsAlsoUnderTheWindingRule)
{
    engine->ConfigureUseWinding(true);
    engine->infos.clear();
    Build({Square(0, 0, 10000, 10000, GROUP_A), Square(2000, 2000, 8000, 8000, GROUP_B)});
    graph->Prepare();
    EXPECT_EQ(engine->infos, kPrepareTexts);
}

TEST_F(PrepareTest, PrepareOfAnEmptyGraph)
{
    graph = new Graph();
    EXPECT_NO_THROW(graph->Prepare());
    EXPECT_EQ(graph->LinkCount(), 0);
}

struct MarksExpected
{
    bool orMark, andMark, exorMark, aSubB, bSubA;
};

void ExpectMarks(VostaLink* link, MarksExpected m)
{
    EXPECT_EQ(link->GetMarkOr(), m.orMark);
    EXPECT_EQ(link->GetMarkAnd(), m.andMark);
    EXPECT_EQ(link->GetMarkExor(), m.exorMark);
    EXPECT_EQ(link->GetMarkASubB(), m.aSubB);
    EXPECT_EQ(link->GetMarkBSubA(), m.bSubA);
}

class IdenticalSquaresTest : public PrepareTest, public ::testing::WithParamInterface<Coord>
{
};

// A group A square and a group B square at the same place (B shifted by less than the snapping
// distance): each side survives once and bounds OR and AND only.
TEST_P(IdenticalSquaresTest, EachSideOnceWithBothGroups)
{
    const Coord d = GetParam();
    Build({Square(0, 0, 10000, 10000, GROUP_A), Square(d, -d, 10000 + d, 10000 - d, GROUP_B)});
    graph->Prepare();

    EXPECT_EQ(graph->LinkCount(), 4);
    std::set<std::pair<std::pair<Coord, Coord>, std::pair<Coord, Coord>>> sides;
    for (auto l : Links())
        sides.insert(std::min(l, std::make_pair(l.second, l.first)));
    EXPECT_EQ(sides.size(), 4u);
    DL_Iter<VostaLink> iter(graph->GetLinkList());
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        EXPECT_EQ(link->GetLeftA(), link->GetLeftB());
        EXPECT_EQ(link->GetRightA(), link->GetRightB());
        EXPECT_NE(link->GetLeftA(), link->GetRightA());
        EXPECT_FALSE(link->GetMark());
        ExpectMarks(link, {true, true, false, false, false});
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, IdenticalSquaresTest, ::testing::Values(0, 1, 400, 999));

// A group B square strictly inside a group A square, given in either orientation.
TEST_F(PrepareTest, SquareInsideSquare)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed inner square" : "clockwise inner square");
        Polygon inner = Square(2000, 2000, 8000, 8000, GROUP_B);
        if (reversed)
            std::reverse(inner.points.begin(), inner.points.end());
        delete graph;
        Build({Square(0, 0, 10000, 10000, GROUP_A), inner});
        graph->Prepare();

        ASSERT_EQ(graph->LinkCount(), 8);
        DL_Iter<VostaLink> iter(graph->GetLinkList());
        for (iter.tohead(); !iter.hitroot(); iter++)
        {
            VostaLink* link = iter.item();
            if (link->GetGroup() == 0)
                ExpectMarks(link, {true, false, true, true, false});
            else
                ExpectMarks(link, {false, true, true, true, false});
        }
    }
}

struct RuleCase
{
    const char* name;
    bool winding;
    int links;
};

class OverlappingSameGroupTest : public PrepareTest, public ::testing::WithParamInterface<RuleCase>
{
};

// Two overlapping group A squares, the second given anticlockwise. Under the winding rule the
// overlap is inside A and the pieces inside the other square are dropped (A on both sides); under
// the even-odd rule the overlap is outside and every piece stays.
TEST_P(OverlappingSameGroupTest, OverlapFollowsTheRule)
{
    const RuleCase& c = GetParam();
    engine->ConfigureUseWinding(c.winding);
    Polygon second = Square(3000, 3000, 9000, 9000, GROUP_A);
    std::reverse(second.points.begin(), second.points.end());
    PolygonInput input{{Square(0, 0, 6000, 6000, GROUP_A), second}};

    graph = planar::BuildGraph(input);
    graph->CalculateCrossings(1000);
    std::vector<planar::Seg> planarSegs = planar::Snapshot(graph);
    delete graph;

    graph = planar::BuildGraph(input);
    graph->Prepare();
    EXPECT_EQ(graph->LinkCount(), c.links);
    planar::SideFlagStats stats =
        planar::CheckSideFlags(graph, planarSegs, input, c.winding, 500, 100);
    EXPECT_EQ(stats.faults, std::vector<std::string>{});
    EXPECT_EQ(stats.tested, 2 * c.links);

    DL_Iter<VostaLink> iter(graph->GetLinkList());
    for (iter.tohead(); !iter.hitroot(); iter++)
        ExpectMarks(iter.item(), {true, false, true, true, false});
}

INSTANTIATE_TEST_SUITE_P(Rules, OverlappingSameGroupTest,
                         ::testing::Values(RuleCase{"Winding", true, 8},
                                           RuleCase{"EvenOdd", false, 12}),
                         [](const ::testing::TestParamInfo<RuleCase>& tp)
                         { return std::string(tp.param.name); });

// A side shared by an A and a B square: one link survives, with the A change on one side and the
// B change on the other.
TEST_F(PrepareTest, SharedSideFoldsIntoOneLink)
{
    Build({Square(0, 0, 10000, 10000, GROUP_A), Square(10000, 0, 20000, 10000, GROUP_B)});
    graph->Prepare();
    EXPECT_EQ(graph->LinkCount(), 7);
    int shared = 0;
    DL_Iter<VostaLink> iter(graph->GetLinkList());
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        if (link->GetBeginNode()->XCoord() != 10000 || link->GetEndNode()->XCoord() != 10000)
            continue;
        ++shared;
        EXPECT_NE(link->GetLeftA(), link->GetRightA());
        EXPECT_NE(link->GetLeftB(), link->GetRightB());
        EXPECT_NE(link->GetLeftA(), link->GetLeftB());
        // Inside exactly one group on both sides: the side changes A-B and B-A only.
        ExpectMarks(link, {false, false, false, true, true});
    }
    EXPECT_EQ(shared, 1);
}

TEST_F(PrepareTest, SetOperationFlagsAndRemoveInlinksAlone)
{
    graph = new Graph();
    VostaLink* inside = graph->AddLink(new Node(0, 0), new Node(100, 0));
    VostaLink* edge = graph->AddLink(new Node(0, 50), new Node(100, 50));
    inside->SetLeftA(1);
    inside->SetRightA(1);
    edge->SetLeftA(1);
    edge->SetRightB(1);
    graph->SetOperationFlags();
    ExpectMarks(inside, {false, false, false, false, false});
    ExpectMarks(edge, {false, false, false, true, true});
    EXPECT_FALSE(edge->GetMarkOr());

    graph->RemoveInlinks();
    ASSERT_EQ(graph->LinkCount(), 1);
    EXPECT_EQ(graph->FirstLink(), edge);
}

}  // namespace
