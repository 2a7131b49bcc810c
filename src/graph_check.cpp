// The structure checker: the invariants of a graph after a phase of the pipeline.
#include <algorithm>
#include <map>
#include <vector>

#include "graph.h"
#include "link.h"
#include "node.h"

namespace
{

// Copies only the position and the text, so the report stays usable after the graph is gone.
// Callers pass a node directly, which serves here as its LPoint.
GraphFault Fault(const std::string& what, const LPoint& at)
{
    GraphFault fault;
    fault.found = true;
    fault.what = what;
    fault.x = at.XCoord();
    fault.y = at.YCoord();
    return fault;
}

// A snapshot in list order: callers can sort it or walk it in nested loops without touching the
// list or its order. The pointers are borrowed, and the links stay with their owner.
std::vector<VostaLink*> ListedLinks(DL_List<VostaLink>* list)
{
    std::vector<VostaLink*> links;
    DL_Iter<VostaLink> it(list);
    for (it.tohead(); !it.hitroot(); it++)
    {
        links.push_back(it.item());
    }
    return links;
}

/// Sign of the cross product (a - o) x (b - o), exact for coordinates within the safe range.
int Orientation(const LPoint& o, const LPoint& a, const LPoint& b)
{
    // The differences are taken in Coord and widened only for the products, so the differences
    // themselves must fit in Coord. With o (0,0), a (10,0) and b (3,5) the cross is 10*5 - 0*3 =
    // 50, giving 1: b lies to the left of o->a.
    const WideCoord cross =
        WideCoord(a.XCoord() - o.XCoord()) * WideCoord(b.YCoord() - o.YCoord()) -
        WideCoord(a.YCoord() - o.YCoord()) * WideCoord(b.XCoord() - o.XCoord());
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

/// True when the links cross in one point that lies inside both (not at an end of either).
bool CrossProperly(const VostaLink* a, const VostaLink* b)
{
    const Node* a1 = a->GetBeginNode();
    const Node* a2 = a->GetEndNode();
    const Node* b1 = b->GetBeginNode();
    const Node* b2 = b->GetEndNode();
    const int d1 = Orientation(*a1, *a2, *b1);
    const int d2 = Orientation(*a1, *a2, *b2);
    const int d3 = Orientation(*b1, *b2, *a1);
    const int d4 = Orientation(*b1, *b2, *a2);
    // A product is negative only when two ends lie strictly on opposite sides. (0,0)-(10,10) and
    // (0,10)-(10,0) give signs 1, -1 and -1, 1, so they cross. A shared end, an end touching the
    // other link or a collinear overlap gives a 0 and is not reported.
    return d1 * d2 < 0 && d3 * d4 < 0;
}

/// The crossing point of two properly crossing links, rounded, for the report.
LPoint CrossingPoint(const VostaLink* a, const VostaLink* b)
{
    const double ax = static_cast<double>(a->GetBeginNode()->XCoord());
    const double ay = static_cast<double>(a->GetBeginNode()->YCoord());
    const double rx = static_cast<double>(a->GetEndNode()->XCoord()) - ax;
    const double ry = static_cast<double>(a->GetEndNode()->YCoord()) - ay;
    const double bx = static_cast<double>(b->GetBeginNode()->XCoord());
    const double by = static_cast<double>(b->GetBeginNode()->YCoord());
    const double sx = static_cast<double>(b->GetEndNode()->XCoord()) - bx;
    const double sy = static_cast<double>(b->GetEndNode()->YCoord()) - by;
    // t is the fraction along a at which b is met. The divisor is zero only for parallel links,
    // which CrossProperly has already ruled out. For (0,0)-(10,10) and (0,10)-(10,0), t = -100 /
    // -200 = 0.5, the point (5,5).
    const double t = ((bx - ax) * sy - (by - ay) * sx) / (rx * sy - ry * sx);
    return LPoint(static_cast<Coord>(ax + t * rx), static_cast<Coord>(ay + t * ry));
}

// Checks from links to nodes first, then from nodes back to links. Along the way it fills nodes
// with each distinct node once, in the order met; after a fault that list may be incomplete, so
// the caller must not use it then.
GraphFault CheckLinksAndNodes(const std::vector<VostaLink*>& links, std::vector<Node*>& nodes)
{
    std::map<const Node*, int> uses;
    for (VostaLink* link : links)
    {
        Node* begin = link->GetBeginNode();
        Node* end = link->GetEndNode();
        if (begin == nullptr || end == nullptr)
        {
            return Fault("link without a node", begin != nullptr ? *begin : LPoint());
        }
        if (begin == end)
        {
            return Fault("link that begins and ends at one node", *begin);
        }
        for (Node* node : {begin, end})
        {
            // A new map entry starts at 0, so the node is collected at its first use only. The
            // final count is the number of link ends this graph has at the node.
            if (uses[node]++ == 0)
            {
                nodes.push_back(node);
            }
            const std::vector<VostaLink*> listed = ListedLinks(node->GetLinkList());
            if (std::count(listed.begin(), listed.end(), link) != 1)
            {
                return Fault("node does not list one of its links exactly once", *node);
            }
        }
    }
    for (Node* node : nodes)
    {
        for (VostaLink* link : ListedLinks(node->GetLinkList()))
        {
            if (link == nullptr || (link->GetBeginNode() != node && link->GetEndNode() != node))
            {
                return Fault("node lists a link that does not lead back to it", *node);
            }
        }
        // Every listed link is known to touch this node by now, so a differing total means that
        // the node's list and this graph's list disagree: three listed links against two uses, for
        // instance.
        if (node->LinkCount() != uses[node])
        {
            return Fault("node lists a link of another graph", *node);
        }
    }
    return GraphFault();
}

/// Links sorted by their left end; only links whose x ranges overlap are compared.
GraphFault CheckCrossings(std::vector<VostaLink*> links)
{
    const auto minX = [](const VostaLink* l)
    { return std::min(l->GetBeginNode()->XCoord(), l->GetEndNode()->XCoord()); };
    const auto maxX = [](const VostaLink* l)
    { return std::max(l->GetBeginNode()->XCoord(), l->GetEndNode()->XCoord()); };
    std::sort(links.begin(), links.end(),
              [&](const VostaLink* a, const VostaLink* b) { return minX(a) < minX(b); });
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        // The sort lets the inner loop stop at the first link starting right of links[i], since
        // all later ones start there or further right. If links[i] spans x 0 to 10, a link
        // starting at 10 is still compared and one starting at 12 ends the search. Many long
        // overlapping links make this quadratic.
        for (std::size_t j = i + 1; j < links.size() && minX(links[j]) <= maxX(links[i]); ++j)
        {
            if (CrossProperly(links[i], links[j]))
            {
                return Fault("two links cross", CrossingPoint(links[i], links[j]));
            }
        }
    }
    return GraphFault();
}

/// Two nodes closer than marge in both coordinates (distinct nodes at one place when marge is 0)
/// would have been merged by the crossing calculation.
GraphFault CheckPlanarity(std::vector<VostaLink*> links, std::vector<Node*> nodes, Coord marge,
                          bool evenCounts)
{
    for (Node* node : nodes)
    {
        if (evenCounts && node->LinkCount() % 2 != 0)
        {
            return Fault("node with an odd number of links", *node);
        }
    }
    // The comparisons below are strict, so a marge of 0 becomes 1 and catches only nodes at the
    // same position. With marge 5, nodes 4 apart in both x and y are a fault, while 5 apart in
    // either is accepted.
    const Coord reach = std::max<Coord>(marge, 1);
    std::sort(nodes.begin(), nodes.end(),
              [](const Node* a, const Node* b) { return a->XCoord() < b->XCoord(); });
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        // Sorting by x makes this difference non-negative, so it needs no absolute value and can
        // end the loop; y is unsorted and needs CoordAbs.
        for (std::size_t j = i + 1;
             j < nodes.size() && nodes[j]->XCoord() - nodes[i]->XCoord() < reach; ++j)
        {
            if (CoordAbs(nodes[j]->YCoord() - nodes[i]->YCoord()) < reach)
            {
                return Fault("two nodes within the snapping distance", *nodes[i]);
            }
        }
    }
    return CheckCrossings(links);
}

