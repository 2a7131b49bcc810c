// Crossing calculation: snapping close nodes together, the node-on-link and intersection sweeps,
// and the driver that runs one sweep of the scan beam over a graph.
#include "graph.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "link.h"
#include "node.h"
#include "scanbeam.h"

namespace
{
// Bound on the rounds of CalculateCrossings; a round that changes nothing ends it earlier.
const int kMaxCrossingRounds = 8;
// Smallest distance at which CalculateCrossings merges nodes (see there).
const Coord kShortestSnap = 2;

/// One link as geometry: its two end positions in a fixed order, and its group.
struct SegmentKey
{
    Coord x0, y0, x1, y1;
    int group;

    bool operator<(const SegmentKey& o) const
    {
        if (x0 != o.x0)
            return x0 < o.x0;
        if (y0 != o.y0)
            return y0 < o.y0;
        if (x1 != o.x1)
            return x1 < o.x1;
        if (y1 != o.y1)
            return y1 < o.y1;
        return group < o.group;
    }
    bool operator==(const SegmentKey& o) const
    {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && group == o.group;
    }
};

/// The segment a link covers, its ends in a fixed order, with its group.
SegmentKey KeyOf(const VostaLink* link)
{
    const Node* a = link->GetBeginNode();
    const Node* b = link->GetEndNode();
    if (b->XCoord() < a->XCoord() || (b->XCoord() == a->XCoord() && b->YCoord() < a->YCoord()))
        std::swap(a, b);
    return {a->XCoord(), a->YCoord(), b->XCoord(), b->YCoord(), link->GetGroup()};
}

/// The set of segments (with their groups) that the links of the list cover, without regard to
/// direction, order or repetition.
std::vector<SegmentKey> Geometry(DL_List<VostaLink>* links)
{
    std::vector<SegmentKey> keys;
    keys.reserve(static_cast<std::size_t>(links->count()));
    DL_Iter<VostaLink> iter(links);
    for (iter.tohead(); !iter.hitroot(); iter++)
        keys.push_back(KeyOf(iter.item()));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::uintptr_t AddressOf(const VostaLink* link)
{
    return reinterpret_cast<std::uintptr_t>(link);
}

/// Adds every link at the node.
void NoteLinksAt(Node* node, LinkAddresses* made)
{
    DL_Iter<VostaLink> at(node->GetLinkList());
    for (at.tohead(); !at.hitroot(); at++)
        made->push_back(AddressOf(at.item()));
}

/// Adds the count links that a pass has just made and every link at their ends, the links they
/// were split from among them: a pass puts the pieces at the head of the list.
void NoteNewLinks(DL_List<VostaLink>* links, int count, LinkAddresses* made)
{
    DL_Iter<VostaLink> iter(links);
    iter.tohead();
    for (int i = 0; i < count && !iter.hitroot(); ++i, iter++)
    {
        NoteLinksAt(iter.item()->GetBeginNode(), made);
        NoteLinksAt(iter.item()->GetEndNode(), made);
    }
}

/// The links that a pass of this round must look at again: those that a step of the previous
/// round or of this one made or changed. Every other link stood as it is, with the same nodes at
/// the same places, through the whole previous round, and so did every node that is an end of no
/// changed link, so each pass of the previous round tested their pairs as it would now.
LinkSelection ChangedLinks(DL_List<VostaLink>* links, const LinkAddresses& before,
                           LinkAddresses now)
{
    std::sort(now.begin(), now.end());
    std::vector<const VostaLink*> changed;
    DL_Iter<VostaLink> iter(links);
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        const std::uintptr_t address = AddressOf(iter.item());
        if (std::binary_search(before.begin(), before.end(), address) ||
            std::binary_search(now.begin(), now.end(), address))
            changed.push_back(iter.item());
    }
    return LinkSelection(std::move(changed));
}

/// Adds the links at both ends of every zero-length link: collapsing it moves them to one node.
void NoteZeroLengthEnds(DL_List<VostaLink>* links, LinkAddresses* moved)
{
    DL_Iter<VostaLink> iter(links);
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        const VostaLink* link = iter.item();
        Node* ends[2] = {link->GetBeginNode(), link->GetEndNode()};
        if (ends[0]->XCoord() != ends[1]->XCoord() || ends[0]->YCoord() != ends[1]->YCoord())
            continue;
        for (Node* end : ends)
            NoteLinksAt(end, moved);
    }
}

