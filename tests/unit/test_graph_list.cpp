// The graph list: numbering, merging into one graph, clearing marks and ownership.
#include <gtest/gtest.h>

#include <vector>

#include "engine.h"
#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "test_support.h"

namespace
{

// Checks a list of graphs as a whole: numbering, merging, clearing marks and deletion. AddSquare
// inserts at the head, so the graph added last is the first in the list, and the expected numbers
// and link orders depend on that. Links are remembered by pointer and looked at again after the
// operation, which also shows that merging moves them and does not make new ones.
class GraphListTest : public EngineFixture<>
{
protected:
    // A square of side 10 at (x, y), entered at the front of the list as polygon input does.
    static std::vector<VostaLink*> AddSquare(GraphList& list, Coord x, Coord y)
    {
        Graph* g = new Graph();
        std::vector<VostaLink*> out =
            AddContour(g, {{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}});
        list.insbegin(g);
        return out;
    }
};

TEST_F(GraphListTest, NumberGraphsCountsFromTheHead)
{
    GraphList list;
    std::vector<VostaLink*> a = AddSquare(list, 0, 0);  // entered first: ends up second
    std::vector<VostaLink*> b = AddSquare(list, 2, 2);
    // Numbers start at 1, so the square added last gets 1 and the first one gets 2.
    list.NumberGraphs();
    for (VostaLink* l : b)
    {
        EXPECT_EQ(l->GetGraphNum(), 1);
    }
    for (VostaLink* l : a)
    {
        EXPECT_EQ(l->GetGraphNum(), 2);
    }
    // The list's iterlevel must be back at 0 once the call has returned.
    EXPECT_EQ(list.iterlevel(), 0);
}

TEST_F(GraphListTest, MergeIntoTakesEveryGraphsLinksInListOrder)
{
    GraphList list;
    std::vector<VostaLink*> a = AddSquare(list, 0, 0);
    std::vector<VostaLink*> b = AddSquare(list, 20, 0);
    std::vector<VostaLink*> c = AddSquare(list, 40, 0);  // list: c, b, a
    Graph target;
    Node* t = new Node(-5, -5);
    VostaLink* own = target.AddLink(t, new Node(-6, -6));
    // The target's own link stays in front and the graphs follow from the head of the list: c, b,
    // a. The list is empty afterwards.
    list.MergeInto(&target);
    EXPECT_TRUE(list.empty());
    std::vector<VostaLink*> expected{own};
    for (const auto* part : {&c, &b, &a})
    {
        expected.insert(expected.end(), part->begin(), part->end());
    }
    EXPECT_EQ(LinksOf(target), expected);
    EXPECT_EQ(list.iterlevel(), 0);
}

TEST_F(GraphListTest, ClearMarksReachesEveryGraph)
{
    GraphList list;
    std::vector<VostaLink*> all = AddSquare(list, 0, 0);
    std::vector<VostaLink*> more = AddSquare(list, 20, 0);
    all.insert(all.end(), more.begin(), more.end());
    for (VostaLink* l : all)
    {
        l->SetBin(1);
        l->SetMark(1);
        // Bridge is set as a counter-check: ClearMarks resets bin and mark and must leave it
        // alone.
        l->SetBridge(1);
    }
    list.ClearMarks();
    for (VostaLink* l : all)
    {
        EXPECT_FALSE(l->GetBin() || l->GetMark());
        EXPECT_TRUE(l->GetBridge());
    }
}

TEST_F(GraphListTest, EmptyListOperationsDoNothing)
{
    GraphList list;
    Graph target;
    list.NumberGraphs();
    list.ClearMarks();
    list.MergeInto(&target);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(target.LinkCount(), 0);
}

TEST_F(GraphListTest, DeletingTheListDeletesItsGraphsLinksAndNodes)
{
    // The sanitizer build reports anything left behind.
    GraphList* list = new GraphList();
    AddSquare(*list, 0, 0);
    AddSquare(*list, 5, 5);
    // A graph without links must be deleted with the list as well.
    list->insend(new Graph());
    delete list;
}

}  // namespace
