/*
 * Decides which format an input or output has, and converts between bytes or GDAL files and layers
 * of features. ReadLayer takes a WKT literal first, then goes by the extension, then by the
 * content, and passes the choice to ReadBytes for the matching reader; format errors leave it as
 * InputError. Output goes one of two ways: LayerBytes builds text or bytes in memory, while
 * PendingGdalFile writes into a temporary directory whose files reach their final place only
 * through Commit. Both orient the rings of a copy, so the caller's layer stays as it was.
 */
#include "layers.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <vosta/geojson.h>
#include <vosta/ogr.h>
#include <vosta/wkb.h>
#include <vosta/wkt.h>

#include "errors.h"
#include "input.h"

namespace vosta::tool
{

namespace
{

std::string Lower(std::string text)
{
    for (char& c : text)
    {
        // The cast matters: std::tolower is undefined for a negative char, which bytes above 127
        // are where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The lower-case text after the last dot, so "a/B.WKT" gives "wkt". A dot before the last slash
// belongs to a directory: "v1.2/data" gives an empty string.
std::string Extension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return "";
    }
    return Lower(path.substr(dot + 1));
}

bool FileExists(const std::string& path)
{
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

/// The bytes after a byte order mark and white space.
std::size_t ContentStart(const std::string& bytes)
{
    // The result equals bytes.size() when nothing but white space follows, so callers check it
    // before indexing.
    std::size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
    {
        ++i;
    }
    return i;
}

// Shared by all reads of the process, so two inputs with Z or M values give one warning.
std::atomic<bool> g_warnedDimensions{false};

// With fromMemory false, GDAL opens path and bytes is not looked at; in the other cases path plays
// no part.
vosta::Layer ReadBytes(const std::string& bytes, const FormatChoice& format,
                       const std::string& layerName, const vosta::ReadOptions& options,
                       const std::string& path, bool fromMemory)
{
    switch (format.format)
    {
        case Format::Wkt:
            return vosta::ReadWktLayer(bytes, options);
        case Format::Wkb:
            return vosta::ReadWkb(bytes, options);
        case Format::HexWkb:
            return vosta::ReadHexWkb(bytes, options);
        case Format::GeoJson:
            return vosta::ReadGeoJson(bytes, options);
        case Format::Gdal:
            return fromMemory ? vosta::ReadOgrBytes(bytes, layerName, options)
                              : vosta::ReadOgr(path, layerName, options);
    }
    return vosta::Layer();
}

}  // namespace

FormatChoice FormatByName(const std::string& name)
{
    const std::string lower = Lower(name);
    FormatChoice choice;
    if (lower == "wkt")
    {
        choice.format = Format::Wkt;
    }
    else if (lower == "wkb")
    {
        choice.format = Format::Wkb;
    }
    else if (lower == "hexwkb" || lower == "hex")
    {
        choice.format = Format::HexWkb;
    }
    else if (lower == "geojson" || lower == "json")
    {
        // The built-in reader and writer come first; GDAL takes over only when they are not built
        // in and it has a GeoJSON driver.
        choice.format = vosta::GeoJsonAvailable() || !vosta::OgrIsVectorDriver("GeoJSON")
                            ? Format::GeoJson
                            : Format::Gdal;
        choice.driver = "GeoJSON";
    }
    else if (vosta::OgrIsVectorDriver(name))
    {
        choice.format = Format::Gdal;
        // The driver keeps the spelling the user gave; only the built-in names are matched in
        // lower case.
        choice.driver = name;
    }
    else
    {
        throw UsageError{"unknown format '" + name + "': wkt, wkb, hexwkb, geojson" +
                         std::string(vosta::OgrAvailable() ? " or a vector driver of GDAL"
                                                           : " (this build has no GDAL)")};
    }
    return choice;
}

// Leaves choice untouched when it returns false, which happens for a missing extension and for one
// that neither the tool nor GDAL knows.
bool FormatByPath(const std::string& path, FormatChoice& choice)
{
    const std::string ext = Extension(path);
    if (ext.empty())
    {
        return false;
    }
    if (ext == "wkt")
    {
        choice = FormatChoice{Format::Wkt, ""};
    }
    else if (ext == "wkb")
    {
        choice = FormatChoice{Format::Wkb, ""};
    }
    else if (ext == "hex" || ext == "hexwkb")
    {
        choice = FormatChoice{Format::HexWkb, ""};
    }
    else if (ext == "geojson" || ext == "json")
    {
        choice = FormatByName("geojson");
    }
    else
    {
        const std::string driver = vosta::OgrDriverForPath(path);
        if (driver.empty())
        {
            return false;
        }
        choice = FormatChoice{Format::Gdal, driver};
    }
    return true;
}

// The tests run from the most specific to the least, and WKT is the fallback, so empty input
// counts as WKT too.
FormatChoice FormatByContent(const std::string& bytes)
{
    const std::size_t i = ContentStart(bytes);
    // WKB starts with a byte order mark of its own, 0 or 1. The test uses the very first byte, not
    // the one at i, since binary data has no white space to skip.
    if (!bytes.empty() && (bytes[0] == '\x00' || bytes[0] == '\x01'))
    {
        return FormatChoice{Format::Wkb, ""};
    }
    if (i < bytes.size() && (bytes[i] == '{' || bytes[i] == '['))
    {
        return FormatByName("geojson");
    }
    // The same byte order marker written as two hex digits, as in "0103000000". All the rest must
    // be hex digits or white space as well, so a text that merely starts with "01" is not taken
    // for hex WKB.
    if (i + 1 < bytes.size() && bytes[i] == '0' && (bytes[i + 1] == '0' || bytes[i + 1] == '1'))
    {
        bool hex = true;
        for (std::size_t j = i; j < bytes.size() && hex; ++j)
        {
            hex = std::isxdigit(static_cast<unsigned char>(bytes[j])) ||
                  std::isspace(static_cast<unsigned char>(bytes[j]));
        }
        if (hex)
        {
            return FormatChoice{Format::HexWkb, ""};
        }
    }
    // Text that WKT cannot start with: a database, an archive, a binary file of another format.
    bool binary = false;
    for (std::size_t j = 0; j < bytes.size() && j < 512 && !binary; ++j)
    {
        binary = bytes[j] == '\0';
    }
    if (binary && vosta::OgrAvailable())
    {
        return FormatChoice{Format::Gdal, ""};
    }
    return FormatChoice{Format::Wkt, ""};
}

// An existing file wins over the literal reading, so a file named "polygon" is still read as a
// file.
bool IsWktLiteral(const std::string& arg)
{
    if (arg == "-" || FileExists(arg))
    {
        return false;
    }
    std::size_t i = ContentStart(arg);
    std::string word;
    // Collects letters and '=' only: "polygon((0 0" gives "POLYGON", and "SRID=4326;POLYGON" stops
    // at the digit and gives "SRID=".
    while (i < arg.size() && (std::isalpha(static_cast<unsigned char>(arg[i])) || arg[i] == '='))
    {
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(arg[i++])));
    }
    for (const char* keyword : {"POLYGON", "MULTIPOLYGON", "GEOMETRYCOLLECTION", "LINESTRING",
                                "MULTILINESTRING", "SRID="})
    {
        // A prefix match, so that "POLYGONZ" passes as well.
        if (word.compare(0, std::strlen(keyword), keyword) == 0)
        {
            return true;
        }
    }
    return false;
}

