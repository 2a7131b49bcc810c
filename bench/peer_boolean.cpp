// Boolean operations and offsets on Vosta and on three packaged peers (Clipper 6, Boost.Geometry,
// GEOS through its C API), timed in one run on the same seeded inputs.
//
// Every workload is a pair of operand groups (each a valid set of polygons with holes: its polygons
// do not overlap, so the even-odd and non-zero rules agree), or, for the "many" workloads, one set
// of overlapping polygons whose union is asked for. Every engine gets the same coordinates, on a
// grid of 0.01 user units, so that Clipper takes them exactly as integers.
//
// Printed per workload and engine: the median time in milliseconds of the operation alone
// (building each engine's input and reading its result are not timed), the result's area as
// compared with GEOS's (tolerance 1e-5 of the operands' area; "!" marks a disagreement), and the
// peak memory the operation added (measured once in a forked child, so runs do not share a heap).
// After the table, the growth exponent of each engine's time between successive sizes of each
// family.
//
//   peer_boolean [FILTER...]   runs the workloads whose name contains one of the filters
//   VOSTA_PEER_MIN_RUNS, VOSTA_PEER_MAX_RUNS, VOSTA_PEER_MIN_SECONDS   repetitions per measurement
//   VOSTA_PEER_NO_MEMORY=1     leaves out the memory measurement
//   VOSTA_PEER_ENGINES=Vosta,GEOS   runs only the engines named
//
// Offsets: a polygon grown or shrunk by a distance with mitred corners (miter limit 2: Clipper's
// MiterLimit, GEOS's and Boost's mitre limit, Vosta's round factor) or round corners (64 segments
// per circle for the peers, the same arc deviation for Vosta, whose arcs have at most six chords),
// and open paths buffered with round ends and joins. Their areas agree within 1e-3 of the result.
//
// Adding a workload: a generator returning a Workload and a line in the table in Workloads().
// Adding an operation: a value of Op and a case in each engine's Execute.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <geos_c.h>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <clipper.hpp>

#include <vosta/engine.h>

namespace
{

// ---- workloads --------------------------------------------------------------------------------

struct Pt
{
    double x;
    double y;
};
using Ring = std::vector<Pt>;  // open (the last point is not repeated)

struct Polygon
{
    Ring outer;
    std::vector<Ring> holes;
};
using Group = std::vector<Polygon>;

enum class Op
{
    Union,
    Intersection,
    Difference,  // A minus B
    Xor,
    UnionAll,  // the union of every polygon of group A, which may overlap; group B is empty
    Grow,      // group A grown by the workload's distance
    Shrink,    // group A shrunk by it
    Buffer     // the workload's open paths buffered by it, round ends
};

const char* OpName(Op op)
{
    switch (op)
    {
        case Op::Union:
            return "union";
        case Op::Intersection:
            return "intersection";
        case Op::Difference:
            return "difference";
        case Op::Xor:
            return "xor";
        case Op::UnionAll:
            return "union all";
        case Op::Grow:
            return "grow";
        case Op::Shrink:
            return "shrink";
        case Op::Buffer:
            return "buffer";
    }
    return "?";
}

struct Workload
{
    Workload(std::string family_, std::string name_, double size_, Op op_, Group a_, Group b_)
        : family(std::move(family_)),
          name(std::move(name_)),
          size(size_),
          op(op_),
          a(std::move(a_)),
          b(std::move(b_))
    {
    }
    std::string family;  // workloads of one family and operation differ only in size
    std::string name;
    double size;  // the size the growth exponent is taken over (vertices or elements)
    Op op;
    Group a;
    Group b;
    // Offsets only.
    double distance = 0.0;
    bool round = false;       // round corners; mitred (limit 2) otherwise
    std::vector<Ring> lines;  // open paths of Op::Buffer
};

bool IsOffset(Op op)
{
    return op == Op::Grow || op == Op::Shrink || op == Op::Buffer;
}

// The arc deviation that gives 64 segments per full circle of radius d.
double ArcTolerance(double d)
{
    return d * (1.0 - std::cos(M_PI / 64.0));
}

double Snap(double v)
{
    return std::round(v * 100.0) / 100.0;
}

Ring Circle(double cx, double cy, double r, int n, std::mt19937* rng, double jitter, double phase)
{
    std::uniform_real_distribution<double> wobble(-jitter, jitter);
    Ring ring;
    ring.reserve(n);
    for (int i = 0; i < n; ++i)
    {
        const double a = 2.0 * M_PI * (i + phase) / n;
        const double d = rng != nullptr ? r * (1.0 + wobble(*rng)) : r;
        ring.push_back({Snap(cx + d * std::cos(a)), Snap(cy + d * std::sin(a))});
    }
    return ring;
}

// Two circles about one centre, n vertices each, every radius moved in or out by up to twice the
// distance between neighbouring vertices: the two boundaries cross each other every few vertices.
Workload Circles(int n, Op op)
{
    std::mt19937 rng(1000 + n);
    const double r = 10.0 * n;  // vertices some 60 units apart
    const double jitter = 2.0 * (2.0 * M_PI / n);
    Workload w{
        "circles " + std::string(OpName(op)), "circles " + std::to_string(n), 2.0 * n, op, {}, {}};
    w.a.push_back({Circle(0, 0, r, n, &rng, jitter, 0.0), {}});
    w.b.push_back({Circle(0, 0, r, n, &rng, jitter, 0.5), {}});
    return w;
}

// A star of n vertices whose radii lie at random between 0.55 R and R.
Ring Star(std::mt19937& rng, int n, double r, double phase)
{
    std::uniform_real_distribution<double> radius(0.55 * r, r);
    Ring ring;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2.0 * M_PI * (i + phase) / n;
        const double d = radius(rng);
        ring.push_back({Snap(d * std::cos(a)), Snap(d * std::sin(a))});
    }
    return ring;
}

