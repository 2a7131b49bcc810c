// GraphList: the engine's owning list of graphs and the whole-list steps of every operation:
// numbering and merging (graph_list.cpp), the boolean operation, simplification, smoothing and
// union (graph_list_boolean.cpp), correction and rings (graph_list_offset.cpp).
//
// Ownership: the list owns every graph in it; destruction deletes them (destroy_items). A graph
// leaves the list by deletion with its cell or by a move to another list. Every whole-list
// operation walks with an iterator of its own, detached on the way out also when an error is
// thrown.
#ifndef VOSTA_GRAPH_LIST_H
#define VOSTA_GRAPH_LIST_H

#include <vector>

#include "engine.h"
#include "graph.h"
#include "linked_list.h"

class GraphList : public DL_List<Graph>
{
public:
    GraphList();
    ~GraphList();

    // graph_list.cpp
    void NumberGraphs();
    void MergeInto(Graph* target);
    void ClearMarks();

    // graph_list_boolean.cpp
    void PerformBoolean(int op);
    void SmoothenGraphs(double aber);
    void UniteGraphs();
    void SimplifyAndMerge(Graph* target);
    void SimplifyGraphs(double marge);

    // graph_list_offset.cpp
    void CorrectGraphs();
    void MakeRings();
    /// Appends the united buffers of the open paths (grid points) by |InternalCorrectionFactor|.
    void BufferPaths(const std::vector<std::vector<LPoint>>& paths, PathCap cap);
};

#endif  // VOSTA_GRAPH_LIST_H
