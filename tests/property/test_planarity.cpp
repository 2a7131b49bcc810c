// Property tests of the crossing calculation and the preparation: seeded random polygon sets,
// built as graphs directly and through the engine's polygon input, are planarised and labelled,
// and the result is checked with brute force (planar_check.h).
//
// The number of random cases per test is VOSTA_PLANARITY_CASES (default 400); a failing case
// prints its seed and its polygons, and VOSTA_PLANARITY_SEED runs that one seed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "planar_check.h"
#include "point.h"
#include "recording_engine.h"
#include "test_support.h"

namespace
{
using planar::Polygon;
using planar::PolygonInput;
using planar::Pt;

/// An engine that swallows its progress texts (hundreds of preparations run here).
/// Counts the crossing passes ("intersect" progress texts).
class QuietEngine : public RecordingEngine
{
public:
    int IntersectPasses() const { return InfoCount("intersect"); }
};

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string Describe(const PolygonInput& input)
{
    std::ostringstream out;
    for (const Polygon& poly : input.polygons)
    {
        out << (poly.group == GROUP_A ? "A" : "B") << ":";
        for (const Pt& p : poly.points)
            out << " (" << p.x << "," << p.y << ")";
        out << "\n";
    }
    return out.str();
}

// ---- random polygon sets

/// A random case: polygons of both groups in a box of half-width scale, snapping distance marge.
struct RandomCase
{
    std::uint64_t seed;
    Coord scale;
    Coord marge;
    bool winding;
    PolygonInput input;
};

class CaseGenerator
{
public:
    explicit CaseGenerator(std::uint64_t seed) : _rng(seed) { _case.seed = seed; }

    /// A case with its own snapping distance, or with fixedMarge when that is not 0.
    RandomCase Make(Coord fixedMarge)
    {
        static const Coord kScales[] = {300, 3000, 40000, 1000000, 300000000};
        // From one grid unit to a few per cent of the box.
        static const Coord kMargeDivisors[] = {0, 0, 1000, 300, 100, 30};
        if (fixedMarge > 0)
        {
            _case.marge = fixedMarge;
            _case.scale = fixedMarge * kMargeDivisors[Uniform(2, 5)];
        }
        else
        {
            _case.scale = kScales[Uniform(0, 4)];
            Coord div = kMargeDivisors[Uniform(0, 5)];
            _case.marge = div == 0 ? Uniform(1, 3) : std::max<Coord>(1, _case.scale / div);
        }
        _case.winding = Uniform(0, 1) == 1;
        // A coarse lattice produces collinear overlaps, shared vertices and T-junctions.
        _lattice = std::max<Coord>(1, _case.scale / Uniform(2, 12));

        int count = static_cast<int>(Uniform(1, 8));
        for (int i = 0; i < count; ++i)
            AddPolygon();
        return _case;
    }

private:
    Coord Uniform(Coord lo, Coord hi) { return std::uniform_int_distribution<Coord>(lo, hi)(_rng); }
    double Real(double lo, double hi)
    {
        return std::uniform_real_distribution<double>(lo, hi)(_rng);
    }
    int Group() { return Uniform(0, 1) ? GROUP_B : GROUP_A; }
    Coord Coordinate() { return Uniform(-_case.scale, _case.scale); }
    Coord OnLattice()
    {
        return Uniform(-_case.scale / _lattice, _case.scale / _lattice) * _lattice;
    }

    void Keep(std::vector<Pt> points, int group)
    {
        if (points.size() < 3)
            return;
        // Under the winding rule the check counts each polygon once, which needs simple ones.
        if (_case.winding && !planar::IsSimple(points))
            return;
        if (Uniform(0, 1))
            std::reverse(points.begin(), points.end());
        _case.input.polygons.push_back(Polygon{points, group});
    }

    void AddPolygon()
    {
        const bool haveOne = !_case.input.polygons.empty();
        switch (Uniform(0, haveOne ? 8 : 3))
        {
            case 0:
                Rectangle();
                break;
            case 1:
                Star(false);
                break;
            case 2:
                Star(true);
                break;
            case 3:
                Scribble();
                break;
            case 4:
                Duplicate();
                break;
            case 5:
                VertexOnEdge();
                break;
            case 6:
                AlongEdge();
                break;
            case 7:
                Rectangle();
                break;
            case 8:
                Fan();
                break;
        }
    }

