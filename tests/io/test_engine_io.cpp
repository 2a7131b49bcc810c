// Splitting bridged result contours back into rings, bridging holes for the winding rule, and
// both conversions through the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "test_support.h"
#include "wkt.h"

using vosta::FillRule;
using vosta::PointD;
using vosta::Polygon;
using vosta::PolygonSet;
using vosta::ResultPoint;
using vosta::Ring;

namespace
{

ResultPoint P(double x, double y, bool inhole = false, bool bridge = false)
{
    ResultPoint p;
    p.p = PointD{x, y};
    p.inhole = inhole;
    p.bridge = bridge;
    return p;
}

/// Every ring of a result: at least three points, no point twice, outer rings clockwise and
/// holes anticlockwise.
void ExpectValidRings(const PolygonSet& set)
{
    for (const Polygon& polygon : set)
    {
        std::vector<const Ring*> rings = {&polygon.outer};
        for (const Ring& hole : polygon.holes)
        {
            rings.push_back(&hole);
        }
        for (const Ring* ring : rings)
        {
            ASSERT_GE(ring->size(), 3u);
            for (std::size_t i = 0; i < ring->size(); ++i)
            {
                for (std::size_t j = i + 1; j < ring->size(); ++j)
                {
                    EXPECT_FALSE((*ring)[i] == (*ring)[j]) << "point passed twice in a ring";
                }
            }
            const double area = vosta::SignedArea(*ring);
            EXPECT_EQ(area < 0.0, ring == &polygon.outer) << "orientation of a ring";
        }
    }
}

}  // namespace

TEST(SplitBridgedContour, OuterWithTwoHoles)
{
    // Outer square (0,0)-(10,10) walked clockwise from its top-left corner; two holes hang from
    // its top edge by coincident bridge pairs at x = 3 and x = 7.
    const std::vector<ResultPoint> walk = {P(0, 10),      P(3, 10, false, true),  // bridge down
                                           P(3, 6, true), P(2, 6, true),
                                           P(2, 4, true), P(4, 4, true),
                                           P(4, 6, true), P(3, 6, true, true),  // bridge up
                                           P(3, 10),      P(7, 10, false, true),
                                           P(7, 6, true), P(6, 6, true),
                                           P(6, 4, true), P(8, 4, true),
                                           P(8, 6, true), P(7, 6, true, true),
                                           P(7, 10),      P(10, 10),
                                           P(10, 0),      P(0, 0)};
    const PolygonSet set = vosta::SplitBridgedContour(walk);
    ASSERT_EQ(set.size(), 1u);
    // The bridge ends on the top edge and on the holes' top edges lie on straight lines: gone.
    EXPECT_EQ(set[0].outer.size(), 4u);
    ASSERT_EQ(set[0].holes.size(), 2u);
    EXPECT_EQ(set[0].holes[0].size(), 4u);
    EXPECT_EQ(set[0].holes[1].size(), 4u);
    EXPECT_DOUBLE_EQ(vosta::PolygonArea(set[0]), 100.0 - 4.0 - 4.0);
    ExpectValidRings(set);
}

TEST(SplitBridgedContour, HoleTouchingItsOuterRingInAPoint)
{
    // A triangular hole whose top vertex touches the outer top edge at (5, 10): the engine walks
    // it as one ring that passes (5, 10) twice, without a bridge.
    const std::vector<ResultPoint> walk = {P(0, 10), P(5, 10),  P(3, 6),  P(7, 6),
                                           P(5, 10), P(10, 10), P(10, 0), P(0, 0)};
    const PolygonSet set = vosta::SplitBridgedContour(walk);
    ASSERT_EQ(set.size(), 1u);
    // now outer (0 10, 10 10, 10 0, 0 0) with the hole (5 10, 3 6, 7 6)
    EXPECT_EQ(set[0].outer.size(), 4u);
    ASSERT_EQ(set[0].holes.size(), 1u);
    EXPECT_EQ(set[0].holes[0].size(), 3u);
    EXPECT_DOUBLE_EQ(vosta::PolygonArea(set[0]), 100.0 - 8.0);
    ExpectValidRings(set);
}

TEST(SplitBridgedContour, PolygonsTouchingInAPointBecomeTwo)
{
    // Two clockwise squares sharing the corner (1, 1), walked as one figure-eight contour.
    const std::vector<ResultPoint> walk = {P(0, 0), P(0, 1), P(1, 1), P(1, 2),
                                           P(2, 2), P(2, 1), P(1, 1), P(1, 0)};
    const PolygonSet set = vosta::SplitBridgedContour(walk);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_TRUE(set[0].holes.empty());
    EXPECT_TRUE(set[1].holes.empty());
    EXPECT_DOUBLE_EQ(vosta::PolygonSetArea(set), 2.0);
    ExpectValidRings(set);
}

