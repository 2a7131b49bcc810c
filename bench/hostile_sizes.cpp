// Time and peak memory of the hostile and extreme inputs at a chosen size, one case per process
// (the peak resident size of a process only grows):
//
//   hostile_sizes CASE [N [OPERATION]]
//
// CASE is one of polygon (a regular N-gon AND a square across it), star (N spikes), nested (N
// nested squares, even-odd), points (N one-point polygons beside a square), collinear (a ring of N
// points on one line beside a square), visits (a ring through one point N times), grids (two
// squares at each extreme grid), range (a square on the bound of the coordinate range), input (an
// N-gon entered and nothing run). OPERATION (or, and, xor, a-b, b-a, grow, smooth, ring) replaces
// the case's own operation; grow and ring use a distance of 10 grid units and arcs at every convex
// corner. It prints one line: the case, N, the seconds to enter the input and to run the operation,
// the resident size after the input and at the peak (MB), and the bytes per input vertex that the
// input and the peak add to the process.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <vosta/engine.h>
#include <vosta/point.h>

namespace
{

class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
    void ReportError(const char* text, const char* caption) override
    {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
};

struct P
{
    double x, y;
};

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Enter(Bool_Engine& e, int group, const std::vector<P>& points)
{
    e.BeginInputPolygon(group);
    for (const P& p : points)
        e.AddInputPoint(p.x, p.y);
    e.EndInputPolygon();
}

std::vector<P> Square(double x0, double y0, double size)
{
    return {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}};
}

std::vector<P> RegularPolygon(long n, double r)
{
    std::vector<P> ring;
    ring.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
    {
        const double a = -2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        ring.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
    }
    return ring;
}

// Enters the case's polygons; returns the operation to run (-1: none) and the vertex count.
int EnterCase(const std::string& name, long n, Bool_Engine& e, long& vertices)
{
    e.ConfigureGrid(1);
    e.ConfigureDGrid(1.0);
    e.ConfigureMarge(1.0);
    vertices = 0;
    if (name == "polygon" || name == "input")
    {
        Enter(e, GROUP_A, RegularPolygon(n, 1e9));
        Enter(e, GROUP_B, Square(0, 0, 2e9));
        vertices = n + 4;
        return name == "polygon" ? OPER_AND : -1;
    }
    if (name == "star")
    {
        std::vector<P> ring;
        for (long i = 0; i < n; ++i)
        {
            const double a = -2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
            const double r = i % 2 == 0 ? 1e9 : 0.99e9;
            ring.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
        }
        Enter(e, GROUP_A, ring);
        vertices = n;
        return OPER_OR;
    }
    if (name == "nested")
    {
        e.ConfigureUseWinding(false);
        for (long i = 0; i < n; ++i)
        {
            const double half = 10.0 * static_cast<double>(n - i);
            Enter(e, GROUP_A, Square(-half, -half, 2 * half));
        }
        vertices = 4 * n;
        return OPER_OR;
    }
    if (name == "points")
    {
        for (long i = 0; i < n; ++i)
            Enter(e, GROUP_A, {{static_cast<double>(i % 1000), static_cast<double>(i / 1000)}});
        Enter(e, GROUP_A, Square(5000, 5000, 100));
        vertices = n + 4;
        return OPER_OR;
    }
    if (name == "collinear")
    {
        std::vector<P> line;
        for (long i = 0; i < n; ++i)
            line.push_back({3.0 * static_cast<double>(i), 2.0 * static_cast<double>(i)});
        Enter(e, GROUP_B, line);
        Enter(e, GROUP_A, Square(-100, 50, 100));
        vertices = n + 4;
        return OPER_OR;
    }
    if (name == "visits")
    {
        std::vector<P> ring;
        for (long i = 0; i < n; ++i)
        {
            const double a = -2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
            const double b = a - M_PI / static_cast<double>(n);
            ring.push_back({0, 0});
            ring.push_back({std::round(1e7 * std::cos(a)), std::round(1e7 * std::sin(a))});
            ring.push_back({std::round(1e7 * std::cos(b)), std::round(1e7 * std::sin(b))});
        }
        Enter(e, GROUP_A, ring);
        vertices = 3 * n;
        return OPER_OR;
    }
    if (name == "range")
    {
        const double max = static_cast<double>(VOSTA_MAX_COORD);
        Enter(e, GROUP_A, {{-max, -max}, {-max, max}, {max, max}, {max, -max}});
        Enter(e, GROUP_B, Square(0, 0, 1e17));
        vertices = 8;
        return OPER_OR;
    }
    std::fprintf(stderr, "unknown case %s\n", name.c_str());
    std::exit(2);
}

