// Offset joins, arcs, ring tracing, correction and rings: the geometry of each piece on small
// fixtures, then the whole operations through the engine on the console's test squares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "graph.h"
#include "graph_list.h"
#include "line.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"
#include "polygon_set.h"
#include "recording_engine.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace
{

// Remembers every progress text and reported error before the base class handles it.
struct P
{
    Coord x;
    Coord y;
};

// Twice the signed area of a walked contour (negative when clockwise, y up).
double TwiceArea(const std::vector<P>& ring)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const P& a = ring[i];
        const P& b = ring[(i + 1) % ring.size()];
        twice += static_cast<double>(a.x) * static_cast<double>(b.y) -
                 static_cast<double>(b.x) * static_cast<double>(a.y);
    }
    return twice;
}

double Distance(P a, P b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

class OffsetTest : public EngineFixture<ForwardingEngine>
{
protected:
    // First member: the engine writes its log into the scratch directory, removed last.
    ScratchDir scratch;

    // The console's test polygons: A the square of side 200, B the square of side 100 in it.
    void AddTestSquares()
    {
        AddPolygon(GROUP_A, {{100, 100}, {-100, 100}, {-100, -100}, {100, -100}});
        AddPolygon(GROUP_B, {{50, 50}, {-50, 50}, {-50, -50}, {50, -50}});
    }

    void AddPolygon(int group, const std::vector<vosta::PointD>& points)
    {
        ASSERT_TRUE(engine->BeginInputPolygon(group));
        for (const vosta::PointD& p : points)
        {
            ASSERT_TRUE(engine->AddInputPoint(p.x, p.y));
        }
        ASSERT_TRUE(engine->EndInputPolygon());
    }

    // Every result graph must be one closed contour with two links at every node (what the
    // result reader needs); returns the points as the engine hands them out.
    std::vector<std::vector<vosta::PointD>> ReadRaw()
    {
        std::vector<std::vector<vosta::PointD>> out;
        DL_Iter<Graph> it(engine->GetGraphList());
        for (it.tohead(); !it.hitroot(); it++)
        {
            EXPECT_FALSE(ContourWalkOf<P>(it.item()).empty()) << "result graph is not one contour";
            EXPECT_EQ(CheckGraphStructure(it.item(), GraphPhase::Extracted).Message(), "");
        }
        it.Unattach();
        while (engine->BeginResultPolygon())
        {
            std::vector<vosta::PointD> points;
            while (engine->NextResultPoint())
            {
                points.push_back({engine->ResultPointX(), engine->ResultPointY()});
            }
            engine->EndResultPolygon();
            out.push_back(points);
        }
        return out;
    }

    std::vector<std::string> LogLines()
    {
        engine->EnableLog(false);
        std::ifstream in("vosta.log");
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
        {
            while (!line.empty() && line.back() == ' ')
            {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }
};

// True when every point lies on the outline of the axis-aligned square of half side h.
bool OnSquare(const std::vector<vosta::PointD>& ring, double h)
{
    for (const vosta::PointD& p : ring)
    {
        const bool onX = std::fabs(std::fabs(p.x) - h) < 1e-9 && std::fabs(p.y) <= h + 1e-9;
        const bool onY = std::fabs(std::fabs(p.y) - h) < 1e-9 && std::fabs(p.x) <= h + 1e-9;
        if (!onX && !onY)
        {
            return false;
        }
    }
    return true;
}

// Whether the walked outline visits all four corners of the square of half side h.
bool HasCorners(const std::vector<vosta::PointD>& ring, double h)
{
    int found = 0;
    for (double sx : {-1.0, 1.0})
    {
        for (double sy : {-1.0, 1.0})
        {
            for (const vosta::PointD& p : ring)
            {
                if (p.x == sx * h && p.y == sy * h)
                {
                    ++found;
                    break;
                }
            }
        }
    }
    return found == 4;
}

int Count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// ---- arcs
// ----------------------------------------------------------------------------------------

struct ArcCase
{
    const char* name;
    double radius;
    double deviation;
    double sweep;  // radians, clockwise positive
    int segments;
};

class ArcTest : public OffsetTest, public ::testing::WithParamInterface<ArcCase>
{
};

// The chain from begin to end has the segment count the deviation allows, at most six, and its
// inner nodes lie on the circle (within the truncation).
TEST_P(ArcTest, SegmentCountAndNodesOnTheCircle)
{
    const ArcCase& c = GetParam();
    const double scale = 1000.0;  // grid units per radius unit, so truncation stays small
    const double r = c.radius * scale;
    Graph graph;
    Node* centre = new Node(0, 0);
    Node* begin = new Node(0, static_cast<Coord>(r));
    Node* end = new Node(static_cast<Coord>(r * std::sin(c.sweep)),
                         static_cast<Coord>(r * std::cos(c.sweep)));
    graph.AddArcPoints(centre, begin, end, r, true, c.deviation * scale);
    EXPECT_EQ(graph.LinkCount(), c.segments);
    const std::vector<VostaLink*> links = LinksOf(&graph);
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links.front()->GetBeginNode(), begin);
    EXPECT_EQ(links.back()->GetEndNode(), end);
    double swept = 0.0;
    for (std::size_t i = 1; i < links.size(); ++i)
    {
        Node* node = links[i]->GetBeginNode();
        EXPECT_EQ(node, links[i - 1]->GetEndNode());
        EXPECT_NEAR(std::hypot(double(node->XCoord()), double(node->YCoord())), r, 2.0);
        // Clockwise from the top: the angle swept from begin grows along the chain.
        double a = std::atan2(double(node->XCoord()), double(node->YCoord()));
        if (a < 0.0)
        {
            a += 2 * 3.141592653589793;
        }
        EXPECT_GT(a, swept);
        swept = a;
    }
    EXPECT_LE(swept, c.sweep + 1e-6);
    delete centre;
}

const double PI = 3.141592653589793;

INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcTest,
    ::testing::Values(ArcCase{"QuarterWithTwoSegments", 10, 1, PI / 2, 2},
                      ArcCase{"DeviationEqualToRadiusNeedsOne", 10, 10, PI / 2, 1},
                      ArcCase{"NoSweepIsOneLink", 10, 1, 0.0, 1},
                      ArcCase{"ZeroDeviationFallsBackToOne", 10, 0, PI / 2, 1},
                      ArcCase{"DeviationBeyondDiameterFallsBackToOne", 10, 25, PI / 2, 1},
                      ArcCase{"NegativeDeviationFallsBackToOne", 10, -1, PI / 2, 1},
                      ArcCase{"NearlyFullTurnStopsAtSix", 10, 0.01, 2 * PI - 0.1, 6},
                      ArcCase{"HugeRatioStopsAtSix", 1e6, 1e-9, PI, 6}),
    [](const ::testing::TestParamInfo<ArcCase>& param) { return std::string(param.param.name); });

TEST_F(OffsetTest, QuarterArcHasItsMiddleNodeAt45Degrees)
{
    // Radius 10, deviation 1: one intermediate node at 45 degrees, truncated toward zero.
    Graph graph;
    Node* centre = new Node(0, 0);
    Node* begin = new Node(0, 10000);
    Node* end = new Node(10000, 0);
    graph.AddArcPoints(centre, begin, end, 10000.0, true, 1000.0);
    const std::vector<VostaLink*> links = LinksOf(&graph);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->GetEndNode()->XCoord(), 7071);
    EXPECT_EQ(links[0]->GetEndNode()->YCoord(), 7071);
    delete centre;
}

