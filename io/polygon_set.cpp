#include "polygon_set.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vosta
{

double SignedArea(const Ring& ring)
{
    // Shoelace formula relative to the first point, which keeps the products small for rings far
    // from the origin.
    if (ring.size() < 3)
    {
        return 0.0;
    }
    const PointD& o = ring[0];
    double twice = 0.0;
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
    {
        const double ax = ring[i].x - o.x, ay = ring[i].y - o.y;
        const double bx = ring[i + 1].x - o.x, by = ring[i + 1].y - o.y;
        twice += ax * by - bx * ay;
    }
    return twice / 2.0;
}

double PolygonArea(const Polygon& polygon)
{
    double area = std::fabs(SignedArea(polygon.outer));
    for (const Ring& hole : polygon.holes)
    {
        area -= std::fabs(SignedArea(hole));
    }
    return area;
}

double PolygonSetArea(const PolygonSet& set)
{
    double area = 0.0;
    for (const Polygon& polygon : set)
    {
        area += PolygonArea(polygon);
    }
    return area;
}

void OrientRing(Ring& ring, bool clockwise)
{
    const double area = SignedArea(ring);
    if ((clockwise && area > 0.0) || (!clockwise && area < 0.0))
    {
        std::reverse(ring.begin(), ring.end());
    }
}

namespace
{

/// Twice the signed area of the triangle a, b, c (positive when c lies left of a to b). Plain
/// double arithmetic, so that every platform gives the same answer.
double Orientation(const PointD& a, const PointD& b, const PointD& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool OnSegment(const PointD& a, const PointD& b, const PointD& p)
{
    return Orientation(a, b, p) == 0.0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

/// The edges of one ring sorted into horizontal strips, so that a point or an edge is tested
/// against the edges of the strips it meets only.
class StripIndex
{
public:
    explicit StripIndex(const Ring& ring) : _ring(ring)
    {
        const std::size_t n = ring.size();
        _miny = _maxy = ring[0].y;
        for (const PointD& p : ring)
        {
            _miny = std::min(_miny, p.y);
            _maxy = std::max(_maxy, p.y);
        }
        std::size_t strips = std::max<std::size_t>(1, std::min<std::size_t>(4096, n / 4));
        // Edges spanning many strips are entered in each: bound the total to a few per edge.
        while (strips > 1 && Entries(strips) > 16 * n)
        {
            strips /= 2;
        }
        _strips.assign(strips, std::vector<std::size_t>());
        for (std::size_t j = 0; j < n; ++j)
        {
            const std::pair<std::size_t, std::size_t> range = Range(ring[j].y, ring[(j + 1) % n].y);
            for (std::size_t s = range.first; s <= range.second; ++s)
            {
                _strips[s].push_back(j);
            }
        }
        _stamp.assign(n, 0);
    }

    /// -1 outside, 0 on the ring, 1 inside.
    int Locate(const PointD& p) const
    {
        if (p.y < _miny || p.y > _maxy)
        {
            return -1;
        }
        bool inside = false;
        for (const std::size_t j : _strips[Strip(p.y)])
        {
            const PointD& a = _ring[j];
            const PointD& b = _ring[(j + 1) % _ring.size()];
            if (OnSegment(a, b, p))
            {
                return 0;
            }
            if ((a.y > p.y) != (b.y > p.y))
            {
                // p is left of the upward edge, or right of the downward one: the edge crosses
                // the ray from p to the right.
                const double side = Orientation(a, b, p);
                if ((b.y > a.y) == (side > 0.0))
                {
                    inside = !inside;
                }
            }
        }
        return inside ? 1 : -1;
    }

    /// True, with in where the crossing nearest to p, when the segment p to q crosses an edge of
    /// the ring at a point inside both (not at an end of either).
    bool ProperCrossing(const PointD& p, const PointD& q, PointD* where)
    {
        ++_round;
        double first = 2.0;
        const std::pair<std::size_t, std::size_t> range = Range(p.y, q.y);
        for (std::size_t s = range.first; s <= range.second && s < _strips.size(); ++s)
        {
            for (const std::size_t j : _strips[s])
            {
                if (_stamp[j] == _round)
                {
                    continue;
                }
                _stamp[j] = _round;
                const PointD& a = _ring[j];
                const PointD& b = _ring[(j + 1) % _ring.size()];
                const double d1 = Orientation(a, b, p), d2 = Orientation(a, b, q);
                const double d3 = Orientation(p, q, a), d4 = Orientation(p, q, b);
                if (((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) &&
                    ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0)))
                {
                    first = std::min(first, d1 / (d1 - d2));
                }
            }
        }
        if (first > 1.0)
        {
            return false;
        }
        where->x = p.x + first * (q.x - p.x);
        where->y = p.y + first * (q.y - p.y);
        return true;
    }

private:
    std::size_t Strip(double y) const
    {
        if (!(_maxy > _miny))
        {
            return 0;
        }
        const double f = (y - _miny) / (_maxy - _miny) * static_cast<double>(_strips.size());
        if (!(f > 0.0))
        {
            return 0;
        }
        return std::min(_strips.size() - 1, static_cast<std::size_t>(f));
    }

    std::pair<std::size_t, std::size_t> Range(double y1, double y2) const
    {
        const double lo = std::max(std::min(y1, y2), _miny);
        const double hi = std::min(std::max(y1, y2), _maxy);
        if (lo > hi)
        {
            return {1, 0};
        }
        return {Strip(lo), Strip(hi)};
    }

    std::size_t Entries(std::size_t strips)
    {
        _strips.assign(strips, std::vector<std::size_t>());
        std::size_t total = 0;
        const std::size_t n = _ring.size();
        for (std::size_t j = 0; j < n; ++j)
        {
            const std::pair<std::size_t, std::size_t> range =
                Range(_ring[j].y, _ring[(j + 1) % n].y);
            total += range.second - range.first + 1;
        }
        return total;
    }

    const Ring& _ring;
    double _miny = 0.0, _maxy = 0.0;
    std::vector<std::vector<std::size_t>> _strips;
    std::vector<unsigned> _stamp;
    unsigned _round = 0;
};

}  // namespace

bool FindHoleOutsideShell(const Polygon& polygon, HoleFault* fault)
{
    if (polygon.outer.size() < 3 || polygon.holes.empty())
    {
        return false;
    }
    StripIndex index(polygon.outer);
    for (std::size_t h = 0; h < polygon.holes.size(); ++h)
    {
        const Ring& hole = polygon.holes[h];
        for (std::size_t k = 0; k < hole.size(); ++k)
        {
            const PointD& p = hole[k];
            const PointD& q = hole[(k + 1) % hole.size()];
            // An edge between two points on the outer ring may still run outside it: its
            // midpoint tells.
            const PointD mid{p.x / 2.0 + q.x / 2.0, p.y / 2.0 + q.y / 2.0};
            PointD where;
            bool crossing = false;
            if (index.Locate(p) < 0)
            {
                where = p;
            }
            else if (index.Locate(mid) < 0)
            {
                where = mid;
            }
            else if (index.ProperCrossing(p, q, &where))
            {
                crossing = true;
            }
            else
            {
                continue;
            }
            fault->hole = h;
            fault->where = where;
            fault->crossing = crossing;
            return true;
        }
    }
    return false;
}

void Box::Add(const PointD& p)
{
    if (empty)
    {
        minx = maxx = p.x;
        miny = maxy = p.y;
        empty = false;
        return;
    }
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
}

void Box::Add(const PolygonSet& set)
{
    for (const Polygon& polygon : set)
    {
        for (const PointD& p : polygon.outer)
        {
            Add(p);
        }
        for (const Ring& hole : polygon.holes)
        {
            for (const PointD& p : hole)
            {
                Add(p);
            }
        }
    }
}

}  // namespace vosta
