// Boolean operations through the engine API: entering cases, exact geometry on grid points, and
// the checks that every result must pass. The catalogue of named cases is boolean_cases.h.
//
// A case is two groups of polygons in user units, entered as the engine's callers enter them
// (group A first), and the fill rule. RunOperation runs one operation on a fresh engine with the
// console's test settings, checks the result graphs (CheckResult) and reads them back through the
// result API. Summarise counts what the result covers, the same way for any boundary (the
// engine's or the oracle's): sides are split at the points that lie on them, opposite sides cancel
// (bridge pairs, sides without area between them), the rest is linked into loops that keep one
// wedge of area at each point and split at repeated points into simple loops; clockwise loops are
// outer contours, anticlockwise ones holes (Y up).
#ifndef VOSTA_TESTS_BOOLEAN_CHECKS_H
#define VOSTA_TESTS_BOOLEAN_CHECKS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "recording_engine.h"

namespace vcase
{
__extension__ typedef __int128 Wide;

// ---- input ------------------------------------------------------------------------------------

struct P
{
    double x;
    double y;
};
using Ring = std::vector<P>;

struct Input
{
    std::vector<Ring> a;  // polygons of group A, in the order entered
    std::vector<Ring> b;  // polygons of group B
};

const int OPERATION_COUNT = 5;
const Operation OPERATIONS[OPERATION_COUNT] = {OPER_OR, OPER_AND, OPER_EXOR, OPER_A_SUB_B,
                                               OPER_B_SUB_A};
inline const char* OperationName(int op)
{
    static const char* const names[OPERATION_COUNT] = {"OR", "AND", "EXOR", "A_SUB_B", "B_SUB_A"};
    return op >= 0 && op < OPERATION_COUNT ? names[op] : "?";
}

// The console's settings: snapping distance 0.1, 100 x 100 grid units per user unit.
const double MARGE = 0.1;
const Coord GRID = 100;
const double DGRID = 100.0;
const double GRID_PER_UNIT = static_cast<double>(GRID) * DGRID;

inline void ConfigureTestSettings(Bool_Engine* engine, bool winding)
{
    engine->ConfigureMarge(MARGE);
    engine->ConfigureGrid(GRID);
    engine->ConfigureDGrid(DGRID);
    engine->ConfigureCorrectionFactor(500.0);
    engine->ConfigureCorrectionAber(1.0);
    engine->ConfigureSmoothAber(10.0);
    engine->ConfigureMaxLineMerge(1000.0);
    engine->ConfigureRoundFactor(1.5);
    engine->ConfigureUseWinding(winding);
}

/// An engine without a log that keeps its progress texts and error reports.
class QuietEngine : public RecordingEngine
{
public:
    QuietEngine() : RecordingEngine(false) {}
};

inline void EnterPolygons(Bool_Engine* engine, const std::vector<Ring>& rings, int group)
{
    for (const Ring& ring : rings)
    {
        engine->BeginInputPolygon(group);
        for (const P& p : ring)
        {
            engine->AddInputPoint(p.x, p.y);
        }
        engine->EndInputPolygon();
    }
}

inline void Enter(Bool_Engine* engine, const Input& input)
{
    EnterPolygons(engine, input.a, GROUP_A);
    EnterPolygons(engine, input.b, GROUP_B);
}

// ---- exact geometry on grid points ------------------------------------------------------------

struct G
{
    Coord x;
    Coord y;
    bool operator==(const G& o) const { return x == o.x && y == o.y; }
    bool operator!=(const G& o) const { return !(*this == o); }
    bool operator<(const G& o) const { return x != o.x ? x < o.x : y < o.y; }
};

inline int Orientation(G a, G b, G c)
{
    const Wide cross =
        static_cast<Wide>(b.x - a.x) * (c.y - a.y) - static_cast<Wide>(b.y - a.y) * (c.x - a.x);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

/// Twice the signed area in grid units squared (positive: anticlockwise), as a double.
inline double TwiceSignedArea(const std::vector<G>& loop)
{
    Wide sum = 0;
    for (std::size_t i = 0; i < loop.size(); ++i)
    {
        const G& p = loop[i];
        const G& q = loop[(i + 1) % loop.size()];
        sum += static_cast<Wide>(p.x) * q.y - static_cast<Wide>(q.x) * p.y;
    }
    return static_cast<double>(sum);
}

/// Splits a closed point sequence at every repeated point into loops; loops without area (a
/// bridge pair, a spike) are dropped.
inline std::vector<std::vector<G>> SplitAtRepeats(const std::vector<G>& ring)
{
    std::vector<std::vector<G>> loops;
    std::vector<G> path;
    std::map<G, std::size_t> where;
    auto emit = [&](std::size_t from)
    {
        std::vector<G> loop(path.begin() + static_cast<std::ptrdiff_t>(from), path.end());
        for (std::size_t i = from + 1; i < path.size(); ++i)
        {
            where.erase(path[i]);
        }
        path.resize(from + 1);
        if (loop.size() >= 3 && TwiceSignedArea(loop) != 0.0)
        {
            loops.push_back(loop);
        }
    };
    for (const G& p : ring)
    {
        auto found = where.find(p);
        if (found != where.end())
        {
            emit(found->second);
        }
        else
        {
            where[p] = path.size();
            path.push_back(p);
        }
    }
    if (!path.empty())
    {
        emit(0);
    }
    return loops;
}

/// True when the closed segments ab and cd share a point other than a common end point, or
/// overlap along a stretch (collinear).
inline bool SegmentsConflict(G a, G b, G c, G d)
{
    const int o1 = Orientation(a, b, c);
    const int o2 = Orientation(a, b, d);
    const int o3 = Orientation(c, d, a);
    const int o4 = Orientation(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
    {
        return true;  // proper crossing
    }
    if (o1 == 0 && o2 == 0)
    {
        // Collinear: conflict when the overlap is longer than a point.
        const bool horizontal = a.x != b.x;
        auto key = [&](G p) { return horizontal ? p.x : p.y; };
        const Coord lo = std::max(std::min(key(a), key(b)), std::min(key(c), key(d)));
        const Coord hi = std::min(std::max(key(a), key(b)), std::max(key(c), key(d)));
        return lo < hi;
    }
    return false;
}

// ---- results ----------------------------------------------------------------------------------

struct Edge
{
    G b;
    G e;
    bool inhole;
    bool bridge;
};

/// One result graph as the reading walk meets it.
struct Contour
{
    std::vector<Edge> edges;
    std::vector<G> Points() const
    {
        std::vector<G> out;
        for (const Edge& e : edges)
        {
            out.push_back(e.b);
        }
        return out;
    }
};

struct Summary
{
    int outers = 0;
    int holes = 0;
    double area = 0.0;  // user units squared, outer minus holes
};

inline double UserArea(double twiceGridArea)
{
    return twiceGridArea / 2.0 / (GRID_PER_UNIT * GRID_PER_UNIT);
}

/// A directed boundary edge with the area on its right.
struct Side
{
    G b;
    G e;
};

/// The loops that a set of boundary edges forms once every edge is split at the points lying on
/// it (the caller has done that), and every pair of opposite edges (no area between them, as a
/// bridge pair or a side shared by two parts) is cancelled. At a point where several loops meet,
/// each arriving edge goes on with the first leaving edge anticlockwise from the way back, so the
/// area on its right stays one wedge: parts that touch in a point come out as separate loops, or
/// as one loop through the point twice, which SplitAtRepeats then separates.
inline std::vector<std::vector<G>> BoundaryLoops(const std::vector<Side>& sides)
{
    std::map<std::pair<G, G>, int> count;
    for (const Side& s : sides)
    {
        if (s.b == s.e)
        {
            continue;
        }
        auto reverse = count.find({s.e, s.b});
        if (reverse != count.end() && reverse->second > 0)
        {
            --reverse->second;
        }
        else
        {
            ++count[{s.b, s.e}];
        }
    }
    std::vector<Side> edges;
    std::map<G, std::vector<std::size_t>> in, out;
    for (const auto& c : count)
    {
        for (int i = 0; i < c.second; ++i)
        {
            in[c.first.second].push_back(edges.size());
            out[c.first.first].push_back(edges.size());
            edges.push_back({c.first.first, c.first.second});
        }
    }
    auto angle = [](G from, G to)
    { return std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x)); };
    const double turn = 2.0 * std::acos(-1.0);
    std::vector<std::size_t> next(edges.size(), edges.size());
    for (const auto& at : in)
    {
        const G v = at.first;
        std::vector<std::size_t> free = out[v];
        for (std::size_t e : at.second)
        {
            const double back = angle(v, edges[e].b);
            std::size_t best = free.size();
            double bestTurn = 0.0;
            for (std::size_t k = 0; k < free.size(); ++k)
            {
                double t = angle(v, edges[free[k]].e) - back;
                while (t <= 0.0)
                {
                    t += turn;
                }
                if (best == free.size() || t < bestTurn)
                {
                    best = k;
                    bestTurn = t;
                }
            }
            if (best < free.size())
            {
                next[e] = free[best];
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(best));
            }
        }
    }
    std::vector<bool> used(edges.size(), false);
    std::vector<std::vector<G>> loops;
    for (std::size_t start = 0; start < edges.size(); ++start)
    {
        std::vector<G> loop;
        for (std::size_t e = start; e < edges.size() && !used[e]; e = next[e])
        {
            used[e] = true;
            loop.push_back(edges[e].b);
        }
        if (!loop.empty())
        {
            loops.push_back(loop);
        }
    }
    return loops;
}

