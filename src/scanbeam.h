// The scan beam: the sweep line of the engine, its records, their storage pool, the sweep steps of
// the five passes, the side/winding flags, hole linking and the beam dump.
//
// Ownership: a ScanBeam lives for one sweep (BeamPass) and owns its records; _BI is attached to the
// beam for the beam's whole life. A BeamRecord is the Line of its link (owning that line's
// crossings list object) plus the beam data. Record storage is recycled through RecordPool, a
// process-wide stack of at most 29 freed blocks that every beam's destruction drains.
//
// Order: head = top (greatest _ysp), tail = bottom.
#ifndef VOSTA_SCANBEAM_H
#define VOSTA_SCANBEAM_H

#include <cstddef>
#include <queue>
#include <set>
#include <unordered_map>
#include <vector>

#include "line.h"
#include "linked_list.h"
#include "point.h"

class Node;
class VostaLink;

/// The pass that a sweep performs.
enum BeamPassType
{
    NODE_ON_LINK = 0,
    LINK_INTERSECT = 1,
    SET_GROUP_FLAGS = 2,
    LINK_HOLES = 3,
    SET_WINDING = 4
};

/// Direction of a record: GO_RIGHT points to growing x, or straight down.
enum DIRECTION
{
    GO_LEFT = 0,
    GO_RIGHT = 1
};

/// Free store of record blocks: at most MAX_BLOCKS pooled, the most recently freed reused first.
/// Each thread has a pool of its own, drained when the thread ends.
class RecordPool
{
public:
    static const int MAX_BLOCKS = 29;
    static void* Allocate(std::size_t size);
    static void Release(void* block);
    /// Returns every pooled block to the system.
    static void Drain();
    /// Number of pooled blocks (for tests).
    static int PooledCount();

private:
    static thread_local int _top;
    static thread_local void* _blocks[MAX_BLOCKS];
};

class BeamRecord : public Line
{
public:
    /// Bound to link with its parameters computed; GO_RIGHT, counts 0; _ysp is set by the creator.
    explicit BeamRecord(VostaLink* link);
    ~BeamRecord();

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    int Direction() const { return _dir; }
    void CalcDirection();
    void CalcYsp(Node* node);
    /// True when both links join the same two nodes (either direction).
    bool SameNodes(BeamRecord* other);
    /// The oriented slope (see BeamOrderAfter).
    double OrientedSlope();
    /// Side flags of the new record's link from the record above; true when the two links join the
    /// same two nodes (the caller then deletes this record).
    bool Calc_Set_Left_Right(BeamRecord* above);

    /// Takes the link's ends as they are now for the rest of the record's life: CalcYsp, the
    /// slope and the sweep's node tests then read them from the record instead of through the
    /// link and its nodes. For the passes in which no link of the beam changes its ends (all but
    /// hole linking, whose bridges move the ends of links in the beam).
    void FixEnds();
    bool EndsFixed() const { return _fixedEnds; }
    /// The begin and end node: as fixed by FixEnds, or the link's.
    Node* BeginNode() const { return _fixedEnds ? _begin : GetBeginNode(); }
    Node* EndNode() const { return _fixedEnds ? _end : GetEndNode(); }

    Coord _ysp;
    unsigned _dir : 1;
    int _countA;
    int _countB;

private:
    bool _fixedEnds = false;
    Node* _begin = nullptr;
    Node* _end = nullptr;
    Coord _bx = 0, _by = 0, _ex = 0, _ey = 0;
};

/// The sign of a's oriented slope minus b's, exact; a vertical direction ranks below (straight
/// down) or above (straight up) every finite slope.
int CompareOrientedSlopes(BeamRecord* a, BeamRecord* b);
/// Where rec's link passes point's x, exactly: 1 above point, -1 below it, 0 through it. A vertical
/// link passes through every point of its own span at its x and lies above or below the rest.
int SideOfPoint(BeamRecord* rec, const LPoint* point);

/// Adds to orphans, once each, the crossing nodes of rec that no split took over (they belong to
/// no link). A sweep ended early by an error leaves them; two records may share one, so a beam
/// collects them over all its records before deleting them.
void CollectOrphanCrossings(BeamRecord* rec, std::vector<Node*>* orphans);

