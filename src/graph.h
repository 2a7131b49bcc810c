// Graph: one set of directed links together with the nodes they join, and every whole-graph
// operation: construction and orderings (graph.cpp), crossing calculation (graph_crossings.cpp),
// preparation (graph_prepare.cpp), boolean extraction (graph_extract.cpp), orientation
// (graph_orient.cpp), correction, rings and arcs (graph_offset.cpp), smoothing
// (graph_smooth.cpp), simplification (graph_simplify.cpp) and dumps (graph_dump.cpp).
//
// Ownership: a graph owns its link list and every link in it; nodes are reached through the links
// and die with their last link, so deleting a graph deletes its nodes. A link belongs to exactly
// one graph at a time. Code that creates links while iterating inserts them through the running
// iterator at the head of the list.
#ifndef VOSTA_GRAPH_H
#define VOSTA_GRAPH_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "linked_list.h"
#include "point.h"
#include "scanbeam.h"

class GraphList;
class Line;
class Node;
class VostaLink;

/// Links of a graph by address, sorted: those that a crossing round looks at again.
class LinkSelection
{
public:
    explicit LinkSelection(std::vector<const VostaLink*> links) : _links(std::move(links))
    {
        std::sort(_links.begin(), _links.end(), std::less<const VostaLink*>());
    }
    bool Has(const VostaLink* link) const
    {
        return std::binary_search(_links.begin(), _links.end(), link,
                                  std::less<const VostaLink*>());
    }
    const std::vector<const VostaLink*>& Links() const { return _links; }
    std::size_t size() const { return _links.size(); }
    bool empty() const { return _links.empty(); }

private:
    std::vector<const VostaLink*> _links;
};

/// Addresses of links that a step of a crossing round made or changed, in any order and possibly
/// repeated; compared only with the addresses of live links, so an address that a deleted link
/// left behind is no harm.
using LinkAddresses = std::vector<std::uintptr_t>;

/// How the crossing rounds after the first work: on the whole graph as the first round does, or
/// on what the previous round changed (and what lies near it), or on that when it is at most half
/// of the graph (the whole passes cost less otherwise). All three leave the same graph.
enum class RoundScope
{
    Whole,
    Changed,
    Chosen
};

class Graph
{
public:
    Graph();
    /// Deletes every link (and with them every node).
    ~Graph();

    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    void SetFlag(bool flag) { _flag = flag; }
    bool GetFlag() const { return _flag; }
    DL_List<VostaLink>* GetLinkList() { return _links; }

    // Building (graph.cpp).
    /// Appends an existing link; the graph takes ownership.
    void AddLink(VostaLink* link);
    /// A new link from begin to end (distinct, non-null) with graphid 0, appended.
    VostaLink* AddLink(Node* begin, Node* end);
    /// Moves every link of other to the tail of this graph's list.
    void TakeOverLinks(Graph* other);

    // Queries (graph.cpp).
    VostaLink* FirstLink();
    int LinkCount() const;
    /// Skips links with bin set; returns the higher end of the first free link, or null.
    Node* NextTopNode(DL_Iter<VostaLink>* iter);

    // Bulk operations (graph.cpp).
    void SetGroup(int group);
    void SetGraphId(int n);
    void ResetLinkFlags();
    void ClearMarks();
    void ReverseAllLinks();
    void DeleteUnmarkedLinks(int op);
    bool RemoveLoopLinks();
    bool RemoveZeroLengthLinks(Coord marge);

    // Preparation (graph_prepare.cpp).
    /// With windingByDirection, winding numbers count each link by its direction instead of
    /// nesting each graph from outside (see graph_prepare.cpp).
    void Prepare(bool windingByDirection = false);
    void SetWindingByDirection();
    void SetOperationFlags();
    void RemoveInlinks();

    // Crossing calculation (graph_crossings.cpp).
    void CalculateCrossings(Coord marge, RoundScope scope = RoundScope::Chosen);
    int MergeCloseNodes(Coord marge);
    /// As MergeCloseNodes(marge), adding every link that changes an end to moved.
    int MergeCloseNodes(Coord marge, LinkAddresses* moved);
    void Rotate(bool plus90);
    /// One pass over the graph: the node pass through the grid index where it can be built (see
    /// PutNodesOnLinks), every other pass as one sweep of the scan beam (SweepBeam).
    int BeamPass(BeamPassType type);
    /// One sweep of the scan beam; returns the number of sweep steps that reported work.
    int SweepBeam(BeamPassType type);
    /// The node pass through a grid index of the links: the nodes and splits that the sweep of
    /// NODE_ON_LINK makes, in the same order; with turned, those it makes on the graph turned by
    /// -90 degrees, without turning a node. False, having changed nothing but the order of the
    /// links, when the index would be too large (a few long links across many short ones).
    /// With changed, only the pairs of a changed link or an end of one are looked at.
    bool PutNodesOnLinks(Coord marge, bool turned = false, const LinkSelection* changed = nullptr);
    /// The node pass, on the graph as it stands or as turned by -90 degrees (nodes that lie on a
    /// link within the snapping distance in x are put on it); changed as for PutNodesOnLinks.
    /// Adds the links it makes or splits to made.
    void NodePass(bool turned, const LinkSelection* changed, LinkAddresses* made);
    /// The intersection pass for the changed links only: every crossing of a changed link with
    /// any link, found through a grid index of the changed links, and the links split there.
    /// False, having changed nothing, when the index would be too large; the caller then sweeps.
    bool IntersectChanged(const LinkSelection& changed);

