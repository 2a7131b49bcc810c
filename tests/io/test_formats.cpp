// The feature formats: WKT additions, WKB and hex WKB, GeoJSON and the files of GDAL, each read
// back after writing, and tables of malformed inputs with the message and place they give.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "feature_compare.h"
#include "geojson.h"
#include "ogr.h"
#include "scratch_dir.h"
#include "wkb.h"
#include "wkt.h"

using vosta::Feature;
using vosta::FormatError;
using vosta::Layer;
using vosta::PolygonSet;
using vosta::ReadOptions;
using vosta::ReadReport;
using vosta::Value;

namespace
{

// Gives the corners anticlockwise and does not repeat the first one at the end. Rings in memory
// are held open like this throughout; the closing point exists only in the written formats.
vosta::Ring Square(double x, double y, double size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

/// Holes, a multipolygon and properties of every kind the formats share.
Layer Sample()
{
    // The three features carry the same four property names and kinds in the same order, so the
    // layer also fits table formats that have one set of columns for all rows.
    Layer layer;
    layer.name = "sample";
    Feature a;
    // The holes span 2 to 5 and 6 to 8 within a shell of 0 to 10, so they lie inside it and do not
    // touch. Readers that check holes must accept this layer.
    a.polygons.push_back({Square(0, 0, 10), {Square(2, 2, 3), Square(6, 6, 2)}});
    a.properties = {{"name", Value::MakeString("alpha")},
                    {"n", Value::MakeInteger(1)},
                    {"w", Value::MakeReal(2.5)},
                    {"ok", Value::MakeBool(true)}};
    Feature b;
    // Two separate parts, 20 to 24 and 30 to 38, with a hole only in the second. A reader that
    // attached the hole to the wrong part would be noticed.
    b.polygons.push_back({Square(20, 0, 4), {}});
    b.polygons.push_back({Square(30, 0, 8), {Square(31, 1, 2)}});
    // The comma and the quotes inside the name need escaping in text formats.
    b.properties = {{"name", Value::MakeString("beta, \"quoted\"")},
                    {"n", Value::MakeInteger(-7)},
                    {"w", Value::MakeReal(0.125)},
                    {"ok", Value::MakeBool(false)}};
    Feature c;
    c.polygons.push_back({{{-5.5, -5.25}, {-1.125, -5.25}, {-3, -0.75}}, {}});
    // The integer does not fit in 32 bits, and -1e-3 has no exact binary form, so a narrowed
    // column or a shortened decimal would change the value.
    c.properties = {{"name", Value::MakeString("gamma")},
                    {"n", Value::MakeInteger(1234567890123LL)},
                    {"w", Value::MakeReal(-1e-3)},
                    {"ok", Value::MakeBool(true)}};
    layer.features = {a, b, c};
    return layer;
}

// Binary mode keeps every byte as stored, with no newline translation. A file that cannot be
// opened gives an empty string rather than an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---------------------------------------------------------------------------------------------
// WKT additions

TEST(WktAdditions, ByteOrderMarkSridAndZAreAccepted)
{
    ReadReport report;
    ReadOptions options;
    options.report = &report;
    // The escape for the last byte of the mark ends at the S because S is not a hexadecimal digit.
    // A letter from A to F there would be swallowed into the escape.
    const PolygonSet set =
        vosta::ReadWkt("\xEF\xBB\xBFSRID=4326;POLYGON Z ((0 0 1, 4 0 2, 4 4 3, 0 0 1))", options);
    ASSERT_EQ(set.size(), 1u);
    // Four positions are written but three are kept: the reader drops the closing point that
    // repeats the first.
    EXPECT_EQ(set[0].outer.size(), 3u);
    EXPECT_EQ(set[0].outer[1].x, 4.0);
    EXPECT_EQ(set[0].outer[1].y, 0.0);
    EXPECT_TRUE(report.dropped_dimensions);
    EXPECT_EQ(report.srid, 4326);
}

TEST(WktAdditions, DimensionFormsGiveTheSamePolygon)
{
    const std::string plain = "POLYGON ((0 0, 4 0, 4 4, 0 0))";
    // The tag may be separate, joined to the type name or absent, and the extra numbers may be Z,
    // M or both. The multipolygon of one part fits too, because WriteWkt gets a set of polygons
    // either way.
    for (const char* text :
         {"POLYGON Z ((0 0 9, 4 0 9, 4 4 9, 0 0 9))", "POLYGON M ((0 0 9, 4 0 9, 4 4 9, 0 0 9))",
          "POLYGON ZM ((0 0 9 8, 4 0 9 8, 4 4 9 8, 0 0 9 8))",
          "POLYGONZ ((0 0 9, 4 0 9, 4 4 9, 0 0 9))", "POLYGON ((0 0 9, 4 0 9, 4 4 9, 0 0 9))",
          "MULTIPOLYGON Z (((0 0 9, 4 0 9, 4 4 9, 0 0 9)))"})
    {
        // A fresh report for each form, so that a flag set by an earlier form cannot make a later
        // one pass.
        ReadReport report;
        ReadOptions options;
        options.report = &report;
        EXPECT_EQ(vosta::WriteWkt(vosta::ReadWkt(text, options)),
                  vosta::WriteWkt(vosta::ReadWkt(plain)))
            << text;
        EXPECT_TRUE(report.dropped_dimensions) << text;
    }
    // The opposite case: with two numbers per position nothing is dropped, and the flag must stay
    // false.
    ReadReport report;
    ReadOptions options;
    options.report = &report;
    vosta::ReadWkt(plain, options);
    EXPECT_FALSE(report.dropped_dimensions);
}

TEST(WktAdditions, LayerKeepsOneFeaturePerGeometryAndLines)
{
    // Three geometries at the top level give three features. The members of the collection are not
    // split up: its polygon and its line go into one feature, and the EMPTY member adds no line.
    const Layer layer = vosta::ReadWktLayer(
        "POLYGON ((0 0, 1 0, 1 1, 0 0))\nLINESTRING (0 0, 5 5, 6 0)\n"
        "GEOMETRYCOLLECTION (POLYGON ((0 0, 1 0, 1 1, 0 0)), MULTILINESTRING ((0 0, 1 1), "
        "EMPTY))");
    ASSERT_EQ(layer.features.size(), 3u);
    EXPECT_EQ(layer.features[0].polygons.size(), 1u);
    ASSERT_EQ(layer.features[1].lines.size(), 1u);
    EXPECT_EQ(layer.features[1].lines[0].size(), 3u);
    EXPECT_EQ(layer.features[2].polygons.size(), 1u);
    EXPECT_EQ(layer.features[2].lines.size(), 1u);
}

TEST(WktAdditions, ShortRingsKeptOnlyWhenAsked)
{
    // Closed in the text, but only two points remain once the repeated one is dropped, too few for
    // a ring. The default refuses it, while keep_invalid hands it over with those two points.
    const std::string text = "POLYGON ((0 0, 1 0, 0 0))";
    EXPECT_THROW(vosta::ReadWkt(text), vosta::WktError);
    ReadOptions options;
    options.keep_invalid = true;
    const PolygonSet set = vosta::ReadWkt(text, options);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].outer.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// WKB

TEST(Wkb, KnownBytesOfBothOrders)
{
    // POLYGON ((0 0, 1 0, 1 1, 0 0)) as written by other tools, least significant byte first.
    const std::string little =
        "01030000000100000004000000000000000000000000000000000000000000000000"
        "00F03F0000000000000000000000000000F03F000000000000F03F00000000000000"
        "000000000000000000";
    // The header takes 13 bytes: byte order 01, type 3, one ring, four points. Four points of two
    // 8-byte doubles follow, which makes 77 bytes in all.
    const Layer a = vosta::ReadHexWkb(little);
    ASSERT_EQ(a.features.size(), 1u);
    ASSERT_EQ(a.features[0].polygons.size(), 1u);
    EXPECT_EQ(vosta::WriteWkt(a.features[0].polygons), "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))");
    vosta::WkbWriteOptions big;
    big.big_endian = true;
    const std::string bytes = vosta::WriteWkb(a.features[0], big);
    // The byte order 00 comes first, then type 3 with its most significant byte in front. The same
    // type reads 03000000 in the other order.
    EXPECT_EQ(vosta::ToHex(bytes.substr(0, 5)), "0000000003");
    EXPECT_EQ(vosta::WriteWkt(vosta::ReadWkb(bytes).features[0].polygons),
              vosta::WriteWkt(a.features[0].polygons));
    // Comparing the whole text fixes several choices of the writer at once: a single polygon is
    // written as type 3 and not as a multipolygon, the closing point is put back, digits are upper
    // case, and a newline ends the geometry.
    EXPECT_EQ(vosta::WriteHexWkb(a), little + "\n");
}

TEST(Wkb, ExtendedAndIsoDimensionsAndSrid)
{
    // EWKB: Polygon with the Z and SRID flags, SRID 3857, big-endian.
    std::string ewkb = "00A0000003" + std::string("00000F11") + "00000001" + "00000004";
    // Four points of x, y and z, where 4000000000000000 is 2.0 with the most significant byte
    // first. Every z is 2, so the points are (0 0), (2 0), (2 2) and (0 0) once z is gone. In the
    // header, 0F11 is 15 * 256 + 17 = 3857.
    const char* points[] = {"0000000000000000", "0000000000000000", "4000000000000000",
                            "4000000000000000", "0000000000000000", "4000000000000000",
                            "4000000000000000", "4000000000000000", "4000000000000000",
                            "0000000000000000", "0000000000000000", "4000000000000000"};
    for (const char* p : points)
    {
        ewkb += p;
    }
    ReadReport report;
    ReadOptions options;
    options.report = &report;
    const Layer layer = vosta::ReadHexWkb(ewkb, options);
    EXPECT_EQ(report.srid, 3857);
    EXPECT_TRUE(report.dropped_dimensions);
    EXPECT_EQ(vosta::WriteWkt(layer.features[0].polygons), "MULTIPOLYGON (((0 0, 2 0, 2 2, 0 0)))");

    // ISO: Polygon Z is type 1003.
    std::string iso = "01" + vosta::ToHex(std::string("\xEB\x03\x00\x00", 4));
    // One ring of four points, both counts with the least significant byte first to match the
    // leading 01.
    iso += "0100000004000000";
    // Triples of x, y and z. The z of 7 differs from every x and y, so a reader that took it for a
    // coordinate would change the polygon.
    const double coords[] = {0, 0, 7, 2, 0, 7, 2, 2, 7, 0, 0, 7};
    for (double c : coords)
    {
        // Takes the eight bytes of the double as memory holds them. They agree with the leading 01
        // on a machine that stores the least significant byte first.
        iso += vosta::ToHex(std::string(reinterpret_cast<const char*>(&c), 8));
    }
    ReadReport isoReport;
    // The options keep only a pointer, so the same options can be aimed at a new report, which
    // must live until the read is done.
    options.report = &isoReport;
    EXPECT_EQ(vosta::WriteWkt(vosta::ReadHexWkb(iso, options).features[0].polygons),
              "MULTIPOLYGON (((0 0, 2 0, 2 2, 0 0)))");
    EXPECT_TRUE(isoReport.dropped_dimensions);

    vosta::WkbWriteOptions write;
    // The number is given to the writer through its options, not through the feature, and comes
    // back through the report of the reader.
    write.srid = 4326;
    ReadReport back;
    options.report = &back;
    vosta::ReadWkb(vosta::WriteWkb(layer.features[0], write), options);
    EXPECT_EQ(back.srid, 4326);
}

TEST(Wkb, RandomLayersRoundTripInBothOrders)
{
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
    for (int round = 0; round < 50; ++round)
    {
        Layer layer;
        const int features = 1 + static_cast<int>(random() % 4);
        for (int f = 0; f < features; ++f)
        {
            Feature feature;
            // Zero polygons is a wanted outcome. With no line either, the feature is empty and
            // must still come back as a feature of its own, or the counts below would differ.
            const int polygons = static_cast<int>(random() % 3);
            for (int p = 0; p < polygons; ++p)
            {
                vosta::Polygon polygon;
                // The limit is drawn again at each test of the condition. The first pass always
                // runs, since the limit is at least 1, and r never gets past 3, so a polygon has
                // one to three rings.
                for (int r = 0; r < 1 + static_cast<int>(random() % 3); ++r)
                {
                    // The first ring becomes the outer one; each later ring is put into a hole
                    // appended for it. The same redrawn limit as above gives three to eight
                    // points, so no ring is too short.
                    vosta::Ring ring;
                    for (int v = 0; v < 3 + static_cast<int>(random() % 6); ++v)
                    {
                        ring.push_back({coordinate(random), coordinate(random)});
                    }
                    (r == 0 ? polygon.outer
                            : (polygon.holes.emplace_back(), polygon.holes.back())) = ring;
                }
                feature.polygons.push_back(polygon);
            }
            if (random() % 3 == 0)
            {
                // One feature may hold both polygons and a line, so the encoding has to carry
                // mixed content and still read back as one feature.
                feature.lines.push_back({{coordinate(random), 0.5}, {1.0, coordinate(random)}});
            }
            layer.features.push_back(feature);
        }
        for (bool bigEndian : {false, true})
        {
            vosta::WkbWriteOptions options;
            options.big_endian = bigEndian;
            std::string bytes;
            // The binary geometries are joined with nothing between them. The reader must find
            // where each one ends from its own counts and start a new feature there.
            for (const Feature& feature : layer.features)
            {
                bytes += vosta::WriteWkb(feature, options);
            }
            // Random holes need not lie inside their outer ring: this is about the encoding.
            ReadOptions lenient;
            lenient.keep_invalid = true;
            const Layer binary = vosta::ReadWkb(bytes, lenient);
            const Layer hex = vosta::ReadHexWkb(vosta::WriteHexWkb(layer, options), lenient);
            ASSERT_EQ(binary.features.size(), layer.features.size());
            ASSERT_EQ(hex.features.size(), layer.features.size());
            for (std::size_t i = 0; i < layer.features.size(); ++i)
            {
                // Exact doubles, the same rings in the same order.
                EXPECT_EQ(vosta::WriteWkt(binary.features[i].polygons),
                          vosta::WriteWkt(layer.features[i].polygons));
                EXPECT_EQ(vosta::WriteWkt(hex.features[i].polygons),
                          vosta::WriteWkt(layer.features[i].polygons));
                // Lines are compared by number only; their coordinates are not checked here.
                EXPECT_EQ(binary.features[i].lines.size(), layer.features[i].lines.size());
            }
        }
    }
}

// One row of the table. The name becomes part of the test name, so it must be unique and made of
// letters and digits. The message is a fragment that must occur in the error, not the full text.
struct MalformedWkb
{
    const char* name;
    std::string hex;
    const char* message;
};

class WkbMalformed : public testing::TestWithParam<MalformedWkb>
{
};

TEST_P(WkbMalformed, IsRefusedWithItsReason)
{
    const MalformedWkb& c = GetParam();
    try
    {
        // If this returns, FAIL reports the accepted input and leaves the test. An exception of
        // another type is not caught here, so it also fails the test.
        vosta::ReadHexWkb(c.hex);
        FAIL() << "accepted " << c.hex;
    }
    catch (const FormatError& error)
    {
        EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.what();
        EXPECT_EQ(error.Line(), 1);
    }
}

// A polygon header, one ring of n points.
std::string RingHeader(const char* count)
{
    // Builds the hex of byte order 01, type 3 and a ring count of 1. The count must be eight
    // digits with the least significant byte first: 04000000 is 4 and FFFFFF7F is 2147483647.
    return std::string("0103000000") + "01000000" + count;
}

// Each input should have one fault, so that the expected message is the first that applies.
// NotClosed runs (0 0), (1 0), (1 1), (1 0), ending away from its start. NaN has one bad double
// and seven zeros, just enough for four points. TrailingBytes is an empty multipolygon of nine
// bytes plus one more. B80B0000 is type 3000, a dimension prefix with no geometry type behind it.
INSTANTIATE_TEST_SUITE_P(
    Table, WkbMalformed,
    testing::Values(
        MalformedWkb{"Empty", "", "empty input"},
        MalformedWkb{"BadByteOrder", "0203000000", "byte order must be 0 or 1"},
        MalformedWkb{"Truncated", "01030000", "unexpected end of input"},
        MalformedWkb{"UnknownType", "0109000000", "unknown geometry type 9"},
        MalformedWkb{"Point", "0101000000" + std::string(32, '0'), "Point is not supported"},
        MalformedWkb{"HugeRingCount", "0103000000FFFFFFFF", "more than the remaining"},
        MalformedWkb{"HugePointCount", RingHeader("FFFFFF7F"), "more than the remaining"},
        MalformedWkb{"NotClosed",
                     RingHeader("04000000") + std::string(32, '0') + "000000000000F03F" +
                         std::string(16, '0') + "000000000000F03F000000000000F03F" +
                         "000000000000F03F" + std::string(16, '0'),
                     "not closed"},
        MalformedWkb{"ShortRing", RingHeader("01000000") + std::string(32, '0'), "at least 4"},
        MalformedWkb{"NaN", RingHeader("04000000") + "000000000000F87F" + std::string(112, '0'),
                     "not a finite number"},
        MalformedWkb{"WrongPartType", "010600000001000000" + std::string("0102000000") + "00000000",
                     "a Polygon was expected here, not a LineString"},
        MalformedWkb{"TrailingBytes", "01060000000000000000", "bytes left after the geometry"},
        MalformedWkb{"OddDigits", "010", "odd number of hexadecimal digits"},
        MalformedWkb{"NotHex", "01Z3", "expected a hexadecimal digit but found 'Z'"},
        MalformedWkb{"TooManyDimensions", "01B80B0000", "unknown geometry type 3000"}),
    [](const testing::TestParamInfo<MalformedWkb>& info) { return info.param.name; });

TEST(Wkb, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    std::string hex;
    // Each step opens a collection of one member, and the empty collection after the loop closes
    // the chain. The input is well formed, so depth is the only ground for refusing it.
    for (int i = 0; i < 200; ++i)
    {
        hex += "010700000001000000";
    }
    hex += "010700000000000000";
    try
    {
        vosta::ReadHexWkb(hex);
        FAIL();
    }
    catch (const FormatError& error)
    {
        // The wording is checked because another FormatError, such as one for truncated input,
        // would not prove that the depth limit acted.
        EXPECT_NE(error.Message().find("nested deeper than 64"), std::string::npos);
    }
}

TEST(Wkb, BinaryFaultsGiveTheByteOffset)
{
    try
    {
        // The length is passed because the literal contains zero bytes and would otherwise end at
        // the first. One byte of order and four of type leave three bytes for a count that needs
        // four.
        vosta::ReadWkb(std::string("\x01\x03\x00\x00\x00\x01\x00\x00", 8));
        FAIL();
    }
    catch (const FormatError& error)
    {
        EXPECT_EQ(error.Line(), 0);
        EXPECT_EQ(error.Column(), 6);  // the count begins at the sixth byte, and is cut short
    }
}

// ---------------------------------------------------------------------------------------------
// GeoJSON

class GeoJson : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so tests on this fixture need no
        // check of their own.
        if (!vosta::GeoJsonAvailable())
        {
            GTEST_SKIP() << "built without the JSON library";
        }
    }
};

