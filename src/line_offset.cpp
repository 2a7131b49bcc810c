// Offset joins and caps: the per-vertex pieces of ring building. The ring keeps one open node per
// side of the band (left: offset +d, right: offset -d); every operation here moves those ends on
// by one vertex, adding the new links to the ring graph with graph number 0.
#include "line.h"

#include <cassert>
#include <cmath>

#include "engine.h"
#include "graph.h"
#include "node.h"

namespace
{

// The infinite line of a segment shifted sideways by d, carried by a scratch line between two
// shifted copies of the segment's ends.
class OffsetLine : public ScratchLine
{
public:
    OffsetLine(Line* segment, double d)
    {
        LPoint begin(*segment->GetBeginNode());
        LPoint end(*segment->GetEndNode());
        segment->ShiftPoint(&begin, d);
        segment->ShiftPoint(&end, d);
        Set(begin, end);
    }
};

// The crossing of the offset lines of two segments (both shifted by d) written into point; false
// when the offsets are parallel, out of range, or one of them is degenerate.
bool OffsetCrossing(Line* one, Line* two, double d, LPoint* point)
{
    OffsetLine p(one, d);
    OffsetLine q(two, d);
    if (!p.Usable() || !q.Usable())
    {
        return false;
    }
    return p.Get()->ComputeCrossing(point, q.Get());
}

}  // namespace

// Inner side of a bend: the side's path runs on to the crossing of the two offset lines.
Node* Line::MiterJoin(Line* nextline, Node* start, double d, Graph* graph)
{
    Node* corner = new Node(*GetEndNode());
    ShiftPoint(corner, d);
    // The crossing is taken from the exact offsets of both segments; start lies on this
    // segment's offset already, so the added link keeps that course. Parallel offsets leave the
    // corner at this segment's offset end.
    OffsetCrossing(this, nextline, d, corner);
    VostaLink* link = new VostaLink(0, start, corner);
    graph->AddLink(link);
    return corner;
}

// Outer side of a bend: a miter point when it lies within m_ROUNDFACTOR * |d| of the vertex,
// otherwise an arc of radius |d| around the vertex from this offset's end to the next one's start.
Node* Line::RoundJoin(Line* nextline, Node* start, double d, Graph* graph)
{
    Node* vertex = GetEndNode();
    Node* endShift = new Node(*vertex);
    ShiftPoint(endShift, d);

    // The crossing node starts at the vertex, so a failed crossing can never be mistaken for a
    // miter point at the origin; a failed crossing takes the arc.
    LPoint cross(*vertex);
    const bool crossed = OffsetCrossing(this, nextline, d, &cross);

    // P: this segment's offset line on the link from start to endShift; the arc needs the link's
    // end and the line's side test.
    const LPoint startPosition(*start);
    OffsetLine shifted(this, d);
    VostaLink* link1 = new VostaLink(0, start, endShift);
    Line P;
    P.Bind(link1);
    if (shifted.Usable())
    {
        // Compute the parameters with start placed at the offset's begin, then put it back.
        *static_cast<LPoint*>(start) = shifted.Begin();
        P.CalculateLineParameters();
        *static_cast<LPoint*>(start) = startPosition;
    }

    const double reach = std::fabs(g_ActiveEngine->RoundFactorSetting() * d);
    if (crossed)
    {
        const double dx =
            static_cast<double>(vertex->XCoord()) - static_cast<double>(cross.XCoord());
        const double dy =
            static_cast<double>(vertex->YCoord()) - static_cast<double>(cross.YCoord());
        const double cornerDistance = std::sqrt(std::pow(dy, 2) + std::pow(dx, 2));
        if (reach > cornerDistance)
        {
            *static_cast<LPoint*>(endShift) = cross;
            graph->AddLink(link1);
            return endShift;
        }
    }

    Node* arcEnd = new Node(*nextline->GetBeginNode());
    nextline->ShiftPoint(arcEnd, d);
    graph->AddLink(link1);
    if (P.HasValidParameters())
    {
        graph->AddArcAfterLine(vertex, &P, arcEnd, std::fabs(d),
                               g_ActiveEngine->InternalCorrectionAber());
    }
    else
    {
        graph->AddLink(endShift, arcEnd);
    }
    return arcEnd;
}

