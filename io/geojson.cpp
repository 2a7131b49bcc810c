/*
 * Converts between GeoJSON text and a Layer. The reader parses the whole text into a JSON tree,
 * then walks it and appends polygons, lines and properties to features, keeping the path of keys
 * and indexes it is at. The tree holds no text positions, so on a fault that path is replayed over
 * the raw text to find the line and column for the FormatError. The writer goes the other way,
 * appending to one string and orienting copies of the rings. Without the JSON library the same
 * three functions exist, but reading and writing throw.
 */
#include "geojson.h"

#ifdef VOSTA_HAVE_JSON

#include <cmath>
#include <nlohmann/json.hpp>

#include "wkt.h"

namespace vosta
{

namespace
{

using Json = nlohmann::ordered_json;

// Bounds the recursion of ReadGeometry. The outermost collection has depth 0, so 64 collections
// may be nested and the 65th is refused.
const int kMaxNesting = 64;

/// Line and column (from 1) of byte offset in text.
void Position(const std::string& text, std::size_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
}

// One level of descent into the JSON tree. The empty key is what marks an array index, so a step
// into an object needs a key that is not empty.
struct Step
{
    std::string key;  // empty for an array index
    std::size_t index = 0;
};

/// Finds where the value at path begins in a text that is known to be valid JSON: a small
/// scanner that skips what the path does not enter.
class Locator
{
public:
    // Keeps a reference, so text must outlive the locator.
    explicit Locator(const std::string& text) : _t(text) {}

    // Returns the offset of the value's first character, or the place where the scan stopped if a
    // step cannot be followed. Example: for {"features":[{"type":"Point"}]} and the path
    // "features", 0, EnterKey moves to the bracket at offset 12 and EnterIndex to the brace at 13.
    std::size_t Find(const std::vector<Step>& path)
    {
        _p = 0;
        SkipBom();
        Space();
        for (const Step& step : path)
        {
            if (_p >= _t.size())
            {
                break;
            }
            if (_t[_p] == '{' && !step.key.empty())
            {
                if (!EnterKey(step.key))
                {
                    break;
                }
            }
            else if (_t[_p] == '[' && step.key.empty())
            {
                if (!EnterIndex(step.index))
                {
                    break;
                }
            }
            else
            {
                break;
            }
        }
        return _p;
    }

private:
    void SkipBom()
    {
        if (_t.compare(0, 3, "\xEF\xBB\xBF") == 0)
        {
            _p = 3;
        }
    }
    void Space()
    {
        while (_p < _t.size() &&
               (_t[_p] == ' ' || _t[_p] == '\t' || _t[_p] == '\n' || _t[_p] == '\r'))
        {
            ++_p;
        }
    }
    // Returns the characters between the quotes with their escapes left undecoded, and leaves _p
    // after the closing quote. A backslash is taken together with the character after it, so an
    // escaped quote does not end the string.
    std::string String()
    {
        std::string raw;
        ++_p;  // opening quote
        while (_p < _t.size() && _t[_p] != '"')
        {
            if (_t[_p] == '\\')
            {
                raw += _t[_p++];
            }
            if (_p < _t.size())
            {
                raw += _t[_p++];
            }
        }
        ++_p;  // closing quote
        return raw;
    }
    // Moves _p just past one value of whatever kind. In a container, commas and colons are treated
    // alike as separators, so an object's keys and values are simply skipped in turn; this works
    // because the text has already parsed as valid JSON.
    void Skip()
    {
        Space();
        if (_p >= _t.size())
        {
            return;
        }
        const char c = _t[_p];
        if (c == '"')
        {
            String();
        }
        else if (c == '{' || c == '[')
        {
            const char close = c == '{' ? '}' : ']';
            ++_p;
            Space();
            while (_p < _t.size() && _t[_p] != close)
            {
                Skip();
                Space();
                if (_p < _t.size() && (_t[_p] == ',' || _t[_p] == ':'))
                {
                    ++_p;
                }
                Space();
            }
            ++_p;
        }
        else
        {
            // A number, true, false or null has no closing mark of its own: it runs up to a
            // separator, a closing bracket or white space.
            while (_p < _t.size() && _t[_p] != ',' && _t[_p] != '}' && _t[_p] != ']' &&
                   _t[_p] != ' ' && _t[_p] != '\n' && _t[_p] != '\r' && _t[_p] != '\t')
            {
                ++_p;
            }
        }
    }
    // Expects _p on the opening brace. On success _p is at the first character of the member's
    // value; on failure it stays where the search ended.
    bool EnterKey(const std::string& key)
    {
        // String() returns names undecoded, so the key is put into its escaped form, without the
        // surrounding quotes, to be comparable with them.
        const std::string quoted = Json(key).dump();
        const std::string wanted = quoted.substr(1, quoted.size() - 2);
        ++_p;
        for (;;)
        {
            Space();
            if (_p >= _t.size() || _t[_p] != '"')
            {
                return false;
            }
            const std::string name = String();
            Space();
            ++_p;  // ':'
            Space();
            if (name == wanted || name == key)
            {
                return true;
            }
            Skip();
            Space();
            if (_p >= _t.size() || _t[_p] != ',')
            {
                return false;
            }
            ++_p;
        }
    }
    // Expects _p on the opening bracket and skips index values, each with its comma. For index 2
    // it passes two values and stops at the first character of the third.
    bool EnterIndex(std::size_t index)
    {
        ++_p;
        Space();
        for (std::size_t i = 0; i < index; ++i)
        {
            Skip();
            Space();
            if (_p >= _t.size() || _t[_p] != ',')
            {
                return false;
            }
            ++_p;
            Space();
        }
        return true;
    }

