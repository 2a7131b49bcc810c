// Crossings of two lines against exact rational arithmetic: on and next to grid points at
// parameters no binary fraction represents, near the origin and far from it, and random nearly
// parallel pairs anywhere in the safe range. The engine must give the exact truncation toward
// zero of the crossing, the same on every platform.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine.h"
#include "line.h"
#include "link.h"
#include "node.h"
#include "point.h"
#include "test_support.h"

namespace
{
using boost::multiprecision::cpp_int;

struct Segment
{
    Coord bx, by, ex, ey;
};

/// The exact crossing of the lines through a and b, each coordinate truncated toward zero
/// (cpp_int division truncates like the built-in one). False for parallel lines.
bool ReferenceCrossing(const Segment& a, const Segment& b, cpp_int& x, cpp_int& y)
{
    const cpp_int rx = cpp_int(a.ex) - a.bx, ry = cpp_int(a.ey) - a.by;
    const cpp_int sx = cpp_int(b.ex) - b.bx, sy = cpp_int(b.ey) - b.by;
    const cpp_int den = rx * sy - ry * sx;
    if (den == 0)
        return false;
    const cpp_int num = (cpp_int(b.bx) - a.bx) * sy - (cpp_int(b.by) - a.by) * sx;
    // (p * den + num * r) / den with the sign carried by the numerator.
    const cpp_int nx = cpp_int(a.bx) * den + num * rx;
    const cpp_int ny = cpp_int(a.by) * den + num * ry;
    x = nx / den;
    y = ny / den;
    return true;
}

std::string Describe(const Segment& a, const Segment& b)
{
    return "(" + std::to_string(a.bx) + ", " + std::to_string(a.by) + ")-(" + std::to_string(a.ex) +
           ", " + std::to_string(a.ey) + ") x (" + std::to_string(b.bx) + ", " +
           std::to_string(b.by) + ")-(" + std::to_string(b.ex) + ", " + std::to_string(b.ey) + ")";
}

class ExactCrossingTest : public LinkOwnerFixture<>
{
protected:
    VostaLink* NewLink(const Segment& s)
    {
        return AddOwnedLink(new Node(s.bx, s.by), new Node(s.ex, s.ey));
    }

    /// Runs both crossing calls of the engine on a and b and compares them with the reference;
    /// returns false when the engine refused the pair (parallel or out of range).
    bool ExpectExact(const Segment& a, const Segment& b)
    {
        Line la(NewLink(a));
        Line lb(NewLink(b));
        la.CalculateLineParameters();
        lb.CalculateLineParameters();
        cpp_int x, y;
        const bool crosses = ReferenceCrossing(a, b, x, y);
        const cpp_int limit = cpp_int(VOSTA_MAX_COORD);
        const bool inRange = crosses && x <= limit && x >= -limit && y <= limit && y >= -limit;
        LPoint p(7, 7);
        const bool found = la.ComputeCrossing(&p, &lb);
        if (!inRange)
        {
            // Out of range only by the exact value's fraction is refused as well; nothing else is.
            EXPECT_TRUE(!found || !crosses) << Describe(a, b);
            return found;
        }
        EXPECT_TRUE(found) << Describe(a, b);
        if (found)
        {
            EXPECT_EQ(cpp_int(p.XCoord()), x) << Describe(a, b);
            EXPECT_EQ(cpp_int(p.YCoord()), y) << Describe(a, b);
        }
        // The other order and the shared crossing node give the same point.
        LPoint q(7, 7);
        EXPECT_EQ(lb.ComputeCrossing(&q, &la), found);
        EXPECT_EQ(q, p) << Describe(a, b);
        la.CrossWith(&lb);
        if (la.CrossingList() != nullptr && !la.CrossingList()->empty())
        {
            Node* cross = la.CrossingList()->frontitem();
            EXPECT_EQ(*cross, p);
            loose.push_back(cross);
        }
        return found;
    }
};

// ---- table of crossings ---------------------------------------------------------------------

/// A crossing at parameter t = n / d along a, placed exactly on a grid point or shifted next to
/// one by moving b by a unit.
struct TableCase
{
    const char* name;
    Segment a;
    Segment b;
};

Segment Shift(Segment s, Coord dx, Coord dy)
{
    return {s.bx + dx, s.by + dy, s.ex + dx, s.ey + dy};
}

/// a from (0, 0) to (d * u, d * v) and b through (n * u, n * v) at a different direction: the lines
/// cross on the grid point (n u, n v), which lies at parameter n / d along a.
std::vector<TableCase> TableCases()
{
    const Coord big = (Coord(1) << 40) + 1;
    struct Base
    {
        const char* name;
        Segment a, b;
    };
    const std::vector<Base> bases = {
        {"third", {0, 0, 3 * 7, 3 * 5}, {7 - 11, 5 + 4, 7 + 22, 5 - 8}},
        {"two_sevenths", {0, 0, 7 * 3, 7 * 2}, {2 * 3 + 5, 2 * 2 - 9, 2 * 3 - 10, 2 * 2 + 18}},
        {"one_over_2p40_plus_1", {0, 0, big * 3, big * 2}, {3 - 1000, 2 + 999, 3 + 2000, 2 - 1998}},
        {"steep_third", {0, 0, 3, 3 * 1000003}, {1 - 5, 1000003 + 2, 1 + 10, 1000003 - 4}},
        {"shallow_two_sevenths",
         {0, 0, 7 * 999983, 7},
         {2 * 999983 - 3, 2 + 8, 2 * 999983 + 6, 2 - 16}},
    };
    // Far from the origin the same shapes, and beside the grid point (b moved by one unit, which
    // puts the crossing at a fraction of a unit from it, on either side of it).
    const std::vector<Coord> origins = {0,
                                        -1000,
                                        1000000000,
                                        -1000000000000000,
                                        100000000000000000,
                                        -500000000000000000,
                                        (Coord(1) << 59) + 12345};
    const std::vector<std::pair<Coord, Coord>> nudges = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<TableCase> cases;
    for (const Base& base : bases)
        for (Coord o : origins)
            for (const auto& nudge : nudges)
                cases.push_back({base.name, Shift(base.a, o, -o),
                                 Shift(base.b, o + nudge.first, -o + nudge.second)});
    return cases;
}

TEST_F(ExactCrossingTest, TableOnAndBesideGridPoints)
{
    for (const TableCase& c : TableCases())
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ExpectExact(c.a, c.b));
    }
}

