#include "node.h"

#include <cassert>
#include <cfloat>
#include <cmath>

namespace
{
// Largest finite double: the key of a vertical direction.
constexpr double KEY_VERTICAL = DBL_MAX;

// Floor division of exact values (b > 0).
WideCoord FloorDiv(WideCoord a, WideCoord b)
{
    WideCoord q = a / b;
    if (a % b != 0 && a < 0)
    {
        --q;
    }
    return q;
}

// Nearest multiple of grid, halves toward positive infinity: floor((c + grid / 2) / grid) * grid,
// evaluated exactly as floor((2c + grid) / (2 grid)) * grid.
Coord SnapCoord(Coord c, Coord grid)
{
    WideCoord q = FloorDiv(2 * static_cast<WideCoord>(c) + grid, 2 * static_cast<WideCoord>(grid));
    return static_cast<Coord>(q * grid);
}

// The only link of node without a mark, or null when none or several are unmarked. A node with a
// single link has none either: the contour ends there.
VostaLink* SoleUnmarkedLink(Node* node)
{
    if (node->LinkCount() == 1)
    {
        return nullptr;
    }
    int marked = 0;
    VostaLink* firstUnmarked = nullptr;
    DL_Iter<VostaLink> it(node->GetLinkList());
    for (it.tohead(); !it.hitroot(); it++)
    {
        VostaLink* link = it.item();
        if (link->GetMark())
        {
            ++marked;
        }
        else if (firstUnmarked == nullptr)
        {
            firstUnmarked = link;
        }
    }
    return node->LinkCount() - marked == 1 ? firstUnmarked : nullptr;
}

// The ordering of SteepestLink's keys, exact: slopes dy / dx with dx >= 0, where dx = 0 with dy = 1
// is above and with dy = -1 below every finite slope.
bool SlopeGreater(WideCoord dx, WideCoord dy, WideCoord bestDx, WideCoord bestDy)
{
    const int rank = dx != 0 ? 0 : (dy > 0 ? 1 : -1);
    const int bestRank = bestDx != 0 ? 0 : (bestDy > 0 ? 1 : -1);
    if (rank != bestRank)
        return rank > bestRank;
    return rank == 0 && dy * bestDx > bestDy * dx;
}
}  // namespace

Node::Node() : _links(new DL_List<VostaLink>()) {}

Node::Node(Coord x, Coord y) : LPoint(x, y), _links(new DL_List<VostaLink>()) {}

// The point copy throws before the list exists, so nothing is left half-built.
Node::Node(const LPoint* other) : LPoint(other), _links(new DL_List<VostaLink>()) {}

Node::Node(const LPoint& other) : LPoint(other), _links(new DL_List<VostaLink>()) {}

Node::Node(const Node& other) : LPoint(other), _links(new DL_List<VostaLink>()) {}

Node::~Node()
{
    delete _links;
}

Node& Node::operator=(const LPoint& other)
{
    _x = other.XCoord();
    _y = other.YCoord();
    return *this;
}

Node& Node::operator=(const Node& other)
{
    _x = other._x;
    _y = other._y;
    return *this;
}

void Node::InsertLink(VostaLink* link)
{
    _links->insbegin(link);
}

// Removes the first entry of link, if any.
void Node::EraseLink(VostaLink* link)
{
    DL_Iter<VostaLink> it(_links);
    if (it.toitem(link))
    {
        it.remove();
    }
}

int Node::LinkCount() const
{
    return _links->count();
}

VostaLink* Node::IncomingLink()
{
    VostaLink* head = _links->frontitem();
    if (head == nullptr)
    {
        return nullptr;
    }
    return head->GetEndNode() == this ? head : _links->backitem();
}

VostaLink* Node::OutgoingLink()
{
    VostaLink* head = _links->frontitem();
    if (head == nullptr)
    {
        return nullptr;
    }
    return head->GetBeginNode() == this ? head : _links->backitem();
}

VostaLink* Node::OtherLink(VostaLink* link)
{
    if (link == nullptr)
    {
        return nullptr;
    }
    if (link == _links->frontitem())
    {
        return _links->backitem();
    }
    if (link == _links->backitem())
    {
        return _links->frontitem();
    }
    return nullptr;
}

