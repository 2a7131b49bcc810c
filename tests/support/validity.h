// Validity of polygon sets as a user reads them, judged by an independent library (Boost.Geometry,
// test-only): every outer ring clockwise and every hole anticlockwise (Y up), and the whole set a
// valid multi-polygon in the OGC sense (simple rings, holes inside exactly one outer ring and not
// overlapping each other, polygons whose interiors do not meet), with no spike (a ring running
// back along itself) left anywhere. Also the comparison of two sets as regions.
#ifndef VOSTA_TESTS_VALIDITY_H
#define VOSTA_TESTS_VALIDITY_H

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <sstream>
#include <string>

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
    std::ostringstream why;
    bg::failing_reason_policy<true, false> visitor(why);  // duplicate points allowed, spikes not
    if (!bg::is_valid(ToBoost(set), visitor, bg::default_strategy()))
    {
        return why.str();
    }
    return std::string();
}

/// The area of the symmetric difference of the regions of a and b.
inline double DifferenceArea(const vosta::PolygonSet& a, const vosta::PolygonSet& b)
{
    Multi out;
    bg::sym_difference(ToBoost(a), ToBoost(b), out);
    return bg::area(out);
}

}  // namespace vvalid

#endif  // VOSTA_TESTS_VALIDITY_H
