// The computations of famgen against hand calculations: axis angles, mean poles, the hierarchy of
// four poles under each linkage rule, level files, replies and the refinement.
#include "famgen/famgen_core.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include "tests/support/temp_folder.h"

namespace orvelt::famgen {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

Pole Horizontal(double degrees) {
    return {0, degrees * kDeg};
}

struct AxisCase {
    const char* name;
    Pole a, b;
    double expected;
};

TEST(AxisAngleTest, AcuteAngleBetweenAxes) {
    const AxisCase cases[] = {
        {"identical", {0.3, 1.0}, {0.3, 1.0}, 0},
        {"opposite direction", {0.3, 1.0}, {-0.3, 1.0 + kPi}, 0},
        {"perpendicular", Horizontal(0), Horizontal(90), kPi / 2},
        {"vertical and 45 degrees", {kPi / 2, 0}, {kPi / 4, 2.0}, kPi / 4},
        {"60 degrees apart", Horizontal(0), Horizontal(60), kPi / 3},
        {"120 degrees apart is 60 between axes", Horizontal(0), Horizontal(120), kPi / 3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AxisAngle(c.a, c.b), c.expected, 1e-7) << c.name;
}

// The projected point of a pole is that of its axis end on the lower hemisphere: (x, y) / (1 + z)
// of the unit vector (cos p cos a, cos p sin a, sin p), its opposite where z < 0; never outside
// the unit circle, never a division by zero.
TEST(ProjectTest, PolesOfAnyPlungeLandInsideTheCircle) {
    const double d = kPi / 180;
    const struct {
        double plunge, angle, x, y;
    } cases[] = {
        {0, 90 * d, 0, 1},                                   // horizontal axis
        {30 * d, 0, std::sqrt(3.0) / 2 / 1.5, 0},            // cos 30 / (1 + sin 30)
        {-30 * d, 0, -std::sqrt(3.0) / 2 / 1.5, 0},          // pointing up: the opposite end
        {-90 * d, 0, 0, 0},                                  // straight up: the centre
        {120 * d, 0, -0.5 / (1 + std::sqrt(3.0) / 2), 0},    // beyond the vertical
    };
    for (const auto& c : cases) {
        const ProjectedPoint p = Project({c.plunge, c.angle});
        EXPECT_NEAR(p.x, c.x, 1e-12) << c.plunge;
        EXPECT_NEAR(p.y, c.y, 1e-12) << c.plunge;
    }
    for (double plunge : {1e300, -1e300, 1e10, -1.5707963267948966}) {
        const ProjectedPoint p = Project({plunge, 1e300});
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << plunge;
        EXPECT_LE(std::hypot(p.x, p.y), 1 + 1e-12) << plunge;
    }
}

TEST(DistanceTenthsTest, TenthsOfADegreeRoundedUpwardFromTheHalf) {
    const struct {
        double degrees;
        int expected;
    } cases[] = {{0.96, 10}, {1.04, 11}, {0, 0}, {90, 900}, {45.03, 451}};
    for (const auto& c : cases)
        EXPECT_EQ(DistanceTenths(Horizontal(0), Horizontal(c.degrees)), c.expected) << c.degrees;
}

TEST(PoleFromDipTest, AngleConventions) {
    const struct {
        double dip, dipDirection, plunge, angle;
    } cases[] = {{30, 90, 60 * kDeg, 0},          {30, 0, 60 * kDeg, kPi / 2}, {30, 360, 60 * kDeg, kPi / 2},
                 {30, 180, 60 * kDeg, 1.5 * kPi}, {90, 270, 0, kPi},           {0, 45, kPi / 2, kPi / 4}};
    for (const auto& c : cases) {
        const Pole pole = PoleFromDip(c.dip, c.dipDirection);
        EXPECT_NEAR(pole.plunge, c.plunge, 1e-12) << c.dip << "/" << c.dipDirection;
        EXPECT_NEAR(pole.angle, c.angle, 1e-12) << c.dip << "/" << c.dipDirection;
    }
}

TEST(CartesianToPlungeTrendTest, Quadrants) {
    const struct {
        double x, y, z, plunge, angle;
    } cases[] = {{1, 0, 0, 0, 0},
                 {0, 1, 0, 0, kPi / 2},
                 {0, -1, 0, 0, 1.5 * kPi},
                 {-1, 0, 0, 0, kPi},
                 {0, 0, 1, kPi / 2, 0},
                 {0, 0, -2, kPi / 2, 0},
                 {1, 1, std::sqrt(2.0), kPi / 4, kPi / 4},
                 {1, -1, 0, 0, 1.75 * kPi},
                 {-1, -1, -std::sqrt(2.0), -kPi / 4, 1.25 * kPi}};
    for (const auto& c : cases) {
        double plunge = 9, angle = 9;
        CartesianToPlungeTrend(c.x, c.y, c.z, plunge, angle);
        EXPECT_NEAR(plunge, c.plunge, 1e-12) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(angle, c.angle, 1e-12) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(MeanPoleTest, SumOfUnitVectors) {
    // East and north horizontal: the sum (1, 1, 0) points north-east.
    auto mean = MeanPole({Horizontal(0), Horizontal(90)}, {1, 2});
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->plunge, 0, 1e-12);
    EXPECT_NEAR(mean->angle, kPi / 4, 1e-12);
    // Three poles of plunge 80 degrees at 0, 120 and 240: the mean is vertical.
    mean = MeanPole({{80 * kDeg, 0}, {80 * kDeg, 120 * kDeg}, {80 * kDeg, 240 * kDeg}}, {1, 2, 3});
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->plunge, kPi / 2, 1e-9);
    // Dips 55 and 65 towards 160: (poles of plunge 35 and 25 degrees, angle -70) the mean lies at
    // plunge 30, angle 290 degrees.
    mean = MeanPole({PoleFromDip(55, 160), PoleFromDip(65, 160)}, {1, 2});
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->plunge, 30 * kDeg, 1e-12);
    EXPECT_NEAR(mean->angle, 290 * kDeg, 1e-12);
    EXPECT_FALSE(MeanPole({Horizontal(0)}, {}));
}

TEST(MeanPoleTest, NearlyOppositeMemberIsFlippedOntoTheAxis) {
    // (1, 0, 0) and (-cos .1, 0, sin .1): the second is flipped to (cos .1, 0, -sin .1); the sum
    // points down at 0.05 rad, so the mean turns up: plunge 0.05, angle pi.
    const auto mean = MeanPole({{0, 0}, {0.1, kPi}}, {1, 2});
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->plunge, 0.05, 1e-12);
    EXPECT_NEAR(mean->angle, kPi, 1e-12);
}