    // An axis-parallel rectangle on the lattice.
    void Rectangle()
    {
        Coord x0 = OnLattice(), x1 = OnLattice(), y0 = OnLattice(), y1 = OnLattice();
        if (x0 == x1 || y0 == y1)
            return;
        Keep({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, Group());
    }

    // A star-shaped polygon around a random centre, optionally with vertices on the lattice.
    void Star(bool lattice)
    {
        int n = static_cast<int>(Uniform(3, 16));
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(Real(0, 2 * M_PI));
        std::sort(angles.begin(), angles.end());
        double cx = static_cast<double>(Coordinate()) / 2,
               cy = static_cast<double>(Coordinate()) / 2;
        double rmax = static_cast<double>(_case.scale) * Real(0.05, 0.9);
        std::vector<Pt> pts;
        for (double a : angles)
        {
            double r = rmax * Real(0.2, 1.0);
            Coord x = static_cast<Coord>(std::llround(cx + r * std::cos(a)));
            Coord y = static_cast<Coord>(std::llround(cy + r * std::sin(a)));
            if (lattice)
            {
                x = static_cast<Coord>(
                        std::llround(static_cast<double>(x) / static_cast<double>(_lattice))) *
                    _lattice;
                y = static_cast<Coord>(
                        std::llround(static_cast<double>(y) / static_cast<double>(_lattice))) *
                    _lattice;
            }
            pts.push_back({x, y});
        }
        Keep(pts, Group());
    }

    // Arbitrary vertices: self-crossing, with repeated points (even-odd cases only).
    void Scribble()
    {
        int n = static_cast<int>(Uniform(3, 10));
        std::vector<Pt> pts;
        for (int i = 0; i < n; ++i)
        {
            if (!pts.empty() && Uniform(0, 7) == 0)
                pts.push_back(pts.back());
            else
                pts.push_back(Uniform(0, 1) ? Pt{Coordinate(), Coordinate()}
                                            : Pt{OnLattice(), OnLattice()});
        }
        Keep(pts, Group());
    }

    const Polygon& Existing()
    {
        return _case.input.polygons[static_cast<std::size_t>(
            Uniform(0, static_cast<Coord>(_case.input.polygons.size()) - 1))];
    }

    // A copy of an existing polygon: exact, shifted by about the snapping distance, or turned a
    // little about its first vertex (near-parallel edges), in either group.
    void Duplicate()
    {
        std::vector<Pt> pts = Existing().points;
        switch (Uniform(0, 2))
        {
            case 0:
                break;
            case 1:
            {
                Coord dx = Uniform(-2 * _case.marge, 2 * _case.marge);
                Coord dy = Uniform(-2 * _case.marge, 2 * _case.marge);
                for (Pt& p : pts)
                    p = {p.x + dx, p.y + dy};
                break;
            }
            case 2:
            {
                double a = Real(-0.002, 0.002);
                double ox = static_cast<double>(pts[0].x), oy = static_cast<double>(pts[0].y);
                for (Pt& p : pts)
                {
                    double x = static_cast<double>(p.x) - ox, y = static_cast<double>(p.y) - oy;
                    p = {static_cast<Coord>(std::llround(ox + x * std::cos(a) - y * std::sin(a))),
                         static_cast<Coord>(std::llround(oy + x * std::sin(a) + y * std::cos(a)))};
                }
                break;
            }
        }
        Keep(pts, Group());
    }

    // A triangle with one vertex exactly on an edge of an existing polygon (a T-junction).
    void VertexOnEdge()
    {
        const std::vector<Pt>& src = Existing().points;
        std::size_t i = static_cast<std::size_t>(Uniform(0, static_cast<Coord>(src.size()) - 1));
        Pt a = src[i], b = src[(i + 1) % src.size()];
        Coord dx = b.x - a.x, dy = b.y - a.y;
        Coord g = std::gcd(CoordAbs(dx), CoordAbs(dy));
        if (g < 2)
            return;
        Coord k = Uniform(1, g - 1);
        Pt on = {a.x + dx / g * k, a.y + dy / g * k};
        Coord reach = std::max<Coord>(3 * _case.marge, _case.scale / 4);
        Keep({on,
              {on.x + Uniform(-reach, reach), on.y + Uniform(-reach, reach)},
              {on.x + Uniform(-reach, reach), on.y + Uniform(-reach, reach)}},
             Group());
    }

    // A thin quadrilateral along an existing edge, at about the snapping distance from it.
    void AlongEdge()
    {
        const std::vector<Pt>& src = Existing().points;
        std::size_t i = static_cast<std::size_t>(Uniform(0, static_cast<Coord>(src.size()) - 1));
        Pt a = src[i], b = src[(i + 1) % src.size()];
        double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
        double len = std::hypot(dx, dy);
        if (len < 1)
            return;
        double nx = -dy / len, ny = dx / len;
        double d1 = Real(-3, 3) * static_cast<double>(_case.marge);
        double d2 = d1 + Real(-0.5, 0.5) * static_cast<double>(_case.marge);
        double width = Real(2, 20) * static_cast<double>(_case.marge);
        auto at = [&](double t, double d)
        {
            return Pt{static_cast<Coord>(std::llround(static_cast<double>(a.x) + t * dx + d * nx)),
                      static_cast<Coord>(std::llround(static_cast<double>(a.y) + t * dy + d * ny))};
        };
        double t0 = Real(-0.2, 0.6), t1 = t0 + Real(0.2, 0.8);
        Keep({at(t0, d1), at(t1, d2), at(t1, d2 + width), at(t0, d1 + width)}, Group());
    }

    // Triangles whose first sides all pass (up to the rounding) through one point that is no grid
    // point: many crossings at nearly one place.
    void Fan()
    {
        double cx = static_cast<double>(Coordinate()) / 2 + 0.37;
        double cy = static_cast<double>(Coordinate()) / 2 - 0.21;
        double r = static_cast<double>(_case.scale) * Real(0.1, 0.5);
        int n = static_cast<int>(Uniform(2, 5));
        for (int i = 0; i < n; ++i)
        {
            double a = Real(0, M_PI);
            double s = Real(0.3, 1.0);
            auto at = [&](double dx, double dy)
            {
                return Pt{static_cast<Coord>(std::llround(cx + dx)),
                          static_cast<Coord>(std::llround(cy + dy))};
            };
            Pt p = at(r * std::cos(a), r * std::sin(a));
            Pt q = at(-r * s * std::cos(a), -r * s * std::sin(a));
            double b = a + Real(0.2, 1.2);
            Pt t = at(r * std::cos(b), r * std::sin(b));
            Keep({p, q, t}, Group());
        }
    }

    std::mt19937_64 _rng;
    RandomCase _case;
    Coord _lattice = 1;
};

// ---- the checks

class PlanarityTest : public EngineFixture<QuietEngine>
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->EnableLog(false);
    }

