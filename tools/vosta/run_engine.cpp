/*
 * Translates between the tool's settings and the geometry library's options, and runs single
 * operations with them. ChooseSettings comes first: it passes on what the user gave and lets the
 * library settle the rest from the extent and the amount. The Settings it returns then go into
 * RunEngine and RunBuffer, which turn them back into library options with ValueOptions for each
 * call. CountPolygonsLostToSnapping uses RunEngine for trial runs on single polygons.
 */
#include "run_engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include <vosta/wkt.h>

#include "errors.h"

namespace vosta::tool
{

Settings ChooseSettings(const Options& options, double amount, bool amountIsSmoothAber,
                        double extent)
{
    vosta::Options given;
    given.grid = options.grid;
    // Values that are 0 or negative here are the marks for "not given". They are not copied, so
    // the library's own defaults stay in place for them; grid and roundFactor have real defaults
    // and are always copied.
    if (options.dgrid > 0.0)
    {
        given.dgrid = options.dgrid;
    }
    if (options.snap > 0.0)
    {
        given.snap = options.snap;
    }
    if (options.arcDeviation > 0.0)
    {
        given.arcDeviation = options.arcDeviation;
    }
    given.roundFactor = options.roundFactor;
    if (options.maxLineMerge > 0.0)
    {
        given.maxLineMerge = options.maxLineMerge;
    }
    vosta::EngineSettings chosen;
    try
    {
        chosen = vosta::ChooseSettings(given, extent, amount, amountIsSmoothAber);
    }
    catch (const vosta::Error& error)
    {
        // A refusal by the library is reported as a usage error, since the values it judged come
        // from the command line.
        throw UsageError{error.what()};
    }
    Settings settings;
    settings.grid = chosen.grid;
    settings.dgrid = chosen.dgrid;
    settings.snap = chosen.snap;
    settings.roundFactor = chosen.roundFactor;
    // The two sides use different names: the library's arcDeviation is kept as correctionAber and
    // its smoothDeviation as smoothAber. ValueOptions maps the first one back.
    settings.correctionAber = chosen.arcDeviation;
    settings.smoothAber = chosen.smoothDeviation;
    settings.maxLineMerge = chosen.maxLineMerge;
    settings.verbose = options.verbose;
    return settings;
}

// Runs a union of each doubtful polygon with an empty set and counts those whose result is empty.
// Each polygon is tried alone, so its neighbours cannot hide that it vanished.
int CountPolygonsLostToSnapping(const Settings& settings, const vosta::PolygonSet& set,
                                vosta::FillRule rule)
{
    // The trial runs work on a copy with verbose off, or each of them would print its own
    // progress.
    Settings quiet = settings;
    quiet.verbose = false;
    int lost = 0;
    for (const vosta::Polygon& polygon : set)
    {
        const double area = vosta::PolygonArea(polygon);
        // Polygons without a positive area have nothing to lose and are not counted; written this
        // way, the test skips a NaN area too.
        if (!(area > 0.0))
        {
            continue;
        }
        // Snapping moves nodes by less than the snapping distance and the output truncates to
        // the grid step, so a polygon covering more than its outline times twice their sum
        // cannot vanish; only the thinner ones are tried.
        double outline = 0.0;
        for (std::size_t i = 0; i < polygon.outer.size(); ++i)
        {
            const vosta::PointD& p = polygon.outer[i];
            // The modulo joins the last point to the first, so the closing edge counts towards the
            // outline.
            const vosta::PointD& q = polygon.outer[(i + 1) % polygon.outer.size()];
            outline += std::hypot(q.x - p.x, q.y - p.y);
        }
        // With snap 1 and dgrid 1 the sum is 2. A square of side 100 has area 10000 against 2 *
        // 400 * 2 = 1600 and is skipped; one of side 10 has 100 against 2 * 40 * 2 = 160 and is
        // tried.
        if (area > 2.0 * outline * (settings.snap + 1.0 / settings.dgrid))
        {
            continue;
        }
        try
        {
            const vosta::PolygonSet alone(1, polygon);
            if (RunEngine(quiet, OPER_OR, 0.0, alone, vosta::PolygonSet(), rule,
                          "checking an input polygon", false)
                    .empty())
            {
                ++lost;
            }
        }
        catch (const InputError&)
        {
            // The run itself reports what is wrong with the input.
        }
    }
    return lost;
}

int ChooseDecimals(int requested, double dgrid)
{
    // Only -2 asks for a choice; any other number is returned unchanged.
    if (requested != -2)
    {
        return requested;
    }
    const double d = std::log10(dgrid);
    // Only a dgrid that is a power of ten from 1 to 1e17 gives a fixed number of decimals: 1000
    // gives 3, while 250 has a logarithm of about 2.4 and gives -1. The small tolerance absorbs
    // rounding in log10.
    return (std::fabs(d - std::round(d)) < 1e-9 && d >= 0.0 && d <= 17.0)
               ? static_cast<int>(std::round(d))
               : -1;
}

vosta::BooleanOperation BooleanOf(Operation operation)
{
    switch (operation)
    {
        case OPER_AND:
            return vosta::BooleanOperation::Intersection;
        case OPER_EXOR:
            return vosta::BooleanOperation::Xor;
        case OPER_A_SUB_B:
            return vosta::BooleanOperation::Difference;
        case OPER_B_SUB_A:
            return vosta::BooleanOperation::ReverseDifference;
        // Any other operation also ends up as a union, so callers must sort out offset, ring and
        // smoothing before they ask.
        default:
            return vosta::BooleanOperation::Union;
    }
}

vosta::Options ValueOptions(const Settings& settings, vosta::FillRule rule, bool log)
{
    vosta::Options options;
    options.fillRule = rule;
    options.grid = settings.grid;
    options.dgrid = settings.dgrid;
    options.snap = settings.snap;
    options.arcDeviation = settings.correctionAber;
    options.roundFactor = settings.roundFactor;
    options.maxLineMerge = settings.maxLineMerge;
    if (settings.verbose)
    {
        // Progress goes to the standard error stream, so it does not mix with a result written to
        // the standard output.
        options.progress = [](const char* text) { std::fprintf(stderr, "%s\n", text); };
    }
    options.log = log;
    return options;
}

// Each call has an engine of its own, and engines keep their state per thread: calls from the
// threads of -j run at once.
vosta::PolygonSet RunEngine(const Settings& settings, Operation operation, double factor,
                            const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            vosta::FillRule rule, const std::string& what, bool log)
{
    const vosta::Options options = ValueOptions(settings, rule, log);
    return RunValueCall(what,
                        [&]
                        {
                            // The meaning of factor depends on the operation: a signed distance
                            // for Offset, half the width for MakeRing, and unused by Smooth and
                            // the Boolean operations. A ring of width 4 therefore needs a factor
                            // of 2, which is doubled back to 4. The set b matters only in the
                            // default case.
                            switch (operation)
                            {
                                case OPER_CORRECTION:
                                    return vosta::Offset(a, factor, options);
                                case OPER_MAKERING:
                                    return vosta::MakeRing(a, 2.0 * factor, options);
                                case OPER_SMOOTHEN:
                                    return vosta::Smooth(a, settings.smoothAber, options);
                                default:
                                    return vosta::Boolean(BooleanOf(operation), a, b, options);
                            }
                        });
}

vosta::PolygonSet RunBuffer(const Settings& settings, double distance,
                            const std::vector<vosta::Path>& lines, PathCap cap,
                            const std::string& what, bool log)
{
    // The fill rule is fixed to winding here, so a caller's choice of rule has no effect on
    // buffers.
    const vosta::Options options = ValueOptions(settings, vosta::FillRule::Winding, log);
    // Any cap other than butt and square becomes round.
    const vosta::Cap valueCap = cap == PATH_CAP_BUTT     ? vosta::Cap::Butt
                                : cap == PATH_CAP_SQUARE ? vosta::Cap::Square
                                                         : vosta::Cap::Round;
    return RunValueCall(what, [&] { return vosta::Buffer(lines, distance, valueCap, options); });
}

}  // namespace vosta::tool
