// Vector files through GDAL/OGR (GeoPackage, Shapefile, FlatGeobuf, DXF and every other format
// OGR reads and writes), available when the library was built with GDAL (VOSTA_HAVE_GDAL).
//
// Geometries travel through WKB, so they obey the rules of the WKB reader; curves are turned
// into lines first, points are refused. Properties map to fields: integers, reals, strings and
// booleans keep their kind; other field kinds arrive as their text. Every fault throws
// FormatError whose message is GDAL's.
#ifndef VOSTA_OGR_H
#define VOSTA_OGR_H

#include <string>
#include <vector>

#include "feature.h"

namespace vosta
{

/// True when this build can read and write files through GDAL.
bool OgrAvailable();

/// The GDAL version, empty without GDAL.
std::string OgrVersion();

/// The short name of the OGR driver that writes files with the extension of path ("GPKG" for
/// ".gpkg"), empty when there is none.
std::string OgrDriverForPath(const std::string& path);

/// True when name is a driver that can write vector files.
bool OgrIsVectorDriver(const std::string& name);

/// Reads one layer of the file at path: the one named layer_name, or the first one when it is
/// empty.
Layer ReadOgr(const std::string& path, const std::string& layer_name,
              const ReadOptions& options = ReadOptions());

/// The same from a file's bytes held in memory (a file read from the standard input).
Layer ReadOgrBytes(const std::string& bytes, const std::string& layer_name,
                   const ReadOptions& options = ReadOptions());

/// Writes layer as a new file at path with the driver of that name; layer_name empty gives the
/// file's base name. Polygons only make a multipolygon layer.
void WriteOgr(const Layer& layer, const std::string& path, const std::string& driver,
              const std::string& layer_name);

}  // namespace vosta

#endif  // VOSTA_OGR_H
