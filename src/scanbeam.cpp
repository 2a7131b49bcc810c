// Scan beam basics: the record pool, beam records and their orderings, the whole-beam operations
// (y update, the two sorts, the order check) and the beam dump.
#include "scanbeam.h"

#include <algorithm>

#include <cassert>
#include <cfloat>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine.h"
#include "link.h"
#include "node.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VOSTA_POISON(addr, size) ASAN_POISON_MEMORY_REGION(addr, size)
#define VOSTA_UNPOISON(addr, size) ASAN_UNPOISON_MEMORY_REGION(addr, size)
#else
#define VOSTA_POISON(addr, size) ((void)(addr), (void)(size))
#define VOSTA_UNPOISON(addr, size) ((void)(addr), (void)(size))
#endif

// ---- RecordPool ------------------------------------------------------------------------------

const int RecordPool::MAX_BLOCKS;
thread_local int RecordPool::_top = -1;
thread_local void* RecordPool::_blocks[RecordPool::MAX_BLOCKS];

namespace
{
// Every block carries its usable size in a header in front of it, so that a pooled block is only
// handed out for a request it can hold. The header keeps the block maximally aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t& BlockCapacity(void* block)
{
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader);
}

void FreeBlock(void* block)
{
    std::free(static_cast<char*>(block) - kHeader);
}

// Pooled blocks left when a thread ends (records released after its last beam) go back to the
// system, so that nothing of the pool outlives its thread. Allocate arms the guard, which makes
// it exist (and so be destroyed) in every thread that uses the pool.
struct PoolDrainAtExit
{
    ~PoolDrainAtExit() { RecordPool::Drain(); }
    bool armed = false;
};
thread_local PoolDrainAtExit t_poolDrainAtExit;
}  // namespace

// Pops the most recently freed block; takes a new one from the system when the pool is empty.
void* RecordPool::Allocate(std::size_t size)
{
    t_poolDrainAtExit.armed = true;
    if (_top >= 0)
    {
        void* block = _blocks[_top--];
        VOSTA_UNPOISON(block, BlockCapacity(block));
        if (BlockCapacity(block) >= size)
            return block;
        FreeBlock(block);
    }
    void* raw = std::malloc(kHeader + size);
    if (raw == nullptr)
        throw std::bad_alloc();
    void* block = static_cast<char*>(raw) + kHeader;
    BlockCapacity(block) = size;
    return block;
}

// Pools the block while fewer than MAX_BLOCKS are held; a pooled block is poisoned under the
// address sanitizer, so a record used after its deletion is caught even though it is not freed.
void RecordPool::Release(void* block)
{
    if (block == nullptr)
        return;
    if (_top < MAX_BLOCKS - 1)
    {
        _blocks[++_top] = block;
        VOSTA_POISON(block, BlockCapacity(block));
        return;
    }
    FreeBlock(block);
}

void RecordPool::Drain()
{
    while (_top >= 0)
    {
        void* block = _blocks[_top--];
        VOSTA_UNPOISON(block, BlockCapacity(block));
        FreeBlock(block);
    }
}

int RecordPool::PooledCount()
{
    return _top + 1;
}

// ---- BeamRecord ------------------------------------------------------------------------------

// Bound through Bind rather than the checking Line constructor: a link one grid unit long on the
// diagonal is legal here; only a zero-length link is refused ("length = 0").
BeamRecord::BeamRecord(VostaLink* link) : Line(), _ysp(0), _dir(GO_RIGHT), _countA(0), _countB(0)
{
    assert(link && "link");
    Bind(link);
    CalculateLineParameters();
}

BeamRecord::~BeamRecord() {}

void* BeamRecord::operator new(std::size_t size)
{
    return RecordPool::Allocate(size);
}

void BeamRecord::operator delete(void* block)
{
    RecordPool::Release(block);
}

// GO_RIGHT for a link toward growing x, or straight down.
void BeamRecord::CalcDirection()
{
    const Node* b = GetBeginNode();
    const Node* e = GetEndNode();
    if (e->XCoord() == b->XCoord())
        _dir = e->YCoord() < b->YCoord() ? GO_RIGHT : GO_LEFT;
    else
        _dir = e->XCoord() > b->XCoord() ? GO_RIGHT : GO_LEFT;
}

