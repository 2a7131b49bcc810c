#include "engine_io.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include <vosta/engine.h>
#include "wkt.h"

namespace vosta
{

namespace
{

bool EnterRing(Bool_Engine& engine, const Ring& ring, int group, std::string* error)
{
    if (!engine.BeginInputPolygon(group))
    {
        *error = "the engine refused to begin a polygon";
        return false;
    }
    for (const PointD& p : ring)
    {
        if (!engine.AddInputPoint(p.x, p.y))
        {
            engine.EndInputPolygon();
            *error = "point (" + FormatNumber(p.x) + " " + FormatNumber(p.y) +
                     ") lies outside the range that the grid settings allow";
            return false;
        }
    }
    if (!engine.EndInputPolygon())
    {
        *error = "the engine refused a polygon";
        return false;
    }
    return true;
}

/// Appends p unless it repeats the ring's last point.
void AppendPoint(Ring& ring, const PointD& p)
{
    if (ring.empty() || ring.back() != p)
    {
        ring.push_back(p);
    }
}

void CloseRing(Ring& ring)
{
    while (ring.size() > 1 && ring.front() == ring.back())
    {
        ring.pop_back();
    }
}

/// Where a hole whose rightmost point is p joins the ring: at point, which is ring[after] or lies
/// on the edge from ring[after] to the next vertex; after is ring.size() when there is none.
struct Splice
{
    std::size_t after;
    PointD point;
};

/// The hole is joined at p itself when p lies on the ring (a hole touching its outer ring there);
/// otherwise at the first point of the ring that the ray from p to the right meets, which may be
/// a vertex of the ring lying on the ray: the segment from p to the splice point then meets the
/// ring nowhere else, so the bridge crosses nothing.
Splice FindSplice(const Ring& ring, const PointD& p)
{
    const std::size_t n = ring.size();
    for (std::size_t j = 0; j < n; ++j)
    {
        const PointD& a = ring[j];
        const PointD& b = ring[(j + 1) % n];
        if (a == p)
        {
            return Splice{j, p};
        }
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0.0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
            std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y))
        {
            return Splice{j, p};
        }
    }
    double bestx = std::numeric_limits<double>::infinity();
    Splice best{n, p};
    for (std::size_t j = 0; j < n; ++j)
    {
        const PointD& a = ring[j];
        const PointD& b = ring[(j + 1) % n];
        if (b.y == p.y && b.x > p.x && b.x <= bestx)
        {
            bestx = b.x;
            best = Splice{(j + 1) % n, b};
            continue;
        }
        if ((a.y <= p.y) == (b.y <= p.y) || a.y == p.y)
        {
            continue;
        }
        const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= p.x && x < bestx)
        {
            bestx = x;
            best = Splice{j, PointD{x, p.y}};
        }
    }
    return best;
}

}  // namespace

std::vector<Ring> BridgeHoles(const Polygon& polygon)
{
    std::vector<Ring> rings;
    Ring merged = polygon.outer;
    OrientRing(merged, false);
    std::vector<Ring> holes = polygon.holes;
    for (Ring& hole : holes)
    {
        OrientRing(hole, true);
    }
    // Bridge the hole reaching furthest right first: a ray to the right from its rightmost point
    // then meets no hole that is still to be bridged.
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < holes.size(); ++i)
    {
        double maxx = -std::numeric_limits<double>::infinity();
        for (const PointD& p : holes[i])
        {
            maxx = std::max(maxx, p.x);
        }
        if (!holes[i].empty())
        {
            order.push_back({maxx, i});
        }
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    for (const auto& entry : order)
    {
        const Ring& hole = holes[entry.second];
        std::size_t start = 0;
        for (std::size_t k = 1; k < hole.size(); ++k)
        {
            if (hole[k].x > hole[start].x)
            {
                start = k;
            }
        }
        const PointD p = hole[start];
        const Splice splice = FindSplice(merged, p);
        if (splice.after == merged.size())
        {
            rings.push_back(hole);  // not inside the outer ring: entered on its own
            continue;
        }
        // merged up to the splice point, the bridge down to p (none when p is the splice point),
        // around the hole back to p, the bridge back up, the rest of merged.
        Ring next;
        next.reserve(merged.size() + hole.size() + 3);
        next.insert(next.end(), merged.begin(),
                    merged.begin() + static_cast<long>(splice.after) + 1);
        if (next.back() != splice.point)
        {
            next.push_back(splice.point);
        }
        if (splice.point != p)
        {
            next.push_back(p);
        }
        for (std::size_t k = 1; k <= hole.size(); ++k)
        {
            next.push_back(hole[(start + k) % hole.size()]);
        }
        if (splice.point != p)
        {
            next.push_back(splice.point);
        }
        next.insert(next.end(), merged.begin() + static_cast<long>(splice.after) + 1, merged.end());
        merged.swap(next);
    }
    rings.insert(rings.begin(), merged);
    return rings;
}