Workload Stars(int n, Op op)
{
    std::mt19937 rng(2000 + n);
    const double r = 10.0 * n;
    Workload w{
        "stars " + std::string(OpName(op)), "stars " + std::to_string(n), 2.0 * n, op, {}, {}};
    w.a.push_back({Star(rng, n, r, 0.0), {}});
    w.b.push_back({Star(rng, n, r, 0.37), {}});
    return w;
}

// Group A: count squares of side 800 on a grid of pitch 1000; group B: count rectangles of
// 600 x 300 on
// the same grid shifted by half a pitch, each turned by a random angle (they cannot touch each
// other). Every rectangle overlaps up to four squares.
Workload Rectangles(int count, Op op)
{
    std::mt19937 rng(3000 + count);
    std::uniform_real_distribution<double> angle(0.0, M_PI);
    std::uniform_real_distribution<double> shift(-50.0, 50.0);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    Workload w{"rectangles " + std::string(OpName(op)),
               "rectangles " + std::to_string(count),
               static_cast<double>(count),
               op,
               {},
               {}};
    for (int i = 0; i < count; ++i)
    {
        const double x = 1000.0 * (i % side) + shift(rng);
        const double y = 1000.0 * (i / side) + shift(rng);
        w.a.push_back({{{Snap(x), Snap(y)},
                        {Snap(x + 800), Snap(y)},
                        {Snap(x + 800), Snap(y + 800)},
                        {Snap(x), Snap(y + 800)}},
                       {}});
    }
    for (int i = 0; i < count; ++i)
    {
        const double cx = 1000.0 * (i % side) + 500.0;
        const double cy = 1000.0 * (i / side) + 500.0;
        const double t = angle(rng);
        const double c = std::cos(t);
        const double s = std::sin(t);
        Ring ring;
        for (const auto& corner : {std::make_pair(-300.0, -150.0), std::make_pair(300.0, -150.0),
                                   std::make_pair(300.0, 150.0), std::make_pair(-300.0, 150.0)})
        {
            ring.push_back({Snap(cx + c * corner.first - s * corner.second),
                            Snap(cy + s * corner.first + c * corner.second)});
        }
        w.b.push_back({ring, {}});
    }
    return w;
}

// A square plate with count round holes (16 vertices each) on a grid, against a rectangle turned
// by 0.3 radians that covers about half of it.
Workload Plate(int count, Op op)
{
    std::mt19937 rng(4000 + count);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const double extent = 1000.0 * side;
    Workload w{"plate " + std::string(OpName(op)),
               "plate " + std::to_string(count) + " holes",
               static_cast<double>(count),
               op,
               {},
               {}};
    Polygon plate{{{0, 0}, {extent, 0}, {extent, extent}, {0, extent}}, {}};
    for (int i = 0; i < count; ++i)
    {
        plate.holes.push_back(Circle(1000.0 * (i % side) + 500.0, 1000.0 * (i / side) + 500.0,
                                     300.0, 16, &rng, 0.02, 0.0));
    }
    w.a.push_back(plate);
    const double c = std::cos(0.3);
    const double s = std::sin(0.3);
    Ring rect;
    for (const auto& corner : {std::make_pair(0.1, 0.2), std::make_pair(1.1, 0.2),
                               std::make_pair(1.1, 0.7), std::make_pair(0.1, 0.7)})
    {
        const double x = corner.first * extent;
        const double y = corner.second * extent;
        rect.push_back({Snap(c * x - s * y + 0.1 * extent), Snap(s * x + c * y - 0.15 * extent)});
    }
    w.b.push_back({rect, {}});
    return w;
}

