// Boolean extraction and orientation: the named cases for all five operations through the engine
// API, the console's test squares, the contour walk on small hand-made graphs (holes, touching
// contours, open chains), the split into result graphs, MakeClockWise, AlignLinkDirections and
// the graph list's boolean steps, including errors that leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "boolean_cases.h"
#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "test_support.h"

namespace
{
using vcase::G;

/// A quiet engine that throws from ReportInfo when a chosen progress text arrives, to make an
/// operation fail at a known step, or reports an error there and lets the operation go on.
class FailingEngine : public vcase::QuietEngine
{
public:
    void ReportInfo(const char* text) override
    {
        vcase::QuietEngine::ReportInfo(text);
        if (trigger == text)
        {
            throw Bool_Engine_Error("injected", "test", 9, 0);
        }
        if (reportAt == text)
        {
            EngineError("probleem", "graph");
        }
    }
    std::string trigger;
    std::string reportAt;
};

class ExtractTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = new FailingEngine();
        vcase::ConfigureTestSettings(engine, true);
    }
    void TearDown() override
    {
        for (Graph* g : graphs)
        {
            delete g;
        }
        delete engine;
    }

    /// A graph owned by the fixture: one closed polygon through the points, links in order.
    Graph* Polygon(const std::vector<G>& points, int group = GROUP_A)
    {
        Graph* g = new Graph();
        graphs.push_back(g);
        AddContour(g, points, group);
        return g;
    }
    static std::vector<VostaLink*> AddContour(Graph* g, const std::vector<G>& points, int group)
    {
        std::vector<Node*> nodes;
        for (const G& p : points)
        {
            nodes.push_back(new Node(p.x, p.y));
        }
        std::vector<VostaLink*> links;
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            VostaLink* link = g->AddLink(nodes[i], nodes[(i + 1) % nodes.size()]);
            link->SetGroup(group);
            links.push_back(link);
        }
        return links;
    }
    static std::vector<VostaLink*> Links(Graph* g)
    {
        std::vector<VostaLink*> out;
        DL_Iter<VostaLink> it(g->GetLinkList());
        for (it.tohead(); !it.hitroot(); it++)
        {
            out.push_back(it.item());
        }
        return out;
    }
    static G Begin(const VostaLink* l)
    {
        return {l->GetBeginNode()->XCoord(), l->GetBeginNode()->YCoord()};
    }
    static G End(const VostaLink* l)
    {
        return {l->GetEndNode()->XCoord(), l->GetEndNode()->YCoord()};
    }

    /// Marks a link as a boundary of group A with A on its right (an OR, A-B and EXOR boundary).
    static void MarkRightA(VostaLink* link)
    {
        link->SetRightA(1);
        link->SetOperationMarks();
    }

    /// The engine's graph list after entering input and merging it into one prepared graph.
    Graph* PreparedGraph(const vcase::Input& input)
    {
        vcase::Enter(engine, input);
        Graph* g = new Graph();
        graphs.push_back(g);
        engine->GetGraphList()->SimplifyAndMerge(g);
        g->Prepare();
        return g;
    }

    static std::vector<std::vector<std::pair<double, double>>> ReadAll(Bool_Engine* e)
    {
        std::vector<std::vector<std::pair<double, double>>> out;
        while (e->BeginResultPolygon())
        {
            out.emplace_back();
            while (e->NextResultPoint())
            {
                out.back().push_back({e->ResultPointX(), e->ResultPointY()});
            }
            e->EndResultPolygon();
        }
        return out;
    }

    /// Every graph in the list is one closed contour and no iterator is attached to the list.
    static void ExpectListConsistent(GraphList* list)
    {
        EXPECT_EQ(0, list->iterlevel());
        DL_Iter<Graph> it(list);
        for (it.tohead(); !it.hitroot(); it++)
        {
            Graph* g = it.item();
            EXPECT_GE(g->LinkCount(), 3);
            for (VostaLink* link : Links(g))
            {
                EXPECT_EQ(2, link->GetBeginNode()->LinkCount());
            }
        }
    }

    FailingEngine* engine = nullptr;
    std::vector<Graph*> graphs;
};

