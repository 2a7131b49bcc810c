// End-to-end runs of the vosta tool on layers of features: every format in and out, WKT
// literals and the standard input, --each, dissolve and overlay against the same work done one
// feature at a time, -j 1 against -j 8, isvalid and make-valid, the measures, and malformed
// inputs that must fail cleanly.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "feature_compare.h"
#include "geojson.h"
#include "ogr.h"
#include "scratch_dir.h"
#include "wkb.h"
#include "wkt.h"

#ifndef VOSTA_TOOL_PATH
#error "VOSTA_TOOL_PATH must name the vosta executable"
#endif

namespace
{

// Cuts the compiler's __FILE__ at its last slash, so fixtures are found from this source's
// directory and not from where the test binary was started. If the build passes a relative source
// path, the result is relative too and resolves against the directory current at the time of use.
std::string DataPath(const std::string& name)
{
    const std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/../data/tool/" + name;
}

// Reads in binary mode so WKB bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error, so a caller that needs the file must check the status or the content
// itself.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child process opens it. An existing file of the same name is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

struct RunResult
{
    // Stays -1 for a run that did not exit by itself, for example one ended by a signal. 127 means
    // the child could not redirect its streams or start the tool, so neither can be mistaken for
    // the tool's own exit code 1.
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the tool in the current directory with args and input on its standard input.
RunResult RunTool(const std::vector<std::string>& args, const std::string& input = "")
{
    // Input and output go through files and not pipes, so the parent can wait first and read later
    // without either side blocking on a full pipe. The names are fixed, so two runs in the same
    // directory must not overlap in time.
    WriteFile(".stdin", input);
    std::vector<std::string> strings = {VOSTA_TOOL_PATH};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The loop must take references: argv stores pointers into these strings, and a copy would be
    // gone before execv reads it. For the same reason the strings vector must not change once argv
    // is filled.
    for (std::string& s : strings)
    {
        argv.push_back(&s[0]);
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int in = open(".stdin", O_RDONLY);
        const int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
        {
            // _exit ends the child without running the exit handlers or flushing the stdio buffers
            // it inherited from the test process, which would otherwise print buffered test output
            // a second time.
            _exit(127);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails, since a successful call replaces the process.
        _exit(127);
    }
    int status = 0;
    // The output files are complete only once the child has ended, so they are read after this
    // wait.
    waitpid(pid, &status, 0);
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(".stdout");
    result.err = ReadFile(".stderr");
    // Removed after each run, so that a test's directory keeps just its own inputs and the files
    // the tool was told to write.
    std::remove(".stdin");
    std::remove(".stdout");
    std::remove(".stderr");
    return result;
}

// A closing newline adds no extra entry, so "2\n4.5\n" gives two lines and an empty text gives
// none. An empty line in the middle is kept, which lets the size stand for the number of features
// written.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

/// A layer of count random overlapping boxes and triangles with a name and a group property.
std::string RandomLayerJson(unsigned seed, int count, double span)
{
    // The engine's sequence is fixed by the standard but the distributions' results are not, so
    // coordinates may differ between standard libraries. Tests on these layers therefore compare
    // the tool's results with each other and never with constants.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(0.0, span), size(0.5, 6.0);
    std::string out = "{\"type\": \"FeatureCollection\", \"features\": [";
    for (int i = 0; i < count; ++i)
    {
        // Two decimals keep the text exact: the stream prints six significant digits, and with
        // spans up to 60 and sizes up to 6 no coordinate needs more than four. A draw of 12.3456
        // becomes 12.35.
        const double x = std::round(place(random) * 100) / 100;
        const double y = std::round(place(random) * 100) / 100;
        const double w = std::round(size(random) * 100) / 100;
        const double h = std::round(size(random) * 100) / 100;
        std::ostringstream ring;
        // About a third of the shapes are right triangles with the right angle at x, y. Both kinds
        // run counterclockwise and repeat their first point to close the ring. As sizes start at
        // 0.5, none is degenerate.
        if (random() % 3 == 0)
        {
            ring << "[[" << x << "," << y << "],[" << x + w << "," << y << "],[" << x << ","
                 << y + h << "],[" << x << "," << y << "]]";
        }
        else
        {
            ring << "[[" << x << "," << y << "],[" << x + w << "," << y << "],[" << x + w << ","
                 << y + h << "],[" << x << "," << y + h << "],[" << x << "," << y << "]]";
        }
        // The group is drawn from the same generator after the shape, so adding, removing or
        // moving a draw changes every later feature of the layer. The ids count from 0 and so
        // equal the feature's index.
        out += std::string(i == 0 ? "\n" : ",\n") +
               "{\"type\": \"Feature\", \"properties\": " + "{\"id\": " + std::to_string(i) +
               ", \"group\": \"g" + std::to_string(random() % 4) +
               "\"}, \"geometry\": {\"type\": \"Polygon\", \"coordinates\": [" + ring.str() + "]}}";
    }
    return out + "\n]}\n";
}

/// Fixed settings, so that a run on one feature and a run on the whole layer use the same grid.
const std::vector<std::string> kGrid = {"--dgrid", "1000", "--max-line-merge", "1000"};

// Puts the grid settings in front of the command: {"or", a, b} becomes {"--dgrid", "1000",
// "--max-line-merge", "1000", "or", a, b}. Use it on both sides of a comparison, or the two runs
// may snap to different grids and differ in their last digits.
std::vector<std::string> With(std::vector<std::string> args)
{
    args.insert(args.begin(), kGrid.begin(), kGrid.end());
    return args;
}

// Fixture for the tests that read or write GeoJSON. A skip raised in SetUp keeps the test body
// from running, so the bodies need no check of their own.
class ToolFeatures : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!vosta::GeoJsonAvailable())
        {
            GTEST_SKIP() << "built without the JSON library";
        }
    }
    // The framework builds a new fixture object for each test, so each test gets its own instance.
    ScratchDir dir;
};

