// GeoJSON (RFC 7946) layers.
//
// Reading: a FeatureCollection, a Feature or a bare geometry. Polygon, MultiPolygon, LineString,
// MultiLineString and GeometryCollection are read (a null geometry gives a feature without one);
// properties keep their order, and arrays or objects among them travel as JSON text. Positions
// with a third or fourth number lose them (the report says so). Rings follow the rules of the WKT
// reader. A syntax fault throws FormatError with its line and column; a fault in the structure
// names the place as a path ("features[2].geometry.coordinates[0]") and the line and column of
// the value that holds it.
//
// Writing: a FeatureCollection, one feature a line, rings closed and oriented as the format
// wants (outer rings anticlockwise) unless asked otherwise.
#ifndef VOSTA_GEOJSON_H
#define VOSTA_GEOJSON_H

#include <string>

#include "feature.h"

namespace vosta
{

struct GeoJsonWriteOptions
{
    /// Outer rings clockwise and holes anticlockwise instead of the right-hand rule.
    bool outer_clockwise = false;
    /// Decimals of the coordinates; < 0 for the shortest exact form.
    int decimals = -1;
};

/// True when this build reads and writes GeoJSON (it was built with the JSON library).
bool GeoJsonAvailable();

Layer ReadGeoJson(const std::string& text, const ReadOptions& options = ReadOptions());
std::string WriteGeoJson(const Layer& layer,
                         const GeoJsonWriteOptions& options = GeoJsonWriteOptions());

}  // namespace vosta

#endif  // VOSTA_GEOJSON_H
