/*
 * Converts between WKB bytes and polygon sets, and reads line strings as paths. Reader walks the
 * bytes with one position that its methods share, and Geometry calls itself for the parts of
 * multi-geometries and collections, flattening them into a single list. Malformed input ends in a
 * WkbError naming a byte offset. Rings are held without their closing point: reading removes it
 * and PutRing adds it back. Output is little-endian with x and y only.
 */
#include "wkb.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vosta_py
{
namespace
{

// Plain two-dimensional type codes; Geometry strips the dimension marks before comparing with
// them.
const std::uint32_t kLineString = 2;
const std::uint32_t kPolygon = 3;
const std::uint32_t kMultiLineString = 5;
const std::uint32_t kMultiPolygon = 6;
const std::uint32_t kCollection = 7;
// Bounds the recursion of Geometry, so that deeply nested input cannot exhaust the stack. The
// outermost geometry has depth 0.
const int kMaxDepth = 64;

// Bounds-checked cursor over one byte string. Whether paths is null selects the mode, and geometry
// types of the other mode are errors rather than being skipped.
class Reader
{
public:
    /// Reads polygons into out, or, with paths given, line strings into paths (and polygons not
    /// at all).
    Reader(const std::string& bytes, bool keepShortRings, std::vector<vosta::Ring>* paths = nullptr)
        : _data(bytes), _keepShort(keepShortRings), _paths(paths)
    {
    }

    // Reads one geometry with its header and leaves the position just after it. A part carries its
    // own byte order and type, so neither is inherited from the parent.
    void Geometry(vosta::PolygonSet& out, int depth)
    {
        if (depth > kMaxDepth)
        {
            Fail("collections nest more than 64 deep");
        }
        const std::size_t start = _pos;
        const bool little = ByteOrder();
        const std::uint32_t raw = U32(little);
        std::uint32_t type = raw & 0x0fffffffu;
        int dims = 2;
        if (raw & 0x80000000u)
        {
            ++dims;  // extended Z
        }
        if (raw & 0x40000000u)
        {
            ++dims;  // extended M
        }
        if (raw & 0x20000000u)
        {
            // The value must still be consumed, or the count that follows would be read from the
            // wrong place.
            U32(little);  // SRID, not kept
        }
        // Codes with thousands mark the dimensions by number: 1003 is a polygon with Z, 2003 with
        // M, and 3003 with both, which gives dims 4 and type 3.
        if (type >= 1000 && type < 4000)
        {
            dims += type >= 3000 ? 2 : 1;
            type %= 1000;
        }
        // Flags and thousands add up: both flags together with 1003 would make 5 values per point.
        if (dims > 4)
        {
            FailAt(start, "geometry type " + std::to_string(raw) + " is not a valid type code");
        }
        if (type == kPolygon && _paths == nullptr)
        {
            out.push_back(PolygonBody(little, dims));
        }
        else if (type == kLineString && _paths != nullptr)
        {
            _paths->push_back(PathBody(little, dims));
        }
        else if ((type == kMultiPolygon && _paths == nullptr) ||
                 (type == kMultiLineString && _paths != nullptr) || type == kCollection)
        {
            // The smallest part takes 9 bytes: 1 for the byte order, 4 for the type and 4 for its
            // own count.
            const std::uint32_t count = Count(little, 9);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::size_t partStart = _pos;
                // Looks ahead at the part's header to check its type, then rewinds so that
                // Geometry can read it from the start. Without the check, a MultiPolygon could
                // hold a collection. Members of a collection need no such check, as Geometry
                // refuses unsuitable types itself.
                if (type != kCollection)
                {
                    const bool partLittle = ByteOrder();
                    const std::uint32_t part = (U32(partLittle) & 0x0fffffffu) % 1000;
                    if (part != (type == kMultiPolygon ? kPolygon : kLineString))
                    {
                        FailAt(partStart, type == kMultiPolygon
                                              ? "a MultiPolygon holds only Polygons"
                                              : "a MultiLineString holds only LineStrings");
                    }
                    _pos = partStart;
                }
                Geometry(out, depth + 1);
            }
        }
        else
        {
            FailAt(start,
                   "geometry type " + std::to_string(type) +
                       (_paths == nullptr
                            ? " is not a Polygon, MultiPolygon or GeometryCollection"
                            : " is not a LineString, MultiLineString or GeometryCollection"));
        }
    }

    bool AtEnd() const { return _pos == _data.size(); }
    std::size_t Position() const { return _pos; }

private:
    [[noreturn]] void Fail(const std::string& what) const { FailAt(_pos, what); }
    [[noreturn]] static void FailAt(std::size_t pos, const std::string& what)
    {
        throw WkbError("invalid WKB at byte " + std::to_string(pos) + ": " + what);
    }

    void Need(std::size_t n) const
    {
        // The position moves forward only after this test, so it never passes the end and the
        // subtraction cannot wrap. Adding n to the position instead could overflow for a large n.
        if (_data.size() - _pos < n)
        {
            Fail("unexpected end of data");
        }
    }

    bool ByteOrder()
    {
        Need(1);
        // Plain char may be signed; the cast keeps bytes from 0x80 up from turning negative.
        const unsigned char order = static_cast<unsigned char>(_data[_pos]);
        if (order > 1)
        {
            Fail("byte order must be 0 or 1, not " + std::to_string(order));
        }
        ++_pos;
        return order == 1;
    }

    std::uint32_t U32(bool little)
    {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const std::uint32_t b = static_cast<unsigned char>(_data[_pos + i]);
            // Assembles the value by shifts, independent of the host's byte order: 01 00 00 00 is
            // 1 when little-endian and 16777216 when big-endian.
            v |= little ? b << (8 * i) : b << (8 * (3 - i));
        }
        _pos += 4;
        return v;
    }

    double F64(bool little)
    {
        Need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
        {
            const std::uint64_t b = static_cast<unsigned char>(_data[_pos + i]);
            v |= little ? b << (8 * i) : b << (8 * (7 - i));
        }
        _pos += 8;
        double d;
        // Copies the bit pattern, since a cast would convert the number; it relies on double being
        // 64 bits wide.
        std::memcpy(&d, &v, sizeof d);
        return d;
    }

    /// A count of items that take at least minBytes each: a count the rest of the data cannot
    /// hold is refused before anything is allocated for it.
    std::uint32_t Count(bool little, std::size_t minBytes)
    {
        const std::size_t at = _pos;
        const std::uint32_t count = U32(little);
        // Dividing the remaining bytes avoids the overflow that count * minBytes could cause. With
        // 100 bytes left and 16 per point, at most 6 points are accepted.
        if (count > (_data.size() - _pos) / minBytes)
        {
            FailAt(at, "count " + std::to_string(count) + " exceeds the data");
        }
        return count;
    }

    vosta::PointD Point(bool little, int dims)
    {
        const std::size_t at = _pos;
        vosta::PointD p;
        p.x = F64(little);
        p.y = F64(little);
        // Z and M are read only to move past them, and are not checked for being finite.
        for (int extra = 2; extra < dims; ++extra)
        {
            F64(little);
        }
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
        {
            FailAt(at, "coordinates must be finite");
        }
        return p;
    }

    vosta::Ring PathBody(bool little, int dims)
    {
        // A point takes 8 bytes per dimension, so 16 with x and y alone and 32 with Z and M.
        const std::uint32_t points = Count(little, 8 * dims);
        vosta::Ring path;
        path.reserve(points);
        for (std::uint32_t i = 0; i < points; ++i)
        {
            path.push_back(Point(little, dims));
        }
        return path;
    }

    vosta::Polygon PolygonBody(bool little, int dims)
    {
        vosta::Polygon polygon;
        // A ring takes at least the 4 bytes of its own point count.
        const std::uint32_t rings = Count(little, 4);
        for (std::uint32_t r = 0; r < rings; ++r)
        {
            const std::size_t ringStart = _pos;
            const std::uint32_t points = Count(little, 8 * dims);
            if (points == 0)
            {
                continue;  // an empty ring holds no area
            }
            if (points < 4 && !_keepShort)
            {
                FailAt(ringStart, "a ring needs at least 4 points, not " + std::to_string(points));
            }
            vosta::Ring ring;
            ring.reserve(points);
            for (std::uint32_t i = 0; i < points; ++i)
            {
                ring.push_back(Point(little, dims));
            }
            // With short rings kept, one of fewer than 4 points may also be open; longer rings
            // must be closed in either mode.
            if (ring.size() >= 2 && ring.front() != ring.back() && !(_keepShort && points < 4))
            {
                FailAt(ringStart, "the ring is not closed (first and last point differ)");
            }
            // The size test keeps a one-point ring, whose front and back are the same element,
            // from being emptied.
            if (ring.size() >= 2 && ring.front() == ring.back())
            {
                ring.pop_back();
            }
            if (r == 0)
            {
                polygon.outer = std::move(ring);
            }
            else if (polygon.outer.empty())
            {
                FailAt(ringStart, "a polygon with an empty shell has holes");
            }
            else
            {
                polygon.holes.push_back(std::move(ring));
            }
        }
        return polygon;
    }

    // Held by reference: the byte string must outlive the Reader.
    const std::string& _data;
    bool _keepShort;
    std::vector<vosta::Ring>* _paths;
    std::size_t _pos = 0;
};