    const std::string& _t;
    std::size_t _p = 0;
};

// Reads one text into a Layer. Each method that descends pushes a step on _path and pops it when
// it returns normally; an unbalanced push would make later faults point to the wrong place. A
// fault leaves its steps in place, since the exception ends the read.
class GeoJsonReader
{
public:
    GeoJsonReader(const std::string& text, const ReadOptions& options)
        : _text(text), _options(options)
    {
    }

    Layer Read()
    {
        Json root;
        try
        {
            // The arguments mean no callback, exceptions on, and comments not ignored, so a
            // comment in the text is a syntax error. The handler for parse_error has to precede
            // the one for exception, its base class, which would otherwise catch it.
            root = Json::parse(_text, nullptr, true, false);
        }
        catch (const Json::parse_error& error)
        {
            int line = 1, column = 1;
            // The library counts bytes from 1 and Position takes an offset from 0. The test keeps
            // a byte of 0 from wrapping round to a huge offset.
            Position(_text, error.byte > 0 ? error.byte - 1 : 0, line, column);
            std::string message = error.what();
            // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error
            // while parsing value - invalid literal; last read: 'x'": keep what follows the
            // position.
            const std::size_t colon = message.find(": ", message.find("parse error"));
            if (colon != std::string::npos)
            {
                message = message.substr(colon + 2);
            }
            throw FormatError("invalid JSON: " + message, line, column);
        }
        catch (const Json::exception& error)
        {
            // A number too large for a double: the library names it but not its place, which is
            // where the number first appears.
            const std::string message = error.what();
            const std::size_t open = message.find('\'');
            const std::size_t close = message.rfind('\'');
            std::size_t at = 0;
            if (open != std::string::npos && close > open + 1)
            {
                at = _text.find(message.substr(open + 1, close - open - 1));
            }
            int line = 1, column = 1;
            Position(_text, at == std::string::npos ? 0 : at, line, column);
            throw FormatError("invalid JSON: a number beyond the range of a double", line, column);
        }
        Layer layer;
        const std::string type = Type(root);
        // Three forms of root are accepted: a collection, a single Feature, and a bare geometry,
        // which becomes one feature without properties.
        if (type == "FeatureCollection")
        {
            const Json& features = Member(root, "features");
            if (!features.is_array())
            {
                Fail("\"features\" must be an array", "features");
            }
            Push("features");
            for (std::size_t i = 0; i < features.size(); ++i)
            {
                Push(i);
                layer.features.push_back(ReadFeature(features[i]));
                _path.pop_back();
            }
            _path.pop_back();
            // The contains test comes first because operator[] on a non-const object would insert
            // a missing "name". A name that is not a string is ignored, not refused.
            if (root.contains("name") && root["name"].is_string())
            {
                layer.name = root["name"].get<std::string>();
            }
        }
        else if (type == "Feature")
        {
            layer.features.push_back(ReadFeature(root));
        }
        else
        {
            Feature feature;
            ReadGeometry(root, feature, 0);
            layer.features.push_back(std::move(feature));
        }
        return layer;
    }

private:
    // Ends the read with a FormatError at the value _path leads to. A key, if given, is added
    // first, to point at a member of the current value; leave it empty when that member is
    // missing, so that the position is that of the object itself. The text is scanned again here,
    // a cost that only a failing read pays.
    [[noreturn]] void Fail(const std::string& message, const std::string& key = std::string())
    {
        if (!key.empty())
        {
            Push(key);
        }
        Locator locator(_text);
        int line = 1, column = 1;
        Position(_text, locator.Find(_path), line, column);
        std::string where;
        // Builds a readable path for the message: the steps "features", 2, "geometry", "type" give
        // "features[2].geometry.type".
        for (const Step& step : _path)
        {
            if (step.key.empty())
            {
                where += "[" + std::to_string(step.index) + "]";
            }
            else
            {
                where += (where.empty() ? "" : ".") + step.key;
            }
        }
        throw FormatError((where.empty() ? "" : where + ": ") + message, line, column);
    }

