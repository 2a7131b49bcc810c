/*
 * Judges a polygon set by running a fixed series of tests and reporting the first one that fails.
 * InvalidReason calls Check, which throws a Fault holding the finished message, and turns it into
 * a string. Check strips repeated points, then sweeps over the edges from left to right and lets
 * Meet classify the pairs that come close. Only then does it look at linked rings, holes, shells
 * and areas. The order matters: Contains judges a ring by a single point, which is valid only once
 * the sweep has ruled out crossings.
 */
#include "validity.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

#include <vosta/wkt.h>

namespace vosta_py
{
namespace
{

using vosta::PointD;

struct Fault
{
    std::string reason;
};

std::string At(const char* what, const PointD& p)
{
    return std::string(what) + " at (" + vosta::FormatNumber(p.x) + " " + vosta::FormatNumber(p.y) +
           ")";
}

/// Sign of the turn a -> b -> c: > 0 left, < 0 right, 0 collinear. Computed in long double,
/// exact for coordinates on a common grid of moderate size.
int Orient(const PointD& a, const PointD& b, const PointD& c)
{
    // Casting the first operand makes the whole subtraction run in long double; casting the
    // difference afterwards would keep the rounding of double.
    const long double v =
        (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
        (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
    // Gives 1, 0 or -1, so callers can multiply two results to compare sides. For (0 0), (1 0), (0
    // 1) v is 1, a left turn.
    return (v > 0) - (v < 0);
}

/// p on the closed segment a-b, given that it is collinear with it.
bool Within(const PointD& a, const PointD& b, const PointD& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// One side of a cleaned ring, from vertex index to the next one, wrapping at the end. Cleaning
// guarantees p != q, so Orient along an edge is 0 only for points really in line with it. minx and
// maxx are its x extent, which drives the sweep.
struct Edge
{
    PointD p, q;
    // Ring 0 is the shell and higher numbers are holes; index and ringSize together tell whether
    // two edges are neighbours.
    int polygon, ring, index, ringSize;
    double minx, maxx;
};

/// How two segments meet: not at all, in single points (up to two, listed), or along a piece
/// of both (overlap), or crossing properly.
struct Meeting
{
    enum Kind
    {
        None,
        Touch,
        Cross,
        Overlap
    } kind = None;
    std::vector<PointD> points;
};

// Works from four orientations: the ends of f against the line of e, then the ends of e against
// the line of f. The points are filled in for every kind but None, and callers read points[0] on
// that basis.
Meeting Meet(const Edge& e, const Edge& f)
{
    Meeting m;
    const int o1 = Orient(e.p, e.q, f.p), o2 = Orient(e.p, e.q, f.q);
    const int o3 = Orient(f.p, f.q, e.p), o4 = Orient(f.p, f.q, e.q);
    if (o1 == 0 && o2 == 0)
    {
        // Collinear: they overlap when they share more than one point.
        std::vector<PointD> shared;
        // Collects the ends of either edge that lie on the other. For (0 0)-(4 0) and (2 0)-(6 0)
        // these are (2 0) and (4 0), an overlap; for (0 0)-(4 0) and (4 0)-(6 0) the common end is
        // listed once, a touch.
        for (const PointD& p : {f.p, f.q})
        {
            if (Within(e.p, e.q, p))
            {
                shared.push_back(p);
            }
        }
        for (const PointD& p : {e.p, e.q})
        {
            if (Within(f.p, f.q, p) && std::find(shared.begin(), shared.end(), p) == shared.end())
            {
                shared.push_back(p);
            }
        }
        if (shared.size() >= 2)
        {
            m.kind = Meeting::Overlap;
            m.points = {shared[0]};
        }
        else if (shared.size() == 1)
        {
            m.kind = Meeting::Touch;
            m.points = shared;
        }
        return m;
    }
    // A positive product means both ends of one edge lie strictly on the same side of the other,
    // so they cannot meet.
    if (o1 * o2 > 0 || o3 * o4 > 0)
    {
        return m;
    }
    if (o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0)
    {
        m.kind = Meeting::Cross;
        // A point near the crossing, for the message.
        const double d1 =
            std::fabs((e.q.x - e.p.x) * (f.p.y - e.p.y) - (e.q.y - e.p.y) * (f.p.x - e.p.x));
        const double d2 =
            std::fabs((e.q.x - e.p.x) * (f.q.y - e.p.y) - (e.q.y - e.p.y) * (f.q.x - e.p.x));
        // d1 and d2 are proportional to the distances of f's ends from e's line, so t is the share
        // of f before the crossing. For e (0 0)-(4 0) and f (1 -1)-(1 3) they are 4 and 12, t is
        // 0.25 and the point is (1 0).
        const double t = d1 + d2 > 0 ? d1 / (d1 + d2) : 0.5;
        m.points = {PointD{f.p.x + t * (f.q.x - f.p.x), f.p.y + t * (f.q.y - f.p.y)}};
        return m;
    }
    // At least one end lies on the other edge here. Where two ends coincide, both tests add the
    // same point, so the list may hold it twice.
    m.kind = Meeting::Touch;
    if (o1 == 0)
    {
        m.points.push_back(f.p);
    }
    if (o2 == 0)
    {
        m.points.push_back(f.q);
    }
    if (o3 == 0)
    {
        m.points.push_back(e.p);
    }
    if (o4 == 0)
    {
        m.points.push_back(e.q);
    }
    return m;
}

/// Where p lies against a ring: -1 outside, 0 on its boundary, 1 inside.
int Locate(const vosta::Ring& ring, const PointD& p)
{
    bool inside = false;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i)
    {
        const PointD& a = ring[i];
        const PointD& b = ring[(i + 1) % n];
        if (Orient(a, b, p) == 0 && Within(a, b, p))
        {
            return 0;
        }
        // Counting a vertex at p's height as below makes a ray through a vertex count
        // consistently, and horizontal edges drop out.
        if ((a.y > p.y) != (b.y > p.y))
        {
            const int o = Orient(a, b, p);
            // The edge lies to the right of p when p is left of an upward edge or right of a
            // downward one. In the square (0 0) (4 0) (4 4) (0 4), the point (1 1) toggles on the
            // side x = 4 but not on x = 0.
            if ((o > 0) == (b.y > a.y))
            {
                inside = !inside;
            }
        }
    }
    return inside ? 1 : -1;
}

/// Where ring inner lies against ring outer, given that their edges do not cross: judged by the
/// first vertex of inner not on outer, or the midpoint of an edge when every vertex is on it.
int Contains(const vosta::Ring& outer, const vosta::Ring& inner)
{
    for (const PointD& p : inner)
    {
        const int where = Locate(outer, p);
        if (where != 0)
        {
            return where;
        }
    }
    // A triangle (0 0) (4 0) (4 4) in the square of side 4 has all its vertices on the boundary;
    // the midpoint (2 2) of its last edge shows that it lies inside.
    for (std::size_t i = 0; i < inner.size(); ++i)
    {
        const PointD& a = inner[i];
        const PointD& b = inner[(i + 1) % inner.size()];
        const int where = Locate(outer, PointD{(a.x + b.x) / 2, (a.y + b.y) / 2});
        if (where != 0)
        {
            return where;
        }
    }
    return 0;
}

/// Consecutive repeated points say nothing about the shape: they are dropped.
vosta::Ring Cleaned(const vosta::Ring& ring)
{
    vosta::Ring out;
    for (const PointD& p : ring)
    {
        if (out.empty() || out.back() != p)
        {
            out.push_back(p);
        }
    }
    // The last point also neighbours the first, so a closing point goes too: A A B C A becomes A B
    // C.
    while (out.size() > 1 && out.front() == out.back())
    {
        out.pop_back();
    }
    return out;
}

// Disjoint groups of ring numbers within one polygon; a ring that is its own parent stands for its
// group.
struct UnionFind
{
    std::vector<int> parent;
    explicit UnionFind(int n) : parent(static_cast<std::size_t>(n))
    {
        std::iota(parent.begin(), parent.end(), 0);
    }
    int Find(int x)
    {
        while (parent[static_cast<std::size_t>(x)] != x)
        {
            // Points x at its grandparent and moves there, which shortens the path for later
            // lookups.
            x = parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        }
        return x;
    }
};

// Throws a Fault at the first failure and returns normally for a valid set. Which fault is
// reported follows the order of the tests and of the sweep, not the order of the input.
void Check(const vosta::PolygonSet& input)
{
    // Rings per polygon: outer first.
    std::vector<std::vector<vosta::Ring>> rings;
    for (const vosta::Polygon& polygon : input)
    {
        std::vector<vosta::Ring> list;
        list.push_back(Cleaned(polygon.outer));
        for (const vosta::Ring& hole : polygon.holes)
        {
            list.push_back(Cleaned(hole));
        }
        for (std::size_t r = 0; r < list.size(); ++r)
        {
            const vosta::Ring& ring = list[r];
            if (ring.size() < 3)
            {
                // An empty ring has no point to name: an empty shell reports a default point, an
                // empty hole the first vertex of its shell, which has already passed this test.
                throw Fault{At("too few points in a ring",
                               ring.empty() ? (r == 0 ? PointD() : list[0][0]) : ring[0])};
            }
        }
        rings.push_back(std::move(list));
    }

    std::vector<Edge> edges;
    for (std::size_t g = 0; g < rings.size(); ++g)
    {
        for (std::size_t r = 0; r < rings[g].size(); ++r)
        {
            const vosta::Ring& ring = rings[g][r];
            for (std::size_t i = 0; i < ring.size(); ++i)
            {
                Edge e;
                e.p = ring[i];
                e.q = ring[(i + 1) % ring.size()];
                e.polygon = static_cast<int>(g);
                e.ring = static_cast<int>(r);
                e.index = static_cast<int>(i);
                e.ringSize = static_cast<int>(ring.size());
                e.minx = std::min(e.p.x, e.q.x);
                e.maxx = std::max(e.p.x, e.q.x);
                edges.push_back(e);
            }
        }
    }
    // With edges ordered by left end, an active edge that ends before the current one starts
    // cannot meet any later edge either.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.minx < b.minx; });

    // Touch points between different rings of one polygon, by polygon and point.
    std::map<std::tuple<int, double, double>, std::set<int>> touches;
    std::vector<std::size_t> active;
    for (std::size_t k = 0; k < edges.size(); ++k)
    {
        const Edge& e = edges[k];
        std::size_t keep = 0;
        for (std::size_t a : active)
        {
            const Edge& f = edges[a];
            if (f.maxx < e.minx)
            {
                continue;
            }
            // Compacts the list in place: keep never runs ahead of the reading position, so no
            // unread entry is overwritten. The current edge joins after the loop, so no edge meets
            // itself and no pair is tested twice.
            active[keep++] = a;
            const double fminy = std::min(f.p.y, f.q.y), fmaxy = std::max(f.p.y, f.q.y);
            if (fmaxy < std::min(e.p.y, e.q.y) || std::max(e.p.y, e.q.y) < fminy)
            {
                continue;
            }
            const Meeting m = Meet(e, f);
            if (m.kind == Meeting::None)
            {
                continue;
            }
            const bool sameRing = e.polygon == f.polygon && e.ring == f.ring;
            if (sameRing)
            {
                const int n = e.ringSize;
                // The modulo makes the last and first edges neighbours: in a ring of 4, edge 3 is
                // followed by (3 + 1) % 4 = 0.
                const bool adjacent = (e.index + 1) % n == f.index || (f.index + 1) % n == e.index;
                if (m.kind == Meeting::Overlap)
                {
                    throw Fault{At("a spike (a ring folds back on itself)", m.points[0])};
                }
                if (adjacent && m.kind == Meeting::Touch)
                {
                    // Adjacent edges share their common vertex; a three-edge ring's edges all
                    // are adjacent and share one vertex per pair.
                    bool onlyShared = true;
                    for (const PointD& p : m.points)
                    {
                        const bool shared = (p == e.p || p == e.q) && (p == f.p || p == f.q);
                        onlyShared = onlyShared && shared;
                    }
                    if (onlyShared)
                    {
                        continue;
                    }
                }
                throw Fault{At("ring self-intersection", m.points[0])};
            }
            // Different rings may only touch, whether they belong to one polygon or two; two
            // polygons sharing part of a side are refused here.
            if (m.kind != Meeting::Touch)
            {
                throw Fault{At("self-intersection", m.points[0])};
            }
            if (e.polygon == f.polygon)
            {
                for (const PointD& p : m.points)
                {
                    // Two rings meeting vertex to vertex are found by four edge pairs. Keying by
                    // point merges them into one touch; otherwise the second would look like
                    // another link.
                    auto& rs = touches[std::make_tuple(e.polygon, p.x, p.y)];
                    rs.insert(e.ring);
                    rs.insert(f.ring);
                }
            }
        }
        active.resize(keep);
        active.push_back(k);
    }

    // Rings that touch close a loop around part of the interior when a touch point links two
    // rings already linked by other points.
    std::vector<UnionFind> links;
    for (const auto& list : rings)
    {
        links.emplace_back(static_cast<int>(list.size()));
    }
    for (const auto& touch : touches)
    {
        UnionFind& uf = links[static_cast<std::size_t>(std::get<0>(touch.first))];
        std::set<int> roots;
        for (int r : touch.second)
        {
            // If shell 0 and hole 1 touch at two points, the first joins them and the second finds
            // a common root, which is the fault. Roots are merged only after the whole set is
            // checked, so three rings meeting at one point pass.
            if (!roots.insert(uf.Find(r)).second)
            {
                throw Fault{At("the interior is disconnected",
                               PointD{std::get<1>(touch.first), std::get<2>(touch.first)})};
            }
        }
        const int root = *roots.begin();
        for (int r : roots)
        {
            uf.parent[static_cast<std::size_t>(r)] = root;
        }
    }

    for (std::size_t g = 0; g < rings.size(); ++g)
    {
        const auto& list = rings[g];
        for (std::size_t h = 1; h < list.size(); ++h)
        {
            if (Contains(list[0], list[h]) < 0)
            {
                throw Fault{At("a hole lies outside its shell", list[h][0])};
            }
            for (std::size_t o = 1; o < list.size(); ++o)
            {
                // Every ordered pair of holes is tried, since Contains answers only whether the
                // second ring lies in the first.
                if (o != h && Contains(list[o], list[h]) > 0)
                {
                    throw Fault{At("holes are nested", list[h][0])};
                }
            }
        }
    }

    // Polygons of a set: a shell inside another polygon's area overlaps it.
    std::vector<vosta::Box> boxes(rings.size());
    for (std::size_t g = 0; g < rings.size(); ++g)
    {
        for (const PointD& p : rings[g][0])
        {
            boxes[g].Add(p);
        }
    }
    for (std::size_t g = 0; g < rings.size(); ++g)
    {
        for (std::size_t o = 0; o < rings.size(); ++o)
        {
            const vosta::Box& a = boxes[g];
            const vosta::Box& b = boxes[o];
            if (o == g || a.minx < b.minx || a.maxx > b.maxx || a.miny < b.miny || a.maxy > b.maxy)
            {
                continue;  // shell g can lie inside shell o only within o's box
            }
            if (Contains(rings[o][0], rings[g][0]) < 0)
            {
                continue;
            }
            // A shell inside a hole of the other polygon is an island and does not overlap it.
            bool inHole = false;
            for (std::size_t h = 1; h < rings[o].size() && !inHole; ++h)
            {
                inHole = Contains(rings[o][h], rings[g][0]) > 0;
            }
            if (!inHole)
            {
                throw Fault{At("nested shells", rings[g][0][0])};
            }
        }
    }

    // Points all on one line, such as (0 0) (1 0) (2 0), have already failed as a spike. The
    // comparison is with exactly zero, without a tolerance.
    for (const auto& list : rings)
    {
        for (const vosta::Ring& ring : list)
        {
            if (vosta::SignedArea(ring) == 0.0)
            {
                throw Fault{At("a ring has no area", ring[0])};
            }
        }
    }
}

}  // namespace

// Only Fault is caught, so other exceptions, such as std::bad_alloc, pass on to the caller.
std::string InvalidReason(const vosta::PolygonSet& set)
{
    try
    {
        Check(set);
    }
    catch (const Fault& fault)
    {
        return fault.reason;
    }
    return std::string();
}

}  // namespace vosta_py
