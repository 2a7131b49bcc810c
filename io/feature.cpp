/*
 * Gives the feature model its behaviour: property values tagged by kind, lookup and replacement by
 * name, error texts with a position, and sweeps over polygon sets. A Value keeps its payload in
 * the field its kind selects, so the Make functions set both together, and ToText and the
 * comparison switch on kind. Ring orientation and number text are left to OrientRing and
 * FormatNumber.
 */
#include "feature.h"

#include "wkt.h"

namespace vosta
{

namespace
{

std::string PositionText(const std::string& message, int line, int column)
{
    if (line > 0)
    {
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
               message;
    }
    if (column > 0)
    {
        return "byte " + std::to_string(column) + ": " + message;
    }
    return message;
}

}  // namespace

Value Value::MakeBool(bool b)
{
    Value v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}

Value Value::MakeInteger(long long i)
{
    Value v;
    v.kind = Kind::Integer;
    v.integer = i;
    return v;
}

Value Value::MakeReal(double d)
{
    Value v;
    v.kind = Kind::Real;
    v.real = d;
    return v;
}

Value Value::MakeString(const std::string& s)
{
    Value v;
    v.kind = Kind::String;
    v.text = s;
    return v;
}

Value Value::MakeJson(const std::string& json)
{
    Value v;
    v.kind = Kind::Json;
    v.text = json;
    return v;
}

std::string Value::ToText() const
{
    switch (kind)
    {
        case Kind::Null:
            return "";
        case Kind::Bool:
            return boolean ? "true" : "false";
        case Kind::Integer:
            return std::to_string(integer);
        case Kind::Real:
            return FormatNumber(real);
        case Kind::String:
        case Kind::Json:
            return text;
    }
    return "";
}

// Kinds must match first, so Integer 1 differs from Real 1.0. A NaN is unequal even to itself, and
// Json compares as text, so spacing counts.
bool operator==(const Value& a, const Value& b)
{
    if (a.kind != b.kind)
    {
        return false;
    }
    switch (a.kind)
    {
        case Value::Kind::Null:
            return true;
        case Value::Kind::Bool:
            return a.boolean == b.boolean;
        case Value::Kind::Integer:
            return a.integer == b.integer;
        case Value::Kind::Real:
            return a.real == b.real;
        case Value::Kind::String:
        case Value::Kind::Json:
            return a.text == b.text;
    }
    return false;
}

// The pointer refers into properties: a later Set that appends may reallocate the vector and leave
// it dangling.
const Value* Feature::Find(const std::string& name) const
{
    for (const Property& p : properties)
    {
        if (p.name == name)
        {
            return &p.value;
        }
    }
    return nullptr;
}

// Replacing keeps the property's place in the order; with duplicate names just the first is
// changed, the same one Find returns.
void Feature::Set(const std::string& name, const Value& value)
{
    for (Property& p : properties)
    {
        if (p.name == name)
        {
            p.value = value;
            return;
        }
    }
    properties.push_back(Property{name, value});
}

// what() carries the position prefix, while _message keeps the bare text.
FormatError::FormatError(const std::string& message, int line, int column)
    : std::runtime_error(PositionText(message, line, column)),
      _message(message),
      _line(line),
      _column(column)
{
}

void OrientPolygons(PolygonSet& set, bool outer_clockwise)
{
    for (Polygon& polygon : set)
    {
        OrientRing(polygon.outer, outer_clockwise);
        for (Ring& hole : polygon.holes)
        {
            OrientRing(hole, !outer_clockwise);
        }
    }
}

PolygonSet LayerPolygons(const Layer& layer)
{
    PolygonSet all;
    for (const Feature& feature : layer.features)
    {
        all.insert(all.end(), feature.polygons.begin(), feature.polygons.end());
    }
    return all;
}

std::size_t VertexCount(const PolygonSet& set)
{
    std::size_t n = 0;
    for (const Polygon& polygon : set)
    {
        n += polygon.outer.size();
        for (const Ring& hole : polygon.holes)
        {
            n += hole.size();
        }
    }
    return n;
}

}  // namespace vosta