    void Push(const std::string& key) { _path.push_back(Step{key, 0}); }
    void Push(std::size_t index) { _path.push_back(Step{std::string(), index}); }

    // A missing member, and a lookup in something that is not an object, both yield the shared
    // null, so callers treat an absent member like an explicit null. Both outcomes are const
    // lvalues, so the reference returned is to the tree or to the static, not to a temporary.
    const Json& Member(const Json& object, const char* key)
    {
        static const Json null;
        if (!object.is_object())
        {
            return null;
        }
        const auto it = object.find(key);
        return it == object.end() ? null : *it;
    }

    // Callers rely on this check: after it returns, object is known to be a JSON object with a
    // string "type".
    std::string Type(const Json& object)
    {
        if (!object.is_object())
        {
            Fail("expected a GeoJSON object");
        }
        const Json& type = Member(object, "type");
        if (!type.is_string())
        {
            Fail(type.is_null() ? "the object has no \"type\"" : "\"type\" must be a string",
                 type.is_null() ? std::string() : std::string("type"));
        }
        return type.get<std::string>();
    }

    // A null or absent geometry is accepted and gives a feature with neither polygons nor lines;
    // its properties are still read.
    Feature ReadFeature(const Json& object)
    {
        if (Type(object) != "Feature")
        {
            Fail("expected a Feature but found a " + Type(object), "type");
        }
        Feature feature;
        const Json& geometry = Member(object, "geometry");
        if (!geometry.is_null())
        {
            Push("geometry");
            ReadGeometry(geometry, feature, 0);
            _path.pop_back();
        }
        const Json& properties = Member(object, "properties");
        if (!properties.is_null() && !properties.is_object())
        {
            Fail("\"properties\" must be an object or null", "properties");
        }
        if (properties.is_object())
        {
            // The ordered JSON type keeps members in file order, and the parsed object holds each
            // name once, so the properties can be appended directly without the search that Set
            // makes.
            for (auto it = properties.begin(); it != properties.end(); ++it)
            {
                feature.properties.push_back(Property{it.key(), ToValue(it.value())});
            }
        }
        return feature;
    }

