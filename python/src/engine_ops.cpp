/*
 * Translates the module's Options into the value interface's settings and runs one operation per
 * call. Boolean operations, offset, ring, smooth and repair go straight to the value interface
 * once ValueOptions has converted the options. Buffer drives an engine by hand: it checks the
 * paths, chooses settings from their extent, configures a local QuietEngine, feeds it point by
 * point, runs the buffer and reads the result. When the engine refuses a step or throws its own
 * error, Buffer throws EngineError with the first text the engine reported. No state outlives a
 * call.
 */
#include "engine_ops.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <vosta/engine.h>
#include <vosta/set_operations.h>

namespace vosta_py
{
namespace
{

/// An engine that prints nothing and keeps the first error it reports.
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}

    void ReportInfo(const char*) override {}
    void ReportFatal(const char* text, const char* caption) override
    {
        // Stored before the throw, because the exception carries only fixed wording and the catch
        // in Buffer prefers FirstReport.
        Keep(text, caption);
        throw Bool_Engine_Error(" Fatal Error", "Fatal Error", 9, 1);
    }
    // Only records the text and returns to the engine, so Buffer learns of such an error from a
    // return value or from ErrorCount.
    void ReportError(const char* text, const char* caption) override { Keep(text, caption); }
    const std::string& FirstReport() const { return _first; }

private:
    // Builds "caption: text": caption "Error" with text "bad point\n" is kept as "Error: bad
    // point". A null pointer counts as empty, and without a caption the text stands alone.
    void Keep(const char* text, const char* caption)
    {
        std::string report = caption != nullptr ? caption : "";
        std::string body = text != nullptr ? text : "";
        // The cast matters: std::isspace is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
        {
            body.pop_back();
        }
        report += report.empty() ? body : ": " + body;
        // Later reports are dropped, so the message names what went wrong first. An empty report
        // leaves room for the next one.
        if (_first.empty())
        {
            _first = report;
        }
    }
    std::string _first;
};

// Copies only the options that were set; the others keep the defaults of vosta::Options, so an
// unset value must never be written through as 0.
vosta::Options ValueOptions(const Options& options)
{
    vosta::Options o;
    o.fillRule = options.rule;
    if (options.grid > 0)
    {
        o.grid = options.grid;
    }
    if (options.dgrid > 0.0)
    {
        o.dgrid = options.dgrid;
    }
    if (options.snap > 0.0)
    {
        o.snap = options.snap;
    }
    if (options.arc_deviation > 0.0)
    {
        o.arcDeviation = options.arc_deviation;
    }
    // Here 0 is a real value and -1 means unset, hence >= where the other options use >.
    if (options.round_factor >= 0.0)
    {
        o.roundFactor = options.round_factor;
    }
    if (options.max_line_merge > 0.0)
    {
        o.maxLineMerge = options.max_line_merge;
    }
    return o;
}

}  // namespace

vosta::PolygonSet BooleanOp(Boolean op, const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            const Options& options)
{
    // Whatever is not one of the three tested values becomes Xor, so a new enumerator needs its
    // own branch here.
    const vosta::BooleanOperation operation =
        op == Boolean::Union          ? vosta::BooleanOperation::Union
        : op == Boolean::Intersection ? vosta::BooleanOperation::Intersection
        : op == Boolean::Difference   ? vosta::BooleanOperation::Difference
                                      : vosta::BooleanOperation::Xor;
    return vosta::Boolean(operation, a, b, ValueOptions(options));
}

vosta::PolygonSet Offset(const vosta::PolygonSet& a, double distance, const Options& options)
{
    return vosta::Offset(a, distance, ValueOptions(options));
}

vosta::PolygonSet Ring(const vosta::PolygonSet& a, double width, const Options& options)
{
    return vosta::MakeRing(a, width, ValueOptions(options));
}

vosta::PolygonSet Smooth(const vosta::PolygonSet& a, double deviation, const Options& options)
{
    return vosta::Smooth(a, deviation, ValueOptions(options));
}

