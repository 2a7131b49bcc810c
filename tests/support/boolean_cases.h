// The catalogue of named boolean cases: two groups of polygons in user units, the fill rule, and
// the expected outer contours, holes and area of each of the five boolean operations.
#ifndef VOSTA_TESTS_BOOLEAN_CASES_H
#define VOSTA_TESTS_BOOLEAN_CASES_H

#include <vector>

#include "boolean_checks.h"

namespace vcase
{

/// Expected outcome of one operation: outer contours, holes and area (user units squared).
struct Expect
{
    int outers;
    int holes;
    double area;
};

struct NamedCase
{
    const char* name;
    bool winding;
    Input input;
    Expect expect[OPERATION_COUNT];  // OR, AND, EXOR, A-B, B-A
    double tolerance;                // of the area, user units squared
};

// Rectangle [x0, x1] x [y0, y1], entered anticlockwise.
inline Ring Box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<NamedCase> Catalogue()
{
    return {
        // The console's squares: B (side 100) inside A (side 200).
        {"test_squares",
         true,
         {{{{100, 100}, {-100, 100}, {-100, -100}, {100, -100}}},
          {{{50, 50}, {-50, 50}, {-50, -50}, {50, -50}}}},
         {{1, 0, 40000}, {1, 0, 10000}, {1, 1, 30000}, {1, 1, 30000}, {0, 0, 0}},
         0.01},
        {"disjoint",
         true,
         {{Box(0, 0, 10, 10)}, {Box(20, 0, 30, 10)}},
         {{2, 0, 200}, {0, 0, 0}, {2, 0, 200}, {1, 0, 100}, {1, 0, 100}},
         0.01},
        {"corner_touch",
         true,
         {{Box(0, 0, 10, 10)}, {Box(10, -10, 20, 0)}},
         {{2, 0, 200}, {0, 0, 0}, {2, 0, 200}, {1, 0, 100}, {1, 0, 100}},
         0.01},
        // B touches A at A's top-left corner, where the first walk starts.
        {"corner_touch_at_start_node",
         true,
         {{Box(0, 0, 10, 10)}, {{{0, 10}, {-10, 0}, {-5, 0}}}},
         {{2, 0, 125}, {0, 0, 0}, {2, 0, 125}, {1, 0, 100}, {1, 0, 25}},
         0.01},
        {"shared_edge",
         true,
         {{Box(0, 0, 10, 10)}, {Box(10, 0, 20, 10)}},
         {{1, 0, 200}, {0, 0, 0}, {1, 0, 200}, {1, 0, 100}, {1, 0, 100}},
         0.01},
        {"collinear_overlap",
         true,
         {{Box(0, 0, 10, 10)}, {Box(10, 5, 20, 15)}},
         {{1, 0, 200}, {0, 0, 0}, {1, 0, 200}, {1, 0, 100}, {1, 0, 100}},
         0.01},
        {"overlapping_squares",
         true,
         {{Box(0, 0, 10, 10)}, {Box(5, 5, 15, 15)}},
         {{1, 0, 175}, {1, 0, 25}, {2, 0, 150}, {1, 0, 75}, {1, 0, 75}},
         0.01},
        {"identical",
         true,
         {{Box(0, 0, 10, 10)}, {Box(0, 0, 10, 10)}},
         {{1, 0, 100}, {1, 0, 100}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         0.01},
        {"identical_reversed",
         false,
         {{Box(0, 0, 10, 10)}, {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}}},
         {{1, 0, 100}, {1, 0, 100}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         0.01},
        {"inside_sharing_a_corner",
         true,
         {{Box(0, 0, 10, 10)}, {Box(0, 0, 5, 5)}},
         {{1, 0, 100}, {1, 0, 25}, {1, 0, 75}, {1, 0, 75}, {0, 0, 0}},
         0.01},
        // Even-odd: A's hole is a polygon of its own; B is an island in that hole.
        {"island_in_hole",
         false,
         {{Box(0, 0, 30, 30), Box(10, 10, 20, 20)}, {Box(13, 13, 17, 17)}},
         {{2, 1, 816}, {0, 0, 0}, {2, 1, 816}, {1, 1, 800}, {1, 0, 16}},
         0.01},
        // Winding: A is one contour whose hole hangs on a diagonal bridge pair.
        {"bridged_hole_winding",
         true,
         {{{{0, 0},
            {0, 30},
            {30, 30},
            {30, 0},
            {0, 0},
            {10, 10},
            {20, 10},
            {20, 20},
            {10, 20},
            {10, 10}}},
          {Box(25, 25, 35, 35)}},
         {{1, 1, 875}, {1, 0, 25}, {2, 1, 850}, {1, 1, 775}, {1, 0, 75}},
         0.01},
        // Two holes, the second one below the first: one hangs on the other.
        {"stacked_holes",
         false,
         {{Box(0, 0, 40, 40), Box(10, 25, 30, 35), Box(15, 5, 25, 15)}, {Box(35, -5, 45, 5)}},
         {{1, 2, 1375}, {1, 0, 25}, {2, 2, 1350}, {1, 2, 1275}, {1, 0, 75}},
         0.01},
        // Regression: hole linking sees no record for a vertical link, nor for the links that end
        // at the hole's x above it; the lower hole's bridge ran through the upper hole.
        {"holes_on_one_vertical",
         false,
         {{Box(0, 0, 100, 100), {{50, 40}, {40, 30}, {50, 20}}, {{50, 60}, {50, 70}, {40, 65}}},
          {Box(200, 0, 210, 10)}},
         {{2, 2, 9950}, {0, 0, 0}, {2, 2, 9950}, {1, 2, 9850}, {1, 0, 100}},
         0.01},
        // Regression: a hole that touches the outer contour is walked as part of it, which leaves
        // two copies of the touching node; the hole linking took in the links of the two copies in
        // the wrong order and bridged the hole below to the wrong link.
        {"hole_under_a_touching_hole",
         false,
         {{Box(0, 0, 100, 100)}, {{{50, 100}, {80, 90}, {70, 75}}, {{58, 80}, {62, 80}, {60, 76}}}},
         {{1, 0, 10000}, {2, 0, 283}, {1, 2, 9717}, {1, 2, 9717}, {0, 0, 0}},
         0.01},
        // Regression: the hole's top lies straight below a corner of the contour above, and the
        // point found on the link there lies one grid unit below the corner; removing that short
        // link moved one upper end of the bridge pair and not the other.
        {"hole_straight_below_a_corner",
         true,
         {{{{416, 8},
            {328, -104},
            {112, -320},
            {-128, -400},
            {-120, 336},
            {-8, 408},
            {0, 416},
            {408, 176}}},
          {{{832, 16},
            {656, -208},
            {224, -640},
            {-256, -800},
            {-240, 672},
            {-16, 816},
            {0, 832},
            {816, 352}}}},
         {{1, 0, 1210496}, {1, 0, 302624}, {1, 1, 907872}, {0, 0, 0}, {1, 1, 907872}},
         0.1},
        // Regression: parts that touch in points, and a hole below them. The hole linking let go
        // at one copy of a touching node the links just taken in at the other copy.
        {"parts_touching_in_points_winding",
         true,
         {{{{7.5, 18}, {-8, 15}, {-10, 10.5}, {-2, 10}, {-1, 4}, {9.5, 0}, {12.5, -1}},
           {{-27.5, 0.5}, {-11.5, 1.5}, {-15.5, 9}},
           {{-28.5, -1.5}, {-31, -1}, {-33, -20}, {-31.5, -21}, {-27.5, -23.5}, {-25.5, -22}}},
          {{{-5, -14}, {-20, -7.5}, {-19.5, -12}, {-20, -19}, {-17, -32}, {-1, -25}},
           {{-12.5, 3.5},
            {-14.5, 2},
            {-20.5, 6.5},
            {-22, -9.5},
            {-15, -6},
            {-15.5, -7.5},
            {-14, -14.5},
            {-6.5, -13.5},
            {-2.5, -6.5}}}},
         {{3, 1, 856.2894541},
          {1, 0, 23.4981963},
          {6, 1, 832.7912578},
          {4, 0, 359.6268037},
          {2, 1, 473.1644541}},
         1.0},
    };
}

}  // namespace vcase

#endif  // VOSTA_TESTS_BOOLEAN_CASES_H
