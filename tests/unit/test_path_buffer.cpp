// Buffers of open paths through the engine: the areas of small paths with each end shape and
// join, the orientation of the results, and the input calls refused out of place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace
{

const double PI = 3.141592653589793;

class PathBufferTest : public EngineFixture<>
{
protected:
    ScratchDir scratch;

    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->ConfigureMarge(0.001);
        engine->ConfigureCorrectionAber(0.01);
    }

    void AddPath(const std::vector<std::pair<double, double>>& points)
    {
        ASSERT_TRUE(engine->BeginInputPath());
        for (const auto& p : points)
        {
            ASSERT_TRUE(engine->AddInputPoint(p.first, p.second));
        }
        ASSERT_TRUE(engine->EndInputPath());
    }

    vosta::PolygonSet Buffer(double distance, PathCap cap)
    {
        engine->ConfigureCorrectionFactor(distance);
        EXPECT_TRUE(engine->BufferPaths(cap));
        EXPECT_EQ(engine->InputPathCount(), 0);
        return vosta::ReadResults(*engine);
    }
};

// The area of a circular sector of radius r and angle theta as the engine draws it: n chords,
// n the smallest count (at most six) that keeps within deviation of the circle.
double Sector(double r, double theta, double deviation)
{
    const double step = 2.0 * std::acos((r - deviation) / r);
    const double n = std::min(6.0, std::max(1.0, std::ceil(theta / step)));
    return 0.5 * r * r * n * std::sin(theta / n);
}

// A round end: two quarter arcs.
double HalfDisc(double r, double deviation)
{
    return 2.0 * Sector(r, PI / 2.0, deviation);
}

struct AreaCase
{
    const char* name;
    std::vector<std::pair<double, double>> path;
    double distance;
    double roundFactor;
    PathCap cap;
    double area;
};

void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.name;
}

class PathAreaTest : public EngineFixture<Bool_Engine, ::testing::TestWithParam<AreaCase>>
{
protected:
    ScratchDir scratch;
};

TEST_P(PathAreaTest, AreaAndOrientation)
{
    const AreaCase& c = GetParam();
    engine->ConfigureMarge(0.001);
    engine->ConfigureCorrectionAber(0.01);
    engine->ConfigureRoundFactor(c.roundFactor);
    ASSERT_TRUE(engine->BeginInputPath());
    for (const auto& p : c.path)
    {
        ASSERT_TRUE(engine->AddInputPoint(p.first, p.second));
    }
    ASSERT_TRUE(engine->EndInputPath());
    engine->ConfigureCorrectionFactor(c.distance);
    ASSERT_TRUE(engine->BufferPaths(c.cap));
    const vosta::PolygonSet result = vosta::ReadResults(*engine);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_LT(vosta::SignedArea(result[0].outer), 0.0);  // clockwise
    EXPECT_TRUE(result[0].holes.empty());
    EXPECT_NEAR(vosta::PolygonSetArea(result), c.area, 0.05);
}

// Grid 100 x 100: output coordinates are cut to multiples of 0.01, so arcs lose up to 0.01 along
// their length.
const AreaCase kAreaCases[] = {
    {"ButtSegment", {{0, 0}, {10, 0}}, 1.0, 1.5, PATH_CAP_BUTT, 20.0},
    {"SquareSegment", {{0, 0}, {10, 0}}, 1.0, 1.5, PATH_CAP_SQUARE, 24.0},
    {"RoundSegment", {{0, 0}, {10, 0}}, 1.0, 1.5, PATH_CAP_ROUND, 20.0 + 2.0 * HalfDisc(1.0, 0.01)},
    // Legs [0,10]x[-1,1] and [9,11]x[0,10] overlap in a unit square; the outer corner is mitred.
    {"MitredCorner", {{0, 0}, {10, 0}, {10, 10}}, 1.0, 1.5, PATH_CAP_BUTT, 40.0},
    // With a round factor of 0 the outer corner is a quarter arc instead of the unit square.
    {"RoundedCorner",
     {{0, 0}, {10, 0}, {10, 10}},
     1.0,
     0.0,
     PATH_CAP_BUTT,
     39.0 + Sector(1.0, PI / 2.0, 0.01)},
    // Going back over itself: the buffer of the longer leg, rounded beyond the turn by one arc
    // of half a turn.
    {"TurnBack", {{0, 0}, {10, 0}, {4, 0}}, 1.0, 1.5, PATH_CAP_BUTT, 20.0 + Sector(1.0, PI, 0.01)},
    // Collinear points change nothing.
    {"CollinearPoints", {{0, 0}, {3, 0}, {7, 0}, {10, 0}}, 1.0, 1.5, PATH_CAP_SQUARE, 24.0},
    // A negative distance buffers by its absolute value.
    {"NegativeDistance", {{0, 0}, {10, 0}}, -1.0, 1.5, PATH_CAP_BUTT, 20.0},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathAreaTest, ::testing::ValuesIn(kAreaCases),
                         [](const ::testing::TestParamInfo<AreaCase>& info)
                         { return std::string(info.param.name); });

