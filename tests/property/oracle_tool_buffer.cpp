// The tool's buffer of paths against Boost.Geometry: `vosta buffer D FILE` on LINESTRING and
// MULTILINESTRING files, with each --cap, writes valid polygons whose region matches the
// linestring buffer within the arc deviation (1% of the distance by default) along the outline;
// refused inputs exit with a message. Polygons grown and ringed through the tool (united first,
// offset, united again) are valid with no spike, checked by Boost.Geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scratch_dir.h"

namespace bg = boost::geometry;

namespace
{

typedef bg::model::d2::point_xy<double> BPoint;
typedef bg::model::polygon<BPoint> BPolygon;
typedef bg::model::multi_polygon<BPolygon> BMulti;
typedef bg::model::linestring<BPoint> BLine;
typedef bg::model::multi_linestring<BLine> BLines;

struct ToolBufferCase
{
    const char* name;
    const char* wkt;
    const char* distance;
    const char* cap;  // nullptr: the default
    bool round;       // Boost's round ends; flat ends otherwise (square: the paths extended)
    bool square;
};

void PrintTo(const ToolBufferCase& c, std::ostream* os)
{
    *os << c.name;
}

// A wiggly trace, a net that crosses itself, and a path that doubles back.
const ToolBufferCase kCases[] = {
    {"RoundByDefault", "LINESTRING (0 0, 4 0, 6 3, 9 3, 9 -2)", "0.5", nullptr, true, false},
    {"Round", "LINESTRING (0 0, 4 0, 6 3, 9 3, 9 -2)", "0.5", "round", true, false},
    {"Butt", "LINESTRING (0 0, 4 0, 6 3, 9 3, 9 -2)", "0.5", "butt", false, false},
    {"Square", "LINESTRING (0 0, 4 0, 6 3, 9 3, 9 -2)", "0.5", "square", false, true},
    {"CrossingNet", "MULTILINESTRING ((0 0, 10 10), (0 10, 10 0, 12 5), (5 -1, 5 11))", "0.5",
     "round", true, false},
    {"DoublingBack", "LINESTRING (0 0, 10 0, 2 0.4, 8 1)", "0.3", "round", true, false},
    {"InACollection", "GEOMETRYCOLLECTION (LINESTRING (0 0, 3 4), LINESTRING (3 0, 0 4))", "1",
     "butt", false, false},
};

class ToolBuffer : public ::testing::TestWithParam<ToolBufferCase>
{
protected:
    ScratchDir scratch{false};

