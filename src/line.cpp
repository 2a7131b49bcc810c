// Line: parameters, point relations, intersection and crossings along a link.
#include "line.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "engine.h"
#include "node.h"

namespace
{
// Converts a computed double to a Coord by truncation toward zero. A value outside the safe range
// is clamped to +-VOSTA_MAX_COORD (monotone, so orders built on the result are kept); a NaN, which
// has no side to clamp to, yields fallback. Converting such values directly would be undefined.
Coord ClampToCoord(double value, Coord fallback)
{
    if (CoordFits(value))
    {
        return static_cast<Coord>(value);
    }
    if (std::isnan(value))
    {
        return fallback;
    }
    return value > 0.0 ? VOSTA_MAX_COORD : -VOSTA_MAX_COORD;
}

// Crossing orders: +1 keeps first before second, -1 puts second first, 0 keeps insertion order.
int AscendingOrder(Coord first, Coord second)
{
    if (second > first)
    {
        return 1;
    }
    return second == first ? 0 : -1;
}

int AscendingX(Node* first, Node* second)
{
    return AscendingOrder(first->XCoord(), second->XCoord());
}

int DescendingX(Node* first, Node* second)
{
    return AscendingOrder(second->XCoord(), first->XCoord());
}

int AscendingY(Node* first, Node* second)
{
    return AscendingOrder(first->YCoord(), second->YCoord());
}

int DescendingY(Node* first, Node* second)
{
    return AscendingOrder(second->YCoord(), first->YCoord());
}

}  // namespace

// ---- construction -----------------------------------------------------------------------------

Line::Line()
    : nx(0.0), ny(0.0), offset(0.0), _link(nullptr), _valid_parameters(false), crossings(nullptr)
{
}

// A link of one grid unit (also diagonally) is legal geometry, so only a missing link is refused
// here; a zero-length link is reported by CalculateLineParameters. The parameters start at 0 so
// that reading them before they are computed is defined.
Line::Line(VostaLink* a_link)
    : nx(0.0), ny(0.0), offset(0.0), _link(a_link), _valid_parameters(false), crossings(nullptr)
{
    assert(a_link && "a_link");
}

Line::Line(const Line& other)
    : nx(other.nx),
      ny(other.ny),
      offset(other.offset),
      _link(other._link),
      _valid_parameters(other._valid_parameters),
      crossings(nullptr),
      _pb(other._pb),
      _pe(other._pe)
{
}

// The target's own crossing list object (never its nodes) is released: the copy holds none.
Line& Line::operator=(const Line& other)
{
    if (this != &other)
    {
        delete crossings;
        crossings = nullptr;
        nx = other.nx;
        ny = other.ny;
        offset = other.offset;
        _link = other._link;
        _valid_parameters = other._valid_parameters;
        _pb = other._pb;
        _pe = other._pe;
    }
    return *this;
}

Line::~Line()
{
    delete crossings;
}

// Rebinding with pending crossings would lose them; an empty list object is simply released.
void Line::Bind(VostaLink* a_link)
{
    assert(a_link && "a_link");
    assert(NoCrossings() && "NoCrossings()");
    delete crossings;
    crossings = nullptr;
    _link = a_link;
    _valid_parameters = false;
}

bool Line::NoCrossings() const
{
    return crossings == nullptr || crossings->empty();
}

// ---- parameters and point relations -----------------------------------------------------------

void Line::CalculateLineParameters()
{
    assert(_link && "_link");
    if (_valid_parameters)
    {
        return;
    }
    Node* bp = _link->GetBeginNode();
    Node* ep = _link->GetEndNode();
    assert(bp != ep && "bp != ep");

    // Exact 64-bit differences first (no overflow within the safe range), then doubles.
    nx = static_cast<double>(ep->YCoord() - bp->YCoord());
    ny = static_cast<double>(bp->XCoord() - ep->XCoord());
    const double length = std::sqrt(nx * nx + ny * ny);
    if (length == 0.0)
    {
        EngineFatal("length = 0", "CalculateLineParameters");
    }
    nx = nx / length;
    ny = ny / length;
    offset = -(static_cast<double>(bp->YCoord()) * ny + static_cast<double>(bp->XCoord()) * nx);
    _pb = *bp;
    _pe = *ep;
    _valid_parameters = true;
}