/// _ysp descending; on a tie the oriented slope descending (the order just right of the x).
int BeamOrderAfter(BeamRecord* a, BeamRecord* b);
/// _ysp descending; on a tie the oriented slope ascending (the order just left of the x).
int BeamOrderBefore(BeamRecord* a, BeamRecord* b);

class ScanBeam : public DL_List<BeamRecord>
{
public:
    ScanBeam();
    /// Deletes every record, detaches _BI and drains RecordPool.
    ~ScanBeam();

    void SetSameX(Node* previous, Node* current);
    void UpdateYsp();
    void SortBeam();
    /// The exchange sort of the intersection pass (each exchanged pair tested for a crossing);
    /// with updateYsp, every record's _ysp is first set at _low (as UpdateYsp) on the sort's way.
    void ResortBeamIntersect(bool updateYsp = false);
    bool IsBeamSorted();
    /// Appends the beam state to "beam_file"; returns true.
    bool DumpBeam();

    // Sweep steps (scanbeam_sweep.cpp).
    bool InsertNodeLinks(BeamPassType type, DL_Iter<VostaLink>* iter);
    bool MoveToNode(BeamPassType type, DL_Iter<VostaLink>* iter);
    /// Registers _low as a crossing on every record (but the one at _BI) whose link passes less
    /// than marge + 1 from it in y at its x; returns how many.
    int FindNodeOnLinks();
    /// Crossings of the vertical link of vline with the records at _low's x; returns how many.
    int FindVerticalCrossings(Line* vline);

    // Winding flags (scanbeam_flags.cpp).
    void SetWindingFlags(int graphid);

    // Hole linking (scanbeam_holes.cpp).
    bool LinkHoles(bool insertion, DL_Iter<VostaLink>* iter);

    Node* _low;
    DL_Iter<BeamRecord> _BI;
    int _sameX;
};

/// With rec's link passing right above the current node: bridges the hole nodes handed to rec, then
/// hands the top node of a hole whose first link is rec's to above, the record directly above rec
/// (none when rec is the topmost). insertion: rec has just been taken in (else it is let go). New
/// links go to the head of iter's list. True when a node was handed over.
bool LinkHolesAt(BeamRecord* rec, BeamRecord* above, bool insertion, DL_Iter<VostaLink>* iter);

/// The records of one sweep in beam order, top first, held in chunks of neighbouring records: a
/// search costs log n comparisons, an insertion or removal moves at most one chunk of pointers.
/// Owns its records. A position is valid until the next insertion or removal.
class BeamSequence
{
public:
    struct Pos
    {
        std::size_t chunk;
        std::size_t index;
    };

    BeamSequence() = default;
    BeamSequence(const BeamSequence&) = delete;
    BeamSequence& operator=(const BeamSequence&) = delete;
    /// Deletes every record still held.
    ~BeamSequence();

    std::size_t Size() const { return _size; }
    Pos Head() const { return Pos{0, 0}; }
    bool AtEnd(Pos p) const { return p.chunk >= _chunks.size(); }
    BeamRecord* At(Pos p) const { return _chunks[p.chunk][p.index]; }
    Pos Next(Pos p) const;
    /// The record directly above position p (p may be the end), or null at the head.
    BeamRecord* Above(Pos p) const;
    /// The first position whose record is below (below(record) true), or the end: below must be
    /// false for a top part of the sequence and true for the rest. Out of order, some position.
    template <class Below>
    Pos FirstBelow(Below below) const;
    /// Puts rec just before p; returns rec's position.
    Pos Insert(Pos p, BeamRecord* rec);
    /// Takes the record at p out (without deleting it); returns the position that follows.
    Pos Erase(Pos p);
    /// Every record, top first; the sequence is left empty.
    std::vector<BeamRecord*> TakeAll();
    /// Holds the records given, in that order.
    void Assign(const std::vector<BeamRecord*>& records);

private:
    std::vector<std::vector<BeamRecord*>> _chunks;
    std::size_t _size = 0;
};

template <class Below>
BeamSequence::Pos BeamSequence::FirstBelow(Below below) const
{
    // The first chunk whose last record is below, then the first record below within it.
    std::size_t lo = 0;
    std::size_t hi = _chunks.size();
    while (lo < hi)
    {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (below(_chunks[mid].back()))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == _chunks.size())
        return Pos{lo, 0};
    const std::vector<BeamRecord*>& chunk = _chunks[lo];
    std::size_t first = 0;
    std::size_t last = chunk.size() - 1;  // below holds there
    while (first < last)
    {
        const std::size_t mid = first + (last - first) / 2;
        if (below(chunk[mid]))
            last = mid;
        else
            first = mid + 1;
    }
    return Pos{lo, first};
}