    ProgramRun Tool(const std::vector<std::string>& args, const std::string& input)
    {
        std::vector<std::string> argv{VOSTA_TOOL_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, scratch.Dir(), input);
    }
};

BLines ReadLines(const std::string& wkt)
{
    BLines lines;
    if (wkt.rfind("LINESTRING", 0) == 0)
    {
        BLine line;
        bg::read_wkt(wkt, line);
        lines.push_back(line);
    }
    else if (wkt.rfind("MULTILINESTRING", 0) == 0)
    {
        bg::read_wkt(wkt, lines);
    }
    else
    {
        // GEOMETRYCOLLECTION (LINESTRING (...), LINESTRING (...)): read each member.
        std::size_t at = 0;
        while ((at = wkt.find("LINESTRING", at)) != std::string::npos)
        {
            const std::size_t end = wkt.find(')', at);
            BLine line;
            bg::read_wkt(wkt.substr(at, end + 1 - at), line);
            lines.push_back(line);
            at = end;
        }
    }
    return lines;
}

TEST_P(ToolBuffer, WritesValidPolygonsMatchingTheLinestringBuffer)
{
    const ToolBufferCase& c = GetParam();
    std::vector<std::string> args;
    if (c.cap != nullptr)
    {
        args = {"--cap", c.cap};
    }
    args.insert(args.end(), {"buffer", c.distance, "-"});
    const ProgramRun run = Tool(args, c.wkt);
    ASSERT_EQ(run.status, 0) << run.err;

    std::string text = run.out;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    {
        text.pop_back();
    }
    BMulti got;
    bg::read_wkt(text, got);
    std::string why;
    EXPECT_TRUE(bg::is_valid(got, why)) << why << "\n" << run.out;

    const double d = std::stod(c.distance);
    BLines lines = ReadLines(c.wkt);
    if (c.square)
    {
        for (BLine& line : lines)
        {
            auto extend = [d](BPoint& tip, const BPoint& from)
            {
                const double dx = tip.x() - from.x(), dy = tip.y() - from.y();
                const double length = std::hypot(dx, dy);
                tip = BPoint(tip.x() + d * dx / length, tip.y() + d * dy / length);
            };
            extend(line.front(), line[1]);
            extend(line.back(), line[line.size() - 2]);
        }
    }
    bg::strategy::buffer::distance_symmetric<double> distance(d);
    bg::strategy::buffer::join_round join(720);
    bg::strategy::buffer::end_round round(720);
    bg::strategy::buffer::end_flat flat;
    bg::strategy::buffer::point_circle circle(720);
    bg::strategy::buffer::side_straight side;
    BMulti want;
    if (c.round)
    {
        bg::buffer(lines, want, distance, side, join, round, circle);
    }
    else
    {
        bg::buffer(lines, want, distance, side, join, flat, circle);
    }
    // The tool's corners whose miter point lies within 1.5 d stay pointed where Boost rounds
    // them; each adds at most d^2 (tan(a/2) - a/2) < 0.36 d^2 for such a corner. Arcs keep within
    // 1% of d over the outline.
    BMulti difference;
    bg::sym_difference(got, want, difference);
    const double corners = 12.0;  // at most, in these cases
    const double allowance = 0.01 * d * bg::perimeter(want) + corners * 0.36 * d * d;
    EXPECT_LE(bg::area(difference), allowance)
        << "areas " << bg::area(got) << " and " << bg::area(want) << "\n"
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(Paths, ToolBuffer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ToolBufferCase>& info)
                         { return std::string(info.param.name); });

struct RefusedCase
{
    const char* name;
    std::vector<std::string> args;
    const char* input;
    int status;
    const char* message;
};

class ToolBufferRefusal : public ToolBuffer
{
};

const RefusedCase kRefused[] = {
    {"UnknownCap",
     {"--cap", "pointed", "buffer", "1", "-"},
     "LINESTRING (0 0, 1 1)",
     2,
     "--cap must be butt, square or round"},
    {"ZeroDistance", {"buffer", "0", "-"}, "LINESTRING (0 0, 1 1)", 2, "greater than 0"},
    {"NoGeometry", {"buffer", "1", "-"}, "", 1, "<stdin>"},
};

TEST_F(ToolBufferRefusal, ExitsWithAMessage)
{
    for (const RefusedCase& c : kRefused)
    {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tool(c.args, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

// ---- polygons grown and ringed through the tool -------------------------------------------------

struct ToolOffsetCase
{
    std::string rule;
    std::string operation;
    std::string distance;
    std::string wkt;
};

std::string Describe(const ToolOffsetCase& c)
{
    return "--fill-rule " + c.rule + " " + c.operation + " " + c.distance + " " + c.wkt;
}

// Empty when the tool's output is a valid multi-polygon without spikes; otherwise the reason.
std::string OutputProblem(const std::string& out)
{
    std::string text = out;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    {
        text.pop_back();
    }
    BMulti got;
    bg::read_wkt(text, got);
    std::ostringstream why;
    bg::failing_reason_policy<true, false> visitor(why);  // duplicate points allowed, spikes not
    return bg::is_valid(got, visitor, bg::default_strategy()) ? std::string() : why.str();
}

// Self-crossing polygons whose lobes the first union cuts apart: the pieces of one edge are
// offset separately and their outlines must still merge into one clean outline.
std::vector<ToolOffsetCase> OffsetCases()
{
    std::vector<ToolOffsetCase> cases = {
        // Two vertices 15 grid points apart that folded back on each other.
        {"evenodd", "grow", "0.01025",
         "POLYGON((0.007 0.008,0.016 0,0 0.014,0.01 0.002,0.005 0,0 0,0.007 0.008))"},
        {"evenodd", "grow", "0.86393",
         "POLYGON((0.3 0.1,0 1,0.2 0.5,0.4 0.5,0.1 0.3,0.1 0.5,0.9 0.6,0.3 0.1))"},
    };
    std::mt19937 rng(16);
    const char* rules[] = {"evenodd", "winding"};
    const char* operations[] = {"grow", "ring", "shrink"};
    const double scales[] = {0.02, 1.0, 300.0};
    const char* scaleText = std::getenv("VOSTA_ORACLE_SCALE");
    const int count = 40 * (scaleText != nullptr ? std::max(1, std::atoi(scaleText)) : 1);
    for (int i = 0; i < count; ++i)
    {
        const double scale = scales[i % 3];
        std::uniform_real_distribution<double> place(0.0, scale);
        std::uniform_int_distribution<int> vertices(4, 9);
        std::uniform_real_distribution<double> fraction(0.02, 1.0);
        // Vertices on a grid of a thousandth of the scale, as in a file of a few decimals.
        auto snap = [scale](double v) { return std::round(v / scale * 1000.0) * scale / 1000.0; };
        std::ostringstream wkt;
        wkt.precision(12);
        wkt << "POLYGON((";
        const int n = vertices(rng);
        std::string first;
        for (int k = 0; k < n; ++k)
        {
            std::ostringstream point;
            point.precision(12);
            point << snap(place(rng)) << " " << snap(place(rng));
            first = k == 0 ? point.str() : first;
            wkt << point.str() << ",";
        }
        wkt << first << "))";
        std::ostringstream distance;
        distance.precision(6);
        distance << fraction(rng) * scale;
        cases.push_back({rules[i % 2], operations[(i / 2) % 3], distance.str(), wkt.str()});
    }
    return cases;
}

class ToolOffset : public ToolBuffer
{
};

TEST_F(ToolOffset, GrownAndRingedPolygonsAreValidWithoutSpikes)
{
    for (const ToolOffsetCase& c : OffsetCases())
    {
        SCOPED_TRACE(Describe(c));
        const ProgramRun run = Tool({"--fill-rule", c.rule, c.operation, c.distance, c.wkt}, "");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(OutputProblem(run.out), "") << run.out;
    }
}

}  // namespace
