// Features as GIS files hold them: a geometry (polygons, and lines for the operations that take
// them) with named properties, and layers of features. Every format reader and writer of this
// library speaks this model, so properties survive any chain of formats and operations.
#ifndef VOSTA_FEATURE_H
#define VOSTA_FEATURE_H

#include <stdexcept>
#include <string>
#include <vector>

#include "polygon_set.h"

namespace vosta
{

/// One property value. Arrays and objects (which only some formats can hold) travel as compact
/// JSON text in kind Json.
struct Value
{
    enum class Kind
    {
        Null,
        Bool,
        Integer,
        Real,
        String,
        Json
    };
    Kind kind = Kind::Null;
    bool boolean = false;
    long long integer = 0;
    double real = 0.0;
    std::string text;  // String and Json

    static Value MakeNull() { return Value(); }
    static Value MakeBool(bool b);
    static Value MakeInteger(long long i);
    static Value MakeReal(double d);
    static Value MakeString(const std::string& s);
    static Value MakeJson(const std::string& json);

    /// The value as text: strings as they are, numbers in their shortest exact form, "true" or
    /// "false", "" for null, JSON as its text.
    std::string ToText() const;
};

bool operator==(const Value& a, const Value& b);
inline bool operator!=(const Value& a, const Value& b)
{
    return !(a == b);
}

struct Property
{
    std::string name;
    Value value;
};

/// An open polyline in user units.
typedef std::vector<PointD> Path;

struct Feature
{
    PolygonSet polygons;
    std::vector<Path> lines;
    std::vector<Property> properties;

    /// The property of that name, or null.
    const Value* Find(const std::string& name) const;
    /// Sets (or adds, at the end) the property of that name.
    void Set(const std::string& name, const Value& value);
};

struct Layer
{
    std::string name;
    std::vector<Feature> features;
    /// Spatial reference id as the file gave it; 0 when none.
    int srid = 0;
};

/// What a reader saw besides the geometry, for the caller to report.
struct ReadReport
{
    /// Z or M coordinates were present and dropped.
    bool dropped_dimensions = false;
    /// The SRID given in the input (an EWKB or "SRID=n;" prefix), 0 when none.
    int srid = 0;
};

/// Settings shared by the readers.
struct ReadOptions
{
    /// Largest absolute coordinate accepted.
    double max_abs = 1e15;
    /// Keeps what a validity check is to report instead of refusing it: closed rings of fewer
    /// than 4 points, and holes outside their outer ring.
    bool keep_invalid = false;
    /// Filled in when not null.
    ReadReport* report = nullptr;
};

/// A fault in an input, with the place (line and column from 1; 0 when the format has no
/// lines, as in WKB, where column is the byte offset from 1).
class FormatError : public std::runtime_error
{
public:
    FormatError(const std::string& message, int line, int column);
    int Line() const { return _line; }
    int Column() const { return _column; }
    /// The message without its position.
    const std::string& Message() const { return _message; }

private:
    std::string _message;
    int _line;
    int _column;
};

/// Orients every ring of set: outer rings clockwise (holes anticlockwise) or the other way round.
void OrientPolygons(PolygonSet& set, bool outer_clockwise);

/// All polygons of the layer's features, in order.
PolygonSet LayerPolygons(const Layer& layer);

/// Number of vertices of set (closing points not counted).
std::size_t VertexCount(const PolygonSet& set);

}  // namespace vosta

#endif  // VOSTA_FEATURE_H
