// Contour smoothing: vertices that make a single closed contour deviate from a straight course by
// no more than the aber are removed, zero-length links and collinear vertices go, and small notches
// are cut off at the crossing of the neighbouring edges. Every change deletes one link.
#include "graph.h"

#include <cmath>
#include <unordered_set>

#include "line.h"
#include "link.h"
#include "node.h"

namespace
{

// The two vertex removals on a link from begin to end. Either way the link is unhooked from both
// nodes and left for the caller to delete.
void RemoveBegin(VostaLink* link)
{
    link->Collapse(link->GetEndNode());
}
void RemoveEnd(VostaLink* link)
{
    link->Collapse(link->GetBeginNode());
}

// Removes a vertex of link that lies on link's own line (a collinear vertex or a reversal): its
// begin when the previous vertex lies on the line, else its end when the next one does. The link
// is then unhooked and left for the caller to delete; false when neither vertex lies on the line.
bool RemoveCollinearVertex(Line& line, VostaLink* link, Node* previousNode, Node* nextNode)
{
    double distance = 0.0;
    line.Bind(link);
    line.CalculateLineParameters();
    if (line.LocatePoint(previousNode, distance, 0.0) == POINT_ON_LINE)
    {
        RemoveBegin(link);
        return true;
    }
    if (line.LocatePoint(nextNode, distance, 0.0) == POINT_ON_LINE)
    {
        RemoveEnd(link);
        return true;
    }
    return false;
}

// Cuts a notch of link at the line `at` of one neighbouring link: where the line `other` of the
// other neighbour crosses `at` within at's segment, the vertex `moved` goes to that crossing and
// cut removes link's other vertex; otherwise fallback removes moved.
void CutNotch(VostaLink* link, Line& at, Line& other, Node* moved, void (*cut)(VostaLink*),
              void (*fallback)(VostaLink*), Node& crossing)
{
    double distance = 0.0;
    if (at.ComputeCrossing(&crossing, &other) &&
        at.LocatePoint(&crossing, distance, 0.0) == POINT_ON_SEGMENT)
    {
        static_cast<LPoint&>(*moved) = crossing;
        cut(link);
    }
    else
    {
        fallback(link);
    }
}

}  // namespace