/// Splits each edge at the given points that lie exactly on it.
inline std::vector<Side> SplitSides(const std::vector<Side>& sides, const std::vector<G>& points)
{
    std::vector<Side> out;
    for (const Side& s : sides)
    {
        std::vector<std::pair<double, G>> on;
        const double dx = static_cast<double>(s.e.x - s.b.x);
        const double dy = static_cast<double>(s.e.y - s.b.y);
        for (const G& p : points)
        {
            if (p == s.b || p == s.e || Orientation(s.b, s.e, p) != 0)
            {
                continue;
            }
            const double t =
                (static_cast<double>(p.x - s.b.x) * dx + static_cast<double>(p.y - s.b.y) * dy) /
                (dx * dx + dy * dy);
            if (t > 0.0 && t < 1.0)
            {
                on.push_back({t, p});
            }
        }
        std::sort(on.begin(), on.end(),
                  [](const std::pair<double, G>& a, const std::pair<double, G>& b)
                  { return a.first < b.first; });
        G from = s.b;
        for (const auto& p : on)
        {
            if (p.second != from)
            {
                out.push_back({from, p.second});
                from = p.second;
            }
        }
        out.push_back({from, s.e});
    }
    return out;
}

/// Counts what the loops cover: each is split at repeated points into simple loops, clockwise
/// ones are outer contours and anticlockwise ones holes.
inline Summary SummariseLoops(const std::vector<std::vector<G>>& rings)
{
    Summary s;
    for (const std::vector<G>& ring : rings)
    {
        for (const std::vector<G>& loop : SplitAtRepeats(ring))
        {
            const double twice = TwiceSignedArea(loop);
            if (twice < 0)
            {
                ++s.outers;
            }
            else
            {
                ++s.holes;
            }
            s.area -= UserArea(twice);
        }
    }
    return s;
}

