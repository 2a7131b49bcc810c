#include "svg.h"

#include <algorithm>
#include <cstdio>

#include "wkt.h"

namespace vosta
{

namespace
{

/// Height of the legend strip below the plot, in pixels: a row of swatches and a row for the
/// extent of the data.
const int kLegendPx = 46;

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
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
                // Control characters are not allowed in XML 1.0 at all.
                if (u >= 0x20 || c == '\t' || c == '\n')
                {
                    out += c;
                }
        }
    }
    return out;
}

/// From user units to the pixels of the plot, Y turned upward. The picture is written in pixels,
/// not in user units under a viewBox: viewers draw in single precision or in fixed point, which
/// loses data that is very small or far from the origin.
struct PixelMap
{
    double minx = 0.0;  // user units at the plot's left edge
    double maxy = 0.0;  // user units at the plot's top edge
    double pxPerUnit = 1.0;
    double X(double x) const { return (x - minx) * pxPerUnit; }
    double Y(double y) const { return (maxy - y) * pxPerUnit; }
};

/// Path data of one polygon in pixels, to a thousandth of a pixel.
std::string PathData(const Polygon& polygon, const PixelMap& map)
{
    std::string d;
    auto ring = [&d, &map](const Ring& r)
    {
        for (std::size_t i = 0; i < r.size(); ++i)
        {
            d += i == 0 ? "M" : "L";
            d += FormatNumber(map.X(r[i].x), 3);
            d += ' ';
            d += FormatNumber(map.Y(r[i].y), 3);
        }
        if (!r.empty())
        {
            d += "Z";
        }
    };
    ring(polygon.outer);
    for (const Ring& hole : polygon.holes)
    {
        ring(hole);
    }
    return d;
}

struct LayerStyle
{
    const PolygonSet* set;
    const std::string* label;
    const char* id;
    const char* fill;
    const char* stroke;
    const char* opacity;
    double strokePx;
    double dashPx;  // 0 for a solid line
};

/// One path per polygon, so that the even-odd rule cuts a polygon's holes without cutting
/// overlaps between polygons of the same layer.
void Paths(std::string& out, const LayerStyle& style, bool outline, const PixelMap& map)
{
    if (style.set == nullptr || style.set->empty())
    {
        return;
    }
    out += "    <g id=\"";
    out += style.id;
    if (outline)
    {
        out += "-outline\" fill=\"none\" stroke=\"";
        out += style.stroke;
        out +=
            "\" stroke-width=\"" + FormatNumber(style.strokePx, 2) + "\" stroke-linejoin=\"round\"";
        if (style.dashPx > 0.0)
        {
            out += " stroke-dasharray=\"" + FormatNumber(style.dashPx, 2) + " " +
                   FormatNumber(style.dashPx * 0.6, 2) + "\"";
        }
    }
    else
    {
        out += "-fill\" stroke=\"none\" fill=\"";
        out += style.fill;
        out += "\" fill-opacity=\"";
        out += style.opacity;
        out += "\" fill-rule=\"evenodd\"";
    }
    out += ">\n";
    for (const Polygon& polygon : *style.set)
    {
        out += "      <path d=\"" + PathData(polygon, map) + "\"/>\n";
    }
    out += "    </g>\n";
}

/// One swatch and label of the legend; returns the x where the next one starts.
int LegendEntry(std::string& out, const LayerStyle& style, int x, int y)
{
    if (style.set == nullptr)
    {
        return x;
    }
    std::string label = *style.label;
    if (style.set->empty())
    {
        label += " (empty)";
    }
    out += "  <rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y - 11) +
           "\" width=\"14\" height=\"14\" fill=\"" + style.fill + "\" fill-opacity=\"" +
           style.opacity + "\" stroke=\"" + style.stroke + "\" stroke-width=\"" +
           FormatNumber(style.strokePx / 1.5, 2) + "\"";
    if (style.dashPx > 0.0)
    {
        out += " stroke-dasharray=\"3 2\"";
    }
    out += "/>\n";
    out += "  <text x=\"" + std::to_string(x + 20) + "\" y=\"" + std::to_string(y) + "\">" +
           Escape(label) + "</text>\n";
    // About 7 pixels per character at this font size.
    return x + 20 + 7 * static_cast<int>(label.size()) + 18;
}

}  // namespace

