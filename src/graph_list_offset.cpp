// Correction and rings over the whole list: every graph present at the start is replaced, one by
// one, by the graphs its correction or its rings give; the replacements go to the end in the
// order of the graphs they came from.
#include "graph_list.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "link.h"
#include "node.h"

namespace
{

// True when every node of the list, moved by up to twice distance, stays in the safe coordinate
// range (a band reaches |distance| from its contour, arcs and the miter points that are taken
// stay within that, and crossings beyond the range are refused by the line code).
bool DistanceKeepsRange(GraphList* list, double distance)
{
    const double reach = 2.0 * std::fabs(distance);
    if (!(reach <= static_cast<double>(VOSTA_MAX_COORD)))
    {
        return false;
    }
    const Coord margin = static_cast<Coord>(reach);
    DL_Iter<Graph> it(list);
    for (it.tohead(); !it.hitroot(); it++)
    {
        DL_Iter<VostaLink> links(it.item()->GetLinkList());
        for (links.tohead(); !links.hitroot(); links++)
        {
            const Node* node = links.item()->GetBeginNode();
            if (CoordAbs(node->XCoord()) > VOSTA_MAX_COORD - margin ||
                CoordAbs(node->YCoord()) > VOSTA_MAX_COORD - margin)
            {
                return false;
            }
        }
    }
    return true;
}

void ReportDistance(const char* what, double distance, const char* caption)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %g grid units: %s", what, distance,
                  "the band would leave the safe coordinate range");
    EngineError(text, caption);
}

// Replaces the n graphs from the head of list by what operation makes of each of them.
template <class Replace>
void ReplaceEachGraph(GraphList* list, Replace replace)
{
    DL_Iter<Graph> it(list);
    const int n = list->count();
    it.tohead();
    for (int i = 0; i < n; ++i)
    {
        std::unique_ptr<GraphList> made(new GraphList());
        Graph* graph = it.item();
        replace(graph, made.get());
        it.remove();
        delete graph;
        while (!made->empty())
        {
            it.insend(made->frontitem());
            made->removehead();
        }
    }
}

}  // namespace

// Grows or shrinks every polygon by InternalCorrectionFactor. A distance below one grid unit (or
// not finite) moves no outline: the result is the polygons united, as OPER_OR gives them, so that
// it follows the result conventions (holes recognised and bridged, outer contours clockwise)
// rather than handing the input contours back as entered.
void GraphList::CorrectGraphs()
{
    const double d = g_ActiveEngine->InternalCorrectionFactor();
    if (!(std::fabs(d) >= 1.0))
    {
        PerformBoolean(OPER_OR);
        return;
    }
    if (!DistanceKeepsRange(this, d))
    {
        ReportDistance("correction distance", d, "CorrectGraphs");
        return;
    }
    ReplaceEachGraph(this,
                     [d](Graph* graph, GraphList* made)
                     {
                         graph->MakeClockWise();
                         graph->CorrectContour(made, d);
                     });
}

// Replaces every polygon by the rings of half-width InternalCorrectionFactor around it. A width
// below one grid unit (or not finite) would give rings of coincident nodes: it is reported and
// the list is left unchanged.
void GraphList::MakeRings()
{
    const double d = g_ActiveEngine->InternalCorrectionFactor();
    if (!(std::fabs(d) >= 1.0))
    {
        char text[160];
        std::snprintf(text, sizeof text,
                      "ring half-width %g grid units: it must be one grid unit or more", d);
        EngineError(text, "MakeRings");
        return;
    }
    if (!DistanceKeepsRange(this, d))
    {
        ReportDistance("ring half-width", d, "MakeRings");
        return;
    }
    ReplaceEachGraph(this,
                     [d](Graph* graph, GraphList* made)
                     {
                         graph->MakeClockWise();
                         graph->BuildRings(made, d);
                         DL_Iter<Graph> it(made);
                         for (it.tohead(); !it.hitroot(); it++)
                         {
                             it.item()->MakeClockWise();
                         }
                     });
}

// Buffers the open paths by |InternalCorrectionFactor| and appends the united buffers. A
// distance below one grid unit, or one that would carry a buffer out of the safe range, is
// reported and buffers nothing.
void GraphList::BufferPaths(const std::vector<std::vector<LPoint>>& paths, PathCap cap)
{
    const double d = std::fabs(g_ActiveEngine->InternalCorrectionFactor());
    if (!(d >= 1.0))
    {
        char text[160];
        std::snprintf(text, sizeof text,
                      "buffer distance %g grid units: it must be one grid unit or more", d);
        EngineError(text, "BufferPaths");
        return;
    }
    const double reach = 2.0 * d;
    bool inRange = reach <= static_cast<double>(VOSTA_MAX_COORD);
    const Coord margin = inRange ? static_cast<Coord>(reach) : 0;
    for (const std::vector<LPoint>& path : paths)
    {
        for (const LPoint& p : path)
        {
            if (!inRange || CoordAbs(p.XCoord()) > VOSTA_MAX_COORD - margin ||
                CoordAbs(p.YCoord()) > VOSTA_MAX_COORD - margin)
            {
                inRange = false;
                break;
            }
        }
    }
    if (!inRange)
    {
        ReportDistance("buffer distance", d, "BufferPaths");
        return;
    }
    Graph::BufferOutlines(paths, d, cap, this);
}
