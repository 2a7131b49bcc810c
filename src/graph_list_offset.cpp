// Correction and rings over the whole list: every graph present at the start is replaced by the
// graphs its correction or its rings give, appended at the end in the order of the graphs they
// came from. Graphs whose offsets may meet are done one by one; all others share one
// preparation.
#include "graph_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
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

// The box of a graph's nodes, grown by the reach of its offset.
struct Box
{
    double xmin, ymin, xmax, ymax;
    bool empty;
};

// For each of the list's graphs, in list order: true when its box grown by reach meets no
// other graph's box grown by reach. Such a graph's offset lies apart from every other's, so
// the lone graphs can share one preparation and still give each the contours it gives alone.
// The grown boxes go to boxes.
std::vector<bool> LoneGraphs(GraphList* list, double reach, std::vector<Box>& boxes)
{
    boxes.clear();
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

// For each point, the index of the lone box that holds it, or -1. The lone boxes lie apart from
// each other, so those that span one x are ordered in y without overlap: one sweep over x with
// the spanning boxes by their lower edge answers all points.
std::vector<long> LoneBoxOf(const std::vector<Box>& boxes, const std::vector<bool>& lone,
                            const std::vector<LPoint>& points)
{
    struct Event
    {
        double x;
        int kind;  // 0 a box begins, 1 a point, 2 a box ends: the boxes are closed
        std::size_t index;
    };
    std::vector<Event> events;
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        if (lone[i] && !boxes[i].empty)
        {
            events.push_back({boxes[i].xmin, 0, i});
            events.push_back({boxes[i].xmax, 2, i});
        }
    }
    for (std::size_t j = 0; j < points.size(); ++j)
    {
        events.push_back({static_cast<double>(points[j].XCoord()), 1, j});
    }
    std::sort(events.begin(), events.end(),
              [](const Event& a, const Event& b)
              { return a.x < b.x || (a.x == b.x && a.kind < b.kind); });
    std::vector<long> found(points.size(), -1);
    std::map<double, std::size_t> spanning;  // lower edge -> box
    for (const Event& e : events)
    {
        if (e.kind == 0)
        {
            spanning[boxes[e.index].ymin] = e.index;
        }
        else if (e.kind == 2)
        {
            spanning.erase(boxes[e.index].ymin);
        }
        else
        {
            const double y = static_cast<double>(points[e.index].YCoord());
            auto above = spanning.upper_bound(y);
            if (above != spanning.begin())
            {
                --above;
                if (boxes[above->second].ymax >= y)
                {
                    found[e.index] = static_cast<long>(above->second);
                }
            }
        }
    }
    return found;
}

// The replacements of each graph, put into the list in the order of the graphs they came from,
// also when an error leaves the operation: graphs already replaced stay replaced.
class Replacements
{
public:
    Replacements(DL_Iter<Graph>& it, std::size_t n) : _it(it), _made(n + 1) {}
    ~Replacements()
    {
        for (std::unique_ptr<GraphList>& made : _made)
        {
            while (made && !made->empty())
            {
                _it.insend(made->frontitem());
                made->removehead();
            }
        }
    }
    Replacements(const Replacements&) = delete;
    Replacements& operator=(const Replacements&) = delete;

    /// The list for the replacements of graph i; index n takes what belongs to none.
    GraphList* Of(std::size_t i)
    {
        if (!_made[i])
        {
            _made[i].reset(new GraphList());
        }
        return _made[i].get();
    }

private:
    DL_Iter<Graph>& _it;
    std::vector<std::unique_ptr<GraphList>> _made;
};

// Replaces the n graphs from the head of list: a graph whose offset meets another's by what
// alone makes of it, one after the other; the contours that extract takes from the lone graphs
// by what together makes of them all in one go. Each result of the lone graphs lies in the grown
// box of the graph it came from, which gives it its place: all replacements follow in the order
// of the graphs they came from.
template <class Alone, class Extract, class Together>
void ReplaceGraphs(GraphList* list, double reach, Alone alone, Extract extract, Together together)
{
    std::vector<Box> boxes;
    const std::vector<bool> lone = LoneGraphs(list, reach, boxes);
    DL_Iter<Graph> it(list);
    const std::size_t n = static_cast<std::size_t>(list->count());
    std::vector<std::vector<LPoint>> contours;
    bool anyLone = false;
    Replacements replacements(it, n);
    it.tohead();
    for (std::size_t i = 0; i < n; ++i)
    {
        Graph* graph = it.item();
        if (lone[i])
        {
            anyLone = true;
            extract(graph, contours);
        }
        else
        {
            alone(graph, replacements.Of(i));
        }
        it.remove();
        delete graph;
    }
    if (!anyLone)
    {
        return;
    }
    std::unique_ptr<GraphList> made(new GraphList());
    together(contours, made.get());
    std::vector<LPoint> points;
    {
        DL_Iter<Graph> results(made.get());
        for (results.tohead(); !results.hitroot(); results++)
        {
            DL_List<VostaLink>* links = results.item()->GetLinkList();
            points.push_back(links->empty() ? LPoint(0, 0) : *links->frontitem()->GetBeginNode());
        }
    }
    const std::vector<long> source = LoneBoxOf(boxes, lone, points);
    for (std::size_t j = 0; !made->empty(); ++j)
    {
        const std::size_t to = source[j] < 0 ? n : static_cast<std::size_t>(source[j]);
        replacements.Of(to)->insend(made->frontitem());
        made->removehead();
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
        this, OffsetReach(d),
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
        this, OffsetReach(d),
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
