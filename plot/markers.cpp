/*
 * Holds the stroke tables of the sixteen centred markers and returns the one a marker number
 * selects. Each table is a constexpr array of MarkerStroke built with M (move) and D (draw), with
 * offsets in units of the marker height around the centre. MarkerStrokes returns a span over the
 * selected array, and because the arrays have static storage the span stays valid for the whole
 * run.
 */
#include "plot/markers.h"

#include <array>

namespace orvelt::plot {

namespace {

// A step that lifts the pen and goes to the offset (a, b); D below is the same step with the pen
// down.
constexpr MarkerStroke M(double a, double b) {
    return {false, a, b};
}
constexpr MarkerStroke D(double a, double b) {
    return {true, a, b};
}

// Half, quarter and sixth of the height: a shape spanning -h2 to h2 is one marker height across.
constexpr double h2 = 1.0 / 2, h4 = 1.0 / 4, h6 = 1.0 / 6;

// Each array's size is deduced from its braces. The octagon draws from the centre up to the top
// point, round its eight corners back to the top, then moves home.
constexpr std::array kOctagon{M(0, 0),    D(0, h2),   D(-h6, h2), D(-h2, h6), D(-h2, -h6), D(-h6, -h2),
                              D(h6, -h2), D(h2, -h6), D(h2, h6),  D(h6, h2),  D(0, h2),    M(0, 0)};
constexpr std::array kTriangleUp{M(0, 0), D(0, h2), D(-h2, -h2), D(h2, -h2), D(0, h2), M(0, 0)};
constexpr std::array kTriangleDown{M(0, 0), D(0, -h2), D(-h2, h2), D(h2, h2), D(0, -h2), M(0, 0)};
constexpr std::array kPlus{M(-h2, 0), D(h2, 0), M(0, h2), D(0, -h2), M(0, 0)};
constexpr std::array kCross{M(-h2, -h2), D(h2, h2), M(-h2, h2), D(h2, -h2), M(0, 0)};
constexpr std::array kDiamond{M(0, 0), D(0, h2), D(-h2, 0), D(0, -h2), D(h2, 0), D(0, h2), M(0, 0)};
constexpr std::array kArrowUp{M(0, -h2), D(0, h2), D(-h2, 0), D(h2, 0), D(0, h2), M(0, 0)};
constexpr std::array kApexDown{M(0, 0), D(0, -h2), D(h2, h2), D(-h2, h2), D(0, -h2), M(0, 0)};
constexpr std::array kRightTriangle{M(-h2, h2), D(h2, h2), D(-h2, -h2), D(-h2, h2), M(0, 0)};
constexpr std::array kLetterY{M(-h2, h2), D(0, 0), D(h2, h2), M(0, 0), D(0, -h2), M(0, 0)};
constexpr std::array kInnerSquare{M(-h2, h2),  D(-h4, h4), M(h2, h2),   D(0, 0),     M(-h2, -h2),
                                  D(-h4, -h4), M(-h2, h2), D(-h4, h4),  M(-h4, -h4), D(-h4, h4),
                                  D(h4, h4),   D(h4, -h4), D(-h4, -h4), M(0, 0)};
constexpr std::array kStar{M(-h2, h2), D(h2, -h2), M(-h2, -h2), D(h2, h2), M(-h2, 0),
                           D(h2, 0),   M(0, -h2),  D(0, h2),    M(0, 0)};
constexpr std::array kRightTriangleTwice{M(-h2, h2), D(h2, h2), D(-h2, -h2), D(-h2, h2), D(-h2, h2), M(0, 0)};
constexpr std::array kBar{M(0, -h2), D(0, h2), M(0, 0)};
constexpr std::array kHourglass{M(0, 0),   D(0, h2),  D(-h2, -h2), D(h2, -h2), D(0, h2),
                                M(0, -h2), D(h2, h2), D(-h2, h2),  D(0, -h2),  M(0, 0)};
// These two reach a whole height from the centre, in one direction only, rather than half a height
// either way.
constexpr std::array kStrokeRight{M(0, 0), D(1, 0), M(0, 0)};
constexpr std::array kStrokeUp{M(0, 0), D(0, 1), M(0, 0)};

} // namespace

std::span<const MarkerStroke> MarkerStrokes(int marker, double angle) {
    switch (marker) {
    case 1:
        return kOctagon;
    case 2:
        // Only an angle exactly equal to 180 selects the downward triangle; 179.9 or -180 keep the
        // upward one. Wrapping one array in a span gives the conditional a span result.
        return angle == 180 ? std::span<const MarkerStroke>(kTriangleDown) : kTriangleUp;
    case 3:
        return kPlus;
    case 4:
        return kCross;
    case 5:
        return kDiamond;
    case 6:
        return kArrowUp;
    case 7:
        return kApexDown;
    case 8:
        return kRightTriangle;
    case 9:
        return kLetterY;
    case 10:
        return kInnerSquare;
    case 11:
        return kStar;
    case 12:
        return kRightTriangleTwice;
    case 13:
        return kBar;
    case 14:
        return kHourglass;
    case 15:
        return kStrokeRight;
    case 16:
        return kStrokeUp;
    // Any number outside 1 to 16, including 0 and negatives, gives an empty span, so a caller
    // looping over it draws nothing.
    default:
        return {};
    }
}

} // namespace orvelt::plot