TEST_F(GeoJson, SampleRoundTripsWithOrderedPropertiesAndRightHandRule)
{
    const Layer layer = Sample();
    const std::string text = vosta::WriteGeoJson(layer);
    const Layer back = vosta::ReadGeoJson(text);
    // The comparison must accept rings that were turned round: the holes of the sample are
    // anticlockwise, yet they come back clockwise, as checked below.
    vosta_test::ExpectSameLayer(layer, back, "GeoJSON");
    EXPECT_EQ(back.name, "sample");
    ASSERT_EQ(back.features[0].properties.size(), 4u);
    EXPECT_EQ(back.features[0].properties[0].name, "name");  // order kept, not sorted
    EXPECT_EQ(back.features[0].properties[3].name, "ok");
    // Outer rings anticlockwise, holes clockwise as written.
    for (const Feature& f : back.features)
    {
        for (const vosta::Polygon& p : f.polygons)
        {
            // The signed area is positive for an anticlockwise ring and negative for a clockwise
            // one.
            EXPECT_GT(vosta::SignedArea(p.outer), 0.0);
            for (const vosta::Ring& h : p.holes)
            {
                EXPECT_LT(vosta::SignedArea(h), 0.0);
            }
        }
    }
    // The reversed setting shows that the reader keeps the direction found in the text. If it put
    // rings in order itself, this area would be positive again.
    vosta::GeoJsonWriteOptions clockwise;
    clockwise.outer_clockwise = true;
    const Layer cw = vosta::ReadGeoJson(vosta::WriteGeoJson(layer, clockwise));
    EXPECT_LT(vosta::SignedArea(cw.features[0].polygons[0].outer), 0.0);
}

