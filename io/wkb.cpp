/*
 * Converts between vector features and Well-Known Binary, raw or as hexadecimal text. Reading goes
 * through WkbReader, a cursor over one byte string: ReadGeometry takes a header, then reads a line
 * or polygon body or calls itself for the parts, so nested collections flatten into the one
 * Feature passed down. Counts are checked against the remaining bytes before memory is reserved,
 * and a fault leaves as a FormatError. Writing goes through WkbWriter, which appends headers,
 * counts and doubles to one buffer. Rings are held in memory without the repeated closing point:
 * the reader removes it and the writer adds it again.
 */
#include "wkb.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "wkt.h"

namespace vosta
{

namespace
{

// Bounds the recursion of ReadGeometry, since the nesting depth comes from the input and each
// level uses stack. The outermost geometry has depth 0, so containers at depths 0 to 63 are read
// and one at depth 64 is refused.
const int kMaxNesting = 64;

// Base type codes that the reader dispatches on and the writer emits. Point (1) and MultiPoint (4)
// are absent because neither side handles them; TypeName still knows both, for messages.
enum GeometryType : std::uint32_t
{
    kLineString = 2,
    kPolygon = 3,
    kMultiLineString = 5,
    kMultiPolygon = 6,
    kCollection = 7
};

// Takes the code without flags or thousands. Null marks an unknown code, which ReadGeometry must
// test before it builds a message from the name.
const char* TypeName(std::uint32_t base)
{
    switch (base)
    {
        case 1:
            return "Point";
        case 2:
            return "LineString";
        case 3:
            return "Polygon";
        case 4:
            return "MultiPoint";
        case 5:
            return "MultiLineString";
        case 6:
            return "MultiPolygon";
        case 7:
            return "GeometryCollection";
        default:
            return nullptr;
    }
}

// Reads geometries one after another from a byte string. It keeps references to the bytes and the
// options, so both must outlive it. The position moves only after Need has confirmed the bytes are
// there, hence it never passes the end.
class WkbReader
{
public:
    WkbReader(const std::string& bytes, const ReadOptions& options, int line, int column)
        : _bytes(bytes), _options(options), _line(line), _column(column)
    {
    }

    bool AtEnd() const { return _pos >= _bytes.size(); }

