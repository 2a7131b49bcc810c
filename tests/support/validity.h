// Validity of polygon sets as a user reads them, judged by an independent library (Boost.Geometry,
// test-only): every outer ring clockwise and every hole anticlockwise (Y up), and the whole set a
// valid multi-polygon in the OGC sense (simple rings, holes inside exactly one outer ring and not
// overlapping each other, polygons whose interiors do not meet), with no spike (a ring running
// back along itself) left anywhere. Also the comparison of two sets as regions, and idempotence:
// a result fed back as input comes back as the same region.
#ifndef VOSTA_TESTS_VALIDITY_H
#define VOSTA_TESTS_VALIDITY_H

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"

namespace vvalid
{
namespace bg = boost::geometry;
typedef bg::model::d2::point_xy<double> Point;
typedef bg::model::polygon<Point, true, false> Polygon;  // clockwise outer rings, open rings
typedef bg::model::multi_polygon<Polygon> Multi;

inline Multi ToBoost(const vosta::PolygonSet& set)
{
    Multi out;
    for (const vosta::Polygon& polygon : set)
    {
        out.emplace_back();
        for (const vosta::PointD& p : polygon.outer)
        {
            out.back().outer().push_back(Point(p.x, p.y));
        }
        for (const vosta::Ring& hole : polygon.holes)
        {
            out.back().inners().emplace_back();
            for (const vosta::PointD& p : hole)
            {
                out.back().inners().back().push_back(Point(p.x, p.y));
            }
        }
    }
    return out;
}

/// True when the rings of polygon (outer and holes, already known to be simple and not to cross)
/// touch each other in a cycle, which cuts its interior apart: rings and touching points form a
/// graph (an edge where a ring passes through a point that another ring also reaches, as a vertex
/// or on one of its edges), and a cycle in that graph encloses a piece of the interior.
inline bool RingsTouchInACycle(const Polygon& polygon)
{
    std::vector<const bg::model::ring<Point, true, false>*> rings;
    rings.push_back(&polygon.outer());
    for (const auto& hole : polygon.inners())
    {
        rings.push_back(&hole);
    }
    double size = 1.0;
    for (const auto* ring : rings)
    {
        for (const Point& p : *ring)
        {
            size = std::max(size, std::max(std::abs(p.x()), std::abs(p.y())));
        }
    }
    const double eps = 1e-12 * size;
    auto onRing = [eps](const Point& q, const bg::model::ring<Point, true, false>& ring)
    {
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            const double cross =
                (q.x() - a.x()) * (b.y() - a.y()) - (q.y() - a.y()) * (b.x() - a.x());
            const double along =
                (q.x() - a.x()) * (b.x() - a.x()) + (q.y() - a.y()) * (b.y() - a.y());
            if (std::abs(cross) <= eps * length && along >= 0.0 && along <= length * length)
            {
                return true;
            }
        }
        return false;
    };
    // Touching points: vertices of one ring that lie on another ring.
    std::vector<Point> points;
    for (std::size_t r = 0; r < rings.size(); ++r)
    {
        for (const Point& q : *rings[r])
        {
            for (std::size_t o = 0; o < rings.size(); ++o)
            {
                if (o != r && onRing(q, *rings[o]))
                {
                    const bool known = std::any_of(points.begin(), points.end(),
                                                   [&](const Point& k)
                                                   { return k.x() == q.x() && k.y() == q.y(); });
                    if (!known)
                    {
                        points.push_back(q);
                    }
                    break;
                }
            }
        }
    }
    // Union-find over rings (0..n-1) and points (n..): an edge between two nodes that are
    // already joined closes a cycle.
    std::vector<std::size_t> parent(rings.size() + points.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
    {
        parent[i] = i;
    }
    auto find = [&parent](std::size_t i)
    {
        while (parent[i] != i)
        {
            i = parent[i] = parent[parent[i]];
        }
        return i;
    };
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        for (std::size_t r = 0; r < rings.size(); ++r)
        {
            if (!onRing(points[k], *rings[r]))
            {
                continue;
            }
            const std::size_t a = find(r);
            const std::size_t b = find(rings.size() + k);
            if (a == b)
            {
                return true;
            }
            parent[a] = b;
        }
    }
    return false;
}