// The union of count circles of 64 vertices, scattered so that each overlaps a few others.
Workload ManyCircles(int count)
{
    std::mt19937 rng(5000 + count);
    const double extent = 1000.0 * std::sqrt(static_cast<double>(count));
    std::uniform_real_distribution<double> place(0.0, extent);
    std::uniform_real_distribution<double> radius(400.0, 800.0);
    Workload w{
        "many circles", std::to_string(count) + " circles", 64.0 * count, Op::UnionAll, {}, {}};
    for (int i = 0; i < count; ++i)
    {
        const double x = place(rng);
        const double y = place(rng);
        w.a.push_back({Circle(x, y, radius(rng), 64, nullptr, 0.0, 0.0), {}});
    }
    return w;
}

// A star of n vertices about a circle of radius 10 n (edges some 63 units long), each radius
// moved in or out by up to one mean edge length, so that about half of the corners are concave;
// grown or shrunk by edges mean edge lengths.
Workload JitteredStar(int n, Op op, double edges, bool round)
{
    std::mt19937 rng(6000 + n);
    const double r = 10.0 * n;
    const double edge = 2.0 * M_PI * r / n;
    std::uniform_real_distribution<double> wobble(-edge, edge);
    std::string family = std::string("star ") + OpName(op) + " " + (round ? "round" : "miter") +
                         (edges > 2.0 ? " far" : "");
    Workload w{
        family,
        "star " + std::to_string(n) + (round ? " round" : " miter") + (edges > 2.0 ? " far" : ""),
        static_cast<double>(n),
        op,
        {},
        {}};
    Ring ring;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2.0 * M_PI * i / n;
        const double d = r + wobble(rng);
        ring.push_back({Snap(d * std::cos(a)), Snap(d * std::sin(a))});
    }
    w.a.push_back({ring, {}});
    w.distance = edges * edge;
    w.round = round;
    return w;
}

// count random polylines of 2 to 12 points (steps of 20 to 200 units, turns up to 120 degrees)
// scattered over a square where they cross each other, buffered by 10 units with round ends.
Workload Net(int count)
{
    std::mt19937 rng(7000 + count);
    const double extent = 400.0 * std::sqrt(static_cast<double>(count));
    std::uniform_real_distribution<double> place(0.0, extent);
    std::uniform_real_distribution<double> heading(0.0, 2.0 * M_PI);
    std::uniform_real_distribution<double> turn(-2.0 * M_PI / 3.0, 2.0 * M_PI / 3.0);
    std::uniform_real_distribution<double> step(20.0, 200.0);
    std::uniform_int_distribution<int> points(2, 12);
    Workload w{"net buffer", "net " + std::to_string(count) + " paths", 0.0, Op::Buffer, {}, {}};
    for (int i = 0; i < count; ++i)
    {
        Ring path{{Snap(place(rng)), Snap(place(rng))}};
        double a = heading(rng);
        const int k = points(rng);
        for (int j = 1; j < k; ++j)
        {
            const double s = step(rng);
            path.push_back(
                {Snap(path.back().x + s * std::cos(a)), Snap(path.back().y + s * std::sin(a))});
            a += turn(rng);
        }
        w.size += static_cast<double>(path.size());
        w.lines.push_back(path);
    }
    w.distance = 10.0;
    w.round = true;
    return w;
}

// The workload table, in the order the benchmark runs and prints it; the sizes of one family
// follow each other so that the growth exponents can be taken.
std::vector<std::function<Workload()>> Workloads()
{
    std::vector<std::function<Workload()>> table;
    auto add = [&table](std::function<Workload()> make) { table.push_back(std::move(make)); };
    for (Op op : {Op::Union, Op::Difference})
    {
        for (int n : {100, 1000, 10000, 100000})
        {
            add([n, op] { return Circles(n, op); });
        }
    }
    for (int n : {1000, 10000})
    {
        add([n] { return Stars(n, Op::Union); });
    }
    for (Op op : {Op::Xor, Op::Union})
    {
        for (int n : {100, 1000, 10000})
        {
            add([n, op] { return Rectangles(n, op); });
        }
    }
    for (int n : {100, 1000, 10000})
    {
        add([n] { return Plate(n, Op::Xor); });
    }
    for (int n : {100, 1000})
    {
        add([n] { return ManyCircles(n); });
    }
    for (Op op : {Op::Grow, Op::Shrink})
    {
        for (int n : {1000, 10000})
        {
            add([n, op] { return JitteredStar(n, op, 2.0, false); });
        }
    }
    for (int n : {1000, 10000})
    {
        add([n] { return JitteredStar(n, Op::Grow, 2.0, true); });
    }
    for (int n : {1000, 10000})
    {
        add([n] { return JitteredStar(n, Op::Grow, 20.0, false); });
    }
    add([] { return Net(1000); });
    return table;
}

