// One joint recorded as several records of its family on one line: tracemap makes them one trace,
// so that the map gives the points, regions and best code of the map with the single record.
// Records on another line, or apart by more than the map's precision, stay apart.
#include "engines/tracemap/graph.h"
#include "engines/tracemap/tests/test_support.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace orvelt::tracemap {
namespace {

// A map of four families on a vertical face: the traces as given, every coordinate written whole.
std::vector<std::string> MapOf(const std::vector<Trace>& traces) {
    std::vector<std::string> lines{"1", "BOX", "4", std::to_string(traces.size())};
    for (const Trace& t : traces)
        lines.push_back(FormatShortest(t.x1) + " " + FormatShortest(t.y1) + " " + FormatShortest(t.x2) + " " +
                        FormatShortest(t.y2) + " " + std::to_string(t.iplan));
    for (const char* line : {"90 0", "30 180", "90 90", "60 180", "90 270", "0100", "0111", "0010", "9999"})
        lines.push_back(line);
    return lines;
}

// The box 0..10 x 0..4 of four families: left (2), right (4), bottom (1) traces, then the top as
// the records given. The map code 0011 (of the second code line) keeps the inside of the box.
std::vector<std::string> BoxMap(const std::vector<Trace>& top) {
    std::vector<Trace> traces{{0, -1, 0, 5, 2}, {10, -1, 10, 5, 4}, {-1, 0, 11, 0, 1}};
    traces.insert(traces.end(), top.begin(), top.end());
    return MapOf(traces);
}

// The " Unite in una traccia=" records of a listing, each with its row of record numbers.
std::vector<std::string> JoinRecords(const std::vector<std::string>& listing) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i + 1 < listing.size(); ++i)
        if (listing[i].rfind(" Unite in una traccia=", 0) == 0)
            kept.push_back(listing[i] + "|" + listing[i + 1]);
    return kept;
}

struct PiecesCase {
    const char* what;
    std::vector<Trace> top;
    const char* joined; // the join record and its row, or "" when the records stay apart
};