TEST(SplitBridgedContour, WalkStartingInsideAHole)
{
    std::vector<ResultPoint> walk = {P(3, 6, true), P(2, 6, true), P(2, 4, true),
                                     P(4, 4, true), P(4, 6, true), P(3, 6, true, true),
                                     P(3, 10),      P(10, 10),     P(10, 0),
                                     P(0, 0),       P(0, 10),      P(3, 10, false, true)};
    const PolygonSet set = vosta::SplitBridgedContour(walk);
    ASSERT_EQ(set.size(), 1u);
    ASSERT_EQ(set[0].holes.size(), 1u);
    EXPECT_DOUBLE_EQ(vosta::PolygonArea(set[0]), 96.0);
    ExpectValidRings(set);
}

TEST(SplitBridgedContour, LoneHoleComesBackWithoutOuterRing)
{
    const std::vector<ResultPoint> walk = {P(2, 2, true), P(4, 2, true), P(4, 4, true),
                                           P(2, 4, true)};
    const PolygonSet set = vosta::SplitBridgedContour(walk);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_TRUE(set[0].outer.empty());
    ASSERT_EQ(set[0].holes.size(), 1u);
    EXPECT_GT(vosta::SignedArea(set[0].holes[0]), 0.0);
}

TEST(SplitBridgedContour, DegenerateWalksGiveNothing)
{
    EXPECT_TRUE(vosta::SplitBridgedContour({}).empty());
    EXPECT_TRUE(vosta::SplitBridgedContour({P(0, 0), P(1, 1)}).empty());
    EXPECT_TRUE(vosta::SplitBridgedContour({P(0, 0), P(1, 1), P(2, 2)}).empty());  // no area
}

TEST(BridgeHoles, OneContourWithCoincidentBridges)
{
    Polygon polygon;
    polygon.outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    polygon.holes.push_back({{2, 2}, {2, 4}, {4, 4}, {4, 2}});
    polygon.holes.push_back({{6, 6}, {6, 8}, {8, 8}, {8, 6}});
    polygon.holes.push_back({{20, 20}, {20, 21}, {21, 21}});  // outside: entered on its own
    const std::vector<Ring> rings = vosta::BridgeHoles(polygon);
    ASSERT_EQ(rings.size(), 2u);
    // The bridged contour's signed area is the outer area minus both holes (the bridges cancel).
    EXPECT_DOUBLE_EQ(vosta::SignedArea(rings[0]), 100.0 - 4.0 - 4.0);
    EXPECT_EQ(rings[0].size(), 4u + 2 * (4u + 3u));
}

TEST(BridgeHoles, RandomHolesKeepTheArea)
{
    // Holes on a grid of cells inside a square, in random sizes and orientations: whatever the
    // order in which they are bridged, the bridged contour encloses outer minus holes.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round)
    {
        Polygon polygon;
        polygon.outer = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
        double holes = 0.0;
        std::uniform_real_distribution<double> size(0.5, 8.0);
        for (int cx = 0; cx < 10; ++cx)
        {
            for (int cy = 0; cy < 10; ++cy)
            {
                if (random() % 3 != 0)
                {
                    continue;
                }
                const double x = cx * 10.0 + 1.0, y = cy * 10.0 + 1.0;
                const double w = size(random), h = size(random);
                Ring hole = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
                if (random() % 2 == 0)
                {
                    std::reverse(hole.begin(), hole.end());
                }
                polygon.holes.push_back(hole);
                holes += w * h;
            }
        }
        const std::vector<Ring> rings = vosta::BridgeHoles(polygon);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_NEAR(vosta::SignedArea(rings[0]), 10000.0 - holes, 1e-6);
    }
}

// Both conversions through the real engine, with the console's settings.
class EngineRoundTrip : public testing::TestWithParam<FillRule>
{
protected:
    void SetUp() override
    {
        engine = new Bool_Engine(false);
        ConfigureTestSettings(engine);
        engine->ConfigureUseWinding(GetParam() == FillRule::Winding);
    }
    void TearDown() override { delete engine; }

    /// The union of the polygons of wkt, as the engine returns it.
    PolygonSet Union(const std::string& wkt)
    {
        std::string error;
        EXPECT_TRUE(vosta::AddPolygonSet(*engine, vosta::ReadWkt(wkt), GROUP_A, GetParam(), &error))
            << error;
        EXPECT_TRUE(engine->ExecuteOperation(OPER_OR));
        return vosta::ReadResults(*engine);
    }

