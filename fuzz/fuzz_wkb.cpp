// Fuzz target: the WKB readers, binary and hex. Any bytes are either refused with a FormatError
// or read, never read past their end nor allocated beyond what they can hold; what is read must
// come back exactly when written in either byte order and read again, and the hex form of the
// same bytes must read the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "wkb.h"
#include "wkt.h"

namespace
{
std::string Text(const vosta::Layer& layer)
{
    std::string out;
    for (const vosta::Feature& f : layer.features)
        out += vosta::WriteWkt(f.polygons) + " " + std::to_string(f.lines.size()) + "\n";
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vosta::ReadOptions options;
    vosta::Layer layer;
    try
    {
        layer = vosta::ReadWkb(bytes, options);
    }
    catch (const vosta::FormatError&)
    {
        return 0;
    }
    for (const vosta::Feature& f : layer.features)
        for (const vosta::Polygon& polygon : f.polygons)
            for (const vosta::PointD& p : polygon.outer)
                if (!std::isfinite(p.x) || std::abs(p.x) > options.max_abs)
                    vfuzz::Fail("a coordinate beyond the limit was read");
    const std::string text = Text(layer);
    for (bool big : {false, true})
    {
        vosta::WkbWriteOptions write;
        write.big_endian = big;
        std::string again;
        for (const vosta::Feature& f : layer.features)
            again += vosta::WriteWkb(f, write);
        try
        {
            if (Text(vosta::ReadWkb(again, options)) != text)
                vfuzz::Fail("written WKB reads back differently:\n" + text);
            if (Text(vosta::ReadHexWkb(vosta::WriteHexWkb(layer, write), options)) != text)
                vfuzz::Fail("written hex WKB reads back differently:\n" + text);
        }
        catch (const vosta::FormatError& e)
        {
            vfuzz::Fail("written WKB does not read back: " + std::string(e.what()));
        }
    }
    return 0;
}
