// Contour orientation: clockwise (Y up) means the enclosed area lies right of every link, so the
// flattest link at the highest point runs towards larger X.
#include "graph.h"

#include <cassert>
#include <cstdio>

#include "link.h"
#include "node.h"

// Reverses every link when the contour runs anticlockwise. The links must already be directed
// consistently along the contour; only the flattest link at the top node is looked at.
void Graph::MakeClockWise()
{
    if (LinkCount() == 0)
    {
        return;
    }
    ClearMarks();

    Node* top = nullptr;
    {
        DL_Iter<VostaLink> iter(_links);
        iter.mergesort(TopFirstOrder);
        iter.tohead();
        top = NextTopNode(&iter);
    }
    VostaLink* link = top != nullptr ? top->FlattestLink() : nullptr;
    if (link == nullptr)
    {
        char text[Bool_Engine_Error::TEXT_SIZE];
        const double x = top != nullptr ? static_cast<double>(top->XCoord()) : 0.0;
        const double y = top != nullptr ? static_cast<double>(top->YCoord()) : 0.0;
        std::snprintf(text, sizeof text, "no NON flat link MakeClockWise at %15.3lf , %15.3lf", x,
                      y);
        throw Bool_Engine_Error(text, "Error", 9, 0);
    }

    // A vertical link (equal X) leaves the contour as it is.
    if (link->GetBeginNode() == top)
    {
        if (link->GetEndNode()->XCoord() < top->XCoord())
        {
            ReverseAllLinks();
        }
    }
    else if (link->GetBeginNode()->XCoord() > top->XCoord())
    {
        ReverseAllLinks();
    }
}

// Directs every link along the contour the way the first link of the list runs. Every node must
// have exactly two links; the walk stops at a node that has not.
void Graph::AlignLinkDirections()
{
    const int count = LinkCount();
    if (count == 0)
    {
        return;
    }
    VostaLink* link = FirstLink();
    Node* node = link->GetBeginNode();
    for (int i = 0; i < count; ++i)
    {
        node = link->OtherEnd(node);
        assert(node->LinkCount() == 2 && "every node of the contour has two links");
        if (node->LinkCount() != 2)
        {
            return;
        }
        link = node->OtherLink(link);
        if (link->GetBeginNode() != node)
        {
            link->SetEnds(link->GetEndNode(), link->GetBeginNode());
        }
    }
}
