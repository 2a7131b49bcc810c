// Correction and rings: a polygon grown or shrunk by a distance, and the band around its outline,
// from one raw offset outline per contour resolved by one preparation; the band pieces of
// TraceRing, traced vertex by vertex with the offset joins of Line; and the arcs that round the
// outer side of a bend.
#include "graph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "graph_list.h"
#include "line.h"
#include "link.h"
#include "node.h"
#include "outline.h"

namespace
{

const double TWO_PI = 6.283185307179586;

// Keeps the engine's snapping distance and winding rule for the time of an operation and puts
// them back on every way out, also when an error leaves the operation.
class SettingsGuard
{
public:
    SettingsGuard()
        : _marge(g_ActiveEngine->MargeSetting()), _winding(g_ActiveEngine->UseWindingSetting())
    {
    }
    ~SettingsGuard()
    {
        if (_margeChanged)
        {
            // ConfigureMarge also writes the log line of the restored value.
            g_ActiveEngine->ConfigureMarge(_marge);
        }
        g_ActiveEngine->ConfigureUseWinding(_winding);
    }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

    /// Notes that the marge is changed from here on (the restore writes its log line).
    void MargeWillChange() { _margeChanged = true; }

    /// Bands overlap each other and themselves at their caps: they must be counted with the
    /// winding rule whatever the caller chose, or the overlaps would fall out of the union.
    void ForceWinding() { g_ActiveEngine->ConfigureUseWinding(true); }

    /// A snapping distance of |distance| / 100 when that is finer than the engine's, so the
    /// preparation keeps the band's shape; never below one grid unit.
    void LowerMarge(double distance)
    {
        const double lowered = std::fabs(distance / 100.0);
        if (!(lowered < static_cast<double>(g_ActiveEngine->InternalMarge())))
        {
            return;
        }
        _margeChanged = true;
        g_ActiveEngine->ConfigureMargeFromInternal(static_cast<Coord>(lowered));
        EnsureOneGridUnit();
    }

    /// Raises the snapping distance to one grid unit when it is below.
    void EnsureOneGridUnit() { EnsureAtLeast(1); }

    /// Raises the snapping distance of an outline's preparation to a billionth of the distance
    /// when it is below (and to one grid unit). Offsets of the short pieces of a split edge run
    /// in directions rounded to the grid, so two offsets of one line stand up to |distance| /
    /// (piece length) grid units apart; nodes that close merge, far below the arc deviation.
    void EnsureOutlineSnap(double distance)
    {
        const double wanted = std::fabs(distance) * 1e-9;
        EnsureAtLeast(CoordFits(wanted) && wanted > 1.0 ? static_cast<Coord>(wanted) : 1);
    }