// Signed distance: negative on the left, positive on the right; the margin is inclusive.
PointSide Line::SideOfPoint(Node* a_node, double& distance, double marge)
{
    distance = 0.0;
    assert(a_node && "a_node");
    assert(_link && "_link");
    Node* bp = _link->GetBeginNode();
    Node* ep = _link->GetEndNode();
    assert(bp && ep && "bp && ep");
    assert(bp != ep && "bp!=ep");

    // An end node of the link lies on it by identity, without any arithmetic.
    if (a_node == bp || a_node == ep)
    {
        return POINT_ON_LINE;
    }

    CalculateLineParameters();
    // nx x + ny y + offset, from the exact cross product of the link's direction and the way to
    // the node: rounded once, so the distance is accurate to a few parts in 10^16 of itself also
    // far from the origin, where the line equation's terms cancel to a fraction of their size.
    const WideCoord dx = static_cast<WideCoord>(_pe.XCoord()) - _pb.XCoord();
    const WideCoord dy = static_cast<WideCoord>(_pe.YCoord()) - _pb.YCoord();
    const WideCoord px = static_cast<WideCoord>(a_node->XCoord()) - _pb.XCoord();
    const WideCoord py = static_cast<WideCoord>(a_node->YCoord()) - _pb.YCoord();
    const double fx = static_cast<double>(dx);
    const double fy = static_cast<double>(dy);
    distance = static_cast<double>(dy * px - dx * py) / std::sqrt(fx * fx + fy * fy);
    if (distance < -marge)
    {
        return POINT_LEFT;
    }
    if (distance > marge)
    {
        return POINT_RIGHT;
    }
    return POINT_ON_LINE;
}

// POINT_ON_SEGMENT when on the line and inside the link's box grown by marge (inclusive).
PointSide Line::LocatePoint(Node* a_node, double& distance, double marge)
{
    const PointSide side = SideOfPoint(a_node, distance, marge);
    if (side != POINT_ON_LINE)
    {
        return side;
    }
    Node* bp = _link->GetBeginNode();
    Node* ep = _link->GetEndNode();
    if (a_node == bp || a_node == ep)
    {
        return POINT_ON_SEGMENT;
    }

    const Coord xmin = bp->XCoord() < ep->XCoord() ? bp->XCoord() : ep->XCoord();
    const Coord xmax = bp->XCoord() < ep->XCoord() ? ep->XCoord() : bp->XCoord();
    const Coord ymin = bp->YCoord() < ep->YCoord() ? bp->YCoord() : ep->YCoord();
    const Coord ymax = bp->YCoord() < ep->YCoord() ? ep->YCoord() : bp->YCoord();
    const double x = static_cast<double>(a_node->XCoord());
    const double y = static_cast<double>(a_node->YCoord());
    const bool in_box =
        static_cast<double>(xmin) - marge <= x && x <= static_cast<double>(xmax) + marge &&
        static_cast<double>(ymin) - marge <= y && y <= static_cast<double>(ymax) + marge;
    return in_box ? POINT_ON_SEGMENT : POINT_ON_LINE;
}

// Moves toward the left (negative side) for a positive distance. A coordinate that would leave the
// safe range is clamped to its bound; a NaN leaves the coordinate as it was.
void Line::ShiftPoint(LPoint* a_point, double distance)
{
    assert(_link && "_link");
    assert(_valid_parameters && "_valid_parameters");
    const Coord y = a_point->YCoord();
    const Coord x = a_point->XCoord();
    a_point->SetYCoord(ClampToCoord(static_cast<double>(y) + (-ny) * distance, y));
    a_point->SetXCoord(ClampToCoord(static_cast<double>(x) - distance * nx, x));
}

// ---- intersection -----------------------------------------------------------------------------

