// Growing and ringing one random polygon of 1 000 and 10 000 vertices through the engine: input,
// the operation and reading the results back, with the progress texts and the log switched off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <vosta/engine.h>

namespace
{

// An engine that drops its progress texts, so the console does not dominate the timing.
class QuietEngine : public Bool_Engine
{
public:
    void ReportInfo(const char*) override {}
};

// A star-shaped polygon of n vertices around a circle of radius 1000: two waves on the radius
// give long convex and concave stretches, and a seeded jitter of 0.2 makes every corner a little
// different. The correction distance is 5.
std::vector<std::pair<double, double>> RandomPolygon(int n)
{
    std::mt19937 rng(12345u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::vector<std::pair<double, double>> points;
    const double step = 6.283185307179586 / n;
    for (int i = 0; i < n; ++i)
    {
        const double a = step * i;
        const double r =
            1000.0 * (1.0 + 0.1 * std::sin(5.0 * a) + 0.05 * std::sin(17.0 * a + 1.0)) +
            jitter(rng);
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

void RunOffset(benchmark::State& state, Operation op)
{
    const std::vector<std::pair<double, double>> polygon =
        RandomPolygon(static_cast<int>(state.range(0)));
    std::size_t points = 0;
    for (auto _ : state)
    {
        QuietEngine engine;
        engine.EnableLog(false);
        engine.ConfigureMarge(0.1);
        engine.ConfigureGrid(100);
        engine.ConfigureDGrid(100.0);
        engine.ConfigureCorrectionFactor(5.0);
        engine.ConfigureCorrectionAber(1.0);
        engine.ConfigureSmoothAber(10.0);
        engine.ConfigureMaxLineMerge(1000.0);
        engine.ConfigureRoundFactor(1.5);
        engine.BeginInputPolygon(GROUP_A);
        for (const auto& p : polygon)
        {
            engine.AddInputPoint(p.first, p.second);
        }
        engine.EndInputPolygon();
        if (!engine.ExecuteOperation(op))
        {
            state.SkipWithError("the operation reported an error");
            break;
        }
        points = 0;
        while (engine.BeginResultPolygon())
        {
            while (engine.NextResultPoint())
            {
                ++points;
            }
            engine.EndResultPolygon();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["result_points"] = static_cast<double>(points);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GrowPolygon(benchmark::State& state)
{
    RunOffset(state, OPER_CORRECTION);
}
void BM_RingPolygon(benchmark::State& state)
{
    RunOffset(state, OPER_MAKERING);
}

BENCHMARK(BM_GrowPolygon)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingPolygon)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
