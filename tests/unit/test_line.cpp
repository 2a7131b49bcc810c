// Line geometry: parameters, side tests, YForX, shifting, intersection, crossings and the split.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine.h"
#include "line.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"
#include "recording_engine.h"
#include "test_support.h"

namespace
{

// An engine that remembers the last fatal report before the base class throws.
// Crossing nodes that never reach a link are handed over with Adopt.
class LineTest : public LinkOwnerFixture<ForwardingEngine>
{
protected:
    Node* NewNode(Coord x, Coord y) { return Loose(x, y); }

    // A link between two fresh nodes, appended to the owned link list.
    VostaLink* NewLink(Coord bx, Coord by, Coord ex, Coord ey)
    {
        return AddOwnedLink(new Node(bx, by), new Node(ex, ey));
    }

    VostaLink* NewLink(Node* begin, Node* end) { return AddOwnedLink(begin, end); }

    void Adopt(Node* node) { loose.push_back(node); }

    // The crossing list's coordinates, head to tail.
    static std::vector<std::pair<Coord, Coord>> Positions(Line& line)
    {
        std::vector<std::pair<Coord, Coord>> out;
        if (line.CrossingList() == nullptr)
        {
            return out;
        }
        DL_Iter<Node> it(line.CrossingList());
        for (it.tohead(); !it.hitroot(); it++)
        {
            out.emplace_back(it.item()->XCoord(), it.item()->YCoord());
        }
        return out;
    }
};

// ---- parameters and side tests ----------------------------------------------------------------

TEST_F(LineTest, NormalPointsToTheRightOfTheWalk)
{
    // (0,0) -> (10,0): the right of an eastward walk is below (y grows upward).
    Line east(NewLink(0, 0, 10, 0));
    east.CalculateLineParameters();
    EXPECT_DOUBLE_EQ(east.nx, 0.0);
    EXPECT_DOUBLE_EQ(east.ny, -1.0);
    EXPECT_DOUBLE_EQ(east.offset, 0.0);

    double distance = 0.0;
    EXPECT_EQ(east.SideOfPoint(NewNode(5, -3), distance, 0.1), POINT_RIGHT);
    EXPECT_DOUBLE_EQ(distance, 3.0);
    EXPECT_EQ(east.SideOfPoint(NewNode(5, 3), distance, 0.1), POINT_LEFT);
    EXPECT_DOUBLE_EQ(distance, -3.0);

    // Northward: east is on the right.
    Line north(NewLink(0, 0, 0, 10));
    EXPECT_EQ(north.SideOfPoint(NewNode(4, 5), distance, 0.1), POINT_RIGHT);
    EXPECT_DOUBLE_EQ(distance, 4.0);
    EXPECT_DOUBLE_EQ(north.nx, 1.0);

    // A general direction: unit normal, distance in grid units.
    Line slanted(NewLink(1, 2, 4, 6));  // length 5
    EXPECT_EQ(slanted.SideOfPoint(NewNode(5, 2), distance, 0.0), POINT_RIGHT);
    EXPECT_NEAR(slanted.nx * slanted.nx + slanted.ny * slanted.ny, 1.0, 1e-15);
    EXPECT_NEAR(distance, 3.2, 1e-12);  // (4,0) . (4,-3)/5
}

struct MargeCase
{
    Coord y;
    double marge;
    PointSide expected;
};

class SideMargin : public LineTest, public ::testing::WithParamInterface<MargeCase>
{
};

// The margin band is closed: a distance equal to the margin is on the line.
TEST_P(SideMargin, BandIsInclusive)
{
    const MargeCase c = GetParam();
    Line line(NewLink(0, 0, 10, 0));
    double distance = 0.0;
    EXPECT_EQ(line.SideOfPoint(NewNode(5, c.y), distance, c.marge), c.expected);
    EXPECT_DOUBLE_EQ(distance, -static_cast<double>(c.y));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SideMargin,
    ::testing::Values(MargeCase{3, 3.0, POINT_ON_LINE}, MargeCase{-3, 3.0, POINT_ON_LINE},
                      MargeCase{3, 2.999, POINT_LEFT}, MargeCase{-3, 2.999, POINT_RIGHT},
                      MargeCase{0, 0.0, POINT_ON_LINE}, MargeCase{1, 0.0, POINT_LEFT}));

TEST_F(LineTest, OwnEndsAreOnTheLineWithoutArithmetic)
{
    VostaLink* link = NewLink(0, 0, 10, 0);
    Line line(link);
    double distance = 99.0;
    EXPECT_EQ(line.SideOfPoint(link->GetBeginNode(), distance, 0.0), POINT_ON_LINE);
    EXPECT_EQ(distance, 0.0);
    distance = 99.0;
    EXPECT_EQ(line.LocatePoint(link->GetEndNode(), distance, 0.0), POINT_ON_SEGMENT);
    EXPECT_EQ(distance, 0.0);
    EXPECT_FALSE(line.HasValidParameters());

    // Another node at an end's position is tested by arithmetic.
    EXPECT_EQ(line.LocatePoint(NewNode(10, 0), distance, 0.0), POINT_ON_SEGMENT);
    EXPECT_TRUE(line.HasValidParameters());
}

struct LocateCase
{
    Coord x, y;
    double marge;
    PointSide expected;
};

class Locate : public LineTest, public ::testing::WithParamInterface<LocateCase>
{
};

// Link (0,0) -> (10,0); the box is grown by the margin, inclusive on every edge.
TEST_P(Locate, SegmentBoxIsGrownByTheMargin)
{
    const LocateCase c = GetParam();
    Line line(NewLink(0, 0, 10, 0));
    double distance = 0.0;
    EXPECT_EQ(line.LocatePoint(NewNode(c.x, c.y), distance, c.marge), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Locate,
                         ::testing::Values(LocateCase{5, 0, 0.0, POINT_ON_SEGMENT},
                                           LocateCase{12, 0, 2.0, POINT_ON_SEGMENT},
                                           LocateCase{-2, 2, 2.0, POINT_ON_SEGMENT},
                                           LocateCase{13, 0, 2.0, POINT_ON_LINE},
                                           LocateCase{-20, 0, 0.0, POINT_ON_LINE},
                                           LocateCase{5, 3, 2.0, POINT_LEFT},
                                           LocateCase{20, -3, 2.0, POINT_RIGHT}));

TEST_F(LineTest, ZeroLengthLinkIsFatal)
{
    Line line(NewLink(7, 7, 7, 7));  // two node objects at one place
    EXPECT_THROW(line.CalculateLineParameters(), Bool_Engine_Error);
    ASSERT_FALSE(engine->Fatals().empty());
    EXPECT_EQ(engine->Fatals().back(), (Report{true, "length = 0", "CalculateLineParameters"}));
}

TEST_F(LineTest, OneUnitDiagonalLinkIsUsable)
{
    // Its ends are CloseTo within 1, yet it is a legal link with a well-defined line.
    Line line(NewLink(0, 0, 1, 1));
    double distance = 0.0;
    EXPECT_EQ(line.SideOfPoint(NewNode(1, 0), distance, 0.0), POINT_RIGHT);
    EXPECT_NEAR(distance, std::sqrt(0.5), 1e-15);
}

TEST_F(LineTest, BindDropsCachedParameters)
{
    VostaLink* a = NewLink(0, 0, 10, 0);
    VostaLink* b = NewLink(0, 0, 0, 10);
    Line line(a);
    line.CalculateLineParameters();
    line.Bind(b);
    EXPECT_FALSE(line.HasValidParameters());
    line.CalculateLineParameters();
    EXPECT_DOUBLE_EQ(line.nx, 1.0);

    Line copy(line);
    EXPECT_TRUE(copy.HasValidParameters());
    EXPECT_EQ(copy.GetLink(), b);
    EXPECT_TRUE(copy.NoCrossings());
}

// ---- YForX, YForXRounded, ShiftPoint ----------------------------------------------------------

struct YCase
{
    Coord bx, by, ex, ey, X;
    Coord y_truncated;
    Coord y_rounded;
};

class YAtX : public LineTest, public ::testing::WithParamInterface<YCase>
{
};

// YForX truncates toward zero; YForXRounded adds 0.5 and then truncates toward zero, which rounds
// positive values to nearest (halves up) but gives e.g. -1 for -1.75.
TEST_P(YAtX, TruncationTowardZero)
{
    const YCase c = GetParam();
    Line line(NewLink(c.bx, c.by, c.ex, c.ey));
    EXPECT_EQ(line.YForX(c.X), c.y_truncated);
    EXPECT_EQ(line.YForXRounded(c.X), c.y_rounded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YAtX,
    ::testing::Values(YCase{0, 0, 4, 1, 2, 0, 1},         // 0.5
                      YCase{0, 0, 4, 1, 1, 0, 0},         // 0.25
                      YCase{0, 0, 4, 1, 3, 0, 1},         // 0.75
                      YCase{0, 0, 4, -1, 2, 0, 0},        // -0.5 + 0.5 = 0
                      YCase{0, 0, 4, -1, 3, 0, 0},        // -0.75 + 0.5 = -0.25 -> 0
                      YCase{0, 0, 4, -1, 4, -1, 0},       // -1 + 0.5 = -0.5 -> 0
                      YCase{0, 0, 4, -1, 8, -2, -1},      // -2 + 0.5 = -1.5 -> -1
                      YCase{0, 0, 4, -1, 7, -1, -1},      // -1.75 + 0.5 = -1.25 -> -1
                      YCase{0, 0, 3, -1, 1, 0, 0},        // -1/3 truncates to 0, not -1
                      YCase{5, 7, 20, 7, -1000, 7, 7}));  // horizontal: begin y everywhere

TEST_F(LineTest, YForXRoundedIsMonotoneAcrossZero)
{
    Line line(NewLink(-1000, 300, 1000, -400));
    line.CalculateLineParameters();
    Coord previous = line.YForXRounded(-1000);
    for (Coord x = -999; x <= 1000; ++x)
    {
        const Coord y = line.YForXRounded(x);
        EXPECT_LE(y, previous) << "x = " << x;
        previous = y;
    }
}

TEST_F(LineTest, YBeyondTheSafeRangeIsClamped)
{
    // A nearly vertical link asked far outside its x range.
    Line steep(NewLink(0, 0, 1, Coord(1) << 40));
    steep.CalculateLineParameters();
    EXPECT_EQ(steep.YForX(Coord(1) << 59), VOSTA_MAX_COORD);
    EXPECT_EQ(steep.YForXRounded(-(Coord(1) << 59)), -VOSTA_MAX_COORD);

    // A vertical link (never asked by the beam): infinite or undefined y, still a defined Coord.
    Line vertical(NewLink(3, 5, 3, 50));
    vertical.CalculateLineParameters();
    const Coord off = vertical.YForX(10);
    EXPECT_TRUE(off == VOSTA_MAX_COORD || off == -VOSTA_MAX_COORD);
    EXPECT_EQ(vertical.YForX(3), 5);  // 0/0: the begin node's y
}

TEST_F(LineTest, ShiftPointMovesLeftAndTruncates)
{
    Line east(NewLink(0, 0, 10, 0));
    east.CalculateLineParameters();
    LPoint p(5, 0);
    east.ShiftPoint(&p, 2.0);
    EXPECT_EQ(p, LPoint(5, 2));
    east.ShiftPoint(&p, -5.0);
    EXPECT_EQ(p, LPoint(5, -3));

    // Diagonal: the shift by 3 is (-2.12, 2.12), truncated toward zero to (-2, 2).
    Line diagonal(NewLink(0, 0, 10, 10));
    diagonal.CalculateLineParameters();
    LPoint q(0, 0);
    diagonal.ShiftPoint(&q, 3.0);
    EXPECT_EQ(q, LPoint(-2, 2));
}

TEST_F(LineTest, ShiftPointOutOfRangeIsClampedAndNaNKeepsThePoint)
{
    Line east(NewLink(0, 0, 10, 0));
    east.CalculateLineParameters();
    LPoint p(5, 1);
    east.ShiftPoint(&p, 1e30);
    EXPECT_EQ(p, LPoint(5, VOSTA_MAX_COORD));
    LPoint q(5, 1);
    east.ShiftPoint(&q, -1e300);
    EXPECT_EQ(q, LPoint(5, -VOSTA_MAX_COORD));
    LPoint r(5, 1);
    east.ShiftPoint(&r, std::nan(""));
    EXPECT_EQ(r, LPoint(5, 1));
}

// ---- intersection -----------------------------------------------------------------------------

TEST_F(LineTest, CrossWithSharesOneNode)
{
    Line a(NewLink(0, 0, 10, 0));
    Line b(NewLink(5, -5, 5, 5));
    a.CalculateLineParameters();
    b.CalculateLineParameters();
    EXPECT_EQ(a.CrossWith(&b), 0);
    ASSERT_EQ(a.CrossingList()->count(), 1);
    ASSERT_EQ(b.CrossingList()->count(), 1);
    Node* cross = a.CrossingList()->frontitem();
    EXPECT_EQ(cross, b.CrossingList()->frontitem());
    EXPECT_EQ(*cross, LPoint(5, 0));
    EXPECT_EQ(cross->LinkCount(), 0);
    Adopt(cross);
}

struct CrossCase
{
    Coord a[4];
    Coord b[4];
    Coord x, y;
};

class Crossing : public LineTest, public ::testing::WithParamInterface<CrossCase>
{
};

// Each coordinate is truncated toward zero; no segment test is made.
TEST_P(Crossing, TruncatesTowardZero)
{
    const CrossCase c = GetParam();
    Line a(NewLink(c.a[0], c.a[1], c.a[2], c.a[3]));
    Line b(NewLink(c.b[0], c.b[1], c.b[2], c.b[3]));
    a.CalculateLineParameters();
    b.CalculateLineParameters();
    LPoint p(123, 456);
    ASSERT_TRUE(a.ComputeCrossing(&p, &b));
    EXPECT_EQ(p, LPoint(c.x, c.y));

    a.CrossWith(&b);
    ASSERT_EQ(a.CrossingList()->count(), 1);
    EXPECT_EQ(*a.CrossingList()->frontitem(), LPoint(c.x, c.y));
    Adopt(a.CrossingList()->frontitem());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Crossing,
    ::testing::Values(CrossCase{{0, 0, 10, -10}, {0, -5, 5, 0}, 2, -2},      // (2.5, -2.5)
                      CrossCase{{0, 0, 30, -10}, {-7, -10, -7, 10}, -7, 2},  // (-7, 2.33)
                      CrossCase{{0, 0, 3, 1}, {-7, -10, -7, 10}, -7, -2},    // (-7, -2.33)
                      CrossCase{{0, 0, 10, 0}, {20, 5, 23, 7}, 12, 0},  // (12.5, 0): outside both
                      CrossCase{{-29, 0, 0, 29}, {-10, 0, -9, -10}, -11, 17}));  // (-11.73, 17.27)

TEST_F(LineTest, ParallelLines)
{
    Line a(NewLink(0, 0, 10, 5));
    Line b(NewLink(0, 3, 20, 13));
    a.CalculateLineParameters();
    b.CalculateLineParameters();
    LPoint p(1, 2);
    EXPECT_FALSE(a.ComputeCrossing(&p, &b));
    EXPECT_EQ(p, LPoint(1, 2));

    EXPECT_THROW(a.CrossWith(&b), Bool_Engine_Error);
    ASSERT_FALSE(engine->Fatals().empty());
    EXPECT_EQ(engine->Fatals().back(), (Report{true, "colliniar lines", "line"}));
    EXPECT_TRUE(a.NoCrossings());
    EXPECT_TRUE(b.NoCrossings());
}

// Nearly parallel: the denominator is not 0 but the crossing lies beyond the safe range (the second
// one even beyond 64 bits); such a pair is treated as parallel and records nothing.
TEST_F(LineTest, NearlyParallelLinesRecordNothing)
{
    const Coord far = Coord(1) << 59;
    for (Coord lift : {Coord(10), Coord(100)})
    {
        Line a(NewLink(0, 0, far, 1));
        Line b(NewLink(0, lift, far, lift + 2));
        a.CalculateLineParameters();
        b.CalculateLineParameters();
        ASSERT_NE(a.nx * b.ny - b.nx * a.ny, 0.0);
        LPoint p(1, 2);
        EXPECT_FALSE(a.ComputeCrossing(&p, &b)) << lift;
        EXPECT_EQ(p, LPoint(1, 2));
        EXPECT_NO_THROW(a.CrossWith(&b));
        EXPECT_TRUE(a.NoCrossings());
        EXPECT_TRUE(b.NoCrossings());
    }
}

// ---- crossings along a line -------------------------------------------------------------------

TEST_F(LineTest, InsertCrossingSkipsOwnEndsAndDuplicates)
{
    VostaLink* link = NewLink(0, 0, 10, 0);
    Line line(link);
    line.InsertCrossing(link->GetBeginNode());
    line.InsertCrossing(link->GetEndNode());
    EXPECT_TRUE(line.NoCrossings());
    EXPECT_EQ(line.CrossingList(), nullptr);

    Node* c = NewNode(5, 0);
    Node* twin = NewNode(5, 0);
    line.InsertCrossing(c);
    line.InsertCrossing(c);
    line.InsertCrossing(twin);  // another object at the same place stays
    EXPECT_EQ(line.CrossingList()->count(), 2);
    EXPECT_EQ(line.CrossingList()->frontitem(), c);
    EXPECT_EQ(line.CrossingList()->backitem(), twin);
}

struct OrderCase
{
    const char* name;
    Coord bx, by, ex, ey;
    std::vector<std::pair<Coord, Coord>> inserted;
    std::vector<std::pair<Coord, Coord>> ordered;
};

class Order : public LineTest, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(Order, AlongTheDominantAxis)
{
    const OrderCase& c = GetParam();
    Line line(NewLink(c.bx, c.by, c.ex, c.ey));
    for (const auto& p : c.inserted)
    {
        line.InsertCrossing(NewNode(p.first, p.second));
    }
    line.OrderCrossings();
    EXPECT_EQ(Positions(line), c.ordered);
}

typedef std::vector<std::pair<Coord, Coord>> Points;

INSTANTIATE_TEST_SUITE_P(
    Cases, Order,
    ::testing::Values(
        // |dx| > |dy| toward smaller x: descending x.
        OrderCase{"FlatBackward", 10, 0, 0, 3, Points{{2, 2}, {7, 1}, {5, 1}},
                  Points{{7, 1}, {5, 1}, {2, 2}}},
        OrderCase{"FlatForward", 0, 0, 10, -3, Points{{7, -2}, {2, 0}, {5, -1}},
                  Points{{2, 0}, {5, -1}, {7, -2}}},
        OrderCase{"SteepUp", 0, 0, 1, 10, Points{{0, 8}, {0, 3}, {1, 5}},
                  Points{{0, 3}, {1, 5}, {0, 8}}},
        OrderCase{"SteepDown", 0, 10, 1, 0, Points{{0, 3}, {0, 8}, {1, 5}},
                  Points{{0, 8}, {1, 5}, {0, 3}}},
        // |dx| = |dy|: by y, so (2,1) comes before (1,2) although its x is larger.
        OrderCase{"DiagonalTieUsesY", 0, 0, 3, 3, Points{{1, 2}, {2, 1}}, Points{{2, 1}, {1, 2}}},
        OrderCase{"DiagonalTieBackward", 3, 3, 0, 0, Points{{2, 1}, {1, 2}},
                  Points{{1, 2}, {2, 1}}},
        // Equal keys keep their insertion order: y is not looked at on a flat link.
        OrderCase{"EqualKeysStable", 0, 0, 10, 1, Points{{5, 1}, {3, 0}, {5, 0}},
                  Points{{3, 0}, {5, 1}, {5, 0}}}),
    [](const ::testing::TestParamInfo<OrderCase>& case_info)
    { return std::string(case_info.param.name); });

// Link b -> e split at three crossings given out of order. Expected list afterwards:
// [c1->c2, c2->c3, c3->e, b->c1]: the pieces at the head, the link itself (shortened) after them.
TEST_F(LineTest, SplitAtSeveralCrossings)
{
    VostaLink* link = NewLink(0, 0, 10, 0);
    link->SetGraphNum(7);
    link->SetGroup(GROUP_B);
    link->SetLeftA(1);
    link->SetMarkOn();
    Node* b = link->GetBeginNode();
    Node* e = link->GetEndNode();

    Line line(link);
    line.InsertCrossingAt(7, 0);
    line.InsertCrossingAt(2, 0);
    line.InsertCrossingAt(5, 0);

    bool split = false;
    {
        DL_Iter<VostaLink> iter(links);
        iter.tohead();
        split = line.SplitAtCrossings(&iter);
        EXPECT_EQ(iter.item(), link);  // the caller's position is kept
    }
    EXPECT_TRUE(split);
    EXPECT_EQ(line.CrossingList(), nullptr);

    std::vector<VostaLink*> order;
    {
        DL_Iter<VostaLink> it(links);
        for (it.tohead(); !it.hitroot(); it++)
        {
            order.push_back(it.item());
        }
    }
    ASSERT_EQ(order.size(), 4u);
    const Coord expected[4][2] = {{2, 5}, {5, 7}, {7, 10}, {0, 2}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(order[i]->GetBeginNode()->XCoord(), expected[i][0]) << i;
        EXPECT_EQ(order[i]->GetEndNode()->XCoord(), expected[i][1]) << i;
        EXPECT_EQ(order[i]->GetGraphNum(), 7) << i;
        EXPECT_EQ(order[i]->GetGroup(), -1) << i;  // group B reads back -1
    }
    // Chained through shared nodes.
    EXPECT_EQ(order[3]->GetEndNode(), order[0]->GetBeginNode());
    EXPECT_EQ(order[0]->GetEndNode(), order[1]->GetBeginNode());
    EXPECT_EQ(order[1]->GetEndNode(), order[2]->GetBeginNode());
    EXPECT_EQ(order[2]->GetEndNode(), e);
    EXPECT_EQ(order[3], link);
    EXPECT_EQ(link->GetBeginNode(), b);

    // The link keeps its flags; the pieces carry bin and group only.
    EXPECT_FALSE(link->GetBin());
    EXPECT_TRUE(link->GetLeftA());
    EXPECT_TRUE(link->GetMark());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(order[i]->GetBin()) << i;
        EXPECT_FALSE(order[i]->GetLeftA()) << i;
        EXPECT_FALSE(order[i]->GetMark()) << i;
    }

    // Node bookkeeping: b and e hold one link each, every crossing two.
    EXPECT_EQ(b->LinkCount(), 1);
    EXPECT_EQ(e->LinkCount(), 1);
    EXPECT_EQ(e->GetLinkList()->frontitem(), order[2]);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(order[i]->GetBeginNode()->LinkCount(), 2) << i;
    }

    // Nothing more to split.
    DL_Iter<VostaLink> iter(links);
    EXPECT_FALSE(line.SplitAtCrossings(&iter));
}

TEST_F(LineTest, SplitAtOneCrossingOfABackwardLink)
{
    VostaLink* link = NewLink(10, 10, 0, 0);
    Line line(link);
    Node* c = line.InsertCrossingAt(4, 4);
    DL_Iter<VostaLink> iter(links);
    ASSERT_TRUE(line.SplitAtCrossings(&iter));
    ASSERT_EQ(iter.count(), 2);
    VostaLink* piece = links->frontitem();
    EXPECT_EQ(piece->GetBeginNode(), c);
    EXPECT_EQ(*piece->GetEndNode(), LPoint(0, 0));
    EXPECT_TRUE(piece->GetBin());
    EXPECT_EQ(piece->GetGroup(), 0);
    EXPECT_EQ(link->GetEndNode(), c);
}

TEST_F(LineTest, SplitWithoutCrossingsChangesNothing)
{
    VostaLink* link = NewLink(0, 0, 10, 0);
    Line line(link);
    DL_Iter<VostaLink> iter(links);
    EXPECT_FALSE(line.SplitAtCrossings(&iter));
    EXPECT_EQ(iter.count(), 1);
    EXPECT_EQ(link->GetEndNode()->LinkCount(), 1);
}

// Two crossing objects at one place produce a zero-length piece; the node merge of the
// preparation removes it before any later sweep, where its line would be fatal ("length = 0").
TEST_F(LineTest, SplitAtTwinCrossingsMakesAZeroLengthPiece)
{
    VostaLink* link = NewLink(0, 0, 10, 0);
    Line line(link);
    Node* first = line.InsertCrossingAt(5, 0);
    Node* second = line.InsertCrossingAt(5, 0);
    DL_Iter<VostaLink> iter(links);
    ASSERT_TRUE(line.SplitAtCrossings(&iter));
    ASSERT_EQ(iter.count(), 3);
    VostaLink* zero = links->frontitem();  // first -> second
    EXPECT_EQ(zero->GetBeginNode(), first);
    EXPECT_EQ(zero->GetEndNode(), second);
    EXPECT_TRUE(zero->EndsCoincide(0));
    EXPECT_EQ(link->GetEndNode(), first);

    Line degenerate(zero);
    EXPECT_THROW(degenerate.CalculateLineParameters(), Bool_Engine_Error);
}

}  // namespace