// Writes the lowest byte first on any host, matching the byte order mark 1 that the writers put
// before each geometry.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

void PutF64(std::string& out, double d)
{
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int i = 0; i < 8; ++i)
    {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// Takes the ring by value, so orienting it leaves the caller's polygon alone. It must not be
// empty, because its first point is repeated at the end; a triangle is written as 4 points.
void PutRing(std::string& out, vosta::Ring ring, bool clockwise)
{
    vosta::OrientRing(ring, clockwise);
    PutU32(out, static_cast<std::uint32_t>(ring.size() + 1));
    for (const vosta::PointD& p : ring)
    {
        PutF64(out, p.x);
        PutF64(out, p.y);
    }
    PutF64(out, ring.front().x);
    PutF64(out, ring.front().y);
}

void PutPolygon(std::string& out, const vosta::Polygon& polygon)
{
    out.push_back(1);
    PutU32(out, kPolygon);
    // The count must equal the number of rings written below, so empty holes are left out of both.
    // Without a shell it stays 0 and the polygon is just its 9-byte header.
    std::uint32_t rings = polygon.outer.empty() ? 0 : 1;
    for (const vosta::Ring& hole : polygon.holes)
    {
        rings += !polygon.outer.empty() && !hole.empty();
    }
    PutU32(out, rings);
    if (rings == 0)
    {
        return;
    }
    PutRing(out, polygon.outer, false);
    for (const vosta::Ring& hole : polygon.holes)
    {
        if (!hole.empty())
        {
            PutRing(out, hole, true);
        }
    }
}

}  // namespace