// ---- named cases --------------------------------------------------------------------------

struct CaseOp
{
    std::size_t index;
    int op;
};

void PrintTo(const CaseOp& c, std::ostream* os)
{
    *os << vcase::Catalogue()[c.index].name << " " << vcase::OperationName(c.op);
}

class CatalogueTest : public ::testing::TestWithParam<CaseOp>
{
};

TEST_P(CatalogueTest, GivesTheExpectedContoursAndArea)
{
    const vcase::NamedCase c = vcase::Catalogue()[GetParam().index];
    const int op = GetParam().op;
    const vcase::OpResult r = vcase::RunOperation(c.input, op, c.winding);
    EXPECT_TRUE(r.returned);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_EQ("", r.problems);
    EXPECT_EQ(c.expect[op].outers, r.summary.outers);
    EXPECT_EQ(c.expect[op].holes, r.summary.holes);
    EXPECT_NEAR(c.expect[op].area, r.summary.area, c.tolerance);
}

std::vector<CaseOp> AllCaseOps()
{
    std::vector<CaseOp> out;
    for (std::size_t i = 0; i < vcase::Catalogue().size(); ++i)
    {
        for (int op = 0; op < vcase::OPERATION_COUNT; ++op)
        {
            out.push_back({i, op});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Named, CatalogueTest, ::testing::ValuesIn(AllCaseOps()),
                         [](const ::testing::TestParamInfo<CaseOp>& info)
                         {
                             return std::string(vcase::Catalogue()[info.param.index].name) + "_" +
                                    vcase::OperationName(info.param.op);
                         });

// ---- the console's test squares -------------------------------------------------------------

class ConsoleSquaresTest : public ExtractTest
{
protected:
    void EnterSquares()
    {
        engine->BeginInputPolygon(GROUP_A);
        for (auto p : std::vector<std::pair<double, double>>{
                 {100, 100}, {-100, 100}, {-100, -100}, {100, -100}})
        {
            engine->AddInputPoint(p.first, p.second);
        }
        engine->EndInputPolygon();
        engine->BeginInputPolygon(GROUP_B);
        for (auto p :
             std::vector<std::pair<double, double>>{{50, 50}, {-50, 50}, {-50, -50}, {50, -50}})
        {
            engine->AddInputPoint(p.first, p.second);
        }
        engine->EndInputPolygon();
        engine->infos.clear();
    }
    static std::set<std::pair<double, double>> Corners(double h)
    {
        return {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    }
};

TEST_F(ConsoleSquaresTest, OrGivesTheCornersOfAInTheProgressOrderOfTheConsole)
{
    EnterSquares();
    ASSERT_TRUE(engine->ExecuteOperation(OPER_OR));
    EXPECT_EQ(kOrProgressLines, engine->infos);
    const auto polygons = ReadAll(engine);
    ASSERT_EQ(1u, polygons.size());
    EXPECT_EQ(4u, polygons[0].size());
    const std::set<std::pair<double, double>> points(polygons[0].begin(), polygons[0].end());
    EXPECT_EQ(Corners(100), points);
}

TEST_F(ConsoleSquaresTest, AndGivesTheCornersOfB)
{
    EnterSquares();
    ASSERT_TRUE(engine->ExecuteOperation(OPER_AND));
    const auto polygons = ReadAll(engine);
    ASSERT_EQ(1u, polygons.size());
    EXPECT_EQ(4u, polygons[0].size());
    const std::set<std::pair<double, double>> points(polygons[0].begin(), polygons[0].end());
    EXPECT_EQ(Corners(50), points);
}

// EXOR and A-B: one polygon, both outlines joined by two coincident bridge links (the link
// leaving the upper end of the bridge, and the one coming back up to it).
TEST_F(ConsoleSquaresTest, ExorAndASubBJoinBothOutlinesByOneBridgePair)
{
    for (Operation op : {OPER_EXOR, OPER_A_SUB_B})
    {
        EnterSquares();
        ASSERT_TRUE(engine->ExecuteOperation(op));
        EXPECT_NE(engine->infos.end(), std::find(engine->infos.begin(), engine->infos.end(),
                                                 std::string("extract simples last")));
        EXPECT_EQ("extract simples last", engine->infos.back());

        ASSERT_TRUE(engine->BeginResultPolygon());
        std::vector<std::pair<double, double>> points;
        std::vector<std::size_t> bridges;
        std::vector<std::size_t> holes;
        while (engine->NextResultPoint())
        {
            if (engine->ResultPointOnBridge())
            {
                bridges.push_back(points.size());
            }
            if (engine->ResultPointInHole())
            {
                holes.push_back(points.size());
            }
            points.push_back({engine->ResultPointX(), engine->ResultPointY()});
        }
        engine->EndResultPolygon();
        EXPECT_FALSE(engine->BeginResultPolygon());

        std::set<std::pair<double, double>> all(points.begin(), points.end());
        for (const auto& corner : Corners(100))
        {
            EXPECT_EQ(1u, all.count(corner));
        }
        for (const auto& corner : Corners(50))
        {
            EXPECT_EQ(1u, all.count(corner));
        }
        // The two bridge links run between the same two points, in opposite directions.
        ASSERT_EQ(2u, bridges.size());
        const std::size_t n = points.size();
        EXPECT_EQ(points[bridges[0]], points[(bridges[1] + 1) % n]);
        EXPECT_EQ(points[bridges[1]], points[(bridges[0] + 1) % n]);
        // The links of B's outline, and only they, lie on the hole.
        EXPECT_EQ(4u, holes.size());
        for (std::size_t i : holes)
        {
            EXPECT_EQ(50.0, std::max(std::abs(points[i].first), std::abs(points[i].second)));
        }
    }
}

TEST_F(ConsoleSquaresTest, BSubAGivesNoPoint)
{
    EnterSquares();
    ASSERT_TRUE(engine->ExecuteOperation(OPER_B_SUB_A));
    EXPECT_FALSE(engine->BeginResultPolygon());
    EXPECT_EQ("Linking Holes", engine->infos.back());
}

// An operation that reported an error during its work returns false, but its progress texts and
// its result stay as they are without the error.
TEST_F(ConsoleSquaresTest, ReportedErrorMakesTheOperationFailAndKeepsItsResult)
{
    for (int op = OPER_OR; op <= OPER_B_SUB_A; ++op)
    {
        SCOPED_TRACE(vcase::OperationName(op));
        EnterSquares();
        ASSERT_TRUE(engine->ExecuteOperation(static_cast<Operation>(op)));
        const std::vector<std::string> infos = engine->infos;
        const auto result = ReadAll(engine);

        EnterSquares();
        engine->reports.clear();
        engine->reportAt = "Linking Holes";
        EXPECT_FALSE(engine->ExecuteOperation(static_cast<Operation>(op)));
        engine->reportAt.clear();
        EXPECT_EQ((std::vector<std::string>{"graph: probleem"}), engine->ErrorLines());
        EXPECT_EQ(infos, engine->infos);
        EXPECT_EQ(result, ReadAll(engine));
    }
}

// ---- the contour walk -----------------------------------------------------------------------

// Two squares touching at one corner: the walk splits the shared node, so the result is two
// graphs of four links, the square with the higher top first.
TEST_F(ExtractTest, SquaresTouchingAtACornerGiveTwoSeparateGraphs)
{
    vcase::Enter(engine, {{vcase::Box(0, 0, 10, 10)}, {vcase::Box(10, -10, 20, 0)}});
    ASSERT_TRUE(engine->ExecuteOperation(OPER_OR));
    GraphList* list = engine->GetGraphList();
    ASSERT_EQ(2, list->count());
    DL_Iter<Graph> it(list);
    it.tohead();
    EXPECT_EQ(4, it.item()->LinkCount());
    for (VostaLink* link : Links(it.item()))
    {
        EXPECT_GE(link->GetBeginNode()->YCoord(), 0);
    }
    it++;
    EXPECT_EQ(4, it.item()->LinkCount());
}

// Regression: the walk that starts at a node where another contour touches must close over its
// first link when that is the sharpest right turn, not run on into the other contour (which gave
// one figure-eight graph of seven links).
TEST_F(ExtractTest, ContourTouchingAnotherAtItsFirstNodeClosesThere)
{
    vcase::Enter(engine, {{vcase::Box(0, 0, 10, 10)}, {{{0, 10}, {-10, 0}, {-5, 0}}}});
    ASSERT_TRUE(engine->ExecuteOperation(OPER_OR));
    std::vector<int> counts;
    DL_Iter<Graph> it(engine->GetGraphList());
    for (it.tohead(); !it.hitroot(); it++)
    {
        counts.push_back(it.item()->LinkCount());
    }
    EXPECT_EQ((std::vector<int>{4, 3}), counts);
}

// A-B with B inside A: A's contour is collected first from the left end of its top edge; B's
// contour is a hole, walked from the right end of its top edge, with holestart on that link and
// inhole on all of its links.
TEST_F(ExtractTest, FirstCollectionFindsTheHoleAndWhereEachWalkStarts)
{
    Graph* g = PreparedGraph({{vcase::Box(-100, -100, 100, 100)}, {vcase::Box(-50, -50, 50, 50)}});
    g->DeleteUnmarkedLinks(OPER_A_SUB_B);
    g->CollectAllContours(OPER_A_SUB_B, true);

    const Coord a = 1000000;
    const Coord b = 500000;
    int holestarts = 0;
    for (VostaLink* link : Links(g))
    {
        EXPECT_TRUE(link->GetBin());
        const bool ofB = std::abs(link->GetBeginNode()->XCoord()) == b;
        EXPECT_EQ(ofB ? 2 : 1, link->GetGraphNum());
        EXPECT_EQ(ofB, link->GetInHole());
        if (link->GetHoleStart())
        {
            ++holestarts;
            EXPECT_EQ((G{b, b}), Begin(link));
            EXPECT_EQ((G{-b, b}), End(link));
        }
        if (!ofB && Begin(link).y == a && End(link).y == a)
        {
            EXPECT_EQ((G{-a, a}), Begin(link));  // the outer walk runs rightwards at the top
        }
    }
    EXPECT_EQ(1, holestarts);
}

// EXOR with B inside A: below A's top link lies A only (not a hole); below B's lie A and B.
TEST_F(ExtractTest, ExorRecognisesTheInnerSquareAsHole)
{
    Graph* g = PreparedGraph({{vcase::Box(-100, -100, 100, 100)}, {vcase::Box(-50, -50, 50, 50)}});
    g->DeleteUnmarkedLinks(OPER_EXOR);
    g->CollectAllContours(OPER_EXOR, true);
    for (VostaLink* link : Links(g))
    {
        EXPECT_EQ(std::abs(link->GetBeginNode()->XCoord()) == 500000, link->GetInHole());
    }
}

// Regression: a walk that runs into a dead end leaves an open chain. It is reported ("no next"
// first, then "probleem") and deleted; a closed contour of the same graph stays.
TEST_F(ExtractTest, OpenChainIsReportedAndDropped)
{
    Graph* g = Polygon({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}});
    std::vector<Node*> chain = {new Node(5000, -5000), new Node(8000, -8000),
                                new Node(2000, -9000)};
    g->AddLink(chain[0], chain[1]);
    g->AddLink(chain[1], chain[2]);
    for (VostaLink* link : Links(g))
    {
        MarkRightA(link);
    }
    g->CollectAllContours(OPER_OR, true);

    EXPECT_EQ(
        (std::vector<std::string>{"graph: no next (endpoint != beginpoint)", "graph: probleem"}),
        engine->ErrorLines());
    ASSERT_EQ(4, g->LinkCount());
    for (VostaLink* link : Links(g))
    {
        EXPECT_EQ(1, link->GetGraphNum());
        EXPECT_FALSE(link->GetMark());
        EXPECT_GE(link->GetBeginNode()->YCoord(), 0);
    }
}

// Regression: at a dead end away from the first node, the node must not be replaced on the first
// link (that rewired the first link to a copy of the dead-end node).
TEST_F(ExtractTest, DeadEndAtAJunctionLeavesTheFirstLinkAlone)
{
    Graph* g = new Graph();
    graphs.push_back(g);
    Node* p = new Node(0, 10000);
    Node* q = new Node(5000, 5000);
    Node* x = new Node(10000, 0);
    VostaLink* first = g->AddLink(p, q);
    g->AddLink(q, x);
    g->AddLink(x, new Node(15000, -3000))->SetBinOn();
    g->AddLink(x, new Node(10000, -8000))->SetBinOn();

    g->Collectgraph(p, OPER_OR, false, 1);

    EXPECT_EQ(p, first->GetBeginNode());
    EXPECT_EQ(q, first->GetEndNode());
    EXPECT_EQ(2, q->LinkCount());
    EXPECT_TRUE(first->GetMark());  // the chain is open
    EXPECT_EQ("graph: probleem", engine->ErrorLines().back());
}

TEST_F(ExtractTest, StartNodeWithoutFreeLinkThrowsWithItsPosition)
{
    Graph* g = Polygon({{1000, 2000}, {1000, 9000}, {8000, 9000}});
    for (VostaLink* link : Links(g))
    {
        link->SetBinOn();
    }
    Node* start = Links(g)[0]->GetBeginNode();
    for (bool detectHoles : {true, false})
    {
        try
        {
            g->Collectgraph(start, OPER_OR, detectHoles, 1);
            FAIL() << "no error";
        }
        catch (const Bool_Engine_Error& error)
        {
            EXPECT_STREQ(detectHoles ? "no NON flat link Collectgraph for operation at "
                                       "       1000.000 ,        2000.000"
                                     : "no NON flat link Collectgraph at        1000.000 , "
                                       "       2000.000",
                         error.Description());
            EXPECT_STREQ("Error", error.Caption());
            EXPECT_EQ(9, error.Severity());
            EXPECT_EQ(0, error.FatalFlag());
        }
    }
}

// Links are moved into one graph per graphid, ascending, keeping their relative order.
TEST_F(ExtractTest, SplitByGraphIdMakesOneGraphPerNumberInAscendingOrder)
{
    Graph* g = Polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    const std::vector<VostaLink*> links = Links(g);
    const int ids[4] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
    {
        links[i]->SetGraphNum(ids[i]);
    }
    GraphList result;
    g->SplitByGraphId(&result);
    EXPECT_EQ(0, g->LinkCount());
    ASSERT_EQ(2, result.count());
    DL_Iter<Graph> it(&result);
    it.tohead();
    EXPECT_EQ((std::vector<VostaLink*>{links[1], links[3]}), Links(it.item()));
    it++;
    EXPECT_EQ((std::vector<VostaLink*>{links[0], links[2]}), Links(it.item()));
}

// ---- orientation ----------------------------------------------------------------------------

TEST_F(ExtractTest, MakeClockWiseReversesAnAnticlockwiseSquare)
{
    Graph* g = Polygon({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}});
    g->MakeClockWise();
    std::set<std::pair<G, G>> edges;
    for (VostaLink* link : Links(g))
    {
        edges.insert({Begin(link), End(link)});
        EXPECT_FALSE(link->GetBin());
        EXPECT_FALSE(link->GetMark());
    }
    const std::set<std::pair<G, G>> clockwise = {{{0, 0}, {0, 10000}},
                                                 {{0, 10000}, {10000, 10000}},
                                                 {{10000, 10000}, {10000, 0}},
                                                 {{10000, 0}, {0, 0}}};
    EXPECT_EQ(clockwise, edges);
    // The list is left in TopFirstOrder: the right edge (top 10000, left x 10000) first.
    EXPECT_EQ((G{10000, 10000}), Begin(Links(g)[0]));
}

TEST_F(ExtractTest, MakeClockWiseLeavesClockwiseContoursAlone)
{
    struct Shape
    {
        std::vector<G> points;
    };
    const std::vector<Shape> shapes = {
        {{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}},
        // A top vertex with two sloping edges: the flatter one (to the left) decides.
        {{{0, 10000}, {2000, 0}, {-10000, 0}}},
        // A top vertex whose two edges both go to the right.
        {{{0, 10000}, {10000, 9000}, {10000, 0}}},
    };
    for (const Shape& shape : shapes)
    {
        Graph* g = Polygon(shape.points);
        std::set<std::pair<G, G>> before;
        for (VostaLink* link : Links(g))
        {
            before.insert({Begin(link), End(link)});
        }
        g->MakeClockWise();
        std::set<std::pair<G, G>> after;
        for (VostaLink* link : Links(g))
        {
            after.insert({Begin(link), End(link)});
        }
        EXPECT_EQ(before, after);

        std::vector<G> reversed(shape.points.rbegin(), shape.points.rend());
        Graph* r = Polygon(reversed);
        r->MakeClockWise();
        std::set<std::pair<G, G>> turned;
        for (VostaLink* link : Links(r))
        {
            turned.insert({Begin(link), End(link)});
        }
        EXPECT_EQ(before, turned);
    }
    Graph empty;
    empty.MakeClockWise();
    EXPECT_EQ(0, empty.LinkCount());
}

TEST_F(ExtractTest, AlignLinkDirectionsFollowsTheFirstLink)
{
    Graph* g = Polygon({{0, 0}, {0, 10000}, {10000, 0}});
    VostaLink* second = Links(g)[1];
    second->SetEnds(second->GetEndNode(), second->GetBeginNode());
    g->AlignLinkDirections();
    const std::vector<VostaLink*> links = Links(g);
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ(links[i]->GetEndNode(), links[(i + 1) % links.size()]->GetBeginNode());
    }
    EXPECT_EQ((G{0, 0}), Begin(links[0]));
}

