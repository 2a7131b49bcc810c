// End-to-end runs of the vosta tool: golden outputs for every operation, checked by area as well,
// usage errors, bad input, atomic output files, the standard input, progress, the log and the
// picture.
//
// Golden files live in tests/data/tool/<case>.expected. Run with VOSTA_UPDATE_GOLDEN=1 to rewrite
// them after a deliberate change of the output (and check the new ones by hand).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "polygon_set.h"
#include "program_run.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "wkt.h"
#ifdef VOSTA_TEST_VALIDITY
#include "validity.h"
#endif

#include <vosta/version.h>

#ifndef VOSTA_TOOL_PATH
#error "VOSTA_TOOL_PATH must name the vosta executable"
#endif

namespace
{

/// The tests folder, from which the data and the samples are found.
std::string SourceDir()
{
    const std::string file = __FILE__;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string("..") : file.substr(0, slash) + "/..";
}

std::string DataPath(const std::string& name)
{
    return SourceDir() + "/data/tool/" + name;
}
std::string SamplePath(const std::string& name)
{
    return SourceDir() + "/../samples/" + name;
}

std::string ReadFile(const std::string& path)
{
    return ReadWholeFile(path);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

using RunResult = ProgramRun;

/// A scratch directory per test in which the tool runs; removed with everything in it.
class ToolTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.Valid()); }

    std::string Path(const std::string& name) const { return scratch.Path(name); }

    /// The names in the scratch directory.
    std::set<std::string> Entries() const { return scratch.Entries(); }

    /// Runs the tool in the scratch directory with args, feeding input on its standard input.
    RunResult Run(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::vector<std::string> argv = {VOSTA_TOOL_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        RunResult result = RunProgram(argv, scratch.Dir(), input);
        ExpectValidResult(args, result);
        return result;
    }

    ScratchDir scratch{false};

private:
    /// Every result the tool writes on the standard output must read back as a valid polygon
    /// set.
    static void ExpectValidResult(const std::vector<std::string>& args, const RunResult& result)
    {
        if (result.status != 0 || result.out.rfind("MULTIPOLYGON", 0) != 0)
        {
            return;
        }
        std::string call = "vosta";
        for (const std::string& a : args)
        {
            call += " " + a;
        }
        try
        {
#ifdef VOSTA_TEST_VALIDITY
            const std::string problem = vvalid::Problem(vosta::ReadWkt(result.out));
            EXPECT_EQ(problem, "") << call << " gave an invalid result: " << result.out;
#else
            vosta::ReadWkt(result.out);
#endif
        }
        catch (const vosta::WktError& error)
        {
            ADD_FAILURE() << call << " gave a result that does not read back: " << error.what()
                          << "\n"
                          << result.out;
        }
    }
};

std::size_t HoleCount(const vosta::PolygonSet& set)
{
    std::size_t n = 0;
    for (const vosta::Polygon& polygon : set)
    {
        n += polygon.holes.size();
    }
    return n;
}

