// Well-Known Text for polygon sets: POLYGON, MULTIPOLYGON and GEOMETRYCOLLECTION of those, EMPTY
// forms included; as features also LINESTRING and MULTILINESTRING.
//
// Reading: a text holds one or more geometries separated by white space; all their polygons are
// returned in order. A UTF-8 byte order mark at the start is skipped; each geometry may carry an
// extended "SRID=n;" prefix. Z, M and ZM coordinates (tagged, or just given as three or four
// numbers) are read and their extra ordinates dropped; the report says so. Rings must be closed
// (first point repeated at the end) and have at least four points; coordinates must be finite and
// within ±max_abs; collections nest at most 64 deep. Every fault throws WktError with the line and
// column (both from 1) where it was found and what was expected there; bytes outside printable
// ASCII appear in messages as \xNN.
//
// Writing: a MULTIPOLYGON (or "MULTIPOLYGON EMPTY"), each ring closed, numbers in the shortest form
// that reads back to the same double, or with a fixed number of decimals with trailing zeros cut.
// A polygon whose outer ring is empty is written as EMPTY; empty holes are left out.
#ifndef VOSTA_WKT_H
#define VOSTA_WKT_H

#include <stdexcept>
#include <string>

#include "feature.h"
#include "polygon_set.h"

namespace vosta
{

class WktError : public FormatError
{
public:
    WktError(const std::string& message, int line, int column) : FormatError(message, line, column)
    {
    }
};

typedef ReadOptions WktReadOptions;

/// Parses text; throws WktError on the first fault.
PolygonSet ReadWkt(const std::string& text, const WktReadOptions& options = WktReadOptions());

/// Parses text into one feature per top-level geometry (lines kept, no properties).
Layer ReadWktLayer(const std::string& text, const WktReadOptions& options = WktReadOptions());

/// Writes set as one MULTIPOLYGON; decimals < 0 selects the shortest exact form.
std::string WriteWkt(const PolygonSet& set, int decimals = -1);

/// One number as WriteWkt writes it ("-0" is written as "0").
std::string FormatNumber(double value, int decimals = -1);

}  // namespace vosta

#endif  // VOSTA_WKT_H