// ---- engines ----------------------------------------------------------------------------------

double TwiceArea(const Ring& r)
{
    double s = 0.0;
    for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
    {
        s += (r[j].x + r[i].x) * (r[j].y - r[i].y);
    }
    return s;
}

/// One engine: Prepare converts the workload to the engine's own input (not timed), Execute runs
/// the operation (timed) and Area reads the result's area (not timed).
class Engine
{
public:
    virtual ~Engine() = default;
    virtual const char* Name() const = 0;
    virtual void Prepare(const Workload& w) = 0;
    virtual void Execute(Op op) = 0;
    virtual double Area() = 0;
};

class QuietVosta : public Bool_Engine
{
public:
    QuietVosta() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
};

class VostaEngine : public Engine
{
public:
    const char* Name() const override { return "Vosta"; }
    void Prepare(const Workload& w) override
    {
        m_engine.reset(new QuietVosta());
        m_engine->ConfigureMarge(0.001);
        m_engine->ConfigureGrid(100);
        m_engine->ConfigureDGrid(100.0);
        m_engine->ConfigureCorrectionFactor(500.0);
        m_engine->ConfigureCorrectionAber(1.0);
        m_engine->ConfigureSmoothAber(10.0);
        m_engine->ConfigureMaxLineMerge(1000.0);
        m_engine->ConfigureRoundFactor(1.5);
        // Under the even-odd rule a group's holes enter as polygons of their own; the union of
        // overlapping polygons needs the winding rule.
        m_engine->ConfigureUseWinding(w.op == Op::UnionAll);
        if (IsOffset(w.op))
        {
            m_engine->ConfigureCorrectionFactor(w.op == Op::Shrink ? -w.distance : w.distance);
            m_engine->ConfigureCorrectionAber(ArcTolerance(w.distance));
            // Round corners: every outer corner an arc; mitred: the miter point within twice the
            // distance of the vertex, as a miter limit of 2.
            m_engine->ConfigureRoundFactor(w.round ? 0.0 : 2.0);
            for (const Ring& line : w.lines)
            {
                m_engine->BeginInputPath();
                for (const Pt& p : line)
                {
                    m_engine->AddInputPoint(p.x, p.y);
                }
                m_engine->EndInputPath();
            }
        }
        Enter(w.a, GROUP_A);
        Enter(w.b, GROUP_B);
    }
    void Execute(Op op) override
    {
        switch (op)
        {
            case Op::Union:
            case Op::UnionAll:
                m_engine->ExecuteOperation(OPER_OR);
                break;
            case Op::Intersection:
                m_engine->ExecuteOperation(OPER_AND);
                break;
            case Op::Difference:
                m_engine->ExecuteOperation(OPER_A_SUB_B);
                break;
            case Op::Xor:
                m_engine->ExecuteOperation(OPER_EXOR);
                break;
            case Op::Grow:
            case Op::Shrink:
                m_engine->ExecuteOperation(OPER_CORRECTION);
                break;
            case Op::Buffer:
                m_engine->BufferPaths(PATH_CAP_ROUND);
                break;
        }
    }
    double Area() override
    {
        // A result polygon is one contour with its holes hung on bridges that run both ways, so
        // its signed area is its outer area less its holes'.
        double total = 0.0;
        while (m_engine->BeginResultPolygon())
        {
            Ring ring;
            while (m_engine->NextResultPoint())
            {
                ring.push_back({m_engine->ResultPointX(), m_engine->ResultPointY()});
            }
            m_engine->EndResultPolygon();
            total += std::abs(TwiceArea(ring)) / 2.0;
        }
        m_engine.reset();
        return total;
    }

private:
    void Enter(const Group& g, GroupType group)
    {
        for (const Polygon& p : g)
        {
            EnterRing(p.outer, group);
            for (const Ring& h : p.holes)
            {
                EnterRing(h, group);
            }
        }
    }
    void EnterRing(const Ring& r, GroupType group)
    {
        m_engine->BeginInputPolygon(group);
        for (const Pt& p : r)
        {
            m_engine->AddInputPoint(p.x, p.y);
        }
        m_engine->EndInputPolygon();
    }
    std::unique_ptr<QuietVosta> m_engine;
};

