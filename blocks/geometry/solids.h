// Convex blocks and the faces of their union, shared by regsplit's whole-region block and blksafe.
#pragma once

#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace orvelt::geometry {

// A convex block of the convex-blocks file in the frame of the wire frame: n . p <= d for the
// outward unit normal n and offset d of each of its faces.
struct BlockSolid {
    std::vector<std::pair<Vector3, double>> planes;
    std::vector<std::vector<Vector3>> faces; // the corners of each face, in the order of planes
    Vector3 lo, hi;                          // the box around the corners
};

// A face polygon of `FacePolygonsFile`: family, area and closed vertex list.
struct FacePolygon {
    int family = 0;
    double area = 0.0;
    std::vector<Vector3> vertices; // closed: back() == front()
    int block = 0;                 // 1-based block number, 0 before the grouping
    int firstSlot = 0;             // slot of its first vertex in the file's running vertex count (from 1)
    // The solid it lies on: convex blocks that touch by their faces or overlap, numbered from 1;
    // 0 when not known (faces rebuilt from the wire frame alone). Not in B.FOR.
    int part = 0;
};

// Groups of indices joined pairwise; each group is named by its lowest index.
class DisjointSets {
public:
    explicit DisjointSets(std::size_t n) : parent_(n) {
        for (std::size_t i = 0; i < n; ++i) {
            parent_[i] = i;
        }
    }
    std::size_t Root(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        const std::size_t ra = Root(a), rb = Root(b);
        parent_[std::max(ra, rb)] = std::min(ra, rb);
    }

private:
    std::vector<std::size_t> parent_;
};

// The diagonal of the box around the points (0 for none).
double BoxDiagonal(const std::vector<Vector3>& points);

// Signed area about R, positive for corners turning clockwise seen from the tip of R.
double AreaAbout(const std::vector<Vector3>& polygon, const Vector3& R);

// Whether a rise across a family's planes over a run of the given length still counts as lying
// along the family: an angle of 1E-5 rad, and the tolerance tol at each end.
bool LevelWithinTolerance(double rise, double run, double tol);

// The diagonal of the box around the points (0 for none).
double BoxDiagonal(const std::vector<Vector3>& points);

// Signed area about R, positive for corners turning clockwise seen from the tip of R.
double AreaAbout(const std::vector<Vector3>& polygon, const Vector3& R);

// Whether a rise across a family's planes over a run of the given length still counts as lying
// along the family: an angle of 1E-5 rad, and the tolerance tol at each end.
bool LevelWithinTolerance(double rise, double run, double tol);

} // namespace orvelt::geometry
