// Well-Known Binary for polygon sets, as shapely and GEOS write it: Polygon, MultiPolygon and
// GeometryCollection of those (or, for open paths, LineString and MultiLineString), either byte
// order, ISO (1000s) and extended (flag bits, SRID) forms. Z and M values are read and dropped.
// Rings must be closed and have at least four points; coordinates must be finite. Every fault
// throws WkbError naming the byte offset.
//
// Writing: a Polygon when the set holds one polygon, "POLYGON EMPTY" when it holds none, else a
// MultiPolygon; little-endian, 2-D, each ring closed, outer rings anticlockwise and holes
// clockwise (Y up), as shapely's orient() gives them.
#ifndef VOSTA_PY_WKB_H
#define VOSTA_PY_WKB_H

#include <stdexcept>
#include <string>
#include <vector>

#include <vosta/polygon_set.h>

namespace vosta_py
{

class WkbError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// With keep_short_rings, rings of 1 to 3 points are kept (without their closing point) instead of
/// refused, for the validity check to judge.
vosta::PolygonSet ReadWkb(const std::string& bytes, bool keep_short_rings = false);
/// The open paths of a LineString, a MultiLineString or a GeometryCollection of those (empty
/// ones included), each point as written.
std::vector<vosta::Ring> ReadWkbPaths(const std::string& bytes);
std::string WriteWkb(const vosta::PolygonSet& set);

}  // namespace vosta_py

#endif  // VOSTA_PY_WKB_H