TEST_F(OffsetTest, ArcAfterLineTurnsTowardTheCentre)
{
    // The line runs east at y = 100; a centre below it is on its right: clockwise, so the arc
    // from (1000, 100) to (1100, 0) bulges away from the centre on the upper right.
    Graph holder;
    Node* a = new Node(0, 100);
    Node* b = new Node(1000, 100);
    VostaLink* link = holder.AddLink(a, b);
    Line line;
    line.Bind(link);
    line.CalculateLineParameters();
    Node centre(1000, 0);
    Graph arc;
    Node* end = new Node(1100, 0);
    engine->ConfigureCorrectionAber(0.0001);  // 1 grid unit
    arc.AddArcAfterLine(&centre, &line, end, 100.0, 1.0);
    const std::vector<VostaLink*> links = LinksOf(&arc);
    ASSERT_GE(links.size(), 2u);
    ASSERT_EQ(links.front()->GetBeginNode(), b);
    for (std::size_t i = 1; i < links.size(); ++i)
    {
        Node* node = links[i]->GetBeginNode();
        EXPECT_GT(node->XCoord(), 1000);
        EXPECT_GT(node->YCoord(), 0);
    }
    // The arc's chain shares b with the contour's link: take it out of the arc graph before
    // both graphs are deleted, so b is not deleted twice.
    links.front()->Detach();
    DL_Iter<VostaLink> it(arc.GetLinkList());
    it.toitem(links.front());
    it.remove();
    delete links.front();
}

// ---- joins
// ---------------------------------------------------------------------------------------

// A clockwise square 0..10000 with the lines of its top edge (west to east) and its right edge
// (north to south); the corner (10000, 10000) is a right turn.
class CornerTest : public OffsetTest
{
protected:
    void SetUp() override
    {
        OffsetTest::SetUp();
        links = AddContour(&contour, {{0, 10000}, {10000, 10000}, {10000, 0}, {0, 0}});
        top.Bind(links[0]);
        top.CalculateLineParameters();
        right.Bind(links[1]);
        right.CalculateLineParameters();
    }

    Graph contour;
    Graph ring;
    std::vector<VostaLink*> links;
    Line top;
    Line right;
};

TEST_F(CornerTest, MiterJoinOnTheInnerSideMeetsBothOffsets)
{
    Node* start = new Node(0, 9000);  // on the top edge's offset at d = -1000
    Node* corner = top.MiterJoin(&right, start, -1000.0, &ring);
    EXPECT_EQ(corner->XCoord(), 9000);
    EXPECT_EQ(corner->YCoord(), 9000);
    ASSERT_EQ(ring.LinkCount(), 1);
    EXPECT_EQ(ring.FirstLink()->GetBeginNode(), start);
    EXPECT_EQ(ring.FirstLink()->GetEndNode(), corner);
}

TEST_F(CornerTest, RoundJoinMitresWithinTheRoundFactor)
{
    // Miter distance d * sqrt(2) < 1.5 d: the outer corner is mitred.
    Node* start = new Node(0, 11000);
    Node* end = top.RoundJoin(&right, start, 1000.0, &ring);
    EXPECT_EQ(end->XCoord(), 11000);
    EXPECT_EQ(end->YCoord(), 11000);
    ASSERT_EQ(ring.LinkCount(), 1);
    EXPECT_EQ(ring.FirstLink()->GetBeginNode(), start);
}

TEST_F(CornerTest, RoundJoinBuildsAnArcBeyondTheRoundFactor)
{
    engine->ConfigureRoundFactor(1.0);
    engine->ConfigureCorrectionAber(0.01);  // 100 grid units: two segments for a quarter turn
    Node* start = new Node(0, 11000);
    Node* end = top.RoundJoin(&right, start, 1000.0, &ring);
    EXPECT_EQ(end->XCoord(), 11000);
    EXPECT_EQ(end->YCoord(), 10000);
    const std::vector<P> walk = [&]
    {
        std::vector<P> out;
        for (VostaLink* link : LinksOf(&ring))
        {
            out.push_back({link->GetEndNode()->XCoord(), link->GetEndNode()->YCoord()});
        }
        return out;
    }();
    // start -> (10000, 11000), then the arc around the vertex to (11000, 10000).
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_EQ(walk[0].x, 10000);
    EXPECT_EQ(walk[0].y, 11000);
    EXPECT_NEAR(Distance(walk[1], {10000, 10000}), 1000.0, 1.5);
    EXPECT_EQ(walk[2].x, 11000);
}

TEST_F(CornerTest, JoinPossibleNeedsRoomOnTheInnerSide)
{
    Turn turn = TURN_STRAIGHT;
    Node left(0, 11000);
    Node inner(0, 9000);
    EXPECT_TRUE(top.JoinPossible(&right, 1000.0, &left, &inner, turn));
    EXPECT_EQ(turn, TURN_RIGHT);
    // The next segment (10000 long) is not longer than the half-width: the band cannot turn.
    Node innerFar(0, -1000);
    EXPECT_FALSE(top.JoinPossible(&right, 10000.0, &left, &innerFar, turn));
    EXPECT_EQ(turn, TURN_RIGHT);
}

