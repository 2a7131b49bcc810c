// vosta: runs the engine's operations on polygon files in Well-Known Text.
//
// Exit status: 0 on success, 2 for a usage error, 1 for bad input or an engine error; each failure
// prints one message on the standard error stream. Nothing is written to -o FILE unless the whole
// run succeeded (the output goes to a temporary file that is renamed at the end).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "svg.h"
#include "wkt.h"

namespace
{

const char* const kUsage =
    "usage: vosta [options] OPERATION ARGUMENTS\n"
    "\n"
    "Operations (FILE is a WKT file, or - for the standard input):\n"
    "  or  A B          union of the polygons of A and B\n"
    "  and A B          intersection\n"
    "  xor A B          exclusive or (alias: exor)\n"
    "  a-b A B          A minus B\n"
    "  b-a A B          B minus A\n"
    "  grow D A         every polygon of A grown by the distance D\n"
    "  shrink D A       every polygon of A shrunk by the distance D\n"
    "  smooth D A       every polygon of A smoothed within the deviation D\n"
    "  ring W A         a ring of width W around every polygon of A\n"
    "\n"
    "Input: POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION of those; a file may hold several.\n"
    "Output: one MULTIPOLYGON on the standard output (or into -o FILE); outer rings clockwise,\n"
    "holes anticlockwise, with Y upward.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE       write the result WKT into FILE instead of the standard output\n"
    "  --svg FILE              write a picture of A, B and the result as SVG\n"
    "  --grid N                extra integer resolution of the internal grid (default 1)\n"
    "  --dgrid F               grid points per user unit (default: a power of ten chosen from\n"
    "                          the inputs' extent so that the grid keeps full precision)\n"
    "  --snap D                snapping distance in user units: nodes closer than this merge\n"
    "                          (default 2.5 grid points)\n"
    "  --arc-deviation D       largest deviation of arcs from the true circle, user units\n"
    "                          (default 1% of the grow/shrink/ring distance)\n"
    "  --round-factor F        outer corners whose miter point lies within F times the distance\n"
    "                          stay mitred, others are rounded (default 1.5)\n"
    "  --max-line-merge L      longest edge that smoothing may create, user units (default:\n"
    "                          twice the inputs' extent)\n"
    "  --fill-rule RULE        winding (default) or evenodd: how overlapping polygons and holes\n"
    "                          of one input are counted\n"
    "  --decimals N            decimals of the output numbers (default: those of the grid)\n"
    "  --verbose               show the engine's progress texts on the standard error stream\n"
    "  --log                   write the engine's log \"vosta.log\" into the current directory\n"
    "  -h, --help              show this text\n";

/// An engine whose reports go to the standard error stream only, so that they never mix with
/// the result on the standard output.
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
        Message(text, caption);
        throw Bool_Engine_Error(" Fatal Error", "Fatal Error", 9, 1);
    }
    void ReportError(const char* text, const char* caption) override { Message(text, caption); }

private:
    void Message(const char* text, const char* caption)
    {
        std::fprintf(stderr, "vosta: engine %s: %s\n", caption, text);
        LogTextPair("FATAL ERROR: ", text);
    }

    bool _verbose;
};

struct UsageError
{
    std::string message;
};

struct InputError
{
    std::string message;
};

struct Options
{
    std::string output;
    std::string svg;
    long long grid = 1;
    double dgrid = 0.0;
    double snap = -1.0;
    double arcDeviation = -1.0;
    double roundFactor = 1.5;
    double maxLineMerge = -1.0;
    vosta::FillRule rule = vosta::FillRule::Winding;
    int decimals = -2;
    bool verbose = false;
    bool log = false;
    bool help = false;
    std::vector<std::string> positional;
};

double ParseDouble(const std::string& text, const std::string& what)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
    {
        throw UsageError{what + " must be a finite number, not '" + text + "'"};
    }
    return value;
}