// The exact grid point is found whatever the parameter's binary expansion: at t = 1/3 the
// interpolation p + t r has no exact binary form, and a rounding a hair low would truncate to the
// grid point next to it.
TEST_F(ExactCrossingTest, OnAGridPointAtNonBinaryParameters)
{
    struct Case
    {
        Segment a, b;
        Coord x, y;
    };
    const Coord far = 100000000000000000;
    const Coord big = (Coord(1) << 40) + 1;
    const std::vector<Case> cases = {
        {{0, 0, 21, 15}, {-4, 9, 29, -3}, 7, 5},
        {{-21, -15, 0, 0}, {-7 - 11, -5 + 4, -7 + 22, -5 - 8}, -7, -5},  // t = 2/3
        {{far, -far, far + 21, -far + 15},
         {far - 4, -far + 9, far + 29, -far - 3},
         far + 7,
         -far + 5},
        {{0, 0, big * 3, big * 2}, {3 - 1000, 2 + 999, 3 + 2000, 2 - 1998}, 3, 2},
        {{-far, -far, -far + big * 3, -far + big * 2},
         {-far + 3 - 1000, -far + 2 + 999, -far + 3 + 2000, -far + 2 - 1998},
         -far + 3,
         -far + 2},
    };
    for (const Case& c : cases)
    {
        Line a(NewLink(c.a));
        Line b(NewLink(c.b));
        a.CalculateLineParameters();
        b.CalculateLineParameters();
        LPoint p;
        ASSERT_TRUE(a.ComputeCrossing(&p, &b)) << Describe(c.a, c.b);
        EXPECT_EQ(p, LPoint(c.x, c.y)) << Describe(c.a, c.b);
        EXPECT_TRUE(ExpectExact(c.a, c.b));
    }
}