TEST(OneJointInRecords, GivesTheRegionsOfTheSingleTrace) {
    const std::string joined45 = " Unite in una traccia=    2 tracce con nomi|   4   5";
    const PiecesCase cases[] = {
        {"end to end", {{-1, 4, 5, 4, 3}, {5, 4, 11, 4, 3}}, joined45.c_str()},
        {"overlapping by 5 cm", {{-1, 4, 5.05, 4, 3}, {4.95, 4, 11, 4, 3}}, joined45.c_str()},
        {"0.9 mm apart", {{-1, 4, 5, 4, 3}, {5.0009, 4, 11, 4, 3}}, joined45.c_str()},
        {"one inside the other", {{-1, 4, 11, 4, 3}, {3, 4, 6, 4, 3}}, joined45.c_str()},
        {"the inner one first", {{3, 4, 6, 4, 3}, {-1, 4, 11, 4, 3}}, joined45.c_str()},
        {"the shorter drawn the other way", {{-1, 4, 6, 4, 3}, {11, 4, 5.5, 4, 3}}, joined45.c_str()},
        // Records a feedlines run draws parallel, 0.4 mm apart: the joint runs on the longer's line.
        {"beside it, 0.4 mm apart", {{-1, 4, 7, 4, 3}, {5, 4.0004, 11, 4.0004, 3}}, joined45.c_str()},
        {"the shorter beside it first", {{5, 3.9996, 11, 3.9996, 3}, {-1, 4, 7, 4, 3}}, joined45.c_str()},
        {"three records",
         {{-1, 4, 3, 4, 3}, {3, 4, 7.5, 4, 3}, {7.5004, 4, 11, 4, 3}},
         " Unite in una traccia=    3 tracce con nomi|   4   5   6"},
        {"1.5 mm apart along the line", {{-1, 4, 5, 4, 3}, {5.0015, 4, 11, 4, 3}}, ""},
        {"on two lines 1.5 mm apart", {{-1, 4, 5.5, 4, 3}, {4.5, 4.0015, 11, 4.0015, 3}}, ""},
        {"of two families", {{-1, 4, 5.5, 4, 3}, {4.5, 4, 11, 4, 1}}, ""},
    };
    RunDetails single;
    const RunOutput one = testing::RunText(testing::Crlf(BoxMap({{-1, 4, 11, 4, 3}})), &single);
    // By hand: map code 0011 keeps the box, 10 x 4 m, centroid (5, 2); the other codes keep nothing.
    ASSERT_EQ(single.regionsPerCode.size(), 3u);
    ASSERT_EQ(single.regionsPerCode[1].size(), 1u);
    EXPECT_NEAR(single.regionsPerCode[1][0].measure.area, 40.0, 1E-12);
    EXPECT_NEAR(single.regionsPerCode[1][0].measure.bx, 5.0, 1E-12);
    EXPECT_NEAR(single.regionsPerCode[1][0].measure.by, 2.0, 1E-12);
    EXPECT_TRUE(single.regionsPerCode[0].empty() && single.regionsPerCode[2].empty());
    EXPECT_EQ(one.listing.back(), " CORRISPONDENTE AL MAPCOD=  0011");

    for (const PiecesCase& c : cases) {
        RunDetails details;
        const RunOutput out = testing::RunText(testing::Crlf(BoxMap(c.top)), &details);
        const auto joins = JoinRecords(out.listing);
        ASSERT_EQ(details.regionsPerCode.size(), 3u) << c.what;
        if (*c.joined) {
            EXPECT_EQ(joins, std::vector<std::string>{c.joined}) << c.what;
            // The same points and regions, byte for byte, and the same best code.
            EXPECT_EQ(out.points, one.points) << c.what;
            EXPECT_EQ(out.regions, one.regions) << c.what;
            EXPECT_EQ(out.listing.back(), one.listing.back()) << c.what;
        } else {
            // No trace closes the box (records of two families on one line meet and close it,
            // but family 1 then bounds it from both sides).
            EXPECT_TRUE(joins.empty()) << c.what;
            for (const auto& regions : details.regionsPerCode)
                EXPECT_TRUE(regions.empty()) << c.what;
            EXPECT_EQ(out.listing.back(), " CORRISPONDENTE AL MAPCOD=  9999") << c.what;
        }
    }

    // Records at an angle, each end within 0.8 mm of the other's line: one joint along the longer
    // (the first of two alike), through (-1, 4) and (5, 4.0004). By hand it crosses x = 0 at
    // 4 + 0.0004 / 6 and x = 10 at 4 + 0.0004 * 11 / 6; the box is 10 m by their mean.
    RunDetails tilted;
    const RunOutput out =
        testing::RunText(testing::Crlf(BoxMap({{-1, 4, 5, 4.0004, 3}, {5, 4.0004, 11, 4, 3}})), &tilted);
    EXPECT_EQ(JoinRecords(out.listing), std::vector<std::string>{joined45});
    ASSERT_EQ(out.points.size(), 8u);
    // The points, whatever their numbers.
    std::vector<std::string> points;
    for (std::size_t k = 4; k < out.points.size(); ++k)
        points.push_back(out.points[k].substr(5));
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<std::string>{"    0.0000    0.0000", "    0.0000    4.0001",
                                                "   10.0000    0.0000", "   10.0000    4.0007"}));
    ASSERT_EQ(tilted.regionsPerCode.size(), 3u);
    ASSERT_EQ(tilted.regionsPerCode[1].size(), 1u);
    EXPECT_NEAR(tilted.regionsPerCode[1][0].measure.area, 10 * (8 + 0.0004 * 12 / 6) / 2, 1E-9);

    // Which records make one trace, and that trace, do not depend on the order of the records:
    // every order of each case's top records gives the same traces.
    std::vector<PiecesCase> all(std::begin(cases), std::end(cases));
    all.push_back({"at an angle", {{-1, 4, 5, 4.0004, 3}, {5, 4.0004, 11, 4, 3}}, ""});
    for (const PiecesCase& c : all) {
        std::vector<int> order(c.top.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = static_cast<int>(k);
        const auto joinedIn = [&c](const std::vector<int>& o) {
            std::vector<Trace> records;
            for (int k : o)
                records.push_back(c.top[static_cast<std::size_t>(k)]);
            const JoinedTraces j = JoinCollinearRecords(records);
            // Per trace: its records by their number in the case, and its ends.
            std::vector<std::pair<std::vector<int>, std::vector<double>>> traces;
            for (std::size_t t = 0; t < j.traces.size(); ++t) {
                std::vector<int> named;
                for (int r : j.records[t])
                    named.push_back(o[static_cast<std::size_t>(r - 1)]);
                std::sort(named.begin(), named.end());
                const Trace& tr = j.traces[t];
                traces.push_back({named, {tr.x1, tr.y1, tr.x2, tr.y2}});
            }
            std::sort(traces.begin(), traces.end());
            return traces;
        };
        const auto first = joinedIn(order);
        while (std::next_permutation(order.begin(), order.end()))
            EXPECT_EQ(joinedIn(order), first) << c.what;
    }
}