    Bool_Engine* engine = nullptr;
};

TEST_P(EngineRoundTrip, ResultWithTwoHoles)
{
    const PolygonSet set = Union(
        "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2), "
        "(6 6, 8 6, 8 8, 6 8, 6 6))");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].outer.size(), 4u);
    ASSERT_EQ(set[0].holes.size(), 2u);
    EXPECT_EQ(set[0].holes[0].size(), 4u);
    EXPECT_EQ(set[0].holes[1].size(), 4u);
    EXPECT_NEAR(vosta::PolygonArea(set[0]), 92.0, 1e-9);
    ExpectValidRings(set);
}

TEST_P(EngineRoundTrip, HoleTouchingItsOuterRingInAPoint)
{
    const PolygonSet set = Union("POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (5 10, 3 6, 7 6, 5 10))");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].outer.size(), 4u);
    ASSERT_EQ(set[0].holes.size(), 1u);
    EXPECT_EQ(set[0].holes[0].size(), 3u);
    EXPECT_NEAR(vosta::PolygonArea(set[0]), 92.0, 1e-9);
    ExpectValidRings(set);
}

// Holes that touch the outer ring at each of its corners, inside an edge, or that reach furthest
// right where the ray to the right meets a vertex of the outer ring first: each stays a hole of
// the one polygon. A hole touching the rightmost corner used to be entered as a polygon of its own,
// which the winding rule added instead of subtracting.
TEST_P(EngineRoundTrip, HolesTouchingAnywhereStayHoles)
{
    struct Case
    {
        const char* wkt;
        double area;
        std::size_t holes;
    };
    const Case cases[] = {
        {"POLYGON((0 0,0 10,10 10,10 0,0 0),(10 10,9 3,6 3,10 10))", 89.5, 1},
        {"POLYGON((0 0,0 10,10 10,10 0,0 0),(10 0,6 7,9 7,10 0))", 89.5, 1},
        {"POLYGON((0 0,0 10,10 10,10 0,0 0),(0 10,4 3,1 3,0 10))", 89.5, 1},
        {"POLYGON((0 0,0 10,10 10,10 0,0 0),(0 0,1 7,4 7,0 0))", 89.5, 1},
        {"POLYGON((0 0,0 10,10 10,10 0,0 0),(10 5,7 7,7 3,10 5))", 94.0, 1},
        // the ray from the hole's rightmost point (6 5) meets the notch's tip (8 5) first
        {"POLYGON((0 0,10 0,10 10,0 10,0 0),(2 3,2 7,6 5,2 3))", 92.0, 1},
        {"POLYGON((0 0,10 0,10 4,8 5,10 6,10 10,0 10,0 0),(2 3,2 7,6 5,2 3))", 90.0, 1},
        {"POLYGON((0 0,10 0,10 10,0 10,0 0),(10 10,9 3,6 3,10 10),(1 1,1 2,2 2,2 1,1 1))", 88.5, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wkt);
        const PolygonSet set = Union(c.wkt);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].holes.size(), c.holes);
        EXPECT_NEAR(vosta::PolygonArea(set[0]), c.area, 1e-9);
        ExpectValidRings(set);
    }
}

// A hole whose top node lies straight below a node the sweep has passed (the tip of a tooth of the
// outer ring), and whose incoming link runs to the right from there: the hole linking left that
// link to be taken in at its right end, where it stayed in the beam for good and was taken as the
// link above the next hole to the right, which then was never joined and came back as area.
TEST_P(EngineRoundTrip, HoleBelowAPassedNodeLeavesTheNextHoleJoined)
{
    const PolygonSet set = Union(
        "POLYGON((0 0,100 0,100 100,0 100,0 85,50 80,0 75,0 0),"
        "(50 50,60 49.5,45 40,40 49.8,50 50),(70 30,80 30,80 45,70 45,70 30))");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].holes.size(), 2u);
    EXPECT_NEAR(vosta::PolygonArea(set[0]), 9750.0 - 100.75 - 150.0, 1e-6);
    ExpectValidRings(set);
}

/// The source tree's test data folder.
std::string DataDir()
{
    const std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/../data/";
}