    // Reads one geometry with its header and adds what it holds to feature; empty parts add
    // nothing. A nonzero expected is the only base type accepted, which is how a MultiPolygon
    // insists on Polygon parts; 0 accepts any supported type.
    void ReadGeometry(Feature& feature, int depth, std::uint32_t expected)
    {
        const std::size_t start = _pos;
        const std::uint8_t order = ReadByte();
        if (order > 1)
        {
            FailAt("byte order must be 0 or 1, not " + std::to_string(order), start);
        }
        // Each nested geometry has its own byte order mark and overwrites this. Nothing needs
        // restoring afterwards, because a container has read its count before its first part, and
        // whatever follows a part starts with a new mark.
        _little = order == 1;
        const std::size_t typeAt = _pos;
        std::uint32_t type = ReadU32();
        int dims = 2;
        // Extended form: flag bits above the type code.
        if (type & 0x80000000u)
        {
            ++dims;
        }
        if (type & 0x40000000u)
        {
            ++dims;
        }
        if (type & 0x20000000u)
        {
            // The number must be consumed at any depth to stay aligned with the data, but only the
            // outermost one is reported. Masking the top bit keeps the value non-negative as an
            // int.
            const std::uint32_t srid = ReadU32();
            if (_options.report != nullptr && depth == 0)
            {
                _options.report->srid = static_cast<int>(srid & 0x7FFFFFFFu);
            }
        }
        // The flags have been evaluated, so they are cleared to leave the plain code for the
        // division below.
        type &= 0x0FFFFFFFu;
        // ISO form: thousands give the dimensions.
        const std::uint32_t iso = type / 1000;
        if (iso > 3)
        {
            FailAt("unknown geometry type " + std::to_string(type), typeAt);
        }
        // Code 3003 gives iso 3 and base 3: a polygon with four ordinates a point. Codes 1003 and
        // 2003 give three. Flag bits and thousands add up, so a Z flag on 3003 makes five and is
        // refused.
        dims += iso == 3 ? 2 : (iso > 0 ? 1 : 0);
        if (dims > 4)
        {
            FailAt("geometry type " + std::to_string(type) + " has too many dimensions", typeAt);
        }
        const std::uint32_t base = type % 1000;
        if (dims > 2 && _options.report != nullptr)
        {
            _options.report->dropped_dimensions = true;
        }
        const char* name = TypeName(base);
        if (name == nullptr)
        {
            FailAt("unknown geometry type " + std::to_string(type), typeAt);
        }
        // By now both names are known to exist: name was tested above, and expected comes only
        // from the container branch below.
        if (expected != 0 && base != expected)
        {
            FailAt(std::string("a ") + TypeName(expected) + " was expected here, not a " + name,
                   typeAt);
        }
        switch (base)
        {
            case kLineString:
                ReadLine(feature, dims);
                break;
            case kPolygon:
                ReadPolygon(feature, dims);
                break;
            case kMultiLineString:
            case kMultiPolygon:
            case kCollection:
            {
                // Counts MultiPolygon and MultiLineString as levels too, not just collections,
                // because they recurse through the same call.
                if (depth >= kMaxNesting)
                {
                    FailAt(
                        "collections nested deeper than " + std::to_string(kMaxNesting) + " levels",
                        start);
                }
                // The smallest part is five bytes: one for the byte order and four for the type.
                const std::uint32_t n = ReadCount(5);
                const std::uint32_t part =
                    base == kMultiPolygon
                        ? std::uint32_t{kPolygon}
                        : (base == kMultiLineString ? std::uint32_t{kLineString} : 0u);
                for (std::uint32_t i = 0; i < n; ++i)
                {
                    ReadGeometry(feature, depth + 1, part);
                }
                break;
            }
            default:
                FailAt(std::string(name) + " is not supported: only polygons and lines are",
                       typeAt);
        }
    }

private:
    // Turns a byte offset into a position the user can find. In hex text a byte takes two digits,
    // so offset 5 of a word starting at column 1 is column 11; in binary input the line is 0 and
    // the offset is counted from 1.
    [[noreturn]] void FailAt(const std::string& message, std::size_t at) const
    {
        if (_line > 0)
        {
            throw FormatError(message, _line, _column + static_cast<int>(2 * at));
        }
        throw FormatError(message, 0, static_cast<int>(at) + 1);
    }

    // Subtracting from the size, instead of adding n to the position, cannot wrap around because
    // the position is at most the size.
    void Need(std::size_t n) const
    {
        if (_bytes.size() - _pos < n)
        {
            FailAt("unexpected end of input: " + std::to_string(n) + " more bytes needed", _pos);
        }
    }

    std::uint8_t ReadByte()
    {
        Need(1);
        return static_cast<std::uint8_t>(_bytes[_pos++]);
    }

    // Builds the value by shifts, so the result does not depend on the byte order of the machine.
    // Bytes 00 00 00 03 give 3 when _little is false and 0x03000000 when it is true.
    std::uint32_t ReadU32()
    {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const std::uint32_t b = static_cast<std::uint8_t>(_bytes[_pos + i]);
            v |= _little ? b << (8 * i) : b << (8 * (3 - i));
        }
        _pos += 4;
        return v;
    }

    double ReadDouble()
    {
        Need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
        {
            const std::uint64_t b = static_cast<std::uint8_t>(_bytes[_pos + i]);
            v |= _little ? b << (8 * i) : b << (8 * (7 - i));
        }
        _pos += 8;
        double d;
        // Copying the bits is the defined way to reinterpret an integer as a double; a pointer
        // cast would break the aliasing rules.
        std::memcpy(&d, &v, sizeof d);
        return d;
    }