    /// Grid and snapping distance in grid units, so that inputs are taken as grid values.
    void UseGridUnits(Coord marge, bool winding)
    {
        engine->ConfigureGrid(1);
        engine->ConfigureDGrid(1.0);
        engine->ConfigureMarge(static_cast<double>(marge));
        engine->ConfigureUseWinding(winding);
    }

    /// Checks one input: the graph after CalculateCrossings, then the side flags after Prepare.
    /// Returns the faults found; stats collects how many link sides could be tested.
    std::vector<std::string> CheckCase(const PolygonInput& input, Coord marge, bool winding,
                                       planar::SideFlagStats& total,
                                       Graph* (*build)(QuietEngine*, const PolygonInput&))
    {
        std::vector<std::string> faults;
        std::vector<planar::Seg> planarSegs;
        // The snapping moves a node by less than marge in each coordinate, twice at most, and a
        // crossing is truncated by up to one unit.
        const double shift = 2 * static_cast<double>(marge) + 2;
        planar::Tolerance tol;
        // The node passes register a node on a link within marge in y, and (turned) within
        // marge in x: at least marge / sqrt(2) away perpendicular to the link.
        tol.nodeToLink = std::max(0.0, static_cast<double>(marge) / std::sqrt(2.0) - 1);
        tol.areaPerLength = 2 * shift;
        tol.nodeStray = shift;
        Graph* graph = nullptr;
        try
        {
            graph = build(engine, input);
            graph->CalculateCrossings(engine->InternalMarge());
            total.links += graph->LinkCount();
            faults = planar::CheckPlanar(graph, input, marge, tol);
            const GraphFault crossed = CheckGraphStructure(graph, GraphPhase::Crossed, marge);
            if (crossed.found)
                faults.push_back("after the crossing calculation: " + crossed.Message());
            planarSegs = planar::Snapshot(graph);
            delete graph;
            graph = nullptr;

            graph = build(engine, input);
            const GraphFault built = CheckGraphStructure(graph, GraphPhase::Built);
            if (built.found)
                faults.push_back("as built: " + built.Message());
            graph->Prepare();
            const GraphFault prepared = CheckGraphStructure(graph, GraphPhase::Prepared, marge);
            if (prepared.found)
                faults.push_back("after the preparation: " + prepared.Message());
            planar::SideFlagStats stats =
                planar::CheckSideFlags(graph, planarSegs, input, winding, 2 * shift + 4, shift + 2);
            delete graph;
            graph = nullptr;
            total.tested += stats.tested;
            total.skipped += stats.skipped;
            faults.insert(faults.end(), stats.faults.begin(), stats.faults.end());
        }
        catch (const Bool_Engine_Error& e)
        {
            delete graph;
            faults.push_back(std::string("Bool_Engine_Error: ") + e.Description());
        }
        return faults;
    }

