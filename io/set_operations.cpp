/*
 * Runs polygon operations by filling a fresh engine for each step, executing one operation and
 * reading the polygons back. The public calls check their amounts and derive the engine settings
 * from the options and the largest coordinate. Two-input operations then go through Run once;
 * one-input operations go through RunOnUnited, which may add a union before and after. Buffer
 * drives the engine itself, since it feeds paths instead of polygons. CallEngine keeps the first
 * error report, so that an engine fault reaches the caller as an Error with that text.
 */
#include "set_operations.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <vosta/engine.h>
#include "wkt.h"

namespace vosta
{

namespace
{

/// An engine that prints nothing: progress goes to the caller's callback, and the first error
/// reported is kept as the message of the call.
class CallEngine : public Bool_Engine
{
public:
    CallEngine(bool log, const std::function<void(const char*)>& progress)
        : Bool_Engine(log), m_progress(progress)
    {
    }

    void ReportInfo(const char* text) override
    {
        // Calling an empty std::function would throw, hence the test. A null text reaches the
        // callback as an empty string.
        if (m_progress)
        {
            m_progress(text != nullptr ? text : "");
        }
        LogText(text);
    }
    void ReportError(const char* text, const char* caption) override { Keep(text, caption); }
    // Ends the operation by throwing. Run and Buffer catch the exception and turn it into Error,
    // taking the text from FirstReport.
    void ReportFatal(const char* text, const char* caption) override
    {
        Keep(text, caption);
        throw Bool_Engine_Error(" Fatal Error", "Fatal Error", 9, 1, m_first.c_str());
    }

    /// The first error reported, as "caption: text", or empty.
    const std::string& FirstReport() const { return m_first; }

private:
    // Joins caption and text and trims white space at the end: "Error" and "bad point\n" give
    // "Error: bad point". With no caption the text stands alone. The log gets the text untrimmed.
    void Keep(const char* text, const char* caption)
    {
        std::string report = caption != nullptr ? caption : "";
        std::string body = text != nullptr ? text : "";
        while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
        {
            body.pop_back();
        }
        report += report.empty() ? body : ": " + body;
        // Later reports may be mere consequences of the first, so they do not replace it.
        if (m_first.empty())
        {
            m_first = report;
        }
        LogTextPair("FATAL ERROR: ", text != nullptr ? text : "");
    }

