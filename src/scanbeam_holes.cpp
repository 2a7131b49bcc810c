// Hole linking: every hole is joined to the contour directly above it by two coincident vertical
// bridge links, so that one walk runs along the outer contour, down, around the hole and back.
#include "scanbeam.h"

#include <cassert>
#include <initializer_list>

#include "link.h"
#include "node.h"

namespace
{
// The y of link's line at x, truncated toward zero, computed exactly; at an end's x it is that
// end's y. A bridge top computed in floating point may land a unit below the link's end, and the
// short pieces that the removal of short links then collapses join the hole to the wrong node.
Coord ExactYAt(const VostaLink* link, Coord x)
{
    const Node* b = link->GetBeginNode();
    const Node* e = link->GetEndNode();
    if (x == b->XCoord() || b->XCoord() == e->XCoord())
    {
        return b->YCoord();
    }
    if (x == e->XCoord())
    {
        return e->YCoord();
    }
    WideCoord dx = static_cast<WideCoord>(e->XCoord()) - b->XCoord();
    WideCoord num = static_cast<WideCoord>(b->YCoord()) * dx +
                    (static_cast<WideCoord>(x) - b->XCoord()) *
                        (static_cast<WideCoord>(e->YCoord()) - b->YCoord());
    if (dx < 0)
    {
        dx = -dx;
        num = -num;
    }
    return static_cast<Coord>(num / dx);
}

// Builds the bridge from the point of the record's link straight above hole node H down to H; H
// is replaced by two nodes and deleted. New links go to the head of iter's list.
void BuildBridge(VostaLink* link, Node* hole, DL_Iter<VostaLink>* iter)
{
    const Coord y = ExactYAt(link, hole->XCoord());

    Node* left = link->GetBeginNode()->XCoord() < link->GetEndNode()->XCoord()
                     ? link->GetBeginNode()
                     : link->GetEndNode();
    Node* n1 = new Node(hole->XCoord(), y);
    Node* n4 = new Node(hole->XCoord(), y);
    Node* n2 = new Node(hole->XCoord(), hole->YCoord());
    Node* n3 = new Node(hole->XCoord(), hole->YCoord());

    VostaLink* k1 = new VostaLink(0, left, n1);
    VostaLink* k2 = new VostaLink(0, n1, n2);
    VostaLink* k3 = new VostaLink(0, n3, n4);
    k1->SetGraphNum(0);
    k2->SetGraphNum(0);
    k3->SetGraphNum(0);

    link->ReplaceNode(left, n4);

    assert(hole->LinkCount() == 2 && "hole node has two links");
    VostaLink* incoming = hole->IncomingLink();
    VostaLink* outgoing = hole->OutgoingLink();
    incoming->ReplaceNode(hole, n3);
    outgoing->ReplaceNode(hole, n2);

    k1->SetInHole(link->GetInHole());
    k2->SetInHole(link->GetInHole());
    k3->SetInHole(link->GetInHole());
    k2->SetBridge(1);
    k3->SetBridge(1);

    iter->insbegin(k1);
    iter->insbegin(k2);
    iter->insbegin(k3);

    delete hole;
}

// The lowest node straight above hole among the nodes the sweep has already visited at this x
// (the sweep visits the nodes of one x from the top down, so they are the begin nodes just before
// iter in the sorted link list). Nodes at hole's own place are copies of it and do not count.
Node* VisitedNodeAbove(Node* hole, DL_Iter<VostaLink>* iter)
{
    DL_Iter<VostaLink> back(*iter);
    for (back--; !back.hitroot(); back--)
    {
        Node* node = back.item()->GetBeginNode();
        if (node->XCoord() != hole->XCoord())
        {
            return nullptr;
        }
        if (node->YCoord() > hole->YCoord())
        {
            return node;
        }
    }
    return nullptr;
}

// The bridge to a node straight above the hole, laid out as BuildBridge lays out the one to a
// link: above keeps its incoming link and gets the way down, a new node at its place takes the way
// back up and its outgoing link; the hole node keeps its outgoing link and gets the way down, a new
// node n3 at its place takes its incoming link and the way up. So every node keeps two links, and
// neither node is deleted (the sweep may stand on the hole node). When the sweep stands on the hole
// node and has not taken in its incoming link yet (the link runs to the right from there), the way
// up goes right behind the sweep's position, so that the sweep visits n3 next and takes the link in
// there; left at the head of the list it would be taken in only at its right end and never let go.
void BuildBridgeToNode(Node* above, Node* hole, DL_Iter<VostaLink>* iter)
{
    assert(above->LinkCount() == 2 && hole->LinkCount() == 2 && "contour nodes have two links");
    VostaLink* out = above->OutgoingLink();
    VostaLink* in = hole->IncomingLink();
    const bool visitN3 = !in->GetBin() && iter->item()->GetBeginNode() == hole;
    Node* n4 = new Node(above->XCoord(), above->YCoord());
    Node* n3 = new Node(hole->XCoord(), hole->YCoord());
    out->ReplaceNode(above, n4);
    in->ReplaceNode(hole, n3);

    VostaLink* down = new VostaLink(0, above, hole);
    VostaLink* up = new VostaLink(0, n3, n4);
    for (VostaLink* k : {down, up})
    {
        k->SetInHole(out->GetInHole());
        k->SetBridge(1);
    }
    iter->insbegin(down);
    if (visitN3)
    {
        iter->insafter(up);
    }
    else
    {
        iter->insbegin(up);
    }
}
}  // namespace

