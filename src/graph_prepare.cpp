// Graph preparation: the fixed sequence of steps that turns a merged graph into a planar graph
// whose links carry their side flags and operation marks, without duplicate links and without
// links that bound no result.
#include "graph.h"

#include <cassert>

#include "link.h"
#include "node.h"

namespace
{
// Removes and deletes every link of the list for which drop(link) holds; deleting a link detaches
// it from its nodes and deletes a node left without links.
template <class Predicate>
void DeleteLinksWhere(DL_List<VostaLink>* links, Predicate drop)
{
    DL_Iter<VostaLink> iter(links);
    iter.tohead();
    while (!iter.hitroot())
    {
        VostaLink* link = iter.item();
        if (drop(link))
        {
            iter.remove();
            delete link;
        }
        else
        {
            iter++;
        }
    }
}
}  // namespace

// Planarises the graph, labels every link and prunes what bounds no result. With
// windingByDirection the winding numbers count every link by its own direction (crossing a link
// that runs toward growing x, or straight down, downward adds one), so that an outline winds
// positively around the area on the right of its links and negatively around an area on their
// left; the engine's winding rule must be on.
void Graph::Prepare(bool windingByDirection)
{
    assert(g_ActiveEngine && "g_ActiveEngine");

    EngineInfo("Intersection");
    CalculateCrossings(g_ActiveEngine->InternalMarge());

    ClearMarks();

    EngineInfo("Set group A/B Flags");
    if (windingByDirection)
        SetWindingByDirection();
    else if (g_ActiveEngine->UseWindingSetting())
        BeamPass(SET_WINDING);
    BeamPass(SET_GROUP_FLAGS);

    EngineInfo("Set operation Flags");
    SetOperationFlags();

    // The side-flag pass marked the second link of every pair that joins the same two nodes,
    // after passing its side information on to the first.
    EngineInfo("Remove doubles");
    DeleteLinksWhere(_links, [](VostaLink* link) { return link->GetMark(); });

    EngineInfo("Remove inlinks");
    RemoveInlinks();

    EngineInfo("Finished prepare graph");
}

// The winding flag of every link from its direction: the pieces of a split link keep the
// direction of the link they came from.
void Graph::SetWindingByDirection()
{
    DL_Iter<VostaLink> iter(_links);
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        VostaLink* link = iter.item();
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        const bool right =
            e->XCoord() == b->XCoord() ? e->YCoord() < b->YCoord() : e->XCoord() > b->XCoord();
        link->SetWinding(right ? 1 : 0);
    }
}

// Derives the five operation marks of every link from its side flags.
void Graph::SetOperationFlags()
{
    DL_Iter<VostaLink> iter(_links);
    for (iter.tohead(); !iter.hitroot(); iter++)
        iter.item()->SetOperationMarks();
}

// Deletes every link with the same A and B membership on both sides: it bounds no result.
void Graph::RemoveInlinks()
{
    DeleteLinksWhere(_links, [](VostaLink* link) { return link->HasNoOperationMark(); });
}
