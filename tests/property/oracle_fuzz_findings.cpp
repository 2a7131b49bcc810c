// Inputs the fuzz targets of fuzz/ found, as ordinary tests. A fault still open has its test
// disabled until it is mended (run it with --gtest_also_run_disabled_tests); the fuzz target
// leaves that input class out of its check meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"
#include "test_support.h"
#include "validity.h"

namespace
{
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
};

vosta::PolygonSet RunOperation(const vosta::PolygonSet& a, const vosta::PolygonSet& b, Operation op,
                               bool winding, double factor = 0)
{
    QuietEngine engine;
    engine.ConfigureGrid(1);
    engine.ConfigureDGrid(1.0);
    engine.ConfigureMarge(1.0);
    engine.ConfigureUseWinding(winding);
    engine.ConfigureCorrectionFactor(factor);
    engine.ConfigureCorrectionAber(1.0);
    engine.ConfigureRoundFactor(1.5);
    // Each outer ring as one input polygon, as the fuzz targets enter them.
    for (int group : {GROUP_A, GROUP_B})
        for (const vosta::Polygon& polygon : group == GROUP_A ? a : b)
        {
            engine.BeginInputPolygon(group);
            for (const vosta::PointD& p : polygon.outer)
                engine.AddInputPoint(p.x, p.y);
            engine.EndInputPolygon();
        }
    EXPECT_TRUE(engine.ExecuteOperation(op));
    return vosta::ReadResults(engine);
}

vosta::Polygon Ring(std::initializer_list<vosta::PointD> points)
{
    vosta::Polygon polygon;
    polygon.outer = points;
    return polygon;
}

// fuzz_engine_calls: an operation code above 7 must reach the dispatch's check defined, which
// needs every int to be a value of Operation.
TEST(FuzzFindings, OperationCodesBeyondTheEnumeratorsAreValues)
{
    static_assert(std::is_same<std::underlying_type<Operation>::type, int>::value,
                  "Operation has a fixed underlying type");
    QuietEngine engine;
    EXPECT_THROW(engine.ExecuteOperation(static_cast<Operation>(9)), Bool_Engine_Error);
}

// fuzz_boolean: a self-crossing star and a triangle on a 7-unit lattice under the winding rule.
// On the engine before its side test, beam y values and slope order were exact, the union of
// both had a hole touching the outer ring at (21, 0) in a way Boost.Geometry calls a
// self-intersection. Later the star united with itself came back with two rings sharing the
// link from (48, 56) to (51, 60): the bridge to the hole below cut the two-unit link from
// (48, 56) to (50, 56) into unit pieces, and removing the short links after the hole linking
// collapsed both, moving (50, 56) onto the bridge and closing a hole of the union.
TEST(FuzzFindings, UnionOfStarAndTriangleOnAFineLatticeIsValid)
{
    const vosta::PolygonSet star = {Ring({{0, 56},
                                          {63, 56},
                                          {14, 0},
                                          {70, 91},
                                          {49, 70},
                                          {21, 0},
                                          {49, 35},
                                          {56, 112},
                                          {56, 0},
                                          {28, 77},
                                          {70, 0},
                                          {0, 0}})};
    const vosta::PolygonSet triangle = {Ring({{112, 7}, {0, 105}, {0, 0}, {0, 0}}),
                                        Ring({{0, 0}, {0, 0}, {0, 0}})};
    EXPECT_EQ(vvalid::Problem(RunOperation(star, triangle, OPER_OR, true)), "");
    EXPECT_EQ(vvalid::Problem(RunOperation(star, {}, OPER_OR, true)), "");
}

// The smallest form of the star's fault: A minus a triangle B whose top lies below the middle
// (or an end) of a two-unit link of A's outline. The bridge splits that link into pieces a unit
// long (or a unit and none); the result must keep every vertex of A.
TEST(FuzzFindings, HoleBelowATwoUnitLinkKeepsTheLinksEnds)
{
    for (const double hx : {9.0, 10.0, 11.0})
        for (const vosta::PointD shift : {vosta::PointD{0, 0}, vosta::PointD{-30, -40}})
        {
            SCOPED_TRACE("hole top x " + std::to_string(hx) + ", shift " + std::to_string(shift.x) +
                         " " + std::to_string(shift.y));
            vosta::Polygon a = Ring({{0, 0}, {0, 10}, {9, 20}, {11, 20}, {20, 10}, {20, 0}});
            vosta::Polygon b = Ring({{hx, 15}, {hx + 2, 12}, {hx - 2, 12}});
            for (vosta::Ring* ring : {&a.outer, &b.outer})
                for (vosta::PointD& p : *ring)
                    p = {p.x + shift.x, p.y + shift.y};
            vosta::Polygon expected = a;
            expected.holes = {{b.outer[0], b.outer[2], b.outer[1]}};

            const vosta::PolygonSet result = RunOperation({a}, {b}, OPER_A_SUB_B, false);
            EXPECT_EQ(vvalid::Problem(result), "");
            EXPECT_EQ(vvalid::DifferenceArea(result, {expected}), 0.0);
        }
}

