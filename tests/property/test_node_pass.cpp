// The node pass through the grid index: on random graphs every node must be put on exactly the
// links it lies on, checked pair by pair. The graphs
// are drawn on a coarse lattice near the snapping distance, so that nodes lie on, just inside and
// just outside the band of marge + 1 around links, links are vertical, horizontal and collinear,
// and distinct nodes share positions.
//
//   VOSTA_NODE_PASS_CASES   number of random graphs (default 300)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "link.h"
#include "node.h"
#include "test_support.h"

namespace
{

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

struct P
{
    Coord x;
    Coord y;
};

/// Polygons as closed rings of points, each ring entered as its own contour with its group.
struct Shape
{
    std::vector<std::vector<P>> rings;
    std::vector<int> groups;
};

// Builds the rings into graph; distinct Node objects for every vertex, so that two vertices at one
// position stay two nodes, as after a merge of contours. Returns the nodes in the order made (the
// node pass makes no nodes).
std::vector<const Node*> Build(Graph* graph, const Shape& shape)
{
    std::vector<const Node*> made;
    for (std::size_t r = 0; r < shape.rings.size(); ++r)
    {
        const std::vector<P>& ring = shape.rings[r];
        std::vector<Node*> nodes;
        for (const P& p : ring)
        {
            nodes.push_back(new Node(p.x, p.y));
            made.push_back(nodes.back());
        }
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            VostaLink* link = graph->AddLink(nodes[i], nodes[(i + 1) % nodes.size()]);
            link->SetGroup(shape.groups[r]);
            link->SetGraphNum(static_cast<int>(r) + 1);
        }
    }
    return made;
}

