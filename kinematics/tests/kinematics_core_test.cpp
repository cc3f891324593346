// Table tests of the block-theory core against values worked out by hand.
#include "kinematics/kinematics_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace k = orvelt::kinematics;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

void ExpectVec(const k::Vec3& v, double x, double y, double z, double tol = 1e-6) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectPoint(const k::Point2& p, double x, double y, double tol = 1e-6) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

std::vector<k::Vec3> Normals(const std::vector<k::PlaneOrientation>& planes) {
    std::vector<k::Vec3> normals;
    for (const auto& p : planes)
        normals.push_back(k::PlaneNormal(p));
    return normals;
}

std::map<std::string, const k::JointPyramid*> ByCode(const std::vector<k::JointPyramid>& pyramids) {
    std::map<std::string, const k::JointPyramid*> map;
    for (const auto& p : pyramids)
        map[p.code] = &p;
    return map;
}

} // namespace

// ---- dips, poles and identical families ------------------------------------------------------

TEST(KinematicsFamilies, DipNudgeOnlyForExactZeroAndNinety) {
    struct Case {
        double in, out;
    };
    for (const Case& c :
         {Case{0.0, 0.015}, Case{90.0, 89.985}, Case{89.9, 89.9}, Case{1.5e-6, 1.5e-6}, Case{45.0, 45.0}}) {
        EXPECT_EQ(k::NudgeDip(c.in), c.out) << c.in;
    }
}

TEST(KinematicsFamilies, FamilyFromMeanPole) {
    struct Case {
        double plunge, angle, dip, dipDirection;
    };
    const double pi = std::numbers::pi;
    for (const Case& c : {Case{0.0, 0.0, 89.985, 90.0},    // vertical family, nudged
                          Case{pi / 3.0, pi, 30.0, -90.0}, // pole angle pi: dip direction -90
                          Case{pi / 4.0, 2 * pi - 1e-9, 45.0, -270.0},
                          Case{1.5707963, 0.5 * pi, 90.0 - 1.5707963 / kDeg, 0.0}}) {
        const k::PlaneOrientation p = k::FamilyFromPole(c.plunge, c.angle);
        EXPECT_NEAR(p.dip, c.dip, 1e-9);
        EXPECT_NEAR(p.dipDirection, c.dipDirection, 1e-6);
    }
    // A plunge just under pi/2 gives a dip of about 1.5E-6, which is not nudged.
    EXPECT_GT(k::FamilyFromPole(1.5707963, 0.0).dip, 0.0);
    EXPECT_LT(k::FamilyFromPole(1.5707963, 0.0).dip, 1e-5);
}

