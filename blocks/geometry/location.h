// Point location and intersections for convex blocks and convex faces: whether a point lies on or in
// a face polygon, in a block or strictly inside it, the segment two faces have in common, the
// meeting point of two lines. Faces are closed polygons with an outward unit normal (records.h).
//
// Side of a face plane: the signed distance s = normal . (X - V1) with the face's unit normal;
// X is outside when s > tol, inside when s < -tol and on the plane otherwise. The answer therefore
// does not depend on where the origin is or on the shape of the first corners of the face.
#pragma once

#include "blocks/geometry/records.h"

namespace orvelt::geometry {

// Written into t of a deleted list entry inside FaceFaceIntersection (larger than any parameter).
inline constexpr double DeletedMarker = 43593468.0;

// Unit normal of a closed polygon from all its corners (Newell's sum), turned by the right-hand rule
// of the corner order. (0,0,0) when the corners span no area (fewer than 3 corners, all on one line).
Vector3 PolygonUnitNormal(const std::vector<Vector3>& closedPolygon);

// Signed distance of X from the plane of the face (its first vertex, its unit normal): positive on
// the outer side.
double SignedDistanceToFace(const Vector3& X, const BlockFace& face);

// True when P is on a vertex or an edge of the face within tol, or inside the face polygon. P is
// assumed to lie on the face's plane (not tested). The inside count runs in the coordinate plane
// across the largest component of the face normal, so vertical faces at any azimuth work.
bool PointInFace(const Vector3& P, const BlockFace& face, double tol);

// True when P (the midpoint of the section A-B) lies inside the block or on one of its faces; false
// when P lies on an edge of the block that runs parallel to A-B, or outside. The count along the
// vertical line through P passes over faces that are vertical within tol.
bool PointInBlock(const Vector3& P, const ConvexBlock& block, const Vector3& A, const Vector3& B, double tol);

// True when P lies on the inner side of every face of the block by more than tol (a block without
// faces: true).
bool PointStrictlyInsideBlock(const Vector3& P, const ConvexBlock& block, double tol);

// The end points X1, X2 of the first section of the common line of the two faces' planes whose
// midpoint lies in both faces, provided each face reaches through the other's plane by more than tol.
// X1 = X2 = (0,0,0) when there is none (parallel planes, faces that only touch); callers test
// PointsCoincide(X1, X2).
void FaceFaceIntersection(const BlockFace& face1, const BlockFace& face2, Vector3& X1, Vector3& X2,
                          double tol);

// Lines A1 + t D1 and A2 + s D2. Not parallel (D2 x D1 not zero within tol): X1 = A1 + t1 D1 and
// X2 = A2 + t2 D2 are the closest points of the two lines (for crossing lines both are the crossing
// point, wherever the origin lies); the result is true. Parallel: X1 = (0,0,0), X2 = (1,1,1),
// t1 and t2 untouched, the result is false.
bool LineLineIntersection(const Vector3& A1, const Vector3& D1, const Vector3& A2, const Vector3& D2,
                          Vector3& X1, Vector3& X2, double& t1, double& t2, double tol);

} // namespace orvelt::geometry
