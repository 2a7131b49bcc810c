// Raw offset outlines: the outline of a closed ring or of an open path moved sideways by a
// distance, as one closed chain of grid points. The outline may cross itself; the region it
// winds around positively (with the area on the right of its links, as a clockwise contour) is
// the ring grown by the distance (or shrunk, for a negative one), or the band around the path.
// The preparation resolves the crossings with the winding taken from the links' directions.
//
// Joins at a vertex follow the engine's offset rules:
// - outer side of a bend: the miter point (the crossing of the two offset lines) when it lies
//   within m_ROUNDFACTOR * |d| of the vertex, otherwise an arc of radius |d| around the vertex of
//   at most six chords, each within the arc deviation where six suffice;
// - inner side of a bend: the miter point when both offset segments reach it (it lies before the
//   end of the outline so far and before the end of the next offset segment), otherwise the path
//   runs from the end of this offset segment through the vertex itself to the start of the next
//   one; the small loops this leaves wind around areas that lie inside the result anyway.
#ifndef VOSTA_OUTLINE_H
#define VOSTA_OUTLINE_H

#include <vector>

#include "engine.h"
#include "point.h"

class Graph;

/// The geometry settings of an outline, in grid units.
struct OutlineRules
{
    double roundFactor;  // m_ROUNDFACTOR
    double deviation;    // the largest chord deviation of arcs
    double tolerance;    // collinearity margin of the turn test (m_TOLERANCE)
};

/// The rules from the active engine's settings.
OutlineRules EngineOutlineRules();

/// Appends to graph the outline of the closed ring (consecutive vertices distinct, the closing
/// edge implied), every edge shifted by d to its left (ShiftPoint's sense): for a ring with its
/// area on the right of its edges, d > 0 grows and d < 0 shrinks. The links get group and
/// graphid. Rings of fewer than three vertices, and outlines that collapse to fewer than three
/// distinct grid points, add nothing. Returns the number of links added.
int AddRingOutline(const std::vector<LPoint>& ring, double d, const OutlineRules& rules, int group,
                   int graphid, Graph* graph);

/// Appends to graph the closed outline of the open path (at least two distinct vertices), at
/// distance |d| on both sides, with the given end shape; the outline runs clockwise around the
/// path. Returns the number of links added.
int AddPathOutline(const std::vector<LPoint>& path, double d, PathCap cap,
                   const OutlineRules& rules, int group, int graphid, Graph* graph);

#endif  // VOSTA_OUTLINE_H
