// Plain polygon values in user units, as files and callers hold them: a ring is a closed sequence
// of points (the closing point is not repeated), a polygon is an outer ring with its holes, and a
// polygon set is any number of polygons. These are values: copying copies the points.
#ifndef VOSTA_POLYGON_SET_H
#define VOSTA_POLYGON_SET_H

#include <vector>

namespace vosta
{

struct PointD
{
    double x = 0.0;
    double y = 0.0;
};

inline bool operator==(const PointD& a, const PointD& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const PointD& a, const PointD& b)
{
    return !(a == b);
}

typedef std::vector<PointD> Ring;

struct Polygon
{
    Ring outer;
    std::vector<Ring> holes;
};

typedef std::vector<Polygon> PolygonSet;

/// Signed area of a ring (positive when anticlockwise with Y up).
double SignedArea(const Ring& ring);
/// Area of a polygon: outer minus holes, whatever their orientation.
double PolygonArea(const Polygon& polygon);
/// Sum of PolygonArea over the set.
double PolygonSetArea(const PolygonSet& set);
/// Reverses ring when its orientation differs from the one asked for.
void OrientRing(Ring& ring, bool clockwise);

/// A hole of a polygon that is not inside its outer ring.
struct HoleFault
{
    std::size_t hole = 0;   ///< index into Polygon::holes
    PointD where;           ///< a point of the hole outside the outer ring, or a crossing point
    bool crossing = false;  ///< true when an edge of the hole crosses an edge of the outer ring
};

/// Finds the first hole of polygon that lies partly or wholly outside its outer ring or crosses
/// it; false when every hole is inside (touching the outer ring is allowed: a hole may share
/// points and stretches of edge with it). A polygon without an outer ring has no fault.
bool FindHoleOutsideShell(const Polygon& polygon, HoleFault* fault);

/// Axis-aligned bounding box; empty when no point was added.
struct Box
{
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    bool empty = true;
    void Add(const PointD& p);
    void Add(const PolygonSet& set);
};

}  // namespace vosta

#endif  // VOSTA_POLYGON_SET_H