TEST_F(CornerTest, MiddleJoinOnAStraightVertexAddsOneLinkPerSide)
{
    Graph line;
    const std::vector<VostaLink*> straight = AddContour(&line, {{0, 0}, {1000, 0}, {2000, 0}});
    Line first;
    first.Bind(straight[0]);
    first.CalculateLineParameters();
    Line second;
    second.Bind(straight[1]);
    second.CalculateLineParameters();
    Node* leftEnd = new Node(0, 100);
    Node* rightEnd = new Node(0, -100);
    Node* oldLeft = leftEnd;
    EXPECT_TRUE(first.MiddleJoin(&second, leftEnd, rightEnd, 100.0, &ring));
    EXPECT_EQ(ring.LinkCount(), 2);
    EXPECT_NE(leftEnd, oldLeft);
    EXPECT_EQ(leftEnd->XCoord(), 1000);
    EXPECT_EQ(leftEnd->YCoord(), 100);
    EXPECT_EQ(rightEnd->XCoord(), 1000);
    EXPECT_EQ(rightEnd->YCoord(), -100);
}

TEST_F(CornerTest, MiddleJoinThatCannotPassChangesNothing)
{
    Node* leftEnd = new Node(0, 20000);
    Node* rightEnd = new Node(0, 0);
    Node* const oldLeft = leftEnd;
    Node* const oldRight = rightEnd;
    EXPECT_FALSE(top.MiddleJoin(&right, leftEnd, rightEnd, 10000.0, &ring));
    EXPECT_EQ(ring.LinkCount(), 0);
    EXPECT_EQ(leftEnd, oldLeft);
    EXPECT_EQ(rightEnd, oldRight);
    delete leftEnd;
    delete rightEnd;
}

// Offsets of a segment that reverses onto itself are parallel: the outer side must get an arc
// around the vertex, never a miter point at the vertex or at the origin.
TEST_F(CornerTest, RoundJoinOnParallelOffsetsTakesTheArc)
{
    Graph spike;
    Node* a = new Node(50000, 50000);
    Node* b = new Node(60000, 50000);
    VostaLink* out = spike.AddLink(a, b);
    VostaLink* back = spike.AddLink(b, a);
    Line forth;
    forth.Bind(out);
    forth.CalculateLineParameters();
    Line reverse;
    reverse.Bind(back);
    reverse.CalculateLineParameters();
    Node* start = new Node(50000, 51000);
    Node* end = forth.RoundJoin(&reverse, start, 1000.0, &ring);
    EXPECT_EQ(end->XCoord(), 60000);
    EXPECT_EQ(end->YCoord(), 49000);
    for (VostaLink* link : LinksOf(&ring))
    {
        const P p{link->GetEndNode()->XCoord(), link->GetEndNode()->YCoord()};
        if (p.x > 60000 - 1)
        {
            EXPECT_NEAR(Distance(p, {60000, 50000}), 1000.0, 1.5);
        }
        EXPECT_FALSE(p.x == 0 && p.y == 0);
        EXPECT_FALSE(p.x == 60000 && p.y == 50000);
    }
}

TEST_F(CornerTest, CapsCloseOnePieceOfBand)
{
    // Start at the top-left vertex (left edge -> top edge), pass nothing, end at the top-right
    // vertex: one closed contour with a cross link at each end.
    Line leftEdge;
    leftEdge.Bind(links[3]);
    leftEdge.CalculateLineParameters();
    Node* leftEnd = nullptr;
    Node* rightEnd = nullptr;
    leftEdge.StartCap(&top, leftEnd, rightEnd, 1000.0, &ring);
    top.EndCap(&right, leftEnd, rightEnd, 1000.0, &ring);
    const std::vector<P> walk = ContourWalkOf<P>(&ring);
    ASSERT_FALSE(walk.empty());
    for (const P& p : walk)
    {
        // Every node lies on the band's outline around the top edge.
        EXPECT_TRUE(p.y == 11000 || p.y == 10000 || p.y == 9000) << p.x << " " << p.y;
    }
    // Outer corners mitred, inner side along the offset.
    EXPECT_NEAR(std::fabs(TwiceArea(walk)) / 2.0, 10000.0 * 2000.0, 10000.0 * 2000.0 * 0.25);
}

// ---- ring tracing
// --------------------------------------------------------------------------------

TEST_F(OffsetTest, FitsInSquareIsStrict)
{
    Graph graph;
    AddContour(&graph, {{0, 0}, {30, 0}, {30, 29}, {0, 29}});
    EXPECT_FALSE(graph.FitsInSquare(30));
    Graph smaller;
    AddContour(&smaller, {{0, 0}, {29, 0}, {29, 29}, {0, 29}});
    EXPECT_TRUE(smaller.FitsInSquare(30));
}

TEST_F(OffsetTest, TraceRingAroundASquareGivesOneClosedBand)
{
    Graph square;
    AddContour(&square, {{-10000, 10000}, {10000, 10000}, {10000, -10000}, {-10000, -10000}});
    GraphList rings;
    square.TraceRing(&rings, 2000.0);
    ASSERT_EQ(rings.count(), 1);
    const std::vector<P> walk = ContourWalkOf<P>(rings.frontitem());
    ASSERT_FALSE(walk.empty());
    for (const P& p : walk)
    {
        const Coord m = std::max(std::abs(p.x), std::abs(p.y));
        EXPECT_TRUE(m == 12000 || m == 8000 || m == 10000) << p.x << " " << p.y;
    }
    // Every contour link is taken, and the list is in top-to-bottom order.
    const std::vector<VostaLink*> links = LinksOf(&square);
    for (VostaLink* link : links)
    {
        EXPECT_TRUE(link->GetBin());
    }
    for (std::size_t i = 1; i < links.size(); ++i)
    {
        EXPECT_GE(TopToBottomOrder(links[i - 1], links[i]), 0);
    }
}

TEST_F(OffsetTest, TraceRingCutsTheBandWhereTheInnerSideHasNoRoom)
{
    // Half-width equal to the side: no vertex can be passed, every edge is its own piece (too
    // large to be merged with its neighbour).
    Graph square;
    AddContour(&square, {{-1000, 1000}, {1000, 1000}, {1000, -1000}, {-1000, -1000}});
    GraphList rings;
    square.TraceRing(&rings, 2000.0);
    EXPECT_EQ(rings.count(), 4);
    DL_Iter<Graph> it(&rings);
    for (it.tohead(); !it.hitroot(); it++)
    {
        EXPECT_FALSE(ContourWalkOf<P>(it.item()).empty());
    }
}

