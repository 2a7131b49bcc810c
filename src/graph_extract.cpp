// Boolean extraction: the links that bound the result of one operation are walked into closed
// contours, holes are recognised and joined to the contour above them, and every contour is moved
// into a result graph of its own.
#include "graph.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "graph_list.h"
#include "link.h"
#include "node.h"

namespace
{

// The walk leaves a node for a copy of it when the node joins more than the two links of this
// passage, so that contours which touch in a point end up with nodes of their own.
void DetachPassage(Node* node, VostaLink* in, VostaLink* out)
{
    Node* copy = new Node(*node);
    in->ReplaceNode(node, copy);
    out->ReplaceNode(node, copy);
}

// True when the contour that arrived over link at the first node closes over the first link
// rather than leaving over candidate: the first link is the sharper right turn (ties close).
// NextContourLink never sees the first link, because it is taken already.
bool ClosesAtFirstNode(VostaLink* link, VostaLink* firstlink, VostaLink* candidate)
{
    return link->CompareTurns(firstlink, candidate) != TURN_RIGHT;
}

}  // namespace

// The whole boolean operation on a prepared graph; result contours are appended to result.
void Graph::PerformOperation(int op, GraphList* result)
{
    EngineInfo("Performing Operation");
    EngineInfo("Extract simples first ");

    DeleteUnmarkedLinks(op);

    try
    {
        CollectAllContours(op, true);
    }
    catch (const Bool_Engine_Error& error)
    {
        // Reported by CollectAllContours already; this graph yields nothing. Internal faults go on.
        if (error.FatalFlag() != 0)
        {
            throw;
        }
        return;
    }

    EngineInfo("Linking Holes");
    if (LinkCount() == 0)
    {
        return;
    }

    if (BeamPass(LINK_HOLES) != 0)
    {
        // A bridge splits the link above its hole at the point straight above the hole's top:
        // a piece of length zero goes (its nodes lie on one point). Shorter pieces stay: removing
        // every link up to a unit long would also collapse a link of two units cut in two, and
        // move its end onto the bridge, away from the contours it meets.
        RemoveZeroLengthLinks(0);
        EngineInfo("extract simples last");
        CollectAllContours(op, false);
    }

    SplitByGraphId(result);
}

// Walks every link into a contour, highest contour first, numbering the contours 1, 2, 3, ...
// An open chain (reported by Collectgraph) is deleted afterwards, so that only closed contours
// remain in the graph.
void Graph::CollectAllContours(int op, bool detectHoles)
{
    if (LinkCount() == 0)
    {
        return;
    }
    ClearMarks();

    DL_Iter<VostaLink> iter(_links);
    iter.mergesort(TopFirstOrder);
    iter.tohead();

    try
    {
        int number = 1;
        for (Node* start = NextTopNode(&iter); start != nullptr; start = NextTopNode(&iter))
        {
            Collectgraph(start, op, detectHoles, number);
            ++number;
        }
    }
    catch (const Bool_Engine_Error& error)
    {
        if (error.FatalFlag() != 0)
        {
            throw;  // reported by the fatal report already
        }
        EngineError(error.Description(), "error");
        throw Bool_Engine_Error(error);
    }

    // Collectgraph marks the first link of a chain that did not close; the whole chain goes.
    std::vector<int> open;
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        if (iter.item()->GetMark())
        {
            open.push_back(iter.item()->GetGraphNum());
        }
    }
    if (open.empty())
    {
        return;
    }
    iter.tohead();
    while (!iter.hitroot())
    {
        VostaLink* link = iter.item();
        if (std::find(open.begin(), open.end(), link->GetGraphNum()) != open.end())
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

// Walks one contour from start, taking the sharpest right turn at every junction, so that the
// result area stays on the right: outer contours run clockwise, holes anticlockwise.
void Graph::Collectgraph(Node* start, int op, bool detectHoles, int graphid)
{
    VostaLink* link = start->FlattestLink();
    if (link == nullptr)
    {
        char text[Bool_Engine_Error::TEXT_SIZE];
        std::snprintf(text, sizeof text,
                      detectHoles
                          ? "no NON flat link Collectgraph for operation at %15.3lf , %15.3lf"
                          : "no NON flat link Collectgraph at %15.3lf , %15.3lf",
                      static_cast<double>(start->XCoord()), static_cast<double>(start->YCoord()));
        throw Bool_Engine_Error(text, "Error", 9, 0);
    }
    link->SetBinOn();

    // Judged on the link as stored, before StartAt may turn it.
    const bool hole = detectHoles && link->LowerSideOutside(op);

    // An outer contour starts at the left end of its top link, a hole at the right end.
    Node* other = link->OtherEnd(start);
    Turn retry;
    if (hole)
    {
        retry = TURN_LEFT;
        if (other->XCoord() > start->XCoord())
        {
            start = other;
        }
    }
    else
    {
        retry = TURN_RIGHT;
        if (other->XCoord() < start->XCoord())
        {
            start = other;
        }
    }

    link->StartAt(start);
    Node* const first = start;
    VostaLink* const firstlink = link;
    Node* current = link->GetEndNode();

    if (hole)
    {
        link->SetHoleStart(1);
    }
    if (detectHoles)
    {
        link->SetInHole(hole);
    }
    link->SetGraphNum(graphid);

    Node* prev = current;
    while (link != nullptr)
    {
        VostaLink* next = current->NextContourLink(link, TURN_RIGHT);
        if (next == nullptr && !current->CloseTo(*first, 1))
        {
            EngineError("no next (endpoint != beginpoint)", "graph");
            next = current->NextContourLink(link, retry);
        }
        if (next != nullptr && current == first && ClosesAtFirstNode(link, firstlink, next))
        {
            next = nullptr;
        }
        prev = current;

        if (next != nullptr)
        {
            next->StartAt(prev);
            next->SetBinOn();
            current = next->GetEndNode();
            if (prev->LinkCount() > 2)
            {
                DetachPassage(prev, link, next);
            }
            if (detectHoles)
            {
                next->SetInHole(hole);
            }
            next->SetGraphNum(graphid);
        }
        else if (prev == first && prev->LinkCount() > 2)
        {
            // Back at the first node: the closed contour leaves the other links there.
            DetachPassage(prev, link, firstlink);
        }
        link = next;
    }

    // A walk that ends at another node than its first (even one at the same place) leaves an
    // open chain, which is no polygon: it is reported, and CollectAllContours deletes it.
    if (prev != first)
    {
        EngineError("probleem", "graph");
        firstlink->SetMarkOn();
    }
}

// Moves the links into one new graph per graphid, appended to result in ascending graphid.
void Graph::SplitByGraphId(GraphList* result)
{
    if (LinkCount() == 0)
    {
        return;
    }
    DL_Iter<VostaLink> iter(_links);
    iter.mergesort(GraphIdOrder);
    iter.tohead();

    Graph* newest = nullptr;
    int number = 0;
    while (!iter.hitroot())
    {
        VostaLink* link = iter.item();
        if (newest == nullptr || link->GetGraphNum() != number)
        {
            number = link->GetGraphNum();
            std::unique_ptr<Graph> graph(new Graph());
            result->insend(graph.get());
            newest = graph.release();
        }
        iter.remove();
        newest->AddLink(link);
    }
}
