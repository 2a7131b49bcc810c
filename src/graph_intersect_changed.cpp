// The intersection pass of a later crossing round: only the links that the previous round changed
// can cross a link now, since every pair of links that stood through the whole previous round was
// tested by its intersection pass and split where it crossed. So instead of sweeping the whole
// graph, the changed links are entered in a grid index, every link looks up the changed links in
// the cells it passes, and each pair that crosses in a point inside both is split there, at the
// crossing node the sweep would make for it (the exact crossing truncated to the grid, kept when
// it lies within the snapping distance of both links' boxes).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graph.h"
#include "grid_index.h"
#include "line.h"
#include "link.h"
#include "node.h"

namespace
{
// Guards on the work: the index holds a few cells per changed link, and the pairs looked at are
// about the links that pass near a changed one. Beyond these (many long links through one place)
// the sweep is cheaper.
const std::size_t kCellsPerLink = 64;
const std::size_t kPairsPerLink = 256;
const std::size_t kAllowance = 65536;

struct Segment
{
    VostaLink* link;
    Coord xl, yl, xr, yr;  // the ends, left one first (lower one first when vertical)
    Coord ymin, ymax;
    int changed;  // its number among the changed links, or -1
};

// The sign of the turn from a to b to p: 1 left, -1 right, 0 on the line.
int Turn(Coord ax, Coord ay, Coord bx, Coord by, Coord px, Coord py)
{
    const WideCoord cross = (static_cast<WideCoord>(bx) - ax) * (static_cast<WideCoord>(py) - ay) -
                            (static_cast<WideCoord>(by) - ay) * (static_cast<WideCoord>(px) - ax);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// The two segments cross in one point inside both (not at an end, not along a common line).
bool CrossInside(const Segment& a, const Segment& b)
{
    if (a.xr < b.xl || b.xr < a.xl || a.ymax < b.ymin || b.ymax < a.ymin)
        return false;
    return Turn(a.xl, a.yl, a.xr, a.yr, b.xl, b.yl) * Turn(a.xl, a.yl, a.xr, a.yr, b.xr, b.yr) <
               0 &&
           Turn(b.xl, b.yl, b.xr, b.yr, a.xl, a.yl) * Turn(b.xl, b.yl, b.xr, b.yr, a.xr, a.yr) < 0;
}

// Whether the sweep holds a record of the link l when it takes in the vertical link v at v's upper
// end: l passes over v's x, or ends there below that end (the links ending above were let go
// before), or begins there above it (those were taken in before). Ends at v's upper end itself are
// shared with v.
bool InBeamAtVertical(const Segment& v, const Segment& l)
{
    const Coord x = v.xl;
    if (l.xl < x && x < l.xr)
        return true;
    if (l.xr == x)
        return l.yr < v.ymax;
    if (l.xl == x)
        return l.yl > v.ymax;
    return false;
}

bool WithinGrownBox(const Segment& s, const LPoint& p, Coord marge)
{
    return p.XCoord() >= s.xl - marge && p.XCoord() <= s.xr + marge &&
           p.YCoord() >= s.ymin - marge && p.YCoord() <= s.ymax + marge;
}
}  // namespace

bool Graph::IntersectChanged(const LinkSelection& changed)
{
    if (changed.empty())
        return true;

    std::vector<Segment> segments;
    segments.reserve(static_cast<std::size_t>(_links->count()));
    std::vector<std::size_t> changedSegments;
    Coord minX = 0, maxX = 0, minY = 0, maxY = 0;
    double extent = 0.0;
    {
        DL_Iter<VostaLink> iter(_links);
        for (iter.tohead(); !iter.hitroot(); iter++)
        {
            VostaLink* link = iter.item();
            const Node* b = link->GetBeginNode();
            const Node* e = link->GetEndNode();
            const bool leftFirst = b->XCoord() < e->XCoord() ||
                                   (b->XCoord() == e->XCoord() && b->YCoord() < e->YCoord());
            const Node* l = leftFirst ? b : e;
            const Node* r = leftFirst ? e : b;
            Segment s{link,
                      l->XCoord(),
                      l->YCoord(),
                      r->XCoord(),
                      r->YCoord(),
                      std::min(l->YCoord(), r->YCoord()),
                      std::max(l->YCoord(), r->YCoord()),
                      -1};
            if (segments.empty())
            {
                minX = s.xl;
                maxX = s.xr;
                minY = s.ymin;
                maxY = s.ymax;
            }
            minX = std::min(minX, s.xl);
            maxX = std::max(maxX, s.xr);
            minY = std::min(minY, s.ymin);
            maxY = std::max(maxY, s.ymax);
            if (changed.Has(link))
            {
                s.changed = static_cast<int>(changedSegments.size());
                changedSegments.push_back(segments.size());
                extent += std::max(static_cast<double>(s.xr) - static_cast<double>(s.xl),
                                   static_cast<double>(s.ymax) - static_cast<double>(s.ymin));
            }
            segments.push_back(s);
        }
    }
    if (changedSegments.empty())
        return true;
    if (changedSegments.size() > INT32_MAX)
        return false;

    // Cells about as large as the changed links are long; the band of a unit around each link
    // takes in the crossings' rounding, and a vertical link meets links up to marge beyond its
    // ends.
    const Coord marge = g_ActiveEngine != nullptr ? g_ActiveEngine->InternalMarge() : 0;
    const double slack = 1.0;
    const double side = std::max(4.0, extent / static_cast<double>(changedSegments.size()));
    const GridIndex grid(minX, maxX, minY, maxY, side, side);
    const auto visitBand = [&grid, marge, slack](const Segment& s, auto visit)
    {
        if (s.xl != s.xr)
            return grid.VisitBand(s.xl, s.yl, s.xr, s.yr, slack, visit);
        return grid.VisitBand(s.xl, s.ymin - marge, s.xr, s.ymax + marge, slack, visit);
    };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    const std::size_t cellBudget = kCellsPerLink * changedSegments.size() + kAllowance;
    for (std::size_t c = 0; c < changedSegments.size(); ++c)
    {
        const auto enter = [&](std::uint64_t key)
        {
            entries.push_back({key, static_cast<std::uint32_t>(c)});
            return entries.size() <= cellBudget;
        };
        if (!visitBand(segments[changedSegments[c]], enter))
            return false;
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());

    // The pairs that may meet, each once: a link with each changed link it meets in a cell, two
    // changed links from the one listed first.
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    std::vector<std::size_t> seen(changedSegments.size(), SIZE_MAX);
    const std::size_t pairBudget = kPairsPerLink * segments.size() + kAllowance;
    const std::size_t visitBudget = cellBudget + kCellsPerLink * segments.size();
    std::size_t visited = 0;
    for (std::size_t i = 0; i < segments.size(); ++i)
    {
        const Segment& s = segments[i];
        const auto lookUp = [&](std::uint64_t key)
        {
            // Also a long link through small cells.
            if (++visited > visitBudget)
                return false;
            auto k = std::lower_bound(entries.begin(), entries.end(),
                                      std::pair<std::uint64_t, std::uint32_t>(key, 0));
            for (; k != entries.end() && k->first == key; ++k)
            {
                const std::size_t c = k->second;
                if (seen[c] == i || static_cast<int>(c) <= s.changed)
                    continue;
                seen[c] = i;
                const Segment& t = segments[changedSegments[c]];
                // Vertical links meet only links that are not, and a point meets nothing.
                if (s.xr < t.xl || t.xr < s.xl || (s.xl == s.xr && t.xl == t.xr) ||
                    (s.xl == s.xr && s.ymin == s.ymax) || (t.xl == t.xr && t.ymin == t.ymax))
                    continue;
                candidates.push_back({i, changedSegments[c]});
            }
            return candidates.size() <= pairBudget;
        };
        if (!visitBand(s, lookUp))
            return false;
    }

    std::vector<std::unique_ptr<Line>> lines(segments.size());
    const auto lineOf = [&](std::size_t i) -> Line*
    {
        if (!lines[i])
        {
            lines[i].reset(new Line());
            lines[i]->Bind(segments[i].link);
            lines[i]->CalculateLineParameters();
        }
        return lines[i].get();
    };
    for (auto pair : candidates)
    {
        const bool firstVertical = segments[pair.first].xl == segments[pair.first].xr;
        const bool secondVertical = segments[pair.second].xl == segments[pair.second].xr;
        if (segments[pair.first].link->SharesNodeWith(segments[pair.second].link))
            continue;
        if (firstVertical || secondVertical)
        {
            // As the sweep does at the vertical link's upper end: a node at the record's y there
            // when that lies within marge beyond the vertical link's ends.
            if (secondVertical)
                std::swap(pair.first, pair.second);
            const Segment& v = segments[pair.first];
            const Segment& l = segments[pair.second];
            if (!InBeamAtVertical(v, l))
                continue;
            const Coord x = v.xl;
            const Coord y =
                x == l.xl ? l.yl : (x == l.xr ? l.yr : lineOf(pair.second)->YForXRounded(x));
            if (!(y > v.ymin - marge && y < v.ymax + marge))
                continue;
            Node* cross = lineOf(pair.first)->InsertCrossingAt(x, y);
            lineOf(pair.second)->InsertCrossing(cross);
            continue;
        }
        if (!CrossInside(segments[pair.first], segments[pair.second]))
            continue;
        Line* one = lineOf(pair.first);
        Line* two = lineOf(pair.second);
        LPoint cross;
        if (!one->ComputeCrossing(&cross, two))
            continue;
        if (!WithinGrownBox(segments[pair.first], cross, marge) ||
            !WithinGrownBox(segments[pair.second], cross, marge))
            continue;
        one->ShareCrossing(cross.XCoord(), cross.YCoord(), two);
    }

    DL_Iter<VostaLink> iter(_links);
    iter.tohead();
    for (std::unique_ptr<Line>& line : lines)
    {
        if (line)
            line->SplitAtCrossings(&iter);
    }
    return true;
}