bool AddPolygonSet(Bool_Engine& engine, const PolygonSet& set, int group, FillRule rule,
                   std::string* error)
{
    std::string ignored;
    if (error == nullptr)
    {
        error = &ignored;
    }
    for (const Polygon& polygon : set)
    {
        std::vector<Ring> rings;
        if (rule == FillRule::Winding)
        {
            rings = BridgeHoles(polygon);
        }
        else
        {
            rings.push_back(polygon.outer);
            rings.insert(rings.end(), polygon.holes.begin(), polygon.holes.end());
        }
        for (const Ring& ring : rings)
        {
            if (ring.size() >= 3 && !EnterRing(engine, ring, group, error))
            {
                return false;
            }
        }
    }
    return true;
}

namespace
{

/// Splits a ring that passes a point more than once into simple loops: each time the walk comes
/// back to a point it passed, the loop since then is cut off. The engine walks a hole that
/// touches its outer ring in a point, or two polygons that touch in a point, as one such ring.
std::vector<Ring> SplitLoops(const Ring& ring)
{
    std::vector<Ring> loops;
    Ring path;
    std::map<std::pair<double, double>, std::size_t> seen;  // point -> index in path
    for (const PointD& p : ring)
    {
        const auto key = std::make_pair(p.x, p.y);
        const auto found = seen.find(key);
        if (found == seen.end())
        {
            seen.emplace(key, path.size());
            path.push_back(p);
            continue;
        }
        const std::size_t k = found->second;
        Ring loop(path.begin() + static_cast<long>(k), path.end());
        for (std::size_t i = k + 1; i < path.size(); ++i)
        {
            seen.erase(std::make_pair(path[i].x, path[i].y));
        }
        path.resize(k + 1);
        loops.push_back(std::move(loop));
    }
    loops.push_back(std::move(path));
    return loops;
}

/// Drops every vertex that lies exactly on the straight line through its neighbours and between
/// them: bridge ends and split nodes leave such vertices, and they carry no shape.
void DropStraightVertices(Ring& ring)
{
    bool changed = true;
    while (changed && ring.size() >= 3)
    {
        changed = false;
        Ring kept;
        kept.reserve(ring.size());
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            const PointD& a = kept.empty() ? ring[n - 1] : kept.back();
            const PointD& p = ring[i];
            const PointD& b = ring[(i + 1) % n];
            const double cross = (p.x - a.x) * (b.y - p.y) - (p.y - a.y) * (b.x - p.x);
            const double dot = (p.x - a.x) * (b.x - p.x) + (p.y - a.y) * (b.y - p.y);
            if (cross == 0.0 && dot > 0.0)
            {
                changed = true;
                continue;
            }
            kept.push_back(p);
        }
        ring.swap(kept);
    }
}

/// Crossing-number test; a point on the boundary may count either way.
bool Contains(const Ring& ring, const PointD& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    {
        const PointD& a = ring[i];
        const PointD& b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
        {
            inside = !inside;
        }
    }
    return inside;
}

/// A point inside the area next to the first edge of a hole: its midpoint, which lies on no
/// outer ring of a valid result.
PointD ProbePoint(const Ring& hole)
{
    return PointD{(hole[0].x + hole[1].x) / 2.0, (hole[0].y + hole[1].y) / 2.0};
}

/// Gives each hole to the smallest outer ring of polygons that contains it; with sameContour
/// (the holes and the polygon were walked as one contour) a single polygon takes every hole.
/// Holes that no polygon takes are returned.
std::vector<Ring> AssignHoles(PolygonSet& polygons, std::vector<Ring> holes, bool sameContour)
{
    std::vector<Ring> loose;
    for (Ring& hole : holes)
    {
        const PointD probe = ProbePoint(hole);
        Polygon* best = nullptr;
        double bestArea = 0.0;
        for (Polygon& polygon : polygons)
        {
            const double area = std::fabs(SignedArea(polygon.outer));
            if ((best == nullptr || area < bestArea) &&
                ((sameContour && polygons.size() == 1) || Contains(polygon.outer, probe)))
            {
                best = &polygon;
                bestArea = area;
            }
        }
        if (best != nullptr)
        {
            best->holes.push_back(std::move(hole));
        }
        else
        {
            loose.push_back(std::move(hole));
        }
    }
    return loose;
}

}  // namespace

