// Hostile and extreme input given to the vosta tool as WKT files: coordinates at and beyond the
// safe range, empty and degenerate rings, a ring through one point a thousand times, grids at
// their extremes and a generated polygon of many vertices. Each run ends with a result that reads
// back with the right area, or with exit status 1 and one clear message; never a crash or a hang.
//
//   VOSTA_HOSTILE_SCALE   multiplies the generated vertex count (default 10^4; 100 gives 10^6)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "polygon_set.h"
#include "program_run.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "wkt.h"

#ifndef VOSTA_TOOL_PATH
#error "VOSTA_TOOL_PATH must name the vosta executable"
#endif

namespace
{

int Scale()
{
    const char* v = std::getenv("VOSTA_HOSTILE_SCALE");
    const int s = v ? std::atoi(v) : 1;
    return s > 0 ? s : 1;
}

struct XY
{
    double x, y;
};

std::string PolygonWkt(const std::vector<XY>& ring)
{
    std::string text = "POLYGON ((";
    char number[64];
    for (std::size_t i = 0; i <= ring.size(); ++i)
    {
        const XY& p = ring[i % ring.size()];
        std::snprintf(number, sizeof number, "%s%.17g %.17g", i == 0 ? "" : ", ", p.x, p.y);
        text += number;
    }
    return text + "))";
}

double ShoelaceArea(const std::vector<XY>& ring)
{
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const XY& p = ring[i];
        const XY& q = ring[(i + 1) % ring.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) / 2;
}

// A regular polygon of n vertices on a circle of radius r, the vertices on a grid of 0.001.
std::vector<XY> Circle(int n, double r)
{
    std::vector<XY> ring;
    for (int i = 0; i < n; ++i)
    {
        const double a = -2 * M_PI * i / n;
        ring.push_back(
            {std::round(r * std::cos(a) * 1000) / 1000, std::round(r * std::sin(a) * 1000) / 1000});
    }
    return ring;
}

// A fan of 1000 thin triangles, all through the origin: the ring visits (0, 0) a thousand times.
std::vector<XY> Fan()
{
    std::vector<XY> ring;
    for (int i = 0; i < 1000; ++i)
    {
        const double a = -2 * M_PI * i / 1000;
        const double b = a - M_PI / 1000;
        ring.push_back({0, 0});
        ring.push_back({std::round(1e7 * std::cos(a)), std::round(1e7 * std::sin(a))});
        ring.push_back({std::round(1e7 * std::cos(b)), std::round(1e7 * std::sin(b))});
    }
    return ring;
}

double FanArea()
{
    const std::vector<XY> ring = Fan();
    double area = 0;
    for (std::size_t i = 0; i < ring.size(); i += 3)
        area += ShoelaceArea({ring[i], ring[i + 1], ring[i + 2]});
    return area;
}

const char* const kSquare = "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))";

struct HostileFileCase
{
    const char* name;
    std::string wkt;                // the file b.wkt; a.wkt is kSquare
    std::vector<std::string> args;  // before the operation
    int status;
    std::string message;  // the error stream must contain it ("" : must be empty)
    double area;          // of the union when status is 0
};

void PrintTo(const HostileFileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<HostileFileCase> Cases()
{
    const int n = 10000 * Scale();
    const std::vector<XY> circle = Circle(n, 1e6);
    return {
        {"CoordinatesOnTheSafeRange",
         "POLYGON ((1e15 0, 0 1e15, -1e15 0, 1e15 0))",
         {},
         0,
         "",
         1e30},
        {"CoordinateJustBeyondTheSafeRange",
         "POLYGON ((1.0000001e15 0, 0 1, 1 1, 1.0000001e15 0))",
         {},
         1,
         "vosta: b.wkt:1:11: coordinate '1.0000001e15' is beyond the safe range of ±1e+15\n",
         0},
        {"CoordinateFarBeyondTheSafeRange",
         "POLYGON ((0 0, 0 1, 1e300 1, 0 0))",
         {},
         1,
         "coordinate '1e300' is beyond the safe range",
         0},
        {"InfiniteCoordinate",
         "POLYGON ((0 0, 0 1, -inf 1, 0 0))",
         {},
         1,
         "coordinate '-inf' is not a finite number",
         0},
        {"EmptyPolygon", "POLYGON EMPTY", {}, 0, "", 100},
        {"EmptyRing", "POLYGON (())", {}, 1, "b.wkt:1:11: expected a number but found ')'", 0},
        {"RingOfOnePoint",
         "POLYGON ((3 3, 3 3, 3 3, 3 3))",
         {},
         1,
         "the outer ring of polygon 1 of B has 1 distinct point(s); a ring needs at least 3",
         0},
        {"RingOfTwoPoints",
         "POLYGON ((3 3, 4 4, 3 3))",
         {},
         1,
         "b.wkt:1:10: ring has 3 points: a closed ring needs at least 4",
         0},
        {"RingOnOneLine", "POLYGON ((20 20, 21 22, 22 24, 23 26, 20 20))", {}, 0, "", 100},
        {"RingThroughOnePointAThousandTimes", PolygonWkt(Fan()), {}, 0, "", FanArea()},
        {"FinestGrid", kSquare, {"--dgrid", "1e9"}, 0, "", 100},
        {"LargestGridFactor", kSquare, {"--grid", "1000000", "--dgrid", "1"}, 0, "", 100},
        // Grid step 1000: the squares are smaller than a step; the tool says so and gives the
        // empty result.
        {"CoarsestGrid",
         kSquare,
         {"--dgrid", "1e-3"},
         0,
         "snapping removed 2 input polygons of positive area entirely",
         0},
        {"ManyVertices", PolygonWkt(circle), {}, 0, "", ShoelaceArea(circle)},
    };
}

class ToolHostileInputTest : public ::testing::TestWithParam<HostileFileCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.Valid()); }
    ScratchDir scratch{false};
};

TEST_P(ToolHostileInputTest, GivesTheResultOrOneClearMessage)
{
    const HostileFileCase& c = GetParam();
    std::ofstream(scratch.Path("a.wkt")) << kSquare;
    std::ofstream(scratch.Path("b.wkt")) << c.wkt;
    std::vector<std::string> argv = {VOSTA_TOOL_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.insert(argv.end(), {"or", "a.wkt", "b.wkt"});
    const ProgramRun run = RunProgram(argv, scratch.Dir(), "", 60 * Scale());
    ASSERT_EQ(run.status, c.status) << run.err;
    if (c.message.empty())
        EXPECT_EQ(run.err, "");
    else
    {
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
    if (c.status != 0)
    {
        EXPECT_EQ(run.out, "");
        return;
    }
    const double area = vosta::PolygonSetArea(vosta::ReadWkt(run.out));
    EXPECT_NEAR(area, c.area, 1e-9 * std::max(c.area, 1.0));
}

INSTANTIATE_TEST_SUITE_P(Files, ToolHostileInputTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileFileCase>& info)
                         { return std::string(info.param.name); });

}  // namespace
