// Geometry far from the origin: long, nearly parallel links that stay within a few units of each
// other over up to 10^18 units. Every decision on them (which side of a line a node lies, the y of
// a link at an x, which of two slopes is steeper, where two lines cross) is exact, so a boolean
// operation gives the same sliver at 10^3 as at 10^18.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "line.h"
#include "link.h"
#include "node.h"
#include "scanbeam.h"
#include "test_support.h"

namespace
{
__extension__ typedef __int128 Wide;

class FarFromOriginTest : public LinkOwnerFixture<>
{
protected:
    void SetUp() override
    {
        LinkOwnerFixture::SetUp();
        engine->ConfigureGrid(1);
        engine->ConfigureDGrid(1.0);
        engine->ConfigureMarge(1.0);
    }

    /// One polygon of group as a graph of the engine's list (exact grid coordinates).
    void AddPolygon(int group, const std::vector<LPoint>& points)
    {
        Graph* graph = new Graph();
        std::vector<Node*> nodes;
        for (const LPoint& p : points)
            nodes.push_back(new Node(p.XCoord(), p.YCoord()));
        for (std::size_t i = 0; i < nodes.size(); ++i)
            graph->AddLink(nodes[i], nodes[(i + 1) % nodes.size()])->SetGroup(group);
        engine->GetGraphList()->insbegin(graph);
    }

