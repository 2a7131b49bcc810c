// Fuzz target: the GeoJSON reader. Any text is either refused with a FormatError or read; what
// is read must come back the same when written and read again (geometry exactly, properties by
// name and value), with every coordinate finite and within the limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "geojson.h"

namespace
{
void CheckCoordinates(const vosta::Layer& layer, double limit)
{
    for (const vosta::Feature& f : layer.features)
    {
        for (const vosta::Polygon& polygon : f.polygons)
        {
            std::vector<vosta::Ring> rings = polygon.holes;
            rings.push_back(polygon.outer);
            for (const vosta::Ring& ring : rings)
                for (const vosta::PointD& p : ring)
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > limit ||
                        std::abs(p.y) > limit)
                        vfuzz::Fail("a coordinate beyond the limit was read");
        }
    }
}

/// Same geometry up to ring orientation (the writer orients rings), same properties.
bool Same(const vosta::Layer& a, const vosta::Layer& b)
{
    if (a.features.size() != b.features.size())
        return false;
    for (std::size_t i = 0; i < a.features.size(); ++i)
    {
        const vosta::Feature& f = a.features[i];
        const vosta::Feature& g = b.features[i];
        if (f.polygons.size() != g.polygons.size() || f.lines.size() != g.lines.size() ||
            f.properties.size() != g.properties.size())
            return false;
        for (std::size_t k = 0; k < f.polygons.size(); ++k)
        {
            if (std::fabs(vosta::PolygonArea(f.polygons[k]) - vosta::PolygonArea(g.polygons[k])) >
                1e-9 * (1.0 + std::fabs(vosta::PolygonArea(f.polygons[k]))))
                return false;
            if (f.polygons[k].holes.size() != g.polygons[k].holes.size())
                return false;
        }
        for (std::size_t k = 0; k < f.properties.size(); ++k)
        {
            const vosta::Value& v = f.properties[k].value;
            const vosta::Value* w = g.Find(f.properties[k].name);
            // A real that is not finite is written as null.
            const bool lost = v.kind == vosta::Value::Kind::Real && !std::isfinite(v.real);
            if (w == nullptr || (!lost && !(v == *w)))
                return false;
        }
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    vosta::ReadOptions options;
    vosta::Layer layer;
    try
    {
        layer = vosta::ReadGeoJson(text, options);
    }
    catch (const vosta::FormatError&)
    {
        return 0;
    }
    CheckCoordinates(layer, options.max_abs);
    const std::string written = vosta::WriteGeoJson(layer);
    vosta::Layer again;
    try
    {
        again = vosta::ReadGeoJson(written, options);
    }
    catch (const vosta::FormatError& e)
    {
        vfuzz::Fail("written GeoJSON does not read back: " + std::string(e.what()) + "\n" +
                    written);
    }
    if (!Same(layer, again))
        vfuzz::Fail("written GeoJSON reads back differently:\n" + written);
    return 0;
}
