// Smoothing against an independent geometry library: seeded random noisy contours are smoothed
// to the end (as the graph list does), and after every step the contour must still be one closed
// contour with two links at every node, with no more vertices than before; at the end the area
// between input and result (their symmetric difference, computed by Boost.Geometry) stays within
// the deviation times the input's perimeter, plus the grid rounding. Every result, fed back as
// input, comes back as the same region (idempotence). Polygons with holes go through the
// engine's smoothing as one bridged contour and must come back valid, with their holes.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "graph.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "validity.h"

namespace bg = boost::geometry;

namespace
{

typedef bg::model::d2::point_xy<double> BPoint;
typedef bg::model::polygon<BPoint, true, false> BPolygon;  // clockwise, open
typedef bg::model::multi_polygon<BPolygon> BMulti;

struct P
{
    Coord x;
    Coord y;
};

const double PI = 3.141592653589793;

void AddContour(Graph* graph, const std::vector<P>& points)
{
    std::vector<LPoint> grid;
    for (const P& p : points)
    {
        grid.emplace_back(p.x, p.y);
    }
    ::AddContour(graph, grid);
}

BPolygon ToBoost(const std::vector<P>& ring)
{
    BPolygon polygon;
    for (const P& p : ring)
    {
        polygon.outer().push_back(BPoint(double(p.x), double(p.y)));
    }
    bg::correct(polygon);
    return polygon;
}

double Perimeter(const std::vector<P>& ring)
{
    double length = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const P& a = ring[i];
        const P& b = ring[(i + 1) % ring.size()];
        length += std::hypot(double(a.x - b.x), double(a.y - b.y));
    }
    return length;
}

// ---- seeded random contours (simple: star-shaped around the origin, angles increasing) -------

std::vector<P> FromPolar(const std::vector<double>& angles, const std::vector<double>& radii)
{
    std::vector<P> out;
    for (std::size_t i = 0; i < angles.size(); ++i)
    {
        const P p{static_cast<Coord>(std::llround(radii[i] * std::cos(angles[i]))),
                  static_cast<Coord>(std::llround(radii[i] * std::sin(angles[i])))};
        if (out.empty() || p.x != out.back().x || p.y != out.back().y)
        {
            out.push_back(p);
        }
    }
    return out;
}

std::vector<P> JitteredCircle(std::mt19937& rng, int n, double radius, double jitter)
{
    std::uniform_real_distribution<double> noise(-jitter, jitter);
    std::vector<double> angles, radii;
    for (int i = 0; i < n; ++i)
    {
        angles.push_back(2 * PI * i / n);
        radii.push_back(radius + noise(rng));
    }
    return FromPolar(angles, radii);
}

std::vector<P> Star(std::mt19937& rng, int arms, double outer, double inner)
{
    std::uniform_real_distribution<double> noise(0.9, 1.1);
    std::vector<double> angles, radii;
    for (int i = 0; i < 2 * arms; ++i)
    {
        angles.push_back(PI * i / arms);
        radii.push_back((i % 2 ? inner : outer) * noise(rng));
    }
    return FromPolar(angles, radii);
}

// A circle with needle-thin spikes outward and narrow notches inward at random vertices.
std::vector<P> SpikesAndNotches(std::mt19937& rng, int n, double radius, double depth)
{
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_real_distribution<double> amount(0.2, 1.0);
    const double step = 2 * PI / n;
    std::vector<double> angles, radii;
    for (int i = 0; i < n; ++i)
    {
        const double a = step * i;
        const int kind = pick(rng);
        angles.push_back(a);
        radii.push_back(radius);
        if (kind == 0 || kind == 1)
        {
            // Spike (kind 0) or notch (kind 1) one fiftieth of a step wide.
            const double h = kind == 0 ? depth * amount(rng) * 5 : -depth * amount(rng);
            angles.push_back(a + step / 100);
            radii.push_back(radius + h);
            angles.push_back(a + step / 50);
            radii.push_back(radius);
        }
    }
    return FromPolar(angles, radii);
}

