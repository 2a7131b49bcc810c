// Correction and rings against analytic areas and an independent geometry library. Seeded random
// polygons are grown, shrunk and ringed through the engine; the results must be valid polygons
// (outer rings clockwise, holes anticlockwise, no self-crossings) whose areas match:
// - growing a convex polygon: area + perimeter * d + per corner d^2 tan(theta/2) where the corner
//   is mitred, and between the chorded and the exact circular sector where it is rounded;
// - shrinking a convex polygon: Boost.Geometry's buffer with a negative distance and mitred joins;
// - a ring: the grown area minus the shrunk area;
// - non-convex polygons (L shapes, stars, holes, a figure eight) with every corner rounded:
//   Boost.Geometry's buffer with round joins, within the arc tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "validity.h"
#include "wkt.h"

namespace bg = boost::geometry;

namespace
{

typedef bg::model::d2::point_xy<double> BPoint;
typedef bg::model::polygon<BPoint, true, false> BPolygon;  // clockwise outer, open rings
typedef bg::model::multi_polygon<BPolygon> BMulti;

using vosta::PointD;
using vosta::Polygon;
using vosta::PolygonSet;
using vosta::Ring;

const double PI = 3.141592653589793;
// Output coordinates are cut to multiples of 1 / m_DGRID = 0.01 toward zero; with the snapping
// and the truncation of every constructed node this bounds the area error per unit of outline.
const double ROUNDING_PER_LENGTH = 0.05;
const double ABER = 0.5;  // m_CORRECTIONABER in user units

double RingLength(const Ring& ring)
{
    double length = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const PointD& a = ring[i];
        const PointD& b = ring[(i + 1) % ring.size()];
        length += std::hypot(a.x - b.x, a.y - b.y);
    }
    return length;
}

BPolygon ToBoost(const Polygon& polygon)
{
    BPolygon out;
    for (const PointD& p : polygon.outer)
    {
        out.outer().push_back(BPoint(p.x, p.y));
    }
    for (const Ring& hole : polygon.holes)
    {
        out.inners().emplace_back();
        for (const PointD& p : hole)
        {
            out.inners().back().push_back(BPoint(p.x, p.y));
        }
    }
    return out;
}

// The engine's orientation (outer clockwise, holes anticlockwise) and simplicity, checked by the
// oracle's validity test on the very rings the engine handed out.
void ExpectValid(const PolygonSet& set)
{
    for (const Polygon& polygon : set)
    {
        EXPECT_LT(vosta::SignedArea(polygon.outer), 0.0) << "outer ring not clockwise";
        for (const Ring& hole : polygon.holes)
        {
            EXPECT_GT(vosta::SignedArea(hole), 0.0) << "hole not anticlockwise";
        }
        std::string why;
        EXPECT_TRUE(bg::is_valid(ToBoost(polygon), why)) << why;
    }
    // Polygons of one result do not overlap each other.
    const BMulti all = vvalid::ToBoost(set);
    double sum = 0.0;
    for (const BPolygon& p : all)
    {
        sum += bg::area(p);
    }
    BMulti united;
    for (const BPolygon& p : all)
    {
        BMulti next;
        bg::union_(united, p, next);
        united = next;
    }
    EXPECT_NEAR(bg::area(united), sum, 1e-6 * std::max(1.0, sum));
}

// Exterior angle at every vertex of a ring (positive where the outline turns toward the inside
// of a clockwise ring, i.e. at a convex corner).
std::vector<double> TurnAngles(Ring ring)
{
    vosta::OrientRing(ring, true);
    std::vector<double> out;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const PointD& a = ring[(i + n - 1) % n];
        const PointD& b = ring[i];
        const PointD& c = ring[(i + 1) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        out.push_back(-std::atan2(cross, dot));  // clockwise: a right turn is convex
    }
    return out;
}