long long ParseInteger(const std::string& text, const std::string& what)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE)
    {
        throw UsageError{what + " must be an integer, not '" + text + "'"};
    }
    return value;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc)
        {
            throw UsageError{std::string("option ") + argv[i] + " needs a value"};
        }
        return argv[++i];
    };
    bool onlyPositional = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (onlyPositional || arg == "-" || arg.empty() || arg[0] != '-' ||
            (arg.size() > 1 && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.')))
        {
            options.positional.push_back(arg);
        }
        else if (arg == "--")
        {
            onlyPositional = true;
        }
        else if (arg == "-h" || arg == "--help")
        {
            options.help = true;
        }
        else if (arg == "-o" || arg == "--output")
        {
            options.output = value(i);
        }
        else if (arg == "--svg")
        {
            options.svg = value(i);
        }
        else if (arg == "--grid")
        {
            options.grid = ParseInteger(value(i), "--grid");
            if (options.grid < 1)
            {
                throw UsageError{"--grid must be at least 1"};
            }
        }
        else if (arg == "--dgrid")
        {
            options.dgrid = ParseDouble(value(i), "--dgrid");
            if (options.dgrid <= 0.0)
            {
                throw UsageError{"--dgrid must be greater than 0"};
            }
        }
        else if (arg == "--snap")
        {
            options.snap = ParseDouble(value(i), "--snap");
            if (options.snap <= 0.0)
            {
                throw UsageError{"--snap must be greater than 0"};
            }
        }
        else if (arg == "--arc-deviation")
        {
            options.arcDeviation = ParseDouble(value(i), "--arc-deviation");
            if (options.arcDeviation <= 0.0)
            {
                throw UsageError{"--arc-deviation must be greater than 0"};
            }
        }
        else if (arg == "--round-factor")
        {
            options.roundFactor = ParseDouble(value(i), "--round-factor");
        }
        else if (arg == "--max-line-merge")
        {
            options.maxLineMerge = ParseDouble(value(i), "--max-line-merge");
            if (options.maxLineMerge <= 0.0)
            {
                throw UsageError{"--max-line-merge must be greater than 0"};
            }
        }
        else if (arg == "--fill-rule")
        {
            const std::string rule = value(i);
            if (rule == "winding" || rule == "nonzero")
            {
                options.rule = vosta::FillRule::Winding;
            }
            else if (rule == "evenodd" || rule == "even-odd")
            {
                options.rule = vosta::FillRule::EvenOdd;
            }
            else
            {
                throw UsageError{"--fill-rule must be winding or evenodd, not '" + rule + "'"};
            }
        }
        else if (arg == "--decimals")
        {
            const long long decimals = ParseInteger(value(i), "--decimals");
            if (decimals < 0 || decimals > 17)
            {
                throw UsageError{"--decimals must lie between 0 and 17"};
            }
            options.decimals = static_cast<int>(decimals);
        }
        else if (arg == "--verbose" || arg == "-v")
        {
            options.verbose = true;
        }
        else if (arg == "--log")
        {
            options.log = true;
        }
        else
        {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    return options;
}

/// Reads a whole file, or the standard input for "-".
std::string ReadSource(const std::string& name)
{
    std::ostringstream text;
    if (name == "-")
    {
        text << std::cin.rdbuf();
        return text.str();
    }
    std::ifstream in(name, std::ios::binary);
    if (!in)
    {
        throw InputError{name + ": cannot open: " + std::strerror(errno)};
    }
    text << in.rdbuf();
    return text.str();
}

vosta::PolygonSet ReadPolygons(const std::string& name)
{
    const std::string text = ReadSource(name);
    try
    {
        return vosta::ReadWkt(text);
    }
    catch (const vosta::WktError& error)
    {
        throw InputError{(name == "-" ? std::string("<stdin>") : name) + ":" +
                         std::to_string(error.Line()) + ":" + std::to_string(error.Column()) +
                         ": " + error.Message()};
    }
}

/// Writes text into path through a temporary file in the same directory and a rename, so that a
/// failed run leaves an existing file as it was.
void WriteFileAtomically(const std::string& path, const std::string& text)
{
    std::string pattern = path + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
    {
        throw InputError{path + ": cannot write: " + std::strerror(errno)};
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size())
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0)
        {
            ok = errno == EINTR;
        }
        else
        {
            done += static_cast<std::size_t>(n);
        }
    }
    ok = (close(fd) == 0) && ok;
    if (!ok || std::rename(name.data(), path.c_str()) != 0)
    {
        const std::string reason = std::strerror(errno);
        std::remove(name.data());
        throw InputError{path + ": cannot write: " + reason};
    }
}

/// The largest absolute coordinate of the sets (at least 1, so that an empty input has a grid).
double Extent(const std::vector<const vosta::PolygonSet*>& sets)
{
    double m = 0.0;
    for (const vosta::PolygonSet* set : sets)
    {
        vosta::Box box;
        box.Add(*set);
        if (!box.empty)
        {
            m = std::max({m, std::fabs(box.minx), std::fabs(box.maxx), std::fabs(box.miny),
                          std::fabs(box.maxy)});
        }
    }
    return m > 0.0 ? m : 1.0;
}

