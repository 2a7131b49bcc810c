#include "run_engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include <vosta/wkt.h>

#include "errors.h"

namespace vosta::tool
{

namespace
{

/// An engine whose reports go to the standard error stream only, so that they never mix with the
/// result on the standard output. Progress is shown only with --verbose; error reports are kept
/// and the first one becomes part of the tool's one failure message.
class ToolEngine : public Bool_Engine
{
public:
    ToolEngine(bool log, bool verbose) : Bool_Engine(log), _verbose(verbose) {}

    void ReportInfo(const char* text) override
    {
        if (_verbose)
        {
            std::fprintf(stderr, "%s\n", text);
        }
        LogText(text);
    }
    void ReportFatal(const char* text, const char* caption) override
    {
        Keep(text, caption);
        throw Bool_Engine_Error(" Fatal Error", "Fatal Error", 9, 1);
    }
    void ReportError(const char* text, const char* caption) override { Keep(text, caption); }

    /// The first error reported, as "caption: text", or empty.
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
        if (_verbose)
        {
            std::fprintf(stderr, "engine %s\n", report.c_str());
        }
        LogTextPair("FATAL ERROR: ", text != nullptr ? text : "");
    }

    bool _verbose;
    std::string _first;
};

}  // namespace

double Extent(const vosta::PolygonSet& a, const vosta::PolygonSet& b)
{
    double m = 0.0;
    for (const vosta::PolygonSet* set : {&a, &b})
    {
        vosta::Box box;
        box.Add(*set);
        if (!box.empty)
        {
            m = std::max({m, std::fabs(box.minx), std::fabs(box.maxx), std::fabs(box.miny),
                          std::fabs(box.maxy)});
        }
    }
    return m;
}

Settings ChooseSettings(const Options& options, double amount, bool amountIsSmoothAber,
                        double extent)
{
    Settings settings;
    settings.grid = options.grid;
    settings.dgrid = options.dgrid;
    if (settings.dgrid <= 0.0)
    {
        const double exponent = std::floor(
            std::log10(kDefaultGridPoints / (extent * static_cast<double>(options.grid))));
        settings.dgrid = std::pow(10.0, std::min(300.0, std::max(-300.0, exponent)));
    }
    const double gridStep = 1.0 / settings.dgrid;  // of the output grid, in user units
    const double internalStep = gridStep / static_cast<double>(settings.grid);
    settings.snap = options.snap > 0.0 ? options.snap : 2.5 * gridStep;
    if (settings.snap < internalStep)
    {
        throw UsageError{"--snap " + vosta::FormatNumber(options.snap) +
                         " is smaller than one internal grid point (" +
                         vosta::FormatNumber(internalStep) + ")"};
    }
    settings.roundFactor = options.roundFactor;
    settings.correctionAber = options.arcDeviation > 0.0
                                  ? options.arcDeviation
                                  : std::max(amount * 0.01, 2.0 * settings.snap);
    settings.smoothAber = amountIsSmoothAber ? amount : settings.correctionAber;
    settings.maxLineMerge =
        options.maxLineMerge > 0.0 ? options.maxLineMerge : std::max(2.0 * extent, gridStep);
    settings.verbose = options.verbose;
    return settings;
}

int CountPolygonsLostToSnapping(const Settings& settings, const vosta::PolygonSet& set,
                                vosta::FillRule rule)
{
    Settings quiet = settings;
    quiet.verbose = false;
    int lost = 0;
    for (const vosta::Polygon& polygon : set)
    {
        const double area = vosta::PolygonArea(polygon);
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
            const vosta::PointD& q = polygon.outer[(i + 1) % polygon.outer.size()];
            outline += std::hypot(q.x - p.x, q.y - p.y);
        }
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
    if (requested != -2)
    {
        return requested;
    }
    const double d = std::log10(dgrid);
    return (std::fabs(d - std::round(d)) < 1e-9 && d >= 0.0 && d <= 17.0)
               ? static_cast<int>(std::round(d))
               : -1;
}

vosta::PolygonSet RunEngine(const Settings& settings, Operation operation, double factor,
                            const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            vosta::FillRule rule, const std::string& what, bool log)
{
    // Each call has an engine of its own, and engines keep their state per thread: calls from
    // the threads of -j run at once.
    ToolEngine engine(log, settings.verbose);
    engine.ConfigureMarge(settings.snap);
    engine.ConfigureGrid(settings.grid);
    engine.ConfigureDGrid(settings.dgrid);
    engine.ConfigureCorrectionFactor(factor);
    engine.ConfigureCorrectionAber(settings.correctionAber);
    engine.ConfigureSmoothAber(settings.smoothAber);
    engine.ConfigureMaxLineMerge(settings.maxLineMerge);
    engine.ConfigureRoundFactor(settings.roundFactor);
    engine.ConfigureUseWinding(rule == vosta::FillRule::Winding);

    const auto failed = [&](const std::string& stage)
    {
        const std::string& report = engine.FirstReport();
        return InputError{what + " failed" + stage + (report.empty() ? "" : ": " + report)};
    };
    try
    {
        std::string error;
        if (!vosta::AddPolygonSet(engine, a, GROUP_A, rule, &error) ||
            !vosta::AddPolygonSet(engine, b, GROUP_B, rule, &error))
        {
            throw InputError{
                what + " failed: " + (engine.FirstReport().empty() ? error : engine.FirstReport())};
        }
        if (!engine.ExecuteOperation(operation))
        {
            throw failed("");
        }
        const int errorsBefore = engine.ErrorCount();
        vosta::PolygonSet result = vosta::ReadResults(engine);
        if (engine.ErrorCount() != errorsBefore)
        {
            throw failed(" while its result was read");
        }
        return result;
    }
    catch (const Bool_Engine_Error& error)
    {
        const std::string& report = engine.FirstReport();
        throw InputError{what + " failed: engine error: " +
                         (report.empty() ? std::string(error.Description()) : report)};
    }
}

}  // namespace vosta::tool
