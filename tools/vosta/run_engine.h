// Running the engine for the vosta tool: the settings of a run, chosen from the options and the
// inputs as the value interface chooses them, and the value interface's calls with those
// settings given in full.
#pragma once

#include <string>

#include <vosta/engine.h>
#include <vosta/engine_io.h>
#include <vosta/feature.h>
#include <vosta/polygon_set.h>
#include <vosta/set_operations.h>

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
using vosta::Extent;

/// The settings for inputs of the given extent and an operation distance amount: the options
/// where given, else a grid of full precision (see kDefaultGridPoints), a snapping distance of
/// 2.5 grid points, an arc deviation of 1% of the distance (at least twice the snapping
/// distance) and a longest merge of twice the extent. The smoothing deviation is amount when
/// amountIsSmoothAber, else the arc deviation. Throws UsageError for a snapping distance below
/// one internal grid point. The value interface's ChooseSettings decides.
Settings ChooseSettings(const Options& options, double amount, bool amountIsSmoothAber,
                        double extent);

/// The decimals of the output: requested unless it is -2, else those of a power-of-ten grid, or
/// -1 (the shortest exact form).
int ChooseDecimals(int requested, double dgrid);

/// The options of the value interface that carry settings in full, with rule as the fill rule,
/// the engine's progress on the standard error stream when settings.verbose, and "vosta.log"
/// written when log.
vosta::Options ValueOptions(const Settings& settings, vosta::FillRule rule, bool log);

/// The value interface's boolean operation for an engine code from OPER_OR to OPER_B_SUB_A.
vosta::BooleanOperation BooleanOf(Operation operation);

/// Runs one operation on a and b through the value interface and returns its result: a boolean
/// operation as it is; for correction, rings and smoothing the value interface's Offset (by
/// factor), MakeRing (of width 2 * factor) and Smooth (by settings.smoothAber), which unite the
/// polygons before and after. rule is the fill rule. Throws InputError with one message beginning
/// with what on any failure. log writes "vosta.log".
vosta::PolygonSet RunEngine(const Settings& settings, Operation operation, double factor,
                            const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            vosta::FillRule rule, const std::string& what, bool log);

/// The number of polygons of set with a positive area that the grid and the snapping distance of
/// settings remove entirely: each polygon that is thin enough for it is united on its own on a
/// quiet engine, and counted when nothing is left of it.
int CountPolygonsLostToSnapping(const Settings& settings, const vosta::PolygonSet& set,
                                vosta::FillRule rule);

/// Runs call (a value interface call) and returns its result; its vosta::Error becomes an
/// InputError "<what> failed: <message>".
template <class Call>
vosta::PolygonSet RunValueCall(const std::string& what, Call call);

/// Buffers the paths by distance with the given ends in one engine run (the corners follow the
/// settings' round factor and arc deviation) and returns the united buffers. Throws InputError
/// with one message beginning with what on any failure.
vosta::PolygonSet RunBuffer(const Settings& settings, double distance,
                            const std::vector<vosta::Path>& lines, PathCap cap,
                            const std::string& what, bool log);

}  // namespace vosta::tool

#include "errors.h"

template <class Call>
vosta::PolygonSet vosta::tool::RunValueCall(const std::string& what, Call call)
{
    try
    {
        return call();
    }
    catch (const vosta::Error& error)
    {
        throw InputError{what + " failed: " + error.what()};
    }
}
