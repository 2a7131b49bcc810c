/*
 * Reads the argument list from left to right into an Options object, sorting each argument into a
 * positional word, an option with a value or a plain flag. ParseOptions asks IsOption first, then
 * searches a table of value options whose entries check and store their own value, and tries the
 * flags last. The number parsers used by the table also serve other callers, who pass the name to
 * show in the message. Bad input ends the parse with a UsageError, so a caller receives either a
 * complete Options or none.
 */
#include "options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "errors.h"

namespace vosta::tool
{

double ParseDouble(const std::string& text, const std::string& what)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod skips leading white space and stops quietly at the first character it cannot use, so
    // both cases are tested here: " 5" fails on its first character and "5x" because end stops
    // before the x. Empty text is tested before text[0] is looked at. A number too large for a
    // double, such as 1e999, comes back as infinity and is refused with the typed "inf" and "nan".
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
    // ParseDouble lets only finite numbers through, so this check has just the range left to
    // decide; 0 itself is refused.
    if (!(value > 0.0) || value > kMaxUserValue)
    {
        throw UsageError{what + " must be greater than 0 and at most 1e15, not '" + text + "'"};
    }
    return value;
}

long long ParseInteger(const std::string& text, const std::string& what)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an ERANGE left by an
    // earlier call would make a valid number fail the test below.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ||
        end != text.c_str() + text.size() || errno == ERANGE)
    {
        throw UsageError{what + " must be an integer, not '" + text + "'"};
    }
    return value;
}

