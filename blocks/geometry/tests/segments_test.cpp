#include "blocks/geometry/segments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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

// A wire frame's worth of edges, each given by both of its faces (the second time reversed and moved
// by less than the tolerance), shuffled: one copy of each is left, oriented.
TEST(SortAndDedupSegments, ManyEdgesFromBothFacesLeaveOneEachInOrder) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-50, 50), shift(-0.4 * tol, 0.4 * tol);
    SegmentList list;
    const std::size_t edges = 3000;
    for (std::size_t e = 0; e < edges; ++e) {
        // Some edges share their first corner, as edges at one block corner do.
        const Vector3 a = e % 3 == 0 || list.empty() ? Vector3{coordinate(random), coordinate(random), coordinate(random)}
                                                   : list[list.size() - 2].p1;
        const Vector3 b{coordinate(random), coordinate(random), coordinate(random)};
        list.push_back(Seg(a, b, static_cast<int>(e), 1, 2));
        list.push_back(Seg({b.x + shift(random), b.y + shift(random), b.z + shift(random)},
                           {a.x + shift(random), a.y + shift(random), a.z + shift(random)}, static_cast<int>(e), 2, 1));
    }
    std::shuffle(list.begin(), list.end(), random);
    SortAndDedupSegments(list, tol);
    ASSERT_EQ(list.size(), edges);
    std::vector<int> seen(edges, 0);
    for (const Segment& s : list)
        ++seen[static_cast<std::size_t>(s.blockA)];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(edges));
    for (const Segment& s : list)
        EXPECT_TRUE(s.p1.x < s.p2.x || (s.p1.x == s.p2.x && s.p1.y <= s.p2.y)) << "oriented p1 <= p2";
}

