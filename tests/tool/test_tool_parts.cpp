// The parts of the vosta tool without starting a process: option parsing, the operation table,
// the command check and the choice of settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "errors.h"
#include "operations.h"
#include "options.h"
#include "run_engine.h"

namespace
{

using namespace vosta::tool;

// Compares the fields one by one, so a field of Options that is not named here could change
// without a test noticing. The doubles are compared exactly: the expected values are written as
// the same decimal numbers the arguments spell, so no rounding separates the two sides.
bool SameOptions(const Options& a, const Options& b)
{
    return a.output == b.output && a.svg == b.svg && a.grid == b.grid && a.dgrid == b.dgrid &&
           a.snap == b.snap && a.arcDeviation == b.arcDeviation && a.roundFactor == b.roundFactor &&
           a.maxLineMerge == b.maxLineMerge && a.rule == b.rule && a.decimals == b.decimals &&
           a.verbose == b.verbose && a.log == b.log && a.help == b.help && a.version == b.version &&
           a.positional == b.positional;
}

// One command line that must parse, paired with an edit that turns default Options into the
// expected result. The edit names just the fields that differ, which keeps each row short and
// leaves the other fields pinned to their defaults.
struct AcceptedCase
{
    // Becomes part of the test's name through the generator lambda of the table below, so it has
    // to be unique within the table and made of letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    std::function<void(Options&)> expect;  // applied to the defaults
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// AcceptedCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << c.name;
}

class AcceptedOptionsTest : public testing::TestWithParam<AcceptedCase>
{
};

// Starts from default Options and applies the case's edit, then compares whole objects. An option
// that sets its own field correctly but also disturbs another one therefore fails as well.
TEST_P(AcceptedOptionsTest, SetExactlyTheirField)
{
    Options expected;
    GetParam().expect(expected);
    EXPECT_TRUE(SameOptions(ParseOptions(GetParam().args), expected));
}

// Repeated options are settled by the last one: "-o x --output y" leaves y, and evenodd followed
// by nonzero is back at the default rule, hence the empty edit of FillRuleBack. An option that
// needs a value takes the next argument as it stands, so "-o --log" names a file "--log" and
// leaves log off.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedOptionsTest,
    testing::Values(
        AcceptedCase{"Nothing", {}, [](Options&) {}},
        AcceptedCase{"Positional",
                     {"or", "a", "b"},
                     [](Options& o) {
                         o.positional = {"or", "a", "b"};
                     }},
        AcceptedCase{
            "OutputShortAndLong", {"-o", "x", "--output", "y"}, [](Options& o) { o.output = "y"; }},
        AcceptedCase{"Svg", {"--svg", "p.svg"}, [](Options& o) { o.svg = "p.svg"; }},
        AcceptedCase{
            "GridBounds", {"--grid", "1000000000"}, [](Options& o) { o.grid = 1000000000; }},
        AcceptedCase{"DGrid", {"--dgrid", "1e300"}, [](Options& o) { o.dgrid = 1e300; }},
        AcceptedCase{"Snap", {"--snap", "0.25"}, [](Options& o) { o.snap = 0.25; }},
        AcceptedCase{
            "ArcDeviation", {"--arc-deviation", "1e15"}, [](Options& o) { o.arcDeviation = 1e15; }},
        AcceptedCase{
            "RoundFactorZero", {"--round-factor", "0"}, [](Options& o) { o.roundFactor = 0.0; }},
        AcceptedCase{
            "MaxLineMerge", {"--max-line-merge", "3"}, [](Options& o) { o.maxLineMerge = 3.0; }},
        AcceptedCase{"FillRuleSpellings",
                     {"--fill-rule", "even-odd", "--fill-rule", "evenodd"},
                     [](Options& o) { o.rule = vosta::FillRule::EvenOdd; }},
        AcceptedCase{
            "FillRuleBack", {"--fill-rule", "evenodd", "--fill-rule", "nonzero"}, [](Options&) {}},
        AcceptedCase{"Decimals", {"--decimals", "0"}, [](Options& o) { o.decimals = 0; }},
        AcceptedCase{
            "Flags", {"-v", "--log", "-h"}, [](Options& o) { o.verbose = o.log = o.help = true; }},
        AcceptedCase{
            "LongFlags", {"--verbose", "--help"}, [](Options& o) { o.verbose = o.help = true; }},
        AcceptedCase{"DashIsAFile",
                     {"ring", "1", "-"},
                     [](Options& o) {
                         // A lone dash is kept as an ordinary argument, since the command check
                         // later reads it as the standard input.
                         o.positional = {"ring", "1", "-"};
                     }},
        AcceptedCase{"NegativeNumberIsPositional",
                     {"grow", "-2.5", "-.5", "f"},
                     [](Options& o) {
                         // A dash followed by a number stays positional. A negative distance thus
                         // gets as far as the command check, which can refuse it with a message
                         // about the distance instead of an unknown option.
                         o.positional = {"grow", "-2.5", "-.5", "f"};
                     }},
        AcceptedCase{"EndOfOptions",
                     {"--", "-v", "--svg"},
                     [](Options& o) {
                         // The "--" itself is dropped and whatever follows is positional: -v does
                         // not switch on verbose, and --svg does not ask for a value.
                         o.positional = {"-v", "--svg"};
                     }},
        AcceptedCase{
            "ValueThatLooksLikeAnOption", {"-o", "--log"}, [](Options& o) { o.output = "--log"; }}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return info.param.name; });

struct RejectedCase
{
    const char* name;
    std::vector<std::string> args;
    const char* message;  // the whole message
};

void PrintTo(const RejectedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RejectedOptionsTest : public testing::TestWithParam<RejectedCase>
{
};

// Uses try and catch instead of EXPECT_THROW because the message is checked too. ADD_FAILURE is
// reached when parsing returns normally; an exception of another type is not caught here, and
// GoogleTest reports it as a failure.
TEST_P(RejectedOptionsTest, ThrowUsageError)
{
    try
    {
        ParseOptions(GetParam().args);
        ADD_FAILURE() << "no error";
    }
    catch (const UsageError& error)
    {
        EXPECT_EQ(error.message, GetParam().message);
    }
}

// The limits are tested from just outside: grid 1000000001 fails where the accepted table passes
// 1000000000. A number too long for a 64-bit integer, such as 99999999999999999999, is reported as
// not an integer, not as out of range. Messages name one fixed spelling, so an empty --output is
// reported under -o.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedOptionsTest,
    testing::Values(
        RejectedCase{"Unknown", {"--frobnicate"}, "unknown option '--frobnicate'"},
        RejectedCase{"MissingValue", {"--snap"}, "option --snap needs a value"},
        RejectedCase{"EmptyOutput", {"--output", ""}, "-o needs a file name"},
        RejectedCase{"EmptySvg", {"--svg", ""}, "--svg needs a file name"},
        RejectedCase{"GridZero", {"--grid", "0"}, "--grid must lie between 1 and 1000000000"},
        RejectedCase{
            "GridTooLarge", {"--grid", "1000000001"}, "--grid must lie between 1 and 1000000000"},
        RejectedCase{"GridNotInteger", {"--grid", "2.5"}, "--grid must be an integer, not '2.5'"},
        RejectedCase{"GridOverflow",
                     {"--grid", "99999999999999999999"},
                     "--grid must be an integer, not '99999999999999999999'"},
        RejectedCase{"GridLeadingSpace", {"--grid", " 2"}, "--grid must be an integer, not ' 2'"},
        RejectedCase{
            "DGridZero", {"--dgrid", "0"}, "--dgrid must be greater than 0 and at most 1e300"},
        RejectedCase{
            "DGridHuge", {"--dgrid", "1e301"}, "--dgrid must be greater than 0 and at most 1e300"},
        RejectedCase{
            "DGridTrailing", {"--dgrid", "10x"}, "--dgrid must be a finite number, not '10x'"},
        RejectedCase{
            "SnapZero", {"--snap", "0"}, "--snap must be greater than 0 and at most 1e15, not '0'"},
        RejectedCase{"ArcDeviationHuge",
                     {"--arc-deviation", "2e15"},
                     "--arc-deviation must be greater than 0 and at most 1e15, not '2e15'"},
        RejectedCase{"RoundFactorNegative",
                     {"--round-factor", "-0.5"},
                     "--round-factor must lie between 0 and 1000000"},
        RejectedCase{"MaxLineMergeNaN",
                     {"--max-line-merge", "nan"},
                     "--max-line-merge must be a finite number, not 'nan'"},
        RejectedCase{"FillRule",
                     {"--fill-rule", "odd"},
                     "--fill-rule must be winding or evenodd, not 'odd'"},
        RejectedCase{
            "DecimalsNegative", {"--decimals", "-1"}, "--decimals must lie between 0 and 17"}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

// Looks up both names and aliases, and checks each row reached for contradictions between its
// fields and for an entry in the usage text.
TEST(OperationTable, RowsAreConsistentAndDocumented)
{
    const std::string usage = UsageText();
    std::set<std::string> words;
    for (const char* word : {"or", "and", "xor", "a-b", "b-a", "grow", "shrink", "smooth", "ring",
                             "union", "intersection", "exor", "difference"})
    {
        const OperationInfo* info = FindOperation(word);
        // Has to be an ASSERT, because the checks below dereference info.
        ASSERT_NE(info, nullptr) << word;
        // The first word to reach a row inserts the row's name. A later word that reaches the same
        // row finds the name taken and passes only if it is that row's alias, so two main names
        // cannot share a row.
        EXPECT_TRUE(words.insert(info->name).second || info->alias == std::string(word)) << word;
        // The two spaces in front and the one behind keep a short name from matching inside a
        // longer one: "  or " is not found in "  xor ".
        EXPECT_NE(usage.find(std::string("  ") + info->name + " "), std::string::npos) << word;
        EXPECT_NE(info->run, nullptr) << word;
        if (info->binary)
        {
            // Operations on two files take no distance.
            EXPECT_EQ(info->factor, 0.0) << word;
            EXPECT_FALSE(info->zeroAllowed || info->amountIsSmoothAber || info->uniteResult);
            EXPECT_NE(std::string(info->formula), "") << word;
        }
    }
    EXPECT_EQ(FindOperation("unite"), nullptr);
    EXPECT_EQ(FindOperation(""), nullptr);
}

// Pins how each one-file operation uses its distance. Grow and shrink run the same operation and
// differ in the sign of the factor, while smooth has factor 0 because its distance serves as the
// smoothing deviation instead. Ring is the one that refuses a zero distance, which the RingZero
// command case also shows.
TEST(OperationTable, CarriesTheDistancesMeaning)
{
    struct Row
    {
        const char* name;
        Operation operation;
        double factor;
        bool zeroAllowed;
        bool smooth;
        bool unite;
    };
    for (const Row& row : {Row{"grow", OPER_CORRECTION, 1.0, true, false, true},
                           Row{"shrink", OPER_CORRECTION, -1.0, true, false, false},
                           Row{"smooth", OPER_SMOOTHEN, 0.0, true, true, false},
                           Row{"ring", OPER_MAKERING, 0.5, false, false, true}})
    {
        const OperationInfo* info = FindOperation(row.name);
        ASSERT_NE(info, nullptr) << row.name;
        EXPECT_FALSE(info->binary) << row.name;
        EXPECT_EQ(info->operation, row.operation) << row.name;
        EXPECT_EQ(info->factor, row.factor) << row.name;
        EXPECT_EQ(info->zeroAllowed, row.zeroAllowed) << row.name;
        EXPECT_EQ(info->amountIsSmoothAber, row.smooth) << row.name;
        EXPECT_EQ(info->uniteResult, row.unite) << row.name;
    }
}

// One list of positional arguments with its expected outcome. The amount and files are compared
// only when the command is valid, so in the error rows they are mere placeholders.
struct CommandCase
{
    const char* name;
    std::vector<std::string> positional;
    const char* error;  // the whole message, or "" when the command is valid
    double amount;
    std::vector<std::string> files;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandTest : public testing::TestWithParam<CommandCase>
{
};

// Either outcome is checked against the same error field. A row that expects an error but parses
// fails at the comparison with "", and a valid row that throws fails in the handler, since its
// expected message is empty.
TEST_P(CommandTest, IsCheckedBeforeAnyFileIsRead)
{
    const CommandCase& c = GetParam();
    try
    {
        const Command command = ParseCommand(c.positional);
        EXPECT_STREQ(c.error, "");
        // The word is kept as typed: "difference" is not replaced by the row's main name.
        EXPECT_EQ(command.word, c.positional[0]);
        EXPECT_EQ(command.amount, c.amount);
        EXPECT_EQ(command.files, c.files);
    }
    catch (const UsageError& error)
    {
        EXPECT_EQ(error.message, c.error);
    }
}

// The upper limit of a distance is inclusive, so 1e15 passes and 1.5e15 does not. The lower limit
// depends on the operation: grow accepts 0 and ring does not. An operation on two files reports an
// amount of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandTest,
    testing::Values(
        CommandCase{"Or", {"or", "a", "b"}, "", 0.0, {"a", "b"}},
        CommandCase{"Alias", {"difference", "a", "-"}, "", 0.0, {"a", "-"}},
        CommandCase{"Grow", {"grow", "2.5", "a"}, "", 2.5, {"a"}},
        CommandCase{"GrowZero", {"grow", "0", "a"}, "", 0.0, {"a"}},
        CommandCase{"SmoothLargest", {"smooth", "1e15", "-"}, "", 1e15, {"-"}},
        CommandCase{"Empty", {}, "no operation given", 0.0, {}},
        CommandCase{"Unknown", {"unite", "a", "b"}, "unknown operation 'unite'", 0.0, {}},
        CommandCase{"OneFile", {"and", "a"}, "'and' takes two files", 0.0, {}},
        CommandCase{"NoDistance", {"ring", "a"}, "'ring' takes a distance and one file", 0.0, {}},
        CommandCase{"TwoStdin",
                    {"xor", "-", "-"},
                    "only one input can be read from the standard input",
                    0.0,
                    {}},
        CommandCase{"RingZero",
                    {"ring", "0", "a"},
                    "the distance of 'ring' must be greater than 0 and at most 1e15, not '0'",
                    0.0,
                    {}},
        CommandCase{"ShrinkNegative",
                    {"shrink", "-1", "a"},
                    "the distance of 'shrink' must be 0 or more and at most 1e15, not '-1'",
                    0.0,
                    {}},
        CommandCase{"GrowTooFar",
                    {"grow", "1.5e15", "a"},
                    "the distance of 'grow' must be 0 or more and at most 1e15, not '1.5e15'",
                    0.0,
                    {}},
        CommandCase{"DistanceNotANumber",
                    {"grow", "x", "a"},
                    "the distance of 'grow' must be a finite number, not 'x'",
                    0.0,
                    {}}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// Checks the automatic grid as a property over many random extents, since no dgrid is given in the
// options.
TEST(ChooseSettings, DefaultGridIsTheLargestPowerOfTenWithinTheLimit)
{
    std::mt19937 random(11);
    // Draws the exponent, not the extent, so that tiny and huge drawings from 1e-8 to 1e14 are
    // equally likely.
    std::uniform_real_distribution<double> exponent(-8.0, 14.0);
    for (int i = 0; i < 500; ++i)
    {
        const double extent = std::pow(10.0, exponent(random));
        Options options;
        options.grid = 1 + static_cast<long long>(random() % 100);
        const Settings settings = ChooseSettings(options, 0.0, false, extent);
        const double points = extent * static_cast<double>(options.grid) * settings.dgrid;
        // This and the next check enclose dgrid: the extent must fit within the limit, and with a
        // dgrid ten times larger it must not. Together with the whole-number logarithm below, that
        // leaves one possible power of ten. The 1e-12 margins absorb rounding in the products.
        EXPECT_LE(points, kDefaultGridPoints * (1 + 1e-12)) << extent;
        EXPECT_GT(points * 10.0, kDefaultGridPoints * (1 - 1e-12)) << extent;
        const double d = std::log10(settings.dgrid);
        EXPECT_NEAR(d, std::round(d), 1e-9);
        // The snapping distance is 2.5 grid steps of 1/dgrid, for example 0.025 at a dgrid of 100.
        // The merge length is twice the extent but at least one such step, so extent 3 at that
        // dgrid gives 6.
        EXPECT_DOUBLE_EQ(settings.snap, 2.5 / settings.dgrid);
        EXPECT_DOUBLE_EQ(settings.maxLineMerge, std::max(2.0 * extent, 1.0 / settings.dgrid));
    }
}

TEST(ChooseSettings, DeviationsFollowTheDistanceAndTheOptions)
{
    Options options;
    // A dgrid of 10 makes the default snapping distance 2.5 / 10 = 0.25, which the expected values
    // below build on.
    options.dgrid = 10.0;
    Settings s = ChooseSettings(options, 1000.0, false, 50.0);
    EXPECT_EQ(s.dgrid, 10.0);
    EXPECT_DOUBLE_EQ(s.correctionAber, 10.0);  // 1% of the distance
    EXPECT_DOUBLE_EQ(s.smoothAber, s.correctionAber);
    // One percent of the distance 1 would be 0.01, less than twice the snapping distance, so that
    // lower bound wins. With the flag set, the distance itself becomes smoothAber.
    s = ChooseSettings(options, 1.0, true, 50.0);
    EXPECT_DOUBLE_EQ(s.correctionAber, 0.5);  // twice the snapping distance of 0.25
    EXPECT_DOUBLE_EQ(s.smoothAber, 1.0);
    // Values given explicitly pass through unchanged. The arc deviation stays 0.125 although twice
    // the new snap would be 1, and a round factor of 0 counts as a given value, not as an absent
    // one.
    options.arcDeviation = 0.125;
    options.maxLineMerge = 7.0;
    options.snap = 0.5;
    options.roundFactor = 0.0;
    options.verbose = true;
    s = ChooseSettings(options, 1000.0, false, 50.0);
    EXPECT_EQ(s.correctionAber, 0.125);
    EXPECT_EQ(s.maxLineMerge, 7.0);
    EXPECT_EQ(s.snap, 0.5);
    EXPECT_EQ(s.roundFactor, 0.0);
    EXPECT_TRUE(s.verbose);
}

// There are dgrid * grid = 100 * 10 = 1000 internal points per user unit. A snap of 0.001 covers
// exactly one and is accepted; 0.0009 covers 0.9 and is refused.
TEST(ChooseSettings, RefusesASnapBelowOneInternalGridPoint)
{
    Options options;
    options.dgrid = 100.0;
    options.grid = 10;
    options.snap = 0.001;  // one internal grid point
    EXPECT_EQ(ChooseSettings(options, 0.0, false, 1.0).snap, 0.001);
    options.snap = 0.0009;
    EXPECT_THROW(ChooseSettings(options, 0.0, false, 1.0), UsageError);
}

// A request of -2 derives the decimals from dgrid: 1000 gives 3. The result is -1 when dgrid is no
// power of ten, lies below 1 or would need more than 17 decimals. A request of 0 or more wins over
// the grid, as 5 does at a dgrid of 3.
TEST(ChooseDecimals, FollowPowerOfTenGrids)
{
    struct Case
    {
        int requested;
        double dgrid;
        int expected;
    };
    for (const Case& c :
         {Case{-2, 1.0, 0}, Case{-2, 1000.0, 3}, Case{-2, 1e17, 17}, Case{-2, 1e18, -1},
          Case{-2, 0.1, -1}, Case{-2, 3.0, -1}, Case{5, 3.0, 5}, Case{0, 1000.0, 0}})
    {
        EXPECT_EQ(ChooseDecimals(c.requested, c.dgrid), c.expected)
            << c.requested << " " << c.dgrid;
    }
}

// The test looks at the form alone: "-x" counts as an option although the parser knows no such
// one, and so does "--".
TEST(IsOption, TellsOptionsFromNumbersAndTheStandardInput)
{
    for (const char* arg : {"-o", "--svg", "--", "-x", "-h"})
    {
        EXPECT_TRUE(IsOption(arg)) << arg;
    }
    // A dash before a digit, or before a point and a digit, starts a number. The lone dash and the
    // empty string are not options either.
    for (const char* arg : {"-", "", "a", "-2.5", "-.5", "-0"})
    {
        EXPECT_FALSE(IsOption(arg)) << arg;
    }
}

}  // namespace