    // Boolean operation and extraction (graph_extract.cpp).
    void PerformOperation(int op, GraphList* result);
    void CollectAllContours(int op, bool detectHoles);
    void Collectgraph(Node* start, int op, bool detectHoles, int graphid);
    void SplitByGraphId(GraphList* result);

    // Orientation (graph_orient.cpp).
    void MakeClockWise();
    void AlignLinkDirections();

    // Correction and rings (graph_offset.cpp).
    void CorrectContour(GraphList* result, double distance);
    /// The simple contours of this polygon as vertex rings with their area on the right (outer
    /// contours clockwise, holes anticlockwise), appended to contours; the graph is used up.
    void ExtractContours(std::vector<std::vector<LPoint>>& contours);
    /// The union of the polygons bounded by contours, each grown (distance > 0) or shrunk by
    /// |distance|, appended to result.
    static void CorrectOutlines(const std::vector<std::vector<LPoint>>& contours, double distance,
                                GraphList* result);
    /// The union of the buffers of the open paths by |distance| with the given ends, appended
    /// to result.
    static void BufferOutlines(const std::vector<std::vector<LPoint>>& paths, double distance,
                               PathCap cap, GraphList* result);
    void BuildRings(GraphList* result, double width);
    /// The simple contours of this polygon for its rings (no simplification), as
    /// ExtractContours gives them; the graph is used up.
    void ExtractRingContours(std::vector<std::vector<LPoint>>& contours);
    /// The bands of half-width |width| around contours, appended to result.
    static void RingOutlines(const std::vector<std::vector<LPoint>>& contours, double width,
                             GraphList* result);
    void TraceRing(GraphList* rings, double width);
    bool FitsInSquare(Coord size);
    void AddArcPoints(Node* centre, Node* begin, Node* end, double radius, bool clockwise,
                      double deviation);
    void AddArcAfterLine(Node* centre, Line* line, Node* end, double radius, double deviation);

    // Smoothing (graph_smooth.cpp).
    bool Smoothen(Coord aber);

    // Simplification (graph_simplify.cpp).
    bool Simplify(Coord marge);
    /// The tolerance of the simplification before an operation: one user grid step (m_GRID grid
    /// units), but never more than the snapping distance, so that no feature thicker than the
    /// snapping distance is simplified away; at least one grid unit.
    static Coord SimplifyTolerance();

    // Dumps (graph_dump.cpp).
    void DumpGraph(bool linked);
    void DumpIntersections();

private:
    bool _flag;
    DL_List<VostaLink>* _links;
};

/// The points of the pipeline after which CheckGraphStructure checks a graph; every phase checks
/// what Built checks as well.
enum class GraphPhase
{
    /// Built: every link has two distinct nodes and is listed once by each, and every link a
    /// node lists begins or ends at that node.
    Built,
    /// After the crossing calculation: also an even number of links at every node, no two nodes
    /// closer than the snapping distance in both coordinates, no two links crossing in a point
    /// inside both.
    Crossed,
    /// After the preparation: as after the crossing calculation, but links that lay on each other
    /// or inside the area may be gone, so a node may keep an odd number of links.
    Prepared,
    /// After extraction: also every contour closed, as many links beginning as ending at every
    /// node, and no two links crossing in a point inside both.
    Extracted
};

/// The first violation CheckGraphStructure found, at the grid point (x, y).
struct GraphFault
{
    bool found = false;
    std::string what;
    Coord x = 0;
    Coord y = 0;

    /// "what at (x, y)", or empty when nothing was found.
    std::string Message() const;
};

/// Checks the invariants of phase on graph (marge: the snapping distance in grid units, used
/// after the crossing calculation) and reports the first violation. A developer's tool: it reads
/// the graph only and costs nothing unless called; the crossing check sorts the links and
/// compares those whose x ranges overlap.
GraphFault CheckGraphStructure(Graph* graph, GraphPhase phase, Coord marge = 0);

// Link orderings for DL_Iter::mergesort: 1 keeps a ahead of b, -1 puts b ahead, 0 ties.
/// beginnode x ascending; on equal x, beginnode y descending.
int LeftToRightOrder(VostaLink* a, VostaLink* b);
/// The key of LeftToRightOrder for DL_Iter::keysort: (x, -y) of the beginnode, ascending.
std::pair<Coord, Coord> LeftToRightKey(VostaLink* link);
/// LeftToRightKey of the graph turned by -90 degrees: (y, x) of the beginnode, ascending.
std::pair<Coord, Coord> TurnedLeftToRightKey(VostaLink* link);
/// beginnode y descending; on equal y, beginnode x ascending.
int TopToBottomOrder(VostaLink* a, VostaLink* b);
/// Squared length ascending (128-bit arithmetic).
int ShortestFirstOrder(VostaLink* a, VostaLink* b);
/// Top y descending; on equal top y, left x descending.
int TopFirstOrder(VostaLink* a, VostaLink* b);
/// graphid ascending.
int GraphIdOrder(VostaLink* a, VostaLink* b);

#endif  // VOSTA_GRAPH_H