TEST(KinematicsFamilies, IdenticalFamilies) {
    using P = k::PlaneOrientation;
    struct Case {
        const char* name;
        std::vector<P> families;
        std::optional<std::pair<int, int>> expected;
    };
    const std::vector<Case> cases = {
        {"sum 0.0009", {{60, 120}, {60.0004, 120.0005}}, std::make_pair(1, 2)},
        {"sum 0.0011", {{60, 120}, {60.0004, 120.0007}}, std::nullopt},
        {"dip 0.002 alone", {{60, 120}, {60.002, 120}}, std::nullopt},
        {"90 and -269.9996 are one direction", {{45, 90}, {45, -269.9996}}, std::make_pair(1, 2)},
        {"-270 and 90", {{30, 90}, {10, 0}, {30, -270}}, std::make_pair(1, 3)},
        {"first pair in loop order", {{10, 10}, {20, 20}, {20, 20}, {10, 10}}, std::make_pair(1, 4)},
        {"one family", {{10, 10}}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(k::FindIdenticalFamilies(c.families), c.expected) << c.name;
    // Both families by number, in the order the check found them.
    EXPECT_EQ(k::IdenticalPlanesMessage(2, 5).rfind("Piani identici: le famiglie 2 e 5 hanno ", 0), 0u);
}

// ---- normals --------------------------------------------------------------------------------

TEST(KinematicsNormals, UpwardUnitNormals) {
    struct Case {
        double dip, dipDirection, x, y, z;
    };
    const double s3 = std::sqrt(3.0) / 2.0;
    const double r2 = std::sqrt(0.5);
    for (const Case& c : {Case{30, 90, 0.5, 0, s3}, Case{45, 0, 0, r2, r2}, Case{60, 180, 0, -s3, 0.5},
                          Case{60, -90, -s3, 0, 0.5}, Case{60, 270, -s3, 0, 0.5},
                          Case{89.985, 90, std::sin(89.985 * kDeg), 0, std::cos(89.985 * kDeg)}}) {
        const k::Vec3 n = k::PlaneNormal({c.dip, c.dipDirection});
        ExpectVec(n, c.x, c.y, c.z, 1e-12);
    }
    // Dip 89.985 is not tilted: n_z is about 2.6E-4.
    EXPECT_NEAR(k::PlaneNormal({89.985, 90}).z, 2.618e-4, 1e-7);
}

TEST(KinematicsNormals, VerticalPlanesAreTiltedUpward) {
    const double e = 1e-5 * kDeg;
    struct Case {
        double dipDirection, x, y;
    };
    for (const Case& c : {Case{90, std::cos(e), 0}, Case{0, 0, std::cos(e)}, Case{180, 0, -std::cos(e)},
                          Case{-90, -std::cos(e), 0}}) {
        const k::Vec3 n = k::PlaneNormal({90.0, c.dipDirection});
        ExpectVec(n, c.x, c.y, std::sin(e), 1e-12);
        EXPECT_NEAR(k::Dot(n, n), 1.0, 1e-14);
    }
    // Within about 6E-7 degrees of vertical the normal is tilted as well.
    EXPECT_NEAR(k::PlaneNormal({90.0 - 1e-7, 45}).z, std::sin(e), 1e-15);
}

TEST(KinematicsNormals, NormalisedCrossProduct) {
    ExpectVec(k::NormalisedCrossProduct({1, 0, 0}, {0, 2, 0}), 0, 0, 1, 1e-15);
    ExpectVec(k::NormalisedCrossProduct({0, 0, 3}, {0, 3, 0}), -1, 0, 0, 1e-15);
    ExpectVec(k::NormalisedCrossProduct({1, 2, 3}, {2, 4, 6}), 0, 0, 0, 0.0);             // parallel
    ExpectVec(k::NormalisedCrossProduct({1e-6, 0, 0}, {0, 1e-5, 0}), 0, 0, 1e-11, 1e-25); // too short
    ExpectVec(k::CrossProduct({1, 2, 3}, {4, 5, 6}), -3, 6, -3, 0.0);
}

TEST(KinematicsNormals, FaceIsTheLastPlane) {
    k::FamilyTable table;
    table.families = {{30, 90}, {45, 0}};
    table.face = {70, 180};
    const auto normals = k::PlaneNormals(table);
    ASSERT_EQ(normals.size(), 3u);
    ExpectVec(normals[2], 0, -std::sin(70 * kDeg), std::cos(70 * kDeg), 1e-12);
}

// ---- direction table ------------------------------------------------------------------------

TEST(KinematicsDirections, RowCountsAndCodesBeforeAndAfterTheSort) {
    for (int m = 0; m <= 11; ++m) {
        std::vector<k::PlaneOrientation> planes;
        for (int i = 0; i < m; ++i)
            planes.push_back({20.0 + 6.0 * i, 33.0 * i});
        const auto table = k::BuildDirectionTable(Normals(planes));
        ASSERT_EQ(table.size(), static_cast<std::size_t>(1 + m + m * (m - 1) / 2)) << m;
        EXPECT_EQ(table.front().code, 0);
        for (std::size_t r = 1; r < table.size(); ++r)
            EXPECT_LE(table[r - 1].angle, table[r].angle);
        if (m == 11) {
            std::vector<int> codes;
            for (const auto& row : table)
                codes.push_back(row.code);
            for (int code : {10, 11, 20, 111, 12, 100})
                EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
        }
    }
}

TEST(KinematicsDirections, OneFamilyDipping30East) {
    const auto table = k::BuildDirectionTable(Normals({{30, 90}}));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].code, 0);
    ExpectVec(table[0].v, 0, 0, -1, 0.0);
    EXPECT_NEAR(table[0].angle, 0.0, 1e-12);
    EXPECT_EQ(table[1].code, 1);
    ExpectVec(table[1].v, std::sqrt(3.0) / 2.0, 0, -0.5, 1e-12); // down the dip, east
    EXPECT_NEAR(table[1].angle, 60.0, 1e-3);                     // 1.000001 shifts it a little only
}

TEST(KinematicsDirections, SymmetricWedge) {
    // Families dip 60 towards 60 and 120: their line trends east, plunge atan(tan 60 cos 30) = atan 1.5.
    const auto table = k::BuildDirectionTable(Normals({{60, 60}, {60, 120}}));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].code, 0);
    const double plunge = std::atan(1.5);
    EXPECT_EQ(table[3].code, 12);
    ExpectVec(table[3].v, std::cos(plunge), 0, -std::sin(plunge), 1e-12);
    EXPECT_NEAR(table[3].angle, 90.0 - plunge / kDeg, 1e-3);
    for (int r : {1, 2})
        EXPECT_NEAR(table[r].angle, 30.0, 1e-3);
    EXPECT_EQ(table[1].code + table[2].code, 3);
}

TEST(KinematicsDirections, DegenerateFamilies) {
    // A horizontal family: strike north after the shift, down-dip row east and horizontal.
    auto table = k::BuildDirectionTable({{0, 0, 1}});
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].code, 1);
    ExpectVec(table[1].v, 1, 0, 0, 1e-12);
    EXPECT_NEAR(table[1].angle, std::atan(1000.0) / kDeg, 1e-9); // about 89.943, never 90
    // A vertical family (tilted): its down-dip row is practically vertical and sorts right after code 0.
    table = k::BuildDirectionTable(Normals({{45, 0}, {90, 90}}));
    EXPECT_EQ(table[0].code, 0);
    EXPECT_EQ(table[1].code, 2);
    EXPECT_LT(table[1].angle, 1e-4);
    // Two horizontal families: the pair row keeps the practically zero product.
    table = k::BuildDirectionTable({{0, 0, 1}, {0, 0, 1}});
    ASSERT_EQ(table.size(), 4u);
    const auto pair =
        std::find_if(table.begin(), table.end(), [](const k::Direction& d) { return d.code == 12; });
    ASSERT_NE(pair, table.end());
    EXPECT_NEAR(pair->angle, std::atan(1000.0) / kDeg, 1e-9);
    EXPECT_LT(std::fabs(pair->v.x) + std::fabs(pair->v.y) + std::fabs(pair->v.z), 1e-10);
}

TEST(KinematicsDirections, AngleWithinRoundingOfTheVertical) {
    // c * c above 1 must not give NaN: such a row is vertical.
    EXPECT_EQ(k::AngleFromVertical({0, 0, -1.0000000000000002}), 0.0);
    EXPECT_FALSE(std::isnan(k::AngleFromVertical({1e-9, 0, -1.0000000000000004})));
}

