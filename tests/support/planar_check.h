// Brute-force checks of a planarised graph and of its side flags, for property tests.
//
// Inputs are plain polygons in grid units (PolygonInput); BuildGraph turns them into a Graph the
// way the engine's input does (one node per vertex, a closing link, the polygon's group, one
// graphid per polygon). The checks compare a graph against that input with quadratic loops, so
// they are meant for graphs of a few hundred links.
#ifndef VOSTA_TESTS_PLANAR_CHECK_H
#define VOSTA_TESTS_PLANAR_CHECK_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "graph.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"

namespace planar
{
__extension__ typedef __int128 Wide;

struct Pt
{
    Coord x;
    Coord y;
};

struct Polygon
{
    std::vector<Pt> points;
    int group;  // GROUP_A or GROUP_B
};

struct PolygonInput
{
    std::vector<Polygon> polygons;
};

/// One link of a graph, copied out.
struct Seg
{
    Pt b;
    Pt e;
    const Node* bn;
    const Node* en;
    int group;  // GROUP_A or GROUP_B
};

inline std::string Format(const char* fmt, long long a = 0, long long b = 0, long long c = 0,
                          long long d = 0, long long e = 0, long long f = 0, long long g = 0,
                          long long h = 0)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e, f, g, h);
    return buf;
}

inline std::string Real(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

/// A graph of the polygons: polygon i gets graphid i + 1; consecutive equal points stay distinct
/// nodes. Polygons with fewer than two points are left out.
inline Graph* BuildGraph(const PolygonInput& input)
{
    Graph* graph = new Graph();
    int id = 0;
    for (const Polygon& poly : input.polygons)
    {
        ++id;
        if (poly.points.size() < 2)
            continue;
        std::vector<Node*> nodes;
        for (const Pt& p : poly.points)
            nodes.push_back(new Node(p.x, p.y));
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            VostaLink* link = graph->AddLink(nodes[i], nodes[(i + 1) % nodes.size()]);
            link->SetGroup(poly.group);
            link->SetGraphNum(id);
        }
    }
    return graph;
}

inline std::vector<Seg> Snapshot(Graph* graph)
{
    std::vector<Seg> segs;
    DL_Iter<VostaLink> iter(graph->GetLinkList());
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        Seg s;
        s.b = {b ? b->XCoord() : 0, b ? b->YCoord() : 0};
        s.e = {e ? e->XCoord() : 0, e ? e->YCoord() : 0};
        s.bn = b;
        s.en = e;
        s.group = link->GetGroup() ? GROUP_B : GROUP_A;
        segs.push_back(s);
    }
    return segs;
}

// ---- geometry

inline Wide Cross(Pt o, Pt a, Pt b)
{
    return Wide(a.x - o.x) * Wide(b.y - o.y) - Wide(a.y - o.y) * Wide(b.x - o.x);
}