// ---------------------------------------------------------------------------------------------
// Formats through the tool

TEST_F(ToolFeatures, LayerTravelsThroughEveryFormatAndBack)
{
    const std::string parcels = DataPath("parcels.geojson");
    const vosta::Layer original = vosta::ReadGeoJson(ReadFile(parcels));
    // make-valid of valid polygons keeps them; it is the plainest operation that writes a layer.
    std::vector<std::string> chain = {"step.geojson", "step.wkb", "step.hex", "step.wkt"};
    if (vosta::OgrAvailable())
    {
        // The formats that keep properties come first. Once a layer has passed through WKB, hex or
        // WKT its properties are gone, and a later format could no longer be checked for them.
        chain = {"step.gpkg", "step.shp", "step.fgb", "step.geojson",
                 "step.wkb",  "step.hex", "step.wkt"};
    }
    std::string from = parcels;
    bool properties = true;
    for (const std::string& to : chain)
    {
        // Each step reads what the step before wrote, so a format is tested as output here and as
        // input in the next round, and a loss anywhere in the chain shows up in every later
        // comparison.
        const RunResult r = RunTool({"--each", "make-valid", from, "-o", to});
        ASSERT_EQ(r.status, 0) << from << " -> " << to << ": " << r.err;
        vosta::Layer back;
        // The result is read back with the library's readers, picked by extension. Names that
        // match none of these four are the GDAL formats.
        if (to.find(".geojson") != std::string::npos)
        {
            back = vosta::ReadGeoJson(ReadFile(to));
        }
        else if (to.find(".wkb") != std::string::npos)
        {
            back = vosta::ReadWkb(ReadFile(to));
        }
        else if (to.find(".hex") != std::string::npos)
        {
            back = vosta::ReadHexWkb(ReadFile(to));
        }
        else if (to.find(".wkt") != std::string::npos)
        {
            back = vosta::ReadWktLayer(ReadFile(to));
        }
        else
        {
            back = vosta::ReadOgr(to, "");
        }
        // Turns false at the first format without properties and stays false for the rest of the
        // chain. The pattern ".wk" matches both .wkb and .wkt.
        properties = properties && to.find(".wk") == std::string::npos &&
                     to.find(".hex") == std::string::npos;
        // Stops the test on a different count, because the loop below indexes both layers with the
        // same i.
        ASSERT_EQ(back.features.size(), original.features.size()) << to;
        for (std::size_t i = 0; i < original.features.size(); ++i)
        {
            vosta_test::ExpectSameGeometry(original.features[i].polygons, back.features[i].polygons,
                                           to);
            if (properties)
            {
                // Find gives a null pointer for an absent property, so this has to stop the test
                // before the dereferences that follow.
                ASSERT_NE(back.features[i].Find("name"), nullptr) << to;
                EXPECT_EQ(*back.features[i].Find("name"), *original.features[i].Find("name")) << to;
                EXPECT_EQ(*back.features[i].Find("rank"), *original.features[i].Find("rank")) << to;
            }
        }
        from = to;
    }
}