// The links of the graph, each as its two ends (node numbers in the order made, and positions),
// group and contour, sorted: the pieces the pass made, whatever their order in the list.
std::vector<std::string> Describe(Graph* graph, const std::vector<const Node*>& made)
{
    auto id = [&made](const Node* n)
    {
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            if (made[i] == n)
                return static_cast<long>(i);
        }
        return -1L;
    };
    std::vector<std::string> out;
    for (VostaLink* link : LinksOf(graph))
    {
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        std::ostringstream line;
        line << "#" << id(b) << "(" << b->XCoord() << "," << b->YCoord() << ")->#" << id(e) << "("
             << e->XCoord() << "," << e->YCoord() << ") g" << link->GetGroup() << " n"
             << link->GetGraphNum();
        out.push_back(line.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A random set of rings on a lattice of step, near one another. step is a small multiple of the
// snapping distance (1000), so that offsets of 0, marge and marge + 1 all occur.
Shape RandomShape(std::mt19937_64& rng)
{
    std::uniform_int_distribution<int> ringCount(1, 6);
    std::uniform_int_distribution<int> vertexCount(3, 9);
    std::uniform_int_distribution<int> lattice(0, 12);
    std::uniform_int_distribution<int> nudge(-2, 2);
    std::uniform_int_distribution<int> coin(0, 3);
    const Coord steps[] = {500, 999, 1000, 1001, 2500};
    const Coord step = steps[std::uniform_int_distribution<int>(0, 4)(rng)];
    Shape shape;
    const int rings = ringCount(rng);
    for (int r = 0; r < rings; ++r)
    {
        std::vector<P> ring;
        const int n = vertexCount(rng);
        for (int i = 0; i < n; ++i)
        {
            P p{lattice(rng) * step, lattice(rng) * step};
            // Some vertices a unit or two off the lattice: nodes just beside a band's edge.
            if (coin(rng) == 0)
                p.y += nudge(rng);
            if (coin(rng) == 0)
                p.x += nudge(rng);
            // No zero-length links: the passes run after they are removed.
            if (!ring.empty() && ring.back().x == p.x && ring.back().y == p.y)
                continue;
            ring.push_back(p);
        }
        while (ring.size() > 1 && ring.front().x == ring.back().x &&
               ring.front().y == ring.back().y)
            ring.pop_back();
        if (ring.size() < 3)
            continue;
        shape.rings.push_back(ring);
        shape.groups.push_back(coin(rng) < 2 ? GROUP_A : GROUP_B);
    }
    return shape;
}

// What the node pass must make, worked out pair by pair: every node that begins a link is put
// on every link that is not vertical, passes over its x (strictly between the ends' x) and whose
// exact y there lies less than marge + 1 from it; each link is then cut at its nodes, ordered along
// its dominant axis from its begin node, nodes with one key in the order the pass visits them
// (the links sorted left to right, stably, each node at the first link it begins).
std::vector<std::string> Expected(Graph* graph, const std::vector<const Node*>& made, Coord marge)
{
    std::vector<VostaLink*> links = LinksOf(graph);
    std::vector<VostaLink*> sorted = links;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](VostaLink* a, VostaLink* b)
                     { return LeftToRightKey(a) < LeftToRightKey(b); });
    std::vector<const Node*> visits;
    for (VostaLink* link : sorted)
    {
        if (std::find(visits.begin(), visits.end(), link->GetBeginNode()) == visits.end())
            visits.push_back(link->GetBeginNode());
    }
    auto id = [&made](const Node* n)
    { return static_cast<long>(std::find(made.begin(), made.end(), n) - made.begin()); };
    std::vector<std::string> out;
    for (VostaLink* link : links)
    {
        const Node* b = link->GetBeginNode();
        const Node* e = link->GetEndNode();
        std::vector<const Node*> on;
        if (b->XCoord() != e->XCoord())
        {
            for (const Node* n : visits)
            {
                const Coord lo = std::min(b->XCoord(), e->XCoord());
                const Coord hi = std::max(b->XCoord(), e->XCoord());
                if (n == b || n == e || n->XCoord() <= lo || n->XCoord() >= hi)
                    continue;
                const WideCoord dx = static_cast<WideCoord>(e->XCoord()) - b->XCoord();
                const WideCoord dy = static_cast<WideCoord>(e->YCoord()) - b->YCoord();
                WideCoord off = (static_cast<WideCoord>(n->YCoord()) - b->YCoord()) * dx -
                                dy * (static_cast<WideCoord>(n->XCoord()) - b->XCoord());
                if (off < 0)
                    off = -off;
                if (off < (static_cast<WideCoord>(marge) + 1) * (dx < 0 ? -dx : dx))
                    on.push_back(n);
            }
        }
        const bool alongX =
            CoordAbs(e->XCoord() - b->XCoord()) > CoordAbs(e->YCoord() - b->YCoord());
        const bool up = alongX ? e->XCoord() > b->XCoord() : e->YCoord() > b->YCoord();
        std::stable_sort(on.begin(), on.end(),
                         [alongX, up](const Node* p, const Node* q)
                         {
                             const Coord kp = alongX ? p->XCoord() : p->YCoord();
                             const Coord kq = alongX ? q->XCoord() : q->YCoord();
                             return up ? kp < kq : kp > kq;
                         });
        on.insert(on.begin(), b);
        on.push_back(e);
        for (std::size_t i = 0; i + 1 < on.size(); ++i)
        {
            std::ostringstream line;
            line << "#" << id(on[i]) << "(" << on[i]->XCoord() << "," << on[i]->YCoord() << ")->#"
                 << id(on[i + 1]) << "(" << on[i + 1]->XCoord() << "," << on[i + 1]->YCoord()
                 << ") g" << link->GetGroup() << " n" << link->GetGraphNum();
            out.push_back(line.str());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

class NodePassTest : public EngineFixture<>
{
};

// On random graphs, as built and turned as the crossing rounds turn them, and with a second pass
// over the pieces of the first.
TEST_F(NodePassTest, GridIndexPutsEveryNodeOnTheLinksItLiesOn)
{
    const int cases = EnvInt("VOSTA_NODE_PASS_CASES", 300);
    const Coord marge = engine->InternalMarge();
    for (int c = 0; c < cases; ++c)
    {
        std::mt19937_64 rng(0x5eedULL + static_cast<std::uint64_t>(c));
        const Shape shape = RandomShape(rng);
        if (shape.rings.empty())
            continue;
        Graph graph;
        const std::vector<const Node*> made = Build(&graph, shape);
        if (c % 2 == 1)
            graph.Rotate(false);
        for (int pass = 0; pass < 2; ++pass)
        {
            const std::vector<std::string> expected = Expected(&graph, made, marge);
            ASSERT_TRUE(graph.PutNodesOnLinks(marge)) << "case " << c;
            ASSERT_EQ(Describe(&graph, made), expected) << "case " << c << " pass " << pass;
        }
    }
}

// The links as node numbers and group, in list order.
std::vector<std::string> InOrder(Graph* graph, const std::vector<const Node*>& made)
{
    std::vector<std::string> out;
    for (VostaLink* link : LinksOf(graph))
    {
        const long b = std::find(made.begin(), made.end(), link->GetBeginNode()) - made.begin();
        const long e = std::find(made.begin(), made.end(), link->GetEndNode()) - made.begin();
        out.push_back(std::to_string(b) + "->" + std::to_string(e) + " g" +
                      std::to_string(link->GetGroup()));
    }
    return out;
}

// The turned pass reads the coordinates of the graph turned by -90 degrees instead of turning
// it: it must make the same pieces as turning the graph, passing and turning back, in an order
// that the next left-to-right sort makes the same. Diagonal links are common on the lattice, so
// the order of the nodes along a link as long in x as in y is covered.
TEST_F(NodePassTest, TurnedPassEqualsThePassOnTheTurnedGraph)
{
    const int cases = EnvInt("VOSTA_NODE_PASS_CASES", 300);
    const Coord marge = engine->InternalMarge();
    for (int c = 0; c < cases; ++c)
    {
        std::mt19937_64 rng(0x7e57ULL + static_cast<std::uint64_t>(c));
        const Shape shape = RandomShape(rng);
        if (shape.rings.empty())
            continue;
        Graph turned;
        Graph read;
        const std::vector<const Node*> madeTurned = Build(&turned, shape);
        const std::vector<const Node*> madeRead = Build(&read, shape);
        for (int pass = 0; pass < 2; ++pass)
        {
            turned.Rotate(false);
            ASSERT_TRUE(turned.PutNodesOnLinks(marge)) << "case " << c;
            turned.Rotate(true);
            ASSERT_TRUE(read.PutNodesOnLinks(marge, true)) << "case " << c;
            ASSERT_EQ(Describe(&read, madeRead), Describe(&turned, madeTurned))
                << "case " << c << " pass " << pass;
            DL_Iter<VostaLink>(turned.GetLinkList()).keysort(LeftToRightKey);
            DL_Iter<VostaLink>(read.GetLinkList()).keysort(LeftToRightKey);
            ASSERT_EQ(InOrder(&read, madeRead), InOrder(&turned, madeTurned))
                << "case " << c << " pass " << pass;
        }
    }
}

// Long links next to short ones: the cells follow the links' mean extent, and the long links
// cross many of them.
TEST_F(NodePassTest, GridIndexHoldsLongLinksAmongShortOnes)
{
    Shape shape;
    for (Coord i = 0; i < 300; ++i)
    {
        shape.rings.push_back({{0, i * 10}, {1000000, 1000000 + i * 10 + 5}, {0, i * 10 + 3}});
        shape.groups.push_back(GROUP_A);
    }
    for (Coord i = 0; i < 900; ++i)
    {
        const Coord x = (i % 30) * 33000 + 500;
        const Coord y = (i / 30) * 33000 + 700;
        shape.rings.push_back({{x, y}, {x + 1000, y + 2001}, {x + 2000, y}});
        shape.groups.push_back(GROUP_B);
    }
    Graph graph;
    const std::vector<const Node*> made = Build(&graph, shape);
    const std::vector<std::string> expected = Expected(&graph, made, engine->InternalMarge());
    ASSERT_TRUE(graph.PutNodesOnLinks(engine->InternalMarge()));
    EXPECT_EQ(Describe(&graph, made), expected);
}

// Nested wide rectangles whose long sides lie about the snapping distance above each other
// (999, 1000 and 1001 apart, some a little sloped): the links run mostly in one direction, so the
// cells are low and wide, and every corner must still find the sides whose band it lies in. Also
// turned, as the second node pass sees them, with the long sides upright.
TEST_F(NodePassTest, GridIndexOfNestedWideRectangles)
{
    Shape shape;
    Coord y = 0;
    for (Coord i = 0; i < 150; ++i)
    {
        const Coord left = i * 37;
        const Coord right = 4000000 - i * 41;
        const Coord top = 2000000 - y;
        shape.rings.push_back({{left, y}, {left, top}, {right, top - i % 4}, {right, y + i % 5}});
        shape.groups.push_back(i % 2 == 0 ? GROUP_A : GROUP_B);
        y += 999 + i % 3;
    }
    for (bool turned : {false, true})
    {
        Graph graph;
        const std::vector<const Node*> made = Build(&graph, shape);
        if (turned)
            graph.Rotate(false);
        const std::vector<std::string> expected = Expected(&graph, made, engine->InternalMarge());
        ASSERT_TRUE(graph.PutNodesOnLinks(engine->InternalMarge())) << turned;
        EXPECT_EQ(Describe(&graph, made), expected) << turned;
    }
}

}  // namespace