TEST(KinematicsDirections, EqualAnglesEndInReverseBuildingOrder) {
    // Two equal normals give two down-dip rows of exactly one angle: the later one comes first.
    const k::Vec3 n = k::PlaneNormal({35, 70});
    const auto table = k::BuildDirectionTable({n, n});
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].code, 0);
    EXPECT_EQ(table[1].code, 2);
    EXPECT_EQ(table[2].code, 1);
    EXPECT_EQ(table[3].code, 12);
}

// ---- joint pyramids -------------------------------------------------------------------------

TEST(KinematicsPyramids, CodesInEnumerationOrder) {
    const char* expected[] = {"000", "100", "010", "110", "001", "101", "011", "111"};
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(k::JointPyramidCode(i, 3), expected[i]);
    EXPECT_EQ(k::HalfSpaceSigns("0110"), (std::vector<int>{1, -1, -1, 1}));
}

TEST(KinematicsPyramids, InPyramidSlackIsStrict) {
    const std::vector<k::Vec3> normals{{0, 0, 1}};
    const std::vector<k::Direction> rows{{{1, 0, -1e-6}, 1, 0}, {{1, 0, -0.9e-6}, 2, 0}, {{0, 0, -1}, 0, 0}};
    const auto marks = k::MarkDirectionsInPyramid(normals, {1}, rows);
    EXPECT_EQ(marks, (std::vector<int>{-1, 1, -1}));
}

TEST(KinematicsPyramids, OneFamily) {
    const auto normals = Normals({{30, 90}});
    const auto pyramids = k::EnumerateJointPyramids(normals, k::BuildDirectionTable(normals));
    ASSERT_EQ(pyramids.size(), 2u);
    // "0": above the plane, slides down its dip; label at the corner sum up + down-dip.
    EXPECT_EQ(pyramids[0].code, "0");
    EXPECT_EQ(pyramids[0].status, k::PyramidStatus::Shown);
    EXPECT_EQ(pyramids[0].slidingCode, 1);
    ExpectPoint(pyramids[0].labelPoint, std::sqrt(3.0) / 2.0 / 1.5, 0);
    // "1": below, holds straight down.
    EXPECT_EQ(pyramids[1].code, "1");
    EXPECT_EQ(pyramids[1].status, k::PyramidStatus::Shown);
    EXPECT_EQ(pyramids[1].slidingCode, 0);
    ExpectPoint(pyramids[1].labelPoint, 0.5 / (1.0 - std::sqrt(3.0) / 2.0), 0);
    const auto listing = k::ListShownPyramids(pyramids);
    ASSERT_EQ(listing.list.size(), 2u);
    EXPECT_EQ(listing.list[0].code, "0");
    EXPECT_EQ(listing.list[1].code, "1");
    ExpectPoint(listing.labels[0], std::sqrt(3.0) / 3.0 - 0.05, -0.05);
}

TEST(KinematicsPyramids, SymmetricWedgeAndFace) {
    k::FamilyTable familyTable;
    familyTable.families = {{60, 60}, {60, 120}};
    familyTable.face = {80, 90};
    const auto planes = k::PlaneNormals(familyTable);
    const std::vector<k::Vec3> normals(planes.begin(), planes.end() - 1);
    const auto pyramids = k::EnumerateJointPyramids(normals, k::BuildDirectionTable(normals));
    const auto by = ByCode(pyramids);
    struct Case {
        const char* code;
        int sliding;
    };
    for (const Case& c : {Case{"00", 12}, Case{"10", 2}, Case{"01", 1}, Case{"11", 0}}) {
        ASSERT_TRUE(by.count(c.code)) << c.code;
        EXPECT_EQ(by.at(c.code)->status, k::PyramidStatus::Shown) << c.code;
        EXPECT_EQ(by.at(c.code)->slidingCode, c.sliding) << c.code;
    }
    // "00": corners up, the two up-dip lines and the wedge line; label point from their sum.
    const double plunge = std::atan(1.5);
    const double sx = -2 * 0.5 * std::sin(60 * kDeg) + std::cos(plunge);
    const double sz = 1 + 2 * std::sin(60 * kDeg) - std::sin(plunge);
    const double len = std::hypot(sx, sz);
    ExpectPoint(by.at("00")->labelPoint, (sx / len) / (1 + sz / len), 0);
    // "11": the corner sum (steeply down towards east) lies beyond z_lim; the wedge holds its line
    // both ways, and the upward way (towards west, plunge 56.3) is its highest direction. The code
    // stands where the arc between the two, through straight down, reaches radius 4.5: due west.
    ExpectVec(by.at("11")->highest, -std::cos(plunge), 0, std::sin(plunge), 1e-9);
    ExpectPoint(by.at("11")->labelPoint, -4.5, 0, 1e-6);
    // That point is below both planes, in the wedge itself: u = (-9, 0, -19.25) / 21.25.
    const k::Vec3 u{-9.0 / 21.25, 0.0, -19.25 / 21.25};
    EXPECT_LT(k::Dot(normals[0], u), 0.0);
    EXPECT_LT(k::Dot(normals[1], u), 0.0);
    // Two joints and one face never make a finite block: each wedge holds its line both ways.
    for (const auto& p : pyramids)
        for (int side : {1, -1})
            EXPECT_FALSE(k::PyramidInHalfSpace(normals, p.code, planes[2], side)) << p.code;
}

