// The intersection pass: the classic sweep, in which only records that become neighbours (by an
// insertion, a removal or an exchange) are tested for a crossing.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine.h"
#include "link.h"
#include "node.h"
#include "scanbeam.h"

namespace
{
// The y of rec's link at x as q + r / dx with 0 <= r < dx (dx > 0 from its left to its right end),
// exactly: the parts of safe coordinates fit in 128 bits.
struct ExactY
{
    WideCoord q;
    WideCoord r;
    WideCoord dx;
};

ExactY YAt(const BeamRecord* rec, Coord x)
{
    const Node* b = rec->BeginNode();
    const Node* e = rec->EndNode();
    const Node* l = b->XCoord() < e->XCoord() ? b : e;
    const Node* r = l == b ? e : b;
    const WideCoord dx = static_cast<WideCoord>(r->XCoord()) - l->XCoord();
    const WideCoord num = static_cast<WideCoord>(l->YCoord()) * dx +
                          (static_cast<WideCoord>(r->YCoord()) - l->YCoord()) *
                              (static_cast<WideCoord>(x) - l->XCoord());
    WideCoord q = num / dx;
    WideCoord rem = num % dx;
    if (rem < 0)
    {
        q -= 1;
        rem += dx;
    }
    return ExactY{q, rem, dx};
}

// The sign of a's y minus b's y at x.
int CompareY(const ExactY& a, const ExactY& b)
{
    if (a.q != b.q)
        return a.q > b.q ? 1 : -1;
    const WideCoord d = a.r * b.dx - b.r * a.dx;  // both remainders below 2^62
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// The x of the right end of rec's link.
Coord RightX(const BeamRecord* rec)
{
    const Coord bx = rec->BeginNode()->XCoord();
    const Coord ex = rec->EndNode()->XCoord();
    return bx > ex ? bx : ex;
}

bool Touches(const BeamRecord* rec, const Node* node)
{
    return rec->BeginNode() == node || rec->EndNode() == node;
}

// The oriented direction (dx > 0) of a non-vertical record.
void Direction(const BeamRecord* rec, WideCoord& dx, WideCoord& dy)
{
    const Node* b = rec->BeginNode();
    const Node* e = rec->EndNode();
    dx = static_cast<WideCoord>(e->XCoord()) - b->XCoord();
    dy = static_cast<WideCoord>(e->YCoord()) - b->YCoord();
    if (dx < 0)
    {
        dx = -dx;
        dy = -dy;
    }
}
}  // namespace

// ---- the order of the status -------------------------------------------------------------

bool IntersectBeam::Order::operator()(const Entry& a, const Entry& b) const
{
    return CompareY(YAt(a.rec, *x), YAt(b.rec, *x)) > 0;
}

bool IntersectBeam::Order::operator()(const Entry& a, const Level& y) const
{
    return CompareY(YAt(a.rec, *x), ExactY{y.y, 0, 1}) > 0;
}

bool IntersectBeam::Order::operator()(const Level& y, const Entry& b) const
{
    return CompareY(ExactY{y.y, 0, 1}, YAt(b.rec, *x)) > 0;
}

// ---- IntersectBeam ---------------------------------------------------------------------------

IntersectBeam::IntersectBeam() : _status(Order{&_x}) {}

IntersectBeam::~IntersectBeam()
{
    // Crossing nodes that no split took over (a sweep ended early by an error) belong to no
    // link; they may be shared by two records, so they are collected once and deleted.
    std::vector<Node*> orphans;
    for (const Entry& entry : _status)
        CollectOrphanCrossings(entry.rec, &orphans);
    for (const Entry& entry : _status)
        delete entry.rec;
    _status.clear();
    for (Node* n : orphans)
        delete n;
    RecordPool::Drain();
}

bool IntersectBeam::Adjacent(std::size_t upper, std::size_t lower) const
{
    if (!_slots[upper].alive || !_slots[lower].alive)
        return false;
    Status::iterator next = _slots[upper].it;
    ++next;
    return next == _slots[lower].it;
}

// A pair can change places only where the upper link is the flatter one; it is scheduled from the
// x at which their lines meet, computed in floating point and taken early by a margin, so that no
// exchange is found late (the exchange itself is decided exactly at the node's x).
void IntersectBeam::Schedule(Status::iterator upper, Status::iterator lower)
{
    if (upper == _status.end() || lower == _status.end())
        return;
    BeamRecord* u = upper->rec;
    BeamRecord* l = lower->rec;
    WideCoord udx, udy, ldx, ldy;
    Direction(u, udx, udy);
    Direction(l, ldx, ldy);
    // Slope difference u - l as a fraction with the denominator udx * ldx > 0.
    const WideCoord slopeNum = udy * ldx - ldy * udx;
    if (slopeNum >= 0)
        return;
    const ExactY yu = YAt(u, _x);
    const ExactY yl = YAt(l, _x);
    // (yu - yl) * udx * ldx, in floating point.
    const long double gap = static_cast<long double>(yu.q - yl.q) * static_cast<long double>(udx) *
                                static_cast<long double>(ldx) +
                            static_cast<long double>(yu.r * ldx - yl.r * udx);
    long double meet = static_cast<long double>(_x) + gap / -static_cast<long double>(slopeNum);
    const Coord lastX = RightX(u) < RightX(l) ? RightX(u) : RightX(l);
    const long double margin =
        2.0L + 1e-12L * (std::fabs(meet) + std::fabs(static_cast<long double>(_x)));
    meet -= margin;
    if (!(meet <= static_cast<long double>(lastX)))
        return;
    _candidates.push(Candidate{static_cast<double>(meet), upper->id, lower->id});
}

// Exchanges every neighbouring pair that the sweep finds out of order at the new x (their links
// crossed since the last x), registering their crossing, and schedules the new neighbours. Pairs
// that meet only at this x keep their order; they change places at the next x, if they cross.
void IntersectBeam::ExchangeCrossed()
{
    std::vector<Candidate> later;
    while (!_candidates.empty() && _candidates.top().x <= static_cast<double>(_x))
    {
        const Candidate c = _candidates.top();
        _candidates.pop();
        if (!Adjacent(c.upper, c.lower))
            continue;
        Status::iterator up = _slots[c.upper].it;
        Status::iterator low = _slots[c.lower].it;
        if (CompareY(YAt(up->rec, _x), YAt(low->rec, _x)) >= 0)
        {
            // Not yet out of order: again at the next x, while both links reach it.
            if (RightX(up->rec) > _x && RightX(low->rec) > _x)
                later.push_back(c);
            continue;
        }
        IntersectSwapped(up->rec, low->rec);
        std::swap(up->rec, low->rec);
        std::swap(up->id, low->id);
        _slots[up->id].it = up;
        _slots[low->id].it = low;
        // up now holds the former lower record, low the former upper one.
        if (up != _status.begin())
            Schedule(std::prev(up), up);
        Schedule(low, std::next(low));
    }
    for (const Candidate& c : later)
        _candidates.push(c);
}

IntersectBeam::Status::iterator IntersectBeam::Add(BeamRecord* rec, Coord y)
{
    const std::size_t id = _slots.size();
    Status::iterator place = _status.upper_bound(Level{y});
    Status::iterator it = _status.insert(place, Entry{rec, id});
    _slots.push_back(Slot{it, true});
    ++_pending[RightEnd(rec)];
    if (it != _status.begin())
        Schedule(std::prev(it), it);
    Schedule(it, std::next(it));
    return it;
}

const Node* IntersectBeam::RightEnd(const BeamRecord* rec)
{
    return rec->Direction() == GO_RIGHT ? rec->EndNode() : rec->BeginNode();
}

IntersectBeam::Status::iterator IntersectBeam::LetGo(Status::iterator it, DL_Iter<VostaLink>* iter)
{
    BeamRecord* rec = it->rec;
    auto found = _pending.find(RightEnd(rec));
    if (found != _pending.end() && --found->second <= 0)
        _pending.erase(found);
    _slots[it->id].alive = false;
    rec->SplitAtCrossings(iter);
    delete rec;
    return _status.erase(it);
}

// Takes in the links of node, steepest first, each below the records through node (a link that
// only passes the node is exchanged with it at the next x if they cross there). A vertical link is
// cut at once by the records across it at this x.
bool IntersectBeam::TakeIn(Node* node, DL_Iter<VostaLink>* iter)
{
    _low = node;
    _x = node->XCoord();
    for (VostaLink* link = node->SteepestLink(false); link != nullptr;
         link = node->SteepestLink(false))
    {
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        if (b == e || (b->XCoord() == e->XCoord() && b->YCoord() == e->YCoord()))
        {
            // A zero-length link gets no record ("length = 0").
        }
        else if (b->XCoord() == e->XCoord())
        {
            Line vline;
            vline.Bind(link);
            vline.CalculateLineParameters();
            CutVertical(&vline);
            vline.SplitAtCrossings(iter);
        }
        else
        {
            BeamRecord* rec = new BeamRecord(link);
            rec->FixEnds();
            rec->_ysp = node->YCoord();
            rec->CalcDirection();
            Add(rec, node->YCoord());
        }
        link->SetBinOn();
    }
    return false;
}

// Carries the beam to node: at a new x the crossed neighbours are exchanged first; then the
// records of the links that end at node are split at their crossings and let go.
bool IntersectBeam::MoveTo(Node* node, DL_Iter<VostaLink>* iter)
{
    const bool newX = node->XCoord() != _x;
    _low = node;
    _x = node->XCoord();
    if (newX)
        ExchangeCrossed();
    if (_pending.find(node) == _pending.end())
        return false;
    // The records through node stand together; those that end there are among them. Records
    // that only pass through node may stand between them: each removal makes the records on
    // either side of it neighbours.
    Status::iterator it = _status.lower_bound(Level{node->YCoord()});
    while (it != _status.end() && SideOfPoint(it->rec, node) == 0)
    {
        if (Touches(it->rec, node))
            it = LetGoAndJoin(it, iter);
        else
            ++it;
    }
    if (_pending.find(node) != _pending.end())
    {
        // Out of order: every record that ends here is let go wherever it stands.
        for (it = _status.begin(); it != _status.end();)
        {
            if (Touches(it->rec, node))
                it = LetGoAndJoin(it, iter);
            else
                ++it;
        }
    }
    return false;
}

IntersectBeam::Status::iterator IntersectBeam::LetGoAndJoin(Status::iterator it,
                                                            DL_Iter<VostaLink>* iter)
{
    const bool top = it == _status.begin();
    Status::iterator above = top ? _status.end() : std::prev(it);
    Status::iterator below = LetGo(it, iter);
    if (!top)
        Schedule(above, below);
    return below;
}

// Crossings of the vertical link of vline with the records at this x whose y (as the beam takes
// it, rounded) lies strictly within marge beyond the link's ends; each becomes one new node in
// both crossing lists.
void IntersectBeam::CutVertical(Line* vline)
{
    VostaLink* vlink = vline->GetLink();
    const Coord marge = g_ActiveEngine->InternalMarge();
    const Coord lo = vlink->LowerEnd()->YCoord();
    const Coord hi = vlink->UpperEnd()->YCoord();
    // The rounded y lies within 1.5 of the exact one: the exact range is taken a little wider.
    const LPoint floor(_x, lo - marge - 3);
    for (Status::iterator it = _status.upper_bound(Level{hi + marge + 3});
         it != _status.end() && SideOfPoint(it->rec, &floor) > 0; ++it)
    {
        BeamRecord* rec = it->rec;
        rec->CalcYsp(_low);
        if (!(rec->_ysp > lo - marge && rec->_ysp < hi + marge))
            continue;
        if (rec->GetLink()->SharesNodeWith(vlink))
            continue;
        Node* cross = new Node(_x, rec->_ysp);
        vline->InsertCrossing(cross);
        rec->InsertCrossing(cross);
    }
}