    static Value ToValue(const Json& v)
    {
        switch (v.type())
        {
            case Json::value_t::null:
                return Value::MakeNull();
            case Json::value_t::boolean:
                return Value::MakeBool(v.get<bool>());
            case Json::value_t::number_integer:
                return Value::MakeInteger(v.get<long long>());
            // The parser stores integers without a minus sign as unsigned. Up to
            // 9223372036854775807, the largest long long, they stay integers; 9223372036854775808
            // and above become a Real and may lose low digits.
            case Json::value_t::number_unsigned:
            {
                const unsigned long long u = v.get<unsigned long long>();
                if (u <= 9223372036854775807ULL)
                {
                    return Value::MakeInteger(static_cast<long long>(u));
                }
                return Value::MakeReal(static_cast<double>(u));
            }
            case Json::value_t::number_float:
                return Value::MakeReal(v.get<double>());
            case Json::value_t::string:
                return Value::MakeString(v.get<std::string>());
            // Arrays and objects end up here and are kept as compact JSON text, which ValueText
            // parses again on writing.
            default:
                return Value::MakeJson(v.dump(-1, ' ', false, Json::error_handler_t::replace));
        }
    }

    // Leaves "coordinates" pushed on _path when it returns, so that faults further in are located
    // below it. The caller must pop that step once it has read the array.
    const Json& Coordinates(const Json& object)
    {
        const Json& c = Member(object, "coordinates");
        if (!c.is_array())
        {
            Fail(c.is_null() ? "the geometry has no \"coordinates\""
                             : "\"coordinates\" must be an array",
                 c.is_null() ? std::string() : std::string("coordinates"));
        }
        Push("coordinates");
        return c;
    }

    // Appends what it finds to feature, so multi-geometries and collections are flattened into the
    // two lists polygons and lines. The order between a polygon and a line in one collection is
    // not kept.
    void ReadGeometry(const Json& object, Feature& feature, int depth)
    {
        const std::string type = Type(object);
        if (type == "Polygon")
        {
            const Json& c = Coordinates(object);
            ReadPolygon(c, feature);
            _path.pop_back();
        }
        else if (type == "MultiPolygon")
        {
            const Json& c = Coordinates(object);
            for (std::size_t i = 0; i < c.size(); ++i)
            {
                Push(i);
                ReadPolygon(c[i], feature);
                _path.pop_back();
            }
            _path.pop_back();
        }
        else if (type == "LineString")
        {
            const Json& c = Coordinates(object);
            ReadLine(c, feature);
            _path.pop_back();
        }
        else if (type == "MultiLineString")
        {
            const Json& c = Coordinates(object);
            for (std::size_t i = 0; i < c.size(); ++i)
            {
                Push(i);
                ReadLine(c[i], feature);
                _path.pop_back();
            }
            _path.pop_back();
        }
        else if (type == "GeometryCollection")
        {
            // Tested before descending. Other geometries are still accepted at this depth, because
            // they do not recurse.
            if (depth >= kMaxNesting)
            {
                Fail("geometry collections nested deeper than " + std::to_string(kMaxNesting) +
                     " levels");
            }
            const Json& geometries = Member(object, "geometries");
            if (!geometries.is_array())
            {
                Fail("\"geometries\" must be an array", "geometries");
            }
            Push("geometries");
            for (std::size_t i = 0; i < geometries.size(); ++i)
            {
                Push(i);
                ReadGeometry(geometries[i], feature, depth + 1);
                _path.pop_back();
            }
            _path.pop_back();
        }
        else if (type == "Point" || type == "MultiPoint")
        {
            // Points have no place in Feature, so one of them stops the whole read; it is not
            // skipped.
            Fail(type + " is not supported: only polygons and lines are", "type");
        }
        else
        {
            Fail("unknown geometry type \"" + type + "\"", "type");
        }
    }

