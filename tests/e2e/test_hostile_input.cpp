// Hostile and extreme input through the engine's public interface: coordinates at and beyond the
// safe range, grids at their extremes, very large polygons, deep nesting, many degenerate
// polygons, collinear rings, rings of 0 to 3 points and a point visited a thousand times. Each
// gives a correct result or a clear error (a false return or Bool_Engine_Error), and what else
// the run holds is not affected. Sizes are kept small by default; VOSTA_HOSTILE_SCALE multiplies
// them (100 gives the full sizes: 10^6 vertices, 10^4 nested holes, 10^5 one-point polygons).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "point.h"
#include "polygon_set.h"

namespace
{
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
    void ReportError(const char* text, const char* caption) override
    {
        errors.push_back(text);
        captions.push_back(caption);
    }
    std::vector<std::string> errors;
    std::vector<std::string> captions;
};

int Scale()
{
    const char* v = std::getenv("VOSTA_HOSTILE_SCALE");
    const int s = v ? std::atoi(v) : 1;
    return s > 0 ? s : 1;
}

struct P
{
    double x, y;
};

bool Enter(Bool_Engine& e, int group, const std::vector<P>& points)
{
    if (!e.BeginInputPolygon(group))
        return false;
    bool all = true;
    for (const P& p : points)
        all = e.AddInputPoint(p.x, p.y) && all;
    return e.EndInputPolygon() && all;
}

std::vector<P> Square(double x0, double y0, double size)
{
    return {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}};
}

// A double as the engine's reports write it: the shortest text that reads back as the value.
std::string ValueText(double v)
{
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

double ResultArea(Bool_Engine& e)
{
    return vosta::PolygonSetArea(vosta::ReadResults(e));
}

class HostileInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.ConfigureGrid(1);
        engine.ConfigureDGrid(1.0);
        engine.ConfigureMarge(1.0);
    }
    QuietEngine engine;
};

// The safe range is +-2^60 grid units: a point on its bound is taken, one beyond it refused with
// a message, and the polygons entered besides it are united as if it had never come.
TEST_F(HostileInputTest, CoordinatesAtAndBeyondTheSafeRange)
{
    const double max = static_cast<double>(VOSTA_MAX_COORD);
    EXPECT_TRUE(Enter(engine, GROUP_A, {{-max, -max}, {-max, max}, {max, max}, {max, -max}}));
    EXPECT_TRUE(engine.errors.empty());
    // The next double above 2^60, and far beyond; infinities and NaN.
    for (double bad :
         std::vector<double>{std::nextafter(max, 2 * max), 1e19, 1e300, INFINITY, -INFINITY, NAN})
    {
        engine.BeginInputPolygon(GROUP_B);
        EXPECT_FALSE(engine.AddInputPoint(bad, 0)) << bad;
        EXPECT_FALSE(engine.AddInputPoint(0, -bad)) << bad;
        engine.EndInputPolygon();
    }
    EXPECT_FALSE(engine.errors.empty());
    ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
    EXPECT_DOUBLE_EQ(ResultArea(engine), 4 * max * max);
}

// Two overlapping squares under the grid settings at their extremes: the union has the right
// area in user units, or the settings are refused with a clear error before anything runs.
TEST(HostileGridTest, GridsAtTheirExtremes)
{
    struct Case
    {
        Coord grid;
        double dgrid;
        double size;  // user units: the squares stay well inside the safe range
    };
    for (const Case& c : {Case{1, 1e-3, 1e9}, Case{1, 1e9, 1e3}, Case{1000000, 1.0, 1e9},
                          Case{1000000, 1e-3, 1e12}, Case{1, 1e9, 1e-3}})
    {
        SCOPED_TRACE(std::to_string(c.grid) + " " + std::to_string(c.dgrid));
        QuietEngine e;
        e.ConfigureGrid(c.grid);
        e.ConfigureDGrid(c.dgrid);
        e.ConfigureMarge(1.0 / (static_cast<double>(c.grid) * c.dgrid));
        ASSERT_TRUE(Enter(e, GROUP_A, Square(0, 0, c.size)));
        ASSERT_TRUE(Enter(e, GROUP_B, Square(c.size / 2, c.size / 2, c.size)));
        ASSERT_TRUE(e.ExecuteOperation(OPER_OR));
        EXPECT_NEAR(ResultArea(e), 1.75 * c.size * c.size, 1e-6 * c.size * c.size);
    }
}

