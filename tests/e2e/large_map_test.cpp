// A trace map beyond 2500 intersection points, through tracemap and the trace-map page's scan of
// its listing: a grid of 60 horizontal and 60 vertical traces, 1 m apart, each reaching past the
// others. Counted by hand: 60 x 60 = 3600 crossings, none pruned; 59 x 59 cells; with both
// families on both sides of a block (code 33) the one maximum region is the grid's square from
// (1, 1) to (60, 60): 4 x 59 contour nodes plus the closing one, 3481 m2.
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"
#include "pages/tracemap_page.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvelt {
namespace {

std::vector<std::string> GridMap() {
    std::vector<std::string> lines{"1", "GRIGLIA", "2", "120"};
    for (int k = 1; k <= 60; ++k)
        lines.push_back("0 " + std::to_string(k) + " 61 " + std::to_string(k) + " 1");
    for (int k = 1; k <= 60; ++k)
        lines.push_back(std::to_string(k) + " 0 " + std::to_string(k) + " 61 2");
    lines.insert(lines.end(), {"90 0", "80 10", "70 100", "33", "99"});
    return lines;
}

TEST(LargeTraceMap, ThirtySixHundredPointsReachTheRegionsAndThePage) {
    tracemap::MemoryScratch scratch;
    const tracemap::RunOutput out = tracemap::RunTracemap(GridMap(), scratch);
    EXPECT_TRUE(out.console.empty());

    // The listing's final point count, and the intersection points file: four header lines and
    // one line per point.
    int finalCount = -1;
    for (const std::string& l : out.listing)
        if (l.rfind(" NUMERO DEI PUNTI FINALE=", 0) == 0)
            finalCount = std::stoi(l.substr(25, 5));
    EXPECT_EQ(finalCount, 3600);
    ASSERT_EQ(out.points.size(), 4u + 3600u);
    EXPECT_EQ(std::stoi(out.points[3]), 3600);

    // The maximum regions file: the pass with the region, then the pass that finds none.
    ASSERT_GE(out.regions.size(), 4u);
    EXPECT_EQ(std::stoi(out.regions[3].substr(0, 5)), 1);
    EXPECT_EQ(std::stoi(out.regions[3].substr(5, 5)), 237);

    // The page reads the same listing: one region whose vertices run round the square.
    const pages::ListingScan scan = pages::ScanTraceMapListing(out.listing);
    EXPECT_TRUE(scan.closed);
    EXPECT_EQ(scan.regionsWithoutPoints, 0);
    EXPECT_EQ(scan.pointsOverLimit, 0u);
    ASSERT_EQ(scan.regions.size(), 1u);
    const auto& v = scan.regions[0].vertices;
    ASSERT_EQ(v.size(), 237u);
    EXPECT_EQ(v.front(), v.back());
    double twiceArea = 0;
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        const bool onSide = v[k].x == 1 || v[k].x == 60 || v[k].y == 1 || v[k].y == 60;
        EXPECT_TRUE(onSide) << v[k].x << " " << v[k].y;
        twiceArea += v[k].x * v[k + 1].y - v[k + 1].x * v[k].y;
    }
    EXPECT_NEAR(std::fabs(twiceArea) / 2, 59.0 * 59.0, 1E-6);
}

} // namespace
} // namespace orvelt
