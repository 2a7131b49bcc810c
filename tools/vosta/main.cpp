// vosta: runs the engine's operations on polygon files in Well-Known Text.
//
// Exit status: 0 on success, 2 for a usage error, 1 for bad input or an engine error; each failure
// prints one message on the standard error stream. Nothing is written to -o FILE or --svg FILE
// unless the whole run succeeded (see output.h).
//
// The parts: options.h (command line, usage text), operations.h (the operation table),
// input.h (input files and formats), run_engine.h (settings and the engine), output.h (atomic
// output); this file holds the main flow.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <vosta/geojson.h>
#include <vosta/ogr.h>
#include <vosta/svg.h>
#include <vosta/version.h>
#include <vosta/wkt.h>

#include "errors.h"
#include "feature_ops.h"
#include "input.h"
#include "layers.h"
#include "operations.h"
#include "options.h"
#include "output.h"
#include "run_engine.h"

namespace
{

using namespace vosta::tool;

/// The largest coordinate the reader accepts. With an explicit grid the reader refuses
/// coordinates that the grid cannot hold, so that the message names the place in the file.
double InputLimit(const Options& options, const Command& command)
{
    if (!(options.dgrid > 0.0))
    {
        return kMaxUserValue;
    }
    const double internalPerUnit = static_cast<double>(options.grid) * options.dgrid;
    const double maxAbs =
        std::min(kMaxUserValue, kExplicitGridPoints / internalPerUnit - command.amount);
    if (!(maxAbs > 0.0))
    {
        throw UsageError{"--grid " + std::to_string(options.grid) + " and --dgrid " +
                         vosta::FormatNumber(options.dgrid) + " leave no room for the coordinates" +
                         (command.info->binary ? "" : " and the distance " + command.amountText)};
    }
    return maxAbs;
}

/// The picture of the inputs and the result, with a legend naming the files and the operation.
std::string Picture(const Command& command, const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                    const vosta::PolygonSet& result)
{
    const OperationInfo& info = *command.info;
    const std::string name = info.name;
    vosta::SvgLayers layers;
    layers.a = &a;
    layers.b = info.binary ? &b : nullptr;
    layers.result = &result;
    if (info.binary)
    {
        layers.a_label = "A: " + ShownName(command.files[0]);
        layers.b_label = "B: " + ShownName(command.files[1]);
        layers.result_label = std::string("result: ") + info.formula;
        layers.title =
            "vosta " + name + " " + ShownName(command.files[0]) + " " + ShownName(command.files[1]);
    }
    else
    {
        layers.a_label = "input: " + ShownName(command.files[0]);
        layers.result_label = "result: " + name + " " + command.amountText;
        layers.title =
            "vosta " + name + " " + command.amountText + " " + ShownName(command.files[0]);
    }
    return vosta::WriteSvg(layers);
}

int Run(const std::vector<std::string>& args)
{
    const Options options = ParseOptions(args);
    if (options.help)
    {
        std::fputs(UsageText(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options.version)
    {
        std::string formats = "WKT, WKB, hex WKB";
        if (vosta::GeoJsonAvailable())
        {
            formats += ", GeoJSON";
        }
        if (vosta::OgrAvailable())
        {
            formats += ", GDAL " + vosta::OgrVersion() +
                       " (GeoPackage, Shapefile, FlatGeobuf, "
                       "DXF and the other vector formats of GDAL)";
        }
        // The first line is the version alone, as scripts read it; -v adds the formats.
        std::fputs(("vosta " VOSTA_VERSION_STRING "\n" +
                    (options.verbose ? "formats: " + formats + "\n" : std::string()))
                       .c_str(),
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options.positional.empty())
    {
        throw UsageError{"no operation given"};
    }
    if (IsFeatureCommand(options))
    {
        return RunFeatureCommand(options);
    }
    StageTimes times;
    double start = Now();
    const bool outputFile = !options.output.empty() && options.output != "-";
    if (!options.svg.empty() && outputFile && SameFile(options.svg, options.output))
    {
        throw UsageError{"-o and --svg name the same file '" + options.output + "'"};
    }
    const Command command = ParseCommand(options.positional);
    const double maxAbs = InputLimit(options, command);
    const vosta::PolygonSet a =
        ReadPolygons(command.files[0], maxAbs, options.inputFormat, options.layer);
    const vosta::PolygonSet b =
        command.files.size() > 1
            ? ReadPolygons(command.files[1], maxAbs, options.inputFormat, options.layer)
            : vosta::PolygonSet();

    const double extent = std::max(Extent(a, b) + command.amount, 1e-300);
    Job job;
    job.settings =
        ChooseSettings(options, command.amount, command.info->amountIsSmoothAber, extent);
    // An empty result must never be silent: polygons that the grid cannot hold are named.
    const int lost = CountPolygonsLostToSnapping(job.settings, a, options.rule) +
                     CountPolygonsLostToSnapping(job.settings, b, options.rule);
    if (lost > 0)
    {
        std::fprintf(stderr,
                     "vosta: warning: snapping removed %d input polygon%s of positive area "
                     "entirely (grid step %s, snapping distance %s); a finer --dgrid or a "
                     "smaller --snap keeps %s\n",
                     lost, lost == 1 ? "" : "s",
                     vosta::FormatNumber(1.0 / job.settings.dgrid).c_str(),
                     vosta::FormatNumber(job.settings.snap).c_str(), lost == 1 ? "it" : "them");
    }
    job.a = &a;
    job.b = &b;
    job.rule = options.rule;
    job.amount = command.amount;
    job.log = options.log;
    times.read = Now() - start;
    start = Now();
    vosta::Layer result;
    result.features.resize(1);
    result.features[0].polygons = command.info->run(*command.info, job);
    times.operation = Now() - start;
    start = Now();

    std::vector<OutputFile> outputs;
    if (!options.svg.empty())
    {
        outputs.push_back(
            {options.svg, Picture(command, a, b, result.features[0].polygons), false});
    }
    const int decimals = ChooseDecimals(options.decimals, job.settings.dgrid);
    WriteResult(options, result, decimals, outputs);
    times.write = Now() - start;
    if (options.time)
    {
        PrintTimes(times);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const UsageError& error)
    {
        std::fprintf(stderr, "vosta: %s\nTry 'vosta --help' for more information.\n",
                     error.message.c_str());
        return 2;
    }
    catch (const InputError& error)
    {
        std::fprintf(stderr, "vosta: %s\n", error.message.c_str());
        return 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "vosta: %s\n", error.what());
        return 1;
    }
}
