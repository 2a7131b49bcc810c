// Reading and writing Well-Known Text polygon sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "wkt.h"

using vosta::PolygonSet;
using vosta::ReadWkt;
using vosta::WktError;
using vosta::WriteWkt;

// Checks the reading of Well-Known Text into a PolygonSet and the writing back, including how
// numbers are formatted. Accepted text is judged by ring sizes, coordinates and areas, and written
// sets by their exact text. Refused text must throw WktError, whose line and column count from 1
// and whose message is matched in part. Malformed input sits in a table at the end that drives one
// parameterised test; cases that need built-up or unprintable text have tests of their own.
TEST(WktRead, PolygonWithHole)
{
    const PolygonSet set =
        ReadWkt("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].outer.size(), 4u);  // closing point dropped
    ASSERT_EQ(set[0].holes.size(), 1u);
    EXPECT_EQ(set[0].holes[0].size(), 4u);
    EXPECT_DOUBLE_EQ(vosta::PolygonSetArea(set), 96.0);
}

TEST(WktRead, MultiPolygonCollectionsAndEmptyForms)
{
    const PolygonSet set = ReadWkt(
        "multipolygon (((0 0, 1 0, 1 1, 0 0)), EMPTY, ((5 5, 6 5, 6 6, 5 5)))\n"
        "GEOMETRYCOLLECTION (POLYGON EMPTY, MULTIPOLYGON EMPTY,\n"
        "  GEOMETRYCOLLECTION (POLYGON ((-1 -1, -2 -1, -2 -2, -1 -1))))\n"
        "GEOMETRYCOLLECTION EMPTY");
    // Two polygons from the multipolygon and one from the nested collection; the EMPTY forms add
    // nothing. Geometries may follow one another without a separator, and the lower-case keyword
    // is accepted.
    ASSERT_EQ(set.size(), 3u);
    // The nested polygon comes last, so the order of the text is kept.
    EXPECT_DOUBLE_EQ(set[2].outer[0].x, -1.0);
}

TEST(WktRead, NumberForms)
{
    // The first and last points are spelled differently, -2.5E-1 and -0.25, but are equal as
    // values, so the ring counts as closed.
    const PolygonSet set = ReadWkt("POLYGON((1e2 -2.5E-1, +3 .5, 4. 0, 1e2 -0.25))");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_DOUBLE_EQ(set[0].outer[0].x, 100.0);
    EXPECT_DOUBLE_EQ(set[0].outer[0].y, -0.25);
    EXPECT_DOUBLE_EQ(set[0].outer[1].y, 0.5);
}

// Holes that touch their outer ring, in a point or along a stretch of edge, lie inside it.
TEST(WktRead, HolesTouchingTheirOuterRingAreAccepted)
{
    for (const char* text : {
             "POLYGON((0 0,0 10,10 10,10 0,0 0),(10 10,9 3,6 3,10 10))",  // at a corner
             "POLYGON((0 0,0 10,10 10,10 0,0 0),(5 10,3 6,7 6,5 10))",    // inside an edge
             "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 10,8 10,5 6,2 10))",   // along an edge
             "POLYGON((0 0,0 10,10 10,10 0,0 0),(0 0,10 10,5 2,0 0))",    // two corners
             "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,2 8,8 8,8 2,2 2),(8 8,9 9,9 8,8 8))",
         })
    {
        SCOPED_TRACE(text);
        // The last text has two holes that meet at (8, 8), so holes may touch each other as well
        // as the outer ring.
        const PolygonSet set = ReadWkt(text);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_FALSE(set[0].holes.empty());
    }
}

TEST(WktWrite, RoundTripKeepsEveryDouble)
{
    const std::string text =
        "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 0)), ((0.1 0.2, 123456789012345 -3.25, "
        "0.30000000000000004 7, "
        "0.1 0.2), (1 1, 2 2, 3 1, 1 1)))";
    // Compared as text, so 0.1 must stay short while 0.30000000000000004 must keep all 17 digits.
    // Closing points, dropped on reading, must be written again, and the order of the points must
    // not change.
    EXPECT_EQ(WriteWkt(ReadWkt(text)), text);
    EXPECT_EQ(WriteWkt(PolygonSet()), "MULTIPOLYGON EMPTY");
}

TEST(WktWrite, FixedDecimalsCutTrailingZeros)
{
    EXPECT_EQ(vosta::FormatNumber(2.5, 4), "2.5");
    // Rounds to zero at two decimals, and the minus sign has to go with the digits: "0", not "-0".
    EXPECT_EQ(vosta::FormatNumber(-0.00001, 2), "0");
    EXPECT_EQ(vosta::FormatNumber(100.0, 3), "100");
    // -1.125 is exact in binary, so this is a true tie; the even last digit is expected, -1.12 and
    // not -1.13.
    EXPECT_EQ(vosta::FormatNumber(-1.125, 2), "-1.12");
}

TEST(WktWrite, LargeValuesWithManyDecimalsAreWrittenWhole)
{
    // 1e300 with 17 decimals needs more than 300 characters.
    const std::string text = vosta::FormatNumber(1e300, 17);
    // 1e300 has 301 digits before the point. With the point and 17 decimals it takes 319
    // characters before the trailing zeros are cut, and a buffer shorter than that would lose
    // digits.
    EXPECT_EQ(text.size(), 301u);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), 1e300);
    EXPECT_EQ(vosta::FormatNumber(-123456789012345.0, 17), "-123456789012345");
}

