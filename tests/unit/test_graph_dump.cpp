// Graph dumps: the exact text of "graph_file" and "intersection_file".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine.h"
#include "graph.h"
#include "link.h"
#include "node.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace
{

// Compares whole dump files with text put together by hand. DumpGraph and DumpIntersections append
// to files with fixed names in the current directory, so the fixture removes both before and after
// each test; text left by an earlier run would otherwise stand in front of the new. Tests build a
// graph, dump it once or more, and read the file back with Read. Flags supplies the block that
// follows a link whose flags are all 0.
class GraphDumpTest : public EngineFixture<>
{
protected:
    // As a member it exists before SetUp runs and until after TearDown, so the removals in both
    // happen during its lifetime.
    ScratchDir scratch;

    void SetUp() override
    {
        std::remove("graph_file");
        std::remove("intersection_file");
        EngineFixture::SetUp();
    }
    void TearDown() override
    {
        // The engine goes first, so the removal comes after anything written up to that point.
        EngineFixture::TearDown();
        std::remove("graph_file");
        std::remove("intersection_file");
    }
    static std::string Read(const char* name)
    {
        // Binary mode keeps line ends as they are in the file. A file that is missing or empty
        // reads as an empty string.
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The square (0,0) -> (0,100) -> (100,100) -> (100,0) -> (0,0).
    static void AddSquare(Graph& g) { AddContour(&g, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}); }
    // Only the group varies. The spacing is part of the expected text: "mark or" has a blank
    // before its number, the three-letter and longer mark names have none.
    static std::string Flags(int group)
    {
        return "    group  " + std::to_string(group) +
               "\n"
               "    bin    0\n"
               "    leftA  0\n"
               "    rightA 0\n"
               "    leftB  0\n"
               "    rightB 0\n"
               "    mark   0\n"
               "    mark or 0\n"
               "    mark and0\n"
               "    mark exor0\n"
               "    mark a_sub_b0\n"
               "    mark b_sub_a0\n"
               "\n";
    }
};

TEST_F(GraphDumpTest, EmptyGraphIsOneLine)
{
    Graph g;
    // Even without links the header line is written, by both dumps.
    g.DumpGraph(false);
    g.DumpIntersections();
    EXPECT_EQ(Read("graph_file"), "# graph\n");
    EXPECT_EQ(Read("intersection_file"), "# graph\n");
}

TEST_F(GraphDumpTest, SquareWithoutNodeLinks)
{
    Graph g;
    AddSquare(g);
    g.DumpGraph(false);
    std::string expected = "# graph\n";
    // No blank follows "linkbegin", but two follow "linkend"; the comparison is exact, so neither
    // may be tidied.
    expected += " linkbegin0 0\n linkend  0 100\n" + Flags(0);
    expected += " linkbegin0 100\n linkend  100 100\n" + Flags(0);
    expected += " linkbegin100 100\n linkend  100 0\n" + Flags(0);
    expected += " linkbegin100 0\n linkend  0 0\n" + Flags(0);
    EXPECT_EQ(Read("graph_file"), expected);
}

TEST_F(GraphDumpTest, SquareWithNodeLinksAndAppending)
{
    Graph g;
    AddSquare(g);
    // Shows up as -1 in the group lines.
    g.SetGroup(GROUP_B);
    g.DumpGraph(true);
    g.DumpGraph(false);
    // Each node lists its newest link first: at (0,0) the closing link, then the first.
    const std::string l0 = "   b   0 0   e   0 100\n";
    const std::string l1 = "   b   0 100   e   100 100\n";
    const std::string l2 = "   b   100 100   e   100 0\n";
    const std::string l3 = "   b   100 0   e   0 0\n";
    std::string linked = "# graph\n";
    // With node links on, each end is followed by the links of its node. A link is listed at both
    // its ends and each node is printed twice, so l0 to l3 occur four times each.
    linked += " linkbegin0 0\n" + l3 + l0 + " linkend  0 100\n" + l1 + l0 + Flags(-1);
    linked += " linkbegin0 100\n" + l1 + l0 + " linkend  100 100\n" + l2 + l1 + Flags(-1);
    linked += " linkbegin100 100\n" + l2 + l1 + " linkend  100 0\n" + l3 + l2 + Flags(-1);
    linked += " linkbegin100 0\n" + l3 + l2 + " linkend  0 0\n" + l3 + l0 + Flags(-1);
    std::string plain = "# graph\n";
    plain += " linkbegin0 0\n linkend  0 100\n" + Flags(-1);
    plain += " linkbegin0 100\n linkend  100 100\n" + Flags(-1);
    plain += " linkbegin100 100\n linkend  100 0\n" + Flags(-1);
    plain += " linkbegin100 0\n linkend  0 0\n" + Flags(-1);
    EXPECT_EQ(Read("graph_file"), linked + plain);
}

TEST_F(GraphDumpTest, FlagsAndNullLink)
{
    Graph g;
    Node* a = new Node(-5, 7);
    Node* b = new Node(-5, 8);
    VostaLink* loop = g.AddLink(a, b);
    // Pulls both ends onto (-5,7). A link that begins and ends at one node gets the extra
    // null_link line.
    a->Absorb(b);
    loop->SetBin(1);
    loop->SetRightA(1);
    loop->SetLeftB(1);
    loop->SetMark(1);
    // A mark is set where the result differs between the sides: or and exor are 1 on both, and is
    // 0 on both, while each subtraction is 1 on one side only.
    loop->SetOperationMarks();  // sides (A0,B1) against (A1,B0): only the two subtractions
    loop->SetLeftA(1);          // written after the marks: only the side line changes
    g.DumpGraph(false);
    const std::string expected =
        "# graph\n"
        " linkbegin-5 7\n"
        " linkend  -5 7\n"
        "     null_link \n"
        "    group  0\n"
        "    bin    1\n"
        "    leftA  1\n"
        "    rightA 1\n"
        "    leftB  1\n"
        "    rightB 0\n"
        "    mark   1\n"
        "    mark or 0\n"
        "    mark and0\n"
        "    mark exor0\n"
        "    mark a_sub_b1\n"
        "    mark b_sub_a1\n"
        "\n";
    EXPECT_EQ(Read("graph_file"), expected);
    // Takes out the loop, and the node left without links, before the graph itself is destroyed.
    g.RemoveLoopLinks();
}

TEST_F(GraphDumpTest, IntersectionsListJunctionsOncePerLinkBeginningThere)
{
    // Two squares sharing the corner (100,100): it has four links, two of which begin there.
    Graph g;
    // One node object used by both squares; two AddContour calls would have put two separate nodes
    // at this position.
    Node* shared = new Node(100, 100);
    Node* s1[4] = {new Node(0, 0), new Node(0, 100), shared, new Node(100, 0)};
    Node* s2[4] = {shared, new Node(100, 200), new Node(200, 200), new Node(200, 100)};
    for (int i = 0; i < 4; ++i)
    {
        g.AddLink(s1[i], s1[(i + 1) % 4]);
    }
    g.DumpIntersections();  // a simple polygon: no junction
    for (int i = 0; i < 4; ++i)
    {
        g.AddLink(s2[i], s2[(i + 1) % 4]);
    }
    // Appends a second header and one entry for each of the two links beginning at the corner,
    // hence the same entry twice.
    g.DumpIntersections();
    EXPECT_EQ(Read("intersection_file"),
              "# graph\n"
              "# graph\n"
              "4\n100 100\n\n"
              "4\n100 100\n\n");
}

TEST_F(GraphDumpTest, UnopenableFileGetsNothing)
{
    // A directory of that name cannot be opened for writing, so DumpGraph has to return without
    // output.
    ASSERT_EQ(mkdir("graph_file", 0700), 0);
    // The target does not exist, so opening through the link would create it; that is what the
    // stat call below looks for.
    ASSERT_EQ(symlink("dump_target", "intersection_file"), 0);
    Graph g;
    AddSquare(g);
    g.DumpGraph(true);
    g.DumpIntersections();
    struct stat info;
    EXPECT_NE(stat("dump_target", &info), 0);  // the link was not followed
    rmdir("graph_file");
    std::remove("intersection_file");
    std::remove("dump_target");
}

}  // namespace
