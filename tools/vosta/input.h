// The input files of the vosta tool: read whole, then handed to the format they are in.
#pragma once

#include <string>

#include <vosta/polygon_set.h>

namespace vosta::tool
{

/// The file name as messages show it: "<stdin>" for "-".
std::string DisplayName(const std::string& name);

/// Reads a whole file, or the standard input for "-". Throws InputError when the file cannot be
/// opened or read (a directory, an I/O fault) rather than taking it for an empty file.
std::string ReadSource(const std::string& name);

/// Reads the polygons of one input (a file, "-" or a WKT literal) in any format (see layers.h),
/// with coordinates at most maxAbs; format names the standard input's format (empty: from its
/// content) and layerName the layer of a GDAL file (empty: the first). Line strings are refused.
vosta::PolygonSet ReadPolygons(const std::string& name, double maxAbs,
                               const std::string& format = std::string(),
                               const std::string& layerName = std::string());

}  // namespace vosta::tool
