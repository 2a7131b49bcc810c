/*
 * Builds the SVG text in one string, front to back. WriteSvg first gathers the bounds of the sets
 * that are present, since the header needs the viewBox before any path is written. Layer then
 * appends one group per set, taking its path from PathData. PathData and the viewBox both negate
 * y, so a change to one needs the same change in the other.
 */
#include "svg.h"

#include <algorithm>
#include <cstdio>

#include "wkt.h"

namespace vosta
{

namespace
{

// Works character by character on the input, so the ampersands it writes are not escaped again.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

/// Path data of a set; y is negated so that the picture has Y upward.
std::string PathData(const PolygonSet& set)
{
    std::string d;
    // Each ring becomes a closed subpath of the same path, which lets the even-odd rule cut the
    // holes whatever way they wind. An empty ring adds nothing.
    auto ring = [&d](const Ring& r) {
        for (std::size_t i = 0; i < r.size(); ++i)
        {
            d += i == 0 ? "M" : "L";
            d += FormatNumber(r[i].x, 6);
            d += ' ';
            d += FormatNumber(-r[i].y, 6);
        }
        if (!r.empty())
        {
            d += "Z";
        }
    };
    for (const Polygon& polygon : set)
    {
        ring(polygon.outer);
        for (const Ring& hole : polygon.holes)
        {
            ring(hole);
        }
    }
    return d;
}

void Layer(std::string& out, const PolygonSet* set, const char* name, const char* fill,
           const char* stroke, double opacity, double strokeWidth, const char* dash)
{
    if (set == nullptr || set->empty())
    {
        return;
    }
    // The calls below need about 150 characters; snprintf cuts the text after 255, so much longer
    // arguments need a larger buffer. An empty dash leaves out the dash attribute.
    char attributes[256];
    std::snprintf(attributes, sizeof attributes,
                  " fill=\"%s\" fill-opacity=\"%.2f\" fill-rule=\"evenodd\" stroke=\"%s\" "
                  "stroke-width=\"%g\" vector-effect=\"non-scaling-stroke\"%s%s%s",
                  fill, opacity, stroke, strokeWidth, dash[0] ? " stroke-dasharray=\"" : "", dash,
                  dash[0] ? "\"" : "");
    out += "  <g id=\"";
    out += name;
    out += "\">\n    <path d=\"";
    out += PathData(*set);
    out += "\"";
    out += attributes;
    out += "/>\n  </g>\n";
}

}  // namespace

std::string WriteSvg(const SvgLayers& layers, int width_px)
{
    Box box;
    for (const PolygonSet* set : {layers.a, layers.b, layers.result})
    {
        if (set != nullptr)
        {
            box.Add(*set);
        }
    }
    // Without points, a unit square stands in as the bounds.
    if (box.empty)
    {
        box.Add(PointD{0.0, 0.0});
        box.Add(PointD{1.0, 1.0});
    }
    double w = box.maxx - box.minx, h = box.maxy - box.miny;
    // The lower bound keeps w above zero for a single point, as h / w divides by it below.
    const double margin = std::max(std::max(w, h) * 0.05, 1e-9);
    w += 2 * margin;
    h += 2 * margin;
    // Negation makes maxy the top edge. Bounds 0..200 by 0..100 give margin 10, origin (-10,
    // -110), size 220 by 120 and, at width 640, height 349.
    const double x0 = box.minx - margin, y0 = -(box.maxy + margin);
    const int height_px = std::max(1, static_cast<int>(width_px * (h / w) + 0.5));

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_px) +
           "\" height=\"" + std::to_string(height_px) + "\" viewBox=\"" + FormatNumber(x0, 6) +
           " " + FormatNumber(y0, 6) + " " + FormatNumber(w, 6) + " " + FormatNumber(h, 6) +
           "\">\n";
    if (!layers.title.empty())
    {
        out += "  <title>" + Escape(layers.title) + "</title>\n";
    }
    out += "  <rect x=\"" + FormatNumber(x0, 6) + "\" y=\"" + FormatNumber(y0, 6) +
           "\" width=\"" + FormatNumber(w, 6) + "\" height=\"" + FormatNumber(h, 6) +
           "\" fill=\"white\"/>\n";
    // Later groups paint over earlier ones, so the result comes last.
    Layer(out, layers.a, "group-a", "#3b7dd8", "#1f4f99", 0.25, 1.0, "4 3");
    Layer(out, layers.b, "group-b", "#e8a23a", "#a8650f", 0.25, 1.0, "4 3");
    Layer(out, layers.result, "result", "#2e9e5b", "#14532d", 0.55, 2.0, "");
    out += "</svg>\n";
    return out;
}

}  // namespace vosta