    /// A count whose items take at least itemBytes each: refused when the input cannot hold it.
    std::uint32_t ReadCount(std::size_t itemBytes)
    {
        const std::size_t at = _pos;
        const std::uint32_t n = ReadU32();
        // The product is formed in 64 bits, so a huge count cannot wrap to a small one. With 40
        // bytes left and 16 bytes a point, a count of 2 passes and 3 is refused, which bounds the
        // reserve calls by the input size.
        if (static_cast<std::uint64_t>(n) * itemBytes > _bytes.size() - _pos)
        {
            FailAt("count " + std::to_string(n) + " is more than the remaining " +
                       std::to_string(_bytes.size() - _pos) + " bytes can hold",
                   at);
        }
        return n;
    }

    PointD ReadPoint(int dims)
    {
        const std::size_t at = _pos;
        PointD p;
        p.x = ReadDouble();
        p.y = ReadDouble();
        // Further ordinates are read only to move past them; their values are not checked.
        for (int i = 2; i < dims; ++i)
        {
            ReadDouble();
        }
        for (double v : {p.x, p.y})
        {
            if (!std::isfinite(v))
            {
                FailAt("coordinate is not a finite number", at);
            }
            if (std::fabs(v) > _options.max_abs)
            {
                FailAt("coordinate " + FormatNumber(v) + " is beyond the safe range of ±" +
                           FormatNumber(_options.max_abs),
                       at);
            }
        }
        return p;
    }

    void ReadLine(Feature& feature, int dims)
    {
        const std::size_t at = _pos;
        const std::uint32_t n = ReadCount(8 * static_cast<std::size_t>(dims));
        // An empty line string adds no path, so paths stored by this reader have at least two
        // points.
        if (n == 0)
        {
            return;  // LINESTRING EMPTY
        }
        if (n < 2)
        {
            FailAt("line string has 1 point: it needs at least 2", at);
        }
        Path path;
        path.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            path.push_back(ReadPoint(dims));
        }
        feature.lines.push_back(std::move(path));
    }

    // Reads the rings, the first as the outer one and the rest as holes, and adds the polygon only
    // when all have passed.
    void ReadPolygon(Feature& feature, int dims)
    {
        const std::size_t start = _pos;
        // A ring takes at least four bytes, its own point count.
        const std::uint32_t rings = ReadCount(4);
        if (rings == 0)
        {
            return;  // POLYGON EMPTY
        }
        Polygon polygon;
        for (std::uint32_t r = 0; r < rings; ++r)
        {
            const std::size_t at = _pos;
            const std::uint32_t n = ReadCount(8 * static_cast<std::size_t>(dims));
            Ring ring;
            ring.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i)
            {
                ring.push_back(ReadPoint(dims));
            }
            // Applies with keep_invalid as well. The empty test comes first because front and back
            // need an element; a single point equals itself and passes.
            if (!ring.empty() && ring.front() != ring.back())
            {
                FailAt("ring is not closed: its last point differs from its first", at);
            }
            if (n < 4 && !_options.keep_invalid)
            {
                FailAt("ring has " + std::to_string(n) +
                           " points: a closed ring needs at least 4 (the first repeated at the "
                           "end)",
                       at);
            }
            // Drops the repeated closing point, so a square stored as 5 points becomes 4. A lone
            // point, possible only with keep_invalid, stays.
            if (ring.size() > 1)
            {
                ring.pop_back();
            }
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
        if (!_options.keep_invalid && FindHoleOutsideShell(polygon, &fault))
        {
            // Holes are indexed from 0 and the outer ring is ring 1, so hole 0 is reported as ring
            // 2.
            FailAt("ring " + std::to_string(fault.hole + 2) +
                       ": the hole is not inside its outer ring (at " +
                       FormatNumber(fault.where.x) + " " + FormatNumber(fault.where.y) + ")",
                   start);
        }
        feature.polygons.push_back(std::move(polygon));
    }

    const std::string& _bytes;
    const ReadOptions& _options;
    int _line;    // of a hex word, 0 for binary input
    int _column;  // of a hex word's first digit
    std::size_t _pos = 0;
    bool _little = true;
};

