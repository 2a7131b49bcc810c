// The engine object: settings and derived values, the log, the reports and their exception,
// operation dispatch, polygon input and result output with their unit conversions, and the
// answers to bad input and calls out of order.
#include <gtest/gtest.h>

#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "node.h"
#include "recording_engine.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace
{

// NaN compares unequal to everything, itself included, so the tests that use it look at report
// texts, return values or derived numbers and do not compare a setting with it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Opens the file anew on each call, so it sees what has reached the file so far, even while an
// engine still holds it open. A missing file gives an empty string just as an empty one does;
// where the difference matters, the tests ask FileExists.
std::string ReadFile(const char* name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const char* name)
{
    // lstat does not follow a symbolic link, so a dangling link counts as existing. With stat it
    // would look like a missing file.
    struct stat info;
    return ::lstat(name, &info) == 0;
}

// An engine that records its reports instead of printing them; the base reports are still
// reachable through qualified calls. ReportFatal records and then behaves as the base one, unless
// fatalReturns asks it to return (an override that forgets to throw).
typedef std::vector<std::pair<double, double>> Points;

// Each test runs in a directory of its own (the engine writes "vosta.log" into the current
// directory, and the tests of this file may run in parallel), with a recording engine configured
// with the console's settings.
class EngineTest : public ::testing::Test
{
protected:
    // The directory has to be in place before the engine is made, because the constructor already
    // opens and truncates "vosta.log" in the current directory.
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDir>();
        ASSERT_TRUE(scratch->Valid());
        if (CreateEngineInSetUp())
        {
            engine = new RecordingEngine();
            ConfigureTestSettings(engine);
        }
    }

    // The engine goes first, so that it is finished with its log before the directory is given up.
    // Deleting a null pointer does nothing, so a test that deletes the engine itself must set the
    // pointer to null or to a new engine.
    void TearDown() override
    {
        delete engine;
        scratch.reset();
    }

    // SetUp runs after construction is complete, so the override in a derived fixture is the one
    // that is called. From a base constructor it would not be.
    virtual bool CreateEngineInSetUp() const { return true; }

    // Enters one closed polygon through the public input calls. An ASSERT in a helper leaves only
    // the helper: the test is marked as failed, but the calling test goes on with its next line.
    void AddPolygon(int group, const Points& points)
    {
        ASSERT_TRUE(engine->BeginInputPolygon(group));
        for (const auto& p : points)
        {
            ASSERT_TRUE(engine->AddInputPoint(p.first, p.second));
        }
        ASSERT_TRUE(engine->EndInputPolygon());
    }

    // Enters A first and B second. A new graph goes to the front of the list, so reading without
    // an operation gives B and then A, which is the order the tests expect.
    void AddTestSquares()
    {
        AddPolygon(GROUP_A, {{100, 100}, {-100, 100}, {-100, -100}, {100, -100}});
        AddPolygon(GROUP_B, {{50, 50}, {-50, 50}, {-50, -50}, {50, -50}});
    }

    // Reads every result polygon (which drains the graph list).
    std::vector<Points> ReadAll()
    {
        // BeginResultPolygon opens the graph at the front and EndResultPolygon removes it, so the
        // loop normally ends with an empty list. It also ends at once when reading is refused, as
        // with an open input polygon or an unusable grid; the graphs then stay in the list.
        std::vector<Points> polygons;
        while (engine->BeginResultPolygon())
        {
            Points points;
            while (engine->NextResultPoint())
            {
                points.emplace_back(engine->ResultPointX(), engine->ResultPointY());
                // Guards a walk that would never end.
                if (points.size() > 100000)
                {
                    ADD_FAILURE() << "reading walk does not end";
                    break;
                }
            }
            polygons.push_back(points);
            engine->EndResultPolygon();
        }
        return polygons;
    }

    // A polygon that is still open for input is counted too, since its graph enters the list at
    // BeginInputPolygon.
    int GraphCount() { return engine->GetGraphList()->count(); }

    // Owned by the fixture through a raw pointer, because several tests delete the engine in the
    // middle and put another in its place. TearDown deletes whatever it holds at the end.
    RecordingEngine* engine = nullptr;

private:
    std::unique_ptr<ScratchDir> scratch;
};

// Results are compared point by point, so the starting corner and the direction matter here, not
// just the shape. These must stay the same as the corners in AddTestSquares.
const Points kSquareA = {{100, 100}, {-100, 100}, {-100, -100}, {100, -100}};
const Points kSquareB = {{50, 50}, {-50, 50}, {-50, -50}, {50, -50}};

// ---------------------------------------------------------------------------------------------
// Settings and derived values.

// A new engine works on everyday input without a setting changed, from tiny to large units: the
// two overlapping squares unite into one polygon of area 175 (times the scale squared), and the
// other operations give their areas too.
TEST(DefaultEngine, WorksWithoutASettingChanged)
{
    // Each square is 10 by 10 and they share a 5 by 5 corner: the union is 100 + 100 - 25 = 175
    // and either difference is 100 - 25 = 75. The 175 in the OPER_SMOOTHEN row is not used; the
    // check below puts 200 in its place.
    const struct
    {
        Operation op;
        double area;
    } rows[] = {{OPER_OR, 175},     {OPER_AND, 25},         {OPER_A_SUB_B, 75},
                {OPER_B_SUB_A, 75}, {OPER_CORRECTION, 175}, {OPER_SMOOTHEN, 175}};
    for (double scale : {1e-3, 1.0, 1e6})
    {
        for (const auto& row : rows)
        {
            // False means no log. This test has no fixture and so no scratch directory, and a log
            // would land in whatever directory the tests are started from.
            Bool_Engine engine(false);
            const double squares[2][4][2] = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}},
                                             {{5, 5}, {5, 15}, {15, 15}, {15, 5}}};
            for (int group : {GROUP_A, GROUP_B})
            {
                ASSERT_TRUE(engine.BeginInputPolygon(group));
                // The group code serves as the array index, which works only while GROUP_A and
                // GROUP_B are 0 and 1 in some order.
                for (const auto& p : squares[group])
                {
                    ASSERT_TRUE(engine.AddInputPoint(p[0] * scale, p[1] * scale));
                }
                ASSERT_TRUE(engine.EndInputPolygon());
            }
            // A plain engine prints its reports to the console. The output is captured and dropped
            // to keep the test log readable.
            testing::internal::CaptureStdout();
            const bool executed = engine.ExecuteOperation(row.op);
            testing::internal::GetCapturedStdout();
            ASSERT_TRUE(executed) << scale << " operation " << row.op;
            double area = 0.0;
            int polygons = 0;
            while (engine.BeginResultPolygon())
            {
                std::vector<std::pair<double, double>> points;
                while (engine.NextResultPoint())
                {
                    points.emplace_back(engine.ResultPointX(), engine.ResultPointY());
                }
                for (std::size_t i = 0; i < points.size(); ++i)
                {
                    const auto& p = points[i];
                    const auto& q = points[(i + 1) % points.size()];
                    // Shoelace sum with its sign, added up over the polygons. For the first square
                    // the edges (0,10)-(10,10) and (10,10)-(10,0) give -50 each and the other two
                    // give 0, so the sum is -100. The sign depends on the direction, hence fabs
                    // once at the end.
                    area += (p.first * q.second - q.first * p.second) / 2.0;
                }
                engine.EndResultPolygon();
                ++polygons;
            }
            // Smoothing works on each input polygon: two polygons, each 100. The correction by
            // the default distance 0 gives the union.
            const double expected = row.op == OPER_SMOOTHEN ? 200 : row.area;
            // The tolerance grows with the expected area. At scale 1e6 the union is 1.75e14 and
            // may be off by 1.75e5; at 1e-3 it is 1.75e-4 and may be off by 1.75e-13. One absolute
            // tolerance could not serve both.
            EXPECT_NEAR(std::fabs(area), expected * scale * scale, 1e-9 * expected * scale * scale)
                << scale << " operation " << row.op;
            if (row.op == OPER_OR)
            {
                EXPECT_EQ(polygons, 1) << scale;
            }
        }
    }
}