TEST(WktWrite, EmptyRingsAreLeftOut)
{
    PolygonSet set(2);
    set[0].holes.push_back({{1, 1}, {2, 1}, {2, 2}});  // no outer ring
    set[1].outer = {{0, 0}, {0, 3}, {3, 3}};
    set[1].holes.push_back({});
    // A polygon without an outer ring becomes EMPTY and its hole is not written. The empty hole of
    // the second polygon vanishes, and the closing point 0 0 is added.
    EXPECT_EQ(WriteWkt(set), "MULTIPOLYGON (EMPTY, ((0 0, 0 3, 3 3, 0 0)))");
    // The EMPTY member adds no polygon on reading, so a set of 2 comes back as 1.
    EXPECT_EQ(ReadWkt(WriteWkt(set)).size(), 1u);
}

TEST(WktRead, MessagesShowNoRawBytes)
{
    try
    {
        ReadWkt("POLYGON ((0 0, 1 0, 1 1, 0 0))\n\xC3\xA9\x07");
        FAIL();
    }
    catch (const WktError& error)
    {
        EXPECT_EQ(error.Line(), 2);
        EXPECT_EQ(error.Column(), 1);
        // Looks for the four printable characters \xC3, not for the byte itself, so that the
        // message can be shown on any terminal.
        EXPECT_NE(error.Message().find("\\xC3"), std::string::npos) << error.what();
    }
    try
    {
        ReadWkt("POLYGON ((0 0, 1 0, 1 1, 0 0)) \x07");
        FAIL();
    }
    catch (const WktError& error)
    {
        EXPECT_NE(error.Message().find("'\\x07'"), std::string::npos) << error.what();
    }
}

TEST(WktRead, DeepNestingIsRefusedNotFollowed)
{
    std::string text;
    // Nothing closes these levels. A reader that recursed through all 100000 before complaining
    // could run out of stack, so the limit has to act on the way in.
    for (int i = 0; i < 100000; ++i)
    {
        text += "GEOMETRYCOLLECTION (";
    }
    try
    {
        ReadWkt(text);
        FAIL();
    }
    catch (const WktError& error)
    {
        EXPECT_NE(error.Message().find("nested deeper"), std::string::npos) << error.what();
        // Each opening is 20 characters long, so the 65th starts at 1 + 64 * 20 = 1281: exactly 64
        // levels are followed and the next is refused.
        EXPECT_EQ(error.Column(), 1 + 64 * 20);
    }
    // 64 levels are fine.
    std::string ok;
    for (int i = 0; i < 64; ++i)
    {
        ok += "GEOMETRYCOLLECTION (";
    }
    // One closing parenthesis for each of the 64 openings.
    ok += "POLYGON ((0 0, 1 0, 1 1, 0 0))" + std::string(64, ')');
    EXPECT_EQ(ReadWkt(ok).size(), 1u);
}

struct MalformedCase
{
    // Becomes part of the test name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    const char* text;
    int line;
    int column;
    const char* message;  // a part of the expected message
};

class WktMalformed : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(WktMalformed, ReportsPositionAndExpectation)
{
    const MalformedCase& c = GetParam();
    try
    {
        ReadWkt(c.text);
        FAIL() << "no error for " << c.text;
    }
    catch (const WktError& error)
    {
        // EXPECT throughout, so that one run shows a wrong line, column and message together.
        EXPECT_EQ(error.Line(), c.line) << error.what();
        EXPECT_EQ(error.Column(), c.column) << error.what();
        EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.what();
    }
}

