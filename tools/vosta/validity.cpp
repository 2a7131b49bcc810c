/*
 * Tests each polygon of a set by itself and stops at the first fault, so overlaps between two
 * polygons of the set go unreported. Each polygon is copied and stripped of repeated points, then
 * goes through a point count, the spike search, the edge sweep and the hole test. The geometry
 * rests on the exact sign of a cross product, with no tolerance. The later steps rely on the
 * earlier ones, so their order matters.
 */
#include "validity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vosta::tool
{

namespace
{

using vosta::PointD;
using vosta::Ring;

// Positive when b lies left of the line from o to a, negative when right, zero when the three are
// in line: (0,0), (1,0), (0,1) gives 1.
double Cross(const PointD& o, const PointD& a, const PointD& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int Sign(double v)
{
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

// Compares bounding boxes only, so p must already be known to lie on the line through a and b.
bool OnSegment(const PointD& p, const PointD& a, const PointD& b)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

/// Whether segments ab and cd share a point (only a crossing of their insides when
/// properOnly); where holds one such point.
bool Meet(const PointD& a, const PointD& b, const PointD& c, const PointD& d, bool properOnly,
          PointD& where)
{
    const int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
    const int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0)
    {
        // The two cross products have opposite signs here, so the divisor is not zero. For
        // (0,0)-(2,2) against (0,2)-(2,0) they are -4 and 4, so t = 0.5 and the place is (1,1).
        const double t = Cross(c, d, a) / (Cross(c, d, a) - Cross(c, d, b));
        where = PointD{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        return true;
    }
    if (properOnly)
    {
        return false;
    }
    // What remains is an end of one segment lying on the other, which also covers segments in line
    // that overlap. A zero side puts the end on the line, and OnSegment then limits it to the
    // segment.
    const struct
    {
        int side;
        const PointD& p;
        const PointD& s;
        const PointD& e;
    } touches[] = {{d1, a, c, d}, {d2, b, c, d}, {d3, c, a, b}, {d4, d, a, b}};
    for (const auto& t : touches)
    {
        if (t.side == 0 && OnSegment(t.p, t.s, t.e))
        {
            where = t.p;
            return true;
        }
    }
    return false;
}

struct Edge
{
    std::size_t ring;
    std::size_t index;  // from vertex index to index + 1 of that ring
    PointD a, b;
    double minx, maxx;
};

/// Two edges of one ring that follow each other share their common vertex by right; so do the
/// last and the first.
bool Adjacent(const Edge& e, const Edge& f, const std::vector<const Ring*>& rings)
{
    if (e.ring != f.ring)
    {
        return false;
    }
    const std::size_t n = rings[e.ring]->size();
    // The modulo joins the last edge to the first: with n = 4, edge 3 is followed by edge 0.
    return (e.index + 1) % n == f.index || (f.index + 1) % n == e.index;
}

bool SelfCrossing(const std::vector<const Ring*>& rings, PointD& where)
{
    std::vector<Edge> edges;
    for (std::size_t r = 0; r < rings.size(); ++r)
    {
        const Ring& ring = *rings[r];
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            const PointD& a = ring[i];
            const PointD& b = ring[(i + 1) % ring.size()];
            edges.push_back(Edge{r, i, a, b, std::min(a.x, b.x), std::max(a.x, b.x)});
        }
    }
    // Sort and sweep on x: only edges whose x ranges overlap are compared.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& e, const Edge& f)
              {
                  return e.minx < f.minx ||
                         (e.minx == f.minx &&
                          (e.ring < f.ring || (e.ring == f.ring && e.index < f.index)));
              });
    bool found = false;
    PointD best;
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        // The edges are sorted by minx, so the first one starting beyond maxx ends the search for
        // this edge.
        for (std::size_t j = i + 1; j < edges.size() && edges[j].minx <= edges[i].maxx; ++j)
        {
            const Edge& e = edges[i];
            const Edge& f = edges[j];
            PointD p;
            // A ring may not touch itself; a hole may touch another ring in a point.
            if (!Adjacent(e, f, rings) && Meet(e.a, e.b, f.a, f.b, e.ring != f.ring, p))
            {
                // The leftmost (then lowest) place, so the answer does not depend on the order.
                if (!found || p.x < best.x || (p.x == best.x && p.y < best.y))
                {
                    best = p;
                    found = true;
                }
            }
        }
    }
    where = best;
    return found;
}

// Catches neighbouring edges that fold back on each other, which SelfCrossing skips as adjacent.
bool Spike(const Ring& ring, PointD& where)
{
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const PointD& prev = ring[(i + n - 1) % n];
        const PointD& v = ring[i];
        const PointD& next = ring[(i + 1) % n];
        const double dx1 = v.x - prev.x, dy1 = v.y - prev.y;
        const double dx2 = next.x - v.x, dy2 = next.y - v.y;
        const bool repeated = (dx1 == 0.0 && dy1 == 0.0) || (dx2 == 0.0 && dy2 == 0.0);
        // In line with a negative dot product means a reversal: (0,0), (2,0), (1,0) gives 2 * -1 =
        // -2, while going straight on gives a positive value.
        if (!repeated && Cross(prev, v, next) == 0.0 && dx1 * dx2 + dy1 * dy2 < 0.0)
        {
            where = v;
            return true;
        }
    }
    return false;
}

}  // namespace

Fault CheckPolygons(const vosta::PolygonSet& set)
{
    Fault fault;
    const auto fail = [&fault](const char* reason, const PointD& where)
    {
        fault.valid = false;
        fault.reason = reason;
        fault.where = where;
        return fault;
    };
    for (const vosta::Polygon& given : set)
    {
        // A point repeated at once is no fault; the checks below see it once.
        vosta::Polygon polygon = given;
        const auto clean = [](Ring& ring)
        {
            ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
            // Drops the closing point, since the checks wrap round by index; one point is kept so
            // that a collapsed ring still has a place to report.
            while (ring.size() > 1 && ring.front() == ring.back())
            {
                ring.pop_back();
            }
        };
        clean(polygon.outer);
        for (Ring& hole : polygon.holes)
        {
            clean(hole);
        }
        // These pointers refer to the local copy, so its holes must not be added or removed from
        // here on. The shell is ring 0.
        std::vector<const Ring*> rings{&polygon.outer};
        for (const Ring& hole : polygon.holes)
        {
            rings.push_back(&hole);
        }
        for (const Ring* ring : rings)
        {
            // The closing point is already gone, so 3 left here stand for 4 given.
            if (ring->size() < 3)
            {
                return fail("ring of fewer than 4 points",
                            ring->empty() ? PointD() : ring->front());
            }
        }
        PointD where;
        for (const Ring* ring : rings)
        {
            if (Spike(*ring, where))
            {
                return fail("spike", where);
            }
        }
        if (SelfCrossing(rings, where))
        {
            return fail("self-crossing", where);
        }
        // A hole lying wholly outside the shell crosses no edge, so the sweep cannot find it.
        vosta::HoleFault hole;
        if (vosta::FindHoleOutsideShell(polygon, &hole))
        {
            return fail(hole.crossing ? "self-crossing" : "hole outside its shell", hole.where);
        }
    }
    return fault;
}

}  // namespace vosta::tool