// ---- the graph list's boolean steps ---------------------------------------------------------

TEST_F(ExtractTest, PerformBooleanOnAnEmptyListOnlyAnnouncesItself)
{
    engine->GetGraphList()->PerformBoolean(OPER_OR);
    EXPECT_EQ((std::vector<std::string>{"Performing Boolean Operation"}), engine->infos);
}

TEST_F(ExtractTest, UniteGraphsJoinsOverlappingGraphsAndLeavesASingleGraphAlone)
{
    GraphList* list = engine->GetGraphList();
    vcase::Enter(engine, {{}, {vcase::Box(0, 0, 10, 10)}});
    list->UniteGraphs();
    ASSERT_EQ(1, list->count());
    for (VostaLink* link : Links(list->frontitem()))
    {
        EXPECT_NE(0, link->GetGroup());  // still group B: nothing was done
    }

    vcase::Enter(engine, {{vcase::Box(5, 5, 15, 15)}, {}});
    list->UniteGraphs();
    std::string problems;
    const std::vector<vcase::Contour> contours = vcase::WalkResultGraphs(engine, problems);
    EXPECT_EQ("", problems);
    const vcase::Summary s = vcase::Summarise(contours);
    EXPECT_EQ(1, s.outers);
    EXPECT_NEAR(175.0, s.area, 1e-9);
}

