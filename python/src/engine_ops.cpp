#include "engine_ops.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <vosta/engine.h>

namespace vosta_py
{
namespace
{

/// Largest absolute coordinate and distance accepted.
const double kMaxUserValue = 1e15;
/// The default grid maps the inputs' extent to at most this many internal grid points, leaving
/// the engine's coordinates far inside its safe range.
const double kDefaultGridPoints = 1099511627776.0;  // 2^40

/// An engine that prints nothing and keeps the first error it reports.
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}

    void ReportInfo(const char*) override {}
    void ReportFatal(const char* text, const char* caption) override
    {
        Keep(text, caption);
        throw Bool_Engine_Error(" Fatal Error", "Fatal Error", 9, 1);
    }
    void ReportError(const char* text, const char* caption) override { Keep(text, caption); }
    const std::string& FirstReport() const { return _first; }

private:
    void Keep(const char* text, const char* caption)
    {
        std::string report = caption != nullptr ? caption : "";
        std::string body = text != nullptr ? text : "";
        while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
        {
            body.pop_back();
        }
        report += report.empty() ? body : ": " + body;
        if (_first.empty())
        {
            _first = report;
        }
    }
    std::string _first;
};

struct Settings
{
    long long grid = 1;
    double dgrid = 1.0;
    double snap = 0.0;
    double roundFactor = 1.5;
    double correctionAber = 0.0;
    double smoothAber = 0.0;
    double maxLineMerge = 0.0;
};

double CheckedExtent(const vosta::PolygonSet& a, const vosta::PolygonSet& b)
{
    double m = 0.0;
    const auto add = [&m](const vosta::Ring& ring)
    {
        for (const vosta::PointD& p : ring)
        {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kMaxUserValue ||
                std::fabs(p.y) > kMaxUserValue)
            {
                throw EngineError("coordinates must be finite and at most 1e15 in absolute value");
            }
            m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
        }
    };
    for (const vosta::PolygonSet* set : {&a, &b})
    {
        for (const vosta::Polygon& polygon : *set)
        {
            add(polygon.outer);
            for (const vosta::Ring& hole : polygon.holes)
            {
                add(hole);
            }
        }
    }
    return m;
}

Settings Derive(const Options& options, const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > kMaxUserValue)
    {
        throw EngineError("the distance must be finite and at most 1e15 in absolute value");
    }
    if (options.grid < 0 || options.dgrid < 0.0 || options.snap < 0.0 ||
        options.arc_deviation < 0.0 || options.max_line_merge < 0.0 ||
        !std::isfinite(options.dgrid) || !std::isfinite(options.snap) ||
        !std::isfinite(options.arc_deviation) || !std::isfinite(options.max_line_merge) ||
        !std::isfinite(options.round_factor))
    {
        throw EngineError("settings must be finite and not negative");
    }
    const double extent = std::max(CheckedExtent(a, b) + std::fabs(amount), 1e-300);
    Settings s;
    s.grid = options.grid > 0 ? options.grid : 1;
    s.dgrid = options.dgrid;
    if (s.dgrid <= 0.0)
    {
        const double exponent =
            std::floor(std::log10(kDefaultGridPoints / (extent * static_cast<double>(s.grid))));
        s.dgrid = std::pow(10.0, std::min(300.0, std::max(-300.0, exponent)));
    }
    else if (extent * s.dgrid * static_cast<double>(s.grid) >
             static_cast<double>(VOSTA_MAX_COORD) / 2.0)
    {
        throw EngineError("grid and dgrid leave no room for the coordinates");
    }
    const double gridStep = 1.0 / s.dgrid;
    const double internalStep = gridStep / static_cast<double>(s.grid);
    s.snap = options.snap > 0.0 ? options.snap : 2.5 * gridStep;
    if (s.snap < internalStep)
    {
        throw EngineError("snap is smaller than one internal grid point");
    }
    s.roundFactor = options.round_factor >= 0.0 ? options.round_factor : 1.5;
    s.correctionAber = options.arc_deviation > 0.0
                           ? options.arc_deviation
                           : std::max(std::fabs(amount) * 0.01, 2.0 * s.snap);
    s.smoothAber = s.correctionAber;
    s.maxLineMerge =
        options.max_line_merge > 0.0 ? options.max_line_merge : std::max(2.0 * extent, gridStep);
    return s;
}

void Configure(QuietEngine& engine, const Settings& s, double factor, vosta::FillRule rule)
{
    engine.ConfigureMarge(s.snap);
    engine.ConfigureGrid(s.grid);
    engine.ConfigureDGrid(s.dgrid);
    engine.ConfigureCorrectionFactor(factor);
    engine.ConfigureCorrectionAber(s.correctionAber);
    engine.ConfigureSmoothAber(s.smoothAber);
    engine.ConfigureMaxLineMerge(s.maxLineMerge);
    engine.ConfigureRoundFactor(s.roundFactor);
    engine.ConfigureUseWinding(rule == vosta::FillRule::Winding);
}

/// Reads the results; an error reported while reading fails the call.
vosta::PolygonSet Collect(QuietEngine& engine)
{
    const int before = engine.ErrorCount();
    vosta::PolygonSet result = vosta::ReadResults(engine);
    if (engine.ErrorCount() != before)
    {
        throw EngineError(engine.FirstReport());
    }
    return result;
}