/// Edges of closed point sequences.
inline std::vector<Side> SidesOf(const std::vector<std::vector<G>>& rings)
{
    std::vector<Side> sides;
    for (const std::vector<G>& ring : rings)
    {
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            sides.push_back({ring[i], ring[(i + 1) % ring.size()]});
        }
    }
    return sides;
}

/// The summary of a boundary given as closed point sequences (exact on the grid).
inline Summary SummariseBoundary(const std::vector<std::vector<G>>& rings)
{
    std::vector<G> points;
    for (const std::vector<G>& ring : rings)
    {
        points.insert(points.end(), ring.begin(), ring.end());
    }
    return SummariseLoops(BoundaryLoops(SplitSides(SidesOf(rings), points)));
}

inline Summary Summarise(const std::vector<Contour>& contours)
{
    std::vector<std::vector<G>> rings;
    for (const Contour& c : contours)
    {
        rings.push_back(c.Points());
    }
    return SummariseBoundary(rings);
}

/// Walks every result graph of the engine's list the way the reader does and checks its shape:
/// every node has two links, the links run head to tail around one cycle, and the walk from the
/// first link returns to it after LinkCount steps. Appends problems to problems.
inline std::vector<Contour> WalkResultGraphs(Bool_Engine* engine, std::string& problems)
{
    std::vector<Contour> out;
    DL_Iter<Graph> graphs(engine->GetGraphList());
    for (graphs.tohead(); !graphs.hitroot(); graphs++)
    {
        Graph* graph = graphs.item();
        const GraphFault fault = CheckGraphStructure(graph, GraphPhase::Extracted);
        if (fault.found)
        {
            problems += "result graph: " + fault.Message() + "; ";
        }
        Contour contour;
        const int count = graph->LinkCount();
        if (count < 3)
        {
            problems += "a result graph with " + std::to_string(count) + " links; ";
            out.push_back(contour);
            continue;
        }
        VostaLink* link = graph->FirstLink();
        Node* node = link->GetBeginNode();
        for (int i = 0; i < count; ++i)
        {
            if (link->GetBeginNode() != node)
            {
                problems += "links not directed along the contour; ";
                break;
            }
            contour.edges.push_back(
                Edge{{node->XCoord(), node->YCoord()},
                     {link->GetEndNode()->XCoord(), link->GetEndNode()->YCoord()},
                     link->GetInHole(),
                     link->GetBridge()});
            node = link->GetEndNode();
            if (node->LinkCount() != 2)
            {
                problems += "a result node with " + std::to_string(node->LinkCount()) + " links; ";
                break;
            }
            link = node->OtherLink(link);
        }
        if (static_cast<int>(contour.edges.size()) == count &&
            (link != graph->FirstLink() || node != link->GetBeginNode()))
        {
            problems += "a result graph that is not one cycle; ";
        }
        out.push_back(contour);
    }
    return out;
}