class ClipperEngine : public Engine
{
public:
    const char* Name() const override { return "Clipper6"; }
    void Prepare(const Workload& w) override
    {
        m_a = Paths(w.a);
        m_b = Paths(w.b);
        m_lines.clear();
        for (const Ring& line : w.lines)
        {
            m_lines.push_back(Path(line));
        }
        m_distance = w.distance * 100.0;
        m_round = w.round;
        m_result.clear();
    }
    void Execute(Op op) override
    {
        if (IsOffset(op))
        {
            ClipperLib::ClipperOffset offset(2.0, ArcTolerance(m_distance));
            const ClipperLib::JoinType join = m_round ? ClipperLib::jtRound : ClipperLib::jtMiter;
            if (op == Op::Buffer)
            {
                offset.AddPaths(m_lines, join, ClipperLib::etOpenRound);
            }
            else
            {
                offset.AddPaths(m_a, join, ClipperLib::etClosedPolygon);
            }
            offset.Execute(m_result, op == Op::Shrink ? -m_distance : m_distance);
            return;
        }
        ClipperLib::Clipper clipper;
        clipper.AddPaths(m_a, ClipperLib::ptSubject, true);
        if (!m_b.empty())
        {
            clipper.AddPaths(m_b, ClipperLib::ptClip, true);
        }
        switch (op)
        {
            case Op::Union:
                clipper.Execute(ClipperLib::ctUnion, m_result, ClipperLib::pftEvenOdd);
                break;
            case Op::UnionAll:
                clipper.Execute(ClipperLib::ctUnion, m_result, ClipperLib::pftNonZero);
                break;
            case Op::Intersection:
                clipper.Execute(ClipperLib::ctIntersection, m_result, ClipperLib::pftEvenOdd);
                break;
            case Op::Difference:
                clipper.Execute(ClipperLib::ctDifference, m_result, ClipperLib::pftEvenOdd);
                break;
            case Op::Xor:
                clipper.Execute(ClipperLib::ctXor, m_result, ClipperLib::pftEvenOdd);
                break;
            default:
                break;
        }
    }
    double Area() override
    {
        double total = 0.0;
        for (const ClipperLib::Path& p : m_result)
        {
            total += ClipperLib::Area(p);  // holes count negative
        }
        m_result.clear();
        return total / 1e4;
    }

private:
    static ClipperLib::Path Path(const Ring& r)
    {
        ClipperLib::Path path;
        for (const Pt& p : r)
        {
            path.push_back(
                ClipperLib::IntPoint(std::llround(p.x * 100.0), std::llround(p.y * 100.0)));
        }
        return path;
    }
    static ClipperLib::Paths Paths(const Group& g)
    {
        ClipperLib::Paths paths;
        auto add = [&paths](const Ring& r) { paths.push_back(Path(r)); };
        for (const Polygon& p : g)
        {
            add(p.outer);
            for (const Ring& h : p.holes)
            {
                add(h);
            }
        }
        return paths;
    }
    ClipperLib::Paths m_a;
    ClipperLib::Paths m_b;
    ClipperLib::Paths m_lines;
    double m_distance = 0.0;
    bool m_round = false;
    ClipperLib::Paths m_result;
};

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

class BoostEngine : public Engine
{
public:
    const char* Name() const override { return "Boost"; }
    void Prepare(const Workload& w) override
    {
        m_a = Multi(w.a);
        m_b = Multi(w.b);
        m_lines.clear();
        for (const Ring& line : w.lines)
        {
            m_lines.emplace_back();
            for (const Pt& p : line)
            {
                m_lines.back().push_back(BPoint(p.x, p.y));
            }
        }
        m_distance = w.distance;
        m_round = w.round;
        m_result.clear();
    }
    void Execute(Op op) override
    {
        m_result.clear();
        if (IsOffset(op))
        {
            Offset(op);
            return;
        }
        switch (op)
        {
            case Op::Union:
                bg::union_(m_a, m_b, m_result);
                break;
            case Op::Intersection:
                bg::intersection(m_a, m_b, m_result);
                break;
            case Op::Difference:
                bg::difference(m_a, m_b, m_result);
                break;
            case Op::Xor:
                bg::sym_difference(m_a, m_b, m_result);
                break;
            case Op::UnionAll:
                m_result = UnionAll(m_a, 0, m_a.size());
                break;
            default:
                break;
        }
    }
    double Area() override
    {
        const double area = bg::area(m_result);
        m_result.clear();
        return area;
    }

private:
    void Offset(Op op)
    {
        bg::strategy::buffer::distance_symmetric<double> distance(op == Op::Shrink ? -m_distance
                                                                                   : m_distance);
        bg::strategy::buffer::side_straight side;
        bg::strategy::buffer::join_round round(64);
        bg::strategy::buffer::join_miter miter(2.0);
        bg::strategy::buffer::end_round end(64);
        bg::strategy::buffer::point_circle circle(64);
        if (op == Op::Buffer)
        {
            bg::buffer(m_lines, m_result, distance, side, round, end, circle);
        }
        else if (m_round)
        {
            bg::buffer(m_a, m_result, distance, side, round, end, circle);
        }
        else
        {
            bg::buffer(m_a, m_result, distance, side, miter, end, circle);
        }
    }
    // Boost has no union of many: a balanced tree of pairwise unions.
    static BMulti UnionAll(const BMulti& all, std::size_t from, std::size_t to)
    {
        if (to - from == 1)
        {
            return BMulti{all[from]};
        }
        const std::size_t mid = (from + to) / 2;
        BMulti out;
        bg::union_(UnionAll(all, from, mid), UnionAll(all, mid, to), out);
        return out;
    }
    static BMulti Multi(const Group& g)
    {
        BMulti m;
        for (const Polygon& p : g)
        {
            BPolygon poly;
            for (const Pt& q : p.outer)
            {
                poly.outer().push_back(BPoint(q.x, q.y));
            }
            for (const Ring& h : p.holes)
            {
                poly.inners().emplace_back();
                for (const Pt& q : h)
                {
                    poly.inners().back().push_back(BPoint(q.x, q.y));
                }
            }
            bg::correct(poly);
            m.push_back(poly);
        }
        return m;
    }
    BMulti m_a;
    BMulti m_b;
    bg::model::multi_linestring<bg::model::linestring<BPoint>> m_lines;
    double m_distance = 0.0;
    bool m_round = false;
    BMulti m_result;
};

