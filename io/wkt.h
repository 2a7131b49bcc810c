// Well-Known Text for polygon sets: POLYGON, MULTIPOLYGON and GEOMETRYCOLLECTION of those, EMPTY
// forms included, 2-D coordinates only.
//
// Reading: a text holds one or more geometries separated by white space; all their polygons are
// returned in order. Rings must be closed (first point repeated at the end) and have at least four
// points; coordinates must be finite and within ±max_abs; collections nest at most 64 deep. Every
// fault throws WktError with the line and column (both from 1) where it was found and what was
// expected there; bytes outside printable ASCII appear in messages as \xNN.
//
// Writing: a MULTIPOLYGON (or "MULTIPOLYGON EMPTY"), each ring closed, numbers in the shortest form
// that reads back to the same double, or with a fixed number of decimals with trailing zeros cut.
// A polygon whose outer ring is empty is written as EMPTY; empty holes are left out.
#ifndef VOSTA_WKT_H
#define VOSTA_WKT_H

#include <stdexcept>
#include <string>

#include "polygon_set.h"

namespace vosta
{

class WktError : public std::runtime_error
{
public:
    WktError(const std::string& message, int line, int column);
    int Line() const { return _line; }
    int Column() const { return _column; }
    /// The message without its position.
    const std::string& Message() const { return _message; }

private:
    std::string _message;
    int _line;
    int _column;
};

struct WktReadOptions
{
    /// Largest absolute coordinate accepted.
    double max_abs = 1e15;
};

/// Parses text; throws WktError on the first fault.
PolygonSet ReadWkt(const std::string& text, const WktReadOptions& options = WktReadOptions());

/// Writes set as one MULTIPOLYGON; decimals < 0 selects the shortest exact form.
std::string WriteWkt(const PolygonSet& set, int decimals = -1);

/// One number as WriteWkt writes it ("-0" is written as "0").
std::string FormatNumber(double value, int decimals = -1);

}  // namespace vosta

#endif  // VOSTA_WKT_H
