#include "graph_list.h"

#include <cassert>

GraphList::GraphList() {}

// Deleting a graph deletes its links and, with them, its nodes. The iterator is gone before the
// list's own destructor checks for attached iterators.
GraphList::~GraphList()
{
    DL_Iter<Graph> it(this);
    it.destroy_items();
}

// Numbers the graphs 1, 2, 3, ... from the head, so every link carries its polygon's number.
void GraphList::NumberGraphs()
{
    DL_Iter<Graph> it(this);
    int n = 1;
    for (it.tohead(); !it.hitroot(); it++)
    {
        it.item()->SetGraphId(n);
        ++n;
    }
}

// Moves every graph's links, graph by graph, to the tail of target and deletes the emptied
// graphs; the list is empty afterwards.
void GraphList::MergeInto(Graph* target)
{
    DL_Iter<Graph> it(this);
    assert(target && !it.has(target) && "target outside the list");
    it.tohead();
    while (!it.hitroot())
    {
        Graph* graph = it.item();
        target->TakeOverLinks(graph);
        it.remove();
        delete graph;
    }
}

void GraphList::ClearMarks()
{
    DL_Iter<Graph> it(this);
    it.applymember(&Graph::ClearMarks);
}
