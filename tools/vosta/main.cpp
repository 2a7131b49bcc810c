// vosta: runs the engine's operations on polygon files in Well-Known Text.
//
// Exit status: 0 on success, 2 for a usage error, 1 for bad input or an engine error; each failure
// prints one message on the standard error stream. Nothing is written to -o FILE or --svg FILE
// unless the whole run succeeded: every output goes to a temporary file in the same directory,
// and the temporary files are renamed only after all of them were written (an output that names
// an existing device or pipe is written into directly, once everything else has succeeded).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <vosta/engine.h>
#include <vosta/engine_io.h>
#include <vosta/svg.h>
#include <vosta/wkt.h>

namespace
{

const char* const kUsage =
    "usage: vosta [options] OPERATION ARGUMENTS\n"
    "\n"
    "Runs one polygon operation on Well-Known Text files and writes the result as WKT.\n"
    "\n"
    "Operations (FILE is a WKT file, or - for the standard input):\n"
    "  or FILE_A FILE_B      union of the polygons of A and B (alias: union)\n"
    "  and FILE_A FILE_B     intersection (alias: intersection)\n"
    "  xor FILE_A FILE_B     exclusive or: the area covered by exactly one of A and B\n"
    "                        (alias: exor)\n"
    "  a-b FILE_A FILE_B     A minus B (alias: difference)\n"
    "  b-a FILE_A FILE_B     B minus A\n"
    "  grow D FILE           the polygons of FILE grown by the distance D\n"
    "  shrink D FILE         the polygons of FILE shrunk by the distance D\n"
    "  smooth D FILE         the polygons of FILE smoothed: vertices that deviate less than D\n"
    "                        from a straighter outline are removed\n"
    "  ring W FILE           a band of width W centred on the outline of every polygon\n"
    "\n"
    "For grow, shrink, smooth and ring the polygons of FILE are first united, so that\n"
    "overlapping polygons act as one; the results of grow and ring are united again.\n"
    "\n"
    "Input: POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION of those (EMPTY forms included); a\n"
    "file may hold several. Coordinates are 2-D, finite and at most 1e15 in absolute value.\n"
    "Output: one MULTIPOLYGON (or MULTIPOLYGON EMPTY) on the standard output, or into -o FILE;\n"
    "each polygon is an outer ring with its holes, outer rings clockwise and holes\n"
    "anticlockwise with Y upward.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE     write the result into FILE instead of the standard output\n"
    "  --svg FILE            write a picture of A, B and the result as SVG (Y upward)\n"
    "  --dgrid F             grid points per user unit; results are multiples of 1/F\n"
    "                        (default: the largest power of ten that keeps the inputs'\n"
    "                        extent, plus the distance, within 2^40 internal grid points:\n"
    "                        full precision, far inside the engine's safe range; with F given,\n"
    "                        coordinates must stay within 2^59/(N*F))\n"
    "  --grid N              extra internal grid points per grid point, an integer\n"
    "                        (default 1)\n"
    "  --snap D              snapping distance in user units: nodes closer than D merge\n"
    "                        (default 2.5 grid points; at least one internal grid point)\n"
    "  --arc-deviation D     largest deviation of the arcs of grow, shrink and ring from the\n"
    "                        true circle, in user units (default 1% of the distance, at least\n"
    "                        twice the snapping distance)\n"
    "  --round-factor F      outer corners of grow, shrink and ring whose miter point lies\n"
    "                        within F times the distance stay pointed, the others are rounded\n"
    "                        (default 1.5; 0 rounds every corner)\n"
    "  --max-line-merge L    longest edge that smooth may create, in user units (default:\n"
    "                        twice the inputs' extent)\n"
    "  --fill-rule RULE      winding (default) or evenodd: how overlapping polygons of one\n"
    "                        input are counted; holes are holes under both rules\n"
    "  --decimals N          decimals of the output numbers, 0 to 17 (default: those of the\n"
    "                        grid when F is a power of ten, else the shortest exact form)\n"
    "  -v, --verbose         show the engine's progress texts on the standard error stream\n"
    "  --log                 write the engine's log of the operation, \"vosta.log\", into the\n"
    "                        current directory (no log is written otherwise)\n"
    "  -h, --help            show this text and exit\n"
    "  --                    end of options (for a file whose name begins with -)\n"
    "\n"
    "Exit status: 0 on success, 2 for a usage error, 1 for bad input or an engine error.\n"
    "\n"
    "Examples:\n"
    "  vosta or a.wkt b.wkt\n"
    "  vosta --svg xor.svg -o xor.wkt xor a.wkt b.wkt\n"
    "  vosta grow 2.5 a.wkt\n"
    "  echo 'POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0))' | vosta ring 1 -\n";

/// Largest absolute coordinate and distance accepted: far below the point where doubles stop
/// holding integers exactly, and the reader's own default limit.
const double kMaxUserValue = 1e15;

/// The default grid maps the inputs' extent to at most this many internal grid points. Doubles
/// then still carry 12 bits below the grid step in every coordinate the engine computes (line
/// crossings, arc points), and sums of coordinates and margins stay far from the 2^60 limit.
const double kDefaultGridPoints = 1099511627776.0;  // 2^40

/// With an explicit grid, coordinates must stay within half the safe range, leaving room for the
/// margins and distances that the engine adds to them.
const double kExplicitGridPoints = static_cast<double>(VOSTA_MAX_COORD) / 2.0;

struct UsageError
{
    std::string message;
};

struct InputError
{
    std::string message;
};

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
    int decimals = -2;  // -2: from the grid
    bool verbose = false;
    bool log = false;
    bool help = false;
    std::vector<std::string> positional;
};