    /// The result graphs of the engine's list as sets of vertices with twice their signed area.
    std::vector<std::pair<std::set<std::pair<Coord, Coord>>, Wide>> Results()
    {
        std::vector<std::pair<std::set<std::pair<Coord, Coord>>, Wide>> out;
        DL_Iter<Graph> it(engine->GetGraphList());
        for (it.tohead(); !it.hitroot(); it++)
        {
            out.emplace_back();
            for (VostaLink* link : LinksOf(it.item()))
            {
                const Node* b = link->GetBeginNode();
                const Node* e = link->GetEndNode();
                out.back().first.insert({b->XCoord(), b->YCoord()});
                out.back().second +=
                    Wide(b->XCoord()) * e->YCoord() - Wide(e->XCoord()) * b->YCoord();
            }
        }
        return out;
    }
};

// A = (-a, -a), (a, a - 40), (a, -a) and B = (-a, -a + 20), (a, a - 60), (a, a), (-a, a): their
// long edges cross exactly at (0, -20), and A and B is the sliver (0, -20), (a, a - 40),
// (a, a - 60) of area 20 a / 2. Faults found here: at a = 10^17 the crossing came out at
// (-3.3e16, -3.3e16) (interpolated in long double); at 5 * 10^17 the simplification took B's
// corner (a, a) for a vertex on the line of its neighbours (the side test in double lost the
// 60-unit offset), and with double slopes and beam y values the side flags came out wrong, so
// the result was empty or a misplaced triangle.
TEST_F(FarFromOriginTest, SliverOfNearlyParallelEdgesIsExact)
{
    for (const Coord a :
         {Coord(1000), Coord(1000000000), Coord(10000000000000000), Coord(100000000000000000),
          Coord(500000000000000000), Coord(1000000000000000000)})
    {
        SCOPED_TRACE(a);
        AddPolygon(GROUP_A, {{-a, -a}, {a, a - 40}, {a, -a}});
        AddPolygon(GROUP_B, {{-a, -a + 20}, {a, a - 60}, {a, a}, {-a, a}});
        engine->GetGraphList()->PerformBoolean(OPER_AND);
        const auto results = Results();
        ASSERT_EQ(results.size(), 1u);
        const std::set<std::pair<Coord, Coord>> expected = {{0, -20}, {a, a - 40}, {a, a - 60}};
        EXPECT_EQ(results[0].first, expected);
        EXPECT_EQ(results[0].second, -Wide(20) * a);  // clockwise
        DL_Iter<Graph> it(engine->GetGraphList());
        it.destroy_items();
    }
}

// The plain side test: a node 60 units beside a line 10^18 long, at the far end of the range.
TEST_F(FarFromOriginTest, SideOfPointKeepsSmallOffsetsFarOut)
{
    const Coord a = 500000000000000000;
    Line line(AddOwnedLink(new Node(a, a - 60), new Node(-a, a)));
    Node* corner = Loose(a, a);
    double distance = 0;
    EXPECT_EQ(line.SideOfPoint(corner, distance, 1.0), POINT_RIGHT);
    // The cross product is 120 a exactly; the distance 120 a / |(-2 a, 60)|, about 60.
    EXPECT_NEAR(distance, 60.0 * 2 * a / std::sqrt(4.0 * a * a + 60.0 * 60.0), 1e-9);
    Node* onLine = Loose(0, a - 30);
    EXPECT_EQ(line.SideOfPoint(onLine, distance, 0.5), POINT_ON_LINE);
    EXPECT_EQ(distance, 0.0);
}

// The y of a link at an x, and the beam's slope order, for links whose slopes differ by less
// than a double resolves.
TEST_F(FarFromOriginTest, YAtXAndSlopeOrderAreExact)
{
    const Coord a = 1000000000000000000;
    VostaLink* steep = AddOwnedLink(new Node(0, -20), new Node(a, a - 40));
    VostaLink* flat = AddOwnedLink(steep->GetBeginNode(), new Node(a, a - 60));
    Line line(steep);
    // y(X) = -20 + X (a - 20) / a: exact and truncated toward zero.
    EXPECT_EQ(line.YForX(a / 2), a / 2 - 30);
    EXPECT_EQ(line.YForX(a / 3), (a / 3) - 27);  // a / 3 - 26.67, truncated
    line.CalculateLineParameters();
    EXPECT_EQ(line.YForXRounded(a / 3), (a / 3) - 27);
    EXPECT_EQ(line.YForXRounded(1), -18);  // -19.0...02 + 0.5, truncated toward zero

    BeamRecord* s = new BeamRecord(steep);
    BeamRecord* f = new BeamRecord(flat);
    s->CalcDirection();
    f->CalcDirection();
    s->_ysp = f->_ysp = -20;
    // Just right of the common node the steeper link lies above.
    EXPECT_EQ(BeamOrderAfter(s, f), 1);
    EXPECT_EQ(BeamOrderAfter(f, s), -1);
    EXPECT_EQ(BeamOrderBefore(s, f), -1);
    delete s;
    delete f;
    EXPECT_EQ(steep->GetBeginNode()->SteepestLink(false), steep);
}

// Property: nodes strung along two nearly parallel chains (their directions differ by a few units
// over lengths of up to 2 * 10^17), the nodes of the two chains clustered within a few margins of
// each other at 10^3 to 10^17 from the origin. MergeCloseNodes moves every node it merges onto a
// node less than the margin away in each coordinate: checked exactly on the end positions of every
// link before and after, so no node leaves a link it lies on by more than the margin, however
// closely the links run side by side. The whole crossing calculation on the same chains leaves a
// planar graph without nodes closer than the margin.
TEST_F(FarFromOriginTest, PropertyMergeMovesNodesLessThanTheMargeAlongNearlyParallelChains)
{
    std::mt19937_64 rng(14);
    for (const Coord marge : {Coord(1), Coord(3)})
        for (const Coord a :
             {Coord(1000), Coord(1000000000), Coord(1000000000000000), Coord(100000000000000000)})
        {
            engine->ConfigureMarge(double(marge));
            std::uniform_int_distribution<Coord> jitter(-2 * marge, 2 * marge);
            std::uniform_int_distribution<int> count(2, 12);
            for (int c = 0; c < 150; ++c)
            {
                SCOPED_TRACE("margin " + std::to_string(marge) + ", a " + std::to_string(a) +
                             ", case " + std::to_string(c));
                // Two chains from (-a, -a) to (a, a), the second a margin above the first, closed
                // far below and far above; chain nodes at the same steps lie close together.
                const int steps = count(rng);
                std::vector<std::vector<LPoint>> rings(2);
                for (int chain = 0; chain < 2; ++chain)
                {
                    for (int i = 0; i <= steps; ++i)
                    {
                        const Coord t = -a + (2 * a / steps) * i;
                        rings[chain].push_back(
                            {t + jitter(rng), t + jitter(rng) + (chain == 1 ? marge : 0)});
                    }
                    rings[chain].push_back({a, chain == 1 ? a + 50 * marge : -a - 50 * marge});
                }

                for (const bool whole : {false, true})
                {
                    Graph graph;
                    struct Ends
                    {
                        VostaLink* link;
                        LPoint begin, end;
                    };
                    std::vector<Ends> before;
                    for (const std::vector<LPoint>& ring : rings)
                    {
                        std::vector<Node*> nodes;
                        for (const LPoint& p : ring)
                            nodes.push_back(new Node(p.XCoord(), p.YCoord()));
                        for (std::size_t i = 0; i < nodes.size(); ++i)
                        {
                            VostaLink* link =
                                graph.AddLink(nodes[i], nodes[(i + 1) % nodes.size()]);
                            link->SetGroup(&ring == &rings[0] ? GROUP_A : GROUP_B);
                            before.push_back({link, *nodes[i], *nodes[(i + 1) % nodes.size()]});
                        }
                    }
                    if (whole)
                    {
                        graph.CalculateCrossings(marge);
                        const GraphFault fault =
                            CheckGraphStructure(&graph, GraphPhase::Crossed, marge);
                        EXPECT_FALSE(fault.found) << fault.Message();
                        continue;
                    }
                    graph.MergeCloseNodes(marge);
                    std::set<VostaLink*> alive;
                    for (VostaLink* link : LinksOf(&graph))
                        alive.insert(link);
                    for (const Ends& e : before)
                    {
                        if (alive.count(e.link) == 0)
                            continue;  // both ends merged into one node: the loop is gone
                        const Node* ends[2] = {e.link->GetBeginNode(), e.link->GetEndNode()};
                        const LPoint was[2] = {e.begin, e.end};
                        for (int k = 0; k < 2; ++k)
                        {
                            EXPECT_LT(CoordAbs(ends[k]->XCoord() - was[k].XCoord()), marge);
                            EXPECT_LT(CoordAbs(ends[k]->YCoord() - was[k].YCoord()), marge);
                        }
                    }
                }
                if (HasFailure())
                    return;
            }
        }
}

}  // namespace
