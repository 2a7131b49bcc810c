// Grid coordinates and points.
//
// Coord is a signed 64-bit grid coordinate; LPoint is a plain value of two of them. Every stored
// position in the engine is an LPoint (nodes derive from it).
//
// Safe range: the engine keeps every grid coordinate within [-VOSTA_MAX_COORD, VOSTA_MAX_COORD].
// Differences of two coordinates, a coordinate plus a margin of the same bound, and the 128-bit
// squared lengths of ShortestFirstOrder then stay far from 64-bit overflow.
#ifndef VOSTA_POINT_H
#define VOSTA_POINT_H

#include <cmath>
#include <cstdint>

typedef long long Coord;

/// Exact intermediates for differences and products of two Coord values (GCC/Clang extension).
__extension__ typedef __int128 WideCoord;
__extension__ typedef unsigned __int128 UWideCoord;

/// Largest absolute grid coordinate the engine accepts (2^60).
constexpr Coord VOSTA_MAX_COORD = Coord(1) << 60;

/// Absolute value of a 64-bit value (negation when v < 0).
inline Coord CoordAbs(Coord v)
{
    return v < 0 ? -v : v;
}

/// True when d is finite and its truncation toward zero lies within the safe range, so that
/// converting it to Coord is defined and keeps every later difference in range.
inline bool CoordFits(double d)
{
    return std::isfinite(d) && std::fabs(std::trunc(d)) <= static_cast<double>(VOSTA_MAX_COORD);
}

class LPoint
{
public:
    LPoint() : _x(0), _y(0) {}
    LPoint(Coord x, Coord y) : _x(x), _y(y) {}
    /// Copies from a pointer; a null pointer throws Bool_Engine_Error("Cannot copy a NULL Point
    /// Object.\n\nCould not create a LPoint Object.", "Fatal Creation Error", 0, 1).
    explicit LPoint(const LPoint* other);
    LPoint(const LPoint& other) = default;
    LPoint& operator=(const LPoint& other) = default;

    Coord XCoord() const { return _x; }
    Coord YCoord() const { return _y; }
    void SetXCoord(Coord x) { _x = x; }
    void SetYCoord(Coord y) { _y = y; }
    /// Writes both coordinates into out and returns it.
    LPoint GetPoint(LPoint& out) const
    {
        out._x = _x;
        out._y = _y;
        return out;
    }

    // Arithmetic wraps around (two's complement) rather than overflowing.
    LPoint& operator+=(const LPoint& other);
    LPoint& operator-=(const LPoint& other);
    LPoint& operator*=(int factor);
    LPoint& operator/=(int factor);
    bool operator==(const LPoint& other) const { return _x == other._x && _y == other._y; }
    bool operator!=(const LPoint& other) const { return !(*this == other); }

    /// Chebyshev test: |dx| <= marge and |dy| <= marge (exact, inclusive).
    bool CloseTo(LPoint other, Coord marge) const;
    /// Euclidean test in double: marge^2 >= dx^2 + dy^2 (inclusive).
    bool WithinDistance(LPoint other, Coord marge) const;

protected:
    Coord _x;
    Coord _y;
};

#endif  // VOSTA_POINT_H