// Above this many links at one node the search for a pair there costs more than the sort below.
const int kPairSearchDegree = 16;

/// Whether some link may have a partner of its group and polygon running the other way between
/// the same two nodes (true also where a node has too many links to look). Most rounds make no
/// such pair, and looking at each node's few links is far cheaper than sorting all of them.
bool MayHaveOppositePair(DL_List<VostaLink>* links)
{
    DL_Iter<VostaLink> iter(links);
    for (iter.tohead(); !iter.hitroot(); iter++)
    {
        const VostaLink* link = iter.item();
        Node* begin = link->GetBeginNode();
        const Node* end = link->GetEndNode();
        if (begin->LinkCount() > kPairSearchDegree)
            return true;
        DL_Iter<VostaLink> at(begin->GetLinkList());
        for (at.tohead(); !at.hitroot(); at++)
        {
            const VostaLink* other = at.item();
            if (other != link && other->GetBeginNode() == end && other->GetEndNode() == begin &&
                other->GetGroup() == link->GetGroup() &&
                other->GetGraphNum() == link->GetGraphNum())
                return true;
        }
    }
    return false;
}

/// Deletes the links that cancel each other: of the links of one group and one polygon (graphid)
/// that join the same two nodes, as many are taken out in each direction as run the other way.
/// Such a pair adds nothing to any winding number or parity on either side, so the side flags and
/// every result stay as they were; left in, each pair is split again at every node put on it, and
/// bundles of them double with every pass where nodes cluster within the snapping distance.
/// Returns whether a link was deleted.
bool RemoveOppositePairs(DL_List<VostaLink>* links)
{
    if (!MayHaveOppositePair(links))
        return false;
    struct Entry
    {
        const Node* lo;
        const Node* hi;
        int group;
        int graphid;
        bool forward;
        VostaLink* link;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(links->count()));
    {
        DL_Iter<VostaLink> iter(links);
        for (iter.tohead(); !iter.hitroot(); iter++)
        {
            VostaLink* link = iter.item();
            const Node* b = link->GetBeginNode();
            const Node* e = link->GetEndNode();
            const bool forward = std::less<const Node*>()(b, e);
            entries.push_back({forward ? b : e, forward ? e : b, link->GetGroup(),
                               link->GetGraphNum(), forward, link});
        }
    }
    auto key = [](const Entry& x) { return std::make_tuple(x.lo, x.hi, x.group, x.graphid); };
    std::sort(entries.begin(), entries.end(),
              [&](const Entry& x, const Entry& y)
              { return std::less<decltype(key(x))>()(key(x), key(y)); });

    std::unordered_set<VostaLink*> cancelled;
    for (std::size_t i = 0; i < entries.size();)
    {
        std::size_t j = i;
        std::vector<VostaLink*> forward, backward;
        for (; j < entries.size() && key(entries[j]) == key(entries[i]); ++j)
            (entries[j].forward ? forward : backward).push_back(entries[j].link);
        const std::size_t pairs = std::min(forward.size(), backward.size());
        for (std::size_t k = 0; k < pairs; ++k)
        {
            cancelled.insert(forward[k]);
            cancelled.insert(backward[k]);
        }
        i = j;
    }
    if (cancelled.empty())
        return false;

    DL_Iter<VostaLink> iter(links);
    iter.tohead();
    while (!iter.hitroot())
    {
        VostaLink* link = iter.item();
        if (cancelled.count(link) != 0)
        {
            iter.remove();
            delete link;  // also deletes a node it leaves without links
        }
        else
        {
            iter++;
        }
    }
    return true;
}
}  // namespace

