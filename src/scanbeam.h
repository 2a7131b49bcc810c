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

#endif  // VOSTA_SCANBEAM_H
