// Raw offset outlines of closed rings and open paths. Every point is computed in double from the
// ring's exact vertices and rounded once, so that neighbouring joins cannot fold back on each
// other through independent rounding.
#include "outline.h"

#include <cmath>
#include <cstddef>

#include "engine.h"
#include "graph.h"
#include "node.h"

namespace
{

struct Vec
{
    double x;
    double y;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y};
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double Cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}

const double PI = 3.141592653589793;

// Appends the inner points of an arc of radius r around centre from angle start over sweep
// (negative: clockwise), in as many equal steps as the engine's arc rule gives: each chord
// within deviation of the circle, at least one and at most six.
void AppendArc(Vec centre, double r, double start, double sweep, double deviation,
               std::vector<Vec>& out)
{
    const double step = 2.0 * std::acos((r - deviation) / r);
    const double ratio = std::fabs(sweep) / step;
    double segments = 1.0;
    if (std::isfinite(ratio))
    {
        segments = std::ceil(ratio);
        if (!(segments >= 1.0))
        {
            segments = 1.0;
        }
        if (segments > 6.0)
        {
            segments = 6.0;
        }
    }
    const int n = static_cast<int>(segments);
    const double t = sweep / n;
    for (int i = 1; i < n; ++i)
    {
        const double a = start + t * i;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
}

bool InSafeRange(Vec p)
{
    const double limit = static_cast<double>(VOSTA_MAX_COORD);
    return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit;
}

// The outline of a closed chain of vertices; the vertices listed in caps are the two ends of an
// open path (the chain runs forward and back), where the outline turns with the end shape.
class OutlineBuilder
{
public:
    OutlineBuilder(const std::vector<Vec>& v, double d, const OutlineRules& rules)
        : _v(v),
          _d(d),
          _r(std::fabs(d)),
          _rules(rules),
          _dir(v.size()),
          _normal(v.size()),
          _length(v.size())
    {
        const std::size_t k = v.size();
        for (std::size_t i = 0; i < k; ++i)
        {
            const Vec e = v[(i + 1) % k] - v[i];
            const double length = std::hypot(e.x, e.y);
            _length[i] = length;
            _dir[i] = (1.0 / length) * e;
            // Left of the edge's direction (y upward): where ShiftPoint moves by +d.
            _normal[i] = {-_dir[i].y, _dir[i].x};
        }
    }

    // The outline points, vertex by vertex from vertex 0; cap1 and cap2 are vertex indices that
    // end an open path (or -1).
    std::vector<Vec> Build(long cap1, long cap2, PathCap cap)
    {
        const std::size_t k = _v.size();
        std::vector<Vec> out;
        out.reserve(k * 2);
        // The outline so far ends on the previous edge's offset; before vertex 0 that is taken
        // as the start of the last edge's offset, the earliest point it can be.
        Vec current = _v[k - 1] + _d * _normal[k - 1];
        bool firstMitred = false;
        std::size_t firstCount = 0;
        for (std::size_t i = 0; i < k; ++i)
        {
            const std::size_t before = out.size();
            bool mitred = false;
            if (static_cast<long>(i) == cap1 || static_cast<long>(i) == cap2)
            {
                EndShape(i, cap, out);
            }
            else
            {
                mitred = Join(i, current, out);
            }
            if (i == 0)
            {
                firstMitred = mitred;
                firstCount = out.size() - before;
            }
            current = out.back();
        }
        // An inner miter at vertex 0 was judged against the earliest possible outline end; with
        // the real one the segments may no longer reach it. The path through the vertex is valid
        // whatever the outline before it, and the points after it do not depend on it.
        if (firstMitred && !InnerMiterFits(0, current))
        {
            std::vector<Vec> through;
            Through(0, through);
            std::vector<Vec> rebuilt(through);
            rebuilt.insert(rebuilt.end(), out.begin() + static_cast<long>(firstCount), out.end());
            out.swap(rebuilt);
        }
        return out;
    }

private:
    const std::vector<Vec>& _v;
    double _d;
    double _r;
    OutlineRules _rules;
    std::vector<Vec> _dir;
    std::vector<Vec> _normal;
    std::vector<double> _length;

    std::size_t Before(std::size_t i) const { return (i + _v.size() - 1) % _v.size(); }

    // The crossing of the two offset lines at vertex i; false when they are (nearly) parallel.
    bool Miter(std::size_t i, Vec& point) const
    {
        const Vec na = _normal[Before(i)];
        const Vec nb = _normal[i];
        const double denominator = 1.0 + Dot(na, nb);
        if (!(denominator > 1e-12))
        {
            return false;
        }
        point = _v[i] + (_d / denominator) * (na + nb);
        return InSafeRange(point);
    }

    // The inner miter point is taken only when the outline so far ends before it on this edge's
    // offset and the next edge's offset ends beyond it.
    bool InnerMiterFits(std::size_t i, Vec current) const
    {
        Vec x{0.0, 0.0};
        if (!Miter(i, x))
        {
            return false;
        }
        const Vec nextEnd = _v[(i + 1) % _v.size()] + _d * _normal[i];
        return Dot(x - current, _dir[Before(i)]) > 0.0 && Dot(nextEnd - x, _dir[i]) > 0.0;
    }

    void Through(std::size_t i, std::vector<Vec>& out) const
    {
        out.push_back(_v[i] + _d * _normal[Before(i)]);
        out.push_back(_v[i]);
        out.push_back(_v[i] + _d * _normal[i]);
    }

    // Appends the arc around vertex i from this edge's offset end to the next edge's offset
    // start, over sweep (clockwise for a positive distance), with both ends.
    void Arc(std::size_t i, double sweep, std::vector<Vec>& out) const
    {
        const Vec na = _d * _normal[Before(i)];
        out.push_back(_v[i] + na);
        AppendArc(_v[i], _r, std::atan2(na.y, na.x), _d > 0.0 ? -sweep : sweep, _rules.deviation,
                  out);
        out.push_back(_v[i] + _d * _normal[i]);
    }

    // Appends the join at vertex i; true when it is an inner miter point.
    bool Join(std::size_t i, Vec current, std::vector<Vec>& out) const
    {
        const std::size_t a = Before(i);
        const double cross = Cross(_dir[a], _dir[i]);
        const double side = cross * _length[i];  // signed distance of the next vertex
        const bool collinear = std::fabs(side) <= _rules.tolerance;
        if (collinear && Dot(_dir[a], _dir[i]) > 0.0)
        {
            out.push_back(_v[i] + _d * _normal[a]);
            return false;
        }
        const bool outer = collinear || cross * _d < 0.0;
        if (!outer)
        {
            if (InnerMiterFits(i, current))
            {
                Vec x{0.0, 0.0};
                Miter(i, x);
                out.push_back(x);
                return true;
            }
            Through(i, out);
            return false;
        }
        Vec x{0.0, 0.0};
        if (!collinear && Miter(i, x))
        {
            const Vec offset = x - _v[i];
            if (std::fabs(_rules.roundFactor * _d) > std::hypot(offset.x, offset.y))
            {
                out.push_back(x);
                return false;
            }
        }
        const double sweep = collinear ? PI
                                       : std::atan2(std::fabs(Cross(_normal[a], _normal[i])),
                                                    Dot(_normal[a], _normal[i]));
        Arc(i, sweep, out);
        return false;
    }

    // The end of an open path at vertex i, where the chain turns back on itself.
    void EndShape(std::size_t i, PathCap cap, std::vector<Vec>& out) const
    {
        const std::size_t a = Before(i);
        const Vec u = _dir[a];
        const Vec left = _d * _normal[a];
        switch (cap)
        {
            case PATH_CAP_BUTT:
                out.push_back(_v[i] + left);
                out.push_back(_v[i] - left);
                break;
            case PATH_CAP_SQUARE:
                out.push_back(_v[i] + left + _r * u);
                out.push_back(_v[i] - left + _r * u);
                break;
            case PATH_CAP_ROUND:
            {
                // Two quarter arcs through the point straight ahead of the end.
                const double start = std::atan2(left.y, left.x);
                const double turn = _d > 0.0 ? -PI / 2.0 : PI / 2.0;
                out.push_back(_v[i] + left);
                AppendArc(_v[i], _r, start, turn, _rules.deviation, out);
                out.push_back(_v[i] + _r * u);
                AppendArc(_v[i], _r, start + turn, turn, _rules.deviation, out);
                out.push_back(_v[i] - left);
                break;
            }
        }
    }
};

// Rounds the points to the nearest grid point (a miter point that is a grid point in exact
// arithmetic stays one), drops repeats and links them into one closed chain in graph.
int AddChain(const std::vector<Vec>& points, int group, int graphid, Graph* graph)
{
    std::vector<LPoint> grid;
    grid.reserve(points.size());
    for (const Vec& p : points)
    {
        const double x = std::round(p.x);
        const double y = std::round(p.y);
        if (!CoordFits(x) || !CoordFits(y))
        {
            continue;
        }
        const LPoint q(static_cast<Coord>(x), static_cast<Coord>(y));
        if (grid.empty() || grid.back() != q)
        {
            grid.push_back(q);
        }
    }
    while (grid.size() > 1 && grid.back() == grid.front())
    {
        grid.pop_back();
    }
    if (grid.size() < 3)
    {
        return 0;
    }
    Node* first = new Node(grid[0]);
    Node* previous = first;
    for (std::size_t i = 1; i < grid.size(); ++i)
    {
        Node* node = new Node(grid[i]);
        VostaLink* link = graph->AddLink(previous, node);
        link->SetGroup(group);
        link->SetGraphNum(graphid);
        previous = node;
    }
    VostaLink* link = graph->AddLink(previous, first);
    link->SetGroup(group);
    link->SetGraphNum(graphid);
    return static_cast<int>(grid.size());
}

// The vertices as doubles without repeats (also not the last on the first when closed).
std::vector<Vec> Distinct(const std::vector<LPoint>& points, bool closed)
{
    std::vector<Vec> out;
    out.reserve(points.size());
    for (const LPoint& p : points)
    {
        const Vec v{static_cast<double>(p.XCoord()), static_cast<double>(p.YCoord())};
        if (out.empty() || out.back().x != v.x || out.back().y != v.y)
        {
            out.push_back(v);
        }
    }
    while (closed && out.size() > 1 && out.back().x == out.front().x &&
           out.back().y == out.front().y)
    {
        out.pop_back();
    }
    return out;
}

}  // namespace