// The distance from p to the nearest of the records.
double DistanceToRecords(const Point& p, const std::vector<Trace>& records) {
    double nearest = 1E9;
    for (const Trace& t : records)
        nearest = std::min(nearest, testing::DistanceToSegment(p, Point{t.x1, t.y1}, Point{t.x2, t.y2}));
    return nearest;
}

// The points of the points-file blocks, as written (number, x, y on a line).
std::vector<Point> WrittenPoints(const std::vector<std::string>& lines) {
    std::vector<Point> points;
    for (const std::string& line : lines) {
        int number = 0;
        Point p;
        char rest = 0;
        if (std::sscanf(line.c_str(), "%d %lf %lf %c", &number, &p.x, &p.y, &rest) == 3)
            points.push_back(p);
    }
    return points;
}

struct OffLineCase {
    const char* what;
    std::vector<Trace> pieces; // of family 3, the joint's records
    double right;              // x of the box's right side
};

// Records that a chain of near neighbours links but that do not lie on one line within the map's
// precision are not made one trace: every point where the joint meets the other traces lies on its
// recorded pieces, to the map's precision (1 mm, and the points file's fourth decimal).
TEST(OneJointInRecords, PiecesOffOneLineKeepTheirPlaces) {
    const double pi = 3.14159265358979323846;
    std::vector<OffLineCase> cases;
    // A curved joint: 40 pieces of 0.5 m, each turned 0.1 degree from the one before.
    OffLineCase curved{"curved chain", {}, 18};
    double x = -1, y = 4;
    for (int k = 0; k < 40; ++k) {
        const double a = k * 0.1 * pi / 180;
        const double nx = x + 0.5 * std::cos(a), ny = y + 0.5 * std::sin(a);
        curved.pieces.push_back({x, y, nx, ny, 3});
        x = nx;
        y = ny;
    }
    cases.push_back(curved);
    // A stair: 300 level pieces of 4 cm end to end, each 0.9 mm above the one before.
    OffLineCase stair{"stair of pieces 0.9 mm apart", {}, 10};
    for (int k = 0; k < 300; ++k)
        stair.pieces.push_back({-1 + 0.04 * k, 4 + 0.0009 * k, -1 + 0.04 * (k + 1), 4 + 0.0009 * k, 3});
    cases.push_back(stair);
    // Ten records across the face, each 0.9 mm above the one before.
    OffLineCase ten{"ten records 0.9 mm apart", {}, 10};
    for (int k = 0; k < 10; ++k)
        ten.pieces.push_back({-1, 4 + 0.0009 * k, 11, 4 + 0.0009 * k, 3});
    cases.push_back(ten);

    for (const OffLineCase& c : cases) {
        // The box: left and right sides, bottom, and inner traces between them, all crossing the
        // joint.
        std::vector<Trace> traces{{0, -1, 0, 6, 2}, {c.right, -1, c.right, 6, 4}, {-1, 0, c.right + 1, 0, 1}};
        for (const double at : {2.53, 2.55, 5.03, 7.77})
            traces.push_back({at, -1, at, 6, 2});
        traces.insert(traces.end(), c.pieces.begin(), c.pieces.end());
        RunDetails details;
        const RunOutput out = testing::RunText(testing::Crlf(MapOf(traces)), &details);
        EXPECT_TRUE(JoinRecords(out.listing).empty()) << c.what;
        // The run goes through every code to its final summary.
        ASSERT_FALSE(out.listing.empty()) << c.what;
        EXPECT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=", 0), 0u) << c.what;
        // Every point of the points file above the bottom lies on the joint's records.
        int near = 0;
        for (const Point& p : WrittenPoints(out.points)) {
            if (p.y < 1)
                continue;
            EXPECT_LE(DistanceToRecords(p, c.pieces), 0.001 + 0.0001) << c.what << ": " << p.x << " " << p.y;
            ++near;
        }
        // The joint bounds what lies below it: at least the two inner traces 2 cm apart, which
        // cross one piece of the stair, meet it.
        EXPECT_GE(near, 2) << c.what;
        if (&c == &cases.back()) {
            // The ten records: where a side crosses them, the crossings lie 0.9 mm apart, each
            // linked to the next, and are one point, the lowest; the box of map code 0011 is then
            // closed along the lowest record, y = 4, through the crossings of the inner traces.
            std::vector<Point> ring{{0, 0}, {10, 0}, {10, 4}};
            for (const double at : {7.77, 5.03, 2.55, 2.53, 0.0})
                ring.push_back({at, 4});
            ASSERT_EQ(details.regionsPerCode.size(), 3u);
            ASSERT_EQ(details.regionsPerCode[1].size(), 1u);
            EXPECT_NEAR(details.regionsPerCode[1][0].measure.area, testing::ShoelaceArea(ring), 1E-9);
        }
    }
}

