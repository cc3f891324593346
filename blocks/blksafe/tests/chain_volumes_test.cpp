// blkgeom's wire frame fed into blksafe for blocks that overlap or pierce one another's faces. The
// blocks are convex polyhedra given by half-spaces; the test makes their faces, the union's volume
// (V(A) + V(B) - V(A n B)) and the union's face areas with its own half-space clipping, independent
// of the programs' point tests and face chains.
#include "blocks/blkgeom/blkgeom_core.h"
#include "tests/support/one_value_a_line.h"
#include "blocks/blksafe/tests/halfspace_blocks.h"
#include "blocks/blksafe/tests/report_reader.h"

#include "reports/markup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace blksafe_test;
using namespace halfspace_blocks;
using orvelt::markup::FormatFixed;

// The excavation face is the plane y = 0 (dip 90, dip direction 0), the rock at y < 0. Families,
// by outward normal: 1 (1, -1, 0), 2 (-1, -2, 0), 3 (0, -1, 1), 4 (0, -1, -1), 5 (1, 1, 0).
const P3 kNormals[] = {{1, -1, 0}, {-1, -2, 0}, {0, -1, 1}, {0, -1, -1}, {1, 1, 0}};

HalfSpace Family(int k, double offset) {
    return Make(kNormals[k - 1], offset, k);
}

std::vector<HalfSpace> Block(const std::vector<std::pair<int, double>>& planes) {
    std::vector<HalfSpace> spaces{Make({0, 1, 0}, 0, 0)};
    for (const auto& [family, offset] : planes) {
        spaces.push_back(Family(family, offset));
    }
    return spaces;
}

// The families file: each family's upward pole (plunge, angle from the x axis), friction and cohesion;
// the block-pyramid code reverses the poles that point down (family 4).
std::string FamiliesText(double friction, double cohesion) {
    std::string text;
    for (int i = 0; i < 9; ++i) {
        text += "\r\n";
    }
    text += "5\r\n";
    for (const P3& n0 : kNormals) {
        P3 n = Unit(n0);
        if (n.z < 0) {
            n = -1.0 * n;
        }
        const double plunge = std::asin(n.z);
        double angle = std::atan2(n.y, n.x);
        if (angle < 0) {
            angle += 8 * std::atan(1.0);
        }
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "0 0 %.17g %.17g %.17g %.17g\r\n", plunge, angle, friction,
                      cohesion);
        text += buffer;
    }
    return orvelt::testing_support::OneValueALine(text + "5\r\n0\r\n");
}

struct Chain : DataSetCopy {
    explicit Chain(const std::string& tag) : DataSetCopy("planar_tetrahedron", tag) {}

    // Writes B.cvx with one group per block, runs blkgeom's construction and blksafe.
    // Copies of a block, each shrunk by a scale and moved by a shift.
    struct Copy {
        const std::vector<HalfSpace>* block;
        double scale;
        P3 shift;
    };

    orvelt::blksafe::BlksafeOutcome Run(const std::vector<std::vector<HalfSpace>>& blocks,
                                        const std::string& slidingCode,
                                        const std::vector<Copy>& copies = {}) {
        std::string cvx;
        for (const auto& block : blocks) {
            cvx += "    1\r\n" + CvxBlock(block) + "  -1000000         1         1\r\n";
        }
        for (const Copy& copy : copies) {
            cvx += "    1\r\n" + CvxBlock(*copy.block, copy.scale, copy.shift) +
                   "  -1000000         1         1\r\n";
        }
        Write(".cvx", cvx);
        Write(".FAM", FamiliesText(30.0 * std::atan(1.0) / 45.0, 0.5));
        Write(".PAR", "2.5\r\n0\r\n90\r\n0\r\n10\r\n5\r\n");
        Write(".RJP", "111011\r\n " + slidingCode + " \r\n");
        auto read = orvelt::blkgeom::ReadConvexBlocks(Path(".cvx"));
        Write(".FAC", orvelt::blkgeom::WireFrameText(
                          orvelt::blkgeom::BuildWireFrame(read, orvelt::blkgeom::FacePlaneNormal(90, 0))));
        return DataSetCopy::Run();
    }
};

double Number(const std::string& text) {
    return std::stod(text);
}

// The report cuts its figures to two decimals (it does not round): within 0.01 of the value.
constexpr double kShown = 0.0101;

// A: a block narrowing into the rock, x <= 10 - depth, x >= 2 depth - 10, |z| <= 10 - depth.
// B: a smaller block that starts inside A's face on the excavation face and, widening into the rock
// (family 5), leaves A through the middle of A's face on family 1, which gets a hole.
const std::vector<HalfSpace> kA = Block({{1, 10}, {2, 10}, {3, 10}, {4, 10}});
const std::vector<HalfSpace> kB = Block({{1, 14}, {2, 5}, {3, 6}, {4, 6}, {5, 4}});