TEST_F(GeoJson, EveryTopLevelFormAndNestedProperties)
{
    // A geometry with no Feature around it becomes a layer of one feature.
    const Layer bare =
        vosta::ReadGeoJson("{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1,0],[1,1],[0,0]]]}");
    ASSERT_EQ(bare.features.size(), 1u);
    EXPECT_EQ(bare.features[0].polygons.size(), 1u);

    ReadReport report;
    ReadOptions options;
    options.report = &report;
    // The members of the collection are gathered into the polygons and lines of a single feature.
    // Only the multipolygon has a third number, and that is enough to set the flag for the whole
    // read.
    const Layer feature = vosta::ReadGeoJson(
        "\xEF\xBB\xBF{\"type\": \"Feature\", \"properties\": {\"tags\": [1, \"a\"], \"o\": "
        "{\"k\": null}, \"big\": 18446744073709551615},\n \"geometry\": {\"type\": "
        "\"GeometryCollection\", \"geometries\": [{\"type\": \"MultiPolygon\", \"coordinates\": "
        "[[[[0,0,5],[1,0,5],[1,1,5],[0,0,5]]]]}, {\"type\": \"LineString\", \"coordinates\": "
        "[[0,0],[3,4]]}]}}",
        options);
    ASSERT_EQ(feature.features.size(), 1u);
    const Feature& f = feature.features[0];
    EXPECT_EQ(f.polygons.size(), 1u);
    EXPECT_EQ(f.lines.size(), 1u);
    EXPECT_TRUE(report.dropped_dimensions);
    ASSERT_NE(f.Find("tags"), nullptr);
    EXPECT_EQ(f.Find("tags")->kind, Value::Kind::Json);
    // Arrays and objects are kept as compact JSON text, so the space after the comma in the input
    // is gone.
    EXPECT_EQ(f.Find("tags")->text, "[1,\"a\"]");
    EXPECT_EQ(f.Find("o")->text, "{\"k\":null}");
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer, so it is kept as a
    // real number.
    EXPECT_EQ(f.Find("big")->kind, Value::Kind::Real);

    // Nested values are written back as JSON, not as strings.
    const Layer again = vosta::ReadGeoJson(vosta::WriteGeoJson(feature));
    EXPECT_EQ(again.features[0].Find("tags")->text, "[1,\"a\"]");
    EXPECT_EQ(again.features[0].lines.size(), 1u);

    // Null is allowed for both members. The feature is kept without shapes, so the number of
    // features still matches the input.
    const Layer nullGeometry = vosta::ReadGeoJson(
        "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", "
        "\"geometry\": null, \"properties\": null}]}");
    ASSERT_EQ(nullGeometry.features.size(), 1u);
    EXPECT_TRUE(nullGeometry.features[0].polygons.empty());
}

