/*
 * Checks DecodeSlidingCode, which turns a report's sliding code into a mode and at most two
 * sliding families. A parameter table pairs each code and family count with the expected mode,
 * families and invalid flag, and also checks Slides for every family. For twelve or more families,
 * random family sets are run through the kinematic analysis to get the code and sliding direction
 * it writes for each joint pyramid. The test then checks that the decoder, given the family rows
 * and the pyramid code, picks the reading whose direction matches.
 */
#include "blocks/blksafe/sliding.h"

#include "kinematics/kinematics_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using orvelt::blksafe::DecodeSlidingCode;
using orvelt::blksafe::SlidingMode;

// One table row: the code text, the number of families, and the mode, families (0 for none) and
// invalid flag expected back.
struct SlidingCase {
    const char* code;
    int families;
    SlidingMode mode;
    int family1;
    int family2;
    bool invalid;
};

class SlidingCodeTable : public ::testing::TestWithParam<SlidingCase> {};

TEST_P(SlidingCodeTable, DecodesTheFamiliesThatSlide) {
    const SlidingCase& c = GetParam();
    const auto d = DecodeSlidingCode(c.code, c.families);
    EXPECT_EQ(d.mode, c.mode) << c.code << " / " << c.families;
    EXPECT_EQ(d.family1, c.family1) << c.code << " / " << c.families;
    EXPECT_EQ(d.family2, c.family2) << c.code << " / " << c.families;
    EXPECT_EQ(d.invalidCode, c.invalid) << c.code << " / " << c.families;
    // The report's yes/no column follows the decision, for every family.
    for (int k = 1; k <= c.families; ++k) {
        // Families are numbered from 1, so a fall (both families 0) must report no family as
        // sliding.
        EXPECT_EQ(d.Slides(k), k == c.family1 || k == c.family2) << c.code << " family " << k;
    }
}

// With ten or eleven families a two-family code is 10 i + j with j > i, for example "31" with
// eleven families: 31 - 20 = 11 > 2 gives families 2 and 11. "32" with ten families has no such
// reading and is invalid, and "13" with twelve families can only mean 1 and 3, since there is no
// family 13.
INSTANTIATE_TEST_SUITE_P(
    Codes, SlidingCodeTable,
    ::testing::Values(
        // Up to nine families: one digit a family, in either order.
        SlidingCase{"0", 3, SlidingMode::Fall, 0, 0, false},
        SlidingCase{"", 3, SlidingMode::Fall, 0, 0, false},
        SlidingCase{"3", 3, SlidingMode::OnePlane, 3, 0, false},
        SlidingCase{"12", 3, SlidingMode::TwoPlanes, 1, 2, false},
        SlidingCase{"21", 3, SlidingMode::TwoPlanes, 1, 2, false},
        SlidingCase{"89", 9, SlidingMode::TwoPlanes, 8, 9, false},
        // Codes that name no usable movement: a fall, explained in the report.
        SlidingCase{"5", 3, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"11", 3, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"10", 3, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"15", 3, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"123", 3, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"a", 3, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"-1", 3, SlidingMode::Fall, 0, 0, true},
        // Ten or eleven families: the number 10 i + j.
        SlidingCase{"10", 11, SlidingMode::OnePlane, 10, 0, false},
        SlidingCase{"11", 11, SlidingMode::OnePlane, 11, 0, false},
        SlidingCase{"111", 11, SlidingMode::TwoPlanes, 10, 11, false},
        SlidingCase{"110", 10, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"12", 11, SlidingMode::TwoPlanes, 1, 2, false},
        SlidingCase{"20", 11, SlidingMode::TwoPlanes, 1, 10, false},
        SlidingCase{"21", 11, SlidingMode::TwoPlanes, 1, 11, false},
        SlidingCase{"31", 11, SlidingMode::TwoPlanes, 2, 11, false},
        SlidingCase{"7", 10, SlidingMode::OnePlane, 7, 0, false},
        SlidingCase{"0", 11, SlidingMode::Fall, 0, 0, false},
        SlidingCase{"32", 10, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"1x", 11, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"13", 12, SlidingMode::TwoPlanes, 1, 3, false}));

