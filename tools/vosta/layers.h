// Feature layers in and out of the vosta tool: the format of each input (from -f, the file's
// extension or its content), WKT literals given in place of a file, and the writing of a layer
// in any format, all or nothing.
#pragma once

#include <memory>
#include <string>

#include <vosta/feature.h>

namespace vosta::tool
{

enum class Format
{
    Wkt,
    Wkb,
    HexWkb,
    GeoJson,
    Gdal
};

struct FormatChoice
{
    Format format = Format::Wkt;
    std::string driver;  // the GDAL driver of Format::Gdal
};

/// The format that -f names: wkt, wkb, hexwkb, geojson or any vector driver of GDAL ("GPKG",
/// "ESRI Shapefile", "FlatGeobuf", "DXF", ...). Throws UsageError for any other name.
FormatChoice FormatByName(const std::string& name);

/// The format that a file name's extension says; false when it says none.
bool FormatByPath(const std::string& path, FormatChoice& choice);

/// The format that a file's first bytes say: JSON, binary or hexadecimal WKB, a file that only
/// GDAL reads, or else WKT.
FormatChoice FormatByContent(const std::string& bytes);

/// True for an argument that is a WKT geometry rather than a file name (and names no file).
bool IsWktLiteral(const std::string& arg);

/// The file name as messages show it: "<stdin>", "<wkt>" for a literal, or the name itself.
std::string ShownName(const std::string& arg);

/// Reads one input: a file, "-" (the standard input, in the format of forced when it is not
/// empty, else of its content) or a WKT literal. A layer name picks one layer of a GDAL file.
/// Dropped Z/M coordinates are told once on the standard error stream. Throws InputError with
/// the file name and the place of a fault.
vosta::Layer ReadLayer(const std::string& arg, const std::string& forced,
                       const std::string& layerName, const vosta::ReadOptions& options);

/// The text or bytes of layer in a format other than Format::Gdal. orient: 1 outer rings
/// clockwise, -1 anticlockwise, 0 the format's own (WKT and WKB: clockwise as the engine gives
/// them; GeoJSON: anticlockwise).
std::string LayerBytes(const vosta::Layer& layer, const FormatChoice& format, int decimals,
                       int orient);

/// A layer written through GDAL into a temporary directory beside path; Commit moves its files
/// (a Shapefile has several) into place, and the directory goes with the object.
class PendingGdalFile
{
public:
    PendingGdalFile(const vosta::Layer& layer, const std::string& path, const std::string& driver,
                    int orient);
    ~PendingGdalFile();
    PendingGdalFile(const PendingGdalFile&) = delete;
    PendingGdalFile& operator=(const PendingGdalFile&) = delete;
    void Commit();

private:
    std::string _dir;
    std::string _target;
};

}  // namespace vosta::tool
