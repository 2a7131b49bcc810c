// Turn relations (TurnTo, CompareTurns) and the contour-walk queries NextContourLink, LiesInline.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine.h"
#include "link.h"
#include "linked_list.h"
#include "node.h"
#include "point.h"
#include "test_support.h"

namespace
{

// Links made through Link are owned (their nodes die with their last link); nodes that never get
// a link are made through Loose.
class TurnTest : public LinkOwnerFixture<>
{
protected:
    Node* At(Coord x, Coord y) { return new Node(x, y); }

    VostaLink* Link(Node* begin, Node* end) { return AddOwnedLink(begin, end); }

    // A link between n and (x, y), pointing away from n unless inward.
    VostaLink* Spoke(Node* n, Coord x, Coord y, bool inward = false)
    {
        Node* far = At(x, y);
        return inward ? Link(far, n) : Link(n, far);
    }
};

// ---- TurnTo -----------------------------------------------------------------------------------

struct TurnCase
{
    const char* name;
    Coord x, y;  // far end of the second link, which leaves the junction (0,0)
    bool second_inward;
    bool first_reversed;  // the first link runs (0,0) -> (-10,0): the walk goes against it
    double marge;
    Turn expected;
};

class TurnToCase : public TurnTest, public ::testing::WithParamInterface<TurnCase>
{
};

// Walking from (-10,0) into (0,0); the answer depends on neither link's stored direction.
TEST_P(TurnToCase, SideOfTheSecondLink)
{
    const TurnCase c = GetParam();
    Node* n = At(0, 0);
    VostaLink* first = c.first_reversed ? Spoke(n, -10, 0) : Spoke(n, -10, 0, true);
    VostaLink* second = Spoke(n, c.x, c.y, c.second_inward);
    EXPECT_EQ(first->TurnTo(second, c.marge), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnToCase,
    ::testing::Values(TurnCase{"Left", 0, 10, false, false, 0.0, TURN_LEFT},
                      TurnCase{"LeftInward", 0, 10, true, false, 0.0, TURN_LEFT},
                      TurnCase{"LeftAgainstFirst", 0, 10, false, true, 0.0, TURN_LEFT},
                      TurnCase{"Right", 3, -10, false, false, 0.0, TURN_RIGHT},
                      TurnCase{"RightAgainstFirst", 3, -10, true, true, 0.0, TURN_RIGHT},
                      TurnCase{"SharpRight", -10, -1, false, false, 0.0, TURN_RIGHT},
                      TurnCase{"StraightOn", 10, 0, false, false, 0.0, TURN_STRAIGHT},
                      TurnCase{"StraightBack", -20, 0, false, false, 0.0, TURN_STRAIGHT},
                      TurnCase{"StraightBackAgainstFirst", -20, 0, true, true, 0.0, TURN_STRAIGHT},
                      TurnCase{"WithinMargin", 10, 1, false, false, 1.0, TURN_STRAIGHT},
                      TurnCase{"OutsideMargin", 10, 1, false, false, 0.5, TURN_LEFT}),
    [](const ::testing::TestParamInfo<TurnCase>& case_info)
    { return std::string(case_info.param.name); });

TEST_F(TurnTest, TurnToSameNodePairIsStraight)
{
    Node* w = At(-10, 0);
    Node* n = At(0, 0);
    VostaLink* prev = Link(w, n);
    VostaLink* back = Link(n, w);
    EXPECT_EQ(prev->TurnTo(back, 0.0), TURN_STRAIGHT);
}

// Links of one grid unit, even diagonally, are legal here (their ends are CloseTo within 1).
TEST_F(TurnTest, TurnToOnOneUnitLinks)
{
    Node* a = At(0, 0);
    Node* b = At(1, 1);
    VostaLink* up = Link(a, b);
    VostaLink* down = Spoke(b, 2, 0);
    VostaLink* over = Spoke(b, 1, 2);
    EXPECT_EQ(up->TurnTo(down, 0.0001), TURN_RIGHT);
    EXPECT_EQ(up->TurnTo(over, 0.0001), TURN_LEFT);
}

// ---- CompareTurns -----------------------------------------------------------------------------

struct JunctionCase
{
    const char* name;
    bool prev_reversed;
    bool candidates_inward;
};

class Junction : public TurnTest, public ::testing::WithParamInterface<JunctionCase>
{
};

// Candidates at turn angles +135 (NW), +90 (N), 0 (E), -90 (S), -135 (SW) after arriving from the
// west: CompareTurns(a, b) is TURN_RIGHT exactly when b turns less to the left than a.
TEST_P(Junction, CompareTurnsFollowsTheTurnAngle)
{
    const JunctionCase c = GetParam();
    Node* n = At(0, 0);
    VostaLink* prev = c.prev_reversed ? Spoke(n, -10, 0) : Spoke(n, -10, 0, true);
    struct Candidate
    {
        int angle;
        VostaLink* link;
    };
    const std::vector<Candidate> candidates = {{135, Spoke(n, -10, 10, c.candidates_inward)},
                                               {90, Spoke(n, 0, 10, c.candidates_inward)},
                                               {0, Spoke(n, 10, 0, c.candidates_inward)},
                                               {-90, Spoke(n, 0, -7, c.candidates_inward)},
                                               {-135, Spoke(n, -10, -10, c.candidates_inward)}};
    for (const Candidate& a : candidates)
    {
        for (const Candidate& b : candidates)
        {
            if (a.link == b.link)
            {
                continue;
            }
            const Turn expected = b.angle < a.angle ? TURN_RIGHT : TURN_LEFT;
            EXPECT_EQ(prev->CompareTurns(a.link, b.link), expected)
                << "a " << a.angle << " b " << b.angle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Junction,
                         ::testing::Values(JunctionCase{"Forward", false, false},
                                           JunctionCase{"PrevReversed", true, false},
                                           JunctionCase{"CandidatesInward", false, true},
                                           JunctionCase{"AllReversed", true, true}),
                         [](const ::testing::TestParamInfo<JunctionCase>& case_info)
                         { return std::string(case_info.param.name); });

// Collinear candidates cannot be separated; one leading straight back ties with every candidate.
TEST_F(TurnTest, CompareTurnsCollinearTies)
{
    Node* n = At(0, 0);
    VostaLink* prev = Spoke(n, -10, 0, true);
    VostaLink* east = Spoke(n, 10, 0);
    VostaLink* east_far = Spoke(n, 20, 0, true);
    VostaLink* back = Spoke(n, -20, 0);
    VostaLink* north = Spoke(n, 0, 10);
    VostaLink* south = Spoke(n, 0, -10);
    EXPECT_EQ(prev->CompareTurns(east, east_far), TURN_STRAIGHT);
    EXPECT_EQ(prev->CompareTurns(east_far, east), TURN_STRAIGHT);
    for (VostaLink* other : {east, north, south})
    {
        EXPECT_EQ(prev->CompareTurns(back, other), TURN_STRAIGHT);
        EXPECT_EQ(prev->CompareTurns(other, back), TURN_STRAIGHT);
    }
    // Straight on still ranks against the turning ones.
    EXPECT_EQ(prev->CompareTurns(east, south), TURN_RIGHT);
    EXPECT_EQ(prev->CompareTurns(east, north), TURN_LEFT);
}

// ---- NextContourLink --------------------------------------------------------------------------

// Every creation order (and so every list order) of the three candidates gives the same answer.
TEST_F(TurnTest, NextContourLinkAtAFourLinkJunction)
{
    std::vector<int> order = {0, 1, 2};
    const Coord far[3][2] = {{0, 10}, {10, 0}, {0, -10}};  // N, E, S
    do
    {
        Node* n = At(0, 0);
        VostaLink* prev = Spoke(n, -10, 0, true);
        VostaLink* made[3] = {nullptr, nullptr, nullptr};
        for (int i : order)
        {
            made[i] = Spoke(n, far[i][0], far[i][1], i == 1);
        }
        EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), made[2]);
        EXPECT_EQ(n->NextContourLink(prev, TURN_LEFT), made[0]);
        made[2]->SetBinOn();
        EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), made[1]);
        {
            DL_Iter<VostaLink> it(links);
            it.destroy_items();
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// On a tie the candidate met first (head to tail, i.e. the most recently attached) stays.
TEST_F(TurnTest, NextContourLinkTiesKeepTheEarlierCandidate)
{
    {
        Node* n = At(0, 0);
        VostaLink* prev = Spoke(n, -10, 0, true);
        VostaLink* east = Spoke(n, 10, 0);
        VostaLink* east_far = Spoke(n, 20, 0);  // list: east_far, east, prev
        EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), east_far);
        EXPECT_EQ(n->NextContourLink(prev, TURN_LEFT), east_far);
        (void)east;
    }
    {
        // A candidate straight back ties with everything: list order decides, on both sides.
        Node* n = At(100, 0);
        VostaLink* prev = Spoke(n, 90, 0, true);
        VostaLink* north = Spoke(n, 100, 10);
        VostaLink* back = Spoke(n, 80, 0);  // list: back, north, prev
        EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), back);
        EXPECT_EQ(n->NextContourLink(prev, TURN_LEFT), back);
        (void)north;
    }
}

