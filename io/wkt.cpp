/*
 * Reads Well-Known Text into polygons and lines, and writes polygon sets back as text. WktReader
 * walks the text once: ReadGeometry picks a branch by the type word, the functions below it
 * consume rings, points and numbers, and collections recurse into the same Feature. The position,
 * line and column advance together so that a fault, thrown as WktError, names its place. ReadWkt
 * and ReadWktLayer share the reader and differ in whether line strings are accepted. FormatNumber
 * serves both the writer and the messages, and rings are kept without their closing point.
 */
#include "wkt.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace vosta
{

namespace
{

/// A plain decimal number: optional sign, digits with at most one point (at least one digit),
/// optional exponent. Hexadecimal floats and words are refused.
bool IsDecimalNumber(const std::string& t)
{
    // The index moves over sign, digits and exponent, and the text is a number only if it ends up
    // at the very end. So "5." and ".5" pass, "." has no digit, "1e" has no exponent digit, and
    // "0x1F" stops at the x.
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
    {
        ++i;
    }
    std::size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i)
    {
        if (std::isdigit(static_cast<unsigned char>(t[i])))
        {
            ++digits;
        }
        else if (t[i] == '.' && !point)
        {
            point = true;
        }
        else
        {
            break;
        }
    }
    if (digits == 0)
    {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
    {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        {
            ++i;
        }
        std::size_t expdigits = 0;
        for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
        {
            ++expdigits;
        }
        if (expdigits == 0)
        {
            return false;
        }
    }
    return i == t.size();
}

/// text with every byte outside printable ASCII shown as \xNN, so that a message never carries
/// control characters from the input to a terminal.
std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
        {
            out += c;
        }
        else
        {
            // Four characters and the terminator are needed, as in \x1B for an escape byte.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

/// Deepest nesting of GEOMETRYCOLLECTIONs read: deeper texts are refused instead of exhausting
/// the stack.
const int kMaxNesting = 64;

/// Recursive-descent reader that tracks the line and column of every token.
class WktReader
{
public:
    WktReader(const std::string& text, const WktReadOptions& options)
        : _text(text), _options(options)
    {
    }

    // Reads geometries until the end of the text, one feature for each, with or without white
    // space between them. With lines false, LINESTRING and MULTILINESTRING are refused like
    // unknown words.
    std::vector<Feature> ReadAll(bool lines)
    {
        _lines = lines;
        std::vector<Feature> result;
        // A byte order mark is what many editors write first; it says nothing about the geometry.
        if (_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        {
            // Set directly instead of through Advance, so the mark does not count and the first
            // visible character is at column 1.
            _pos = 3;
        }
        SkipSpace();
        if (AtEnd())
        {
            Fail("empty input: expected POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION");
        }
        while (!AtEnd())
        {
            Feature feature;
            ReadSrid();
            ReadGeometry(feature, 0);
            result.push_back(std::move(feature));
            // Needed before the loop test: trailing white space would otherwise be taken for the
            // start of another geometry.
            SkipSpace();
        }
        return result;
    }

private:
    bool AtEnd() const { return _pos >= _text.size(); }

    [[noreturn]] void Fail(const std::string& message) const { FailAt(message, _line, _column); }
    [[noreturn]] void FailAt(const std::string& message, int line, int column) const
    {
        throw WktError(message, line, column);
    }

    // Apart from the byte order mark, the position moves only here, which keeps line and column in
    // step with it. There must be a character left; callers test that first. Columns count bytes,
    // so a two-byte UTF-8 character takes two.
    void Advance()
    {
        if (_text[_pos] == '\n')
        {
            ++_line;
            _column = 1;
        }
        else
        {
            ++_column;
        }
        ++_pos;
    }

    void SkipSpace()
    {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(_text[_pos])))
        {
            Advance();
        }
    }

    /// The token at the current position as it will be shown in a message.
    std::string Found() const
    {
        if (AtEnd())
        {
            return "end of input";
        }
        // Takes a run of word or number characters, cut at 20 to keep messages short, or else a
        // single character. It only looks ahead and leaves the position alone.
        std::size_t end = _pos;
        if (std::isalnum(static_cast<unsigned char>(_text[end])) || _text[end] == '.' ||
            _text[end] == '-' || _text[end] == '+')
        {
            while (end < _text.size() && end - _pos < 20 &&
                   (std::isalnum(static_cast<unsigned char>(_text[end])) || _text[end] == '.' ||
                    _text[end] == '-' || _text[end] == '+'))
            {
                ++end;
            }
        }
        else
        {
            ++end;
        }
        return "'" + Printable(_text.substr(_pos, end - _pos)) + "'";
    }

    // Upper-cases as it reads, which makes type words, tags and EMPTY independent of case. It
    // returns an empty string when no letter is next.
    std::string ReadWord()
    {
        std::string word;
        while (!AtEnd() && std::isalpha(static_cast<unsigned char>(_text[_pos])))
        {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(_text[_pos])));
            Advance();
        }
        return word;
    }

    void Expect(char c)
    {
        SkipSpace();
        if (AtEnd() || _text[_pos] != c)
        {
            Fail(std::string("expected '") + c + "' but found " + Found());
        }
        Advance();
    }

    /// Consumes ',' and returns true, or sees ')' and returns false (consuming it).
    bool NextOrClose()
    {
        // Drives the list loops: a caller reads one item, calls this and repeats while it is true.
        // Anything else, the end of input included, is a fault, so an unclosed list cannot end
        // quietly.
        SkipSpace();
        if (!AtEnd() && _text[_pos] == ',')
        {
            Advance();
            return true;
        }
        if (!AtEnd() && _text[_pos] == ')')
        {
            Advance();
            return false;
        }
        Fail("expected ',' or ')' but found " + Found());
    }

    /// An extended "SRID=n;" prefix, when there is one.
    void ReadSrid()
    {
        SkipSpace();
        // The position is at most the length of the text, as compare requires; a shorter remainder
        // just compares unequal.
        if (_text.compare(_pos, 4, "SRID") != 0 && _text.compare(_pos, 4, "srid") != 0)
        {
            return;
        }
        for (int i = 0; i < 4; ++i)
        {
            Advance();
        }
        Expect('=');
        SkipSpace();
        const int line = _line, column = _column;
        long long srid = 0;
        std::size_t digits = 0;
        // At most ten digits are taken, which cannot overflow the long long; the range test below
        // then limits the value to an int. An eleventh digit is left in place and fails as a
        // missing semicolon.
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(_text[_pos])) && digits < 10)
        {
            srid = srid * 10 + (_text[_pos] - '0');
            ++digits;
            Advance();
        }
        if (digits == 0 || srid > 2147483647)
        {
            FailAt("expected an SRID number but found " + Found(), line, column);
        }
        Expect(';');
        if (_options.report != nullptr)
        {
            // Every geometry may have its own prefix; the last one read stands in the report.
            _options.report->srid = static_cast<int>(srid);
        }
    }

    /// True (and consumed) when the next word is EMPTY; otherwise expects '('. A dimension tag
    /// (Z, M, ZM) before either is read and noted.
    bool ReadEmptyOrOpen()
    {
        SkipSpace();
        bool tagged = false;
        while (!AtEnd() && std::isalpha(static_cast<unsigned char>(_text[_pos])))
        {
            const int line = _line, column = _column;
            const std::size_t start = _pos;
            const std::string word = ReadWord();
            if (word == "EMPTY")
            {
                return true;
            }
            // One tag at most, so "Z M" is refused where "ZM" is accepted. The tag does not fix
            // the number of ordinates; ReadPoint goes by what each point holds.
            if (!tagged && (word == "Z" || word == "M" || word == "ZM"))
            {
                tagged = true;
                SkipSpace();
                continue;
            }
            FailAt("expected '(' or EMPTY but found '" + _text.substr(start, _pos - start) + "'",
                   line, column);
        }
        // Also reports the case where neither a word nor a parenthesis follows.
        Expect('(');
        return false;
    }

    /// The word of a geometry type without a dimension suffix written onto it ("POLYGONZ").
    static std::string BaseType(const std::string& word)
    {
        for (const char* suffix : {"ZM", "Z", "M"})
        {
            const std::string s = suffix;
            // The suffix goes only if a known type remains: "POLYGONZM" becomes "POLYGON", while
            // any other word is returned unchanged. The strict size test keeps the base from being
            // empty.
            if (word.size() > s.size() && word.compare(word.size() - s.size(), s.size(), s) == 0)
            {
                const std::string base = word.substr(0, word.size() - s.size());
                if (base == "POLYGON" || base == "MULTIPOLYGON" || base == "GEOMETRYCOLLECTION" ||
                    base == "LINESTRING" || base == "MULTILINESTRING")
                {
                    return base;
                }
            }
        }
        return word;
    }

    // Reads one geometry and adds its parts to result, so a collection ends up flat. EMPTY adds
    // nothing at any level.
    void ReadGeometry(Feature& result, int depth)
    {
        SkipSpace();
        // Taken after the white space and before the word, so messages about this geometry point
        // at its type word.
        const int line = _line, column = _column;
        const std::size_t start = _pos;
        const std::string word = BaseType(ReadWord());
        if (word == "POLYGON")
        {
            Polygon polygon;
            if (ReadPolygonText(polygon))
            {
                result.polygons.push_back(std::move(polygon));
            }
        }
        else if (word == "MULTIPOLYGON")
        {
            if (ReadEmptyOrOpen())
            {
                return;
            }
            do
            {
                Polygon polygon;
                if (ReadPolygonText(polygon))
                {
                    result.polygons.push_back(std::move(polygon));
                }
            } while (NextOrClose());
        }
        else if (_lines && word == "LINESTRING")
        {
            if (!ReadEmptyOrOpen())
            {
                result.lines.push_back(ReadPath(line, column));
            }
        }
        else if (_lines && word == "MULTILINESTRING")
        {
            if (ReadEmptyOrOpen())
            {
                return;
            }
            do
            {
                SkipSpace();
                // Each part remembers its own start, so a part that is too short is reported there
                // and not at the MULTILINESTRING word.
                const int l = _line, c = _column;
                if (!ReadEmptyOrOpen())
                {
                    result.lines.push_back(ReadPath(l, c));
                }
            } while (NextOrClose());
        }
        else if (word == "GEOMETRYCOLLECTION")
        {
            // Only collections recurse, so only they are counted. The outermost has depth 0: 64
            // levels are read and the 65th is refused.
            if (depth >= kMaxNesting)
            {
                FailAt("GEOMETRYCOLLECTION nested deeper than " + std::to_string(kMaxNesting) +
                           " levels",
                       line, column);
            }
            if (ReadEmptyOrOpen())
            {
                return;
            }
            do
            {
                ReadGeometry(result, depth + 1);
            } while (NextOrClose());
        }
        else
        {
            // The word as written, not as compared.
            const std::string found =
                word.empty() ? Found() : "'" + _text.substr(start, _pos - start) + "'";
            // Line strings are read too where the caller takes them, but polygons are what
            // the message names: they are what every operation works on.
            FailAt("expected POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION but found " + found, line,
                   column);
        }
    }

    /// The points of a line string after its '(' up to and with its ')'.
    Path ReadPath(int line, int column)
    {
        Path path;
        // The loop reads a point before it looks for a separator, so "()" fails as a missing
        // number and the path has at least one point by the check below.
        do
        {
            path.push_back(ReadPoint());
        } while (NextOrClose());
        if (path.size() < 2)
        {
            FailAt("line string has 1 point: it needs at least 2", line, column);
        }
        return path;
    }

    /// x and y; a third and fourth ordinate (Z, M) are read and dropped.
    PointD ReadPoint()
    {
        PointD p;
        p.x = ReadNumber();
        p.y = ReadNumber();
        // At most two extra numbers are taken. A fifth ordinate is left for NextOrClose, which
        // refuses it; so is the end of input.
        for (int extra = 0; extra < 2; ++extra)
        {
            SkipSpace();
            if (AtEnd() || _text[_pos] == ',' || _text[_pos] == ')')
            {
                break;
            }
            ReadNumber();
            if (_options.report != nullptr)
            {
                _options.report->dropped_dimensions = true;
            }
        }
        return p;
    }

    /// Reads "EMPTY" (returns false) or a parenthesised list of rings (returns true).
    bool ReadPolygonText(Polygon& polygon)
    {
        if (ReadEmptyOrOpen())
        {
            return false;
        }
        bool first = true;
        // Runs parallel to polygon.holes, entry for entry, so that the index of a faulty hole also
        // finds its place in the text.
        std::vector<std::pair<int, int>> holeAt;  // line and column of each hole
        do
        {
            SkipSpace();
            const std::pair<int, int> at(_line, _column);
            Ring ring = ReadRing();
            if (first)
            {
                polygon.outer = std::move(ring);
                first = false;
            }
            else
            {
                polygon.holes.push_back(std::move(ring));
                holeAt.push_back(at);
            }
        } while (NextOrClose());
        // Counted before the check, so the number in the message starts at 1 and includes the
        // polygon at fault.
        ++_polygons;
        // A hole must lie inside its outer ring: no result could honour one outside it.
        HoleFault fault;
        if (!_options.keep_invalid && FindHoleOutsideShell(polygon, &fault))
        {
            const std::string where =
                "(" + FormatNumber(fault.where.x) + " " + FormatNumber(fault.where.y) + ")";
            // The outer ring is ring 1, so the hole with index 0 is reported as ring 2.
            FailAt("polygon " + std::to_string(_polygons) + ", ring " +
                       std::to_string(fault.hole + 2) + ": the hole is not inside its outer ring" +
                       (fault.crossing ? " (it crosses the outer ring at " + where + ")"
                                       : " (its point " + where + " lies outside it)"),
                   holeAt[fault.hole].first, holeAt[fault.hole].second);
        }
        return true;
    }

    // Returns the ring without its closing point: "(0 0, 4 0, 4 4, 0 0)" is read as four points
    // and kept as three.
    Ring ReadRing()
    {
        SkipSpace();
        const int line = _line, column = _column;
        Expect('(');
        Ring ring;
        do
        {
            ring.push_back(ReadPoint());
        } while (NextOrClose());
        // With keep_invalid, a ring of fewer than four points is taken as it is, open or closed,
        // and only a repeated end point is removed. Longer rings must be closed in either mode.
        if (ring.size() < 4 && _options.keep_invalid)
        {
            if (ring.size() > 1 && ring.front() == ring.back())
            {
                ring.pop_back();
            }
            return ring;
        }
        if (ring.size() < 4)
        {
            FailAt("ring has " + std::to_string(ring.size()) +
                       " points: a closed ring needs at least 4 (the first repeated at the end)",
                   line, column);
        }
        if (ring.front() != ring.back())
        {
            FailAt("ring is not closed: its last point differs from its first", line, column);
        }
        ring.pop_back();
        return ring;
    }

    // Takes the longest run of letters, digits, points and signs as one token, so that "12abc" is
    // refused whole instead of being read as 12 with a rest that fails later.
    double ReadNumber()
    {
        SkipSpace();
        const int line = _line, column = _column;
        const std::size_t start = _pos;
        while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(_text[_pos])) ||
                            _text[_pos] == '.' || _text[_pos] == '-' || _text[_pos] == '+'))
        {
            Advance();
        }
        const std::string token = _text.substr(start, _pos - start);
        if (token.empty())
        {
            Fail("expected a number but found " + Found());
        }
        std::string lower;
        for (char c : token)
        {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Tested before the general check, which would refuse these words too but with a less
        // helpful message.
        if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos)
        {
            FailAt("coordinate '" + token + "' is not a finite number", line, column);
        }
        if (!IsDecimalNumber(token))
        {
            FailAt("expected a number but found '" + token + "'", line, column);
        }
        const double value = std::strtod(token.c_str(), nullptr);
        // A number too large for a double, such as 1e999, comes back from strtod as infinity and
        // is caught here together with finite values beyond max_abs.
        if (!std::isfinite(value) || std::fabs(value) > _options.max_abs)
        {
            FailAt("coordinate '" + token + "' is beyond the safe range of ±" +
                       FormatNumber(_options.max_abs),
                   line, column);
        }
        return value;
    }

    // Held by reference, so the text must outlive the reader; the options are a copy.
    const std::string& _text;
    WktReadOptions _options;
    bool _lines = false;
    std::size_t _pos = 0;
    int _line = 1;
    int _column = 1;
    int _polygons = 0;  // polygons read so far, EMPTY ones not counted
};

