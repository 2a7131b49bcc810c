#include "graph.h"

#include "graph_list.h"

void Graph::PerformOperation(int, GraphList*) {}
void Graph::CollectAllContours(int, bool) {}
void Graph::Collectgraph(Node*, int, bool, int) {}
void Graph::SplitByGraphId(GraphList*) {}