TEST_F(TurnTest, NextContourLinkAtATwoLinkNode)
{
    Node* w = At(-10, 0);
    Node* n = At(0, 0);
    VostaLink* prev = Link(w, n);
    VostaLink* back = Link(n, w);  // leads back to where the walk came from
    EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), back);
    EXPECT_EQ(n->NextContourLink(back, TURN_RIGHT), prev);  // prev at the head this time
    back->SetBinOn();
    EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), nullptr);
}

TEST_F(TurnTest, NextContourLinkFallsBackToAParallelLink)
{
    Node* w = At(-10, 0);
    Node* n = At(0, 0);
    VostaLink* prev = Link(w, n);
    VostaLink* parallel_old = Link(n, w);
    VostaLink* parallel_new = Link(w, n);
    VostaLink* north = Spoke(n, 0, 10);  // list: north, parallel_new, parallel_old, prev
    EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), north);
    north->SetBinOn();
    // The last parallel in list order wins.
    EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), parallel_old);
    parallel_old->SetBinOn();
    EXPECT_EQ(n->NextContourLink(prev, TURN_LEFT), parallel_new);
    parallel_new->SetBinOn();
    EXPECT_EQ(n->NextContourLink(prev, TURN_LEFT), nullptr);
}

TEST_F(TurnTest, NextContourLinkAtADeadEnd)
{
    Node* n = At(0, 0);
    VostaLink* prev = Spoke(n, -10, 0, true);
    EXPECT_EQ(n->NextContourLink(prev, TURN_RIGHT), nullptr);
}