/// The flags each edge of a contour must carry. A bridge is an edge whose reverse lies in the
/// same contour. Cutting the bridges leaves the contours the extraction collected (an outer
/// contour, its holes); each is a hole when it runs anticlockwise, and its edges carry inhole
/// accordingly. A bridge carries the inhole flag of the contour it hangs from (the edge before
/// the downward bridge, the edge after the upward one).
inline void CheckFlags(const Contour& c, std::string& problems)
{
    const std::size_t n = c.edges.size();
    std::vector<int> reverse(n, -1);
    std::map<std::pair<G, G>, std::vector<std::size_t>> byEnds;
    for (std::size_t i = 0; i < n; ++i)
    {
        byEnds[{c.edges[i].b, c.edges[i].e}].push_back(i);
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        auto found = byEnds.find({c.edges[i].e, c.edges[i].b});
        if (found != byEnds.end())
        {
            reverse[i] = static_cast<int>(found->second.front());
        }
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        if (c.edges[i].bridge != (reverse[i] >= 0))
        {
            problems += c.edges[i].bridge ? "bridge flag on an edge without a twin; "
                                          : "coincident twin edges without the bridge flag; ";
            return;
        }
    }

    // Union of the edges of one collected contour.
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](std::size_t i)
    {
        while (parent[i] != i)
        {
            i = parent[i] = parent[parent[i]];
        }
        return i;
    };
    auto unite = [&](std::size_t i, std::size_t j)
    {
        if (reverse[i] < 0 && reverse[j] < 0)
        {
            parent[find(i)] = find(j);
        }
    };
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::size_t next = (i + 1) % n;
        unite(i, next);
        if (reverse[i] >= 0)
        {
            const std::size_t j = static_cast<std::size_t>(reverse[i]);
            unite((i + n - 1) % n, (j + 1) % n);
        }
    }
    std::map<std::size_t, Wide> twiceArea;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (reverse[i] < 0)
        {
            const Edge& e = c.edges[i];
            twiceArea[find(i)] +=
                static_cast<Wide>(e.b.x) * e.e.y - static_cast<Wide>(e.e.x) * e.b.y;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        const Edge& e = c.edges[i];
        if (reverse[i] < 0)
        {
            const Wide area = twiceArea[find(i)];
            if (area == 0)
            {
                problems += "a contour without area; ";
                return;
            }
            if (e.inhole != (area > 0))
            {
                problems += e.inhole ? "inhole on a clockwise (outer) contour; "
                                     : "no inhole on an anticlockwise contour (hole); ";
                return;
            }
            continue;
        }
        // The contour the bridge hangs from: before a downward bridge, after an upward one.
        const bool down = e.b.y > e.e.y || (e.b.y == e.e.y && e.b.x < e.e.x);
        const std::size_t from = down ? (i + n - 1) % n : (i + 1) % n;
        if (reverse[from] >= 0)
        {
            continue;  // bridges meeting at one point: no single contour to compare with
        }
        if (e.inhole != c.edges[from].inhole)
        {
            problems += "a bridge whose inhole differs from the contour it hangs from; ";
            return;
        }
    }
}

