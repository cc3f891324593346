// blkgeom and blksafe on many copies of one block (fixtures/many_blocks, a tetrahedron with a face on
// the excavation face): copies apart on the face, in rows along both of its directions, and copies in
// one place. What lies near a block is found through an index; each copy must still be found whole.
#include "blocks/blksafe/tests/report_reader.h"

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "blocks/blkgeom/blkgeom_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace blksafe_test;

// The block's corners as the fixture writes them, and its faces by corner.
const double kCorners[4][3] = {{-1.80979179, 0.0, -2.85393661},
                               {-1.10190455, 0.0, -3.82239175},
                               {-0.85857957, 0.0, -3.35047975},
                               {0.0, 3.77788385, 0.0}};
const int kFaces[4][3] = {{0, 1, 2}, {2, 3, 0}, {2, 1, 3}, {3, 1, 0}};

// |det(b - a, c - a, d - a)| / 6.
double TetrahedronVolume() {
    const auto* a = kCorners[0];
    double u[3], v[3], w[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = kCorners[1][i] - a[i];
        v[i] = kCorners[2][i] - a[i];
        w[i] = kCorners[3][i] - a[i];
    }
    return std::fabs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                     u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

// B.cvx with one copy of the block at each offset (x and z, along the excavation face y = 0).
std::string CopiesText(const std::vector<std::pair<double, double>>& offsets) {
    std::vector<std::string> lines{orvelt::FormatI(static_cast<long long>(offsets.size()), 5)};
    for (const auto& [dx, dz] : offsets) {
        lines.push_back(orvelt::FormatI(4, 5));
        for (const auto& face : kFaces) {
            lines.push_back(orvelt::FormatI(3, 5));
            for (const int c : face) {
                lines.push_back(orvelt::FormatF(kCorners[c][0] + dx, 15, 8) +
                                orvelt::FormatF(kCorners[c][1], 15, 8) +
                                orvelt::FormatF(kCorners[c][2] + dz, 15, 8));
            }
        }
    }
    const long long n = static_cast<long long>(offsets.size());
    lines.push_back(orvelt::FormatI(-1000000, 10) + orvelt::FormatI(n, 10) + orvelt::FormatI(n, 10));
    return orvelt::JoinLinesCrLf(lines);
}

// The segment count of B.FAC (its first line).
long long SegmentCount(const std::string& wireFrame) {
    return std::stoll(wireFrame.substr(0, wireFrame.find('\r')));
}

struct Outcome {
    long long segments = 0;
    Report report;
};

Outcome RunOn(const std::vector<std::pair<double, double>>& offsets, const std::string& tag) {
    const DataSetCopy data("many_blocks", tag);
    data.Write(".cvx", CopiesText(offsets));
    EXPECT_TRUE(orvelt::blkgeom::RunBlkgeom(data.folder.string()).ok);
    Outcome out;
    out.segments = SegmentCount(data.Read(".FAC"));
    EXPECT_TRUE(data.Run().ok);
    out.report = ReadReport(data.Path(".FOS"));
    return out;
}

double Number(const std::string& text) {
    return orvelt::ParseNumber(text).value_or(-1.0);
}

// The report cuts its figures to two decimals: within 0.01 of the value.
constexpr double kShown = 0.0101;

TEST(ManyCopies, EveryCopyApartIsItsOwnWholeBlock) {
    const Outcome one = RunOn({{0.0, 0.0}}, "one");
    ASSERT_EQ(one.report.blocks.size(), 1u);
    EXPECT_EQ(one.segments, 6); // a tetrahedron's edges
    // Rows along the face (x) and up it (z), 10 m and 7.5 m apart, in an order that is not the rows'.
    std::vector<std::pair<double, double>> offsets;
    for (int k = 0; k < 48; ++k) {
        const int at = (k * 5) % 48; // every place once
        offsets.emplace_back(10.0 * (at % 8), -7.5 * (at / 8));
    }
    const Outcome many = RunOn(offsets, "grid");
    EXPECT_EQ(many.segments, 6 * 48);
    ASSERT_EQ(many.report.blocks.size(), 48u);
    for (std::size_t b = 0; b < many.report.blocks.size(); ++b) {
        EXPECT_NEAR(Number(many.report.blocks[b].volume), TetrahedronVolume(), kShown) << b;
        EXPECT_EQ(many.report.blocks[b].faces.size(), one.report.blocks[0].faces.size()) << b;
    }
}

TEST(ManyCopies, CopiesInOnePlaceAreOneBlock) {
    for (const int copies : {2, 7}) {
        const Outcome out =
            RunOn(std::vector<std::pair<double, double>>(static_cast<std::size_t>(copies), {0.0, 0.0}),
                  "same" + std::to_string(copies));
        EXPECT_EQ(out.segments, 6) << copies;
        ASSERT_EQ(out.report.blocks.size(), 1u) << copies;
        EXPECT_NEAR(Number(out.report.blocks[0].volume), TetrahedronVolume(), kShown) << copies;
    }
}

} // namespace