TEST(DefaultEngine, SettingsAreTheDocumentedDefaults)
{
    Bool_Engine engine(false);
    EXPECT_EQ(engine.GridSetting(), 1);
    EXPECT_EQ(engine.DGridSetting(), 1e6);
    EXPECT_EQ(engine.MargeSetting(), 2.5e-6);
    // 2.5e-6 * 1 * 1e6 is 2.5, which is cut to 2.
    EXPECT_EQ(engine.InternalMarge(), 2);
    EXPECT_EQ(engine.CorrectionFactorSetting(), 0.0);
    EXPECT_EQ(engine.CorrectionAberSetting(), 1e-3);
    EXPECT_EQ(engine.RoundFactorSetting(), 1.5);
    EXPECT_EQ(engine.SmoothAberSetting(), 1e-3);
    EXPECT_EQ(engine.MaxLineMergeSetting(), 1e6);
    EXPECT_TRUE(engine.UseWindingSetting());
}

TEST_F(EngineTest, SettingsAndDerivedValuesOfTheConsoleSettings)
{
    EXPECT_EQ(engine->MargeSetting(), 0.1);
    EXPECT_EQ(engine->GridSetting(), 100);
    EXPECT_EQ(engine->DGridSetting(), 100.0);
    EXPECT_EQ(engine->CorrectionFactorSetting(), 500.0);
    EXPECT_EQ(engine->CorrectionAberSetting(), 1.0);
    EXPECT_EQ(engine->SmoothAberSetting(), 10.0);
    EXPECT_EQ(engine->MaxLineMergeSetting(), 1000.0);
    EXPECT_EQ(engine->RoundFactorSetting(), 1.5);
    EXPECT_EQ(engine->ToleranceSetting(), 0.0001);
    EXPECT_TRUE(engine->UseWindingSetting());
    engine->ConfigureUseWinding(false);
    EXPECT_FALSE(engine->UseWindingSetting());

    // An internal value is the setting times m_GRID times m_DGRID, here times 10000: the marge 0.1
    // becomes 1000, the correction factor 500 becomes 5000000 and the line merge length 1000
    // becomes 10000000.
    EXPECT_EQ(engine->InternalMarge(), 1000);
    EXPECT_EQ(engine->InternalCorrectionFactor(), 5000000.0);
    EXPECT_EQ(engine->InternalCorrectionAber(), 10000.0);
    EXPECT_EQ(engine->InternalSmoothAber(), 100000.0);
    EXPECT_EQ(engine->InternalMaxLineMerge(), 10000000);
}

// A derived value follows the settings as they are at the time of the call, so changing the grid
// after the marge still counts. A stored copy would go stale here.
TEST_F(EngineTest, DerivedValuesAreComputedOnEveryCallAndTruncated)
{
    engine->ConfigureGrid(10);
    engine->ConfigureMarge(0.01999);  // 10 * 0.01999 * 100 = 19.99 -> 19
    EXPECT_EQ(engine->InternalMarge(), 19);
    // The cut is toward zero: -19.99 gives -19, where rounding down would give -20.
    engine->ConfigureMarge(-0.01999);
    EXPECT_EQ(engine->InternalMarge(), -19);
    engine->ConfigureMaxLineMerge(0.0555);  // 55.5 -> 55
    EXPECT_EQ(engine->InternalMaxLineMerge(), 55);
}

// Converting a double to an integer type that cannot hold it is undefined in C++, and so is
// converting NaN. The derived values therefore stop at plus or minus VOSTA_MAX_COORD, and NaN
// becomes 0.
TEST_F(EngineTest, DerivedValuesBeyondTheSafeRangeAreClampedNotUndefined)
{
    engine->ConfigureMarge(1e300);
    EXPECT_EQ(engine->InternalMarge(), VOSTA_MAX_COORD);
    engine->ConfigureMaxLineMerge(-kInf);
    EXPECT_EQ(engine->InternalMaxLineMerge(), -VOSTA_MAX_COORD);
    engine->ConfigureMarge(kNaN);
    EXPECT_EQ(engine->InternalMarge(), 0);
}

TEST_F(EngineTest, MargeFromInternalDropsTheExtraGridResolution)
{
    engine->ConfigureMargeFromInternal(1099);  // 1099 / 100 = 10, then 10 / 100.0
    EXPECT_DOUBLE_EQ(engine->MargeSetting(), 0.10);
    // Integer division cuts toward zero for negative values as well: -1099 / 100 is -10, not -11,
    // so both signs lose the same 99 units.
    engine->ConfigureMargeFromInternal(-1099);
    EXPECT_DOUBLE_EQ(engine->MargeSetting(), -0.10);
    // No log line for this setter.
    EXPECT_EQ(ReadFile("vosta.log"), kSettingLines);
}