struct MalformedJson
{
    const char* name;
    const char* text;
    // Line and column count from 1 and point at the value at fault. When a member is missing there
    // is no such value, and they point at the start of the object that lacks it.
    int line;
    int column;
    const char* message;
};

class GeoJsonMalformed : public testing::TestWithParam<MalformedJson>
{
};

TEST_P(GeoJsonMalformed, IsRefusedWithItsPlace)
{
    // This suite has its own fixture without a SetUp, so it makes the check itself.
    if (!vosta::GeoJsonAvailable())
    {
        GTEST_SKIP() << "built without the JSON library";
    }
    const MalformedJson& c = GetParam();
    try
    {
        vosta::ReadGeoJson(c.text);
        FAIL() << "accepted " << c.text;
    }
    catch (const FormatError& error)
    {
        EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.what();
        EXPECT_EQ(error.Line(), c.line) << error.what();
        EXPECT_EQ(error.Column(), c.column) << error.what();
    }
}

// Changing a text moves its column. In PositionTooShort the coordinates open at column 36, the
// ring at 37 and the first position at 38, so [1] starts at 44. In Syntax the column is that of
// the bracket after the stray comma, on the second line. BeyondRange and NumberOverflow differ in
// that 1e16 still fits a double while 1e999 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, GeoJsonMalformed,
    testing::Values(
        MalformedJson{"Empty", "", 1, 1, "invalid JSON"},
        MalformedJson{"Syntax", "{\"type\": \"Polygon\",\n  \"coordinates\": [[[0,0],]]}", 2, 26,
                      "invalid JSON"},
        MalformedJson{"NotAnObject", "[1, 2]", 1, 1, "expected a GeoJSON object"},
        MalformedJson{"NoType", "{\"coordinates\": []}", 1, 1, "has no \"type\""},
        MalformedJson{"TypeNotString", "{\"type\": 5}", 1, 10, "\"type\" must be a string"},
        MalformedJson{"UnknownType", "{\"type\": \"Circle\"}", 1, 10, "unknown geometry type"},
        MalformedJson{"Point", "{\"type\": \"Point\", \"coordinates\": [0, 0]}", 1, 10,
                      "Point is not supported"},
        MalformedJson{"NoCoordinates", "{\"type\": \"Polygon\"}", 1, 1, "no \"coordinates\""},
        MalformedJson{"FeaturesNotArray", "{\"type\": \"FeatureCollection\", \"features\": {}}", 1,
                      43, "features: \"features\" must be an array"},
        MalformedJson{"FeatureOfWrongType",
                      "{\"type\": \"FeatureCollection\", \"features\": [\n {\"type\": "
                      "\"Polygon\"}]}",
                      2, 11, "features[0].type: expected a Feature"},
        MalformedJson{"PropertiesNotObject",
                      "{\"type\": \"Feature\", \"geometry\": null, \"properties\": 3}", 1, 53,
                      "\"properties\" must be an object"},
        MalformedJson{"PositionTooShort",
                      "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1],[1,1],[0,0]]]}", 1, 44,
                      "coordinates[0][1]: a position must be an array of at least 2"},
        MalformedJson{"CoordinateNotNumber",
                      "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1,\"x\"],[1,1],[0,0]]]}",
                      1, 47, "coordinates[0][1][1]: a coordinate must be a number"},
        MalformedJson{"BeyondRange",
                      "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1e16,0],[1,1],[0,0]]]}", 1,
                      45, "safe range"},
        MalformedJson{"RingNotClosed",
                      "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1,0],[1,1],[0,1]]]}", 1,
                      37, "coordinates[0]: ring is not closed"},
        MalformedJson{"RingTooShort",
                      "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1,0],[0,0]]]}", 1, 37,
                      "needs at least 4"},
        MalformedJson{"HoleOutsideShell",
                      "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[4,0],[4,4],[0,0]], "
                      "[[5,5],[6,5],[6,6],[5,5]]]}",
                      1, 64, "coordinates[1]: the hole is not inside its outer ring"},
        MalformedJson{"NumberOverflow",
                      "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1e999,0],[1,1],[0,0]]]}",
                      1, 45, "a number beyond the range of a double"},
        MalformedJson{"LineOfOnePoint", "{\"type\": \"LineString\", \"coordinates\": [[0,0]]}", 1,
                      39, "coordinates: a line string needs at least 2"}),
    [](const testing::TestParamInfo<MalformedJson>& info) { return info.param.name; });

