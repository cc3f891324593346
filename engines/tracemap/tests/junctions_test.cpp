// Traces that end on other traces (T-terminations), recorded to the centimetre as surveys are:
// every one joins the trace it ends on. Whether an end lies on a trace is settled here in whole
// centimetres, exactly; the engine sees the same numbers in metres, with their rounding.
#include "engines/tracemap/graph.h"
#include "engines/tracemap/tests/test_support.h"

#include "outside/feed_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace orvelt::tracemap {
namespace {

using Cm = std::int64_t;

struct CmPoint {
    Cm x = 0, y = 0;
};

// Whether p lies on the segment a-b, exactly.
bool OnSegment(CmPoint p, CmPoint a, CmPoint b) {
    const Cm cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    const Cm dot = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    const Cm length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    return cross == 0 && dot >= 0 && dot <= length2;
}

// Distance of p from the segment a-b in centimetres, squared, as a fraction num / den.
struct Fraction {
    Cm num = 0, den = 1;
};
Fraction Distance2(CmPoint p, CmPoint a, CmPoint b) {
    const Cm dot = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    const Cm length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    const auto squared = [](CmPoint u, CmPoint v) { return (u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y); };
    if (dot <= 0)
        return {squared(p, a), 1};
    if (dot >= length2)
        return {squared(p, b), 1};
    const Cm cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    return {cross * cross, length2};
}

double Metres(Cm v) {
    return static_cast<double>(v) / 100.0;
}

// The trace from `start` to `end` as the engine gets it: both ends read as decimals, or the end
// computed as a survey gives it, from the start, a length and a unit direction.
Trace Written(CmPoint start, CmPoint end, int family, bool endFromLength) {
    Trace t{Metres(start.x), Metres(start.y), Metres(end.x), Metres(end.y), family};
    if (endFromLength) {
        const double dx = Metres(end.x - start.x), dy = Metres(end.y - start.y);
        const double length = std::hypot(dx, dy);
        t.x2 = t.x1 + length * (dx / length);
        t.y2 = t.y1 + length * (dy / length);
    }
    return t;
}

// Whether the two traces meet at the junction (the only point they can have).
::testing::AssertionResult JoinAt(const std::vector<Trace>& traces, CmPoint junction) {
    const GraphBuild b = BuildTraceGraph(traces);
    if (b.outcome != GraphOutcome::Built || b.found.size() != 1)
        return ::testing::AssertionFailure() << b.found.size() << " points";
    const double off = std::hypot(b.found[0].x - Metres(junction.x), b.found[0].y - Metres(junction.y));
    if (off > 1E-9)
        return ::testing::AssertionFailure() << "point " << off << " m off the junction";
    return ::testing::AssertionSuccess();
}

struct TCase {
    const char* what;
    CmPoint start, end; // the trace that ends
    CmPoint a, b;       // the trace it ends on (or passes by)
    bool joins;
};

TEST(TJunctions, TerminationsWrittenToTheCentimetreJoin) {
    const TCase cases[] = {
        {"horizontal onto vertical, from the left", {1775, 510}, {2272, 510}, {2272, 420}, {2272, 999}, true},
        {"horizontal onto vertical, from the right", {2903, 733}, {2272, 733}, {2272, 420}, {2272, 999}, true},
        {"vertical onto horizontal, from below", {1311, 17}, {1311, 644}, {207, 644}, {2993, 644}, true},
        {"vertical onto horizontal, from above", {1311, 998}, {1311, 644}, {2993, 644}, {207, 644}, true},
        {"onto the end of a vertical", {1775, 999}, {2272, 999}, {2272, 420}, {2272, 999}, true},
        {"onto the first end of a horizontal", {1311, 17}, {1311, 644}, {1311, 644}, {2993, 644}, true},
        {"oblique 3-4-5 onto horizontal", {1231, 156}, {1231 + 303, 156 + 404}, {117, 560}, {2899, 560}, true},
        {"oblique 5-12-13 onto oblique", {1870, 100}, {1870 - 5 * 30, 100 + 12 * 30}, {1000, 100}, {2000, 600},
         true},
        {"oblique onto oblique from the other side", {1100, 900}, {1600, 400}, {1000, 100}, {2000, 600}, true},
        {"oblique 8-15-17 onto a vertical", {1007, 1}, {1007 + 8 * 29, 1 + 15 * 29}, {1239, 0}, {1239, 1000},
         true},
        {"end on an end, at an angle", {500, 500}, {797, 896}, {797, 896}, {1500, 896}, true},
        {"stops a centimetre short", {1775, 510}, {2271, 510}, {2272, 420}, {2272, 999}, false},
        {"passes a centimetre beyond the other's end", {1775, 1000}, {2272, 1000}, {2272, 420}, {2272, 999},
         false},
    };
    for (const TCase& c : cases) {
        // The expectation in whole centimetres: on the other trace exactly, or a centimetre away.
        ASSERT_EQ(OnSegment(c.end, c.a, c.b), c.joins) << c.what;
        const Fraction d = Distance2(c.end, c.a, c.b);
        ASSERT_TRUE(c.joins || d.num >= d.den) << c.what;
        for (bool fromLength : {false, true})
            for (bool reversed : {false, true}) {
                // The ending trace from its start or from its end; the other either way round.
                const Trace ending = reversed ? Written(c.end, c.start, 1, false) : Written(c.start, c.end, 1, fromLength);
                const Trace other = reversed ? Written(c.b, c.a, 2, fromLength) : Written(c.a, c.b, 2, false);
                for (const auto& traces : {std::vector<Trace>{ending, other}, std::vector<Trace>{other, ending}}) {
                    if (c.joins)
                        EXPECT_TRUE(JoinAt(traces, c.end)) << c.what << (fromLength ? ", end from length" : "")
                                                           << (reversed ? ", reversed" : "");
                    else
                        EXPECT_TRUE(BuildTraceGraph(traces).found.empty()) << c.what;
                }
            }
    }
}

// Random T-junctions on a 30 x 10 m face: horizontal and vertical traces (families picked as
// exactly 0 and 90 degrees), and oblique ones along Pythagorean directions so that their
// lengths are whole centimetres too.
TEST(TJunctions, RandomCentimetreJunctionsAllJoin) {
    std::mt19937 random(42);
    const auto in = [&](Cm lo, Cm hi) { return std::uniform_int_distribution<Cm>(lo, hi)(random); };
    const CmPoint directions[] = {{1, 0}, {0, 1}, {3, 4}, {4, -3}, {5, 12}, {-12, 5}, {8, 15}, {15, -8}};
    int cases = 0;
    for (int k = 0; k < 40000; ++k) {
        const bool square = k % 2 == 0;
        // The trace ended on: from a, `steps` steps of its direction.
        const CmPoint along = square ? directions[k / 2 % 2] : directions[2 + in(0, 5)];
        const Cm steps = square ? in(50, 1000) : in(10, 60);
        const CmPoint a{in(0, 2999), in(0, 999)};
        const CmPoint b{a.x + steps * along.x, a.y + steps * along.y};
        // The junction: a point of it in whole centimetres, its ends included.
        const Cm at = in(0, steps);
        const CmPoint junction{a.x + at * along.x, a.y + at * along.y};
        // The ending trace, across the other from either side.
        CmPoint across = square ? directions[1 - k / 2 % 2] : directions[2 + in(0, 5)];
        if (across.x * along.y == across.y * along.x)
            across = {-along.y, along.x};
        const Cm reach = (random() % 2 == 0 ? 1 : -1) * in(1, square ? 900 : 60);
        const CmPoint start{junction.x + reach * across.x, junction.y + reach * across.y};
        ASSERT_TRUE(OnSegment(junction, a, b));
        const bool fromLength = random() % 2 == 0;
        const Trace ending = Written(start, junction, 1, fromLength);
        const Trace other = random() % 2 == 0 ? Written(a, b, 2, false) : Written(b, a, 2, false);
        ASSERT_TRUE(JoinAt({ending, other}, junction))
            << "(" << start.x << "," << start.y << ")->(" << junction.x << "," << junction.y << ") on (" << a.x
            << "," << a.y << ")-(" << b.x << "," << b.y << ")";
        ++cases;
    }
    EXPECT_EQ(cases, 40000);
}

// The survey of a face with a trace ending on another: the maximum region of the code reaches
// past the junction to the trace beyond it. Traces as the map chain computes them.
TEST(TJunctions, SurveyedJunctionBoundsTheWholeRegion) {
    outside::MapDataSet data;
    const auto failure = outside::ReadMapDataSet(testing::FixturePath("t_junction/tjunction"), data);
    ASSERT_FALSE(failure) << failure->Message();
    const auto digits = outside::FamilyDigits(data);
    ASSERT_TRUE(digits);
    const outside::TraceMapInput map = outside::FeedLinesMap(data, *digits);
    ASSERT_EQ(map.traces.size(), 4u);
    tracemap::MemoryScratch scratch;
    RunDetails details;
    RunTracemap(outside::TraceMapInputLines(map), scratch, &details);
    ASSERT_EQ(details.regionsPerCode.size(), 1u);
    double largest = 0;
    for (const MaxRegion& r : details.regionsPerCode[0])
        largest = std::max(largest, r.measure.area);
    // The region is the triangle of the horizontal trace, the vertical one it ends on and the
    // oblique one below: its corners where their lines cross.
    const outside::MapTrace& h = map.traces[0];
    const outside::MapTrace& v = map.traces[1];
    const outside::MapTrace& o = map.traces[3];
    const double slope = (o.y2 - o.y1) / (o.x2 - o.x1);
    const double onH = o.x1 + (h.y1 - o.y1) / slope; // the oblique trace at the horizontal's height
    const double onV = o.y1 + (v.x1 - o.x1) * slope; // the oblique trace on the vertical
    EXPECT_NEAR(largest, std::fabs(v.x1 - onH) * std::fabs(h.y1 - onV) / 2, 1E-6);
    EXPECT_NEAR(largest, 1.236, 0.0005);
}

} // namespace
} // namespace orvelt::tracemap
