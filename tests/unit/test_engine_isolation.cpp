// Engines keep to themselves: several engines used alternately in one thread, or one engine per
// thread in many threads, give each exactly the result (and the errors) it gives alone. Uses the
// engine's public interface only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <vosta/set_operations.h>

#include "engine.h"

namespace
{

// Runs boolean jobs on engines that are mixed together and compares each outcome, without
// tolerance, with the one the same job gives by itself. A Job is turned by a Runner into a list of
// closures; Step runs one closure at a time, so a test can alternate two engines at fine grain,
// and the results gather in an Outcome. RunAlone supplies the reference outcomes. The thread tests
// prepare inputs and references in the main thread first, let each thread write to its own slot,
// and compare after the joins. The last test does the same with the free functions on polygon sets
// instead of engines.
struct Settings
{
    double marge;
    Coord grid;
    double dgrid;
    double correction;
    double aber;
    double smooth;
    double maxline;
    double round;
    bool winding;
};

// Three scales of settings: the console's, a coarse one and a fine one.
const Settings kConsole = {0.1, 100, 100.0, 3.0, 1.0, 2.0, 50.0, 1.5, true};
// The values are matched to the fields of Settings by position alone, so reordering that struct
// silently changes all three constants. Here marge is 1.0, grid 10, dgrid 10.0 and winding is off,
// unlike in the other two.
const Settings kCoarse = {1.0, 10, 10.0, 5.0, 2.0, 4.0, 100.0, 1.5, false};
const Settings kFine = {0.001, 1000, 1000.0, 1.5, 0.1, 0.5, 20.0, 1.5, true};

struct Pt
{
    double x;
    double y;
};
using Contour = std::vector<Pt>;

struct Job
{
    Settings settings;
    Operation op;
    std::vector<Contour> a;
    std::vector<Contour> b;
};

// What a caller can see of one run: the call results, the errors counted, the contours read back
// with their flags, and the text of an exception that ended the run.
struct Outcome
{
    // Stays false when an exception or Abandon ends the run before ExecuteOperation has returned.
    bool executed = false;
    int errors = 0;
    std::vector<std::vector<double>> contours;  // x, y, inhole, bridge per point
    std::string exception;

    // Doubles are compared exactly, and the order of contours and of points within them counts
    // too. A result that is merely equivalent, say the same square started at another corner, is a
    // difference. A NaN coordinate would make an outcome unequal even to itself.
    bool operator==(const Outcome& o) const
    {
        return executed == o.executed && errors == o.errors && contours == o.contours &&
               exception == o.exception;
    }
    bool operator!=(const Outcome& o) const { return !(*this == o); }
};

// Lets the test macros print an outcome on failure. Four doubles are stored per point, so 16
// values print as 4 points. Coordinates are left out: two outcomes that differ only there print
// the same text.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "executed " << o.executed << ", errors " << o.errors << ", " << o.contours.size()
        << " contours";
    for (const std::vector<double>& c : o.contours)
    {
        out << " [" << c.size() / 4 << " points]";
    }
    if (!o.exception.empty())
    {
        out << ", exception " << o.exception;
    }
    return out;
}

// Prints nothing: progress and error texts are dropped (the counts stay in the engine).
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
    void ReportError(const char*, const char*) override {}
    void ReportFatal(const char*, const char*) override {}  // EngineFatal throws after it
};

// Runs one job on an engine of its own, one public call per Step, so that the calls of several
// runners can be interleaved. The engine may be deleted between steps (Abandon).
class Runner
{
public:
    // The engine is built here, so the order in which Runners are constructed is the order in
    // which their engines are. The planned closures capture this, so a Runner must stay at its
    // address: moving it would leave them pointing at the old object.
    explicit Runner(const Job& job) : m_engine(new QuietEngine()) { Plan(job); }

    bool Done() const { return m_next >= m_steps.size(); }

    // Does nothing once the run is over, which lets a loop keep stepping two runners of different
    // length until both are done. Only Bool_Engine_Error is turned into an outcome; another
    // exception type passes through to the caller.
    void Step()
    {
        if (Done())
        {
            return;
        }
        try
        {
            // A closure that returns false is not finished and is called again by the next Step;
            // true moves on to the following one.
            if (m_steps[m_next]())
            {
                ++m_next;
            }
        }
        catch (const Bool_Engine_Error& error)
        {
            m_outcome.exception = error.what();
            // Skips the remaining steps, so nothing is read from the engine after a failed call.
            // The error count is still taken below, because the run now counts as done.
            m_next = m_steps.size();
        }
        if (Done() && m_engine)
        {
            m_outcome.errors = m_engine->ErrorCount();
        }
    }