TEST(ChainVolumes, UnionPiercedThroughAFaceIsOneBlock) {
    Chain chain("pierced");
    ASSERT_TRUE(chain.Run({kA, kB}, "1").ok);
    const Report r = ReadReport(chain.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    const double volume = Volume(kA) + Volume(kB) - Volume(Both(kA, kB));
    EXPECT_NEAR(Number(r.blocks[0].volume), volume, kShown) << r.blocks[0].volume;
    // The hole B cuts in A's face on family 1 is a trapezoid of depth 3 to 5, |z| <= 6 - depth; B's own
    // face on family 1 lies wholly outside A.
    const HalfSpace& faceA = kA[1];
    const HalfSpace& faceB = kB[1];
    const double hole = Area(Section(faceA, Both(kB, {faceA})), faceA.n);
    EXPECT_NEAR(hole, 2 * (3.0 + 1.0) / 2.0 * 2.0 * std::sqrt(2.0), 1e-9); // trapezoid, slant depth 2 sqrt 2
    const double onFamily1 = Area(Section(faceA, kA), faceA.n) - hole + Area(Section(faceB, kB), faceB.n);
    double reported = 0;
    for (const FaceReport& f : r.blocks[0].faces) {
        if (f.sliding == "SI") {
            reported += Number(f.area);
        }
    }
    EXPECT_NEAR(reported, onFamily1, 2 * kShown);
    // Sliding on family 1, a vertical plane: no normal force, the cohesion of the whole face with
    // its hole against the whole weight.
    const double weight = volume * 2.5;
    const P3 n = Unit(kNormals[0]);
    const double resisting =
        std::fabs(Dot(n, {0, 0, -weight})) * std::tan(30 * std::atan(1.0) / 45) + onFamily1 * 0.5;
    const double driving = std::sqrt(Dot(Cross({0, 0, -weight}, n), Cross({0, 0, -weight}, n)));
    EXPECT_NEAR(Number(r.blocks[0].bolt10), 10 * (driving - resisting), 10 * 2.5 * kShown);
}

// Several blocks: two overlapping copies of A, the pierced pair, and one block apart. Every volume
// is the union's volume by inclusion and exclusion.
TEST(ChainVolumes, EveryVolumeMatchesTheUnion) {
    const auto shifted = [](const std::vector<HalfSpace>& block, P3 by) {
        std::vector<HalfSpace> moved = block;
        for (std::size_t i = 1; i < moved.size(); ++i) {
            moved[i].d += Dot(moved[i].n, by);
        }
        return moved;
    };
    const auto A1 = shifted(kA, {40, 0, 0});
    const auto A2 = shifted(kA, {47, 0, 3});
    const auto B1 = shifted(kB, {80, 0, 0});
    const auto A3 = shifted(kA, {80, 0, 0});
    const auto C = shifted(kA, {120, 0, 25});
    Chain chain("many");
    ASSERT_TRUE(chain.Run({A1, A2, A3, B1, C}, "3").ok);
    const Report r = ReadReport(chain.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 3u);
    const double expected[] = {Volume(A1) + Volume(A2) - Volume(Both(A1, A2)),
                               Volume(A3) + Volume(B1) - Volume(Both(A3, B1)), Volume(C)};
    for (std::size_t b = 0; b < 3; ++b) {
        EXPECT_NEAR(Number(r.blocks[b].volume), expected[b], kShown) << b;
    }
}

// A block standing on the outer side of A's face on family 1, its own face on that plane wholly
// inside A's: the edges of that face lie on A's face, where the sides of the small block meet it.
// They bound the hole of A's face and the union closes as one block of both volumes.
TEST(ChainVolumes, BlockStandingOnAnothersFaceClosesAsOneBlock) {
    const std::vector<HalfSpace> D{Make({0, 1, 0}, 0, 0), Make({-1, 1, 0}, -10, 1), Family(1, 14),
                                   Family(2, 6),          Family(3, 7),            Family(4, 7)};
    Chain chain("standing");
    ASSERT_TRUE(chain.Run({kA, D}, "3").ok);
    const Report r = ReadReport(chain.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_NEAR(Number(r.blocks[0].volume), Volume(kA) + Volume(D), kShown) << r.blocks[0].volume;
    // Both blocks touch only: no volume in common.
    EXPECT_NEAR(Volume(Both(kA, D)), 0.0, 1e-9);
}

// A block some tens of micrometres across keeps its corners apart and is reported; one below 0.01 mm
// cannot be measured and gets a note line instead of vanishing.
TEST(ChainVolumes, SmallBlocksAreMeasuredAndTinyOnesNoted) {
    Chain chain("small");
    // Scaled by 3E-6 and 3E-7 every corner (10, 10/3, 20/3 times the scale) has 8 decimals.
    ASSERT_TRUE(chain.Run({kA}, "3", {{&kA, 3E-6, {40, 0, 0}}, {&kA, 3E-7, {60, 0, 0}}}).ok);
    const Report r = ReadReport(chain.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 2u);
    EXPECT_NEAR(Number(r.blocks[0].volume), Volume(kA), kShown);
    EXPECT_EQ(r.blocks[1].faces.size(), 4u); // 87 micrometres across, every face rebuilt
    EXPECT_EQ(r.blocks[1].volume, "0.00");
    const std::string note =
        "Un blocco troppo piccolo per essere misurato (meno di 0.01 mm) non \xE8 stato considerato.";
    int notes = 0;
    for (const std::string& line : r.lines) {
        notes += line.rfind(note, 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(notes, 1);
}

} // namespace
