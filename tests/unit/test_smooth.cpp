// Contour smoothing: the single removals on tiny fixtures (expected outline in the comments), and
// the operation through the engine on the console's test squares.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace
{

typedef std::pair<Coord, Coord> P;

// The vertices of a graph that must be one closed contour with two links at every node; an
// empty set when it is not.
std::set<P> Vertices(Graph* graph)
{
    std::set<P> out;
    for (const LPoint& p : ContourWalk(graph))
    {
        out.insert(P(p.XCoord(), p.YCoord()));
    }
    return out;
}

class SmoothTest : public EngineFixture<>
{
protected:
    // First member: the engine writes its log into the scratch directory, removed last.
    ScratchDir scratch;
};

TEST_F(SmoothTest, ContoursOfThreeLinksOrFewerAreLeftAlone)
{
    Graph triangle;
    AddContour(&triangle, {{0, 0}, {0, 100}, {1, 1}});
    EXPECT_FALSE(triangle.Smoothen(1000));
    EXPECT_EQ(triangle.LinkCount(), 3);
}

struct SmoothCase
{
    const char* name;
    std::vector<LPoint> contour;
    Coord aber;
    double maxLineMerge;      // user units (x 10000 grid units)
    std::vector<P> expected;  // the vertices left after smoothing to the end
    bool oneCall;             // compare after one call instead of repeating until no change
};

class SmoothCaseTest : public SmoothTest, public ::testing::WithParamInterface<SmoothCase>
{
};

TEST_P(SmoothCaseTest, LeavesTheExpectedOutline)
{
    const SmoothCase& c = GetParam();
    engine->ConfigureMaxLineMerge(c.maxLineMerge);
    Graph graph;
    AddContour(&graph, c.contour);
    const int before = graph.LinkCount();
    if (c.oneCall)
    {
        graph.Smoothen(c.aber);
    }
    else
    {
        for (int i = 0; i < 100 && graph.Smoothen(c.aber); ++i)
        {
            ASSERT_GE(graph.LinkCount(), 3) << "graph below three links after a change";
        }
        EXPECT_FALSE(graph.Smoothen(c.aber)) << "no further change";
    }
    EXPECT_LE(graph.LinkCount(), before);
    const std::set<P> expected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(Vertices(&graph), expected);
}

const std::vector<P> SQUARE = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};

// SQUARE with 249 collinear vertices on every side, every seventh of them entered twice: the
// first walk removes a long run of links, each of which must leave the contour and the list.
std::vector<LPoint> SquareFullOfEdgeVertices()
{
    const P corners[] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    std::vector<LPoint> contour;
    for (int side = 0; side < 4; ++side)
    {
        const P& a = corners[side];
        const P& b = corners[(side + 1) % 4];
        for (Coord i = 0; i < 250; ++i)
        {
            const LPoint p(a.first + (b.first - a.first) * i / 250,
                           a.second + (b.second - a.second) * i / 250);
            contour.push_back(p);
            if (i % 7 == 3)
                contour.push_back(p);
        }
    }
    return contour;
}

