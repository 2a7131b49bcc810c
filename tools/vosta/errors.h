// The two kinds of failure of the vosta tool and the limits shared by its parts.
#pragma once

#include <string>

#include <vosta/point.h>
#include <vosta/set_operations.h>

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
/// holding integers exactly, and the reader's own default limit (the value interface's).
constexpr double kMaxUserValue = vosta::kMaxUserValue;

/// The default grid maps the inputs' extent plus the distance to at most this many internal grid
/// points (the value interface's, which chooses the settings).
constexpr double kDefaultGridPoints = vosta::kDefaultGridPoints;

/// With an explicit grid, coordinates must stay within half the safe range, leaving room for the
/// margins and distances that the engine adds to them.
constexpr double kExplicitGridPoints = static_cast<double>(VOSTA_MAX_COORD) / 2.0;

}  // namespace vosta::tool