double ParseDouble(const std::string& text, const std::string& what)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ||
        end != text.c_str() + text.size() || !std::isfinite(value))
    {
        throw UsageError{what + " must be a finite number, not '" + text + "'"};
    }
    return value;
}

double ParsePositive(const std::string& text, const std::string& what)
{
    const double value = ParseDouble(text, what);
    if (!(value > 0.0) || value > kMaxUserValue)
    {
        throw UsageError{what + " must be greater than 0 and at most 1e15, not '" + text + "'"};
    }
    return value;
}

long long ParseInteger(const std::string& text, const std::string& what)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ||
        end != text.c_str() + text.size() || errno == ERANGE)
    {
        throw UsageError{what + " must be an integer, not '" + text + "'"};
    }
    return value;
}

/// True for an argument that names an option: "-x" or "--x", but not "-", nor a negative number
/// such as "-2.5" (which the distance check then refuses with a clear message).
bool IsOption(const std::string& arg)
{
    if (arg.size() < 2 || arg[0] != '-')
    {
        return false;
    }
    return !(std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    auto value = [&](int& i) -> std::string
    {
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
        if (onlyPositional || !IsOption(arg))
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
            if (options.output.empty())
            {
                throw UsageError{"-o needs a file name"};
            }
        }
        else if (arg == "--svg")
        {
            options.svg = value(i);
            if (options.svg.empty())
            {
                throw UsageError{"--svg needs a file name"};
            }
        }
        else if (arg == "--grid")
        {
            options.grid = ParseInteger(value(i), "--grid");
            if (options.grid < 1 || options.grid > 1000000000)
            {
                throw UsageError{"--grid must lie between 1 and 1000000000"};
            }
        }
        else if (arg == "--dgrid")
        {
            options.dgrid = ParseDouble(value(i), "--dgrid");
            if (!(options.dgrid > 0.0) || options.dgrid > 1e300)
            {
                throw UsageError{"--dgrid must be greater than 0 and at most 1e300"};
            }
        }
        else if (arg == "--snap")
        {
            options.snap = ParsePositive(value(i), "--snap");
        }
        else if (arg == "--arc-deviation")
        {
            options.arcDeviation = ParsePositive(value(i), "--arc-deviation");
        }
        else if (arg == "--round-factor")
        {
            options.roundFactor = ParseDouble(value(i), "--round-factor");
            if (options.roundFactor < 0.0 || options.roundFactor > 1e6)
            {
                throw UsageError{"--round-factor must lie between 0 and 1000000"};
            }
        }
        else if (arg == "--max-line-merge")
        {
            options.maxLineMerge = ParsePositive(value(i), "--max-line-merge");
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

/// The file name as messages show it.
std::string DisplayName(const std::string& name)
{
    return name == "-" ? std::string("<stdin>") : name;
}

/// Reads a whole file, or the standard input for "-". Read errors (a directory, an I/O fault)
/// are reported rather than taken for an empty file.
std::string ReadSource(const std::string& name)
{
    std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (file == nullptr)
    {
        throw InputError{name + ": cannot open: " + std::strerror(errno)};
    }
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    errno = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        text.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    if (file != stdin)
    {
        std::fclose(file);
    }
    if (failed)
    {
        throw InputError{DisplayName(name) +
                         ": cannot read: " + std::strerror(error != 0 ? error : EIO)};
    }
    return text;
}

vosta::PolygonSet ReadPolygons(const std::string& name, double maxAbs)
{
    const std::string text = ReadSource(name);
    vosta::WktReadOptions options;
    options.max_abs = maxAbs;
    try
    {
        return vosta::ReadWkt(text, options);
    }
    catch (const vosta::WktError& error)
    {
        std::string message = error.Message();
        if (maxAbs < kMaxUserValue && message.find("safe range") != std::string::npos)
        {
            message += " that --grid and --dgrid allow";
        }
        throw InputError{DisplayName(name) + ":" + std::to_string(error.Line()) + ":" +
                         std::to_string(error.Column()) + ": " + message};
    }
}

/// Writes all of text to fd; false with errno set on failure.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
        {
            return false;
        }
        if (n > 0)
        {
            done += static_cast<std::size_t>(n);
        }
    }
    return true;
}

/// An output file written under a temporary name and renamed into place by Commit. A file that
/// was never committed is removed when the object goes, so a failed run leaves any existing file
/// as it was and no temporary file behind. A directory is refused here, before anything is
/// committed. A symbolic link to a file is followed, so the link stays and its target is
/// replaced; an existing file keeps its permission bits. An existing file that is not a regular
/// file (a device, a pipe) cannot be replaced: Commit writes into it directly.
class PendingFile
{
public:
    PendingFile(const std::string& path, const std::string& text) : _path(path), _shown(path)
    {
        struct stat target;
        const bool exists = stat(path.c_str(), &target) == 0;
        if (exists && S_ISDIR(target.st_mode))
        {
            throw InputError{path + ": cannot write: " + std::strerror(EISDIR)};
        }
        if (exists && !S_ISREG(target.st_mode))
        {
            _text = text;
            _direct = true;
            return;
        }
        struct stat link;
        if (exists && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        {
            char* resolved = realpath(path.c_str(), nullptr);
            if (resolved != nullptr)
            {
                _path = resolved;
                std::free(resolved);
            }
        }
        std::string pattern = _path + ".tmp.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0)
        {
            throw InputError{path + ": cannot write: " + std::strerror(errno)};
        }
        _temp = name.data();
        // mkstemp creates the file for its owner only; give it the mode of the file it replaces,
        // or the one that a plain creation would have given.
        const mode_t mask = umask(0);
        umask(mask);
        const mode_t mode = exists ? (target.st_mode & 07777) : (0666 & ~mask);
        errno = 0;
        const bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text);
        const int error = errno;
        if (!((close(fd) == 0) && ok))
        {
            throw InputError{path + ": cannot write: " + std::strerror(error != 0 ? error : EIO)};
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile()
    {
        if (!_temp.empty())
        {
            std::remove(_temp.c_str());
        }
    }

    /// True when Commit writes into an existing device or pipe rather than renaming.
    bool Direct() const { return _direct; }

    void Commit()
    {
        if (_direct)
        {
            WriteDirect();
            return;
        }
        if (std::rename(_temp.c_str(), _path.c_str()) != 0)
        {
            throw InputError{_shown + ": cannot write: " + std::strerror(errno)};
        }
        _temp.clear();
    }

private:
    void WriteDirect()
    {
        const int fd = open(_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
        {
            throw InputError{_path + ": cannot write: " + std::strerror(errno)};
        }
        bool ok = WriteAll(fd, _text);
        const int error = errno;
        ok = (close(fd) == 0) && ok;
        if (!ok)
        {
            throw InputError{_path + ": cannot write: " + std::strerror(error != 0 ? error : EIO)};
        }
    }

    std::string _path;   // written, with a symbolic link resolved
    std::string _shown;  // as given, for messages
    std::string _temp;
    std::string _text;  // kept for a direct write only
    bool _direct = false;
};

/// The largest absolute coordinate of the sets, 0 when they hold no point.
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

struct OperationInfo
{
    const char* name;
    const char* alias;
    Operation operation;
    bool binary;
    const char* formula;  // for the picture's legend
};

const OperationInfo kOperations[] = {
    {"or", "union", OPER_OR, true, "A or B"},    {"and", "intersection", OPER_AND, true, "A and B"},
    {"xor", "exor", OPER_EXOR, true, "A xor B"}, {"a-b", "difference", OPER_A_SUB_B, true, "A - B"},
    {"b-a", "", OPER_B_SUB_A, true, "B - A"},    {"grow", "", OPER_CORRECTION, false, ""},
    {"shrink", "", OPER_CORRECTION, false, ""},  {"smooth", "", OPER_SMOOTHEN, false, ""},
    {"ring", "", OPER_MAKERING, false, ""},
};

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

/// Runs one engine operation on a and b and returns its result. rule is the engine's fill rule
/// and decides how the polygons are entered; factor is the engine's correction factor. Throws
/// InputError with one message naming the operation on any failure.
vosta::PolygonSet RunEngine(const Settings& settings, Operation operation, double factor,
                            const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                            vosta::FillRule rule, const std::string& what, bool log)
{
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

/// Writes the result and the picture, all or nothing.
void WriteOutputs(const Options& options, const std::string& wkt, const std::string& svg)
{
    std::unique_ptr<PendingFile> svgFile;
    std::unique_ptr<PendingFile> wktFile;
    if (!options.svg.empty())
    {
        svgFile.reset(new PendingFile(options.svg, svg));
    }
    if (!options.output.empty() && options.output != "-")
    {
        wktFile.reset(new PendingFile(options.output, wkt));
    }
    // Direct writes can fail half-way (a full device); they go first, before any rename.
    for (const bool direct : {true, false})
    {
        for (PendingFile* file : {svgFile.get(), wktFile.get()})
        {
            if (file != nullptr && file->Direct() == direct)
            {
                file->Commit();
            }
        }
    }
    if (!wktFile && (std::fputs(wkt.c_str(), stdout) < 0 || std::fflush(stdout) != 0))
    {
        throw InputError{std::string("cannot write the standard output: ") + std::strerror(errno)};
    }
}

/// path with its directory resolved, so that two names of one file that does not exist yet
/// compare equal ("x" and "./x"); path itself when its directory cannot be resolved.
std::string OutputTarget(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    char* resolved = realpath(dir.c_str(), nullptr);
    if (resolved == nullptr)
    {
        return path;
    }
    const std::string target =
        std::string(resolved) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    std::free(resolved);
    return target;
}

int Run(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    if (options.help)
    {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options.positional.empty())
    {
        throw UsageError{"no operation given"};
    }
    if (!options.svg.empty() && !options.output.empty() && options.output != "-")
    {
        struct stat svg, output;
        if (OutputTarget(options.svg) == OutputTarget(options.output) ||
            (stat(options.svg.c_str(), &svg) == 0 && stat(options.output.c_str(), &output) == 0 &&
             svg.st_dev == output.st_dev && svg.st_ino == output.st_ino))
        {
            throw UsageError{"-o and --svg name the same file '" + options.output + "'"};
        }
    }
    const std::string op = options.positional[0];
    const OperationInfo* info = nullptr;
    for (const OperationInfo& candidate : kOperations)
    {
        if (op == candidate.name || (candidate.alias[0] != '\0' && op == candidate.alias))
        {
            info = &candidate;
        }
    }
    if (info == nullptr)
    {
        throw UsageError{"unknown operation '" + op + "'"};
    }
    const std::string name = info->name;
    const std::vector<std::string> args(options.positional.begin() + 1, options.positional.end());
    double amount = 0.0;
    std::vector<std::string> files = args;
    if (info->binary)
    {
        if (args.size() != 2)
        {
            throw UsageError{"'" + op + "' takes two files"};
        }
    }
    else
    {
        if (args.size() != 2)
        {
            throw UsageError{"'" + op + "' takes a distance and one file"};
        }
        amount = ParseDouble(args[0], "the distance of '" + op + "'");
        // A ring of width 0 has no area; the other operations leave the polygons as they are.
        const bool zeroAllowed = name != "ring";
        if (amount < 0.0 || (amount == 0.0 && !zeroAllowed) || amount > kMaxUserValue)
        {
            throw UsageError{"the distance of '" + op + "' must be " +
                             (zeroAllowed ? "0 or more" : "greater than 0") +
                             " and at most 1e15, not '" + args[0] + "'"};
        }
        files.erase(files.begin());
    }
    if (files.size() == 2 && files[0] == "-" && files[1] == "-")
    {
        throw UsageError{"only one input can be read from the standard input"};
    }

    // With an explicit grid the reader refuses coordinates that the grid cannot hold, so that
    // the message names the place in the file.
    const double internalPerUnit =
        options.dgrid > 0.0 ? static_cast<double>(options.grid) * options.dgrid : 0.0;
    double maxAbs = kMaxUserValue;
    if (internalPerUnit > 0.0)
    {
        maxAbs = std::min(maxAbs, kExplicitGridPoints / internalPerUnit - amount);
        if (!(maxAbs > 0.0))
        {
            throw UsageError{"--grid " + std::to_string(options.grid) + " and --dgrid " +
                             vosta::FormatNumber(options.dgrid) +
                             " leave no room for the coordinates" +
                             (info->binary ? "" : " and the distance " + args[0])};
        }
    }
    const vosta::PolygonSet a = ReadPolygons(files[0], maxAbs);
    const vosta::PolygonSet b =
        files.size() > 1 ? ReadPolygons(files[1], maxAbs) : vosta::PolygonSet();

    // Settings.
    const double extent = std::max(Extent(a, b) + amount, 1e-300);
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
    settings.smoothAber = name == "smooth" ? amount : settings.correctionAber;
    settings.maxLineMerge =
        options.maxLineMerge > 0.0 ? options.maxLineMerge : std::max(2.0 * extent, gridStep);
    settings.verbose = options.verbose;
    int decimals = options.decimals;
    if (decimals == -2)
    {
        const double d = std::log10(settings.dgrid);
        decimals = (std::fabs(d - std::round(d)) < 1e-9 && d >= 0.0 && d <= 17.0)
                       ? static_cast<int>(std::round(d))
                       : -1;
    }

    vosta::PolygonSet result;
    const std::string what = "the operation '" + name + "'";
    if (info->binary)
    {
        result = RunEngine(settings, info->operation, 0.0, a, b, options.rule, what, options.log);
    }
    else
    {
        // The engine works on each polygon on its own; uniting them first makes overlapping
        // polygons act as one and gives the fill rule its meaning. The united polygons are then
        // entered with their holes bridged, whatever the rule.
        vosta::PolygonSet input = a;
        if (a.size() > 1 || options.rule == vosta::FillRule::EvenOdd)
        {
            input = RunEngine(settings, OPER_OR, 0.0, a, vosta::PolygonSet(), options.rule,
                              "uniting the input of '" + name + "'", false);
        }
        double factor = 0.0;
        if (name == "grow")
        {
            factor = amount;
        }
        else if (name == "shrink")
        {
            factor = -amount;
        }
        else if (name == "ring")
        {
            factor = amount / 2.0;
        }
        result = RunEngine(settings, info->operation, factor, input, vosta::PolygonSet(),
                           vosta::FillRule::Winding, what, options.log);
        // Grown polygons and rings of neighbouring polygons may overlap.
        if ((name == "grow" || name == "ring") && result.size() > 1)
        {
            result =
                RunEngine(settings, OPER_OR, 0.0, result, vosta::PolygonSet(),
                          vosta::FillRule::Winding, "uniting the result of '" + name + "'", false);
        }
    }

    const std::string wkt = vosta::WriteWkt(result, decimals) + "\n";
    std::string svg;
    if (!options.svg.empty())
    {
        vosta::SvgLayers layers;
        layers.a = &a;
        layers.b = info->binary ? &b : nullptr;
        layers.result = &result;
        if (info->binary)
        {
            layers.a_label = "A: " + DisplayName(files[0]);
            layers.b_label = "B: " + DisplayName(files[1]);
            layers.result_label = std::string("result: ") + info->formula;
        }
        else
        {
            layers.a_label = "input: " + DisplayName(files[0]);
            layers.result_label = "result: " + name + " " + args[0];
        }
        layers.title = "vosta " + name + (info->binary ? "" : " " + args[0]) + " " +
                       DisplayName(files[0]) + (info->binary ? " " + DisplayName(files[1]) : "");
        svg = vosta::WriteSvg(layers);
    }
    WriteOutputs(options, wkt, svg);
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
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "vosta: %s\n", error.what());
        return 1;
    }
}
