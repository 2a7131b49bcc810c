// The command line of the vosta tool: its options, parsed without side effects, and its usage
// text.
#pragma once

#include <string>
#include <vector>

#include <vosta/engine.h>
#include <vosta/engine_io.h>

namespace vosta::tool
{

/// The options as given; values the user left out keep the marks noted here and are chosen from
/// the inputs later.
struct Options
{
    std::string output;
    std::string svg;
    long long grid = 1;
    double dgrid = 0.0;  // 0: chosen from the inputs' extent
    double snap = -1.0;
    double arcDeviation = -1.0;
    double roundFactor = 1.5;
    double maxLineMerge = -1.0;
    vosta::FillRule rule = vosta::FillRule::Winding;
    PathCap cap = PATH_CAP_ROUND;  // the ends of buffered lines
    int decimals = -2;             // -2: from the grid
    bool verbose = false;
    bool log = false;
    bool help = false;
    bool version = false;
    std::string format;       // -f: the output's format
    std::string inputFormat;  // -i: the standard input's format (empty: from its content)
    std::string layer;        // --layer: the layer read from a multi-layer file
    bool each = false;        // --each: a one-input operation on every feature on its own
    std::string by;           // dissolve --by FIELD
    std::string how;          // overlay --how
    int jobs = 0;             // -j: threads; 0 for the machine's cores
    bool time = false;        // -t: times of reading, the operation and writing
    int orient = 0;           // --orient: 1 outer rings clockwise, -1 anticlockwise, 0 the format's
    std::vector<std::string> positional;  // the operation and its arguments
};

/// Parses the arguments after the program name. Throws UsageError for an unknown option, a
/// missing value or a value out of range.
Options ParseOptions(const std::vector<std::string>& args);

/// A finite number; throws UsageError naming what otherwise.
double ParseDouble(const std::string& text, const std::string& what);

/// A number greater than 0 and at most 1e15; throws UsageError naming what otherwise.
double ParsePositive(const std::string& text, const std::string& what);

/// A decimal integer that fits a long long; throws UsageError naming what otherwise.
long long ParseInteger(const std::string& text, const std::string& what);

/// True for an argument that names an option: "-x" or "--x", but not "-", nor a negative number
/// such as "-2.5" (which the distance check then refuses with a clear message).
bool IsOption(const std::string& arg);

/// The text of vosta --help.
const char* UsageText();

}  // namespace vosta::tool