TEST_F(ToolFeatures, LiteralsStandardInputAndDroppedDimensions)
{
    // A WKT literal in place of a file, and GeoJSON on the standard input found by its content.
    const RunResult literal =
        RunTool({"and", "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))", "-"},
                "{\"type\": \"Polygon\", \"coordinates\": [[[2,2],[6,2],[6,6],[2,6],[2,2]]]}");
    ASSERT_EQ(literal.status, 0) << literal.err;
    // The squares 0..4 and 2..6 share the square from (2 2) to (4 4), whose area is 2 * 2 = 4.
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(literal.out)), 4.0, 1e-9);

    // Z coordinates are dropped with one warning, however many polygons carry them.
    const RunResult z = RunTool({"area", "-"},
                                "POLYGON Z ((0 0 1, 2 0 1, 2 2 1, 0 0 1))\n"
                                "SRID=4326;POLYGON Z ((0 0 1, 3 0 1, 3 3 1, 0 0 1))\n");
    ASSERT_EQ(z.status, 0) << z.err;
    // Each triangle is half of a square: 2 * 2 / 2 = 2 and 3 * 3 / 2 = 4.5. The SRID prefix on the
    // second line must be accepted and must not disturb the split into features.
    EXPECT_EQ(z.out, "2\n4.5\n");
    EXPECT_EQ(Lines(z.err).size(), 1u) << z.err;
    EXPECT_NE(z.err.find("Z and M coordinates were dropped"), std::string::npos);

    // Hex WKB on the standard input; -f names the output's format.
    const RunResult hex =
        RunTool({"-f", "hexwkb", "--each", "grow", "0", "-"},
                "01030000000100000004000000000000000000000000000000000000000000000000"
                "00F03F0000000000000000000000000000F03F000000000000F03F00000000000000"
                "000000000000000000\n");
    ASSERT_EQ(hex.status, 0) << hex.err;
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadHexWkb(hex.out).features[0].polygons), 0.5, 1e-9);
}

TEST_F(ToolFeatures, GeoJsonOutputFollowsTheRightHandRuleUnlessAsked)
{
    for (const char* orient : {"", "cw"})
    {
        // The input ring goes up, right and down, which is clockwise, so the default run passes
        // only if the tool reverses it.
        std::vector<std::string> args = {"-f",   "geojson", "--each",
                                         "grow", "0",       "POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0))"};
        if (orient[0] != '\0')
        {
            args.insert(args.begin(), {"--orient", orient});
        }
        const RunResult r = RunTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const double area =
            vosta::SignedArea(vosta::ReadGeoJson(r.out).features[0].polygons[0].outer);
        // Compares two truth values: the signed area must be positive by default and not positive
        // with cw.
        EXPECT_EQ(area > 0.0, orient[0] == '\0') << r.out;
    }
}