TEST(KinematicsPyramids, ThreeSymmetricFamilies) {
    const auto normals = Normals({{45, 0}, {45, 120}, {45, 240}});
    const auto pyramids = k::EnumerateJointPyramids(normals, k::BuildDirectionTable(normals));
    ASSERT_EQ(pyramids.size(), 8u);
    struct Case {
        const char* code;
        int sliding;
    };
    const Case cases[] = {{"000", -1}, {"100", 23}, {"010", 13}, {"110", 3},
                          {"001", 12}, {"101", 2},  {"011", 1},  {"111", 0}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(pyramids[i].code, cases[i].code);
        EXPECT_EQ(pyramids[i].status, k::PyramidStatus::Shown) << cases[i].code;
        EXPECT_EQ(pyramids[i].slidingCode, cases[i].sliding) << cases[i].code;
        EXPECT_EQ(pyramids[i].cornerCount, 3) << cases[i].code;
    }
    // "000" is the upward cone: its corner sum is vertical, nudged, and labelled near the centre.
    EXPECT_LT(std::hypot(pyramids[0].labelPoint.x, pyramids[0].labelPoint.y), 1e-4);
    // With a horizontal roof face the downward cone "111" falls out through the roof (its lower side).
    const k::Vec3 roof = k::PlaneNormal({0.015, 0});
    EXPECT_TRUE(k::PyramidInHalfSpace(normals, "111", roof, -1));
    EXPECT_FALSE(k::PyramidInHalfSpace(normals, "111", roof, 1));
    EXPECT_TRUE(k::PyramidInHalfSpace(normals, "000", roof, 1));
    EXPECT_FALSE(k::PyramidInHalfSpace(normals, "011", roof, -1));
    const auto listing = k::ListShownPyramids(pyramids);
    EXPECT_EQ(listing.list.size(), 8u);
}

TEST(KinematicsPyramids, ThreeUnequalFamilies) {
    // Dips 30, 70, 50 towards 100, 200, 320. Down-dip rows lie 90 - dip from the vertical; the
    // lines 12, 13, 23 lie 61.722, 75.214, 50.978 degrees from it (acos |n_i x n_j|_z). The
    // steepest direction of every pyramid was found apart by dense sampling of the sphere.
    const auto normals = Normals({{30, 100}, {70, 200}, {50, 320}});
    const auto table = k::BuildDirectionTable(normals);
    struct Row {
        int code;
        double angle;
    };
    const Row rows[] = {{0, 0}, {2, 20}, {3, 40}, {23, 50.978441}, {1, 60}, {12, 61.722222}, {13, 75.214316}};
    ASSERT_EQ(table.size(), 7u);
    for (std::size_t r = 0; r < 7; ++r) {
        EXPECT_EQ(table[r].code, rows[r].code) << r;
        EXPECT_NEAR(table[r].angle, rows[r].angle, 1e-3) << r;
    }
    const auto pyramids = k::EnumerateJointPyramids(normals, table);
    ASSERT_EQ(pyramids.size(), 8u);
    const std::pair<const char*, int> cases[] = {{"000", -1}, {"100", 23}, {"010", 13}, {"110", 3},
                                                 {"001", 12}, {"101", 2},  {"011", 1},  {"111", 0}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(pyramids[i].code, cases[i].first);
        EXPECT_EQ(pyramids[i].status, k::PyramidStatus::Shown) << cases[i].first;
        EXPECT_EQ(pyramids[i].slidingCode, cases[i].second) << cases[i].first;
    }
}

TEST(KinematicsPyramids, SteepFamiliesListTheNarrowDownwardConeAtTheEdge) {
    // Three families dipping 80 towards 0, 120 and 240. Two of them meet in a line of plunge
    // atan(tan 80 cos 60) = 70.57 degrees, so the downward cone "111" spans at most 19.4 degrees
    // from straight down: its highest direction (z = -0.9431) lies below z_lim = -0.9149 and the
    // cone lies beyond the drawn area. It is the free-fall block of a roof: listed, with its code
    // at radius 4.5 toward its highest direction. The other seven pyramids reach the diagram.
    const auto normals = Normals({{80, 0}, {80, 120}, {80, 240}});
    const auto pyramids = k::EnumerateJointPyramids(normals, k::BuildDirectionTable(normals));
    ASSERT_EQ(pyramids.size(), 8u);
    struct Case {
        const char* code;
        k::PyramidStatus status;
        int sliding;
    };
    const Case cases[] = {{"000", k::PyramidStatus::Shown, -1}, {"100", k::PyramidStatus::Shown, 23},
                          {"010", k::PyramidStatus::Shown, 13}, {"110", k::PyramidStatus::Shown, 3},
                          {"001", k::PyramidStatus::Shown, 12}, {"101", k::PyramidStatus::Shown, 2},
                          {"011", k::PyramidStatus::Shown, 1},  {"111", k::PyramidStatus::BeyondArea, 0}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(pyramids[i].code, cases[i].code);
        EXPECT_EQ(pyramids[i].status, cases[i].status) << cases[i].code;
        EXPECT_EQ(pyramids[i].slidingCode, cases[i].sliding) << cases[i].code;
    }
    const double plunge = std::atan(0.5 * std::tan(80 * kDeg));
    EXPECT_NEAR(pyramids[7].highest.z, -std::sin(plunge), 1e-9);
    // Its highest direction is one of its three edges, which lie towards 60, 180 and 300 degrees
    // (clockwise from north); the code stands 4.5 units from the centre in that direction.
    const k::Vec3& h = pyramids[7].highest;
    const double azimuth = std::fmod(std::atan2(h.x, h.y) / kDeg + 360.0, 360.0);
    EXPECT_NEAR(std::fmod(azimuth + 60.0, 120.0), 0.0, 1e-6) << azimuth;
    ExpectPoint(pyramids[7].labelPoint, 4.5 * std::sin(azimuth * kDeg), 4.5 * std::cos(azimuth * kDeg), 1e-9);
    // "011" slides down the dip of family 1 (north, plunge 80), steeper than either of its lines.
    ExpectVec(pyramids[6].slidingDirection, 0, std::cos(80 * kDeg), -std::sin(80 * kDeg), 1e-12);
    const auto listing = k::ListShownPyramids(pyramids);
    ASSERT_EQ(listing.list.size(), 8u);
    EXPECT_EQ(listing.list.back().code, "111");
    EXPECT_EQ(listing.list.back().slidingCode, 0);
    EXPECT_TRUE(listing.list.back().beyondArea);
    EXPECT_FALSE(listing.list.front().beyondArea);
    // Typed with the roof's face digit, the free-fall block is accepted.
    const k::CodePlanes planes{normals[0], normals[1], normals[2], k::UpwardNormal({0, 0})};
    auto list = listing.list;
    k::SetFaceDigits(list, planes);
    const k::CodeJudgement j = k::JudgePyramidCode("1110", list, 3, &planes);
    EXPECT_EQ(j.verdict, k::CodeVerdict::Accepted);
    EXPECT_EQ(j.slidingCode, 0);
}

