// Shared scaffolding of the tests: the console's test settings with the log lines they write, a
// fixture that owns the active engine, and builders of links and contours from coordinates.
#ifndef VOSTA_TESTS_TEST_SUPPORT_H
#define VOSTA_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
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

#endif  // VOSTA_TESTS_TEST_SUPPORT_H