    std::function<void(const char*)> m_progress;
    std::string m_first;
};

std::string Number(double value)
{
    return FormatNumber(value);
}

/// Refuses a value that the engine cannot use as a distance.
void CheckAmount(double value, const char* name, bool negativeAllowed, bool zeroAllowed)
{
    // A NaN fails the isfinite test. Offset allows negative values and 0, Smooth allows 0,
    // MakeRing and Buffer neither: a width of 0 is refused as having to be "greater than 0".
    const bool ok = std::isfinite(value) && std::fabs(value) <= kMaxUserValue &&
                    (negativeAllowed || value >= 0.0) && (zeroAllowed || value != 0.0);
    if (!ok)
    {
        throw Error(std::string("the ") + name + " " + Number(value) + " must be " +
                    (negativeAllowed ? "finite"
                     : zeroAllowed   ? "0 or more"
                                     : "greater than 0") +
                    " and at most " + Number(kMaxUserValue) + " in absolute value");
    }
}

/// Number of points of a ring once repeated neighbours (and a repeated closing point) are left
/// out.
std::size_t DistinctPoints(const Ring& ring)
{
    // Counts the places where a point differs from the next one, the last being compared with the
    // first. A, A, B, C, A gives 3: the steps A to B, B to C and C to A. Equal points that are not
    // neighbours both count.
    std::size_t count = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        if (ring[i] != ring[(i + 1) % ring.size()])
        {
            ++count;
        }
    }
    // When the points are all equal no step differs and count is 0, yet there is one distinct
    // point; 0 is kept for the empty ring.
    return ring.empty() ? 0 : std::max<std::size_t>(count, 1);
}

/// Refuses rings of one or two points and finite coordinates beyond the range; an empty ring
/// stands for nothing. A coordinate that is not finite is left to the engine, which names it.
void CheckInput(const PolygonSet& set, const char* name)
{
    for (std::size_t p = 0; p < set.size(); ++p)
    {
        const Polygon& polygon = set[p];
        // Index 0 is the outer ring and r is hole r - 1, so one loop body serves both. Messages
        // count polygons and holes from 1.
        for (std::size_t r = 0; r <= polygon.holes.size(); ++r)
        {
            const Ring& ring = r == 0 ? polygon.outer : polygon.holes[r - 1];
            const std::string where =
                (r == 0 ? std::string("the outer ring") : "hole " + std::to_string(r)) +
                " of polygon " + std::to_string(p + 1) + " of " + name;
            for (const PointD& point : ring)
            {
                for (double c : {point.x, point.y})
                {
                    if (std::isfinite(c) && std::fabs(c) > kMaxUserValue)
                    {
                        throw Error("point (" + Number(point.x) + " " + Number(point.y) + ") of " +
                                    where + " lies beyond " + Number(kMaxUserValue) +
                                    " in absolute value");
                    }
                }
            }
            const std::size_t n = DistinctPoints(ring);
            // A count of 0 is an empty ring and passes.
            if (n == 1 || n == 2)
            {
                throw Error(where + " has " + std::to_string(n) +
                            " distinct point(s); a ring needs at least 3");
            }
        }
    }
}

// Must come before polygons or paths are added, as both callers do. The factor is the signed
// distance for Offset, half the width for MakeRing, the distance for Buffer and 0 for the rest.
void Configure(CallEngine& engine, const EngineSettings& s, double factor, FillRule rule)
{
    engine.ConfigureMarge(s.snap);
    engine.ConfigureGrid(s.grid);
    engine.ConfigureDGrid(s.dgrid);
    engine.ConfigureCorrectionFactor(factor);
    engine.ConfigureCorrectionAber(s.arcDeviation);
    engine.ConfigureSmoothAber(s.smoothDeviation);
    engine.ConfigureMaxLineMerge(s.maxLineMerge);
    engine.ConfigureRoundFactor(s.roundFactor);
    engine.ConfigureUseWinding(rule == FillRule::Winding);
}

/// The result of an operation that succeeded; throws Error when reading it reported an error.
PolygonSet Results(CallEngine& engine)
{
    PolygonSet result = ReadResults(engine);
    // Reading can report an error without throwing, so the report is looked at even though
    // polygons came back; they are then discarded.
    if (!engine.FirstReport().empty())
    {
        throw Error(engine.FirstReport() + " (while the result was read)");
    }
    return result;
}

/// One engine operation on a and b, with the settings given in full.
PolygonSet Run(const EngineSettings& s, Operation operation, double factor, const PolygonSet& a,
               const PolygonSet& b, FillRule rule, const Options& options, bool log)
{
    // Lives outside the try block so that the handler can still ask it for its first report.
    CallEngine engine(log, options.progress);
    Configure(engine, s, factor, rule);
    try
    {
        std::string error;
        if (!AddPolygonSet(engine, a, GROUP_A, rule, &error) ||
            !AddPolygonSet(engine, b, GROUP_B, rule, &error))
        {
            // The engine's own report is preferred, as it comes from where the fault arose; the
            // text from AddPolygonSet is the fallback.
            throw Error(engine.FirstReport().empty() ? error : engine.FirstReport());
        }
        if (!engine.ExecuteOperation(operation))
        {
            throw Error(engine.FirstReport().empty() ? "the engine refused the operation"
                                                     : engine.FirstReport());
        }
        return Results(engine);
    }
    catch (const Bool_Engine_Error& error)
    {
        throw Error(engine.FirstReport().empty() ? std::string(error.what())
                                                 : engine.FirstReport());
    }
}

/// The one-input operations: the polygons united first (so that overlapping polygons act as one
/// and the fill rule has its meaning), the operation, and the result united again where its
/// polygons may overlap. Only the operation itself writes the log.
PolygonSet RunOnUnited(Operation operation, double factor, const EngineSettings& s,
                       bool uniteResult, const PolygonSet& set, const Options& options)
{
    CheckInput(set, "the input");
    if (set.empty())
    {
        return PolygonSet();
    }
    const PolygonSet none;
    PolygonSet input = set;
    // The operation below runs with the winding rule. A single polygon under that rule can go in
    // as it is, but under even-odd even one polygon must first be turned into rings that mean the
    // same under winding.
    if (set.size() > 1 || options.fillRule == FillRule::EvenOdd)
    {
        input = Run(s, OPER_OR, 0.0, set, none, options.fillRule, options, false);
    }
    PolygonSet result =
        Run(s, operation, factor, input, none, FillRule::Winding, options, options.log);
    if (uniteResult && result.size() > 1)
    {
        // The first union cuts edges where polygons cross and rounds the cuts to the grid, so
        // the pieces of one edge are offset along lines up to |distance| / (piece length) grid
        // points apart: the slivers between them close at the snapping distance the engine's
        // offset takes, a billionth of the distance, far below the arc deviation.
        EngineSettings unite = s;
        // With a factor of 1000 the floor is 1e-6; a larger s.snap stays. Smooth passes a factor
        // of 0, which leaves the setting unchanged.
        unite.snap = std::max(s.snap, std::fabs(factor) * 1e-9);
        result = Run(unite, OPER_OR, 0.0, result, none, FillRule::Winding, options, false);
    }
    return result;
}

}  // namespace

