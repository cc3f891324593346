/*
 * Checks ClipSegment against the rectangle 0..10 x 0..10 with a table of segments. Each case gives
 * the segment, the flag it expects (0 keeps a clipped segment, 1 rejects it) and, for flag 0, the
 * clipped end points, compared to within 1e-9.
 */
#include "plot/clip.h"

#include <gtest/gtest.h>

namespace orvelt::plot {
namespace {

// One table row; the expected end points are read only when the flag is 0, so rejected cases fill
// them with zeros.
struct ClipCase {
    const char* name;
    double x1, y1, x2, y2;     // segment given
    int flag;                  // expected flag
    double ex1, ey1, ex2, ey2; // expected end points when flag is 0
};

class ClipSegmentTest : public ::testing::TestWithParam<ClipCase> {};

// Rectangle 0..10 x 0..10.
TEST_P(ClipSegmentTest, ClipsToTheRectangle) {
    const ClipCase& c = GetParam();
    double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    // Starting from -1, a flag that the call leaves unset cannot pass as 0 or 1.
    int flag = -1;
    ClipSegment(x1, y1, x2, y2, 0, 10, 0, 10, flag);
    // ASSERT ends the case on a wrong flag, so the zero end points of a rejected case are never
    // compared.
    ASSERT_EQ(flag, c.flag) << c.name;
    if (flag == 0) {
        // End points keep their order. The reversed case (12, 4)-(8, 8) has slope -1 and meets x =
        // 10 at y = 6, so the first point becomes (10, 6) and the second stays (8, 8).
        EXPECT_NEAR(x1, c.ex1, 1e-9) << c.name;
        EXPECT_NEAR(y1, c.ey1, 1e-9) << c.name;
        EXPECT_NEAR(x2, c.ex2, 1e-9) << c.name;
        EXPECT_NEAR(y2, c.ey2, 1e-9) << c.name;
    }
}

// The crossing of (-2, 11)-(1, -2) with x = 0 is at y = 11 - 13 * 2/3 = 7/3; that of the segment
// from (1, -2) to (0, 7/3) with y = 0 at x = 1 - 2 / (13/3) = 7/13.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipSegmentTest,
    ::testing::Values(ClipCase{"inside", 2, 2, 8, 8, 0, 2, 2, 8, 8},
                      ClipCase{"across the left edge", -5, 5, 5, 5, 0, 0, 5, 5, 5},
                      ClipCase{"vertical across both", 5, 15, 5, -5, 0, 5, 0, 5, 10},
                      ClipCase{"left then bottom", -2, 11, 1, -2, 0, 7.0 / 13, 0, 0, 7.0 / 3},
                      ClipCase{"outside the top-left corner", -3, 9, 3, 15, 1, 0, 0, 0, 0},
                      ClipCase{"right of the rectangle", 12, 1, 15, 4, 1, 0, 0, 0, 0},
                      ClipCase{"on the right edge", 10, 3, 10, 7, 0, 10, 3, 10, 7},
                      ClipCase{"a point", 4, 4, 4, 4, 0, 4, 4, 4, 4},
                      ClipCase{"below, horizontal", 2, -1, 8, -1, 1, 0, 0, 0, 0},
                      ClipCase{"vertical outside", -1, 2, -1, 8, 1, 0, 0, 0, 0},
                      ClipCase{"diagonal through both corners", -5, -5, 15, 15, 0, 0, 0, 10, 10},
                      ClipCase{"reversed across the right edge", 12, 4, 8, 8, 0, 10, 6, 8, 8},
                      ClipCase{"top edge cut", 2, 5, 4, 15, 0, 2, 5, 3, 10}));

} // namespace
} // namespace orvelt::plot
