#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <vosta/wkt.h>

#include "errors.h"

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
    errno = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        text.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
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

namespace
{

bool AcceptsAny(const std::string&, const std::string&)
{
    return true;
}

vosta::PolygonSet ReadWktInput(const std::string& text, double maxAbs, const std::string& shownName)
{
    vosta::WktReadOptions options;
    options.max_abs = maxAbs;
    try
    {
        return vosta::ReadWkt(text, options);
    }
    catch (const vosta::WktError& error)
    {
        std::string message = error.Message();
        if (maxAbs < kMaxUserValue && message.find("safe range") != std::string::npos)
        {
            message += " that --grid and --dgrid allow";
        }
        throw InputError{shownName + ":" + std::to_string(error.Line()) + ":" +
                         std::to_string(error.Column()) + ": " + message};
    }
}

/// The formats in the order they are asked.
const InputFormat kInputFormats[] = {
    {"wkt", AcceptsAny, ReadWktInput},
};

}  // namespace

vosta::PolygonSet ReadPolygons(const std::string& name, double maxAbs)
{
    const std::string text = ReadSource(name);
    for (const InputFormat& format : kInputFormats)
    {
        if (format.accepts(name, text))
        {
            return format.read(text, maxAbs, DisplayName(name));
        }
    }
    throw InputError{DisplayName(name) + ": no input format reads this file"};
}

}  // namespace vosta::tool