// Builds the bytes of one feature. Write moves the buffer out, so each writer serves a single
// call; the options are held by reference and must outlive it.
class WkbWriter
{
public:
    explicit WkbWriter(const WkbWriteOptions& options) : _options(options) {}

    std::string Write(const Feature& f)
    {
        const bool polygons = !f.polygons.empty();
        const bool lines = !f.lines.empty();
        if (polygons && lines)
        {
            // A mixed feature becomes a collection of exactly two parts, polygons first. Only the
            // outer header may carry the SRID.
            Header(kCollection, true);
            U32(2);
            Header(kMultiPolygon, false);
            Polygons(f.polygons);
            Header(kMultiLineString, false);
            Lines(f.lines);
        }
        else if (lines)
        {
            if (f.lines.size() == 1)
            {
                Header(kLineString, true);
                Points(f.lines[0], false);
            }
            else
            {
                Header(kMultiLineString, true);
                Lines(f.lines);
            }
        }
        else if (f.polygons.size() == 1)
        {
            Header(kPolygon, true);
            PolygonBody(f.polygons[0]);
        }
        else
        {
            // Also reached by a feature with neither polygons nor lines, which is written as a
            // MultiPolygon with count 0.
            Header(kMultiPolygon, true);
            Polygons(f.polygons);
        }
        return std::move(_out);
    }

private:
    // With an SRID, a top-level polygon gets type 0x20000003 followed by the number. Nested
    // headers pass top as false and stay plain.
    void Header(std::uint32_t type, bool top)
    {
        _out += static_cast<char>(_options.big_endian ? 0 : 1);
        if (top && _options.srid != 0)
        {
            U32(type | 0x20000000u);
            U32(static_cast<std::uint32_t>(_options.srid));
        }
        else
        {
            U32(type);
        }
    }

    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
        {
            const int shift = _options.big_endian ? 8 * (3 - i) : 8 * i;
            _out += static_cast<char>((v >> shift) & 0xFFu);
        }
    }

    void Double(double d)
    {
        std::uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        for (int i = 0; i < 8; ++i)
        {
            const int shift = _options.big_endian ? 8 * (7 - i) : 8 * i;
            _out += static_cast<char>((v >> shift) & 0xFFu);
        }
    }

    // With closed set, the first point is written again at the end and counted: a triangle held as
    // 3 points is written with count 4. An empty list has no first point and gives count 0.
    void Points(const std::vector<PointD>& points, bool closed)
    {
        const bool close = closed && !points.empty();
        U32(static_cast<std::uint32_t>(points.size() + (close ? 1 : 0)));
        for (const PointD& p : points)
        {
            Double(p.x);
            Double(p.y);
        }
        if (close)
        {
            Double(points[0].x);
            Double(points[0].y);
        }
    }

    // Without an outer ring the polygon is written with 0 rings and its holes are dropped, since
    // the first ring written would be read back as the outer one.
    void PolygonBody(const Polygon& polygon)
    {
        if (polygon.outer.empty())
        {
            U32(0);
            return;
        }
        std::uint32_t rings = 1;
        // The count precedes the rings, so it must leave out the same empty holes that the loop
        // below skips.
        for (const Ring& hole : polygon.holes)
        {
            rings += hole.empty() ? 0 : 1;
        }
        U32(rings);
        Points(polygon.outer, true);
        for (const Ring& hole : polygon.holes)
        {
            if (!hole.empty())
            {
                Points(hole, true);
            }
        }
    }

    void Polygons(const PolygonSet& set)
    {
        U32(static_cast<std::uint32_t>(set.size()));
        for (const Polygon& polygon : set)
        {
            Header(kPolygon, false);
            PolygonBody(polygon);
        }
    }

    void Lines(const std::vector<Path>& lines)
    {
        U32(static_cast<std::uint32_t>(lines.size()));
        for (const Path& path : lines)
        {
            Header(kLineString, false);
            Points(path, false);
        }
    }

    const WkbWriteOptions& _options;
    std::string _out;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