// Twelve families and more: a code such as 12 (family 12 alone, or families 1 and 2) or 25 (2 and
// 5, or 1 and 15) is read as the kinematic analysis wrote it for the block pyramid: the reading
// whose sliding direction is the one the analysis found for that pyramid.
TEST(SlidingCodeOfManyFamilies, ReadsTwoWayCodesAsTheKinematicAnalysisWroteThem) {
    namespace k = orvelt::kinematics;
    // The fixed seed makes the family sets, and so the codes checked, the same on every run.
    std::mt19937 random(12);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double degree = std::atan(1.0) / 45.0;
    int checked = 0;
    for (int trial = 0; trial < 16; ++trial) {
        // The first ten trials use twelve families and the last six use fifteen.
        const int m = trial < 10 ? 12 : 15;
        std::vector<orvelt::blksafe::FamilyRow> rows;
        std::vector<k::Vec3> normals;
        for (int f = 0; f < m; ++f) {
            // Dips are drawn from 15 to 90 degrees and dip directions from 0 to 360; they are
            // stored as poles the way Family builds them in the report tests.
            const double dip = 15 + 75 * u(random), direction = 360 * u(random);
            orvelt::blksafe::FamilyRow row;
            row.polePlunge = (90 - dip) * degree;
            row.poleAngle = (90 - direction) * degree;
            rows.push_back(row);
            normals.push_back(k::PlaneNormal(k::FamilyFromPole(row.polePlunge, row.poleAngle)));
        }
        const auto table = k::BuildDirectionTable(normals);
        // All 4096 pyramid codes are visited for twelve families, and every seventh of the 32768
        // for fifteen.
        for (unsigned p = 0; p < (1u << m); p += (m == 12 ? 1u : 7u)) {
            const std::string code = k::JointPyramidCode(p, m);
            const auto marks = k::MarkDirectionsInPyramid(normals, k::HalfSpaceSigns(code), table);
            const k::JointPyramid pyramid = k::LocateJointPyramid(code, table, marks, m);
            const int written = pyramid.slidingCode;
            // Only the numbers that can be read two ways.
            int readings = written >= 1 && written <= m ? 1 : 0;
            for (int i = 1; i <= m; ++i)
                readings += written - 10 * i > i && written - 10 * i <= m ? 1 : 0;
            if (readings < 2)
                continue;
            // This overload gets the family rows and the pyramid code, which it needs to choose
            // between the readings.
            const auto d = DecodeSlidingCode(std::to_string(written), rows, code);
            ASSERT_NE(d.mode, SlidingMode::Fall) << code << " " << written;
            EXPECT_FALSE(d.invalidCode);
            // The movement is the down-dip line of the single plane, or the intersection line of
            // the two planes.
            k::Vec3 v = d.mode == SlidingMode::OnePlane
                            ? k::DownDipDirection(normals[static_cast<std::size_t>(d.family1 - 1)])
                            : k::NormalisedCrossProduct(normals[static_cast<std::size_t>(d.family1 - 1)],
                                                        normals[static_cast<std::size_t>(d.family2 - 1)]);
            // The cross product's sign depends on the order of the two families, so the vector is
            // turned to point downward before it is compared.
            if (k::Dot(v, k::kDownVector) < 0)
                v = k::Negated(v);
            // Both vectors are unit length, so a dot product above 1 - 1e-9 means they point the
            // same way.
            EXPECT_GT(k::Dot(v, pyramid.slidingDirection), 1 - 1e-9)
                << code << " written " << written << " read " << d.family1 << "," << d.family2;
            ++checked;
        }
    }
    // At least twenty codes with two readings must have been met, so the test does not pass
    // without checking anything.
    EXPECT_GE(checked, 20);
}

} // namespace
