// The input files of the vosta tool: read whole, then handed to the first input format that
// takes them.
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

/// One input format. accepts decides from the file name and its text whether the format reads
/// it; read turns the text into polygons, refusing coordinates beyond maxAbs, and throws
/// InputError with a message that begins with shownName and the place in the file.
struct InputFormat
{
    const char* name;
    bool (*accepts)(const std::string& fileName, const std::string& text);
    vosta::PolygonSet (*read)(const std::string& text, double maxAbs, const std::string& shownName);
};

/// Reads the polygons of one input file (or "-"), with coordinates at most maxAbs, through the
/// first format of the table in input.cpp that accepts it (Well-Known Text, the last, takes every
/// file). A new format is one entry of that table.
vosta::PolygonSet ReadPolygons(const std::string& name, double maxAbs);

}  // namespace vosta::tool
