#include "graph.h"

#include <algorithm>
#include <cassert>

#include "link.h"
#include "node.h"

namespace
{
// Squared length from the exact differences. Below 2^123 for coordinates in the safe range;
// beyond it the unsigned sum wraps (defined) instead of overflowing.
UWideCoord SquaredLength(const VostaLink* link)
{
    WideCoord dx =
        static_cast<WideCoord>(link->GetEndNode()->XCoord()) - link->GetBeginNode()->XCoord();
    WideCoord dy =
        static_cast<WideCoord>(link->GetEndNode()->YCoord()) - link->GetBeginNode()->YCoord();
    UWideCoord ux = static_cast<UWideCoord>(dx < 0 ? -dx : dx);
    UWideCoord uy = static_cast<UWideCoord>(dy < 0 ? -dy : dy);
    return ux * ux + uy * uy;
}

// Deletes a node that a collapse left without links.
void DeleteIfLinkless(Node* node)
{
    if (node->LinkCount() == 0)
    {
        delete node;
    }
}
}  // namespace

Graph::Graph() : _flag(false), _links(new DL_List<VostaLink>()) {}

// Each link detaches from its nodes as it goes, so the nodes die with their last link.
Graph::~Graph()
{
    {
        DL_Iter<VostaLink> it(_links);
        it.destroy_items();
    }
    delete _links;
}

void Graph::AddLink(VostaLink* link)
{
    assert(link && "a_link");
    _links->insend(link);
}

VostaLink* Graph::AddLink(Node* begin, Node* end)
{
    assert(begin && end && "begin && end");
    assert(begin != end && "begin != end");
    VostaLink* link = new VostaLink(begin, end);
    AddLink(link);
    return link;
}

void Graph::TakeOverLinks(Graph* other)
{
    DL_Iter<VostaLink> it(_links);
    it.takeover(other->_links);
}

VostaLink* Graph::FirstLink()
{
    return _links->frontitem();
}

int Graph::LinkCount() const
{
    return _links->count();
}

// Skips taken links; the higher end of the first free one, the beginnode on equal y.
Node* Graph::NextTopNode(DL_Iter<VostaLink>* iter)
{
    while (!iter->hitroot())
    {
        VostaLink* link = iter->item();
        if (!link->GetBin())
        {
            Node* begin = link->GetBeginNode();
            Node* end = link->GetEndNode();
            return begin->YCoord() >= end->YCoord() ? begin : end;
        }
        (*iter)++;
    }
    return nullptr;
}

void Graph::SetGroup(int group)
{
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        it.item()->SetGroup(group);
    }
}

void Graph::SetGraphId(int n)
{
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        it.item()->SetGraphNum(n);
    }
}

void Graph::ResetLinkFlags()
{
    DL_Iter<VostaLink> it(_links);
    it.applymember(&VostaLink::ResetFlags);
}

void Graph::ClearMarks()
{
    DL_Iter<VostaLink> it(_links);
    it.applymember(&VostaLink::ClearMarkAndBin);
}

// Both ends stay the same nodes, so the nodes' lists need no change.
void Graph::ReverseAllLinks()
{
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        VostaLink* link = it.item();
        link->SetEnds(link->GetEndNode(), link->GetBeginNode());
    }
}

void Graph::DeleteUnmarkedLinks(int op)
{
    DL_Iter<VostaLink> it(_links);
    it.tohead();
    while (!it.hitroot())
    {
        VostaLink* link = it.item();
        if (link->IsMarkedFor(op))
        {
            it++;
            continue;
        }
        it.remove();
        delete link;
    }
}

// One walk; a loop's node dies when the loop was its last link.
bool Graph::RemoveLoopLinks()
{
    bool found = false;
    DL_Iter<VostaLink> it(_links);
    it.tohead();
    while (!it.hitroot())
    {
        VostaLink* link = it.item();
        if (link->GetBeginNode() != link->GetEndNode())
        {
            it++;
            continue;
        }
        Node* node = link->GetBeginNode();
        link->Collapse(node);
        it.remove();
        delete link;
        DeleteIfLinkless(node);
        found = true;
    }
    return found;
}

// Wraps around and restarts the count after every removal, so it ends only after a full round
// without one: a removal can make a neighbouring link short, and that link is met again.
bool Graph::RemoveZeroLengthLinks(Coord marge)
{
    bool found = false;
    DL_Iter<VostaLink> it(_links);
    int n = it.count();
    it.tohead();
    while (n > 0)
    {
        --n;
        VostaLink* link = it.item();
        if (link->EndsCoincide(marge))
        {
            Node* keep = link->GetBeginNode();
            link->Collapse(keep);
            it.remove();
            delete link;
            DeleteIfLinkless(keep);
            n = it.count();
            found = true;
        }
        else
        {
            it++;
        }
        if (it.hitroot())
        {
            it.tohead();
        }
    }
    return found;
}

int LeftToRightOrder(VostaLink* a, VostaLink* b)
{
    const Node* na = a->GetBeginNode();
    const Node* nb = b->GetBeginNode();
    if (na->XCoord() != nb->XCoord())
    {
        return na->XCoord() < nb->XCoord() ? 1 : -1;
    }
    if (na->YCoord() != nb->YCoord())
    {
        return na->YCoord() > nb->YCoord() ? 1 : -1;
    }
    return 0;
}

// -y is defined: coordinates lie within the safe range.
std::pair<Coord, Coord> LeftToRightKey(VostaLink* link)
{
    const Node* n = link->GetBeginNode();
    return {n->XCoord(), -n->YCoord()};
}

std::pair<Coord, Coord> TurnedLeftToRightKey(VostaLink* link)
{
    const Node* n = link->GetBeginNode();
    return {n->YCoord(), n->XCoord()};
}

int TopToBottomOrder(VostaLink* a, VostaLink* b)
{
    const Node* na = a->GetBeginNode();
    const Node* nb = b->GetBeginNode();
    if (na->YCoord() != nb->YCoord())
    {
        return na->YCoord() > nb->YCoord() ? 1 : -1;
    }
    if (na->XCoord() != nb->XCoord())
    {
        return na->XCoord() < nb->XCoord() ? 1 : -1;
    }
    return 0;
}

int ShortestFirstOrder(VostaLink* a, VostaLink* b)
{
    UWideCoord la = SquaredLength(a);
    UWideCoord lb = SquaredLength(b);
    if (la != lb)
    {
        return la < lb ? 1 : -1;
    }
    return 0;
}

int TopFirstOrder(VostaLink* a, VostaLink* b)
{
    Coord topA = std::max(a->GetBeginNode()->YCoord(), a->GetEndNode()->YCoord());
    Coord topB = std::max(b->GetBeginNode()->YCoord(), b->GetEndNode()->YCoord());
    if (topA != topB)
    {
        return topA > topB ? 1 : -1;
    }
    Coord leftA = std::min(a->GetBeginNode()->XCoord(), a->GetEndNode()->XCoord());
    Coord leftB = std::min(b->GetBeginNode()->XCoord(), b->GetEndNode()->XCoord());
    if (leftA != leftB)
    {
        return leftA > leftB ? 1 : -1;
    }
    return 0;
}

int GraphIdOrder(VostaLink* a, VostaLink* b)
{
    if (a->GetGraphNum() != b->GetGraphNum())
    {
        return a->GetGraphNum() < b->GetGraphNum() ? 1 : -1;
    }
    return 0;
}