INSTANTIATE_TEST_SUITE_P(
    Removals, SmoothCaseTest,
    ::testing::Values(
        // (0,1000) (500,1000) (1000,1000): the middle vertex lies on the line of the top edge.
        SmoothCase{"VertexOnTheMiddleOfAnEdge",
                   {{0, 0}, {0, 1000}, {500, 1000}, {1000, 1000}, {1000, 0}},
                   0,
                   1000.0,
                   SQUARE,
                   true},
        // A vertex raised by 5 < aber 10 on a top edge of 1000 <= merge length: removed.
        SmoothCase{"RaisedVertexWithinTheAber",
                   {{0, 0}, {0, 1000}, {500, 1005}, {1000, 1000}, {1000, 0}},
                   10,
                   1000.0,
                   SQUARE,
                   false},
        // The same with a merge length of 500 grid units: the vertex stays.
        SmoothCase{"RaisedVertexBeyondTheMergeLength",
                   {{0, 0}, {0, 1000}, {500, 1005}, {1000, 1000}, {1000, 0}},
                   10,
                   0.05,
                   {{0, 0}, {0, 1000}, {500, 1005}, {1000, 1000}, {1000, 0}},
                   false},
        // (10,10) and (11,10) are one grid unit apart and their link comes first in the walk:
        // (10,10) absorbs (11,10), so the link after it now starts at (10,10).
        SmoothCase{"LinkOfLengthOne",
                   {{10, 10}, {11, 10}, {11, 0}, {0, 0}, {0, 10}},
                   0,
                   1000.0,
                   {{0, 0}, {0, 10}, {10, 10}, {11, 0}},
                   true},
        // A spike out to (500,2000) and straight back: the tip goes, then the doubled base.
        SmoothCase{
            "SpikeDoublingBack",
            {{0, 0}, {0, 1000}, {500, 1000}, {500, 2000}, {500, 1000}, {1000, 1000}, {1000, 0}},
            10,
            1000.0,
            SQUARE,
            false},
        // Both ends of the short link (1000,4)-(1010,0) pass the chord test; end is nearer its
        // chord (3.96 against 4): end goes. The merge length 1500 stops any second removal.
        SmoothCase{"ChordTestRemovesTheNearerEnd",
                   {{0, 0}, {1000, 4}, {1010, 0}, {2000, 0}, {2000, -1000}, {0, -1000}},
                   4,
                   0.15,
                   {{0, 0}, {1000, 4}, {2000, 0}, {2000, -1000}, {0, -1000}},
                   true},
        SmoothCase{"ChordTestRemovesTheNearerBegin",
                   {{0, 0}, {990, 0}, {1000, 4}, {2000, 0}, {2000, -1000}, {0, -1000}},
                   4,
                   0.15,
                   {{0, 0}, {1000, 4}, {2000, 0}, {2000, -1000}, {0, -1000}},
                   true},
        // Both at distance 4 exactly (chords along y = 4 and y = 8): begin goes.
        SmoothCase{"ChordTestTieRemovesBegin",
                   {{0, 4}, {1000, 8}, {1010, 4}, {2000, 8}, {2000, -1000}, {0, -1000}},
                   4,
                   0.15,
                   {{0, 4}, {1010, 4}, {2000, 8}, {2000, -1000}, {0, -1000}},
                   true},
        // Vertices closer than the aber to the vertex after next collapse onto it.
        SmoothCase{"CloseNeighbours",
                   {{0, 0}, {0, 1000}, {3, 1006}, {6, 1000}, {1000, 1000}, {1000, 0}},
                   10,
                   1000.0,
                   SQUARE,
                   false},
        // A notch 8 deep and 20 wide in the top edge (aber 10) is cut off.
        SmoothCase{
            "NotchInAnEdge",
            {{0, 0}, {0, 1000}, {490, 1000}, {500, 992}, {510, 1000}, {1000, 1000}, {1000, 0}},
            10,
            1000.0,
            SQUARE,
            false},
        SmoothCase{"ManyCollinearAndRepeatedVertices", SquareFullOfEdgeVertices(), 0, 1000.0,
                   SQUARE, false},
        // With aber 0 only exact collinear vertices go: the notch stays.
        SmoothCase{
            "NotchKeptWithoutAber",
            {{0, 0}, {0, 1000}, {490, 1000}, {500, 992}, {510, 1000}, {1000, 1000}, {1000, 0}},
            0,
            1000.0,
            {{0, 0}, {0, 1000}, {490, 1000}, {500, 992}, {510, 1000}, {1000, 1000}, {1000, 0}},
            false}),
    [](const ::testing::TestParamInfo<SmoothCase>& param)
    { return std::string(param.param.name); });