// The inner offset paths can be joined only when the current inner node lies more than the
// half-width inside the next segment and the next segment's inner offset end lies more than the
// half-width inside this one.
bool Line::JoinPossible(Line* nextline, double distance, Node* left, Node* right, Turn& turn)
{
    assert(_link && "_link");
    assert(_valid_parameters && "_valid_parameters");
    assert(nextline->_link && "nextline->_link");
    assert(nextline->_valid_parameters && "nextline->_valid_parameters");

    const double D = std::fabs(distance);
    const double tolerance = g_ActiveEngine->ToleranceSetting();
    Node R(*nextline->GetEndNode());
    turn = _link->TurnTo(nextline->_link, tolerance);
    double inside = 0.0;
    double reach = 0.0;
    switch (turn)
    {
        case TURN_STRAIGHT:
            return true;
        case TURN_LEFT:
            nextline->ShiftPoint(&R, D);
            nextline->SideOfPoint(left, inside, tolerance);
            SideOfPoint(&R, reach, tolerance);
            return inside < -D && reach < -D;
        case TURN_RIGHT:
            nextline->ShiftPoint(&R, -D);
            nextline->SideOfPoint(right, inside, tolerance);
            SideOfPoint(&R, reach, tolerance);
            return inside > D && reach > D;
    }
    return false;
}

// Passes the band over one vertex: miter on the inner side, round join on the outer side, plain
// offset links when the segments are collinear.
bool Line::MiddleJoin(Line* nextline, Node*& left, Node*& right, double d, Graph* graph)
{
    Turn turn = TURN_STRAIGHT;
    if (!JoinPossible(nextline, d, left, right, turn))
    {
        return false;
    }
    switch (turn)
    {
        case TURN_LEFT:
            left = MiterJoin(nextline, left, d, graph);
            right = RoundJoin(nextline, right, -d, graph);
            break;
        case TURN_STRAIGHT:
        {
            Node* n = new Node(*GetEndNode());
            ShiftPoint(n, d);
            graph->AddLink(left, n);
            left = n;
            Node* m = new Node(*GetEndNode());
            ShiftPoint(m, -d);
            graph->AddLink(right, m);
            right = m;
            break;
        }
        case TURN_RIGHT:
            left = RoundJoin(nextline, left, d, graph);
            right = MiterJoin(nextline, right, -d, graph);
            break;
    }
    return true;
}

// Starts a piece of band at the vertex between this line and nextline with a cross link from the
// left side to the right side.
void Line::StartCap(Line* nextline, Node*& left, Node*& right, double distance, Graph* graph)
{
    const double D = std::fabs(distance);
    const Turn turn = _link->TurnTo(nextline->_link, g_ActiveEngine->ToleranceSetting());
    switch (turn)
    {
        case TURN_RIGHT:
            left = new Node(*GetEndNode());
            ShiftPoint(left, D);
            right = new Node(*nextline->GetBeginNode());
            nextline->ShiftPoint(right, -D);
            graph->AddLink(left, right);
            left = RoundJoin(nextline, left, D, graph);
            break;
        case TURN_LEFT:
            left = new Node(*nextline->GetBeginNode());
            nextline->ShiftPoint(left, D);
            right = new Node(*GetEndNode());
            ShiftPoint(right, -D);
            graph->AddLink(left, right);
            right = RoundJoin(nextline, right, -D, graph);
            break;
        case TURN_STRAIGHT:
            left = new Node(*nextline->GetBeginNode());
            ShiftPoint(left, D);
            right = new Node(*nextline->GetBeginNode());
            ShiftPoint(right, -D);
            graph->AddLink(left, right);
            break;
    }
}

// Ends a piece of band at the vertex between this line and nextline and closes it with a cross
// link, so that the piece is one closed contour with two links at every node.
void Line::EndCap(Line* nextline, Node*& left, Node*& right, double distance, Graph* graph)
{
    const double D = std::fabs(distance);
    const Turn turn = _link->TurnTo(nextline->_link, g_ActiveEngine->ToleranceSetting());
    switch (turn)
    {
        case TURN_RIGHT:
        {
            Node* n = new Node(*GetEndNode());
            ShiftPoint(n, -D);
            graph->AddLink(right, n);
            right = n;
            left = RoundJoin(nextline, left, D, graph);
            graph->AddLink(left, right);
            break;
        }
        case TURN_LEFT:
        {
            Node* n = new Node(*GetEndNode());
            ShiftPoint(n, D);
            graph->AddLink(left, n);
            left = n;
            right = RoundJoin(nextline, right, -D, graph);
            graph->AddLink(right, left);
            break;
        }
        case TURN_STRAIGHT:
        {
            Node* n = new Node(*GetEndNode());
            ShiftPoint(n, D);
            graph->AddLink(left, n);
            left = n;
            Node* m = new Node(*GetEndNode());
            ShiftPoint(m, -D);
            graph->AddLink(right, m);
            right = m;
            graph->AddLink(left, right);
            break;
        }
    }
}
