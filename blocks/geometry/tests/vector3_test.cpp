/*
 * Unit tests comparing the routines of vector3.h with values worked out by hand: number-to-text
 * formatting under a changed locale and its round trip through std::stod, point coincidence and
 * same-or-opposite direction against the tolerance, vector arithmetic and normalisation, a
 * direction from elevation and azimuth, and a two-step rotation. Each test runs a table of cases
 * through one routine, comparing exactly or within a small tolerance.
 */
#include "blocks/geometry/vector3.h"

#include <clocale>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace orvelt::geometry {
namespace {

struct NumCase {
    double value;
    const char* text;
};

TEST(NumToText, GeneralDecimalFormWithPointWhateverTheLocale) {
    // Under a comma-decimal locale the text must not change.
    std::setlocale(LC_ALL, "it_IT.UTF-8");
    // Negative zero prints as "0", and exponent forms use a capital E with at least two exponent
    // digits, while an eight-digit integer stays in full.
    const NumCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {-1.0, "-1"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"}, // 15 significant digits hide the binary rounding
        {1.0 / 3.0, "0.333333333333333"},
        {123456.78901234, "123456.78901234"},
        {1E-7, "1E-07"},
        {-2.5E-12, "-2.5E-12"},
        {1.5E+20, "1.5E+20"},
        {43593468.0, "43593468"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumToText(c.value), c.text) << c.value;
    }
    // Puts the C locale back so that later tests in the same process do not run under the
    // comma-decimal one.
    std::setlocale(LC_ALL, "C");
}

TEST(NumToText, ReadsBackToTheSameValueAtFifteenDigits) {
    const double values[] = {0.70710678118654757, -1234.5678, 9.87654321E-6, 1E+30};
    for (double v : values) {
        const double back = std::stod(NumToText(v));
        // The allowed error is relative: for -1234.5678 it is about 1.2E-11, and fifteen
        // significant digits keep the round-trip error below it.
        EXPECT_NEAR(back, v, std::fabs(v) * 1E-14) << v;
    }
}

struct CoincideCase {
    Vector3 a;
    Vector3 b;
    bool coincide;
    bool sameOrOpposite;
};

TEST(PointsCoincide, EachCoordinateWithinTheTolerance) {
    const double tol = kBlkgeomTolerance;
    // A shift of 0.9E-6 in each of two coordinates still coincides, while 1.1E-6 in one does not,
    // so the tolerance is checked per coordinate. Opposite vectors, even 1E-7 off, count as
    // opposite but not coincident.
    const CoincideCase cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true, true},
        {{1, 2, 3}, {1 + 0.9E-6, 2 - 0.9E-6, 3}, true, true},
        {{1, 2, 3}, {1, 2, 3 + 1.1E-6}, false, false},
        {{1, 2, 3}, {-1, -2, -3}, false, true},
        {{0.6, 0.8, 0}, {-0.6, -0.8, 1E-7}, false, true},
        {{0, 0, 0}, {0, 0, 0}, true, true},
        {{1, 0, 0}, {0, 1, 0}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointsCoincide(c.a, c.b, tol), c.coincide);
        EXPECT_EQ(VecSameOrOpposite(c.a, c.b, tol), c.sameOrOpposite);
    }
}

TEST(VectorRoutines, HandValues) {
    const Vector3 a{1, 2, 3}, b{-4, 5, 0.5};
    EXPECT_EQ(VecAdd(a, b), (Vector3{-3, 7, 3.5}));
    EXPECT_EQ(VecSub(a, b), (Vector3{5, -3, 2.5}));
    EXPECT_EQ(VecScale(a, -2), (Vector3{-2, -4, -6}));
    EXPECT_DOUBLE_EQ(VecDot(a, b), -4 + 10 + 1.5);
    EXPECT_EQ(VecCross(Vector3{1, 0, 0}, Vector3{0, 1, 0}), (Vector3{0, 0, 1}));
    // Componentwise (1 - 15, -12 - 0.5, 5 + 8) = (-14, -12.5, 13).
    EXPECT_EQ(VecCross(a, b), (Vector3{2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4}));
    EXPECT_DOUBLE_EQ(VecDistance({1, 1, 1}, {4, 5, 1}), 5.0);
    Vector3 v{3, 0, 4};
    EXPECT_TRUE(VecNormalize(v));
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    // A zero vector cannot be normalised: the call reports false and leaves it zero.
    Vector3 zero;
    EXPECT_FALSE(VecNormalize(zero));
    EXPECT_EQ(zero, kZeroVector);
    EXPECT_DOUBLE_EQ(Pi(), std::acos(-1.0));
}

TEST(VecFromAngles, ElevationFirstAzimuthFromX) {
    const double deg = Pi() / 180.0;
    struct Case {
        double el, az;
        Vector3 expected;
    } cases[] = {
        {0, 0, {1, 0, 0}},
        {0, 90 * deg, {0, 1, 0}},
        {90 * deg, 0, {0, 0, 1}},
        {30 * deg, 60 * deg, {0.5 * std::sqrt(3.0) / 2, 0.75, 0.5}},
        {-45 * deg, 180 * deg, {-std::sqrt(0.5), 0, -std::sqrt(0.5)}},
    };
    // The expected vectors follow (cos el cos az, cos el sin az, sin el); at 30 and 60 degrees
    // that is (0.866 x 0.5, 0.866 x 0.866 = 0.75, 0.5).
    for (const auto& c : cases) {
        EXPECT_TRUE(PointsCoincide(VecFromAngles(c.el, c.az), c.expected, 1E-12)) << c.el << " " << c.az;
    }
}

TEST(RotatePoint, TurnsAboutZThenAboutX) {
    const double deg = Pi() / 180.0;
    struct Case {
        Vector3 p;
        double a, b;
        Vector3 expected;
    } cases[] = {
        // -90 degrees about z takes y onto x.
        {{0, 1, 0}, 90 * deg, 0, {1, 0, 0}},
        // -90 degrees about x takes z onto y.
        {{0, 0, 1}, 0, 90 * deg, {0, 1, 0}},
        {{0, 0, 0}, 33 * deg, 71 * deg, {0, 0, 0}},
        // x' = x cos a + y sin a, y' = y cos a - x sin a; y'' = y' cos b + z sin b, z'' = z cos b - y' sin b.
        {{2, -1, 3},
         30 * deg,
         60 * deg,
         {2 * std::cos(30 * deg) - std::sin(30 * deg),
          (-std::cos(30 * deg) - 2 * std::sin(30 * deg)) * 0.5 + 3 * std::sin(60 * deg),
          3 * 0.5 - (-std::cos(30 * deg) - 2 * std::sin(30 * deg)) * std::sin(60 * deg)}},
    };
    for (const auto& c : cases) {
        Vector3 p = c.p;
        // The coordinates are turned in place, first by a about z, then by b about x.
        RotatePoint(p.x, p.y, p.z, c.a, c.b);
        EXPECT_TRUE(PointsCoincide(p, c.expected, 1E-12)) << p.x << " " << p.y << " " << p.z;
    }
}

} // namespace
} // namespace orvelt::geometry