// A rectangle whose long sides are runs of nearly collinear vertices (off by a few units).
std::vector<P> NearlyCollinearRuns(std::mt19937& rng, int n, Coord length, Coord off)
{
    std::uniform_int_distribution<Coord> noise(-off, off);
    std::vector<P> out;
    for (int i = 0; i <= n; ++i)
    {
        out.push_back({length * i / n, 1000 + noise(rng)});
    }
    for (int i = n; i >= 0; --i)
    {
        out.push_back({length * i / n, -1000 + noise(rng)});
    }
    return out;
}

std::vector<P> FewVertices(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(4, 6);
    std::uniform_real_distribution<double> radius(1000.0, 200000.0);
    std::uniform_real_distribution<double> jitter(0.0, 0.9);
    const int n = count(rng);
    std::vector<double> angles, radii;
    for (int i = 0; i < n; ++i)
    {
        angles.push_back(2 * PI * (i + jitter(rng)) / n);
        radii.push_back(radius(rng));
    }
    return FromPolar(angles, radii);
}

struct Shape
{
    const char* name;
    int seeds;
};

void PrintTo(const Shape& shape, std::ostream* os)
{
    *os << shape.name << ", " << shape.seeds << " seeds";
}

class SmoothOracle : public EngineFixture<Bool_Engine, ::testing::TestWithParam<Shape>>
{
protected:
    // First member: the engine writes its log into the scratch directory, removed last.
    ScratchDir scratch;

    std::vector<P> Make(const std::string& name, std::mt19937& rng)
    {
        std::uniform_int_distribution<int> n(8, 200);
        if (name == "JitteredCircle")
            return JitteredCircle(rng, n(rng), 1e6, 3000.0);
        if (name == "Star")
            return Star(rng, n(rng) / 8 + 3, 1e6, 3e5);
        if (name == "SpikesAndNotches")
            return SpikesAndNotches(rng, n(rng) + 20, 1e6, 2e4);
        if (name == "NearlyCollinearRuns")
            return NearlyCollinearRuns(rng, n(rng), 2000000, 40);
        return FewVertices(rng);
    }
};

// The smoothed contour in user units (the test settings' 10 000 grid units per unit), fed back.
void ExpectIdempotent(std::vector<P> contour)
{
    vosta::Polygon polygon;
    for (const P& p : contour)
    {
        polygon.outer.push_back({double(p.x) / 10000.0, double(p.y) / 10000.0});
    }
    vosta::OrientRing(polygon.outer, true);
    const vosta::PolygonSet set(1, polygon);
    const double tolerance = 2.0 * vvalid::Perimeter(set) * (0.1 + 2.0 / 100.0);
    EXPECT_EQ(vvalid::IdempotenceProblem(
                  set, [](Bool_Engine* e) { ConfigureTestSettings(e); }, tolerance),
              "");
}

TEST_P(SmoothOracle, ClosedFewerVerticesAndAreaWithinTheDeviation)
{
    const Shape& shape = GetParam();
    const Coord abers[] = {0, 10, 1000, 10000, 100000};
    for (int seed = 1; seed <= shape.seeds; ++seed)
    {
        std::mt19937 rng(seed);
        const std::vector<P> input = Make(shape.name, rng);
        for (Coord aber : abers)
        {
            SCOPED_TRACE(std::string(shape.name) + " seed " + std::to_string(seed) + " aber " +
                         std::to_string(aber));
            Graph graph;
            AddContour(&graph, input);
            int count = graph.LinkCount();
            int calls = 0;
            while (graph.Smoothen(aber))
            {
                ++calls;
                ASSERT_LE(calls, int(input.size())) << "smoothing does not converge";
                ASSERT_LT(graph.LinkCount(), count) << "a change must delete a link";
                count = graph.LinkCount();
                if (count < 3)
                {
                    break;  // the graph list drops it
                }
                ASSERT_FALSE(ContourWalkOf<P>(&graph).empty()) << "not one closed contour";
                ASSERT_EQ(CheckGraphStructure(&graph, GraphPhase::Extracted).Message(), "");
            }
            if (graph.LinkCount() < 3)
            {
                // Dropped: the whole input area lies within the deviation band.
                EXPECT_LE(bg::area(ToBoost(input)),
                          double(aber) * Perimeter(input) + 2.0 * Perimeter(input));
                continue;
            }
            const std::vector<P> result = ContourWalkOf<P>(&graph);
            ASSERT_FALSE(result.empty());
            const BPolygon before = ToBoost(input);
            const BPolygon after = ToBoost(result);
            ASSERT_TRUE(bg::is_valid(before));
            std::string why;
            if (!bg::is_valid(after, why))
            {
                ADD_FAILURE() << "smoothed contour is not simple: " << why;
                continue;
            }
            BMulti difference;
            bg::sym_difference(before, after, difference);
            const double allowed = double(aber) * Perimeter(input) + 2.0 * Perimeter(input);
            EXPECT_LE(bg::area(difference), allowed)
                << input.size() << " -> " << result.size() << " vertices";
            ExpectIdempotent(result);
        }
    }
}