namespace
{
// Exact integer arithmetic for crossings. Coordinates lie within +-2^60, so differences fit in 62
// bits and the cross products of two differences in 124 bits; only the product of a remainder
// (below 124 bits) and a difference (below 62 bits) needs a third word.

// |v| of a 128-bit value whose magnitude is below 2^127.
UWideCoord Magnitude(WideCoord v)
{
    return v < 0 ? static_cast<UWideCoord>(-v) : static_cast<UWideCoord>(v);
}

// Quotient and remainder of (hi * 2^128 + lo) / d for hi < d: the quotient then fits in 128 bits.
// Schoolbook division one bit at a time; d stays below 2^126, so the shifted remainder never
// overflows.
void DivideWide(UWideCoord hi, UWideCoord lo, UWideCoord d, UWideCoord& quotient,
                UWideCoord& remainder)
{
    UWideCoord r = hi;
    UWideCoord q = 0;
    for (int bit = 127; bit >= 0; --bit)
    {
        r = (r << 1) | ((lo >> bit) & 1);
        q <<= 1;
        if (r >= d)
        {
            r -= d;
            q |= 1;
        }
    }
    quotient = q;
    remainder = r;
}

// a * b for a below 2^126 and b below 2^64, as two 128-bit words (high, low).
void MultiplyWide(UWideCoord a, std::uint64_t b, UWideCoord& hi, UWideCoord& lo)
{
    const UWideCoord mask = (UWideCoord(1) << 64) - 1;
    const UWideCoord low = (a & mask) * b;  // below 2^128
    const UWideCoord high = (a >> 64) * b;  // below 2^126
    lo = low + (high << 64);
    hi = (high >> 64) + (lo < low ? 1 : 0);
}

// Floor of num * r / den (den != 0) when |num / den| <= 2^62, with exact set when the division
// leaves no remainder. The quotient of a larger |num / den| is refused (false): the crossing then
// lies beyond the safe range on whichever axis the link advances most.
bool FloorOfScaledQuotient(WideCoord num, WideCoord r, WideCoord den, WideCoord& floor_value,
                           bool& exact)
{
    const UWideCoord an = Magnitude(num);
    const UWideCoord ad = Magnitude(den);
    const std::uint64_t ar = static_cast<std::uint64_t>(Magnitude(r));
    const bool negative = (num < 0) != (den < 0) ? r > 0 : r < 0;
    // |num| = whole * |den| + rest, so |num * r / den| = whole * |r| + rest * |r| / |den|.
    const UWideCoord whole = an / ad;
    const UWideCoord rest = an % ad;
    if (whole > (UWideCoord(1) << 62))
    {
        return false;
    }
    UWideCoord hi = 0;
    UWideCoord lo = 0;
    MultiplyWide(rest, ar, hi, lo);
    UWideCoord part = 0;
    UWideCoord left = 0;
    if (hi == 0)
    {
        part = lo / ad;
        left = lo % ad;
    }
    else
    {
        DivideWide(hi, lo, ad, part, left);  // hi < |den| because rest < |den|
    }
    // whole * |r| < 2^124 and part < |r|: the magnitude fits a signed 128-bit value.
    const WideCoord magnitude = static_cast<WideCoord>(whole * ar + part);
    exact = left == 0;
    floor_value = negative ? -magnitude - (exact ? 0 : 1) : magnitude;
    return true;
}

}  // namespace

// The crossing coordinate p + num * r / den truncated toward zero, exactly. False when it lies
// beyond the safe range (or so far out that the quotient is not even formed).
bool TruncateCrossing(Coord p, WideCoord num, WideCoord r, WideCoord den, Coord& out)
{
    WideCoord floor_part = 0;
    bool exact = false;
    if (!FloorOfScaledQuotient(num, r, den, floor_part, exact))
    {
        return false;
    }
    const WideCoord floor_value = static_cast<WideCoord>(p) + floor_part;
    // Below zero a value with a fraction truncates to the integer above its floor.
    const WideCoord truncated = !exact && floor_value < 0 ? floor_value + 1 : floor_value;
    const WideCoord limit = static_cast<WideCoord>(VOSTA_MAX_COORD);
    if (truncated > limit || truncated < -limit ||
        (!exact && (truncated == limit || truncated == -limit)))
    {
        return false;
    }
    out = static_cast<Coord>(truncated);
    return true;
}

// Crossing of the two infinite lines through the links' end points, p + t * r with
// t = ((q - p) x s) / (r x s), truncated toward zero in each coordinate. Integer arithmetic only:
// the result is the exact truncation on every platform and at every distance from the origin.
CrossingResult ExactCrossing(const Line& one, const Line& two, Coord& X, Coord& Y)
{
    const LPoint& p = one._pb;
    const LPoint& q = two._pb;
    const WideCoord rx = static_cast<WideCoord>(one._pe.XCoord()) - p.XCoord();
    const WideCoord ry = static_cast<WideCoord>(one._pe.YCoord()) - p.YCoord();
    const WideCoord sx = static_cast<WideCoord>(two._pe.XCoord()) - q.XCoord();
    const WideCoord sy = static_cast<WideCoord>(two._pe.YCoord()) - q.YCoord();
    const WideCoord den = rx * sy - ry * sx;
    if (den == 0)
    {
        return CROSSING_PARALLEL;
    }
    const WideCoord qpx = static_cast<WideCoord>(q.XCoord()) - p.XCoord();
    const WideCoord qpy = static_cast<WideCoord>(q.YCoord()) - p.YCoord();
    const WideCoord num = qpx * sy - qpy * sx;
    if (!TruncateCrossing(p.XCoord(), num, rx, den, X) ||
        !TruncateCrossing(p.YCoord(), num, ry, den, Y))
    {
        return CROSSING_OUT_OF_RANGE;
    }
    return CROSSING_FOUND;
}

