// A picture of an operation: group A, group B and the result drawn as filled, semi-transparent
// shapes (each polygon with its holes cut out), all outlines on top of all fills, in a plot area
// fitted to the data with Y upward, and a legend strip below it naming the three layers and the
// extent of the data.
#ifndef VOSTA_SVG_H
#define VOSTA_SVG_H

#include <string>

#include "polygon_set.h"

namespace vosta
{

/// The layers to draw; a null layer is left out of the picture and of the legend. The sets must
/// outlive the call to WriteSvg.
struct SvgLayers
{
    const PolygonSet* a = nullptr;
    const PolygonSet* b = nullptr;
    const PolygonSet* result = nullptr;
    std::string a_label = "A";
    std::string b_label = "B";
    std::string result_label = "result";
    /// The document's title (shown by viewers as a tooltip); none when empty.
    std::string title;
};

/// The whole SVG document, width_px pixels wide (at least 200).
std::string WriteSvg(const SvgLayers& layers, int width_px = 640);

}  // namespace vosta

#endif  // VOSTA_SVG_H
