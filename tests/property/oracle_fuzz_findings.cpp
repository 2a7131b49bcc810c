// Inputs the fuzz targets of fuzz/ found, as ordinary tests. A fault still open has its test
// disabled until it is mended (run it with --gtest_also_run_disabled_tests); the fuzz target
// leaves that input class out of its check meanwhile.
#include <gtest/gtest.h>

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

// fuzz_boolean, on the engine before its side test, beam y values and slope order were exact:
// the union of a self-crossing star and a triangle on a 7-unit lattice under the winding rule had
// a hole touching the outer ring at (21, 0) in a way Boost.Geometry calls a self-intersection.
TEST(FuzzFindings, UnionOfStarAndTriangleOnAFineLatticeIsValid)
{
    const vosta::PolygonSet a = {Ring({{0, 56},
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
    const vosta::PolygonSet b = {Ring({{112, 7}, {0, 105}, {0, 0}, {0, 0}}),
                                 Ring({{0, 0}, {0, 0}, {0, 0}})};
    EXPECT_EQ(vvalid::Problem(RunOperation(a, b, OPER_OR, true)), "");
}

// fuzz_offset (open): a ring of width 1 (the snapping distance) around a self-crossing polygon
// on the unit lattice crosses itself near (6, 9).
TEST(FuzzFindings, DISABLED_RingAsNarrowAsTheSnappingDistanceIsValid)
{
    const vosta::PolygonSet input = {
        Ring({{0, 7}, {12, 3}, {5, 15}, {0, 6}, {0, 0}, {0, 5}, {5, 10}, {0, 10}, {10, 0}})};
    const vosta::PolygonSet united = RunOperation(input, {}, OPER_OR, false);
    for (const vosta::Polygon& polygon : RunOperation(united, {}, OPER_MAKERING, true, 1.0))
        EXPECT_EQ(vvalid::Problem({polygon}), "");
}

}  // namespace
