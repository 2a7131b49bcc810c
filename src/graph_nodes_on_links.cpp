// The node pass through a grid index: every node is registered on every link that passes over its
// x (strictly between the link's ends' x) less than marge + 1 from it in y, by the link's exact y;
// then the links are split at their registered nodes.
//
// This is what the sweep of the node pass finds (a node is tested against every record whose link
// passes over its x, and the rounded beam positions only bring the candidates near), but a node
// looks only at the links that cross its cell of the grid instead of walking a beam whose every
// position is recomputed at every x. The nodes are visited in the sweep's order (the links sorted
// left to right, each node at the first link it begins), so every link receives its nodes in the
// same order and the pieces come out the same. The links are split about in the order the sweep
// lets go of them (at their later end, the steeper first); where the beam held them otherwise
// (links crossing there), only the order of the pieces in the link list differs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graph.h"
#include "line.h"
#include "link.h"
#include "node.h"

namespace
{
// The grid is given up (and the sweep used) when the links would fill more cell entries than this
// many per link on average, plus a fixed allowance: many long links across the whole graph. A
// link fills about as many cells as it is long in cell sides, so such a graph would need memory
// growing faster than the number of links.
const std::size_t kCellsPerLink = 64;
const std::size_t kCellAllowance = 65536;

// The node lies less than marge + 1 from the link's exact y at the node's x; the link is not
// vertical. Differences of safe coordinates and their products fit in 128 bits.
bool WithinMargeInY(const VostaLink* link, const Node* node, Coord marge)
{
    const Node* b = link->GetBeginNode();
    const Node* e = link->GetEndNode();
    const WideCoord dx = static_cast<WideCoord>(e->XCoord()) - b->XCoord();
    const WideCoord dy = static_cast<WideCoord>(e->YCoord()) - b->YCoord();
    WideCoord off = (static_cast<WideCoord>(node->YCoord()) - b->YCoord()) * dx -
                    dy * (static_cast<WideCoord>(node->XCoord()) - b->XCoord());
    if (off < 0)
        off = -off;
    return off < (static_cast<WideCoord>(marge) + 1) * (dx < 0 ? -dx : dx);
}

struct IndexedLink
{
    VostaLink* link;
    Coord xmin, xmax;      // the x range it passes over (exclusive)
    double x0, y0, slope;  // its line as y = y0 + (x - x0) * slope
    int laterEnd;          // visiting rank of the end the sweep reaches last
    double orientedSlope;  // the slope toward growing x
};

/// Uniform cells over the nodes' bounding box; col and row are monotone in x and y.
class Grid
{
public:
    Grid(Coord minX, Coord maxX, Coord minY, Coord maxY, std::size_t target)
        : _minX(static_cast<double>(minX)), _minY(static_cast<double>(minY))
    {
        const double w = static_cast<double>(maxX) - _minX + 1.0;
        const double h = static_cast<double>(maxY) - _minY + 1.0;
        const double side =
            std::sqrt(w * h / static_cast<double>(std::max<std::size_t>(target, 1)));
        _cols = Clamp(std::ceil(w / side));
        _rows = Clamp(std::ceil(h / side));
        _cw = w / _cols;
        _ch = h / _rows;
    }
    int Cols() const { return _cols; }
    int Rows() const { return _rows; }
    int Col(double x) const { return Index((x - _minX) / _cw, _cols); }
    int Row(double y) const { return Index((y - _minY) / _ch, _rows); }
    double ColLeft(int c) const { return _minX + c * _cw; }
    double ColRight(int c) const { return _minX + (c + 1) * _cw; }
    double CellWidth() const { return _cw; }

private:
    static int Clamp(double n) { return n < 1.0 ? 1 : n > 4096.0 ? 4096 : static_cast<int>(n); }
    static int Index(double v, int n)
    {
        if (!(v > 0.0))
            return 0;
        return v >= n ? n - 1 : static_cast<int>(v);
    }
    double _minX, _minY, _cw = 1.0, _ch = 1.0;
    int _cols = 1, _rows = 1;
};
}  // namespace

