#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "wkt.h"

namespace vosta
{

namespace
{

/// Height of the legend strip below the plot, in pixels: a row of swatches and a row for the
/// extent of the data.
const int kLegendPx = 46;
/// Height of the title strip above the plot, when there is a title.
const int kTitlePx = 26;
/// Height of the strip below the plot that holds the x axis' labels.
const int kAxisPx = 16;
/// Width of one character of the legend's font, near enough for fitting labels.
const double kCharPx = 7.0;

/// The number of characters (UTF-8 code points) of text.
std::size_t CodePoints(const std::string& text)
{
    std::size_t n = 0;
    for (char c : text)
    {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

/// The byte offset of code point index in text.
std::size_t ByteAt(const std::string& text, std::size_t index)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
        {
            if (n == index)
            {
                return i;
            }
            ++n;
        }
    }
    return text.size();
}

/// text cut to at most max characters by an ellipsis in its middle, so that both the start and
/// the end of a long file name stay readable.
std::string Fit(const std::string& text, std::size_t max)
{
    const std::size_t n = CodePoints(text);
    if (n <= max || max < 3)
    {
        return text;
    }
    const std::size_t head = (max - 1) / 2, tail = max - 1 - head;
    return text.substr(0, ByteAt(text, head)) + "\xE2\x80\xA6" +
           text.substr(ByteAt(text, n - tail));
}

/// A step of 1, 2 or 5 times a power of ten that cuts range into about count parts.
double NiceStep(double range, int count)
{
    const double raw = range / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
    {
        if (m * power >= raw)
        {
            return m * power;
        }
    }
    return 10.0 * power;
}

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

/// Path data of one polygon in pixels, to a thousandth of a pixel, with every stride-th vertex
/// of each ring (at least three of a ring's vertices).
std::string PathData(const Polygon& polygon, const PixelMap& map, std::size_t stride)
{
    std::string d;
    auto ring = [&d, &map, stride](const Ring& r)
    {
        const std::size_t step = std::max<std::size_t>(1, std::min(stride, r.size() / 3));
        for (std::size_t i = 0; i < r.size(); i += step)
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
void Paths(std::string& out, const LayerStyle& style, bool outline, const PixelMap& map,
           std::size_t stride)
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
        out += "      <path d=\"" + PathData(polygon, map, stride) + "\"/>\n";
    }
    out += "    </g>\n";
}

/// One swatch and label of the legend; returns the x where the next one starts.
int LegendEntry(std::string& out, const LayerStyle& style, int x, int y, std::size_t maxChars)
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
    label = Fit(label, maxChars);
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
    return x + 20 + static_cast<int>(kCharPx * static_cast<double>(CodePoints(label))) + 18;
}

/// Light axes along the plot's left and bottom edges with ticks and labels in user units; the
/// labels of x go into the strip below the plot.
void Axes(std::string& out, const PixelMap& map, int width_px, int plot_px, int top)
{
    const double minx = map.minx, maxx = map.minx + width_px / map.pxPerUnit;
    const double maxy = map.maxy, miny = map.maxy - plot_px / map.pxPerUnit;
    const double step = NiceStep(std::max(maxx - minx, maxy - miny), 6);
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    const std::string bottom = std::to_string(top + plot_px);
    out += "  <g id=\"axes\" stroke=\"#bbbbbb\" stroke-width=\"1\">\n";
    out += "    <line x1=\"0.5\" y1=\"" + std::to_string(top) + "\" x2=\"0.5\" y2=\"" + bottom +
           "\"/>\n";
    std::string labels;
    for (double v = std::ceil(minx / step) * step; v <= maxx; v += step)
    {
        const std::string px = FormatNumber(map.X(v), 3);
        out += "    <line x1=\"" + px + "\" y1=\"" + bottom + "\" x2=\"" + px + "\" y2=\"" +
               std::to_string(top + plot_px - 5) + "\"/>\n";
        labels += "    <text x=\"" + px + "\" y=\"" + std::to_string(top + plot_px + 12) +
                  "\" text-anchor=\"middle\">" + FormatNumber(v, decimals) + "</text>\n";
    }
    for (double v = std::ceil(miny / step) * step; v <= maxy; v += step)
    {
        const std::string py = FormatNumber(top + map.Y(v), 3);
        out += "    <line x1=\"0\" y1=\"" + py + "\" x2=\"5\" y2=\"" + py + "\"/>\n";
        labels += "    <text x=\"8\" y=\"" + py + "\" dy=\"4\">" + FormatNumber(v, decimals) +
                  "</text>\n";
    }
    out += "  </g>\n";
    out += "  <g id=\"axis-labels\" font-size=\"10\" fill=\"#888888\">\n" + labels + "  </g>\n";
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
    const int top = layers.title.empty() ? 0 : kTitlePx;
    const int height_px = top + plot_px + kAxisPx + kLegendPx;

    // Pictures of many features draw each one, with a bounded number of vertices.
    std::size_t vertices = 0;
    for (const PolygonSet* set : {layers.a, layers.b, layers.result})
    {
        if (set != nullptr)
        {
            for (const Polygon& polygon : *set)
            {
                vertices += polygon.outer.size();
                for (const Ring& hole : polygon.holes)
                {
                    vertices += hole.size();
                }
            }
        }
    }
    const std::size_t cap = std::max<std::size_t>(layers.max_vertices, 1);
    const std::size_t stride = vertices > cap ? (vertices + cap - 1) / cap : 1;

    // The data centred in the plot at one scale for both axes.
    PixelMap map;
    map.pxPerUnit = std::min(width_px / w, plot_px / h);
    map.minx = box.minx - pad - (width_px / map.pxPerUnit - w) / 2.0;
    map.maxy = box.maxy + pad + (plot_px / map.pxPerUnit - h) / 2.0;
    const LayerStyle styles[] = {
        {layers.a, &layers.a_label, "group-a", "#3b7dd8", "#1f4f99", "0.3", 1.5, 6.0},
        {layers.b, &layers.b_label, "group-b", "#e8a23a", "#a8650f", "0.3", 1.5, 6.0},
        // Nearly opaque and of a hue of its own, so that the result looks like its swatch
        // wherever it lies over A, B or both.
        {layers.result, &layers.result_label, "result", "#8e3fa8", "#4a1660", "0.85", 2.5, 0.0},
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
    if (!layers.title.empty())
    {
        const std::size_t chars = static_cast<std::size_t>((width_px - 20) / 8);
        out += "  <text x=\"10\" y=\"18\" font-size=\"14\" font-weight=\"bold\">" +
               Escape(Fit(layers.title, chars)) + "</text>\n";
    }
    out += "  <svg y=\"" + std::to_string(top) + "\" width=\"" + W + "\" height=\"" +
           std::to_string(plot_px) + "\">\n";
    for (const LayerStyle& style : styles)
    {
        Paths(out, style, false, map, stride);
    }
    // The result's outline first, so that the dashed outlines of A and B stay visible where
    // they coincide with it.
    Paths(out, styles[2], true, map, stride);
    Paths(out, styles[0], true, map, stride);
    Paths(out, styles[1], true, map, stride);
    out += "  </svg>\n";
    Axes(out, map, width_px, plot_px, top);

    const int legendTop = top + plot_px + kAxisPx;
    const int y = legendTop + 19;
    out += "  <line x1=\"0\" y1=\"" + std::to_string(legendTop) + "\" x2=\"" + W + "\" y2=\"" +
           std::to_string(legendTop) + "\" stroke=\"#cccccc\"/>\n";
    // The labels share the row: when they do not fit, the longest are cut in the middle to one
    // length, the largest that makes the row fit.
    std::vector<std::size_t> lengths;
    for (const LayerStyle& style : styles)
    {
        if (style.set != nullptr)
        {
            lengths.push_back(CodePoints(*style.label) + (style.set->empty() ? 8 : 0));
        }
    }
    const double room = (width_px - 10.0 - 38.0 * static_cast<double>(lengths.size())) / kCharPx;
    std::size_t maxChars = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
    const auto rowLength = [&lengths](std::size_t limit)
    {
        std::size_t sum = 0;
        for (std::size_t n : lengths)
        {
            sum += std::min(n, limit);
        }
        return static_cast<double>(sum);
    };
    while (maxChars > 8 && rowLength(maxChars) > room)
    {
        --maxChars;
    }
    int x = 10;
    for (const LayerStyle& style : styles)
    {
        x = LegendEntry(out, style, x, y, maxChars);
    }
    if (!nodata)
    {
        std::string extent = "x from " + FormatNumber(box.minx) + " to " + FormatNumber(box.maxx) +
                             ", y (upward) from " + FormatNumber(box.miny) + " to " +
                             FormatNumber(box.maxy);
        if (stride > 1)
        {
            extent += "; thinned for display: every " + std::to_string(stride) + "th vertex";
        }
        extent = Fit(extent, static_cast<std::size_t>((width_px - 20) / 6));
        out += "  <text x=\"10\" y=\"" + std::to_string(y + 19) +
               "\" font-size=\"11\" fill=\"#555555\">" + Escape(extent) + "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace vosta
