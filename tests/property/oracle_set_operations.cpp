// The value interface on random inputs with its default settings, judged by Boost.Geometry: every
// result of every call is a valid multi-polygon, and the boolean operations have the area of
// Boost.Geometry's own, at small, everyday and large scales. (The regions themselves are compared
// with Boost.Geometry by the engine's differential tests; its set operations on two equal results
// leave spikes of some area where slivers meet, too much noise for a comparison here.)
// VOSTA_ORACLE_ROUNDS makes the run bigger.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include <vosta/set_operations.h>

#include "validity.h"

using vosta::PointD;
using vosta::Polygon;
using vosta::PolygonSet;
using vosta::Ring;

namespace
{

int Rounds()
{
    const char* text = std::getenv("VOSTA_ORACLE_ROUNDS");
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : 30;
}

// A star-shaped ring around (cx, cy): simple, of 5 to 12 vertices, clockwise.
Ring Star(std::mt19937& rng, double cx, double cy, double radius)
{
    std::uniform_int_distribution<int> count(5, 12);
    std::uniform_real_distribution<double> reach(0.35, 1.0);
    const int n = count(rng);
    Ring ring;
    for (int i = 0; i < n; ++i)
    {
        const double angle = -2.0 * M_PI * i / n;
        const double r = radius * reach(rng);
        ring.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return ring;
}

// One or two stars, the first possibly with a small square hole at its centre.
PolygonSet RandomSet(std::mt19937& rng, double scale)
{
    std::uniform_real_distribution<double> centre(0.0, 20.0);
    std::uniform_int_distribution<int> parts(1, 2);
    std::uniform_int_distribution<int> coin(0, 1);
    PolygonSet set;
    const int n = parts(rng);
    for (int i = 0; i < n; ++i)
    {
        const double cx = centre(rng) * scale, cy = centre(rng) * scale;
        Polygon polygon{Star(rng, cx, cy, 10.0 * scale), {}};
        if (i == 0 && coin(rng) == 1)
        {
            const double h = 1.5 * scale;
            polygon.holes.push_back(
                {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}});
        }
        set.push_back(polygon);
    }
    return set;
}

// The region of a set whose polygons may overlap, as Boost.Geometry's union of them.
vvalid::Multi BoostUnion(const PolygonSet& set)
{
    vvalid::Multi out;
    for (const Polygon& polygon : set)
    {
        vvalid::Multi next;
        vvalid::bg::union_(out, vvalid::ToBoost({polygon}), next);
        out = next;
    }
    return out;
}

TEST(SetOperationsOracle, BooleanResultsAreValidWithBoostsArea)
{
    std::mt19937 rng(2024);
    for (double scale : {1e-3, 1.0, 1e6})
    {
        for (int round = 0; round < Rounds(); ++round)
        {
            const PolygonSet a = RandomSet(rng, scale);
            const PolygonSet b = RandomSet(rng, scale);
            const vvalid::Multi ba = BoostUnion(a);
            const vvalid::Multi bb = BoostUnion(b);
            const double size = vvalid::bg::area(ba) + vvalid::bg::area(bb);
            const struct
            {
                const char* name;
                PolygonSet (*call)(const PolygonSet&, const PolygonSet&, const vosta::Options&);
                int which;
            } rows[] = {{"union", vosta::Union, 0},
                        {"intersection", vosta::Intersection, 1},
                        {"difference", vosta::Difference, 2},
                        {"xor", vosta::Xor, 3}};
            for (const auto& row : rows)
            {
                const std::string what = std::string(row.name) + " at scale " +
                                         std::to_string(scale) + ", round " + std::to_string(round);
                const PolygonSet got = row.call(a, b, vosta::Options());
                EXPECT_EQ(vvalid::Problem(got), "") << what;
                vvalid::Multi expected;
                switch (row.which)
                {
                    case 0:
                        vvalid::bg::union_(ba, bb, expected);
                        break;
                    case 1:
                        vvalid::bg::intersection(ba, bb, expected);
                        break;
                    case 2:
                        vvalid::bg::difference(ba, bb, expected);
                        break;
                    default:
                        vvalid::bg::sym_difference(ba, bb, expected);
                        break;
                }
                // The default grid resolves 2^-40 of the extent; snapping moves points by a few
                // grid steps, which changes the area by far less than this.
                EXPECT_NEAR(vosta::PolygonSetArea(got), vvalid::bg::area(expected), 1e-6 * size)
                    << what;
            }
        }
    }
}

TEST(SetOperationsOracle, OneInputResultsAreValid)
{
    std::mt19937 rng(99);
    for (double scale : {1e-3, 1.0, 1e6})
    {
        for (int round = 0; round < Rounds() / 3 + 1; ++round)
        {
            const PolygonSet set = RandomSet(rng, scale);
            const double area = vvalid::bg::area(BoostUnion(set));
            const std::string what =
                "scale " + std::to_string(scale) + ", round " + std::to_string(round);
            const PolygonSet grown = vosta::Offset(set, 1.0 * scale);
            EXPECT_EQ(vvalid::Problem(grown), "") << "grow, " << what;
            EXPECT_GT(vosta::PolygonSetArea(grown), area) << "grow, " << what;
            const PolygonSet shrunk = vosta::Offset(set, -0.5 * scale);
            EXPECT_EQ(vvalid::Problem(shrunk), "") << "shrink, " << what;
            EXPECT_LT(vosta::PolygonSetArea(shrunk), area) << "shrink, " << what;
            const PolygonSet ring = vosta::MakeRing(set, 1.0 * scale);
            EXPECT_EQ(vvalid::Problem(ring), "") << "ring, " << what;
            const PolygonSet smooth = vosta::Smooth(set, 0.2 * scale);
            EXPECT_EQ(vvalid::Problem(smooth), "") << "smooth, " << what;
            EXPECT_NEAR(vosta::PolygonSetArea(smooth), area, 0.2 * area) << "smooth, " << what;
        }
    }
}

}  // namespace