// Runs one index past the end and wraps around with the remainder, which writes the first point
// again as the closing one: three points are visited as 0, 1, 2, 0. The ring must not be empty, as
// the remainder would divide by zero.
void AppendRing(std::string& out, const Ring& ring, int decimals)
{
    assert(!ring.empty() && "ring.size() > 0");
    out += '(';
    for (std::size_t i = 0; i <= ring.size(); ++i)
    {
        const PointD& p = ring[i % ring.size()];
        if (i > 0)
        {
            out += ", ";
        }
        out += FormatNumber(p.x, decimals);
        out += ' ';
        out += FormatNumber(p.y, decimals);
    }
    out += ')';
}

}  // namespace

// Joins the polygons of all geometries in the text into one set, in reading order, so which
// geometry a polygon came from is lost. Line strings are refused.
PolygonSet ReadWkt(const std::string& text, const WktReadOptions& options)
{
    WktReader reader(text, options);
    PolygonSet all;
    for (Feature& feature : reader.ReadAll(false))
    {
        for (Polygon& polygon : feature.polygons)
        {
            all.push_back(std::move(polygon));
        }
    }
    return all;
}

// Keeps one feature for each top-level geometry and accepts line strings. The SRID reaches the
// layer through the report.
Layer ReadWktLayer(const std::string& text, const WktReadOptions& options)
{
    WktReader reader(text, options);
    Layer layer;
    layer.features = reader.ReadAll(true);
    if (options.report != nullptr)
    {
        layer.srid = options.report->srid;
    }
    return layer;
}

