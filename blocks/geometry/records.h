// Records of blkgeom's block model. The tables grow with their input: there are no fixed limits.
//
// Indexing: containers are 0-based; the numbers that reach the files (block ids, face numbers in a
// Segment) are 1-based, so face f of a block is faces[f - 1] and block b is BlockTable[b - 1].
// A face polygon is closed: the last vertex repeats the first, so a face of n distinct corners has
// n + 1 vertices and its edges are (vertices[k], vertices[k + 1]) for k = 0 .. n - 1.
#pragma once

#include <vector>

#include "blocks/geometry/vector3.h"

namespace orvelt::geometry {

// One face of a convex block.
struct BlockFace {
    // Closed polygon: vertices.back() == vertices.front(); vertex count = vertices.size().
    std::vector<Vector3> vertices;
    // Outward normal of the face, of unit length (set by OrientFaceNormals from the whole polygon,
    // so collinear first corners or a sliver first triangle do not spoil it); (0,0,0) until set.
    Vector3 normal;
};

// A convex block: id = its 1-based slot in the block table.
struct ConvexBlock {
    int id = 0;
    std::vector<BlockFace> faces;
};

// A cut point on a segment or line: the point, its parameter t (0 at the start, 1 at the end), the
// block and face (1-based) that cut it, and whether the section starting at it is kept.
struct IntersectionPoint {
    Vector3 point;
    double t = 0.0;
    int block = 0;
    int face = 0;
    bool keep = true;
};

// A wire-frame segment. blockA == blockB for an edge of one block; faces are 1-based within their
// blocks, 0 when there is none. flag: -1 when parallel to the excavation face, otherwise 0 (written
// to the wire-frame file as these numbers).
struct Segment {
    Vector3 p1;
    Vector3 p2;
    int blockA = 0;
    int blockB = 0;
    int faceA = 0;
    int faceB = 0;
    int flag = 0;
};

// Exchange of two records, all fields.
void SwapPoint(IntersectionPoint& a, IntersectionPoint& b);
void SwapSegment(Segment& a, Segment& b);

} // namespace orvelt::geometry