    void RunToEnd()
    {
        while (!Done())
        {
            Step();
        }
    }

    // Moving to the end of the plan is as necessary as the deletion, since the remaining closures
    // would dereference the null engine. The error count is not copied here, so after an early
    // Abandon the outcome is incomplete.
    void Abandon()
    {
        m_engine.reset();
        m_next = m_steps.size();
    }

    const Outcome& Result() const { return m_outcome; }

private:
    void Add(std::function<bool()> step) { m_steps.push_back(std::move(step)); }

    // Closures copy what they need from the job, so it may be a temporary that is gone before the
    // first Step. With one four-point box in each group the plan is 1 settings step, 2 x 6 input
    // steps and the operation as the 14th; reading follows as one closure called repeatedly.
    void Plan(const Job& job)
    {
        const Settings s = job.settings;
        Add(
            [this, s]
            {
                m_engine->ConfigureMarge(s.marge);
                m_engine->ConfigureGrid(s.grid);
                m_engine->ConfigureDGrid(s.dgrid);
                m_engine->ConfigureCorrectionFactor(s.correction);
                m_engine->ConfigureCorrectionAber(s.aber);
                m_engine->ConfigureSmoothAber(s.smooth);
                m_engine->ConfigureMaxLineMerge(s.maxline);
                m_engine->ConfigureRoundFactor(s.round);
                m_engine->ConfigureUseWinding(s.winding);
                return true;
            });
        for (int group : {GROUP_A, GROUP_B})
        {
            for (const Contour& c : group == GROUP_A ? job.a : job.b)
            {
                // The comma operator drops whatever the engine call gives back and returns true,
                // so an input step is passed after one call unless it throws.
                Add([this, group] { return m_engine->BeginInputPolygon(group), true; });
                for (const Pt& p : c)
                {
                    Add([this, p] { return m_engine->AddInputPoint(p.x, p.y), true; });
                }
                Add([this] { return m_engine->EndInputPolygon(), true; });
            }
        }
        const Operation op = job.op;
        // Stores the engine's answer but returns true regardless, so reading is tried even after
        // an operation that returned false.
        Add([this, op] { return m_outcome.executed = m_engine->ExecuteOperation(op), true; });
        // Reading: one call per step, repeated until no result polygon is left.
        Add(
            [this]
            {
                // m_reading holds the position between calls: false means a polygon must be begun,
                // true means one is open. A polygon of n points takes n + 2 calls, so four points
                // take six: begin, four points, end. One more call, finding no further polygon,
                // returns true and finishes the plan.
                if (!m_reading)
                {
                    if (!m_engine->BeginResultPolygon())
                    {
                        return true;
                    }
                    m_reading = true;
                    // Added before any point is read, so a result polygon without points still
                    // shows up as an empty contour.
                    m_outcome.contours.emplace_back();
                    return false;
                }
                if (m_engine->NextResultPoint())
                {
                    std::vector<double>& c = m_outcome.contours.back();
                    c.push_back(m_engine->ResultPointX());
                    c.push_back(m_engine->ResultPointY());
                    c.push_back(m_engine->ResultPointInHole() ? 1.0 : 0.0);
                    c.push_back(m_engine->ResultPointOnBridge() ? 1.0 : 0.0);
                    return false;
                }
                m_engine->EndResultPolygon();
                m_reading = false;
                return false;
            });
    }

    std::unique_ptr<QuietEngine> m_engine;
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
    bool m_reading = false;
    Outcome m_outcome;
};

// Returns a copy of the outcome, as the runner and its engine are destroyed on leaving.
Outcome RunAlone(const Job& job)
{
    Runner runner(job);
    runner.RunToEnd();
    return runner.Result();
}