struct FinePiecesCase {
    const char* what;
    int pieces;
    double length;  // of each piece, metres
    double turn;    // degrees, each piece from the one before
    bool alternate; // every other piece written from its far end
};

// A curved joint recorded in fine pieces, each turned so little from the one before that their
// lines cross nowhere the data can place, closes the box of three straight traces: the pieces meet
// end to end, the region of map code 0011 is the polygon of the box's corners, the crossings of
// the sides with the pieces and the pieces' ends between them, and every order of the records
// gives the same points and regions files.
TEST(OneJointInRecords, CurvedJointInFinePiecesClosesItsRegion) {
    const double pi = 3.14159265358979323846;
    const FinePiecesCase cases[] = {
        {"200 pieces of 0.1 m turned 0.005 degree", 200, 0.1, 0.005, false},
        {"200 pieces of 0.1 m turned 0.0005 degree", 200, 0.1, 0.0005, false},
        {"200 pieces of 0.1 m turned 0.005 degree, every other reversed", 200, 0.1, 0.005, true},
        {"40 pieces of 0.5 m turned 0.1 degree", 40, 0.5, 0.1, false},
    };
    const double right = 18;
    for (const FinePiecesCase& c : cases) {
        // The joint's ends, from (-0.53, 4), none within a millimetre of a side.
        std::vector<Point> ends{{-0.53, 4}};
        for (int k = 0; k < c.pieces; ++k) {
            const double a = k * c.turn * pi / 180;
            ends.push_back({ends.back().x + c.length * std::cos(a), ends.back().y + c.length * std::sin(a)});
        }
        std::vector<Trace> traces{{0, -1, 0, 6, 2}, {right, -1, right, 6, 4}, {-1, 0, right + 1, 0, 1}};
        for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
            const Point& p = ends[k];
            const Point& q = ends[k + 1];
            traces.push_back(c.alternate && k % 2 == 1 ? Trace{q.x, q.y, p.x, p.y, 3}
                                                       : Trace{p.x, p.y, q.x, q.y, 3});
        }
        // The region: the bottom corners, up the right side to the joint, back along the pieces'
        // ends between the sides, down the left side. A side meets the joint on the piece that
        // spans it, where the piece's x reaches the side's.
        const auto across = [&ends](double x) {
            for (std::size_t k = 0; k + 1 < ends.size(); ++k)
                if (ends[k].x < x && ends[k + 1].x > x) {
                    const double u = (x - ends[k].x) / (ends[k + 1].x - ends[k].x);
                    return Point{x, ends[k].y + u * (ends[k + 1].y - ends[k].y)};
                }
            return Point{x, 1E9};
        };
        std::vector<Point> ring{{0, 0}, {right, 0}, across(right)};
        for (auto e = ends.rbegin(); e != ends.rend(); ++e)
            if (e->x > 0 && e->x < right)
                ring.push_back(*e);
        ring.push_back(across(0));

        RunDetails details;
        const RunOutput out = testing::RunText(testing::Crlf(MapOf(traces)), &details);
        // The chain bends by more than a millimetre: the pieces stay records of their own.
        EXPECT_TRUE(JoinRecords(out.listing).empty()) << c.what;
        ASSERT_EQ(details.regionsPerCode.size(), 3u) << c.what;
        ASSERT_EQ(details.regionsPerCode[1].size(), 1u) << c.what;
        EXPECT_NEAR(details.regionsPerCode[1][0].measure.area, testing::ShoelaceArea(ring), 1E-9) << c.what;
        EXPECT_TRUE(details.regionsPerCode[0].empty() && details.regionsPerCode[2].empty()) << c.what;

        std::mt19937 random(64);
        for (int shuffle = 0; shuffle < 4; ++shuffle) {
            std::vector<Trace> shuffled = traces;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            const RunOutput again = testing::RunText(testing::Crlf(MapOf(shuffled)));
            EXPECT_EQ(again.points, out.points) << c.what << ", shuffle " << shuffle;
            EXPECT_EQ(again.regions, out.regions) << c.what << ", shuffle " << shuffle;
        }
    }
}