// Area between a circular sector of angle theta and the chords the engine puts in its place.
double ArcLoss(double theta, double d)
{
    theta = std::fabs(theta);
    const double step = 2.0 * std::acos((d - ABER) / d);
    double n = std::ceil(theta / step);
    n = std::isfinite(n) ? std::min(6.0, std::max(1.0, n)) : 1.0;
    return d * d / 2.0 * (theta - n * std::sin(theta / n));
}

class OffsetOracle : public EngineFixture<>
{
protected:
    // First member: the engine writes its log into the scratch directory, removed last.
    ScratchDir scratch;

    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->ConfigureCorrectionAber(ABER);
    }

    // Runs one operation on set (group A) with the factor and returns what the engine hands back.
    PolygonSet Run(const PolygonSet& set, Operation op, double factor)
    {
        std::string error;
        EXPECT_TRUE(vosta::AddPolygonSet(*engine, set, GROUP_A, vosta::FillRule::Winding, &error))
            << error;
        engine->ConfigureCorrectionFactor(factor);
        const int errors = engine->ErrorCount();
        EXPECT_TRUE(engine->ExecuteOperation(op));
        EXPECT_EQ(engine->ErrorCount(), errors);
        PolygonSet result = vosta::ReadResults(*engine);
        ExpectValid(result);
        // Valid as a whole, and the same region when fed back.
        EXPECT_EQ(vvalid::Problem(result), "") << vosta::WriteWkt(result);
        EXPECT_EQ(vvalid::IdempotenceProblem(
                      result, [](Bool_Engine* e) { ConfigureTestSettings(e); },
                      2.0 * vvalid::Perimeter(result) * (0.1 + 2.0 / 100.0) + 1e-9),
                  "")
            << vosta::WriteWkt(result);
        return result;
    }
};

// A convex polygon: points at sorted random angles on a circle, no two within 5 degrees.
Ring RandomConvex(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(3, 12);
    std::uniform_real_distribution<double> angle(0.0, 2 * PI);
    std::uniform_real_distribution<double> radius(40.0, 150.0);
    std::uniform_real_distribution<double> centre(-50.0, 50.0);
    const double r = radius(rng);
    const double cx = centre(rng);
    const double cy = centre(rng);
    std::vector<double> angles;
    while (angles.size() < std::size_t(count(rng)) || angles.size() < 3)
    {
        const double a = angle(rng);
        bool apart = true;
        for (double b : angles)
        {
            const double gap = std::fabs(std::remainder(a - b, 2 * PI));
            apart = apart && gap > 5.0 * PI / 180.0;
        }
        if (apart)
        {
            angles.push_back(a);
        }
    }
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double a : angles)
    {
        // Round to the output grid so that input and analytic values agree exactly.
        ring.push_back({std::round((cx + r * std::cos(a)) * 100.0) / 100.0,
                        std::round((cy + r * std::sin(a)) * 100.0) / 100.0});
    }
    return ring;
}

double BoostBuffer(const PolygonSet& set, double d, bool round)
{
    const BMulti input = vvalid::ToBoost(set);
    BMulti oriented = input;
    bg::correct(oriented);
    BMulti out;
    bg::strategy::buffer::distance_symmetric<double> distance(d);
    bg::strategy::buffer::side_straight side;
    bg::strategy::buffer::end_flat end;
    bg::strategy::buffer::point_square point;
    if (round)
    {
        bg::strategy::buffer::join_round join(1440);
        bg::buffer(oriented, out, distance, side, join, end, point);
    }
    else
    {
        // A moderate limit: with a huge one the oracle's inset of a convex polygon is off.
        bg::strategy::buffer::join_miter join(10.0);
        bg::buffer(oriented, out, distance, side, join, end, point);
    }
    return bg::area(out);
}

