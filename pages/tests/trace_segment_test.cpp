// The trace segment against an independent 3D computation: the line in which the discontinuity's
// plane cuts the face plane, expressed on the face's own axes (X to the right of a viewer facing
// the face, Y up the face) - the axes on which regsplit places the regions in space.
#include "pages/trace_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvelt::pages {
namespace {

using geometry::Vector3;

constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) {
    return degrees * kPi / 180;
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The upward normal of a plane by its dip and dip direction (x east, y north, z up).
Vector3 Normal(double dip, double direction) {
    return {std::sin(Rad(direction)) * std::sin(Rad(dip)), std::cos(Rad(direction)) * std::sin(Rad(dip)),
            std::cos(Rad(dip))};
}

// The face axes in space: X (-cos dd, sin dd, 0), Y (-cos dip sin dd, -cos dip cos dd, sin dip).
Vector3 FaceX(double, double direction) {
    return {-std::cos(Rad(direction)), std::sin(Rad(direction)), 0};
}
Vector3 FaceY(double dip, double direction) {
    return {-std::cos(Rad(dip)) * std::sin(Rad(direction)), -std::cos(Rad(dip)) * std::cos(Rad(direction)),
            std::sin(Rad(dip))};
}

// The expected unit direction of the trace on the face, pointing up; a trace level on the face (its
// rise nothing but the rounding of this computation) toward +X.
std::pair<double, double> Expected(double faceDip, double faceDirection, double dip, double direction) {
    Vector3 line = Cross(Normal(dip, direction), Normal(faceDip, faceDirection));
    const double length = std::sqrt(Dot(line, line));
    line = {line.x / length, line.y / length, line.z / length};
    double dx = Dot(line, FaceX(faceDip, faceDirection));
    double dy = Dot(line, FaceY(faceDip, faceDirection));
    if (std::abs(dy) < 1E-14)
        return {dx < 0 ? -dx : dx, 0.0};
    if (dy < 0) {
        dx = -dx;
        dy = -dy;
    }
    return {dx, dy};
}

struct Case {
    double faceDip, faceDirection, dip, direction;
};

TEST(TraceSegment, AgreesWithThePlaneIntersectionOnTheFaceAxes) {
    const std::vector<Case> cases = {
        // vertical faces
        {90, 0, 60, 270},
        {90, 0, 30, 45},
        {90, 180, 55, 160},
        {90, 180, 70, 250},
        {90, 180, 65, 80},
        {90, 237, 80, 10},
        {90, 90, 45, 300},
        {90, 360, 20, 200},
        // sloping faces
        {45, 0, 90, 90},
        {45, 0, 60, 270},
        {60, 135, 30, 10},
        {60, 135, 85, 250},
        {30, 300, 70, 120},
        {75, 200, 40, 20},
        {10, 45, 80, 180},
        {89, 10, 50, 330},
        // a horizontal face (roof)
        {0, 0, 60, 30},
        {0, 120, 45, 300},
        // face dip direction beyond the usual range
        {70, -10, 50, 100},
        {70, 350, 50, 100},
    };
    for (const Case& c : cases) {
        const FaceFrame face = MakeFaceFrame(c.faceDip, c.faceDirection);
        const auto segment =
            ComputeTraceSegment(NormalFromDipAndDirection(c.dip, c.direction), face, 2, 3, 4);
        ASSERT_TRUE(segment) << c.faceDip << " " << c.faceDirection << " / " << c.dip << " " << c.direction;
        const auto [dx, dy] = Expected(c.faceDip, c.faceDirection, c.dip, c.direction);
        EXPECT_NEAR(segment->startX, 2, 0);
        EXPECT_NEAR(segment->startY, 3, 0);
        EXPECT_NEAR(segment->endX, 2 + 4 * dx, 1E-9)
            << c.faceDip << " " << c.faceDirection << " / " << c.dip << " " << c.direction;
        EXPECT_NEAR(segment->endY, 3 + 4 * dy, 1E-9)
            << c.faceDip << " " << c.faceDirection << " / " << c.dip << " " << c.direction;
        // The segment keeps the trace length on every face, sloping ones included.
        EXPECT_NEAR(std::hypot(segment->endX - 2, segment->endY - 3), 4, 1E-9);
    }
}

TEST(TraceSegment, HandWorkedCases) {
    // Vertical face facing north, plane dipping 60 toward west: up the face and toward the east,
    // which is the viewer's left.
    auto s = ComputeTraceSegment(NormalFromDipAndDirection(60, 270), MakeFaceFrame(90, 0), 0, 0, 1);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->endX, -0.5, 1E-12);
    EXPECT_NEAR(s->endY, std::sqrt(3.0) / 2, 1E-12);
    // A face of dip 45 toward north and a vertical plane striking north-south: straight up the face.
    s = ComputeTraceSegment(NormalFromDipAndDirection(90, 90), MakeFaceFrame(45, 0), 0, 0, 1);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->endX, 0, 1E-12);
    EXPECT_NEAR(s->endY, 1, 1E-12);
    // A zero trace length stays at its start.
    s = ComputeTraceSegment(NormalFromDipAndDirection(50, 20), MakeFaceFrame(90, 180), 7, 8, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->endX, 7);
    EXPECT_EQ(s->endY, 8);
}