std::string WriteSvg(const SvgLayers& layers, int width_px)
{
    width_px = std::max(width_px, 200);
    Box box;
    for (const PolygonSet* set : {layers.a, layers.b, layers.result})
    {
        if (set != nullptr)
        {
            box.Add(*set);
        }
    }
    const bool nodata = box.empty;
    if (nodata)
    {
        box.Add(PointD{0.0, 0.0});
        box.Add(PointD{1.0, 1.0});
    }
    double w = box.maxx - box.minx, h = box.maxy - box.miny;
    // A margin of 5% of the larger side; a single point still gets an area around it.
    const double size = std::max(w, h);
    const double pad = size > 0.0 ? size * 0.05 : 0.5;
    w += 2 * pad;
    h += 2 * pad;
    // The plot keeps the data's aspect ratio within these bounds; beyond them the data is
    // centred in the plot area.
    const int plot_px =
        std::min(2 * width_px, std::max(width_px / 4, static_cast<int>(width_px * (h / w) + 0.5)));
    const int height_px = plot_px + kLegendPx;

    // The data centred in the plot at one scale for both axes.
    PixelMap map;
    map.pxPerUnit = std::min(width_px / w, plot_px / h);
    map.minx = box.minx - pad - (width_px / map.pxPerUnit - w) / 2.0;
    map.maxy = box.maxy + pad + (plot_px / map.pxPerUnit - h) / 2.0;
    const LayerStyle styles[] = {
        {layers.a, &layers.a_label, "group-a", "#3b7dd8", "#1f4f99", "0.3", 1.5, 6.0},
        {layers.b, &layers.b_label, "group-b", "#e8a23a", "#a8650f", "0.3", 1.5, 6.0},
        {layers.result, &layers.result_label, "result", "#2e9e5b", "#14532d", "0.6", 2.5, 0.0},
    };

    const std::string W = std::to_string(width_px), H = std::to_string(height_px);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H +
           "\" viewBox=\"0 0 " + W + " " + H + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    if (!layers.title.empty())
    {
        out += "  <title>" + Escape(layers.title) + "</title>\n";
    }
    out += "  <rect width=\"" + W + "\" height=\"" + H + "\" fill=\"white\"/>\n";
    out += "  <svg width=\"" + W + "\" height=\"" + std::to_string(plot_px) + "\">\n";
    for (const LayerStyle& style : styles)
    {
        Paths(out, style, false, map);
    }
    // The result's outline first, so that the dashed outlines of A and B stay visible where
    // they coincide with it.
    Paths(out, styles[2], true, map);
    Paths(out, styles[0], true, map);
    Paths(out, styles[1], true, map);
    out += "  </svg>\n";

    const int y = plot_px + 19;
    out += "  <line x1=\"0\" y1=\"" + std::to_string(plot_px) + "\" x2=\"" + W + "\" y2=\"" +
           std::to_string(plot_px) + "\" stroke=\"#cccccc\"/>\n";
    int x = 10;
    for (const LayerStyle& style : styles)
    {
        x = LegendEntry(out, style, x, y);
    }
    if (!nodata)
    {
        const std::string extent = "x from " + FormatNumber(box.minx) + " to " +
                                   FormatNumber(box.maxx) + ", y (upward) from " +
                                   FormatNumber(box.miny) + " to " + FormatNumber(box.maxy);
        out += "  <text x=\"10\" y=\"" + std::to_string(y + 19) +
               "\" font-size=\"11\" fill=\"#555555\">" + Escape(extent) + "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace vosta