// The largest absolute coordinate, not the width: points from 100 to 110 give 110, because the
// grid must hold the values themselves. Values that are not finite are skipped, as one infinity
// would spoil the scale. Empty sets give 0.
double Extent(const PolygonSet& a, const PolygonSet& b)
{
    double m = 0.0;
    for (const PolygonSet* set : {&a, &b})
    {
        for (const Polygon& polygon : *set)
        {
            for (std::size_t r = 0; r <= polygon.holes.size(); ++r)
            {
                for (const PointD& p : r == 0 ? polygon.outer : polygon.holes[r - 1])
                {
                    for (double c : {p.x, p.y})
                    {
                        if (std::isfinite(c))
                        {
                            m = std::max(m, std::fabs(c));
                        }
                    }
                }
            }
        }
    }
    return m;
}

// Fills the settings in order of dependence: the grid, its scale, the snapping distance from the
// grid step, then the arc deviation from that. A given option replaces its default but must pass
// the same check, so a bad value throws before an engine exists.
EngineSettings ChooseSettings(const Options& options, double extent, double amount,
                              bool amountIsSmoothDeviation)
{
    EngineSettings s;
    s.grid = options.grid.value_or(1);
    if (s.grid < 1 || s.grid > 1000000000)
    {
        throw Error("the grid factor " + std::to_string(s.grid) +
                    " must lie between 1 and 1000000000");
    }
    // Keeps the division below away from zero when the input is empty or lies at the origin.
    extent = std::max(extent, 1e-300);
    if (options.dgrid)
    {
        s.dgrid = *options.dgrid;
        // Written as negated comparisons so that a NaN, for which each comparison is false, is
        // refused too.
        if (!(s.dgrid > 0.0) || !(s.dgrid <= 1e300))
        {
            throw Error("the grid scale " + Number(s.dgrid) +
                        " must be greater than 0 and at most 1e300");
        }
    }
    else
    {
        // Picks the largest power of ten for which extent * grid * dgrid stays within
        // kDefaultGridPoints, so decimal coordinates fall on grid points. An extent ten times
        // larger lowers the exponent by one. The limits of 300 keep pow from giving infinity or 0.
        const double exponent =
            std::floor(std::log10(kDefaultGridPoints / (extent * static_cast<double>(s.grid))));
        s.dgrid = std::pow(10.0, std::min(300.0, std::max(-300.0, exponent)));
    }
    const double gridStep = 1.0 / s.dgrid;  // of the output grid, in user units
    const double internalStep = gridStep / static_cast<double>(s.grid);
    // With dgrid 1000 and grid 10 the output step is 0.001, the internal step 0.0001 and the
    // default snap 0.0025. A snap below the internal step would be less than the engine can tell
    // apart.
    s.snap = options.snap.value_or(2.5 * gridStep);
    if (!(s.snap >= internalStep) || !std::isfinite(s.snap))
    {
        throw Error("the snapping distance " + Number(s.snap) +
                    " is smaller than one internal grid point (" + Number(internalStep) +
                    ") or not finite");
    }
    s.roundFactor = options.roundFactor.value_or(1.5);
    if (!std::isfinite(s.roundFactor) || s.roundFactor < 0.0)
    {
        throw Error("the round factor " + Number(s.roundFactor) + " must be finite and 0 or more");
    }
    // One hundredth of the amount, but at least twice the snap, so that arc points are not snapped
    // together. With a snap of 0.0025, an amount of 5 gives 0.05 and an amount of 0 gives 0.005.
    s.arcDeviation = options.arcDeviation.value_or(std::max(amount * 0.01, 2.0 * s.snap));
    if (!(s.arcDeviation > 0.0) || !std::isfinite(s.arcDeviation))
    {
        throw Error("the arc deviation " + Number(s.arcDeviation) +
                    " must be finite and greater than 0");
    }
    // Smooth passes its deviation as the amount and it is used as given, even 0; the other
    // operations take the arc deviation.
    s.smoothDeviation = amountIsSmoothDeviation ? amount : s.arcDeviation;
    // Twice the extent is the longest span along an axis between -extent and extent, so by default
    // this hardly limits merging. The grid step keeps it above 0 for tiny input.
    s.maxLineMerge = options.maxLineMerge.value_or(std::max(2.0 * extent, gridStep));
    if (!(s.maxLineMerge > 0.0) || !std::isfinite(s.maxLineMerge))
    {
        throw Error("the longest merge " + Number(s.maxLineMerge) +
                    " must be finite and greater than 0");
    }
    return s;
}