    // Takes x and y. A third and fourth number must be numbers too, but they are not range-checked
    // and are then dropped, which is noted in the report if the caller gave one.
    PointD ReadPosition(const Json& position)
    {
        if (!position.is_array() || position.size() < 2)
        {
            Fail("a position must be an array of at least 2 numbers");
        }
        if (position.size() > 4)
        {
            Fail("a position has at most 4 numbers");
        }
        // Both elements are set before use: the size test above guarantees two numbers, and the
        // loop stores just the first two.
        double v[2];
        for (std::size_t i = 0; i < position.size(); ++i)
        {
            if (!position[i].is_number())
            {
                // The index is pushed so that the fault points to the single number, not to the
                // whole position. It needs no pop because Fail does not return.
                Push(i);
                Fail("a coordinate must be a number");
            }
            if (i < 2)
            {
                v[i] = position[i].get<double>();
                if (!std::isfinite(v[i]) || std::fabs(v[i]) > _options.max_abs)
                {
                    Push(i);
                    Fail("coordinate " + FormatNumber(v[i]) + " is beyond the safe range of ±" +
                         FormatNumber(_options.max_abs));
                }
            }
        }
        if (position.size() > 2 && _options.report != nullptr)
        {
            // The flag is set but not cleared here, so one position with extra numbers marks the
            // whole read.
            _options.report->dropped_dimensions = true;
        }
        PointD p;
        p.x = v[0];
        p.y = v[1];
        return p;
    }

    // Serves lines and rings alike, so it sets no minimum count: an empty array gives an empty
    // vector, and the callers decide whether that is acceptable.
    std::vector<PointD> ReadPositions(const Json& array)
    {
        if (!array.is_array())
        {
            Fail("expected an array of positions");
        }
        std::vector<PointD> points;
        points.reserve(array.size());
        for (std::size_t i = 0; i < array.size(); ++i)
        {
            Push(i);
            points.push_back(ReadPosition(array[i]));
            _path.pop_back();
        }
        return points;
    }

    // An empty array adds no line, while a single position is a fault, whatever keep_invalid says.
    void ReadLine(const Json& array, Feature& feature)
    {
        std::vector<PointD> points = ReadPositions(array);
        if (points.empty())
        {
            return;
        }
        if (points.size() < 2)
        {
            Fail("a line string needs at least 2 positions");
        }
        feature.lines.push_back(std::move(points));
    }

    // The first ring is the outer one and the others are holes, by their order alone; their
    // direction is not looked at. An empty array of rings adds no polygon.
    void ReadPolygon(const Json& rings, Feature& feature)
    {
        if (!rings.is_array())
        {
            Fail("a polygon must be an array of rings");
        }
        if (rings.empty())
        {
            return;
        }
        Polygon polygon;
        for (std::size_t r = 0; r < rings.size(); ++r)
        {
            Push(r);
            Ring ring = ReadPositions(rings[r]);
            // Comes before the count, so an open ring of 3 positions is reported as not closed. It
            // applies with keep_invalid as well, because the closing position is removed below and
            // an open ring would lose a real vertex.
            if (!ring.empty() && ring.front() != ring.back())
            {
                Fail("ring is not closed: its last position differs from its first");
            }
            // The count still includes the closing position: a triangle has 4. An empty ring is
            // refused here too, unless keep_invalid is set.
            if (ring.size() < 4 && !_options.keep_invalid)
            {
                Fail("ring has " + std::to_string(ring.size()) +
                     " positions: a closed ring needs at least 4 (the first repeated at the end)");
            }
            // Rings are stored without the repeated position, so a square of 5 positions becomes 4
            // vertices. A ring of one position, possible with keep_invalid, keeps it.
            if (ring.size() > 1)
            {
                ring.pop_back();
            }
            _path.pop_back();
            if (r == 0)
            {
                polygon.outer = std::move(ring);
            }
            else
            {
                polygon.holes.push_back(std::move(ring));
            }
        }
        HoleFault fault;
        // With keep_invalid the search is not made at all, and fault is read only after it has
        // reported a hole.
        if (!_options.keep_invalid && FindHoleOutsideShell(polygon, &fault))
        {
            // Holes are numbered without the outer ring, but the file's array includes it at index
            // 0: hole 0 is ring 1. The ring's own step was popped in the loop, so _path stands at
            // the polygon here.
            Push(fault.hole + 1);
            Fail("the hole is not inside its outer ring (at " + FormatNumber(fault.where.x) + " " +
                 FormatNumber(fault.where.y) + ")");
        }
        feature.polygons.push_back(std::move(polygon));
    }

