// A picture of an operation: group A and group B drawn as filled, semi-transparent shapes and
// the result nearly opaque in a colour of its own (each polygon with its holes cut out), all
// outlines on top of all fills, in a plot area fitted to the data with Y upward and light axes
// with ticks in user units, the title above it and a legend strip below it naming the three
// layers (long names cut in the middle) and the extent of the data.
#ifndef VOSTA_SVG_H
#define VOSTA_SVG_H

#include <cstddef>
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
    /// The document's title, shown above the plot (and by viewers as a tooltip); none when
    /// empty.
    std::string title;
    /// Most vertices drawn: beyond them every n-th vertex of each ring is drawn (at least three
    /// a ring), and the legend says so.
    std::size_t max_vertices = 200000;
};

/// The whole SVG document, width_px pixels wide (at least 200).
std::string WriteSvg(const SvgLayers& layers, int width_px = 640);

}  // namespace vosta

#endif  // VOSTA_SVG_H
