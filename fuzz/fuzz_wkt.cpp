// Fuzz target: the Well-Known Text reader of the polygon sets, which the tool reads its files
// with. Any text is either refused with a FormatError or read; what is read must survive being
// written and read again unchanged, and its coordinates are finite and within the limit asked.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "wkt.h"

namespace
{
bool Same(const vosta::PolygonSet& a, const vosta::PolygonSet& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].outer != b[i].outer || a[i].holes != b[i].holes)
            return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    vosta::WktReadOptions options;
    const double limit = options.max_abs;
    vosta::PolygonSet set;
    try
    {
        set = vosta::ReadWkt(text, options);
    }
    catch (const vosta::FormatError&)
    {
        return 0;
    }
    for (const vosta::Polygon& polygon : set)
    {
        std::vector<vosta::Ring> rings = polygon.holes;
        rings.push_back(polygon.outer);
        for (const vosta::Ring& ring : rings)
            for (const vosta::PointD& p : ring)
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > limit ||
                    std::abs(p.y) > limit)
                    vfuzz::Fail("a coordinate beyond the limit was read");
    }
    const std::string written = vosta::WriteWkt(set);
    vosta::PolygonSet again;
    try
    {
        again = vosta::ReadWkt(written, options);
    }
    catch (const vosta::FormatError& e)
    {
        vfuzz::Fail("written text does not read back: " + std::string(e.what()) + "\n" + written);
    }
    if (!Same(set, again))
        vfuzz::Fail("written text reads back differently:\n" + written);
    try
    {
        (void)vosta::ReadWktLayer(text, options);
    }
    catch (const vosta::FormatError&)
    {
        vfuzz::Fail("the layer reader refuses a text the polygon reader takes");
    }
    return 0;
}