TEST_F(OffsetTest, TraceRingUnitesASmallPieceWithTheRingBefore)
{
    // The cut corner (1000,-900)-(900,-1000) is too short for the half-width 400 at both its
    // ends: the band is cut there twice, and the piece around the short edge (narrower than
    // three half-widths) is united with the ring before it. The union snaps with the engine's
    // marge: one grid unit here, small against the fixture.
    engine->ConfigureMarge(0.0001);
    Graph square;
    AddContour(&square, {{-1000, 1000}, {1000, 1000}, {1000, -900}, {900, -1000}, {-1000, -1000}});
    GraphList rings;
    square.TraceRing(&rings, 400.0);
    ASSERT_EQ(rings.count(), 2);
    DL_Iter<Graph> it(&rings);
    for (it.tohead(); !it.hitroot(); it++)
    {
        const std::vector<P> walk = ContourWalkOf<P>(it.item());
        ASSERT_FALSE(walk.empty());
        EXPECT_LT(TwiceArea(walk), 0.0);  // clockwise
    }
}

// ---- the console's test squares through the engine ----------------------------------------------

TEST_F(OffsetTest, CorrectionGrowsTheTestSquares)
{
    AddTestSquares();
    engine->ConfigureCorrectionFactor(100.0);
    ASSERT_TRUE(engine->ExecuteOperation(OPER_CORRECTION));
    const auto result = ReadRaw();
    ASSERT_EQ(result.size(), 2u);
    // B's graph came first in the list, so its replacement comes first.
    EXPECT_TRUE(OnSquare(result[0], 150.0));
    EXPECT_TRUE(HasCorners(result[0], 150.0));
    EXPECT_TRUE(OnSquare(result[1], 200.0));
    EXPECT_TRUE(HasCorners(result[1], 200.0));
    EXPECT_TRUE(engine->Errors().empty());

    const std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 9u);
    EXPECT_EQ(log[8], "Bool_Engine::m_CORRECTIONFACTOR = 100.000000");
    const std::vector<std::string> one = {
        "Extract simple graphs", "Intersection",         "Finished prepare graph",
        "Create rings",          "Intersection",         "Finished prepare graph",
        "Add/Substract rings",   "Performing Operation", "Bool_Engine::m_MARGE = 0.100000"};
    std::vector<std::string> both = one;
    both.insert(both.end(), one.begin(), one.end());
    ExpectInOrder(log, both);
    // The marge was never lowered below one grid unit here: one restore line per polygon.
    EXPECT_EQ(Count(log, "Bool_Engine::m_MARGE = 0.100000"), 3);
}

TEST_F(OffsetTest, CorrectionShrinksTheTestSquares)
{
    AddTestSquares();
    engine->ConfigureCorrectionFactor(-40.0);
    ASSERT_TRUE(engine->ExecuteOperation(OPER_CORRECTION));
    const auto result = ReadRaw();
    ASSERT_EQ(result.size(), 2u);
    EXPECT_TRUE(OnSquare(result[0], 10.0));
    EXPECT_TRUE(HasCorners(result[0], 10.0));
    EXPECT_TRUE(OnSquare(result[1], 60.0));
    EXPECT_TRUE(HasCorners(result[1], 60.0));
    ExpectInOrder(
        LogLines(),
        {"Bool_Engine::m_CORRECTIONFACTOR = -40.000000", "Extract simple graphs", "Create rings",
         "Add/Substract rings", "Bool_Engine::m_MARGE = 0.100000", "Extract simple graphs",
         "Create rings", "Add/Substract rings", "Bool_Engine::m_MARGE = 0.100000"});
}

// Every polygon is offset in a preparation of its own (one for all is slower on this engine's
// preparation), with the progress texts and the restore of the snapping distance each time; the
// results come in the order of the graphs they came from.
class FarApartTest : public OffsetTest, public ::testing::WithParamInterface<Operation>
{
};

TEST_P(FarApartTest, EachPolygonInItsOwnPreparationAndOrder)
{
    AddPolygon(GROUP_A, {{100, 100}, {-100, 100}, {-100, -100}, {100, -100}});
    AddPolygon(GROUP_A, {{1100, 100}, {900, 100}, {900, -100}, {1100, -100}});
    AddPolygon(GROUP_B, {{100, 1100}, {-100, 1100}, {-100, 900}, {100, 900}});
    engine->ConfigureCorrectionFactor(20.0);
    ASSERT_TRUE(engine->ExecuteOperation(GetParam()));
    // The list holds the last entered first.
    const auto result = ReadRaw();
    ASSERT_EQ(result.size(), 3u);
    const double centres[3][2] = {{0, 1000}, {1000, 0}, {0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        double x = 0.0;
        double y = 0.0;
        for (const vosta::PointD& p : result[i])
        {
            x += p.x / static_cast<double>(result[i].size());
            y += p.y / static_cast<double>(result[i].size());
        }
        EXPECT_NEAR(x, centres[i][0], 30.0) << i;
        EXPECT_NEAR(y, centres[i][1], 30.0) << i;
    }
    const std::vector<std::string> log = LogLines();
    const std::vector<std::string> one = {"Extract simple graphs", "Create rings",
                                          "Finished prepare graph"};
    std::vector<std::string> all;
    for (int i = 0; i < 3; ++i)
    {
        all.insert(all.end(), one.begin(), one.end());
    }
    ExpectInOrder(log, all);
    EXPECT_EQ(Count(log, "Create rings"), 3);
    if (GetParam() == OPER_CORRECTION)
    {
        // Set once, restored after each polygon.
        EXPECT_EQ(Count(log, "Bool_Engine::m_MARGE = 0.100000"), 4);
        EXPECT_EQ(log.back(), "Bool_Engine::m_MARGE = 0.100000");
    }
}

INSTANTIATE_TEST_SUITE_P(CorrectionAndRings, FarApartTest,
                         ::testing::Values(OPER_CORRECTION, OPER_MAKERING));

TEST_F(OffsetTest, RingsAroundTheTestSquares)
{
    AddTestSquares();
    engine->ConfigureCorrectionFactor(20.0);  // the console halves the width 40
    ASSERT_TRUE(engine->ExecuteOperation(OPER_MAKERING));
    {
        DL_Iter<Graph> it(engine->GetGraphList());
        for (it.tohead(); !it.hitroot(); it++)
        {
            EXPECT_FALSE(ContourWalkOf<P>(it.item()).empty());
            EXPECT_EQ(CheckGraphStructure(it.item(), GraphPhase::Extracted).Message(), "");
        }
    }
    const vosta::PolygonSet rings = vosta::ReadResults(*engine);
    ASSERT_EQ(rings.size(), 2u);
    const double halves[2][2] = {{70.0, 30.0}, {120.0, 80.0}};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(OnSquare(rings[i].outer, halves[i][0]));
        EXPECT_TRUE(HasCorners(rings[i].outer, halves[i][0]));
        EXPECT_LT(vosta::SignedArea(rings[i].outer), 0.0);  // clockwise
        ASSERT_EQ(rings[i].holes.size(), 1u);
        EXPECT_TRUE(OnSquare(rings[i].holes[0], halves[i][1]));
        EXPECT_TRUE(HasCorners(rings[i].holes[0], halves[i][1]));
        const double outer = 2 * halves[i][0];
        const double inner = 2 * halves[i][1];
        EXPECT_NEAR(vosta::PolygonArea(rings[i]), outer * outer - inner * inner, 1e-6);
    }
    ExpectInOrder(LogLines(), {"Bool_Engine::m_CORRECTIONFACTOR = 20.000000",
                               "Extract simple graphs", "Intersection", "Finished prepare graph",
                               "Create rings", "Extract simple graphs", "Create rings"});
}

