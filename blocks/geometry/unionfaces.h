// The faces of a union of convex blocks on the planes of the families, by polygon set operations.
#pragma once

#include "blocks/geometry/solids.h"

#include <vector>

namespace orvelt::geometry {

// For every family 1..normals.size() (outward normals) and every plane of it that faces of the
// convex blocks lie on: in the plane's frame, the union of the faces whose block lies on one side,
// less the union of those whose block lies on the other side, and the other way round; each part
// becomes a face turned clockwise about its outward normal, its holes the other way with a
// negative area. Corners of the blocks, and corners of the faces, closer than `precision` are taken
// as one; the set operations snap-round to a hundredth of it, and faces narrower than ten steps of
// the corners' last written decimal (cornerStep; a hundredth of `precision` when not known, 0) are
// their rounding. Corners of the results that are corners of the blocks keep the blocks'
// coordinates, and those made where two outlines cross are where the plane and the planes of those
// outlines meet, so that faces on different planes meet exactly there; an edge passes through the
// corners of other faces within `precision` of it. A block with a face on a plane never crosses it.
// An edge crossing a plane at an angle too small for its corners' precision to place the crossing
// crosses it at a corner of a face on that plane, or else where the plane and the planes of the
// edge's two faces meet: the same point on each of the three (families a hair apart meet there).
// Faces of a family whose levels lie within twice `precision` are on one plane; a flat face of a
// block off that plane by more than the rounding is moved onto it, its corners where the planes meet.
// Each face's part is the solid of the blocks it lies on: blocks whose faces lie against each
// other, that reach into each other's faces or that share a face of the union are one solid.
std::vector<FacePolygon> UnionFaces(const std::vector<BlockSolid>& solids, const std::vector<Vector3>& normals,
                                    double precision, double cornerStep = 0.0);

// The blocks, numbered from 1 in the order of `solids`, none of whose faces lies on a plane of a
// family (outward normals) by the test UnionFaces sorts the faces with.
std::vector<int> BlocksOnNoFamily(const std::vector<BlockSolid>& solids, const std::vector<Vector3>& normals,
                                  double precision);

} // namespace orvelt::geometry
