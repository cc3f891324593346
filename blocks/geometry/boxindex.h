// Boxes found by the boxes they meet: a grid of cells over all of them, so that what lies near a
// block, a face or a segment is found without trying every box.
#pragma once

#include "blocks/geometry/vector3.h"

#include <cstddef>
#include <vector>

namespace orvelt::geometry {

// An axis-aligned box; empty while lo lies above hi.
struct Box3 {
    Vector3 lo{1E+300, 1E+300, 1E+300};
    Vector3 hi{-1E+300, -1E+300, -1E+300};

    void Add(const Vector3& p);
    bool Empty() const { return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z; }
    // The box grown by `margin` on every side.
    Box3 Grown(double margin) const;
    // Closed boxes: touching counts as meeting.
    bool Meets(const Box3& o) const {
        return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z &&
               o.lo.z <= hi.z;
    }
    bool Holds(const Vector3& p) const {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
};

// The box around the points.
Box3 BoxAround(const std::vector<Vector3>& points);

// A fixed set of boxes in cells of a grid sized to them: a box lies in every cell it meets, and a
// query looks only in the cells its box meets. Boxes that would fill many cells are tried by every
// query. Empty boxes meet nothing.
class BoxIndex {
public:
    BoxIndex() = default;
    explicit BoxIndex(std::vector<Box3> boxes);

    // The boxes meeting `query`, by increasing number.
    std::vector<std::size_t> Meeting(const Box3& query) const;
    // The boxes holding the point, by increasing number.
    std::vector<std::size_t> Holding(const Vector3& p) const;
    const Box3& BoxOf(std::size_t i) const { return boxes_[i]; }
    std::size_t size() const { return boxes_.size(); }

private:
    // The range of cells along each axis that a box meets, clamped to the grid.
    void CellRange(const Box3& b, std::size_t (&from)[3], std::size_t (&to)[3]) const;

    std::vector<Box3> boxes_;
    Vector3 origin_{0, 0, 0};
    double cell_ = 1.0;
    std::size_t cells_[3] = {1, 1, 1};
    std::vector<std::size_t> start_; // of each cell, its first entry in entries_ (one more at the end)
    std::vector<std::size_t> entries_;
    std::vector<std::size_t> wide_; // boxes tried by every query
};

} // namespace orvelt::geometry
