// The value interface: every operation against the engine run by hand with the same settings,
// area identities and ring orientation on random inputs, the defaults at small, everyday and large
// scales, the messages of bad input, and that nothing is printed or written unless asked for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <vosta/set_operations.h>

#include "engine.h"
#include "engine_io.h"

using vosta::BooleanOperation;
using vosta::FillRule;
using vosta::PointD;
using vosta::Polygon;
using vosta::PolygonSet;
using vosta::Ring;

namespace
{

// Checks the value interface in several ways: point for point against Bool_Engine driven by hand,
// by area identities on random boxes, by known areas at several scales, and by the exact text of
// error messages. ByHand is the reference; it gets what ChooseSettings returns for the same
// options and extent, so a mismatch points at the steps of the interface and not at the settings.
// SameSets compares the two results and ExpectValid checks the form of the rings. The last tests
// cover silence, the log file and empty input.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lists the corners clockwise as long as x0 < x1 and y0 < y1, which is the orientation ExpectValid
// asks of outer rings.
Polygon Box(double x0, double y0, double x1, double y1)
{
    return Polygon{{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, {}};
}

// Takes the set by value and scales that copy, holes included, so the caller's set keeps its
// coordinates.
PolygonSet Scaled(PolygonSet set, double s)
{
    for (Polygon& polygon : set)
    {
        for (PointD& p : polygon.outer)
        {
            p = {p.x * s, p.y * s};
        }
        for (Ring& hole : polygon.holes)
        {
            for (PointD& p : hole)
            {
                p = {p.x * s, p.y * s};
            }
        }
    }
    return set;
}

// A frame: a square of side 20 with a square hole of side 10.
Polygon Frame()
{
    Polygon frame = Box(0, 0, 20, 20);
    // Anticlockwise, against the direction of Box's outer ring. The area is 400 - 100 = 300, which
    // the smoothing test relies on.
    frame.holes.push_back({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    return frame;
}

struct Shapes
{
    const char* name;
    PolygonSet a;
    PolygonSet b;
};

const std::vector<Shapes>& ShapeTable()
{
    // Built once, on the first call, so the reference returned stays valid for later callers. In
    // the last row the two boxes of A overlap each other from (3, 3) to (4, 4), so one group
    // covers an area twice.
    static const std::vector<Shapes> table = {
        {"overlapping squares", {Box(0, 0, 10, 10)}, {Box(5, 5, 15, 15)}},
        {"frame and a bar across its hole", {Frame()}, {Box(-2, 8, 22, 12)}},
        {"touching edges", {Box(0, 0, 10, 10)}, {Box(10, 0, 20, 10)}},
        {"triangle and an L",
         {Polygon{{{0, 0}, {12, 1}, {3, 11}}, {}}},
         {Polygon{{{2, 2}, {2, 14}, {6, 14}, {6, 6}, {14, 6}, {14, 2}}, {}}}},
        {"two polygons in A", {Box(0, 0, 4, 4), Box(3, 3, 8, 8)}, {Box(2, 2, 6, 6)}},
    };
    return table;
}

/// What the engine returns for one operation with the settings given in full: the reference
/// that the value interface must meet exactly.
PolygonSet ByHand(const vosta::EngineSettings& s, Operation op, double factor, const PolygonSet& a,
                  const PolygonSet& b, FillRule rule)
{
    // A new engine for each call, so no settings or polygons carry over from an earlier operation.
    Bool_Engine engine(false);
    engine.ConfigureMarge(s.snap);
    engine.ConfigureGrid(s.grid);
    engine.ConfigureDGrid(s.dgrid);
    // The meaning depends on the operation: callers pass 0 for Boolean operations and smoothing,
    // the signed distance for OPER_CORRECTION and half the width for OPER_MAKERING.
    engine.ConfigureCorrectionFactor(factor);
    engine.ConfigureCorrectionAber(s.arcDeviation);
    engine.ConfigureSmoothAber(s.smoothDeviation);
    engine.ConfigureMaxLineMerge(s.maxLineMerge);
    engine.ConfigureRoundFactor(s.roundFactor);
    engine.ConfigureUseWinding(rule == FillRule::Winding);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns a PolygonSet.
    EXPECT_TRUE(vosta::AddPolygonSet(engine, a, GROUP_A, rule, nullptr));
    EXPECT_TRUE(vosta::AddPolygonSet(engine, b, GROUP_B, rule, nullptr));
    ::testing::internal::CaptureStdout();  // the plain engine prints its progress
    // GoogleTest allows one capture of stdout at a time, so ByHand must not be called while a test
    // is capturing stdout itself.
    EXPECT_TRUE(engine.ExecuteOperation(op));
    ::testing::internal::GetCapturedStdout();
    return vosta::ReadResults(engine);
}

// Strict on order: the same polygons in another sequence, or a ring that starts at another vertex,
// count as different. That suits a comparison of two runs of the same engine, not one of shapes
// from different sources.
bool SameSets(const PolygonSet& x, const PolygonSet& y)
{
    // Must come first, as the loop indexes y with the size of x.
    if (x.size() != y.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        if (x[i].outer != y[i].outer || x[i].holes != y[i].holes)
        {
            return false;
        }
    }
    return true;
}

/// Outer rings clockwise, holes anticlockwise, at least three points each, every hole's points
/// inside or on its outer ring's box.
void ExpectValid(const PolygonSet& set, const std::string& what)
{
    for (const Polygon& polygon : set)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on. An empty set passes
        // without any check.
        ASSERT_GE(polygon.outer.size(), 3u) << what;
        EXPECT_LT(vosta::SignedArea(polygon.outer), 0.0) << what << ": outer ring clockwise";
        // The type from the library, not the Box function above; it gathers the bounds of the
        // outer ring for the hole check.
        vosta::Box box;
        for (const PointD& p : polygon.outer)
        {
            box.Add(p);
        }
        for (const Ring& hole : polygon.holes)
        {
            ASSERT_GE(hole.size(), 3u) << what;
            EXPECT_GT(vosta::SignedArea(hole), 0.0) << what << ": hole anticlockwise";
            for (const PointD& p : hole)
            {
                // A necessary condition only: a hole could lie within the bounds and still outside
                // a ring that isn't a rectangle.
                EXPECT_TRUE(p.x >= box.minx && p.x <= box.maxx && p.y >= box.miny &&
                            p.y <= box.maxy)
                    << what << ": hole outside its outer ring at " << p.x << " " << p.y << " box "
                    << box.minx << " " << box.miny << " " << box.maxx << " " << box.maxy;
            }
        }
    }
}

// ---- against the engine ---------------------------------------------------------------------

TEST(SetOperations, BooleanOperationsGiveTheEnginesOwnResults)
{
    const struct
    {
        BooleanOperation op;
        Operation engineOp;
        // The named function for the same operation, or nullptr where the row is tested through
        // Boolean alone, as for ReverseDifference.
        PolygonSet (*call)(const PolygonSet&, const PolygonSet&, const vosta::Options&);
    } rows[] = {
        {BooleanOperation::Union, OPER_OR, vosta::Union},
        {BooleanOperation::Intersection, OPER_AND, vosta::Intersection},
        {BooleanOperation::Xor, OPER_EXOR, vosta::Xor},
        {BooleanOperation::Difference, OPER_A_SUB_B, vosta::Difference},
        {BooleanOperation::ReverseDifference, OPER_B_SUB_A, nullptr},
    };
    for (const Shapes& shapes : ShapeTable())
    {
        for (FillRule rule : {FillRule::Winding, FillRule::EvenOdd})
        {
            vosta::Options options;
            options.fillRule = rule;
            // The same options and the extent of both inputs together, with distance 0. The exact
            // comparison below needs these to match what the interface chooses, since other
            // settings could move points.
            const vosta::EngineSettings s =
                vosta::ChooseSettings(options, vosta::Extent(shapes.a, shapes.b), 0.0);
            for (const auto& row : rows)
            {
                const std::string what =
                    std::string(shapes.name) + ", operation " + std::to_string(row.engineOp);
                const PolygonSet expected = ByHand(s, row.engineOp, 0.0, shapes.a, shapes.b, rule);
                const PolygonSet got = vosta::Boolean(row.op, shapes.a, shapes.b, options);
                EXPECT_TRUE(SameSets(got, expected)) << what;
                if (row.call != nullptr)
                {
                    EXPECT_TRUE(SameSets(row.call(shapes.a, shapes.b, options), expected)) << what;
                }
                ExpectValid(got, what);
            }
        }
    }
}

TEST(SetOperations, OneInputOperationsGiveTheEnginesOwnResults)
{
    // Single polygons, so that no uniting comes before or after the operation.
    const PolygonSet inputs[] = {
        {Box(0, 0, 10, 10)}, {Frame()}, {Polygon{{{0, 0}, {2, 9}, {4, 0.2}, {6, 9}, {8, 0}}, {}}}};
    for (const PolygonSet& input : inputs)
    {
        const vosta::Options options;
        for (double distance : {-1.0, 0.5, 2.0})
        {
            // The extent is widened by the size of the distance, also for -1.0, so the sign is
            // dropped here while ByHand receives it unchanged.
            const vosta::EngineSettings s = vosta::ChooseSettings(
                options, vosta::Extent(input) + std::fabs(distance), std::fabs(distance));
            PolygonSet expected =
                ByHand(s, OPER_CORRECTION, distance, input, {}, FillRule::Winding);
            // Growing may leave several pieces that overlap, so they are united in a second pass
            // with the same settings. Shrinking gets no such pass, and a single polygon is left as
            // the engine returned it; uniting it anyway could change its points and break the
            // exact comparison.
            if (distance > 0 && expected.size() > 1)
            {
                expected = ByHand(s, OPER_OR, 0.0, expected, {}, FillRule::Winding);
            }
            const PolygonSet got = vosta::Offset(input, distance, options);
            EXPECT_TRUE(SameSets(got, expected)) << "offset " << distance;
            ExpectValid(got, "offset");
        }
        for (double width : {0.5, 3.0})
        {
            // The full width goes into the settings but only half into the engine, because the
            // ring lies on both sides of the outline: width 3 reaches 1.5 outwards and 1.5
            // inwards.
            const vosta::EngineSettings s =
                vosta::ChooseSettings(options, vosta::Extent(input) + width, width);
            PolygonSet expected = ByHand(s, OPER_MAKERING, width / 2, input, {}, FillRule::Winding);
            if (expected.size() > 1)
            {
                expected = ByHand(s, OPER_OR, 0.0, expected, {}, FillRule::Winding);
            }
            const PolygonSet got = vosta::MakeRing(input, width, options);
            EXPECT_TRUE(SameSets(got, expected)) << "ring " << width;
            ExpectValid(got, "ring");
        }
        for (double deviation : {0.0, 0.3, 2.0})
        {
            // With true as the last argument the deviation arrives in s.smoothDeviation, which
            // ByHand hands to ConfigureSmoothAber; that is why the factor below stays 0. No
            // uniting pass follows a smoothing.
            const vosta::EngineSettings s =
                vosta::ChooseSettings(options, vosta::Extent(input) + deviation, deviation, true);
            const PolygonSet expected = ByHand(s, OPER_SMOOTHEN, 0.0, input, {}, FillRule::Winding);
            const PolygonSet got = vosta::Smooth(input, deviation, options);
            EXPECT_TRUE(SameSets(got, expected)) << "smooth " << deviation;
            ExpectValid(got, "smooth");
        }
    }
}

// A polygon entered with its holes on bridges comes back with its holes, not with the rings
// mixed up.
TEST(SetOperations, SmoothingKeepsHolesApartFromTheirOuterRing)
{
    Polygon notched = Frame();
    // The point (10, 20.2) stands 0.2 above the top side, less than the deviation of 0.3, so
    // smoothing has to drop it. If it stayed, the outer ring would have 5 points and the area
    // would be 302 instead of 300.
    notched.outer = {{0, 0}, {0, 20}, {10, 20.2}, {20, 20}, {20, 0}};
    for (const Polygon& polygon : {Frame(), notched})
    {
        const PolygonSet smoothed = vosta::Smooth({polygon}, 0.3);
        ASSERT_EQ(smoothed.size(), 1u);
        ASSERT_EQ(smoothed[0].holes.size(), 1u);
        EXPECT_NEAR(vosta::PolygonSetArea(smoothed), 300.0, 1e-9);
        EXPECT_EQ(smoothed[0].outer.size(), 4u);
        ExpectValid(smoothed, "smooth");
    }
}

// ---- properties on random inputs ------------------------------------------------------------

PolygonSet RandomBoxes(std::mt19937& rng, int count, double scale)
{
    std::uniform_int_distribution<int> corner(0, 40);
    // Starts at 1, so no box has zero width or height. With corners up to 40, coordinates reach 65
    // times the scale at most.
    std::uniform_int_distribution<int> side(1, 25);
    PolygonSet set;
    for (int i = 0; i < count; ++i)
    {
        const double x = corner(rng), y = corner(rng);
        // The two draws of side are arguments of one call, and the language leaves their order
        // open. The same seed may thus give other boxes with another compiler, so the identities
        // must not lean on particular ones.
        set.push_back(Box(x * scale, y * scale, (x + side(rng)) * scale, (y + side(rng)) * scale));
    }
    return set;
}

// Boxes on an integer lattice scaled by a power of ten: every vertex of every result lies on the
// grid, so the identities hold to rounding.
TEST(SetOperations, AreasOfRandomInputsKeepTheSetIdentities)
{
    std::mt19937 rng(4242);
    for (double scale : {1e-3, 1.0, 1e3})
    {
        for (int round = 0; round < 25; ++round)
        {
            // A gets 1 to 3 boxes and B 1 or 2; as the two cycles have lengths 3 and 2, all six
            // combinations occur within six rounds.
            const PolygonSet a = RandomBoxes(rng, 1 + round % 3, scale);
            const PolygonSet b = RandomBoxes(rng, 1 + round % 2, scale);
            // Union with nothing removes the overlaps inside A, so ua is the area covered. Adding
            // up the raw boxes would count overlaps twice and the identities below would fail.
            const double ua = vosta::PolygonSetArea(vosta::Union(a, {}));
            const double ub = vosta::PolygonSetArea(vosta::Union(b, {}));
            const PolygonSet uni = vosta::Union(a, b);
            const PolygonSet inter = vosta::Intersection(a, b);
            const double u = vosta::PolygonSetArea(uni);
            const double i = vosta::PolygonSetArea(inter);
            const double x = vosta::PolygonSetArea(vosta::Xor(a, b));
            const double d = vosta::PolygonSetArea(vosta::Difference(a, b));
            // The fixed part carries the small scale: at 1e-3 a box of 10 by 10 has an area of
            // 1e-4, of which the relative part allows just 1e-13.
            const double tolerance = 1e-9 * (ua + ub) + 1e-12;
            // Two squares of area 100 that overlap in 25 show the three identities: 175 + 25 = 100
            // + 100, then 175 - 25 = 150 for Xor, and 100 - 25 = 75 for the difference.
            EXPECT_NEAR(u + i, ua + ub, tolerance) << scale << " round " << round;
            EXPECT_NEAR(x, u - i, tolerance) << scale << " round " << round;
            EXPECT_NEAR(d, ua - i, tolerance) << scale << " round " << round;
            ExpectValid(uni, "union");
            ExpectValid(inter, "intersection");
        }
    }
}

// ---- defaults at every scale ----------------------------------------------------------------

TEST(SetOperations, DefaultsWorkFromTinyToHugeUnits)
{
    for (double s : {1e-3, 1.0, 1e6})
    {
        const PolygonSet a = Scaled({Box(0, 0, 10, 10)}, s);
        const PolygonSet b = Scaled({Box(5, 5, 15, 15)}, s);
        const PolygonSet u = vosta::Union(a, b);
        ASSERT_EQ(u.size(), 1u) << s;
        // Areas grow with the square of the scale, so expected values and tolerances both carry s
        // * s; at 1e6 the 175 becomes 1.75e14.
        EXPECT_NEAR(vosta::PolygonSetArea(u), 175 * s * s, 1e-9 * 175 * s * s) << s;
        EXPECT_NEAR(vosta::PolygonSetArea(vosta::Intersection(a, b)), 25 * s * s, 1e-9 * s * s);
        EXPECT_NEAR(vosta::PolygonSetArea(vosta::Difference(a, b)), 75 * s * s, 1e-9 * s * s);
        EXPECT_NEAR(vosta::PolygonSetArea(vosta::Xor(a, b)), 150 * s * s, 1e-9 * s * s);

        // Grown by 1: a square of side 12, as the corners' miter points lie within 1.5 times the
        // distance; so is the outer side of the ring of width 2, whose inner side is the square
        // shrunk by 1.
        const PolygonSet grown = vosta::Offset(a, 1 * s);
        ASSERT_EQ(grown.size(), 1u) << s;
        EXPECT_NEAR(vosta::PolygonSetArea(grown), 144 * s * s, 1e-9 * s * s) << s;
        const PolygonSet shrunk = vosta::Offset(a, -1 * s);
        EXPECT_NEAR(vosta::PolygonSetArea(shrunk), 64 * s * s, 0.01 * s * s) << s;
        const PolygonSet ring = vosta::MakeRing(a, 2 * s);
        ASSERT_EQ(ring.size(), 1u) << s;
        // Checked before the area, because a solid polygon without a hole would otherwise show up
        // only as a wrong number.
        ASSERT_EQ(ring[0].holes.size(), 1u) << s;
        // The outer square of side 12 less the inner one of side 8: 144 - 64 = 80.
        EXPECT_NEAR(vosta::PolygonSetArea(ring), 80 * s * s, 1e-9 * s * s) << s;
        const PolygonSet smooth = vosta::Smooth(a, 0.1 * s);
        EXPECT_NEAR(vosta::PolygonSetArea(smooth), 100 * s * s, 1e-9 * s * s) << s;
    }
}

TEST(SetOperations, DefaultEngineSettingsFollowTheExtent)
{
    const struct
    {
        double extent;
        double dgrid;
    } rows[] = {{10.0, 1e14}, {1e-3, 1e18}, {1e6, 1e9}, {0.0, 1e300}};
    for (const auto& row : rows)
    {
        const vosta::EngineSettings s = vosta::ChooseSettings(vosta::Options(), row.extent, 0.0);
        EXPECT_DOUBLE_EQ(s.dgrid, row.dgrid) << row.extent;
        EXPECT_EQ(s.grid, 1);
        // The default snap is 2.5 internal grid points, so it shrinks and grows with the extent:
        // 2.5e-14 for an extent of 10.
        EXPECT_DOUBLE_EQ(s.snap, 2.5 / row.dgrid);
        EXPECT_DOUBLE_EQ(s.roundFactor, 1.5);
    }
    // Values set by the caller win over derived ones: an extent of 1e6 would give a dgrid of 1e9,
    // yet 100 must come back. They are compared with EXPECT_EQ because they must pass through
    // unchanged.
    vosta::Options given;
    given.dgrid = 100.0;
    given.grid = 10;
    given.snap = 0.1;
    given.arcDeviation = 0.5;
    given.roundFactor = 0.0;
    given.maxLineMerge = 7.0;
    const vosta::EngineSettings s = vosta::ChooseSettings(given, 1e6, 3.0, true);
    EXPECT_EQ(s.grid, 10);
    EXPECT_EQ(s.dgrid, 100.0);
    EXPECT_EQ(s.snap, 0.1);
    EXPECT_EQ(s.arcDeviation, 0.5);
    EXPECT_EQ(s.roundFactor, 0.0);
    EXPECT_EQ(s.maxLineMerge, 7.0);
    // Not set in the options above; it comes from the distance argument, 3.0.
    EXPECT_EQ(s.smoothDeviation, 3.0);
}

// ---- bad input --------------------------------------------------------------------------------

std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const vosta::Error& error)
    {
        // The text is copied into the returned string before the exception object goes away.
        return error.what();
    }
    // Matches no expected message, so a call that fails to throw shows up as an ordinary mismatch.
    // Exceptions of other types aren't caught here and fail the test.
    return "(no error)";
}

TEST(SetOperations, BadInputThrowsWithTheEnginesMessage)
{
    const PolygonSet square = {Box(0, 0, 10, 10)};
    vosta::Options fine;
    // With this grid the coordinate 2e6 becomes 2e18 and passes the engine's limit of about
    // 1.15e18, although 2e6 itself is far below the 1e15 that the interface accepts.
    fine.dgrid = 1e12;
    const struct
    {
        const char* name;
        std::function<void()> call;
        const char* message;
    } rows[] = {
        {"NaN coordinate",
         [&] {
             vosta::Union({Polygon{{{0, 0}, {kNaN, 1}, {5, 5}}, {}}}, square);
         },
         "input error: AddInputPoint: point (nan, 1) refused: a coordinate is not finite"},
        {"beyond the accepted range",
         [&] {
             // The bad polygon is the second argument here, and the message must say B; operations
             // with one input say "the input" instead.
             vosta::Union(square, {Polygon{{{0, 0}, {2e15, 0}, {5, 5}}, {}}});
         },
         "point (2e+15 0) of the outer ring of polygon 1 of B lies beyond 1e+15 in absolute value"},
        {"beyond the range of the grid given",
         [&] {
             vosta::Union({Polygon{{{0, 0}, {2e6, 0}, {5, 5}}, {}}}, square, fine);
         },
         "input error: AddInputPoint: point (2e+06, 0) refused: its grid value (2e+18, 0) lies "
         "outside +-1152921504606846976"},
        {"ring of 2 points",
         [&] {
             vosta::Xor({Polygon{{{0, 0}, {1, 1}}, {}}}, square);
         },
         "the outer ring of polygon 1 of A has 2 distinct point(s); a ring needs at least 3"},
        {"hole of 2 points",
         [&]
         {
             Polygon p = Box(0, 0, 10, 10);
             // Three entries but two distinct points, as the last repeats the first, so counting
             // entries alone would let this hole through.
             p.holes.push_back({{1, 1}, {2, 2}, {1, 1}});
             vosta::Offset({p}, 1.0);
         },
         "hole 1 of polygon 1 of the input has 2 distinct point(s); a ring needs at least 3"},
        {"NaN distance", [&] { vosta::Offset(square, kNaN); },
         "the distance nan must be finite and at most 1e+15 in absolute value"},
        {"ring of width 0", [&] { vosta::MakeRing(square, 0.0); },
         "the width 0 must be greater than 0 and at most 1e+15 in absolute value"},
        {"negative deviation", [&] { vosta::Smooth(square, -1.0); },
         "the deviation -1 must be 0 or more and at most 1e+15 in absolute value"},
        {"snap below one grid point",
         [&]
         {
             vosta::Options o;
             // One internal grid point is 1 / 10 = 0.1 user units, so the snap of 0.01 below falls
             // under it.
             o.dgrid = 10.0;
             o.snap = 0.01;
             vosta::Union(square, square, o);
         },
         "the snapping distance 0.01 is smaller than one internal grid point (0.1) or not "
         "finite"},
        {"grid factor 0",
         [&]
         {
             vosta::Options o;
             o.grid = 0;
             vosta::Union(square, square, o);
         },
         "the grid factor 0 must lie between 1 and 1000000000"},
    };
    for (const auto& row : rows)
    {
        // The whole text must match, numbers and their formatting included, so a reworded message
        // has to be changed here too.
        EXPECT_EQ(MessageOf(row.call), row.message) << row.name;
    }
}

// ---- quiet unless asked -----------------------------------------------------------------------

bool FileExists(const char* name)
{
    struct stat info;
    // lstat doesn't follow links, so a symbolic link of that name counts as existing even when its
    // target is gone.
    return ::lstat(name, &info) == 0;
}

TEST(SetOperations, NothingIsPrintedOrWrittenUnlessAsked)
{
    // A log left in the working directory by an earlier run would make the EXPECT_FALSE below
    // fail.
    std::remove("vosta.log");
    const PolygonSet a = {Box(0, 0, 10, 10)};
    const PolygonSet b = {Box(5, 5, 15, 15)};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    vosta::Union(a, b);
    vosta::Offset(a, 1.0);
    // Inside the capture on purpose: a refused input must report through the exception alone and
    // print nothing.
    EXPECT_THROW(vosta::Union({Polygon{{{0, 0}, {kNaN, 1}, {5, 5}}, {}}}, a), vosta::Error);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(FileExists("vosta.log"));

    std::vector<std::string> texts;
    vosta::Options asked;
    // Keeps a copy of each text, so the pointer need not outlive the callback. texts is captured
    // by reference and declared before asked, so it outlives the callback.
    asked.progress = [&texts](const char* text) { texts.emplace_back(text); };
    asked.log = true;
    vosta::Union(a, b, asked);
    // An ASSERT, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Performing Boolean Operation");
    EXPECT_TRUE(FileExists("vosta.log"));
    std::remove("vosta.log");
}

TEST(SetOperations, EmptyInputsGiveAnEmptyResult)
{
    const PolygonSet square = {Box(0, 0, 10, 10)};
    EXPECT_TRUE(vosta::Union({}, {}).empty());
    EXPECT_TRUE(vosta::Intersection(square, {}).empty());
    // Compared with a union with nothing rather than with square itself, since SameSets would
    // reject a ring that merely starts at another vertex.
    EXPECT_TRUE(SameSets(vosta::Difference(square, {}), vosta::Union(square, {})));
    EXPECT_TRUE(vosta::Offset({}, 1.0).empty());
    EXPECT_TRUE(vosta::Smooth({}, 1.0).empty());
}

}  // namespace
