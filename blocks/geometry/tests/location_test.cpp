#include "blocks/geometry/location.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "blocks/geometry/tests/geometry_fixtures.h"

namespace orvelt::geometry {
namespace {

using testing::MakeBox;
using testing::MakeFace;
using testing::UnitCube;

constexpr double tol = kBlkgeomTolerance;
const double deg = Pi() / 180.0;

TEST(PolygonUnitNormal, WholePolygonNotTheFirstCorners) {
    // Collinear first corners and a sliver first triangle leave the normal of the whole square.
    const std::vector<Vector3> collinear{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    EXPECT_TRUE(PointsCoincide(PolygonUnitNormal(collinear), {0, 0, 1}, 1E-12));
    const std::vector<Vector3> sliver{{0, 0, 5}, {1, 0, 5}, {1, 1E-9, 5}, {1, 1, 5}, {0, 1, 5}, {0, 0, 5}};
    EXPECT_TRUE(PointsCoincide(PolygonUnitNormal(sliver), {0, 0, 1}, 1E-12));
    const std::vector<Vector3> clockwise{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    EXPECT_TRUE(PointsCoincide(PolygonUnitNormal(clockwise), {0, 0, -1}, 1E-12));
    const std::vector<Vector3> line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}};
    EXPECT_EQ(PolygonUnitNormal(line), kZeroVector);
}

struct FaceCase {
    const char* name;
    Vector3 point;
    bool in;
};

TEST(PointInFace, SquareVerticesEdgesInsideOutside) {
    const BlockFace square = MakeFace({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0.5, 0.5, -1});
    const FaceCase cases[] = {
        {"vertex", {1, 1, 0}, true},
        {"middle of an edge", {0.5, 0, 0}, true},
        {"edge within the tolerance", {0.5, -0.9E-6, 0}, true},
        {"just outside an edge", {0.5, -2E-6, 0}, false},
        {"inside", {0.3, 0.7, 0}, true},
        {"outside on the extension of an edge", {1.5, 0, 0}, false},
        {"outside beyond a corner", {1.2, 1.2, 0}, false},
        {"outside in line with a vertex", {0.0, 1.5, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointInFace(c.point, square, tol), c.in) << c.name;
    }
}

TEST(PointInFace, VerticalFacesAtGeneralAzimuths) {
    // A 2 x 3 rectangle standing on end, turned to many azimuths (normal horizontal, with rounding
    // noise in its z), far from the origin.
    for (double az : {0.0, 17.0, 45.0, 90.0, 123.4, 180.0, 200.0, 270.0, 300.0, 359.9}) {
        const Vector3 base{1000, -2000, 50};
        const Vector3 along{std::cos(az * deg), std::sin(az * deg), 0};
        // The upper corners lie off the vertical by rounding noise, as coordinates of eight decimals do.
        const auto at = [&](double s, double h) {
            return VecAdd(base, VecAdd(VecScale(along, s), {h * 1E-9, -h * 2E-9, h}));
        };
        const Vector3 inner = VecAdd(at(1, 1.5), {-along.y, along.x, 0});
        const BlockFace face = MakeFace({at(0, 0), at(2, 0), at(2, 3), at(0, 3)}, inner);
        EXPECT_GT(std::fabs(face.normal.z), 0.0) << az;
        EXPECT_LT(std::fabs(face.normal.z), 1E-8) << az;
        EXPECT_TRUE(PointInFace(at(1, 1.5), face, tol)) << az;
        EXPECT_TRUE(PointInFace(at(0.01, 2.99), face, tol)) << az;
        EXPECT_TRUE(PointInFace(at(2, 1), face, tol)) << az;
        EXPECT_FALSE(PointInFace(at(2.5, 1.5), face, tol)) << az;
        EXPECT_FALSE(PointInFace(at(1, 3.5), face, tol)) << az;
        EXPECT_FALSE(PointInFace(at(-0.5, -0.5), face, tol)) << az;
    }
}

TEST(PointInFace, VerticalPentagonWithCornersOfEightDecimals) {
    // Corners rounded to eight decimals as the convex-blocks file gives them: the face is vertical
    // within rounding and its outline seen from above is a twisted sliver, not a polygon.
    const auto round8 = [](double v) { return std::nearbyint(v * 1E8) / 1E8; };
    for (double az = 3.0; az < 360.0; az += 7.0) {
        const Vector3 base{123.456789, -98.7654321, 17.5};
        const Vector3 along{std::cos(az * deg), std::sin(az * deg), 0};
        const auto at = [&](double s, double h) {
            return VecAdd(base, VecAdd(VecScale(along, s), {0, 0, h}));
        };
        const auto corner = [&](double s, double h) {
            const Vector3 p = at(s, h);
            return Vector3{round8(p.x), round8(p.y), round8(p.z)};
        };
        const BlockFace face =
            MakeFace({corner(0, 0), corner(2, 0), corner(2.5, 1.5), corner(1, 3), corner(-0.5, 1.5)},
                     VecAdd(at(1, 1.5), {-along.y, along.x, 0}));
        for (const auto& [s, h] : {std::pair{1.0, 1.5}, {0.2, 0.4}, {2.2, 1.2}, {1.0, 2.8}, {-0.3, 1.5}}) {
            EXPECT_TRUE(PointInFace(at(s, h), face, tol)) << az << " " << s << " " << h;
        }
        for (const auto& [s, h] : {std::pair{2.6, 1.5}, {1.0, 3.2}, {-0.2, 0.2}, {2.4, 0.4}}) {
            EXPECT_FALSE(PointInFace(at(s, h), face, tol)) << az << " " << s << " " << h;
        }
    }
}

TEST(PointInFace, CollinearFirstCornersDoNotChangeTheAnswer) {
    // A vertical square in the plane y = 3 whose first three corners lie on one line.
    const BlockFace face = MakeFace({{0, 3, 0}, {0.5, 3, 0}, {1, 3, 0}, {1, 3, 1}, {0, 3, 1}}, {0.5, 0, 0.5});
    EXPECT_TRUE(PointsCoincide(face.normal, {0, 1, 0}, 1E-12));
    EXPECT_TRUE(PointInFace({0.5, 3, 0.5}, face, tol));
    EXPECT_FALSE(PointInFace({1.5, 3, 0.5}, face, tol));
}

TEST(PointStrictlyInsideBlock, CentreFaceAndNearFace) {
    const ConvexBlock cube = UnitCube();
    EXPECT_TRUE(PointStrictlyInsideBlock({0.5, 0.5, 0.5}, cube, tol));
    EXPECT_FALSE(PointStrictlyInsideBlock({0.5, 0.5, 1.0}, cube, tol));
    EXPECT_FALSE(PointStrictlyInsideBlock({0.5, 0.5, 1.0 - 1E-7}, cube, tol));
    EXPECT_TRUE(PointStrictlyInsideBlock({0.5, 0.5, 1.0 - 1E-5}, cube, tol));
    EXPECT_FALSE(PointStrictlyInsideBlock({1.5, 0.5, 0.5}, cube, tol));
}

struct BlockCase {
    const char* name;
    Vector3 point;
    Vector3 a;
    Vector3 b;
    bool in;
};

TEST(PointInBlock, UnitCube) {
    const ConvexBlock cube = UnitCube();
    const BlockCase cases[] = {
        {"centre", {0.5, 0.5, 0.5}, {0, 0.5, 0.5}, {1, 0.5, 0.5}, true},
        {"centre of a face", {0.5, 0.5, 1}, {0, 0.5, 1}, {1, 0.5, 1}, true},
        {"centre of a vertical face", {1, 0.5, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, true},
        {"edge midpoint, section along the edge", {0.5, 0, 0}, {0, 0, 0}, {1, 0, 0}, false},
        {"vertical edge midpoint, section along it", {1, 1, 0.5}, {1, 1, 0}, {1, 1, 1}, false},
        {"edge midpoint, section across the edge", {0.5, 0, 0}, {0.5, -1, -1}, {0.5, 1, 1}, true},
        {"outside", {1.5, 0.5, 0.5}, {1, 0.5, 0.5}, {2, 0.5, 0.5}, false},
        {"above", {0.5, 0.5, 1.5}, {0, 0.5, 1.5}, {1, 0.5, 1.5}, false},
        {"on the plane of a face, outside the face", {1.5, 0.5, 1}, {1, 0.5, 1}, {2, 0.5, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointInBlock(c.point, cube, c.a, c.b, tol), c.in) << c.name;
    }
}

// For a convex block, being inside is being on the inner side of every face plane.
TEST(PointInBlock, VerticalFacesAtGeneralAzimuthsAgreeWithTheHalfSpaces) {
    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(-0.5, 1.5);
    for (double az : {0.0, 10.0, 33.3, 90.0, 135.0, 210.0, 271.0, 333.0}) {
        const Vector3 base{250.0, 125.0, -30.0};
        const ConvexBlock box = MakeBox(base, 2.0, 1.0, 3.0, az * deg, 1E-9);
        int inside = 0;
        for (int n = 0; n < 400; ++n) {
            const double s = unit(random) * 2.0, t = unit(random), h = unit(random) * 3.0;
            const Vector3 P{base.x + s * std::cos(az * deg) - t * std::sin(az * deg),
                            base.y + s * std::sin(az * deg) + t * std::cos(az * deg), base.z + h};
            double worst = -1E30;
            for (const auto& face : box.faces) {
                worst = std::max(worst, SignedDistanceToFace(P, face));
            }
            if (std::fabs(worst) < 1E-4) {
                continue; // too near the surface for the half-space oracle
            }
            const bool expected = worst < 0.0;
            inside += expected ? 1 : 0;
            const Vector3 A = VecSub(P, {0.1, 0.2, 0.3}), B = VecAdd(P, {0.1, 0.2, 0.3});
            EXPECT_EQ(PointInBlock(P, box, A, B, tol), expected) << az << " " << s << " " << t << " " << h;
        }
        EXPECT_GT(inside, 20);
    }
}

TEST(PointInBlock, PointUnderARidgeIsCountedOnce) {
    // A house-shaped prism whose roof ridge lies straight above the point tested.
    const Vector3 centre{0.5, 0.5, 0.5};
    ConvexBlock house;
    house.id = 1;
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    const Vector3 e{0, 0, 1}, f{1, 0, 1}, g{1, 1, 1}, h{0, 1, 1}, r1{0.5, 0, 1.5}, r2{0.5, 1, 1.5};
    house.faces = {MakeFace({a, b, c, d}, centre),     MakeFace({a, b, f, r1, e}, centre),
                   MakeFace({d, c, g, r2, h}, centre), MakeFace({a, d, h, e}, centre),
                   MakeFace({b, c, g, f}, centre),     MakeFace({e, r1, r2, h}, centre),
                   MakeFace({f, r1, r2, g}, centre)};
    for (double z : {0.1, 0.5, 1.2, 1.4}) {
        EXPECT_TRUE(PointInBlock({0.5, 0.37, z}, house, {0.4, 0.37, z}, {0.6, 0.37, z}, tol)) << z;
    }
    EXPECT_FALSE(PointInBlock({0.5, 0.37, 1.6}, house, {0.4, 0.37, 1.6}, {0.6, 0.37, 1.6}, tol));
}

struct LineCase {
    const char* name;
    Vector3 A1, D1, A2, D2;
    double t1, t2;
};

TEST(LineLineIntersection, CrossingLinesWhereverTheOriginLies) {
    const LineCase cases[] = {
        {"x axis and the line through (0,1,0) along y", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, 0, -1},
        {"both in the plane z = 0, through the origin's plane",
         {1, 1, 0},
         {1, 0, 0},
         {2, 0, 0},
         {0, 1, 0},
         1,
         1},
        {"both in the plane x + y + z = 0", {1, -1, 0}, {-1, 2, -1}, {-2, 1, 1}, {1, 0, -1}, 1, 2},
        {"the same moved far away", {1001, -2001, 500}, {-1, 2, -1}, {998, -1999, 501}, {1, 0, -1}, 1, 2},
        {"second line through the origin", {3, -1, 2}, {0, 1, 0}, {0, 0, 0}, {3, 0, 2}, 1, 1},
    };
    for (const auto& c : cases) {
        Vector3 X1, X2;
        double t1 = 99, t2 = 99;
        EXPECT_TRUE(LineLineIntersection(c.A1, c.D1, c.A2, c.D2, X1, X2, t1, t2, tol)) << c.name;
        EXPECT_NEAR(t1, c.t1, 1E-12) << c.name;
        EXPECT_NEAR(t2, c.t2, 1E-12) << c.name;
        EXPECT_TRUE(PointsCoincide(X1, X2, 1E-12)) << c.name;
        EXPECT_TRUE(PointsCoincide(X1, VecAdd(c.A1, VecScale(c.D1, c.t1)), 1E-12)) << c.name;
    }
}

TEST(LineLineIntersection, LinesInAGeneralPlaneThroughTheOrigin) {
    // Both lines in the plane through the origin with normal n, coordinates with rounding: the
    // plane through the origin and one line does not single out a point of the other.
    Vector3 u = VecCross({1.7, -0.3, 0.9}, {1, 0, 0});
    Vector3 v = VecCross({1.7, -0.3, 0.9}, u);
    VecNormalize(u);
    VecNormalize(v);
    const Vector3 X = VecAdd(VecScale(u, 0.37), VecScale(v, 0.59));
    const Vector3 D1 = VecAdd(u, VecScale(v, 0.2));
    const Vector3 D2 = VecSub(v, VecScale(u, 0.4));
    const Vector3 A1 = VecSub(X, VecScale(D1, 1.3));
    const Vector3 A2 = VecAdd(X, VecScale(D2, 0.8));
    Vector3 X1, X2;
    double t1 = 0, t2 = 0;
    ASSERT_TRUE(LineLineIntersection(A1, D1, A2, D2, X1, X2, t1, t2, tol));
    EXPECT_NEAR(t1, 1.3, 1E-12);
    EXPECT_NEAR(t2, -0.8, 1E-12);
    EXPECT_TRUE(PointsCoincide(X1, X, 1E-12));
    EXPECT_TRUE(PointsCoincide(X2, X, 1E-12));
}

TEST(LineLineIntersection, SkewAndParallelLines) {
    Vector3 X1, X2;
    double t1 = 7, t2 = 8;
    EXPECT_TRUE(LineLineIntersection({0, 0, 0}, {1, 0, 0}, {3, 5, 1}, {0, 1, 0}, X1, X2, t1, t2, tol));
    EXPECT_EQ(X1, (Vector3{3, 0, 0}));
    EXPECT_EQ(X2, (Vector3{3, 0, 1}));
    EXPECT_DOUBLE_EQ(t1, 3);
    EXPECT_DOUBLE_EQ(t2, -5);

    t1 = 7, t2 = 8;
    EXPECT_FALSE(LineLineIntersection({0, 0, 0}, {1, 2, 3}, {5, 0, 0}, {-2, -4, -6}, X1, X2, t1, t2, tol));
    EXPECT_EQ(X1, kZeroVector);
    EXPECT_EQ(X2, kOnesVector);
    EXPECT_EQ(t1, 7);
    EXPECT_EQ(t2, 8);
}

TEST(FaceFaceIntersection, CrossingSquaresGiveTheirCommonSegment) {
    const BlockFace flat = MakeFace({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 0, -1});
    const BlockFace upright = MakeFace({{-0.5, 0, -1}, {0.5, 0, -1}, {0.5, 0, 1}, {-0.5, 0, 1}}, {0, 1, 0});
    Vector3 X1, X2;
    FaceFaceIntersection(flat, upright, X1, X2, tol);
    EXPECT_TRUE(PointsCoincide(X1, {-0.5, 0, 0}, 1E-12));
    EXPECT_TRUE(PointsCoincide(X2, {0.5, 0, 0}, 1E-12));
}

TEST(FaceFaceIntersection, VerticalFacesAtAGeneralAzimuth) {
    // Two vertical rectangles crossing in an X about the vertical line through (10, 20): their common
    // segment is that vertical line from z = 1 to z = 2 (the overlap of their heights).
    const double az1 = 31 * deg, az2 = 112 * deg;
    const auto rect = [](double az, double z0, double z1) {
        const Vector3 u{std::cos(az), std::sin(az), 0};
        const Vector3 c{10, 20, 0};
        const Vector3 p = VecSub(c, u), q = VecAdd(c, u);
        return MakeFace({{p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1}},
                        VecAdd(c, Vector3{-u.y, u.x, 0.5 * (z0 + z1)}));
    };
    Vector3 X1, X2;
    FaceFaceIntersection(rect(az1, 0, 2), rect(az2, 1, 3), X1, X2, tol);
    const bool up = X1.z < X2.z;
    EXPECT_TRUE(PointsCoincide(up ? X1 : X2, {10, 20, 1}, 1E-9));
    EXPECT_TRUE(PointsCoincide(up ? X2 : X1, {10, 20, 2}, 1E-9));
}

// Where the faces' edges cross the common line 1.5 tolerances apart (corners computed along
// different paths), the sliver between the two cut points lies in both faces within the
// tolerance; the segment is still the whole stretch the faces share, x = 0 to 2, not the sliver.
TEST(FaceFaceIntersection, CutPointsAHairApartKeepTheWholeStretch) {
    const BlockFace flat = MakeFace({{0, -1, 0}, {4, -1, 0}, {4, 1, 0}, {0, 1, 0}}, {2, 0, -1});
    const BlockFace upright = MakeFace({{1.5 * tol, 0, -1}, {2, 0, -1}, {2, 0, 1}, {1.5 * tol, 0, 1}}, {1, 1, 0});
    for (const bool swapped : {false, true}) {
        Vector3 X1, X2;
        FaceFaceIntersection(swapped ? upright : flat, swapped ? flat : upright, X1, X2, tol);
        const Vector3 low = X1.x < X2.x ? X1 : X2, high = X1.x < X2.x ? X2 : X1;
        EXPECT_NEAR(low.x, 0.0, 2 * tol) << swapped;
        EXPECT_TRUE(PointsCoincide(high, {2, 0, 0}, 1E-12)) << swapped;
    }
}

TEST(FaceFaceIntersection, CutsOfOneCornerApartGiveTheWholeSegment) {
    // The upright face ends 1.5 tol short of the flat face's edges x = 0 and x = 1: at each end the
    // two cuts leave a sliver piece that lies in both faces within tol, beside the common segment.
    const BlockFace flat = MakeFace({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0.5, 0.5, -1});
    const double a = 1.5 * tol, b = 1 - 1.5 * tol;
    const BlockFace upright = MakeFace({{a, 0.5, -1}, {b, 0.5, -1}, {b, 0.5, 1}, {a, 0.5, 1}}, {0.5, 0, 0});
    Vector3 X1, X2;
    FaceFaceIntersection(flat, upright, X1, X2, tol);
    const bool forward = X1.x < X2.x;
    const Vector3 start = forward ? X1 : X2, end = forward ? X2 : X1;
    EXPECT_NEAR(start.x, 0.0, a + 1E-12);
    EXPECT_NEAR(end.x, 1.0, a + 1E-12);
    for (const Vector3& X : {start, end}) {
        EXPECT_NEAR(X.y, 0.5, 1E-12);
        EXPECT_NEAR(X.z, 0.0, 1E-12);
    }
}

TEST(FaceFaceIntersection, NoSegment) {
    const ConvexBlock cube = UnitCube();
    Vector3 X1{5, 5, 5}, X2{6, 6, 6};
    // Parallel planes.
    const BlockFace high = MakeFace({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}, {0.5, 0.5, 1});
    FaceFaceIntersection(cube.faces[4], high, X1, X2, tol);
    EXPECT_EQ(X1, kZeroVector);
    EXPECT_EQ(X2, kZeroVector);
    // Two faces of one cube share an edge but neither reaches through the other's plane.
    X1 = {5, 5, 5};
    FaceFaceIntersection(cube.faces[0], cube.faces[4], X1, X2, tol);
    EXPECT_TRUE(PointsCoincide(X1, X2, tol));
    // Planes that cross but faces far apart.
    const BlockFace away = MakeFace({{5, -1, -1}, {5, 1, -1}, {5, 1, 1}, {5, -1, 1}}, {4, 0, 0});
    const BlockFace flat = MakeFace({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 0, -1});
    FaceFaceIntersection(flat, away, X1, X2, tol);
    EXPECT_TRUE(PointsCoincide(X1, X2, tol));
}

} // namespace
} // namespace orvelt::geometry