    void RunRandomCases(std::uint64_t salt, Graph* (*build)(QuietEngine*, const PolygonInput&),
                        bool gridUnits)
    {
        const int cases = EnvInt("VOSTA_PLANARITY_CASES", 400);
        const int only = EnvInt("VOSTA_PLANARITY_SEED", -1);
        const bool verbose = EnvInt("VOSTA_PLANARITY_VERBOSE", 0) != 0;
        planar::SideFlagStats total;
        int failures = 0;
        int maxRounds = 0;
        for (int i = 0; i < cases && failures < 5; ++i)
        {
            std::uint64_t seed = only >= 0 ? static_cast<std::uint64_t>(only) : salt + i;
            // Test settings for the engine's road: inputs in user units, 1000 grid units of
            // snapping.
            RandomCase c = CaseGenerator(seed).Make(gridUnits ? 0 : engine->InternalMarge());
            Coord marge = c.marge;
            if (gridUnits)
                UseGridUnits(c.marge, c.winding);
            else
                engine->ConfigureUseWinding(c.winding);
            if (only >= 0 && verbose)
                std::printf("marge %lld, %s\n%s", static_cast<long long>(marge),
                            c.winding ? "winding" : "even-odd", Describe(c.input).c_str());
            engine->infos.clear();
            std::vector<std::string> faults = CheckCase(c.input, marge, c.winding, total, build);
            // Two preparations per case, each with its rounds of crossing passes.
            maxRounds = std::max(maxRounds, (engine->IntersectPasses() + 1) / 2);
            if (!faults.empty())
            {
                ++failures;
                std::string text;
                for (const std::string& f : faults)
                    text += "  " + f + "\n";
                ADD_FAILURE() << "seed " << seed << ", marge " << marge
                              << (c.winding ? ", winding" : ", even-odd") << "\n"
                              << text << Describe(c.input);
            }
            if (only >= 0)
                break;
        }
        if (verbose)
            std::printf(
                "%d link sides tested, %d skipped, %d links planarised, at most %d rounds\n",
                total.tested, total.skipped, total.links, maxRounds);
        // The side-flag check must not pass by skipping everything (one seed alone may skip
        // more than it tests).
        if (only < 0)
        {
            EXPECT_GT(total.tested, total.skipped / 2)
                << total.tested << " tested, " << total.skipped << " skipped";
        }
    }
};