std::string ShownName(const std::string& arg)
{
    return IsWktLiteral(arg) ? std::string("<wkt>") : DisplayName(arg);
}

vosta::Layer ReadLayer(const std::string& arg, const std::string& forced,
                       const std::string& layerName, const vosta::ReadOptions& options)
{
    const bool literal = IsWktLiteral(arg);
    const std::string shown = literal ? std::string("<wkt>") : DisplayName(arg);
    FormatChoice format;
    std::string bytes;
    bool fromMemory = true;
    if (literal)
    {
        bytes = arg;
    }
    else
    {
        FormatChoice byPath;
        // Stays false for "-", which has no extension to go by.
        const bool known = arg != "-" && FormatByPath(arg, byPath);
        if (known && byPath.format == Format::Gdal)
        {
            // GDAL opens the file itself: a Shapefile is several files.
            format = byPath;
            fromMemory = false;
        }
        else
        {
            bytes = ReadSource(arg);
            // The forced format applies to the standard input alone; a named file goes by its
            // extension and then its content. A literal never gets here and keeps the default,
            // WKT.
            format = arg == "-" && !forced.empty() ? FormatByName(forced)
                     : known                       ? byPath
                                                   : FormatByContent(bytes);
            fromMemory = arg == "-";
            // The content or the GeoJSON fallback led to GDAL, which reads the file from its path,
            // so the copy in memory can go.
            if (format.format == Format::Gdal && !fromMemory)
            {
                bytes.clear();
            }
        }
    }
    vosta::ReadReport report;
    // A copy, because the report pointer refers to a local of this call and the caller's options
    // are const.
    vosta::ReadOptions local = options;
    local.report = &report;
    vosta::Layer layer;
    try
    {
        layer = ReadBytes(bytes, format, layerName, local, arg, fromMemory);
    }
    catch (const vosta::FormatError& error)
    {
        std::string message = error.Message();
        // A limit below kMaxUserValue comes from the grid options, so the message says so. This
        // depends on the wording of the reader's message: without the words "safe range" the
        // addition is silently left out.
        if (options.max_abs < kMaxUserValue && message.find("safe range") != std::string::npos)
        {
            message += " that --grid and --dgrid allow";
        }
        if (format.format == Format::Gdal)
        {
            throw InputError{message};  // GDAL's messages name the file
        }
        std::string place;
        // Text faults have a line and column, giving "a.wkt:3:14: ..."; with no line, the column
        // is a byte position, giving "a.wkb: byte 21: ...".
        if (error.Line() > 0)
        {
            place = ":" + std::to_string(error.Line()) + ":" + std::to_string(error.Column());
        }
        else if (error.Column() > 0)
        {
            place = ": byte " + std::to_string(error.Column());
        }
        throw InputError{shown + place + ": " + message};
    }
    // The exchange comes second, so an input that dropped nothing does not use up the single
    // warning.
    if (report.dropped_dimensions && !g_warnedDimensions.exchange(true))
    {
        std::fprintf(stderr, "vosta: warning: %s: Z and M coordinates were dropped\n",
                     shown.c_str());
    }
    return layer;
}

