// The faces of a union of convex blocks given by planes, decided exactly: every corner is where
// three planes meet, and which side of a plane a corner lies on is the sign of a determinant of the
// planes' coefficients, evaluated exactly where floating point cannot tell. Faces found on two
// planes therefore meet at the same corners, whatever the angle between the planes.
#pragma once

#include "blocks/geometry/vector3.h"

#include <array>
#include <utility>
#include <vector>

namespace orvelt::geometry {

// n . p = d. The coefficients are taken as exact.
struct ExactPlane {
    Vector3 n;
    double d = 0.0;
};

// A convex block: the planes it lies under, each with the side it lies on (below: n . p <= d).
struct ExactBlock {
    struct Side {
        int plane = 0;
        bool below = true;
    };
    std::vector<Side> sides;
};

// A ring of a face of the union on one plane: its corners in turn (not closed), counter-clockwise
// about the plane's normal for an outline, clockwise for a hole; `below`: the union lies below the
// plane there (its outward normal is the plane's normal); `solid`: the lowest block of the solid.
struct ExactFaceRing {
    int plane = 0;
    bool below = true;
    int solid = 0;
    std::vector<Vector3> corners;
    // Of each corner that is a corner of a block: the block, and three of its planes that meet
    // there (in increasing order); -1 for a corner where faces of different blocks meet.
    std::vector<std::pair<int, std::array<int, 3>>> blockCorner;
};

// The faces of the union on the planes asked for (`wanted`, by plane), of each solid: blocks whose
// faces lie against each other or that reach into each other's faces, the part they share wider
// than `contact`, are one solid, and each solid is the union of its blocks. A face of a block that
// lies on a face of another block on the same side belongs to the lower-numbered block. Every block
// lies within `reach` of the origin along each axis.
std::vector<ExactFaceRing> ExactUnionFaces(const std::vector<ExactPlane>& planes,
                                           const std::vector<ExactBlock>& blocks,
                                           const std::vector<bool>& wanted, double reach, double contact);

} // namespace orvelt::geometry