// Both inputs are checked before anything else, so a bad ring in B is reported even when A is
// empty.
PolygonSet Boolean(BooleanOperation op, const PolygonSet& a, const PolygonSet& b,
                   const Options& options)
{
    CheckInput(a, "A");
    CheckInput(b, "B");
    // Returns before the operation and the options are looked at, so these are not checked when
    // both inputs are empty. One empty input still runs.
    if (a.empty() && b.empty())
    {
        return PolygonSet();
    }
    Operation operation = OPER_OR;
    switch (op)
    {
        case BooleanOperation::Union:
            operation = OPER_OR;
            break;
        case BooleanOperation::Intersection:
            operation = OPER_AND;
            break;
        case BooleanOperation::Xor:
            operation = OPER_EXOR;
            break;
        case BooleanOperation::Difference:
            operation = OPER_A_SUB_B;
            break;
        case BooleanOperation::ReverseDifference:
            operation = OPER_B_SUB_A;
            break;
        default:
            throw Error("unknown boolean operation " + std::to_string(static_cast<int>(op)));
    }
    // One extent over both inputs puts A and B on the same grid.
    const EngineSettings s = ChooseSettings(options, Extent(a, b), 0.0);
    return Run(s, operation, 0.0, a, b, options.fillRule, options, options.log);
}

PolygonSet Union(const PolygonSet& a, const PolygonSet& b, const Options& options)
{
    return Boolean(BooleanOperation::Union, a, b, options);
}

PolygonSet Intersection(const PolygonSet& a, const PolygonSet& b, const Options& options)
{
    return Boolean(BooleanOperation::Intersection, a, b, options);
}

PolygonSet Difference(const PolygonSet& a, const PolygonSet& b, const Options& options)
{
    return Boolean(BooleanOperation::Difference, a, b, options);
}

PolygonSet Xor(const PolygonSet& a, const PolygonSet& b, const Options& options)
{
    return Boolean(BooleanOperation::Xor, a, b, options);
}

// Grows the polygons for a positive distance and shrinks them for a negative one.
PolygonSet Offset(const PolygonSet& set, double distance, const Options& options)
{
    CheckAmount(distance, "distance", true, true);
    const double amount = std::fabs(distance);
    // The result may reach amount beyond the input, so the grid is sized for that: coordinates up
    // to 100 and a distance of 5 give an extent of 105.
    const EngineSettings s = ChooseSettings(options, Extent(set) + amount, amount);
    // Grown polygons may come to overlap and are united again; shrunk ones cannot, so a negative
    // distance skips that step.
    return RunOnUnited(OPER_CORRECTION, distance, s, distance >= 0.0, set, options);
}