namespace
{
// The y of the line at X from the end points, with twice (X - bx) * dy + dx * half over 2 dx:
// exact, so that two links that stay within a unit of each other over their whole length keep
// their order in the beam however far from the origin. half is 0 for the truncation of YForX and
// 1 for the +0.5 of YForXRounded. A y beyond the safe range is clamped to its side.
Coord ExactY(const LPoint& b, const LPoint& e, Coord X, int half)
{
    const WideCoord dx = static_cast<WideCoord>(e.XCoord()) - b.XCoord();
    const WideCoord dy = static_cast<WideCoord>(e.YCoord()) - b.YCoord();
    const WideCoord num = 2 * (static_cast<WideCoord>(X) - b.XCoord()) * dy + half * dx;
    Coord y = 0;
    if (TruncateCrossing(b.YCoord(), num, 1, 2 * dx, y))
        return y;
    return (num < 0) == (dx < 0) ? VOSTA_MAX_COORD : -VOSTA_MAX_COORD;
}
}  // namespace

// Truncation toward zero; a y beyond the safe range (X far outside a steep link) is clamped.
Coord Line::YForX(Coord X)
{
    assert(_link && "_link");
    CalculateLineParameters();
    const Coord begin_y = _link->GetBeginNode()->YCoord();
    if (nx == 0.0)
    {
        return begin_y;
    }
    if (_pb.XCoord() != _pe.XCoord())
    {
        return ExactY(_pb, _pe, X, 0);
    }
    return ClampToCoord(-(static_cast<double>(X) * nx + offset) / ny, begin_y);
}

// +0.5 then truncation toward zero: rounds positive values to nearest (halves up) and is off by
// one for some negative ones, but stays monotone in the exact y, so beam orders are kept.
Coord Line::YForXRounded(Coord X)
{
    assert(_link && "_link");
    assert(_valid_parameters && "_valid_parameters");
    const Coord begin_y = _link->GetBeginNode()->YCoord();
    if (nx == 0.0)
    {
        return begin_y;
    }
    if (_pb.XCoord() != _pe.XCoord())
    {
        return ExactY(_pb, _pe, X, 1);
    }
    return ClampToCoord(-(static_cast<double>(X) * nx + offset) / ny + 0.5, begin_y);
}

namespace
{
// Both callers hold lines with valid parameters; a line without them gets them here, so that the
// end points the crossing is computed from are the link's own.
CrossingResult IntersectLines(Line& one, Line& two, Coord& X, Coord& Y)
{
    one.CalculateLineParameters();
    two.CalculateLineParameters();
    return ExactCrossing(one, two, X, Y);
}

}  // namespace

// Exactly parallel lines are a caller fault ("colliniar lines"); a nearly parallel pair, whose
// crossing cannot be represented, is not one the sweep can split at, so nothing is recorded.
int Line::CrossWith(Line* lijn)
{
    assert(lijn && "lijn");
    assert(_valid_parameters && lijn->_valid_parameters && "_valid_parameters");
    Coord X = 0;
    Coord Y = 0;
    switch (IntersectLines(*this, *lijn, X, Y))
    {
        case CROSSING_FOUND:
            ShareCrossing(X, Y, lijn);
            break;
        case CROSSING_PARALLEL:
            EngineFatal("colliniar lines", "line");
        case CROSSING_OUT_OF_RANGE:
            break;
    }
    return 0;
}

