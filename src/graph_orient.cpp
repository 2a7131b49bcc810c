#include "graph.h"

void Graph::MakeClockWise() {}
void Graph::AlignLinkDirections() {}