// One polygon of many vertices (a regular polygon, 10^4 by default and 10^6 at full size), united
// with a square across it: the area is that of the exact shapes up to the snapping.
TEST_F(HostileInputTest, PolygonOfManyVertices)
{
    const int n = 10000 * Scale();
    const double r = 1e9;
    std::vector<P> circle;
    for (int i = 0; i < n; ++i)
    {
        const double a = -2 * M_PI * i / n;
        circle.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
    }
    ASSERT_TRUE(Enter(engine, GROUP_A, circle));
    ASSERT_TRUE(Enter(engine, GROUP_B, Square(0, 0, 2 * r)));
    ASSERT_TRUE(engine.ExecuteOperation(OPER_AND));
    // A quarter of the polygon.
    const double polygon = 0.5 * n * r * r * std::sin(2 * M_PI / n);
    EXPECT_NEAR(ResultArea(engine), polygon / 4, 1e-6 * polygon);
}

// Nested squares under the even-odd rule: every other ring is a hole. 200 rings by default,
// 10^4 at full size. The area is the alternating sum.
TEST_F(HostileInputTest, DeeplyNestedHoles)
{
    const int rings = 200 * Scale();
    engine.ConfigureUseWinding(false);
    double expected = 0;
    for (int i = 0; i < rings; ++i)
    {
        const double half = 10.0 * (rings - i);
        ASSERT_TRUE(Enter(engine, GROUP_A, Square(-half, -half, 2 * half)));
        expected += (i % 2 == 0 ? 1 : -1) * 4 * half * half;
    }
    ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
    EXPECT_DOUBLE_EQ(ResultArea(engine), expected);
}

// Degenerate polygons in numbers: one-point polygons (10^3 by default, 10^5 at full size), rings
// of 0, 1 and 2 points, a ring of collinear points and a ring that passes one point 1000 times;
// none of them gives area, and the one real square beside them comes out unchanged.
TEST_F(HostileInputTest, DegenerateRingsLeaveTheRestAlone)
{
    const int points = 1000 * Scale();
    for (int i = 0; i < points; ++i)
        Enter(engine, GROUP_A, {{static_cast<double>(i % 1000), static_cast<double>(i / 1000)}});
    Enter(engine, GROUP_A, {});
    Enter(engine, GROUP_B, {{5, 5}, {6, 6}});
    std::vector<P> line;
    for (int i = 0; i < 100; ++i)
        line.push_back({3.0 * i, 2.0 * i});
    Enter(engine, GROUP_B, line);
    ASSERT_TRUE(Enter(engine, GROUP_A, Square(5000, 5000, 100)));
    ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
    EXPECT_DOUBLE_EQ(ResultArea(engine), 100.0 * 100.0);
}

// A ring through one centre point a thousand times, out to a fan of spikes of two-unit-wide
// triangles: its area is the sum of the triangles, and the result is one polygon at the centre.
TEST_F(HostileInputTest, PointVisitedAThousandTimes)
{
    std::vector<P> ring;
    const int visits = 1000;
    double expected = 0;
    for (int i = 0; i < visits; ++i)
    {
        const double a = -2 * M_PI * i / visits;
        const double b = a - M_PI / visits;  // half the way to the next spike
        ring.push_back({0, 0});
        ring.push_back({std::round(1e7 * std::cos(a)), std::round(1e7 * std::sin(a))});
        ring.push_back({std::round(1e7 * std::cos(b)), std::round(1e7 * std::sin(b))});
        const P& p = ring[ring.size() - 2];
        const P& q = ring.back();
        expected += 0.5 * std::abs(p.x * q.y - q.x * p.y);
    }
    ASSERT_TRUE(Enter(engine, GROUP_A, ring));
    ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
    const vosta::PolygonSet result = vosta::ReadResults(engine);
    EXPECT_NEAR(vosta::PolygonSetArea(result), expected, 1e-6 * expected);
}

