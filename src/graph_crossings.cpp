// Crossing calculation: snapping close nodes together, the node-on-link and intersection sweeps,
// and the driver that runs one sweep of the scan beam over a graph.
#include "graph.h"

#include <cassert>
#include <memory>
#include <unordered_set>

#include "link.h"
#include "node.h"
#include "scanbeam.h"

namespace
{
// Every link used for geometry (a beam record, a line) must have its ends more than one grid unit
// apart in some coordinate. The node merge guarantees that between two nodes that both begin a
// link when the snapping distance is at least 2; this catches what it cannot: a snapping distance
// of 1 (or 0, when called directly), and a node that only ends links.
const Coord kShortestUsableLink = 1;
}  // namespace

// Makes the graph planar: close nodes merged, nodes on links and crossings of links turned into
// shared nodes.
void Graph::CalculateCrossings(Coord marge)
{
    EngineInfo("Node to Node");
    MergeCloseNodes(marge);
    RemoveZeroLengthLinks(kShortestUsableLink);

    if (LinkCount() < 3)
        return;

    EngineInfo("Node to VostaLink 0");
    BeamPass(NODE_ON_LINK);

    // The node pass measures distances in y only; on the turned graph it measures them in the x of
    // the unturned graph, so nodes on vertical and steep links are found too.
    EngineInfo("Rotate -90");
    Rotate(false);
    EngineInfo("Node to VostaLink -90");
    BeamPass(NODE_ON_LINK);
    EngineInfo("Rotate +90");
    Rotate(true);

    EngineInfo("intersect");
    BeamPass(LINK_INTERSECT);

    // Crossing nodes are computed by truncation and may lie next to existing nodes or to each
    // other; merging them also removes the zero-length pieces between them.
    EngineInfo("Node to Node");
    MergeCloseNodes(marge);
    RemoveZeroLengthLinks(kShortestUsableLink);
}

// Lets each node absorb the nodes that lie strictly within marge of it in both coordinates; the
// node first in LeftToRightOrder survives at its own position.
int Graph::MergeCloseNodes(Coord marge)
{
    int count = 0;
    ClearMarks();
    {
        DL_Iter<VostaLink> outer(_links);
        outer.mergesort(LeftToRightOrder);

        for (outer.tohead(); !outer.hitroot(); outer++)
        {
            VostaLink* first = outer.item();
            if (first->GetMark())
                continue;
            first->SetMarkOn();
            Node* keep = first->GetBeginNode();

            DL_Iter<VostaLink> inner(outer);
            for (inner++; !inner.hitroot(); inner++)
            {
                VostaLink* second = inner.item();
                if (second->GetMark())
                    continue;
                Node* other = second->GetBeginNode();
                // Sorted by x: no later link can begin within marge once this one does not.
                if (CoordAbs(keep->XCoord() - other->XCoord()) >= marge)
                    break;
                if (CoordAbs(keep->YCoord() - other->YCoord()) >= marge)
                    continue;
                if (other != keep)
                {
                    second->SetMarkOn();
                    keep->Absorb(other);
                    ++count;
                }
            }
        }
    }
    // Links that joined two merged nodes now run from a node to itself.
    RemoveLoopLinks();
    return count;
}

// Turns every node by +90 (plus90) or -90 degrees about the origin; both are exact.
void Graph::Rotate(bool plus90)
{
    const Coord s = plus90 ? 1 : -1;
    DL_Iter<VostaLink> iter(_links);
    iter.mergesort(LeftToRightOrder);

    // Each node is turned exactly once. Remembering only the last node turned is not enough when
    // two distinct nodes share a position (their links may interleave after the sort) or when a
    // node only ends links, so the turned nodes are kept in a set.
    std::unordered_set<Node*> turned;
    turned.reserve(static_cast<std::size_t>(iter.count()) + 1);
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        Node* ends[2] = {link->GetBeginNode(), link->GetEndNode()};
        for (Node* node : ends)
        {
            if (!node || !turned.insert(node).second)
                continue;
            const Coord x = node->XCoord();
            const Coord y = node->YCoord();
            node->SetXCoord(-s * y);
            node->SetYCoord(s * x);
        }
    }
}

// One sweep of the scan beam over the graph, visiting the nodes by x ascending and, at equal x, by
// y descending. Returns the number of sweep steps that reported work.
int Graph::BeamPass(BeamPassType type)
{
    if (_links->empty())
        return 0;

    int count = 0;
    DL_Iter<VostaLink> iter(_links);
    iter.mergesort(LeftToRightOrder);
    // The beam uses bin to know which links it has taken in.
    iter.applymember(&VostaLink::ClearBin);

    // Declared after the iterator, so that the beam goes first also when a step throws.
    std::unique_ptr<ScanBeam> beam(new ScanBeam());
    iter.tohead();
    while (!iter.attail())
    {
        Node* node = iter.item()->GetBeginNode();
        if (beam->InsertNodeLinks(type, &iter))
            ++count;

        do
        {
            iter++;
        } while (!iter.hitroot() && iter.item()->GetBeginNode() == node);
        if (iter.hitroot())
            break;

        beam->SetSameX(node, iter.item()->GetBeginNode());
        if (beam->MoveToNode(type, &iter))
            ++count;
    }
    return count;
}