void BeamRecord::FixEnds()
{
    _begin = GetBeginNode();
    _end = GetEndNode();
    _bx = _begin->XCoord();
    _by = _begin->YCoord();
    _ex = _end->XCoord();
    _ey = _end->YCoord();
    _fixedEnds = true;
}

// The y of the link at node's x; exact at the link's ends and for vertical links.
void BeamRecord::CalcYsp(Node* node)
{
    if (_fixedEnds)
    {
        const Coord x = node->XCoord();
        if (node == _begin || node == _end || _ex == _bx)
            _ysp = node->YCoord();
        else if (_ex == x)
            _ysp = _ey;
        else if (_bx == x)
            _ysp = _by;
        else
            _ysp = YForXRounded(x);
        return;
    }
    Node* b = GetBeginNode();
    Node* e = GetEndNode();
    if (node == b || node == e)
        _ysp = node->YCoord();
    else if (e->XCoord() == b->XCoord())
        _ysp = node->YCoord();
    else if (e->XCoord() == node->XCoord())
        _ysp = e->YCoord();
    else if (b->XCoord() == node->XCoord())
        _ysp = b->YCoord();
    else
        _ysp = YForXRounded(node->XCoord());
}

bool BeamRecord::SameNodes(BeamRecord* other)
{
    Node* b1 = GetBeginNode();
    Node* e1 = GetEndNode();
    Node* b2 = other->GetBeginNode();
    Node* e2 = other->GetEndNode();
    return (b1 == b2 && e1 == e2) || (b1 == e2 && e1 == b2);
}

// Slope of the link oriented toward growing x (straight down when vertical, so that every
// vertical record ranks below every finite slope).
double BeamRecord::OrientedSlope()
{
    double dx = static_cast<double>(GetEndNode()->XCoord() - GetBeginNode()->XCoord());
    double dy = static_cast<double>(GetEndNode()->YCoord() - GetBeginNode()->YCoord());
    if (Direction() == GO_LEFT)
    {
        dx = -dx;
        dy = -dy;
    }
    if (dx != 0.0)
        return dy / dx;
    return dy > 0 ? DBL_MAX : -DBL_MAX;
}

// ---- Orderings -------------------------------------------------------------------------------

namespace
{

// The direction of the record's link toward growing x (dx >= 0), as OrientedSlope takes it.
void OrientedDirection(BeamRecord* r, WideCoord& dx, WideCoord& dy)
{
    dx = static_cast<WideCoord>(r->EndNode()->XCoord()) - r->BeginNode()->XCoord();
    dy = static_cast<WideCoord>(r->EndNode()->YCoord()) - r->BeginNode()->YCoord();
    if (r->Direction() == GO_LEFT)
    {
        dx = -dx;
        dy = -dy;
    }
}

}  // namespace

