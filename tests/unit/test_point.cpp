// Grid points: construction, wrapping arithmetic, the two proximity tests and the safe range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "engine.h"
#include "point.h"

namespace
{

// Copying goes through a pointer, so the constructor has a null case to refuse; the test pins the
// content of the error thrown as well as the fact that it throws.
TEST(LPointConstruction, CopiesFromAPointerAndRefusesNull)
{
    LPoint source(-3, 9);
    LPoint copy(&source);
    EXPECT_EQ(copy, source);

    const LPoint* none = nullptr;
    try
    {
        LPoint bad(none);
        // Reached only if the constructor returns normally. An exception of another type passes
        // the handler below and GoogleTest reports it as a failure.
        FAIL() << "a null pointer must not give a point";
    }
    catch (const Bool_Engine_Error& error)
    {
        EXPECT_STREQ(error.Description(),
                     "Cannot copy a NULL Point Object.\n\nCould not create a LPoint Object.");
        EXPECT_STREQ(error.Caption(), "Fatal Creation Error");
        EXPECT_EQ(error.Severity(), 0);
        EXPECT_EQ(error.FatalFlag(), 1);
    }
}

TEST(LPointConstruction, GetPointWritesBothCoordinates)
{
    LPoint p(4, -5);
    // Starts different from p in both coordinates, so a coordinate that GetPoint left unwritten
    // would show.
    LPoint out(1, 1);
    LPoint returned = p.GetPoint(out);
    EXPECT_EQ(out, p);
    EXPECT_EQ(returned, p);
    EXPECT_TRUE(LPoint() == LPoint(0, 0));
    // Each inequality differs in one coordinate only, so a comparison that ignored x or y would
    // fail here.
    EXPECT_TRUE(LPoint(1, 2) != LPoint(1, 3));
    EXPECT_TRUE(LPoint(1, 2) != LPoint(0, 2));
}

TEST(LPointArithmetic, DivisionTruncatesTowardZero)
{
    LPoint p(-7, 7);
    // -7 / 2 is -3.5 and must give -3; rounding down would give -4.
    p /= 2;
    EXPECT_EQ(p, LPoint(-3, 3));
    p /= -3;
    EXPECT_EQ(p, LPoint(1, -1));
}

TEST(LPointArithmetic, OperatorsReturnThePointAndWrap)
{
    // Adding (1, -1) takes x one past the maximum to LLONG_MIN and y one below the minimum to
    // LLONG_MAX. Subtracting zero leaves that result as it is.
    LPoint p(LLONG_MAX, LLONG_MIN);
    (p += LPoint(1, -1)) -= LPoint(0, 0);
    EXPECT_EQ(p, LPoint(LLONG_MIN, LLONG_MAX));
    p -= LPoint(1, -1);
    EXPECT_EQ(p, LPoint(LLONG_MAX, LLONG_MIN));

    LPoint q(3, -4);
    (q *= -2) *= 1;
    EXPECT_EQ(q, LPoint(-6, 8));

    // The factor is sign-extended: -1 negates, and the one unrepresentable negation wraps.
    LPoint big(LLONG_MIN, 5);
    big *= -1;
    EXPECT_EQ(big, LPoint(LLONG_MIN, -5));
    LPoint quotient(LLONG_MIN, 6);
    // The true quotient 2^63 does not fit, and the built-in signed division overflows here, so the
    // expected result is the wrapped LLONG_MIN, while 6 becomes -6 as usual.
    quotient /= -1;
    EXPECT_EQ(quotient, LPoint(LLONG_MIN, -6));
}

struct ProximityCase
{
    const char* name;
    LPoint a;
    LPoint b;
    Coord marge;
    // Expected result of the square test: both |dx| and |dy| at most marge. With marge -1 even
    // identical points fail, since 0 <= -1 is false.
    bool closeTo;
    // Expected result of the circle test: dx^2 + dy^2 <= marge^2. Squaring drops the sign, so with
    // marge -1 identical points pass, as 0 <= 1.
    bool within;
};

class Proximity : public ::testing::TestWithParam<ProximityCase>
{
};

// Each case runs in both directions, because swapping the points flips the signs of the
// differences but must not change the answer.
TEST_P(Proximity, BothTestsAreInclusiveAndExact)
{
    const ProximityCase& c = GetParam();
    EXPECT_EQ(c.a.CloseTo(c.b, c.marge), c.closeTo);
    EXPECT_EQ(c.b.CloseTo(c.a, c.marge), c.closeTo);
    EXPECT_EQ(c.a.WithinDistance(c.b, c.marge), c.within);
    EXPECT_EQ(c.b.WithinDistance(c.a, c.marge), c.within);
}

const Coord kFar = VOSTA_MAX_COORD;

// Offset (3, 4) with marge 5 gives 9 + 16 = 25, exactly on the circle; (3, 5) gives 34 and is only
// in the square. In extreme_values_far_apart the true difference is 2^64 - 1, which wrapped to 64
// bits would be 1 or -1 and wrongly look close.
INSTANTIATE_TEST_SUITE_P(
    Cases, Proximity,
    ::testing::Values(
        ProximityCase{"same_point_marge_0", {5, -5}, {5, -5}, 0, true, true},
        ProximityCase{"off_by_one_marge_0", {5, -5}, {5, -4}, 0, false, false},
        ProximityCase{"negative_marge", {5, -5}, {5, -5}, -1, false, true},
        ProximityCase{"diagonal_1_1", {0, 0}, {1, 1}, 1, true, false},
        ProximityCase{"diagonal_m1_1", {0, 0}, {-1, 1}, 1, true, false},
        ProximityCase{"diagonal_1_m1", {0, 0}, {1, -1}, 1, true, false},
        ProximityCase{"two_steps_in_x", {0, 0}, {2, 0}, 1, false, false},
        ProximityCase{"one_step_in_x", {0, 0}, {1, 0}, 1, true, true},
        ProximityCase{"circle_edge_3_4", {0, 0}, {3, 4}, 5, true, true},
        ProximityCase{"outside_circle_3_5", {0, 0}, {3, 5}, 5, true, false},
        ProximityCase{"square_corner_5_5", {0, 0}, {5, 5}, 5, true, false},
        ProximityCase{"x_far_y_close", {0, 0}, {6, 0}, 5, false, false},
        // Both ends of the safe range: the differences are exact, so nothing wraps.
        ProximityCase{"opposite_corners", {-kFar, -kFar}, {kFar, kFar}, 1, false, false},
        ProximityCase{
            "opposite_corners_huge_marge", {-kFar, -kFar}, {kFar, kFar}, 2 * kFar, true, false},
        ProximityCase{"extreme_values_far_apart", {LLONG_MIN, 0}, {LLONG_MAX, 0}, 1, false, false},
        // marge^2 far beyond 64 bits.
        ProximityCase{"large_marge", {0, 0}, {Coord(1) << 40, 0}, Coord(1) << 40, true, true}),
    [](const ::testing::TestParamInfo<ProximityCase>& info) { return info.param.name; });

struct FitCase
{
    const char* name;
    double value;
    bool fits;
};

class Fits : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(Fits, FiniteAndWithinTheSafeRange)
{
    EXPECT_EQ(CoordFits(GetParam().value), GetParam().fits);
}

const double kMax = static_cast<double>(VOSTA_MAX_COORD);

// nextafter yields the adjacent double in the direction of its second argument, so the limits are
// shown to be inclusive by the nearest values outside them. NaN needs its own case because every
// ordered comparison with it is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fits,
    ::testing::Values(FitCase{"zero", 0.0, true}, FitCase{"max", kMax, true},
                      FitCase{"min", -kMax, true},
                      FitCase{"above_max", std::nextafter(kMax, 2 * kMax), false},
                      FitCase{"below_min", std::nextafter(-kMax, -2 * kMax), false},
                      FitCase{"small_fraction_truncates_to_zero", -0.999, true},
                      FitCase{"plus_infinity", std::numeric_limits<double>::infinity(), false},
                      FitCase{"minus_infinity", -std::numeric_limits<double>::infinity(), false},
                      FitCase{"nan", std::numeric_limits<double>::quiet_NaN(), false},
                      FitCase{"double_max", std::numeric_limits<double>::max(), false}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// The circle lies inside the square: every point within the Euclidean distance is close in the
// Chebyshev sense, and both tests are symmetric.
TEST(LPointProperties, CircleInsideSquare)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 rng(20240601);
    std::uniform_int_distribution<Coord> coord(-1000, 1000);
    std::uniform_int_distribution<Coord> marge(0, 600);
    for (int i = 0; i < 20000; ++i)
    {
        LPoint a(coord(rng), coord(rng));
        LPoint b(coord(rng), coord(rng));
        Coord m = marge(rng);
        bool within = a.WithinDistance(b, m);
        bool close = a.CloseTo(b, m);
        ASSERT_EQ(within, b.WithinDistance(a, m));
        ASSERT_EQ(close, b.CloseTo(a, m));
        // The implication holds one way only: (0, 0) and (1, 1) with marge 1 are close but not
        // within the distance.
        if (within)
        {
            ASSERT_TRUE(close) << a.XCoord() << "," << a.YCoord() << " " << b.XCoord() << ","
                               << b.YCoord() << " marge " << m;
        }
        // Coordinates stay within 1000 of zero, so a difference is at most 2000 and the sum of
        // squares at most 8000000; this plain arithmetic cannot overflow and serves as an
        // independent check of WithinDistance.
        Coord dx = a.XCoord() - b.XCoord();
        Coord dy = a.YCoord() - b.YCoord();
        ASSERT_EQ(within, dx * dx + dy * dy <= m * m);
    }
}

}  // namespace
