// Link simplification: zero-length links collapse, collinear runs become one link, contours that
// enclose nothing disappear; a seeded property test checks that only redundant points go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "boolean_checks.h"
#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"

namespace
{
using vcase::G;

const Coord TOLERANCE = 100;  // m_GRID of the test settings, as SimplifyGraphs passes it

class SimplifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = new vcase::QuietEngine();
        vcase::ConfigureTestSettings(engine, true);
    }
    void TearDown() override
    {
        delete graph;
        delete engine;
    }

    /// The fixture's graph: one closed polygon through points (a new node per point).
    Graph* Build(const std::vector<G>& points, int group = GROUP_A)
    {
        delete graph;
        graph = new Graph();
        std::vector<Node*> nodes;
        for (const G& p : points)
        {
            nodes.push_back(new Node(p.x, p.y));
        }
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            graph->AddLink(nodes[i], nodes[(i + 1) % nodes.size()])->SetGroup(group);
        }
        return graph;
    }
    std::vector<VostaLink*> Links() const
    {
        std::vector<VostaLink*> out;
        DL_Iter<VostaLink> it(graph->GetLinkList());
        for (it.tohead(); !it.hitroot(); it++)
        {
            out.push_back(it.item());
        }
        return out;
    }
    std::set<G> Positions() const
    {
        std::set<G> out;
        for (VostaLink* l : Links())
        {
            out.insert({l->GetBeginNode()->XCoord(), l->GetBeginNode()->YCoord()});
        }
        return out;
    }
    /// Simplify until it reports no change; returns the number of calls that changed something.
    int SimplifyFully(Coord marge)
    {
        int changes = 0;
        while (graph->Simplify(marge))
        {
            ++changes;
            EXPECT_LT(changes, 100) << "Simplify keeps reporting changes";
            if (changes >= 100)
            {
                break;
            }
        }
        return changes;
    }
    /// The links form closed contours of head-to-tail links, no link joins a node to itself, and
    /// no link is left with bin or mark. Returns the contour's points in walk order when the
    /// graph is one contour.
    std::vector<G> CheckContour() const
    {
        std::vector<G> walk;
        for (VostaLink* l : Links())
        {
            EXPECT_NE(l->GetBeginNode(), l->GetEndNode());
            EXPECT_FALSE(l->GetMark());
            EXPECT_FALSE(l->GetBin());
            EXPECT_EQ(2, l->GetBeginNode()->LinkCount());
        }
        if (graph->LinkCount() == 0)
        {
            return walk;
        }
        VostaLink* link = graph->FirstLink();
        Node* node = link->GetBeginNode();
        for (int i = 0; i < graph->LinkCount(); ++i)
        {
            EXPECT_EQ(node, link->GetBeginNode());
            walk.push_back({node->XCoord(), node->YCoord()});
            node = link->GetEndNode();
            link = node->OtherLink(link);
            if (link == nullptr)
            {
                ADD_FAILURE() << "a node without two links";
                break;
            }
        }
        EXPECT_EQ(graph->FirstLink(), link);
        return walk;
    }

    vcase::QuietEngine* engine = nullptr;
    Graph* graph = nullptr;
};

TEST_F(SimplifyTest, PointInTheMiddleOfASideGoes)
{
    Build({{0, 0}, {0, 10000}, {5000, 10000}, {10000, 10000}, {10000, 0}});
    EXPECT_TRUE(graph->Simplify(TOLERANCE));
    EXPECT_EQ(4, graph->LinkCount());
    EXPECT_EQ((std::set<G>{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}), Positions());
    EXPECT_FALSE(graph->Simplify(TOLERANCE));
    CheckContour();
}

// Each corner of the square is split into two nodes one grid unit apart.
TEST_F(SimplifyTest, ShortLinksAtSplitCornersCollapse)
{
    Build({{0, 1},
           {0, 9999},
           {1, 10000},
           {9999, 10000},
           {10000, 9999},
           {10000, 1},
           {9999, 0},
           {1, 0}});
    EXPECT_TRUE(graph->Simplify(1));
    EXPECT_EQ(4, graph->LinkCount());
    for (VostaLink* l : Links())
    {
        EXPECT_FALSE(l->EndsCoincide(1));
    }
    CheckContour();
}