// A pyramid whose only direction is straight down has no azimuth: its code goes east.
TEST(KinematicsPyramids, StraightDownPyramidIsLabelledEast) {
    // Every marked row of the pyramid is straight down.
    const std::vector<k::Direction> table{{{0, 0, -1}, 0, 0.0}, {{0, 0, -1}, 12, 0.0}};
    const k::JointPyramid p = k::LocateJointPyramid("11", table, {1, 1}, 2);
    EXPECT_EQ(p.status, k::PyramidStatus::BeyondArea);
    EXPECT_EQ(p.slidingCode, 0);
    ExpectPoint(p.labelPoint, 4.5, 0, 1e-12);
    EXPECT_TRUE(k::IsListed(p));
}

TEST(KinematicsPyramids, NoFamilyListsNothing) {
    const auto pyramids = k::EnumerateJointPyramids({}, k::BuildDirectionTable({}));
    ASSERT_EQ(pyramids.size(), 1u);
    EXPECT_EQ(pyramids[0].code, "");
    EXPECT_EQ(pyramids[0].status, k::PyramidStatus::BeyondArea);
    // A code of no family names no block pyramid.
    EXPECT_FALSE(k::IsListed(pyramids[0]));
    EXPECT_TRUE(k::ListShownPyramids(pyramids).list.empty());
}

TEST(KinematicsPyramids, VerticalFamilyNeverStopsFreeFall) {
    const auto normals = Normals({{90, 30}});
    const auto pyramids = k::EnumerateJointPyramids(normals, k::BuildDirectionTable(normals));
    for (const auto& p : pyramids)
        EXPECT_EQ(p.slidingCode, 0) << p.code;
}

TEST(KinematicsPyramids, CoincidingHorizontalPairCountsInsideEveryPyramid) {
    const std::vector<k::Vec3> normals{{0, 0, 1}, {0, 0, 1}, k::PlaneNormal({40, 200})};
    const auto pyramids = k::EnumerateJointPyramids(normals, k::BuildDirectionTable(normals));
    for (const auto& p : pyramids)
        if (p.status == k::PyramidStatus::Shown) {
            EXPECT_NE(p.slidingCode, -1) << p.code;
        }
}

TEST(KinematicsPyramids, ManyFamiliesOverflowNoList) {
    // M families in general position have M(M - 1) + 2 non-empty pyramids: 58 for 8, 112 for 11.
    struct Case {
        int families;
        std::size_t nonEmpty;
        std::size_t atLeastShown;
    };
    for (const Case& c : {Case{8, 58, 51}, Case{11, 112, 101}}) {
        std::vector<k::PlaneOrientation> planes;
        for (int i = 0; i < c.families; ++i)
            planes.push_back({25.0 + 5.5 * i, 43.0 * i + 5.0});
        const auto normals = Normals(planes);
        const auto pyramids = k::EnumerateJointPyramids(normals, k::BuildDirectionTable(normals));
        ASSERT_EQ(pyramids.size(), std::size_t{1} << c.families);
        std::size_t nonEmpty = 0;
        for (const auto& p : pyramids)
            nonEmpty += p.status != k::PyramidStatus::Empty ? 1 : 0;
        EXPECT_EQ(nonEmpty, c.nonEmpty);
        const auto listing = k::ListShownPyramids(pyramids);
        EXPECT_EQ(listing.list.size(), listing.labels.size());
        EXPECT_GE(listing.list.size(), c.atLeastShown);
    }
}

TEST(KinematicsPyramids, SlidingCodeLabelOfTheKinematicPage) {
    // "13" is written half of 0.2 units left and half of 0.1 down of its label point.
    const k::Point2 p = k::LabelLowerLeft({1.0, 2.0}, 2);
    EXPECT_NEAR(p.x, 0.9, 1e-15);
    EXPECT_NEAR(p.y, 1.95, 1e-15);
    EXPECT_TRUE(k::EnumerateJointPyramids(std::vector<k::Vec3>(21, {0, 0, 1}), {}).empty());
}

TEST(KinematicsPyramids, VisibilityLimit) {
    EXPECT_NEAR(k::VisibilityLimit(), -21.5 / 23.5, 1e-15);
    // A direction at z_lim projects on the radius R0 sqrt(0.9).
    const double z = k::VisibilityLimit();
    const k::Point2 p = k::Project({std::sqrt(1 - z * z), 0, z});
    EXPECT_NEAR(p.x, 5.0 * std::sqrt(0.9), 1e-12);
}