TEST_F(GeoJson, DeepCollectionsAreRefused)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
    {
        text += "{\"type\": \"GeometryCollection\", \"geometries\": [";
    }
    // Closes every level, leaving an empty list in the innermost collection. The text is valid
    // JSON, so the refusal comes from the nesting and not from the syntax.
    for (int i = 0; i < 100; ++i)
    {
        text += "]}";
    }
    EXPECT_THROW(vosta::ReadGeoJson(text), FormatError);
}

// ---------------------------------------------------------------------------------------------
// GDAL

struct OgrCase
{
    const char* name;
    // The extension matters: the test expects the driver to be found from this name alone.
    const char* file;
    const char* driver;
};

class OgrRoundTrip : public testing::TestWithParam<OgrCase>
{
};

TEST_P(OgrRoundTrip, SampleComesBackTheSame)
{
    if (!vosta::OgrAvailable())
    {
        GTEST_SKIP() << "built without GDAL";
    }
    ScratchDir dir;
    const OgrCase& c = GetParam();
    // The write below names its driver outright, so the choice by extension would go untested
    // without this line.
    EXPECT_EQ(vosta::OgrDriverForPath(c.file), c.driver);
    const Layer layer = Sample();
    vosta::WriteOgr(layer, c.file, c.driver, "");
    Layer back = vosta::ReadOgr(c.file, "");
    if (std::string(c.driver) == "ESRI Shapefile")
    {
        // dBase has no boolean field that GDAL writes: booleans come back as 0 and 1.
        for (Feature& f : back.features)
        {
            Value* ok = nullptr;
            for (vosta::Property& p : f.properties)
            {
                // Keeps the address of the property named ok and otherwise leaves the pointer as
                // it was. Both loops run over references, so the address leads into the layer
                // itself and the assignment below changes what is compared.
                ok = p.name == "ok" ? &p.value : ok;
            }
            ASSERT_NE(ok, nullptr);
            // Checked before the value is replaced, so that a field of another kind is not hidden
            // by the conversion.
            ASSERT_EQ(ok->kind, Value::Kind::Integer);
            *ok = Value::MakeBool(ok->integer != 0);
        }
    }
    vosta_test::ExpectSameLayer(layer, back, c.name);
    // The same bytes from memory, as a file piped into the tool.
    if (std::string(c.driver) != "ESRI Shapefile")
    {
        vosta_test::ExpectSameLayer(layer, vosta::ReadOgrBytes(ReadFile(c.file), ""),
                                    std::string(c.name) + " from memory");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OgrRoundTrip,
                         testing::Values(OgrCase{"GeoPackage", "sample.gpkg", "GPKG"},
                                         OgrCase{"Shapefile", "sample.shp", "ESRI Shapefile"},
                                         OgrCase{"FlatGeobuf", "sample.fgb", "FlatGeobuf"}),
                         [](const testing::TestParamInfo<OgrCase>& info)
                         { return info.param.name; });

TEST(Ogr, LayersByNameAndClearFaults)
{
    if (!vosta::OgrAvailable())
    {
        GTEST_SKIP() << "built without GDAL";
    }
    ScratchDir dir;
    vosta::WriteOgr(Sample(), "named.gpkg", "GPKG", "parcels");
    EXPECT_EQ(vosta::ReadOgr("named.gpkg", "parcels").features.size(), 3u);
    try
    {
        // The file is valid and has one layer, so only the name is wrong. The error must also list
        // the layers that do exist.
        vosta::ReadOgr("named.gpkg", "roads");
        FAIL();
    }
    catch (const FormatError& error)
    {
        EXPECT_NE(std::string(error.what()).find("no layer named 'roads' (layers: parcels)"),
                  std::string::npos)
            << error.what();
    }
    {
        // The stream is a temporary, destroyed at the end of the statement, so the text is written
        // out and the file closed before it is read.
        std::ofstream("garbage.gpkg") << "not a database";
    }
    // The extension fits a known driver but the content does not, so the failure must come from
    // opening the file. The next line covers a file that does not exist at all.
    EXPECT_THROW(vosta::ReadOgr("garbage.gpkg", ""), FormatError);
    EXPECT_THROW(vosta::ReadOgr("missing.gpkg", ""), FormatError);
    EXPECT_THROW(vosta::WriteOgr(Sample(), "x.bin", "NoSuchDriver", ""), FormatError);
    // DXF holds shapes while GTiff holds images, so a driver known to GDAL is not enough: it must
    // be one for vector data.
    EXPECT_TRUE(vosta::OgrIsVectorDriver("DXF"));
    EXPECT_FALSE(vosta::OgrIsVectorDriver("GTiff"));
}

TEST(Ogr, SridTravels)
{
    if (!vosta::OgrAvailable())
    {
        GTEST_SKIP() << "built without GDAL";
    }
    ScratchDir dir;
    Layer layer = Sample();
    // Here the number belongs to the layer, both when writing and after reading, whereas the WKT
    // and WKB tests above get it from the report.
    layer.srid = 3857;
    vosta::WriteOgr(layer, "srid.gpkg", "GPKG", "");
    EXPECT_EQ(vosta::ReadOgr("srid.gpkg", "").srid, 3857);
}

}  // namespace
