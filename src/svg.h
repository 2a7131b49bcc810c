// A picture of an operation: group A, group B and the result drawn as filled, semi-transparent
// paths (holes cut out with the even-odd fill rule), outlines on top, in a viewBox fitted to the
// data with Y upward.
#ifndef VOSTA_SVG_H
#define VOSTA_SVG_H

#include <string>

#include "polygon_set.h"

namespace vosta
{

struct SvgLayers
{
    const PolygonSet* a = nullptr;
    const PolygonSet* b = nullptr;
    const PolygonSet* result = nullptr;
    std::string title;
};

/// The whole SVG document.
std::string WriteSvg(const SvgLayers& layers, int width_px = 640);

}  // namespace vosta

#endif  // VOSTA_SVG_H