    // Text and options are held by reference and must outlive the reader.
    const std::string& _text;
    const ReadOptions& _options;
    std::vector<Step> _path;
};

// Adds the quotes and escapes. Non-ASCII characters stay as UTF-8, and bytes that are not valid
// UTF-8 are replaced, where the library's default would be to throw.
std::string Quote(const std::string& text)
{
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Builds the text by appending to _out, so the methods must be called in the order their parts
// appear in the output.
class GeoJsonWriter
{
public:
    explicit GeoJsonWriter(const GeoJsonWriteOptions& options) : _options(options) {}

    std::string Write(const Layer& layer)
    {
        _out = "{\"type\": \"FeatureCollection\",";
        if (!layer.name.empty())
        {
            _out += " \"name\": " + Quote(layer.name) + ",";
        }
        _out += " \"features\": [";
        for (std::size_t i = 0; i < layer.features.size(); ++i)
        {
            // The separator goes before each feature but the first, which leaves no trailing comma
            // and puts every feature on its own line.
            _out += i == 0 ? "\n" : ",\n";
            WriteFeature(layer.features[i]);
        }
        _out += "\n]}\n";
        // Without the move a member would be copied on return. _out is then unspecified, but Write
        // starts by assigning to it.
        return std::move(_out);
    }

private:
    void WriteFeature(const Feature& f)
    {
        _out += "{\"type\": \"Feature\", \"properties\": {";
        for (std::size_t i = 0; i < f.properties.size(); ++i)
        {
            _out += i == 0 ? "" : ", ";
            _out += Quote(f.properties[i].name) + ": " + ValueText(f.properties[i].value);
        }
        _out += "}, \"geometry\": ";
        WriteGeometry(f);
        _out += "}";
    }

    static std::string ValueText(const Value& v)
    {
        switch (v.kind)
        {
            case Value::Kind::Null:
                return "null";
            case Value::Kind::Bool:
                return v.boolean ? "true" : "false";
            case Value::Kind::Integer:
                return std::to_string(v.integer);
            case Value::Kind::Real:
                // JSON has no infinity or NaN, so these become null. The library writes 2.0 with
                // its decimal point, so a whole Real is read back as a Real, not an Integer.
                return std::isfinite(v.real) ? Json(v.real).dump() : "null";
            case Value::Kind::String:
                return Quote(v.text);
            case Value::Kind::Json:
            {
                // Parsed again without exceptions, so that text which is not valid JSON is written
                // as a quoted string and cannot spoil the document around it.
                const Json parsed = Json::parse(v.text, nullptr, false);
                return parsed.is_discarded()
                           ? Quote(v.text)
                           : parsed.dump(-1, ' ', false, Json::error_handler_t::replace);
            }
        }
        return "null";
    }

    // The decimals option acts here, on coordinates; Real properties are written by ValueText and
    // are not affected.
    void Point(const PointD& p)
    {
        _out += '[';
        _out += FormatNumber(p.x, _options.decimals);
        _out += ", ";
        _out += FormatNumber(p.y, _options.decimals);
        _out += ']';
    }

    // With closed set, the first point is repeated at the end, as GeoJSON rings require. For 4
    // points n is 5, and index 4 wraps to 4 % 4 = 0. With no points n is 0, so the modulo is not
    // reached.
    void Points(const std::vector<PointD>& points, bool closed)
    {
        _out += '[';
        const std::size_t n = points.size() + (closed && !points.empty() ? 1 : 0);
        for (std::size_t i = 0; i < n; ++i)
        {
            _out += i == 0 ? "" : ", ";
            Point(points[i % points.size()]);
        }
        _out += ']';
    }

    void PolygonCoordinates(const Polygon& polygon)
    {
        _out += '[';
        if (!polygon.outer.empty())
        {
            // Orientation works on copies, since the layer is const; the loop over the holes
            // copies each for the same reason. Holes get the opposite direction. If the outer ring
            // is empty, the holes are left out with it and the result is [].
            Ring outer = polygon.outer;
            OrientRing(outer, _options.outer_clockwise);
            Points(outer, true);
            for (Ring hole : polygon.holes)
            {
                if (!hole.empty())
                {
                    OrientRing(hole, !_options.outer_clockwise);
                    _out += ", ";
                    Points(hole, true);
                }
            }
        }
        _out += ']';
    }

    // One polygon is written as a Polygon, and any other number, including none, as a
    // MultiPolygon. A MultiPolygon of one therefore comes back from a read and write as a Polygon.
    void Polygons(const PolygonSet& set)
    {
        if (set.size() == 1)
        {
            _out += "{\"type\": \"Polygon\", \"coordinates\": ";
            PolygonCoordinates(set[0]);
        }
        else
        {
            _out += "{\"type\": \"MultiPolygon\", \"coordinates\": [";
            for (std::size_t i = 0; i < set.size(); ++i)
            {
                _out += i == 0 ? "" : ", ";
                PolygonCoordinates(set[i]);
            }
            _out += ']';
        }
        _out += '}';
    }

    void Lines(const std::vector<Path>& lines)
    {
        if (lines.size() == 1)
        {
            _out += "{\"type\": \"LineString\", \"coordinates\": ";
            Points(lines[0], false);
        }
        else
        {
            _out += "{\"type\": \"MultiLineString\", \"coordinates\": [";
            for (std::size_t i = 0; i < lines.size(); ++i)
            {
                _out += i == 0 ? "" : ", ";
                Points(lines[i], false);
            }
            _out += ']';
        }
        _out += '}';
    }

    // A feature with both kinds becomes a collection of two members, which ReadGeometry flattens
    // into the same two lists again.
    void WriteGeometry(const Feature& f)
    {
        if (!f.polygons.empty() && !f.lines.empty())
        {
            _out += "{\"type\": \"GeometryCollection\", \"geometries\": [";
            Polygons(f.polygons);
            _out += ", ";
            Lines(f.lines);
            _out += "]}";
        }
        else if (!f.lines.empty())
        {
            Lines(f.lines);
        }
        else
        {
            // Also taken by a feature without any geometry: it gets a MultiPolygon with empty
            // coordinates, not null, and reads back as a feature without polygons.
            Polygons(f.polygons);
        }
    }

    const GeoJsonWriteOptions& _options;
    std::string _out;
};

}  // namespace

// Tells callers which of the two sets of functions was built, so they can ask before a read or
// write throws.
bool GeoJsonAvailable()
{
    return true;
}

Layer ReadGeoJson(const std::string& text, const ReadOptions& options)
{
    GeoJsonReader reader(text, options);
    return reader.Read();
}

std::string WriteGeoJson(const Layer& layer, const GeoJsonWriteOptions& options)
{
    GeoJsonWriter writer(options);
    return writer.Write(layer);
}

}  // namespace vosta

#else  // without the JSON library

namespace vosta
{

bool GeoJsonAvailable()
{
    return false;
}

Layer ReadGeoJson(const std::string&, const ReadOptions&)
{
    // Line and column 0 mean that no position is put before the message.
    throw FormatError("this build of vosta has no JSON library: GeoJSON cannot be read", 0, 0);
}

std::string WriteGeoJson(const Layer&, const GeoJsonWriteOptions&)
{
    throw FormatError("this build of vosta has no JSON library: GeoJSON cannot be written", 0, 0);
}

}  // namespace vosta

#endif