// The sign of OrientedSlope(a) - OrientedSlope(b), computed exactly: slopes that differ by less
// than a double can tell apart (long links far from the origin) still order.
int CompareOrientedSlopes(BeamRecord* a, BeamRecord* b)
{
    WideCoord ax, ay, bx, by;
    OrientedDirection(a, ax, ay);
    OrientedDirection(b, bx, by);
    // A vertical direction ranks above (+1) or below (-1) every finite slope.
    const int ra = ax != 0 ? 0 : (ay > 0 ? 1 : -1);
    const int rb = bx != 0 ? 0 : (by > 0 ? 1 : -1);
    if (ra != rb)
        return ra > rb ? 1 : -1;
    if (ra != 0)
        return 0;
    const WideCoord d = ay * bx - by * ax;  // both dx > 0
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// (y(point.x) - point.y) * dx for the link's line, with dx > 0 from its left to its right end:
// differences of safe coordinates and their products fit in 128 bits.
int SideOfPoint(BeamRecord* rec, const LPoint* point)
{
    const Node* b = rec->BeginNode();
    const Node* e = rec->EndNode();
    const Coord px = point->XCoord();
    const Coord py = point->YCoord();
    if (b->XCoord() == e->XCoord())
    {
        const Coord lo = b->YCoord() < e->YCoord() ? b->YCoord() : e->YCoord();
        const Coord hi = b->YCoord() < e->YCoord() ? e->YCoord() : b->YCoord();
        return py < lo ? 1 : (py > hi ? -1 : 0);
    }
    const Node* l = b->XCoord() < e->XCoord() ? b : e;
    const Node* r = l == b ? e : b;
    const WideCoord dx = static_cast<WideCoord>(r->XCoord()) - l->XCoord();
    const WideCoord v = (static_cast<WideCoord>(l->YCoord()) - py) * dx +
                        (static_cast<WideCoord>(r->YCoord()) - l->YCoord()) *
                            (static_cast<WideCoord>(px) - l->XCoord());
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

namespace
{

// Orders by _ysp, then by oriented slope, the steeper first when steeper_above (-1, 0, 1).
int CompareAtSweepLine(BeamRecord* a, BeamRecord* b, bool steeper_above)
{
    if (a->_ysp != b->_ysp)
        return a->_ysp > b->_ysp ? 1 : -1;
    const int slope = CompareOrientedSlopes(a, b);
    if (slope > 0)
        return steeper_above ? 1 : -1;
    if (slope < 0)
        return steeper_above ? -1 : 1;
    return 0;
}

}  // namespace

// Same point on the sweep line: just right of it the steeper link lies above.
int BeamOrderAfter(BeamRecord* a, BeamRecord* b)
{
    return CompareAtSweepLine(a, b, true);
}

// Same point on the sweep line: just left of it the flatter link lies above, so links that only
// touch here keep the order they had.
int BeamOrderBefore(BeamRecord* a, BeamRecord* b)
{
    return CompareAtSweepLine(a, b, false);
}

// ---- ScanBeam --------------------------------------------------------------------------------

void CollectOrphanCrossings(BeamRecord* rec, std::vector<Node*>* orphans)
{
    DL_List<Node>* cross = rec->CrossingList();
    if (cross == nullptr || cross->empty())
        return;
    DL_Iter<Node> ci(cross);
    for (ci.tohead(); !ci.hitroot(); ci++)
    {
        Node* n = ci.item();
        if (n->LinkCount() == 0 && std::find(orphans->begin(), orphans->end(), n) == orphans->end())
            orphans->push_back(n);
    }
}

ScanBeam::ScanBeam() : DL_List<BeamRecord>(), _low(nullptr), _BI(this), _sameX(0) {}

ScanBeam::~ScanBeam()
{
    // Crossing nodes that no split took over (a sweep ended early by an error) belong to no
    // link; they may be shared by two records, so they are collected once and deleted.
    std::vector<Node*> orphans;
    for (_BI.tohead(); !_BI.hitroot(); _BI++)
        CollectOrphanCrossings(_BI.item(), &orphans);
    _BI.tohead();
    while (!_BI.hitroot())
    {
        delete _BI.item();
        _BI.remove();
    }
    for (Node* n : orphans)
        delete n;
    _BI.Unattach();
    RecordPool::Drain();
}

// The sweep visits nodes by ascending x, so previous.x >= current.x means equal x.
void ScanBeam::SetSameX(Node* previous, Node* current)
{
    _sameX = previous->XCoord() >= current->XCoord();
}

void ScanBeam::UpdateYsp()
{
    for (_BI.tohead(); !_BI.hitroot(); _BI++)
        _BI.item()->CalcYsp(_low);
}

namespace
{
// Walks it from the head of beam; false at the first neighbouring pair (upper, lower) for which
// BeamOrderAfter(upper, lower) is -1, true when there is none (or the beam is empty).
bool WalkInBeamOrder(ScanBeam* beam, DL_Iter<BeamRecord>& it)
{
    if (beam->empty())
        return true;
    it.tohead();
    BeamRecord* upper = it.item();
    for (it++; !it.hitroot(); it++)
    {
        BeamRecord* lower = it.item();
        if (BeamOrderAfter(upper, lower) == -1)
            return false;
        upper = lower;
    }
    return true;
}
}  // namespace

// Between two events only crossing records change places, so the beam is mostly in order
// already and the linear check spares the sort. The sort is stable and BeamOrderAfter a total
// preorder, so a beam in order would come out of it unchanged anyway.
void ScanBeam::SortBeam()
{
    bool sorted;
    {
        // A walk of its own: _BI stays where it is, as the sort leaves it on its record.
        DL_Iter<BeamRecord> it(this);
        sorted = WalkInBeamOrder(this, it);
    }
    if (!sorted)
        _BI.mergesort(BeamOrderAfter);
}

namespace
{
bool WithinGrownBox(const Line* line, const LPoint& p, Coord marge)
{
    const Node* b = line->GetBeginNode();
    const Node* e = line->GetEndNode();
    Coord xmin = b->XCoord() < e->XCoord() ? b->XCoord() : e->XCoord();
    Coord xmax = b->XCoord() < e->XCoord() ? e->XCoord() : b->XCoord();
    Coord ymin = b->YCoord() < e->YCoord() ? b->YCoord() : e->YCoord();
    Coord ymax = b->YCoord() < e->YCoord() ? e->YCoord() : b->YCoord();
    return p.XCoord() >= xmin - marge && p.XCoord() <= xmax + marge && p.YCoord() >= ymin - marge &&
           p.YCoord() <= ymax + marge;
}

}  // namespace

// Called for every neighbouring pair the exchange sort swaps. A swap does not prove a crossing:
// _ysp is rounded, so a tie broken by slope can swap links that do not meet. The crossing is
// recorded only when it lies on both links (within the snapping distance); nearly parallel lines
// (no representable crossing) are never intersected. Two links with a node in common (SameNodes
// among them) meet only at that node, so they are never intersected either: a crossing there
// would only add a second node on the same point.
void IntersectSwapped(BeamRecord* a, BeamRecord* b)
{
    if (a->GetLink()->SharesNodeWith(b->GetLink()))
        return;
    LPoint cross;
    if (!a->ComputeCrossing(&cross, b))
        return;
    // Without an engine (a beam re-sorted outside an operation) the boxes are not grown.
    const Coord marge = g_ActiveEngine != nullptr ? g_ActiveEngine->InternalMarge() : 0;
    if (!WithinGrownBox(a, cross, marge) || !WithinGrownBox(b, cross, marge))
        return;
    a->ShareCrossing(cross.XCoord(), cross.YCoord(), b);
}

void ScanBeam::ResortBeamIntersect(bool updateYsp)
{
    if (!updateYsp)
    {
        _BI.cocktailsort(BeamOrderBefore, IntersectSwapped);
        return;
    }
    Node* const low = _low;
    _BI.cocktailsort(BeamOrderBefore, IntersectSwapped,
                     [low](BeamRecord* rec) { rec->CalcYsp(low); });
    // Where UpdateYsp leaves it.
    while (!_BI.hitroot())
        _BI++;
}

bool ScanBeam::IsBeamSorted()
{
    return WalkInBeamOrder(this, _BI);
}

bool ScanBeam::DumpBeam()
{
    std::FILE* file = OpenPlainFile("beam_file", true);
    if (file == nullptr)
        return true;
    std::fprintf(file, "# beam%d\n", count());
    if (_low != nullptr)
        std::fprintf(file, " low%lld %lld\n", _low->XCoord(), _low->YCoord());
    else
        std::fprintf(file, " low\n");
    for (_BI.tohead(); !_BI.hitroot(); _BI++)
    {
        BeamRecord* rec = _BI.item();
        std::fprintf(file, " ysp %lld \n", rec->_ysp);
        std::fprintf(file, "             linkbegin%lld %lldlinkend  %lld %lld",
                     rec->GetBeginNode()->XCoord(), rec->GetBeginNode()->YCoord(),
                     rec->GetEndNode()->XCoord(), rec->GetEndNode()->YCoord());
    }
    std::fclose(file);
    return true;
}