// Makes the graph planar: close nodes merged, nodes on links and crossings of links turned into
// shared nodes.
//
// One round of node passes, intersection and node merge is not always enough: splitting a link at
// a node within marge of it bends the link by up to marge, crossing nodes are truncated to the
// grid, and the final merge moves nodes again, each of which can bring a link across another or
// close to a node it does not pass through. So the round is repeated until it finds nothing to
// split and nothing to merge; the graph then satisfies what the passes test. A round can also
// leave the graph as it found it apart from coincident pieces: the node passes put a node on a
// link up to marge away, the merge joins only nodes closer than marge, and nodes exactly marge
// apart can be put on each other's links by one node pass and taken off again by the other (two
// nodes on both sides of a link at one x bend it into a piece across it, whose ends the turned
// pass finds marge away from nodes beside it). The same round would do the same again, so when
// the links cover the same segments as before, the merge takes in the nodes up to marge apart,
// which the node passes treat as on each other's links, and the rounds go on with that bound; if
// it has nothing to merge, or had that bound already, the repetition ends.
void Graph::CalculateCrossings(Coord marge, RoundScope scope)
{
    // Crossing nodes are truncated to the grid, up to one unit off in each coordinate. Merging
    // only nodes closer than one unit could not join such a node with the node it belongs with,
    // and the rounds below would split the same places again and again.
    Coord snap = std::max<Coord>(marge, kShortestSnap);

    EngineInfo("Node to Node");
    MergeCloseNodes(snap);
    // The merge joins distinct nodes at one position when both begin links; this also covers a
    // node that only ends links, since a zero-length link is fatal to its line.
    RemoveZeroLengthLinks(0);

    if (LinkCount() < 3)
        return;

    // The segments when this round began, and the links that the steps of the previous round and
    // of this one made or changed.
    std::vector<SegmentKey> geometry = Geometry(_links);
    LinkAddresses madeBefore, made;
    for (int round = 0; round < kMaxCrossingRounds; ++round)
    {
        const int before = LinkCount();
        // The first round looks at everything; a later one at what the previous one changed,
        // unless that is most of the graph, where the whole passes cost less.
        LinkSelection changed({});
        bool local = round > 0 && scope != RoundScope::Whole;
        if (local)
        {
            changed = ChangedLinks(_links, madeBefore, made);
            local = scope == RoundScope::Changed ||
                    changed.size() <= static_cast<std::size_t>(before) / 2;
        }
        bool fresh = true;
        auto select = [&]() -> const LinkSelection*
        {
            if (!local)
                return nullptr;
            if (!fresh)
                changed = ChangedLinks(_links, madeBefore, made);
            fresh = false;
            return &changed;
        };

        EngineInfo("Node to VostaLink 0");
        NodePass(false, select(), &made);
        RemoveOppositePairs(_links);

        // The node pass measures distances in y only; on the turned graph it measures them in the
        // x of the unturned graph, so nodes on vertical and steep links are found too.
        EngineInfo("Rotate -90");
        EngineInfo("Node to VostaLink -90");
        NodePass(true, select(), &made);
        RemoveOppositePairs(_links);
        EngineInfo("Rotate +90");

        EngineInfo("intersect");
        const int beforeIntersect = LinkCount();
        if (!local || !IntersectChanged(*select()))
            BeamPass(LINK_INTERSECT);
        NoteNewLinks(_links, LinkCount() - beforeIntersect, &made);
        const bool split = LinkCount() != before;

        // Crossing nodes may lie next to existing nodes or to each other; merging them also
        // removes the zero-length pieces between them.
        EngineInfo("Node to Node");
        const int merged = MergeCloseNodes(snap, &made);
        NoteZeroLengthEnds(_links, &made);
        const bool pruned = RemoveZeroLengthLinks(0);
        RemoveOppositePairs(_links);

        if (!split && merged == 0 && !pruned)
            break;
        std::vector<SegmentKey> after = Geometry(_links);
        if (after == geometry)
        {
            // The node passes take a node less than marge + 1 away as on a link.
            if (snap > marge)
                break;
            snap = marge + 1;
            if (MergeCloseNodes(snap, &made) == 0)
                break;
            NoteZeroLengthEnds(_links, &made);
            RemoveZeroLengthLinks(0);
            after = Geometry(_links);
        }
        geometry.swap(after);
        madeBefore.swap(made);
        made.clear();
        std::sort(madeBefore.begin(), madeBefore.end());
        madeBefore.erase(std::unique(madeBefore.begin(), madeBefore.end()), madeBefore.end());
    }
}