vosta::PolygonSet Run(const Settings& s, Operation operation, double factor,
                      const vosta::PolygonSet& a, const vosta::PolygonSet& b, vosta::FillRule rule)
{
    QuietEngine engine;
    Configure(engine, s, factor, rule);
    try
    {
        std::string error;
        if (!vosta::AddPolygonSet(engine, a, GROUP_A, rule, &error) ||
            !vosta::AddPolygonSet(engine, b, GROUP_B, rule, &error))
        {
            throw EngineError(engine.FirstReport().empty() ? error : engine.FirstReport());
        }
        if (!engine.ExecuteOperation(operation))
        {
            throw EngineError(engine.FirstReport().empty() ? "the engine refused the operation"
                                                           : engine.FirstReport());
        }
        return Collect(engine);
    }
    catch (const Bool_Engine_Error& error)
    {
        throw EngineError(engine.FirstReport().empty() ? std::string(error.what())
                                                       : engine.FirstReport());
    }
}

/// The engine corrects, rings and smooths each polygon on its own: several polygons, or any
/// input under the even-odd rule, are united first so that overlaps act as one.
vosta::PolygonSet Prepared(const Settings& s, const vosta::PolygonSet& a, const Options& options)
{
    if (a.size() > 1 || options.rule == vosta::FillRule::EvenOdd)
    {
        return Run(s, OPER_OR, 0.0, a, vosta::PolygonSet(), options.rule);
    }
    return a;
}

vosta::PolygonSet Unite(const Settings& s, vosta::PolygonSet result)
{
    if (result.size() > 1)
    {
        return Run(s, OPER_OR, 0.0, result, vosta::PolygonSet(), vosta::FillRule::Winding);
    }
    return result;
}

}  // namespace

vosta::PolygonSet BooleanOp(Boolean op, const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            const Options& options)
{
    const Settings s = Derive(options, a, b, 0.0);
    const Operation operation = op == Boolean::Union          ? OPER_OR
                                : op == Boolean::Intersection ? OPER_AND
                                : op == Boolean::Difference   ? OPER_A_SUB_B
                                                              : OPER_EXOR;
    if (a.empty() && b.empty())
    {
        return vosta::PolygonSet();
    }
    return Run(s, operation, 0.0, a, b, options.rule);
}

vosta::PolygonSet Offset(const vosta::PolygonSet& a, double distance, const Options& options)
{
    const Settings s = Derive(options, a, vosta::PolygonSet(), distance);
    const vosta::PolygonSet input = Prepared(s, a, options);
    if (input.empty() || distance == 0.0)
    {
        return input;
    }
    vosta::PolygonSet result =
        Run(s, OPER_CORRECTION, distance, input, vosta::PolygonSet(), vosta::FillRule::Winding);
    return distance > 0.0 ? Unite(s, std::move(result)) : result;
}

vosta::PolygonSet Ring(const vosta::PolygonSet& a, double width, const Options& options)
{
    if (!(width > 0.0))
    {
        throw EngineError("the width of a ring must be greater than 0");
    }
    const Settings s = Derive(options, a, vosta::PolygonSet(), width);
    const vosta::PolygonSet input = Prepared(s, a, options);
    if (input.empty())
    {
        return input;
    }
    return Unite(s, Run(s, OPER_MAKERING, width / 2.0, input, vosta::PolygonSet(),
                        vosta::FillRule::Winding));
}

vosta::PolygonSet Smooth(const vosta::PolygonSet& a, double deviation, const Options& options)
{
    if (!(deviation >= 0.0))
    {
        throw EngineError("the deviation of smooth must be 0 or more");
    }
    Settings s = Derive(options, a, vosta::PolygonSet(), deviation);
    s.smoothAber = deviation;
    const vosta::PolygonSet input = Prepared(s, a, options);
    if (input.empty())
    {
        return input;
    }
    return Run(s, OPER_SMOOTHEN, 0.0, input, vosta::PolygonSet(), vosta::FillRule::Winding);
}

vosta::PolygonSet Buffer(const std::vector<vosta::Ring>& paths, double distance, Cap cap,
                         const Options& options)
{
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
    const Settings s = Derive(options, points, vosta::PolygonSet(), distance);
    std::vector<const vosta::Ring*> used;
    for (const vosta::Ring& path : paths)
    {
        if (path.empty())
        {
            continue;  // an empty line string covers nothing
        }
        if (std::find_if(path.begin(), path.end(),
                         [&path](const vosta::PointD& p)
                         { return p != path.front(); }) == path.end())
        {
            throw EngineError("a path needs at least two distinct points");
        }
        used.push_back(&path);
    }
    if (used.empty())
    {
        return vosta::PolygonSet();
    }
    QuietEngine engine;
    Configure(engine, s, distance, options.rule);
    try
    {
        for (const vosta::Ring* path : used)
        {
            engine.BeginInputPath();
            for (const vosta::PointD& p : *path)
            {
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
        return Collect(engine);
    }
    catch (const Bool_Engine_Error& error)
    {
        throw EngineError(engine.FirstReport().empty() ? std::string(error.what())
                                                       : engine.FirstReport());
    }
}

vosta::PolygonSet MakeValid(const vosta::PolygonSet& a, const Options& options)
{
    Options evenOdd = options;
    evenOdd.rule = vosta::FillRule::EvenOdd;
    const Settings s = Derive(evenOdd, a, vosta::PolygonSet(), 0.0);
    if (a.empty())
    {
        return a;
    }
    return Run(s, OPER_OR, 0.0, a, vosta::PolygonSet(), vosta::FillRule::EvenOdd);
}

}  // namespace vosta_py