/// No two edges of the result cross or overlap, apart from the two edges of a bridge pair.
inline void CheckNoCrossings(const std::vector<Contour>& contours, std::string& problems)
{
    std::vector<const Edge*> edges;
    for (const Contour& c : contours)
    {
        for (const Edge& e : c.edges)
        {
            edges.push_back(&e);
        }
    }
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        for (std::size_t j = i + 1; j < edges.size(); ++j)
        {
            const Edge& p = *edges[i];
            const Edge& q = *edges[j];
            if (p.bridge && q.bridge && p.b == q.e && p.e == q.b)
            {
                continue;
            }
            if (SegmentsConflict(p.b, p.e, q.b, q.e))
            {
                char text[200];
                std::snprintf(text, sizeof text,
                              "edges (%lld,%lld)-(%lld,%lld) and (%lld,%lld)-(%lld,%lld) cross; ",
                              p.b.x, p.b.y, p.e.x, p.e.y, q.b.x, q.b.y, q.e.x, q.e.y);
                problems += text;
                return;
            }
        }
    }
}

/// Reads the results through the API, comparing each point and its two flags with the walk.
inline void ReadAndCompare(Bool_Engine* engine, const std::vector<Contour>& contours,
                           std::string& problems)
{
    std::size_t index = 0;
    while (engine->BeginResultPolygon())
    {
        const Contour* c = index < contours.size() ? &contours[index] : nullptr;
        std::size_t point = 0;
        while (engine->NextResultPoint())
        {
            if (c != nullptr && point < c->edges.size())
            {
                const Edge& e = c->edges[point];
                const double x = static_cast<double>(e.b.x / GRID) / DGRID;
                const double y = static_cast<double>(e.b.y / GRID) / DGRID;
                if (engine->ResultPointX() != x || engine->ResultPointY() != y ||
                    engine->ResultPointInHole() != e.inhole ||
                    engine->ResultPointOnBridge() != e.bridge)
                {
                    problems += "a result point read back differs from its node; ";
                    c = nullptr;
                }
            }
            ++point;
        }
        if (c != nullptr && point != c->edges.size())
        {
            problems += "the reader returned another number of points; ";
        }
        engine->EndResultPolygon();
        ++index;
    }
    if (index != contours.size())
    {
        problems += "the reader returned another number of polygons; ";
    }
}

struct OpResult
{
    bool returned = false;            // ExecuteOperation's result
    std::vector<Contour> contours;    // result graphs in list order
    std::vector<std::string> infos;   // progress texts
    std::vector<std::string> errors;  // error reports
    std::string problems;             // failed checks; empty when the result is sound
    Summary summary;
};

/// Runs op on input with a fresh engine, checks the result and reads it back.
inline OpResult RunOperation(const Input& input, int op, bool winding)
{
    OpResult r;
    QuietEngine engine;
    ConfigureTestSettings(&engine, winding);
    Enter(&engine, input);
    engine.infos.clear();
    r.returned = engine.ExecuteOperation(static_cast<Operation>(op));
    r.contours = WalkResultGraphs(&engine, r.problems);
    if (r.problems.empty())
    {
        for (const Contour& c : r.contours)
        {
            CheckFlags(c, r.problems);
        }
        CheckNoCrossings(r.contours, r.problems);
        ReadAndCompare(&engine, r.contours, r.problems);
    }
    r.summary = Summarise(r.contours);
    r.infos = engine.infos;
    r.errors = engine.ErrorLines();
    return r;
}

}  // namespace vcase

#endif  // VOSTA_TESTS_BOOLEAN_CHECKS_H