// Property: holes right under an outline of short links (a zigzag of links one to three units
// wide), anywhere near or far from the origin. The bridge to each hole splits the link above it
// into short pieces; A minus B must be valid, keep every vertex of A, and cover A without the
// holes up to the bridges' rounding (the point of a link above a hole is truncated to the grid,
// less than a unit off a link at most three units wide).
TEST(FuzzFindings, PropertyHolesUnderShortLinksKeepTheOutline)
{
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> step(1, 3), drop(0, 2), gap(6, 9), shift(-1000000, 1000000);
    const int cases = 300 * vvalid::ScaleFromEnvironment();
    for (int c = 0; c < cases; ++c)
    {
        const vosta::PointD offset = {double(shift(rng)), double(shift(rng))};
        auto at = [&](double x, double y) { return vosta::PointD{x + offset.x, y + offset.y}; };
        // Clockwise: up the left side, along the zigzag to the right, down and back.
        vosta::Polygon a = Ring({at(0, 0), at(0, 20), at(4, 20)});
        int x = 4;
        for (bool peak = true; x < 40; peak = !peak)
        {
            x += step(rng);
            a.outer.push_back(at(x, peak ? 23 : 20));
        }
        x += 4;
        a.outer.push_back(at(x, 20));
        a.outer.push_back(at(x, 0));

        vosta::PolygonSet holes;
        vosta::Polygon expected = a;
        for (int hx = 5 + drop(rng); hx <= x - 5; hx += gap(rng))
        {
            const double top = 17 - drop(rng);
            holes.push_back(Ring({at(hx, top), at(hx + 2, top - 3), at(hx - 2, top - 3)}));
            expected.holes.push_back({at(hx, top), at(hx - 2, top - 3), at(hx + 2, top - 3)});
        }

        SCOPED_TRACE("case " + std::to_string(c));
        const vosta::PolygonSet result = RunOperation({a}, holes, OPER_A_SUB_B, false);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(vvalid::Problem(result), "");
        for (const vosta::PointD& p : a.outer)
            EXPECT_NE(
                std::find_if(result[0].outer.begin(), result[0].outer.end(),
                             [&](const vosta::PointD& q) { return q.x == p.x && q.y == p.y; }),
                result[0].outer.end())
                << "vertex (" << p.x - offset.x << ", " << p.y - offset.y << ") of A is gone";
        EXPECT_LE(vvalid::DifferenceArea(result, {expected}), 1.5 * double(holes.size()));
        if (HasFailure())
            return;
    }
}

// fuzz_offset: a ring of width 1 (the snapping distance) around a self-crossing polygon on the
// unit lattice crossed itself at (6, 9): the same collapse of the short pieces beside a bridge as
// in the star's union moved the outer ring's end onto a hole.
TEST(FuzzFindings, RingAsNarrowAsTheSnappingDistanceIsValid)
{
    const vosta::PolygonSet input = {
        Ring({{0, 7}, {12, 3}, {5, 15}, {0, 6}, {0, 0}, {0, 5}, {5, 10}, {0, 10}, {10, 0}})};
    const vosta::PolygonSet united = RunOperation(input, {}, OPER_OR, false);
    for (const vosta::Polygon& polygon : RunOperation(united, {}, OPER_MAKERING, true, 1.0))
        EXPECT_EQ(vvalid::Problem({polygon}), "");
}

// fuzz_boolean: three polygons on a 1000-unit lattice united under the winding rule come back with
// two holes meeting each other and the outer ring at (2000, 0). The interior is connected (no
// cycle of touching rings); Boost.Geometry alone calls it disconnected, which the validity check
// now tells apart.
TEST(FuzzFindings, UnionOfThreeLatticePolygonsIsValid)
{
    const vosta::PolygonSet a = {Ring({{13000, 0}, {10000, 0}, {8000, 16000}}),
                                 Ring({{9000, 8000}, {2000, 0}, {10000, 9000}}),
                                 Ring({{0, 10000},
                                       {0, 0},
                                       {0, 8000},
                                       {0, 14000},
                                       {8000, 15000},
                                       {2000, 0},
                                       {10000, 3000},
                                       {8000, 1000},
                                       {2000, 15000},
                                       {12000, 0},
                                       {0, 0}})};
    EXPECT_EQ(vvalid::Problem(RunOperation(a, {}, OPER_OR, true)), "");
}

}  // namespace