// ---- great circles and plane numbers ------------------------------------------------------

TEST(KinematicsDrawing, GreatCircleClosedForms) {
    struct Case {
        double dip, dipDirection;
    };
    for (const Case& c : {Case{30, 90}, Case{10, 200}, Case{78.4, 315}, Case{0.015, 45}}) {
        const k::Vec3 n = k::PlaneNormal({c.dip, c.dipDirection});
        const k::Circle circle = k::GreatCircle(n);
        EXPECT_NEAR(circle.radius, 1.0 / std::cos(c.dip * kDeg), 1e-12);
        EXPECT_NEAR(std::hypot(circle.centre.x, circle.centre.y), std::tan(c.dip * kDeg), 1e-12);
        // The images of the plane's own directions lie on it (strike and down-dip).
        for (const k::Vec3& v : {k::DownDipDirection(n), k::NormalisedCrossProduct(n, {0, 0, 1})}) {
            const k::Point2 p = k::Project(v);
            EXPECT_NEAR(std::hypot(p.x - circle.centre.x, p.y - circle.centre.y), circle.radius, 1e-9);
        }
    }
}

TEST(KinematicsDrawing, WholeCircleAndArc) {
    auto path = k::GreatCirclePoints(k::PlaneNormal({30, 90}));
    EXPECT_TRUE(path.whole);
    ASSERT_EQ(path.points.size(), 90u);
    ExpectPoint(path.start, 0.577350 + 1.154701, 0, 1e-6);
    ExpectPoint(path.points[89], path.start.x, path.start.y, 1e-12);
    ExpectPoint(path.points[0], 0.577350269 + 1.154700538 * std::cos(4 * kDeg),
                1.154700538 * std::sin(4 * kDeg));

    path = k::GreatCirclePoints(k::PlaneNormal({80, 90}));
    EXPECT_FALSE(path.whole);
    ASSERT_EQ(path.points.size(), 180u);
    ExpectPoint(path.points[89], -0.087489, 0, 1e-5); // middle: the point nearest the origin
    // The arc has length 2 pi R0 on the circle of radius 5.758770.
    const double r = 1.0 / std::cos(80 * kDeg);
    double length = std::hypot(path.points[0].x - path.start.x, path.points[0].y - path.start.y);
    for (std::size_t i = 1; i < path.points.size(); ++i)
        length +=
            std::hypot(path.points[i].x - path.points[i - 1].x, path.points[i].y - path.points[i - 1].y);
    EXPECT_NEAR(r, 5.758770, 1e-6);
    const double step = 2.0 * 5.0 / r * kDeg; // 180 chords of this angle span 2 pi R0 along the arc
    EXPECT_NEAR(length, 180 * 2 * r * std::sin(step / 2), 1e-9);
    EXPECT_NEAR(180 * step * r, 2 * std::numbers::pi * 5.0, 1e-9);

    // R exactly 5 still gives a whole circle; dip 78.5 an arc.
    EXPECT_TRUE(k::GreatCirclePoints({std::sqrt(1 - 0.04), 0, 0.2}).whole);
    EXPECT_FALSE(k::GreatCirclePoints(k::PlaneNormal({78.5, 10})).whole);
    // An arc towards the north-west keeps its middle nearest the origin too.
    const k::Vec3 n = k::PlaneNormal({85, 300});
    path = k::GreatCirclePoints(n);
    const k::Circle c = k::GreatCircle(n);
    const double nearest = c.radius - std::hypot(c.centre.x, c.centre.y);
    EXPECT_NEAR(std::hypot(path.points[89].x, path.points[89].y), nearest, 1e-3);
}

TEST(KinematicsDrawing, PlaneNumbers) {
    auto place = k::PlacePlaneNumber(k::PlaneNormal({30, 90}), 1);
    ExpectPoint(place.tickStart, 1.732051, 0);
    ExpectPoint(place.tickEnd, 1.632051, 0);
    ExpectPoint(place.textAt, 1.482051, -0.05);
    ExpectPoint(place.boxLow, 1.432051, -0.1);
    ExpectPoint(place.boxHigh, 1.632051, 0.1);
    EXPECT_EQ(place.text, "1");

    // Dip 80 east: the down-dip image lies beyond 6.25, the number goes to the up-dip image.
    place = k::PlacePlaneNumber(k::PlaneNormal({80, 90}), 12);
    ExpectPoint(place.tickStart, -0.087489, 0);
    ExpectPoint(place.tickEnd, 0.012511, 0);
    EXPECT_EQ(place.text, "12");
    ExpectPoint(place.textAt, -0.087489 + 0.2 - 0.1, -0.05);

    // Horizontal family: number just outside the reference circle in the dip direction.
    place = k::PlacePlaneNumber(k::PlaneNormal({0.015, 0}), 3);
    EXPECT_NEAR(place.tickStart.x, 0.0, 1e-9);
    EXPECT_NEAR(place.tickStart.y, 1.00026, 1e-5);
}

// ---- the typed code -------------------------------------------------------------------------

