// Small solids for the geometry tests, built by hand.
#pragma once

#include <cmath>
#include <vector>

#include "blocks/geometry/geometry.h"

namespace orvelt::geometry::testing {

// A closed face from its corners, its unit normal turned away from the point inside.
inline BlockFace MakeFace(std::vector<Vector3> corners, const Vector3& inside) {
    BlockFace face;
    corners.push_back(corners.front());
    face.vertices = corners;
    face.normal = PolygonUnitNormal(face.vertices);
    if (VecDot(face.normal, VecSub(inside, corners.front())) > 0.0) {
        face.normal = VecScale(face.normal, -1.0);
    }
    return face;
}

// The eight corners of a box, turned by `azimuth` radians about the vertical through `base` and moved;
// `jitter` moves the upper corners off the vertical by rounding noise.
struct BoxCorners {
    Vector3 c[2][2][2];
};

inline BoxCorners MakeBoxCorners(const Vector3& base, double sx, double sy, double sz, double azimuth,
                                 double jitter) {
    BoxCorners b;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < 2; ++k) {
                const double x = i * sx, y = j * sy, z = k * sz;
                b.c[i][j][k] = {base.x + x * std::cos(azimuth) - y * std::sin(azimuth),
                                base.y + x * std::sin(azimuth) + y * std::cos(azimuth), base.z + z};
                b.c[i][j][k].x += k * jitter * 3 * (i + 1);
                b.c[i][j][k].y -= k * jitter * 2 * (j + 1);
            }
        }
    }
    return b;
}

// A box (six faces: x-, x+, y-, y+, bottom, top in the box's own frame).
inline ConvexBlock MakeBox(const Vector3& base, double sx, double sy, double sz, double azimuth = 0.0,
                           double jitter = 0.0) {
    const BoxCorners b = MakeBoxCorners(base, sx, sy, sz, azimuth, jitter);
    Vector3 centre;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                centre = VecAdd(centre, VecScale(b.c[i][j][k], 0.125));
    const auto& c = b.c;
    ConvexBlock block;
    block.id = 1;
    block.faces = {MakeFace({c[0][0][0], c[0][1][0], c[0][1][1], c[0][0][1]}, centre),
                   MakeFace({c[1][0][0], c[1][1][0], c[1][1][1], c[1][0][1]}, centre),
                   MakeFace({c[0][0][0], c[1][0][0], c[1][0][1], c[0][0][1]}, centre),
                   MakeFace({c[0][1][0], c[1][1][0], c[1][1][1], c[0][1][1]}, centre),
                   MakeFace({c[0][0][0], c[1][0][0], c[1][1][0], c[0][1][0]}, centre),
                   MakeFace({c[0][0][1], c[1][0][1], c[1][1][1], c[0][1][1]}, centre)};
    return block;
}

// The unit cube (0,0,0)-(1,1,1).
inline ConvexBlock UnitCube() {
    return MakeBox({0, 0, 0}, 1, 1, 1);
}

} // namespace orvelt::geometry::testing
