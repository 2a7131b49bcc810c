// vosta::Buffer: open paths buffered as values in user units, with each end shape; bad paths and
// distances refused with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <vosta/set_operations.h>

namespace
{

// Compares vosta::Buffer on open paths with polygon counts and areas worked out by hand, and
// checks that outer rings come back clockwise. A row of kCases reaches the parameterised test
// through ValuesIn, and its name becomes the suffix of the test name. The two plain tests below
// stand apart from that table: one checks that leaving out the cap equals Cap::Round, the other
// that refused input throws vosta::Error with a given piece of text.
struct BufferCase
{
    const char* name;
    std::vector<vosta::Path> paths;
    double distance;
    vosta::Cap cap;
    double area;
    double tolerance;
    std::size_t polygons;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BufferCase; without it a failing case would be printed as raw bytes.
void PrintTo(const BufferCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetBuffer : public ::testing::TestWithParam<BufferCase>
{
};

TEST_P(SetBuffer, AreaPolygonsAndOrientation)
{
    const BufferCase& c = GetParam();
    const vosta::PolygonSet result = vosta::Buffer(c.paths, c.distance, c.cap);
    EXPECT_EQ(result.size(), c.polygons);
    for (const vosta::Polygon& polygon : result)
    {
        EXPECT_LT(vosta::SignedArea(polygon.outer), 0.0);  // clockwise
    }
    // TwoCrossing, for instance: two strips of 10 by 2 give 40, less the shared 2 by 2 square, so
    // 36. NoPaths has tolerance 0, so its area must be exactly 0.
    EXPECT_NEAR(vosta::PolygonSetArea(result), c.area, c.tolerance);
}

// Two half circles of radius 1 add PI to the strip's 20; the tolerance is 1% of their joint arc
// length, 2 * PI.
const double PI = 3.141592653589793;

// The default arc deviation is 1% of the distance: round ends lose at most that along their arc.
const BufferCase kCases[] = {
    {"Butt", {{{0, 0}, {10, 0}}}, 1.0, vosta::Cap::Butt, 20.0, 1e-9, 1},
    {"Square", {{{0, 0}, {10, 0}}}, 1.0, vosta::Cap::Square, 24.0, 1e-9, 1},
    {"Round", {{{0, 0}, {10, 0}}}, 1.0, vosta::Cap::Round, 20.0 + PI, 0.01 * 2 * PI, 1},
    {"TwoApart", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, 1.0, vosta::Cap::Butt, 40.0, 1e-9, 2},
    {"TwoCrossing", {{{-5, 0}, {5, 0}}, {{0, -5}, {0, 5}}}, 1.0, vosta::Cap::Butt, 36.0, 1e-9, 1},
    {"NoPaths", {}, 1.0, vosta::Cap::Round, 0.0, 0.0, 0},
};

INSTANTIATE_TEST_SUITE_P(Paths, SetBuffer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BufferCase>& info)
                         { return std::string(info.param.name); });

TEST(SetBufferDefaults, RoundEndsByDefault)
{
    const std::vector<vosta::Path> paths{{{0, 0}, {10, 0}, {10, 4}}};
    EXPECT_DOUBLE_EQ(vosta::PolygonSetArea(vosta::Buffer(paths, 1.0)),
                     vosta::PolygonSetArea(vosta::Buffer(paths, 1.0, vosta::Cap::Round)));
}

TEST(SetBufferRefusal, BadPathsAndDistancesThrowWithAMessage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Refused
    {
        const char* name;
        std::vector<vosta::Path> paths;
        double distance;
        // An int, so that a row can hold 9, a cap that Buffer must refuse; it is cast only at the
        // call.
        int cap;
        const char* message;
    };
    const Refused refused[] = {
        {"ZeroDistance", {{{0, 0}, {1, 0}}}, 0.0, 2, "distance"},
        {"NegativeDistance", {{{0, 0}, {1, 0}}}, -1.0, 2, "distance"},
        {"OnePoint", {{{0, 0}}}, 1.0, 2, "path 1 has 1 distinct point"},
        {"RepeatedPoint", {{{0, 0}, {1, 0}}, {{2, 2}, {2, 2}}}, 1.0, 2, "path 2"},
        {"NotFinite", {{{0, 0}, {nan, 0}}}, 1.0, 2, "not finite"},
        {"BeyondTheRange", {{{0, 0}, {2e15, 0}}}, 1.0, 2, "beyond"},
        {"UnknownCap", {{{0, 0}, {1, 0}}}, 1.0, 9, "unknown cap"},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.name);
        try
        {
            vosta::Buffer(r.paths, r.distance, static_cast<vosta::Cap>(r.cap));
            ADD_FAILURE() << "no error";
        }
        catch (const vosta::Error& error)
        {
            EXPECT_NE(std::string(error.what()).find(r.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