// Lets each node absorb the nodes that lie strictly within marge of it in both coordinates; the
// node first in LeftToRightOrder survives at its own position.
int Graph::MergeCloseNodes(Coord marge)
{
    return MergeCloseNodes(marge, nullptr);
}

int Graph::MergeCloseNodes(Coord marge, LinkAddresses* moved)
{
    int count = 0;
    ClearMarks();
    {
        DL_Iter<VostaLink> outer(_links);
        outer.keysort(LeftToRightKey);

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
                    if (moved != nullptr)
                        NoteLinksAt(other, moved);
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
    iter.keysort(LeftToRightKey);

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

// The index reads the turned coordinates, so no node moves; only where it cannot be built is the
// graph turned for the sweep and back (both turns are exact). The sweep looks at every pair.
void Graph::NodePass(bool turned, const LinkSelection* changed, LinkAddresses* made)
{
    if (_links->empty())
        return;
    const int before = LinkCount();
    if (PutNodesOnLinks(g_ActiveEngine->InternalMarge(), turned, changed))
    {
        NoteNewLinks(_links, LinkCount() - before, made);
        return;
    }
    if (turned)
        Rotate(false);
    SweepBeam(NODE_ON_LINK);
    // Before the turn back sorts the pieces away from the head.
    NoteNewLinks(_links, LinkCount() - before, made);
    if (turned)
        Rotate(true);
}

int Graph::BeamPass(BeamPassType type)
{
    // The node pass reports no steps; its grid form finds the same without walking the beam.
    if (type == NODE_ON_LINK && !_links->empty() &&
        PutNodesOnLinks(g_ActiveEngine->InternalMarge()))
        return 0;
    return SweepBeam(type);
}

namespace
{
// Visits the nodes of the sorted links in order: each node's links are taken in (TakeIn), then
// the beam moves to the next node and lets go of the links that end there (MoveTo). The last
// node's links have all been taken in from their other ends, so it gets only MoveTo.
template <class Beam>
int SweepNodes(DL_Iter<VostaLink>& iter, Beam& beam)
{
    int count = 0;
    iter.tohead();
    while (!iter.attail())
    {
        Node* node = iter.item()->GetBeginNode();
        if (beam.TakeIn(node, &iter))
            ++count;
        do
        {
            iter++;
        } while (!iter.hitroot() && iter.item()->GetBeginNode() == node);
        if (iter.hitroot())
            break;
        if (beam.MoveTo(iter.item()->GetBeginNode(), &iter))
            ++count;
    }
    return count;
}

// The node pass (in its sweep form) on the beam of whole-beam steps, through the shared steps.
class NodeOnLinkBeam
{
public:
    bool TakeIn(Node*, DL_Iter<VostaLink>* iter)
    {
        return _beam.InsertNodeLinks(NODE_ON_LINK, iter);
    }
    bool MoveTo(Node* node, DL_Iter<VostaLink>* iter)
    {
        _beam.SetSameX(_beam._low, node);
        return _beam.MoveToNode(NODE_ON_LINK, iter);
    }

private:
    ScanBeam _beam;
};
}  // namespace

// One sweep of the scan beam over the graph, visiting the nodes by x ascending and, at equal x, by
// y descending. Returns the number of sweep steps that reported work.
int Graph::SweepBeam(BeamPassType type)
{
    if (_links->empty())
        return 0;

    DL_Iter<VostaLink> iter(_links);
    iter.keysort(LeftToRightKey);
    // The beam uses bin to know which links it has taken in.
    iter.applymember(&VostaLink::ClearBin);

    // Each beam is declared after the iterator, so that it goes first also when a step throws.
    switch (type)
    {
        case SET_GROUP_FLAGS:
        {
            SideFlagBeam beam;
            return SweepNodes(iter, beam);
        }
        case SET_WINDING:
        {
            WindingBeam beam;
            return SweepNodes(iter, beam);
        }
        case LINK_HOLES:
        {
            HoleBeam beam;
            return SweepNodes(iter, beam);
        }
        case LINK_INTERSECT:
        {
            IntersectBeam beam;
            return SweepNodes(iter, beam);
        }
        case NODE_ON_LINK:
            break;
    }
    NodeOnLinkBeam beam;
    return SweepNodes(iter, beam);
}