// Exact integer rounding: the same result as the double formula wherever that one is exact, and
// still the nearest multiple for coordinates beyond 2^53.
void Node::SnapToGrid(Coord grid)
{
    assert(grid > 0 && "grid > 0");
    if (grid <= 0)
    {
        return;
    }
    _x = SnapCoord(_x, grid);
    _y = SnapCoord(_y, grid);
}

int Node::Absorb(Node* other)
{
    assert(other != nullptr && "other");
    if (other == this || other == nullptr)
    {
        return 0;
    }
    int moved = other->LinkCount();
    {
        // Redirect every link end that refers to other; no list changes yet.
        DL_Iter<VostaLink> theirs(other->_links);
        for (theirs.tohead(); !theirs.hitroot(); theirs++)
        {
            VostaLink* link = theirs.item();
            if (link->GetEndNode() == other)
            {
                link->SetEndNode(this);
            }
            if (link->GetBeginNode() == other)
            {
                link->SetBeginNode(this);
            }
        }
    }
    {
        // One splice to the tail of this node's list, keeping the order.
        DL_Iter<VostaLink> mine(_links);
        mine.takeover(other->_links);
    }
    delete other;
    return moved;
}

VostaLink* Node::SoleUnmarkedOutgoing()
{
    VostaLink* link = SoleUnmarkedLink(this);
    return link != nullptr && link->GetBeginNode() == this ? link : nullptr;
}

VostaLink* Node::SoleUnmarkedIncoming()
{
    VostaLink* link = SoleUnmarkedLink(this);
    return link != nullptr && link->GetEndNode() == this ? link : nullptr;
}

// Smallest |dy/dx| among the links without bin; on equal keys the earlier link in list order.
VostaLink* Node::FlattestLink()
{
    VostaLink* best = nullptr;
    double bestKey = 0.0;
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        VostaLink* link = it.item();
        if (link->GetBin())
        {
            continue;
        }
        Node* far = link->OtherEnd(this);
        double dx = static_cast<double>(static_cast<WideCoord>(far->_x) - _x);
        double dy = static_cast<double>(static_cast<WideCoord>(far->_y) - _y);
        double key = dx != 0.0 ? std::fabs(dy / dx) : KEY_VERTICAL;
        if (best == nullptr || key < bestKey)
        {
            best = link;
            bestKey = key;
        }
    }
    return best;
}

// The first link that continues prev head to tail within prev's graph.
VostaLink* Node::ContinueSameGraph(VostaLink* prev)
{
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        VostaLink* link = it.item();
        if (link == prev || link->GetBin() || link->GetGraphNum() != prev->GetGraphNum())
        {
            continue;
        }
        bool afterIncoming = prev->GetEndNode() == this && link->GetEndNode() != this;
        bool afterOutgoing = prev->GetBeginNode() == this && link->GetBeginNode() != this;
        if (afterIncoming || afterOutgoing)
        {
            return link;
        }
    }
    return nullptr;
}

bool Node::HasLinkWithBin(bool binvalue) const
{
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        if (it.item()->GetBin() == binvalue)
        {
            return true;
        }
    }
    return false;
}

// Greatest signed dy/dx among the links whose bin equals binvalue; straight up ranks above every
// finite slope, straight down (and a zero-length direction) below; ties keep the earlier link.
VostaLink* Node::SteepestLink(bool binvalue)
{
    VostaLink* best = nullptr;
    WideCoord bestDx = 0;
    WideCoord bestDy = 0;
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        VostaLink* link = it.item();
        if (link->GetBin() != binvalue)
        {
            continue;
        }
        Node* far = link->OtherEnd(this);
        WideCoord dx = static_cast<WideCoord>(far->_x) - _x;
        WideCoord dy = static_cast<WideCoord>(far->_y) - _y;
        // dy / dx with dx >= 0; dx = 0 stands for straight up (dy > 0) or straight down.
        if (dx < 0)
        {
            dx = -dx;
            dy = -dy;
        }
        else if (dx == 0)
        {
            dy = dy > 0 ? 1 : -1;
        }
        if (best == nullptr || SlopeGreater(dx, dy, bestDx, bestDy))
        {
            best = link;
            bestDx = dx;
            bestDy = dy;
        }
    }
    return best;
}
