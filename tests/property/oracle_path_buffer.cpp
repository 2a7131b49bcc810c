// Buffers of open paths against Boost.Geometry's buffer of linestrings. Seeded random polylines
// (random walks that may cross and retrace themselves, and nets of several of them) are buffered
// with round, butt and square ends and round joins; every result must be valid (is_valid on the
// rings handed out, outer rings clockwise, holes anticlockwise, no overlap between polygons) and
// cover Boost.Geometry's region within the arc deviation times the outline's length, the grid's
// rounding, and what arcs of at most six chords leave out.
// VOSTA_PROPERTY_CASES sets the number of random cases per table row (default 8).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace bg = boost::geometry;

namespace
{

typedef bg::model::d2::point_xy<double> BPoint;
typedef bg::model::polygon<BPoint, true, false> BPolygon;
typedef bg::model::multi_polygon<BPolygon> BMulti;
typedef bg::model::linestring<BPoint> BLine;
typedef bg::model::multi_linestring<BLine> BLines;

using vosta::PointD;
using vosta::Polygon;
using vosta::PolygonSet;
using vosta::Ring;

const double PI = 3.141592653589793;
const double ABER = 0.05;                 // m_CORRECTIONABER in user units
const double ROUNDING_PER_LENGTH = 0.02;  // output cut to multiples of 0.01, snapping

int CasesPerRow()
{
    const char* text = std::getenv("VOSTA_PROPERTY_CASES");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 8;
}

typedef std::vector<PointD> Path;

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

// Area of a sector of angle theta and radius d minus the chords the engine draws for it.
double ArcLoss(double theta, double d)
{
    theta = std::fabs(theta);
    const double step = 2.0 * std::acos((d - ABER) / d);
    double n = std::ceil(theta / step);
    n = std::isfinite(n) ? std::min(6.0, std::max(1.0, n)) : 1.0;
    return d * d / 2.0 * (theta - n * std::sin(theta / n));
}

enum class End
{
    Round,
    Butt,
    Square
};

struct PathCase
{
    const char* name;
    End end;
    double distance;
    int paths;  // polylines per case
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

// A random walk of 2 to 12 points with steps of 3 to 30 and turns of up to 170 degrees either way.
Path RandomWalk(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(2, 12);
    std::uniform_real_distribution<double> step(3.0, 30.0);
    std::uniform_real_distribution<double> turn(-170.0, 170.0);
    std::uniform_real_distribution<double> start(-40.0, 40.0);
    std::uniform_real_distribution<double> heading(0.0, 2.0 * PI);
    Path path{{start(rng), start(rng)}};
    double a = heading(rng);
    const int n = count(rng);
    for (int i = 1; i < n; ++i)
    {
        const double s = step(rng);
        path.push_back({path.back().x + s * std::cos(a), path.back().y + s * std::sin(a)});
        a += turn(rng) * PI / 180.0;
    }
    return path;
}

// Boost.Geometry's buffer of the paths with round joins; square ends as flat ends of the paths
// extended by d at both ends.
BMulti BoostBuffer(const std::vector<Path>& paths, double d, End end)
{
    BLines lines;
    for (const Path& path : paths)
    {
        BLine line;
        for (const PointD& p : path)
        {
            line.push_back(BPoint(p.x, p.y));
        }
        if (end == End::Square)
        {
            const std::size_t n = line.size();
            auto extend = [d](BPoint& tip, const BPoint& from)
            {
                const double dx = tip.x() - from.x();
                const double dy = tip.y() - from.y();
                const double length = std::hypot(dx, dy);
                tip = BPoint(tip.x() + d * dx / length, tip.y() + d * dy / length);
            };
            extend(line[0], line[1]);
            extend(line[n - 1], line[n - 2]);
        }
        lines.push_back(line);
    }
    bg::strategy::buffer::distance_symmetric<double> distance(d);
    bg::strategy::buffer::join_round join(720);
    bg::strategy::buffer::end_round round(720);
    bg::strategy::buffer::end_flat flat;
    bg::strategy::buffer::point_circle circle(720);
    bg::strategy::buffer::side_straight side;
    BMulti out;
    if (end == End::Round)
    {
        bg::buffer(lines, out, distance, side, join, round, circle);
    }
    else
    {
        bg::buffer(lines, out, distance, side, join, flat, circle);
    }
    return out;
}

class PathOracle : public EngineFixture<Bool_Engine, ::testing::TestWithParam<PathCase>>
{
protected:
    ScratchDir scratch;
};

TEST_P(PathOracle, MatchesTheLinestringBufferAndIsValid)
{
    const PathCase& c = GetParam();
    std::mt19937 rng(1225u + static_cast<unsigned>(c.distance * 10.0) +
                     static_cast<unsigned>(c.end) * 31u + static_cast<unsigned>(c.paths) * 7u);
    for (int k = 0; k < CasesPerRow(); ++k)
    {
        engine->ConfigureCorrectionAber(ABER);
        engine->ConfigureRoundFactor(0.0);  // every outer corner an arc, as Boost's round join
        std::vector<Path> paths;
        for (int i = 0; i < c.paths; ++i)
        {
            paths.push_back(RandomWalk(rng));
        }
        std::ostringstream wkt;
        wkt << "MULTILINESTRING(";
        for (const Path& path : paths)
        {
            ASSERT_TRUE(engine->BeginInputPath());
            wkt << (&path == &paths.front() ? "(" : ",(");
            for (const PointD& p : path)
            {
                ASSERT_TRUE(engine->AddInputPoint(p.x, p.y));
                wkt << (&p == &path.front() ? "" : ",") << p.x << " " << p.y;
            }
            wkt << ")";
            ASSERT_TRUE(engine->EndInputPath());
        }
        wkt << ")";
        SCOPED_TRACE(wkt.str());
        engine->ConfigureCorrectionFactor(c.distance);
        const PathCap cap = c.end == End::Round  ? PATH_CAP_ROUND
                            : c.end == End::Butt ? PATH_CAP_BUTT
                                                 : PATH_CAP_SQUARE;
        ASSERT_TRUE(engine->BufferPaths(cap));
        const PolygonSet result = vosta::ReadResults(*engine);

        BMulti got;
        double length = 0.0;
        double sum = 0.0;
        for (const Polygon& polygon : result)
        {
            EXPECT_LT(vosta::SignedArea(polygon.outer), 0.0) << "outer ring not clockwise";
            length += RingLength(polygon.outer);
            for (const Ring& hole : polygon.holes)
            {
                EXPECT_GT(vosta::SignedArea(hole), 0.0) << "hole not anticlockwise";
                length += RingLength(hole);
            }
            const BPolygon p = ToBoost(polygon);
            std::string why;
            EXPECT_TRUE(bg::is_valid(p, why)) << why;
            sum += bg::area(p);
            BMulti next;
            bg::union_(got, p, next);
            got = next;
        }
        EXPECT_NEAR(bg::area(got), sum, 1e-6 * std::max(1.0, sum)) << "polygons overlap";

        // Chords of at most six per arc: every vertex may turn by up to a half turn on the
        // outer side, the round ends are two quarter arcs each.
        double loss = 0.0;
        for (const Path& path : paths)
        {
            for (std::size_t i = 1; i + 1 < path.size(); ++i)
            {
                const double ax = path[i].x - path[i - 1].x, ay = path[i].y - path[i - 1].y;
                const double bx = path[i + 1].x - path[i].x, by = path[i + 1].y - path[i].y;
                loss += ArcLoss(std::atan2(ax * by - ay * bx, ax * bx + ay * by), c.distance);
            }
            loss += c.end == End::Round ? 4.0 * ArcLoss(PI / 2.0, c.distance) : 0.0;
        }
        const BMulti want = BoostBuffer(paths, c.distance, c.end);
        BMulti difference;
        bg::sym_difference(got, want, difference);
        const double allowance = (ABER + ROUNDING_PER_LENGTH) * length + loss;
        EXPECT_LE(bg::area(difference), allowance)
            << "areas " << bg::area(got) << " and " << bg::area(want);
    }
}

const PathCase kCases[] = {
    {"RoundThin", End::Round, 1.0, 1},   {"RoundWide", End::Round, 8.0, 1},
    {"RoundNet", End::Round, 2.0, 6},    {"ButtThin", End::Butt, 1.0, 1},
    {"ButtWide", End::Butt, 8.0, 1},     {"ButtNet", End::Butt, 2.0, 6},
    {"SquareThin", End::Square, 1.0, 1}, {"SquareWide", End::Square, 8.0, 1},
    {"SquareNet", End::Square, 2.0, 6},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathOracle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info)
                         { return std::string(info.param.name); });

}  // namespace