// The conversion divides by the grid, so a grid of 0 has to be caught first. ConfigureGrid(0)
// itself takes the value without a report: the one recorded error comes from the conversion, and
// the marge keeps its old 0.1.
TEST_F(EngineTest, MargeFromInternalWithoutAGridIsRefused)
{
    engine->ConfigureGrid(0);
    const int before = engine->ErrorCount();
    engine->ConfigureMargeFromInternal(1099);
    EXPECT_EQ(engine->MargeSetting(), 0.1);
    EXPECT_EQ(engine->ErrorCount(), before + 1);
    ASSERT_EQ(engine->Errors().size(), 1u);
    EXPECT_NE(engine->Errors()[0].text.find("m_GRID = 0"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Log.

TEST_F(EngineTest, LogHoldsOneLinePerSettingInOrderAndIsWrittenAtOnce)
{
    // Read while the engine is alive: every line is flushed as it is written.
    EXPECT_EQ(ReadFile("vosta.log"), kSettingLines);
    engine->ConfigureUseWinding(false);  // no line
    // LogText puts a space and a line end after the text, and LogTextPair a space between its two
    // texts. LogValue adds nothing to its format, so the two values end up on one line and the
    // bars show where each one stops.
    engine->LogText("some text");
    engine->LogTextPair("first", "second");
    engine->LogValue("value %f|", 2.5);
    engine->LogValue("coord %lld|", Coord(-7));
    EXPECT_EQ(ReadFile("vosta.log"),
              std::string(kSettingLines) + "some text \nfirst second\nvalue 2.500000|coord -7|");
}

// Switching off loses the lines written meanwhile but leaves the file as it is. Switching on opens
// the file anew, which empties it, so the earlier setting lines are gone as well.
TEST_F(EngineTest, LogSwitchedOffWritesNothingAndSwitchedOnTruncates)
{
    engine->EnableLog(false);
    engine->ConfigureMarge(0.5);
    engine->LogText("lost");
    EXPECT_EQ(ReadFile("vosta.log"), kSettingLines);
    engine->EnableLog(true);
    EXPECT_EQ(ReadFile("vosta.log"), "");
    engine->ConfigureGrid(7);
    engine->EnableLog(true);  // already open: nothing more
    EXPECT_EQ(ReadFile("vosta.log"), "Bool_Engine::m_GRID = 7\n");
}

TEST_F(EngineTest, EveryEngineTruncatesTheLogAndOneWithoutLogWritesNone)
{
    delete engine;
    engine = new RecordingEngine();
    // The first engine left its setting lines in the file, so an empty text shows that the
    // constructor truncated it. The new engine has not been configured yet and has written
    // nothing.
    EXPECT_EQ(ReadFile("vosta.log"), "");
    delete engine;
    // The file has to go first, or the check below would find the one left by the previous engine.
    std::filesystem::remove("vosta.log");
    engine = new RecordingEngine(false);
    ConfigureTestSettings(engine);
    engine->LogText("x");
    EXPECT_FALSE(FileExists("vosta.log"));
}

// Gives a scratch directory without an engine. No "vosta.log" exists yet, so a test can put
// something else under that name before it constructs an engine.
class PlainFileTest : public EngineTest
{
protected:
    bool CreateEngineInSetUp() const override { return false; }
};

TEST_F(PlainFileTest, WriteTruncatesAndAppendAppends)
{
    // The stream is a temporary that is destroyed at the end of the statement, so the text is in
    // the file before OpenPlainFile sees it.
    std::ofstream("plain") << "old text\n";
    // The second argument selects appending: true keeps the old text and writes after it, false
    // empties the file first. With true a missing file is created, as the last part of this test
    // shows.
    std::FILE* file = OpenPlainFile("plain", true);
    ASSERT_NE(file, nullptr);
    std::fputs("more\n", file);
    std::fclose(file);
    EXPECT_EQ(ReadFile("plain"), "old text\nmore\n");

    file = OpenPlainFile("plain", false);
    ASSERT_NE(file, nullptr);
    std::fputs("new\n", file);
    std::fclose(file);
    EXPECT_EQ(ReadFile("plain"), "new\n");

    file = OpenPlainFile("created", true);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(FileExists("created"));
}

TEST_F(PlainFileTest, SymbolicLinksFifosAndDirectoriesAreRefused)
{
    std::ofstream("target") << "keep\n";
    ASSERT_EQ(::symlink("target", "link"), 0);
    ASSERT_EQ(::symlink("missing", "dangling"), 0);
    // Opening a fifo for writing normally blocks until somebody reads from it, so the refusal must
    // also come without waiting. An engine whose log name is a fifo would otherwise hang in its
    // constructor.
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    std::filesystem::create_directory("dir");
    for (const char* name : {"link", "dangling", "fifo", "dir"})
    {
        for (bool append : {false, true})
        {
            EXPECT_EQ(OpenPlainFile(name, append), nullptr) << name << " append " << append;
        }
    }
    // A null result is not enough: the target must not have been emptied through the link, nor the
    // missing one created through the dangling link.
    EXPECT_EQ(ReadFile("target"), "keep\n");
    EXPECT_FALSE(FileExists("missing"));
}

// The refused log costs a message on stderr and nothing more. The setters and LogText are called
// afterwards to show that they cope with a log that is wanted but not open.
TEST_F(PlainFileTest, EngineWithALogNameThatIsASymbolicLinkWorksWithoutLog)
{
    std::ofstream("target") << "keep\n";
    ASSERT_EQ(::symlink("target", "vosta.log"), 0);
    ::testing::internal::CaptureStderr();
    engine = new RecordingEngine();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Bool_Engine: Unable to write to Boolean Engine logfile\n");
    ConfigureTestSettings(engine);
    engine->LogText("x");
    EXPECT_EQ(ReadFile("target"), "keep\n");
}

// ---------------------------------------------------------------------------------------------
// Reports and Bool_Engine_Error.

TEST_F(EngineTest, BaseReportsWriteConsoleAndLog)
{
    ::testing::internal::CaptureStdout();
    // The qualified name bypasses the overrides of RecordingEngine, so the text really goes to the
    // console and the log and nothing is recorded.
    engine->Bool_Engine::ReportInfo("progress");
    engine->Bool_Engine::ReportError("some text", "some caption");
    // The base fatal report writes its text first and then throws, so the call is wrapped and its
    // output is still there to check.
    ExpectFatalError([&] { engine->Bool_Engine::ReportFatal("fatal text", "fatal caption"); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "progress\n"
              "FATAL ERROR: some caption\nsome text\n"
              "FATAL ERROR: fatal caption\nfatal text\n");
    // The log gets the text without the caption, while the console shows both. An ordinary error
    // carries the same "FATAL ERROR" heading as a fatal one.
    EXPECT_EQ(ReadFile("vosta.log"), std::string(kSettingLines) +
                                         "progress \n"
                                         "FATAL ERROR:  some text\n"
                                         "FATAL ERROR:  fatal text\n");
    // The base reports do not count errors; EngineError does.
    EXPECT_EQ(engine->ErrorCount(), 0);
}

TEST_F(EngineTest, FreeReportFunctionsGoThroughTheOverridableReports)
{
    // The free functions have no engine argument; they report to g_ActiveEngine, which is the
    // fixture's engine because it was the last one constructed.
    EngineInfo("info");
    EngineError("error text", "error caption");
    EngineError("second", "caption");
    EXPECT_EQ(engine->infos, std::vector<std::string>{"info"});
    ASSERT_EQ(engine->Errors().size(), 2u);
    EXPECT_EQ(engine->Errors()[0], (Report{false, "error text", "error caption"}));
    EXPECT_EQ(engine->ErrorCount(), 2);

    // An override that returns does not let EngineFatal return.
    engine->fatalReturns = true;
    // Callers of EngineFatal rely on it not coming back. It therefore throws by itself when the
    // override returns instead of throwing.
    EXPECT_THROW(EngineFatal("fatal", "caption"), Bool_Engine_Error);
    ASSERT_EQ(engine->Fatals().size(), 1u);
    EXPECT_EQ(engine->Fatals()[0].text, "fatal");
}

// The constructor makes the new engine the active one, MakeCurrent switches back, and the
// destructor clears the pointer only if it points to the engine being deleted.
TEST_F(EngineTest, ActiveEngineFollowsConstructionMakeCurrentAndDeletion)
{
    EXPECT_EQ(g_ActiveEngine, engine);
    RecordingEngine* second = new RecordingEngine(false);
    EXPECT_EQ(g_ActiveEngine, second);
    engine->MakeCurrent();
    EXPECT_EQ(g_ActiveEngine, engine);
    EngineError("to the first", "c");
    EXPECT_EQ(engine->Errors().size(), 1u);
    EXPECT_TRUE(second->Errors().empty());
    delete second;  // not the active one: stays
    EXPECT_EQ(g_ActiveEngine, engine);
    delete engine;  // the active one: no dangling pointer is left behind
    // TearDown deletes this pointer again, so it has to be null once the test has deleted the
    // engine.
    engine = nullptr;
    EXPECT_EQ(g_ActiveEngine, nullptr);
    // Without an engine the free functions still behave: nothing reported, fatal still throws.
    EngineInfo("nobody");
    EngineError("nobody", "c");
    try
    {
        EngineFatal("nobody", "c");
    }
    catch (const Bool_Engine_Error& error)
    {
        EXPECT_STREQ(error.Description(), " Fatal Error");
    }
}

TEST_F(EngineTest, DerivedEngineIsDestroyedThroughABasePointer)
{
    struct Flagging : Bool_Engine
    {
        // Constructed without a log, so the fixture's "vosta.log" is not truncated by a second
        // engine.
        explicit Flagging(bool* destroyed) : Bool_Engine(false), m_destroyed(destroyed) {}
        ~Flagging() override { *m_destroyed = true; }
        bool* m_destroyed;
    };
    bool destroyed = false;
    Bool_Engine* base = new Flagging(&destroyed);
    // Needs a virtual destructor in Bool_Engine. Without one, deleting a derived object through
    // the base pointer is undefined, and the flag might stay false.
    delete base;
    EXPECT_TRUE(destroyed);
    // Constructing the other engine made it the active one, and deleting it cleared the pointer,
    // so the fixture's engine has to be made current again.
    engine->MakeCurrent();
}

// The arguments are the description, the caption, the severity and the fatal flag. A null text is
// replaced by a fixed one, so the accessors give a readable string.
TEST(BoolEngineError, NullTextsAreNonSpecified)
{
    Bool_Engine_Error error(nullptr, nullptr, 0, 0);
    EXPECT_STREQ(error.Description(), "non specified");
    EXPECT_STREQ(error.Caption(), "non specified");
    EXPECT_EQ(error.Severity(), 0);
    EXPECT_EQ(error.FatalFlag(), 0);
}

TEST(BoolEngineError, CopyAndAssignmentGetBuffersOfTheirOwn)
{
    Bool_Engine_Error* original = new Bool_Engine_Error("description", "caption", 3, 1);
    Bool_Engine_Error copy(*original);
    Bool_Engine_Error assigned("x", "y", 0, 0);
    assigned = *original;
    // Compares the pointers, not the texts: equal addresses would mean a shared buffer, which
    // would be freed twice or read after the delete below.
    EXPECT_NE(copy.Description(), original->Description());
    EXPECT_NE(assigned.Caption(), original->Caption());
    delete original;  // the copies must not refer to the freed buffers
    EXPECT_STREQ(copy.Description(), "description");
    EXPECT_STREQ(copy.Caption(), "caption");
    EXPECT_EQ(copy.Severity(), 3);
    EXPECT_EQ(copy.FatalFlag(), 1);
    EXPECT_STREQ(assigned.Description(), "description");
    EXPECT_STREQ(assigned.Caption(), "caption");
    EXPECT_EQ(assigned.Severity(), 3);
    EXPECT_EQ(assigned.FatalFlag(), 1);

    // Assignment to itself, by way of a reference. An operator that released its buffers before
    // copying from the other object would lose the text here.
    Bool_Engine_Error& self = assigned;
    assigned = self;
    EXPECT_STREQ(assigned.Description(), "description");
}

// what() is the description unless a message was given (a fatal report's caption and text); the
// message travels with copies and assignments, and the error is caught as a std::exception.
TEST(BoolEngineError, WhatIsTheDescriptionOrTheReportsMessage)
{
    Bool_Engine_Error plain("no NON flat link", "Error", 9, 0);
    EXPECT_STREQ(plain.what(), "no NON flat link");
    // The fifth argument is the message that what() returns. The description and the caption keep
    // their own texts beside it.
    Bool_Engine_Error fatal(" Fatal Error", "Fatal Error", 9, 1, "line: colliniar lines");
    EXPECT_STREQ(fatal.Description(), " Fatal Error");
    EXPECT_STREQ(fatal.what(), "line: colliniar lines");
    Bool_Engine_Error copy(fatal);
    EXPECT_STREQ(copy.what(), "line: colliniar lines");
    // The target had no message before, so what() must change from its description to the message
    // it takes over.
    plain = fatal;
    EXPECT_STREQ(plain.what(), "line: colliniar lines");
    try
    {
        EngineFatal("length = 0", "CalculateLineParameters");
    }
    catch (const std::exception& error)
    {
        // EngineFatal builds the message as the caption, a colon, a space and the text. This lets
        // code that knows nothing but std::exception still show what went wrong.
        EXPECT_STREQ(error.what(), "CalculateLineParameters: length = 0");
    }
}

// One text is well over the limit and is cut from 500 to 199 characters; the other is exactly 199
// long and must lose nothing. The lengths of the copies show that copying and assignment keep the
// closing zero in its place.
TEST(BoolEngineError, LongTextsAreCutTo199Characters)
{
    const std::string longText(500, 'd');
    const std::string exact(199, 'e');
    Bool_Engine_Error error(longText.c_str(), exact.c_str(), 1, 0);
    EXPECT_EQ(std::string(error.Description()), longText.substr(0, 199));
    EXPECT_EQ(std::string(error.Caption()), exact);
    Bool_Engine_Error copy(error);
    EXPECT_EQ(std::strlen(copy.Description()), 199u);
    Bool_Engine_Error assigned("a", "b", 0, 0);
    assigned = error;
    EXPECT_EQ(std::strlen(assigned.Description()), 199u);
}

// ---------------------------------------------------------------------------------------------
// Operation dispatch.

class WrongOperationTest : public EngineTest, public ::testing::WithParamInterface<int>
{
};

// Found by fuzzing: without a fixed underlying type the values of Operation are only 0 to 7, and
// a caller's code above 7 was undefined before the dispatch could refuse it.
static_assert(std::is_same<std::underlying_type<Operation>::type, int>::value,
              "every int code is an Operation value");

TEST_P(WrongOperationTest, CodeAboveSevenIsFatalAndChangesNothing)
{
    AddTestSquares();
    ::testing::internal::CaptureStdout();
    // RecordingEngine records the report and then behaves as the base one, so the same call is
    // checked in four ways: the exception, the console, the log and the record.
    ExpectFatalError([&] { engine->ExecuteOperation(static_cast<Operation>(GetParam())); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FATAL ERROR: Command Error\nWrong operation\n");
    EXPECT_EQ(ReadFile("vosta.log"),
              std::string(kSettingLines) + "FATAL ERROR:  Wrong operation\n");
    ASSERT_EQ(engine->Fatals().size(), 1u);
    EXPECT_EQ(engine->Fatals()[0], (Report{true, "Wrong operation", "Command Error"}));
    // Both squares come back point for point, so the refusal came before the input was touched.
    EXPECT_EQ(ReadAll(), (std::vector<Points>{kSquareB, kSquareA}));
}

// 8 is the first code past the range 0 to 7. The negative codes show that the lower end is refused
// too, not just the upper one.
INSTANTIATE_TEST_SUITE_P(Codes, WrongOperationTest, ::testing::Values(8, -1, 1000, -2147483647));

// A setting change that no operation can work with.
struct BadSetting
{
    // Becomes part of the test name, so it must be unique within the table and consist of letters
    // and digits.
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*apply)(Bool_Engine*);
    const char* named;  // part of the report text
};

// GoogleTest finds this overload by argument lookup, so it must stay in the same namespace as the
// type. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const BadSetting& b, std::ostream* os)
{
    *os << b.name;
}

class BadSettingTest : public EngineTest, public ::testing::WithParamInterface<BadSetting>
{
};

TEST_P(BadSettingTest, OperationIsRefusedAndNothingChanges)
{
    AddTestSquares();
    // The squares are entered before the setting is spoilt, since an unusable grid would already
    // refuse the input points.
    GetParam().apply(engine);
    for (int code = OPER_OR; code <= OPER_MAKERING; ++code)
    {
        const int before = engine->ErrorCount();
        EXPECT_FALSE(engine->ExecuteOperation(static_cast<Operation>(code))) << code;
        // More than one report per refusal is allowed; what matters is that the refusal is
        // counted. The first one recorded must name the setting that was changed.
        EXPECT_GT(engine->ErrorCount(), before);
    }
    ASSERT_FALSE(engine->Errors().empty());
    EXPECT_NE(engine->Errors()[0].text.find(GetParam().named), std::string::npos)
        << engine->Errors()[0].text;
    EXPECT_EQ(GraphCount(), 2);
    EXPECT_TRUE(engine->infos.empty());  // no operation started
    // Reading needs a usable grid as well, so the settings are put right before the squares are
    // read back.
    ConfigureTestSettings(engine);
    EXPECT_EQ(ReadAll(), (std::vector<Points>{kSquareB, kSquareA}));
}

// Most rows are plainly unusable; some depend on the factor 10000 to internal units. A marge of
// 0.00009 gives 0.9, which is cut to 0, so it is below one unit. A correction factor of 1e16 gives
// 1e20, beyond VOSTA_MAX_COORD of 2^60, about 1.15e18. The third column is matched as a part of
// the report and mostly includes the value as printed.
const BadSetting kBadSettings[] = {
    {"GridZero", [](Bool_Engine* e) { e->ConfigureGrid(0); }, "m_GRID = 0"},
    {"GridNegative", [](Bool_Engine* e) { e->ConfigureGrid(-5); }, "m_GRID = -5"},
    {"DGridZero", [](Bool_Engine* e) { e->ConfigureDGrid(0.0); }, "m_DGRID = 0"},
    {"DGridNegative", [](Bool_Engine* e) { e->ConfigureDGrid(-1.0); }, "m_DGRID = -1"},
    {"DGridNaN", [](Bool_Engine* e) { e->ConfigureDGrid(kNaN); }, "m_DGRID = nan"},
    {"DGridInfinite", [](Bool_Engine* e) { e->ConfigureDGrid(kInf); }, "m_DGRID = inf"},
    {"MargeBelowOneGridUnit", [](Bool_Engine* e) { e->ConfigureMarge(0.00009); }, "m_MARGE"},
    {"MargeZero", [](Bool_Engine* e) { e->ConfigureMarge(0.0); }, "m_MARGE = 0"},
    {"MargeNegative", [](Bool_Engine* e) { e->ConfigureMarge(-0.1); }, "m_MARGE = -0.1"},
    {"MargeNaN", [](Bool_Engine* e) { e->ConfigureMarge(kNaN); }, "m_MARGE = nan"},
    {"MargeHuge", [](Bool_Engine* e) { e->ConfigureMarge(1e300); }, "m_MARGE = 1e+300"},
    {"CorrectionFactorInfinite", [](Bool_Engine* e) { e->ConfigureCorrectionFactor(-kInf); },
     "m_CORRECTIONFACTOR = -inf"},
    {"CorrectionFactorHuge", [](Bool_Engine* e) { e->ConfigureCorrectionFactor(1e16); },
     "m_CORRECTIONFACTOR = 1e+16"},
    {"CorrectionAberNaN", [](Bool_Engine* e) { e->ConfigureCorrectionAber(kNaN); },
     "m_CORRECTIONABER = nan"},
    {"SmoothAberHuge", [](Bool_Engine* e) { e->ConfigureSmoothAber(1e30); },
     "m_SMOOTHABER = 1e+30"},
    {"MaxLineMergeHuge", [](Bool_Engine* e) { e->ConfigureMaxLineMerge(-1e30); },
     "m_MAXLINEMERGE = -1e+30"},
    {"RoundFactorNaN", [](Bool_Engine* e) { e->ConfigureRoundFactor(kNaN); },
     "m_ROUNDFACTOR = nan"},
    {"MaxMemoryZero", [](Bool_Engine* e) { e->ConfigureMaxMemory(0.0); }, "m_MAXMEMORY = 0"},
    {"MaxMemoryNegative", [](Bool_Engine* e) { e->ConfigureMaxMemory(-1.0); }, "m_MAXMEMORY = -1"},
    {"MaxMemoryNaN", [](Bool_Engine* e) { e->ConfigureMaxMemory(kNaN); }, "m_MAXMEMORY = nan"},
};

// Names each test after its row instead of its index, so a failure shows the setting at once and
// reordering the table does not rename the tests.
INSTANTIATE_TEST_SUITE_P(Settings, BadSettingTest, ::testing::ValuesIn(kBadSettings),
                         [](const ::testing::TestParamInfo<BadSetting>& info)
                         { return std::string(info.param.name); });

TEST_F(EngineTest, OperationSucceedsOnlyWhenItReportedNoError)
{
    for (int code = OPER_OR; code <= OPER_MAKERING; ++code)
    {
        AddTestSquares();
        const int before = engine->ErrorCount();
        const bool ok = engine->ExecuteOperation(static_cast<Operation>(code));
        // Ties the return value to the error counter without saying which operations succeed: true
        // if the count did not move during the call, false if it did.
        EXPECT_EQ(ok, engine->ErrorCount() == before) << "operation " << code;
        // Empties the list, so the next operation starts from the two fresh squares and not from
        // the previous result as well.
        ReadAll();
    }
}

// An operation would rework graphs that an open input or a running read still refers to. Both
// cases are turned down with false, without a report and without touching the list.
TEST_F(EngineTest, OperationWhileAPolygonIsOpenOrAResultIsReadIsRefused)
{
    AddTestSquares();
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    ASSERT_TRUE(engine->AddInputPoint(1, 1));
    EXPECT_FALSE(engine->ExecuteOperation(OPER_OR));
    EXPECT_FALSE(engine->BeginResultPolygon());
    // Two squares and the open polygon, which keeps the one point it had.
    EXPECT_EQ(GraphCount(), 3);
    ASSERT_TRUE(engine->AddInputPoint(2, 1));
    ASSERT_TRUE(engine->AddInputPoint(2, 2));
    ASSERT_TRUE(engine->EndInputPolygon());

    ASSERT_TRUE(engine->BeginResultPolygon());
    ASSERT_TRUE(engine->NextResultPoint());
    EXPECT_FALSE(engine->ExecuteOperation(OPER_OR));
    EXPECT_EQ(GraphCount(), 3);
    // The third polygon was entered last and so is read first; its first point is (1, 1).
    EXPECT_EQ(engine->ResultPointX(), 1.0);  // the read goes on undisturbed
    engine->EndResultPolygon();
    EXPECT_TRUE(engine->infos.empty());
    EXPECT_EQ(engine->ErrorCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Polygon input and result output.

TEST_F(EngineTest, ReadingWithoutOperationGivesTheInputLastEnteredFirst)
{
    AddTestSquares();
    AddPolygon(GROUP_A, {{1, 2}, {3, 4}});  // two points: two links between the same nodes
    EXPECT_EQ(GraphCount(), 3);
    // The last polygon entered comes first, but the points within a polygon keep the order in
    // which they were entered.
    EXPECT_EQ(ReadAll(), (std::vector<Points>{{{1, 2}, {3, 4}}, kSquareB, kSquareA}));
    EXPECT_EQ(GraphCount(), 0);
    EXPECT_FALSE(engine->BeginResultPolygon());
    EXPECT_EQ(engine->ErrorCount(), 0);
}

TEST_F(EngineTest, InputGraphsCarryTheirGroupAndGridPositions)
{
    AddTestSquares();
    // B was entered last and therefore stands at the front of the list, with A at the back.
    Graph* b = engine->GetGraphList()->frontitem();
    Graph* a = engine->GetGraphList()->backitem();
    ASSERT_EQ(a->LinkCount(), 4);
    ASSERT_EQ(b->LinkCount(), 4);
    for (Graph* graph : {a, b})
    {
        DL_Iter<VostaLink> it(graph->GetLinkList());
        for (it.tohead(); !it.hitroot(); it++)
        {
            // The group is kept on the links, not on the graph: 0 for A and -1 for B.
            EXPECT_EQ(it.item()->GetGroup(), graph == a ? 0 : -1);
        }
    }
    // (100, 100) is stored as (1000000, 1000000); the closing link runs from the last point to
    // the first.
    VostaLink* first = a->FirstLink();
    EXPECT_EQ(first->GetBeginNode()->XCoord(), 1000000);
    EXPECT_EQ(first->GetBeginNode()->YCoord(), 1000000);
    VostaLink* closing = a->GetLinkList()->backitem();
    // Compares node addresses, not coordinates. The ring is closed by sharing the first node; a
    // second node at the same place would leave the chain open for the reading walk.
    EXPECT_EQ(closing->GetEndNode(), first->GetBeginNode());
    EXPECT_EQ(closing->GetBeginNode()->XCoord(), 1000000);
    EXPECT_EQ(closing->GetBeginNode()->YCoord(), -1000000);
}

// One value on its way through the engine: as entered, as stored in grid units, and as read back.
struct Conversion
{
    double in;
    Coord stored;
    double out;
};

void PrintTo(const Conversion& c, std::ostream* os)
{
    *os << c.in;
}

class ConversionTest : public EngineTest, public ::testing::WithParamInterface<Conversion>
{
};

// Input rounds to the nearest grid point; output truncates toward zero to multiples of 1/m_DGRID.
TEST_P(ConversionTest, StoredAndReadBack)
{
    const Conversion c = GetParam();
    // Y gets the negated value, so each row tests both signs. The second point is there because a
    // polygon needs at least two.
    AddPolygon(GROUP_A, {{c.in, -c.in}, {0, 0}});
    Node* node = engine->GetGraphList()->frontitem()->FirstLink()->GetBeginNode();
    EXPECT_EQ(node->XCoord(), c.stored);
    EXPECT_EQ(node->YCoord(), -c.stored);
    ASSERT_TRUE(engine->BeginResultPolygon());
    ASSERT_TRUE(engine->NextResultPoint());
    EXPECT_EQ(engine->ResultPointX(), c.out);
    EXPECT_EQ(engine->ResultPointY(), -c.out);
    engine->EndResultPolygon();
}

// Storing multiplies by 10000 and rounds; reading drops the last two digits and divides by 100. So
// 0.123 is stored as 1230, cut to 12 and read as 0.12. 0.009999 gives 99.99, rounds to 100 and
// reads as 0.01, while -0.0199 is stored as -199, cut to -1 and read as -0.01. Rounding on input
// matters for values such as 0.29, which binary cannot hold exactly: plain cutting could store
// 2899.
INSTANTIATE_TEST_SUITE_P(
    Values, ConversionTest,
    ::testing::Values(Conversion{0.29, 2900, 0.29}, Conversion{0.123, 1230, 0.12},
                      Conversion{-0.123, -1230, -0.12}, Conversion{100, 1000000, 100},
                      Conversion{0.57, 5700, 0.57}, Conversion{0.009999, 100, 0.01},
                      Conversion{0.00004, 0, 0.0}, Conversion{-0.0199, -199, -0.01}));

// Every value with two decimals lies on the output grid, so it must come back exactly.
TEST_F(EngineTest, TwoDecimalValuesRoundTripExactly)
{
    std::mt19937_64 random(20240601);
    // Whole cents up to a million units either way. The largest is stored as 1e10, far inside the
    // coordinate range, so no point is refused.
    std::uniform_int_distribution<long long> cents(-100000000, 100000000);
    for (int polygon = 0; polygon < 50; ++polygon)
    {
        Points points;
        for (int i = 0; i < 20; ++i)
        {
            // A whole number divided by 100.0 gives the double nearest to the decimal value. The
            // engine must arrive at the same double for the exact comparison below to hold.
            points.emplace_back(static_cast<double>(cents(random)) / 100.0,
                                static_cast<double>(cents(random)) / 100.0);
        }
        AddPolygon(GROUP_A, points);
        const std::vector<Points> read = ReadAll();
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0], points);
    }
}

TEST_F(EngineTest, FlagQueriesTellTheLinkThatLeavesThePoint)
{
    AddPolygon(GROUP_A, {{0, 0}, {0, 1}, {1, 1}});
    DL_List<VostaLink>* links = engine->GetGraphList()->frontitem()->GetLinkList();
    // One flag is set on the first link and the other on the closing link, so a query that looked
    // at the arriving link would show up: (0,0) would report the bridge instead of the hole.
    links->frontitem()->SetInHole(1);  // (0,0) -> (0,1)
    links->backitem()->SetBridge(1);   // (1,1) -> (0,0)
    ASSERT_TRUE(engine->BeginResultPolygon());
    std::vector<std::pair<bool, bool>> flags;
    while (engine->NextResultPoint())
    {
        flags.emplace_back(engine->ResultPointInHole(), engine->ResultPointOnBridge());
    }
    engine->EndResultPolygon();
    EXPECT_EQ(flags,
              (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {false, true}}));
}

// ---------------------------------------------------------------------------------------------
// Bad input and calls out of order.

struct BadPoint
{
    const char* name;
    double x;
    double y;
    // Text that must appear in the report, so the message shows which value was refused.
    const char* named;
};

void PrintTo(const BadPoint& b, std::ostream* os)
{
    *os << b.name;
}

class BadPointTest : public EngineTest, public ::testing::WithParamInterface<BadPoint>
{
};

// The bad point comes between good ones. The three links and the points read back show that it
// left neither a node nor a gap in the polygon.
TEST_P(BadPointTest, IsRefusedReportedAndTheOpenPolygonKept)
{
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_B));
    ASSERT_TRUE(engine->AddInputPoint(1, 1));
    EXPECT_FALSE(engine->AddInputPoint(GetParam().x, GetParam().y));
    EXPECT_EQ(engine->ErrorCount(), 1);
    ASSERT_EQ(engine->Errors().size(), 1u);
    EXPECT_NE(engine->Errors()[0].text.find(GetParam().named), std::string::npos)
        << engine->Errors()[0].text;
    ASSERT_TRUE(engine->AddInputPoint(2, 1));
    ASSERT_TRUE(engine->AddInputPoint(2, 2));
    ASSERT_TRUE(engine->EndInputPolygon());
    EXPECT_EQ(engine->GetGraphList()->frontitem()->LinkCount(), 3);
    EXPECT_EQ(ReadAll(), (std::vector<Points>{{{1, 1}, {2, 1}, {2, 2}}}));
}

// With m_GRID 100 and m_DGRID 100.0 the safe range is |v| <= 2^60 / 10^4 user units.
const double kLimit = static_cast<double>(VOSTA_MAX_COORD) / 10000.0;

// The limit is 2^60 / 10000, about 115292150460684.7. The last row exceeds it by one part in 1e12,
// about 115 units, and its expected text gives just the leading digits, which do not depend on how
// the rest is printed. "nan" also matches "-nan", the form a negated NaN may take.
INSTANTIATE_TEST_SUITE_P(
    Points, BadPointTest,
    ::testing::Values(BadPoint{"XNaN", kNaN, 0, "nan"}, BadPoint{"YNaN", 0, -kNaN, "nan"},
                      BadPoint{"XInfinite", kInf, 0, "inf"},
                      BadPoint{"YMinusInfinite", 0, -kInf, "-inf"},
                      BadPoint{"XHuge", 1e20, 0, "1e+20"},
                      BadPoint{"YHugeNegative", 0, -1e300, "-1e+300"},
                      BadPoint{"JustBeyondTheRange", kLimit*(1 + 1e-12), 0, "115292150460"}),
    [](const ::testing::TestParamInfo<BadPoint>& info) { return std::string(info.param.name); });

// With both grid factors 1 the user units are the stored units, so the limit can be hit exactly:
// 2^60 is a power of two and fits a double without loss. The limit itself belongs to the range.
TEST_F(EngineTest, PointsAtTheEdgeOfTheSafeRangeAreAccepted)
{
    engine->ConfigureGrid(1);
    engine->ConfigureDGrid(1.0);
    const double edge = static_cast<double>(VOSTA_MAX_COORD);
    AddPolygon(GROUP_A, {{edge, edge}, {-edge, -edge}});
    Node* node = engine->GetGraphList()->frontitem()->FirstLink()->GetBeginNode();
    EXPECT_EQ(node->XCoord(), VOSTA_MAX_COORD);
    // The next double above 2^60 is 2^60 + 256, the smallest step past the edge that can be passed
    // in. The single counted error shows that the point was refused and not BeginInputPolygon,
    // which would count nothing for a call out of order.
    EXPECT_FALSE(engine->BeginInputPolygon(GROUP_A) &&
                 engine->AddInputPoint(std::nextafter(edge, kInf), 0));
    EXPECT_EQ(engine->ErrorCount(), 1);
}

// The settings are checked at each point, not once at the start of the polygon. A refusal leaves
// the polygon open, so input can go on as soon as the grid is usable again.
TEST_F(EngineTest, PointsAreRefusedWhileTheGridCannotConvertThem)
{
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    engine->ConfigureGrid(0);
    EXPECT_FALSE(engine->AddInputPoint(1, 1));
    engine->ConfigureGrid(100);
    engine->ConfigureDGrid(kNaN);
    EXPECT_FALSE(engine->AddInputPoint(1, 1));
    EXPECT_EQ(engine->ErrorCount(), 2);
    engine->ConfigureDGrid(100.0);
    EXPECT_TRUE(engine->AddInputPoint(1, 1));
}

class ShortPolygonTest : public EngineTest, public ::testing::WithParamInterface<int>
{
};

// Two points are the least a polygon may have. With 0 or 1 EndInputPolygon returns false, counts
// an error and takes the graph out of the list again, leaving the earlier polygons alone.
TEST_P(ShortPolygonTest, IsDroppedWithItsNodesAndReported)
{
    AddTestSquares();
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    for (int i = 0; i < GetParam(); ++i)
    {
        ASSERT_TRUE(engine->AddInputPoint(7, 7));
    }
    EXPECT_EQ(GraphCount(), 3);
    EXPECT_FALSE(engine->EndInputPolygon());
    EXPECT_EQ(engine->ErrorCount(), 1);
    EXPECT_EQ(GraphCount(), 2);
    // The input state is cleared: no polygon is open any more.
    EXPECT_FALSE(engine->AddInputPoint(1, 1));
    EXPECT_FALSE(engine->EndInputPolygon());
    EXPECT_EQ(ReadAll(), (std::vector<Points>{kSquareB, kSquareA}));
}

INSTANTIATE_TEST_SUITE_P(PointCounts, ShortPolygonTest, ::testing::Values(0, 1));

// Mistakes in the order of calls are answered with false alone and are not counted as errors,
// unlike bad values, which are reported as well.
TEST_F(EngineTest, InputCallsOutOfOrderReturnFalseAndChangeNothing)
{
    EXPECT_FALSE(engine->AddInputPoint(1, 1));
    EXPECT_FALSE(engine->EndInputPolygon());
    EXPECT_EQ(GraphCount(), 0);
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    EXPECT_FALSE(engine->BeginInputPolygon(GROUP_B));
    EXPECT_EQ(GraphCount(), 1);
    ASSERT_TRUE(engine->AddInputPoint(1, 1));
    ASSERT_TRUE(engine->AddInputPoint(2, 2));
    EXPECT_TRUE(engine->EndInputPolygon());
    EXPECT_FALSE(engine->EndInputPolygon());  // twice in a row
    // A second EndInputPolygon that closed the ring again would have added a third link.
    EXPECT_EQ(engine->GetGraphList()->frontitem()->LinkCount(), 2);
    EXPECT_EQ(engine->ErrorCount(), 0);
}

// A wrong group is a bad value, so it is reported and counted, and it is refused before a graph is
// made.
TEST_F(EngineTest, GroupOtherThanAOrBIsRefused)
{
    EXPECT_FALSE(engine->BeginInputPolygon(2));
    EXPECT_FALSE(engine->BeginInputPolygon(-1));
    EXPECT_EQ(GraphCount(), 0);
    EXPECT_EQ(engine->ErrorCount(), 2);
}

// The output side follows the same rule as the input side: a call without its partner does
// nothing, and a query without a current point gives 0.0 or false.
TEST_F(EngineTest, OutputCallsOutOfOrderAreHarmless)
{
    EXPECT_FALSE(engine->BeginResultPolygon());  // empty list
    engine->EndResultPolygon();                  // nothing to end: no list error
    EXPECT_FALSE(engine->NextResultPoint());
    EXPECT_EQ(engine->ResultPointX(), 0.0);
    EXPECT_FALSE(engine->ResultPointInHole());

    AddTestSquares();
    engine->EndResultPolygon();  // without Begin: nothing is dropped
    EXPECT_EQ(GraphCount(), 2);
    ASSERT_TRUE(engine->BeginResultPolygon());
    // Before the first NextResultPoint the queries give nothing.
    EXPECT_EQ(engine->ResultPointX(), 0.0);
    EXPECT_EQ(engine->ResultPointY(), 0.0);
    EXPECT_FALSE(engine->ResultPointOnBridge());
    ASSERT_TRUE(engine->NextResultPoint());
    ASSERT_TRUE(engine->NextResultPoint());
    // A second Begin before End starts on the same graph again.
    ASSERT_TRUE(engine->BeginResultPolygon());
    ASSERT_TRUE(engine->NextResultPoint());
    // The restarted read begins again at the first corner of B. Had it gone on from where it
    // stood, the third corner (-50, -50) would have come.
    EXPECT_EQ(engine->ResultPointX(), 50.0);
    EXPECT_EQ(engine->ResultPointY(), 50.0);
    engine->EndResultPolygon();
    engine->EndResultPolygon();  // twice: the second does nothing
    EXPECT_EQ(GraphCount(), 1);
    EXPECT_FALSE(engine->NextResultPoint());
    EXPECT_EQ(engine->ResultPointY(), 0.0);
    EXPECT_FALSE(engine->ResultPointInHole());
    EXPECT_EQ(ReadAll(), (std::vector<Points>{kSquareA}));
    EXPECT_EQ(engine->ErrorCount(), 0);
}

// BeginResultPolygon checks the grid and counts an error if it is unusable, and leaves the graph
// in the list for a later attempt.
TEST_F(EngineTest, ReadingIsRefusedWhileTheGridCannotConvert)
{
    AddTestSquares();
    engine->ConfigureGrid(0);
    EXPECT_FALSE(engine->BeginResultPolygon());
    EXPECT_EQ(engine->ErrorCount(), 1);
    engine->ConfigureGrid(100);
    ASSERT_TRUE(engine->BeginResultPolygon());
    ASSERT_TRUE(engine->NextResultPoint());
    engine->ConfigureDGrid(0.0);  // changed during the read
    // The query converts at the time of the call and gives 0.0 instead of dividing by zero. The
    // position in the walk is kept, so the right value is back once the grid is restored.
    EXPECT_EQ(engine->ResultPointX(), 0.0);
    engine->ConfigureDGrid(100.0);
    EXPECT_EQ(engine->ResultPointX(), 50.0);
    engine->EndResultPolygon();
}

// Graphs that the reading walk cannot follow, built directly in the graph list.
class MalformedResultTest : public EngineTest
{
protected:
    // Puts an empty graph at the front, ahead of what was entered before. The list takes it over,
    // so the tests do not delete it; the returned pointer is good until the graph is read or
    // dropped.
    Graph* Insert()
    {
        Graph* graph = new Graph();
        engine->GetGraphList()->insbegin(graph);
        return graph;
    }
};

// Both empty graphs stand before the square, so one BeginResultPolygon has to pass over several in
// a row. They count as nothing to read, not as errors.
TEST_F(MalformedResultTest, GraphsWithoutLinksAreSkippedAndDeleted)
{
    AddPolygon(GROUP_A, kSquareA);
    Insert();
    Insert();
    EXPECT_EQ(GraphCount(), 3);
    EXPECT_EQ(ReadAll(), (std::vector<Points>{kSquareA}));
    EXPECT_EQ(GraphCount(), 0);
    EXPECT_EQ(engine->ErrorCount(), 0);
}

// The square is entered first and so lies behind the three bad graphs. The reader has to drop each
// of them, with one error apiece, and still deliver the square.
TEST_F(MalformedResultTest, OpenChainsBranchesAndSeparateCyclesAreReportedAndDropped)
{
    AddPolygon(GROUP_A, kSquareA);
    {
        // An open chain a -> b -> c: its ends have one link.
        Graph* chain = Insert();
        Node* a = new Node(0, 0);
        Node* b = new Node(100, 0);
        Node* c = new Node(100, 100);
        chain->AddLink(a, b);
        chain->AddLink(b, c);
    }
    {
        // A triangle with a spur: one node has three links.
        Graph* spur = Insert();
        Node* a = new Node(0, 0);
        Node* b = new Node(100, 0);
        Node* c = new Node(100, 100);
        Node* d = new Node(200, 200);
        spur->AddLink(a, b);
        spur->AddLink(b, c);
        spur->AddLink(c, a);
        // Gives c a third link, so the walk would have two ways to leave it, and leaves d as a
        // dead end with one.
        spur->AddLink(c, d);
    }
    {
        // Two separate triangles in one graph.
        Graph* two = Insert();
        Node* n[6];
        for (int i = 0; i < 6; ++i)
        {
            n[i] = new Node(i * 100, (i % 3) * 100);
        }
        // Links nodes 0-1-2-0 and 3-4-5-3. Each node has exactly two links, so counting links per
        // node finds nothing wrong here; it takes noticing that a walk from one node comes back
        // without having passed the other cycle.
        for (int t = 0; t < 2; ++t)
        {
            two->AddLink(n[3 * t], n[3 * t + 1]);
            two->AddLink(n[3 * t + 1], n[3 * t + 2]);
            two->AddLink(n[3 * t + 2], n[3 * t]);
        }
    }
    EXPECT_EQ(ReadAll(), (std::vector<Points>{kSquareA}));
    EXPECT_EQ(engine->ErrorCount(), 3);
    EXPECT_EQ(GraphCount(), 0);
}

// The graph is sound when the read begins and is spoilt afterwards, so a check made at the
// beginning cannot catch it. NextResultPoint itself has to stop.
TEST_F(MalformedResultTest, GraphChangedDuringTheReadStopsTheWalk)
{
    AddPolygon(GROUP_A, kSquareA);
    ASSERT_TRUE(engine->BeginResultPolygon());
    ASSERT_TRUE(engine->NextResultPoint());
    // A spur on the second node: the walk cannot tell where to go on from there.
    Graph* graph = engine->GetGraphList()->frontitem();
    graph->AddLink(graph->FirstLink()->GetEndNode(), new Node(5, 5));
    // Starts at 1 for the point read before the change.
    int points = 1;
    while (engine->NextResultPoint())
    {
        ++points;
        ASSERT_LT(points, 100);
    }
    // With the spur the graph has five nodes, so a walk that gives more than five points has
    // visited one twice.
    EXPECT_LE(points, 5);
    engine->EndResultPolygon();
    EXPECT_EQ(GraphCount(), 0);
}

// Random sequences of public calls, in and out of order, with bad values and unusable settings
// mixed in. Every call must return (a fatal report may throw Bool_Engine_Error, which must leave
// the engine usable), every read must end, and the sanitizer build checks that nothing leaks or
// reads freed memory; the engine is deleted in whatever state the sequence left it.
TEST_F(EngineTest, RandomCallSequencesEndCleanly)
{
    // A constant seed, so that a failing sequence can be run again.
    std::mt19937 random(7);
    // Gives 0 to n - 1; n must be above 0.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const double specials[] = {kNaN, kInf, -kInf, 1e300, -1e20, 0.0};
    // About one value in 25 is a special one. The others are multiples of 0.5 from -20 to 20, a
    // lattice so small that shared points, touching edges and lines on top of each other come up
    // often.
    auto value = [&]() -> double
    {
        if (pick(25) == 0)
        {
            return specials[pick(6)];
        }
        return static_cast<double>(pick(81) - 40) / 2.0;
    };
    int operationsOnInput = 0;
    for (int round = 0; round < 150; ++round)
    {
        // Deletes the engine as the last round left it; a new one per round keeps one sequence
        // from affecting the next.
        delete engine;
        engine = new RecordingEngine(false);
        ConfigureTestSettings(engine);
        for (int call = 0; call < 80; ++call)
        {
            try
            {
                // Sets how often each call comes up, out of 20: one BeginInputPolygon, six points,
                // four EndInputPolygon, three operations, and one for each of the rest. The many
                // points and closings make finished polygons likely enough for the operations to
                // have something to work on.
                const int kind = pick(20);
                if (kind < 1)
                {
                    // One time in eight the group is 2, which is refused.
                    engine->BeginInputPolygon(pick(8) == 0 ? 2 : pick(2));
                }
                else if (kind < 7)
                {
                    engine->AddInputPoint(value(), value());
                }
                else if (kind < 11)
                {
                    engine->EndInputPolygon();
                }
                else if (kind < 14)
                {
                    // Looked up before the call, because the operation may change the list. A
                    // success on an empty list says nothing and is not counted.
                    const bool hadInput = GraphCount() > 0;
                    if (engine->ExecuteOperation(static_cast<Operation>(pick(8))) && hadInput)
                    {
                        ++operationsOnInput;
                    }
                }
                else if (kind == 14)
                {
                    engine->BeginResultPolygon();
                }
                else if (kind == 15)
                {
                    // Reads three points at most, so that a read is often left in the middle of a
                    // polygon when the next call comes.
                    for (int i = 0; i < 3 && engine->NextResultPoint(); ++i)
                    {
                    }
                    (void)engine->ResultPointX();
                    (void)engine->ResultPointY();
                    (void)engine->ResultPointInHole();
                    (void)engine->ResultPointOnBridge();
                }
                else if (kind == 16)
                {
                    engine->EndResultPolygon();
                }
                else if (kind == 17)
                {
                    // One unusable setting; the next call of this kind may bring them back.
                    switch (pick(4))
                    {
                        case 0:
                            engine->ConfigureGrid(pick(2) == 0 ? 0 : -3);
                            break;
                        case 1:
                            engine->ConfigureDGrid(specials[pick(6)]);
                            break;
                        case 2:
                            engine->ConfigureMarge(specials[pick(6)]);
                            break;
                        default:
                            ConfigureTestSettings(engine);
                            break;
                    }
                }
                else if (kind == 18)
                {
                    ConfigureTestSettings(engine);
                }
                else
                {
                    ReadAll();
                }
            }
            catch (const Bool_Engine_Error&)
            {
            }
        }
        // Every counted error was reported; once the sequence is over, the input can be closed
        // and every remaining graph read, which empties the list.
        EXPECT_EQ(engine->ErrorCount(), static_cast<int>(engine->Errors().size()));
        // The order matters. The settings come first because an unusable grid refuses reading,
        // then a read left half done is ended, and then the input is closed, since an open polygon
        // would make BeginResultPolygon return false and ReadAll would leave the list as it is.
        ConfigureTestSettings(engine);
        engine->EndResultPolygon();
        engine->EndInputPolygon();
        ReadAll();
        EXPECT_EQ(GraphCount(), 0);
    }
    // The sequences reach the operations, not only the refusals.
    EXPECT_GT(operationsOnInput, 30);
}

// The engine has to release what an unfinished polygon holds in two states: with a single point,
// whose node no link refers to yet, and with no point at all.
TEST_F(EngineTest, EngineDeletedWithAPolygonOpenLeaksNothing)
{
    AddTestSquares();
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    ASSERT_TRUE(engine->AddInputPoint(3, 3));  // a node without a link yet
    delete engine;
    engine = new RecordingEngine();
    ASSERT_TRUE(engine->BeginInputPolygon(GROUP_A));
    delete engine;  // an empty open polygon
    engine = nullptr;
}

}  // namespace