// A graph is dropped only when a successful simplification left it below three links.
TEST_F(ExtractTest, SimplifyGraphsDropsOnlyGraphsItReduced)
{
    GraphList* list = engine->GetGraphList();
    Graph* triangle = new Graph();
    AddContour(triangle, {{0, 0}, {0, 10000}, {10000, 0}}, GROUP_A);
    Graph* collapsing = new Graph();
    AddContour(collapsing, {{0, 0}, {0, 10000}, {0, 20000}}, GROUP_A);
    Graph* single = new Graph();
    single->AddLink(new Node(0, 0), new Node(5000, 5000));
    list->insend(triangle);
    list->insend(collapsing);
    list->insend(single);

    list->SimplifyGraphs(100.0);
    ASSERT_EQ(2, list->count());
    EXPECT_EQ(triangle, list->frontitem());
    EXPECT_EQ(single, list->backitem());
    EXPECT_EQ(3, triangle->LinkCount());
}

// ---- errors that leave an operation ---------------------------------------------------------

struct FailureStep
{
    const char* trigger;
    int op;
    bool inputsStay;  // the error comes before the merge
};

void PrintTo(const FailureStep& step, std::ostream* os)
{
    *os << "error at \"" << step.trigger << "\" of " << vcase::OperationName(step.op);
}

