// Splitting bridged result contours back into rings, and bridging holes for the winding rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_io.h"

using vosta::PointD;
using vosta::Polygon;
using vosta::ResultPoint;
using vosta::Ring;

namespace
{

ResultPoint P(double x, double y, bool inhole = false, bool bridge = false)
{
    ResultPoint p;
    p.p = PointD{x, y};
    p.inhole = inhole;
    p.bridge = bridge;
    return p;
}

}  // namespace

TEST(SplitBridgedContour, OuterWithTwoHoles)
{
    // Outer square (0,0)-(10,10) walked clockwise from its top-left corner; two holes hang from
    // its top edge by coincident bridge pairs at x = 3 and x = 7.
    const std::vector<ResultPoint> walk = {
        P(0, 10),
        P(3, 10, false, true),  // bridge down
        P(3, 6, true), P(2, 6, true), P(2, 4, true), P(4, 4, true), P(4, 6, true),
        P(3, 6, true, true),  // bridge up
        P(3, 10),
        P(7, 10, false, true),
        P(7, 6, true), P(6, 6, true), P(6, 4, true), P(8, 4, true), P(8, 6, true),
        P(7, 6, true, true),
        P(7, 10),
        P(10, 10), P(10, 0), P(0, 0)};
    const Polygon polygon = vosta::SplitBridgedContour(walk);
    EXPECT_EQ(polygon.outer.size(), 6u);  // the bridge ends on the top edge stay as vertices
    ASSERT_EQ(polygon.holes.size(), 2u);
    EXPECT_EQ(polygon.holes[0].size(), 5u);
    EXPECT_DOUBLE_EQ(vosta::PolygonArea(polygon), 100.0 - 4.0 - 4.0);
}

TEST(SplitBridgedContour, HoleTouchingItsOuterRingInAPoint)
{
    // A triangular hole whose top vertex touches the outer top edge at (5, 10): the engine splits
    // the touching node, so the walk passes (5, 10) twice without a bridge.
    const std::vector<ResultPoint> walk = {P(0, 10), P(5, 10, true), P(3, 6, true),
                                           P(7, 6, true), P(5, 10), P(10, 10), P(10, 0),
                                           P(0, 0)};
    const Polygon polygon = vosta::SplitBridgedContour(walk);
    // Without bridges the contour stays one ring; its area is still outer minus the notch.
    EXPECT_TRUE(polygon.holes.empty());
    EXPECT_NEAR(std::fabs(vosta::SignedArea(polygon.outer)), 100.0 - 8.0, 1e-9);
}

TEST(SplitBridgedContour, WalkStartingInsideAHole)
{
    std::vector<ResultPoint> walk = {
        P(3, 6, true), P(2, 6, true), P(2, 4, true), P(4, 4, true), P(4, 6, true),
        P(3, 6, true, true), P(3, 10), P(10, 10), P(10, 0), P(0, 0), P(0, 10),
        P(3, 10, false, true)};
    const Polygon polygon = vosta::SplitBridgedContour(walk);
    ASSERT_EQ(polygon.holes.size(), 1u);
    EXPECT_DOUBLE_EQ(vosta::PolygonArea(polygon), 96.0);
}

TEST(BridgeHoles, OneContourWithCoincidentBridges)
{
    Polygon polygon;
    polygon.outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    polygon.holes.push_back({{2, 2}, {2, 4}, {4, 4}, {4, 2}});
    polygon.holes.push_back({{6, 6}, {6, 8}, {8, 8}, {8, 6}});
    polygon.holes.push_back({{20, 20}, {20, 21}, {21, 21}});  // outside: entered on its own
    const std::vector<Ring> rings = vosta::BridgeHoles(polygon);
    ASSERT_EQ(rings.size(), 2u);
    // The bridged contour's signed area is the outer area minus both holes (the bridges cancel).
    EXPECT_DOUBLE_EQ(vosta::SignedArea(rings[0]), 100.0 - 4.0 - 4.0);
    EXPECT_EQ(rings[0].size(), 4u + 2 * (4u + 3u));
}
