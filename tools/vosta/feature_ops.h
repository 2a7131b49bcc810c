// The operations of the vosta tool on layers of features: a one-input operation on every feature
// (--each), dissolve, overlay, the validity check and make-valid, and the measures (area,
// length, count, info); and the writing of a result layer in the format asked for.
#pragma once

#include <string>
#include <vector>

#include <vosta/feature.h>

#include "layers.h"
#include "options.h"
#include "output.h"

namespace vosta::tool
{

/// True when the command line asks for one of the operations of this file.
bool IsFeatureCommand(const Options& options);

/// Runs that operation; returns the exit status. Throws UsageError and InputError as the rest of
/// the tool does.
int RunFeatureCommand(const Options& options);

/// The format of the result: -f, else the extension of -o, else WKT.
FormatChoice OutputFormat(const Options& options);

/// Writes result (and the other outputs, such as a picture) all or nothing, in OutputFormat.
void WriteResult(const Options& options, const vosta::Layer& result, int decimals,
                 std::vector<OutputFile> outputs);

/// Seconds of the three stages of a run, printed by -t on the standard error stream.
struct StageTimes
{
    double read = 0.0;
    double operation = 0.0;
    double write = 0.0;
};
void PrintTimes(const StageTimes& times);

/// Seconds since an arbitrary start, for StageTimes.
double Now();

}  // namespace vosta::tool
