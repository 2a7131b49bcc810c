// The whole-list steps of the boolean operations and of smoothing: simplify, orient, number and
// merge every graph into one, prepare it and cut the result graphs out of it; or work on each
// graph in place until it no longer changes.
#include "graph_list.h"

#include <memory>

namespace
{

// A setting in grid units as the Coord the graph operations take: truncated toward zero, and
// held inside the safe coordinate range (a value that is not a number counts as 0).
Coord ToCoord(double value)
{
    if (CoordFits(value))
    {
        return static_cast<Coord>(value);
    }
    if (value != value)
    {
        return 0;
    }
    return value < 0 ? -VOSTA_MAX_COORD : VOSTA_MAX_COORD;
}

// Applies a graph operation to each graph again and again until it reports no change; a graph
// that a successful step left with fewer than 3 links is dropped.
void RepeatOnEachGraph(GraphList* list, bool (Graph::*operation)(Coord), Coord value)
{
    list->ClearMarks();
    DL_Iter<Graph> it(list);
    it.tohead();
    while (!it.hitroot())
    {
        Graph* graph = it.item();
        if (!(graph->*operation)(value))
        {
            it++;
        }
        else if (graph->LinkCount() < 3)
        {
            it.remove();
            delete graph;
        }
    }
}

// Deletes every graph of the list. Used when an operation fails after its input was merged away,
// so that no half-built result graph is left for reading.
void DeleteAllGraphs(GraphList* list)
{
    DL_Iter<Graph> it(list);
    it.destroy_items();
}

// Prepares the merged graph and extracts the result of op into list, which the merge has emptied.
// On an error the partial results are deleted before the error goes on; the caller's owning
// pointer deletes the merged graph.
void PrepareAndExtract(Graph* merged, int op, GraphList* list)
{
    try
    {
        merged->Prepare();
        merged->PerformOperation(op, list);
    }
    catch (...)
    {
        DeleteAllGraphs(list);
        throw;
    }
}

}  // namespace

// Replaces the graphs of the list by the result of the boolean operation op on them.
void GraphList::PerformBoolean(int op)
{
    EngineInfo("Performing Boolean Operation");
    if (empty())
    {
        return;
    }
    std::unique_ptr<Graph> merged(new Graph());

    EngineInfo("Simplify");
    SimplifyAndMerge(merged.get());

    if (merged->LinkCount() > 0)
    {
        EngineInfo("prepare");
        PrepareAndExtract(merged.get(), op, this);
    }
}

// Smooths every graph in place within aber grid units.
void GraphList::SmoothenGraphs(double aber)
{
    RepeatOnEachGraph(this, &Graph::Smoothen, ToCoord(aber));
}

// Replaces the graphs of the list by their union (all taken as group A).
void GraphList::UniteGraphs()
{
    if (count() <= 1)
    {
        return;
    }
    {
        DL_Iter<Graph> it(this);
        for (it.tohead(); !it.hitroot(); it++)
        {
            it.item()->SetGroup(GROUP_A);
        }
    }
    std::unique_ptr<Graph> merged(new Graph());
    NumberGraphs();
    MergeInto(merged.get());
    PrepareAndExtract(merged.get(), OPER_OR, this);
}

// Simplifies and orients every graph, numbers them and moves all links into target.
void GraphList::SimplifyAndMerge(Graph* target)
{
    if (empty())
    {
        return;
    }
    SimplifyGraphs(static_cast<double>(Graph::SimplifyTolerance()));
    {
        DL_Iter<Graph> it(this);
        for (it.tohead(); !it.hitroot(); it++)
        {
            it.item()->MakeClockWise();
        }
    }
    NumberGraphs();
    MergeInto(target);
}

// Simplifies every graph within marge grid units until it no longer changes.
void GraphList::SimplifyGraphs(double marge)
{
    RepeatOnEachGraph(this, &Graph::Simplify, ToCoord(marge));
}
