// Shared scaffolding of the tests: the console's test settings with the log lines they write, a
// fixture that owns the active engine, and builders of links and contours from coordinates.
#ifndef VOSTA_TESTS_TEST_SUPPORT_H
#define VOSTA_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"

/// The console's test settings, in user units.
inline void ConfigureTestSettings(Bool_Engine* engine)
{
    engine->ConfigureMarge(0.1);
    engine->ConfigureGrid(100);
    engine->ConfigureDGrid(100.0);
    engine->ConfigureCorrectionFactor(500.0);
    engine->ConfigureCorrectionAber(1.0);
    engine->ConfigureSmoothAber(10.0);
    engine->ConfigureMaxLineMerge(1000.0);
    engine->ConfigureRoundFactor(1.5);
}

/// The log lines ConfigureTestSettings writes, in order.
inline const std::string kSettingLines =
    "Bool_Engine::m_MARGE = 0.100000\n"
    "Bool_Engine::m_GRID = 100\n"
    "Bool_Engine::m_DGRID = 100.000000\n"
    "Bool_Engine::m_CORRECTIONFACTOR = 500.000000\n"
    "Bool_Engine::m_CORRECTIONABER = 1.000000\n"
    "Bool_Engine::m_SMOOTHABER = 10.000000\n"
    "Bool_Engine::m_MAXLINEMERGE = 1000.000000\n"
    "Bool_Engine::m_ROUNDFACTOR = 1.500000\n";

/// Creates an EngineType before each test (it becomes the active engine), configures it with
/// ConfigureTestSettings and deletes it after the test. A fixture that does more calls these first
/// in its SetUp and last in its TearDown. Base is ::testing::Test or a ::testing::TestWithParam.
template <class EngineType = Bool_Engine, class Base = ::testing::Test>
class EngineFixture : public Base
{
protected:
    void SetUp() override
    {
        engine = new EngineType();
        ConfigureTestSettings(engine);
    }
    void TearDown() override { delete engine; }

    EngineType* engine = nullptr;
};

/// EngineFixture with an empty graph made before each test and deleted after it.
template <class EngineType = Bool_Engine, class Base = ::testing::Test>
class GraphFixture : public EngineFixture<EngineType, Base>
{
protected:
    void SetUp() override
    {
        EngineFixture<EngineType, Base>::SetUp();  // InternalMarge() = 1000
        graph = new Graph();
    }
    void TearDown() override
    {
        delete graph;
        EngineFixture<EngineType, Base>::TearDown();
    }

    Graph* graph = nullptr;
};

/// EngineFixture that owns loose links and nodes: every link made through AddOwnedLink (deleting
/// a link deletes the nodes it leaves bare) and every node made through Loose, for nodes that may
/// never get a link.
template <class EngineType = Bool_Engine, class Base = ::testing::Test>
class LinkOwnerFixture : public EngineFixture<EngineType, Base>
{
protected:
    void SetUp() override
    {
        EngineFixture<EngineType, Base>::SetUp();
        links = new DL_List<VostaLink>();
    }
    void TearDown() override
    {
        {
            DL_Iter<VostaLink> it(links);
            it.destroy_items();
        }
        delete links;
        for (Node* node : loose)
        {
            delete node;
        }
        EngineFixture<EngineType, Base>::TearDown();
    }

    Node* Loose(Coord x, Coord y)
    {
        Node* node = new Node(x, y);
        loose.push_back(node);
        return node;
    }
    VostaLink* AddOwnedLink(Node* begin, Node* end)
    {
        VostaLink* link = new VostaLink(begin, end);
        links->insend(link);
        return link;
    }

    DL_List<VostaLink>* links = nullptr;
    std::vector<Node*> loose;
};

/// The progress lines of OR on the console's test squares, in order.
inline const std::vector<std::string> kOrProgressLines = {"Performing Boolean Operation",
                                                          "Simplify",
                                                          "prepare",
                                                          "Intersection",
                                                          "Node to Node",
                                                          "Node to VostaLink 0",
                                                          "Rotate -90",
                                                          "Node to VostaLink -90",
                                                          "Rotate +90",
                                                          "intersect",
                                                          "Node to Node",
                                                          "Set group A/B Flags",
                                                          "Set operation Flags",
                                                          "Remove doubles",
                                                          "Remove inlinks",
                                                          "Finished prepare graph",
                                                          "Performing Operation",
                                                          "Extract simples first ",
                                                          "Linking Holes"};

