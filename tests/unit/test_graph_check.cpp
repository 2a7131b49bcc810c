// The structure checker: each invariant broken on a small graph is reported with the place where
// it breaks, sound graphs pass, and any one link turned against its contour is found.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "link.h"
#include "node.h"
#include "test_support.h"

namespace
{

// Feeds graphs to CheckGraphStructure and compares the text of the fault it returns, where an
// empty text means sound. The table suite builds graphs from contours alone and varies phase and
// margin. The GraphCheckFaults tests damage a graph by hand, mostly by setting a link's ends
// without touching the node lists, which is how states arise that the normal calls avoid.
// AddContour turns this square into links[0] from (0,0) to (0,10), links[1] on to (10,10),
// links[2] to (10,0) and links[3] back to (0,0); the expected places below follow from that.
const std::vector<LPoint> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

struct FaultCase
{
    const char* name;
    std::vector<std::vector<LPoint>> contours;
    // Decides which rules apply: the same contours can be sound in one phase and faulty in
    // another.
    GraphPhase phase;
    Coord marge;
    const char* expected;  // the message, "" for a sound graph
};

// GoogleTest finds this function through the namespace of FaultCase, so it must stay beside the
// type. Failures then show the row's name instead of the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class GraphCheckTest : public GraphFixture<Bool_Engine, testing::TestWithParam<FaultCase>>
{
};

TEST_P(GraphCheckTest, ReportsTheFirstViolationWithItsPlace)
{
    for (const std::vector<LPoint>& contour : GetParam().contours)
    {
        // All contours of a row go into one graph, but each gets nodes of its own. Two squares
        // that share a corner therefore have two nodes at that position.
        AddContour(graph, contour);
    }
    EXPECT_EQ(CheckGraphStructure(graph, GetParam().phase, GetParam().marge).Message(),
              GetParam().expected);
}

// The bow tie's two diagonals meet at (5,5), which is allowed as built but not once crossings are
// calculated. For the snapping rows compare the last point with (10000,0) at margin 1000:
// (10500,-400) is 500 and 400 away and is reported, (11000,-400) is 1000 and 400 away and passes.
// At margin 0 two nodes in the same position are still reported, though only in the Crossed phase.
INSTANTIATE_TEST_SUITE_P(
    Table, GraphCheckTest,
    testing::Values(
        FaultCase{"SquareAsBuilt", {kSquare}, GraphPhase::Built, 0, ""},
        FaultCase{"SquareCrossed", {kSquare}, GraphPhase::Crossed, 3, ""},
        FaultCase{"SquareExtracted", {kSquare}, GraphPhase::Extracted, 0, ""},
        FaultCase{
            "BowTieAsBuilt", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, GraphPhase::Built, 0, ""},
        FaultCase{"BowTieCrossed",
                  {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
                  GraphPhase::Crossed,
                  1,
                  "two links cross at (5, 5)"},
        FaultCase{"BowTieExtracted",
                  {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
                  GraphPhase::Extracted,
                  0,
                  "two links cross at (5, 5)"},
        // Touching in a shared position is no crossing.
        FaultCase{"TouchingSquaresExtracted",
                  {kSquare, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}},
                  GraphPhase::Extracted,
                  0,
                  ""},
        FaultCase{"TwoNodesAtOnePlace",
                  {kSquare, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}},
                  GraphPhase::Crossed,
                  0,
                  "two nodes within the snapping distance at (10, 10)"},
        FaultCase{"NodesWithinTheSnappingDistance",
                  {{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {10500, -400}}},
                  GraphPhase::Crossed,
                  1000,
                  "two nodes within the snapping distance at (10000, 0)"},
        FaultCase{"NodesJustOutsideTheSnappingDistance",
                  {{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {11000, -400}}},
                  GraphPhase::Crossed,
                  1000,
                  ""},
        FaultCase{"CloseNodesMatterOnlyAfterCrossing",
                  {{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {10500, -400}}},
                  GraphPhase::Extracted,
                  1000,
                  ""}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

using GraphCheckFaults = GraphFixture<>;

TEST_F(GraphCheckFaults, OddLinkCountsAfterTheCrossingCalculation)
{
    // An open chain: a and c have one link each, b has two. The first odd node is a, which gives
    // the place (0,0).
    Node* a = new Node(0, 0);
    Node* b = new Node(0, 10);
    Node* c = new Node(10, 10);
    graph->AddLink(a, b);
    graph->AddLink(b, c);
    EXPECT_EQ(CheckGraphStructure(graph, GraphPhase::Built).Message(), "");
    EXPECT_EQ(CheckGraphStructure(graph, GraphPhase::Crossed).Message(),
              "node with an odd number of links at (0, 0)");
    // The preparation drops links that lay on each other: odd counts are sound there.
    EXPECT_EQ(CheckGraphStructure(graph, GraphPhase::Prepared).Message(), "");
    // In this phase direction counts: one link begins at a and none ends there.
    EXPECT_EQ(CheckGraphStructure(graph, GraphPhase::Extracted).Message(),
              "contour not closed: links begin and end at the node unequally at (0, 0)");
}

TEST_F(GraphCheckFaults, LinkTurnedAgainstItsContour)
{
    std::vector<VostaLink*> links = AddContour(graph, kSquare);
    // Now links[0] and links[1] both end at (0,10) and none begins there. Each node still has two
    // links, so the Crossed phase, which looks at the number and not the direction, finds nothing.
    links[1]->SetEnds(links[1]->GetEndNode(), links[1]->GetBeginNode());  // lists unchanged
    EXPECT_EQ(CheckGraphStructure(graph, GraphPhase::Crossed).Message(), "");
    EXPECT_EQ(CheckGraphStructure(graph, GraphPhase::Extracted).Message(),
              "contour not closed: links begin and end at the node unequally at (0, 10)");
}

TEST_F(GraphCheckFaults, LinkThatANodeDoesNotList)
{
    std::vector<VostaLink*> links = AddContour(graph, kSquare);
    Node* end = links[0]->GetEndNode();
    links[0]->SetEndNode(links[2]->GetEndNode());  // raw: (10, 0) does not list it
    const std::string message = CheckGraphStructure(graph, GraphPhase::Built).Message();
    // Put back before the comparison, so the graph is whole again when the fixture takes it down,
    // whatever the outcome.
    links[0]->SetEndNode(end);
    EXPECT_EQ(message, "node does not list one of its links exactly once at (10, 0)");
}

TEST_F(GraphCheckFaults, LinkThatBeginsAndEndsAtOneNode)
{
    std::vector<VostaLink*> links = AddContour(graph, kSquare);
    Node* end = links[3]->GetEndNode();
    // links[3] now runs from (10,0) to (10,0). The old end (0,0) still lists it, but the loop is
    // what gets reported.
    links[3]->SetEndNode(links[3]->GetBeginNode());
    const std::string message = CheckGraphStructure(graph, GraphPhase::Built).Message();
    links[3]->SetEndNode(end);
    EXPECT_EQ(message, "link that begins and ends at one node at (10, 0)");
}

TEST_F(GraphCheckFaults, NodeListingALinkOfAnotherGraph)
{
    std::vector<VostaLink*> links = AddContour(graph, kSquare);
    Graph other;
    // The node at (10,10) now lists three links, two of graph and one of other. Seen from either
    // graph one of them is foreign, so both checks name this node. Since other is destroyed first,
    // the node has to survive that for the sake of graph's links.
    other.AddLink(links[2]->GetBeginNode(), new Node(20, 20));
    EXPECT_EQ(CheckGraphStructure(graph, GraphPhase::Built).Message(),
              "node lists a link of another graph at (10, 10)");
    EXPECT_EQ(CheckGraphStructure(&other, GraphPhase::Built).Message(),
              "node lists a link of another graph at (10, 10)");
}

TEST_F(GraphCheckFaults, NodeListingALinkThatDoesNotLeadBackToIt)
{
    std::vector<VostaLink*> links = AddContour(graph, kSquare);
    Node* begin = links[0]->GetBeginNode();
    Node* elsewhere = links[1]->GetEndNode();
    // Raw: (10, 10) now begins the link, but (0, 0) still lists it and (10, 10) does not.
    links[0]->SetBeginNode(elsewhere);
    // Two things are wrong here, a stale entry at (0,0) and a missing one at (10,10); the expected
    // message is the one for the missing entry.
    const std::string message = CheckGraphStructure(graph, GraphPhase::Built).Message();
    links[0]->SetBeginNode(begin);
    EXPECT_EQ(message, "node does not list one of its links exactly once at (10, 10)");
}

// Random star-shaped contours are sound in every phase; turning any one link against the
// contour is found at one of its ends.
TEST_F(GraphCheckFaults, AnyTurnedLinkOfARandomContourIsFound)
{
    std::mt19937 random(2026);
    for (int round = 0; round < 50; ++round)
    {
        Graph contour;
        // Between 3 and 42 points.
        const int n = 3 + static_cast<int>(random() % 40);
        std::vector<LPoint> points;
        for (int i = 0; i < n; ++i)
        {
            // The angle moves in one direction through a single full turn, so the links cannot
            // cross. With 42 points neighbours are about 0.15 radians apart, at least some 149
            // units at the smallest radius of 1000, far more than the margin of 2 used below.
            const double angle = -2.0 * 3.141592653589793 * i / n;  // clockwise
            const double radius = 1000.0 + static_cast<double>(random() % 9000);
            points.emplace_back(static_cast<Coord>(radius * std::cos(angle)),
                                static_cast<Coord>(radius * std::sin(angle)));
        }
        std::vector<VostaLink*> links = AddContour(&contour, points);
        ASSERT_EQ(CheckGraphStructure(&contour, GraphPhase::Crossed, 2).Message(), "");
        ASSERT_EQ(CheckGraphStructure(&contour, GraphPhase::Extracted).Message(), "");
        VostaLink* turned = links[random() % links.size()];
        Node* begin = turned->GetBeginNode();
        Node* end = turned->GetEndNode();
        // Leaves two links ending at the old begin node and two beginning at the old end node.
        // Both places are at fault, so the check may name either.
        turned->SetEnds(end, begin);
        const GraphFault fault = CheckGraphStructure(&contour, GraphPhase::Extracted);
        // The fault was returned by value, so the link can be restored before the fault is
        // examined, and an ASSERT that leaves the test early does not leave the contour damaged.
        turned->SetEnds(begin, end);
        ASSERT_TRUE(fault.found);
        EXPECT_TRUE((fault.x == begin->XCoord() && fault.y == begin->YCoord()) ||
                    (fault.x == end->XCoord() && fault.y == end->YCoord()))
            << fault.Message();
    }
}

}  // namespace