// A triangle of three points is the smallest ring with area; 3 points on one line are none.
TEST_F(HostileInputTest, RingsOfThreePoints)
{
    ASSERT_TRUE(Enter(engine, GROUP_A, {{0, 0}, {0, 30}, {40, 0}}));
    ASSERT_TRUE(Enter(engine, GROUP_B, {{100, 100}, {110, 110}, {120, 120}}));
    ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
    EXPECT_DOUBLE_EQ(ResultArea(engine), 600.0);
}

// ---------------------------------------------------------------------------------------------
// The size check: an operation whose estimated peak (points times the bytes per point of its
// kind) lies above m_MAXMEMORY is refused before it starts, with a report that names the call,
// the points, the estimate and the limit; the polygons stay as they were, so that with the limit
// raised the same engine gives the result an engine with the default limit gives. The limits are
// megabytes, far below anything large, so the test allocates nothing big.

std::vector<P> Circle(int n, double r)
{
    std::vector<P> ring;
    for (int i = 0; i < n; ++i)
    {
        const double a = -2 * M_PI * i / n;
        ring.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
    }
    return ring;
}

// 3996 + 4 = 4000 points: 4000 * 256 bytes = 0.977 MB for a boolean or smoothing, 4000 * 2048
// bytes = 7.8 MB for a correction or ring.
void EnterSizeCase(Bool_Engine& e)
{
    e.ConfigureGrid(1);
    e.ConfigureDGrid(1.0);
    e.ConfigureMarge(1.0);
    e.ConfigureCorrectionFactor(1000.0);
    Enter(e, GROUP_A, Circle(3996, 1e6));
    Enter(e, GROUP_B, Square(0, 0, 2e6));
}

struct SizeCase
{
    const char* name;
    Operation op;
    double limit;  // MB
    bool refused;
    const char* estimate;  // in the report
};

class SizeCheckTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(SizeCheckTest, RunAboveTheMemoryLimitIsRefusedUpFront)
{
    const SizeCase& c = GetParam();
    QuietEngine reference;
    EnterSizeCase(reference);
    ASSERT_TRUE(reference.ExecuteOperation(c.op));
    const double expected = ResultArea(reference);
    ASSERT_GT(expected, 0.0);