int Run(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    if (options.help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.positional.empty())
    {
        throw UsageError{"no operation given"};
    }
    const std::string op = options.positional[0];
    const std::vector<std::string> args(options.positional.begin() + 1, options.positional.end());

    Operation operation = OPER_OR;
    bool binary = true;
    double amount = 0.0;
    if (op == "or" || op == "union")
    {
        operation = OPER_OR;
    }
    else if (op == "and" || op == "intersection")
    {
        operation = OPER_AND;
    }
    else if (op == "xor" || op == "exor")
    {
        operation = OPER_EXOR;
    }
    else if (op == "a-b" || op == "difference")
    {
        operation = OPER_A_SUB_B;
    }
    else if (op == "b-a")
    {
        operation = OPER_B_SUB_A;
    }
    else if (op == "grow" || op == "shrink")
    {
        operation = OPER_CORRECTION;
        binary = false;
    }
    else if (op == "smooth")
    {
        operation = OPER_SMOOTHEN;
        binary = false;
    }
    else if (op == "ring")
    {
        operation = OPER_MAKERING;
        binary = false;
    }
    else
    {
        throw UsageError{"unknown operation '" + op + "'"};
    }

    if (binary && args.size() != 2)
    {
        throw UsageError{"'" + op + "' takes two files"};
    }
    if (!binary)
    {
        if (args.size() != 2)
        {
            throw UsageError{"'" + op + "' takes a distance and one file"};
        }
        amount = ParseDouble(args[0], "the distance of '" + op + "'");
        if (amount < 0.0)
        {
            throw UsageError{"the distance of '" + op + "' must not be negative"};
        }
    }
    const std::vector<std::string> files =
        binary ? args : std::vector<std::string>(args.begin() + 1, args.end());
    if (files.size() == 2 && files[0] == "-" && files[1] == "-")
    {
        throw UsageError{"only one input can be read from the standard input"};
    }

    vosta::PolygonSet a = ReadPolygons(files[0]);
    vosta::PolygonSet b = files.size() > 1 ? ReadPolygons(files[1]) : vosta::PolygonSet();

    // Settings: a grid that maps the inputs' extent (plus the distance) to about 2^40 grid points
    // keeps full double precision in the results and stays far inside the engine's safe range.
    const double extent = Extent({&a, &b}) + (binary ? 0.0 : amount);
    double dgrid = options.dgrid;
    if (dgrid <= 0.0)
    {
        dgrid = std::pow(10.0, std::floor(std::log10(1099511627776.0 / extent)));
    }
    const double gridStep = 1.0 / (static_cast<double>(options.grid) * dgrid);
    const double snap = options.snap > 0.0 ? options.snap : 2.5 * gridStep * options.grid;
    int decimals = options.decimals;
    if (decimals == -2)
    {
        const double d = std::log10(dgrid);
        decimals = (std::fabs(d - std::round(d)) < 1e-9 && d >= 0.0 && d <= 17.0)
                       ? static_cast<int>(std::round(d))
                       : -1;
    }

    ToolEngine engine(options.log, options.verbose);
    engine.ConfigureMarge(snap);
    engine.ConfigureGrid(options.grid);
    engine.ConfigureDGrid(dgrid);
    engine.ConfigureRoundFactor(options.roundFactor);
    engine.ConfigureUseWinding(options.rule == vosta::FillRule::Winding);
    const double deviation =
        options.arcDeviation > 0.0 ? options.arcDeviation : std::max(amount * 0.01, 2 * snap);
    engine.ConfigureCorrectionAber(deviation);
    engine.ConfigureSmoothAber(op == "smooth" ? amount : deviation);
    engine.ConfigureMaxLineMerge(options.maxLineMerge > 0.0 ? options.maxLineMerge
                                                            : 2.0 * extent);
    if (op == "grow")
    {
        engine.ConfigureCorrectionFactor(amount);
    }
    else if (op == "shrink")
    {
        engine.ConfigureCorrectionFactor(-amount);
    }
    else if (op == "ring")
    {
        engine.ConfigureCorrectionFactor(amount / 2.0);
    }
    else
    {
        engine.ConfigureCorrectionFactor(0.0);
    }

    std::string error;
    if (!vosta::AddPolygonSet(engine, a, GROUP_A, options.rule, &error))
    {
        throw InputError{files[0] + ": " + error};
    }
    if (!vosta::AddPolygonSet(engine, b, GROUP_B, options.rule, &error))
    {
        throw InputError{files[1] + ": " + error};
    }
    if (!engine.ExecuteOperation(operation))
    {
        throw InputError{"the operation '" + op + "' failed (see the messages above)"};
    }
    const vosta::PolygonSet result = vosta::ReadResults(engine);
    const std::string wkt = vosta::WriteWkt(result, decimals) + "\n";

    if (!options.svg.empty())
    {
        vosta::SvgLayers layers;
        layers.a = &a;
        layers.b = binary ? &b : nullptr;
        layers.result = &result;
        layers.title = "vosta " + op;
        WriteFileAtomically(options.svg, vosta::WriteSvg(layers));
    }
    if (!options.output.empty())
    {
        WriteFileAtomically(options.output, wkt);
    }
    else
    {
        std::fputs(wkt.c_str(), stdout);
        if (std::fflush(stdout) != 0)
        {
            throw InputError{"cannot write the standard output"};
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(argc, argv);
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
    catch (const Bool_Engine_Error& error)
    {
        std::fprintf(stderr, "vosta: engine error: %s\n", error.Description());
        return 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "vosta: %s\n", error.what());
        return 1;
    }
}