class GeosEngine : public Engine
{
public:
    GeosEngine() : m_ctx(GEOS_init_r()) {}
    ~GeosEngine() override
    {
        Clear();
        GEOS_finish_r(m_ctx);
    }
    const char* Name() const override { return "GEOS"; }
    void Prepare(const Workload& w) override
    {
        Clear();
        m_a = Multi(w.a);
        m_b = Multi(w.b);
        if (!w.lines.empty())
        {
            std::vector<GEOSGeometry*> lines;
            for (const Ring& line : w.lines)
            {
                GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, line.size(), 2);
                for (std::size_t i = 0; i < line.size(); ++i)
                {
                    GEOSCoordSeq_setXY_r(m_ctx, seq, i, line[i].x, line[i].y);
                }
                lines.push_back(GEOSGeom_createLineString_r(m_ctx, seq));
            }
            m_lines = GEOSGeom_createCollection_r(m_ctx, GEOS_MULTILINESTRING, lines.data(),
                                                  static_cast<unsigned>(lines.size()));
        }
        m_distance = w.distance;
        m_round = w.round;
    }
    void Execute(Op op) override
    {
        if (m_result != nullptr)
        {
            GEOSGeom_destroy_r(m_ctx, m_result);
        }
        const int join = m_round ? GEOSBUF_JOIN_ROUND : GEOSBUF_JOIN_MITRE;
        switch (op)
        {
            case Op::Grow:
            case Op::Shrink:
                m_result =
                    GEOSBufferWithStyle_r(m_ctx, m_a, op == Op::Shrink ? -m_distance : m_distance,
                                          16, GEOSBUF_CAP_ROUND, join, 2.0);
                break;
            case Op::Buffer:
                m_result = GEOSBufferWithStyle_r(m_ctx, m_lines, m_distance, 16, GEOSBUF_CAP_ROUND,
                                                 GEOSBUF_JOIN_ROUND, 2.0);
                break;
            case Op::Union:
                m_result = GEOSUnion_r(m_ctx, m_a, m_b);
                break;
            case Op::Intersection:
                m_result = GEOSIntersection_r(m_ctx, m_a, m_b);
                break;
            case Op::Difference:
                m_result = GEOSDifference_r(m_ctx, m_a, m_b);
                break;
            case Op::Xor:
                m_result = GEOSSymDifference_r(m_ctx, m_a, m_b);
                break;
            case Op::UnionAll:
                m_result = GEOSUnaryUnion_r(m_ctx, m_a);
                break;
        }
    }
    double Area() override
    {
        double area = -1.0;
        if (m_result == nullptr || GEOSArea_r(m_ctx, m_result, &area) == 0)
        {
            area = -1.0;
        }
        Clear();
        return area;
    }

private:
    void Clear()
    {
        for (GEOSGeometry** g : {&m_a, &m_b, &m_lines, &m_result})
        {
            if (*g != nullptr)
            {
                GEOSGeom_destroy_r(m_ctx, *g);
                *g = nullptr;
            }
        }
    }
    GEOSGeometry* LinearRing(const Ring& r)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, r.size() + 1, 2);
        for (std::size_t i = 0; i <= r.size(); ++i)
        {
            const Pt& p = r[i % r.size()];
            GEOSCoordSeq_setXY_r(m_ctx, seq, i, p.x, p.y);
        }
        return GEOSGeom_createLinearRing_r(m_ctx, seq);
    }
    // A group as a multipolygon; a UnionAll group overlaps itself, which GEOSUnaryUnion accepts
    // as a collection.
    GEOSGeometry* Multi(const Group& g)
    {
        std::vector<GEOSGeometry*> polys;
        for (const Polygon& p : g)
        {
            std::vector<GEOSGeometry*> holes;
            for (const Ring& h : p.holes)
            {
                holes.push_back(LinearRing(h));
            }
            polys.push_back(GEOSGeom_createPolygon_r(m_ctx, LinearRing(p.outer), holes.data(),
                                                     static_cast<unsigned>(holes.size())));
        }
        return GEOSGeom_createCollection_r(m_ctx, GEOS_MULTIPOLYGON, polys.data(),
                                           static_cast<unsigned>(polys.size()));
    }
    GEOSContextHandle_t m_ctx;
    GEOSGeometry* m_a = nullptr;
    GEOSGeometry* m_b = nullptr;
    GEOSGeometry* m_lines = nullptr;
    double m_distance = 0.0;
    bool m_round = false;
    GEOSGeometry* m_result = nullptr;
};