vosta::PolygonSet Buffer(const std::vector<vosta::Ring>& paths, double distance, Cap cap,
                         const Options& options)
{
    // Written as a negation so that NaN, which fails every comparison, is refused along with 0 and
    // negative distances.
    if (!(distance > 0.0))
    {
        throw EngineError("the distance of buffer must be greater than 0");
    }
    // The paths' points decide the default grid as a polygon's would.
    vosta::PolygonSet points;
    for (const vosta::Ring& path : paths)
    {
        vosta::Polygon carrier;
        carrier.outer = path;
        points.push_back(std::move(carrier));
    }
    // The distance is added to the extent because the buffer's outline lies outside the input
    // points.
    const vosta::EngineSettings s =
        vosta::ChooseSettings(ValueOptions(options), vosta::Extent(points) + distance, distance);
    // Pointers into the caller's paths, which stay unchanged for the whole call; no points are
    // copied.
    std::vector<const vosta::Ring*> used;
    for (const vosta::Ring& path : paths)
    {
        if (path.empty())
        {
            continue;  // an empty line string covers nothing
        }
        // Looks for a point that differs from the first. (1,1),(1,1) and a lone point are refused,
        // while (1,1),(1,1),(2,1) passes. One such path fails the whole call.
        if (std::find_if(path.begin(), path.end(),
                         [&path](const vosta::PointD& p)
                         { return p != path.front(); }) == path.end())
        {
            throw EngineError("a path needs at least two distinct points");
        }
        used.push_back(&path);
    }
    // With nothing but empty paths the answer is the empty set, and no engine is created.
    if (used.empty())
    {
        return vosta::PolygonSet();
    }
    QuietEngine engine;
    engine.ConfigureMarge(s.snap);
    engine.ConfigureGrid(s.grid);
    engine.ConfigureDGrid(s.dgrid);
    // The buffer distance reaches the engine here, as the correction factor; BufferPaths below is
    // given only the cap shape.
    engine.ConfigureCorrectionFactor(distance);
    engine.ConfigureCorrectionAber(s.arcDeviation);
    engine.ConfigureSmoothAber(s.smoothDeviation);
    engine.ConfigureMaxLineMerge(s.maxLineMerge);
    engine.ConfigureRoundFactor(s.roundFactor);
    try
    {
        for (const vosta::Ring* path : used)
        {
            engine.BeginInputPath();
            for (const vosta::PointD& p : *path)
            {
                // A refusal need not come with a report, so a fixed message stands in when
                // FirstReport is empty.
                if (!engine.AddInputPoint(p.x, p.y))
                {
                    throw EngineError(engine.FirstReport().empty()
                                          ? "the engine refused a point of a path"
                                          : engine.FirstReport());
                }
            }
            if (!engine.EndInputPath())
            {
                throw EngineError(engine.FirstReport().empty() ? "the engine refused a path"
                                                               : engine.FirstReport());
            }
        }
        const PathCap engineCap = cap == Cap::Butt     ? PATH_CAP_BUTT
                                  : cap == Cap::Square ? PATH_CAP_SQUARE
                                                       : PATH_CAP_ROUND;
        if (!engine.BufferPaths(engineCap))
        {
            throw EngineError(engine.FirstReport().empty() ? "the engine refused the buffer"
                                                           : engine.FirstReport());
        }
        // An error reported through ReportError does not throw, so the count is compared around
        // ReadResults; if it changed, the result is discarded.
        const int before = engine.ErrorCount();
        vosta::PolygonSet result = vosta::ReadResults(engine);
        if (engine.ErrorCount() != before)
        {
            throw EngineError(engine.FirstReport() + " (while the result was read)");
        }
        return result;
    }
    catch (const Bool_Engine_Error& error)
    {
        // ReportFatal's exception ends up here. The EngineErrors thrown inside the try block are
        // of another type and pass by unchanged.
        throw EngineError(engine.FirstReport().empty() ? std::string(error.what())
                                                       : engine.FirstReport());
    }
}

// Overrides the caller's fill rule on a copy and keeps the other options. Uniting with an empty
// set sends a through the engine without adding any area.
vosta::PolygonSet MakeValid(const vosta::PolygonSet& a, const Options& options)
{
    Options evenOdd = options;
    evenOdd.rule = vosta::FillRule::EvenOdd;
    return vosta::Union(a, vosta::PolygonSet(), ValueOptions(evenOdd));
}

}  // namespace vosta_py
