// A sparse square grid over the plane for the passes that look for links near nodes or near
// other links: cells are numbered from the lower left corner of a box, and a link is entered in
// every cell that a band around it enters.
#ifndef VOSTA_GRID_INDEX_H
#define VOSTA_GRID_INDEX_H

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "point.h"

/// Cells of one width and one height from the lower left corner of a box; Col and Row are
/// monotone in x and y, and below 2^31, so that a cell's key (Key) is unique.
class GridIndex
{
public:
    GridIndex(Coord minX, Coord maxX, Coord minY, Coord maxY, double width, double height)
        : _minX(static_cast<double>(minX)), _minY(static_cast<double>(minY))
    {
        const double spanX = static_cast<double>(maxX) - _minX + 1.0;
        const double spanY = static_cast<double>(maxY) - _minY + 1.0;
        _width = std::max({width, 1.0, spanX / kMaxIndex});
        _height = std::max({height, 1.0, spanY / kMaxIndex});
    }
    std::int64_t Col(double x) const { return Index((x - _minX) / _width); }
    std::int64_t Row(double y) const { return Index((y - _minY) / _height); }
    double ColLeft(std::int64_t c) const { return _minX + static_cast<double>(c) * _width; }
    double ColRight(std::int64_t c) const { return _minX + static_cast<double>(c + 1) * _width; }
    double Width() const { return _width; }
    static std::uint64_t Key(std::int64_t col, std::int64_t row)
    {
        return static_cast<std::uint64_t>(col) << 32 | static_cast<std::uint64_t>(row);
    }
    std::uint64_t KeyOf(Coord x, Coord y) const
    {
        return Key(Col(static_cast<double>(x)), Row(static_cast<double>(y)));
    }

    /// Calls visit(key) for every cell that the band of half height slack around the segment from
    /// (xl, yl) to (xr, yr), xl <= xr, enters; stops and returns false as soon as visit does. In
    /// one column the band is taken over the column widened by a little, so that a point that the
    /// rounding of Col puts in the column still lies inside; a vertical segment has one column.
    template <class Visit>
    bool VisitBand(Coord xl, Coord yl, Coord xr, Coord yr, double slack, Visit visit) const
    {
        const double x0 = static_cast<double>(xl);
        const double y0 = static_cast<double>(yl);
        const double x1 = static_cast<double>(xr);
        const double y1 = static_cast<double>(yr);
        const double slope = xl == xr ? 0.0 : (y1 - y0) / (x1 - x0);
        const double pad = _width * 1e-9 + 1.0;
        const std::int64_t c0 = Col(x0);
        const std::int64_t c1 = Col(x1);
        for (std::int64_t c = c0; c <= c1; ++c)
        {
            double ya = y0;
            double yb = y1;
            if (xl != xr)
            {
                const double xa = std::max(x0, ColLeft(c) - pad);
                const double xb = std::min(x1, ColRight(c) + pad);
                ya = y0 + (xa - x0) * slope;
                yb = y0 + (xb - x0) * slope;
            }
            const double fuzz = 1e-12 * (std::abs(ya) + std::abs(yb)) + slack;
            const std::int64_t r0 = Row(std::min(ya, yb) - fuzz);
            const std::int64_t r1 = Row(std::max(ya, yb) + fuzz);
            for (std::int64_t r = r0; r <= r1; ++r)
            {
                if (!visit(Key(c, r)))
                    return false;
            }
        }
        return true;
    }

private:
    static constexpr double kMaxIndex = 2147483647.0;
    static std::int64_t Index(double v)
    {
        if (!(v > 0.0))
            return 0;
        return v >= kMaxIndex ? static_cast<std::int64_t>(kMaxIndex) : static_cast<std::int64_t>(v);
    }
    double _minX, _minY, _width = 1.0, _height = 1.0;
};

#endif  // VOSTA_GRID_INDEX_H