// A result of the engine fed back as it came out, one bridged contour: the region must come back
// the same, one polygon with all its holes.
TEST_P(EngineRoundTrip, BridgedResultFedBackIsTheSameRegion)
{
    std::ifstream in(DataDir() + "reinput_bridged_coastline.txt");
    ASSERT_TRUE(in.good());
    Ring contour;
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line[0] != '#')
        {
            std::istringstream fields(line);
            PointD p;
            fields >> p.x >> p.y;
            contour.push_back(p);
        }
    }
    ASSERT_EQ(contour.size(), 15508u);
    engine->ConfigureGrid(100);
    engine->ConfigureDGrid(100.0);
    engine->ConfigureMarge(0.0002);
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    for (const PointD& p : contour)
    {
        ASSERT_TRUE(engine->AddInputPoint(p.x, p.y));
    }
    ASSERT_TRUE(engine->EndInputPolygon());
    ASSERT_TRUE(engine->ExecuteOperation(OPER_OR));
    const PolygonSet set = vosta::ReadResults(*engine);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].holes.size(), 9u);
    EXPECT_NEAR(vosta::PolygonArea(set[0]), 174198478.92, 0.01);
    ExpectValidRings(set);
}

// Smoothing works on simple contours: a polygon entered with its holes on bridges is smoothed
// ring by ring and comes back with its holes, without the bridge as a spike and with no ring
// turned inside out.
TEST_P(EngineRoundTrip, SmoothingKeepsTheHolesOfABridgedContour)
{
    struct Case
    {
        const char* wkt;
        double area;
        std::size_t holes;
    };
    const Case cases[] = {
        {"POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,2 8,8 8,8 2,2 2))", 64.0, 1},
        {"POLYGON((0 0,10 0,10 10,0 10,0 0),(1 1,1 4,4 4,4 1,1 1),(6 6,6 8,8 8,8 6,6 6))", 87.0, 2},
        {"POLYGON((0 0,0 10,10 10,10 0,0 0),(10 10,9 3,6 3,10 10))", 89.5, 1},
        // a vertex 0.05 off the hole's straight side goes, as it would on an outer ring
        {"POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,2 8,5 8.05,8 8,8 2,2 2))", 64.0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wkt);
        engine->ConfigureSmoothAber(0.1);
        std::string error;
        ASSERT_TRUE(vosta::AddPolygonSet(*engine, vosta::ReadWkt(c.wkt), GROUP_A, FillRule::Winding,
                                         &error))
            << error;
        ASSERT_TRUE(engine->ExecuteOperation(OPER_SMOOTHEN));
        const PolygonSet set = vosta::ReadResults(*engine);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].holes.size(), c.holes);
        EXPECT_NEAR(vosta::PolygonArea(set[0]), c.area, 1e-6);
        ExpectValidRings(set);
    }
}

TEST_P(EngineRoundTrip, IslandInAHoleStaysAPolygonOfItsOwn)
{
    const PolygonSet set = Union(
        "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0), (2 2, 8 2, 8 8, 2 8, 2 2)), "
        "((4 4, 4 6, 6 6, 6 4, 4 4)))");
    ASSERT_EQ(set.size(), 2u);
    EXPECT_NEAR(vosta::PolygonSetArea(set), 100.0 - 36.0 + 4.0, 1e-9);
    ExpectValidRings(set);
}

INSTANTIATE_TEST_SUITE_P(Rules, EngineRoundTrip,
                         testing::Values(FillRule::Winding, FillRule::EvenOdd),
                         [](const testing::TestParamInfo<FillRule>& info)
                         { return info.param == FillRule::Winding ? "Winding" : "EvenOdd"; });

TEST(EngineInput, EvenOddOverlapsCancelAndWindingOverlapsUnite)
{
    // Two overlapping squares in one group: area 100 + 100 - 25 under the winding rule, the
    // overlap left out under the even-odd rule.
    const char* wkt =
        "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0)), ((5 5, 5 15, 15 15, 15 5, 5 5)))";
    for (const FillRule rule : {FillRule::Winding, FillRule::EvenOdd})
    {
        Bool_Engine engine(false);
        engine.ConfigureMarge(0.1);
        engine.ConfigureGrid(100);
        engine.ConfigureDGrid(100.0);
        engine.ConfigureCorrectionFactor(0.0);
        engine.ConfigureCorrectionAber(1.0);
        engine.ConfigureSmoothAber(10.0);
        engine.ConfigureMaxLineMerge(1000.0);
        engine.ConfigureRoundFactor(1.5);
        engine.ConfigureUseWinding(rule == FillRule::Winding);
        ASSERT_TRUE(vosta::AddPolygonSet(engine, vosta::ReadWkt(wkt), GROUP_A, rule, nullptr));
        ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
        const PolygonSet set = vosta::ReadResults(engine);
        EXPECT_NEAR(vosta::PolygonSetArea(set), rule == FillRule::Winding ? 175.0 : 150.0, 1e-9);
        ExpectValidRings(set);
    }
}

