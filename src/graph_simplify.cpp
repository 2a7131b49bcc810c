// Link simplification: links whose ends coincide within the tolerance are collapsed, and runs of
// consecutive links on one straight line (within the tolerance) become one link.
#include "graph.h"

#include <algorithm>

#include "engine.h"
#include "link.h"
#include "node.h"

namespace
{

// True when link and one other link form a closed contour of their own: two links between the
// same two nodes, which enclose no area.
VostaLink* TwinOfTwoLinkContour(VostaLink* link)
{
    Node* begin = link->GetBeginNode();
    Node* end = link->GetEndNode();
    if (begin->LinkCount() != 2 || end->LinkCount() != 2)
    {
        return nullptr;
    }
    VostaLink* other = begin->OtherLink(link);
    if (other == nullptr || other != end->OtherLink(link))
    {
        return nullptr;
    }
    return other;
}

}  // namespace

Coord Graph::SimplifyTolerance()
{
    const Coord grid = g_ActiveEngine->GridSetting();
    const Coord marge = g_ActiveEngine->InternalMarge();
    return std::max<Coord>(1, std::min(grid, marge));
}

// Removes zero-length links and merges collinear runs; true when anything changed. A run never
// grows onto its own other end, and a contour that collapses to nothing is deleted.
bool Graph::Simplify(Coord marge)
{
    DL_Iter<VostaLink> iter(_links);
    int n = LinkCount();
    ClearMarks();
    iter.tohead();
    if (iter.hitroot())
    {
        return false;
    }
    const int group = iter.item()->GetGroup() != 0 ? GROUP_B : GROUP_A;
    bool changed = false;

    // Removes the current link; the walk goes on with the one after it (the head at the end).
    auto removeCurrent = [&](VostaLink* link)
    {
        iter.remove();
        delete link;
        if (iter.hitroot())
        {
            iter.tohead();
        }
        changed = true;
        n = LinkCount();
    };

    while (n > 0 && !iter.hitroot())
    {
        --n;
        VostaLink* link = iter.item();

        // Taken into a run earlier.
        if (link->GetMark())
        {
            removeCurrent(link);
            continue;
        }

        // A link from a node to itself, or one of two links that form a contour of their own:
        // the contour has collapsed.
        if (link->GetBeginNode() == link->GetEndNode())
        {
            removeCurrent(link);
            continue;
        }
        if (VostaLink* twin = TwinOfTwoLinkContour(link))
        {
            twin->SetMarkOn();
            removeCurrent(link);
            continue;
        }

        // Zero length: the begin node absorbs the end node.
        if (link->EndsCoincide(marge))
        {
            Node* keep = link->GetBeginNode();
            link->Collapse(keep);
            if (keep->LinkCount() == 0)
            {
                delete keep;  // Collapse leaves a node without links to its caller
            }
            removeCurrent(link);
            continue;
        }

        // Grow a run of inline links around this one.
        link->SetMarkOn();
        Node* first = link->GetBeginNode();
        Node* last = link->GetEndNode();
        bool grown = true;
        while (grown)
        {
            grown = false;
            VostaLink* p = first->SoleUnmarkedIncoming();
            if (p != nullptr)
            {
                Node* c = p->GetBeginNode();
                if (c != last && c->LiesInline(first, last, marge))
                {
                    p->SetMarkOn();
                    first = c;
                    grown = true;
                }
            }
            VostaLink* q = last->SoleUnmarkedOutgoing();
            if (q != nullptr)
            {
                Node* c = q->GetEndNode();
                if (c != first && c->LiesInline(first, last, marge))
                {
                    q->SetMarkOn();
                    last = c;
                    grown = true;
                }
            }
            if (grown)
            {
                changed = true;
            }
        }

        if (first == link->GetBeginNode() && last == link->GetEndNode())
        {
            link->ClearMarkAndBin();
            iter++;
            if (iter.hitroot())
            {
                iter.tohead();
            }
            continue;
        }

        // Replace the run by one link at the end of the list. The new link is made before the old
        // one goes, so that no run end can lose its last link in between.
        VostaLink* merged = new VostaLink(link->GetGraphNum(), first, last);
        merged->SetGroup(group);
        iter.insend(merged);
        removeCurrent(link);
    }
    return changed;
}
