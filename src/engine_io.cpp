/*
 * Carries polygon sets from user-unit doubles into the engine's two operand groups and turns the
 * engine's result contours back into polygons with holes. On the way in, holes are either joined
 * to their outer ring by a bridge walked there and back or entered as separate rings, depending on
 * the fill rule. On the way out, the bridge and hole flags of the result points are used to cut
 * such joined contours apart again. The caller runs the operation between the two, on the same
 * engine.
 */
#include "engine_io.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine.h"

namespace vosta
{

namespace
{

// Writes to error without a check, so the caller must pass a non-null pointer. Stops at the first
// refused point.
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
            // Ends the input that is still open, because the engine refuses to begin a new path
            // while a polygon is being entered.
            engine.EndInputPolygon();
            *error = "point (" + std::to_string(p.x) + " " + std::to_string(p.y) +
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

// Drops closing points that repeat the first one, since rings here close implicitly; a ring of one
// point is kept.
void CloseRing(Ring& ring)
{
    while (ring.size() > 1 && ring.front() == ring.back())
    {
        ring.pop_back();
    }
}

}  // namespace

// Returns the outer ring with its bridged holes first, followed by holes that found no edge to
// bridge to. Outer ring and holes get opposite orientation flags.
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
        // Empty holes are left out because the splice below takes indexes modulo the hole's size.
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
        // The nearest edge of the merged ring that the ray y = p.y, x >= p.x crosses.
        double bestx = std::numeric_limits<double>::infinity();
        std::size_t bestEdge = merged.size();
        for (std::size_t j = 0; j < merged.size(); ++j)
        {
            const PointD& a = merged[j];
            const PointD& b = merged[(j + 1) % merged.size()];
            // An end exactly at p.y counts as below, so a vertex on the ray is met once: for p.y =
            // 5 an edge from 5 to 8 crosses, one from 2 to 5 does not. Horizontal edges are
            // skipped too, which keeps the divisor below from being zero.
            if ((a.y <= p.y) == (b.y <= p.y))
            {
                continue;
            }
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x >= p.x && x < bestx)
            {
                bestx = x;
                bestEdge = j;
            }
        }
        if (bestEdge == merged.size())
        {
            rings.push_back(hole);  // not inside the outer ring: entered on its own
            continue;
        }
        const PointD m{bestx, p.y};
        Ring next;
        // The extra three are m twice and the hole's start point a second time: an outer ring of 4
        // points and a hole of 4 give 11.
        next.reserve(merged.size() + hole.size() + 3);
        next.insert(next.end(), merged.begin(), merged.begin() + static_cast<long>(bestEdge) + 1);
        next.push_back(m);
        // Runs to hole.size() inclusive to come back to the start point, so that the bridge is
        // left where it was entered.
        for (std::size_t k = 0; k <= hole.size(); ++k)
        {
            next.push_back(hole[(start + k) % hole.size()]);
        }
        next.push_back(m);
        next.insert(next.end(), merged.begin() + static_cast<long>(bestEdge) + 1, merged.end());
        // Later holes search this merged ring, so they may bridge to a hole that is already
        // joined.
        merged.swap(next);
    }
    rings.insert(rings.begin(), merged);
    return rings;
}

// Stops at the first ring the engine refuses and returns false; rings entered before it are not
// taken back here. Rings of fewer than three points are skipped without an error. A null error is
// allowed.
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

// Walks the contour once as a cycle, with a stack of the rings now open. For A B M H I J H M C,
// with bridges M-H and H-M, M opens a ring, H I J fill it, the second H closes it as a hole, and
// the repeated M is dropped, leaving A B M C as the outer ring.
Polygon SplitBridgedContour(const std::vector<ResultPoint>& points)
{
    Polygon polygon;
    const std::size_t n = points.size();
    if (n == 0)
    {
        return polygon;
    }
    // Start on the outer ring: the first edge that is neither a bridge nor on a hole.
    std::size_t first = 0;
    while (first < n && (points[first].bridge || points[first].inhole))
    {
        ++first;
    }
    // With no plain outer edge to start on, the walk begins at the first point.
    if (first == n)
    {
        first = 0;
    }

    struct OpenRing
    {
        Ring ring;
        PointD entry;      // where the bridge left the enclosing ring
        PointD holestart;  // where it reached this ring
    };
    // The bottom entry collects the outer ring and is never popped; holes reached from other holes
    // stack deeper.
    std::vector<OpenRing> stack(1);
    std::vector<Ring> holes;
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
        // The return bridge must match the way down in both end points; any other bridge opens a
        // further ring.
        if (stack.size() > 1 && a.p == top.holestart && b.p == top.entry)
        {
            // The bridge back up: the ring below is complete.
            CloseRing(top.ring);
            holes.push_back(std::move(top.ring));
            stack.pop_back();
        }
        else
        {
            AppendPoint(top.ring, a.p);
            OpenRing down;
            down.entry = a.p;
            down.holestart = b.p;
            // This may move the stack's storage, so top must not be used after it.
            stack.push_back(std::move(down));
        }
    }
    // A contour whose bridges do not pair up is kept whole rather than lost.
    while (stack.size() > 1)
    {
        Ring& inner = stack.back().ring;
        // Points of an unclosed ring go to the end of the ring below, from the top down, until
        // they reach the outer ring.
        stack[stack.size() - 2].ring.insert(stack[stack.size() - 2].ring.end(), inner.begin(),
                                            inner.end());
        stack.pop_back();
    }
    polygon.outer = std::move(stack[0].ring);
    CloseRing(polygon.outer);
    for (Ring& hole : holes)
    {
        if (hole.size() >= 3)
        {
            polygon.holes.push_back(std::move(hole));
        }
    }
    return polygon;
}

// Reads contours until the engine has no more, ending each one before the next begins. A contour
// whose outer ring has fewer than three points is dropped together with its holes.
PolygonSet ReadResults(Bool_Engine& engine)
{
    PolygonSet set;
    std::vector<ResultPoint> points;
    while (engine.BeginResultPolygon())
    {
        points.clear();
        while (engine.NextResultPoint())
        {
            ResultPoint point;
            point.p.x = engine.ResultPointX();
            point.p.y = engine.ResultPointY();
            point.inhole = engine.ResultPointInHole();
            point.bridge = engine.ResultPointOnBridge();
            points.push_back(point);
        }
        engine.EndResultPolygon();
        Polygon polygon = SplitBridgedContour(points);
        if (polygon.outer.size() >= 3)
        {
            set.push_back(std::move(polygon));
        }
    }
    return set;
}

}  // namespace vosta
