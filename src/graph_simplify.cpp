#include "graph.h"

bool Graph::Simplify(Coord) { return false; }
