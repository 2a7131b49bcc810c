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
#include <functional>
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
// A guard on the index's memory: with cells as large as the links' mean extent a link fills a few
// cells on average, far below this many; should the index still grow beyond it, the grid is given
// up and the sweep used.
const std::size_t kCellsPerLink = 64;
const std::size_t kCellAllowance = 65536;

/// The coordinates the pass works in: the graph's own, or those of the graph turned by -90
/// degrees, (x, y) -> (y, -x), read without moving a node.
struct Frame
{
    bool turned;
    Coord X(const Node* n) const { return turned ? n->YCoord() : n->XCoord(); }
    Coord Y(const Node* n) const { return turned ? -n->XCoord() : n->YCoord(); }
};

// The node lies less than marge + 1 from the link's exact y at the node's x; the link is not
// vertical. Differences of safe coordinates and their products fit in 128 bits.
bool WithinMargeInY(const Frame& f, const VostaLink* link, const Node* node, Coord marge)
{
    const Node* b = link->GetBeginNode();
    const Node* e = link->GetEndNode();
    const WideCoord dx = static_cast<WideCoord>(f.X(e)) - f.X(b);
    const WideCoord dy = static_cast<WideCoord>(f.Y(e)) - f.Y(b);
    WideCoord off = (static_cast<WideCoord>(f.Y(node)) - f.Y(b)) * dx -
                    dy * (static_cast<WideCoord>(f.X(node)) - f.X(b));
    if (off < 0)
        off = -off;
    return off < (static_cast<WideCoord>(marge) + 1) * (dx < 0 ? -dx : dx);
}

struct IndexedLink
{
    VostaLink* link;
    Coord xmin, xmax;      // the x range it passes over (exclusive)
    Coord leftY;           // the y at xmin
    Coord rightX, rightY;  // the end the sweep reaches last
    double slope;          // the slope toward growing x
};

}  // namespace