// Expects exactly one geometry filling the whole string; bytes left over are an error, not a
// second geometry.
vosta::PolygonSet ReadWkb(const std::string& bytes, bool keep_short_rings)
{
    Reader reader(bytes, keep_short_rings);
    vosta::PolygonSet set;
    reader.Geometry(set, 0);
    if (!reader.AtEnd())
    {
        throw WkbError("invalid WKB at byte " + std::to_string(reader.Position()) +
                       ": data after the end of the geometry");
    }
    // Empty polygons carry no area; dropping them keeps the engine's input simple.
    vosta::PolygonSet kept;
    for (vosta::Polygon& polygon : set)
    {
        if (!polygon.outer.empty())
        {
            kept.push_back(std::move(polygon));
        }
    }
    return kept;
}

// With paths given, Geometry adds nothing to the polygon set, which only satisfies its signature.
// An empty line string is kept as an empty path, unlike an empty polygon in ReadWkb.
std::vector<vosta::Ring> ReadWkbPaths(const std::string& bytes)
{
    std::vector<vosta::Ring> paths;
    Reader reader(bytes, false, &paths);
    vosta::PolygonSet unused;
    reader.Geometry(unused, 0);
    if (!reader.AtEnd())
    {
        throw WkbError("invalid WKB at byte " + std::to_string(reader.Position()) +
                       ": data after the end of the geometry");
    }
    return paths;
}

std::string WriteWkb(const vosta::PolygonSet& set)
{
    // Empty polygons are dropped before counting, since the number left chooses the form: none
    // gives an empty Polygon, one a Polygon, two or more a MultiPolygon.
    vosta::PolygonSet polygons;
    for (const vosta::Polygon& polygon : set)
    {
        if (!polygon.outer.empty())
        {
            polygons.push_back(polygon);
        }
    }
    std::string out;
    if (polygons.size() <= 1)
    {
        PutPolygon(out, polygons.empty() ? vosta::Polygon() : polygons.front());
        return out;
    }
    out.push_back(1);
    PutU32(out, kMultiPolygon);
    PutU32(out, static_cast<std::uint32_t>(polygons.size()));
    for (const vosta::Polygon& polygon : polygons)
    {
        PutPolygon(out, polygon);
    }
    return out;
}

}  // namespace vosta_py