    /// Raises the snapping distance to wanted grid units when it is below. The value is set in
    /// user units half a grid unit above the wanted one, so the truncation of InternalMarge
    /// cannot land below it through rounding of the product.
    void EnsureAtLeast(Coord wanted)
    {
        if (g_ActiveEngine->InternalMarge() >= wanted)
        {
            return;
        }
        _margeChanged = true;
        const double scale =
            static_cast<double>(g_ActiveEngine->GridSetting()) * g_ActiveEngine->DGridSetting();
        double marge = (static_cast<double>(wanted) + 0.5) / scale;
        g_ActiveEngine->ConfigureMarge(marge);
        for (int i = 0; i < 4 && g_ActiveEngine->InternalMarge() < wanted; ++i)
        {
            marge *= 2.0;
            g_ActiveEngine->ConfigureMarge(marge);
        }
    }

private:
    double _marge;
    bool _winding;
    bool _margeChanged = false;
};

// The smallest distance from a concave vertex (a left turn of a clockwise contour) at which the
// arc around it on the shrunk outline passes: the arc's chords, as many as the outline's arc rule
// gives the sweep, come as close as r cos(step / 2). The straight parts keep the distance r.
double ShrunkOutlineReach(const std::vector<LPoint>& ring, double r, double deviation)
{
    const std::size_t n = ring.size();
    const double step = 2.0 * std::acos((r - deviation) / r);
    double reach = r;
    for (std::size_t i = 0; i < n; ++i)
    {
        const LPoint& a = ring[(i + n - 1) % n];
        const LPoint& v = ring[i];
        const LPoint& b = ring[(i + 1) % n];
        const double ux = static_cast<double>(v.XCoord()) - static_cast<double>(a.XCoord());
        const double uy = static_cast<double>(v.YCoord()) - static_cast<double>(a.YCoord());
        const double wx = static_cast<double>(b.XCoord()) - static_cast<double>(v.XCoord());
        const double wy = static_cast<double>(b.YCoord()) - static_cast<double>(v.YCoord());
        const double cross = ux * wy - uy * wx;
        const double dot = ux * wx + uy * wy;
        if (cross < 0.0 || (cross == 0.0 && dot > 0.0))
        {
            continue;  // a right turn or straight on: the shrunk outline mitres or runs straight
        }
        const double sweep = std::atan2(std::fabs(cross), dot);
        const double ratio = sweep / step;
        double segments = 1.0;
        if (std::isfinite(ratio))
        {
            segments = std::min(6.0, std::max(1.0, std::ceil(ratio)));
        }
        reach = std::min(reach, r * std::cos(sweep / segments / 2.0));
    }
    return reach;
}

// True when ring, a contour with its area on the right of its edges, is an outer contour too
// narrow to keep anything when shrunk by r: every point inside lies within half the box's smaller
// side of the contour (the vertical or horizontal line through it meets the contour on both
// sides), while every point inside the shrunk outline lies at least its reach from the contour
// (up to the rounding of its points to the grid). That outline winds around nothing positively
// and would only add crossings. The orientation is the exact turn at the lowest, then leftmost
// vertex; a vertex there visited twice, or a turn of zero, leaves the answer false.
bool ShrinksToNothing(const std::vector<LPoint>& ring, double r, double deviation)
{
    const std::size_t n = ring.size();
    if (n < 3 || !(r > 0.0))
    {
        return false;
    }
    std::size_t low = 0;
    Coord xmin = ring[0].XCoord(), xmax = xmin, ymin = ring[0].YCoord(), ymax = ymin;
    for (std::size_t i = 1; i < n; ++i)
    {
        const LPoint& p = ring[i];
        xmin = std::min(xmin, p.XCoord());
        xmax = std::max(xmax, p.XCoord());
        ymin = std::min(ymin, p.YCoord());
        ymax = std::max(ymax, p.YCoord());
        const LPoint& q = ring[low];
        if (p.YCoord() < q.YCoord() || (p.YCoord() == q.YCoord() && p.XCoord() < q.XCoord()))
        {
            low = i;
        }
    }
    const double narrow =
        std::min(static_cast<double>(xmax - xmin), static_cast<double>(ymax - ymin));
    if (!(narrow < 2.0 * r - 4.0))
    {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i != low && ring[i] == ring[low])
        {
            return false;
        }
    }
    const LPoint& a = ring[(low + n - 1) % n];
    const LPoint& v = ring[low];
    const LPoint& b = ring[(low + 1) % n];
    const WideCoord turn = (static_cast<WideCoord>(v.XCoord()) - a.XCoord()) *
                               (static_cast<WideCoord>(b.YCoord()) - v.YCoord()) -
                           (static_cast<WideCoord>(v.YCoord()) - a.YCoord()) *
                               (static_cast<WideCoord>(b.XCoord()) - v.XCoord());
    // Clockwise (y upward): a right turn at the extreme vertex.
    if (!(turn < 0))
    {
        return false;
    }
    return narrow < 2.0 * ShrunkOutlineReach(ring, r, deviation) - 4.0;
}

// The simple contours of graph (self-crossings resolved under the engine's fill rule) as vertex
// rings, each with its area on the right of its edges: outer contours clockwise, holes
// anticlockwise. The graph is left empty.
std::vector<std::vector<LPoint>> SimpleContours(Graph* graph)
{
    graph->Prepare();
    graph->DeleteUnmarkedLinks(OPER_OR);
    graph->CollectAllContours(OPER_OR, true);

    // The walk directed every link along its contour and gave every node of a contour two links.
    std::vector<std::vector<LPoint>> rings;
    graph->ClearMarks();
    {
        DL_Iter<VostaLink> it(graph->GetLinkList());
        const int count = it.count();
        for (it.tohead(); !it.hitroot(); it++)
        {
            VostaLink* first = it.item();
            if (first->GetMark())
            {
                continue;
            }
            std::vector<LPoint> ring;
            VostaLink* link = first;
            for (int i = 0; i < count && link != nullptr && !link->GetMark(); ++i)
            {
                link->SetMarkOn();
                ring.push_back(*link->GetBeginNode());
                Node* end = link->GetEndNode();
                link = end->LinkCount() == 2 ? end->OtherLink(link) : nullptr;
            }
            if (ring.size() >= 3)
            {
                rings.push_back(std::move(ring));
            }
        }
    }
    std::unique_ptr<Graph> done(new Graph());
    done->TakeOverLinks(graph);
    return rings;
}

}  // namespace