PolygonSet MakeRing(const PolygonSet& set, double width, const Options& options)
{
    CheckAmount(width, "width", false, false);
    const EngineSettings s = ChooseSettings(options, Extent(set) + width, width);
    // The engine takes half of the width, 2 for a width of 4, while the settings come from the
    // full width.
    return RunOnUnited(OPER_MAKERING, width / 2.0, s, true, set, options);
}

// Feeds the paths to one engine, so their buffers are worked out together on a common grid. The
// fill rule of the options is not used; the engine is set to winding.
PolygonSet Buffer(const std::vector<Path>& paths, double distance, Cap cap, const Options& options)
{
    CheckAmount(distance, "distance", false, false);
    double extent = 0.0;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        // Used for counting; the engine later gets the path as given. Unlike in a ring, the last
        // point is not compared with the first: A, B, A has three points and A, A has one.
        Ring distinct;
        for (const PointD& p : paths[i])
        {
            for (double c : {p.x, p.y})
            {
                // Values that are not finite are refused here, while CheckInput leaves them to the
                // engine.
                if (!std::isfinite(c) || std::fabs(c) > kMaxUserValue)
                {
                    throw Error("point (" + Number(p.x) + " " + Number(p.y) + ") of path " +
                                std::to_string(i + 1) + " is not finite or lies beyond " +
                                Number(kMaxUserValue) + " in absolute value");
                }
                extent = std::max(extent, std::fabs(c));
            }
            if (distinct.empty() || distinct.back() != p)
            {
                distinct.push_back(p);
            }
        }
        if (distinct.size() < 2)
        {
            throw Error("path " + std::to_string(i + 1) + " has " +
                        std::to_string(distinct.size()) +
                        " distinct point(s); a path needs at least 2");
        }
    }
    // Comes after the check of the distance but before the cap and the settings are looked at.
    if (paths.empty())
    {
        return PolygonSet();
    }
    PathCap engineCap = PATH_CAP_ROUND;
    switch (cap)
    {
        case Cap::Butt:
            engineCap = PATH_CAP_BUTT;
            break;
        case Cap::Square:
            engineCap = PATH_CAP_SQUARE;
            break;
        case Cap::Round:
            engineCap = PATH_CAP_ROUND;
            break;
        default:
            throw Error("unknown cap " + std::to_string(static_cast<int>(cap)));
    }
    // The buffer reaches at least distance beyond the paths, so the extent is widened by it before
    // the grid is chosen.
    const EngineSettings s = ChooseSettings(options, extent + distance, distance);
    CallEngine engine(options.log, options.progress);
    Configure(engine, s, distance, FillRule::Winding);
    try
    {
        for (const Path& path : paths)
        {
            engine.BeginInputPath();
            for (const PointD& p : path)
            {
                if (!engine.AddInputPoint(p.x, p.y))
                {
                    throw Error(engine.FirstReport());
                }
            }
            if (!engine.EndInputPath())
            {
                throw Error(engine.FirstReport());
            }
        }
        if (!engine.BufferPaths(engineCap))
        {
            throw Error(engine.FirstReport().empty() ? "the engine refused the buffer"
                                                     : engine.FirstReport());
        }
        return Results(engine);
    }
    catch (const Bool_Engine_Error& error)
    {
        throw Error(engine.FirstReport().empty() ? std::string(error.what())
                                                 : engine.FirstReport());
    }
}

PolygonSet Smooth(const PolygonSet& set, double deviation, const Options& options)
{
    CheckAmount(deviation, "deviation", false, true);
    // The final true makes deviation the smoothing tolerance itself. It also feeds the default arc
    // deviation, which stays above 0 for a deviation of 0 because of its floor of twice the snap.
    const EngineSettings s = ChooseSettings(options, Extent(set) + deviation, deviation, true);
    // Neighbouring polygons, each smoothed on its own, may come to overlap: united again.
    return RunOnUnited(OPER_SMOOTHEN, 0.0, s, true, set, options);
}

}  // namespace vosta