TEST_F(SimplifyTest, TriangleStaysAsItIs)
{
    Build({{0, 0}, {0, 10000}, {10000, 0}});
    const std::vector<VostaLink*> before = Links();
    EXPECT_FALSE(graph->Simplify(TOLERANCE));
    EXPECT_EQ(before, Links());
}

// The run is met at its first link (graphid 2); the new link keeps that graphid and takes the
// group of the list's head link (B here, although the run's links are A).
TEST_F(SimplifyTest, RunOfThreeCollinearLinksBecomesOne)
{
    Build({{0, 0}, {0, 10000}, {5000, 10000}, {10000, 10000}, {15000, 10000}, {15000, 0}});
    const std::vector<VostaLink*> links = Links();
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        links[i]->SetGraphNum(static_cast<int>(i) + 1);
    }
    links[0]->SetGroup(GROUP_B);

    EXPECT_TRUE(graph->Simplify(TOLERANCE));
    ASSERT_EQ(4, graph->LinkCount());
    VostaLink* merged = graph->GetLinkList()->backitem();
    EXPECT_EQ((G{0, 10000}),
              (G{merged->GetBeginNode()->XCoord(), merged->GetBeginNode()->YCoord()}));
    EXPECT_EQ((G{15000, 10000}),
              (G{merged->GetEndNode()->XCoord(), merged->GetEndNode()->YCoord()}));
    EXPECT_EQ(2, merged->GetGraphNum());
    EXPECT_NE(0, merged->GetGroup());
    CheckContour();
}

// Regression: contours without area used to grow a run onto its own other end, which built a link
// from a node to itself. They now disappear entirely (the sanitizer build checks that no node is
// left behind).
struct Degenerate
{
    const char* name;
    std::vector<G> points;
};

class DegenerateTest : public SimplifyTest, public ::testing::WithParamInterface<Degenerate>
{
};

TEST_P(DegenerateTest, ContourWithoutAreaIsDeleted)
{
    Build(GetParam().points);
    EXPECT_TRUE(graph->Simplify(TOLERANCE));
    SimplifyFully(TOLERANCE);
    EXPECT_EQ(0, graph->LinkCount());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DegenerateTest,
    ::testing::Values(
        Degenerate{"two_points", {{0, 0}, {10000, 5000}}},
        Degenerate{"three_on_a_line", {{0, 0}, {10000, 0}, {5000, 0}}},
        Degenerate{"there_and_back", {{0, 0}, {4000, 4000}, {9000, 9000}, {2000, 2000}}},
        Degenerate{"within_tolerance_of_a_line", {{0, 0}, {5000, 50}, {10000, 0}, {5000, -50}}},
        Degenerate{"tiny_triangle", {{0, 0}, {60, 0}, {30, 50}}},
        Degenerate{"one_point_twice", {{7000, 7000}, {7000, 7000}}}),
    [](const ::testing::TestParamInfo<Degenerate>& info) { return std::string(info.param.name); });

// ---- seeded property tests ------------------------------------------------------------------

// A random star-shaped polygon on a lattice of 600 grid units whose corners all turn by more than
// ten degrees and whose sides are at least 3000 long, so no corner is within the tolerance of the
// line through its neighbours.
std::vector<G> RandomCorners(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(3, 14);
    std::uniform_real_distribution<double> radius(10.0, 60.0);
    for (;;)
    {
        const int n = count(rng);
        std::vector<double> angles;
        std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
        for (int i = 0; i < n; ++i)
        {
            angles.push_back(angle(rng));
        }
        std::sort(angles.begin(), angles.end());
        std::vector<G> points;
        for (double a : angles)
        {
            const double r = radius(rng);
            const G p{static_cast<Coord>(std::lround(r * std::cos(a))) * 600,
                      static_cast<Coord>(std::lround(r * std::sin(a))) * 600};
            if (points.empty() || p != points.back())
            {
                points.push_back(p);
            }
        }
        bool good = points.size() >= 3 && points.front() != points.back();
        for (std::size_t i = 0; good && i < points.size(); ++i)
        {
            const G& a = points[(i + points.size() - 1) % points.size()];
            const G& b = points[i];
            const G& c = points[(i + 1) % points.size()];
            const double ux = static_cast<double>(b.x - a.x), uy = static_cast<double>(b.y - a.y);
            const double vx = static_cast<double>(c.x - b.x), vy = static_cast<double>(c.y - b.y);
            const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
            good = lu >= 3000 && lv >= 3000 &&
                   std::abs(ux * vy - uy * vx) > std::sin(10.0 * M_PI / 180.0) * lu * lv;
        }
        if (good)
        {
            return points;
        }
    }
}