PolygonSet SplitBridgedContour(const std::vector<ResultPoint>& points)
{
    const std::size_t n = points.size();
    if (n == 0)
    {
        return PolygonSet();
    }
    // Start on the outer ring: the first edge that is neither a bridge nor on a hole.
    std::size_t first = 0;
    while (first < n && (points[first].bridge || points[first].inhole))
    {
        ++first;
    }
    if (first == n)
    {
        first = 0;
    }

    // Cut the holes off at their bridges: a bridge goes down from a ring to a hole, and the
    // coincident bridge back up joins the same two points in the other direction.
    struct OpenRing
    {
        Ring ring;
        PointD entry;      // where the bridge left the enclosing ring
        PointD holestart;  // where it reached this ring
    };
    std::vector<OpenRing> stack(1);
    std::vector<Ring> rings;
    for (std::size_t step = 0; step < n; ++step)
    {
        const ResultPoint& a = points[(first + step) % n];
        const ResultPoint& b = points[(first + step + 1) % n];
        if (!a.bridge)
        {
            AppendPoint(stack.back().ring, a.p);
            continue;
        }
        OpenRing& top = stack.back();
        if (stack.size() > 1 && a.p == top.holestart && b.p == top.entry)
        {
            // The bridge back up: the ring below is complete.
            CloseRing(top.ring);
            rings.push_back(std::move(top.ring));
            stack.pop_back();
        }
        else
        {
            AppendPoint(top.ring, a.p);
            OpenRing down;
            down.entry = a.p;
            down.holestart = b.p;
            stack.push_back(std::move(down));
        }
    }
    // A contour whose bridges do not pair up is kept whole rather than lost.
    while (stack.size() > 1)
    {
        Ring& inner = stack.back().ring;
        stack[stack.size() - 2].ring.insert(stack[stack.size() - 2].ring.end(), inner.begin(),
                                            inner.end());
        stack.pop_back();
    }
    CloseRing(stack[0].ring);
    rings.insert(rings.begin(), std::move(stack[0].ring));

    // Every ring may still pass a point twice; its simple loops are outer rings when clockwise
    // and holes when anticlockwise.
    PolygonSet polygons;
    std::vector<Ring> holes;
    for (const Ring& ring : rings)
    {
        for (Ring& loop : SplitLoops(ring))
        {
            DropStraightVertices(loop);
            const double area = SignedArea(loop);
            if (loop.size() < 3 || area == 0.0)
            {
                continue;
            }
            if (area < 0.0)
            {
                Polygon polygon;
                polygon.outer = std::move(loop);
                polygons.push_back(std::move(polygon));
            }
            else
            {
                holes.push_back(std::move(loop));
            }
        }
    }
    std::vector<Ring> loose = AssignHoles(polygons, std::move(holes), true);
    if (!loose.empty())
    {
        Polygon holder;  // holes without an outer ring in this contour
        holder.holes = std::move(loose);
        polygons.push_back(std::move(holder));
    }
    return polygons;
}

PolygonSet AssembleResults(const std::vector<std::vector<ResultPoint>>& contours)
{
    PolygonSet set;
    std::vector<Ring> loose;
    for (const std::vector<ResultPoint>& points : contours)
    {
        for (Polygon& polygon : SplitBridgedContour(points))
        {
            if (polygon.outer.empty())
            {
                loose.insert(loose.end(), polygon.holes.begin(), polygon.holes.end());
            }
            else
            {
                set.push_back(std::move(polygon));
            }
        }
    }
    // A hole that came as a contour of its own belongs to the polygon around it; one that has
    // none is area after all.
    if (!loose.empty())
    {
        for (Ring& hole : AssignHoles(set, std::move(loose), false))
        {
            OrientRing(hole, true);
            Polygon polygon;
            polygon.outer = std::move(hole);
            set.push_back(std::move(polygon));
        }
    }
    return set;
}

PolygonSet ReadResults(Bool_Engine& engine)
{
    std::vector<std::vector<ResultPoint>> contours;
    while (engine.BeginResultPolygon())
    {
        contours.emplace_back();
        while (engine.NextResultPoint())
        {
            ResultPoint point;
            point.p.x = engine.ResultPointX();
            point.p.y = engine.ResultPointY();
            point.inhole = engine.ResultPointInHole();
            point.bridge = engine.ResultPointOnBridge();
            contours.back().push_back(point);
        }
        engine.EndResultPolygon();
    }
    return AssembleResults(contours);
}

}  // namespace vosta