TEST(KinematicsCode, JudgingTypedCodes) {
    // Three families: "010" slides on family 2 and its blocks lie in the rock with the face digit
    // "0", "110" is not removable, the blocks of "011" lie in the rock with the face digit "1";
    // "001" lies on both sides of the face.
    const std::vector<k::PyramidListEntry> list{{"010", 2, '0'}, {"110", -1}, {"011", 23, '1'}, {"001", 1}};
    struct Case {
        const char* typed;
        k::CodeVerdict verdict;
        const char* code;
        int sliding;
        char faceDigit; // the pyramid's own face digit told with WrongFace
    };
    const Case cases[] = {
        {"0100", k::CodeVerdict::Accepted, "0100", 2, 0},
        {"  0100  ", k::CodeVerdict::Accepted, "0100", 2, 0},
        {"0101", k::CodeVerdict::WrongFace, "0101", 2, '0'},
        {"0102", k::CodeVerdict::WrongFace, "0102", 2, '0'}, // the maps read a "2" as a "0"
        {"0111", k::CodeVerdict::Accepted, "0111", 23, 0},
        {"0110", k::CodeVerdict::WrongFace, "0110", 23, '1'}, // its blocks would lie outside the rock
        {"0112", k::CodeVerdict::WrongFace, "0112", 23, '1'},
        {"0010", k::CodeVerdict::CrossesFace, "0010", 1, 0}, // no face digit makes a block of it
        {"0011", k::CodeVerdict::CrossesFace, "0011", 1, 0},
        {"010", k::CodeVerdict::Malformed, "010", 0, 0},     // no face digit
        {"01010", k::CodeVerdict::Malformed, "01010", 0, 0}, // one digit too many
        {"0113", k::CodeVerdict::Malformed, "0113", 0, 0},   // a digit other than 0, 1, 2
        {"011 1", k::CodeVerdict::Malformed, "011 1", 0, 0}, // a blank inside
        {"0x01", k::CodeVerdict::Malformed, "0x01", 0, 0},
        {"01", k::CodeVerdict::Malformed, "01", 0, 0},
        {"2", k::CodeVerdict::Malformed, "2", 0, 0}, // a "2" alone is no code of three families
        {"0 10", k::CodeVerdict::Malformed, "0 10", 0, 0},
        {"1100", k::CodeVerdict::NotRemovable, "1100", -1, 0},
        {"0001", k::CodeVerdict::NoMatch, "0001", 0, 0}, // well formed, not listed
        {"1112", k::CodeVerdict::NoMatch, "1112", 0, 0},
        {"0121", k::CodeVerdict::Accepted, "0121", 0, 0}, // a "2" without the planes: taken as it stands
        {"2220", k::CodeVerdict::Accepted, "2220", 0, 0},
        {"", k::CodeVerdict::Empty, "", 0, 0},
        {"    ", k::CodeVerdict::Empty, "", 0, 0},
    };
    for (const Case& c : cases) {
        const k::CodeJudgement j = k::JudgePyramidCode(c.typed, list, 3);
        EXPECT_EQ(j.verdict, c.verdict) << '"' << c.typed << '"';
        EXPECT_EQ(j.faceDigit, c.verdict == k::CodeVerdict::WrongFace ? c.faceDigit : '\0') << c.typed;
        EXPECT_EQ(j.code, c.code) << '"' << c.typed << '"';
        if (c.verdict == k::CodeVerdict::Accepted || c.verdict == k::CodeVerdict::Empty ||
            c.verdict == k::CodeVerdict::NotRemovable) {
            EXPECT_EQ(j.slidingCode, c.sliding) << c.typed;
        }
    }
    EXPECT_EQ(k::JudgePyramidCode("0101", {}, 3).verdict, k::CodeVerdict::NoMatch);
    EXPECT_EQ(k::JudgePyramidCode("0121", {}, 3).verdict, k::CodeVerdict::Accepted);
    // Without a family no code can be run; only the empty code ends the dialog.
    EXPECT_EQ(k::JudgePyramidCode("0", {{"", 0}}, 0).verdict, k::CodeVerdict::Malformed);
    EXPECT_EQ(k::JudgePyramidCode("", {}, 0).verdict, k::CodeVerdict::Empty);
}

// Codes holding a "2" judged on the planes they keep, and codes the list does not hold told
// apart when their pyramid is empty: the three axis planes and the plane x + y + z = 0 as
// families, the face horizontal (upward normal z).
TEST(KinematicsCode, CodesHoldingATwoJudgedOnTheirPlanes) {
    const double r = 1 / std::sqrt(3.0);
    const k::CodePlanes planes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r, r, r}, {0, 0, 1}};
    struct Case {
        const char* typed;
        k::CodeVerdict verdict;
        char faceDigit;
    };
    const Case cases[] = {
        // x >= 0, y >= 0, x + y + z <= 0: only downward directions, below the face; rock above.
        {"00210", k::CodeVerdict::Accepted, 0},
        {"00211", k::CodeVerdict::WrongFace, '0'},
        {"00212", k::CodeVerdict::WrongFace, '0'},
        // x >= 0, y <= 0 leaves a wedge around the vertical: on both sides of the face.
        {"01220", k::CodeVerdict::CrossesFace, 0},
        {"01221", k::CodeVerdict::CrossesFace, 0},
        {"22220", k::CodeVerdict::CrossesFace, 0}, // no plane: every direction
        // x, y, z >= 0 and x + y + z <= 0: only the origin, no pyramid at all: told as empty.
        {"00011", k::CodeVerdict::EmptyPyramid, 0},
        {"00010", k::CodeVerdict::EmptyPyramid, 0},
        // x, y >= 0, z <= 0, x + y + z >= 0 holds (1, 1, -1): not empty, only not in the (empty) list.
        {"00110", k::CodeVerdict::NoMatch, 0},
    };
    for (const Case& c : cases) {
        const k::CodeJudgement j = k::JudgePyramidCode(c.typed, {}, 4, &planes);
        EXPECT_EQ(j.verdict, c.verdict) << c.typed;
        EXPECT_EQ(j.faceDigit, c.verdict == k::CodeVerdict::WrongFace ? c.faceDigit : '\0') << c.typed;
        if (c.verdict == k::CodeVerdict::Accepted) {
            EXPECT_EQ(j.slidingCode, 0);
        }
    }
    EXPECT_TRUE(k::PyramidHasInterior({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "011"));
    EXPECT_FALSE(k::PyramidHasInterior({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r, r, r}}, "0001"));
    EXPECT_FALSE(k::PyramidHasInterior({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r, r, r}}, "1110"));
    EXPECT_TRUE(k::PyramidHasInterior({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r, r, r}}, "0011"));
}