// Grows (distance > 0) or shrinks the polygon by |distance|: the outline of every simple contour
// moved outward (or inward) by |distance| with the offset joins, and the region these outlines
// wind around positively, found by one preparation. The graph is used up; the results go to
// result.
void Graph::CorrectContour(GraphList* result, double distance)
{
    if (!(std::fabs(distance) >= 1.0))
    {
        EngineInfo("Extract simple graphs");
        // Below one grid unit (or not finite) a band cannot be built: the polygon stays as it is.
        Graph* same = new Graph();
        same->TakeOverLinks(this);
        result->insend(same);
        return;
    }
    std::vector<std::vector<LPoint>> contours;
    ExtractContours(contours);
    CorrectOutlines(contours, distance, result);
}

// The simple contours of the polygon (self-crossings resolved under the engine's fill rule) as
// vertex rings with their area on the right, appended to contours; the graph is used up.
void Graph::ExtractContours(std::vector<std::vector<LPoint>>& contours)
{
    EngineInfo("Extract simple graphs");
    Simplify(SimplifyTolerance());
    if (LinkCount() < 3)
    {
        return;
    }
    SetGraphId(1);
    SetGroup(GROUP_A);
    std::vector<std::vector<LPoint>> simple = SimpleContours(this);
    for (std::vector<LPoint>& ring : simple)
    {
        contours.push_back(std::move(ring));
    }
}

// The region that the outlines of contours, moved by distance, wind around positively: the
// union of the grown (or shrunk) polygons the contours came from, in one preparation.
void Graph::CorrectOutlines(const std::vector<std::vector<LPoint>>& contours, double distance,
                            GraphList* result)
{
    if (contours.empty())
    {
        return;
    }
    SettingsGuard settings;
    EngineInfo("Create rings");
    // The outlines overlap themselves where the offset turns a corner, and each other: they are
    // counted with the winding rule whatever the caller chose.
    settings.ForceWinding();
    std::unique_ptr<Graph> outlines(new Graph());
    const OutlineRules rules = EngineOutlineRules();
    for (const std::vector<LPoint>& ring : contours)
    {
        if (distance < 0.0 && ShrinksToNothing(ring, -distance, rules.deviation))
        {
            continue;
        }
        AddRingOutline(ring, distance, rules, GROUP_A, 1, outlines.get());
    }

    // A finer snapping distance keeps the outline's shape; the setting is put back (with its log
    // line) however the operation ends.
    settings.MargeWillChange();
    settings.LowerMarge(distance);
    settings.EnsureOneGridUnit();
    settings.EnsureOutlineSnap(distance);
    outlines->Prepare(true);

    EngineInfo("Add/Substract rings");
    outlines->PerformOperation(OPER_OR, result);
}

// The outlines of the open paths in one preparation: every outline runs clockwise around its
// path, so the region they wind around positively is the union of the buffers.
void Graph::BufferOutlines(const std::vector<std::vector<LPoint>>& paths, double distance,
                           PathCap cap, GraphList* result)
{
    if (paths.empty())
    {
        return;
    }
    SettingsGuard settings;
    EngineInfo("Buffer paths");
    settings.ForceWinding();
    std::unique_ptr<Graph> outlines(new Graph());
    const OutlineRules rules = EngineOutlineRules();
    for (const std::vector<LPoint>& path : paths)
    {
        AddPathOutline(path, distance, cap, rules, GROUP_A, 1, outlines.get());
    }
    settings.MargeWillChange();
    settings.LowerMarge(distance);
    settings.EnsureOneGridUnit();
    settings.EnsureOutlineSnap(distance);
    outlines->Prepare(true);
    outlines->PerformOperation(OPER_OR, result);
}

