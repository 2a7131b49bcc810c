// The validity check of the vosta tool: the first fault of a feature's polygons with its place.
#pragma once

#include <string>

#include <vosta/polygon_set.h>

namespace vosta::tool
{

struct Fault
{
    bool valid = true;
    std::string reason;  // "self-crossing", "hole outside its shell", "ring of fewer than 4
                         // points", "spike"
    vosta::PointD where;
};

/// The first fault of set: a ring of fewer than 4 points (the closing point counted), a spike (a
/// vertex where the outline turns straight back), a self-crossing (two edges of the polygon's
/// rings that cross or touch other than at the vertex they share) or a hole with a vertex
/// outside its shell; checked in that order, polygon by polygon.
Fault CheckPolygons(const vosta::PolygonSet& set);

}  // namespace vosta::tool
