#include "pages/trace_segment.h"

#include <cmath>

namespace orvelt::pages {

using geometry::Vector3;

namespace {

// One correction into 0 to 2 pi, as the face angles get it.
double CorrectOnce(double angle, double twoPi) {
    if (angle < 0)
        return angle + twoPi;
    if (angle > twoPi)
        return angle - twoPi;
    return angle;
}

} // namespace

FaceFrame MakeFaceFrame(double faceDip, double faceDipDirection) {
    const double pi = geometry::Pi();
    FaceFrame face;
    face.elevation = CorrectOnce(pi / 2 - faceDip * pi / 180, 2 * pi);
    face.azimuth = CorrectOnce(pi / 2 - faceDipDirection * pi / 180, 2 * pi);
    face.normal = geometry::VecFromAngles(face.elevation, face.azimuth);
    return face;
}

Vector3 NormalFromDipAndDirection(double dip, double dipDirection) {
    const double pi = geometry::Pi();
    return geometry::VecFromAngles(pi / 2 - dip * pi / 180, pi / 2 - dipDirection * pi / 180);
}

Vector3 NormalFromPlungeAndAngle(double plunge, double angle) {
    return geometry::VecFromAngles(plunge, angle);
}

std::optional<FaceDirection> TraceDirection(const Vector3& planeNormal, const FaceFrame& face) {
    // The line in which the plane cuts the face plane.
    Vector3 t = geometry::VecCross(planeNormal, face.normal);
    const double scale = geometry::VecLength(planeNormal) * geometry::VecLength(face.normal);
    if (!(geometry::VecLength(t) > kParallelSine * scale))
        return std::nullopt;
    // Face plane onto the x-z plane, seen from the side of its upward normal: x along the face to
    // the right, z up the face. The turn about x is by the face's elevation for every code, so the
    // traces are never mirrored.
    geometry::RotatePoint(t.x, t.y, t.z, face.azimuth + geometry::Pi() / 2, -face.elevation);
    // Level within what the families file carries: toward +X, whatever the written decimals left.
    if (std::abs(t.z) <= kFamilyAngleUnit * scale)
        return FaceDirection{1, 0};
    const double length = geometry::VecLength(t);
    FaceDirection d{t.x / length, t.z / length};
    if (d.dy < 0) {
        d.dx = -d.dx;
        d.dy = -d.dy;
    }
    return d;
}

std::optional<TraceSegment> ComputeTraceSegment(const Vector3& planeNormal, const FaceFrame& face,
                                                double startX, double startY, double length) {
    const auto d = TraceDirection(planeNormal, face);
    if (!d)
        return std::nullopt;
    return TraceSegment{startX, startY, startX + length * d->dx, startY + length * d->dy};
}

} // namespace orvelt::pages