GraphFault CheckClosed(const std::vector<VostaLink*>& links, const std::vector<Node*>& nodes)
{
    // Equal numbers in and out at every node mean that the directed links can be divided into
    // closed circuits. A node where two links begin and one ends is left at 1 and is reported.
    std::map<const Node*, int> balance;  // links beginning minus links ending
    for (const VostaLink* link : links)
    {
        ++balance[link->GetBeginNode()];
        --balance[link->GetEndNode()];
    }
    for (const Node* node : nodes)
    {
        if (balance[node] != 0)
        {
            return Fault("contour not closed: links begin and end at the node unequally", *node);
        }
    }
    return GraphFault();
}

}  // namespace

// A fault "two links cross" at x 5, y 5 reads "two links cross at (5, 5)".
std::string GraphFault::Message() const
{
    if (!found)
    {
        return "";
    }
    return what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

GraphFault CheckGraphStructure(Graph* graph, GraphPhase phase, Coord marge)
{
    const std::vector<VostaLink*> links = ListedLinks(graph->GetLinkList());
    std::vector<Node*> nodes;
    // Must run first: the later checks follow both ends of each link without a null test and
    // depend on the complete node list. Each further check runs only while no fault has been
    // found, so the first one is kept.
    GraphFault fault = CheckLinksAndNodes(links, nodes);
    if (!fault.found && (phase == GraphPhase::Crossed || phase == GraphPhase::Prepared))
    {
        // Even link counts are demanded only right after the crossing calculation, as preparation
        // may remove single links from a node.
        fault = CheckPlanarity(links, nodes, marge, phase == GraphPhase::Crossed);
    }
    if (!fault.found && phase == GraphPhase::Extracted)
    {
        // Closure takes one pass over the links, so it goes before the costlier crossing search.
        // Node spacing is not tested in this phase, and marge has no effect.
        fault = CheckClosed(links, nodes);
        if (!fault.found)
        {
            fault = CheckCrossings(links);
        }
    }
    return fault;
}