OutlineRules EngineOutlineRules()
{
    OutlineRules rules;
    rules.roundFactor = g_ActiveEngine->RoundFactorSetting();
    rules.deviation = g_ActiveEngine->InternalCorrectionAber();
    rules.tolerance = g_ActiveEngine->ToleranceSetting();
    return rules;
}

int AddRingOutline(const std::vector<LPoint>& ring, double d, const OutlineRules& rules, int group,
                   int graphid, Graph* graph)
{
    const std::vector<Vec> v = Distinct(ring, true);
    if (v.size() < 3 || !(std::fabs(d) > 0.0))
    {
        return 0;
    }
    OutlineBuilder builder(v, d, rules);
    return AddChain(builder.Build(-1, -1, PATH_CAP_BUTT), group, graphid, graph);
}

int AddPathOutline(const std::vector<LPoint>& path, double d, PathCap cap,
                   const OutlineRules& rules, int group, int graphid, Graph* graph)
{
    const std::vector<Vec> v = Distinct(path, false);
    if (v.size() < 2 || !(std::fabs(d) > 0.0))
    {
        return 0;
    }
    // Forward along the path and back: the outline runs on the left going out and on the left
    // coming back, which is clockwise around the path.
    std::vector<Vec> chain(v);
    for (std::size_t i = v.size() - 1; i-- > 1;)
    {
        chain.push_back(v[i]);
    }
    OutlineBuilder builder(chain, std::fabs(d), rules);
    const long end = static_cast<long>(v.size()) - 1;
    return AddChain(builder.Build(0, end, cap), group, graphid, graph);
}