Graph* BuildDirect(QuietEngine*, const PolygonInput& input)
{
    return planar::BuildGraph(input);
}

// The engine's input road: user units in, one graph per polygon, numbered and merged.
Graph* BuildThroughEngine(QuietEngine* engine, const PolygonInput& input)
{
    const double unit = static_cast<double>(engine->GridSetting()) * engine->DGridSetting();
    for (const Polygon& poly : input.polygons)
    {
        engine->BeginInputPolygon(poly.group);
        for (const Pt& p : poly.points)
            engine->AddInputPoint(static_cast<double>(p.x) / unit, static_cast<double>(p.y) / unit);
        engine->EndInputPolygon();
    }
    GraphList* list = engine->GetGraphList();
    Graph* merged = new Graph();
    list->NumberGraphs();
    list->MergeInto(merged);
    return merged;
}

TEST_F(PlanarityTest, RandomGraphsBecomePlanarWithCorrectSideFlags)
{
    RunRandomCases(1000, BuildDirect, true);
}

TEST_F(PlanarityTest, RandomInputThroughTheEngine)
{
    // Test settings: 10000 grid units per user unit; the inputs are grid values divided by that,
    // which the input conversion maps back exactly.
    RunRandomCases(500000, BuildThroughEngine, false);
}

// ---- the checker itself

// The checks find what they are meant to find: crossings and odd nodes in an unprepared graph,
// and side flags that disagree with the polygons.
TEST_F(PlanarityTest, CheckerReportsFaults)
{
    UseGridUnits(10, false);
    PolygonInput plus{{Polygon{{{0, 400}, {0, 800}, {1200, 800}, {1200, 400}}, GROUP_A},
                       Polygon{{{400, 0}, {400, 1200}, {800, 1200}, {800, 0}}, GROUP_B}}};
    Graph* graph = planar::BuildGraph(plus);
    planar::Tolerance tol{5, 30};
    EXPECT_FALSE(planar::CheckPlanar(graph, plus, 10, tol).empty());
    graph->CalculateCrossings(10);
    EXPECT_EQ(planar::CheckPlanar(graph, plus, 10, tol), std::vector<std::string>{});
    std::vector<planar::Seg> planarSegs = planar::Snapshot(graph);

    // A lost link leaves two odd nodes and changes the area.
    VostaLink* first = graph->FirstLink();
    graph->GetLinkList()->removehead();
    delete first;
    EXPECT_GE(planar::CheckPlanar(graph, plus, 10, tol).size(), 2u);
    delete graph;

    graph = planar::BuildGraph(plus);
    graph->Prepare();
    planar::SideFlagStats stats = planar::CheckSideFlags(graph, planarSegs, plus, false, 40, 20);
    EXPECT_EQ(stats.faults, std::vector<std::string>{});
    EXPECT_EQ(stats.skipped, 0);
    graph->FirstLink()->SetLeftB(!graph->FirstLink()->GetLeftB());
    stats = planar::CheckSideFlags(graph, planarSegs, plus, false, 40, 20);
    EXPECT_EQ(stats.faults.size(), 1u);
    delete graph;
}

// ---- small fixtures found by the random cases

/// CalculateCrossings of the polygons, then the planarity check; returns the number of rounds.
int CrossingRounds(QuietEngine* engine, const PolygonInput& input, Coord marge)
{
    engine->infos.clear();
    Graph* graph = planar::BuildGraph(input);
    graph->CalculateCrossings(marge);
    planar::Tolerance tol;
    tol.nodeToLink = static_cast<double>(marge) / std::sqrt(2.0) - 1;
    tol.areaPerLength = 4 * static_cast<double>(marge) + 4;
    EXPECT_EQ(planar::CheckPlanar(graph, input, marge, tol), std::vector<std::string>{});
    delete graph;
    return engine->IntersectPasses();
}

