// Offset joins and caps of ring building.
#include "line.h"

#include "graph.h"
#include "node.h"

Node* Line::MiterJoin(Line* /*nextline*/, Node* start, double /*d*/, Graph* /*graph*/)
{
    return start;
}
Node* Line::RoundJoin(Line* /*nextline*/, Node* start, double /*d*/, Graph* /*graph*/)
{
    return start;
}
bool Line::JoinPossible(Line* /*nextline*/, double /*distance*/, Node* /*left*/, Node* /*right*/,
                        Turn& turn)
{
    turn = TURN_STRAIGHT;
    return false;
}
bool Line::MiddleJoin(Line* /*nextline*/, Node*& /*left*/, Node*& /*right*/, double /*d*/,
                      Graph* /*graph*/)
{
    return false;
}
void Line::StartCap(Line* /*nextline*/, Node*& /*left*/, Node*& /*right*/, double /*distance*/,
                    Graph* /*graph*/)
{
}
void Line::EndCap(Line* /*nextline*/, Node*& /*left*/, Node*& /*right*/, double /*distance*/,
                  Graph* /*graph*/)
{
}
