// Correction and rings over the whole list: every graph present at the start is replaced by the
// graphs its correction or its rings give, appended at the end. Graphs whose offsets may meet
// are done one by one in the order of the list; all others share one preparation, whose
// results follow.
#include "graph_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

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

// How far an offset by distance can reach from its polygon, with room for the snapping of its
// preparation: arcs and the edges' offsets lie within |distance|, outer miter points within the
// round factor times it.
double OffsetReach(double distance)
{
    const double a = std::fabs(distance);
    const double factor = std::max(1.0, g_ActiveEngine->RoundFactorSetting());
    const double snap = std::max(static_cast<double>(g_ActiveEngine->InternalMarge()), a * 1e-9);
    return a * factor * (1.0 + 1e-9) + 2.0 * snap + 4.0;
}

// For each of the list's graphs, in list order: true when its box grown by reach meets no
// other graph's box grown by reach. Such a graph's offset lies apart from every other's, so
// the lone graphs can share one preparation and still give each the contours it gives alone.
std::vector<bool> LoneGraphs(GraphList* list, double reach)
{
    struct Box
    {
        double xmin, ymin, xmax, ymax;
        bool empty;
    };
    std::vector<Box> boxes;
    DL_Iter<Graph> it(list);
    for (it.tohead(); !it.hitroot(); it++)
    {
        Box box{0.0, 0.0, 0.0, 0.0, true};
        DL_Iter<VostaLink> links(it.item()->GetLinkList());
        for (links.tohead(); !links.hitroot(); links++)
        {
            const Node* node = links.item()->GetBeginNode();
            const double x = static_cast<double>(node->XCoord());
            const double y = static_cast<double>(node->YCoord());
            if (box.empty)
            {
                box = {x, y, x, y, false};
            }
            box.xmin = std::min(box.xmin, x);
            box.ymin = std::min(box.ymin, y);
            box.xmax = std::max(box.xmax, x);
            box.ymax = std::max(box.ymax, y);
        }
        box.xmin -= reach;
        box.ymin -= reach;
        box.xmax += reach;
        box.ymax += reach;
        boxes.push_back(box);
    }
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&boxes](std::size_t a, std::size_t b) { return boxes[a].xmin < boxes[b].xmin; });
    // An empty graph gives nothing and meets nothing.
    std::vector<bool> lone(boxes.size(), true);
    // Every pair of lone graphs must have been compared. A graph whose box spans the x of more
    // others than the bound is done on its own instead (as all were before), which keeps the
    // test within that bound per graph, also for polygons stacked in a column.
    const std::size_t bound = 256;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const Box& a = boxes[order[i]];
        std::size_t j = i + 1;
        for (; j < order.size() && j - i <= bound && boxes[order[j]].xmin <= a.xmax; ++j)
        {
            const Box& b = boxes[order[j]];
            if (!a.empty && !b.empty && b.ymin <= a.ymax && a.ymin <= b.ymax)
            {
                lone[order[i]] = false;
                lone[order[j]] = false;
            }
        }
        if (j < order.size() && j - i > bound && boxes[order[j]].xmin <= a.xmax)
        {
            lone[order[i]] = false;
        }
    }
    return lone;
}

// Replaces the n graphs from the head of list: a graph whose offset meets another's by what
// alone makes of it, one after the other; the contours that extract takes from the lone graphs
// by what together makes of them all in one go, appended after the others.
template <class Alone, class Extract, class Together>
void ReplaceGraphs(GraphList* list, const std::vector<bool>& lone, Alone alone, Extract extract,
                   Together together)
{
    DL_Iter<Graph> it(list);
    const int n = list->count();
    std::vector<std::vector<LPoint>> contours;
    bool anyLone = false;
    it.tohead();
    for (int i = 0; i < n; ++i)
    {
        std::unique_ptr<GraphList> made(new GraphList());
        Graph* graph = it.item();
        if (lone[static_cast<std::size_t>(i)])
        {
            anyLone = true;
            extract(graph, contours);
        }
        else
        {
            alone(graph, made.get());
        }
        it.remove();
        delete graph;
        while (!made->empty())
        {
            it.insend(made->frontitem());
            made->removehead();
        }
    }
    if (anyLone)
    {
        std::unique_ptr<GraphList> made(new GraphList());
        together(contours, made.get());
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
    ReplaceGraphs(
        this, LoneGraphs(this, OffsetReach(d)),
        [d](Graph* graph, GraphList* made)
        {
            graph->MakeClockWise();
            graph->CorrectContour(made, d);
        },
        [](Graph* graph, std::vector<std::vector<LPoint>>& contours)
        {
            graph->MakeClockWise();
            graph->ExtractContours(contours);
        },
        [d](const std::vector<std::vector<LPoint>>& contours, GraphList* made)
        { Graph::CorrectOutlines(contours, d, made); });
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
    auto clockwise = [](GraphList* made)
    {
        DL_Iter<Graph> it(made);
        for (it.tohead(); !it.hitroot(); it++)
        {
            it.item()->MakeClockWise();
        }
    };
    // A band reaches |d| to both sides of its outline: the shrunk outline of one polygon must
    // not meet another polygon.
    ReplaceGraphs(
        this, LoneGraphs(this, OffsetReach(d)),
        [d, clockwise](Graph* graph, GraphList* made)
        {
            graph->MakeClockWise();
            graph->BuildRings(made, d);
            clockwise(made);
        },
        [](Graph* graph, std::vector<std::vector<LPoint>>& contours)
        {
            graph->MakeClockWise();
            graph->ExtractRingContours(contours);
        },
        [d, clockwise](const std::vector<std::vector<LPoint>>& contours, GraphList* made)
        {
            Graph::RingOutlines(contours, d, made);
            clockwise(made);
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
