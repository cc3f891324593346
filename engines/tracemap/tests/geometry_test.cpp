// The small routines of the engine against hand calculation: angles, offset points, areas and
// centroids, the map code, the graph build's edge cases, the lookups and the block walk.
#include "engines/tracemap/blocks.h"
#include "engines/tracemap/graph.h"
#include "engines/tracemap/mapcode.h"
#include "engines/tracemap/regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvelt::tracemap {
namespace {

const double kPi = 4.0 * std::atan(1.0);

struct AngleCase {
    double dx, dy, expected;
};

TEST(VectorAngle, DirectionsCounterClockwiseFromX) {
    const AngleCase cases[] = {
        {1, 0, 0},          {1, 1, kPi / 4},          {0, 2, kPi / 2},      {-1, 1, 3 * kPi / 4},
        {-3, 0, kPi},       {-1, -1, 5 * kPi / 4},    {0, -2, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
        {1E-6, 5, kPi / 2}, {-1E-6, -5, 3 * kPi / 2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(VectorAngle(kPi, 2.0, 3.0, 2.0 + c.dx, 3.0 + c.dy), c.expected, 1E-12)
            << c.dx << "," << c.dy;
    EXPECT_EQ(VectorAngle(kPi, 1.0, 1.0, 1.0, 1.0), kIndeterminateAngle);
    EXPECT_EQ(VectorAngle(kPi, 0.0, 0.0, 5E-6, 0.0), kIndeterminateAngle);
}

struct OffsetCase {
    int digit;
    double x0, y0, x1, y1;
    double px, py;
};

TEST(OffsetPointOnCircle, SideSelectedByTheDigit) {
    const double r = std::sqrt(0.5);
    const OffsetCase cases[] = {
        // Horizontal: upper +y, lower -y (digits 1 and 3 lower, others upper).
        {0, 0, 0, 4, 0, 2, 1},
        {1, 0, 0, 4, 0, 2, -1},
        {3, 4, 0, 0, 0, 2, -1},
        {2, 0, 0, 4, 0, 2, 1},
        // Exactly vertical: digit 0 to +x, digit 1 to -x.
        {0, 1, 0, 1, 4, 2, 2},
        {1, 1, 4, 1, 0, 0, 2},
        // Vertical within a slope of 1E-6 (a run of 1E-6 over a rise of 4): still +x for 0.
        {0, 1, 0, 1 + 1E-6, 4, 2 + 0.5E-6, 2},
        // Steep but not vertical, however short: the perpendicular side above the line, here
        // to -x for a rise to the right (run 5E-5 over a rise of 0.2).
        {0, 0, 0, 5E-5, 0.2, 2.5E-5 - 0.2 / std::hypot(5E-5, 0.2), 0.1 + 5E-5 / std::hypot(5E-5, 0.2)},
        {1, 0, 0, 5E-5, 0.2, 2.5E-5 + 0.2 / std::hypot(5E-5, 0.2), 0.1 - 5E-5 / std::hypot(5E-5, 0.2)},
        // Diagonal: the perpendicular at distance 1, above or below the line.
        {0, 0, 0, 2, 2, 1 - r, 1 + r},
        {1, 0, 0, 2, 2, 1 + r, 1 - r},
        {0, 2, 0, 0, 2, 1 + r, 1 + r},
        {1, 2, 0, 0, 2, 1 - r, 1 - r},
    };
    for (const auto& c : cases) {
        const Point p =
            OffsetPointOnCircle(c.digit, c.x0, c.y0, c.x1, c.y1, (c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
        EXPECT_NEAR(p.x, c.px, 1E-12) << c.digit << " " << c.x0 << "," << c.y0 << "->" << c.x1 << "," << c.y1;
        EXPECT_NEAR(p.y, c.py, 1E-12);
    }
}

TEST(OffsetPointOnCircle, NearlyHorizontalLongEdgeFarFromOrigin) {
    // |dy| just above 1E-4 on a long edge far from the origin: the point must still lie at
    // distance 1 on the perpendicular, on the selected side.
    const double x0 = 5000, y0 = 20, x1 = 5100, y1 = 20.00011;
    const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    for (int digit : {0, 1}) {
        const Point p = OffsetPointOnCircle(digit, x0, y0, x1, y1, xm, ym);
        EXPECT_NEAR(std::hypot(p.x - xm, p.y - ym), 1.0, 1E-12);
        EXPECT_NEAR((p.x - xm) * (x1 - x0) + (p.y - ym) * (y1 - y0), 0.0, 1E-9); // perpendicular
        EXPECT_EQ(p.y > ym, digit == 0);
    }
}

TEST(PolygonAreaCentroid, AreaNeverNegativeAndZeroAreaCentroid) {
    const std::vector<Point> pts{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {8, 0}};
    const auto ccw = PolygonAreaCentroid({1, 2, 3, 4, 1}, pts);
    EXPECT_DOUBLE_EQ(ccw.area, 12.0);
    EXPECT_DOUBLE_EQ(ccw.bx, 2.0);
    EXPECT_DOUBLE_EQ(ccw.by, 1.5);
    const auto cw = PolygonAreaCentroid({1, 4, 3, 2, 1}, pts);
    EXPECT_DOUBLE_EQ(cw.area, 12.0);
    EXPECT_DOUBLE_EQ(cw.bx, 2.0);
    EXPECT_DOUBLE_EQ(cw.by, 1.5);
    // A ring along one line has no area; its centroid is 9999.
    const auto flat = PolygonAreaCentroid({1, 2, 5, 1}, pts);
    EXPECT_DOUBLE_EQ(flat.area, 0.0);
    EXPECT_DOUBLE_EQ(flat.bx, 9999.0);
    EXPECT_DOUBLE_EQ(flat.by, 9999.0);
}

struct MapCodeCase {
    const char* what;
    Code jpcod;
    std::vector<Orientation> families;
    Orientation face;
    Code expected;
};

TEST(JpcodToMapcod, FlipsWhereTheFacePointLiesInsideTheCircle) {
    // Face dip 60 toward 0: face point at (0, tan(75 deg)) = (0, 3.732). A family dipping 70
    // toward 0 has its circle centre at (0, tan 70 = 2.747) and radius 1/cos 70 = 2.924: distance
    // 0.985, inside, flips. Dipping 60 toward 180: centre (0, -1.732), radius 2, distance 5.46,
    // stays.
    const MapCodeCase cases[] = {
        {"vertical face copies",
         {0, 1, 2, 3},
         {{30, 0}, {90, 10}, {45, 0}, {45, 0}},
         {90, 123},
         {0, 1, 2, 3}},
        {"vertical family flips", {0, 1, 2, 3}, {{90, 0}, {90, 45}, {90, 0}, {90, 0}}, {60, 0}, {1, 0, 2, 3}},
        {"horizontal family stays", {0, 1}, {{0, 0}, {0, 200}}, {60, 0}, {0, 1}},
        {"inside flips, far stays", {0, 0}, {{70, 0}, {60, 180}}, {60, 0}, {1, 0}},
        {"digits 2 and 3 never change", {2, 3}, {{70, 0}, {70, 0}}, {60, 0}, {2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpcodToMapcod(c.jpcod, c.families, c.face), c.expected) << c.what;
}

std::vector<Trace> Square() {
    // Four traces crossing pairwise at the corners of the square 0..10.
    return {{-2, 0, 12, 0, 1}, {10, -2, 10, 12, 2}, {12, 10, -2, 10, 1}, {0, 12, 0, -2, 2}};
}

TEST(BuildTraceGraph, SquareCornersOnlyAreEdges) {
    const GraphBuild b = BuildTraceGraph(Square());
    ASSERT_EQ(b.outcome, GraphOutcome::Built);
    ASSERT_EQ(b.points.size(), 4u);
    EXPECT_TRUE(b.removed.empty());
    EXPECT_EQ(CountFreePairs(b.mi), 8); // four edges both ways
    for (const auto& row : b.mi.rows)
        EXPECT_EQ(row.size(), 2u);
}

TEST(BuildTraceGraph, TouchingCountsCollinearRecordsOfOneFamilyAreOneTrace) {
    // End to end at (5, 0) and (5, 5): points.
    const GraphBuild touch = BuildTraceGraph({{0, 0, 5, 0, 1}, {5, 0, 5, 5, 2}, {5, 5, 0, 5, 1}});
    ASSERT_EQ(touch.found.size(), 2u);
    EXPECT_DOUBLE_EQ(touch.found[0].x, 5.0);
    EXPECT_DOUBLE_EQ(touch.found[0].y, 0.0);
    // The top of the box 0..10 x 0..4 as two overlapping records of family 1: one trace from
    // (-1, 4) to (11, 4) that names records 2 and 5, crossing both sides; the other records stay
    // traces of their own; nothing is removed.
    const GraphBuild box = BuildTraceGraph(
        {{0, -1, 0, 5, 2}, {-1, 4, 5.05, 4, 1}, {10, -1, 10, 5, 2}, {-1, 0, 11, 0, 1}, {4.95, 4, 11, 4, 1}});
    ASSERT_EQ(box.joined.traces.size(), 4u);
    std::vector<std::vector<int>> groups = box.joined.records;
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::vector<int>>{{1}, {2, 5}, {3}, {4}}));
    const auto top = static_cast<std::size_t>(
        std::find(box.joined.records.begin(), box.joined.records.end(), std::vector<int>{2, 5}) -
        box.joined.records.begin());
    ASSERT_LT(top, box.joined.traces.size());
    const Trace& joined = box.joined.traces[top];
    EXPECT_EQ(std::vector<double>({joined.x1, joined.y1, joined.x2, joined.y2}),
              std::vector<double>({-1, 4, 11, 4}));
    EXPECT_EQ(box.points.size(), 4u);
    EXPECT_TRUE(box.removed.empty());
    EXPECT_EQ(box.mt[top].size(), 2u);
    // Joined records that cross nothing are removed, each named; records of one family on two
    // lines 1.5 mm apart stay two traces and never meet.
    const GraphBuild alone = BuildTraceGraph({{0, 0, 5, 0, 1}, {2, 0, 8, 0, 1}});
    EXPECT_TRUE(alone.found.empty());
    EXPECT_EQ(alone.joined.traces.size(), 1u);
    EXPECT_EQ(alone.removed, (std::vector<int>{1, 2}));
    const GraphBuild apart = BuildTraceGraph({{0, 0, 5, 0, 1}, {2, 0.0015, 8, 0.0015, 1}});
    EXPECT_TRUE(apart.found.empty());
    EXPECT_EQ(apart.joined.traces.size(), 2u);
}

// Two traces on one line to a millimetre meet, whatever their angle, at the ends of either that
// lie within a millimetre of the other (ends a rounding apart being one point), and nowhere else:
// pieces of a curved joint end to end at the turns of a digitised line meet at their common end.
TEST(BuildTraceGraph, TracesOnOneLineMeetWhereAnEndTouches) {
    // A piece of 0.1 m ending at (5, 2) and one of another family going on from there, turned by
    // `degrees`, or starting `gap` further on along the first.
    const auto bent = [](double degrees, double gap) {
        const double a = degrees * kPi / 180;
        return std::vector<Trace>{{4.9, 2, 5, 2, 1},
                                  {5 + gap, 2, 5 + gap + 0.1 * std::cos(a), 2 + 0.1 * std::sin(a), 2}};
    };
    struct Case {
        const char* what;
        std::vector<Trace> traces;
        std::vector<Point> points; // by x, then y
    };
    const Case cases[] = {
        {"end to end, straight", bent(0, 0), {{5, 2}}},
        {"end to end, turned 0.0005 degree", bent(0.0005, 0), {{5, 2}}},
        {"end to end, turned 0.005 degree", bent(0.005, 0), {{5, 2}}},
        {"end to end, turned 0.5 degree", bent(0.5, 0), {{5, 2}}},
        {"end to end, turned 30 degrees", bent(30, 0), {{5, 2}}},
        {"turned 0.005 degree, 0.9 mm on", bent(0.005, 0.0009), {{5, 2}}},
        {"turned 0.005 degree, 1.5 mm on", bent(0.005, 0.0015), {}},
        {"two families on one line, overlapping", {{0, 0, 5, 0, 1}, {2, 0, 8, 0, 2}}, {{2, 0}, {5, 0}}},
        {"two families 0.9 mm apart, overlapping",
         {{0, 0, 5, 0, 1}, {2, 0.0009, 8, 0.0009, 2}},
         {{2, 0.0009}, {5, 0}}},
        {"two families 1.5 mm apart, overlapping", {{0, 0, 5, 0, 1}, {2, 0.0015, 8, 0.0015, 2}}, {}},
        {"one inside the other", {{0, 0, 8, 0, 1}, {2, 0.0004, 5, 0.0004, 2}}, {{2, 0.0004}, {5, 0.0004}}},
    };
    for (const Case& c : cases)
        for (const bool swapped : {false, true}) {
            std::vector<Trace> traces = c.traces;
            if (swapped)
                std::reverse(traces.begin(), traces.end());
            const GraphBuild b = BuildTraceGraph(traces);
            std::vector<Point> found = b.found;
            std::sort(found.begin(), found.end(), [](const Point& p, const Point& q) {
                return std::pair{p.x, p.y} < std::pair{q.x, q.y};
            });
            ASSERT_EQ(found.size(), c.points.size()) << c.what;
            for (std::size_t k = 0; k < found.size(); ++k) {
                EXPECT_NEAR(found[k].x, c.points[k].x, 1E-12) << c.what;
                EXPECT_NEAR(found[k].y, c.points[k].y, 1E-12) << c.what;
            }
        }
}

// A trace end within a millimetre of another trace meets it there; at a narrow angle the lines
// cross far beyond that end, and the point stays at the end, within a millimetre of both.
TEST(BuildTraceGraph, EndWithinAMillimetreMeetsAtTheEnd) {
    const double angle = 1.0 * kPi / 180;
    struct Case {
        double shortBy; // how far the end stops short of the other trace, across it
        bool meets;
    };
    for (const Case c : {Case{0.0005, true}, Case{0.00099, true}, Case{0.0011, false}}) {
        // Trace 1 along y = 0; trace 2 rises to it at one degree from the right, its end at
        // (5, shortBy): the lines cross shortBy / tan(1 degree) further on.
        const Trace along{0, 0, 10, 0, 1};
        const Trace rising{5 + 3 * std::cos(angle), c.shortBy + 3 * std::sin(angle), 5, c.shortBy, 2};
        const GraphBuild b = BuildTraceGraph({along, rising});
        ASSERT_EQ(b.found.size(), c.meets ? 1u : 0u) << c.shortBy;
        if (c.meets) {
            EXPECT_NEAR(b.found[0].x, 5, 1E-12);
            EXPECT_NEAR(b.found[0].y, c.shortBy, 1E-12);
        }
    }
}

TEST(BuildTraceGraph, PruningFollowsTheChain) {
    // Trace 3 crosses only trace 2; trace 2 then holds one point only and goes too; trace 1,
    // left alone on its point, goes as well. Trace 4 crosses nothing.
    const GraphBuild b =
        BuildTraceGraph({{0, 0, 10, 0, 1}, {5, -1, 5, 5, 2}, {4, 4, 6, 4, 1}, {20, 20, 21, 21, 1}});
    EXPECT_EQ(b.found.size(), 2u);
    EXPECT_TRUE(b.points.empty());
    EXPECT_EQ(b.removed, (std::vector<int>{1, 2, 3, 4}));
}

TEST(BuildTraceGraph, TwentyFiveTracesAtAPointAcceptedTwentySixStop) {
    auto star = [](int n) {
        std::vector<Trace> traces;
        for (int k = 0; k < n; ++k) {
            const double a = kPi * k / n;
            traces.push_back({-10 * std::cos(a), -10 * std::sin(a), 10 * std::cos(a), 10 * std::sin(a), 1});
        }
        return traces;
    };
    const GraphBuild ok = BuildTraceGraph(star(25));
    EXPECT_EQ(ok.outcome, GraphOutcome::Built);
    ASSERT_EQ(ok.found.size(), 1u);
    // Framed by a square that every line crosses twice, the centre has 50 neighbours: one
    // bounded block per wedge, all found.
    auto framed = star(25);
    framed.push_back({-5, -5, 5, -5, 2});
    framed.push_back({5, -5, 5, 5, 2});
    framed.push_back({5, 5, -5, 5, 2});
    framed.push_back({-5, 5, -5, -5, 2});
    GraphBuild b = BuildTraceGraph(framed);
    ASSERT_EQ(b.outcome, GraphOutcome::Built);
    ASSERT_EQ(b.mi.rows[0].size(), 50u);
    std::vector<Block> blocks;
    RunOutput out;
    ASSERT_EQ(TraceBlocks(b.mi, b.points, blocks, out), BlockOutcome::Done);
    // V = the centre, 50 crossings with the frame and its 4 corners; E = 50 spokes and 54 frame
    // segments; bounded faces = E - V + 1 = 104 - 55 + 1 = 50.
    EXPECT_EQ(b.points.size(), 55u);
    EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(), [](const Block& k) { return k.type == 1; }), 50);
    const GraphBuild stop = BuildTraceGraph(star(26));
    EXPECT_EQ(stop.outcome, GraphOutcome::TooManyTracesAtPoint);
    EXPECT_EQ(stop.failPoint, 1);
}

TEST(BuildTraceGraph, MorePointsThanFiveColumnsCarryCountsTheOverflow) {
    // 317 horizontal and 317 vertical traces: 100489 crossings, 490 of them over 99999.
    std::vector<Trace> traces;
    for (int k = 0; k < 317; ++k)
        traces.push_back({-1, double(k), 400, double(k), 1});
    for (int k = 0; k < 317; ++k)
        traces.push_back({double(k), -1, double(k), 400, 2});
    const GraphBuild b = BuildTraceGraph(traces);
    EXPECT_EQ(b.outcome, GraphOutcome::TooManyPoints);
    EXPECT_EQ(b.requestedPoints, 100489);
}

TEST(BuildTraceGraph, LongTraceHoldsManyPointsInOrder) {
    // One trace crossed by 699 others: all its points in order along it, none lost.
    std::vector<Trace> traces{{0, 0, 1000, 0, 1}};
    for (int k = 699; k >= 1; --k)
        traces.push_back({k * 1.0, -1, k * 1.0, 1, 2});
    traces.push_back({-1, 0.5, 1001, 0.5, 1}); // keeps every crossing trace on two points
    const GraphBuild b = BuildTraceGraph(traces);
    ASSERT_EQ(b.outcome, GraphOutcome::Built);
    ASSERT_EQ(b.mt[0].size(), 699u);
    for (std::size_t l = 1; l < b.mt[0].size(); ++l)
        EXPECT_LT(b.points[static_cast<std::size_t>(b.mt[0][l - 1] - 1)].x,
                  b.points[static_cast<std::size_t>(b.mt[0][l] - 1)].x);
}

TEST(Lookups, FindPairColumnAndFindInRow) {
    const TracePoints mt{{1, 2, 3}, {}, {3, 2}, {4, 2}};
    EXPECT_EQ(FindPairColumn(mt, 2, 3), 1);
    EXPECT_EQ(FindPairColumn(mt, 3, 2), 1);
    EXPECT_EQ(FindPairColumn(mt, 2, 4), 4);
    EXPECT_FALSE(FindPairColumn(mt, 1, 3));
    NodeGraph mi;
    mi.rows = {{{2, 1}, {0, 0}, {3, 1}}, {{1, -1}}};
    EXPECT_EQ(FindInRow(mi, 2, 1), 0u);
    EXPECT_FALSE(FindInRow(mi, 3, 1)); // stops at the first empty pair
    EXPECT_EQ(FindInRow(mi, 1, 2), 0u);
    EXPECT_FALSE(FindInRow(mi, 1, 3));
}

TEST(TraceBlocks, SquareGivesOneBlockAndOneOuterRing) {
    GraphBuild b = BuildTraceGraph(Square());
    std::vector<Block> blocks;
    RunOutput out;
    ASSERT_EQ(TraceBlocks(b.mi, b.points, blocks, out), BlockOutcome::Done);
    ASSERT_EQ(blocks.size(), 2u);
    int bounded = 0, outer = 0;
    for (const Block& block : blocks) {
        EXPECT_EQ(block.ring.size(), 5u);
        EXPECT_EQ(block.ring.front(), block.ring.back());
        const double a2 = SignedArea2(block.ring, b.points);
        if (block.type == 1) {
            ++bounded;
            EXPECT_DOUBLE_EQ(a2, 200.0); // counter-clockwise
        } else if (block.type == -1) {
            ++outer;
            EXPECT_DOUBLE_EQ(a2, -200.0); // clockwise
        }
    }
    EXPECT_EQ(bounded, 1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(out.listing.back(), " TROVATI     2 BLOCCHI");
}

TEST(TraceBlocks, DeadEndIsRemovedAndTheBlocksAreStillFound) {
    // A square with one extra node 5 hanging from node 1 (twice, as merged points can leave it).
    const std::vector<Point> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-5, -5}};
    NodeGraph mi;
    mi.rows = {
        {{2, 1}, {4, 1}, {5, 1}}, {{1, 1}, {3, 1}}, {{2, 1}, {4, 1}}, {{3, 1}, {1, 1}}, {{1, 1}, {1, 1}}};
    std::vector<Block> blocks;
    RunOutput out;
    ASSERT_EQ(TraceBlocks(mi, pts, blocks, out), BlockOutcome::Done);
    int bounded = 0, outer = 0;
    for (const Block& block : blocks) {
        bounded += block.type == 1;
        outer += block.type == -1;
    }
    EXPECT_EQ(bounded, 1);
    EXPECT_EQ(outer, 1);
    EXPECT_FALSE(out.console.empty());
    EXPECT_EQ(out.console.front().rfind(" IL VETTORE IC=", 0), 0u);
    // Its edge is gone from the walk's graph, both ways.
    for (const Pair& p : mi.rows[0])
        EXPECT_NE(p.neighbour, 5);
}

TEST(TraceBlocks, RingOfUndecidedTypeGetsTypeZeroAndALine) {
    // A bow-tie: edges 2-3 and 4-1 cross without a node, an inconsistent graph.
    const std::vector<Point> pts{{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    NodeGraph mi;
    mi.rows = {{{2, 1}, {4, 1}}, {{1, 1}, {3, 1}}, {{2, 1}, {4, 1}}, {{3, 1}, {1, 1}}};
    std::vector<Block> blocks;
    RunOutput out;
    ASSERT_EQ(TraceBlocks(mi, pts, blocks, out), BlockOutcome::Done);
    ASSERT_FALSE(blocks.empty());
    for (const Block& b : blocks)
        EXPECT_EQ(b.type, 0);
    EXPECT_NE(std::find_if(out.listing.begin(), out.listing.end(),
                           [](const std::string& l) {
                               return l.find("DI TIPO INDETERMINATO (0)") != std::string::npos;
                           }),
              out.listing.end());
}

TEST(TraceBlocks, CoincidentNodesStopOnTheIndeterminateAngle) {
    const std::vector<Point> pts{{0, 0}, {0, 0}, {5, 5}};
    NodeGraph mi;
    mi.rows = {{{2, 1}, {3, 1}}, {{1, 1}, {3, 1}}, {{1, 1}, {2, 1}}};
    std::vector<Block> blocks;
    RunOutput out;
    EXPECT_EQ(TraceBlocks(mi, pts, blocks, out), BlockOutcome::IndeterminateAngle);
    // The stop, the two points, what to do (the run then gives its final summary).
    ASSERT_EQ(out.listing.size(), 3u);
    EXPECT_EQ(out.listing[0], " ANGOLO DEL VETTORE INDETERMINATO -->STOP");
    EXPECT_EQ(out.listing[1].rfind(" P1=    1 XP=       0.00000 YP=       0.00000 P2=    2", 0), 0u);
    EXPECT_EQ(out.listing[2], kGraphAdvice);
}

} // namespace
} // namespace orvelt::tracemap