// The position depends on the kind of fault. A fault of a whole ring points at its opening
// parenthesis, as column 10 for UnclosedRing; a bad value points at its first character, as column
// 18 for the x in LetterForNumber; text that ends too soon points just past the end, as column 30
// after the 29 characters of MissingClosingParenthesis. When a text is edited, its column has to
// be counted again.
INSTANTIATE_TEST_SUITE_P(
    Table, WktMalformed,
    testing::Values(
        MalformedCase{"Empty", "  \n ", 2, 2, "empty input"},
        MalformedCase{"UnclosedRing", "POLYGON ((0 0, 1 0, 1 1, 0 1))", 1, 10, "not closed"},
        MalformedCase{"TooFewPoints", "POLYGON ((0 0, 1 0, 0 0))", 1, 10, "at least 4"},
        MalformedCase{"MissingClosingParenthesis", "POLYGON ((0 0, 1 0, 1 1, 0 0)", 1, 30,
                      "expected ',' or ')'"},
        MalformedCase{"MissingOpeningParenthesis", "POLYGON (0 0, 1 0, 1 1, 0 0))", 1, 10,
                      "expected '('"},
        MalformedCase{"LetterForNumber", "POLYGON ((0 0, 1 x, 1 1, 0 0))", 1, 18,
                      "expected a number but found 'x'"},
        MalformedCase{"NaN", "POLYGON ((0 0, 1 NaN, 1 1, 0 0))", 1, 18, "not a finite number"},
        MalformedCase{"Infinity", "POLYGON ((0 0, 1 0, -inf 1, 0 0))", 1, 21,
                      "not a finite number"},
        MalformedCase{"Overflow", "POLYGON ((0 0, 1 0, 1e400 1, 0 0))", 1, 21, "safe range"},
        MalformedCase{"BeyondSafeRange", "POLYGON ((0 0, 1 0, 1 2e15, 0 0))", 1, 23, "safe range"},
        MalformedCase{"TrailingGarbage", "POLYGON ((0 0, 1 0, 1 1, 0 0)) garbage", 1, 32,
                      "expected POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION"},
        MalformedCase{"UnknownGeometry", "LINESTRING (0 0, 1 1)", 1, 1, "found 'LINESTRING'"},
        MalformedCase{"FiveOrdinates", "POLYGON ((0 0 0 0 5, 1 0, 1 1, 0 0))", 1, 19,
                      "expected ',' or ')'"},
        MalformedCase{"DimensionTagTwice", "POLYGON Z Z ((0 0 0, 1 0 0, 1 1 0, 0 0 0))", 1, 11,
                      "expected '(' or EMPTY"},
        MalformedCase{"SridWithoutNumber", "SRID=;POLYGON ((0 0, 1 0, 1 1, 0 0))", 1, 6,
                      "expected an SRID number"},
        MalformedCase{"SridWithoutSemicolon", "SRID=4326 POLYGON ((0 0, 1 0, 1 1, 0 0))", 1, 11,
                      "expected ';'"},
        MalformedCase{"SecondLine", "POLYGON ((0 0, 1 0,\n 1 1, 0 0)),", 2, 12, "expected POLYGON"},
        MalformedCase{"MissingCoordinate", "POLYGON ((0 0, 1, 1 1, 0 0))", 1, 17,
                      "expected a number but found ','"},
        MalformedCase{"HexFloat", "POLYGON ((0x10 0, 1 0, 1 1, 0x10 0))", 1, 11,
                      "expected a number"},
        // A hole must lie inside its outer ring; the message names the polygon, the ring and a
        // point, and the position is the hole's.
        MalformedCase{"HoleWhollyOutside",
                      "POLYGON((0 0,30 0,30 20,0 20,0 0),(40 0,80 0,80 10,40 10,40 0))", 1, 35,
                      "polygon 1, ring 2: the hole is not inside its outer ring (its point (40 0) "
                      "lies outside it)"},
        MalformedCase{"HoleReachingOut",
                      "POLYGON((0 0,30 0,30 20,0 20,0 0),(10 5,10 10,40 10,40 5,10 5))", 1, 35,
                      "polygon 1, ring 2: the hole is not inside its outer ring"},
        // Every vertex inside (even on the outer ring), but an edge leaves it.
        MalformedCase{"HoleEdgeCrossingTwoNotches",
                      "POLYGON((0 0,10 0,10 10,7 10,6 4,5 10,4 10,3 4,2 10,0 10,0 0),"
                      "(1 6,9 6,9 5,1 5,1 6))",
                      1, 63, "it crosses the outer ring at"},
        MalformedCase{"HoleChordOutside",
                      "POLYGON((0 0,10 0,10 10,5 5,0 10,0 0),(0 10,10 10,5 1,0 10))", 1, 39,
                      "its point (5 10) lies outside it"},
        MalformedCase{"SecondHoleOfSecondPolygon",
                      "MULTIPOLYGON(((0 0,1 0,1 1,0 0)),\n((0 0,9 0,9 9,0 9,0 0),(1 1,2 1,2 2,1 1),"
                      "(5 5,12 5,12 6,5 5)))",
                      2, 42, "polygon 2, ring 3"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });
