// The console test program run end to end: its input piped in, its standard output, standard error,
// exit status and log checked. Each run happens in a fresh temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace
{

struct ConsoleRun
{
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
    std::string log;
};

// Runs the console with input as its standard input, in a new temporary directory. A run that
// takes more than a minute is killed, so a console that loops on end of input fails instead of
// hanging the suite.
ConsoleRun RunConsole(const std::string& input)
{
    const ScratchDir dir(false);
    if (!dir.Valid())
    {
        ADD_FAILURE() << "no scratch directory";
        return ConsoleRun();
    }
    const ProgramRun program = RunProgram({VOSTA_TEST_CONSOLE_PATH}, dir.Dir(), input);
    ConsoleRun run;
    run.status = program.status;
    run.out = program.out;
    run.err = program.err;
    run.log = ReadWholeFile(dir.Path("vosta.log"));
    return run;
}

const std::string kBanner =
    "------------------------------------------------------\n"
    "|            Unit test of the Vosta Engine           |\n"
    "------------------------------------------------------\n";

const std::string kMenu =
    "***********************************\n"
    "1: OR operation\n"
    "2: AND operation\n"
    "3: EXOR operation\n"
    "4: A subtract B\n"
    "5: B subtract A\n"
    "6: Correct each polygon with a factor\n"
    "7: Smoothen each polygon\n"
    "8: Make a ring around each polygon\n"
    "0: Quit\n"
    "***********************************\n";

const std::string kMenuPrompt = "type a number and <return>";
const std::string kListingHead = "\nresulting polygons\n";
const std::string kListingTail = "\n\ntype a character and <return>";

// The input squares as the listing shows them: group B first, each from its first point.
const std::string kInputListing =
    "x = 50.000000\ty = 50.000000\n"
    "x = -50.000000\ty = 50.000000\n"
    "x = -50.000000\ty = -50.000000\n"
    "x = 50.000000\ty = -50.000000\n"
    "x = 100.000000\ty = 100.000000\n"
    "x = -100.000000\ty = 100.000000\n"
    "x = -100.000000\ty = -100.000000\n"
    "x = 100.000000\ty = -100.000000\n";

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++n;
    }
    return n;
}

typedef std::pair<double, double> Point;

// The result points of a listing, in order; every line must have the listing's format.
std::vector<Point> ParsePoints(const std::string& err)
{
    std::vector<Point> points;
    for (const std::string& line : Lines(err))
    {
        double x = 0.0;
        double y = 0.0;
        char tail = 0;
        if (std::sscanf(line.c_str(), "x = %lf\ty = %lf%c", &x, &y, &tail) != 2)
        {
            ADD_FAILURE() << "not a result point: '" << line << "'";
            continue;
        }
        points.emplace_back(x, y);
    }
    return points;
}

std::vector<Point> SquareCorners(double half)
{
    return {{half, half}, {-half, half}, {-half, -half}, {half, -half}};
}

// True when p lies on the outline of the axis-parallel square of half side half around the
// origin.
bool OnSquareOutline(const Point& p, double half)
{
    const double e = 1e-6;
    const bool inX = std::fabs(p.first) <= half + e;
    const bool inY = std::fabs(p.second) <= half + e;
    return (inX && std::fabs(std::fabs(p.second) - half) <= e) ||
           (inY && std::fabs(std::fabs(p.first) - half) <= e);
}

// Every point lies on one of the squares' outlines and every corner of them appears.
void ExpectOutlines(const std::vector<Point>& points, const std::vector<double>& halves)
{
    for (const Point& p : points)
    {
        bool on = false;
        for (double half : halves)
        {
            on = on || OnSquareOutline(p, half);
        }
        EXPECT_TRUE(on) << "(" << p.first << ", " << p.second << ") is on no expected outline";
    }
    for (double half : halves)
    {
        for (const Point& corner : SquareCorners(half))
        {
            EXPECT_NE(std::find(points.begin(), points.end(), corner), points.end())
                << "corner (" << corner.first << ", " << corner.second << ") missing";
        }
    }
}

// The progress lines that an operation wrote between the menu prompt and the listing.
std::vector<std::string> ProgressLines(const ConsoleRun& run)
{
    const std::size_t from = run.out.find(kMenuPrompt);
    const std::size_t to = run.out.find(kListingHead);
    if (from == std::string::npos || to == std::string::npos || to < from)
    {
        ADD_FAILURE() << "no listing in:\n" << run.out;
        return {};
    }
    const std::size_t start = from + kMenuPrompt.size();
    return Lines(run.out.substr(start, to - start));
}

// ---------------------------------------------------------------------------------------------
// The console frame: these need no operation.

TEST(Console, NoOperationListsTheInputSquaresAndQuits)
{
    const ConsoleRun run = RunConsole("9\n0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kBanner + kMenu + kMenuPrompt + kListingHead + kListingTail);
    EXPECT_EQ(run.err, kInputListing);
    EXPECT_EQ(run.log, kSettingLines);
}

TEST(Console, ZeroAtTheMenuQuitsWithoutListing)
{
    const ConsoleRun run = RunConsole("0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kBanner + kMenu + kMenuPrompt);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.log, kSettingLines);
}

TEST(Console, AnyCharacterAfterTheListingStartsANewCycle)
{
    // A letter at the menu selects nothing, as 9 does; white space before a character is skipped.
    const ConsoleRun run = RunConsole("x\n  y\n\n 9 0");
    EXPECT_EQ(run.status, 0);
    const std::string cycle = kMenu + kMenuPrompt + kListingHead + kListingTail;
    EXPECT_EQ(run.out, kBanner + cycle + cycle);
    EXPECT_EQ(run.err, kInputListing + kInputListing);
    // Every cycle's engine truncates the log: it holds the last cycle only.
    EXPECT_EQ(run.log, kSettingLines);
}

struct EndOfInput
{
    const char* name;
    const char* input;
    const char* lastOutput;  // what standard output ends with
};

void PrintTo(const EndOfInput& e, std::ostream* os)
{
    *os << e.name;
}

class ConsoleEndOfInput : public ::testing::TestWithParam<EndOfInput>
{
};

TEST_P(ConsoleEndOfInput, EndsTheProgramWithStatusZero)
{
    const ConsoleRun run = RunConsole(GetParam().input);
    EXPECT_EQ(run.status, 0);
    const std::string tail = GetParam().lastOutput;
    ASSERT_GE(run.out.size(), tail.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_EQ(run.log, kSettingLines);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, ConsoleEndOfInput,
    ::testing::Values(EndOfInput{"AtTheMenu", "", "type a number and <return>"},
                      EndOfInput{"AtTheMenuAfterWhiteSpace", " \n\n\t",
                                 "type a number and <return>"},
                      EndOfInput{"AfterTheListing", "9\n", "type a character and <return>"},
                      EndOfInput{"AtTheCorrectionFactor", "6\n",
                                 "give correction factor (eg. 100.0 or -100.0)<return>:"},
                      EndOfInput{"AtTheRingWidth", "8", "give width of ring <return>:"}),
    [](const ::testing::TestParamInfo<EndOfInput>& info) { return std::string(info.param.name); });

TEST(Console, UnreadableOrNonFiniteNumbersAreAskedForAgain)
{
    // Input ends before a usable number arrives, so no operation runs.
    const ConsoleRun run = RunConsole("6\nabc\ninf\nnan\n1e999\n--5\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Count(run.out, "give correction factor (eg. 100.0 or -100.0)<return>:"), 6u);
    EXPECT_EQ(run.log, kSettingLines);
    EXPECT_EQ(run.err, "");

    const ConsoleRun ring = RunConsole("8\nwidth\n");
    EXPECT_EQ(ring.status, 0);
    EXPECT_EQ(Count(ring.out, "give width of ring <return>:"), 2u);
    EXPECT_EQ(ring.log, kSettingLines);
}

// ---------------------------------------------------------------------------------------------
// The operations on the test squares (need the whole engine).

TEST(ConsoleOperations, OrListsTheCornersOfAWithItsProgressLines)
{
    const ConsoleRun run = RunConsole("1\n0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ProgressLines(run), kOrProgressLines);
    const std::vector<Point> points = ParsePoints(run.err);
    EXPECT_EQ(points.size(), 4u);
    ExpectOutlines(points, {100});
    EXPECT_EQ(run.log.substr(0, kSettingLines.size()), kSettingLines);
    for (const std::string& line : kOrProgressLines)
    {
        EXPECT_NE(run.log.find(line + " \n"), std::string::npos) << line;
    }
}

TEST(ConsoleOperations, AndListsTheCornersOfB)
{
    const ConsoleRun run = RunConsole("2\n0\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<Point> points = ParsePoints(run.err);
    EXPECT_EQ(points.size(), 4u);
    ExpectOutlines(points, {50});
}

class ConsoleBridged : public ::testing::TestWithParam<const char*>
{
};

// A joined to B by a pair of coincident bridge links: one contour over both outlines, in which the
// two bridge ends are each passed twice.
TEST_P(ConsoleBridged, JoinsTheOutlinesOfAAndB)
{
    const ConsoleRun run = RunConsole(GetParam());
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> progress = ProgressLines(run);
    EXPECT_NE(std::find(progress.begin(), progress.end(), "extract simples last"), progress.end());
    const std::vector<Point> points = ParsePoints(run.err);
    ExpectOutlines(points, {100, 50});
    const std::set<Point> distinct(points.begin(), points.end());
    EXPECT_EQ(points.size(), distinct.size() + 2) << "two bridge ends, each passed twice";
}

INSTANTIATE_TEST_SUITE_P(Choices, ConsoleBridged, ::testing::Values("3\n0\n", "4\n0\n"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.index == 0 ? "Exor" : "ASubtractB"); });

TEST(ConsoleOperations, BSubtractAListsNoPoint)
{
    const ConsoleRun run = RunConsole("5\n0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(kListingHead), std::string::npos);
}

struct Offset
{
    const char* name;
    const char* input;
    const char* factorLine;             // the ninth log line
    std::vector<double> outlines;       // half sides of the result squares
    std::vector<std::string> progress;  // progress texts that must appear in this order
    std::size_t margeLines;             // m_MARGE lines in the log: the setting and restores
};

// One polygon's correction: the extraction of its simple contours, the rings, the preparation
// of the polygon with its rings and the union or subtraction.
const std::vector<std::string> kCorrectionProgress = {
    "Extract simple graphs",  "Finished prepare graph", "Create rings",
    "Finished prepare graph", "Add/Substract rings",    "Performing Operation"};
// One polygon's rings: the extraction, the rings and their union.
const std::vector<std::string> kRingProgress = {"Extract simple graphs", "Finished prepare graph",
                                                "Create rings", "Finished prepare graph",
                                                "Performing Operation"};

std::vector<std::string> Twice(const std::vector<std::string>& lines)
{
    std::vector<std::string> both = lines;
    both.insert(both.end(), lines.begin(), lines.end());
    return both;
}

void PrintTo(const Offset& o, std::ostream* os)
{
    *os << o.name;
}

class ConsoleOffset : public ::testing::TestWithParam<Offset>
{
};

TEST_P(ConsoleOffset, GivesTheOffsetSquares)
{
    const ConsoleRun run = RunConsole(GetParam().input);
    EXPECT_EQ(run.status, 0);
    const std::string expectedLog = kSettingLines + GetParam().factorLine;
    EXPECT_EQ(run.log.substr(0, expectedLog.size()), expectedLog);
    const std::vector<Point> points = ParsePoints(run.err);
    ExpectOutlines(points, GetParam().outlines);
    // The progress texts, for each square in turn, on the console and in the log; each
    // correction puts the marge back with its log line.
    // The first progress text follows the distance prompt on its line.
    std::vector<std::string> progress = ProgressLines(run);
    if (!progress.empty())
    {
        const std::string prompt = "<return>:";
        const std::size_t end = progress.front().rfind(prompt);
        EXPECT_NE(end, std::string::npos) << progress.front();
        progress.front().erase(0, end == std::string::npos ? 0 : end + prompt.size());
    }
    ExpectInOrder(progress, GetParam().progress);
    std::vector<std::string> logLines = Lines(run.log);
    for (std::string& line : logLines)
    {
        if (!line.empty() && line.back() == ' ')
        {
            line.pop_back();
        }
    }
    ExpectInOrder(logLines, GetParam().progress);
    EXPECT_EQ(Count(run.log, "Bool_Engine::m_MARGE = 0.100000\n"), GetParam().margeLines);
}

INSTANTIATE_TEST_SUITE_P(Choices, ConsoleOffset,
                         ::testing::Values(Offset{"Grow100",
                                                  "6\n100.0\n0\n",
                                                  "Bool_Engine::m_CORRECTIONFACTOR = 100.000000\n",
                                                  {200, 150},
                                                  Twice(kCorrectionProgress),
                                                  3},
                                           Offset{"ShrinkMinus40",
                                                  "6\n-40\n0\n",
                                                  "Bool_Engine::m_CORRECTIONFACTOR = -40.000000\n",
                                                  {60, 10},
                                                  Twice(kCorrectionProgress),
                                                  3},
                                           Offset{"Ring40",
                                                  "8\n40\n0\n",
                                                  "Bool_Engine::m_CORRECTIONFACTOR = 20.000000\n",
                                                  {120, 80, 70, 30},
                                                  Twice(kRingProgress),
                                                  1},
                                           Offset{"RingMinus40",
                                                  "8\n-40\n0\n",
                                                  "Bool_Engine::m_CORRECTIONFACTOR = 20.000000\n",
                                                  {120, 80, 70, 30},
                                                  Twice(kRingProgress),
                                                  1}),
                         [](const ::testing::TestParamInfo<Offset>& info)
                         { return std::string(info.param.name); });

TEST(ConsoleOperations, SmoothenKeepsTheSquares)
{
    const ConsoleRun run = RunConsole("7\n0\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<Point> points = ParsePoints(run.err);
    EXPECT_EQ(points.size(), 8u);
    ExpectOutlines(points, {100, 50});
}

TEST(ConsoleOperations, EveryChoiceThenAnotherCycleEndsCleanly)
{
    const ConsoleRun run = RunConsole("1\nc\n2\nc\n3\nc\n4\nc\n5\nc\n6\n100\nc\n7\nc\n8\n40\n0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Count(run.out, kMenu), 8u);
}

}  // namespace