// Polygons with holes, smoothed through the engine: the bridged contour is smoothed ring by
// ring; the result is valid, keeps every hole (they are far larger than the deviation), stays
// within the deviation band of the input, and is the same region when fed back.
TEST(SmoothHolesOracle, PolygonsWithHolesStayValidWithTheirHoles)
{
    const int seeds = 20 * vvalid::ScaleFromEnvironment();
    for (int seed = 1; seed <= seeds; ++seed)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> n(8, 120), holes(1, 3);
        vosta::Polygon polygon;
        for (const P& p : JitteredCircle(rng, n(rng), 1e6, 3000.0))
        {
            polygon.outer.push_back({double(p.x) / 10000.0, double(p.y) / 10000.0});
        }
        const int count = holes(rng);
        for (int h = 0; h < count; ++h)
        {
            // Holes on a circle of radius 50 (user units) around the centre, radius 15 each.
            const double a = 2 * PI * h / count;
            vosta::Ring hole;
            for (const P& p : JitteredCircle(rng, n(rng) / 2 + 4, 1.5e5, 1000.0))
            {
                hole.push_back({double(p.x) / 10000.0 + 50.0 * std::cos(a),
                                double(p.y) / 10000.0 + 50.0 * std::sin(a)});
            }
            polygon.holes.push_back(hole);
        }
        // The orientation the comparison assumes: outer ring clockwise, holes anticlockwise.
        vosta::OrientRing(polygon.outer, true);
        for (vosta::Ring& hole : polygon.holes)
        {
            vosta::OrientRing(hole, false);
        }
        const vosta::PolygonSet input(1, polygon);
        for (double aber : {0.0, 0.05, 0.5, 2.0})
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " aber " + std::to_string(aber));
            vvalid::QuietEngine engine;
            ConfigureTestSettings(&engine);
            engine.ConfigureSmoothAber(aber);
            std::string error;
            ASSERT_TRUE(
                vosta::AddPolygonSet(engine, input, GROUP_A, vosta::FillRule::Winding, &error))
                << error;
            ASSERT_TRUE(engine.ExecuteOperation(OPER_SMOOTHEN));
            const vosta::PolygonSet result = vosta::ReadResults(engine);
            EXPECT_EQ(vvalid::Problem(result), "");
            ASSERT_EQ(result.size(), 1u);
            EXPECT_EQ(result[0].holes.size(), polygon.holes.size());
            const double perimeter = vvalid::Perimeter(input);
            EXPECT_LE(vvalid::DifferenceArea(input, result), (aber + 0.02) * perimeter);
            EXPECT_EQ(vvalid::IdempotenceProblem(
                          result, [](Bool_Engine* e) { ConfigureTestSettings(e); },
                          2.0 * perimeter * (0.1 + 2.0 / 100.0)),
                      "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SmoothOracle,
    ::testing::Values(Shape{"JitteredCircle", 30}, Shape{"Star", 30}, Shape{"SpikesAndNotches", 30},
                      Shape{"NearlyCollinearRuns", 30}, Shape{"FewVertices", 60}),
    [](const ::testing::TestParamInfo<Shape>& param) { return std::string(param.param.name); });

}  // namespace