/// Empty when set is valid; otherwise what is wrong with it.
inline std::string Problem(const vosta::PolygonSet& set)
{
    for (std::size_t i = 0; i < set.size(); ++i)
    {
        if (vosta::SignedArea(set[i].outer) >= 0.0)
        {
            return "outer ring " + std::to_string(i) + " is not clockwise";
        }
        for (const vosta::Ring& hole : set[i].holes)
        {
            if (vosta::SignedArea(hole) <= 0.0)
            {
                return "a hole of polygon " + std::to_string(i) + " is not anticlockwise";
            }
        }
    }
    const Multi multi = ToBoost(set);
    std::ostringstream why;
    bg::failing_reason_policy<true, false> visitor(why);  // duplicate points allowed, spikes not
    if (bg::is_valid(multi, visitor, bg::default_strategy()))
    {
        return std::string();
    }
    bg::validity_failure_type failure = bg::no_failure;
    bg::is_valid(multi, failure);
    if (failure != bg::failure_intersecting_interiors &&
        failure != bg::failure_disconnected_interior)
    {
        return why.str();
    }
    // The multi-polygon check reports some polygons that only touch in a point (a corner of one
    // on a side of the other) as overlapping, and some interiors as cut apart that are not (see
    // below); then each polygon is checked on its own and every two for a common area.
    for (std::size_t i = 0; i < multi.size(); ++i)
    {
        std::ostringstream alone;
        bg::failing_reason_policy<true, false> check(alone);
        if (!bg::is_valid(multi[i], check, bg::default_strategy()))
        {
            // It also reports some polygons whose holes meet the outer ring at one common vertex
            // as cut apart; only a cycle of rings touching each other cuts the interior.
            bg::validity_failure_type own = bg::no_failure;
            bg::is_valid(multi[i], own);
            if (own != bg::failure_disconnected_interior || RingsTouchInACycle(multi[i]))
            {
                return "polygon " + std::to_string(i) + ": " + alone.str();
            }
        }
    }
    for (std::size_t i = 0; i < multi.size(); ++i)
    {
        for (std::size_t j = i + 1; j < multi.size(); ++j)
        {
            if (bg::disjoint(bg::return_envelope<bg::model::box<Point>>(multi[i]),
                             bg::return_envelope<bg::model::box<Point>>(multi[j])))
            {
                continue;
            }
            Multi common;
            bg::intersection(multi[i], multi[j], common);
            const double scale = std::min(bg::area(multi[i]), bg::area(multi[j]));
            if (bg::area(common) > 1e-9 * scale)
            {
                return why.str() + " (polygons " + std::to_string(i) + " and " + std::to_string(j) +
                       ")";
            }
        }
    }
    return std::string();
}