TEST_F(OffsetOracle, GrowingConvexPolygonsMatchesTheAnalyticArea)
{
    for (int seed = 1; seed <= 60; ++seed)
    {
        std::mt19937 rng(seed);
        const Ring ring = RandomConvex(rng);
        std::uniform_real_distribution<double> distance(1.0, 40.0);
        const double d = std::round(distance(rng) * 100.0) / 100.0;
        SCOPED_TRACE("seed " + std::to_string(seed) + " d " + std::to_string(d));
        const PolygonSet input = {{ring, {}}};
        const PolygonSet grown = Run(input, OPER_CORRECTION, d);
        ASSERT_EQ(grown.size(), 1u);
        EXPECT_TRUE(grown[0].holes.empty());

        double low = vosta::PolygonArea(input[0]) + RingLength(ring) * d;
        double high = low;
        for (double theta : TurnAngles(ring))
        {
            const double miter = d * d * std::tan(theta / 2.0);
            // The miter point lies d / cos(theta / 2) from its vertex: mitred below 1.5 d.
            const double cornerDistance = d / std::cos(theta / 2.0);
            if (1.5 * d > cornerDistance * 1.001)
            {
                low += miter;
                high += miter;
            }
            else if (1.5 * d < cornerDistance * 0.999)
            {
                low += d * d * theta / 2.0 - ArcLoss(theta, d);
                high += d * d * theta / 2.0;
            }
            else
            {
                low += d * d * theta / 2.0 - ArcLoss(theta, d);
                high += miter;
            }
        }
        const double slack = ROUNDING_PER_LENGTH * vvalid::Perimeter(grown);
        const double area = vosta::PolygonSetArea(grown);
        EXPECT_GE(area, low - slack);
        EXPECT_LE(area, high + slack);
    }
}

TEST_F(OffsetOracle, ShrinkingConvexPolygonsGivesTheMitredInset)
{
    int vanished = 0;
    for (int seed = 1; seed <= 60; ++seed)
    {
        std::mt19937 rng(seed);
        const Ring ring = RandomConvex(rng);
        std::uniform_real_distribution<double> distance(1.0, 60.0);
        const double d = std::round(distance(rng) * 100.0) / 100.0;
        SCOPED_TRACE("seed " + std::to_string(seed) + " d " + std::to_string(d));
        const PolygonSet input = {{ring, {}}};
        const PolygonSet shrunk = Run(input, OPER_CORRECTION, -d);
        const double expected = BoostBuffer(input, -d, false);
        const double area = vosta::PolygonSetArea(shrunk);
        EXPECT_NEAR(area, expected, ROUNDING_PER_LENGTH * (vvalid::Perimeter(shrunk) + 1.0));
        EXPECT_LE(shrunk.size(), 1u);
        vanished += shrunk.empty();
    }
    EXPECT_GT(vanished, 0);  // the table reaches distances beyond the inradius too
}

TEST_F(OffsetOracle, PolygonNarrowerThanTwiceTheDistanceVanishes)
{
    for (double width : {1.0, 5.0, 11.9})
    {
        for (double angle : {0.0, 0.3, 1.1})
        {
            SCOPED_TRACE(width);
            // A rectangle 200 long and width wide, turned by angle.
            const double c = std::cos(angle), s = std::sin(angle);
            Ring ring;
            for (const PointD& p : std::vector<PointD>{{0, 0}, {0, width}, {200, width}, {200, 0}})
            {
                ring.push_back({std::round((p.x * c - p.y * s) * 100) / 100,
                                std::round((p.x * s + p.y * c) * 100) / 100});
            }
            EXPECT_TRUE(Run({{ring, {}}}, OPER_CORRECTION, -6.0).empty());
        }
    }
}