// TruncateCrossing on its own: exact values, fractions on both sides of zero, and the bounds of
// the safe range (a value beyond it only by its fraction is refused too).
TEST(TruncateCrossingTest, TruncatesTowardZeroAndRefusesBeyondTheRange)
{
    struct Case
    {
        Coord p;
        long long num, r, den;
        bool ok;
        Coord out;
    };
    const Coord max = VOSTA_MAX_COORD;
    const std::vector<Case> cases = {
        {0, 1, 7, 3, true, 2},           // 2.33
        {0, -1, 7, 3, true, -2},         // -2.33
        {0, 1, -7, -3, true, 2},         // signs of den and r cancel
        {-3, 1, 7, 3, true, -0},         // -0.67
        {-3, 1, 9, 3, true, 0},          // exactly 0
        {-3, 2, 7, 3, true, 1},          // 1.67
        {5, 0, 9, 4, true, 5},           // t = 0
        {max - 1, 1, 1, 1, true, max},   // exactly the bound
        {max - 1, 3, 1, 2, false, 0},    // max + 0.5
        {-max + 1, -3, 1, 2, false, 0},  // -max - 0.5
        {max, 1, 1, 1, false, 0},       {0, 1, 1, 1, true, 1},
    };
    for (const Case& c : cases)
    {
        Coord out = 123;
        EXPECT_EQ(TruncateCrossing(c.p, c.num, c.r, c.den, out), c.ok) << c.p << " " << c.num;
        if (c.ok)
            EXPECT_EQ(out, c.out) << c.p << " " << c.num << "/" << c.den << " * " << c.r;
        else
            EXPECT_EQ(out, 123);
    }
    // A quotient so large that its product is not even formed is refused, not wrapped.
    Coord out = 0;
    const WideCoord huge = WideCoord(1) << 100;
    EXPECT_FALSE(TruncateCrossing(0, huge, 1, 3, out));
    EXPECT_FALSE(TruncateCrossing(0, -huge, 0, 3, out));
}

// ---- random pairs ---------------------------------------------------------------------------

// Property: random segments anywhere in the safe range that properly cross; the crossing is the
// exact truncation, however narrow the angle.
TEST_F(ExactCrossingTest, PropertyRandomProperCrossingsAreExact)
{
    std::mt19937_64 rng(20240611);
    __extension__ typedef __int128 Wide;
    auto orient = [](Coord ax, Coord ay, Coord bx, Coord by, Coord cx, Coord cy)
    {
        const Wide v = Wide(bx - ax) * (cy - ay) - Wide(by - ay) * (cx - ax);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    for (const Coord range : {Coord(1000), Coord(1) << 24, Coord(1) << 40, Coord(1) << 50,
                              Coord(1) << 59, VOSTA_MAX_COORD})
    {
        std::uniform_int_distribution<Coord> pick(-range, range);
        int tested = 0;
        while (tested < 2000)
        {
            Coord c[8];
            for (Coord& v : c)
                v = pick(rng);
            if (orient(c[0], c[1], c[2], c[3], c[4], c[5]) *
                        orient(c[0], c[1], c[2], c[3], c[6], c[7]) >=
                    0 ||
                orient(c[4], c[5], c[6], c[7], c[0], c[1]) *
                        orient(c[4], c[5], c[6], c[7], c[2], c[3]) >=
                    0)
                continue;
            ++tested;
            ASSERT_TRUE(ExpectExact({c[0], c[1], c[2], c[3]}, {c[4], c[5], c[6], c[7]}))
                << "range " << range;
            DL_Iter<VostaLink> it(links);
            it.destroy_items();
        }
    }
}

// Property: long nearly parallel pairs (their directions differ by a few units over lengths of
// up to the distance from the origin) centred 10^3 to 10^17 away from it; the crossing, wherever
// it falls, is the exact truncation or refused only when it lies beyond the safe range.
TEST_F(ExactCrossingTest, PropertyNearlyParallelPairsFarFromTheOrigin)
{
    std::mt19937_64 rng(77);
    for (const Coord centre : {Coord(1000), Coord(1000000000), Coord(1000000000000000),
                               Coord(100000000000000000), Coord(500000000000000000)})
    {
        std::uniform_int_distribution<Coord> small(-60, 60);
        std::uniform_int_distribution<Coord> half(centre / 4, centre / 2);
        int inRange = 0;
        for (int i = 0; i < 1500; ++i)
        {
            const Coord cx = centre * (i % 2 ? 1 : -1);
            const Coord cy = centre * (i % 3 ? -1 : 1);
            const Coord lx = half(rng), ly = half(rng) * (i % 5 ? 1 : -1);
            const Segment a = {cx - lx, cy - ly + small(rng), cx + lx, cy + ly + small(rng)};
            Segment b = {cx - lx + small(rng), cy - ly + small(rng), cx + lx + small(rng),
                         cy + ly + small(rng)};
            if ((b.ex == b.bx && b.ey == b.by) || (a.ex == a.bx && a.ey == a.by))
                continue;
            cpp_int x, y;
            if (!ReferenceCrossing(a, b, x, y))
                continue;
            if (ExpectExact(a, b))
                ++inRange;
            if (HasFailure())
                return;
            DL_Iter<VostaLink> it(links);
            it.destroy_items();
        }
        // Most pairs cross within the box around the centre.
        EXPECT_GT(inRange, 100) << "centre " << centre;
    }
}

}  // namespace
