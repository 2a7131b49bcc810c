// Well-Known Binary, in the ISO form (Z, M and ZM as type codes 1000, 2000 and 3000 higher) and
// the extended form with flag bits and an optional SRID, in either byte order; and the same as
// hexadecimal text.
//
// Reading: a binary input is one geometry after another, each becoming one feature; a hex input
// is one geometry per word (white space between them, usually one per line). Polygon,
// MultiPolygon, LineString, MultiLineString and GeometryCollection of those are read; Z and M
// ordinates are dropped (the report says so). Rings follow the rules of the WKT reader (closed,
// at least four points, finite coordinates within ±max_abs); counts that the remaining bytes
// cannot hold and collections nested more than 64 deep are refused before anything is
// allocated for them. Every fault throws FormatError with the byte offset (binary) or the line
// and column (hex) where it was found.
//
// Writing: polygons only give a Polygon (one) or a MultiPolygon (any other number), lines only a
// LineString or MultiLineString, both a GeometryCollection; rings closed, as given.
#ifndef VOSTA_WKB_H
#define VOSTA_WKB_H

#include <string>

#include "feature.h"

namespace vosta
{

struct WkbWriteOptions
{
    /// Most significant byte first (byte order mark 0) instead of least significant first (1).
    bool big_endian = false;
    /// Writes the SRID in the extended form when srid is not 0.
    int srid = 0;
};

Layer ReadWkb(const std::string& bytes, const ReadOptions& options = ReadOptions());
Layer ReadHexWkb(const std::string& text, const ReadOptions& options = ReadOptions());

std::string WriteWkb(const Feature& feature, const WkbWriteOptions& options = WkbWriteOptions());
/// Each feature as one line of upper-case hexadecimal digits.
std::string WriteHexWkb(const Layer& layer, const WkbWriteOptions& options = WkbWriteOptions());
std::string ToHex(const std::string& bytes);

}  // namespace vosta

#endif  // VOSTA_WKB_H
