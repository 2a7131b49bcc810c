#include "polygon_set.h"

#include <algorithm>
#include <cmath>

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
