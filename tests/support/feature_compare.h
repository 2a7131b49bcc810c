// Comparing layers read back from a file with the ones written: geometry equal up to ring
// orientation, ring start and the order of rings and polygons (formats such as Shapefile
// reorder them); properties equal by name and value, reals within a relative 1e-12.
#ifndef VOSTA_TEST_FEATURE_COMPARE_H
#define VOSTA_TEST_FEATURE_COMPARE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "feature.h"

namespace vosta_test
{

/// ring anticlockwise (or clockwise for a hole) and started at its smallest point.
inline vosta::Ring NormalRing(vosta::Ring ring, bool hole)
{
    // Orientation is settled before the start point: reversing a ring after the rotation would
    // leave its smallest point at the end.
    vosta::OrientRing(ring, hole);
    if (ring.empty())
    {
        return ring;
    }
    const auto less = [](const vosta::PointD& a, const vosta::PointD& b)
    { return std::tie(a.x, a.y) < std::tie(b.x, b.y); };
    // Rotation keeps the cyclic order, so only the start changes: (2,0) (2,2) (0,2) (0,0) becomes
    // (0,0) (2,0) (2,2) (0,2).
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), less), ring.end());
    return ring;
}

// Orders rings by their first differing point, x before y; a ring that is a prefix of another
// sorts first. The order is independent of how a ring was written only once both have been through
// NormalRing.
inline bool RingLess(const vosta::Ring& a, const vosta::Ring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const vosta::PointD& p, const vosta::PointD& q)
                                        { return std::tie(p.x, p.y) < std::tie(q.x, q.y); });
}

// Works on its own copy, from the inside out: rings are normalised before the sorts, because
// RingLess compares them point by point from the start.
inline vosta::PolygonSet NormalSet(vosta::PolygonSet set)
{
    for (vosta::Polygon& polygon : set)
    {
        polygon.outer = NormalRing(polygon.outer, false);
        for (vosta::Ring& hole : polygon.holes)
        {
            hole = NormalRing(hole, true);
        }
        std::sort(polygon.holes.begin(), polygon.holes.end(), RingLess);
    }
    std::sort(set.begin(), set.end(),
              [](const vosta::Polygon& a, const vosta::Polygon& b)
              { return RingLess(a.outer, b.outer); });
    return set;
}

// std::to_string writes floating values with six decimals, so this text also sets the precision of
// the geometry comparison: 1.0000001 and 1 both give 1.000000.
inline std::string SetText(const vosta::PolygonSet& set)
{
    std::string out;
    for (const vosta::Polygon& polygon : set)
    {
        out += "[";
        for (const vosta::PointD& p : polygon.outer)
        {
            out += "(" + std::to_string(p.x) + " " + std::to_string(p.y) + ")";
        }
        for (const vosta::Ring& hole : polygon.holes)
        {
            out += " hole";
            for (const vosta::PointD& p : hole)
            {
                out += "(" + std::to_string(p.x) + " " + std::to_string(p.y) + ")";
            }
        }
        out += "]";
    }
    return out;
}

// Comparing text rather than points makes a failure print both coordinate lists in full.
inline void ExpectSameGeometry(const vosta::PolygonSet& expected, const vosta::PolygonSet& actual,
                               const std::string& where)
{
    const vosta::PolygonSet e = NormalSet(expected), a = NormalSet(actual);
    EXPECT_EQ(SetText(e), SetText(a)) << where;
}

inline bool SameValue(const vosta::Value& e, const vosta::Value& a)
{
    if (e.kind == vosta::Value::Kind::Real && a.kind == vosta::Value::Kind::Real)
    {
        // The tolerance is relative above magnitude 1 and a flat 1e-12 below it, so values near
        // zero do not need an exact match: an expected 2000 allows 2e-9. A NaN on either side
        // compares as different.
        return std::fabs(e.real - a.real) <= 1e-12 * std::max(1.0, std::fabs(e.real));
    }
    return e == a;
}

/// Same features in the same order with the same geometry and properties.
inline void ExpectSameLayer(const vosta::Layer& expected, const vosta::Layer& actual,
                            const std::string& format)
{
    // The loop indexes both layers by the expected count, so a mismatch must leave the function
    // here.
    ASSERT_EQ(expected.features.size(), actual.features.size()) << format;
    for (std::size_t i = 0; i < expected.features.size(); ++i)
    {
        const vosta::Feature& e = expected.features[i];
        const vosta::Feature& a = actual.features[i];
        const std::string where = format + ", feature " + std::to_string(i);
        ExpectSameGeometry(e.polygons, a.polygons, where);
        EXPECT_EQ(e.lines.size(), a.lines.size()) << where;
        // With equal counts, looking up each expected name is enough to reveal a surplus property,
        // provided names are unique within a feature; property order does not matter.
        ASSERT_EQ(e.properties.size(), a.properties.size()) << where;
        for (const vosta::Property& p : e.properties)
        {
            const vosta::Value* v = a.Find(p.name);
            // Must be fatal, since v is dereferenced next; it ends this helper, not the calling
            // test.
            ASSERT_NE(v, nullptr) << where << ": property " << p.name;
            EXPECT_TRUE(SameValue(p.value, *v))
                << where << ": property " << p.name << " is '" << v->ToText() << "', not '"
                << p.value.ToText() << "'";
        }
    }
}

}  // namespace vosta_test

#endif  // VOSTA_TEST_FEATURE_COMPARE_H