// With _BI on record R: bridges the hole nodes handed to R, then hands the top node of a hole
// whose first link is R's to the record above R. True when a node was handed over.
bool ScanBeam::LinkHoles(bool insertion, DL_Iter<VostaLink>* iter)
{
    BeamRecord* rec = _BI.item();
    BeamRecord* above = nullptr;
    if (rec != frontitem())
    {
        _BI--;
        above = _BI.item();
        _BI++;
    }
    return LinkHolesAt(rec, above, insertion, iter);
}

bool LinkHolesAt(BeamRecord* rec, BeamRecord* above, bool insertion, DL_Iter<VostaLink>* iter)
{
    VostaLink* link = rec->GetLink();

    if (!rec->NoCrossings())
    {
        DL_List<Node>* waiting = rec->CrossingList();
        while (!waiting->empty())
        {
            Node* hole = waiting->frontitem();
            waiting->removehead();
            BuildBridge(link, hole, iter);
        }
    }

    if (link->GetHoleStart() && above != nullptr)
    {
        assert(rec->Direction() == GO_LEFT && "_BI.item()->Direction()==GO_LEFT");
        Node* hole = nullptr;
        if (insertion)
        {
            if (link->GetBeginNode()->YCoord() <= link->GetEndNode()->YCoord())
                hole = link->GetEndNode();
        }
        else
        {
            hole = link->GetBeginNode();
        }
        if (hole == nullptr)
        {
            return false;
        }
        // Vertical links have no record, and the links that end at this x above the hole have
        // been let go already: when one of their nodes lies below the record above, the bridge
        // must end there, or it would run through them.
        Node* node = VisitedNodeAbove(hole, iter);
        if (node != nullptr && node->YCoord() < ExactYAt(above->GetLink(), hole->XCoord()))
        {
            BuildBridgeToNode(node, hole, iter);
        }
        else
        {
            above->InsertCrossing(hole);
        }
        link->SetHoleStart(0);
        return true;
    }
    return false;
}

// ---- The hole-linking pass -------------------------------------------------------------------

namespace
{
bool IsVerticalOrPoint(const VostaLink* link)
{
    return link->GetBeginNode() == link->GetEndNode() ||
           link->GetBeginNode()->XCoord() == link->GetEndNode()->XCoord();
}
}  // namespace

// Takes in the links of node, steepest first, each among the records that start at its place by
// its slope (other copies of the node may have been taken in just before); vertical links get no
// record.
bool HoleBeam::TakeIn(Node* node, DL_Iter<VostaLink>* iter)
{
    bool result = false;
    for (VostaLink* link = node->SteepestLink(false); link != nullptr;
         link = node->SteepestLink(false))
    {
        if (!IsVerticalOrPoint(link))
        {
            BeamRecord* rec = NewRecord(link, node, false);
            const BeamSequence::Pos p = Insert(PlaceOf(rec, node), rec);
            if (LinkHolesAt(rec, _beam.Above(p), true, iter))
                result = true;
        }
        link->SetBinOn();
    }
    return result;
}

// Lets go of the records whose right end lies at node's place, bridging the holes handed to each.
bool HoleBeam::MoveTo(Node* node, DL_Iter<VostaLink>* iter)
{
    bool result = false;
    LetGo(node,
          [&result, iter](BeamRecord* rec, BeamRecord* above)
          {
              if (LinkHolesAt(rec, above, false, iter))
                  result = true;
          });
    return result;
}
