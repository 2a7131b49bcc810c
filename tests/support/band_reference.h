// The band-piece construction of correction and rings, kept as a reference for the tests: every
// contour is traced into closed band pieces with TraceRing (a piece per run of vertices that the
// band can pass), and the correction unites the pieces with the polygon (growing) or subtracts
// them from it (shrinking) in one more preparation. It is slow (the pieces overlap their
// neighbours) but built from independent parts: the per-vertex joins and caps of Line.
#ifndef VOSTA_TESTS_BAND_REFERENCE_H
#define VOSTA_TESTS_BAND_REFERENCE_H

#include <cmath>
#include <memory>

#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"

namespace band_reference
{

// The marge and the winding rule for the time of one call, put back afterwards.
class Settings
{
public:
    Settings()
        : _marge(g_ActiveEngine->MargeSetting()), _winding(g_ActiveEngine->UseWindingSetting())
    {
    }
    ~Settings()
    {
        g_ActiveEngine->ConfigureMarge(_marge);
        g_ActiveEngine->ConfigureUseWinding(_winding);
    }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // |distance| / 100 when finer than the marge, never below one grid unit.
    void LowerMarge(double distance)
    {
        const double lowered = std::fabs(distance / 100.0);
        if (lowered < static_cast<double>(g_ActiveEngine->InternalMarge()))
        {
            g_ActiveEngine->ConfigureMargeFromInternal(static_cast<Coord>(lowered));
        }
        const double scale =
            static_cast<double>(g_ActiveEngine->GridSetting()) * g_ActiveEngine->DGridSetting();
        double marge = 1.5 / scale;
        for (int i = 0; i < 5 && g_ActiveEngine->InternalMarge() < 1; ++i)
        {
            g_ActiveEngine->ConfigureMarge(marge);
            marge *= 2.0;
        }
    }

private:
    double _marge;
    bool _winding;
};

// Replaces every simple contour of result by the band pieces around it, clockwise.
inline void ReplaceByRings(GraphList* result, double width)
{
    std::unique_ptr<GraphList> rings(new GraphList());
    DL_Iter<Graph> it(result);
    const int n = result->count();
    it.tohead();
    for (int i = 0; i < n; ++i)
    {
        Graph* contour = it.item();
        contour->MakeClockWise();
        contour->TraceRing(rings.get(), width);
        it.remove();
        delete contour;
        while (!rings->empty())
        {
            Graph* ring = rings->frontitem();
            ring->MakeClockWise();
            it.insend(ring);
            rings->removehead();
        }
    }
}

// The band pieces of graph's simple contours, counted with the winding rule.
inline void RingsOfSimpleContours(Graph* graph, GraphList* result, double width)
{
    graph->Prepare();
    graph->DeleteUnmarkedLinks(OPER_OR);
    graph->CollectAllContours(OPER_OR, true);
    graph->SplitByGraphId(result);
    g_ActiveEngine->ConfigureUseWinding(true);
    ReplaceByRings(result, std::fabs(width));
}

// The polygon grown (distance > 0) or shrunk by |distance|: the polygon united with its band
// pieces, or reduced by them. The graph is used up.
inline void CorrectContour(Graph* graph, GraphList* result, double distance)
{
    graph->Simplify(Graph::SimplifyTolerance());
    if (graph->LinkCount() < 3)
    {
        return;
    }
    std::unique_ptr<Graph> copy(new Graph());
    {
        VostaLink* link = graph->FirstLink();
        Node* node = link->GetBeginNode();
        Node* first = new Node(*node);
        Node* previous = first;
        const int count = graph->LinkCount();
        for (int i = 1; i < count && link != nullptr; ++i)
        {
            node = link->OtherEnd(node);
            Node* next = new Node(*node);
            copy->AddLink(previous, next);
            previous = next;
            link = node->OtherLink(link);
        }
        copy->AddLink(previous, first);
    }
    Settings settings;
    graph->SetGraphId(1);
    graph->SetGroup(GROUP_A);
    RingsOfSimpleContours(graph, result, distance);
    {
        DL_Iter<Graph> it(result);
        int k = 2;
        for (it.tohead(); !it.hitroot(); it++)
        {
            it.item()->ResetLinkFlags();
            it.item()->SetGroup(GROUP_B);
            it.item()->SetGraphId(k++);
        }
    }
    graph->TakeOverLinks(copy.get());
    graph->ResetLinkFlags();
    graph->SetGraphId(1);
    graph->SetGroup(GROUP_A);
    result->MergeInto(graph);
    settings.LowerMarge(distance);
    graph->Prepare();
    graph->PerformOperation(distance > 0.0 ? OPER_OR : OPER_A_SUB_B, result);
}

// The union of the band pieces around the polygon's simple contours. The graph is used up.
inline void BuildRings(Graph* graph, GraphList* result, double width)
{
    Settings settings;
    graph->SetGraphId(1);
    RingsOfSimpleContours(graph, result, width);
    if (result->empty())
    {
        return;
    }
    {
        DL_Iter<Graph> it(result);
        for (it.tohead(); !it.hitroot(); it++)
        {
            it.item()->SetGroup(GROUP_A);
        }
    }
    std::unique_ptr<Graph> merged(new Graph());
    result->NumberGraphs();
    result->MergeInto(merged.get());
    settings.LowerMarge(width);
    merged->Prepare();
    merged->PerformOperation(OPER_OR, result);
}

/// Replaces every graph of the active engine's list by its correction (OPER_CORRECTION) or its
/// rings (OPER_MAKERING) by InternalCorrectionFactor, as ExecuteOperation would.
inline void Run(Operation op)
{
    GraphList* list = g_ActiveEngine->GetGraphList();
    const double d = g_ActiveEngine->InternalCorrectionFactor();
    DL_Iter<Graph> it(list);
    const int n = list->count();
    it.tohead();
    for (int i = 0; i < n; ++i)
    {
        std::unique_ptr<GraphList> made(new GraphList());
        Graph* graph = it.item();
        graph->MakeClockWise();
        if (op == OPER_CORRECTION)
        {
            CorrectContour(graph, made.get(), d);
        }
        else
        {
            BuildRings(graph, made.get(), d);
        }
        it.remove();
        delete graph;
        while (!made->empty())
        {
            made->frontitem()->MakeClockWise();
            it.insend(made->frontitem());
            made->removehead();
        }
    }
}

}  // namespace band_reference

#endif  // VOSTA_TESTS_BAND_REFERENCE_H
