// The validity of polygon sets as GIS software judges it: every ring simple with at least three
// distinct points and an area; rings of one polygon meet at most in single points and never so
// that the interior falls apart; holes inside their shell and not inside each other; the
// polygons of a set with disjoint interiors (meeting at most in points).
#ifndef VOSTA_PY_VALIDITY_H
#define VOSTA_PY_VALIDITY_H

#include <string>

#include <vosta/polygon_set.h>

namespace vosta_py
{

/// Empty when set is valid, else the first fault found and a coordinate where it lies, such as
/// "self-intersection at (1 2)".
std::string InvalidReason(const vosta::PolygonSet& set);

}  // namespace vosta_py

#endif  // VOSTA_PY_VALIDITY_H