// A face is vertical, or horizontal, when its dip is 90, or 0, to the seven decimals of B.PAR.
TEST(KinematicsCode, FaceAttitudeAtTheDipsSevenDecimals) {
    const struct {
        double dip;
        k::FaceAttitude attitude;
    } cases[] = {
        {90, k::FaceAttitude::Vertical},         {89.99999996, k::FaceAttitude::Vertical},
        {89.9999999, k::FaceAttitude::Inclined}, {60, k::FaceAttitude::Inclined},
        {0.0000001, k::FaceAttitude::Inclined},  {0.00000004, k::FaceAttitude::Horizontal},
        {0, k::FaceAttitude::Horizontal},
    };
    for (const auto& c : cases)
        for (const double direction : {0.0, 45.0, 90.0, 180.0, 270.0, 359.9999999}) {
            const double d = c.dip * std::numbers::pi / 180, a = direction * std::numbers::pi / 180;
            const k::Vec3 normal{std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
            EXPECT_EQ(k::FaceAttitudeOf(normal), c.attitude) << c.dip << " " << direction;
        }
}

// Under a horizontal roof (dip exactly 0), families 1 and 2 (dip 70 towards east and west, tilted
// about the east axis) meet in a line plunging north by e, an edge of the pyramid "111" below
// them and below family 3 (dip 50 towards south). The roof makes a finite block of "111" only
// when that edge lies below it: touching the roof along the line (e = 0) leaves the block
// infinite with either face digit, as does a line rising north.
TEST(KinematicsCode, PyramidTouchingTheRoofAlongALineMakesNoBlock) {
    struct Case {
        double e; // degrees
        k::CodeVerdict rockAbove, rockBelow;
        char faceDigit;
    };
    const Case cases[] = {
        {0.0, k::CodeVerdict::CrossesFace, k::CodeVerdict::CrossesFace, '\0'},
        {-0.005, k::CodeVerdict::CrossesFace, k::CodeVerdict::CrossesFace, '\0'},
        {0.005, k::CodeVerdict::Accepted, k::CodeVerdict::WrongFace, '0'},
        {5.0, k::CodeVerdict::Accepted, k::CodeVerdict::WrongFace, '0'},
    };
    for (const Case& c : cases) {
        const double e = c.e * kDeg;
        const double s70 = std::sin(70 * kDeg), c70 = std::cos(70 * kDeg);
        const k::CodePlanes planes{{s70, c70 * std::sin(e), c70 * std::cos(e)},
                                   {-s70, c70 * std::sin(e), c70 * std::cos(e)},
                                   k::UpwardNormal({50, 180}),
                                   k::UpwardNormal({0, 0})};
        const std::vector<k::Vec3> families(planes.begin(), planes.end() - 1);
        auto list = k::ListShownPyramids(k::EnumerateJointPyramids(families, k::BuildDirectionTable(families))).list;
        k::SetFaceDigits(list, planes);
        const auto entry =
            std::find_if(list.begin(), list.end(), [](const k::PyramidListEntry& x) { return x.code == "111"; });
        ASSERT_NE(entry, list.end()) << c.e;
        EXPECT_EQ(entry->slidingCode, 0) << c.e;
        EXPECT_EQ(entry->faceDigit, c.faceDigit) << c.e;
        EXPECT_EQ(k::JudgePyramidCode("1110", list, 3, &planes).verdict, c.rockAbove) << c.e;
        EXPECT_EQ(k::JudgePyramidCode("1111", list, 3, &planes).verdict, c.rockBelow) << c.e;
        EXPECT_EQ(k::BlockIsFinite(planes, "1110"), c.rockAbove == k::CodeVerdict::Accepted) << c.e;
        // Family 3 alone with the roof: a wedge along the line, never finite.
        EXPECT_FALSE(k::BlockIsFinite(planes, "2210")) << c.e;
    }
    // No plane, one plane, two planes: never a finite block; the three axis planes: finite.
    EXPECT_FALSE(k::BlockIsFinite({}, ""));
    EXPECT_FALSE(k::BlockIsFinite({{0, 0, 1}}, "1"));
    EXPECT_FALSE(k::BlockIsFinite({{0, 0, 1}, {0, 0, 1}}, "01"));
    EXPECT_FALSE(k::BlockIsFinite({{1, 0, 0}, {0, 0, 1}}, "01"));
    EXPECT_TRUE(k::BlockIsFinite({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}},
                                 "0001"));
    EXPECT_FALSE(k::BlockIsFinite({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "011"));
}

TEST(KinematicsCode, RunnableCodeForm) {
    EXPECT_TRUE(k::IsRunnableCodeForm("01", 1));
    EXPECT_TRUE(k::IsRunnableCodeForm("2", 0) == false);
    EXPECT_TRUE(k::IsRunnableCodeForm(std::string(20, '1') + "0", 20));
    EXPECT_FALSE(k::IsRunnableCodeForm(std::string(20, '1'), 20));
    EXPECT_FALSE(k::IsRunnableCodeForm("0130", 3));
    EXPECT_FALSE(k::IsRunnableCodeForm("", 3));
}
