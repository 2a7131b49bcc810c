// Thin features against the snapping distance: strips, wedges and notches of widths around the
// thresholds, at several m_GRID values. Only the snapping distance decides what may vanish: a
// feature thicker than twice the snapping distance (and at least one output unit, the finest
// the output can hold) is kept whatever m_GRID and m_DGRID are. Seeded random placements;
// VOSTA_ORACLE_SCALE (an integer, default 1) multiplies the number of placements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"

namespace
{

class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
};

struct Settings
{
    Coord grid;
    double dgrid;
    double snap;  // user units
};

vosta::PolygonSet Box(double x0, double y0, double x1, double y1)
{
    vosta::Polygon p;
    p.outer = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return vosta::PolygonSet(1, p);
}

vosta::PolygonSet RunOnce(const Settings& s, const vosta::PolygonSet& a, const vosta::PolygonSet& b,
                          Operation op)
{
    QuietEngine engine;
    engine.ConfigureGrid(s.grid);
    engine.ConfigureDGrid(s.dgrid);
    engine.ConfigureMarge(s.snap);
    std::string error;
    EXPECT_TRUE(vosta::AddPolygonSet(engine, a, GROUP_A, vosta::FillRule::Winding, &error))
        << error;
    EXPECT_TRUE(vosta::AddPolygonSet(engine, b, GROUP_B, vosta::FillRule::Winding, &error))
        << error;
    EXPECT_TRUE(engine.ExecuteOperation(op));
    return vosta::ReadResults(engine);
}

int Scale()
{
    const char* env = std::getenv("VOSTA_ORACLE_SCALE");
    return env != nullptr ? std::max(1, std::atoi(env)) : 1;
}

// m_GRID values, each with a snapping distance of a few internal units and one of a few output
// units; the output unit is 0.01 throughout.
std::vector<Settings> AllSettings()
{
    std::vector<Settings> out;
    for (Coord grid : {1, 10, 100, 1000})
    {
        const double internal = 1.0 / (static_cast<double>(grid) * 100.0);
        out.push_back({grid, 100.0, std::max(2.0 * internal, 0.0002)});
        out.push_back({grid, 100.0, 0.012});
    }
    return out;
}

class ThinFeatures : public testing::TestWithParam<Settings>
{
};

TEST_P(ThinFeatures, KeptWhenThickerThanTwiceTheSnappingDistance)
{
    const Settings s = GetParam();
    const double unit = 1.0 / s.dgrid;
    std::mt19937 random(static_cast<unsigned>(s.grid * 7 + (s.snap > 0.01 ? 1 : 0)));
    std::uniform_int_distribution<int> place(-2000, 2000);  // in output units around the middle
    const vosta::PolygonSet square = Box(0, 0, 100, 100);
    for (int round = 0; round < 3 * Scale(); ++round)
    {
        for (int steps = 1; steps <= 6; ++steps)
        {
            const double w = steps * unit;
            const bool kept = w > 2.0 * s.snap;
            const double y0 = 50.0 + place(random) * unit;
            SCOPED_TRACE("m_GRID " + std::to_string(s.grid) + " snap " + std::to_string(s.snap) +
                         " width " + std::to_string(w) + " at " + std::to_string(y0));
            // Nodes move by less than the snapping distance, and coordinates are truncated to
            // an internal unit on input and to an output unit on output.
            const double slack = 2.0 * (s.snap + 2.0 * unit);

            // A strip across the square.
            const vosta::PolygonSet strip =
                RunOnce(s, square, Box(-10.0, y0, 110.0, y0 + w), OPER_AND);
            const double stripArea = vosta::PolygonSetArea(strip);
            if (kept)
            {
                EXPECT_EQ(strip.size(), 1u);
                EXPECT_NEAR(stripArea, 100.0 * w, 100.0 * slack);
            }
            EXPECT_LE(stripArea, 100.0 * w + 100.0 * slack);

            // A notch cut into the square from its right side, down to the middle.
            const vosta::PolygonSet notched =
                RunOnce(s, square, Box(50.0, y0, 110.0, y0 + w), OPER_A_SUB_B);
            ASSERT_EQ(notched.size(), 1u);
            const double notchedArea = vosta::PolygonSetArea(notched);
            if (kept)
            {
                EXPECT_NEAR(notchedArea, 10000.0 - 50.0 * w, 200.0 * slack);
                EXPECT_LT(notchedArea, 10000.0 - 50.0 * (w - slack));
            }

            // A wedge from a point at x = 20 out to the width 10 w at x = 110: the part thicker
            // than twice the snapping distance must stay.
            vosta::Polygon wedge;
            wedge.outer = {{20.0, y0}, {110.0, y0 + 10.0 * w}, {110.0, y0}};
            const vosta::PolygonSet cut = RunOnce(s, square, vosta::PolygonSet(1, wedge), OPER_AND);
            const double thickness = 10.0 * w * 80.0 / 90.0;  // at x = 100
            const double exact = thickness * 80.0 / 2.0;
            const double thin = std::min(80.0, 2.0 * s.snap / thickness * 80.0);
            EXPECT_GE(vosta::PolygonSetArea(cut),
                      exact - thin * 2.0 * s.snap / 2.0 - 100.0 * slack);
            EXPECT_LE(vosta::PolygonSetArea(cut), exact + 100.0 * slack);
            if (thickness > 2.0 * s.snap)
            {
                EXPECT_EQ(cut.size(), 1u);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, ThinFeatures, testing::ValuesIn(AllSettings()),
                         [](const testing::TestParamInfo<Settings>& info)
                         {
                             return "grid" + std::to_string(info.param.grid) + "_snap" +
                                    std::to_string(
                                        static_cast<long long>(info.param.snap * 1e6 + 0.5)) +
                                    "e_6";
                         });

}  // namespace