/// The lines of a text, without their ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        lines.push_back(line);
    }
    return lines;
}

/// Checks that the wanted lines appear in lines in this order (others may lie between them).
inline void ExpectInOrder(const std::vector<std::string>& lines,
                          const std::vector<std::string>& wanted)
{
    std::size_t at = 0;
    for (const std::string& w : wanted)
    {
        while (at < lines.size() && lines[at] != w)
        {
            ++at;
        }
        ASSERT_LT(at, lines.size()) << "missing in order: " << w;
        ++at;
    }
}

/// Runs call, which must throw the engine's fatal error: description " Fatal Error", caption
/// "Fatal Error", severity 9, fatal flag 1.
template <class Call>
void ExpectFatalError(Call call)
{
    try
    {
        call();
        ADD_FAILURE() << "no Bool_Engine_Error";
    }
    catch (const Bool_Engine_Error& error)
    {
        EXPECT_STREQ(error.Description(), " Fatal Error");
        EXPECT_STREQ(error.Caption(), "Fatal Error");
        EXPECT_EQ(error.Severity(), 9);
        EXPECT_EQ(error.FatalFlag(), 1);
    }
}

/// The links of a graph's or a node's list, head to tail.
inline std::vector<VostaLink*> LinksOf(DL_List<VostaLink>* list)
{
    std::vector<VostaLink*> out;
    DL_Iter<VostaLink> it(list);
    for (it.tohead(); !it.hitroot(); it++)
    {
        out.push_back(it.item());
    }
    return out;
}
inline std::vector<VostaLink*> LinksOf(Graph* graph)
{
    return LinksOf(graph->GetLinkList());
}
inline std::vector<VostaLink*> LinksOf(Graph& graph)
{
    return LinksOf(graph.GetLinkList());
}
inline std::vector<VostaLink*> LinksOf(Node* node)
{
    return LinksOf(node->GetLinkList());
}

/// A closed contour in graph through the points in order: a new node at every point, then one
/// link from each point to the next, the closing link last. Returns the links in that order.
inline std::vector<VostaLink*> AddContour(Graph* graph, const std::vector<LPoint>& points)
{
    std::vector<Node*> nodes;
    for (const LPoint& p : points)
    {
        nodes.push_back(new Node(p));
    }
    std::vector<VostaLink*> links;
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        links.push_back(graph->AddLink(nodes[i], nodes[(i + 1) % nodes.size()]));
    }
    return links;
}

/// The contour of graph in walk order from its first link's begin node; empty when the graph is
/// not one closed contour with two links at every node.
inline std::vector<LPoint> ContourWalk(Graph* graph)
{
    std::vector<LPoint> out;
    if (graph->LinkCount() == 0)
    {
        return out;
    }
    std::vector<const Node*> nodes;
    DL_Iter<VostaLink> it(graph->GetLinkList());
    for (it.tohead(); !it.hitroot(); it++)
    {
        for (Node* node : {it.item()->GetBeginNode(), it.item()->GetEndNode()})
        {
            if (node->LinkCount() != 2)
            {
                return {};
            }
            nodes.push_back(node);
        }
    }
    // Every node is met twice; a single cycle has as many nodes as links.
    std::sort(nodes.begin(), nodes.end());
    if (std::unique(nodes.begin(), nodes.end()) - nodes.begin() != graph->LinkCount())
    {
        return {};
    }
    // A walk that meets a node again has closed a smaller cycle: the graph is several contours.
    std::set<const Node*> walked;
    it.tohead();
    VostaLink* link = it.item();
    Node* node = link->GetBeginNode();
    for (int i = 0; i < graph->LinkCount(); ++i)
    {
        if (!walked.insert(node).second)
        {
            return {};
        }
        out.push_back(*node);
        node = link->OtherEnd(node);
        link = node->OtherLink(link);
    }
    if (node != it.item()->GetBeginNode())
    {
        return {};
    }
    return out;
}

/// ContourWalk with the points as Point{x, y}.
template <class Point>
std::vector<Point> ContourWalkOf(Graph* graph)
{
    std::vector<Point> out;
    for (const LPoint& p : ContourWalk(graph))
    {
        out.push_back({p.XCoord(), p.YCoord()});
    }
    return out;
}

#endif  // VOSTA_TESTS_TEST_SUPPORT_H
