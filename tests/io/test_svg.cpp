// The picture: labels that fit, a result drawn in a colour of its own, axes in user units, the
// title on the picture, and a bound on the vertices drawn.
#include <gtest/gtest.h>

#include <string>

#include "svg.h"

namespace
{

vosta::PolygonSet Square(double x, double size)
{
    vosta::PolygonSet set(1);
    set[0].outer = {{x, 0}, {x + size, 0}, {x + size, size}, {x, size}};
    return set;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
        ++n;
    }
    return n;
}

TEST(Svg, LongLabelsAreCutInTheMiddleAndShortOnesKept)
{
    const vosta::PolygonSet a = Square(0, 10), b = Square(5, 10), r = Square(5, 5);
    vosta::SvgLayers layers;
    layers.a = &a;
    layers.b = &b;
    layers.result = &r;
    layers.a_label = "A: /home/someone/projects/survey/2026/parcels/with/a/long/path/north.wkt";
    layers.b_label = "B: b.wkt";
    layers.result_label = "result: A and B";
    const std::string svg = vosta::WriteSvg(layers);
    EXPECT_NE(svg.find(">B: b.wkt<"), std::string::npos);
    EXPECT_NE(svg.find(">result: A and B<"), std::string::npos);
    // The start and the end of the long one stay, an ellipsis between them.
    const std::size_t at = svg.find(">A: /home/");
    ASSERT_NE(at, std::string::npos) << svg;
    const std::string label = svg.substr(at + 1, svg.find('<', at) - at - 1);
    EXPECT_NE(label.find("\xE2\x80\xA6"), std::string::npos) << label;
    EXPECT_EQ(label.substr(label.size() - 5), "h.wkt");
    EXPECT_LT(label.size(), layers.a_label.size());
    // A multi-byte character is never cut in two.
    layers.a_label = std::string(200, 'x') + "\xC3\xA9" + std::string(200, 'y');
    const std::string utf8 = vosta::WriteSvg(layers);
    for (std::size_t i = utf8.find("<text"); i < utf8.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3)
        {
            EXPECT_EQ(static_cast<unsigned char>(utf8[i + 1]), 0xA9);
        }
    }
}

TEST(Svg, TitleAxesAndResultColour)
{
    const vosta::PolygonSet a = Square(0, 100), r = Square(20, 10);
    vosta::SvgLayers layers;
    layers.a = &a;
    layers.result = &r;
    layers.title = "vosta grow 1 a.wkt";
    const std::string svg = vosta::WriteSvg(layers);
    EXPECT_NE(svg.find("font-weight=\"bold\">vosta grow 1 a.wkt</text>"), std::string::npos);
    // Ticks every 20 units from 0 to 100 on both axes: labels in user units.
    for (const char* tick : {">0<", ">20<", ">40<", ">60<", ">80<", ">100<"})
    {
        EXPECT_EQ(Count(svg, tick), 2u) << tick;
    }
    // The result's fill is of a hue neither input has, nearly opaque.
    EXPECT_NE(svg.find("id=\"result-fill\" stroke=\"none\" fill=\"#8e3fa8\" fill-opacity=\"0.85\""),
              std::string::npos);
}

TEST(Svg, ManyVerticesAreThinnedAndTheLegendSaysSo)
{
    vosta::PolygonSet many;
    for (int i = 0; i < 50; ++i)
    {
        vosta::Polygon p;
        for (int k = 0; k < 100; ++k)
        {
            p.outer.push_back({i * 10.0 + k * 0.05, k % 2 == 0 ? 0.0 : 5.0});
        }
        many.push_back(p);
    }
    vosta::SvgLayers layers;
    layers.a = &many;
    layers.max_vertices = 1000;
    const std::string svg = vosta::WriteSvg(layers);
    EXPECT_EQ(Count(svg, "<path"), 100u);  // every polygon drawn, fill and outline
    EXPECT_LE(Count(svg, "L"), 2u * 1000u);
    EXPECT_NE(svg.find("thinned for display: every 5th vertex"), std::string::npos);
    layers.max_vertices = 100000;
    EXPECT_EQ(vosta::WriteSvg(layers).find("thinned"), std::string::npos);
}

}  // namespace