TEST(EngineInput, RefusedPointIsReported)
{
    Bool_Engine engine(false);
    engine.ConfigureMarge(0.1);
    engine.ConfigureGrid(100);
    engine.ConfigureDGrid(100.0);
    Polygon polygon;
    polygon.outer = {{0, 0}, {0, 1e17}, {1, 1}};  // 1e21 grid units: beyond the safe range
    std::string error;
    EXPECT_FALSE(vosta::AddPolygonSet(engine, {polygon}, GROUP_A, FillRule::Winding, &error));
    EXPECT_NE(error.find("1e+17"), std::string::npos) << error;
}

#if VOSTA_TEST_VALIDITY
#include "validity.h"

namespace
{

/// B minus A for a triangle A and two overlapping triangles B under the winding rule: B's inner
/// edges cross A's edge from (6, 0) to (18, 12) at (9.6, 3.6) and (10.5, 4.5), and those nodes stay
/// in the result as vertices on a straight edge, next to a triangle that touches its corner (6, 0).
PolygonSet TouchingCornersBMinusA()
{
    Bool_Engine engine(false);
    ConfigureTestSettings(&engine);
    engine.ConfigureUseWinding(true);
    EXPECT_TRUE(vosta::AddPolygonSet(engine,
                                     vosta::ReadWkt("MULTIPOLYGON (((6 0, 18 12, 6 6, 6 0)))"),
                                     GROUP_A, FillRule::Winding, nullptr));
    EXPECT_TRUE(vosta::AddPolygonSet(
        engine,
        vosta::ReadWkt("MULTIPOLYGON (((24 0, 0 0, 24 12, 24 0)), ((24 0, 6 6, 6 12, 0 6, 24 0)))"),
        GROUP_B, FillRule::Winding, nullptr));
    EXPECT_TRUE(engine.ExecuteOperation(OPER_B_SUB_A));
    return vosta::ReadResults(engine);
}

}  // namespace

TEST(ResultRegion, StraightVerticesBesideATouchingCornerKeepTheRegion)
{
    const PolygonSet result = TouchingCornersBMinusA();
    const PolygonSet expected = vosta::ReadWkt(
        "MULTIPOLYGON (((6 4.5, 0 6, 6 12, 6 4.5)), ((12 6, 24 12, 24 0, 6 0, 12 6)), "
        "((6 0, 0 0, 6 3, 6 0)))");
    ASSERT_EQ(result.size(), 3u) << vosta::WriteWkt(result);
    EXPECT_NEAR(vosta::PolygonSetArea(result), 157.5, 1e-9);
    EXPECT_EQ(vvalid::Problem(result), "");
    EXPECT_NEAR(vvalid::DifferenceArea(result, expected), 0.0, 1e-9) << vosta::WriteWkt(result);
    // Fed back, alone under OR and with itself under AND, it is the same region.
    EXPECT_EQ(vvalid::IdempotenceProblem(
                  result, [](Bool_Engine* e) { ConfigureTestSettings(e); }, 1e-9),
              "");
}

TEST(ResultRegion, DifferenceAreaOfSetsWithStraightVertices)
{
    // The right part as the engine gives it, with vertices on its straight edge that a double
    // does not hold exactly on the line, and the same part without them; the left part touches
    // its corner (6, 0).
    const std::string corner = "((0 0, 6 3, 6 0, 0 0))";
    const std::string plain = "((6 0, 12 6, 24 12, 24 0, 6 0))";
    const struct
    {
        const char* name;
        std::string a;
        std::string b;
        double area;
    } cases[] = {
        {"the same region", "((6 0, 9.6 3.6, 10.5 4.5, 12 6, 24 12, 24 0, 6 0))", plain, 0.0},
        {"one straight vertex", "((6 0, 9.6 3.6, 12 6, 24 12, 24 0, 6 0))", plain, 0.0},
        // A vertex a hundredth below the line is a real difference: a sliver of area 0.03.
        {"a vertex off the line", "((6 0, 9.6 3.59, 12 6, 24 12, 24 0, 6 0))", plain, 0.03},
        {"a spike is not straightened", "((6 0, 9 3, 8 2, 12 6, 24 12, 24 0, 6 0))", plain, 0.0},
    };
    for (const auto& c : cases)
    {
        const PolygonSet a = vosta::ReadWkt("MULTIPOLYGON (" + c.a + ", " + corner + ")");
        const PolygonSet b = vosta::ReadWkt("MULTIPOLYGON (" + c.b + ", " + corner + ")");
        EXPECT_NEAR(vvalid::DifferenceArea(a, b), c.area, 1e-9) << c.name;
        EXPECT_NEAR(vvalid::DifferenceArea(b, a), c.area, 1e-9) << c.name;
    }
}
#endif