// Returns false, having changed nothing, when the grid would be too large for the links; the caller
// then sweeps. With changed, only pairs of which the node or the link is changed (the node an end
// of a changed link) are looked at: the caller knows that the others were looked at before, with
// the same result.
bool Graph::PutNodesOnLinks(Coord marge, bool turned, const LinkSelection* changed)
{
    const Frame f{turned};
    DL_Iter<VostaLink> iter(_links);
    if (turned)
        iter.keysort(TurnedLeftToRightKey);
    else
        iter.keysort(LeftToRightKey);

    // The sweep visits each node at the first link that begins there. The links of one node are
    // neighbours in the sorted list unless distinct nodes share its position, so a node is new
    // unless it began a link since the position last changed.
    std::vector<Node*> nodes;
    std::size_t runStart = 0;
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        Node* node = iter.item()->GetBeginNode();
        if (!nodes.empty() && (f.X(nodes.back()) != f.X(node) || f.Y(nodes.back()) != f.Y(node)))
            runStart = nodes.size();
        if (std::find(nodes.begin() + static_cast<std::ptrdiff_t>(runStart), nodes.end(), node) ==
            nodes.end())
            nodes.push_back(node);
    }
    if (nodes.empty())
        return true;

    // Only links that are neither vertical nor points get a record in the sweep.
    std::vector<IndexedLink> links;
    Coord minX = f.X(nodes[0]), maxX = minX, minY = f.Y(nodes[0]), maxY = minY;
    for (const Node* node : nodes)
    {
        minX = std::min(minX, f.X(node));
        maxX = std::max(maxX, f.X(node));
        minY = std::min(minY, f.Y(node));
        maxY = std::max(maxY, f.Y(node));
    }
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        if (f.X(b) == f.X(e))
            continue;
        const Node* left = f.X(b) < f.X(e) ? b : e;
        const Node* right = left == b ? e : b;
        const double dx = static_cast<double>(f.X(right)) - static_cast<double>(f.X(left));
        const double dy = static_cast<double>(f.Y(right)) - static_cast<double>(f.Y(left));
        links.push_back({link, f.X(left), f.X(right), f.Y(left), f.X(right), f.Y(right), dy / dx});
    }

    // Cells about as large as the links are long: a link crosses a few cells, a cell holds a few
    // links. Where the links run mostly in one direction (the long sides of nested rectangles,
    // close above each other), the cells shrink across it in proportion, so that a cell does not
    // hold all the parallel links of its column. No smaller than the band around a link, so that
    // the band adds a row at most.
    double extent = 0.0, extentX = 0.0, extentY = 0.0;
    for (const IndexedLink& l : links)
    {
        const double dx = static_cast<double>(l.xmax) - static_cast<double>(l.xmin);
        const double dy = std::abs(l.slope) * dx;
        extent += std::max(dx, dy);
        extentX += dx;
        extentY += dy;
    }
    const double slack = static_cast<double>(marge) + 2.0;
    const double side = links.empty() ? 1.0 : extent / static_cast<double>(links.size());
    const double width = extentY > extentX ? side * extentX / extentY : side;
    const double height = extentX > extentY ? side * extentY / extentX : side;
    const GridIndex grid(minX, maxX, minY, maxY, std::max(2.0 * slack, width),
                         std::max(2.0 * slack, height));
    if (links.size() > UINT32_MAX)
        return false;

    // A link that has not changed needs to be found only from the changed nodes, so only their
    // cells take it in.
    std::vector<const Node*> changedNodes;
    std::vector<std::uint64_t> changedCells;
    std::vector<bool> linkChanged(links.size(), changed == nullptr);
    if (changed != nullptr)
    {
        for (std::size_t i = 0; i < links.size(); ++i)
            linkChanged[i] = changed->Has(links[i].link);
        for (const VostaLink* link : changed->Links())
        {
            changedNodes.push_back(link->GetBeginNode());
            changedNodes.push_back(link->GetEndNode());
        }
        std::sort(changedNodes.begin(), changedNodes.end(), std::less<const Node*>());
        changedNodes.erase(std::unique(changedNodes.begin(), changedNodes.end()),
                           changedNodes.end());
        for (const Node* n : changedNodes)
            changedCells.push_back(grid.KeyOf(f.X(n), f.Y(n)));
        std::sort(changedCells.begin(), changedCells.end());
    }

    // Every (cell, link) pair of a cell the link's band (its y within the slack) enters.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    entries.reserve(links.size() * 3);
    const std::size_t budget = kCellsPerLink * links.size() + kCellAllowance;
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        const IndexedLink& l = links[i];
        const bool all = linkChanged[i];
        const auto enter = [&](std::uint64_t key)
        {
            if (all || std::binary_search(changedCells.begin(), changedCells.end(), key))
                entries.push_back({key, static_cast<std::uint32_t>(i)});
            return entries.size() <= budget;
        };
        if (!grid.VisitBand(l.xmin, l.leftY, l.xmax, l.rightY, slack, enter))
            return false;
    }
    std::sort(entries.begin(), entries.end());

    // Registration in visiting order; a link gets its crossing list at its first node.
    std::vector<std::unique_ptr<Line>> lines(links.size());
    for (Node* node : nodes)
    {
        const std::uint64_t key = grid.KeyOf(f.X(node), f.Y(node));
        const bool nodeChanged =
            changed == nullptr || std::binary_search(changedNodes.begin(), changedNodes.end(), node,
                                                     std::less<const Node*>());
        auto k = std::lower_bound(entries.begin(), entries.end(),
                                  std::pair<std::uint64_t, std::uint32_t>(key, 0));
        for (; k != entries.end() && k->first == key; ++k)
        {
            const IndexedLink& l = links[k->second];
            if (!nodeChanged && !linkChanged[k->second])
                continue;
            if (f.X(node) <= l.xmin || f.X(node) >= l.xmax)
                continue;
            if (l.link->GetBeginNode() == node || l.link->GetEndNode() == node)
                continue;
            if (!WithinMargeInY(f, l.link, node, marge))
                continue;
            std::unique_ptr<Line>& line = lines[k->second];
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
                         const IndexedLink& p = links[a];
                         const IndexedLink& q = links[b];
                         if (p.rightX != q.rightX)
                             return p.rightX < q.rightX;
                         if (p.rightY != q.rightY)
                             return p.rightY > q.rightY;
                         return p.slope > q.slope;
                     });
    iter.tohead();
    for (std::size_t i : split)
        lines[i]->SplitAtCrossings(&iter, turned);
    lines.clear();

    // As after the sweep: every link taken in.
    for (iter.tohead(); !iter.hitroot(); iter++)
        iter.item()->SetBinOn();
    return true;
}