// ---- measurement ------------------------------------------------------------------------------

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

double EnvDouble(const char* name, double fallback)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atof(v) : fallback;
}

struct Measure
{
    double ms = 0.0;    // median time of the operation
    double area = 0.0;  // result area
    double mb = -1.0;   // peak memory added by one run (input, operation, result), -1 unknown
};

// The median of runs: at least min runs, then more until min seconds have passed or max runs.
Measure Time(Engine& engine, const Workload& w)
{
    const int minRuns = std::max(1, EnvInt("VOSTA_PEER_MIN_RUNS", 3));
    const int maxRuns = std::max(minRuns, EnvInt("VOSTA_PEER_MAX_RUNS", 25));
    const double minSeconds = EnvDouble("VOSTA_PEER_MIN_SECONDS", 1.0);
    std::vector<double> times;
    double total = 0.0;
    Measure m;
    while (static_cast<int>(times.size()) < minRuns ||
           (total < minSeconds && static_cast<int>(times.size()) < maxRuns))
    {
        engine.Prepare(w);
        const auto start = std::chrono::steady_clock::now();
        engine.Execute(w.op);
        const auto stop = std::chrono::steady_clock::now();
        m.area = engine.Area();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        times.push_back(seconds * 1e3);
        total += seconds;
    }
    std::sort(times.begin(), times.end());
    m.ms = times[times.size() / 2];
    return m;
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t len = std::strlen(field);
    while (std::getline(status, line))
    {
        if (line.compare(0, len, field) == 0)
        {
            return std::atol(line.c_str() + len);
        }
    }
    return -1;
}

// Peak resident memory one run adds, in a forked child: the high-water mark is reset
// (clear_refs 5), then the input is built and the operation run.
double PeakMegabytes(Engine& engine, const Workload& w)
{
    int fds[2];
    if (pipe(fds) != 0)
    {
        return -1.0;
    }
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        malloc_trim(0);
        {
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";
        }
        const long before = StatusKb("VmRSS:");
        engine.Prepare(w);
        engine.Execute(w.op);
        const long peak = StatusKb("VmHWM:");
        const double mb = before < 0 || peak < 0 ? -1.0 : (peak - before) / 1024.0;
        if (write(fds[1], &mb, sizeof mb) != static_cast<ssize_t>(sizeof mb))
        {
            _exit(1);
        }
        _exit(0);
    }
    close(fds[1]);
    double mb = -1.0;
    if (pid < 0 || read(fds[0], &mb, sizeof mb) != static_cast<ssize_t>(sizeof mb))
    {
        mb = -1.0;
    }
    close(fds[0]);
    if (pid > 0)
    {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return mb;
}

// VOSTA_PEER_ENGINES (names separated by commas, e.g. "Vosta" to profile the engine alone) picks
// the engines that run; the default is all of them.
bool EngineSelected(const char* name)
{
    const char* list = std::getenv("VOSTA_PEER_ENGINES");
    if (list == nullptr || *list == '\0')
    {
        return true;
    }
    const std::string names = std::string(",") + list + ",";
    return names.find(std::string(",") + name + ",") != std::string::npos;
}