class FailureTest : public ExtractTest, public ::testing::WithParamInterface<FailureStep>
{
};

// The merged graph is deleted (the sanitizer build checks for leaks), no iterator stays on the
// list, and the list holds only whole graphs: the inputs when the merge had not happened yet,
// nothing otherwise. The engine works normally afterwards.
TEST_P(FailureTest, PerformBooleanCleansUpAndTheEngineGoesOn)
{
    const vcase::Input squares = {{vcase::Box(-100, -100, 100, 100)},
                                  {vcase::Box(-50, -50, 50, 50)}};
    vcase::Enter(engine, squares);
    engine->trigger = GetParam().trigger;
    EXPECT_THROW(engine->ExecuteOperation(static_cast<Operation>(GetParam().op)),
                 Bool_Engine_Error);
    GraphList* list = engine->GetGraphList();
    ExpectListConsistent(list);
    EXPECT_EQ(GetParam().inputsStay ? 2 : 0, list->count());

    engine->trigger.clear();
    while (engine->BeginResultPolygon())
    {
        engine->EndResultPolygon();
    }
    vcase::Enter(engine, squares);
    ASSERT_TRUE(engine->ExecuteOperation(OPER_OR));
    EXPECT_EQ(1, list->count());
}

TEST_P(FailureTest, UniteGraphsCleansUp)
{
    if (GetParam().inputsStay || GetParam().op != OPER_OR)
    {
        GTEST_SKIP() << "a step the union does not pass";
    }
    vcase::Enter(engine, {{vcase::Box(-100, -100, 100, 100)}, {vcase::Box(-50, -50, 50, 50)}});
    engine->trigger = GetParam().trigger;
    GraphList* list = engine->GetGraphList();
    EXPECT_THROW(list->UniteGraphs(), Bool_Engine_Error);
    ExpectListConsistent(list);
    EXPECT_EQ(0, list->count());
}

INSTANTIATE_TEST_SUITE_P(Steps, FailureTest,
                         ::testing::Values(FailureStep{"Simplify", OPER_OR, true},
                                           FailureStep{"Finished prepare graph", OPER_OR, false},
                                           FailureStep{"Linking Holes", OPER_OR, false},
                                           FailureStep{"extract simples last", OPER_A_SUB_B,
                                                       false}),
                         [](const ::testing::TestParamInfo<FailureStep>& info)
                         {
                             std::string name = info.param.trigger;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
