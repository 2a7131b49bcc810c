// The engine's operations on polygon sets in user units, for the Python module: the value
// interface's operations, and the buffer of open paths on the engine's cursor interface, each
// call with an engine of its own and settings derived from the inputs' extent unless the options
// give them, so that a call depends on its arguments alone. Calls from many threads at once are
// safe.
#ifndef VOSTA_PY_ENGINE_OPS_H
#define VOSTA_PY_ENGINE_OPS_H

#include <stdexcept>
#include <string>
#include <vector>

#include <vosta/engine_io.h>
#include <vosta/polygon_set.h>

namespace vosta_py
{

/// An open path the engine refused, with the engine's own message. (The other operations throw
/// vosta::Error of the value interface.)
class EngineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Settings of one call; a value of 0 means "derived from the inputs".
struct Options
{
    vosta::FillRule rule = vosta::FillRule::Winding;
    long long grid = 0;           // extra internal grid points per grid point (default 1)
    double dgrid = 0.0;           // grid points per user unit
    double snap = 0.0;            // nodes closer than this merge (user units)
    double arc_deviation = 0.0;   // largest deviation of arcs from the circle (user units)
    double round_factor = -1.0;   // corners whose miter lies within this times the distance stay
    double max_line_merge = 0.0;  // longest edge smoothing may create (user units)
};

enum class Boolean
{
    Union,
    Intersection,
    Difference,
    Xor
};

vosta::PolygonSet BooleanOp(Boolean op, const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            const Options& options);
/// Grown by distance > 0, shrunk by distance < 0.
vosta::PolygonSet Offset(const vosta::PolygonSet& a, double distance, const Options& options);
vosta::PolygonSet Ring(const vosta::PolygonSet& a, double width, const Options& options);
vosta::PolygonSet Smooth(const vosta::PolygonSet& a, double deviation, const Options& options);
enum class Cap
{
    Butt,
    Square,
    Round
};

/// The area within distance (> 0) of the open paths (each of at least two distinct points):
/// sides offset with the joins of Offset, ends shaped by cap, all buffers united.
vosta::PolygonSet Buffer(const std::vector<vosta::Ring>& paths, double distance, Cap cap,
                         const Options& options);
/// The union of a with itself under the even-odd rule: every point covered an odd number of
/// times, as simple rings with holes.
vosta::PolygonSet MakeValid(const vosta::PolygonSet& a, const Options& options);

}  // namespace vosta_py

#endif  // VOSTA_PY_ENGINE_OPS_H
