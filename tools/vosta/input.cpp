/*
 * Turns one input of the tool into raw bytes or into a single polygon set. ReadPolygons leaves
 * finding the format and parsing to ReadLayer, which calls back into ReadSource for files and the
 * standard input unless the extension selects GDAL, and then gathers the polygons of the layer it
 * gets.
 */
#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "errors.h"
#include "layers.h"

namespace vosta::tool
{

std::string DisplayName(const std::string& name)
{
    return name == "-" ? std::string("<stdin>") : name;
}

std::string ReadSource(const std::string& name)
{
    std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (file == nullptr)
    {
        throw InputError{name + ": cannot open: " + std::strerror(errno)};
    }
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    // Cleared so that a stale code from earlier work is not blamed for a read fault; if it stays
    // 0, EIO is reported.
    errno = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        text.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    if (file != stdin)
    {
        std::fclose(file);
    }
    if (failed)
    {
        throw InputError{DisplayName(name) +
                         ": cannot read: " + std::strerror(error != 0 ? error : EIO)};
    }
    return text;
}

vosta::PolygonSet ReadPolygons(const std::string& name, double maxAbs, const std::string& format,
                               const std::string& layerName)
{
    vosta::ReadOptions options;
    options.max_abs = maxAbs;
    const vosta::Layer layer = ReadLayer(name, format, layerName, options);
    for (const vosta::Feature& feature : layer.features)
    {
        if (!feature.lines.empty())
        {
            throw InputError{ShownName(name) + ": holds line strings, which only buffer reads"};
        }
    }
    return vosta::LayerPolygons(layer);
}

}  // namespace vosta::tool
