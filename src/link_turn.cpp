// Turn relations between links that share a node, on which the contour walks rest.
#include "link.h"

#include <cassert>

#include "line.h"
#include "node.h"

namespace
{

// The engine's numeric tolerance, used when no engine is active (queries outside an operation).
constexpr double DEFAULT_TOLERANCE = 0.0001;

Turn Mirrored(Turn turn)
{
    switch (turn)
    {
        case TURN_LEFT:
            return TURN_RIGHT;
        case TURN_STRAIGHT:
            return TURN_STRAIGHT;
        case TURN_RIGHT:
            return TURN_LEFT;
    }
    return TURN_STRAIGHT;
}

}  // namespace

// Seen while walking along this link into the shared node. A link of one grid unit, even
// diagonally, is legal here: only a zero-length link is refused, by the line ("length = 0").
Turn VostaLink::TurnTo(VostaLink* two, double marge)
{
    assert(two && "two");
    Line line;
    line.Bind(this);

    const bool at_end = endnode == two->GetBeginNode() || endnode == two->GetEndNode();
    Node* shared = at_end ? endnode : beginnode;
    double distance = 0.0;
    const PointSide side = line.SideOfPoint(two->OtherEnd(shared), distance, marge);

    Turn turn = TURN_STRAIGHT;
    switch (side)
    {
        case POINT_LEFT:
            turn = TURN_LEFT;
            break;
        case POINT_RIGHT:
            turn = TURN_RIGHT;
            break;
        case POINT_ON_LINE:
        case POINT_ON_SEGMENT:
            turn = TURN_STRAIGHT;
            break;
    }
    // Arriving at the beginnode means walking against the link: left and right swap.
    return at_end ? turn : Mirrored(turn);
}

// TURN_RIGHT: b lies further right than a; TURN_LEFT: further left; TURN_STRAIGHT: collinear
// cases the three relations cannot separate (a leading straight back ranks with everything).
Turn VostaLink::CompareTurns(VostaLink* a, VostaLink* b)
{
    const double marge = g_ActiveEngine ? g_ActiveEngine->ToleranceSetting() : DEFAULT_TOLERANCE;
    const Turn ta = TurnTo(a, marge);
    const Turn tb = TurnTo(b, marge);
    // Measured along a leaving the node.
    const Turn tab = Mirrored(a->TurnTo(b, marge));

    switch (ta)
    {
        case TURN_LEFT:
            if (tb == TURN_RIGHT || tab == TURN_RIGHT)
            {
                return TURN_RIGHT;
            }
            if (tb == TURN_LEFT && tab == TURN_LEFT)
            {
                return TURN_LEFT;
            }
            return TURN_STRAIGHT;
        case TURN_STRAIGHT:
            if (tb == TURN_RIGHT && tab == TURN_RIGHT)
            {
                return TURN_RIGHT;
            }
            if (tb == TURN_LEFT && tab == TURN_LEFT)
            {
                return TURN_LEFT;
            }
            return TURN_STRAIGHT;
        case TURN_RIGHT:
            if (tb == TURN_RIGHT && tab == TURN_RIGHT)
            {
                return TURN_RIGHT;
            }
            if (tb == TURN_LEFT || tab == TURN_LEFT)
            {
                return TURN_LEFT;
            }
            return TURN_STRAIGHT;
    }
    return TURN_STRAIGHT;
}