Contour Box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A square with a notch 0.5 deep: the coarse snapping distance closes it, the fine one keeps it.
Contour Notched()
{
    // The notch tip at (4.5, 0.4) lies 0.4 above the bottom edge: less than the marge of 1.0 in
    // kCoarse, far more than the 0.001 in kFine.
    return {{0, 0}, {4, 0}, {4.5, 0.4}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- two engines in one thread --------------------------------------------------------------

TEST(EngineIsolation, SettingsOfOneEngineDoNotReachTheOther)
{
    const Job fine = {kFine, OPER_OR, {Notched()}, {Box(8, 8, 12, 12)}};
    const Job coarse = {kCoarse, OPER_OR, {Notched()}, {Box(8, 8, 12, 12)}};
    const Outcome fineAlone = RunAlone(fine);
    const Outcome coarseAlone = RunAlone(coarse);
    ASSERT_TRUE(fineAlone.executed);
    ASSERT_TRUE(coarseAlone.executed);
    // Without this difference the checks below could not notice one engine working with the
    // other's settings.
    ASSERT_NE(fineAlone, coarseAlone) << "the fixture does not tell the settings apart";

    // Built in both orders (the one built last used to become the engine of both) and stepped
    // call by call in turn.
    for (bool fineFirst : {true, false})
    {
        std::unique_ptr<Runner> first(new Runner(fineFirst ? fine : coarse));
        std::unique_ptr<Runner> second(new Runner(fineFirst ? coarse : fine));
        while (!first->Done() || !second->Done())
        {
            first->Step();
            second->Step();
        }
        EXPECT_EQ(first->Result(), fineFirst ? fineAlone : coarseAlone);
        EXPECT_EQ(second->Result(), fineFirst ? coarseAlone : fineAlone);
    }
}

TEST(EngineIsolation, EngineDeletedMidwayLeavesTheOtherWorking)
{
    // The two jobs differ in settings and operation, so state taken over from the second can show
    // in the first. Only the first has a reference, because the second is never run to its end on
    // purpose.
    const Job a = {kFine, OPER_AND, {Box(0, 0, 10, 10)}, {Box(5, 5, 15, 15)}};
    const Job b = {kCoarse, OPER_EXOR, {Box(0, 0, 10, 10)}, {Box(5, 5, 15, 15)}};
    const Outcome aAlone = RunAlone(a);
    // The second engine is deleted after each possible number of its steps, also after the
    // first one's operation has started to be read.
    for (int stepsBeforeDelete = 0; stepsBeforeDelete < 30; ++stepsBeforeDelete)
    {
        Runner first(a);
        Runner second(b);
        for (int i = 0; i < stepsBeforeDelete; ++i)
        {
            // A count of 0 deletes an engine that was built but never called, 1 one that has only
            // its settings, 14 one that has just executed; higher counts reach into the reading of
            // results.
            second.Step();
            first.Step();
        }
        second.Abandon();
        first.RunToEnd();
        EXPECT_EQ(first.Result(), aAlone) << "deleted after " << stepsBeforeDelete << " steps";
    }
}

TEST(EngineIsolation, ErrorsAreCountedOnTheEngineThatHadThem)
{
    struct Case
    {
        const char* name;
        Job bad;
    };
    // Each job must fail in a way the caller can see, by a counted error or by an exception. They
    // cover bad coordinates, a degenerate polygon, settings of zero and an operation value outside
    // the range used elsewhere here.
    const Case cases[] = {
        {"NaN point", {kConsole, OPER_OR, {{{0, 0}, {kNaN, 1}, {5, 5}, {0, 5}}}, {}}},
        {"point beyond range", {kFine, OPER_OR, {{{0, 0}, {1e300, 0}, {5, 5}, {0, 5}}}, {}}},
        {"polygon of one point", {kConsole, OPER_OR, {{{1, 1}}}, {Box(0, 0, 1, 1)}}},
        {"unusable settings", {{0.0, 0, 0.0, 0, 0, 0, 0, 0, true}, OPER_OR, {Box(0, 0, 1, 1)}, {}}},
        {"wrong operation", {kConsole, static_cast<Operation>(9), {Box(0, 0, 1, 1)}, {}}},
    };
    const Job good = {kConsole, OPER_OR, {Box(0, 0, 10, 10)}, {Box(5, 5, 15, 15)}};
    const Outcome goodAlone = RunAlone(good);
    ASSERT_TRUE(goodAlone.executed);
    // With zero errors alone, a single error counted on the wrong engine is enough to make the
    // comparison below fail.
    ASSERT_EQ(goodAlone.errors, 0);
    for (const Case& c : cases)
    {
        const Outcome badAlone = RunAlone(c.bad);
        EXPECT_TRUE(badAlone.errors > 0 || !badAlone.exception.empty()) << c.name;
        Runner first(good);
        Runner second(c.bad);
        while (!first.Done() || !second.Done())
        {
            // The failing engine goes first in each round, so the good one always makes its next
            // call right after it. When an exception ends the bad job, the good one carries on
            // alone.
            second.Step();
            first.Step();
        }
        EXPECT_EQ(first.Result(), goodAlone) << c.name;
        EXPECT_EQ(second.Result(), badAlone) << c.name;
    }
}

TEST(EngineIsolation, ActiveEngineIsRestoredAfterEveryCall)
{
    QuietEngine outer;
    outer.ConfigureGrid(100);
    QuietEngine inner;  // built last: the active one
    // Makes the engine that is about to be called a different one from the active engine. If inner
    // were still active, the checks below would pass even if nothing were restored.
    outer.MakeCurrent();
    EXPECT_EQ(g_ActiveEngine, &outer);
    inner.BeginInputPolygon(GROUP_A);
    EXPECT_EQ(g_ActiveEngine, &outer);
    EXPECT_THROW(inner.ExecuteOperation(static_cast<Operation>(8)), Bool_Engine_Error);
    EXPECT_EQ(g_ActiveEngine, &outer) << "an exception leaving the call restores as well";
}

// A report callback that builds, uses and deletes an engine of its own in the middle of an
// operation: the running engine stays the active one, and the nested one works on its own.
class NestingEngine : public QuietEngine
{
public:
    void ReportInfo(const char*) override
    {
        // Reports can come many times in one operation; the nested job runs at the first and is
        // skipped once it has left contours or an exception. RunAlone uses a plain QuietEngine,
        // whose reports do nothing, so this cannot recurse.
        if (nested.contours.empty() && nested.exception.empty())
        {
            nested = RunAlone({kCoarse, OPER_OR, {Box(0, 0, 2, 2)}, {Box(1, 1, 3, 3)}});
        }
        EXPECT_EQ(g_ActiveEngine, this);
    }
    Outcome nested;
};

TEST(EngineIsolation, EngineUsedInsideAReportOfAnotherKeepsBothApart)
{
    const Job job = {kConsole, OPER_OR, {Box(0, 0, 10, 10)}, {Box(5, 5, 15, 15)}};
    const Outcome alone = RunAlone(job);
    NestingEngine engine;
    // Four of the nine settings are set; the others keep the engine's own values, while the
    // reference run sets all nine. The comparison therefore relies on those five not changing the
    // union of these two boxes.
    engine.ConfigureMarge(kConsole.marge);
    engine.ConfigureGrid(kConsole.grid);
    engine.ConfigureDGrid(kConsole.dgrid);
    engine.ConfigureRoundFactor(kConsole.round);
    for (int group : {GROUP_A, GROUP_B})
    {
        engine.BeginInputPolygon(group);
        for (const Pt& p : group == GROUP_A ? job.a[0] : job.b[0])
        {
            engine.AddInputPoint(p.x, p.y);
        }
        engine.EndInputPolygon();
    }
    EXPECT_TRUE(engine.ExecuteOperation(OPER_OR));
    EXPECT_EQ(engine.nested, RunAlone({kCoarse, OPER_OR, {Box(0, 0, 2, 2)}, {Box(1, 1, 3, 3)}}));
    // errors stays 0 and exception empty, so the final comparison also requires that the reference
    // run had neither.
    Outcome got;
    got.executed = true;
    while (engine.BeginResultPolygon())
    {
        got.contours.emplace_back();
        while (engine.NextResultPoint())
        {
            got.contours.back().insert(
                got.contours.back().end(),
                {engine.ResultPointX(), engine.ResultPointY(),
                 engine.ResultPointInHole() ? 1.0 : 0.0, engine.ResultPointOnBridge() ? 1.0 : 0.0});
        }
        engine.EndResultPolygon();
    }
    EXPECT_EQ(got, alone);
}

TEST(EngineIsolation, FatalErrorTellsItsMessage)
{
    QuietEngine engine;
    try
    {
        engine.ExecuteOperation(static_cast<Operation>(8));
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& error)
    {
        // Caught through the standard base class to show that the message is available there; the
        // cast then checks that the object is still the engine's own error type.
        EXPECT_STREQ(error.what(), "Command Error: Wrong operation");
        const Bool_Engine_Error* own = dynamic_cast<const Bool_Engine_Error*>(&error);
        ASSERT_NE(own, nullptr);
        EXPECT_STREQ(own->Description(), " Fatal Error");
    }
}

// ---- one engine per thread ------------------------------------------------------------------

Contour RandomContour(std::mt19937& rng)
{
    // The seeded generator gives the same numbers everywhere, but how a distribution maps them is
    // left to the standard library, so another library may produce other contours. Points are
    // independent, so a contour may cross itself.
    std::uniform_real_distribution<double> coord(0.0, 50.0);
    std::uniform_int_distribution<int> count(3, 7);
    Contour c;
    const int n = count(rng);
    for (int i = 0; i < n; ++i)
    {
        // Two decimals, so that every scale can hold the points exactly.
        c.push_back({std::round(coord(rng) * 100) / 100, std::round(coord(rng) * 100) / 100});
    }
    return c;
}

// One draw decides for the whole job between boxes and random contours. Group A gets one or two
// contours, group B none to two: with na 2 and nb 1, indices 0 and 1 go to A and 2 to B.
Job RandomJob(std::mt19937& rng)
{
    const Settings settings[] = {kConsole, kCoarse, kFine};
    Job job;
    job.settings = settings[std::uniform_int_distribution<int>(0, 2)(rng)];
    job.op = static_cast<Operation>(std::uniform_int_distribution<int>(0, 7)(rng));
    const bool boxes = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    const int na = std::uniform_int_distribution<int>(1, 2)(rng);
    const int nb = std::uniform_int_distribution<int>(0, 2)(rng);
    for (int i = 0; i < na + nb; ++i)
    {
        Contour c;
        if (boxes)
        {
            const double x = std::uniform_int_distribution<int>(0, 30)(rng);
            const double y = std::uniform_int_distribution<int>(0, 30)(rng);
            const double w = std::uniform_int_distribution<int>(2, 20)(rng);
            // w is a double, so the half is not truncated: x 3, y 4, w 5 gives a box from (3, 4)
            // to (8, 7.5).
            c = Box(x, y, x + w, y + w / 2 + 1);
        }
        else
        {
            c = RandomContour(rng);
        }
        (i < na ? job.a : job.b).push_back(c);
    }
    return job;
}

// An unset variable, text without a leading number, zero and negative values all give the
// fallback, so the result is positive as long as the fallback is.
int EnvCount(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// VOSTA_THREAD_COUNT and VOSTA_THREAD_OPERATIONS make the run bigger.
TEST(EngineThreads, EveryThreadGetsTheResultOfTheOperationRunAlone)
{
    const int threads = EnvCount("VOSTA_THREAD_COUNT", 8);
    const int perThread = EnvCount("VOSTA_THREAD_OPERATIONS", 200);
    std::mt19937 rng(1313);
    std::vector<std::vector<Job>> jobs(threads);
    std::vector<std::vector<Outcome>> alone(threads);
    for (int t = 0; t < threads; ++t)
    {
        for (int i = 0; i < perThread; ++i)
        {
            jobs[t].push_back(RandomJob(rng));
            // References are computed before any thread exists, so they cannot be affected by
            // concurrent runs.
            alone[t].push_back(RunAlone(jobs[t].back()));
        }
    }

    // Each thread keeps two engines going at once, stepped in turn, so that the per-thread state
    // is also switched between engines while the other threads run.
    std::vector<std::vector<Outcome>> got(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
    {
        // t is captured by value because the loop goes on changing it. got already has its full
        // size, so a thread appends only to its own inner vector and no lock is needed; jobs is
        // only read.
        pool.emplace_back(
            [t, &jobs, &got]
            {
                for (std::size_t i = 0; i < jobs[t].size(); i += 2)
                {
                    Runner first(jobs[t][i]);
                    std::unique_ptr<Runner> second;
                    // With an odd number of jobs the last one has no partner and runs by itself.
                    if (i + 1 < jobs[t].size())
                    {
                        second.reset(new Runner(jobs[t][i + 1]));
                    }
                    while (!first.Done() || (second && !second->Done()))
                    {
                        first.Step();
                        if (second)
                        {
                            second->Step();
                        }
                    }
                    // Stored in job order, first then second, so that index i means the same job
                    // in got, alone and jobs.
                    got[t].push_back(first.Result());
                    if (second)
                    {
                        got[t].push_back(second->Result());
                    }
                }
            });
    }
    for (std::thread& thread : pool)
    {
        thread.join();
    }
    int differences = 0;
    for (int t = 0; t < threads; ++t)
    {
        ASSERT_EQ(got[t].size(), alone[t].size());
        for (std::size_t i = 0; i < got[t].size(); ++i)
        {
            // Each mismatch is counted, but only the first five are printed; the increment sits
            // after the && so that equal results do not count.
            if (!(got[t][i] == alone[t][i]) && ++differences <= 5)
            {
                ADD_FAILURE() << "thread " << t << " operation " << i << " (code " << jobs[t][i].op
                              << "): " << got[t][i] << " alone " << alone[t][i];
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// The value interface from many threads at once: every call its own engine.
TEST(EngineThreads, ValueCallsFromManyThreadsGiveTheirAloneResults)
{
    const int threads = EnvCount("VOSTA_THREAD_COUNT", 8);
    // The default of 200 gives 51 calls per thread; the added 1 keeps at least one call when the
    // setting is below 4.
    const int perThread = EnvCount("VOSTA_THREAD_OPERATIONS", 200) / 4 + 1;
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> corner(0, 30);
    std::uniform_int_distribution<int> kind(0, 6);
    struct Call
    {
        int kind;
        vosta::PolygonSet a, b;
    };
    const auto box = [&rng, &corner]
    {
        const double x = corner(rng), y = corner(rng);
        return vosta::Polygon{{{x, y}, {x, y + 12}, {x + 9, y + 12}, {x + 9, y}}, {}};
    };
    std::vector<std::vector<Call>> calls(threads);
    for (std::vector<Call>& list : calls)
    {
        for (int i = 0; i < perThread; ++i)
        {
            // The first set holds two boxes of 9 by 12 that may overlap, the second holds one.
            // Kinds 4 to 6 use only the first set.
            list.push_back({kind(rng), {box(), box()}, {box()}});
        }
    }
    // Captures nothing and changes no shared data of its own, so the threads can share it by
    // reference. The return type is deduced, so the functions called here must all return the same
    // type.
    const auto run = [](const Call& c)
    {
        switch (c.kind)
        {
            case 0:
                return vosta::Union(c.a, c.b);
            case 1:
                return vosta::Intersection(c.a, c.b);
            case 2:
                return vosta::Difference(c.a, c.b);
            case 3:
                return vosta::Xor(c.a, c.b);
            case 4:
                return vosta::Offset(c.a, 1.5);
            case 5:
                return vosta::MakeRing(c.a, 2.0);
            default:
                return vosta::Smooth(c.a, 0.5);
        }
    };
    std::vector<std::vector<vosta::PolygonSet>> alone(threads), got(threads);
    for (int t = 0; t < threads; ++t)
    {
        for (const Call& c : calls[t])
        {
            alone[t].push_back(run(c));
        }
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
    {
        pool.emplace_back(
            [t, &calls, &got, &run]
            {
                for (const Call& c : calls[t])
                {
                    got[t].push_back(run(c));
                }
            });
    }
    for (std::thread& thread : pool)
    {
        thread.join();
    }
    for (int t = 0; t < threads; ++t)
    {
        ASSERT_EQ(got[t].size(), alone[t].size());
        for (std::size_t i = 0; i < got[t].size(); ++i)
        {
            // Stops the test on a size mismatch, because the loop below indexes both sets with the
            // same p.
            ASSERT_EQ(got[t][i].size(), alone[t][i].size()) << t << " " << i;
            for (std::size_t p = 0; p < got[t][i].size(); ++p)
            {
                EXPECT_TRUE(got[t][i][p].outer == alone[t][i][p].outer &&
                            got[t][i][p].holes == alone[t][i][p].holes)
                    << "thread " << t << " call " << i << " kind " << calls[t][i].kind;
            }
        }
    }
}

}  // namespace