bool Selected(const std::string& name, const std::vector<std::string>& filters)
{
    if (filters.empty())
    {
        return true;
    }
    for (const std::string& f : filters)
    {
        if (name.find(f) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> filters(argv + 1, argv + argc);
    const bool memory = EnvInt("VOSTA_PEER_NO_MEMORY", 0) == 0;

    VostaEngine vosta;
    ClipperEngine clipper;
    BoostEngine boost;
    GeosEngine geos;
    Engine* const engines[] = {&vosta, &clipper, &boost, &geos};
    const int engineCount = 4;
    const int reference = 3;  // areas are compared with GEOS's

    std::printf("| workload | op | vertices |");
    for (Engine* e : engines)
    {
        std::printf(" %s ms |", e->Name());
    }
    std::printf(" Vosta / fastest peer |");
    if (memory)
    {
        for (Engine* e : engines)
        {
            std::printf(" %s MB |", e->Name());
        }
    }
    std::printf("\n|---|---|---|");
    for (int i = 0; i < engineCount * (memory ? 2 : 1) + 1; ++i)
    {
        std::printf("---|");
    }
    std::printf("\n");
    std::fflush(stdout);

    // family -> (size, time per engine), in table order
    std::vector<std::pair<std::string, std::vector<std::pair<double, std::vector<double>>>>> growth;
    int mismatches = 0;
    for (const auto& make : Workloads())
    {
        // Generating is cheap next to the runs; it also names the workload.
        const Workload w = make();
        if (!Selected(w.name + " " + OpName(w.op), filters))
        {
            continue;
        }
        std::size_t vertices = 0;
        double operandArea = 0.0;
        for (const Group* g : {&w.a, &w.b})
        {
            for (const Polygon& p : *g)
            {
                vertices += p.outer.size();
                operandArea += std::abs(TwiceArea(p.outer)) / 2.0;
                for (const Ring& h : p.holes)
                {
                    vertices += h.size();
                    operandArea -= std::abs(TwiceArea(h)) / 2.0;
                }
            }
        }
        for (const Ring& line : w.lines)
        {
            vertices += line.size();
        }
        // Truncation to the grid moves every new vertex by less than a grid step: the tolerance
        // is taken relative to the operands' area, as a sliver result would be too strict.
        const double tolerance = IsOffset(w.op) ? 0.0 : 1e-5 * operandArea;
        Measure m[engineCount];
        for (int i = 0; i < engineCount; ++i)
        {
            if (!EngineSelected(engines[i]->Name()))
            {
                m[i].ms = NAN;
                m[i].area = NAN;
                continue;
            }
            m[i] = Time(*engines[i], w);
            if (memory)
            {
                m[i].mb = PeakMegabytes(*engines[i], w);
            }
        }
        // Offsets: the engines draw their arcs differently; their areas agree within 1e-3.
        const double limit = IsOffset(w.op) ? 1e-3 * std::fabs(m[reference].area) : tolerance;
        double fastestPeer = m[1].ms;
        for (int i = 2; i < engineCount; ++i)
        {
            fastestPeer = std::fmin(fastestPeer, m[i].ms);
        }
        std::printf("| %s | %s | %zu |", w.name.c_str(), OpName(w.op), vertices);
        for (int i = 0; i < engineCount; ++i)
        {
            const bool agrees = !(std::abs(m[i].area - m[reference].area) > limit);
            if (!agrees)
            {
                ++mismatches;
            }
            std::printf(" %.3g%s |", m[i].ms, agrees ? "" : " !");
        }
        std::printf(" %.2f |", m[0].ms / fastestPeer);
        if (memory)
        {
            for (int i = 0; i < engineCount; ++i)
            {
                std::printf(" %.1f |", m[i].mb);
            }
        }
        std::printf("\n");
        std::fflush(stdout);
        for (int i = 0; i < engineCount; ++i)
        {
            const double ref = m[reference].area;
            if (std::abs(m[i].area - ref) > limit)
            {
                std::fprintf(stderr, "  %s on %s: area %.10g, GEOS %.10g\n", engines[i]->Name(),
                             w.name.c_str(), m[i].area, ref);
            }
        }
        std::vector<double> times;
        for (const Measure& x : m)
        {
            times.push_back(x.ms);
        }
        if (growth.empty() || growth.back().first != w.family)
        {
            growth.push_back({w.family, {}});
        }
        growth.back().second.push_back({w.size, times});
    }

    std::printf(
        "\nGrowth exponent of the time, log(t2 / t1) / log(n2 / n1):\n\n| family | sizes |");
    for (Engine* e : engines)
    {
        std::printf(" %s |", e->Name());
    }
    std::printf("\n|---|---|");
    for (int i = 0; i < engineCount; ++i)
    {
        std::printf("---|");
    }
    std::printf("\n");
    for (const auto& family : growth)
    {
        const auto& points = family.second;
        for (std::size_t k = 1; k < points.size(); ++k)
        {
            std::printf("| %s | %g to %g |", family.first.c_str(), points[k - 1].first,
                        points[k].first);
            for (int i = 0; i < engineCount; ++i)
            {
                const double e = std::log(points[k].second[i] / points[k - 1].second[i]) /
                                 std::log(points[k].first / points[k - 1].first);
                std::printf(" %.2f |", e);
            }
            std::printf("\n");
        }
    }
    if (mismatches > 0)
    {
        std::printf(
            "\n%d result areas differ from GEOS's by more than 1e-5 of the operands' area, "
            "or 1e-3 of the result for offsets (marked !)\n",
            mismatches);
    }
    return 0;
}
