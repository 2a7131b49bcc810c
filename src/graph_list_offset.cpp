// Correction and rings over the whole graph list.
#include "graph_list.h"

void GraphList::CorrectGraphs() {}
void GraphList::MakeRings() {}