// Replaces the polygon by the band of half-width |width| around its outline: the polygon grown
// by |width| minus the polygon shrunk by it, both from the raw outlines of its simple contours
// in one preparation.
void Graph::BuildRings(GraphList* result, double width)
{
    if (!(std::fabs(width) >= 1.0))
    {
        EngineInfo("Extract simple graphs");
        // A band narrower than one grid unit would be made of coincident nodes.
        return;
    }
    std::vector<std::vector<LPoint>> contours;
    ExtractRingContours(contours);
    RingOutlines(contours, width, result);
}

// The simple contours of the polygon under the engine's fill rule, without simplification, as
// vertex rings with their area on the right, appended to contours; the graph is used up.
void Graph::ExtractRingContours(std::vector<std::vector<LPoint>>& contours)
{
    EngineInfo("Extract simple graphs");
    SetGraphId(1);
    std::vector<std::vector<LPoint>> simple = SimpleContours(this);
    for (std::vector<LPoint>& ring : simple)
    {
        contours.push_back(std::move(ring));
    }
}

// The bands of half-width |width| around contours: every contour's outline grown by |width|
// (group A) and shrunk by it (group B), A minus B in one preparation. Contours of different
// polygons must lie further apart than the bands reach, or one polygon's shrunk outline would
// cut into another's band.
void Graph::RingOutlines(const std::vector<std::vector<LPoint>>& contours, double width,
                         GraphList* result)
{
    SettingsGuard settings;
    EngineInfo("Create rings");
    settings.ForceWinding();
    if (contours.empty())
    {
        return;
    }
    std::unique_ptr<Graph> outlines(new Graph());
    const double half = std::fabs(width);
    const OutlineRules rules = EngineOutlineRules();
    for (const std::vector<LPoint>& ring : contours)
    {
        AddRingOutline(ring, half, rules, GROUP_A, 1, outlines.get());
        if (!ShrinksToNothing(ring, half, rules.deviation))
        {
            AddRingOutline(ring, -half, rules, GROUP_B, 2, outlines.get());
        }
    }
    settings.LowerMarge(width);
    settings.EnsureOutlineSnap(width);
    outlines->Prepare(true);
    outlines->PerformOperation(OPER_A_SUB_B, result);
}

// Traces the band around this graph's single clockwise contour, from its topmost node, cutting it
// into several ring graphs where a vertex cannot be passed. A piece small compared with the width
// is united with the ring before it; consecutive small pieces are collected behind that ring and
// united with it in one go when the run ends, which gives the same union as one piece at a time
// without preparing the growing ring once per piece.
void Graph::TraceRing(GraphList* rings, double width)
{
    ClearMarks();
    Node* start = nullptr;
    {
        DL_Iter<VostaLink> it(_links);
        it.mergesort(TopToBottomOrder);
        it.tohead();
        start = NextTopNode(&it);
    }
    if (start == nullptr)
    {
        return;
    }

    VostaLink* incoming = start->IncomingLink();
    VostaLink* nextLink = start->OutgoingLink();
    if (incoming == nullptr || nextLink == nullptr || incoming == nextLink)
    {
        return;  // not a closed contour
    }
    Line current;
    current.Bind(incoming);
    current.CalculateLineParameters();
    Line next;
    next.Bind(nextLink);
    next.CalculateLineParameters();
    Line first(next);

    const double span = std::fabs(width * 3.0);
    const Coord square = CoordFits(span) ? static_cast<Coord>(span) : VOSTA_MAX_COORD;
    std::unique_ptr<GraphList> batch(new GraphList());
    auto flush = [&]()
    {
        if (batch->count() > 1)
        {
            batch->UniteGraphs();
        }
        DL_Iter<Graph> it(rings);
        it.takeover(batch.get());
    };
    while (nextLink != nullptr)
    {
        std::unique_ptr<Graph> ring(new Graph());
        Node* left = nullptr;
        Node* right = nullptr;
        current.StartCap(&next, left, right, width, ring.get());
        VostaLink* lastLink = nullptr;
        for (;;)
        {
            current = next;
            lastLink = nextLink;
            lastLink->SetBinOn();
            nextLink = lastLink->GetEndNode()->ContinueSameGraph(lastLink);
            if (nextLink == nullptr)
            {
                break;
            }
            next.Bind(nextLink);
            next.CalculateLineParameters();
            if (!current.MiddleJoin(&next, left, right, width, ring.get()))
            {
                break;
            }
        }
        current.EndCap(nextLink != nullptr ? &next : &first, left, right, width, ring.get());
        ring->AlignLinkDirections();
        ring->MakeClockWise();

        if ((rings->empty() && batch->empty()) || !ring->FitsInSquare(square))
        {
            flush();
            rings->insend(ring.release());
        }
        else
        {
            if (batch->empty())
            {
                // The ring before it leads the run.
                batch->insend(rings->backitem());
                rings->removetail();
            }
            batch->insend(ring.release());
        }
        lastLink->SetBinOn();
    }
    flush();
}