Layer ReadWkb(const std::string& bytes, const ReadOptions& options)
{
    Layer layer;
    WkbReader reader(bytes, options, 0, 0);
    if (bytes.empty())
    {
        throw FormatError("empty input: expected a WKB geometry", 0, 1);
    }
    // Any bytes after a geometry are taken as the start of the next one, so trailing garbage shows
    // up as a fault in its header or body.
    while (!reader.AtEnd())
    {
        Feature feature;
        reader.ReadGeometry(feature, 0, 0);
        layer.features.push_back(std::move(feature));
    }
    if (options.report != nullptr)
    {
        // The SRID reaches the layer through the report. Where several geometries carry one, the
        // last read stands.
        layer.srid = options.report->srid;
    }
    return layer;
}

// Decodes each word to bytes and hands them to a WkbReader of its own, with the line and column of
// the word so that faults point into the text.
Layer ReadHexWkb(const std::string& text, const ReadOptions& options)
{
    Layer layer;
    // Skips a UTF-8 byte order mark. The column counts its three bytes, so the first digit after
    // it is at column 4.
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1, column = 1 + static_cast<int>(i);
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++column;
            ++i;
            continue;
        }
        const int wordColumn = column;
        std::string bytes;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
        {
            const int hi = HexDigit(text[i]);
            const int lo = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            if (hi < 0 || lo < 0)
            {
                // Finds the offending character of the pair. For "010" the second pair starts at
                // index 2 and lacks its low digit, so bad is 3, the end of the text, and the digit
                // count is odd; for "01G3" bad is 2, the G.
                const std::size_t bad = hi < 0 ? i : i + 1;
                const int badColumn = column + static_cast<int>(bad - i);
                if (bad >= text.size() || std::isspace(static_cast<unsigned char>(text[bad])))
                {
                    throw FormatError("odd number of hexadecimal digits", line, badColumn);
                }
                char shown[8];
                const unsigned char u = static_cast<unsigned char>(text[bad]);
                if (u >= 0x20 && u < 0x7F)
                {
                    std::snprintf(shown, sizeof shown, "'%c'", u);
                }
                else
                {
                    std::snprintf(shown, sizeof shown, "\\x%02X", u);
                }
                throw FormatError(std::string("expected a hexadecimal digit but found ") + shown,
                                  line, badColumn);
            }
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
            column += 2;
        }
        WkbReader reader(bytes, options, line, wordColumn);
        Feature feature;
        reader.ReadGeometry(feature, 0, 0);
        // Unlike binary input, a word holds exactly one geometry, so leftover bytes are a fault.
        // The column is that of the end of the word.
        if (!reader.AtEnd())
        {
            throw FormatError("bytes left after the geometry", line,
                              wordColumn + static_cast<int>(2 * bytes.size()));
        }
        layer.features.push_back(std::move(feature));
    }
    if (layer.features.empty())
    {
        throw FormatError("empty input: expected a hex WKB geometry", 1, 1);
    }
    if (options.report != nullptr)
    {
        layer.srid = options.report->srid;
    }
    return layer;
}

std::string WriteWkb(const Feature& feature, const WkbWriteOptions& options)
{
    WkbWriter writer(options);
    return writer.Write(feature);
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * bytes.size());
    for (char c : bytes)
    {
        // The unsigned value keeps the shift and the index non-negative for bytes from 0x80 up.
        // Byte 0xAB gives index 10 and then 11, hence "AB".
        const unsigned char u = static_cast<unsigned char>(c);
        out += digits[u >> 4];
        out += digits[u & 0xF];
    }
    return out;
}

std::string WriteHexWkb(const Layer& layer, const WkbWriteOptions& options)
{
    std::string out;
    for (const Feature& feature : layer.features)
    {
        out += ToHex(WriteWkb(feature, options));
        out += '\n';
    }
    return out;
}

}  // namespace vosta