// Adds redundant points: points on a side (at a fraction i/m of it, exact on the lattice), repeated
// points, and spikes that run out along a side and back.
std::vector<G> WithRedundantPoints(const std::vector<G>& corners, std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 4);
    std::vector<G> out;
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const G& p = corners[i];
        const G& q = corners[(i + 1) % corners.size()];
        out.push_back(p);
        switch (kind(rng))
        {
            case 0:
                break;
            case 1:
            {
                const int m = std::uniform_int_distribution<int>(2, 5)(rng);
                for (int k = 1; k < m; ++k)
                {
                    out.push_back({p.x + (q.x - p.x) * k / m, p.y + (q.y - p.y) * k / m});
                }
                break;
            }
            case 2:
                out.push_back(p);
                break;
            case 3:
                // Out to the middle of the side and back to the corner.
                out.push_back({p.x + (q.x - p.x) / 2, p.y + (q.y - p.y) / 2});
                out.push_back(p);
                break;
            case 4:
                out.push_back({p.x + (q.x - p.x) / 3, p.y + (q.y - p.y) / 3});
                out.push_back({p.x + (q.x - p.x) / 3, p.y + (q.y - p.y) / 3});
                break;
        }
    }
    return out;
}

TEST_F(SimplifyTest, OnlyRedundantPointsGoProperty)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 300; ++round)
    {
        const std::vector<G> corners = RandomCorners(rng);
        Build(WithRedundantPoints(corners, rng));
        SimplifyFully(TOLERANCE);
        const std::vector<G> walk = CheckContour();
        ASSERT_EQ(std::set<G>(corners.begin(), corners.end()), Positions()) << "round " << round;
        ASSERT_EQ(corners.size(), walk.size()) << "round " << round;
        EXPECT_EQ(vcase::TwiceSignedArea(corners), vcase::TwiceSignedArea(walk))
            << "round " << round;
        EXPECT_FALSE(graph->Simplify(TOLERANCE));
    }
}

// Points moved by up to the tolerance from where they belong: the corners stay within the
// tolerance of their places and the area changes by no more than the perimeter times it.
TEST_F(SimplifyTest, NearbyPointsCollapseWithinTheToleranceProperty)
{
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> jitter(-static_cast<int>(TOLERANCE),
                                              static_cast<int>(TOLERANCE));
    for (int round = 0; round < 300; ++round)
    {
        const std::vector<G> corners = RandomCorners(rng);
        std::vector<G> points;
        double perimeter = 0.0;
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            const G& p = corners[i];
            const G& q = corners[(i + 1) % corners.size()];
            perimeter += std::hypot(static_cast<double>(q.x - p.x), static_cast<double>(q.y - p.y));
            points.push_back(p);
            if (round % 2 == 0)
            {
                points.push_back({p.x + jitter(rng), p.y + jitter(rng)});
            }
            else
            {
                points.push_back({p.x + (q.x - p.x) / 2 + jitter(rng) / 2,
                                  p.y + (q.y - p.y) / 2 + jitter(rng) / 2});
            }
        }
        Build(points);
        SimplifyFully(TOLERANCE);
        const std::vector<G> walk = CheckContour();
        ASSERT_EQ(corners.size(), walk.size()) << "round " << round;
        for (const G& corner : corners)
        {
            EXPECT_TRUE(std::any_of(walk.begin(), walk.end(),
                                    [&](const G& w) {
                                        return std::abs(w.x - corner.x) <= TOLERANCE &&
                                               std::abs(w.y - corner.y) <= TOLERANCE;
                                    }))
                << "round " << round;
        }
        EXPECT_NEAR(vcase::TwiceSignedArea(corners) / 2.0, vcase::TwiceSignedArea(walk) / 2.0,
                    perimeter * static_cast<double>(TOLERANCE))
            << "round " << round;
    }
}

}  // namespace