/// The beam of the sweeps over a planar graph (side flags, winding flags, hole linking): no two
/// links cross between nodes, so the records keep their order from event to event, and a record's
/// place and the records that end at a node are found by exact comparison at the node's x, with no
/// y update of the whole beam. A record is let go at the node where its right (or lower) end lies;
/// should the order prove broken there (a link the crossing rounds left crossing another), the
/// beam is walked whole for the records that end there and re-sorted at the node's x.
class PlanarBeam
{
public:
    PlanarBeam(const PlanarBeam&) = delete;
    PlanarBeam& operator=(const PlanarBeam&) = delete;
    /// Deletes the records left and drains RecordPool.
    ~PlanarBeam();

protected:
    /// byPlace: a record ends at every node at the place of its right end (the copies of a node
    /// that the extraction walk leaves); otherwise at that one node.
    explicit PlanarBeam(bool byPlace);

    /// A record of link, taken in at node (its left or upper end), with its ends fixed when
    /// fixEnds (the link's ends do not change while it is in the beam).
    static BeamRecord* NewRecord(VostaLink* link, Node* node, bool fixEnds);
    /// Where rec, taken in at node, belongs: below every record passing above node, and among
    /// those passing through it below the steeper ones and those of equal slope.
    BeamSequence::Pos PlaceOf(BeamRecord* rec, const Node* node) const;
    /// Puts rec in at p; returns its position.
    BeamSequence::Pos Insert(BeamSequence::Pos p, BeamRecord* rec);
    /// Lets go of the records that end at node: beforeLetGo(record, record above it) is called for
    /// each while it is still in the beam, top first, then the record is deleted.
    template <class BeforeLetGo>
    void LetGo(const Node* node, BeforeLetGo beforeLetGo);

    BeamSequence _beam;

private:
    struct EndKey
    {
        Coord a, b;
        bool operator==(const EndKey& o) const { return a == o.a && b == o.b; }
    };
    struct EndKeyHash
    {
        std::size_t operator()(const EndKey& k) const;
    };

    EndKey KeyOfEnd(const BeamRecord* rec) const;
    EndKey KeyOfNode(const Node* node) const;
    bool EndsAt(const BeamRecord* rec, const Node* node) const;
    /// Takes the record at p, whose end has key, out and deletes it; returns the position that
    /// follows.
    BeamSequence::Pos Remove(BeamSequence::Pos p, const EndKey& key);
    /// Records that end at node still in the beam.
    int Pending(const Node* node) const;
    /// Re-sorts the beam by the records' y at node's x (as the beam's SortBeam does).
    void SortAt(Node* node);

    bool _byPlace;
    std::unordered_map<EndKey, int, EndKeyHash> _pending;
};

template <class BeforeLetGo>
void PlanarBeam::LetGo(const Node* node, BeforeLetGo beforeLetGo)
{
    if (Pending(node) == 0)
        return;
    // The records through node stand together; those that end there are among them.
    BeamSequence::Pos p =
        _beam.FirstBelow([node](BeamRecord* rec) { return SideOfPoint(rec, node) <= 0; });
    while (!_beam.AtEnd(p) && SideOfPoint(_beam.At(p), node) == 0)
    {
        if (EndsAt(_beam.At(p), node))
        {
            // The key first: a bridge built before the let-go moves the link's left end.
            const EndKey key = KeyOfEnd(_beam.At(p));
            beforeLetGo(_beam.At(p), _beam.Above(p));
            p = Remove(p, key);
        }
        else
        {
            p = _beam.Next(p);
        }
    }
    if (Pending(node) == 0)
        return;
    // Out of order: every record that ends here is let go, and the rest sorted at this x.
    for (p = _beam.Head(); !_beam.AtEnd(p);)
    {
        if (EndsAt(_beam.At(p), node))
        {
            // The key first: a bridge built before the let-go moves the link's left end.
            const EndKey key = KeyOfEnd(_beam.At(p));
            beforeLetGo(_beam.At(p), _beam.Above(p));
            p = Remove(p, key);
        }
        else
        {
            p = _beam.Next(p);
        }
    }
    SortAt(const_cast<Node*>(node));
}