/// ring without the vertices that lie on the straight line between their neighbours to within
/// rounding (a billionth of the coordinates' size, far below any grid the engine works on).
inline vosta::Ring WithoutStraightVertices(vosta::Ring ring)
{
    double size = 1.0;
    for (const vosta::PointD& p : ring)
    {
        size = std::max(size, std::max(std::abs(p.x), std::abs(p.y)));
    }
    const double eps = 1e-9 * size;
    bool removed = true;
    while (removed && ring.size() > 3)
    {
        removed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() > 3; ++i)
        {
            const vosta::PointD& p = ring[(i + ring.size() - 1) % ring.size()];
            const vosta::PointD& q = ring[i];
            const vosta::PointD& r = ring[(i + 1) % ring.size()];
            const double length = std::hypot(r.x - p.x, r.y - p.y);
            const double cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
            const double along = (q.x - p.x) * (r.x - p.x) + (q.y - p.y) * (r.y - p.y);
            // Only a vertex between its neighbours: a spike's tip stays.
            if (length > 0.0 && std::abs(cross) <= eps * length && along >= 0.0 &&
                along <= length * length)
            {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    return ring;
}

/// The area of the symmetric difference of the regions of a and b.
// Boost.Geometry's overlay misjudges a vertex that lies on a straight edge only to within
// rounding (a grid point like (9.6, 3.6) on the line from (6, 0) to (12, 6)) when a corner of
// another polygon touches that edge's end: it can drop the whole polygon. Such vertices do not
// change a region, so they are left out before comparing.
inline double DifferenceArea(const vosta::PolygonSet& a, const vosta::PolygonSet& b)
{
    auto straightened = [](vosta::PolygonSet set)
    {
        for (vosta::Polygon& polygon : set)
        {
            polygon.outer = WithoutStraightVertices(polygon.outer);
            for (vosta::Ring& hole : polygon.holes)
            {
                hole = WithoutStraightVertices(hole);
            }
        }
        return set;
    };
    Multi out;
    bg::sym_difference(ToBoost(straightened(a)), ToBoost(straightened(b)), out);
    return bg::area(out);
}

/// An engine that keeps its progress to itself and counts its error reports.
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
    void ReportError(const char*, const char*) override { ++errors; }
    int errors = 0;
};

/// Settings of an engine that re-runs a result.
typedef void (*Configure)(Bool_Engine* engine);

/// op on a (group A) and b (group B) with a fresh engine, both entered with their holes bridged.
inline vosta::PolygonSet RunAgain(const vosta::PolygonSet& a, const vosta::PolygonSet& b, int op,
                                  Configure configure, std::string* problem)
{
    // The caller may work on graphs of its own engine directly: it is active again afterwards.
    struct RestoreActive
    {
        Bool_Engine* previous = g_ActiveEngine;
        ~RestoreActive() { g_ActiveEngine = previous; }
    } restore;
    QuietEngine engine;
    configure(&engine);
    engine.ConfigureUseWinding(true);
    std::string error;
    if (!vosta::AddPolygonSet(engine, a, GROUP_A, vosta::FillRule::Winding, &error) ||
        !vosta::AddPolygonSet(engine, b, GROUP_B, vosta::FillRule::Winding, &error))
    {
        *problem += "the result could not be entered again: " + error + "; ";
        return vosta::PolygonSet();
    }
    if (!engine.ExecuteOperation(static_cast<Operation>(op)) || engine.errors != 0)
    {
        *problem += "the operation on the result reported an error; ";
    }
    return vosta::ReadResults(engine);
}

/// Empty when set, fed back as input, comes back as the same region (within tolerance, an area)
/// and valid, both alone under OR and with itself under AND; otherwise what differs.
inline std::string IdempotenceProblem(const vosta::PolygonSet& set, Configure configure,
                                      double tolerance)
{
    std::string problem;
    const vosta::PolygonSet none;
    const struct
    {
        const char* name;
        int op;
        const vosta::PolygonSet* b;
    } runs[] = {{"OR alone", OPER_OR, &none}, {"AND with itself", OPER_AND, &set}};
    for (const auto& run : runs)
    {
        const vosta::PolygonSet again = RunAgain(set, *run.b, run.op, configure, &problem);
        const std::string invalid = Problem(again);
        if (!invalid.empty())
        {
            problem += std::string("fed back (") + run.name + ") it is invalid: " + invalid + "; ";
            continue;
        }
        const double differs = DifferenceArea(set, again);
        if (differs > tolerance)
        {
            std::ostringstream text;
            text << "fed back (" << run.name << ") it covers another region: the difference has "
                 << "area " << differs << " (tolerance " << tolerance << "); ";
            problem += text.str();
        }
    }
    return problem;
}

/// VOSTA_ORACLE_SCALE (an integer, default 1): how many times more random cases to run.
inline int ScaleFromEnvironment()
{
    const char* env = std::getenv("VOSTA_ORACLE_SCALE");
    return env != nullptr ? std::max(1, std::atoi(env)) : 1;
}

/// The length of all rings of set.
inline double Perimeter(const vosta::PolygonSet& set)
{
    double length = 0.0;
    auto ring = [&](const vosta::Ring& r)
    {
        for (std::size_t i = 0; i < r.size(); ++i)
        {
            const vosta::PointD& p = r[i];
            const vosta::PointD& q = r[(i + 1) % r.size()];
            length += std::hypot(q.x - p.x, q.y - p.y);
        }
    };
    for (const vosta::Polygon& polygon : set)
    {
        ring(polygon.outer);
        for (const vosta::Ring& hole : polygon.holes)
        {
            ring(hole);
        }
    }
    return length;
}

}  // namespace vvalid

#endif  // VOSTA_TESTS_VALIDITY_H