// Under the even-odd rule the overlapping band pieces would cancel each other; the operations
// count them with the winding rule and put the caller's rule back.
TEST_F(OffsetTest, BandsAreCountedWithTheWindingRuleWhateverTheSetting)
{
    engine->ConfigureUseWinding(false);
    AddTestSquares();
    engine->ConfigureCorrectionFactor(100.0);  // B's band is cut into four overlapping pieces
    ASSERT_TRUE(engine->ExecuteOperation(OPER_CORRECTION));
    EXPECT_FALSE(engine->UseWindingSetting());
    const auto result = ReadRaw();
    ASSERT_EQ(result.size(), 2u);
    EXPECT_TRUE(OnSquare(result[0], 150.0));
    EXPECT_TRUE(HasCorners(result[0], 150.0));
    EXPECT_TRUE(OnSquare(result[1], 200.0));
}

// A half-width below the snapping distance (0.05 against 0.1): the union of the band runs with
// a finer marge, so the band keeps its shape, and the marge is put back afterwards.
TEST_F(OffsetTest, RingNarrowerThanTheMargeKeepsItsShape)
{
    AddTestSquares();
    engine->ConfigureCorrectionFactor(0.05);
    ASSERT_TRUE(engine->ExecuteOperation(OPER_MAKERING));
    EXPECT_DOUBLE_EQ(engine->MargeSetting(), 0.1);
    const vosta::PolygonSet rings = vosta::ReadResults(*engine);
    ASSERT_EQ(rings.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const double h = i == 0 ? 50.0 : 100.0;
        ASSERT_EQ(rings[i].holes.size(), 1u);
        EXPECT_TRUE(OnSquare(rings[i].outer, h + 0.05));
        EXPECT_TRUE(OnSquare(rings[i].holes[0], h - 0.05));
        EXPECT_NEAR(vosta::PolygonArea(rings[i]), 8 * h * 0.1, 1e-6);
    }
}

// No outline moves below one grid unit, but the result still follows the result conventions: it
// is the union of the polygons, as OPER_OR gives it (here A alone, clockwise, since B lies in A).
TEST_F(OffsetTest, CorrectionBelowOneGridUnitGivesTheUnion)
{
    for (double factor : {0.0, 0.00001, -0.00009})
    {
        SCOPED_TRACE(factor);
        AddTestSquares();
        engine->ConfigureCorrectionFactor(factor);
        EXPECT_TRUE(engine->ExecuteOperation(OPER_CORRECTION));
        const auto result = ReadRaw();
        ASSERT_EQ(result.size(), 1u);
        ASSERT_EQ(result[0].size(), 4u);
        EXPECT_LT(vosta::SignedArea(result[0]), 0.0);
        EXPECT_DOUBLE_EQ(vosta::SignedArea(result[0]), -40000.0);
        for (const vosta::PointD& p : result[0])
        {
            EXPECT_EQ(std::fabs(p.x), 100.0);
            EXPECT_EQ(std::fabs(p.y), 100.0);
        }
    }
}

TEST_F(OffsetTest, RingWidthBelowOneGridUnitIsReported)
{
    for (double factor : {0.0, 0.00001})
    {
        SCOPED_TRACE(factor);
        AddTestSquares();
        engine->ConfigureCorrectionFactor(factor);
        engine->reports.clear();
        EXPECT_FALSE(engine->ExecuteOperation(OPER_MAKERING));
        EXPECT_EQ(engine->Errors().size(), 1u);
        const auto result = ReadRaw();
        ASSERT_EQ(result.size(), 2u);
        EXPECT_EQ(result[0].size(), 4u);
        EXPECT_EQ(result[1].size(), 4u);
    }
}

TEST_F(OffsetTest, DistanceBeyondTheCoordinateRangeIsReported)
{
    AddTestSquares();
    engine->ConfigureCorrectionFactor(1e14);  // 1e18 grid units: in range, but the band is not
    EXPECT_FALSE(engine->ExecuteOperation(OPER_CORRECTION));
    EXPECT_FALSE(engine->ExecuteOperation(OPER_MAKERING));
    EXPECT_EQ(ReadRaw().size(), 2u);
}

TEST_F(OffsetTest, ShrinkingBeyondThePolygonLeavesNothing)
{
    AddTestSquares();
    engine->ConfigureCorrectionFactor(-100.0);
    EXPECT_TRUE(engine->ExecuteOperation(OPER_CORRECTION));
    EXPECT_TRUE(ReadRaw().empty());
}

TEST_F(OffsetTest, RingWiderThanThePolygonCoversIt)
{
    AddTestSquares();
    engine->ConfigureCorrectionFactor(200.0);
    EXPECT_TRUE(engine->ExecuteOperation(OPER_MAKERING));
    const vosta::PolygonSet rings = vosta::ReadResults(*engine);
    ASSERT_EQ(rings.size(), 2u);
    // No room on the inner side: the pieces unite into the grown square, without a hole.
    EXPECT_TRUE(rings[0].holes.empty());
    EXPECT_TRUE(OnSquare(rings[0].outer, 250.0));
    EXPECT_TRUE(OnSquare(rings[1].outer, 300.0));
}

// An engine whose progress report fails at one text, as an error inside the operation would.
class FailingEngine : public Bool_Engine
{
public:
    void ReportInfo(const char* text) override
    {
        if (std::string(text) == "Intersection")
        {
            margeAtPreparation.push_back(InternalMarge());
        }
        if (failAt == text)
        {
            throw Bool_Engine_Error("stopped", "test", 9, 0);
        }
        Bool_Engine::ReportInfo(text);
    }
    std::string failAt;
    std::vector<Coord> margeAtPreparation;
};