// The query keeps no iterator attached, so it may run while another walk holds the shared one.
TEST_F(TurnTest, NextContourLinkLeavesTheLinkListFree)
{
    Node* n = At(0, 0);
    VostaLink* prev = Spoke(n, -10, 0, true);
    Spoke(n, 0, 10);
    Spoke(n, 0, -10);
    n->NextContourLink(prev, TURN_RIGHT);
    EXPECT_EQ(n->GetLinkList()->iterlevel(), 0);
}

// ---- LiesInline -------------------------------------------------------------------------------

struct InlineCase
{
    const char* name;
    Coord px, py, tx, ty, nx, ny;  // prev, this, next
    Coord marge;
    bool expected;
};

class Inline : public TurnTest, public ::testing::WithParamInterface<InlineCase>
{
};

TEST_P(Inline, Rules)
{
    const InlineCase c = GetParam();
    Node* prev = Loose(c.px, c.py);
    Node* self = Loose(c.tx, c.ty);
    Node* next = Loose(c.nx, c.ny);
    EXPECT_EQ(self->LiesInline(prev, next, c.marge), c.expected);
    // The temporary link touched no node (loose nodes still have no links and still exist).
    EXPECT_EQ(prev->LinkCount() + self->LinkCount() + next->LinkCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Inline,
    ::testing::Values(
        InlineCase{"PrevNearNextWhereverThisIs", 0, 0, 500, -300, 1, -1, 1, true},
        InlineCase{"PrevNearThis", 0, 0, 2, -2, 100, 0, 2, true},
        InlineCase{"ThisOnTheLine", 0, 0, 50, 2, 100, 0, 2, true},
        InlineCase{"ThisOffTheLine", 0, 0, 50, 2, 100, 0, 1, false},
        InlineCase{"ThisOnTheLineBeyondNext", 0, 0, 30, 0, 10, 0, 0, true},
        // Only the fourth rule holds: prev is within 1.5 of the line next -> this.
        InlineCase{"PrevOnTheLineNextToThis", 0, 0, -100, 3, 100, 0, 2, true},
        InlineCase{"PrevOffTheLineNextToThis", 0, 0, -100, 3, 100, 0, 1, false},
        // this at next's place: the line next -> this would have no length. Far out, rounding
        // puts this about 5 units off the line prev -> next, so only the coincidence saves it.
        InlineCase{"ThisAtNextsPlace", 0, 0, 1000003, 999999, 1000003, 999999, 0, true},
        InlineCase{"ThisAtNextsPlaceFarOut", 3, 7, (Coord(1) << 58) + 1, (Coord(1) << 57) + 3,
                   (Coord(1) << 58) + 1, (Coord(1) << 57) + 3, 0, true}),
    [](const ::testing::TestParamInfo<InlineCase>& case_info)
    { return std::string(case_info.param.name); });

TEST_F(TurnTest, LiesInlineLeavesLinkedNodesAsTheyWere)
{
    Node* a = At(0, 0);
    Node* b = At(50, 5);
    Node* c = At(100, 0);
    Link(a, b);
    Link(b, c);
    EXPECT_FALSE(b->LiesInline(a, c, 1));
    EXPECT_TRUE(b->LiesInline(a, c, 5));
    EXPECT_EQ(a->LinkCount(), 1);
    EXPECT_EQ(b->LinkCount(), 2);
    EXPECT_EQ(c->LinkCount(), 1);
}

}  // namespace
