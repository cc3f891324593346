// The faces of a union of convex blocks on the planes of the families.
#pragma once

#include "blocks/geometry/solids.h"

#include <vector>

namespace orvelt::geometry {

// For every family 1..normals.size() (outward normals) and every plane of it that faces of the
// convex blocks lie on: the faces of the union of the blocks, each solid apart; each part becomes a
// face turned clockwise about its outward normal, its holes the other way with a negative area.
// Faces of a family whose levels lie within twice `precision` and that lie on each other (wider
// than the corners' rounding) are on one plane, through their corners (its level the farthest out
// when all their blocks lie on one side); any other face, and each face on the excavation face,
// keeps a plane through its own corners. Each block is bounded by those planes, and the union is
// decided exactly on them (exactunion.h), so faces on two planes meet at the same corners however
// small the angle between them. A corner of a block where its planes meet at a narrow angle, and
// pass within the corners' rounding of it, keeps its written place; any other corner within that
// rounding of a corner of the blocks is that corner, and corners within it of each other are one. Blocks whose faces lie against
// each other, or reach into each other's faces, wider than ten steps of the corners' last written
// decimal (cornerStep; a hundredth of `precision` when not known, 0) are one solid, numbered from 1
// in FacePolygon::part.
std::vector<FacePolygon> UnionFaces(const std::vector<BlockSolid>& solids, const std::vector<Vector3>& normals,
                                    double precision, double cornerStep = 0.0);

// The blocks, numbered from 1 in the order of `solids`, none of whose faces lies on a plane of a
// family (outward normals) by the test UnionFaces sorts the faces with.
std::vector<int> BlocksOnNoFamily(const std::vector<BlockSolid>& solids, const std::vector<Vector3>& normals,
                                  double precision);

} // namespace orvelt::geometry
