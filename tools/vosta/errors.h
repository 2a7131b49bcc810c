// The two kinds of failure of the vosta tool and the limits shared by its parts.
#pragma once

#include <string>

#include <vosta/point.h>

namespace vosta::tool
{

/// A wrong command line: exit status 2, with a hint to --help.
struct UsageError
{
    std::string message;
};

/// Bad input, an engine error or an output that cannot be written: exit status 1.
struct InputError
{
    std::string message;
};

/// Largest absolute coordinate and distance accepted: far below the point where doubles stop
/// holding integers exactly, and the reader's own default limit.
constexpr double kMaxUserValue = 1e15;

/// The default grid maps the inputs' extent plus the distance to at most this many internal grid
/// points: 2^10 below the engine's safe range of 2^60, which leaves room for the margins and
/// distances the engine adds, and in which the engine's floating-point steps (line parameters,
/// the sweep order, arcs) still resolve a fraction of a grid point. A coarser default would merge
/// whole polygons of ordinary size into nothing when the extent is large.
constexpr double kDefaultGridPoints = 1125899906842624.0;  // 2^50

/// With an explicit grid, coordinates must stay within half the safe range, leaving room for the
/// margins and distances that the engine adds to them.
constexpr double kExplicitGridPoints = static_cast<double>(VOSTA_MAX_COORD) / 2.0;

}  // namespace vosta::tool
