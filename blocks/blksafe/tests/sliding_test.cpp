#include "blocks/blksafe/sliding.h"

#include <gtest/gtest.h>

namespace {

using orvelt::blksafe::DecodeSlidingCode;
using orvelt::blksafe::SlidingMode;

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
        EXPECT_EQ(d.Slides(k), k == c.family1 || k == c.family2) << c.code << " family " << k;
    }
}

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
        // Above eleven families 12 could be family 12 or families 1 and 2: it names nothing.
        SlidingCase{"12", 12, SlidingMode::Fall, 0, 0, true},
        SlidingCase{"13", 12, SlidingMode::TwoPlanes, 1, 3, false}));

} // namespace
