#include "point.h"

#include <cassert>
#include <cmath>

#include "engine.h"

namespace
{
// Two's-complement wrap-around without signed overflow.
Coord WrapAdd(Coord a, Coord b)
{
    return static_cast<Coord>(static_cast<unsigned long long>(a) +
                              static_cast<unsigned long long>(b));
}
Coord WrapSub(Coord a, Coord b)
{
    return static_cast<Coord>(static_cast<unsigned long long>(a) -
                              static_cast<unsigned long long>(b));
}
Coord WrapMul(Coord a, Coord b)
{
    return static_cast<Coord>(static_cast<unsigned long long>(a) *
                              static_cast<unsigned long long>(b));
}
}  // namespace

LPoint::LPoint(const LPoint* other) : _x(0), _y(0)
{
    if (other == nullptr)
    {
        throw Bool_Engine_Error(
            "Cannot copy a NULL Point Object.\n\nCould not create a LPoint Object.",
            "Fatal Creation Error", 0, 1);
    }
    _x = other->_x;
    _y = other->_y;
}

LPoint& LPoint::operator+=(const LPoint& other)
{
    _x = WrapAdd(_x, other._x);
    _y = WrapAdd(_y, other._y);
    return *this;
}

LPoint& LPoint::operator-=(const LPoint& other)
{
    _x = WrapSub(_x, other._x);
    _y = WrapSub(_y, other._y);
    return *this;
}

LPoint& LPoint::operator*=(int factor)
{
    _x = WrapMul(_x, factor);
    _y = WrapMul(_y, factor);
    return *this;
}

// Truncates toward zero. A zero factor leaves the point unchanged (a caller error, asserted);
// the one overflowing quotient, min / -1, wraps to min like the other operators.
LPoint& LPoint::operator/=(int factor)
{
    assert(factor != 0 && "factor != 0");
    if (factor == 0)
    {
        return *this;
    }
    if (factor == -1)
    {
        _x = WrapSub(0, _x);
        _y = WrapSub(0, _y);
        return *this;
    }
    _x /= factor;
    _y /= factor;
    return *this;
}

// The differences are exact for every pair of coordinates, so a far point never wraps into the
// neighbourhood.
bool LPoint::CloseTo(LPoint other, Coord marge) const
{
    WideCoord dx = static_cast<WideCoord>(_x) - other._x;
    WideCoord dy = static_cast<WideCoord>(_y) - other._y;
    bool closeX = (dx < 0 ? -dx : dx) <= marge;
    bool closeY = (dy < 0 ? -dy : dy) <= marge;
    return closeX && closeY;
}

// Differences and marge^2 are formed exactly before the conversion to double, so large margins
// do not overflow.
bool LPoint::WithinDistance(LPoint other, Coord marge) const
{
    double dx = static_cast<double>(static_cast<WideCoord>(other._x) - _x);
    double dy = static_cast<double>(static_cast<WideCoord>(other._y) - _y);
    double margeSquared = static_cast<double>(static_cast<WideCoord>(marge) * marge);
    return margeSquared >= dx * dx + dy * dy;
}