// A link split at a node within the snapping distance bends onto it, and a crossing node merged
// into an existing node moves the pieces of both links: after a single round of node passes,
// intersection and merge, the side (-83, -41)-(-25, -12) of the second polygon crossed the side
// (-25, 0)-(-50, -25) of the first. Further rounds split it.
TEST_F(PlanarityTest, OneRoundOfPassesIsNotEnough)
{
    UseGridUnits(10, false);
    PolygonInput input{
        {Polygon{{{-25, 0}, {-50, -25}, {-150, -75}, {-25, -50}}, GROUP_B},
         Polygon{{{-275, -150}, {245, -262}, {-267, 81}, {-300, -175}, {300, 150}}, GROUP_B}}};
    EXPECT_GT(CrossingRounds(engine, input, 10), 1);
}

// The nodes (100, 195) and (101, 198) lie exactly the snapping distance apart (not merged): the
// node pass puts (101, 198) on the side from (108, 192) to (100, 195), the pass on the turned
// graph puts (100, 195) on the piece from (108, 192) to (101, 198), and every further round would
// do both again, adding two coincident pieces each time. A round that leaves the covered segments
// unchanged has the two nodes merged, which ends the repetition.
TEST_F(PlanarityTest, RoundsEndWhenTheGeometryRepeats)
{
    UseGridUnits(3, false);
    PolygonInput input{{Polygon{{{71, 202}, {102, 182}, {108, 192}}, GROUP_B},
                        Polygon{{{100, 195}, {52, 163}, {71, 150}}, GROUP_A},
                        Polygon{{{101, 198}, {84, 180}, {89, 178}}, GROUP_A}}};
    EXPECT_LE(CrossingRounds(engine, input, 3), 3);
}

// With a snapping distance of one grid unit, crossings truncated to the grid lie one unit from
// the node they belong with and are never merged: every round split the same places again and
// the graph of these two coincident triangles grew without end. The merge works at two units at
// least.
TEST_F(PlanarityTest, SnappingBelowTwoUnitsStillConverges)
{
    UseGridUnits(1, false);
    PolygonInput input{{Polygon{{{136, 79},
                                 {128, 137},
                                 {97, 138},
                                 {65, 180},
                                 {44, 125},
                                 {-4, 13},
                                 {86, 5},
                                 {116, 23},
                                 {156, 19}},
                                GROUP_A},
                        Polygon{{{197, 46}, {84, 134}, {140, 67}}, GROUP_B},
                        Polygon{{{140, 67}, {84, 134}, {197, 46}}, GROUP_A}}};
    EXPECT_LE(CrossingRounds(engine, input, 1), 3);
}

// Fault in line.cpp (Line::CrossWith, through the shared intersection of ComputeCrossing): the
// crossing is computed from the normalised line equations in double, so its error grows with the
// size of the coordinates and with 1 / sin of the angle between the lines. Here (coordinates near
// 7e14 grid units, an angle of 2.3e-4) the crossing node of the two long sides is put at
// (716188222359530, -38408886439477), about 114 grid units off both sides (the exact crossing is
// near (716188222359200.2, -38408886439700.4)), far beyond the snapping distance of 3; the side
// flags next to it then disagree with the polygons. Expected: the crossing within a grid unit of
// both lines, e.g. by intersecting in exact 128-bit integer arithmetic from the end points.
TEST_F(PlanarityTest, CrossingOfNearlyParallelSidesFarFromTheOrigin)
{
    UseGridUnits(3, false);
    PolygonInput input{{Polygon{{{653944447065242, -114868731670799},
                                 {786727219194136, 48240754512905},
                                 {492460047991571, 143678580155280}},
                                GROUP_A},
                        Polygon{{{654004564840015, -114831173380016},
                                 {786749404183502, 48309185467872},
                                 {492460047991571, 143678580155280}},
                                GROUP_B}}};
    Graph* graph = planar::BuildGraph(input);
    graph->CalculateCrossings(3);
    planar::Tolerance tol;
    tol.nodeStray = 2;
    tol.areaPerLength = 8;
    EXPECT_EQ(planar::CheckPlanar(graph, input, 3, tol), std::vector<std::string>{});
    delete graph;
}