inline int Sign(Wide v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

inline bool SamePt(Pt a, Pt b)
{
    return a.x == b.x && a.y == b.y;
}

/// True when the open segments ab and cd cross in one point interior to both.
inline bool ProperCrossing(Pt a, Pt b, Pt c, Pt d)
{
    int d1 = Sign(Cross(a, b, c));
    int d2 = Sign(Cross(a, b, d));
    int d3 = Sign(Cross(c, d, a));
    int d4 = Sign(Cross(c, d, b));
    return d1 * d2 < 0 && d3 * d4 < 0;
}

/// True when the closed segments ab and cd have a point in common.
inline bool SegmentsTouch(Pt a, Pt b, Pt c, Pt d)
{
    auto on = [](Pt p, Pt q, Pt r)
    {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    int d1 = Sign(Cross(a, b, c));
    int d2 = Sign(Cross(a, b, d));
    int d3 = Sign(Cross(c, d, a));
    int d4 = Sign(Cross(c, d, b));
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    return (d1 == 0 && on(a, b, c)) || (d2 == 0 && on(a, b, d)) || (d3 == 0 && on(c, d, a)) ||
           (d4 == 0 && on(c, d, b));
}

/// A point off the grid (test points beside links). Doubles: the points built from them stay
/// within a few hundred million units, where a double is exact to far below a grid unit.
struct DPt
{
    double x;
    double y;
};

/// Distance of p from the closed segment ab; t receives the projection parameter (0 at a, 1 at b).
inline double SegmentDistance(DPt p, DPt a, DPt b, double* t = nullptr)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    if (t)
        *t = u;
    u = std::max(0.0, std::min(1.0, u));
    double qx = a.x + u * dx - p.x, qy = a.y + u * dy - p.y;
    return std::sqrt(qx * qx + qy * qy);
}

/// The same for grid points anywhere in the safe range: the differences, the cross product and
/// the dot product are exact, the choice between the ends and the inside of the segment is made on
/// them exactly (a parameter rounded to a double reads 1 for points tens of units short of the end
/// of a link 10^17 long), and each distance is rounded once, so it is accurate to a few parts in
/// 10^16 of itself (not of the coordinates).
inline double SegmentDistance(Pt p, Pt a, Pt b, double* t = nullptr)
{
    const Wide dx = Wide(b.x) - a.x, dy = Wide(b.y) - a.y;
    const Wide px = Wide(p.x) - a.x, py = Wide(p.y) - a.y;
    const Wide len2 = dx * dx + dy * dy;
    const Wide dot = px * dx + py * dy;
    if (t)
        *t = len2 > 0 ? double(dot) / double(len2) : 0;
    if (len2 == 0 || dot <= 0)
        return std::hypot(double(px), double(py));
    if (dot >= len2)
        return std::hypot(double(Wide(p.x) - b.x), double(Wide(p.y) - b.y));
    const Wide cross = dx * py - dy * px;
    return std::fabs(double(cross)) / std::sqrt(double(len2));
}

inline DPt ToD(Pt p)
{
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

/// Distance between the closed segments ab and cd.
inline double SegmentSegmentDistance(DPt a, DPt b, DPt c, DPt d)
{
    // Segments that cross have distance 0; otherwise the minimum is at an end point.
    auto orient = [](DPt o, DPt p, DPt q)
    {
        double v = (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    if (orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0)
        return 0;
    return std::min(std::min(SegmentDistance(a, c, d), SegmentDistance(b, c, d)),
                    std::min(SegmentDistance(c, a, b), SegmentDistance(d, a, b)));
}

/// Twice the signed area of one group: the sum of the cross products of its links.
inline Wide TwiceArea(const std::vector<Seg>& segs, int group)
{
    Wide sum = 0;
    for (const Seg& s : segs)
        if (s.group == group)
            sum += Wide(s.b.x) * Wide(s.e.y) - Wide(s.e.x) * Wide(s.b.y);
    return sum;
}

inline Wide TwiceArea(const PolygonInput& input, int group)
{
    Wide sum = 0;
    for (const Polygon& poly : input.polygons)
    {
        if (poly.group != group || poly.points.size() < 2)
            continue;
        for (std::size_t i = 0; i < poly.points.size(); ++i)
        {
            Pt b = poly.points[i], e = poly.points[(i + 1) % poly.points.size()];
            sum += Wide(b.x) * Wide(e.y) - Wide(e.x) * Wide(b.y);
        }
    }
    return sum;
}

inline double Perimeter(const PolygonInput& input, int group)
{
    double sum = 0;
    for (const Polygon& poly : input.polygons)
    {
        if (poly.group != group || poly.points.size() < 2)
            continue;
        for (std::size_t i = 0; i < poly.points.size(); ++i)
        {
            Pt b = poly.points[i], e = poly.points[(i + 1) % poly.points.size()];
            sum += std::hypot(double(Wide(e.x) - b.x), double(Wide(e.y) - b.y));
        }
    }
    return sum;
}

/// Winding number of a closed polygon around p (p must not lie on it).
inline int WindingNumber(const std::vector<Pt>& pts, DPt p)
{
    int wn = 0;
    for (std::size_t i = 0; i < pts.size(); ++i)
    {
        DPt a = ToD(pts[i]), b = ToD(pts[(i + 1) % pts.size()]);
        double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y)
        {
            if (b.y > p.y && side > 0)
                ++wn;
        }
        else if (b.y <= p.y && side < 0)
        {
            --wn;
        }
    }
    return wn;
}

/// Membership of p in one group of the input. Even-odd: the parity of all the group's edges.
/// Winding: the number of the group's polygons that p lies in (each counted once, whatever its
/// orientation), which is what the engine's per-polygon nesting count gives for simple polygons.
inline bool InsideGroup(const PolygonInput& input, int group, DPt p, bool winding)
{
    int count = 0;
    for (const Polygon& poly : input.polygons)
    {
        if (poly.group != group || poly.points.size() < 3)
            continue;
        int wn = WindingNumber(poly.points, p);
        if (winding)
            count += wn != 0 ? 1 : 0;
        else
            count += wn;
    }
    return winding ? count > 0 : (count % 2) != 0;
}

/// True when the polygon is simple: no two edges meet except neighbours at their shared vertex,
/// no repeated vertex, at least three vertices and a non-zero area.
inline bool IsSimple(const std::vector<Pt>& pts)
{
    const std::size_t n = pts.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (SamePt(pts[i], pts[j]))
                return false;
    for (std::size_t i = 0; i < n; ++i)
    {
        Pt a = pts[i], b = pts[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j)
        {
            Pt c = pts[j], d = pts[(j + 1) % n];
            bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (!neighbours)
            {
                if (SegmentsTouch(a, b, c, d))
                    return false;
            }
            else
            {
                // Neighbours share one vertex; they must not fold back onto each other.
                Pt shared = j == i + 1 ? b : a;
                Pt p = j == i + 1 ? a : b;
                Pt q = j == i + 1 ? d : c;
                if (Sign(Cross(shared, p, q)) == 0 &&
                    Wide(p.x - shared.x) * Wide(q.x - shared.x) +
                            Wide(p.y - shared.y) * Wide(q.y - shared.y) >
                        0)
                    return false;
            }
        }
    }
    Wide area = 0;
    for (std::size_t i = 0; i < n; ++i)
        area +=
            Wide(pts[i].x) * Wide(pts[(i + 1) % n].y) - Wide(pts[(i + 1) % n].x) * Wide(pts[i].y);
    return area != 0;
}

// ---- checks

/// What a planarised graph may deviate from the exact ideal.
struct Tolerance
{
    /// A node closer than this to the interior of a link it does not belong to is a fault.
    double nodeToLink = 0;
    /// Allowed change of each group's area, per unit of the group's input perimeter.
    double areaPerLength = 0;
    /// A node further than this from every input edge has strayed (0: not checked).
    double nodeStray = 0;
};

/// Everything that is wrong with a graph after CalculateCrossings(marge) of input, one line per
/// fault (at most a few per kind). Empty when the graph is planar and complete.
inline std::vector<std::string> CheckPlanar(Graph* graph, const PolygonInput& input, Coord marge,
                                            const Tolerance& tol)
{
    std::vector<std::string> faults;
    const std::size_t kMaxPerKind = 3;
    const std::vector<Seg> segs = Snapshot(graph);

    // Node bookkeeping: every link has two distinct nodes and is listed once by each; every node
    // has an even number of links (the contours stay closed).
    std::map<const Node*, int> uses;
    std::size_t bad = 0;
    for (const Seg& s : segs)
    {
        if (!s.bn || !s.en || s.bn == s.en)
        {
            if (bad++ < kMaxPerKind)
                faults.push_back(Format("link (%lld, %lld)-(%lld, %lld) without two distinct nodes",
                                        s.b.x, s.b.y, s.e.x, s.e.y));
            continue;
        }
        ++uses[s.bn];
        ++uses[s.en];
    }
    bad = 0;
    for (const auto& entry : uses)
    {
        Node* node = const_cast<Node*>(entry.first);
        if (node->LinkCount() != entry.second || entry.second % 2 != 0)
            if (bad++ < kMaxPerKind)
                faults.push_back(Format("node (%lld, %lld) lists %lld links, %lld links use it",
                                        node->XCoord(), node->YCoord(), node->LinkCount(),
                                        entry.second));
    }

    // No two distinct nodes closer than marge in both coordinates.
    std::vector<const Node*> nodes;
    for (const auto& entry : uses)
        nodes.push_back(entry.first);
    std::sort(nodes.begin(), nodes.end(),
              [](const Node* a, const Node* b) {
                  return a->XCoord() < b->XCoord() ||
                         (a->XCoord() == b->XCoord() && a->YCoord() < b->YCoord());
              });
    bad = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t j = i + 1; j < nodes.size(); ++j)
        {
            if (nodes[j]->XCoord() - nodes[i]->XCoord() >= std::max<Coord>(marge, 1))
                break;
            if (CoordAbs(nodes[j]->YCoord() - nodes[i]->YCoord()) < std::max<Coord>(marge, 1))
                if (bad++ < kMaxPerKind)
                    faults.push_back(Format("nodes (%lld, %lld) and (%lld, %lld) closer than %lld",
                                            nodes[i]->XCoord(), nodes[i]->YCoord(),
                                            nodes[j]->XCoord(), nodes[j]->YCoord(), marge));
        }

    // No two links cross or overlap between their nodes.
    bad = 0;
    for (std::size_t i = 0; i < segs.size(); ++i)
        for (std::size_t j = i + 1; j < segs.size(); ++j)
        {
            const Seg& s = segs[i];
            const Seg& t = segs[j];
            bool shares = s.bn == t.bn || s.bn == t.en || s.en == t.bn || s.en == t.en;
            if (!shares && ProperCrossing(s.b, s.e, t.b, t.e))
                if (bad++ < kMaxPerKind)
                    faults.push_back(
                        Format("links (%lld, %lld)-(%lld, %lld) and (%lld, %lld)-(%lld, "
                               "%lld) cross",
                               s.b.x, s.b.y, s.e.x, s.e.y, t.b.x, t.b.y, t.e.x, t.e.y));
        }

    // No node near the interior of a link it does not belong to.
    bad = 0;
    for (const Seg& s : segs)
        for (const Node* n : nodes)
        {
            if (n == s.bn || n == s.en)
                continue;
            double t;
            double d = SegmentDistance(Pt{n->XCoord(), n->YCoord()}, s.b, s.e, &t);
            if (t > 0 && t < 1 && d < tol.nodeToLink)
                if (bad++ < kMaxPerKind)
                    faults.push_back(
                        Format("node (%lld, %lld) lies ", n->XCoord(), n->YCoord()) + Real(d) +
                        Format(" from link (%lld, %lld)-(%lld, %lld)", s.b.x, s.b.y, s.e.x, s.e.y));
        }

    // Every node lies on the input, up to the snapping: merged nodes keep a position that was
    // there, crossing nodes lie on the links they cross.
    if (tol.nodeStray > 0)
    {
        bad = 0;
        for (const Node* n : nodes)
        {
            Pt p = {n->XCoord(), n->YCoord()};
            double nearest = -1;
            for (const Polygon& poly : input.polygons)
                for (std::size_t i = 0; poly.points.size() >= 2 && i < poly.points.size(); ++i)
                {
                    double d = SegmentDistance(p, poly.points[i],
                                               poly.points[(i + 1) % poly.points.size()]);
                    if (nearest < 0 || d < nearest)
                        nearest = d;
                }
            if (nearest > tol.nodeStray && bad++ < kMaxPerKind)
                faults.push_back(Format("node (%lld, %lld) lies ", n->XCoord(), n->YCoord()) +
                                 Real(nearest) + " from every input edge");
        }
    }

    // The signed area of each group is kept, up to the snapping.
    for (int group : {GROUP_A, GROUP_B})
    {
        const Wide before = TwiceArea(input, group);
        const Wide after = TwiceArea(segs, group);
        const double change = std::fabs(double(after - before)) / 2;
        const double allowed = tol.areaPerLength * Perimeter(input, group) + 1;
        if (change > allowed)
            faults.push_back(Format("area of group %lld changed by ", group) + Real(change) +
                             " from " + Real(double(before) / 2) + " (allowed " + Real(allowed) +
                             ")");
    }
    return faults;
}

/// Counts of the side-flag check.
struct SideFlagStats
{
    int tested = 0;
    int skipped = 0;
    int links = 0;  // links of the planarised graphs (filled by the caller)
    std::vector<std::string> faults;
};

/// Checks the side flags of every link of a prepared graph against a point-in-polygon test of the
/// input at points distance away left and right of the link's middle. planar is the same input
/// after CalculateCrossings (the graph before links were dropped): a test point is used only when
/// the way to it from the link's middle meets no other link of planar, and when it lies further
/// than clearance from every input edge, so that the snapping cannot have changed its side.
inline SideFlagStats CheckSideFlags(Graph* prepared, const std::vector<Seg>& planarSegs,
                                    const PolygonInput& input, bool winding, double distance,
                                    double clearance)
{
    SideFlagStats stats;
    std::vector<std::pair<DPt, DPt>> edges;
    for (const Polygon& poly : input.polygons)
        for (std::size_t i = 0; poly.points.size() >= 2 && i < poly.points.size(); ++i)
            edges.push_back({ToD(poly.points[i]), ToD(poly.points[(i + 1) % poly.points.size()])});

    auto testable = [&](DPt from, DPt to, Pt b, Pt e)
    {
        for (const Seg& s : planarSegs)
        {
            bool same = (SamePt(s.b, b) && SamePt(s.e, e)) || (SamePt(s.b, e) && SamePt(s.e, b));
            if (!same && SegmentSegmentDistance(from, to, ToD(s.b), ToD(s.e)) < 1)
                return false;
        }
        for (const auto& edge : edges)
            if (SegmentDistance(to, edge.first, edge.second) <= clearance)
                return false;
        return true;
    };

    DL_Iter<VostaLink> iter(prepared->GetLinkList());
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        Pt b = {link->GetBeginNode()->XCoord(), link->GetBeginNode()->YCoord()};
        Pt e = {link->GetEndNode()->XCoord(), link->GetEndNode()->YCoord()};
        DPt db = ToD(b), de = ToD(e);
        double len = std::hypot(de.x - db.x, de.y - db.y);
        DPt mid = {(db.x + de.x) / 2, (db.y + de.y) / 2};
        // Left of a link walking from begin to end, with y upward.
        DPt normal = {-(de.y - db.y) / len, (de.x - db.x) / len};
        DPt left = {mid.x + distance * normal.x, mid.y + distance * normal.y};
        DPt right = {mid.x - distance * normal.x, mid.y - distance * normal.y};
        bool known = false;
        for (const Seg& s : planarSegs)
            known = known || (SamePt(s.b, b) && SamePt(s.e, e));
        if (!known && stats.faults.size() < 5)
            stats.faults.push_back(Format(
                "link (%lld, %lld)-(%lld, %lld) is not in the planar graph", b.x, b.y, e.x, e.y));
        const DPt points[2] = {left, right};
        for (int k = 0; k < 2; ++k)
        {
            if (!testable(mid, points[k], b, e))
            {
                ++stats.skipped;
                continue;
            }
            ++stats.tested;
            bool inA = InsideGroup(input, GROUP_A, points[k], winding);
            bool inB = InsideGroup(input, GROUP_B, points[k], winding);
            bool flagA = k == 0 ? link->GetLeftA() : link->GetRightA();
            bool flagB = k == 0 ? link->GetLeftB() : link->GetRightB();
            if ((flagA != inA || flagB != inB) && stats.faults.size() < 5)
                stats.faults.push_back(
                    std::string(k == 0 ? "left of " : "right of ") +
                    Format("link (%lld, %lld)-(%lld, %lld): flags A=%lld B=%lld, "
                           "point-in-polygon A=%lld B=%lld",
                           b.x, b.y, e.x, e.y, flagA, flagB, inA, inB));
        }
    }
    return stats;
}

}  // namespace planar

#endif  // VOSTA_TESTS_PLANAR_CHECK_H