bool IsOption(const std::string& arg)
{
    // A lone "-" is too short to be an option and stays positional, which lets it stand for the
    // standard input.
    if (arg.size() < 2 || arg[0] != '-')
    {
        return false;
    }
    // A digit or a point after the dash means a negative number, so "-2.5" and "-.5" stay
    // positional. No option can therefore be spelled with a digit after a single dash.
    return !(std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

namespace
{

/// One option that takes a value: its spellings and what it does with the value.
struct ValueOption
{
    const char* name;
    const char* shortName;  // "" for none
    // A plain function pointer, so the lambdas in the table must not capture anything; they reach
    // the options only through the parameter.
    void (*apply)(Options& options, const std::string& value);
};

std::string NonEmptyFileName(const std::string& value, const char* option)
{
    if (value.empty())
    {
        throw UsageError{std::string(option) + " needs a file name"};
    }
    return value;
}

vosta::FillRule ParseFillRule(const std::string& rule)
{
    if (rule == "winding" || rule == "nonzero")
    {
        return vosta::FillRule::Winding;
    }
    if (rule == "evenodd" || rule == "even-odd")
    {
        return vosta::FillRule::EvenOdd;
    }
    throw UsageError{"--fill-rule must be winding or evenodd, not '" + rule + "'"};
}

// Some entries store the value before they check its range. A refused value still goes no further,
// because the exception leaves ParseOptions before its local Options is returned. A new option
// needs only a new row here, with "" where it has no short spelling.
const ValueOption kValueOptions[] = {
    {"--output", "-o",
     [](Options& o, const std::string& v) { o.output = NonEmptyFileName(v, "-o"); }},
    {"--svg", "", [](Options& o, const std::string& v) { o.svg = NonEmptyFileName(v, "--svg"); }},
    {"--grid", "",
     [](Options& o, const std::string& v)
     {
         o.grid = ParseInteger(v, "--grid");
         if (o.grid < 1 || o.grid > 1000000000)
         {
             throw UsageError{"--grid must lie between 1 and 1000000000"};
         }
     }},
    {"--dgrid", "",
     [](Options& o, const std::string& v)
     {
         o.dgrid = ParseDouble(v, "--dgrid");
         // This limit is far above the one in ParsePositive, hence the separate check. 0 must be
         // refused, since a dgrid of 0 in Options means that the user gave none.
         if (!(o.dgrid > 0.0) || o.dgrid > 1e300)
         {
             throw UsageError{"--dgrid must be greater than 0 and at most 1e300"};
         }
     }},
    {"--snap", "", [](Options& o, const std::string& v) { o.snap = ParsePositive(v, "--snap"); }},
    {"--arc-deviation", "",
     [](Options& o, const std::string& v)
     { o.arcDeviation = ParsePositive(v, "--arc-deviation"); }},
    {"--round-factor", "",
     [](Options& o, const std::string& v)
     {
         o.roundFactor = ParseDouble(v, "--round-factor");
         if (o.roundFactor < 0.0 || o.roundFactor > 1e6)
         {
             throw UsageError{"--round-factor must lie between 0 and 1000000"};
         }
     }},
    {"--max-line-merge", "",
     [](Options& o, const std::string& v)
     { o.maxLineMerge = ParsePositive(v, "--max-line-merge"); }},
    {"--fill-rule", "", [](Options& o, const std::string& v) { o.rule = ParseFillRule(v); }},
    {"--cap", "",
     [](Options& o, const std::string& v)
     {
         if (v == "butt")
         {
             o.cap = PATH_CAP_BUTT;
         }
         else if (v == "square")
         {
             o.cap = PATH_CAP_SQUARE;
         }
         else if (v == "round")
         {
             o.cap = PATH_CAP_ROUND;
         }
         else
         {
             throw UsageError{"--cap must be butt, square or round, not '" + v + "'"};
         }
     }},
    {"--format", "-f", [](Options& o, const std::string& v) { o.format = v; }},
    {"--input-format", "-i", [](Options& o, const std::string& v) { o.inputFormat = v; }},
    {"--layer", "", [](Options& o, const std::string& v) { o.layer = v; }},
    {"--by", "", [](Options& o, const std::string& v) { o.by = v; }},
    {"--how", "",
     [](Options& o, const std::string& v)
     {
         if (v != "intersection" && v != "union" && v != "difference" && v != "xor" &&
             v != "symmetric_difference")
         {
             throw UsageError{"--how must be intersection, union, difference or xor, not '" + v +
                              "'"};
         }
         // Both spellings of the symmetric difference are stored as "xor", so later code has one
         // word to compare.
         o.how = v == "symmetric_difference" ? "xor" : v;
     }},
    {"--jobs", "-j",
     [](Options& o, const std::string& v)
     {
         const long long jobs = ParseInteger(v, "-j");
         // The range is checked on the long long, before the cast to int could change the value. 0
         // is refused because it marks that no number of threads was given.
         if (jobs < 1 || jobs > 1024)
         {
             throw UsageError{"-j must lie between 1 and 1024"};
         }
         o.jobs = static_cast<int>(jobs);
     }},
    {"--orient", "",
     [](Options& o, const std::string& v)
     {
         if (v != "cw" && v != "ccw")
         {
             throw UsageError{"--orient must be cw or ccw, not '" + v + "'"};
         }
         o.orient = v == "cw" ? 1 : -1;
     }},
    {"--decimals", "",
     [](Options& o, const std::string& v)
     {
         const long long decimals = ParseInteger(v, "--decimals");
         // Negative numbers are refused, so a user cannot type the mark -2 that stands for "from
         // the grid".
         if (decimals < 0 || decimals > 17)
         {
             throw UsageError{"--decimals must lie between 0 and 17"};
         }
         o.decimals = static_cast<int>(decimals);
     }},
};

/// Sets a flag option; false when arg is none.
bool ApplyFlag(Options& options, const std::string& arg)
{
    if (arg == "-h" || arg == "--help")
    {
        options.help = true;
    }
    else if (arg == "-v" || arg == "--verbose")
    {
        options.verbose = true;
    }
    else if (arg == "--log")
    {
        options.log = true;
    }
    else if (arg == "--version")
    {
        options.version = true;
    }
    else if (arg == "--each")
    {
        options.each = true;
    }
    else if (arg == "-t" || arg == "--time")
    {
        options.time = true;
    }
    else
    {
        return false;
    }
    return true;
}

const ValueOption* FindValueOption(const std::string& arg)
{
    // Returns a pointer into the constant table, valid for the whole run of the program.
    for (const ValueOption& option : kValueOptions)
    {
        if (arg == option.name || (option.shortName[0] != '\0' && arg == option.shortName))
        {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // IsOption holds for "--" too, so the first one reaches the branch below and is not
        // stored. After it every argument is positional, even one that looks like an option or a
        // second "--".
        if (onlyPositional || !IsOption(arg))
        {
            options.positional.push_back(arg);
        }
        else if (arg == "--")
        {
            onlyPositional = true;
        }
        else if (const ValueOption* option = FindValueOption(arg))
        {
            if (i + 1 >= args.size())
            {
                throw UsageError{"option " + arg + " needs a value"};
            }
            // The next argument is taken as the value whatever it looks like, and the index moves
            // past it: "--decimals -1" hands "-1" to the range check instead of treating it as an
            // argument of its own. When an option is repeated, the later value replaces the
            // earlier one.
            option->apply(options, args[++i]);
        }
        else if (!ApplyFlag(options, arg))
        {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    return options;
}

}  // namespace vosta::tool