std::string LayerBytes(const vosta::Layer& input, const FormatChoice& format, int decimals,
                       int orient)
{
    vosta::Layer layer = input;
    // A nonzero orient decides by its sign; 0 gives clockwise outer rings for all but GeoJSON.
    const bool clockwise = orient != 0 ? orient > 0 : format.format != Format::GeoJson;
    for (vosta::Feature& feature : layer.features)
    {
        vosta::OrientPolygons(feature.polygons, clockwise);
    }
    switch (format.format)
    {
        case Format::Wkt:
        {
            std::string out;
            for (const vosta::Feature& feature : layer.features)
            {
                out += vosta::WriteWkt(feature.polygons, decimals) + "\n";
            }
            // A layer without features still yields one empty geometry in WKT, whereas the WKB
            // branch returns no bytes at all.
            return out.empty() ? vosta::WriteWkt(vosta::PolygonSet()) + "\n" : out;
        }
        case Format::Wkb:
        {
            std::string out;
            vosta::WkbWriteOptions options;
            options.srid = layer.srid;
            for (const vosta::Feature& feature : layer.features)
            {
                // The geometries are simply joined end to end, each written with the layer's SRID;
                // decimals has no effect on WKB.
                out += vosta::WriteWkb(feature, options);
            }
            return out;
        }
        case Format::HexWkb:
        {
            vosta::WkbWriteOptions options;
            options.srid = layer.srid;
            return vosta::WriteHexWkb(layer, options);
        }
        case Format::GeoJson:
        {
            vosta::GeoJsonWriteOptions options;
            options.outer_clockwise = clockwise;
            options.decimals = decimals;
            return vosta::WriteGeoJson(layer, options);
        }
        case Format::Gdal:
            break;
    }
    throw InputError{"a GDAL format cannot be written to the standard output: give -o FILE"};
}

// Writes the whole layer at once, but nothing appears under path until Commit. Here orient 0 means
// anticlockwise outer rings, just as -1 does.
PendingGdalFile::PendingGdalFile(const vosta::Layer& input, const std::string& path,
                                 const std::string& driver, int orient)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Made beside the target rather than in the system's temporary directory, so that Commit can
    // rename: a rename does not work across file systems.
    std::string pattern = (parent / ".vosta.tmp.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
    if (mkdtemp(&pattern[0]) == nullptr)
    {
        throw InputError{path + ": cannot write: " + std::strerror(errno)};
    }
    _dir = pattern;
    // The directory of the target, not the target itself; Commit appends the name of each file.
    _target = parent.string();
    vosta::Layer layer = input;
    for (vosta::Feature& feature : layer.features)
    {
        vosta::OrientPolygons(feature.polygons, orient > 0);
    }
    try
    {
        vosta::WriteOgr(layer, (fs::path(_dir) / target.filename()).string(), driver, "");
    }
    catch (const vosta::FormatError& error)
    {
        std::string message = error.Message();
        const std::size_t at = message.find(_dir);
        if (at != std::string::npos)
        {
            // Cuts the temporary directory and the slash after it, leaving the bare file name in
            // the message.
            message.replace(at, _dir.size() + 1, "");
        }
        throw InputError{path + ": cannot write: " + message};
    }
}

// Without a Commit this discards the written files; after one it removes the emptied directory.
// The error_code overload keeps a failed removal from throwing out of a destructor.
PendingGdalFile::~PendingGdalFile()
{
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

void PendingGdalFile::Commit()
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(_dir))
    {
        // The files were written under the target's own name, so each keeps its name, companions
        // such as .shx and .dbf included; rename replaces an existing file.
        const fs::path to = fs::path(_target) / entry.path().filename();
        std::error_code error;
        fs::rename(entry.path(), to, error);
        if (error)
        {
            throw InputError{to.string() + ": cannot write: " + error.message()};
        }
    }
}

}  // namespace vosta::tool
