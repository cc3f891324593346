/*
 * Checks the polygon helpers against small hand-built rings, each closed by repeating its first
 * corner at the end. PolygonArea gets a signed area against a given normal, OrderPolygonVertices
 * rewrites a ring in place and reports success, and FacePrismVolume gives a signed volume under a
 * face. The tests pin down the sign conventions and the degenerate cases.
 */
#include "blocks/geometry/polygon.h"

#include <cmath>

#include <gtest/gtest.h>

namespace orvelt::geometry {
namespace {

// Only the calls under test take this tolerance; the expected values are compared to 1E-12 on
// their own.
constexpr double tol = kBlksafeTolerance;

TEST(PolygonArea, UnitSquareSignFollowsTurningAndNormal) {
    const std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    const std::vector<Vector3> reversed{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    // The ring turns counter-clockwise about +z and gives -1, so the sign is negative for
    // counter-clockwise turning about the normal; flipping either the normal or the order flips
    // it.
    EXPECT_NEAR(PolygonArea(square, {0, 0, 1}, tol), -1.0, 1E-12);
    EXPECT_NEAR(PolygonArea(square, {0, 0, -1}, tol), 1.0, 1E-12);
    EXPECT_NEAR(PolygonArea(reversed, {0, 0, 1}, tol), 1.0, 1E-12);
    EXPECT_NEAR(PolygonArea(reversed, {0, 0, -1}, tol), -1.0, 1E-12);
    // An extra corner in the middle of a side changes nothing.
    const std::vector<Vector3> extra{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    EXPECT_NEAR(PolygonArea(extra, {0, 0, 1}, tol), -1.0, 1E-12);
    // A ring that goes out and straight back encloses nothing and must give exactly zero.
    EXPECT_EQ(PolygonArea({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 0, 1}, tol), 0.0);
}

TEST(PolygonArea, TiltedTriangle) {
    // Right triangle of legs 3 and 4 in the plane x + z = 0, area 6 in space.
    const double s = std::sqrt(0.5);
    const std::vector<Vector3> tri{{0, 0, 0}, {3 * s, 0, -3 * s}, {0, 4, 0}, {0, 0, 0}};
    const Vector3 n{s, 0, s};
    // Only the size is checked: half the cross product of legs 3 and 4 is 6.
    EXPECT_NEAR(std::fabs(PolygonArea(tri, n, tol)), 6.0, 1E-9);
}

TEST(OrderPolygonVertices, SelfCrossingQuadrilateral) {
    std::vector<Vector3> V{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    // The diagonals (0,0)-(1,1) and (1,0)-(0,1) cross at (0.5,0.5), which the expected ring holds
    // twice, once for each half.
    EXPECT_TRUE(OrderPolygonVertices(V, tol));
    const std::vector<Vector3> expected{{0, 0, 0},     {0.5, 0.5, 0}, {1, 0, 0}, {1, 1, 0},
                                        {0.5, 0.5, 0}, {0, 1, 0},     {0, 0, 0}};
    ASSERT_EQ(V.size(), expected.size());
    for (std::size_t k = 0; k < V.size(); ++k) {
        EXPECT_TRUE(PointsCoincide(V[k], expected[k], 1E-12)) << k;
    }
}

TEST(OrderPolygonVertices, ConvexAndCollinearCornersStay) {
    const std::vector<Vector3> convex{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {0, 0, 0}};
    std::vector<Vector3> V = convex;
    EXPECT_TRUE(OrderPolygonVertices(V, tol));
    // Compared exactly: neither the convex ring nor the middle corner of the straight side may be
    // moved.
    EXPECT_EQ(V, convex);
    const std::vector<Vector3> collinear{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    V = collinear;
    EXPECT_TRUE(OrderPolygonVertices(V, tol));
    EXPECT_EQ(V, collinear);
}

TEST(OrderPolygonVertices, StopsAtTheTableSize) {
    std::vector<Vector3> V{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    // The ordered ring needs 7 entries, so a limit of 6 must make the call report failure.
    EXPECT_FALSE(OrderPolygonVertices(V, tol, 6));
}

TEST(FacePrismVolume, HandValues) {
    const std::vector<Vector3> clockwise{{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}, {0, 0, 2}};
    const std::vector<Vector3> anticlockwise{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0, 0, 2}};
    // Unit square at height 2: area 1 times height 2, positive when the ring turns clockwise seen
    // from above.
    EXPECT_NEAR(FacePrismVolume(clockwise), 2.0, 1E-12);
    EXPECT_NEAR(FacePrismVolume(anticlockwise), -2.0, 1E-12);
    // Starting elsewhere than the lowest corner gives the same volume.
    const std::vector<Vector3> rotated{{1, 1, 2}, {1, 0, 2}, {0, 0, 2}, {0, 1, 2}, {1, 1, 2}};
    EXPECT_NEAR(FacePrismVolume(rotated), 2.0, 1E-12);
    const std::vector<Vector3> vertical{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}};
    // A vertical face covers no area from above, so its volume is zero.
    EXPECT_EQ(FacePrismVolume(vertical), 0.0);
    // Heights 0, 0 and 3 over a right triangle of legs 1: area 0.5 times mean height 1.
    const std::vector<Vector3> sloped{{0, 0, 0}, {1, 0, 0}, {0, 1, 3}, {0, 0, 0}};
    EXPECT_NEAR(std::fabs(FacePrismVolume(sloped)), 0.5, 1E-12);
    EXPECT_EQ(FacePrismVolume({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}), 0.0);
}

TEST(FacePrismVolume, FacesOfATetrahedronSumToItsVolume) {
    // Tetrahedron (0,0,1), (1,0,1), (0,1,1), (0,0,2): volume 1/6. Faces turn clockwise seen from
    // outside, so the top one adds (2/3), the bottom one subtracts (1/2), the vertical ones give 0.
    const Vector3 a{0, 0, 1}, b{1, 0, 1}, c{0, 1, 1}, d{0, 0, 2};
    const std::vector<std::vector<Vector3>> faces{{a, b, c, a}, {a, d, b, a}, {a, c, d, a}, {b, d, c, b}};
    double total = 0.0;
    for (const auto& f : faces) {
        total += FacePrismVolume(f);
    }
    EXPECT_NEAR(total, 1.0 / 6.0, 1E-12);
}

} // namespace
} // namespace orvelt::geometry