// A correction much smaller than the marge lowers the marge (to 0 grid units with m_GRID 100),
// raises it to one grid unit for the preparation, and puts the setting back, also when an error
// leaves the operation.
TEST(OffsetMarge, LoweredForThePreparationAndRestoredOnEveryPath)
{
    ScratchDir scratch;
    for (const char* failAt : {"", "Add/Substract rings"})
    {
        SCOPED_TRACE(failAt);
        FailingEngine engine;
        ConfigureTestSettings(&engine);
        engine.failAt = failAt;
        engine.ConfigureCorrectionFactor(0.5);  // 5000 grid units; / 100 = 50 < 1000
        ASSERT_TRUE(engine.BeginInputPolygon(GROUP_A));
        for (const auto& p :
             std::vector<std::pair<double, double>>{{0, 0}, {0, 10}, {10, 10}, {10, 0}})
        {
            engine.AddInputPoint(p.first, p.second);
        }
        engine.EndInputPolygon();
        bool threw = false;
        try
        {
            engine.ExecuteOperation(OPER_CORRECTION);
        }
        catch (const Bool_Engine_Error&)
        {
            threw = true;
        }
        EXPECT_EQ(threw, std::string(failAt).size() > 0);
        EXPECT_DOUBLE_EQ(engine.MargeSetting(), 0.1);
        EXPECT_EQ(engine.InternalMarge(), 1000);
        // The last preparation (the union with the rings) ran with the lowered marge, raised to
        // one grid unit.
        ASSERT_GE(engine.margeAtPreparation.size(), 2u);
        EXPECT_EQ(engine.margeAtPreparation.front(), 1000);
        EXPECT_GE(engine.margeAtPreparation.back(), 1);
        EXPECT_LT(engine.margeAtPreparation.back(), 100);
        while (engine.BeginResultPolygon())
        {
            engine.EndResultPolygon();
        }
    }
}

// A polygon with edges of one and two grid units and a self-touching spike: the operations
// survive and hand back readable graphs.
TEST_F(OffsetTest, VeryShortEdgesAndDegenerateInput)
{
    const std::vector<std::vector<vosta::PointD>> inputs = {
        {{0, 0}, {0, 10}, {0.0001, 10.0001}, {10, 10}, {10, 0.0002}, {10, 0}},
        {{0, 0}, {0, 10}, {5, 10}, {5, 20}, {5, 10}, {10, 10}, {10, 0}},
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
        {{0, 0}, {0.0003, 0}, {0.0003, 0.0003}},
    };
    for (const Operation op : {OPER_CORRECTION, OPER_MAKERING})
    {
        for (double factor : {0.0002, 1.0, -1.0, 3.0, 100.0, -100.0})
        {
            for (const auto& input : inputs)
            {
                SCOPED_TRACE(factor);
                AddPolygon(GROUP_A, input);
                engine->ConfigureCorrectionFactor(op == OPER_MAKERING ? std::fabs(factor) : factor);
                engine->ExecuteOperation(op);
                ReadRaw();
            }
        }
    }
}

// ---- polygons narrower than twice the distance
// ----------------------------------------------------------------------------------------

// An engine on whole user units that reports nothing.
class UnitEngine : public Bool_Engine
{
public:
    explicit UnitEngine(double aber) : Bool_Engine(false)
    {
        ConfigureGrid(1);
        ConfigureDGrid(1.0);
        ConfigureMarge(1.0);
        ConfigureCorrectionAber(aber);
        ConfigureRoundFactor(1.5);
    }
    void ReportInfo(const char*) override {}
};

vosta::PolygonSet RunOffset(const std::vector<vosta::PointD>& polygon, Operation op, double factor,
                            double aber)
{
    UnitEngine engine(aber);
    engine.ConfigureCorrectionFactor(factor);
    EXPECT_TRUE(engine.BeginInputPolygon(GROUP_A));
    for (const vosta::PointD& p : polygon)
    {
        engine.AddInputPoint(p.x, p.y);
    }
    EXPECT_TRUE(engine.EndInputPolygon());
    EXPECT_TRUE(engine.ExecuteOperation(op));
    return vosta::ReadResults(engine);
}

std::size_t HoleCount(const vosta::PolygonSet& set)
{
    std::size_t holes = 0;
    for (const vosta::Polygon& polygon : set)
    {
        holes += polygon.holes.size();
    }
    return holes;
}

struct NarrowCase
{
    const char* name;
    std::vector<vosta::PointD> polygon;
    double width;
    double aber;
    bool keepsCore;       // shrinking by the width leaves something
    double holeBandArea;  // a lower bound of the band around a hole (0: no hole)
};

// Growing minus shrinking is the ring, whether the polygon is too narrow to keep a core (its
// shrunk outline is left out of the preparation) or just wide enough to keep a sliver. A hole's
// outline is never left out: its band must stay in the ring.
class NarrowPolygonTest : public ::testing::TestWithParam<NarrowCase>
{
};

TEST_P(NarrowPolygonTest, RingIsGrownMinusShrunk)
{
    const NarrowCase& c = GetParam();
    const vosta::PolygonSet ring = RunOffset(c.polygon, OPER_MAKERING, c.width, c.aber);
    const vosta::PolygonSet grown = RunOffset(c.polygon, OPER_CORRECTION, c.width, c.aber);
    const vosta::PolygonSet shrunk = RunOffset(c.polygon, OPER_CORRECTION, -c.width, c.aber);
    const double ringArea = vosta::PolygonSetArea(ring);
    const double grownArea = vosta::PolygonSetArea(grown);
    const double shrunkArea = vosta::PolygonSetArea(shrunk);

    EXPECT_EQ(shrunk.empty(), !c.keepsCore);
    EXPECT_NEAR(ringArea, grownArea - shrunkArea, 1e-6 * grownArea + 50.0);
    if (!c.keepsCore)
    {
        EXPECT_EQ(HoleCount(ring), 0u);
        EXPECT_NEAR(ringArea, grownArea, 1e-9 * grownArea);
    }
    else if (c.holeBandArea == 0.0)
    {
        EXPECT_GE(HoleCount(ring), 1u);
    }
    if (c.holeBandArea > 0.0)
    {
        // The polygon's outer contour alone, shrunk, is the square of side 800.
        EXPECT_GT(ringArea, grownArea - 800.0 * 800.0 + c.holeBandArea);
    }
}

// A frame of side 1000 whose slit hole, 10 wide, is entered through a bridge of two coincident
// links.
const std::vector<vosta::PointD> kFrameWithSlit = {{0, 0},     {0, 1000},  {1000, 1000}, {1000, 0},
                                                   {500, 0},   {500, 250}, {505, 250},   {505, 750},
                                                   {495, 750}, {495, 250}, {500, 250},   {500, 0}};