/// Outer rings clockwise, holes anticlockwise, every ring simple in its points.
void ExpectEngineOrientation(const vosta::PolygonSet& set)
{
    for (const vosta::Polygon& polygon : set)
    {
        EXPECT_LT(vosta::SignedArea(polygon.outer), 0.0);
        for (const vosta::Ring& hole : polygon.holes)
        {
            EXPECT_GT(vosta::SignedArea(hole), 0.0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Golden outputs. Each expected area, polygon count and hole count was worked out by hand from
// the inputs (noted per row) before the golden text was frozen.

struct GoldenCase
{
    const char* name;  // also the golden file's name
    std::vector<std::string> args;
    double area;
    double tolerance;
    std::size_t polygons;
    std::size_t holes;
};

// Inputs: a.wkt [0,10]², b.wkt [5,15]², frame.wkt [-4,8]² with the hole [-1,5]² (samples);
// bumpy.wkt [0,10]² with a vertex raised by 0.05 on its top edge; overlap.wkt a.wkt and b.wkt as
// one multipolygon; two_holes.wkt [0,10]² with the holes [2,4]² and [6,8]²; touching_hole.wkt
// [0,10]² with the triangular hole (5 10, 3 6, 7 6) whose top touches the outer ring.
std::vector<GoldenCase> GoldenCases()
{
    const std::string a = SamplePath("a.wkt"), b = SamplePath("b.wkt");
    const std::string frame = SamplePath("frame.wkt"), empty = DataPath("empty.wkt");
    const std::string overlap = DataPath("overlap.wkt");
    return {
        // 100 + 100 - 25
        {"or", {"or", a, b}, 175.0, 1e-9, 1, 0},
        // [5,10]²
        {"and", {"and", a, b}, 25.0, 1e-9, 1, 0},
        // two L shapes touching in (5, 10) and (10, 5)
        {"xor", {"xor", a, b}, 150.0, 1e-9, 2, 0},
        {"a_minus_b", {"a-b", a, b}, 75.0, 1e-9, 1, 0},
        {"b_minus_a", {"b-a", a, b}, 75.0, 1e-9, 1, 0},
        // a mitred square [-1,11]²: the miter point lies within 1.5 times the distance
        {"grow", {"grow", "1", a}, 144.0, 1e-9, 1, 0},
        // rounded corners: 100 + 4·10 + four quarter circles of six chords each,
        // 4 · 3 · sin(15°) = 12 sin(π/12)
        {"grow_round",
         {"--round-factor", "0", "grow", "1", a},
         140.0 + 12.0 * std::sin(M_PI / 12),
         1e-8,
         1,
         0},
        // [1,9]²
        {"shrink", {"shrink", "1", a}, 64.0, 1e-9, 1, 0},
        // the raised vertex deviates by 0.05 < 0.1: the square remains
        {"smooth", {"smooth", "0.1", DataPath("bumpy.wkt")}, 100.0, 1e-9, 1, 0},
        // 0.05 > 0.01: the vertex stays, area 100 + 0.05
        {"smooth_keeps", {"smooth", "0.01", DataPath("bumpy.wkt")}, 100.05, 1e-9, 1, 0},
        // each ring smoothed on its own: the square [0,10]² keeps its hole [2,8]²
        {"smooth_hole", {"smooth", "0.1", DataPath("square_hole.wkt")}, 64.0, 1e-9, 1, 1},
        // [-0.5,10.5]² minus [0.5,9.5]²
        {"ring", {"ring", "1", a}, 121.0 - 81.0, 1e-9, 1, 1},
        // 108 + 100 - [5,8]²; the hole of the frame stays
        {"frame_or", {"or", frame, b}, 199.0, 1e-9, 1, 1},
        {"frame_and", {"and", frame, b}, 9.0, 1e-9, 1, 0},
        // correction by 0 leaves the frame as it is: outer [-4,8]², hole [-1,5]²
        {"frame_grow0", {"grow", "0", frame}, 144.0 - 36.0, 1e-9, 1, 1},
        // outer [-5,9]², hole [0,4]²
        {"frame_grow", {"grow", "1", frame}, 196.0 - 16.0, 1e-9, 1, 1},
        // outer [-3,7]², hole [-2,6]²
        {"frame_shrink", {"shrink", "1", frame}, 100.0 - 64.0, 1e-9, 1, 1},
        // a ring on each outline: [-5,9]² minus [-3,7]², and [-2,6]² minus [0,4]²
        {"frame_ring", {"ring", "2", frame}, 96.0 + 48.0, 1e-9, 2, 2},
        // the bridged-to-rings conversion through the engine: 100 - 4 - 4, and 100 - 8
        {"two_holes", {"or", DataPath("two_holes.wkt"), empty}, 92.0, 1e-9, 1, 2},
        {"touching_hole", {"or", DataPath("touching_hole.wkt"), empty}, 92.0, 1e-9, 1, 1},
        {"touching_hole_evenodd",
         {"--fill-rule", "evenodd", "or", DataPath("touching_hole.wkt"), empty},
         92.0,
         1e-9,
         1,
         1},
        // one group: overlaps count once under the winding rule, not at all under even-odd
        {"overlap_winding", {"or", overlap, empty}, 175.0, 1e-9, 1, 0},
        {"overlap_evenodd", {"--fill-rule", "evenodd", "or", overlap, empty}, 150.0, 1e-9, 2, 0},
        // united first, then grown: 12² + 12² - [4,11]²
        {"overlap_grow", {"grow", "1", overlap}, 144.0 + 144.0 - 49.0, 1e-9, 1, 0},
        // [1,9]² and [6,14]² united: 64 + 64 - 9
        {"overlap_shrink", {"shrink", "1", overlap}, 119.0, 1e-9, 1, 0},
        // the union grown by 0.5 (206) minus the union shrunk by 0.5 (146)
        {"overlap_ring", {"ring", "1", overlap}, 60.0, 1e-9, 1, 1},
        // bands around the two L shapes, united: the band of the union's outline (60), plus
        // the band around the overlap square (36 - 16), less the two unit squares they share
        {"overlap_ring_evenodd",
         {"--fill-rule", "evenodd", "ring", "1", overlap},
         60.0 + 20.0 - 2.0,
         1e-9,
         1,
         3},
    };
}

class GoldenTest : public ToolTest, public testing::WithParamInterface<GoldenCase>
{
};

TEST_P(GoldenTest, OutputMatchesGoldenAndArea)
{
    const GoldenCase& c = GetParam();
    const RunResult run = Run(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const vosta::PolygonSet result = vosta::ReadWkt(run.out);
    EXPECT_NEAR(vosta::PolygonSetArea(result), c.area, c.tolerance) << run.out;
    EXPECT_EQ(result.size(), c.polygons) << run.out;
    EXPECT_EQ(HoleCount(result), c.holes) << run.out;
    ExpectEngineOrientation(result);

    const std::string golden = DataPath(std::string(c.name) + ".expected");
    const char* update = std::getenv("VOSTA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        WriteFile(golden, run.out);
    }
    ASSERT_TRUE(Exists(golden)) << "missing golden file " << golden;
    EXPECT_EQ(run.out, ReadFile(golden));
}

INSTANTIATE_TEST_SUITE_P(Operations, GoldenTest, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<GoldenCase>& info)
                         { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Properties over seeded random rectangles, each group several overlapping rectangles with
// coordinates on a 0.25 raster.

std::string RandomRectangles(std::mt19937& random, int count)
{
    std::uniform_int_distribution<int> corner(0, 80), size(1, 40);
    vosta::PolygonSet set(static_cast<std::size_t>(count));
    for (vosta::Polygon& polygon : set)
    {
        const double x = corner(random) / 4.0, y = corner(random) / 4.0;
        const double w = size(random) / 4.0, h = size(random) / 4.0;
        polygon.outer = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    }
    return vosta::WriteWkt(set);
}

TEST_F(ToolTest, RandomRectanglesKeepTheAreaIdentities)
{
    std::mt19937 random(8031);
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        WriteFile(Path("a.wkt"), RandomRectangles(random, 3));
        WriteFile(Path("b.wkt"), RandomRectangles(random, 3));
        WriteFile(Path("e.wkt"), "MULTIPOLYGON EMPTY");
        auto area = [&](const std::vector<std::string>& args)
        {
            const RunResult run = Run(args);
            EXPECT_EQ(run.status, 0) << run.err;
            const vosta::PolygonSet set = vosta::ReadWkt(run.out);
            ExpectEngineOrientation(set);
            return vosta::PolygonSetArea(set);
        };
        const double a = area({"or", "a.wkt", "e.wkt"});
        const double b = area({"or", "b.wkt", "e.wkt"});
        const double unite = area({"or", "a.wkt", "b.wkt"});
        const double both = area({"and", "a.wkt", "b.wkt"});
        const double either = area({"xor", "a.wkt", "b.wkt"});
        const double aOnly = area({"a-b", "a.wkt", "b.wkt"});
        const double bOnly = area({"b-a", "a.wkt", "b.wkt"});
        EXPECT_NEAR(unite + both, a + b, 1e-9);
        EXPECT_NEAR(either, unite - both, 1e-9);
        EXPECT_NEAR(aOnly, unite - b, 1e-9);
        EXPECT_NEAR(bOnly, unite - a, 1e-9);
        EXPECT_NEAR(aOnly + bOnly, either, 1e-9);
    }
}

// ---------------------------------------------------------------------------------------------
// Polygons with holes (one, two, touching the outer ring in a point or at its rightmost corner)
// through every operation; Run checks that each result is valid. Where no outline moves the
// region must come back as it was.

TEST_F(ToolTest, PolygonsWithHolesGiveValidResultsInEveryOperation)
{
    const std::vector<std::pair<std::string, double>> inputs = {
        {SamplePath("frame.wkt"), 144.0 - 36.0},
        {DataPath("two_holes.wkt"), 92.0},
        {DataPath("touching_hole.wkt"), 92.0},
        {DataPath("corner_hole.wkt"), 89.5},
    };
    // Correction by 0 or by less than one grid unit moves no outline.
    const std::vector<std::vector<std::string>> unchanged = {
        {"or", "@", "empty"},
        {"and", "@", "@"},
        {"a-b", "@", "empty"},
        {"grow", "0", "@"},
        {"shrink", "0", "@"},
        {"--dgrid", "1000", "grow", "0.0001", "@"},
        {"--dgrid", "1000", "shrink", "0.0009", "@"},
        {"smooth", "0", "@"},
    };
    const std::vector<std::vector<std::string>> changed = {
        {"xor", "@", "other"},   {"a-b", "@", "other"},
        {"b-a", "@", "other"},   {"grow", "1e-6", "@"},
        {"shrink", "1e-6", "@"}, {"grow", "0.3", "@"},
        {"shrink", "0.3", "@"},  {"smooth", "0.1", "@"},
        {"ring", "0.3", "@"},    {"--dgrid", "10", "grow", "0.25", "@"},
    };
    WriteFile(Path("empty"), "MULTIPOLYGON EMPTY");
    WriteFile(Path("other"), "POLYGON ((3 3, 3 9, 9 9, 9 3, 3 3))");
    auto call = [&](std::vector<std::string> args, const std::string& input)
    {
        for (std::string& a : args)
        {
            if (a == "@")
            {
                a = input;
            }
            else if (a == "empty" || a == "other")
            {
                a = Path(a);
            }
        }
        return args;
    };
    for (const auto& input : inputs)
    {
        for (const auto& args : unchanged)
        {
            const std::vector<std::string> full = call(args, input.first);
            SCOPED_TRACE(full[0] + " " + full[1] + " " + input.first);
            const RunResult run = Run(full);
            ASSERT_EQ(run.status, 0) << run.err;
            const vosta::PolygonSet set = vosta::ReadWkt(run.out);
            EXPECT_EQ(set.size(), 1u) << run.out;
            EXPECT_NEAR(vosta::PolygonSetArea(set), input.second, 1e-6) << run.out;
            ExpectEngineOrientation(set);
        }
        for (const auto& args : changed)
        {
            const std::vector<std::string> full = call(args, input.first);
            SCOPED_TRACE(full[0] + " " + full[1] + " " + input.first);
            const RunResult run = Run(full);
            ASSERT_EQ(run.status, 0) << run.err;
            ExpectEngineOrientation(vosta::ReadWkt(run.out));
        }
    }
}

// On a coarse grid two nodes of a hole can lie two grid steps apart, below the snapping
// distance; the bridge to the one above was computed a step too low, and the removal of the short
// pieces then joined the hole to the wrong node, leaving a self-crossing hole. Run checks that
// each result is valid; the area agrees with the finer grids within the snapping.
TEST_F(ToolTest, CoarseGridUnionIsValid)
{
    WriteFile(Path("a.wkt"), "POLYGON((13 0,0 3,15 0,16 12,0 9,2 8,13 2,4 11,13 0))");
    WriteFile(Path("b.wkt"), "POLYGON((13 8,1 1,0 11,0 0,13 8))");
    std::vector<double> areas;
    for (const char* dgrid : {"100", "1000", ""})
    {
        SCOPED_TRACE(dgrid);
        std::vector<std::string> args = {"or", "a.wkt", "b.wkt"};
        if (dgrid[0] != '\0')
        {
            args.insert(args.begin(), {"--dgrid", dgrid});
        }
        const RunResult run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const vosta::PolygonSet set = vosta::ReadWkt(run.out);
        ExpectEngineOrientation(set);
        EXPECT_EQ(set.size(), 1u);
        EXPECT_EQ(HoleCount(set), 3u);
        areas.push_back(vosta::PolygonSetArea(set));
    }
    EXPECT_NEAR(areas[0], areas[2], 0.5);
    EXPECT_NEAR(areas[1], areas[2], 0.05);
}

// ---------------------------------------------------------------------------------------------
// The default grid follows the inputs' extent.

TEST_F(ToolTest, DefaultGridKeepsFullPrecisionFarFromTheOrigin)
{
    WriteFile(Path("a.wkt"),
              "POLYGON ((1e9 1e9, 1e9 1000000010, 1000000010 1000000010, "
              "1000000010 1e9, 1e9 1e9))");
    WriteFile(Path("b.wkt"),
              "POLYGON ((1000000005.125 1000000005, 1000000005.125 1000000015, "
              "1000000015 1000000015, 1000000015 1000000005, "
              "1000000005.125 1000000005))");
    const RunResult run = Run({"and", "a.wkt", "b.wkt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "MULTIPOLYGON (((1000000005.125 1000000010, 1000000010 1000000010, 1000000010 "
              "1000000005, 1000000005.125 1000000005, 1000000005.125 1000000010)))\n");
}

TEST_F(ToolTest, DefaultGridResolvesTinyPolygons)
{
    WriteFile(Path("a.wkt"), "POLYGON ((0 0, 0 1e-6, 1e-6 1e-6, 1e-6 0, 0 0))");
    WriteFile(Path("b.wkt"),
              "POLYGON ((5e-7 5e-7, 5e-7 1.5e-6, 1.5e-6 1.5e-6, 1.5e-6 5e-7, "
              "5e-7 5e-7))");
    const RunResult run = Run({"or", "a.wkt", "b.wkt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const vosta::PolygonSet set = vosta::ReadWkt(run.out);
    EXPECT_NEAR(vosta::PolygonSetArea(set), 1.75e-12, 1e-24);
    // The corners of the union are kept exactly: none is snapped away or moved.
    ASSERT_EQ(set.size(), 1u);
    ASSERT_EQ(set[0].outer.size(), 8u) << run.out;
    bool found = false;
    for (const vosta::PointD& p : set[0].outer)
    {
        found = found || (p.x == 5e-7 && p.y == 1.5e-6);
    }
    EXPECT_TRUE(found) << run.out;
}

// A tall rectangle far larger than a square beside it: the default grid must still hold both
// (it used to be 100 units coarse here, and the snapping of 250 erased both polygons silently).
TEST_F(ToolTest, DefaultGridKeepsSmallPolygonsBesideHugeOnes)
{
    WriteFile(Path("tall.wkt"), "POLYGON((0 0,0 1e14,1 1e14,1 0,0 0))");
    WriteFile(Path("square.wkt"), "POLYGON((0 0,10 0,10 10,0 10,0 0))");
    struct Case
    {
        std::vector<std::string> args;
        double area;
    };
    const Case cases[] = {
        {{"or", "tall.wkt", "square.wkt"}, 1e14 + 90.0},
        // grown by 1e13 with mitred corners: a square of side 2e13 + 10
        {{"grow", "1e13", "square.wkt"}, (2e13 + 10.0) * (2e13 + 10.0)},
        // a band of width 1e14 centred on the outline: the inner side is empty
        {{"ring", "1e14", "square.wkt"}, (1e14 + 10.0) * (1e14 + 10.0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args[0]);
        const RunResult run = Run(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const vosta::PolygonSet set = vosta::ReadWkt(run.out);
        ASSERT_EQ(set.size(), 1u) << run.out;
        EXPECT_NEAR(vosta::PolygonSetArea(set), c.area, 1e-12 * c.area) << run.out;
    }
}

// A strip one output unit thick (100 internal units at m_GRID 100) is far thicker than twice the
// snapping distance (2 internal units): it must survive, as it does at m_GRID 1 with the same
// internal resolution. The simplification before the operation used to take m_GRID as its
// tolerance and flattened it.
TEST_F(ToolTest, StripOfOneOutputUnitSurvivesAtAnyGrid)
{
    WriteFile(Path("square.wkt"), "POLYGON((0 0,10000 0,10000 10000,0 10000,0 0))");
    WriteFile(Path("strip.wkt"),
              "POLYGON((-1000 5000,11000 5000,11000 5000.01,-1000 5000.01,-1000 5000))");
    for (const std::vector<std::string>& grid :
         {std::vector<std::string>{"--grid", "100", "--dgrid", "100", "--snap", "0.0002"},
          std::vector<std::string>{"--grid", "1", "--dgrid", "10000"}})
    {
        SCOPED_TRACE(grid[1]);
        std::vector<std::string> args = grid;
        args.insert(args.end(), {"and", "square.wkt", "strip.wkt"});
        const RunResult run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const vosta::PolygonSet set = vosta::ReadWkt(run.out);
        ASSERT_EQ(set.size(), 1u) << run.out;
        EXPECT_NEAR(vosta::PolygonSetArea(set), 100.0, 1e-6) << run.out;
    }
}

// When the grid cannot hold a polygon, the empty result is not silent.
TEST_F(ToolTest, PolygonsLostToSnappingAreCountedOnTheErrorStream)
{
    WriteFile(Path("tall.wkt"), "POLYGON((0 0,0 1e14,1 1e14,1 0,0 0))");
    WriteFile(Path("square.wkt"), "POLYGON((0 0,10 0,10 10,0 10,0 0))");
    const RunResult lost = Run({"--dgrid", "0.01", "or", "tall.wkt", "square.wkt"});
    EXPECT_EQ(lost.status, 0);
    EXPECT_EQ(lost.out, "MULTIPOLYGON EMPTY\n");
    EXPECT_EQ(lost.err,
              "vosta: warning: snapping removed 2 input polygons of positive area entirely "
              "(grid step 100, snapping distance 250); a finer --dgrid or a smaller --snap keeps "
              "them\n");
    const RunResult one = Run({"--dgrid", "1", "--snap", "4", "or", "tall.wkt", "square.wkt"});
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.err.find("removed 1 input polygon of positive area"), std::string::npos)
        << one.err;
    // A polygon that an operation removes is no loss to snapping.
    const RunResult kept = Run({"a-b", "square.wkt", "square.wkt"});
    EXPECT_EQ(kept.out, "MULTIPOLYGON EMPTY\n");
    EXPECT_EQ(kept.err, "");
}

TEST_F(ToolTest, SettingsOptionsReachTheEngine)
{
    // A coarse grid rounds the inputs to whole units; fixed decimals cut the output.
    WriteFile(Path("a.wkt"), "POLYGON ((0.2 0.2, 0.2 9.8, 9.8 9.8, 9.8 0.2, 0.2 0.2))");
    WriteFile(Path("e.wkt"), "MULTIPOLYGON EMPTY");
    RunResult run = Run({"--dgrid", "1", "or", "a.wkt", "e.wkt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "MULTIPOLYGON (((0 10, 10 10, 10 0, 0 0, 0 10)))\n");
    run = Run({"--decimals", "0", "or", "a.wkt", "e.wkt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(run.out)), 100.0, 1e-9) << run.out;
    // A snapping distance above the 0.14 between two vertices merges them, and the sliver that
    // they span (area 0.5) vanishes.
    WriteFile(Path("sliver.wkt"), "POLYGON ((0 0, 0 10, 10 10, 10.1 0.1, 10 0, 0 0))");
    run = Run({"--snap", "0.1", "or", "sliver.wkt", "e.wkt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(run.out)), 100.5, 1e-9) << run.out;
    run = Run({"--snap", "0.2", "or", "sliver.wkt", "e.wkt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(run.out)), 100.0, 1e-9) << run.out;
}

// ---------------------------------------------------------------------------------------------
// Usage errors: exit status 2, one message and a pointer to --help on the standard error
// stream, nothing on the standard output.

struct UsageCase
{
    const char* name;
    std::vector<std::string> args;
    const char* message;  // a part of the expected message
};

class UsageTest : public ToolTest, public testing::WithParamInterface<UsageCase>
{
};

TEST_P(UsageTest, ExitsWithTwo)
{
    const UsageCase& c = GetParam();
    WriteFile(Path("a.wkt"), ReadFile(SamplePath("a.wkt")));
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0].rfind("vosta: ", 0), 0u) << run.err;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(lines[1], "Try 'vosta --help' for more information.");
    EXPECT_EQ(Entries(), std::set<std::string>({"a.wkt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageTest,
    testing::Values(
        UsageCase{"NoOperation", {}, "no operation given"},
        UsageCase{"UnknownOperation", {"unite", "a.wkt", "a.wkt"}, "unknown operation 'unite'"},
        UsageCase{"UnknownOption",
                  {"--frobnicate", "or", "a.wkt", "a.wkt"},
                  "unknown option '--frobnicate'"},
        UsageCase{"OptionWithoutValue", {"or", "a.wkt", "a.wkt", "-o"}, "-o needs a value"},
        UsageCase{"OneFileForOr", {"or", "a.wkt"}, "'or' takes two files"},
        UsageCase{"ThreeFilesForXor", {"xor", "a.wkt", "a.wkt", "a.wkt"}, "takes two files"},
        UsageCase{"NoDistance", {"grow", "a.wkt"}, "takes a distance and one file"},
        UsageCase{"DistanceNotANumber", {"grow", "big", "a.wkt"}, "finite number, not 'big'"},
        UsageCase{"NegativeDistance", {"shrink", "-1", "a.wkt"}, "must be 0 or more"},
        UsageCase{"InfiniteDistance", {"grow", "inf", "a.wkt"}, "finite number"},
        UsageCase{"RingOfWidthZero", {"ring", "0", "a.wkt"}, "greater than 0"},
        UsageCase{"FillRule", {"--fill-rule", "odd", "or", "a.wkt", "a.wkt"}, "winding or evenodd"},
        UsageCase{"Decimals", {"--decimals", "18", "or", "a.wkt", "a.wkt"}, "between 0 and 17"},
        UsageCase{"Grid", {"--grid", "0", "or", "a.wkt", "a.wkt"}, "--grid"},
        UsageCase{"DGridNaN", {"--dgrid", "nan", "or", "a.wkt", "a.wkt"}, "finite number"},
        UsageCase{"SnapBelowTheGrid",
                  {"--snap", "1e-16", "or", "a.wkt", "a.wkt"},
                  "smaller than one internal grid point"},
        UsageCase{"TwoStandardInputs", {"or", "-", "-"}, "only one input"},
        UsageCase{"OneFileForBothOutputs",
                  {"-o", "x.wkt", "--svg", "./x.wkt", "or", "a.wkt", "a.wkt"},
                  "-o and --svg name the same file"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST_F(ToolTest, HelpDocumentsEveryOperationAndOption)
{
    const RunResult run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* word : {"or ",
                             "and ",
                             "xor ",
                             "a-b ",
                             "b-a ",
                             "grow ",
                             "shrink ",
                             "smooth ",
                             "ring ",
                             "-o,",
                             "--svg",
                             "--grid",
                             "--dgrid",
                             "--snap",
                             "--arc-deviation",
                             "--round-factor",
                             "--max-line-merge",
                             "--fill-rule",
                             "--decimals",
                             "--verbose",
                             "--log",
                             "--help",
                             "--version",
                             "Exit status"})
    {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST_F(ToolTest, VersionIsTheLibrarysVersion)
{
    const RunResult run = Run({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "vosta " VOSTA_VERSION_STRING "\n");
    EXPECT_EQ(std::string(VOSTA_VERSION_STRING), std::to_string(VOSTA_VERSION_MAJOR) + "." +
                                                     std::to_string(VOSTA_VERSION_MINOR) + "." +
                                                     std::to_string(VOSTA_VERSION_PATCH));
}

// ---------------------------------------------------------------------------------------------
// Bad input: exit status 1 and exactly one message "vosta: FILE:LINE:COLUMN: ..." naming the
// place of the fault.

struct BadInputCase
{
    const char* name;
    const char* text;
    const char* expected;  // the whole message after "vosta: bad.wkt:"
};

class BadInputTest : public ToolTest, public testing::WithParamInterface<BadInputCase>
{
};

TEST_P(BadInputTest, NamesFileLineAndColumn)
{
    const BadInputCase& c = GetParam();
    WriteFile(Path("bad.wkt"), c.text);
    WriteFile(Path("a.wkt"), ReadFile(SamplePath("a.wkt")));
    const RunResult run = Run({"or", "a.wkt", "bad.wkt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("vosta: bad.wkt:") + c.expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInputTest,
    testing::Values(
        BadInputCase{"Empty", "",
                     "1:1: empty input: expected POLYGON, MULTIPOLYGON or "
                     "GEOMETRYCOLLECTION"},
        BadInputCase{"UnclosedRing", "POLYGON ((0 0, 1 0, 1 1, 0 1))",
                     "1:10: ring is not closed: its last point differs from its first"},
        BadInputCase{"LetterOnSecondLine", "POLYGON ((0 0, 1 0,\n   1 y, 0 0))",
                     "2:6: expected a number but found 'y'"},
        BadInputCase{"MissingParenthesis", "POLYGON ((0 0, 1 0, 1 1, 0 0)",
                     "1:30: expected ',' or ')' but found end of input"},
        BadInputCase{"NaN", "POLYGON ((0 0, nan 0, 1 1, 0 0))",
                     "1:16: coordinate 'nan' is not a finite number"},
        BadInputCase{"BeyondRange", "POLYGON ((0 0, 1e16 0, 1 1, 0 0))",
                     "1:16: coordinate '1e16' is beyond the safe range of ±1e+15"},
        BadInputCase{"TrailingGarbage", "POLYGON ((0 0, 1 0, 1 1, 0 0))\n;",
                     "2:1: expected POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION but found ';'"},
        BadInputCase{"HoleOutsideItsShell",
                     "POLYGON((0 0,30 0,30 20,0 20,0 0),(40 0,80 0,80 10,40 10,40 0))",
                     "1:35: polygon 1, ring 2: the hole is not inside its outer ring (its point "
                     "(40 0) lies outside it)"},
        BadInputCase{"HoleCrossingItsShell",
                     "POLYGON((0 0,10 0,10 10,7 10,6 4,5 10,4 10,3 4,2 10,0 10,0 0),\n"
                     "(1 6,9 6,9 5,1 5,1 6))",
                     "2:1: polygon 1, ring 2: the hole is not inside its outer ring (it crosses "
                     "the outer ring at (2.666666666666667 6))"},
        BadInputCase{"ControlByte", "POLYGON ((0 0, 1 0, 1 1, 0 0))\x1b[31m",
                     "1:31: expected POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION but found "
                     "'\\x1B'"}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

TEST_F(ToolTest, UnreadableFilesAreNamed)
{
    WriteFile(Path("a.wkt"), ReadFile(SamplePath("a.wkt")));
    RunResult run = Run({"or", "a.wkt", "missing.wkt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vosta: missing.wkt: cannot open: No such file or directory\n");
    run = Run({"or", "a.wkt", "."});  // a directory opens, but cannot be read
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vosta: .: cannot read: Is a directory\n");
}

TEST_F(ToolTest, ExplicitGridLimitsTheCoordinates)
{
    WriteFile(Path("a.wkt"), "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))");
    const RunResult run = Run({"--dgrid", "1e17", "or", "a.wkt", "a.wkt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("vosta: a.wkt:1:18: coordinate '10' is beyond the safe range", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("--grid and --dgrid"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Output files, the standard input, progress and the log.

TEST_F(ToolTest, OutputFileIsWrittenOnlyOnSuccess)
{
    WriteFile(Path("a.wkt"), ReadFile(SamplePath("a.wkt")));
    WriteFile(Path("bad.wkt"), "POLYGON ((0 0, 1 0, 1 1))");
    WriteFile(Path("old.wkt"), "previous result\n");

    // Failure: an existing file keeps its content, a new one is not created, no temporary file
    // is left behind.
    RunResult run = Run({"-o", "old.wkt", "--svg", "new.svg", "or", "a.wkt", "bad.wkt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadFile(Path("old.wkt")), "previous result\n");
    run = Run({"-o", "new.wkt", "or", "a.wkt", "bad.wkt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Entries(), std::set<std::string>({"a.wkt", "bad.wkt", "old.wkt"}));

    // Success: the file holds what the standard output would have shown, the standard output
    // stays empty, and the file gets the usual permissions.
    run = Run({"-o", "old.wkt", "or", "a.wkt", SamplePath("b.wkt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(Path("old.wkt")), ReadFile(DataPath("or.expected")));
    struct stat info;
    ASSERT_EQ(stat(Path("old.wkt").c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(Entries(), std::set<std::string>({"a.wkt", "bad.wkt", "old.wkt"}));
}

TEST_F(ToolTest, OutputIntoAMissingDirectoryFails)
{
    WriteFile(Path("a.wkt"), ReadFile(SamplePath("a.wkt")));
    const RunResult run = Run({"-o", "no/such/dir/out.wkt", "or", "a.wkt", "a.wkt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vosta: no/such/dir/out.wkt: cannot write: No such file or directory\n");
}

TEST_F(ToolTest, OutputPathsThatAreNoPlainFile)
{
    WriteFile(Path("a.wkt"), ReadFile(SamplePath("a.wkt")));
    const std::string expected = ReadFile(DataPath("or.expected"));

    // A directory is refused before anything is written, the picture included.
    ASSERT_EQ(mkdir(Path("out").c_str(), 0700), 0);
    RunResult run = Run({"--svg", "p.svg", "-o", "out", "or", "a.wkt", SamplePath("b.wkt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vosta: out: cannot write: Is a directory\n");
    EXPECT_EQ(Entries(), std::set<std::string>({"a.wkt", "out"}));
    rmdir(Path("out").c_str());

    // A symbolic link stays a link: its target gets the result and keeps its mode.
    WriteFile(Path("target.wkt"), "previous result\n");
    ASSERT_EQ(chmod(Path("target.wkt").c_str(), 0640), 0);
    ASSERT_EQ(symlink("target.wkt", Path("link.wkt").c_str()), 0);
    run = Run({"-o", "link.wkt", "or", "a.wkt", SamplePath("b.wkt")});
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat info;
    ASSERT_EQ(lstat(Path("link.wkt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFile(Path("target.wkt")), expected);
    ASSERT_EQ(stat(Path("target.wkt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A device cannot be replaced by a rename: it is written into.
    ASSERT_EQ(symlink("/dev/null", Path("null").c_str()), 0);
    run = Run({"-o", "null", "or", "a.wkt", SamplePath("b.wkt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(lstat(Path("null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(Entries(), std::set<std::string>({"a.wkt", "link.wkt", "null", "target.wkt"}));
}

TEST_F(ToolTest, StandardInputIsReadForADash)
{
    const std::string b = ReadFile(SamplePath("b.wkt"));
    RunResult run = Run({"or", SamplePath("a.wkt"), "-"}, b);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(DataPath("or.expected")));
    run = Run({"grow", "1", "-"}, ReadFile(SamplePath("a.wkt")));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(DataPath("grow.expected")));
    // Faults in the standard input are reported under its own name.
    run = Run({"or", "-", SamplePath("b.wkt")}, "POLYGON ((0 0, 1 0, 1 1, 0 0)) x");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "vosta: <stdin>:1:32: expected POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION but "
              "found 'x'\n");
}

TEST_F(ToolTest, VerboseProgressGoesToTheErrorStreamOnly)
{
    const std::vector<std::string> args = {"or", SamplePath("a.wkt"), SamplePath("b.wkt")};
    const RunResult quiet = Run(args);
    std::vector<std::string> verboseArgs = args;
    verboseArgs.insert(verboseArgs.begin(), "--verbose");
    const RunResult verbose = Run(verboseArgs);
    ASSERT_EQ(quiet.status, 0);
    ASSERT_EQ(verbose.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(verbose.out, quiet.out);
    const std::vector<std::string> lines = Lines(verbose.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Performing Boolean Operation");
    EXPECT_NE(verbose.err.find("Linking Holes"), std::string::npos);
    // Neither run wrote a log or a dump.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ToolTest, LogIsWrittenOnlyWhenAskedFor)
{
    const RunResult run = Run({"--log", "or", SamplePath("a.wkt"), SamplePath("b.wkt")});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Entries(), std::set<std::string>({"vosta.log"}));
    const std::string log = ReadFile(Path("vosta.log"));
    EXPECT_NE(log.find("Bool_Engine::m_DGRID = 10000000000000.000000"), std::string::npos) << log;
    EXPECT_NE(log.find("Performing Boolean Operation"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------------------------
// The picture.

TEST_F(ToolTest, PictureShowsBothGroupsAndTheResultWithYUpward)
{
    const RunResult run =
        Run({"--svg", "xor.svg", "xor", SamplePath("a.wkt"), SamplePath("b.wkt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(DataPath("xor.expected")));
    const std::string svg = ReadFile(Path("xor.svg"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    // The plot spans the data with a 5% margin: 16.5 units over 640 pixels, x from -0.75 and
    // y downward from 15.75. A's corner (0, 0) is drawn at the bottom left, (0, 10) above it.
    EXPECT_NE(svg.find("M29.091 610.909L29.091 223.03L416.97 223.03L416.97 610.909Z"),
              std::string::npos)
        << svg;
    for (const char* id : {"group-a-fill", "group-b-fill", "result-fill", "group-a-outline",
                           "group-b-outline", "result-outline"})
    {
        EXPECT_NE(svg.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    }
    // The result has two polygons: two paths in its fill group.
    const std::size_t fill = svg.find("id=\"result-fill\"");
    const std::size_t end = svg.find("</g>", fill);
    std::size_t paths = 0;
    for (std::size_t at = svg.find("<path", fill); at < end; at = svg.find("<path", at + 1))
    {
        ++paths;
    }
    EXPECT_EQ(paths, 2u);
    EXPECT_NE(svg.find("result: A xor B"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST_F(ToolTest, PictureIsTheSameAtAnyScaleAndPlace)
{
    // Two overlapping unit squares, drawn as they are, a millionth of their size, and a
    // billion units from the origin: the plots must be the same, since viewers would lose such
    // data under a viewBox in user units.
    auto plot = [&](double scale, double shift)
    {
        auto square = [&](double at)
        {
            vosta::PolygonSet set(1);
            const double lo = shift + at * scale, hi = shift + (at + 1.0) * scale;
            set[0].outer = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
            return vosta::WriteWkt(set);
        };
        WriteFile(Path("a.wkt"), square(0.0));
        WriteFile(Path("b.wkt"), square(0.5));
        const RunResult run = Run({"--svg", "p.svg", "xor", "a.wkt", "b.wkt"});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string svg = ReadFile(Path("p.svg"));
        const std::size_t begin = svg.find("  <svg"), end = svg.find("  </svg>");
        EXPECT_LT(begin, end) << svg;
        return begin < end ? svg.substr(begin, end - begin) : svg;
    };
    const std::string unit = plot(1.0, 0.0);
    EXPECT_NE(unit.find("M29.091 610.909L29.091 223.03L416.97 223.03L416.97 610.909Z"),
              std::string::npos)
        << unit;
    EXPECT_EQ(plot(1e-6, 0.0), unit);
    EXPECT_EQ(plot(1.0, 1e9), unit);
}

TEST_F(ToolTest, CommittedPictureIsWhatTheToolDraws)
{
    // docs/xor.svg, shown in the README, is made with
    // "vosta --svg docs/xor.svg xor samples/a.wkt samples/b.wkt" in the repository's root.
    ASSERT_EQ(mkdir(Path("samples").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Path("docs").c_str(), 0700), 0);
    WriteFile(Path("samples/a.wkt"), ReadFile(SamplePath("a.wkt")));
    WriteFile(Path("samples/b.wkt"), ReadFile(SamplePath("b.wkt")));
    const RunResult run = Run({"--svg", "docs/xor.svg", "xor", "samples/a.wkt", "samples/b.wkt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(Path("docs/xor.svg")), ReadFile(SourceDir() + "/../docs/xor.svg"));
    for (const char* name : {"samples/a.wkt", "samples/b.wkt", "docs/xor.svg"})
    {
        std::remove(Path(name).c_str());
    }
    rmdir(Path("samples").c_str());
    rmdir(Path("docs").c_str());
}

}  // namespace