// One malformed input and the complaint it must cause.
struct BadInput
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    // The extension tells the tool the format, and a name containing "json" makes the case skip
    // when the JSON library is absent.
    const char* file;
    // A std::string and not a C string, because the WKB cases contain zero bytes.
    std::string content;
    // A fragment that must occur somewhere in the error output, not the whole message.
    const char* message;
};

// Does not derive from ToolFeatures, whose SetUp would also skip the WKB, hex and WKT cases in a
// build without the JSON library.
class ToolBadInput : public testing::TestWithParam<BadInput>
{
protected:
    ScratchDir dir;
};

TEST_P(ToolBadInput, FailsWithExitOneAndWritesNothing)
{
    const BadInput& c = GetParam();
    if (!vosta::GeoJsonAvailable() && std::string(c.file).find("json") != std::string::npos)
    {
        GTEST_SKIP() << "built without the JSON library";
    }
    WriteFile(c.file, c.content);
    const RunResult r = RunTool({"--each", "grow", "1", c.file, "-o", "out.geojson"});
    // Exactly 1, so that a run ended by a signal (-1) or a tool that did not start (127) does not
    // count as a clean failure.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    // The input error has to be found before the output file is created, or a failed run would
    // leave an empty or partial file behind.
    EXPECT_FALSE(Exists("out.geojson"));
}