int RunGrids()
{
    struct Case
    {
        Coord grid;
        double dgrid;
        double size;
    };
    for (const Case& c : {Case{1, 1e-3, 1e9}, Case{1, 1e9, 1e3}, Case{1000000, 1.0, 1e9},
                          Case{1000000, 1e-3, 1e12}, Case{1, 1e9, 1e-3}})
    {
        const auto start = std::chrono::steady_clock::now();
        QuietEngine e;
        e.ConfigureGrid(c.grid);
        e.ConfigureDGrid(c.dgrid);
        e.ConfigureMarge(1.0 / (static_cast<double>(c.grid) * c.dgrid));
        Enter(e, GROUP_A, Square(0, 0, c.size));
        Enter(e, GROUP_B, Square(c.size / 2, c.size / 2, c.size));
        const bool ok = e.ExecuteOperation(OPER_OR);
        std::printf("grids m_GRID=%lld m_DGRID=%g ok=%d seconds=%.4f peak_mb=%.1f\n",
                    static_cast<long long>(c.grid), c.dgrid, ok ? 1 : 0, Seconds(start),
                    PeakMegabytes());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: hostile_sizes CASE [N]\n");
        return 2;
    }
    const std::string name = argv[1];
    if (name == "grids")
        return RunGrids();
    const long n = argc > 2 ? std::atol(argv[2]) : 1000;
    const double before = PeakMegabytes();
    QuietEngine engine;
    long vertices = 0;
    auto start = std::chrono::steady_clock::now();
    int op = EnterCase(name, n, engine, vertices);
    if (argc > 3)
    {
        const std::string names[] = {"or", "and", "xor", "a-b", "b-a", "grow", "smooth", "ring"};
        op = -1;
        for (int i = 0; i < 8; ++i)
            if (names[i] == argv[3])
                op = i;
        if (op < 0)
        {
            std::fprintf(stderr, "unknown operation %s\n", argv[3]);
            return 2;
        }
        engine.ConfigureCorrectionFactor(10.0);
        // Arcs rather than miters at every convex corner: the most points an offset makes.
        engine.ConfigureRoundFactor(0.0);
    }
    const double inputSeconds = Seconds(start);
    const double afterInput = PeakMegabytes();
    double runSeconds = 0;
    bool ok = true;
    if (op >= 0)
    {
        start = std::chrono::steady_clock::now();
        ok = engine.ExecuteOperation(static_cast<Operation>(op));
        runSeconds = Seconds(start);
    }
    const double peak = PeakMegabytes();
    std::printf(
        "%s n=%ld vertices=%ld ok=%d input_s=%.3f run_s=%.3f input_mb=%.1f peak_mb=%.1f "
        "input_bytes_per_vertex=%.0f peak_bytes_per_vertex=%.0f\n",
        name.c_str(), n, vertices, ok ? 1 : 0, inputSeconds, runSeconds, afterInput, peak,
        (afterInput - before) * 1048576.0 / static_cast<double>(vertices),
        (peak - before) * 1048576.0 / static_cast<double>(vertices));
    return ok ? 0 : 1;
}
