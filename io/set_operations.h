// The engine's operations on polygon sets, as values in and values out:
//
//     vosta::PolygonSet a = {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {}}};
//     vosta::PolygonSet b = {{{{5, 5}, {5, 15}, {15, 15}, {15, 5}}, {}}};
//     vosta::PolygonSet u = vosta::Union(a, b);  // one polygon of area 175
//
// Every call builds an engine of its own, chooses the settings that Options leaves open from the
// inputs' extent (as the vosta tool does), runs the operation and returns the result: valid
// polygons, each an outer ring (clockwise, Y up) with its holes (anticlockwise) as rings of their
// own. Nothing is printed and no file is written unless Options asks for progress or for a log.
// Calls from any number of threads at once are safe (a log, with its one fixed file name, is for
// one call at a time). Failures throw vosta::Error with the engine's own message.
#ifndef VOSTA_SET_OPERATIONS_H
#define VOSTA_SET_OPERATIONS_H

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine_io.h"
#include "feature.h"
#include "polygon_set.h"

namespace vosta
{

/// A failed operation: bad input (a coordinate that is not finite or beyond the range, a ring of
/// fewer than 3 points), unusable settings, or an error the engine reported. what() is the
/// message, in the engine's words where the engine found the fault.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Largest absolute coordinate, distance, width or deviation accepted, in user units.
constexpr double kMaxUserValue = 1e15;

/// The default grid maps the extent to at most this many internal grid points: 2^10 below the
/// engine's safe range of 2^60, which leaves room for the margins and distances the engine adds,
/// and in which the engine's floating-point steps (line parameters, the sweep order, arcs) still
/// resolve a fraction of a grid point. A coarser default would merge whole polygons of ordinary
/// size into nothing when the extent is large.
constexpr double kDefaultGridPoints = 1125899906842624.0;  // 2^50

/// How a call runs. Every engine setting is optional: left open, it is chosen from the extent of
/// the inputs (their largest absolute coordinate, plus the distance of Offset and MakeRing).
struct Options
{
    /// How overlapping polygons of one input count: Winding (filled where any covers) or EvenOdd
    /// (where an odd number cover). Holes are holes under both rules.
    FillRule fillRule = FillRule::Winding;

    /// Grid points per user unit; results are multiples of 1 / dgrid. Default: the largest power
    /// of ten that keeps the extent within 2^50 internal grid points.
    std::optional<double> dgrid;
    /// Extra internal grid points per grid point (1 or more), cut off again in the results.
    /// Default 1.
    std::optional<long long> grid;
    /// Snapping distance: points closer than this merge. At least one internal grid point.
    /// Default 2.5 grid points.
    std::optional<double> snap;
    /// Largest deviation of the arcs of Offset and MakeRing from the true circle. Default 1% of
    /// the distance, at least twice the snapping distance.
    std::optional<double> arcDeviation;
    /// Outer corners of Offset and MakeRing whose miter point lies within this factor times the
    /// distance stay pointed; the others are rounded (0 rounds every corner). Default 1.5.
    std::optional<double> roundFactor;
    /// Longest edge that Smooth may make by merging edges. Default twice the extent.
    std::optional<double> maxLineMerge;

    /// Receives the engine's progress texts ("Performing Boolean Operation", ...). Default: none.
    std::function<void(const char* text)> progress;
    /// Writes the engine's log of the operation into "vosta.log" in the current directory.
    bool log = false;
};

/// The engine settings of one call, in user units.
struct EngineSettings
{
    long long grid = 1;
    double dgrid = 1.0;
    double snap = 0.0;
    double arcDeviation = 0.0;
    double roundFactor = 1.5;
    double smoothDeviation = 0.0;
    double maxLineMerge = 0.0;
};

/// The settings for inputs of the given extent (largest absolute coordinate, plus the distance)
/// and an operation distance amount (0 for boolean operations): the values options gives, the
/// defaults described at Options for the others. smoothDeviation is amount when
/// amountIsSmoothDeviation, else the arc deviation. Throws Error for unusable values.
EngineSettings ChooseSettings(const Options& options, double extent, double amount,
                              bool amountIsSmoothDeviation = false);

/// The largest absolute coordinate of the sets, 0 when they hold no point.
double Extent(const PolygonSet& a, const PolygonSet& b = PolygonSet());

/// The boolean operations of two sets.
enum class BooleanOperation
{
    Union,              // A or B
    Intersection,       // A and B
    Xor,                // A or B, but not both
    Difference,         // A minus B
    ReverseDifference,  // B minus A
};

/// The boolean operation op of a and b; overlapping polygons of one set count by the fill rule.
PolygonSet Boolean(BooleanOperation op, const PolygonSet& a, const PolygonSet& b,
                   const Options& options = Options());

PolygonSet Union(const PolygonSet& a, const PolygonSet& b, const Options& options = Options());
PolygonSet Intersection(const PolygonSet& a, const PolygonSet& b,
                        const Options& options = Options());
/// a minus b.
PolygonSet Difference(const PolygonSet& a, const PolygonSet& b, const Options& options = Options());
PolygonSet Xor(const PolygonSet& a, const PolygonSet& b, const Options& options = Options());

/// The polygons of set grown by distance (shrunk when it is negative), with arcs at the outer
/// corners. The polygons are first united (by the fill rule); grown polygons that meet are united
/// again (also for a distance of 0, which gives the union).
PolygonSet Offset(const PolygonSet& set, double distance, const Options& options = Options());

/// A band of the given width (greater than 0) centred on the outline of every polygon of set;
/// the polygons are first united, bands that meet are united again. (The name Ring is the point
/// sequence type of polygon_set.h.)
PolygonSet MakeRing(const PolygonSet& set, double width, const Options& options = Options());

/// The polygons of set simplified: vertices that deviate less than deviation (0 or more) from a
/// straighter outline are removed. The polygons are first united, and united again where the
/// smoothed polygons come to overlap.
PolygonSet Smooth(const PolygonSet& set, double deviation, const Options& options = Options());

/// End shapes of Buffer.
enum class Cap
{
    Butt,    // square across the end point
    Square,  // square, reaching the distance beyond the end point
    Round,   // half circle around the end point
};

/// The area within distance (greater than 0) of the paths (open polylines, each of at least two
/// distinct points), their ends shaped by cap and their corners as Offset makes them; the
/// buffers of all paths united. A circuit trace, a road's centre line.
PolygonSet Buffer(const std::vector<Path>& paths, double distance, Cap cap = Cap::Round,
                  const Options& options = Options());

}  // namespace vosta

#endif  // VOSTA_SET_OPERATIONS_H
