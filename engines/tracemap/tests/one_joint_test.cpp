// One joint recorded as several records of its family on one line: tracemap makes them one trace,
// so that the map gives the points, regions and best code of the map with the single record.
// Records on another line, or apart by more than the map's precision, stay apart.
#include "engines/tracemap/tests/test_support.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvelt::tracemap {
namespace {

// The box 0..10 x 0..4 of four families: left (2), right (4), bottom (1) traces, then the top as
// the records given. The map code 0011 (of the second code line) keeps the inside of the box.
std::vector<std::string> BoxMap(const std::vector<Trace>& top) {
    std::vector<std::string> lines{"1", "BOX", "4", std::to_string(3 + top.size()),
                                   "0.0 -1.0 0.0 5.0 2", "10.0 -1.0 10.0 5.0 4", "-1.0 0.0 11.0 0.0 1"};
    for (const Trace& t : top)
        lines.push_back(FormatShortest(t.x1) + " " + FormatShortest(t.y1) + " " + FormatShortest(t.x2) + " " +
                        FormatShortest(t.y2) + " " + std::to_string(t.iplan));
    for (const char* line : {"90 0", "30 180", "90 90", "60 180", "90 270", "0100", "0111", "0010", "9999"})
        lines.push_back(line);
    return lines;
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
            // Each record crosses one side only: no trace closes the box.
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
}

} // namespace
} // namespace orvelt::tracemap