// Positions count from 1. In JsonNotClosed, column 37 is the opening bracket of the first ring,
// not the end where closing fails. In HexNotHex, column 11 is the first Z after ten good digits,
// and in WktBadNumber, column 18 is the x. The WKB contents pass their lengths, 7 and 9, because a
// plain literal would end at its first zero byte. Edits to a content string must keep the expected
// position in step.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolBadInput,
    testing::Values(
        BadInput{"JsonSyntax", "in.geojson", "{\"type\": \"Feature\",\n \"geometry\": nul}",
                 "in.geojson:2:"},
        BadInput{"JsonNotClosed", "in.geojson",
                 "{\"type\": \"Polygon\", \"coordinates\": [[[0,0],[1,0],[1,1],[0,1]]]}",
                 "in.geojson:1:37: coordinates[0]: ring is not closed"},
        BadInput{"JsonPoint", "in.geojson", "{\"type\": \"Point\", \"coordinates\": [1, 2]}",
                 "Point is not supported"},
        BadInput{"JsonLinesForGrow", "in.geojson",
                 "{\"type\": \"LineString\", \"coordinates\": [[0,0],[1,1]]}", "only buffer reads"},
        BadInput{"WkbTruncated", "in.wkb", std::string("\x01\x03\x00\x00\x00\x01\x00", 7),
                 "in.wkb: byte 6: unexpected end of input"},
        BadInput{"WkbHugeCount", "in.wkb", std::string("\x01\x03\x00\x00\x00\xFF\xFF\xFF\x7F", 9),
                 "more than the remaining"},
        BadInput{"HexNotHex", "in.hex", "0103000000ZZ", "in.hex:1:11: expected a hexadecimal"},
        BadInput{"WktBadNumber", "in.wkt", "POLYGON ((0 0, 1 x, 1 1, 0 0))",
                 "in.wkt:1:18: expected a number"}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Many features against one feature at a time

TEST_F(ToolFeatures, EachGivesWhatEachFeatureGivesAlone)
{
    WriteFile("layer.geojson", RandomLayerJson(3, 12, 30.0));
    const vosta::Layer layer = vosta::ReadGeoJson(ReadFile("layer.geojson"));
    for (const char* op : {"grow", "shrink", "ring", "smooth"})
    {
        const RunResult all = RunTool(With({"--each", op, "0.5", "layer.geojson"}));
        ASSERT_EQ(all.status, 0) << all.err;
        const std::vector<std::string> lines = Lines(all.out);
        // One line per feature is required even where an operation such as shrink leaves nothing,
        // since line i is matched with feature i below.
        ASSERT_EQ(lines.size(), layer.features.size()) << op;
        for (std::size_t i = 0; i < layer.features.size(); ++i)
        {
            const RunResult one =
                RunTool(With({op, "0.5", vosta::WriteWkt(layer.features[i].polygons)}));
            ASSERT_EQ(one.status, 0) << one.err;
            // An exact text comparison, so the layer run may not let neighbouring features
            // influence each other, not even in the last digit. getline removed the newline, hence
            // it is added back.
            EXPECT_EQ(lines[i] + "\n", one.out) << op << ", feature " << i;
        }
    }
    // Properties are kept, feature by feature.
    const RunResult json = RunTool(With({"-f", "geojson", "--each", "grow", "1", "layer.geojson"}));
    const vosta::Layer grown = vosta::ReadGeoJson(json.out);
    ASSERT_EQ(grown.features.size(), layer.features.size());
    for (std::size_t i = 0; i < layer.features.size(); ++i)
    {
        EXPECT_EQ(*grown.features[i].Find("id"), *layer.features[i].Find("id"));
        EXPECT_GT(vosta::PolygonSetArea(grown.features[i].polygons),
                  vosta::PolygonSetArea(layer.features[i].polygons));
    }
}

TEST_F(ToolFeatures, DissolveGivesTheUnionOfEachGroup)
{
    WriteFile("layer.geojson", RandomLayerJson(5, 16, 20.0));
    const vosta::Layer layer = vosta::ReadGeoJson(ReadFile("layer.geojson"));
    const RunResult r =
        RunTool(With({"-f", "geojson", "dissolve", "--by", "group", "layer.geojson"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const vosta::Layer groups = vosta::ReadGeoJson(r.out);
    std::size_t seen = 0;
    for (const vosta::Feature& group : groups.features)
    {
        ASSERT_NE(group.Find("group"), nullptr);
        // All polygons of the group's members in one set. They may overlap, so the run below has
        // to merge them.
        vosta::PolygonSet members;
        for (const vosta::Feature& f : layer.features)
        {
            if (*f.Find("group") == *group.Find("group"))
            {
                members.insert(members.end(), f.polygons.begin(), f.polygons.end());
                // Counts matches over all groups. The final comparison with the layer's size fails
                // if a feature's group is missing from the output (too few) or if a group appears
                // twice (too many).
                ++seen;
            }
        }
        // The union with an empty operand merges the members among themselves and adds nothing.
        const RunResult alone =
            RunTool(With({"or", vosta::WriteWkt(members), "MULTIPOLYGON EMPTY"}));
        ASSERT_EQ(alone.status, 0) << alone.err;
        const vosta::PolygonSet expected = vosta::ReadWkt(alone.out);
        // Equal areas alone would also pass for two regions in different places, which is why the
        // symmetric difference is measured as well.
        EXPECT_NEAR(vosta::PolygonSetArea(group.polygons), vosta::PolygonSetArea(expected), 1e-6);
        // The same region: nothing in one that is not in the other.
        const RunResult x =
            RunTool(With({"xor", vosta::WriteWkt(group.polygons), vosta::WriteWkt(expected)}));
        EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(x.out)), 0.0, 1e-6);
    }
    EXPECT_EQ(seen, layer.features.size());

    // Without --by the whole layer forms one group, so one line comes out.
    const RunResult whole = RunTool(With({"dissolve", "layer.geojson"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(Lines(whole.out).size(), 1u);
}

TEST_F(ToolFeatures, OverlayGivesThePairwiseOperations)
{
    WriteFile("a.geojson", RandomLayerJson(7, 10, 20.0));
    WriteFile("b.geojson", RandomLayerJson(8, 10, 20.0));
    const vosta::Layer a = vosta::ReadGeoJson(ReadFile("a.geojson"));
    const vosta::Layer b = vosta::ReadGeoJson(ReadFile("b.geojson"));
    const RunResult r = RunTool(
        With({"-f", "geojson", "overlay", "--how", "intersection", "a.geojson", "b.geojson"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const vosta::Layer pieces = vosta::ReadGeoJson(r.out);
    // Every pair of features, one at a time, in the order of A and then B.
    std::size_t k = 0;
    for (std::size_t i = 0; i < a.features.size(); ++i)
    {
        for (std::size_t j = 0; j < b.features.size(); ++j)
        {
            const RunResult one = RunTool(With({"and", vosta::WriteWkt(a.features[i].polygons),
                                                vosta::WriteWkt(b.features[j].polygons)}));
            ASSERT_EQ(one.status, 0) << one.err;
            const vosta::PolygonSet expected = vosta::ReadWkt(one.out);
            // The overlay writes no piece for a pair that does not meet, so such a pair must not
            // advance k.
            if (expected.empty())
            {
                continue;
            }
            // Checked before the index is used, so a missing piece fails the test and does not
            // read past the end.
            ASSERT_LT(k, pieces.features.size());
            const vosta::Feature& piece = pieces.features[k++];
            // Both sides go through NormalSet before they are turned into text.
            EXPECT_EQ(vosta::WriteWkt(vosta_test::NormalSet(piece.polygons)),
                      vosta::WriteWkt(vosta_test::NormalSet(expected)));
            // Both layers have an id property, so the overlay tells them apart by suffix: _1 for
            // the first layer and _2 for the second.
            EXPECT_EQ(*piece.Find("id_1"), *a.features[i].Find("id"));
            EXPECT_EQ(*piece.Find("id_2"), *b.features[j].Find("id"));
        }
    }
    // Any piece left over belongs to no pair.
    EXPECT_EQ(k, pieces.features.size());

    // The other kinds keep the area identities: union = A + B - intersection (summed over
    // features), difference and xor as their parts.
    const auto area = [&](const std::string& how)
    {
        const RunResult o = RunTool(With({"overlay", "--how", how, "a.geojson", "b.geojson"}));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a lambda that returns a double.
        EXPECT_EQ(o.status, 0) << o.err;
        double sum = 0.0;
        for (const std::string& line : Lines(o.out))
        {
            sum += vosta::PolygonSetArea(vosta::ReadWkt(line));
        }
        return sum;
    };
    const double inter = area("intersection"), diff = area("difference");
    // Sums over features, not areas of the covered region: two identical boxes of area 4 count as
    // 8. The upper limits below rest on this.
    double sumA = 0.0, sumB = 0.0;
    for (const vosta::Feature& f : a.features)
    {
        sumA += vosta::PolygonSetArea(f.polygons);
    }
    for (const vosta::Feature& f : b.features)
    {
        sumB += vosta::PolygonSetArea(f.polygons);
    }
    const double x = area("xor"), u = area("union");
    // The union's pieces are those of the intersection plus those of the symmetric difference, so
    // three separate runs must agree.
    EXPECT_NEAR(u, x + inter, 1e-6);
    EXPECT_GE(diff, 0.0);
    // A difference can only take area away from A. The small allowance covers rounding in the
    // sums.
    EXPECT_LE(diff, sumA + 1e-9);
    EXPECT_LE(x, sumA + sumB + 1e-9);
}

TEST_F(ToolFeatures, OneThreadAndEightGiveTheSameBytes)
{
    WriteFile("a.geojson", RandomLayerJson(11, 150, 60.0));
    WriteFile("b.geojson", RandomLayerJson(12, 150, 60.0));
    // No fixed grid is needed here, as both runs get the same input and options except for -j.
    // Each command needs at least two entries, because the failure message prints the first two.
    const std::vector<std::vector<std::string>> commands = {
        {"--each", "grow", "0.75", "a.geojson"},
        {"dissolve", "--by", "group", "a.geojson"},
        {"overlay", "--how", "intersection", "a.geojson", "b.geojson"},
        {"overlay", "--how", "union", "a.geojson", "b.geojson"},
        {"isvalid", "a.geojson"},
    };
    for (const std::vector<std::string>& command : commands)
    {
        std::vector<std::string> one = {"-f", "geojson", "-j", "1"};
        std::vector<std::string> eight = {"-f", "geojson", "-j", "8"};
        one.insert(one.end(), command.begin(), command.end());
        eight.insert(eight.end(), command.begin(), command.end());
        const RunResult r1 = RunTool(one), r8 = RunTool(eight);
        ASSERT_EQ(r1.status, 0) << r1.err;
        ASSERT_EQ(r8.status, 0) << r8.err;
        // Two empty outputs would be equal too, so this keeps the next check from passing on
        // nothing.
        EXPECT_FALSE(r1.out.empty());
        // Compared as a truth value, so a failure prints the command and not two layers of 150
        // features or more.
        EXPECT_TRUE(r1.out == r8.out) << command[0] << " " << command[1];
    }
}

// ---------------------------------------------------------------------------------------------
// Validity and measures

TEST_F(ToolFeatures, IsValidNamesEachFaultAndItsPlace)
{
    const RunResult r = RunTool({"isvalid", DataPath("invalid.wkt")});
    // Finding invalid features is a result and not an error, so the exit code is still 0.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "feature 1: invalid: self-crossing at (5 5)\n"
              "feature 2: invalid: hole outside its shell at (20 20)\n"
              "feature 3: invalid: spike at (10 20)\n"
              "feature 4: invalid: ring of fewer than 4 points at (0 0)\n"
              "feature 5: valid\n");
    // make-valid of each is valid, and keeps the area that the even-odd rule gives.
    const RunResult fixed = RunTool({"--each", "make-valid", DataPath("invalid.wkt")});
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    // The repaired layer is fed back through the standard input, so isvalid judges exactly the
    // text that make-valid wrote.
    const RunResult again = RunTool({"isvalid", "-"}, fixed.out);
    EXPECT_EQ(again.out,
              "feature 1: valid\nfeature 2: valid\nfeature 3: valid\nfeature 4: valid\n"
              "feature 5: valid\n");
    const std::vector<std::string> lines = Lines(fixed.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(lines[0])), 50.0, 1e-9);   // two triangles
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(lines[1])), 104.0, 1e-9);  // both rings
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(lines[2])), 100.0, 1e-9);  // spike gone
    // A ring with too few points encloses nothing. Its feature stays as an empty geometry, keeping
    // the numbering intact, and the check above expects isvalid to call it valid.
    EXPECT_EQ(lines[3], "MULTIPOLYGON EMPTY");
}

TEST_F(ToolFeatures, IsValidOnRandomPolygonsAgreesWithMakeValid)
{
    // Random rings (often self-crossing): whatever isvalid says, make-valid's result is valid.
    std::mt19937 random(23);
    // Whole numbers on a small range make repeated points, overlapping edges and crossings on
    // vertices likely, which are the hard cases for a repair.
    std::uniform_int_distribution<int> coordinate(0, 20);
    std::string wkt;
    for (int i = 0; i < 40; ++i)
    {
        std::ostringstream ring;
        // Gives 3 to 7 points, since the remainder is 0 to 4. The first point is repeated at the
        // end, so each ring is closed and has at least four positions.
        const int n = 3 + static_cast<int>(random() % 5);
        int x0 = coordinate(random), y0 = coordinate(random);
        ring << "POLYGON ((" << x0 << " " << y0;
        for (int k = 1; k < n; ++k)
        {
            ring << ", " << coordinate(random) << " " << coordinate(random);
        }
        ring << ", " << x0 << " " << y0 << "))\n";
        wkt += ring.str();
    }
    const RunResult fixed = RunTool({"--each", "make-valid", "-"}, wkt);
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    const RunResult check = RunTool({"isvalid", "-"}, fixed.out);
    ASSERT_EQ(check.status, 0) << check.err;
    for (const std::string& line : Lines(check.out))
    {
        // The colon and space matter: "valid" alone would also be found inside ": invalid".
        EXPECT_NE(line.find(": valid"), std::string::npos) << line;
    }
}

TEST_F(ToolFeatures, MeasuresAndInfo)
{
    const std::string parcels = DataPath("parcels.geojson");
    EXPECT_EQ(RunTool({"area", parcels}).out, "96\n100\n31\n70\n");
    EXPECT_EQ(RunTool({"length", parcels}).out, "48\n40\n36\n34\n");
    EXPECT_EQ(RunTool({"count", parcels}).out, "4\n");
    // The counts are of different things: four features hold five polygons, so one feature has
    // several, and the seven rings are five shells plus two holes. The grid line's 1e-13 is one
    // unit divided by 10000000000000 points.
    const RunResult info = RunTool({"info", parcels});
    EXPECT_EQ(info.out,
              "layer: parcels\nfeatures: 4\npolygons: 5\nrings: 7 (2 holes)\nvertices: 28\n"
              "extent: 0 0, 44 10\n"
              "grid: 10000000000000 points per unit (results are multiples of 1e-13)\n");
    const RunResult version = RunTool({"-v", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("GeoJSON"), std::string::npos) << version.out;
}

TEST_F(ToolFeatures, BufferOfLines)
{
    const RunResult r = RunTool(With({"buffer", "1", "LINESTRING (0 0, 10 0)"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // A 10 by 2 band with two half discs of radius 1.
    EXPECT_NEAR(vosta::PolygonSetArea(vosta::ReadWkt(r.out)), 20.0 + 3.14159265, 0.05);
    // One argument may hold several geometries, one per line, and lines may be mixed with
    // polygons. With --each both must give a result line of their own.
    const RunResult each = RunTool(With({"--each", "buffer", "1",
                                         "LINESTRING (0 0, 10 0)\n"
                                         "POLYGON ((20 0, 22 0, 22 2, 20 2, 20 0))"}));
    ASSERT_EQ(each.status, 0) << each.err;
    EXPECT_EQ(Lines(each.out).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The README

TEST_F(ToolFeatures, GisSectionOfTheReadmeRunsAsWritten)
{
    if (!vosta::OgrAvailable())
    {
        GTEST_SKIP() << "built without GDAL";
    }
    // Three levels up from tests/data/tool is the root of the source tree.
    const std::string root = DataPath("../../..");
    const std::string readme = ReadFile(root + "/README.md");
    const std::size_t section = readme.find("### For GIS users");
    ASSERT_NE(section, std::string::npos);
    // The first shell block after the heading is the one that runs. The 6 added below is the
    // length of the opening fence with its newline.
    const std::size_t begin = readme.find("```sh\n", section);
    const std::size_t end = readme.find("```\n", begin + 6);
    ASSERT_NE(end, std::string::npos);
    namespace fs = std::filesystem;
    // The commands name their files relative to the root, so the samples are copied here and the
    // outputs do not land in the source tree.
    fs::copy(root + "/samples", "samples", fs::copy_options::recursive);
    // Made beforehand because one command writes docs/overlay.svg.
    fs::create_directory("docs");
    std::size_t commands = 0;
    for (const std::string& line : Lines(readme.substr(begin + 6, end - begin - 6)))
    {
        // Every line of the block must be a complete vosta command. A comment, a blank line or a
        // continued line in the README stops the test here.
        ASSERT_EQ(line.rfind("vosta ", 0), 0u) << line;
        // Replaces the five letters "vosta" with the path of the built tool and keeps the space
        // after them. The line goes through the shell, so quotes work as they do for a reader who
        // pastes it.
        const std::string command = std::string(VOSTA_TOOL_PATH) + line.substr(5) + " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << line;
        ++commands;
    }
    // Keeps the test from passing on a block that was emptied or on a different, shorter one.
    EXPECT_GE(commands, 10u);
    // The picture the README shows is the one its command draws.
    EXPECT_EQ(ReadFile("docs/overlay.svg"), ReadFile(root + "/docs/overlay.svg"));
    EXPECT_TRUE(Exists("pieces.shp"));
    EXPECT_TRUE(Exists("zones.geojson"));
}

}  // namespace
