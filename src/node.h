// Node: a vertex of the polygon graph, a grid point with the list of the links that meet at it.
//
// Ownership: a node owns its `links` list object, never the links in it. A node is owned by no
// list: it is deleted by the last link that detaches from it (VostaLink::Detach), by Absorb, or
// with its graph. Invariant kept by the link operations: a link is entered once in the list of its
// beginnode and once in that of its endnode.
//
// Order: links are inserted at the head, so head-to-tail visits the most recently attached link
// first; every first-found and tie-break rule below follows that order.
//
// Costs: the queries are linear in the number of links at the node.
#ifndef VOSTA_NODE_H
#define VOSTA_NODE_H

#include "link.h"
#include "linked_list.h"
#include "point.h"

class Node : public LPoint
{
public:
    Node();
    Node(Coord x, Coord y);
    /// Null pointer: the fatal "Cannot copy a NULL Point Object..." error of LPoint.
    explicit Node(const LPoint* other);
    explicit Node(const LPoint& other);
    /// A copy of the position only, with an empty link list.
    Node(const Node& other);
    ~Node();

    /// Copies the coordinates; the link list is untouched.
    Node& operator=(const LPoint& other);
    Node& operator=(const Node& other);

    void InsertLink(VostaLink* link);
    void EraseLink(VostaLink* link);
    int LinkCount() const;
    DL_List<VostaLink>* GetLinkList() { return _links; }

    // For a node with exactly two links.
    VostaLink* IncomingLink();
    VostaLink* OutgoingLink();
    VostaLink* OtherLink(VostaLink* link);

    /// Moves to the nearest multiple of grid (halves upward).
    void SnapToGrid(Coord grid);
    /// Takes over every link of other and deletes other; returns the number of links moved.
    int Absorb(Node* other);

    VostaLink* SoleUnmarkedOutgoing();
    VostaLink* SoleUnmarkedIncoming();
    VostaLink* FlattestLink();
    VostaLink* ContinueSameGraph(VostaLink* prev);
    VostaLink* SteepestLink(bool binvalue);
    /// True when some link of the node has bin equal to binvalue (SteepestLink would find one).
    bool HasLinkWithBin(bool binvalue) const;

    // Contour-walk queries (node_walk.cpp).
    /// The link by which a walk that arrived over prev leaves this node, preferring side.
    VostaLink* NextContourLink(VostaLink* prev, Turn side);
    /// True when this node can be dropped between prev and next within marge.
    bool LiesInline(Node* prev, Node* next, Coord marge);

private:
    DL_List<VostaLink>* _links;
};

#endif  // VOSTA_NODE_H
