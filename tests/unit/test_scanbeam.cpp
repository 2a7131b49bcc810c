// Scan beam basics: record direction and y, the oriented slope and the two orderings, the record
// pool, the order check, the intersecting re-sort and the beam dump.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "graph.h"
#include "line.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "scanbeam.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace
{

class ScanBeamTest : public GraphFixture<>
{
protected:
    VostaLink* Link(Coord bx, Coord by, Coord ex, Coord ey)
    {
        return graph->AddLink(new Node(bx, by), new Node(ex, ey));
    }

    // A record with its direction and a given _ysp.
    static BeamRecord* Record(VostaLink* link, Coord ysp)
    {
        BeamRecord* rec = new BeamRecord(link);
        rec->CalcDirection();
        rec->_ysp = ysp;
        return rec;
    }

    static std::vector<BeamRecord*> Order(ScanBeam& beam)
    {
        std::vector<BeamRecord*> out;
        for (beam._BI.tohead(); !beam._BI.hitroot(); beam._BI++)
            out.push_back(beam._BI.item());
        return out;
    }
};

// ---- direction, y and slope ------------------------------------------------------------------

struct DirectionCase
{
    Coord bx, by, ex, ey;
    int dir;
};

class CalcDirectionTest : public ScanBeamTest, public ::testing::WithParamInterface<DirectionCase>
{
};

TEST_P(CalcDirectionTest, PointsToGrowingXOrStraightDown)
{
    const DirectionCase& c = GetParam();
    BeamRecord rec(Link(c.bx, c.by, c.ex, c.ey));
    EXPECT_EQ(rec.Direction(), GO_RIGHT);  // as constructed
    rec.CalcDirection();
    EXPECT_EQ(rec.Direction(), c.dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcDirectionTest,
    ::testing::Values(DirectionCase{0, 0, 10, 5, GO_RIGHT}, DirectionCase{10, 5, 0, 0, GO_LEFT},
                      DirectionCase{3, 8, 3, 2, GO_RIGHT}, DirectionCase{3, 2, 3, 8, GO_LEFT},
                      DirectionCase{0, 5, -10, 5, GO_LEFT}, DirectionCase{-10, 5, 0, 5, GO_RIGHT}));

TEST_F(ScanBeamTest, CalcYspTakesEndsAndVerticalsExactlyAndRoundsElsewhere)
{
    VostaLink* link = Link(0, 0, 4, 1);
    BeamRecord rec(link);

    Node mid(2, 77);
    rec.CalcYsp(&mid);
    EXPECT_EQ(rec._ysp, 1);  // 0.5 + 0.5 truncated
    Node quarter(1, -3);
    rec.CalcYsp(&quarter);
    EXPECT_EQ(rec._ysp, 0);  // 0.25 + 0.5 truncated

    // Another node at the x of an end: that end's y.
    Node atEnd(4, 100);
    rec.CalcYsp(&atEnd);
    EXPECT_EQ(rec._ysp, 1);
    Node atBegin(0, -100);
    rec.CalcYsp(&atBegin);
    EXPECT_EQ(rec._ysp, 0);

    // The end node itself: its own y even where the (now stale) line says otherwise.
    link->GetEndNode()->SetYCoord(9);
    rec.CalcYsp(link->GetEndNode());
    EXPECT_EQ(rec._ysp, 9);

    BeamRecord vertical(Link(3, 2, 3, 8));
    Node side(3, 5);
    vertical.CalcYsp(&side);
    EXPECT_EQ(vertical._ysp, 5);
}

TEST_F(ScanBeamTest, CalcYspKeepsTheRoundingRuleForNegativeValues)
{
    BeamRecord rec(Link(0, 0, 4, -1));
    Node at1(1, 0), at2(2, 0), at3(3, 0);
    rec.CalcYsp(&at1);
    EXPECT_EQ(rec._ysp, 0);  // -0.25 + 0.5 = 0.25
    rec.CalcYsp(&at2);
    EXPECT_EQ(rec._ysp, 0);  // -0.5 + 0.5 = 0
    rec.CalcYsp(&at3);
    EXPECT_EQ(rec._ysp, 0);  // -0.75 + 0.5 = -0.25, truncated toward zero
    BeamRecord longer(Link(0, 0, 10, -25));
    Node x3(3, 0);
    longer.CalcYsp(&x3);
    EXPECT_EQ(longer._ysp, -7);  // -7.5 + 0.5 = -7
}

TEST_F(ScanBeamTest, OrientedSlopeIgnoresTheLinkDirection)
{
    BeamRecord up(Link(0, 0, 10, 20));
    BeamRecord upReversed(Link(10, 20, 0, 0));
    up.CalcDirection();
    upReversed.CalcDirection();
    EXPECT_DOUBLE_EQ(up.OrientedSlope(), 2.0);
    EXPECT_DOUBLE_EQ(upReversed.OrientedSlope(), 2.0);

    // Every vertical record ranks below every finite slope.
    BeamRecord down(Link(3, 8, 3, 2));
    BeamRecord upward(Link(3, 2, 3, 8));
    down.CalcDirection();
    upward.CalcDirection();
    EXPECT_EQ(down.OrientedSlope(), -DBL_MAX);
    EXPECT_EQ(upward.OrientedSlope(), -DBL_MAX);
}

TEST_F(ScanBeamTest, SameNodesInEitherDirection)
{
    Node* a = new Node(0, 0);
    Node* b = new Node(10, 0);
    Node* c = new Node(10, 10);
    BeamRecord ab(graph->AddLink(a, b));
    BeamRecord ba(graph->AddLink(b, a));
    BeamRecord ac(graph->AddLink(a, c));
    BeamRecord copy(Link(0, 0, 10, 0));  // same position, other node objects
    EXPECT_TRUE(ab.SameNodes(&ba));
    EXPECT_TRUE(ab.SameNodes(&ab));
    EXPECT_FALSE(ab.SameNodes(&ac));
    EXPECT_FALSE(ab.SameNodes(&copy));
}

// ---- orderings -------------------------------------------------------------------------------

TEST_F(ScanBeamTest, OrderingsBreakYspTiesBySlopeInOppositeSenses)
{
    BeamRecord steep(Link(0, 0, 10, 10));
    BeamRecord flat(Link(0, 0, 10, 0));
    steep.CalcDirection();
    flat.CalcDirection();
    steep._ysp = flat._ysp = 0;
    // Just right of x = 0 the steeper link lies above; just left of it the flatter one.
    EXPECT_EQ(BeamOrderAfter(&steep, &flat), 1);
    EXPECT_EQ(BeamOrderAfter(&flat, &steep), -1);
    EXPECT_EQ(BeamOrderBefore(&steep, &flat), -1);
    EXPECT_EQ(BeamOrderBefore(&flat, &steep), 1);

    // The same links walked the other way give the same answers.
    BeamRecord steepRev(Link(10, 10, 0, 0));
    BeamRecord flatRev(Link(10, 0, 0, 0));
    steepRev.CalcDirection();
    flatRev.CalcDirection();
    steepRev._ysp = flatRev._ysp = 0;
    EXPECT_EQ(BeamOrderAfter(&steepRev, &flatRev), 1);
    EXPECT_EQ(BeamOrderBefore(&steepRev, &flatRev), -1);

    // Equal slopes tie in both orders.
    BeamRecord parallel(Link(0, 5, 10, 15));
    parallel.CalcDirection();
    parallel._ysp = 0;
    EXPECT_EQ(BeamOrderAfter(&steep, &parallel), 0);
    EXPECT_EQ(BeamOrderBefore(&steep, &parallel), 0);

    // _ysp decides first, whatever the slopes.
    flat._ysp = 1;
    EXPECT_EQ(BeamOrderAfter(&flat, &steep), 1);
    EXPECT_EQ(BeamOrderBefore(&steep, &flat), -1);
}

// ---- record pool -----------------------------------------------------------------------------

TEST_F(ScanBeamTest, PoolReusesTheLastReleasedBlockAndHoldsAtMost29)
{
    RecordPool::Drain();
    VostaLink* link = Link(0, 0, 10, 5);
    std::vector<BeamRecord*> recs;
    for (int i = 0; i < 30; ++i)
        recs.push_back(new BeamRecord(link));
    for (int i = 0; i < 29; ++i)
    {
        delete recs[i];
        EXPECT_EQ(RecordPool::PooledCount(), i + 1);
    }
    delete recs[29];  // the 30th release goes to the system
    EXPECT_EQ(RecordPool::PooledCount(), RecordPool::MAX_BLOCKS);

    void* last = recs[28];
    void* before = recs[27];
    BeamRecord* again = new BeamRecord(link);
    EXPECT_EQ(static_cast<void*>(again), last);
    BeamRecord* next = new BeamRecord(link);
    EXPECT_EQ(static_cast<void*>(next), before);
    EXPECT_EQ(RecordPool::PooledCount(), 27);
    delete next;
    delete again;
    RecordPool::Drain();
    EXPECT_EQ(RecordPool::PooledCount(), 0);
}

TEST_F(ScanBeamTest, EveryBeamDestructionDrainsThePool)
{
    RecordPool::Drain();
    VostaLink* link = Link(0, 0, 10, 5);
    {
        ScanBeam beam;
        for (int i = 0; i < 5; ++i)
            beam._BI.insend(Record(link, i));
        delete new BeamRecord(link);
        EXPECT_EQ(RecordPool::PooledCount(), 1);
    }
    EXPECT_EQ(RecordPool::PooledCount(), 0);
    {
        ScanBeam empty;
    }
    EXPECT_EQ(RecordPool::PooledCount(), 0);
}

TEST_F(ScanBeamTest, PooledBlockIsOnlyReusedForARequestItCanHold)
{
    RecordPool::Drain();
    void* small = RecordPool::Allocate(8);
    RecordPool::Release(small);
    void* large = RecordPool::Allocate(4096);
    static_cast<char*>(large)[4095] = 1;  // the sanitizer checks the block's true size
    RecordPool::Release(large);
    EXPECT_EQ(RecordPool::Allocate(16), large);
    RecordPool::Release(large);
    RecordPool::Release(nullptr);
    EXPECT_EQ(RecordPool::PooledCount(), 1);
    RecordPool::Drain();
}

// The constructor raises "length = 0"; the block goes back to the pool, not lost.
TEST_F(ScanBeamTest, RecordOfAZeroLengthLinkRaisesAndReturnsItsBlock)
{
    RecordPool::Drain();
    VostaLink* link = Link(5, 5, 5, 5);
    EXPECT_THROW(new BeamRecord(link), Bool_Engine_Error);
    EXPECT_EQ(RecordPool::PooledCount(), 1);
    RecordPool::Drain();
}

// ---- sorting ---------------------------------------------------------------------------------

// Nodes come by ascending x, so a previous x at or above the current one counts as the same x.
TEST_F(ScanBeamTest, SetSameXAndUpdateYspAtTheCurrentNode)
{
    ScanBeam beam;
    Node a(5, 0), b(5, 9), c(6, 0);
    beam.SetSameX(&a, &b);
    EXPECT_TRUE(beam._sameX);
    beam.SetSameX(&a, &c);
    EXPECT_FALSE(beam._sameX);
    beam.SetSameX(&c, &a);
    EXPECT_TRUE(beam._sameX);

    // Every record gets its y at the x of _low; the walk ends past the tail.
    BeamRecord* flat = Record(Link(0, 7, 10, 7), 99);
    BeamRecord* rising = Record(Link(0, 0, 4, 1), 99);     // 0.5 at x = 2, rounded to 1
    BeamRecord* vertical = Record(Link(2, -5, 2, 5), 99);  // the node's own y
    beam._BI.insend(flat);
    beam._BI.insend(rising);
    beam._BI.insend(vertical);
    Node low(2, 3);
    beam._low = &low;
    beam._BI.tohead();
    beam.UpdateYsp();
    EXPECT_TRUE(beam._BI.hitroot());
    EXPECT_EQ(flat->_ysp, 7);
    EXPECT_EQ(rising->_ysp, 1);
    EXPECT_EQ(vertical->_ysp, 3);
}

TEST_F(ScanBeamTest, IsBeamSortedChecksNeighboursWithBeamOrderAfter)
{
    ScanBeam beam;
    EXPECT_TRUE(beam.IsBeamSorted());

    BeamRecord* top = Record(Link(0, 10, 40, 10), 10);
    BeamRecord* steep = Record(Link(0, 0, 10, 10), 0);
    BeamRecord* flat = Record(Link(0, 0, 10, 0), 0);
    beam._BI.insend(top);
    beam._BI.insend(steep);
    beam._BI.insend(flat);
    EXPECT_TRUE(beam.IsBeamSorted());  // [top, steep, flat]

    beam.SortBeam();
    EXPECT_EQ(Order(beam), (std::vector<BeamRecord*>{top, steep, flat}));

    steep->_ysp = 20;  // now [top(10), steep(20), flat(0)]
    EXPECT_FALSE(beam.IsBeamSorted());
    beam.SortBeam();
    EXPECT_EQ(Order(beam), (std::vector<BeamRecord*>{steep, top, flat}));
    EXPECT_TRUE(beam.IsBeamSorted());

    // A tie on _ysp in the order "before" the x is out of order "after" it.
    steep->_ysp = 0;
    beam.SortBeam();
    beam._BI.tohead();
    beam._BI++;
    EXPECT_EQ(beam._BI.item(), steep);
    beam.ResortBeamIntersect();  // flat goes above steep
    EXPECT_EQ(Order(beam), (std::vector<BeamRecord*>{top, flat, steep}));
    EXPECT_FALSE(beam.IsBeamSorted());
}

// The exchange sort's callback intersects the swapped pair only where they really meet.
TEST_F(ScanBeamTest, ResortIntersectsSwappedLinksThatCross)
{
    ScanBeam beam;
    BeamRecord* rising = Record(Link(0, 0, 20000, 20000), 20000);
    BeamRecord* falling = Record(Link(0, 20000, 20000, 0), 0);
    beam._BI.insend(falling);  // the order that held at x = 0
    beam._BI.insend(rising);
    beam.ResortBeamIntersect();
    ASSERT_EQ(Order(beam), (std::vector<BeamRecord*>{rising, falling}));
    ASSERT_FALSE(rising->NoCrossings());
    ASSERT_FALSE(falling->NoCrossings());
    ASSERT_EQ(rising->CrossingList()->count(), 1);
    Node* cross = rising->CrossingList()->frontitem();
    EXPECT_EQ(cross, falling->CrossingList()->frontitem());
    EXPECT_EQ(cross->XCoord(), 10000);
    EXPECT_EQ(cross->YCoord(), 10000);
    // The crossing node belongs to no link yet: the beam's destruction frees it (checked by the
    // sanitizer build).
}

TEST_F(ScanBeamTest, ResortRecordsNothingForSwappedLinksThatDoNotMeet)
{
    ScanBeam beam;
    // A tie on _ysp broken by slope swaps these two (the flatter one goes above), but their lines
    // meet at (0, 0), far outside the flat link.
    BeamRecord* steep = Record(Link(0, 0, 10000, 10000), 0);
    BeamRecord* flat = Record(Link(20000, 0, 30000, 0), 0);
    beam._BI.insend(steep);
    beam._BI.insend(flat);
    beam.ResortBeamIntersect();
    EXPECT_EQ(Order(beam), (std::vector<BeamRecord*>{flat, steep}));
    EXPECT_TRUE(steep->NoCrossings());
    EXPECT_TRUE(flat->NoCrossings());

    // Links joining the same two nodes are never intersected.
    ScanBeam pair;
    Node* a = new Node(0, 0);
    Node* b = new Node(30000, 10000);
    BeamRecord* ab = Record(graph->AddLink(a, b), 0);
    BeamRecord* ba = Record(graph->AddLink(b, a), 10);
    pair._BI.insend(ab);
    pair._BI.insend(ba);
    pair.ResortBeamIntersect();
    EXPECT_TRUE(ab->NoCrossings());
    EXPECT_TRUE(ba->NoCrossings());

    // Nor are links with one node in common: they meet only there. (Rounding of negative y can
    // swap such a pair: trunc(-1.4 + 0.5) is 0, above the other link's exact end at -1.)
    ScanBeam fan;
    Node* s = new Node(194, -1);
    BeamRecord* flatEnd = Record(graph->AddLink(new Node(195, -1), s), -1);
    BeamRecord* falling = Record(graph->AddLink(s, new Node(261, -29)), 0);
    fan._BI.insend(flatEnd);
    fan._BI.insend(falling);
    fan.ResortBeamIntersect();
    EXPECT_EQ(Order(fan), (std::vector<BeamRecord*>{falling, flatEnd}));
    EXPECT_TRUE(flatEnd->NoCrossings());
    EXPECT_TRUE(falling->NoCrossings());

    // Exactly and nearly parallel pairs have no usable crossing.
    ScanBeam parallel;
    BeamRecord* p1 = Record(Link(0, 0, 100000, 0), 0);
    BeamRecord* p2 = Record(Link(0, 10, 100000, 10), 10);
    BeamRecord* p3 = Record(Link(0, 20, 100000000000000000LL, 21), 20);  // meets p1 at -2e18
    parallel._BI.insend(p1);
    parallel._BI.insend(p3);
    parallel._BI.insend(p2);
    EXPECT_NO_THROW(parallel.ResortBeamIntersect());
    for (BeamRecord* rec : Order(parallel))
        EXPECT_TRUE(rec->NoCrossings());
}

// The crossing may lie up to the snapping distance (1000) beyond a link's bounding box.
class ResortMargeTest : public ScanBeamTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ResortMargeTest, CrossingWithinTheGrownBoxesIsRecorded)
{
    const Coord beyond = GetParam();
    const Coord x = 10000 + beyond;
    ScanBeam beam;
    BeamRecord* flat = Record(Link(0, 0, 10000, 0), 0);
    // Crosses y = 0 exactly at x.
    BeamRecord* steep = Record(Link(x - 1, -5000, x + 1, 5000), 10);
    beam._BI.insend(flat);
    beam._BI.insend(steep);
    beam.ResortBeamIntersect();
    const bool expected = beyond <= 1000;
    EXPECT_EQ(!flat->NoCrossings(), expected);
    EXPECT_EQ(!steep->NoCrossings(), expected);
    if (expected)
    {
        EXPECT_EQ(flat->CrossingList()->frontitem()->XCoord(), x);
        EXPECT_EQ(flat->CrossingList()->frontitem()->YCoord(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Beyond, ResortMargeTest, ::testing::Values(0, 999, 1000, 1001, 5000));

// ---- dump ------------------------------------------------------------------------------------

std::string ReadBeamFile()
{
    std::ifstream in("beam_file", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DumpBeamTest : public ScanBeamTest
{
protected:
    ScratchDir scratch;

    void SetUp() override
    {
        ScanBeamTest::SetUp();
        std::remove("beam_file");
    }
    void TearDown() override
    {
        std::remove("beam_file");
        ScanBeamTest::TearDown();
    }
};

TEST_F(DumpBeamTest, WritesTheExampleByteForByte)
{
    ScanBeam beam;
    Node low(20, 5);
    beam._low = &low;
    beam._BI.insend(Record(Link(0, 10, 40, 10), 10));
    beam._BI.insend(Record(Link(40, 0, 0, 0), 0));
    beam._BI.tohead();
    EXPECT_TRUE(beam.DumpBeam());
    EXPECT_TRUE(beam._BI.hitroot());
    EXPECT_EQ(ReadBeamFile(),
              "# beam2\n"
              " low20 5\n"
              " ysp 10 \n"
              "             linkbegin0 10linkend  40 10 ysp 0 \n"
              "             linkbegin40 0linkend  0 0");
}

TEST_F(DumpBeamTest, EmptyBeamConsecutiveDumpsAndNegativeCoordinates)
{
    ScanBeam beam;
    Node low(-7, -123456789012LL);
    beam._low = &low;
    EXPECT_TRUE(beam.DumpBeam());
    EXPECT_EQ(ReadBeamFile(), "# beam0\n low-7 -123456789012\n");

    beam._BI.insend(Record(Link(-40, -10, 0, -20), -15));
    EXPECT_TRUE(beam.DumpBeam());
    EXPECT_TRUE(beam.DumpBeam());
    const std::string one =
        "# beam1\n low-7 -123456789012\n ysp -15 \n             linkbegin-40 -10linkend  0 -20";
    EXPECT_EQ(ReadBeamFile(), "# beam0\n low-7 -123456789012\n" + one + one);
}

TEST_F(DumpBeamTest, AppendsToAnExistingFile)
{
    {
        std::ofstream out("beam_file", std::ios::binary);
        out << "x";
    }
    ScanBeam beam;
    Node low(1, 2);
    beam._low = &low;
    beam.DumpBeam();
    EXPECT_EQ(ReadBeamFile(), "x# beam0\n low1 2\n");
}

}  // namespace