    QuietEngine engine;
    EnterSizeCase(engine);
    engine.ConfigureMaxMemory(c.limit);
    const bool ran = engine.ExecuteOperation(c.op);
    EXPECT_EQ(ran, !c.refused);
    if (c.refused)
    {
        ASSERT_EQ(engine.errors.size(), 1u);
        EXPECT_EQ(engine.captions[0], "size error");
        EXPECT_EQ(engine.errors[0], "ExecuteOperation: 4000 points refused: they need about " +
                                        std::string(c.estimate) + " MB at the peak, above " +
                                        "m_MAXMEMORY = " + ValueText(c.limit) + " MB");
        engine.ConfigureMaxMemory(INFINITY);
        ASSERT_TRUE(engine.ExecuteOperation(c.op));
    }
    EXPECT_TRUE(engine.errors.size() == (c.refused ? 1u : 0u));
    EXPECT_DOUBLE_EQ(ResultArea(engine), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SizeCheckTest,
    ::testing::Values(SizeCase{"UnionAboveHalfAMegabyte", OPER_OR, 0.5, true, "1"},
                      SizeCase{"UnionJustBelowOneMegabyte", OPER_OR, 1.0, false, ""},
                      SizeCase{"IntersectionAboveHalfAMegabyte", OPER_AND, 0.5, true, "1"},
                      SizeCase{"SmoothingAboveHalfAMegabyte", OPER_SMOOTHEN, 0.5, true, "1"},
                      SizeCase{"CorrectionAboveOneMegabyte", OPER_CORRECTION, 1.0, true, "8"},
                      SizeCase{"CorrectionJustBelowEightMegabytes", OPER_CORRECTION, 8.0, false,
                               ""},
                      SizeCase{"RingAboveSevenMegabytes", OPER_MAKERING, 7.0, true, "8"},
                      SizeCase{"NoLimit", OPER_EXOR, INFINITY, false, ""}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// Open paths count as the correction does: 1000 points, 1.95 MB. The refused paths stay entered
// and are buffered once the limit allows them.
TEST(SizeCheck, PathsAboveTheMemoryLimitAreKeptUntilTheLimitAllowsThem)
{
    QuietEngine engine;
    engine.ConfigureGrid(1);
    engine.ConfigureDGrid(1.0);
    engine.ConfigureMarge(1.0);
    engine.ConfigureCorrectionFactor(10.0);
    engine.ConfigureMaxMemory(1.0);
    ASSERT_TRUE(engine.BeginInputPath());
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(engine.AddInputPoint(100.0 * i, (i % 2) * 100.0));
    ASSERT_TRUE(engine.EndInputPath());
    EXPECT_FALSE(engine.BufferPaths(PATH_CAP_BUTT));
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0],
              "BufferPaths: 1000 points refused: they need about 2 MB at the "
              "peak, above m_MAXMEMORY = 1 MB");
    EXPECT_EQ(engine.InputPathCount(), 1);
    EXPECT_FALSE(engine.BeginResultPolygon());  // nothing was made
    engine.ConfigureMaxMemory(2.0);
    ASSERT_TRUE(engine.BufferPaths(PATH_CAP_BUTT));
    EXPECT_EQ(engine.InputPathCount(), 0);
    EXPECT_GT(ResultArea(engine), 0.0);
}

// Every refusal (a point beyond the range, a group that does not exist, a polygon of one point,
// unusable settings, a run above the memory limit) is answered in the engine that got it; that
// engine works again once its input and settings are right, and another engine of the process,
// holding polygons all along, is not touched: no report, the same result.
TEST(Refusals, LeaveThisEngineAndOthersWorking)
{
    QuietEngine other;
    other.ConfigureGrid(1);
    other.ConfigureDGrid(1.0);
    other.ConfigureMarge(1.0);
    ASSERT_TRUE(Enter(other, GROUP_A, Square(0, 0, 100)));
    ASSERT_TRUE(Enter(other, GROUP_B, Square(50, 50, 100)));

    QuietEngine engine;
    engine.ConfigureGrid(1);
    engine.ConfigureDGrid(1.0);
    engine.ConfigureMarge(1.0);
    ASSERT_TRUE(engine.BeginInputPolygon(GROUP_A));
    EXPECT_FALSE(engine.AddInputPoint(1e19, 0));
    EXPECT_FALSE(engine.AddInputPoint(NAN, 0));
    engine.EndInputPolygon();
    EXPECT_FALSE(engine.BeginInputPolygon(7));
    EXPECT_FALSE(Enter(engine, GROUP_B, {{1, 1}}));
    ASSERT_TRUE(Enter(engine, GROUP_A, Square(0, 0, 10)));
    ASSERT_TRUE(Enter(engine, GROUP_B, Square(5, 0, 10)));
    engine.ConfigureMarge(0.0);
    EXPECT_FALSE(engine.ExecuteOperation(OPER_OR));
    engine.ConfigureMarge(1.0);
    engine.ConfigureMaxMemory(1e-6);
    EXPECT_FALSE(engine.ExecuteOperation(OPER_OR));
    const std::size_t refusals = engine.errors.size();
    EXPECT_GE(refusals, 6u);

    engine.ConfigureMaxMemory(Bool_Engine::DEFAULT_MAXMEMORY);
    ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
    EXPECT_DOUBLE_EQ(ResultArea(engine), 150.0);
    EXPECT_EQ(engine.errors.size(), refusals);

    ASSERT_TRUE(other.ExecuteOperation(OPER_AND));
    EXPECT_DOUBLE_EQ(ResultArea(other), 2500.0);
    EXPECT_TRUE(other.errors.empty());
    EXPECT_EQ(other.ErrorCount(), 0);
}

}  // namespace