TEST(TraceSegment, NormalsOfBothAngleConventionsAgree) {
    // families file: plunge pi/2 - dip, angle pi/2 - dip direction
    const Vector3 a = NormalFromDipAndDirection(35, 250);
    const Vector3 b = NormalFromPlungeAndAngle(kPi / 2 - Rad(35), kPi / 2 - Rad(250));
    EXPECT_NEAR(a.x, b.x, 1E-15);
    EXPECT_NEAR(a.y, b.y, 1E-15);
    EXPECT_NEAR(a.z, b.z, 1E-15);
    const Vector3 n = Normal(35, 250);
    EXPECT_NEAR(a.x, n.x, 1E-12);
    EXPECT_NEAR(a.y, n.y, 1E-12);
    EXPECT_NEAR(a.z, n.z, 1E-12);
}

TEST(TraceSegment, PlaneParallelToTheFaceHasNoTrace) {
    EXPECT_FALSE(ComputeTraceSegment(NormalFromDipAndDirection(90, 180), MakeFaceFrame(90, 180), 0, 0, 5));
    EXPECT_FALSE(ComputeTraceSegment(NormalFromDipAndDirection(60, 30), MakeFaceFrame(60, 30), 0, 0, 5));
    // The same plane described from its other side (dip direction + 180, dip 180 - dip would be the
    // downward normal): still parallel.
    EXPECT_FALSE(TraceDirection(geometry::Vector3{0, 1, 0}, MakeFaceFrame(90, 180)));
    // Within 0.001 degree of the face: parallel; 0.01 degree away: a trace.
    EXPECT_FALSE(
        ComputeTraceSegment(NormalFromDipAndDirection(90, 180.0005), MakeFaceFrame(90, 180), 0, 0, 5));
    EXPECT_TRUE(ComputeTraceSegment(NormalFromDipAndDirection(90, 180.01), MakeFaceFrame(90, 180), 0, 0, 5));
}

TEST(TraceSegment, LevelTracesPointTowardPlusXWhateverTheLastBits) {
    // A horizontal plane on a vertical face, and planes within a hair of horizontal from either
    // side: all their traces are level and point toward +X.
    for (const double direction : {0.0, 90.0, 180.0, 270.0, 33.0})
        for (const double dip : {0.0, 1E-12, 1E-10}) {
            const auto d = TraceDirection(NormalFromDipAndDirection(dip, direction), MakeFaceFrame(90, 180));
            ASSERT_TRUE(d);
            EXPECT_NEAR(d->dx, 1, 1E-9) << dip << " " << direction;
            EXPECT_NEAR(d->dy, 0, 1E-9) << dip << " " << direction;
        }
    // A plane dipping along the face's strike on a sloping face: level trace, +X.
    const auto d = TraceDirection(NormalFromDipAndDirection(80, 0), MakeFaceFrame(45, 0));
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->dx, 1, 1E-12);
    EXPECT_NEAR(d->dy, 0, 1E-12);

    // A family 0.001 degree (175 units of the families file's seventh decimal) off the face's dip
    // direction is no level family: its trace rises as the plane intersection gives it.
    for (const double off : {-0.001, 0.001}) {
        const auto e = TraceDirection(NormalFromDipAndDirection(60, 110 + off), MakeFaceFrame(70, 110));
        ASSERT_TRUE(e);
        Vector3 line = Cross(Normal(60, 110 + off), Normal(70, 110));
        const double length = std::sqrt(Dot(line, line));
        double dx = Dot(line, FaceX(70, 110)) / length, dy = Dot(line, FaceY(70, 110)) / length;
        if (dy < 0)
            dx = -dx, dy = -dy;
        EXPECT_GT(dy, 1E-5) << off;
        EXPECT_NEAR(e->dx, dx, 1E-9) << off;
        EXPECT_NEAR(e->dy, dy, 1E-9) << off;
    }
}

TEST(TraceSegment, FaceAnglesAreCorrectedOnce) {
    const FaceFrame f = MakeFaceFrame(90, 360);
    EXPECT_NEAR(f.azimuth, kPi / 2, 1E-15);
    EXPECT_NEAR(f.elevation, 0, 1E-15);
    const FaceFrame g = MakeFaceFrame(90, -10);
    EXPECT_NEAR(g.azimuth, kPi / 2 + Rad(10), 1E-15);
}

} // namespace
} // namespace orvelt::pages