// True when the begin nodes of all links span less than size in both directions.
bool Graph::FitsInSquare(Coord size)
{
    if (_links->empty())
    {
        return true;
    }
    DL_Iter<VostaLink> it(_links);
    it.tohead();
    const Node* node = it.item()->GetBeginNode();
    Coord xmin = node->XCoord();
    Coord xmax = xmin;
    Coord ymin = node->YCoord();
    Coord ymax = ymin;
    for (; !it.hitroot(); it++)
    {
        node = it.item()->GetBeginNode();
        xmin = std::min(xmin, node->XCoord());
        xmax = std::max(xmax, node->XCoord());
        ymin = std::min(ymin, node->YCoord());
        ymax = std::max(ymax, node->YCoord());
    }
    return xmax - xmin < size && ymax - ymin < size;
}

// A chain of at most six links from begin to end approximating the arc around centre, each chord
// within deviation of the circle where six suffice.
void Graph::AddArcPoints(Node* centre, Node* begin, Node* end, double radius, bool clockwise,
                         double deviation)
{
    const double cx = static_cast<double>(centre->XCoord());
    const double cy = static_cast<double>(centre->YCoord());
    double ab = std::atan2(static_cast<double>(begin->YCoord()) - cy,
                           static_cast<double>(begin->XCoord()) - cx);
    if (ab < 0.0)
    {
        ab += TWO_PI;
    }
    double ae = std::atan2(static_cast<double>(end->YCoord()) - cy,
                           static_cast<double>(end->XCoord()) - cx);
    if (ae < 0.0)
    {
        ae += TWO_PI;
    }
    double sweep = 0.0;
    if (clockwise)
    {
        sweep = ae <= ab ? ab - ae : TWO_PI - ae + ab;
    }
    else
    {
        sweep = ab <= ae ? -(ae - ab) : -(TWO_PI - ab + ae);
    }

    // Tested and clamped in double: a ratio that is not finite (deviation 0, or beyond twice the
    // radius) gives one segment, and only a value in 1..6 is converted.
    const double step = 2.0 * std::acos((radius - deviation) / radius);
    const double ratio = std::fabs(sweep) / step;
    double segments = 1.0;
    if (std::isfinite(ratio))
    {
        segments = std::ceil(ratio);
        if (!(segments >= 1.0))
        {
            segments = 1.0;
        }
        if (segments > 6.0)
        {
            segments = 6.0;
        }
    }
    const int n = static_cast<int>(segments);
    const double t = sweep / n;

    Node* previous = begin;
    for (int i = 1; i < n; ++i)
    {
        const double a = std::atan2(static_cast<double>(previous->YCoord()) - cy,
                                    static_cast<double>(previous->XCoord()) - cx);
        const double x = radius * std::cos(a - t) + cx;
        const double y = radius * std::sin(a - t) + cy;
        if (!CoordFits(x) || !CoordFits(y))
        {
            break;
        }
        Node* node = new Node(static_cast<Coord>(x), static_cast<Coord>(y));
        AddLink(previous, node);
        previous = node;
    }
    AddLink(previous, end);
}

// An arc from the end of line's link to end, turning toward the side on which centre lies.
void Graph::AddArcAfterLine(Node* centre, Line* line, Node* end, double radius, double deviation)
{
    double distance = 0.0;
    const PointSide side = line->SideOfPoint(centre, distance, g_ActiveEngine->ToleranceSetting());
    AddArcPoints(centre, line->GetLink()->GetEndNode(), end, radius, side == POINT_RIGHT,
                 deviation);
}
