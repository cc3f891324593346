// The side of a trace that a code digit selects, checked in space: for a face and a family, the
// map digit of a code digit and the offset point of an edge along the family's trace must lie in
// the half-space that the kinematic analysis means by that digit ("0": the side into which the
// family's upward normal points; a dip of exactly 90 is taken there as 89.985, so a vertical
// family's "0" is the side of its dip direction).
#include "engines/tracemap/mapcode.h"
#include "engines/tracemap/regions.h"
#include "engines/tracemap/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orvelt::tracemap {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Vec {
    double x, y, z;
};
double Dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec UpwardNormal(double dip, double dipDirection) {
    const double d = dip * kDegree, a = dipDirection * kDegree;
    return {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
}

// Face axes in space: X along the face to the right, Y up the face.
struct FaceAxes {
    Vec x, y;
};
FaceAxes AxesOf(const Orientation& face) {
    const double d = face.dip * kDegree, a = face.dipDirection * kDegree;
    return {{-std::cos(a), std::sin(a), 0.0},
            {-std::cos(d) * std::sin(a), -std::cos(d) * std::cos(a), std::sin(d)}};
}

// +1 when the offset point of an edge of the given length along the family's trace lies in the
// family's upper half-space, -1 in the lower one; 0 when the family leaves no trace on the face.
// Short edges of steep traces must take the same side as long ones.
int SideOfOffsetPoint(int jpcodDigit, const Orientation& family, const Orientation& face, double edgeLength) {
    const FaceAxes axes = AxesOf(face);
    // The trace as drawn: the family plane as read cut with the face plane.
    const Vec t = Cross(UpwardNormal(family.dip, family.dipDirection), Cross(axes.x, axes.y));
    const double tx = Dot(t, axes.x), ty = Dot(t, axes.y);
    const double length = std::hypot(tx, ty);
    if (length < 1E-5)
        return 0;
    const double ux = tx / length, uy = ty / length;
    const double xm = 5.0, ym = 5.0, h = edgeLength / 2;
    const int digit = JpcodToMapcod({jpcodDigit}, {family}, face)[0];
    const Point p = OffsetPointOnCircle(digit, xm - h * ux, ym - h * uy, xm + h * ux, ym + h * uy, xm, ym);
    const Vec w{(p.x - xm) * axes.x.x + (p.y - ym) * axes.y.x, (p.x - xm) * axes.x.y + (p.y - ym) * axes.y.y,
                (p.x - xm) * axes.x.z + (p.y - ym) * axes.y.z};
    // The half-space of the kinematic analysis.
    const double dip = family.dip == 90.0 ? 89.985 : family.dip;
    const double side = Dot(UpwardNormal(dip, family.dipDirection), w);
    return side > 0 ? 1 : (side < 0 ? -1 : 0);
}

TEST(TraceSides, DigitZeroIsTheUpperHalfSpaceOnTheMap) {
    const Orientation faces[] = {{90, 180}, {89.985, 180}, {60, 180}, {60, 30}, {30, 300}};
    const double dips[] = {90, 89.985, 70, 20};
    const double directions[] = {0, 45, 90, 135, 180, 250, 270, 315};
    for (const Orientation& face : faces)
        for (double dip : dips)
            for (double direction : directions)
                for (double edge : {0.02, 0.2, 2.0, 20.0}) {
                    const Orientation family{dip, direction};
                    const int upper = SideOfOffsetPoint(0, family, face, edge);
                    if (upper == 0)
                        continue; // parallel to the face: no trace
                    const std::string what = "face " + std::to_string(face.dip) + "/" +
                                             std::to_string(face.dipDirection) + " family " +
                                             std::to_string(dip) + "/" + std::to_string(direction) +
                                             " edge " + std::to_string(edge);
                    EXPECT_EQ(upper, 1) << what << ": digit 0";
                    EXPECT_EQ(SideOfOffsetPoint(1, family, face, edge), -1) << what << ": digit 1";
                }
}

// Vertical families, whose traces are vertical on a vertical face: by hand, the +x side is the
// upper half-space exactly when sin(face dip direction - family dip direction) > 0.
struct VerticalCase {
    Orientation face;
    double familyDirection;
    int expectedMapDigitOfZero;
};

TEST(TraceSides, VerticalFamilyMapDigitByHand) {
    const VerticalCase cases[] = {
        {{90, 180}, 90, 0},
        {{90, 180}, 135, 0},
        {{90, 180}, 45, 0},
        {{90, 180}, 250, 1},
        {{90, 180}, 270, 1},
        {{90, 180}, 315, 1},
        {{90, 0}, 270, 0},
        {{90, 0}, 90, 1},
        // A sloping face: the trace is not vertical; flip when the family dips toward the face's
        // dip direction (its horizontal normal then points down the face).
        {{60, 180}, 180, 1},
        {{60, 180}, 135, 1},
        {{60, 180}, 0, 0},
        {{60, 180}, 315, 0},
        // Perpendicular to the face's dip direction: vertical on the map again, +x decides.
        {{60, 180}, 90, 0},
        {{60, 180}, 270, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JpcodToMapcod({0, 1, 2, 3}, std::vector<Orientation>(4, {90, c.familyDirection}), c.face),
                  (Code{c.expectedMapDigitOfZero, 1 - c.expectedMapDigitOfZero, 2, 3}))
            << c.face.dip << "/" << c.face.dipDirection << " family 90/" << c.familyDirection;
    }
}

// A vertical face (90/180) with a triangle: a vertical trace x = 6 of family 1, family 2
// (45/270) along y = x and family 3 (45/90) along y = 10 - x, all three crossing pairwise at
// (5, 5), (6, 6), (6, 4). The triangle lies west of x = 6, below y = x (the lower side of family 2)
// and above y = 10 - x (the upper side of family 3). A vertical family dipping toward 270 has its
// upper half-space ("0") to the west, toward 90 to the east: the triangle is the region of code
// "010" in the first case and of code "110" in the second.
struct TriangleCase {
    double verticalDirection;
    const char* code;
    bool triangle;
};

TEST(TraceSides, VerticalFamilyOnVerticalFaceBoundsTheRightRegion) {
    const TriangleCase cases[] = {
        {270, "010", true},
        {270, "110", false},
        {90, "110", true},
        {90, "010", false},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines{"1",
                                             "triangle on a vertical face",
                                             "3",
                                             "3",
                                             "6 0 6 10 1",
                                             "0 0 10 10 2",
                                             "0 10 10 0 3",
                                             "90 180",
                                             "90 " + std::to_string(c.verticalDirection),
                                             "45 270",
                                             "45 90",
                                             c.code,
                                             "999"};
        RunDetails details;
        testing::RunText(testing::Crlf(lines), &details);
        ASSERT_EQ(details.regionsPerCode.size(), 1u);
        const auto& regions = details.regionsPerCode[0];
        const std::string what =
            std::string("family 1 toward ") + std::to_string(c.verticalDirection) + " code " + c.code;
        if (!c.triangle) {
            for (const auto& r : regions)
                EXPECT_GT(r.measure.area, 1.5) << what << ": the triangle is no region";
            continue;
        }
        EXPECT_EQ(regions.size(), 1u) << what;
        if (regions.size() != 1)
            continue;
        EXPECT_NEAR(regions[0].measure.area, 1.0, 1E-9) << what;
        EXPECT_NEAR(regions[0].measure.bx, 17.0 / 3.0, 1E-9) << what;
        EXPECT_NEAR(regions[0].measure.by, 5.0, 1E-9) << what;
    }
}

} // namespace
} // namespace orvelt::tracemap