// Four horizontal poles at 0, 10.03, 22.06 and 40.09 degrees. Distances in tenths:
// d12 101, d13 221, d14 401, d23 121, d24 301, d34 181. Every rule first merges 1 and 2; slot 2 then
// takes the last slot's pole 4: [1 2] [4] [3]. Then:
//   nearest:  [12]-[4] 301, [12]-[3] 121, [4]-[3] 181 -> [1 2 3] [4]
//   farthest: [12]-[4] 401, [12]-[3] 221, [4]-[3] 181 -> [1 2] [4 3]
//   average:  [12]-[4] 351, [12]-[3] 171, [4]-[3] 181 -> [1 2 3] [4]
TEST(ClusterHierarchyTest, FourPolesByEachLinkage) {
    const std::vector<Pole> poles = {Horizontal(0), Horizontal(10.03), Horizontal(22.06), Horizontal(40.09)};
    const struct {
        Linkage linkage;
        std::vector<Level> levels;
        std::vector<std::optional<int>> merged;
    } cases[] = {
        {Linkage::Nearest,
         {{{1}, {2}, {3}, {4}}, {{1, 2}, {4}, {3}}, {{1, 2, 3}, {4}}, {{1, 2, 3, 4}}},
         {std::nullopt, 1, 1, 1}},
        {Linkage::Farthest,
         {{{1}, {2}, {3}, {4}}, {{1, 2}, {4}, {3}}, {{1, 2}, {4, 3}}, {{1, 2, 4, 3}}},
         {std::nullopt, 1, 2, 1}},
        {Linkage::Average,
         {{{1}, {2}, {3}, {4}}, {{1, 2}, {4}, {3}}, {{1, 2, 3}, {4}}, {{1, 2, 3, 4}}},
         {std::nullopt, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<Level> levels;
        std::vector<std::optional<int>> merged;
        const Status status =
            BuildClusterHierarchy(poles, c.linkage, [&](const Level& level, std::optional<int> slot) {
                levels.push_back(level);
                merged.push_back(slot);
                return Status::Success();
            });
        EXPECT_TRUE(status.ok());
        EXPECT_EQ(levels, c.levels) << static_cast<int>(c.linkage);
        EXPECT_EQ(merged, c.merged) << static_cast<int>(c.linkage);
    }
}

TEST(ClusterHierarchyTest, OnePoleAndOppositeDirections) {
    std::vector<Level> levels;
    const auto collect = [&](const Level& level, std::optional<int>) {
        levels.push_back(level);
        return Status::Success();
    };
    BuildClusterHierarchy({Horizontal(5)}, Linkage::Average, collect);
    EXPECT_EQ(levels, (std::vector<Level>{{{1}}}));
    // Pole 3 is pole 1 reversed: distance 0, merged first although 1 and 2 are close too.
    levels.clear();
    BuildClusterHierarchy({{0.4, 1.0}, {0.4, 1.05}, {-0.4, 1.0 + kPi}}, Linkage::Nearest, collect);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[1], (Level{{1, 3}, {2}}));
}

TEST(ClusterHierarchyTest, GroupAverageIsAFractionalMean) {
    const std::vector<std::vector<int>> distance = {{0, 0, 0, 0}, {0, 0, 0, 10}, {0, 0, 0, 11}, {0, 0, 0, 0}};
    EXPECT_DOUBLE_EQ(LinkageDistance(distance, {1, 2}, {3}, Linkage::Average), 10.5);
    EXPECT_DOUBLE_EQ(LinkageDistance(distance, {1, 2}, {3}, Linkage::Nearest), 10);
    EXPECT_DOUBLE_EQ(LinkageDistance(distance, {3}, {1, 2}, Linkage::Farthest), 11);
}

class LevelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            testing_support::MakeUniqueTempFolder(
                "famgen_levels_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Folder() const { return folder_.string(); }
    std::filesystem::path folder_;
};

TEST_F(LevelFileTest, WrittenWithBlanksAroundEachValueAndReadBack) {
    const Level level = {{1, 3}, {2}};
    EXPECT_EQ(LevelFileText(level), " 2 \r\n 2 \r\n 1 \r\n 3 \r\n 1 \r\n 2 \r\n");
    ASSERT_TRUE(WriteLevelFile(Folder(), level).ok());
    EXPECT_TRUE(std::filesystem::exists(folder_ / "2"));
    Level read;
    ASSERT_TRUE(ReadLevelFile(Folder(), 2, 3, read).ok());
    EXPECT_EQ(read, level);
    EXPECT_FALSE(ReadLevelFile(Folder(), 2, 2, read).ok()) << "pole 3 beyond a survey of 2";
    EXPECT_FALSE(ReadLevelFile(Folder(), 5, 3, read).ok()) << "no file";
}

TEST_F(LevelFileTest, LevelReplyNeedsAnExistingFileWithinThePoleCount) {
    ASSERT_TRUE(WriteLevelFile(Folder(), Level(7, Cluster{1})).ok());
    ASSERT_TRUE(WriteLevelFile(Folder(), Level(12, Cluster{1})).ok());
    const struct {
        const char* reply;
        std::optional<int> expected;
    } cases[] = {{"7", 7},
                 {"7 famiglie", 7},
                 {" 1 2", 12},
                 {"12", 12},
                 {"", std::nullopt},
                 {"abc", std::nullopt},
                 {"0", std::nullopt},
                 {"-3", std::nullopt},
                 {"2.5", std::nullopt},
                 {"7,5", std::nullopt}, // a decimal comma, not level 7
                 {"5", std::nullopt},
                 {"13", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(AcceptLevelReply(c.reply, Folder(), 12), c.expected) << '"' << c.reply << '"';
    EXPECT_EQ(AcceptLevelReply("12", Folder(), 11), std::nullopt) << "above the pole count";
    EXPECT_EQ(LevelFileName(2.5), "2.5");
}

TEST(MaxAngleReplyTest, ZeroToNinetyDegrees) {
    const struct {
        const char* reply;
        std::optional<double> expected;
    } cases[] = {{"", 0}, {"0", 0}, {"30", 30}, {"90", 90}, {"-1", std::nullopt}, {"91", std::nullopt},
                 {"x", 0}, {"12,5", std::nullopt}, {" 12 , 5 ", std::nullopt}, {"12,", 12}, {"12.5", 12.5},
                 {"1e300", std::nullopt}, {"-1E308", std::nullopt}, {"1e39", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(AcceptMaxAngleReply(c.reply), c.expected) << '"' << c.reply << '"';
    // Level replies far beyond any survey name no level.
    for (const char* reply : {"1e300", "1E308", "-1e300", "4294967297"})
        EXPECT_EQ(AcceptLevelReply(reply, ".", 300), std::nullopt) << reply;
    EXPECT_GT(MaxAngleRadians(90), kPi / 2);
}

TEST(RankClustersTest, DescendingSizeEqualSizesInClusterOrder) {
    const Level level = {{1, 2}, {3, 4, 5}, {6, 7}, {8}, {9, 10, 11}};
    EXPECT_EQ(RankClusters(level), (std::vector<int>{2, 5, 1, 3, 4}));
}

// Horizontal poles 1 to 5 at 0, 10, 60, 70 and 45 degrees and pole 6 vertical. Level: [1 2 5],
// [3 4], [6]; families of the two largest. First means: 18.12 and 65 degrees. With a maximum angle
// of 30 degrees pole 5 (26.9 from the first mean, 20 from the second) moves to family 2 and the
// vertical pole 6 (90 degrees from both) belongs to none; the assignment is stable from pass 1.
TEST(RefineFamiliesTest, ReassignmentWithinTheMaximumAngle) {
    const std::vector<Pole> poles = {Horizontal(0),  Horizontal(10), Horizontal(60),
                                     Horizontal(70), Horizontal(45), {kPi / 2, 0}};
    const Level level = {{6}, {3, 4}, {1, 2, 5}};
    const auto ranking = RankClusters(level);
    ASSERT_EQ(ranking, (std::vector<int>{3, 2, 1}));
    const auto first = FirstMeans(poles, level, ranking, 2);
    EXPECT_NEAR(
        first[0].angle,
        std::atan2(std::sin(10 * kDeg) + std::sin(45 * kDeg), 1 + std::cos(10 * kDeg) + std::cos(45 * kDeg)),
        1e-12);
    EXPECT_NEAR(first[1].angle, 65 * kDeg, 1e-12);

    std::vector<int> unassigned;
    std::vector<std::pair<int, Pole>> markers;
    RefinementObserver observer;
    observer.unassigned = [&](int pole) { unassigned.push_back(pole); };
    observer.mean = [&](int family, const Pole& mean) { markers.emplace_back(family, mean); };
    const Families families = RefineFamilies(poles, level, ranking, 2, first, MaxAngleRadians(30), observer);
    EXPECT_EQ(families.members, (std::vector<Cluster>{{1, 2}, {3, 4, 5}}));
    EXPECT_NEAR(families.means[0].angle, 5 * kDeg, 1e-12);
    const double x = std::cos(60 * kDeg) + std::cos(70 * kDeg) + std::cos(45 * kDeg);
    const double y = std::sin(60 * kDeg) + std::sin(70 * kDeg) + std::sin(45 * kDeg);
    EXPECT_NEAR(families.means[1].angle, std::atan2(y, x), 1e-12);
    EXPECT_NEAR(families.means[1].plunge, 0, 1e-12);
    // Passes: 1 (change), 2 (no change, B 0 -> 1), 3 (markers drawn, B 1 -> 2): pole 6 left out 3 times.
    EXPECT_EQ(unassigned, (std::vector<int>{6, 6, 6}));
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[1].second, families.means[1]);
}

TEST(RefineFamiliesTest, ZeroMaximumAngleKeepsTheClustersInFileOrder) {
    const std::vector<Pole> poles = {Horizontal(0), Horizontal(10), Horizontal(60), Horizontal(70),
                                     Horizontal(45)};
    const Level level = {{3, 4}, {5, 1, 2}};
    const auto ranking = RankClusters(level);
    int markers = 0;
    RefinementObserver observer;
    observer.mean = [&](int, const Pole&) { ++markers; };
    const Families families =
        RefineFamilies(poles, level, ranking, 1, FirstMeans(poles, level, ranking, 1), 0, observer);
    EXPECT_EQ(families.members, (std::vector<Cluster>{{5, 1, 2}}));
    EXPECT_EQ(families.maxAngle, 0);
    EXPECT_EQ(markers, 1) << "two passes, markers in the second";
}

TEST(RefineFamiliesTest, TieGoesToTheLowerFamilyAndAnEmptyFamilyKeepsItsMean) {
    const std::vector<Pole> poles = {Horizontal(20), Horizontal(20)};
    const Level level = {{1}, {2}};
    const auto ranking = RankClusters(level);
    const Families families =
        RefineFamilies(poles, level, ranking, 2, FirstMeans(poles, level, ranking, 2), MaxAngleRadians(10));
    EXPECT_EQ(families.members, (std::vector<Cluster>{{1, 2}, {}}));
    EXPECT_EQ(families.means[1], Horizontal(20));
}

TEST(RefineFamiliesTest, NinetyDegreesTakesEveryPole) {
    const std::vector<Pole> poles = {Horizontal(0), Horizontal(90)};
    const Level level = {{1}, {2}};
    const Families families = RefineFamilies(poles, level, {1, 2}, 1, {Horizontal(0)}, MaxAngleRadians(90));
    ASSERT_EQ(families.members.size(), 1u);
    EXPECT_EQ(families.members[0].size(), 2u);
}

} // namespace
} // namespace orvelt::famgen