// A path that comes back to its start leaves a hole where the buffer does not reach; its butt
// ends meet at the start without filling the outer corner square there.
TEST_F(PathBufferTest, LoopLeavesAHole)
{
    AddPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const vosta::PolygonSet result = Buffer(1.0, PATH_CAP_BUTT);
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0].holes.size(), 1u);
    EXPECT_GT(vosta::SignedArea(result[0].holes[0]), 0.0);  // anticlockwise
    EXPECT_NEAR(vosta::PolygonSetArea(result), 12.0 * 12.0 - 8.0 * 8.0 - 1.0, 0.01);
}

// Crossing paths are united: two crossing bars give one cross.
TEST_F(PathBufferTest, CrossingPathsAreUnited)
{
    AddPath({{-5, 0}, {5, 0}});
    AddPath({{0, -5}, {0, 5}});
    const vosta::PolygonSet result = Buffer(1.0, PATH_CAP_BUTT);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_NEAR(vosta::PolygonSetArea(result), 20.0 + 20.0 - 4.0, 0.01);
}

// Polygons in the list stay as they are; the buffers come behind them.
TEST_F(PathBufferTest, PolygonsInTheListStay)
{
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    for (const auto& p : std::vector<std::pair<double, double>>{{20, 0}, {20, 5}, {25, 5}})
    {
        ASSERT_TRUE(engine->AddInputPoint(p.first, p.second));
    }
    ASSERT_TRUE(engine->EndInputPolygon());
    AddPath({{0, 0}, {10, 0}});
    const vosta::PolygonSet result = Buffer(1.0, PATH_CAP_BUTT);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_NEAR(vosta::PolygonArea(result[0]), 12.5, 1e-9);
    EXPECT_NEAR(vosta::PolygonArea(result[1]), 20.0, 0.01);
}

TEST_F(PathBufferTest, CallsOutOfPlaceAreRefused)
{
    // No paths: nothing to do.
    engine->ConfigureCorrectionFactor(1.0);
    EXPECT_TRUE(engine->BufferPaths(PATH_CAP_ROUND));

    // A path is open: no polygon, no operation, no buffer, no result reading.
    ASSERT_TRUE(engine->BeginInputPath());
    EXPECT_FALSE(engine->BeginInputPath());
    EXPECT_FALSE(engine->BeginInputPolygon(GROUP_A));
    EXPECT_FALSE(engine->EndInputPolygon());
    EXPECT_FALSE(engine->ExecuteOperation(OPER_OR));
    EXPECT_FALSE(engine->BufferPaths(PATH_CAP_ROUND));
    EXPECT_FALSE(engine->BeginResultPolygon());
    ASSERT_TRUE(engine->AddInputPoint(0, 0));
    ASSERT_TRUE(engine->AddInputPoint(1, 0));
    ASSERT_TRUE(engine->EndInputPath());
    EXPECT_FALSE(engine->EndInputPath());

    // A polygon is open: no path.
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    EXPECT_FALSE(engine->BeginInputPath());
    EXPECT_FALSE(engine->EndInputPath());
    EXPECT_FALSE(engine->BufferPaths(PATH_CAP_ROUND));
    engine->EndInputPolygon();  // drops the empty polygon
    EXPECT_EQ(engine->InputPathCount(), 1);
}

struct RefusalCase
{
    const char* name;
    std::vector<std::pair<double, double>> path;
    double distance;
    int cap;
    bool entered;  // EndInputPath accepts the path
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PathRefusalTest : public EngineFixture<Bool_Engine, ::testing::TestWithParam<RefusalCase>>
{
protected:
    ScratchDir scratch;
};

// Each refusal is reported as an error, and nothing is added to the list.
TEST_P(PathRefusalTest, IsReportedAndBuffersNothing)
{
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(engine->BeginInputPath());
    for (const auto& p : c.path)
    {
        ASSERT_TRUE(engine->AddInputPoint(p.first, p.second));
    }
    const int errors = engine->ErrorCount();
    EXPECT_EQ(engine->EndInputPath(), c.entered);
    engine->ConfigureCorrectionFactor(c.distance);
    // Without an entered path there is nothing to buffer, which is no error of its own.
    EXPECT_EQ(engine->BufferPaths(static_cast<PathCap>(c.cap)), !c.entered);
    EXPECT_GT(engine->ErrorCount(), errors);
    EXPECT_TRUE(vosta::ReadResults(*engine).empty());
}

const RefusalCase kRefusals[] = {
    {"OnePoint", {{1, 1}}, 1.0, PATH_CAP_ROUND, false},
    {"RepeatedPoint", {{1, 1}, {1, 1}, {1, 1}}, 1.0, PATH_CAP_ROUND, false},
    {"DistanceBelowOneGridUnit", {{0, 0}, {1, 0}}, 0.00001, PATH_CAP_ROUND, true},
    {"ZeroDistance", {{0, 0}, {1, 0}}, 0.0, PATH_CAP_BUTT, true},
    {"UnknownCap", {{0, 0}, {1, 0}}, 1.0, 7, true},
    {"NegativeCap", {{0, 0}, {1, 0}}, 1.0, -1, true},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info)
                         { return std::string(info.param.name); });

}  // namespace