INSTANTIATE_TEST_SUITE_P(
    Offsets, NarrowPolygonTest,
    ::testing::Values(
        NarrowCase{"thin_strip", {{0, 0}, {0, 10}, {1000, 10}, {1000, 0}}, 100.0, 1.0, false, 0},
        NarrowCase{
            "just_too_narrow", {{0, 0}, {0, 195}, {1000, 195}, {1000, 0}}, 100.0, 1.0, false, 0},
        NarrowCase{
            "keeps_a_sliver", {{0, 0}, {0, 210}, {1000, 210}, {1000, 0}}, 100.0, 1.0, true, 0},
        NarrowCase{"thin_l_coarse_arcs",
                   {{0, 0}, {0, 500}, {10, 500}, {10, 10}, {500, 10}, {500, 0}},
                   100.0,
                   1000.0,
                   false,
                   0},
        NarrowCase{"thin_l_fine_arcs",
                   {{0, 0}, {0, 500}, {10, 500}, {10, 10}, {500, 10}, {500, 0}},
                   100.0,
                   0.01,
                   false,
                   0},
        // A U inside a box 150 wide: too narrow for a core; with one chord per arc the arcs at
        // its inner corners could reach into a box that wide, so its shrunk outline is kept.
        NarrowCase{
            "u_fine_arcs",
            {{0, 0}, {0, 500}, {60, 500}, {60, 100}, {90, 100}, {90, 500}, {150, 500}, {150, 0}},
            100.0,
            1.0,
            false,
            0},
        NarrowCase{
            "u_coarse_arcs",
            {{0, 0}, {0, 500}, {60, 500}, {60, 100}, {90, 100}, {90, 500}, {150, 500}, {150, 0}},
            100.0,
            1000.0,
            false,
            0},
        NarrowCase{"thin_bowtie", {{0, 0}, {400, 30}, {400, 0}, {0, 30}}, 50.0, 1.0, false, 0},
        NarrowCase{"frame_with_slit", kFrameWithSlit, 100.0, 1.0, true, 100000.0}),
    [](const ::testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

// ---- call sequences the fuzzer found slow
// ----------------------------------------------------------------------------------------

// Rings and corrections by 10^9 user units on grids of 12 to 120 of polygons a few units across,
// each operation on the results of the one before. The rings of the narrow results no longer
// carry shrunk outlines that wind around nothing; every result must still be one readable
// contour.
enum CallKind
{
    MARGE,
    GRID,
    DGRID,
    ABER,
    FACTOR,
    SMOOTH,
    MERGE,
    ROUND,
    WINDING,
    BEGIN,
    POINT,
    END,
    EXEC,
    BEGIN_RESULT,
    NEXT_POINT,
    READ_POINT,
    READ_FLAGS,
    END_RESULT,
    MARGE_INTERNAL,
    RESET
};

struct Call
{
    CallKind kind;
    double a = 0.0;
    double b = 0.0;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
    void ReportError(const char*, const char*) override {}
};

void Apply(std::unique_ptr<QuietEngine>& engine, const Call& call)
{
    switch (call.kind)
    {
        case MARGE:
            engine->ConfigureMarge(call.a);
            break;
        case GRID:
            engine->ConfigureGrid(static_cast<Coord>(call.a));
            break;
        case DGRID:
            engine->ConfigureDGrid(call.a);
            break;
        case ABER:
            engine->ConfigureCorrectionAber(call.a);
            break;
        case FACTOR:
            engine->ConfigureCorrectionFactor(call.a);
            break;
        case SMOOTH:
            engine->ConfigureSmoothAber(call.a);
            break;
        case MERGE:
            engine->ConfigureMaxLineMerge(call.a);
            break;
        case ROUND:
            engine->ConfigureRoundFactor(call.a);
            break;
        case WINDING:
            engine->ConfigureUseWinding(call.a != 0.0);
            break;
        case BEGIN:
            engine->BeginInputPolygon(static_cast<int>(call.a));
            break;
        case POINT:
            engine->AddInputPoint(call.a, call.b);
            break;
        case END:
            engine->EndInputPolygon();
            break;
        case EXEC:
            engine->ExecuteOperation(static_cast<Operation>(static_cast<int>(call.a)));
            break;
        case BEGIN_RESULT:
            engine->BeginResultPolygon();
            break;
        case NEXT_POINT:
            engine->NextResultPoint();
            break;
        case READ_POINT:
            (void)engine->ResultPointX();
            (void)engine->ResultPointY();
            break;
        case READ_FLAGS:
            (void)engine->ResultPointInHole();
            (void)engine->ResultPointOnBridge();
            break;
        case END_RESULT:
            engine->EndResultPolygon();
            break;
        case MARGE_INTERNAL:
            engine->ConfigureMargeFromInternal(static_cast<Coord>(call.a));
            break;
        case RESET:
            engine.reset(new QuietEngine());
            break;
    }
}

struct CallSequence
{
    const char* name;
    std::vector<Call> calls;
};

class SlowCallSequenceTest : public ::testing::TestWithParam<CallSequence>
{
};

TEST_P(SlowCallSequenceTest, EndsInReadableResults)
{
    std::unique_ptr<QuietEngine> engine(new QuietEngine());
    for (const Call& call : GetParam().calls)
    {
        try
        {
            Apply(engine, call);
        }
        catch (const Bool_Engine_Error&)
        {
            // A clear error: the calls that follow go on on the same engine.
        }
    }
    engine->EndInputPolygon();
    engine->EndResultPolygon();
    DL_Iter<Graph> it(engine->GetGraphList());
    for (it.tohead(); !it.hitroot(); it++)
    {
        EXPECT_FALSE(ContourWalkOf<P>(it.item()).empty()) << "result graph is not one contour";
        EXPECT_EQ(CheckGraphStructure(it.item(), GraphPhase::Extracted).Message(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(FuzzEngineCalls, SlowCallSequenceTest,
                         ::testing::Values(CallSequence{"two_rings_then_a_correction",
                                                        {{DGRID, 0.0},
                                                         {GRID, 122},
                                                         {BEGIN, 0},
                                                         {DGRID, 1.0},
                                                         {BEGIN, 0},
                                                         {POINT, -60.0, -60.0},
                                                         {NEXT_POINT},
                                                         {FACTOR, 1.0},
                                                         {POINT, 1.0, 0.0},
                                                         {POINT, -52.0, -1.0},
                                                         {MARGE, 1.0},
                                                         {POINT, -61.0, 1.0},
                                                         {MARGE, 0.0},
                                                         {MARGE, 1000000000.0},
                                                         {MARGE, 9.0},
                                                         {FACTOR, 1000000000.0},
                                                         {MERGE, -60.0},
                                                         {POINT, 2.5, 1.0},
                                                         {POINT, 0.5, -40.0},
                                                         {POINT, 30.0, 1000.0},
                                                         {GRID, 29},
                                                         {WINDING, 0},
                                                         {MARGE, 0.0},
                                                         {ROUND, 1.0},
                                                         {WINDING, 1},
                                                         {MARGE_INTERNAL, 35},
                                                         {BEGIN, 1},
                                                         {POINT, -52.0, 1.0},
                                                         {POINT, 0.5, -40.0},
                                                         {POINT, 30.0, 1000.0},
                                                         {GRID, 120},
                                                         {END},
                                                         {GRID, 12},
                                                         {EXEC, 7},
                                                         {MARGE_INTERNAL, 35},
                                                         {READ_FLAGS},
                                                         {GRID, 2},
                                                         {ABER, -40.0},
                                                         {POINT, 0.5, 0.0},
                                                         {GRID, 50},
                                                         {WINDING, 1},
                                                         {POINT, 1.0, -1.0},
                                                         {READ_POINT},
                                                         {EXEC, 7},
                                                         {EXEC, 5},
                                                         {READ_FLAGS},
                                                         {FACTOR, 0.0},
                                                         {MARGE, 0.0},
                                                         {SMOOTH, 0.0}}},
                                           CallSequence{"ring_after_far_settings",
                                                        {{DGRID, 0.0},
                                                         {GRID, 122},
                                                         {BEGIN, 0},
                                                         {DGRID, 1.0},
                                                         {BEGIN, 0},
                                                         {POINT, -60.0, -60.0},
                                                         {NEXT_POINT},
                                                         {FACTOR, 1.0},
                                                         {POINT, 1.0, 0.0},
                                                         {POINT, -52.0, -1.0},
                                                         {MARGE, 1.0},
                                                         {POINT, -61.0, 1.0},
                                                         {MARGE, 0.0},
                                                         {MARGE, 1000000000.0},
                                                         {MARGE, 9.0},
                                                         {MARGE, 1000000000.0},
                                                         {GRID, 5},
                                                         {MARGE, 0.0},
                                                         {NEXT_POINT},
                                                         {BEGIN, 1},
                                                         {ABER, 30.0},
                                                         {DGRID, 1.0},
                                                         {BEGIN, 1},
                                                         {POINT, -60.0, -60.0},
                                                         {NEXT_POINT},
                                                         {FACTOR, 1000000000.0},
                                                         {MERGE, -60.0},
                                                         {POINT, 2.5, 1.0},
                                                         {POINT, 0.5, -40.0},
                                                         {POINT, 30.0, 1000.0},
                                                         {GRID, 29},
                                                         {WINDING, 0},
                                                         {MARGE, 0.0},
                                                         {ROUND, 1.0},
                                                         {WINDING, 1},
                                                         {MARGE_INTERNAL, 35},
                                                         {BEGIN, 1},
                                                         {POINT, -52.0, 1.0},
                                                         {POINT, 0.5, -40.0},
                                                         {POINT, 30.0, 1000.0},
                                                         {GRID, 120},
                                                         {END},
                                                         {GRID, 12},
                                                         {EXEC, 7},
                                                         {MARGE_INTERNAL, 35},
                                                         {READ_FLAGS},
                                                         {GRID, 2},
                                                         {ABER, -40.0},
                                                         {POINT, 0.5, 0.0},
                                                         {GRID, 50},
                                                         {WINDING, 1},
                                                         {POINT, 1.0, -1.0},
                                                         {READ_POINT},
                                                         {EXEC, 7},
                                                         {EXEC, 5},
                                                         {READ_FLAGS},
                                                         {FACTOR, 0.0},
                                                         {MARGE, 0.0},
                                                         {SMOOTH, 0.0}}},
                                           CallSequence{"rings_on_grid_12",
                                                        {{DGRID, 0.0},
                                                         {GRID, 122},
                                                         {BEGIN, 0},
                                                         {DGRID, 1.0},
                                                         {BEGIN, 0},
                                                         {POINT, -60.0, -60.0},
                                                         {NEXT_POINT},
                                                         {FACTOR, 1.0},
                                                         {POINT, 1.0, 0.0},
                                                         {POINT, -52.0, -1.0},
                                                         {MARGE, 1.0},
                                                         {POINT, -61.0, 1.0},
                                                         {MARGE, 0.0},
                                                         {MARGE, 1000000000.0},
                                                         {MARGE, 9.0},
                                                         {MARGE, 1000000000.0},
                                                         {MARGE, 9.0},
                                                         {MARGE, 0.0},
                                                         {NEXT_POINT},
                                                         {BEGIN, 1},
                                                         {ABER, 30.0},
                                                         {DGRID, 1.0},
                                                         {BEGIN, 1},
                                                         {POINT, -60.0, -60.0},
                                                         {NEXT_POINT},
                                                         {FACTOR, 1000000000.0},
                                                         {MERGE, -60.0},
                                                         {POINT, 2.5, 1.0},
                                                         {POINT, 0.5, -40.0},
                                                         {POINT, 30.0, 1000.0},
                                                         {GRID, 29},
                                                         {WINDING, 0},
                                                         {MARGE, 0.0},
                                                         {ROUND, 1.0},
                                                         {WINDING, 1},
                                                         {MARGE_INTERNAL, 35},
                                                         {BEGIN, 1},
                                                         {POINT, -52.0, 1.0},
                                                         {POINT, 0.5, -40.0},
                                                         {POINT, 30.0, 1000.0},
                                                         {GRID, 120},
                                                         {END},
                                                         {GRID, 12},
                                                         {EXEC, 7},
                                                         {MARGE_INTERNAL, 35},
                                                         {READ_FLAGS},
                                                         {GRID, 2},
                                                         {ABER, -40.0},
                                                         {POINT, 0.5, 0.0},
                                                         {GRID, 50},
                                                         {WINDING, 1},
                                                         {POINT, 1.0, -1.0},
                                                         {READ_POINT},
                                                         {EXEC, 7},
                                                         {EXEC, 5},
                                                         {READ_FLAGS},
                                                         {FACTOR, 0.0},
                                                         {MARGE, 1000000000000000.0},
                                                         {SMOOTH, 0.0}}}),
                         [](const ::testing::TestParamInfo<CallSequence>& info)
                         { return std::string(info.param.name); });

}  // namespace
