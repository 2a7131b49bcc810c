#include "link.h"

#include <cassert>

#include "node.h"

VostaLink::VostaLink() : beginnode(nullptr), endnode(nullptr), _winding(0), graphid(0)
{
    ResetFlags();
}

VostaLink::VostaLink(int graphnr, Node* begin, Node* end)
    : beginnode(nullptr), endnode(nullptr), _winding(0), graphid(0)
{
    assert(begin && end && "begin && end");
    ResetFlags();
    begin->InsertLink(this);
    end->InsertLink(this);
    beginnode = begin;
    endnode = end;
    if (graphnr != 0)
    {
        graphid = graphnr;
    }
}

VostaLink::VostaLink(Node* begin, Node* end) : VostaLink(0, begin, end) {}

VostaLink::~VostaLink()
{
    Detach();
}

Node* VostaLink::LowerEnd() const
{
    return beginnode->YCoord() < endnode->YCoord() ? beginnode : endnode;
}

Node* VostaLink::UpperEnd() const
{
    return beginnode->YCoord() > endnode->YCoord() ? beginnode : endnode;
}

VostaLink* VostaLink::NextAtNode(Node* node)
{
    assert((node == beginnode || node == endnode) && "node==beginnode || node==endnode");
    return node->OtherLink(this);
}

void VostaLink::StartAt(Node* node)
{
    if (node != beginnode)
    {
        Node* old = beginnode;
        beginnode = endnode;
        endnode = old;
    }
}

bool VostaLink::EndsCoincide(Coord marge) const
{
    return beginnode->CloseTo(*endnode, marge);
}

// Moves one end from oldnode to newnode with the list bookkeeping; oldnode is not deleted even
// when it is left without links (the caller decides).
void VostaLink::ReplaceNode(Node* oldnode, Node* newnode)
{
    if (beginnode == oldnode)
    {
        oldnode->EraseLink(this);
        newnode->InsertLink(this);
        beginnode = newnode;
    }
    else
    {
        endnode->EraseLink(this);
        newnode->InsertLink(this);
        endnode = newnode;
    }
}

// Unhooks from both ends; when they differ, keep absorbs the other end, which Absorb deletes.
// A node left without links (keep, or the single node of a loop) is for the caller to delete.
void VostaLink::Collapse(Node* keep)
{
    assert((keep == beginnode || keep == endnode) && "keep==beginnode || keep==endnode");
    beginnode->EraseLink(this);
    endnode->EraseLink(this);
    if (endnode != beginnode)
    {
        keep->Absorb(OtherEnd(keep));
    }
    beginnode = nullptr;
    endnode = nullptr;
}

// Each end forgets the link and dies with its last one. A loop whose node was entered only once
// is cleared on both sides before the node goes, so the end side never touches a deleted node.
void VostaLink::Detach()
{
    if (beginnode != nullptr)
    {
        Node* node = beginnode;
        beginnode = nullptr;
        node->EraseLink(this);
        if (node->LinkCount() == 0)
        {
            if (endnode == node)
            {
                endnode = nullptr;
            }
            delete node;
        }
    }
    if (endnode != nullptr)
    {
        Node* node = endnode;
        endnode = nullptr;
        node->EraseLink(this);
        if (node->LinkCount() == 0)
        {
            delete node;
        }
    }
}

void VostaLink::ResetFlags()
{
    _bin = 0;
    _inhole = 0;
    _holestart = 0;
    _group = 0;
    _leftA = 0;
    _rightA = 0;
    _leftB = 0;
    _rightB = 0;
    _mark = 0;
    _mark_or = 0;
    _bridge = 0;
    _mark_a_sub_b = 0;
    _mark_b_sub_a = 0;
    _mark_and = 0;
    _mark_exor = 0;
}

// A mark is set exactly where the operation's membership differs between the two sides.
void VostaLink::SetOperationMarks()
{
    bool la = _leftA;
    bool lb = _leftB;
    bool ra = _rightA;
    bool rb = _rightB;
    _mark_or = ((la || lb) != (ra || rb)) ? 1 : 0;
    _mark_and = ((la && lb) != (ra && rb)) ? 1 : 0;
    _mark_exor = ((la != lb) != (ra != rb)) ? 1 : 0;
    _mark_a_sub_b = ((la && !lb) != (ra && !rb)) ? 1 : 0;
    _mark_b_sub_a = ((lb && !la) != (rb && !ra)) ? 1 : 0;
}

bool VostaLink::IsMarkedFor(int operation) const
{
    switch (operation)
    {
        case OPER_OR:
            return _mark_or;
        case OPER_AND:
            return _mark_and;
        case OPER_EXOR:
            return _mark_exor;
        case OPER_A_SUB_B:
            return _mark_a_sub_b;
        case OPER_B_SUB_A:
            return _mark_b_sub_a;
        default:  // an int code: every other value has no mark
            return false;
    }
}

bool VostaLink::HasNoOperationMark() const
{
    return !(_mark_or || _mark_and || _mark_exor || _mark_a_sub_b || _mark_b_sub_a);
}

// The side below a non-vertical link: the right side when it runs toward greater x, else the
// left side (also for a vertical link).
bool VostaLink::LowerSideOutside(int operation) const
{
    bool towardGreaterX = beginnode->XCoord() < endnode->XCoord();
    bool a = towardGreaterX ? _rightA : _leftA;
    bool b = towardGreaterX ? _rightB : _leftB;
    switch (operation)
    {
        case OPER_OR:
            return !a && !b;
        case OPER_AND:
            return !(a && b);
        case OPER_EXOR:
            return a == b;
        case OPER_A_SUB_B:
            return !(a && !b);
        case OPER_B_SUB_A:
            return !(b && !a);
        default:  // an int code: no other operation has a result area
            return false;
    }
}
