// Conversion between polygon sets in user units and the engine's point-by-point interface.
//
// Input: under the winding rule every polygon is entered as one contour, its holes bridged into its
// outer ring (outer anticlockwise, holes clockwise, joined by pairs of coincident bridge edges);
// under the even-odd rule the outer ring and each hole are entered as separate polygons of the
// group, so overlapping polygons of one group cancel where they overlap.
//
// Output: every result graph is one outer contour with its holes joined by bridge links; it is
// split back into an outer ring and hole rings using the result's hole and bridge flags. A ring
// that still passes a point twice (a hole touching its outer ring in a point, or two polygons
// touching in a point, walked as one contour) is split into simple loops there, so that every
// ring written out is simple. Vertices exactly on the straight line through their neighbours are
// dropped. Rings keep the engine's orientation: outer rings clockwise, holes anticlockwise (Y up).
#ifndef VOSTA_ENGINE_IO_H
#define VOSTA_ENGINE_IO_H

#include <string>
#include <vector>

#include "polygon_set.h"

class Bool_Engine;

namespace vosta
{

enum class FillRule
{
    Winding,
    EvenOdd
};

/// Enters every polygon of set into engine as group (GROUP_A or GROUP_B). Returns false and sets
/// error when the engine refused a point or a polygon; polygons entered before stay entered.
bool AddPolygonSet(Bool_Engine& engine, const PolygonSet& set, int group, FillRule rule,
                   std::string* error);

/// The rings to enter for one polygon under the winding rule: one contour with every hole that
/// could be bridged joined into it, followed by any hole that lies outside the outer ring.
std::vector<Ring> BridgeHoles(const Polygon& polygon);

/// One point of a result contour with the flags of the edge that leaves it.
struct ResultPoint
{
    PointD p;
    bool inhole = false;
    bool bridge = false;
};

/// Splits one bridged result contour into polygons: normally one outer ring with its holes;
/// several polygons when the contour touches itself in a point. Clockwise loops are outer rings,
/// anticlockwise loops holes, each given to the outer ring around it; holes with no outer ring in
/// this contour come back in a polygon whose outer ring is empty.
PolygonSet SplitBridgedContour(const std::vector<ResultPoint>& points);

/// The polygon set of result contours as the engine hands them out, one contour a vector (what
/// ReadResults does with the contours it reads).
PolygonSet AssembleResults(const std::vector<std::vector<ResultPoint>>& contours);

/// Reads (and so consumes) every result polygon of engine. A hole that arrives as a contour of
/// its own is given to the polygon around it; without one it is kept as a polygon (clockwise).
PolygonSet ReadResults(Bool_Engine& engine);

}  // namespace vosta

#endif  // VOSTA_ENGINE_IO_H
