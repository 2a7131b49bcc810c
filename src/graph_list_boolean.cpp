// The whole-list steps of the boolean operations and of smoothing: simplify, orient, number and
// merge every graph into one, prepare it and cut the result graphs out of it; or work on each
// graph in place until it no longer changes.
#include "graph_list.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "link.h"
#include "node.h"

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

// The loops of a graph that is one closed contour with two links at every node, when the contour
// passes a point more than once (a polygon with its holes on bridges, a contour touching itself,
// a spike): each time the walk comes back to a point it passed, the loop since then is cut off.
// Loops of fewer than three points or without area (a bridge pair, a spike) are left out. False,
// with loops untouched, for a contour that passes no point twice or is not such a contour.
bool SplitAtRepeatedPoints(Graph* graph, std::vector<std::vector<LPoint>>* loops)
{
    VostaLink* const first = graph->FirstLink();
    if (first == nullptr)
    {
        return false;
    }
    std::vector<LPoint> walk;
    VostaLink* link = first;
    Node* node = link->GetBeginNode();
    for (int i = graph->LinkCount(); i > 0; --i)
    {
        if (node->LinkCount() != 2)
        {
            return false;
        }
        walk.push_back(*node);
        node = link->OtherEnd(node);
        link = node->OtherLink(link);
        if (link == nullptr)
        {
            return false;
        }
    }
    if (link != first)
    {
        return false;
    }

    std::map<std::pair<Coord, Coord>, std::size_t> seen;  // point -> index in path
    std::vector<LPoint> path;
    std::vector<std::vector<LPoint>> cut;
    for (const LPoint& p : walk)
    {
        const std::pair<Coord, Coord> key(p.XCoord(), p.YCoord());
        const auto found = seen.find(key);
        if (found == seen.end())
        {
            seen.emplace(key, path.size());
            path.push_back(p);
            continue;
        }
        const std::size_t k = found->second;
        for (std::size_t j = k + 1; j < path.size(); ++j)
        {
            seen.erase(std::make_pair(path[j].XCoord(), path[j].YCoord()));
        }
        cut.emplace_back(path.begin() + static_cast<long>(k), path.end());
        path.resize(k + 1);
    }
    if (cut.empty())
    {
        return false;
    }
    cut.push_back(path);
    for (std::vector<LPoint>& loop : cut)
    {
        WideCoord twice = 0;
        for (std::size_t i = 0; i < loop.size(); ++i)
        {
            const LPoint& a = loop[i];
            const LPoint& b = loop[(i + 1) % loop.size()];
            twice += static_cast<WideCoord>(a.XCoord()) * b.YCoord() -
                     static_cast<WideCoord>(b.XCoord()) * a.YCoord();
        }
        if (loop.size() >= 3 && twice != 0)
        {
            loops->push_back(std::move(loop));
        }
    }
    return true;
}

// A graph of one closed contour through points, its links in group.
Graph* LoopGraph(const std::vector<LPoint>& points, int group)
{
    std::unique_ptr<Graph> graph(new Graph());
    Node* const first = new Node(points[0].XCoord(), points[0].YCoord());
    Node* previous = first;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        Node* node = new Node(points[i].XCoord(), points[i].YCoord());
        graph->AddLink(previous, node);
        previous = node;
    }
    graph->AddLink(previous, first);
    graph->SetGroup(group);
    return graph.release();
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

// Smooths every graph in place within aber grid units. Smoothing works on one simple closed
// contour: a contour that passes a point twice, above all a polygon with its holes joined on
// bridges, is cut into its loops, each loop is smoothed on its own, and the loops are united again
// (holes run against their outer contour, so the union takes them out), which gives the polygon
// back with its holes in the result form. Smoothed as one contour, the bridge would be left as a
// spike and the walk would turn the rings inside out.
void GraphList::SmoothenGraphs(double aber)
{
    const Coord value = ToCoord(aber);
    {
        DL_Iter<Graph> it(this);
        const int n = count();
        it.tohead();
        for (int i = 0; i < n; ++i)
        {
            Graph* graph = it.item();
            std::vector<std::vector<LPoint>> loops;
            if (!SplitAtRepeatedPoints(graph, &loops))
            {
                it++;
                continue;
            }
            const int group = graph->FirstLink()->GetGroup() != 0 ? GROUP_B : GROUP_A;
            std::unique_ptr<GraphList> parts(new GraphList());
            for (const std::vector<LPoint>& loop : loops)
            {
                parts->insend(LoopGraph(loop, group));
            }
            RepeatOnEachGraph(parts.get(), &Graph::Smoothen, value);
            // One polygon of one group again: under the winding rule the loops count together
            // only when they share their graph number.
            std::unique_ptr<Graph> merged(new Graph());
            while (!parts->empty())
            {
                Graph* part = parts->frontitem();
                parts->removehead();
                merged->TakeOverLinks(part);
                delete part;
            }
            merged->SetGraphId(1);
            merged->SetGroup(GROUP_A);
            if (merged->LinkCount() > 0)
            {
                PrepareAndExtract(merged.get(), OPER_OR, parts.get());
            }
            it.remove();
            delete graph;
            while (!parts->empty())
            {
                Graph* part = parts->frontitem();
                parts->removehead();
                part->SetFlag(true);
                it.insend(part);
            }
        }
    }
    // The parts made above are smoothed already.
    ClearMarks();
    DL_Iter<Graph> it(this);
    it.tohead();
    while (!it.hitroot())
    {
        Graph* graph = it.item();
        if (graph->GetFlag())
        {
            graph->SetFlag(false);
            it++;
        }
        else if (!graph->Smoothen(value))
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
