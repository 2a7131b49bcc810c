// Running the engine for the vosta tool: the settings of a run, chosen from the options and the
// inputs, and one engine operation on two polygon sets.
#pragma once

#include <string>

#include <vosta/engine.h>
#include <vosta/engine_io.h>
#include <vosta/polygon_set.h>

#include "options.h"

namespace vosta::tool
{

/// The engine settings of one run, in user units.
struct Settings
{
    long long grid = 1;
    double dgrid = 1.0;
    double snap = 0.0;
    double roundFactor = 1.5;
    double correctionAber = 0.0;
    double smoothAber = 0.0;
    double maxLineMerge = 0.0;
    bool verbose = false;
};

/// The largest absolute coordinate of the sets, 0 when they hold no point.
double Extent(const vosta::PolygonSet& a, const vosta::PolygonSet& b);

/// The settings for inputs of the given extent and an operation distance amount: the options
/// where given, else a grid of full precision (see kDefaultGridPoints), a snapping distance of
/// 2.5 grid points, an arc deviation of 1% of the distance (at least twice the snapping
/// distance) and a longest merge of twice the extent. The smoothing deviation is amount when
/// amountIsSmoothAber, else the arc deviation. Throws UsageError for a snapping distance below
/// one internal grid point.
Settings ChooseSettings(const Options& options, double amount, bool amountIsSmoothAber,
                        double extent);

/// The decimals of the output: requested unless it is -2, else those of a power-of-ten grid, or
/// -1 (the shortest exact form).
int ChooseDecimals(int requested, double dgrid);

/// Runs one engine operation on a and b and returns its result. rule is the engine's fill rule
/// and decides how the polygons are entered; factor is the engine's correction factor. Throws
/// InputError with one message beginning with what on any failure. log writes "vosta.log".
vosta::PolygonSet RunEngine(const Settings& settings, Operation operation, double factor,
                            const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            vosta::FillRule rule, const std::string& what, bool log);

/// The number of polygons of set with a positive area that the grid and the snapping distance of
/// settings remove entirely: each polygon that is thin enough for it is united on its own on a
/// quiet engine, and counted when nothing is left of it.
int CountPolygonsLostToSnapping(const Settings& settings, const vosta::PolygonSet& set,
                                vosta::FillRule rule);

}  // namespace vosta::tool
