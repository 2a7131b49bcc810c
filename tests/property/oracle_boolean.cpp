// Differential test of the five boolean operations against Boost.Geometry.
//
// Seeded random inputs of several families go to the engine through its API and to Boost.Geometry
// (union_, intersection, sym_difference, difference on multi-polygons). The results must agree in
// area (outer minus holes) and in the number of outer contours and holes; every engine result must
// also pass the checks of boolean_checks.h (closed cycles, orientation against the inhole flags,
// bridges exactly where the reverse link lies in the same contour, no crossings).
//
// Fill rules: under the even-odd rule a polygon with holes enters as separate polygons of one group
// (outer and holes), and a group's area is the exclusive or of its polygons; under the winding rule
// it enters as one contour with its holes hung on bridges, and a group's area is the union of its
// polygons.
//
// Tolerances follow from the grid and the snapping: nodes move by up to the snapping distance
// (MARGE) and results are truncated to 1 / DGRID on output, so the area may differ by about the
// input perimeter times (MARGE + 2 / DGRID), doubled for chains of merges. Counts must match
// exactly unless the input or the exact result has two features closer than three snapping
// distances without touching: the engine snaps such features together, so the topology may differ
// there. Such cases are counted and must stay rare.
//
// VOSTA_ORACLE_SCALE (an integer, default 1) multiplies the number of cases; with
// VOSTA_ORACLE_VERBOSE set, the excused count differences are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "boolean_cases.h"
#include "engine_io.h"
#include "validity.h"