// One smoothing step over the whole contour; true when at least one link was deleted.
bool Graph::Smoothen(Coord aber)
{
    if (LinkCount() <= 3)
    {
        return false;
    }
    // A negative deviation allows nothing, like 0.
    if (aber < 0)
    {
        aber = 0;
    }
    const Coord mergeLength = g_ActiveEngine->InternalMaxLineMerge();
    const double margin = static_cast<double>(aber);

    // Scratch objects, made once per call.
    Node crossing;
    ScratchLine chordBefore;
    ScratchLine chordAfter;
    Line previousLine;
    Line nextLine;
    Line currentLine;
    bool changed = false;
    bool pending = false;
    double distance = 0.0;

    DL_Iter<VostaLink> it(_links);

    // Phase 1: one walk around the contour removing zero-length links, collinear vertices and
    // exact reversals. The walk follows the contour, not the list: a removed link leaves its
    // nodes at once (as its deletion would), and the list lets go of all of them in one pass
    // afterwards, so that the walk stays linear in the contour's length.
    {
        it.tohead();
        int n = LinkCount();
        int left = n;
        std::unordered_set<VostaLink*> removed;
        VostaLink* current = it.item();
        VostaLink* following = current->NextAtNode(current->GetEndNode());
        while (n > 0)
        {
            if (pending)
            {
                current->Detach();
                removed.insert(current);
                --left;
                changed = true;
                pending = false;
                current = following;
                --n;
                if (left < 3)
                {
                    break;
                }
            }
            Node* begin = current->GetBeginNode();
            Node* end = current->GetEndNode();
            if (begin->WithinDistance(*end, 1))
            {
                following = current->NextAtNode(end);
                if (following == nullptr)
                {
                    break;  // not a contour with two links at every node
                }
                begin->Absorb(end);
                pending = true;
                continue;
            }
            VostaLink* before = current->NextAtNode(begin);
            VostaLink* after = current->NextAtNode(end);
            if (before == nullptr || after == nullptr)
            {
                break;  // not a contour with two links at every node
            }
            Node* previousNode = before->OtherEnd(begin);
            Node* nextNode = after->OtherEnd(end);
            following = after;
            if (RemoveCollinearVertex(currentLine, current, previousNode, nextNode))
            {
                pending = true;
                continue;
            }
            current = following;
            --n;
        }
        for (it.tohead(); !removed.empty() && !it.hitroot();)
        {
            VostaLink* link = it.item();
            if (removed.erase(link) != 0)
            {
                it.remove();
                delete link;
            }
            else
            {
                it++;
            }
        }
    }
    if (LinkCount() < 3)
    {
        return changed;
    }

    // Phase 2: shortest links first, removing small deviations and notches. After every change
    // the list is sorted again, so the shortest remaining link is always examined first.
    pending = false;
    int n = LinkCount();
    it.mergesort(ShortestFirstOrder);
    it.tohead();
    while (n > 0)
    {
        if (pending)
        {
            VostaLink* done = it.item();
            it.remove();
            delete done;
            changed = true;
            pending = false;
            it.mergesort(ShortestFirstOrder);
            it.tohead();
            n = LinkCount();
            if (n < 3)
            {
                break;
            }
        }
        VostaLink* current = it.item();
        Node* begin = current->GetBeginNode();
        Node* end = current->GetEndNode();
        VostaLink* previousLink = current->NextAtNode(begin);
        VostaLink* nextLink = current->NextAtNode(end);
        if (previousLink == nullptr || nextLink == nullptr)
        {
            break;  // not a contour with two links at every node
        }
        Node* previousNode = previousLink->OtherEnd(begin);
        Node* nextNode = nextLink->OtherEnd(end);

        // Zero length.
        if (begin->WithinDistance(*end, 1))
        {
            begin->Absorb(end);
            pending = true;
            continue;
        }
        previousLine.Bind(previousLink);
        previousLine.CalculateLineParameters();
        nextLine.Bind(nextLink);
        nextLine.CalculateLineParameters();

        // Close neighbours.
        if (end->WithinDistance(*previousNode, aber))
        {
            RemoveBegin(current);
            pending = true;
            continue;
        }
        if (begin->WithinDistance(*nextNode, aber))
        {
            RemoveEnd(current);
            pending = true;
            continue;
        }

        // Chord test: a vertex within the aber of the chord that skips it, where the merged link
        // stays within the merge length. Of two candidates the one nearer its chord goes.
        double d1 = 0.0;
        double d2 = 0.0;
        Line* chord1 = chordBefore.Place(*previousNode, *end);
        const bool s1 = chord1->LocatePoint(begin, d1, margin) == POINT_ON_SEGMENT &&
                        end->WithinDistance(*previousNode, mergeLength);
        Line* chord2 = chordAfter.Place(*begin, *nextNode);
        const bool s2 = chord2->LocatePoint(end, d2, margin) == POINT_ON_SEGMENT &&
                        begin->WithinDistance(*nextNode, mergeLength);
        if (s1 || s2)
        {
            if (s1 && s2 ? std::fabs(d2) < std::fabs(d1) : s2)
            {
                RemoveEnd(current);
            }
            else
            {
                RemoveBegin(current);
            }
            pending = true;
            continue;
        }

        // Collinear vertex or reversal.
        if (RemoveCollinearVertex(currentLine, current, previousNode, nextNode))
        {
            pending = true;
            continue;
        }

        // Notch at the next link: begin lies on it; the previous link is extended to the crossing
        // when that lies on the next link, otherwise end goes.
        if (nextLine.LocatePoint(begin, distance, margin) == POINT_ON_SEGMENT)
        {
            CutNotch(current, nextLine, previousLine, end, RemoveBegin, RemoveEnd, crossing);
            pending = true;
            continue;
        }
        // Notch at the previous link, mirrored.
        if (previousLine.LocatePoint(end, distance, margin) == POINT_ON_SEGMENT)
        {
            CutNotch(current, previousLine, nextLine, begin, RemoveEnd, RemoveBegin, crossing);
            pending = true;
            continue;
        }

        --n;
        it++;
        if (it.hitroot())
        {
            break;
        }
    }
    return changed;
}