/// The side-flag pass: a record taken in gets its link's side flags from the counts of the record
/// above it; a link joining the same two nodes as the one above is folded into that one.
class SideFlagBeam : public PlanarBeam
{
public:
    SideFlagBeam() : PlanarBeam(false) {}
    bool TakeIn(Node* node, DL_Iter<VostaLink>* iter);
    bool MoveTo(Node* node, DL_Iter<VostaLink>* iter);
};

/// The winding pass: every record taken in re-evaluates the winding flags of its graph's links
/// from the top of the beam down to it.
class WindingBeam : public PlanarBeam
{
public:
    WindingBeam() : PlanarBeam(false) {}
    bool TakeIn(Node* node, DL_Iter<VostaLink>* iter);
    bool MoveTo(Node* node, DL_Iter<VostaLink>* iter);
};

/// The hole-linking pass: hole top nodes are handed to the record above, and bridged when that
/// record is let go. Vertical links get no record; the links' ends move as bridges are built.
class HoleBeam : public PlanarBeam
{
public:
    HoleBeam() : PlanarBeam(true) {}
    bool TakeIn(Node* node, DL_Iter<VostaLink>* iter);
    bool MoveTo(Node* node, DL_Iter<VostaLink>* iter);
};

/// Registers the crossing of the two records' links when it lies on both (within the snapping
/// distance); links with a node in common and nearly parallel links are never intersected.
void IntersectSwapped(BeamRecord* a, BeamRecord* b);

/// The intersection pass as the classic sweep: the records are ordered by their exact y at the
/// current x, and only records that become neighbours (by an insertion, a removal or an exchange)
/// are tested. A neighbouring pair is scheduled from the x at which their lines meet; at the first
/// node of every new x the pairs found out of order there are exchanged and their crossing
/// registered, so that every pair of links that cross is intersected once, at the first node past
/// their crossing, as an exchange sort of the whole beam at every new x would find it. Vertical
/// links get no record: they are cut at once by the records across them.
class IntersectBeam
{
public:
    IntersectBeam();
    IntersectBeam(const IntersectBeam&) = delete;
    IntersectBeam& operator=(const IntersectBeam&) = delete;
    /// Deletes the records left (with crossing nodes that no split took over) and drains
    /// RecordPool.
    ~IntersectBeam();

    bool TakeIn(Node* node, DL_Iter<VostaLink>* iter);
    bool MoveTo(Node* node, DL_Iter<VostaLink>* iter);

private:
    struct Entry
    {
        // Exchanged in place when two neighbours change places; the order stays valid.
        mutable BeamRecord* rec;
        mutable std::size_t id;
    };
    /// A height on the sweep line, to search the status by.
    struct Level
    {
        Coord y;
    };
    /// Higher first, by the exact y at the current x.
    struct Order
    {
        using is_transparent = void;
        const Coord* x;
        bool operator()(const Entry& a, const Entry& b) const;
        bool operator()(const Entry& a, const Level& y) const;
        bool operator()(const Level& y, const Entry& b) const;
    };
    using Status = std::multiset<Entry, Order>;
    struct Slot
    {
        Status::iterator it;
        bool alive;
    };
    /// A neighbouring pair, due from x on.
    struct Candidate
    {
        double x;
        std::size_t upper;
        std::size_t lower;
    };
    struct Later
    {
        bool operator()(const Candidate& a, const Candidate& b) const { return a.x > b.x; }
    };

    static const Node* RightEnd(const BeamRecord* rec);
    bool Adjacent(std::size_t upper, std::size_t lower) const;
    void Schedule(Status::iterator upper, Status::iterator lower);
    void ExchangeCrossed();
    Status::iterator Add(BeamRecord* rec, Coord y);
    Status::iterator LetGo(Status::iterator it, DL_Iter<VostaLink>* iter);
    /// LetGo, and the records above and below it scheduled as neighbours.
    Status::iterator LetGoAndJoin(Status::iterator it, DL_Iter<VostaLink>* iter);
    void CutVertical(Line* vline);

    Node* _low = nullptr;
    Coord _x = 0;
    Status _status;
    std::vector<Slot> _slots;
    std::priority_queue<Candidate, std::vector<Candidate>, Later> _candidates;
    std::unordered_map<const Node*, int> _pending;
};

#endif  // VOSTA_SCANBEAM_H
