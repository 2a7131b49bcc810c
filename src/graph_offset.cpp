// Correction, rings and arcs.
#include "graph.h"

#include "graph_list.h"

void Graph::CorrectContour(GraphList* /*result*/, double /*distance*/) {}
void Graph::BuildRings(GraphList* /*result*/, double /*width*/) {}
void Graph::TraceRing(GraphList* /*rings*/, double /*width*/) {}
bool Graph::FitsInSquare(Coord /*size*/)
{
    return false;
}
void Graph::AddArcPoints(Node* /*centre*/, Node* /*begin*/, Node* /*end*/, double /*radius*/,
                         bool /*clockwise*/, double /*deviation*/)
{
}
void Graph::AddArcAfterLine(Node* /*centre*/, Line* /*line*/, Node* /*end*/, double /*radius*/,
                            double /*deviation*/)
{
}