// Fault in graph_crossings.cpp (Graph::CalculateCrossings): where nodes cluster a few units apart,
// the node passes bend links back and forth between them and leave pairs of links that join the
// same two nodes in opposite directions; each pass split every such pair again, so the bundles
// doubled: this 14-vertex polygon (one vertex 3e11 units up, at the grid the tool chooses) went
// through seven rounds and 7 689 links and took seconds. Pairs that cancel are now taken out
// after every pass; the graph stays planar, keeps its area and holds a few links per crossing.
TEST_F(PlanarityTest, ClusteredNodesDoNotMultiplyLinks)
{
    const std::vector<Pt> user = {{2, 15},   {30, -4}, {30, 185}, {2, -5},         {7, 18},
                                  {1, 5},    {52, 96}, {1, 7},    {15, 5},         {2, 15},
                                  {-1, 511}, {55, 90}, {1, 7},    {5, 30150000000}};
    for (const Coord marge : {Coord(2), Coord(3)})
    {
        UseGridUnits(marge, false);
        PolygonInput input{{Polygon{{}, GROUP_A}}};
        for (const Pt& p : user)
            input.polygons[0].points.push_back({p.x * 10, p.y * 10});
        Graph* graph = planar::BuildGraph(input);
        graph->CalculateCrossings(marge);
        // 14 links crossing each other at most 91 times; the old bundles were thousands.
        EXPECT_LT(graph->LinkCount(), 14 + 4 * 91) << "marge " << marge;
        planar::Tolerance tol;
        tol.areaPerLength = 4 * static_cast<double>(marge) + 4;
        tol.nodeStray = 2 * static_cast<double>(marge) + 2;
        EXPECT_EQ(planar::CheckPlanar(graph, input, marge, tol), std::vector<std::string>{})
            << "marge " << marge;
        delete graph;
    }
}

// ---- later rounds on what changed

/// The links of a graph as ends, group and polygon, sorted: the graph whatever its list order.
std::vector<std::string> SortedLinks(Graph* graph)
{
    std::vector<std::string> out;
    for (const planar::Seg& s : planar::Snapshot(graph))
        out.push_back(
            planar::Format("(%lld,%lld)->(%lld,%lld) g%lld", s.b.x, s.b.y, s.e.x, s.e.y, s.group));
    std::sort(out.begin(), out.end());
    return out;
}

// The rounds after the first look only at what the previous round changed and what lies near
// it (always, or when that is at most half of the graph): on random inputs (lattices with
// T-junctions, collinear overlaps and shared vertices, snapping distances from one unit to a few
// per cent) they must leave the graph that rounds over the whole graph leave, after as many rounds.
TEST_F(PlanarityTest, RoundsOnWhatChangedEqualRoundsOnTheWholeGraph)
{
    const int cases = EnvInt("VOSTA_PLANARITY_CASES", 400);
    int severalRounds = 0;
    for (int i = 0; i < cases; ++i)
    {
        const std::uint64_t seed = 700000 + static_cast<std::uint64_t>(i);
        RandomCase c = CaseGenerator(seed).Make(0);
        UseGridUnits(c.marge, c.winding);
        std::vector<std::string> result[3];
        int rounds[3] = {0, 0, 0};
        const RoundScope scopes[3] = {RoundScope::Whole, RoundScope::Changed, RoundScope::Chosen};
        for (int k = 0; k < 3; ++k)
        {
            engine->infos.clear();
            Graph* graph = planar::BuildGraph(c.input);
            try
            {
                graph->CalculateCrossings(engine->InternalMarge(), scopes[k]);
            }
            catch (const Bool_Engine_Error& e)
            {
                result[k] = {std::string("Bool_Engine_Error: ") + e.Description()};
            }
            if (result[k].empty())
                result[k] = SortedLinks(graph);
            rounds[k] = engine->IntersectPasses();
            delete graph;
        }
        if (rounds[0] > 1)
            ++severalRounds;
        for (int k = 1; k < 3; ++k)
        {
            ASSERT_EQ(result[k], result[0]) << "seed " << seed << ", marge " << c.marge << "\n"
                                            << Describe(c.input);
            ASSERT_EQ(rounds[k], rounds[0]) << "seed " << seed;
        }
    }
    // The comparison must not pass by never reaching a second round.
    EXPECT_GT(severalRounds, cases / 20);
}

}  // namespace