namespace
{
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;  // clockwise, closed
using BMulti = bg::model::multi_polygon<BPolygon>;

using vcase::G;

// ---- lattice shapes ---------------------------------------------------------------------------

// Shapes are generated on an integer lattice; scale turns lattice units into user units exactly
// (every scale is an integer or a power of two).
struct L
{
    long long x;
    long long y;
    bool operator==(const L& o) const { return x == o.x && y == o.y; }
    bool operator!=(const L& o) const { return !(*this == o); }
    bool operator<(const L& o) const { return x != o.x ? x < o.x : y < o.y; }
};
using LRing = std::vector<L>;

/// An outer ring and the holes inside it.
struct Shape
{
    LRing outer;
    std::vector<LRing> holes;
};

G ToG(const L& p)
{
    return {p.x, p.y};
}

long long TwiceArea(const LRing& r)
{
    long long sum = 0;
    for (std::size_t i = 0; i < r.size(); ++i)
    {
        const L& p = r[i];
        const L& q = r[(i + 1) % r.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

/// The ring with the orientation asked for (Y up).
LRing Oriented(LRing r, bool clockwise)
{
    if ((TwiceArea(r) < 0) != clockwise)
    {
        std::reverse(r.begin(), r.end());
    }
    return r;
}

// Closed segments ab and cd have a point in common.
bool SegmentsMeet(L a, L b, L c, L d)
{
    const int o1 = vcase::Orientation(ToG(a), ToG(b), ToG(c));
    const int o2 = vcase::Orientation(ToG(a), ToG(b), ToG(d));
    const int o3 = vcase::Orientation(ToG(c), ToG(d), ToG(a));
    const int o4 = vcase::Orientation(ToG(c), ToG(d), ToG(b));
    auto within = [](L p, L q, L r)
    {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    if (o1 != o2 && o3 != o4)
    {
        return true;
    }
    return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) ||
           (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b));
}

// The segment xy may be added to a figure with the given edges: it meets no edge except at x or y
// themselves, and not along an edge.
bool SegmentIsFree(L x, L y, const std::vector<std::pair<L, L>>& edges)
{
    for (const auto& e : edges)
    {
        const bool atX = e.first == x || e.second == x;
        const bool atY = e.first == y || e.second == y;
        if (!atX && !atY)
        {
            if (SegmentsMeet(x, y, e.first, e.second))
            {
                return false;
            }
            continue;
        }
        // Sharing an end: only the collinear case overlaps.
        const L shared = atX ? x : y;
        const L mine = atX ? y : x;
        const L theirs = e.first == shared ? e.second : e.first;
        if (vcase::Orientation(ToG(shared), ToG(mine), ToG(theirs)) == 0 &&
            (mine.x - shared.x) * (theirs.x - shared.x) +
                    (mine.y - shared.y) * (theirs.y - shared.y) >
                0)
        {
            return false;
        }
        if (atX && atY)
        {
            return false;  // the segment itself is an edge already
        }
    }
    return true;
}

std::vector<std::pair<L, L>> EdgesOf(const LRing& r)
{
    std::vector<std::pair<L, L>> out;
    for (std::size_t i = 0; i < r.size(); ++i)
    {
        out.push_back({r[i], r[(i + 1) % r.size()]});
    }
    return out;
}

// ---- Boost.Geometry side ----------------------------------------------------------------------

BPolygon ToBoost(const Shape& s, double scale)
{
    BPolygon p;
    for (const L& q : s.outer)
    {
        p.outer().push_back(
            BPoint(static_cast<double>(q.x) * scale, static_cast<double>(q.y) * scale));
    }
    for (const LRing& h : s.holes)
    {
        p.inners().emplace_back();
        for (const L& q : h)
        {
            p.inners().back().push_back(
                BPoint(static_cast<double>(q.x) * scale, static_cast<double>(q.y) * scale));
        }
    }
    bg::correct(p);
    return p;
}

bool IsValidShape(const Shape& s)
{
    if (s.outer.size() < 3 || TwiceArea(s.outer) == 0)
    {
        return false;
    }
    return bg::is_valid(ToBoost(s, 1.0));
}

BMulti Combine(const BMulti& a, const BMulti& b, int op)
{
    BMulti out;
    switch (op)
    {
        case OPER_OR:
            bg::union_(a, b, out);
            break;
        case OPER_AND:
            bg::intersection(a, b, out);
            break;
        case OPER_EXOR:
            bg::sym_difference(a, b, out);
            break;
        case OPER_A_SUB_B:
            bg::difference(a, b, out);
            break;
        case OPER_B_SUB_A:
            bg::difference(b, a, out);
            break;
    }
    return out;
}

// A group's area: the union of its shapes (winding rule) or the exclusive or of all its rings
// (even-odd rule).
BMulti GroupRegion(const std::vector<Shape>& shapes, double scale, bool winding)
{
    BMulti region;
    for (const Shape& s : shapes)
    {
        std::vector<BPolygon> parts;
        if (winding)
        {
            parts.push_back(ToBoost(s, scale));
        }
        else
        {
            parts.push_back(ToBoost(Shape{s.outer, {}}, scale));
            for (const LRing& h : s.holes)
            {
                parts.push_back(ToBoost(Shape{h, {}}, scale));
            }
        }
        for (const BPolygon& part : parts)
        {
            BMulti one;
            one.push_back(part);
            region = Combine(region, one, winding ? OPER_OR : OPER_EXOR);
        }
    }
    return region;
}

// Counts of the Boost result, taken as the engine's are (boolean_checks.h). Boost.Geometry may hand
// out a ring with a corner on one of its own sides, or a hole that runs along a side of its outer
// ring; the sides are therefore split at every corner of the result that lies on them (within
// rounding) before they are put on the grid.
vcase::Summary SummariseBoost(const BMulti& m)
{
    std::vector<std::vector<BPoint>> rings;
    std::vector<BPoint> corners;
    for (const BPolygon& p : m)
    {
        rings.emplace_back(p.outer().begin(), p.outer().end() - 1);
        for (const auto& inner : p.inners())
        {
            rings.emplace_back(inner.begin(), inner.end() - 1);
        }
    }
    for (const auto& r : rings)
    {
        corners.insert(corners.end(), r.begin(), r.end());
    }
    auto grid = [](const BPoint& p)
    {
        return G{static_cast<Coord>(std::llround(p.x() * vcase::GRID_PER_UNIT)),
                 static_cast<Coord>(std::llround(p.y() * vcase::GRID_PER_UNIT))};
    };
    std::vector<vcase::Side> sides;
    for (const auto& r : rings)
    {
        for (std::size_t i = 0; i < r.size(); ++i)
        {
            const BPoint& p = r[i];
            const BPoint& q = r[(i + 1) % r.size()];
            const double dx = q.x() - p.x(), dy = q.y() - p.y();
            const double len2 = dx * dx + dy * dy;
            const double eps = 1e-9 * std::max({1.0, std::abs(p.x()), std::abs(p.y())});
            std::vector<std::pair<double, BPoint>> on;
            for (const BPoint& v : corners)
            {
                const double t = ((v.x() - p.x()) * dx + (v.y() - p.y()) * dy) / len2;
                if (t <= 0.0 || t >= 1.0 || bg::equals(v, p) || bg::equals(v, q))
                {
                    continue;
                }
                if (std::abs((v.x() - p.x()) * dy - (v.y() - p.y()) * dx) / std::sqrt(len2) < eps)
                {
                    on.push_back({t, v});
                }
            }
            std::sort(on.begin(), on.end(),
                      [](const std::pair<double, BPoint>& a, const std::pair<double, BPoint>& b)
                      { return a.first < b.first; });
            G from = grid(p);
            for (const auto& v : on)
            {
                sides.push_back({from, grid(v.second)});
                from = grid(v.second);
            }
            sides.push_back({from, grid(q)});
        }
    }
    vcase::Summary s = vcase::SummariseLoops(vcase::BoundaryLoops(sides));
    s.area = bg::area(m);
    return s;
}

// ---- near-degenerate inputs -------------------------------------------------------------------

struct Seg
{
    BPoint a;
    BPoint b;
};

double Distance(const BPoint& p, const Seg& s)
{
    const double dx = s.b.x() - s.a.x(), dy = s.b.y() - s.a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - s.a.x()) * dx + (p.y() - s.a.y()) * dy) / len2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(p.x() - (s.a.x() + t * dx), p.y() - (s.a.y() + t * dy));
}

bool Crossing(const Seg& s, const Seg& u, BPoint& at)
{
    const double d1x = s.b.x() - s.a.x(), d1y = s.b.y() - s.a.y();
    const double d2x = u.b.x() - u.a.x(), d2y = u.b.y() - u.a.y();
    const double den = d1x * d2y - d1y * d2x;
    if (den == 0)
    {
        return false;
    }
    const double t = ((u.a.x() - s.a.x()) * d2y - (u.a.y() - s.a.y()) * d2x) / den;
    const double v = ((u.a.x() - s.a.x()) * d1y - (u.a.y() - s.a.y()) * d1x) / den;
    if (t <= 0 || t >= 1 || v <= 0 || v >= 1)
    {
        return false;
    }
    at = BPoint(s.a.x() + t * d1x, s.a.y() + t * d1y);
    return true;
}

// True when some vertex or crossing of the segments lies closer than gap to another vertex,
// crossing or segment without touching it (distances below a rounding threshold count as
// touching).
bool HasNearMiss(const std::vector<Seg>& segs, double gap, double scale)
{
    const double touch = 1e-9 * std::max(1.0, scale);
    struct Feature
    {
        BPoint p;
        std::size_t s1;
        std::size_t s2;
    };
    std::vector<Feature> features;
    for (std::size_t i = 0; i < segs.size(); ++i)
    {
        features.push_back({segs[i].a, i, i});
        for (std::size_t j = i + 1; j < segs.size(); ++j)
        {
            BPoint at;
            if (Crossing(segs[i], segs[j], at))
            {
                features.push_back({at, i, j});
            }
        }
    }
    for (const Feature& f : features)
    {
        for (std::size_t k = 0; k < segs.size(); ++k)
        {
            if (k == f.s1 || k == f.s2)
            {
                continue;
            }
            const double d = Distance(f.p, segs[k]);
            if (d > touch && d < gap)
            {
                return true;
            }
        }
    }
    for (std::size_t i = 0; i < features.size(); ++i)
    {
        for (std::size_t j = i + 1; j < features.size(); ++j)
        {
            const double d = std::hypot(features[i].p.x() - features[j].p.x(),
                                        features[i].p.y() - features[j].p.y());
            if (d > touch && d < gap)
            {
                return true;
            }
        }
    }
    return false;
}

std::vector<Seg> SegmentsOf(const BMulti& m)
{
    std::vector<Seg> out;
    auto add = [&](const bg::model::ring<BPoint>& r)
    {
        for (std::size_t i = 0; i + 1 < r.size(); ++i)
        {
            out.push_back({r[i], r[i + 1]});
        }
    };
    for (const BPolygon& p : m)
    {
        add(p.outer());
        for (const auto& inner : p.inners())
        {
            add(inner);
        }
    }
    return out;
}

double Perimeter(const std::vector<Seg>& segs)
{
    double sum = 0.0;
    for (const Seg& s : segs)
    {
        sum += std::hypot(s.b.x() - s.a.x(), s.b.y() - s.a.y());
    }
    return sum;
}

// ---- engine input -----------------------------------------------------------------------------

vcase::Ring ToUser(const LRing& r, double scale)
{
    vcase::Ring out;
    for (const L& p : r)
    {
        out.push_back({static_cast<double>(p.x) * scale, static_cast<double>(p.y) * scale});
    }
    return out;
}

// One contour for a shape with holes: the outer ring clockwise, each hole anticlockwise, hung on a
// pair of coincident bridge segments from a point that occurs once on the contour built so far.
// Empty when no free bridge is found.
LRing BridgedContour(const Shape& s)
{
    LRing ring = Oriented(s.outer, true);
    std::vector<LRing> holes;
    for (const LRing& h : s.holes)
    {
        holes.push_back(Oriented(h, false));
    }
    const BPolygon region = ToBoost(s, 1.0);
    for (std::size_t k = 0; k < holes.size(); ++k)
    {
        std::vector<std::pair<L, L>> edges = EdgesOf(ring);
        for (std::size_t m = k; m < holes.size(); ++m)
        {
            const auto more = EdgesOf(holes[m]);
            edges.insert(edges.end(), more.begin(), more.end());
        }
        std::map<L, int> seen;
        for (const L& p : ring)
        {
            ++seen[p];
        }
        struct Candidate
        {
            long long d2;
            std::size_t i;
            std::size_t j;
        };
        std::vector<Candidate> candidates;
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            if (seen[ring[i]] != 1)
            {
                continue;
            }
            for (std::size_t j = 0; j < holes[k].size(); ++j)
            {
                const long long dx = ring[i].x - holes[k][j].x, dy = ring[i].y - holes[k][j].y;
                candidates.push_back({dx * dx + dy * dy, i, j});
            }
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
        bool done = false;
        for (const Candidate& c : candidates)
        {
            const L x = ring[c.i];
            const L y = holes[k][c.j];
            if (!SegmentIsFree(x, y, edges))
            {
                continue;
            }
            const BPoint middle((static_cast<double>(x.x) + static_cast<double>(y.x)) / 2.0,
                                (static_cast<double>(x.y) + static_cast<double>(y.y)) / 2.0);
            if (!bg::within(middle, region))
            {
                continue;
            }
            LRing spliced(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(c.i) + 1);
            const LRing& h = holes[k];
            for (std::size_t t = 0; t <= h.size(); ++t)
            {
                spliced.push_back(h[(c.j + t) % h.size()]);
            }
            spliced.insert(spliced.end(), ring.begin() + static_cast<std::ptrdiff_t>(c.i),
                           ring.end());
            ring = spliced;
            done = true;
            break;
        }
        if (!done)
        {
            return {};
        }
    }
    return ring;
}

// ---- random families --------------------------------------------------------------------------

struct Generated
{
    std::vector<Shape> a;
    std::vector<Shape> b;
    double scale = 1.0;
};

class Generator
{
public:
    explicit Generator(unsigned seed) : rng(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    double Real(double lo, double hi)
    {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    }
    template <class T>
    const T& Pick(const std::vector<T>& v)
    {
        return v[static_cast<std::size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }

    /// A star-shaped polygon around c: n angles in order, radii between rmin and rmax.
    LRing Star(L c, int n, double rmin, double rmax)
    {
        for (;;)
        {
            std::vector<double> angles;
            for (int i = 0; i < n; ++i)
            {
                angles.push_back(Real(0.0, 2.0 * M_PI));
            }
            std::sort(angles.begin(), angles.end());
            LRing r;
            for (double a : angles)
            {
                const double radius = Real(rmin, rmax);
                const L p{c.x + std::llround(radius * std::cos(a)),
                          c.y + std::llround(radius * std::sin(a))};
                if (std::find(r.begin(), r.end(), p) == r.end())
                {
                    r.push_back(p);
                }
            }
            if (IsValidShape(Shape{r, {}}))
            {
                return r;
            }
        }
    }

    /// A random simple polygon: random points, untangled by reversing crossing stretches.
    LRing Simple(int n, long long box, L origin)
    {
        for (;;)
        {
            LRing r;
            while (static_cast<int>(r.size()) < n)
            {
                const L p{origin.x + Int(0, static_cast<int>(box)),
                          origin.y + Int(0, static_cast<int>(box))};
                if (std::find(r.begin(), r.end(), p) == r.end())
                {
                    r.push_back(p);
                }
            }
            for (int pass = 0; pass < 500; ++pass)
            {
                bool changed = false;
                for (std::size_t i = 0; i < r.size() && !changed; ++i)
                {
                    for (std::size_t j = i + 2; j < r.size() && !changed; ++j)
                    {
                        if (i == 0 && j + 1 == r.size())
                        {
                            continue;
                        }
                        const L& a = r[i];
                        const L& b = r[i + 1];
                        const L& c = r[j];
                        const L& d = r[(j + 1) % r.size()];
                        if (SegmentsMeet(a, b, c, d))
                        {
                            std::reverse(r.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                         r.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                            changed = true;
                        }
                    }
                }
                if (!changed)
                {
                    break;
                }
            }
            if (IsValidShape(Shape{r, {}}))
            {
                return r;
            }
        }
    }

    /// Holes inside outer: small stars that keep clear of the outer ring and of each other.
    std::vector<LRing> Holes(const LRing& outer, int count, double size)
    {
        std::vector<LRing> holes;
        long long minx = outer[0].x, maxx = minx, miny = outer[0].y, maxy = miny;
        for (const L& p : outer)
        {
            minx = std::min(minx, p.x);
            maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y);
            maxy = std::max(maxy, p.y);
        }
        for (int attempt = 0; attempt < 60 && static_cast<int>(holes.size()) < count; ++attempt)
        {
            const L c{minx + static_cast<long long>(Real(0, 1) * static_cast<double>(maxx - minx)),
                      miny + static_cast<long long>(Real(0, 1) * static_cast<double>(maxy - miny))};
            LRing h = Star(c, Int(3, 7), size * 0.4, size);
            std::vector<LRing> trial = holes;
            trial.push_back(h);
            const Shape s{outer, trial};
            if (!IsValidShape(s))
            {
                continue;
            }
            // Keep the hole off the outer ring and the other holes.
            const BPolygon hp = ToBoost(Shape{h, {}}, 1.0);
            bool clear = bg::distance(hp, ToBoost(Shape{outer, {}}, 1.0).outer()) > 1.0;
            for (const LRing& other : holes)
            {
                clear = clear && bg::distance(hp, ToBoost(Shape{other, {}}, 1.0)) > 1.0;
            }
            if (clear)
            {
                holes = trial;
            }
        }
        return holes;
    }

    std::mt19937 rng;
};

struct Family
{
    const char* name;
    Generated (*make)(Generator&);
};

const std::vector<double> SCALES = {0.5, 1.0, 8.0, 1000.0, 100000.0};

Generated RandomSimple(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    out.a.push_back({g.Simple(g.Int(3, 12), 60, {0, 0}), {}});
    out.b.push_back({g.Simple(g.Int(3, 12), 60, {g.Int(-20, 20), g.Int(-20, 20)}), {}});
    return out;
}

Generated Stars(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    out.a.push_back({g.Star({0, 0}, g.Int(3, 24), 10, 60), {}});
    out.b.push_back({g.Star({g.Int(-40, 40), g.Int(-40, 40)}, g.Int(3, 24), 10, 60), {}});
    return out;
}

Generated WithHoles(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    const LRing outer = g.Star({0, 0}, g.Int(5, 16), 60, 100);
    out.a.push_back({outer, g.Holes(outer, g.Int(1, 3), 18)});
    if (g.Int(0, 1) == 0)
    {
        const LRing other = g.Star({g.Int(-60, 60), g.Int(-60, 60)}, g.Int(5, 12), 40, 80);
        out.b.push_back({other, g.Holes(other, g.Int(1, 2), 14)});
    }
    else
    {
        out.b.push_back({g.Star({g.Int(-50, 50), g.Int(-50, 50)}, g.Int(3, 12), 10, 50), {}});
    }
    return out;
}

Generated MultiPart(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    for (int i = g.Int(2, 4); i > 0; --i)
    {
        out.a.push_back({g.Star({g.Int(-60, 60), g.Int(-60, 60)}, g.Int(3, 10), 8, 35), {}});
    }
    for (int i = g.Int(1, 3); i > 0; --i)
    {
        out.b.push_back({g.Star({g.Int(-60, 60), g.Int(-60, 60)}, g.Int(3, 10), 8, 35), {}});
    }
    return out;
}

// Axis-parallel rectangles on a coarse lattice: shared edges, collinear overlaps, touching corners.
Generated SharedEdges(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    auto rect = [&]()
    {
        const long long x0 = g.Int(0, 5), y0 = g.Int(0, 5);
        const long long x1 = x0 + g.Int(1, 3), y1 = y0 + g.Int(1, 3);
        const long long s = 10;
        return LRing{{x0 * s, y0 * s}, {x1 * s, y0 * s}, {x1 * s, y1 * s}, {x0 * s, y1 * s}};
    };
    for (int i = g.Int(1, 3); i > 0; --i)
    {
        out.a.push_back({rect(), {}});
    }
    for (int i = g.Int(1, 3); i > 0; --i)
    {
        out.b.push_back({rect(), {}});
    }
    return out;
}

// Triangles and quadrilaterals with corners on a 5 x 5 lattice: corners meet corners and edges.
Generated TouchingCorners(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    auto shape = [&]()
    {
        for (;;)
        {
            LRing r;
            const int n = g.Int(3, 4);
            while (static_cast<int>(r.size()) < n)
            {
                const L p{g.Int(0, 4) * 12LL, g.Int(0, 4) * 12LL};
                if (std::find(r.begin(), r.end(), p) == r.end())
                {
                    r.push_back(p);
                }
            }
            if (IsValidShape(Shape{r, {}}))
            {
                return r;
            }
        }
    };
    out.a.push_back({shape(), {}});
    out.b.push_back({shape(), {}});
    if (g.Int(0, 2) == 0)
    {
        out.b.push_back({shape(), {}});
    }
    return out;
}

// B is A moved along one of A's sides by a fraction of it: those sides overlap on one line.
Generated CollinearOverlap(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    LRing a = g.Star({0, 0}, g.Int(3, 12), 10, 40);
    for (L& p : a)
    {
        p.x *= 6;
        p.y *= 6;
    }
    const std::size_t i = static_cast<std::size_t>(g.Int(0, static_cast<int>(a.size()) - 1));
    const L d{a[(i + 1) % a.size()].x - a[i].x, a[(i + 1) % a.size()].y - a[i].y};
    const int num = g.Int(1, 5);
    LRing b;
    for (const L& p : a)
    {
        b.push_back({p.x + d.x * num / 6, p.y + d.y * num / 6});
    }
    out.a.push_back({a, {}});
    out.b.push_back({b, {}});
    return out;
}

// One operand inside the other: scaled about an inner point, or about a corner (touching inside).
Generated Inside(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    LRing big = g.Star({0, 0}, g.Int(3, 14), 30, 60);
    for (L& p : big)
    {
        p.x *= 2;
        p.y *= 2;
    }
    const L centre = g.Int(0, 1) == 0 ? L{0, 0} : big[0];
    LRing small;
    for (const L& p : big)
    {
        small.push_back({centre.x + (p.x - centre.x) / 2, centre.y + (p.y - centre.y) / 2});
    }
    if (!IsValidShape(Shape{small, {}}))
    {
        small = g.Star({0, 0}, 4, 5, 10);
    }
    if (g.Int(0, 1) == 0)
    {
        out.a.push_back({big, {}});
        out.b.push_back({small, {}});
    }
    else
    {
        out.a.push_back({small, {}});
        out.b.push_back({big, {}});
    }
    return out;
}

// B equals A, possibly entered the other way round and from another first point; A may have
// holes.
Generated Identical(Generator& g)
{
    Generated out;
    out.scale = g.Pick(SCALES);
    const LRing outer = g.Star({0, 0}, g.Int(3, 16), 40, 80);
    Shape a{outer, g.Int(0, 1) == 0 ? std::vector<LRing>{} : g.Holes(outer, g.Int(1, 2), 15)};
    Shape b = a;
    if (g.Int(0, 1) == 0)
    {
        std::reverse(b.outer.begin(), b.outer.end());
    }
    std::rotate(b.outer.begin(), b.outer.begin() + g.Int(0, static_cast<int>(b.outer.size()) - 1),
                b.outer.end());
    out.a.push_back(a);
    out.b.push_back(b);
    return out;
}

// Larger polygons over a range of magnitudes.
Generated Sizes(Generator& g)
{
    Generated out;
    out.scale = g.Pick(std::vector<double>{1.0, 8.0, 1000.0, 1000000.0});
    out.a.push_back({g.Star({0, 0}, g.Int(20, 120), 200, 1000), {}});
    out.b.push_back({g.Star({g.Int(-300, 300), g.Int(-300, 300)}, g.Int(20, 120), 200, 1000), {}});
    return out;
}

const std::vector<Family>& Families()
{
    static const std::vector<Family> families = {
        {"random_simple", RandomSimple},
        {"star", Stars},
        {"holes", WithHoles},
        {"multi_part", MultiPart},
        {"shared_edges", SharedEdges},
        {"touching_corners", TouchingCorners},
        {"collinear_overlap", CollinearOverlap},
        {"inside", Inside},
        {"identical", Identical},
        {"sizes", Sizes},
    };
    return families;
}

int CasesPerRun(const char* family)
{
    int scale = 1;
    if (const char* env = std::getenv("VOSTA_ORACLE_SCALE"))
    {
        scale = std::max(1, std::atoi(env));
    }
    return (std::string(family) == "sizes" ? 100 : 400) * scale;
}

// ---- the comparison ---------------------------------------------------------------------------

std::string Wkt(const BMulti& m)
{
    std::ostringstream s;
    s << bg::wkt(m);
    return s.str();
}

// The input polygons of one group, each as a polygon of its own, as the engine gets them.
std::string Wkt(const std::vector<vcase::Ring>& rings)
{
    std::ostringstream s;
    s.precision(17);
    s << "MULTIPOLYGON(";
    for (std::size_t i = 0; i < rings.size(); ++i)
    {
        s << (i ? ",((" : "((");
        for (const vcase::P& p : rings[i])
        {
            s << p.x << " " << p.y << ",";
        }
        s << rings[i].front().x << " " << rings[i].front().y << "))";
    }
    s << ")";
    return s.str();
}

struct Tally
{
    int cases = 0;
    int operations = 0;
    int nearMisses = 0;    // count mismatches excused by a near miss
    int oracleFaults = 0;  // cases whose Boost.Geometry results do not fit together
    int failures = 0;
    std::vector<std::string> messages;
    void Fail(const std::string& text)
    {
        ++failures;
        if (messages.size() < 8)
        {
            messages.push_back(text);
        }
    }
};

/// Runs all five operations of one generated case on both sides and compares them.
// The result contours as the engine's reader hands them out, assembled into polygons the way
// the polygon-set adapter does.
vosta::PolygonSet ResultPolygons(const vcase::OpResult& r)
{
    std::vector<std::vector<vosta::ResultPoint>> contours;
    for (const vcase::Contour& c : r.contours)
    {
        contours.emplace_back();
        for (const vcase::Edge& e : c.edges)
        {
            vosta::ResultPoint p;
            p.p.x = static_cast<double>(e.b.x / vcase::GRID) / vcase::DGRID;
            p.p.y = static_cast<double>(e.b.y / vcase::GRID) / vcase::DGRID;
            p.inhole = e.inhole;
            p.bridge = e.bridge;
            contours.back().push_back(p);
        }
    }
    return vosta::AssembleResults(contours);
}

void Compare(const Generated& gen, bool winding, const std::string& label, Tally& tally)
{
    vcase::Input input;
    std::vector<Seg> segments;
    for (int group = 0; group < 2; ++group)
    {
        const std::vector<Shape>& shapes = group == 0 ? gen.a : gen.b;
        std::vector<vcase::Ring>& rings = group == 0 ? input.a : input.b;
        for (const Shape& s : shapes)
        {
            std::vector<LRing> parts;
            if (winding && !s.holes.empty())
            {
                parts.push_back(BridgedContour(s));
                if (parts.back().empty())
                {
                    return;  // no free bridge: the case is skipped
                }
            }
            else
            {
                parts.push_back(s.outer);
                parts.insert(parts.end(), s.holes.begin(), s.holes.end());
            }
            for (const LRing& r : parts)
            {
                rings.push_back(ToUser(r, gen.scale));
                for (std::size_t i = 0; i < r.size(); ++i)
                {
                    const L& p = r[i];
                    const L& q = r[(i + 1) % r.size()];
                    segments.push_back({BPoint(static_cast<double>(p.x) * gen.scale,
                                               static_cast<double>(p.y) * gen.scale),
                                        BPoint(static_cast<double>(q.x) * gen.scale,
                                               static_cast<double>(q.y) * gen.scale)});
                }
            }
        }
    }
    const BMulti regionA = GroupRegion(gen.a, gen.scale, winding);
    const BMulti regionB = GroupRegion(gen.b, gen.scale, winding);
    const double gap = 3.0 * vcase::MARGE;
    const bool inputNearMiss = HasNearMiss(segments, gap, gen.scale);
    const double tolerance = 2.0 * Perimeter(segments) * (vcase::MARGE + 2.0 / vcase::DGRID) + 1e-9;

    ++tally.cases;
    BMulti truth[vcase::OPERATION_COUNT];
    vcase::OpResult results[vcase::OPERATION_COUNT];
    for (int op = 0; op < vcase::OPERATION_COUNT; ++op)
    {
        truth[op] = Combine(regionA, regionB, op);
        results[op] = vcase::RunOperation(input, op, winding);
    }

    // The five results of each side must fit together: OR - AND = EXOR = (A-B) + (B-A), and
    // (A-B) + AND = A, (B-A) + AND = B. Boost.Geometry's do not always (with parts of a group
    // that touch in points); its answer for such a case is not used.
    const double areaA = bg::area(regionA);
    const double areaB = bg::area(regionB);
    auto area = [&](int op) { return bg::area(truth[op]); };
    const double exact = 1e-6 * (areaA + areaB) + 1e-9;
    const bool oracleSound = std::abs(area(OPER_OR) - area(OPER_AND) - area(OPER_EXOR)) < exact &&
                             std::abs(area(OPER_A_SUB_B) + area(OPER_AND) - areaA) < exact &&
                             std::abs(area(OPER_B_SUB_A) + area(OPER_AND) - areaB) < exact;
    if (!oracleSound)
    {
        ++tally.oracleFaults;
    }
    auto vosta = [&](int op) { return results[op].summary.area; };
    const bool vostaFits =
        std::abs(vosta(OPER_OR) - vosta(OPER_AND) - vosta(OPER_EXOR)) <= 2 * tolerance &&
        std::abs(vosta(OPER_A_SUB_B) + vosta(OPER_B_SUB_A) - vosta(OPER_EXOR)) <= 2 * tolerance;

    for (int op = 0; op < vcase::OPERATION_COUNT; ++op)
    {
        ++tally.operations;
        const vcase::OpResult& r = results[op];
        const vcase::Summary expected = SummariseBoost(truth[op]);

        std::ostringstream what;
        what << label << " " << vcase::OperationName(op) << " scale " << gen.scale << ": ";
        bool failed = false;
        if (!r.returned || !r.errors.empty())
        {
            what << "ExecuteOperation " << (r.returned ? "true" : "false") << ", errors:";
            for (const std::string& e : r.errors)
            {
                what << " [" << e << "]";
            }
            what << "; ";
            failed = true;
        }
        if (!r.problems.empty())
        {
            what << r.problems;
            failed = true;
        }
        // What a user reads must be a valid polygon set, and fed back it must be the same
        // region again.
        const vosta::PolygonSet polygons = ResultPolygons(r);
        const std::string invalid = vvalid::Problem(polygons);
        if (!invalid.empty())
        {
            what << "invalid result: " << invalid << "; ";
            failed = true;
        }
        else if (r.problems.empty())
        {
            const std::string again = vvalid::IdempotenceProblem(
                polygons, [](Bool_Engine* e) { vcase::ConfigureTestSettings(e, true); }, tolerance);
            if (!again.empty())
            {
                what << again;
                failed = true;
            }
        }
        if (!vostaFits)
        {
            what << "the five areas do not fit together; ";
            failed = true;
        }
        if (oracleSound && std::abs(r.summary.area - expected.area) > tolerance)
        {
            what << "area " << r.summary.area << " expected " << expected.area << " (tolerance "
                 << tolerance << "); ";
            failed = true;
        }
        const bool countsDiffer =
            r.summary.outers != expected.outers || r.summary.holes != expected.holes;
        if (oracleSound && countsDiffer)
        {
            what << "outer/holes " << r.summary.outers << "/" << r.summary.holes << " expected "
                 << expected.outers << "/" << expected.holes << "; ";
            if (!failed && (inputNearMiss || HasNearMiss(SegmentsOf(truth[op]), gap, gen.scale)))
            {
                ++tally.nearMisses;
                if (std::getenv("VOSTA_ORACLE_VERBOSE") != nullptr)
                {
                    std::printf("excused: %s\n  input A = %s\n  input B = %s\n", what.str().c_str(),
                                Wkt(input.a).c_str(), Wkt(input.b).c_str());
                }
            }
            else
            {
                failed = true;
            }
        }
        if (failed)
        {
            what << "\n  input A = " << Wkt(input.a) << "\n  input B = " << Wkt(input.b)
                 << "\n  Boost: " << Wkt(truth[op]);
            tally.Fail(what.str());
        }
    }
}

struct Run
{
    std::size_t family;
    bool winding;
};

void PrintTo(const Run& r, std::ostream* os)
{
    *os << Families()[r.family].name << (r.winding ? " winding" : " even-odd");
}

class OracleTest : public ::testing::TestWithParam<Run>
{
};

TEST_P(OracleTest, AgreesWithBoostGeometry)
{
    const Family& family = Families()[GetParam().family];
    const bool winding = GetParam().winding;
    Tally tally;
    const int count = CasesPerRun(family.name);
    for (int seed = 1; seed <= count; ++seed)
    {
        Generator generator(
            static_cast<unsigned>(seed * 7919 + GetParam().family * 104729 + (winding ? 1 : 0)));
        const Generated gen = family.make(generator);
        Compare(gen, winding, std::string(family.name) + " seed " + std::to_string(seed), tally);
    }
    for (const std::string& m : tally.messages)
    {
        ADD_FAILURE() << m;
    }
    EXPECT_EQ(0, tally.failures) << "of " << tally.operations << " operations";
    EXPECT_GE(tally.cases, count * 9 / 10) << "too many cases skipped";
    // Near misses may change the topology, but they must stay rare; so must oracle faults.
    EXPECT_LE(tally.nearMisses * 10, tally.operations) << tally.nearMisses << " near misses";
    EXPECT_LE(tally.oracleFaults * 50, tally.cases) << tally.oracleFaults << " oracle faults";
    std::printf(
        "%s %s: %d cases, %d operations, %d count differences at near misses, %d cases "
        "without a usable oracle\n",
        family.name, winding ? "winding" : "even-odd", tally.cases, tally.operations,
        tally.nearMisses, tally.oracleFaults);
}

std::vector<Run> AllRuns()
{
    std::vector<Run> out;
    for (std::size_t f = 0; f < Families().size(); ++f)
    {
        out.push_back({f, false});
        out.push_back({f, true});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Families, OracleTest, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<Run>& info)
                         {
                             return std::string(Families()[info.param.family].name) +
                                    (info.param.winding ? "_winding" : "_even_odd");
                         });

// The named cases of the catalogue agree with Boost.Geometry as well (their expectations are
// written by hand; this checks the hand).
TEST(OracleCatalogue, HandWrittenExpectationsAgreeWithBoost)
{
    for (const vcase::NamedCase& c : vcase::Catalogue())
    {
        // A ring that repeats points is a contour with its holes hung on bridges: its loops that
        // run the way the whole ring runs are areas, the others holes.
        auto region = [&](const std::vector<vcase::Ring>& rings)
        {
            BMulti m;
            for (const vcase::Ring& r : rings)
            {
                std::vector<G> points;
                for (const vcase::P& q : r)
                {
                    points.push_back({static_cast<Coord>(std::llround(q.x * 1000)),
                                      static_cast<Coord>(std::llround(q.y * 1000))});
                }
                const double sign = vcase::TwiceSignedArea(points) < 0 ? -1.0 : 1.0;
                BMulti areas, holes;
                for (const std::vector<G>& loop : vcase::SplitAtRepeats(points))
                {
                    BPolygon p;
                    for (const G& g : loop)
                    {
                        p.outer().push_back(BPoint(static_cast<double>(g.x) / 1000.0,
                                                   static_cast<double>(g.y) / 1000.0));
                    }
                    bg::correct(p);
                    BMulti one;
                    one.push_back(p);
                    if (vcase::TwiceSignedArea(loop) * sign > 0)
                    {
                        areas = Combine(areas, one, OPER_OR);
                    }
                    else
                    {
                        holes = Combine(holes, one, OPER_OR);
                    }
                }
                m = Combine(m, Combine(areas, holes, OPER_A_SUB_B),
                            c.winding ? OPER_OR : OPER_EXOR);
            }
            return m;
        };
        const BMulti a = region(c.input.a);
        const BMulti b = region(c.input.b);
        for (int op = 0; op < vcase::OPERATION_COUNT; ++op)
        {
            const vcase::Summary s = SummariseBoost(Combine(a, b, op));
            EXPECT_EQ(c.expect[op].outers, s.outers) << c.name << " " << vcase::OperationName(op);
            EXPECT_EQ(c.expect[op].holes, s.holes) << c.name << " " << vcase::OperationName(op);
            EXPECT_NEAR(c.expect[op].area, s.area, 1e-6)
                << c.name << " " << vcase::OperationName(op);
        }
    }
}

}  // namespace
