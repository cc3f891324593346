// The trace that a discontinuity leaves on the excavation face: one routine shared by the
// trace-map page and by the stand-ins that write the trace-map input, so that the traces the
// engine sees are the traces the page draws. Standard library only.
//
// Face coordinates: X along the face to the right of a viewer who stands on the side toward
// which the face's upward normal points, Y up the face, metres, origin at the lower left corner.
// In space (x east, y north, z up) the X axis is (-cos dd, sin dd, 0) and the Y axis is
// (-cos dip sin dd, -cos dip cos dd, sin dip), dd and dip the face's dip direction and dip; it is
// the frame in which regsplit places the regions in space.
#pragma once

#include "blocks/geometry/vector3.h"

#include <optional>

namespace orvelt::pages {

// Two planes whose normals make an angle below 0.001 degrees are parallel (identical planes of
// the kinematic analysis): sin(0.001 deg).
inline constexpr double kParallelSine = 1.7453292519057e-5;
// The families file holds its angles in radians to seven decimals: a family's plunge and angle are
// each known to half a unit of the last decimal, so its unit normal to within
// 0.5E-7 * sqrt(1 + cos^2 plunge) <= 0.71E-7. The cut line n x n_f of unit normals moves by no more
// than the normal does: a trace is level when the rise of that line is within one unit of the last
// decimal, which the written angles cannot tell from none. Its slope allowance is that over the
// length of n x n_f, the sine of the angle between plane and face.
inline constexpr double kFamilyAngleUnit = 1E-7;

// The working face values of a run: elevation e_f and azimuth a_f of the face's upward normal
// (radians, each corrected once into 0 to 2 pi) and the normal itself.
struct FaceFrame {
    double elevation = 0;
    double azimuth = 0;
    geometry::Vector3 normal;
};

// The face values from the face dip and dip direction in degrees, as read from B.PAR.
FaceFrame MakeFaceFrame(double faceDip, double faceDipDirection);

// The upward normal of a plane given in degrees (dip, dip direction clockwise from north).
geometry::Vector3 NormalFromDipAndDirection(double dip, double dipDirection);
// The upward normal of a plane given in the families file's radians (plunge, angle
// counter-clockwise from east): VecFromAngles(plunge, angle).
geometry::Vector3 NormalFromPlungeAndAngle(double plunge, double angle);

// Direction of a trace on the face, (dX, dY), a unit vector pointing up the face; a level trace
// (kFamilyAngleUnit) is (1, 0), toward +X. nullopt when the plane is parallel to the face and
// leaves no trace.
struct FaceDirection {
    double dx = 0;
    double dy = 0;
};
std::optional<FaceDirection> TraceDirection(const geometry::Vector3& planeNormal, const FaceFrame& face);

// One trace segment on the face, metres.
struct TraceSegment {
    double startX = 0, startY = 0;
    double endX = 0, endY = 0;
};

// The segment of a plane with the given normal, starting at (startX, startY) with the given
// length and pointing up the face; nullopt for a plane parallel to the face.
std::optional<TraceSegment> ComputeTraceSegment(const geometry::Vector3& planeNormal, const FaceFrame& face,
                                                double startX, double startY, double length);

} // namespace orvelt::pages