// Segments whose ends lie a little less than the tolerance apart along lines, so that "coincide" chains
// without being transitive, zero-length ones among them: the order and the copies left are those of
// exchange passes over the whole list until one changes nothing, written out here.
TEST(SortAndDedupSegments, ChainsOfNearPointsSettleAsPassesOverTheWholeListDo) {
    const auto greater = [](const Vector3& p, const Vector3& q) {
        return p.x != q.x ? p.x > q.x : p.y != q.y ? p.y > q.y : p.z > q.z;
    };
    const auto near = [](const Vector3& p, const Vector3& q) {
        return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z - q.z) <= tol;
    };
    std::mt19937 random(11);
    // From round 20 on every segment comes several times, as copies of a block in one place give
    // it, the copies in among the others.
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> step(0, 12), axis(0, 2), corner(0, 3), times(1, round < 20 ? 1 : 12);
        const auto point = [&] {
            const int c = corner(random);
            Vector3 p{static_cast<double>(c), static_cast<double>(c % 2), 0.0};
            const double d = 0.7 * tol * static_cast<double>(step(random));
            (axis(random) == 0 ? p.x : axis(random) == 1 ? p.y : p.z) += d;
            return p;
        };
        SegmentList list;
        for (int i = 0; i < 300; ++i) {
            const Vector3 a = point();
            const Vector3 b = i % 5 == 0 ? a : point();
            for (int c = times(random); c > 0; --c)
                list.push_back(Seg(a, b, static_cast<int>(list.size())));
        }
        if (round >= 20)
            std::shuffle(list.begin(), list.end(), random);
        SegmentList expected = list;
        for (Segment& s : expected) {
            if (greater(s.p1, s.p2)) {
                std::swap(s.p1, s.p2);
            }
        }
        std::stable_sort(expected.begin(), expected.end(), [&](const Segment& a, const Segment& b) {
            return a.p1 != b.p1 ? greater(b.p1, a.p1) : greater(b.p2, a.p2);
        });
        for (std::size_t pass = 1; pass < expected.size(); ++pass) {
            bool swapped = false;
            for (std::size_t j = 0; j + pass < expected.size(); ++j) {
                Segment& s = expected[j];
                Segment& t = expected[j + 1];
                if (near(s.p1, t.p1) ? greater(s.p2, t.p2) : greater(s.p1, t.p1)) {
                    std::swap(s, t);
                    swapped = true;
                }
            }
            if (!swapped) {
                break;
            }
        }
        std::vector<bool> gone(expected.size());
        for (std::size_t j = 0; j + 1 < expected.size(); ++j) {
            gone[j] = near(expected[j].p1, expected[j + 1].p1) && near(expected[j].p2, expected[j + 1].p2);
        }
        for (std::size_t j = 0; j < expected.size(); ++j) {
            gone[j] = gone[j] || near(expected[j].p1, expected[j].p2);
        }
        // What is left, each one removed replaced by the last one, which is tested in turn.
        SegmentList left;
        std::vector<std::size_t> at(expected.size());
        for (std::size_t j = 0; j < expected.size(); ++j) {
            at[j] = j;
        }
        std::size_t i = 0;
        while (i < at.size()) {
            if (gone[at[i]]) {
                at[i] = at.back();
                at.pop_back();
            } else {
                ++i;
            }
        }
        for (const std::size_t j : at) {
            left.push_back(expected[j]);
        }
        SortAndDedupSegments(list, tol);
        ASSERT_EQ(list.size(), left.size()) << "round " << round;
        for (std::size_t j = 0; j < left.size(); ++j) {
            EXPECT_EQ(list[j].blockA, left[j].blockA) << "round " << round << ", slot " << j;
            EXPECT_EQ(list[j].p1, left[j].p1);
            EXPECT_EQ(list[j].p2, left[j].p2);
        }
    }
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
        // Two millimetre-long sections from one corner 0.1 mm apart at their ends: the product of
        // their lengths is far below the tolerance, but they do not lie on one line.
        {"short sections at a small angle from one corner",
         {Seg({0, 0, 0}, {1E-3, 0, 0}), Seg({0, 0, 0}, {1E-3, 1E-4, 0})},
         {{{0, 0, 0}, {1E-3, 0, 0}}, {{0, 0, 0}, {1E-3, 1E-4, 0}}}},
        {"short collinear sections join",
         {Seg({0, 0, 0}, {1E-3, 1E-3, 0}), Seg({1E-3, 1E-3, 0}, {3E-3, 3E-3, 0})},
         {{{0, 0, 0}, {3E-3, 3E-3, 0}}}},
        {"zero-length sections go",
         {Seg({0, 0, 0}, {1, 0, 0}), Seg({4, 4, 4}, {4, 4, 4})},
         {{{0, 0, 0}, {1, 0, 0}}}},
        // Collinear means every end within the tolerance of the other's line, whatever the lengths.
        {"a triangle of millimetre sides keeps its three sides",
         {Seg({0, 0, 0}, {1E-3, 0, 0}), Seg({1E-3, 0, 0}, {0, 1E-3, 0}), Seg({0, 1E-3, 0}, {0, 0, 0})},
         {{{0, 0, 0}, {1E-3, 0, 0}}, {{0, 1E-3, 0}, {1E-3, 0, 0}}, {{0, 0, 0}, {0, 1E-3, 0}}}},
        {"short parallel sections three tolerances apart stay apart",
         {Seg({0, 0, 0}, {1E-3, 0, 0}), Seg({0, 3E-6, 0}, {1E-3, 3E-6, 0})},
         {{{0, 0, 0}, {1E-3, 0, 0}}, {{0, 3E-6, 0}, {1E-3, 3E-6, 0}}}},
        {"long sections within the tolerance of one line join",
         {Seg({0, 0, 0}, {10, 0, 0}), Seg({5, 0, 0}, {20, 5E-7, 0})},
         {{{0, 0, 0}, {20, 5E-7, 0}}}},
        {"a kilometre section and a millimetre gap",
         {Seg({0, 0, 0}, {0, 0, 1000}), Seg({0, 0, 1000.001}, {0, 0, 1500})},
         {{{0, 0, 0}, {0, 0, 1000}}, {{0, 0, 1000.001}, {0, 0, 1500}}}},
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

// A long edge lying on many short ones (the sections of its neighbours, far shorter than it) and
// short ones beside it: every short one lying on it, wherever along it, joins it; those beside it,
// a hair more than the tolerance away, stay.
TEST(MergeSegments, LongEdgeJoinsShortSectionsAllAlongIt) {
    const Vector3 dir{0.6, 0.0, 0.8};
    const auto at = [&](double t, double off) { return Vector3{dir.x * t, off, dir.z * t}; };
    SegmentList list{Seg(at(0.0, 0.0), at(100.0, 0.0), 1)};
    for (int k = 0; k < 200; ++k) {
        const double t = 0.5 * k + 0.01;
        list.push_back(Seg(at(t, 0.0), at(t + 0.1, 0.0), 2));
        list.push_back(Seg(at(t, 2.0 * tol), at(t + 0.1, 2.0 * tol), 3));
    }
    // One more reaching past the end lengthens it.
    list.push_back(Seg(at(99.95, 0.0), at(100.5, 0.0), 4));
    MergeSegments(list, tol);
    int joined = 0, beside = 0;
    for (const Segment& s : list) {
        if (std::fabs(s.p1.y) < 1E-12 && std::fabs(s.p2.y) < 1E-12) {
            ++joined;
            EXPECT_NEAR(VecDistance(s.p1, s.p2), 100.5, 1E-9);
        } else {
            ++beside;
        }
    }
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(beside, 200);
}

} // namespace
} // namespace orvelt::geometry
