// Correction and rings from raw outlines against the band-piece construction and Boost.Geometry.
// Seeded random polygons, with and without holes, are grown, shrunk and ringed at distances from
// below one edge to beyond the polygon's width; every result must be valid (Boost.Geometry's
// is_valid on the rings the engine hands out, outer rings clockwise, holes anticlockwise, no
// overlap between the polygons of one result), hold Boost.Geometry's round buffer (growing and
// rings) or lie within it (shrinking), and cover the same region as the band-piece construction
// within the arc deviation times the outline's length plus the grid's rounding (and the area that
// arcs of at most six chords leave out where six cannot keep the deviation).
// VOSTA_PROPERTY_CASES sets the number of random polygons per table row (default 6).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "band_reference.h"
#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"
#include "scratch_dir.h"
#include "test_support.h"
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
const double ABER = 0.5;                  // m_CORRECTIONABER in user units
const double ROUNDING_PER_LENGTH = 0.05;  // output cut to multiples of 0.01, snapping, truncation

int CasesPerRow()
{
    const char* text = std::getenv("VOSTA_PROPERTY_CASES");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 6;
}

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

double Length(const PolygonSet& set)
{
    double length = 0.0;
    for (const Polygon& polygon : set)
    {
        length += RingLength(polygon.outer);
        for (const Ring& hole : polygon.holes)
        {
            length += RingLength(hole);
        }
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

// The union of the polygons of set (they may touch or, for the reference, overlap).
BMulti United(const PolygonSet& set)
{
    BMulti united;
    for (const Polygon& polygon : set)
    {
        BMulti next;
        bg::union_(united, ToBoost(polygon), next);
        united = next;
    }
    return united;
}

void ExpectValid(const PolygonSet& set)
{
    double sum = 0.0;
    for (const Polygon& polygon : set)
    {
        EXPECT_LT(vosta::SignedArea(polygon.outer), 0.0) << "outer ring not clockwise";
        for (const Ring& hole : polygon.holes)
        {
            EXPECT_GT(vosta::SignedArea(hole), 0.0) << "hole not anticlockwise";
        }
        const BPolygon p = ToBoost(polygon);
        std::string why;
        EXPECT_TRUE(bg::is_valid(p, why)) << why;
        sum += bg::area(p);
    }
    // Polygons of one result do not overlap.
    EXPECT_NEAR(bg::area(United(set)), sum, 1e-6 * std::max(1.0, sum));
}

// A star-shaped ring of n vertices around (cx, cy) with radii in [rmin, rmax], clockwise.
Ring Star(std::mt19937& rng, int n, double cx, double cy, double rmin, double rmax)
{
    std::uniform_real_distribution<double> radius(rmin, rmax);
    std::uniform_real_distribution<double> wobble(-0.3, 0.3);
    Ring ring;
    for (int i = 0; i < n; ++i)
    {
        const double a = -2.0 * PI * (i + 0.5 + wobble(rng)) / n;  // clockwise
        const double r = radius(rng);
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

// Area between a circular sector of angle theta and radius d and the chords the engine puts in
// its place: as many as keep within the arc deviation, at most six.
double ArcLoss(double theta, double d)
{
    theta = std::fabs(theta);
    const double step = 2.0 * std::acos((d - ABER) / d);
    double n = std::ceil(theta / step);
    n = std::isfinite(n) ? std::min(6.0, std::max(1.0, n)) : 1.0;
    return d * d / 2.0 * (theta - n * std::sin(theta / n));
}

// The chords' loss summed over every vertex of every ring of set, turned by its exterior angle.
double ChordLoss(const PolygonSet& set, double d)
{
    double loss = 0.0;
    for (const Polygon& polygon : set)
    {
        std::vector<Ring> rings{polygon.outer};
        rings.insert(rings.end(), polygon.holes.begin(), polygon.holes.end());
        for (const Ring& ring : rings)
        {
            const std::size_t n = ring.size();
            for (std::size_t i = 0; i < n; ++i)
            {
                const PointD& a = ring[(i + n - 1) % n];
                const PointD& b = ring[i];
                const PointD& c = ring[(i + 1) % n];
                const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
                const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
                loss += ArcLoss(std::atan2(cross, dot), std::fabs(d));
            }
        }
    }
    return loss;
}

// Boost.Geometry's buffer of set by d with round joins of 360 points per circle.
BMulti RoundBuffer(const PolygonSet& set, double d)
{
    BMulti in;
    for (const Polygon& polygon : set)
    {
        in.push_back(ToBoost(polygon));
    }
    bg::strategy::buffer::distance_symmetric<double> distance(d);
    bg::strategy::buffer::join_round join(360);
    bg::strategy::buffer::end_round end(360);
    bg::strategy::buffer::point_circle circle(360);
    bg::strategy::buffer::side_straight side;
    BMulti out;
    bg::buffer(in, out, distance, side, join, end, circle);
    return out;
}

// The area of a that lies outside b.
double AreaOutside(const BMulti& a, const BMulti& b)
{
    BMulti rest;
    bg::difference(a, b, rest);
    return bg::area(rest);
}

// Mitred corners only add to a grown polygon and take from a shrunk one: the round buffer lies
// within the grown polygon and the band, and the shrunk polygon within the round buffer, up to
// the chords of the arcs. Returns the area that breaks this.
double BeyondTheRoundBuffer(const PolygonSet& input, const BMulti& result, Operation op,
                            double distance)
{
    if (op == OPER_MAKERING)
    {
        BMulti band;
        bg::difference(RoundBuffer(input, distance), RoundBuffer(input, -distance), band);
        return AreaOutside(band, result);
    }
    if (distance > 0.0)
    {
        return AreaOutside(RoundBuffer(input, distance), result);
    }
    return AreaOutside(result, RoundBuffer(input, distance));
}

struct OutlineCase
{
    const char* name;
    Operation op;
    double sign;     // +1 grow (or ring), -1 shrink
    double measure;  // the distance in units of the mean edge (> 0) or of the width (< 0)
    bool hole;
};

void PrintTo(const OutlineCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutlineOracle : public EngineFixture<Bool_Engine, ::testing::TestWithParam<OutlineCase>>
{
protected:
    ScratchDir scratch;

    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->ConfigureCorrectionAber(ABER);
    }

    PolygonSet Run(const PolygonSet& set, double factor, bool reference)
    {
        std::string error;
        EXPECT_TRUE(vosta::AddPolygonSet(*engine, set, GROUP_A, vosta::FillRule::Winding, &error))
            << error;
        engine->ConfigureCorrectionFactor(factor);
        const OutlineCase& c = GetParam();
        if (reference)
        {
            band_reference::Run(c.op);
        }
        else
        {
            const int errors = engine->ErrorCount();
            EXPECT_TRUE(engine->ExecuteOperation(c.op));
            EXPECT_EQ(engine->ErrorCount(), errors);
        }
        return vosta::ReadResults(*engine);
    }
};

TEST_P(OutlineOracle, SameRegionAsTheBandPiecesAndValid)
{
    const OutlineCase& c = GetParam();
    std::mt19937 rng(20261225u + static_cast<unsigned>(c.measure * 1000.0) + (c.hole ? 7u : 0u) +
                     static_cast<unsigned>(c.op) * 101u);
    std::uniform_int_distribution<int> count(8, 40);
    for (int k = 0; k < CasesPerRow(); ++k)
    {
        const int n = count(rng);
        Polygon polygon;
        polygon.outer = Star(rng, n, 0.0, 0.0, 60.0, 150.0);
        if (c.hole)
        {
            Ring hole = Star(rng, std::max(3, n / 3), 0.0, 0.0, 15.0, 45.0);
            std::reverse(hole.begin(), hole.end());
            polygon.holes.push_back(hole);
        }
        const PolygonSet input{polygon};
        const double edge = RingLength(polygon.outer) / n;
        const double width = 2.0 * 60.0;
        const double distance = c.sign * (c.measure > 0 ? c.measure * edge : -c.measure * width);
        SCOPED_TRACE(::testing::Message()
                     << "case " << k << ", n " << n << ", distance " << distance);

        const PolygonSet made = Run(input, distance, false);
        ExpectValid(made);
        const PolygonSet expected = Run(input, distance, true);

        const BMulti got = United(made);
        const BMulti want = United(expected);
        const double allowance =
            (ABER + ROUNDING_PER_LENGTH) * std::max(Length(made), Length(expected)) +
            ChordLoss(input, distance);
        const double away = BeyondTheRoundBuffer(input, got, c.op, distance);
        EXPECT_LE(away, allowance)
            << "beyond the round buffer: " << away << " of " << vosta::WriteWkt(input, 6);
        // The band pieces miss parts of the band where a piece cannot turn a corner of a narrow
        // polygon; there the reference itself breaks the round-buffer bound and is not compared.
        if (BeyondTheRoundBuffer(input, want, c.op, distance) > allowance)
        {
            continue;
        }
        BMulti difference;
        bg::sym_difference(got, want, difference);
        EXPECT_LE(bg::area(difference), allowance)
            << "areas " << bg::area(got) << " and " << bg::area(want) << " of "
            << vosta::WriteWkt(input, 6);
    }
}

// Distances in mean edges (positive) or in polygon widths (negative).
const OutlineCase kCases[] = {
    {"GrowBelowOneEdge", OPER_CORRECTION, 1.0, 0.3, false},
    {"GrowTwoEdges", OPER_CORRECTION, 1.0, 2.0, false},
    {"GrowBeyondTheWidth", OPER_CORRECTION, 1.0, -1.5, false},
    {"GrowWithHole", OPER_CORRECTION, 1.0, 1.0, true},
    {"GrowClosingTheHole", OPER_CORRECTION, 1.0, -0.5, true},
    {"ShrinkBelowOneEdge", OPER_CORRECTION, -1.0, 0.3, false},
    {"ShrinkTwoEdges", OPER_CORRECTION, -1.0, 2.0, false},
    {"ShrinkBeyondTheWidth", OPER_CORRECTION, -1.0, -0.7, false},
    {"ShrinkWithHole", OPER_CORRECTION, -1.0, 1.0, true},
    {"RingBelowOneEdge", OPER_MAKERING, 1.0, 0.3, false},
    {"RingTwoEdges", OPER_MAKERING, 1.0, 2.0, false},
    {"RingBeyondTheWidth", OPER_MAKERING, 1.0, -1.5, false},
    {"RingWithHole", OPER_MAKERING, 1.0, 1.0, true},
};

INSTANTIATE_TEST_SUITE_P(Offsets, OutlineOracle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OutlineCase>& info)
                         { return std::string(info.param.name); });

}  // namespace

namespace
{

// A self-crossing polygon grown under the even-odd rule on a grid of 10^13 points per unit: its
// arcs and miter points once came out of independently rounded band pieces as two vertices 15
// grid points apart that folded back (a spike). Grown, shrunk and ringed, every result is valid.
class FineGridOffset : public EngineFixture<Bool_Engine, ::testing::TestWithParam<Operation>>
{
protected:
    ScratchDir scratch;
};

TEST_P(FineGridOffset, SelfCrossingPolygonGivesValidResults)
{
    engine->ConfigureGrid(1);
    engine->ConfigureDGrid(1e13);
    engine->ConfigureMarge(2.5e-13);
    engine->ConfigureCorrectionAber(0.0001025);
    engine->ConfigureRoundFactor(1.5);
    engine->ConfigureUseWinding(false);
    const PolygonSet input =
        vosta::ReadWkt("POLYGON((0.007 0.008,0.016 0,0 0.014,0.01 0.002,0.005 0,0 0,0.007 0.008))");
    for (double distance : {0.01025, -0.001, 0.003})
    {
        SCOPED_TRACE(distance);
        std::string error;
        ASSERT_TRUE(vosta::AddPolygonSet(*engine, input, GROUP_A, vosta::FillRule::EvenOdd, &error))
            << error;
        engine->ConfigureCorrectionFactor(GetParam() == OPER_MAKERING ? std::fabs(distance)
                                                                      : distance);
        ASSERT_TRUE(engine->ExecuteOperation(GetParam()));
        const PolygonSet result = vosta::ReadResults(*engine);
        EXPECT_FALSE(result.empty());
        ExpectValid(result);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, FineGridOffset,
                         ::testing::Values(OPER_CORRECTION, OPER_MAKERING),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             return std::string(info.param == OPER_CORRECTION ? "Correction"
                                                                              : "Rings");
                         });

}  // namespace
