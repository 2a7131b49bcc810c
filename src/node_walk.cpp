// Contour-walk queries of a node: the next link of a walk and whether a vertex is redundant.
#include "node.h"

#include <cassert>

#include "line.h"

// Head-to-tail walk with a local iterator, which leaves g_NodeLinkIter free for the caller; on a
// CompareTurns tie the earlier candidate in list order stays.
VostaLink* Node::NextContourLink(VostaLink* prev, Turn side)
{
    assert(prev && "prev");
    Node* origin = prev->OtherEnd(this);

    if (_links->count() == 2)
    {
        VostaLink* head = _links->frontitem();
        VostaLink* next = head == prev ? _links->backitem() : head;
        return next->GetBin() ? nullptr : next;
    }

    VostaLink* best = nullptr;
    VostaLink* parallel = nullptr;
    DL_Iter<VostaLink> walk(_links);
    for (walk.tohead(); !walk.hitroot(); walk++)
    {
        VostaLink* candidate = walk.item();
        if (candidate->GetBin() || candidate == prev)
        {
            continue;
        }
        // A link back to the node the walk came from is only a last resort; the latest one wins.
        if (candidate->OtherEnd(this) == origin)
        {
            parallel = candidate;
            continue;
        }
        if (best == nullptr)
        {
            best = candidate;
        }
        else if (prev->CompareTurns(best, candidate) == side)
        {
            best = candidate;
        }
    }
    return best ? best : parallel;
}

namespace
{

// Holds a link whose ends were set raw and clears them on every exit (also when the line code
// throws), so the link's destructor touches no node.
class DetachedLink
{
public:
    DetachedLink() = default;
    ~DetachedLink() { link.SetEnds(nullptr, nullptr); }
    DetachedLink(const DetachedLink&) = delete;
    DetachedLink& operator=(const DetachedLink&) = delete;

    VostaLink link;
};

}  // namespace

// Tested in order: prev near next, prev near this, this on the line prev -> next, prev on the
// line next -> this. Both lines use one temporary link that no node lists.
bool Node::LiesInline(Node* prev, Node* next, Coord marge)
{
    assert(prev && next && "prev && next");
    if (prev->CloseTo(*next, marge))
    {
        return true;
    }
    if (prev->CloseTo(*this, marge))
    {
        return true;
    }

    const double margin = static_cast<double>(marge);
    double distance = 0.0;
    DetachedLink temporary;
    Line line;

    temporary.link.SetEnds(prev, next);
    line.Bind(&temporary.link);
    if (line.SideOfPoint(this, distance, margin) == POINT_ON_LINE)
    {
        return true;
    }

    // this at next's position lies on any line through next; the line next -> this would have no
    // length (rounding of the distance above may have hidden that when marge is 0).
    if (next->XCoord() == XCoord() && next->YCoord() == YCoord())
    {
        return true;
    }
    temporary.link.SetEnds(next, this);
    line.Bind(&temporary.link);
    return line.SideOfPoint(prev, distance, margin) == POINT_ON_LINE;
}