TEST_F(OffsetOracle, RingAreaIsGrownMinusShrunk)
{
    int checked = 0;
    for (int seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 rng(seed);
        const Ring ring = RandomConvex(rng);
        // Narrow enough that the band does not overlap itself: below a tenth of the shortest edge.
        double shortest = 1e9;
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            const PointD& a = ring[i];
            const PointD& b = ring[(i + 1) % ring.size()];
            shortest = std::min(shortest, std::hypot(a.x - b.x, a.y - b.y));
        }
        const double d = std::floor(shortest * 10.0) / 100.0;
        if (d < 0.5)
        {
            continue;
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " d " + std::to_string(d));
        const PolygonSet input = {{ring, {}}};
        const PolygonSet rings = Run(input, OPER_MAKERING, d);
        const PolygonSet grown = Run(input, OPER_CORRECTION, d);
        const PolygonSet shrunk = Run(input, OPER_CORRECTION, -d);
        ASSERT_EQ(rings.size(), 1u);
        ASSERT_EQ(rings[0].holes.size(), 1u);
        const double expected = vosta::PolygonSetArea(grown) - vosta::PolygonSetArea(shrunk);
        EXPECT_NEAR(vosta::PolygonSetArea(rings), expected,
                    ROUNDING_PER_LENGTH * (vvalid::Perimeter(rings) + vvalid::Perimeter(grown) +
                                           vvalid::Perimeter(shrunk)));
        // And against the oracle: the rounded and the mitred buffer bound the ring's outer side.
        EXPECT_LE(vosta::PolygonSetArea(rings), BoostBuffer(input, d, false) -
                                                    BoostBuffer(input, -d, false) +
                                                    ROUNDING_PER_LENGTH * vvalid::Perimeter(rings));
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// ---- non-convex inputs with round joins
// ----------------------------------------------------------

Ring LShape(std::mt19937& rng)
{
    std::uniform_real_distribution<double> size(60.0, 200.0);
    std::uniform_real_distribution<double> part(0.2, 0.7);
    const double w = std::round(size(rng)), h = std::round(size(rng));
    const double a = std::round(w * part(rng)), b = std::round(h * part(rng));
    return {{0, 0}, {0, h}, {a, h}, {a, b}, {w, b}, {w, 0}};
}

Ring StarShape(std::mt19937& rng)
{
    std::uniform_int_distribution<int> arms(4, 9);
    std::uniform_real_distribution<double> outer(80.0, 160.0);
    std::uniform_real_distribution<double> ratio(0.35, 0.7);
    const int n = arms(rng);
    const double ro = outer(rng), ri = ro * ratio(rng);
    Ring ring;
    for (int i = 0; i < 2 * n; ++i)
    {
        const double r = i % 2 ? ri : ro;
        const double a = PI * i / n;
        ring.push_back(
            {std::round(r * std::cos(a) * 100) / 100, std::round(r * std::sin(a) * 100) / 100});
    }
    return ring;
}

struct NonConvexCase
{
    std::string name;
    PolygonSet input;   // as entered (holes are bridged by the input helper)
    PolygonSet oracle;  // the same area as valid polygons for the oracle
};

std::vector<NonConvexCase> NonConvexCases()
{
    std::vector<NonConvexCase> cases;
    for (int seed = 1; seed <= 8; ++seed)
    {
        std::mt19937 rng(seed);
        const Ring l = LShape(rng);
        cases.push_back({"L" + std::to_string(seed), {{l, {}}}, {{l, {}}}});
        const Ring star = StarShape(rng);
        cases.push_back({"Star" + std::to_string(seed), {{star, {}}}, {{star, {}}}});
    }
    // Squares with one and with two holes.
    const Polygon framed = {{{0, 0}, {0, 200}, {200, 200}, {200, 0}},
                            {{{60, 60}, {140, 60}, {140, 140}, {60, 140}}}};
    cases.push_back({"Hole", {framed}, {framed}});
    const Polygon twoHoles = {{{0, 0}, {0, 150}, {300, 150}, {300, 0}},
                              {{{30, 30}, {120, 30}, {120, 120}, {30, 120}},
                               {{180, 30}, {270, 30}, {270, 120}, {180, 120}}}};
    cases.push_back({"TwoHoles", {twoHoles}, {twoHoles}});
    // A figure eight: one contour crossing itself at (100, 100); the correction splits it into
    // its two triangles.
    const Ring eight = {{0, 0}, {200, 200}, {200, 0}, {0, 200}};
    const PolygonSet lobes = {{{{0, 0}, {100, 100}, {0, 200}}, {}},
                              {{{200, 200}, {100, 100}, {200, 0}}, {}}};
    cases.push_back({"FigureEight", {{eight, {}}}, lobes});
    return cases;
}

// The arc tolerance: the chord error at every corner that may carry an arc.
double ArcTolerance(const PolygonSet& set, double d)
{
    double loss = 0.0;
    for (const Polygon& polygon : set)
    {
        std::vector<Ring> rings = polygon.holes;
        rings.push_back(polygon.outer);
        for (const Ring& ring : rings)
        {
            for (double theta : TurnAngles(ring))
            {
                loss += ArcLoss(theta, d);
            }
        }
    }
    return loss;
}

TEST_F(OffsetOracle, NonConvexPolygonsMatchTheRoundBuffer)
{
    // A round factor of 1 makes every outer corner an arc, as the oracle's round joins.
    engine->ConfigureRoundFactor(1.0);
    for (const NonConvexCase& c : NonConvexCases())
    {
        for (double d : {-25.0, -7.5, -1.0, 1.0, 7.5, 25.0, 60.0})
        {
            SCOPED_TRACE(c.name + " d " + std::to_string(d));
            const PolygonSet result = Run(c.input, OPER_CORRECTION, d);
            const double expected = BoostBuffer(c.oracle, d, true);
            const double area = vosta::PolygonSetArea(result);
            // The chords of the arcs lie inside their circles: growing loses area, shrinking
            // (which removes the band) keeps some.
            const double slack = ROUNDING_PER_LENGTH * (vvalid::Perimeter(result) + 1.0);
            const double arcs = ArcTolerance(c.oracle, std::fabs(d));
            EXPECT_LE(area, expected + slack + (d < 0 ? arcs : 0.0));
            EXPECT_GE(area, expected - slack - (d > 0 ? arcs : 0.0));
        }
    }
}

TEST_F(OffsetOracle, RingsOfNonConvexPolygonsAreValid)
{
    engine->ConfigureRoundFactor(1.0);
    for (const NonConvexCase& c : NonConvexCases())
    {
        for (double d : {1.0, 7.5, 25.0})
        {
            SCOPED_TRACE(c.name + " d " + std::to_string(d));
            const PolygonSet rings = Run(c.input, OPER_MAKERING, d);
            EXPECT_FALSE(rings.empty());
            // The band covers no more than the round buffer minus the inset, and holds the
            // outline of the polygon.
            const double outer = BoostBuffer(c.oracle, d, true);
            const double inner = BoostBuffer(c.oracle, -d, true);
            const double area = vosta::PolygonSetArea(rings);
            EXPECT_LE(area, outer - inner + ROUNDING_PER_LENGTH * (vvalid::Perimeter(rings) + 1.0));
            EXPECT_GE(area, 0.5 * (outer - inner));
            // The band is what growing adds and shrinking takes away.
            const PolygonSet grown = Run(c.input, OPER_CORRECTION, d);
            const PolygonSet shrunk = Run(c.input, OPER_CORRECTION, -d);
            EXPECT_NEAR(area, vosta::PolygonSetArea(grown) - vosta::PolygonSetArea(shrunk),
                        ROUNDING_PER_LENGTH * (vvalid::Perimeter(rings) + vvalid::Perimeter(grown) +
                                               vvalid::Perimeter(shrunk)));
        }
    }
}

// ---- several polygons at once
// --------------------------------------------------------------------

Polygon Moved(const Ring& ring, double dx, double dy)
{
    Polygon polygon;
    for (const PointD& p : ring)
    {
        polygon.outer.push_back({p.x + dx, p.y + dy});
    }
    return polygon;
}

PointD MeanPoint(const Polygon& polygon)
{
    PointD mean{0.0, 0.0};
    for (const PointD& p : polygon.outer)
    {
        mean.x += p.x / static_cast<double>(polygon.outer.size());
        mean.y += p.y / static_cast<double>(polygon.outer.size());
    }
    return mean;
}

// Polygons in clusters far apart, some clusters of one and some of several close or overlapping
// polygons (convex, stars, a frame with a hole): the offset of the whole set is, polygon for
// polygon, what each input polygon gives alone.
TEST_F(OffsetOracle, ScatteredPolygonsGiveWhatEachGivesAlone)
{
    engine->ConfigureRoundFactor(1.0);
    for (int seed = 1; seed <= 10; ++seed)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> clusters(2, 5);
        std::uniform_int_distribution<int> members(1, 3);
        std::uniform_real_distribution<double> near(-120.0, 120.0);
        std::uniform_real_distribution<double> distance(1.0, 40.0);
        PolygonSet input;
        const int k = clusters(rng);
        for (int c = 0; c < k; ++c)
        {
            // Cluster centres 1500 apart: far beyond what an offset of 40 reaches.
            const double cx = 1500.0 * c;
            const double cy = 1500.0 * (c % 2);
            const int m = members(rng);
            for (int j = 0; j < m; ++j)
            {
                const double x = std::round(cx + near(rng));
                const double y = std::round(cy + near(rng));
                if (j == 2)
                {
                    // A frame: a square with a square hole.
                    Polygon frame =
                        Moved({{-150, -150}, {-150, 150}, {150, 150}, {150, -150}}, x, y);
                    frame.holes.push_back(
                        Moved({{-90, -90}, {90, -90}, {90, 90}, {-90, 90}}, x, y).outer);
                    input.push_back(frame);
                    continue;
                }
                const Ring ring = j % 2 ? StarShape(rng) : RandomConvex(rng);
                input.push_back(Moved(ring, x, y));
            }
        }
        const double d = std::round(distance(rng) * 100.0) / 100.0;
        for (const std::pair<Operation, double>& run : std::vector<std::pair<Operation, double>>{
                 {OPER_CORRECTION, d}, {OPER_CORRECTION, -d}, {OPER_MAKERING, d}})
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " operation " +
                         std::to_string(run.first) + " factor " + std::to_string(run.second));
            auto once = [&](const PolygonSet& set)
            {
                std::string error;
                EXPECT_TRUE(
                    vosta::AddPolygonSet(*engine, set, GROUP_A, vosta::FillRule::Winding, &error))
                    << error;
                engine->ConfigureCorrectionFactor(run.second);
                EXPECT_TRUE(engine->ExecuteOperation(run.first));
                return vosta::ReadResults(*engine);
            };
            const PolygonSet all = once(input);
            PolygonSet alone;
            for (const Polygon& polygon : input)
            {
                for (const Polygon& piece : once({polygon}))
                {
                    EXPECT_EQ(vvalid::Problem({piece}), "") << vosta::WriteWkt({piece});
                    alone.push_back(piece);
                }
            }
            ASSERT_EQ(all.size(), alone.size());
            std::vector<bool> taken(all.size(), false);
            for (const Polygon& piece : alone)
            {
                // The result polygon of the same place and size.
                std::size_t best = all.size();
                double bestScore = 0.0;
                for (std::size_t i = 0; i < all.size(); ++i)
                {
                    const PointD a = MeanPoint(all[i]);
                    const PointD b = MeanPoint(piece);
                    const double score =
                        std::hypot(a.x - b.x, a.y - b.y) +
                        std::fabs(vosta::PolygonArea(all[i]) - vosta::PolygonArea(piece));
                    if (!taken[i] && (best == all.size() || score < bestScore))
                    {
                        best = i;
                        bestScore = score;
                    }
                }
                ASSERT_LT(best, all.size());
                taken[best] = true;
                EXPECT_LE(vvalid::DifferenceArea({all[best]}, {piece}),
                          ROUNDING_PER_LENGTH * vvalid::Perimeter({piece}))
                    << vosta::WriteWkt({all[best]}) << "\n"
                    << vosta::WriteWkt({piece});
            }
        }
    }
}

}  // namespace
