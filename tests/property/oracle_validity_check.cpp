// The validity check that the differential tests and the fuzz targets apply to every result:
// polygons that cut their interior apart are refused, and polygons whose holes only meet at
// single points without closing a cycle are accepted, also where Boost.Geometry alone would
// refuse them.
#include <gtest/gtest.h>

#include <string>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"
#include "validity.h"
#include "wkt.h"

namespace
{
vosta::PolygonSet Read(const std::string& wkt)
{
    return vosta::ReadWkt(wkt);
}

// Outer rings clockwise and holes anticlockwise, Y up.
struct Case
{
    const char* name;
    const char* wkt;
    bool valid;
};

const Case kCases[] = {
    {"two holes at one corner of the outer ring",
     "POLYGON((0 0,0 10,10 10,10 0,0 0),(0 0,5 1,5 2,0 0),(0 0,2 5,1 5,0 0))", true},
    {"a hole touching the outer ring in one point",
     "POLYGON((0 0,0 10,10 10,10 0,0 0),(5 0,6 2,4 2,5 0))", true},
    {"two holes touching in one point",
     "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,5 5,2 5,2 2),(5 5,8 8,5 8,5 5))", true},
    {"a hole touching the outer ring in two points",
     "POLYGON((0 0,0 10,10 10,10 0,0 0),(5 0,10 5,5 5,5 0))", false},
    {"two holes touching each other in two points",
     "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 4,5 3,2 4,2 2),(2 4,8 4,5 7,2 4))", false},
    {"a chain of holes from one side of the outer ring to the other",
     "POLYGON((0 0,0 10,10 10,10 0,0 0),(0 5,4 4,5 5,4 6,0 5),(5 5,6 4,10 5,6 6,5 5))", false},
};

TEST(ValidityCheck, RingsTouchingInACycleCutTheInterior)
{
    for (const Case& c : kCases)
    {
        const vosta::PolygonSet set = Read(c.wkt);
        const std::string problem = vvalid::Problem(set);
        EXPECT_EQ(problem.empty(), c.valid) << c.name << ": " << problem;
    }
}

// Found by fuzz_boolean: the even-odd union of a triangle with a star and a self-touching ring
// on a lattice of step 2^20. Two of the union's holes meet the outer ring at its vertex (0, 0),
// which Boost.Geometry alone takes for a cut interior.
TEST(ValidityCheck, UnionWithHolesAtOneVertexOfTheOuterRingIsValid)
{
    const vosta::PolygonSet a =
        Read("MULTIPOLYGON(((0 8388608,9437184 0,8388608 16777216,0 8388608)))");
    const vosta::PolygonSet b = Read(
        "MULTIPOLYGON(((0 0,14680064 7340032,0 15728640,10485760 10485760,15728640 7340032,0 0)),"
        "((11534336 9437184,8388608 16777216,15728640 2097152,8388608 16777216,0 0,3145728 "
        "8388608,8388608 2097152,0 0,0 0,0 0,0 0,0 0,11534336 9437184)))");
    vvalid::QuietEngine engine;
    engine.ConfigureGrid(1);
    engine.ConfigureDGrid(1.0);
    engine.ConfigureMarge(1.0);
    engine.ConfigureUseWinding(false);
    // Each outer ring as one input polygon, as the fuzz target enters them.
    for (int group : {GROUP_A, GROUP_B})
    {
        for (const vosta::Polygon& polygon : group == GROUP_A ? a : b)
        {
            ASSERT_TRUE(engine.BeginInputPolygon(group));
            for (const vosta::PointD& p : polygon.outer)
            {
                engine.AddInputPoint(p.x, p.y);
            }
            ASSERT_TRUE(engine.EndInputPolygon());
        }
    }
    ASSERT_TRUE(engine.ExecuteOperation(OPER_OR));
    const vosta::PolygonSet result = vosta::ReadResults(engine);
    EXPECT_EQ(vvalid::Problem(result), "");
}
}  // namespace