// Returns false, having changed nothing, when the grid would be too large for the links; the caller
// then sweeps.
bool Graph::PutNodesOnLinks(Coord marge)
{
    DL_Iter<VostaLink> iter(_links);
    iter.keysort(LeftToRightKey);

    // The sweep visits each node at the first link that begins there.
    std::vector<Node*> nodes;
    std::unordered_map<const Node*, int> rank;
    rank.reserve(static_cast<std::size_t>(_links->count()) + 1);
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        Node* node = iter.item()->GetBeginNode();
        if (rank.emplace(node, static_cast<int>(nodes.size())).second)
            nodes.push_back(node);
    }
    if (nodes.empty())
        return true;

    auto rankOf = [&rank](const Node* node)
    {
        const auto found = rank.find(node);
        return found == rank.end() ? -1 : found->second;
    };

    // Only links that are neither vertical nor points get a record in the sweep.
    std::vector<IndexedLink> links;
    Coord minX = nodes[0]->XCoord(), maxX = minX, minY = nodes[0]->YCoord(), maxY = minY;
    for (const Node* node : nodes)
    {
        minX = std::min(minX, node->XCoord());
        maxX = std::max(maxX, node->XCoord());
        minY = std::min(minY, node->YCoord());
        maxY = std::max(maxY, node->YCoord());
    }
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        if (b->XCoord() == e->XCoord())
            continue;
        const Node* left = b->XCoord() < e->XCoord() ? b : e;
        const Node* right = left == b ? e : b;
        const double dx = static_cast<double>(right->XCoord()) - left->XCoord();
        const double dy = static_cast<double>(right->YCoord()) - left->YCoord();
        links.push_back({link, left->XCoord(), right->XCoord(), static_cast<double>(left->XCoord()),
                         static_cast<double>(left->YCoord()), dy / dx,
                         std::max(rankOf(b), rankOf(e)), dy / dx});
    }

    const Grid grid(minX, maxX, minY, maxY, links.size());
    const double slack = static_cast<double>(marge) + 2.0;
    // The rows a link's band (its y within the slack) covers in one column: the column is widened
    // by a little, so that a node that the rounding of Col puts in it still lies inside.
    auto rowsIn = [&grid, slack](const IndexedLink& l, int c, int* r0, int* r1)
    {
        const double pad = grid.CellWidth() * 1e-9 + 1.0;
        const double xa = std::max(static_cast<double>(l.xmin), grid.ColLeft(c) - pad);
        const double xb = std::min(static_cast<double>(l.xmax), grid.ColRight(c) + pad);
        const double ya = l.y0 + (xa - l.x0) * l.slope;
        const double yb = l.y0 + (xb - l.x0) * l.slope;
        const double fuzz = 1e-12 * (std::abs(ya) + std::abs(yb)) + slack;
        *r0 = grid.Row(std::min(ya, yb) - fuzz);
        *r1 = grid.Row(std::max(ya, yb) + fuzz);
    };

    // Cells as one array of link indices per cell (counted first, then filled).
    const std::size_t cellCount = static_cast<std::size_t>(grid.Cols()) * grid.Rows();
    std::vector<std::uint32_t> start(cellCount + 1, 0);
    std::size_t total = 0;
    const std::size_t budget = kCellsPerLink * links.size() + kCellAllowance;
    for (const IndexedLink& l : links)
    {
        const int c0 = grid.Col(static_cast<double>(l.xmin));
        const int c1 = grid.Col(static_cast<double>(l.xmax));
        for (int c = c0; c <= c1; ++c)
        {
            int r0 = 0, r1 = 0;
            rowsIn(l, c, &r0, &r1);
            total += static_cast<std::size_t>(r1 - r0 + 1);
            if (total > budget || total > UINT32_MAX)
                return false;
            for (int r = r0; r <= r1; ++r)
                ++start[static_cast<std::size_t>(c) * grid.Rows() + r + 1];
        }
    }
    for (std::size_t i = 0; i < cellCount; ++i)
        start[i + 1] += start[i];
    std::vector<std::uint32_t> cells(total);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < links.size(); ++i)
        {
            const IndexedLink& l = links[i];
            const int c0 = grid.Col(static_cast<double>(l.xmin));
            const int c1 = grid.Col(static_cast<double>(l.xmax));
            for (int c = c0; c <= c1; ++c)
            {
                int r0 = 0, r1 = 0;
                rowsIn(l, c, &r0, &r1);
                for (int r = r0; r <= r1; ++r)
                    cells[fill[static_cast<std::size_t>(c) * grid.Rows() + r]++] =
                        static_cast<std::uint32_t>(i);
            }
        }
    }

    // Registration in visiting order; a link gets its crossing list at its first node.
    std::vector<std::unique_ptr<Line>> lines(links.size());
    for (Node* node : nodes)
    {
        const std::size_t cell =
            static_cast<std::size_t>(grid.Col(static_cast<double>(node->XCoord()))) * grid.Rows() +
            grid.Row(static_cast<double>(node->YCoord()));
        for (std::uint32_t k = start[cell]; k < start[cell + 1]; ++k)
        {
            const IndexedLink& l = links[cells[k]];
            if (node->XCoord() <= l.xmin || node->XCoord() >= l.xmax)
                continue;
            if (l.link->GetBeginNode() == node || l.link->GetEndNode() == node)
                continue;
            if (!WithinMargeInY(l.link, node, marge))
                continue;
            std::unique_ptr<Line>& line = lines[cells[k]];
            if (!line)
            {
                line.reset(new Line());
                line->Bind(l.link);
            }
            line->InsertCrossing(node);
        }
    }

    // Splits in the order the sweep lets go of the links: at their later end; at one end, the
    // beam holds the records that meet there steeper first.
    std::vector<std::size_t> split;
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        if (lines[i])
            split.push_back(i);
    }
    std::stable_sort(split.begin(), split.end(),
                     [&links](std::size_t a, std::size_t b)
                     {
                         if (links[a].laterEnd != links[b].laterEnd)
                             return links[a].laterEnd < links[b].laterEnd;
                         return links[a].orientedSlope > links[b].orientedSlope;
                     });
    iter.tohead();
    for (std::size_t i : split)
        lines[i]->SplitAtCrossings(&iter);
    lines.clear();

    // As after the sweep: every link taken in.
    for (iter.tohead(); !iter.hitroot(); iter++)
        iter.item()->SetBinOn();
    return true;
}
