// Line: the geometry of one link, the normalised equation of the infinite line through its two
// nodes (computed lazily), the crossing nodes found on it, and the offset joins of ring building.
//
// Sign convention: (nx, ny) = (ey - by, bx - ex) / length, so nx*x + ny*y + offset is the signed
// distance of (x, y): positive on the right of the link (walking beginnode to endnode, y upward),
// negative on the left.
//
// Ownership: a line does not own its link; it owns its `crossings` list object but not the nodes
// in it. Parameters are not recomputed when the link's nodes move: rebind (Bind) instead.
//
// Numerical guard: every double that becomes a Coord here is first checked with CoordFits; a
// crossing that would land outside the safe range is treated as parallel; a y (YForX,
// YForXRounded) or shifted coordinate (ShiftPoint) beyond it is clamped to +-VOSTA_MAX_COORD,
// which keeps orders monotone (a NaN keeps the begin node's y, or the point's coordinate).
#ifndef VOSTA_LINE_H
#define VOSTA_LINE_H

#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"

class Graph;

/// Where a point lies relative to a line or a segment.
enum PointSide
{
    POINT_LEFT = 0,
    POINT_RIGHT = 1,
    POINT_ON_LINE = 2,
    POINT_ON_SEGMENT = 3
};

class Line
{
public:
    Line();
    /// Bound to a_link (not null; a link of one grid unit is fine, zero length is "length = 0").
    explicit Line(VostaLink* a_link);
    /// Copies parameters and link; the copy has no crossings.
    Line(const Line& other);
    Line& operator=(const Line& other);
    ~Line();

    /// Binds to a_link; the line must hold no crossings.
    void Bind(VostaLink* a_link);
    VostaLink* GetLink() const { return _link; }
    Node* GetBeginNode() const { return _link->GetBeginNode(); }
    Node* GetEndNode() const { return _link->GetEndNode(); }
    DL_List<Node>* CrossingList() { return crossings; }
    bool NoCrossings() const;
    bool HasValidParameters() const { return _valid_parameters; }

    /// Computes nx, ny, offset once per binding; "length = 0" is fatal.
    void CalculateLineParameters();
    PointSide SideOfPoint(Node* a_node, double& distance, double marge);
    PointSide LocatePoint(Node* a_node, double& distance, double marge);
    Coord YForX(Coord X);
    /// Requires valid parameters; +0.5 then truncation toward zero.
    Coord YForXRounded(Coord X);
    /// Moves a_point by distance along the normal toward the left (negative side).
    void ShiftPoint(LPoint* a_point, double distance);

    // Intersection (line.cpp).
    /// Records the crossing of the two lines as one new node in both crossing lists.
    int CrossWith(Line* lijn);
    /// Writes the crossing into node; false when parallel (or the crossing is out of range).
    bool ComputeCrossing(LPoint* node, Line* lijn);
    void ShareCrossing(Coord X, Coord Y, Line* other_line);

    // Crossings along the line (line.cpp).
    void InsertCrossing(Node* cross);
    Node* InsertCrossingAt(Coord X, Coord Y);
    /// Orders the crossings along the link's dominant axis; a link as long in x as in y is
    /// ordered by y, or by x with diagonalByX (the order the same link gets on the graph turned
    /// by 90 degrees).
    void OrderCrossings(bool diagonalByX = false);
    /// Splits the link at its crossings, inserting the new pieces at the head of iter's list;
    /// diagonalByX as for OrderCrossings.
    bool SplitAtCrossings(DL_Iter<VostaLink>* iter, bool diagonalByX = false);

    // Offset joins and caps (line_offset.cpp).
    Node* MiterJoin(Line* nextline, Node* start, double d, Graph* graph);
    Node* RoundJoin(Line* nextline, Node* start, double d, Graph* graph);
    bool JoinPossible(Line* nextline, double distance, Node* left, Node* right, Turn& turn);
    bool MiddleJoin(Line* nextline, Node*& left, Node*& right, double d, Graph* graph);
    void StartCap(Line* nextline, Node*& left, Node*& right, double distance, Graph* graph);
    void EndCap(Line* nextline, Node*& left, Node*& right, double distance, Graph* graph);

    double nx;
    double ny;
    double offset;

protected:
    VostaLink* _link;
    bool _valid_parameters;
    DL_List<Node>* crossings;

public:
    /// The end points the parameters were computed from (valid with them): the crossing of two
    /// lines is computed exactly from these, since the normalised equation loses accuracy far
    /// from the origin.
    LPoint _pb;
    LPoint _pe;
};

/// Outcome of intersecting two lines.
enum CrossingResult
{
    CROSSING_FOUND,
    CROSSING_PARALLEL,      // the direction cross product is exactly 0
    CROSSING_OUT_OF_RANGE,  // nearly parallel: the crossing lies beyond the safe range
};

/// Crossing of the infinite lines through the end points of two lines with valid parameters,
/// each coordinate the exact truncation toward zero (integer arithmetic only).
CrossingResult ExactCrossing(const Line& one, const Line& two, Coord& X, Coord& Y);

/// out = trunc(p + num * r / den) exactly, for |p| <= 2^60, |r| < 2^62, den != 0 and |num|, |den|
/// below 2^125; false (out unchanged) when the value lies beyond the safe range.
bool TruncateCrossing(Coord p, WideCoord num, WideCoord r, WideCoord den, Coord& out);

/// A segment between two free nodes that carries a Line, for geometry on points of no graph
/// (chords, shifted edges). Its link is entered in no node's list, so the nodes can be moved and
/// the segment dropped without any bookkeeping.
class ScratchLine
{
public:
    ScratchLine();
    ~ScratchLine();
    ScratchLine(const ScratchLine&) = delete;
    ScratchLine& operator=(const ScratchLine&) = delete;

    /// Places the segment from a to b and returns its line with fresh parameters; a and b must
    /// differ ("length = 0" otherwise).
    Line* Place(const LPoint& a, const LPoint& b);
    /// Places the segment from a to b without computing the line (a and b may coincide).
    void Set(const LPoint& a, const LPoint& b);
    const Node& Begin() const { return _begin; }
    /// False when the segment is a point (its line is then undefined).
    bool Usable() const { return !(_begin == _end); }
    /// The line, parameters computed on first use after Set.
    Line* Get();

private:
    Node _begin;
    Node _end;
    VostaLink _link;
    Line _line;
};

#endif  // VOSTA_LINE_H