// With decimals of 0 or more, rounds to that many places and drops trailing zeros; a negative
// value asks for the shortest text that reads back as the same double.
std::string FormatNumber(double value, int decimals)
{
    // Negative zero compares equal to zero, so it is written without a sign too.
    if (value == 0.0)
    {
        return "0";
    }
    char buffer[64];
    if (decimals >= 0)
    {
        // A large value with many decimals may not fit a fixed buffer: ask for the length first.
        const int precision = decimals > 30 ? 30 : decimals;
        const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
        // One character more than the length, for the terminator that snprintf writes; pop_back
        // then removes it.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(&text[0], text.size(), "%.*f", precision, value);
        text.pop_back();
        // Zeros go only when there is a decimal point, so 100 with no decimals keeps its zeros.
        // With three decimals 2.5 is printed as "2.500" and cut to "2.5", and 3 loses its point as
        // well.
        if (text.find('.') != std::string::npos)
        {
            while (text.back() == '0')
            {
                text.pop_back();
            }
            if (text.back() == '.')
            {
                text.pop_back();
            }
        }
        // A small negative value can round to zero: -0.001 with two decimals gives "-0.00", cut to
        // "-0".
        return text == "-0" ? "0" : text;
    }
    // Whole numbers are printed in full here, because the loop below would give 100 as "1e+02".
    // Below 1e15 there are at most 15 digits and a sign, which fit the buffer.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
    {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // The shortest %g form that reads back to the same double.
    for (int precision = 1; precision <= 17; ++precision)
    {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value)
        {
            break;
        }
    }
    return buffer;
}

// Writes a MULTIPOLYGON for any number of polygons, even one, with the outer ring first and empty
// holes left out.
std::string WriteWkt(const PolygonSet& set, int decimals)
{
    if (set.empty())
    {
        return "MULTIPOLYGON EMPTY";
    }
    std::string out = "MULTIPOLYGON (";
    for (std::size_t i = 0; i < set.size(); ++i)
    {
        if (i > 0)
        {
            out += ", ";
        }
        if (set[i].outer.empty())
        {
            // Keeps the list well formed. ReadPolygonText accepts the word in this place but adds
            // no polygon for it, so such an entry disappears when the text is read back.
            out += "EMPTY";  // a polygon without outer ring; its holes have nothing to cut
            continue;
        }
        out += '(';
        AppendRing(out, set[i].outer, decimals);
        for (const Ring& hole : set[i].holes)
        {
            if (!hole.empty())
            {
                out += ", ";
                AppendRing(out, hole, decimals);
            }
        }
        out += ')';
    }
    out += ')';
    return out;
}

}  // namespace vosta
