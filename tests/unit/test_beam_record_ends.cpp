// A beam record whose ends are fixed (FixEnds) reads its link's ends from itself: its y at a node,
// its slope, its order among records at one y and its ends must be exactly what the record that
// reads them through the link gives, for links in every direction, vertical and horizontal ones,
// and coordinates near the safe range.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine.h"
#include "link.h"
#include "node.h"
#include "point.h"
#include "scanbeam.h"
#include "test_support.h"

namespace
{

class BeamRecordEndsTest : public LinkOwnerFixture<>
{
};

TEST_F(BeamRecordEndsTest, FixedEndsGiveTheSameYSlopeAndEndsAsTheLink)
{
    std::mt19937_64 rng(20261225);
    const Coord ranges[] = {10, 100000, VOSTA_MAX_COORD / 2};
    std::vector<std::unique_ptr<BeamRecord>> records;
    BeamRecord* previousFixed = nullptr;
    BeamRecord* previousFollowed = nullptr;
    for (int c = 0; c < 3000; ++c)
    {
        const Coord range = ranges[c % 3];
        std::uniform_int_distribution<Coord> coord(-range, range);
        const Coord bx = coord(rng);
        const Coord by = coord(rng);
        const Coord ex = c % 7 == 0 ? bx : coord(rng);
        const Coord ey = c % 11 == 0 ? by : coord(rng);
        if (bx == ex && by == ey)
            continue;
        // The link owns its ends (deleting it deletes the nodes it leaves bare).
        Node* b = new Node(bx, by);
        Node* e = new Node(ex, ey);
        VostaLink* link = AddOwnedLink(b, e);
        records.emplace_back(new BeamRecord(link));
        BeamRecord& followed = *records.back();
        records.emplace_back(new BeamRecord(link));
        BeamRecord& fixed = *records.back();
        fixed.FixEnds();
        followed.CalcDirection();
        fixed.CalcDirection();
        EXPECT_EQ(fixed.BeginNode(), followed.BeginNode());
        EXPECT_EQ(fixed.EndNode(), followed.EndNode());
        EXPECT_EQ(fixed.OrientedSlope(), followed.OrientedSlope()) << "case " << c;
        // The beam order of two records at one y (decided by their slopes) is the same either way.
        if (previousFixed != nullptr)
        {
            fixed._ysp = followed._ysp = previousFixed->_ysp = previousFollowed->_ysp = 0;
            EXPECT_EQ(BeamOrderAfter(&fixed, previousFixed),
                      BeamOrderAfter(&followed, previousFollowed))
                << "case " << c;
            EXPECT_EQ(BeamOrderBefore(&fixed, previousFixed),
                      BeamOrderBefore(&followed, previousFollowed))
                << "case " << c;
        }
        // At both ends, at their x through another node, and in between.
        const Coord lo = std::min(b->XCoord(), e->XCoord());
        const Coord hi = std::max(b->XCoord(), e->XCoord());
        std::uniform_int_distribution<Coord> between(lo, hi);
        Node* probes[] = {b,
                          e,
                          Loose(b->XCoord(), coord(rng)),
                          Loose(e->XCoord(), coord(rng)),
                          Loose(between(rng), coord(rng)),
                          Loose(between(rng), coord(rng))};
        for (Node* probe : probes)
        {
            followed.CalcYsp(probe);
            fixed.CalcYsp(probe);
            ASSERT_EQ(fixed._ysp, followed._ysp)
                << "case " << c << " link (" << b->XCoord() << "," << b->YCoord() << ")-("
                << e->XCoord() << "," << e->YCoord() << ") at x " << probe->XCoord();
        }
        previousFixed = &fixed;
        previousFollowed = &followed;
    }
}

}  // namespace