// A negative aber allows no more than 0 (it must not act as its absolute value).
TEST_F(SmoothTest, NegativeAberActsAsZero)
{
    Graph graph;
    AddContour(&graph, {{0, 0}, {0, 1000}, {500, 1005}, {1000, 1000}, {1000, 0}});
    EXPECT_FALSE(graph.Smoothen(-100));
    EXPECT_EQ(graph.LinkCount(), 5);
}

// ---- through the engine ----------------------------------------------------------------------

std::vector<std::vector<std::pair<double, double>>> ReadResults(Bool_Engine* engine)
{
    std::vector<std::vector<std::pair<double, double>>> out;
    while (engine->BeginResultPolygon())
    {
        out.emplace_back();
        while (engine->NextResultPoint())
        {
            out.back().emplace_back(engine->ResultPointX(), engine->ResultPointY());
        }
        engine->EndResultPolygon();
    }
    return out;
}

void AddPolygon(Bool_Engine* engine, int group,
                const std::vector<std::pair<double, double>>& points)
{
    ASSERT_TRUE(engine->BeginInputPolygon(group));
    for (const auto& p : points)
    {
        engine->AddInputPoint(p.first, p.second);
    }
    ASSERT_TRUE(engine->EndInputPolygon());
}

TEST_F(SmoothTest, ConsoleChoiceSevenListsTheSquaresUnchanged)
{
    const std::vector<std::pair<double, double>> a = {
        {100, 100}, {-100, 100}, {-100, -100}, {100, -100}};
    const std::vector<std::pair<double, double>> b = {{50, 50}, {-50, 50}, {-50, -50}, {50, -50}};
    AddPolygon(engine, GROUP_A, a);
    AddPolygon(engine, GROUP_B, b);
    EXPECT_TRUE(engine->ExecuteOperation(OPER_SMOOTHEN));
    const auto result = ReadResults(engine);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], b);
    EXPECT_EQ(result[1], a);
}

TEST_F(SmoothTest, GraphsSmoothedBelowThreeLinksAreDropped)
{
    // A sliver 5 grid units high and 10 user units long, with the aber 10 user units: it
    // collapses; the square next to it stays.
    AddPolygon(engine, GROUP_A, {{0, 0}, {0, 0.0005}, {10, 0.0005}, {10, 0}});
    AddPolygon(engine, GROUP_A, {{100, 100}, {-100, 100}, {-100, -100}, {100, -100}});
    EXPECT_TRUE(engine->ExecuteOperation(OPER_SMOOTHEN));
    const auto result = ReadResults(engine);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].size(), 4u);
    EXPECT_EQ(result[0][0], std::make_pair(100.0, 100.0));
}

// Inputs without area: the operation ends, drops what collapses and hands back only readable
// contours.
TEST_F(SmoothTest, DegenerateContoursEndReadable)
{
    const std::vector<std::vector<std::pair<double, double>>> inputs = {
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}},              // one point repeated
        {{0, 0}, {100, 0}},                                    // there and back
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}},          // collinear
        {{0, 0}, {100, 0}, {100, 100}, {100, 0}, {200, 0}},    // a spike on a line
        {{0, 0}, {0, 0.0001}, {0.0001, 0.0001}, {0.0001, 0}},  // one grid unit square
        {{0, 0}, {100, 100}, {100, 0}, {0, 100}},              // figure eight
    };
    for (const auto& input : inputs)
    {
        AddPolygon(engine, GROUP_A, input);
    }
    EXPECT_TRUE(engine->ExecuteOperation(OPER_SMOOTHEN));
    DL_Iter<Graph> it(engine->GetGraphList());
    for (it.tohead(); !it.hitroot(); it++)
    {
        if (it.item()->LinkCount() >= 3)
        {
            EXPECT_FALSE(Vertices(it.item()).empty()) << "not one closed contour";
        }
    }
    it.Unattach();
    ReadResults(engine);
    EXPECT_EQ(engine->ErrorCount(), 0);
}

}  // namespace
