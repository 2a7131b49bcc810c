// Contour smoothing.
#include "graph.h"

bool Graph::Smoothen(Coord /*aber*/)
{
    return false;
}