// false for parallel and nearly parallel lines; node is then left as it was.
bool Line::ComputeCrossing(LPoint* node, Line* lijn)
{
    assert(lijn && "lijn");
    assert(node && "node");
    assert(_valid_parameters && lijn->_valid_parameters && "_valid_parameters");
    Coord X = 0;
    Coord Y = 0;
    if (IntersectLines(*this, *lijn, X, Y) != CROSSING_FOUND)
    {
        return false;
    }
    node->SetXCoord(X);
    node->SetYCoord(Y);
    return true;
}

// One new node, entered into both crossing lists; it joins the graph when the links are split.
void Line::ShareCrossing(Coord X, Coord Y, Line* other_line)
{
    assert(other_line && "other_line");
    assert(other_line->_link && _link && "other_line->_link && _link");
    Node* node = InsertCrossingAt(X, Y);
    other_line->InsertCrossing(node);
}

// ---- crossings along the line -----------------------------------------------------------------

// Keeps the list free of the link's own ends and of duplicates (by identity).
void Line::InsertCrossing(Node* cross)
{
    assert(_link && "_link");
    if (cross == _link->GetBeginNode() || cross == _link->GetEndNode())
    {
        return;
    }
    if (crossings == nullptr)
    {
        crossings = new DL_List<Node>();
        crossings->insend(cross);
        return;
    }
    bool present = false;
    {
        DL_Iter<Node> search(crossings);
        present = search.has(cross);
    }
    if (!present)
    {
        crossings->insend(cross);
    }
}

Node* Line::InsertCrossingAt(Coord X, Coord Y)
{
    Node* cross = new Node(X, Y);
    InsertCrossing(cross);
    return cross;
}

// Orders along the dominant axis only (y on |dx| = |dy| unless diagonalByX); equal keys keep
// insertion order.
void Line::OrderCrossings(bool diagonalByX)
{
    assert(_link && "_link");
    if (crossings == nullptr)
    {
        return;
    }
    Node* bp = _link->GetBeginNode();
    Node* ep = _link->GetEndNode();
    const Coord adx = CoordAbs(ep->XCoord() - bp->XCoord());
    const Coord ady = CoordAbs(ep->YCoord() - bp->YCoord());
    int (*order)(Node*, Node*) = nullptr;
    if (adx > ady || (diagonalByX && adx == ady))
    {
        order = ep->XCoord() > bp->XCoord() ? AscendingX : DescendingX;
    }
    else
    {
        order = ep->YCoord() > bp->YCoord() ? AscendingY : DescendingY;
    }
    DL_Iter<Node> sorter(crossings);
    sorter.mergesort(order);
}

// The link keeps b -> c1 with all its flags; the pieces c1 -> c2, ..., ck -> e are created from the
// end backwards and each is put at the head of iter's list, so the list then starts c1 -> c2. Two
// distinct crossing nodes at one position give a zero-length piece: the node merge that follows
// the split in the preparation removes it before any later sweep sees it.
bool Line::SplitAtCrossings(DL_Iter<VostaLink>* iter, bool diagonalByX)
{
    assert(_link && "_link");
    assert(iter && "iter");
    if (crossings == nullptr || crossings->empty())
    {
        return false;
    }
    if (crossings->count() > 1)
    {
        OrderCrossings(diagonalByX);
    }

    Node* last = _link->GetEndNode();
    last->EraseLink(_link);
    while (!crossings->empty())
    {
        Node* tail = crossings->backitem();
        VostaLink* piece = new VostaLink(_link->GetGraphNum(), tail, last);
        piece->SetBinOn();
        piece->SetGroup(_link->GetGroup());
        iter->insbegin(piece);
        last = tail;
        crossings->removetail();
    }
    last->InsertLink(_link);
    _link->SetEndNode(last);

    delete crossings;
    crossings = nullptr;
    return true;
}

// ---- Scratch lines ---------------------------------------------------------------------------

ScratchLine::ScratchLine()
{
    _link.SetEnds(&_begin, &_end);
    _line.Bind(&_link);
}

// The link must not try to unhook itself from the nodes it was never entered in.
ScratchLine::~ScratchLine()
{
    _link.SetEnds(nullptr, nullptr);
}

void ScratchLine::Set(const LPoint& a, const LPoint& b)
{
    static_cast<LPoint&>(_begin) = a;
    static_cast<LPoint&>(_end) = b;
    _line.Bind(&_link);
}

Line* ScratchLine::Place(const LPoint& a, const LPoint& b)
{
    Set(a, b);
    return Get();
}

Line* ScratchLine::Get()
{
    _line.CalculateLineParameters();
    return &_line;
}
