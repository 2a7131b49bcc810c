// Boolean operations through the engine API: OR and AND of two random polygons of growing size,
// and of many small overlapping squares. Only ExecuteOperation is timed; entering the polygons
// and reading the results are not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <vosta/engine.h>

namespace
{

using Ring = std::vector<std::pair<double, double>>;

/// An engine that keeps quiet: no log, no progress texts on the standard output.
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
};

void Configure(Bool_Engine& engine)
{
    engine.ConfigureMarge(0.1);
    engine.ConfigureGrid(100);
    engine.ConfigureDGrid(100.0);
    engine.ConfigureCorrectionFactor(500.0);
    engine.ConfigureCorrectionAber(1.0);
    engine.ConfigureSmoothAber(10.0);
    engine.ConfigureMaxLineMerge(1000.0);
    engine.ConfigureRoundFactor(1.5);
}

// A random polygon of n vertices: a closed curve around (cx, cy) whose radius r (1 + w(angle))
// varies smoothly (w a random sum of 24 waves, at most 0.3), each vertex moved in or out by up to
// one user unit. The sides stay short, so two such polygons cross some hundred times rather than
// once per pair of sides, and no vertex lies within the simplification's tolerance (0.01) of the
// line through its neighbours, so all n vertices reach the operation. Vertices lie on a grid of
// 0.01 user units.
Ring RandomPolygon(std::mt19937& rng, int n, double cx, double cy, double r)
{
    std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI);
    std::uniform_real_distribution<double> weight(-1.0, 1.0);
    double amplitude[24];
    double shift[24];
    double total = 0.0;
    for (int k = 0; k < 24; ++k)
    {
        amplitude[k] = weight(rng) / (1.0 + k);
        shift[k] = phase(rng);
        total += std::abs(amplitude[k]);
    }
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    Ring ring;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2.0 * M_PI * i / n;
        double w = 0.0;
        for (int k = 0; k < 24; ++k)
        {
            w += amplitude[k] * std::sin((k + 1) * a + shift[k]);
        }
        const double d = r * (1.0 + 0.3 * w / total) + jitter(rng);
        ring.push_back({std::round((cx + d * std::cos(a)) * 100.0) / 100.0,
                        std::round((cy + d * std::sin(a)) * 100.0) / 100.0});
    }
    return ring;
}

// count squares of side 10 spread so that each overlaps a few others on average.
std::vector<Ring> RandomSquares(std::mt19937& rng, int count)
{
    const double extent = 10.0 * std::sqrt(static_cast<double>(count) / 2.0);
    std::uniform_int_distribution<int> coordinate(0, static_cast<int>(extent * 10.0));
    std::vector<Ring> squares;
    for (int i = 0; i < count; ++i)
    {
        const double x = coordinate(rng) / 10.0;
        const double y = coordinate(rng) / 10.0;
        squares.push_back({{x, y}, {x + 10.0, y}, {x + 10.0, y + 10.0}, {x, y + 10.0}});
    }
    return squares;
}

void Enter(Bool_Engine& engine, const std::vector<Ring>& rings, int group)
{
    for (const Ring& ring : rings)
    {
        engine.BeginInputPolygon(group);
        for (const auto& p : ring)
        {
            engine.AddInputPoint(p.first, p.second);
        }
        engine.EndInputPolygon();
    }
}

void Run(benchmark::State& state, const std::vector<Ring>& a, const std::vector<Ring>& b,
         Operation op)
{
    std::size_t vertices = 0;
    for (const std::vector<Ring>* group : {&a, &b})
    {
        for (const Ring& ring : *group)
        {
            vertices += ring.size();
        }
    }
    long points = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        QuietEngine engine;
        Configure(engine);
        Enter(engine, a, GROUP_A);
        Enter(engine, b, GROUP_B);
        state.ResumeTiming();

        benchmark::DoNotOptimize(engine.ExecuteOperation(op));

        state.PauseTiming();
        points = 0;
        while (engine.BeginResultPolygon())
        {
            while (engine.NextResultPoint())
            {
                ++points;
            }
            engine.EndResultPolygon();
        }
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["result_points"] = static_cast<double>(points);
}

void BM_TwoPolygons(benchmark::State& state, Operation op)
{
    std::mt19937 rng(12345);
    const int n = static_cast<int>(state.range(0));
    // The radius grows with n, so that neighbouring vertices stay some 6 units apart.
    const double r = static_cast<double>(n);
    const std::vector<Ring> a = {RandomPolygon(rng, n, 0.0, 0.0, r)};
    const std::vector<Ring> b = {RandomPolygon(rng, n, 0.3 * r, 0.2 * r, r)};
    Run(state, a, b, op);
}

void BM_Squares(benchmark::State& state, Operation op)
{
    std::mt19937 rng(54321);
    const int n = static_cast<int>(state.range(0));
    const std::vector<Ring> a = RandomSquares(rng, n / 2);
    const std::vector<Ring> b = RandomSquares(rng, n - n / 2);
    Run(state, a, b, op);
}

void BM_TwoPolygons_OR(benchmark::State& state)
{
    BM_TwoPolygons(state, OPER_OR);
}
void BM_TwoPolygons_AND(benchmark::State& state)
{
    BM_TwoPolygons(state, OPER_AND);
}
void BM_Squares_OR(benchmark::State& state)
{
    BM_Squares(state, OPER_OR);
}
void BM_Squares_AND(benchmark::State& state)
{
    BM_Squares(state, OPER_AND);
}

// The largest sizes take long per run: a few iterations suffice.
BENCHMARK(BM_TwoPolygons_OR)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoPolygons_OR)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoPolygons_AND)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoPolygons_AND)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Squares_OR)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Squares_OR)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Squares_AND)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Squares_AND)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
