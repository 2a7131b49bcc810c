#include "graph_list.h"

void GraphList::PerformBoolean(int) {}
void GraphList::SmoothenGraphs(double) {}
void GraphList::UniteGraphs() {}
void GraphList::SimplifyAndMerge(Graph*) {}
void GraphList::SimplifyGraphs(double) {}
