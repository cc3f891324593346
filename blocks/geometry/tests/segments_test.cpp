#include "blocks/geometry/segments.h"

#include <gtest/gtest.h>

namespace orvelt::geometry {
namespace {

constexpr double tol = kBlkgeomTolerance;

Segment Seg(Vector3 p1, Vector3 p2, int blockA = 1, int faceA = 1, int faceB = 2) {
    Segment s;
    s.p1 = p1;
    s.p2 = p2;
    s.blockA = blockA;
    s.blockB = blockA;
    s.faceA = faceA;
    s.faceB = faceB;
    return s;
}

TEST(SortAndDedupSegments, SameEdgeFromBothFacesKeepsTheLaterOne) {
    SegmentList list{Seg({1, 0, 0}, {0, 0, 0}, 1, 3, 4), Seg({0, 0, 0}, {1, 0, 0}, 1, 4, 3)};
    SortAndDedupSegments(list, tol);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].p1, (Vector3{0, 0, 0}));
    EXPECT_EQ(list[0].p2, (Vector3{1, 0, 0}));
    EXPECT_EQ(list[0].faceA, 4);
}

TEST(SortAndDedupSegments, OrientsAndSortsByPointOrder) {
    SegmentList list{Seg({2, 0, 0}, {1, 0, 0}), Seg({0, 5, 0}, {0, 1, 0}), Seg({0, 1, 0}, {0, 1, -3})};
    SortAndDedupSegments(list, tol);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].p1, (Vector3{0, 1, -3}));
    EXPECT_EQ(list[0].p2, (Vector3{0, 1, 0}));
    EXPECT_EQ(list[1].p1, (Vector3{0, 1, 0}));
    EXPECT_EQ(list[1].p2, (Vector3{0, 5, 0}));
    EXPECT_EQ(list[2].p1, (Vector3{1, 0, 0}));
}

struct MergeCase {
    const char* name;
    SegmentList input;
    std::vector<std::pair<Vector3, Vector3>> expected;
};

TEST(MergeSegments, CollinearSectionsJoin) {
    const MergeCase cases[] = {
        {"overlapping", {Seg({0, 0, 0}, {1, 0, 0}), Seg({0.5, 0, 0}, {2, 0, 0})}, {{{0, 0, 0}, {2, 0, 0}}}},
        {"touching end to start",
         {Seg({0, 0, 0}, {1, 0, 0}), Seg({1, 0, 0}, {2, 0, 0})},
         {{{0, 0, 0}, {2, 0, 0}}}},
        {"one inside the other",
         {Seg({0, 0, 0}, {2, 0, 0}), Seg({0.5, 0, 0}, {1, 0, 0})},
         {{{0, 0, 0}, {2, 0, 0}}}},
        {"apart on one line",
         {Seg({0, 0, 0}, {1, 0, 0}), Seg({1.5, 0, 0}, {2, 0, 0})},
         {{{0, 0, 0}, {1, 0, 0}}, {{1.5, 0, 0}, {2, 0, 0}}}},
        {"parallel on different lines",
         {Seg({0, 0, 0}, {1, 0, 0}), Seg({0, 1, 0}, {1, 1, 0})},
         {{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}}},
        {"three sections of a sloping line in reverse",
         {Seg({3, 3, 3}, {2, 2, 2}), Seg({2, 2, 2}, {1, 1, 1}), Seg({1.5, 1.5, 1.5}, {0, 0, 0})},
         {{{0, 0, 0}, {3, 3, 3}}}},
        {"zero-length sections go",
         {Seg({0, 0, 0}, {1, 0, 0}), Seg({4, 4, 4}, {4, 4, 4})},
         {{{0, 0, 0}, {1, 0, 0}}}},
    };
    for (const auto& c : cases) {
        SegmentList list = c.input;
        MergeSegments(list, tol);
        ASSERT_EQ(list.size(), c.expected.size()) << c.name;
        for (const auto& [p1, p2] : c.expected) {
            bool found = false;
            for (const auto& s : list) {
                found = found || (PointsCoincide(s.p1, p1, 1E-12) && PointsCoincide(s.p2, p2, 1E-12));
            }
            EXPECT_TRUE(found) << c.name;
        }
    }
}

TEST(MergeSegments, JoinedSegmentCarriesTheNumbersOfTheSecond) {
    SegmentList list{Seg({0, 0, 0}, {1, 0, 0}, 1, 1, 2), Seg({0.5, 0, 0}, {2, 0, 0}, 2, 5, 6)};
    MergeSegments(list, tol);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].blockA, 2);
    EXPECT_EQ(list[0].faceA, 5);
    EXPECT_EQ(list[0].faceB, 6);
}

TEST(CompactSegments, DegenerateOnlyLeavesNothing) {
    SegmentList list{Seg({1, 1, 1}, {1, 1, 1}), Seg({0, 0, 0}, {0, 0, 5E-7}), Seg({2, 2, 2}, {2, 2, 2})};
    CompactSegments(list, tol);
    EXPECT_TRUE(list.empty());
}

TEST(FlagParallelToPlane, RiseAlongTheNormalAgainstTheTolerance) {
    SegmentList list{Seg({0, 0, 0}, {3, 4, 0}), Seg({0, 0, 0}, {1, 0, 1E-5}), Seg({0, 0, 0}, {1, 0, 0.5E-6})};
    FlagParallelToPlane(list, {0, 0, 1}, tol);
    EXPECT_EQ(list[0].flag, -1);
    EXPECT_EQ(list[1].flag, 0);
    EXPECT_EQ(list[2].flag, -1);
}

TEST(CentreOnBoundingBox, SingleSegmentAndEmptyList) {
    SegmentList list{Seg({1, 1, 1}, {3, 5, 9})};
    CentreOnBoundingBox(list);
    EXPECT_EQ(list[0].p1, (Vector3{-1, -2, -4}));
    EXPECT_EQ(list[0].p2, (Vector3{1, 2, 4}));
    SegmentList empty;
    CentreOnBoundingBox(empty);
    EXPECT_TRUE(empty.empty());
}

} // namespace
} // namespace orvelt::geometry
