// Correction and rings: a polygon grown or shrunk by a distance (united with, or reduced by, the
// band around its outline) and the band itself, traced vertex by vertex with the offset joins of
// Line and rounded on the outer side with arcs.
#include "graph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

#include "graph_list.h"
#include "line.h"
#include "link.h"
#include "node.h"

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

    /// Raises the snapping distance to one grid unit when it is below. The value is set in user
    /// units half a grid unit above the wanted one, so the truncation of InternalMarge cannot land
    /// below 1 through rounding of the product.
    void EnsureOneGridUnit()
    {
        if (g_ActiveEngine->InternalMarge() >= 1)
        {
            return;
        }
        _margeChanged = true;
        const double scale =
            static_cast<double>(g_ActiveEngine->GridSetting()) * g_ActiveEngine->DGridSetting();
        double marge = 1.5 / scale;
        g_ActiveEngine->ConfigureMarge(marge);
        for (int i = 0; i < 4 && g_ActiveEngine->InternalMarge() < 1; ++i)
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

// The band around the single clockwise contour of graph, from its topmost node, cut into several
// ring graphs where a vertex cannot be passed. With uniteSmall, a piece small compared with the
// width is united with the ring before it; consecutive small pieces are collected behind that
// ring and united with it in one go when the run ends, which gives the same union as one piece
// at a time without preparing the growing ring once per piece. The correction and the ring
// operation pass false: they unite all pieces afterwards in one preparation anyway, and a union
// per small piece would only add a preparation of the ring before it each time.
void TraceBand(Graph* graph, GraphList* rings, double width, bool uniteSmall)
{
    graph->ClearMarks();
    Node* start = nullptr;
    {
        DL_Iter<VostaLink> it(graph->GetLinkList());
        it.mergesort(TopToBottomOrder);
        it.tohead();
        start = graph->NextTopNode(&it);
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

        if (!uniteSmall || (rings->empty() && batch->empty()) || !ring->FitsInSquare(square))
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

// Replaces every graph of result (simple contours) by the rings around it, in their order.
void ReplaceByRings(GraphList* result, double width)
{
    std::unique_ptr<GraphList> rings(new GraphList());
    DL_Iter<Graph> it(result);
    const int n = result->count();
    it.tohead();
    for (int i = 0; i < n; ++i)
    {
        Graph* contour = it.item();
        contour->MakeClockWise();
        TraceBand(contour, rings.get(), width, false);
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

// Splits graph into its simple contours (self-crossings resolved) and replaces them in result by
// the rings of half-width |width| around them, counted with the winding rule.
void RingsOfSimpleContours(Graph* graph, GraphList* result, double width, SettingsGuard& settings)
{
    graph->Prepare();
    graph->DeleteUnmarkedLinks(OPER_OR);
    graph->CollectAllContours(OPER_OR, true);
    graph->SplitByGraphId(result);

    EngineInfo("Create rings");
    settings.ForceWinding();
    ReplaceByRings(result, std::fabs(width));
}

}  // namespace

// Grows (distance > 0) or shrinks the polygon by |distance|: the polygon united with, or reduced
// by, the rings around its simple contours. The graph is used up; the results go to result.
void Graph::CorrectContour(GraphList* result, double distance)
{
    EngineInfo("Extract simple graphs");
    if (!(std::fabs(distance) >= 1.0))
    {
        // Below one grid unit (or not finite) a band cannot be built: the polygon stays as it is.
        Graph* same = new Graph();
        same->TakeOverLinks(this);
        result->insend(same);
        return;
    }
    Simplify(SimplifyTolerance());
    if (LinkCount() < 3)
    {
        return;
    }

    // The copy keeps the polygon as entered (self-crossings included) for the final union.
    std::unique_ptr<Graph> copyHolder(new Graph());
    {
        VostaLink* link = FirstLink();
        Node* node = link->GetBeginNode();
        Node* first = new Node(*node);
        Node* previous = first;
        const int count = LinkCount();
        for (int i = 1; i < count && link != nullptr; ++i)
        {
            node = link->OtherEnd(node);
            Node* copy = new Node(*node);
            copyHolder->AddLink(previous, copy);
            previous = copy;
            // A polygon is one contour with two links at every node; a damaged one ends the
            // copy early rather than leaving it open.
            link = node->OtherLink(link);
        }
        if (previous != first)
        {
            copyHolder->AddLink(previous, first);
        }
        else
        {
            delete first;
        }
    }

    SettingsGuard settings;

    // The simple contours of the polygon, self-crossings resolved.
    SetGraphId(1);
    SetGroup(GROUP_A);
    RingsOfSimpleContours(this, result, distance, settings);

    // Rings become group B, one graph number each; the copied polygon is group A.
    {
        DL_Iter<Graph> it(result);
        int k = 2;
        for (it.tohead(); !it.hitroot(); it++)
        {
            Graph* ring = it.item();
            ring->ResetLinkFlags();
            ring->SetGroup(GROUP_B);
            ring->SetGraphId(k);
            ++k;
        }
    }
    TakeOverLinks(copyHolder.get());
    ResetLinkFlags();
    SetGraphId(1);
    SetGroup(GROUP_A);
    result->MergeInto(this);

    // A finer snapping distance keeps the band's shape; the setting is put back (with its log
    // line) however the operation ends.
    settings.MargeWillChange();
    settings.LowerMarge(distance);
    settings.EnsureOneGridUnit();
    Prepare();

    EngineInfo("Add/Substract rings");
    PerformOperation(distance > 0.0 ? OPER_OR : OPER_A_SUB_B, result);
}

// Replaces the polygon by the rings of half-width |width| around its simple contours.
void Graph::BuildRings(GraphList* result, double width)
{
    EngineInfo("Extract simple graphs");
    if (!(std::fabs(width) >= 1.0))
    {
        // A band narrower than one grid unit would be made of coincident nodes.
        return;
    }
    SettingsGuard settings;
    SetGraphId(1);
    RingsOfSimpleContours(this, result, width, settings);
    if (result->empty())
    {
        return;
    }
    // The pieces overlap each other where the band was cut and at the caps where a band closes
    // on itself, and the bands of a polygon's contours may overlap: their union hands the band
    // out as plain polygons, each outer outline with its holes.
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

// Traces the band around this graph's single clockwise contour, from its topmost node, cutting it
// into several ring graphs where a vertex cannot be passed; a piece small compared with the width
// is united with the ring before it.
void Graph::TraceRing(GraphList* rings, double width)
{
    TraceBand(this, rings, width, true);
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