// A survey map with one joint of family 1 recorded as 40 pieces of 0.5 m, each turned 0.1 degree
// from the one before (records 76 to 115 after the 75 of the map without it): the pieces stay
// apart, and every point of the map is where two of the other records cross, or lies on a piece.
TEST(OneJointInRecords, CurvedJointOfASurveyKeepsItsPieces) {
    const std::string text = testing::ReadBytes(testing::FixturePath("curved_joint_in_records.tri"));
    const std::vector<std::string> lines = testing::Lines(text);
    std::vector<Trace> records;
    for (std::size_t i = 4; i < 4 + 115; ++i) {
        Trace t;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf %lf %lf %lf %d", &t.x1, &t.y1, &t.x2, &t.y2, &t.iplan), 5);
        records.push_back(t);
    }
    const std::vector<Trace> others(records.begin(), records.begin() + 75);
    const std::vector<Trace> pieces(records.begin() + 75, records.end());
    // Where two of the other records cross, by the segments' own parameters.
    std::vector<Point> crossings;
    for (std::size_t i = 0; i < others.size(); ++i)
        for (std::size_t j = i + 1; j < others.size(); ++j) {
            const Trace& p = others[i];
            const Trace& q = others[j];
            const double rx = p.x2 - p.x1, ry = p.y2 - p.y1, sx = q.x2 - q.x1, sy = q.y2 - q.y1;
            const double d = rx * sy - ry * sx;
            if (d == 0)
                continue;
            const double u = ((q.x1 - p.x1) * sy - (q.y1 - p.y1) * sx) / d;
            const double v = ((q.x1 - p.x1) * ry - (q.y1 - p.y1) * rx) / d;
            if (u >= -1E-3 && u <= 1 + 1E-3 && v >= -1E-3 && v <= 1 + 1E-3)
                crossings.push_back({p.x1 + u * rx, p.y1 + u * ry});
        }

    const RunOutput out = testing::RunText(text);
    EXPECT_TRUE(JoinRecords(out.listing).empty());
    int onPieces = 0;
    for (const Point& p : WrittenPoints(out.points)) {
        if (DistanceToRecords(p, pieces) <= 0.001 + 0.0001) {
            ++onPieces;
            continue;
        }
        double crossing = 1E9;
        for (const Point& c : crossings)
            crossing = std::min(crossing, std::hypot(p.x - c.x, p.y - c.y));
        EXPECT_LE(crossing, 0.001 + 0.0001) << p.x << " " << p.y;
    }
    EXPECT_GE(onPieces, 5); // the joint meets the map
}

} // namespace
} // namespace orvelt::tracemap
