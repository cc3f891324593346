/*
 * Buckets boxes into a uniform grid of cubic cells so that Meeting can find the boxes meeting a
 * query box without testing all of them. The constructor sizes the cells from the median largest
 * side of the finite boxes. It then stores each cell's box indices in one flat entries_ array,
 * addressed by start_ offsets. Boxes that are not finite, or that cover more than kWideCells
 * cells, go to wide_ and are tested against every query. Meeting walks the cells under the query
 * through CellRange, which clamps to the grid, and returns sorted indices without duplicates.
 */
#include "blocks/geometry/boxindex.h"

#include <algorithm>
#include <cmath>

namespace orvelt::geometry {

namespace {

// A box filling more cells than this is tried by every query instead.
constexpr std::size_t kWideCells = 64;

bool FiniteBox(const Box3& b) {
    return std::isfinite(b.lo.x) && std::isfinite(b.lo.y) && std::isfinite(b.lo.z) && std::isfinite(b.hi.x) &&
           std::isfinite(b.hi.y) && std::isfinite(b.hi.z);
}

// Axis 0 gives x, 1 gives y, and any other number gives z.
double Axis(const Vector3& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

} // namespace

void Box3::Add(const Vector3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

Box3 Box3::Grown(double margin) const {
    // An empty box is returned unchanged instead of having the margin applied to its corners.
    if (Empty()) {
        return *this;
    }
    return {{lo.x - margin, lo.y - margin, lo.z - margin}, {hi.x + margin, hi.y + margin, hi.z + margin}};
}

Box3 BoxAround(const std::vector<Vector3>& points) {
    Box3 b;
    for (const Vector3& p : points) {
        b.Add(p);
    }
    return b;
}

BoxIndex::BoxIndex(std::vector<Box3> boxes) : boxes_(std::move(boxes)) {
    Box3 all;
    std::vector<double> sides;
    for (const Box3& b : boxes_) {
        if (!b.Empty() && FiniteBox(b)) {
            all.Add(b.lo);
            all.Add(b.hi);
            sides.push_back(std::max({b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z}));
        }
    }
    // With no finite non-empty box there is no grid: start_ gets two zero offsets, and every
    // non-empty box goes to wide_. Meeting then skips the grid because entries_ stays empty.
    if (sides.empty()) {
        start_.assign(2, 0);
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (!boxes_[i].Empty()) {
                wide_.push_back(i);
            }
        }
        return;
    }
    // Cells about as wide as a middling box, no more of them than a few per box.
    std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2),
                     sides.end());
    const double extent = std::max({all.hi.x - all.lo.x, all.hi.y - all.lo.y, all.hi.z - all.lo.z});
    // The floor of extent times 1E-6 keeps tiny boxes from making a huge grid. If the cell is
    // still zero, as when every box is one and the same point, it falls back to 1.
    cell_ = std::max(sides[sides.size() / 2], extent * 1E-6);
    if (!(cell_ > 0.0)) {
        cell_ = 1.0;
    }
    origin_ = all.lo;
    // The cell doubles until the total cell count fits. With 10 boxes the limit is 104, so a 5x5x5
    // grid of 125 cells fails and the next doubling gives about 3x3x3.
    const double limit = 4.0 * static_cast<double>(sides.size()) + 64.0;
    for (;;) {
        double total = 1.0;
        for (int a = 0; a < 3; ++a) {
            total *= std::floor((Axis(all.hi, a) - Axis(all.lo, a)) / cell_) + 1.0;
        }
        if (total <= limit) {
            break;
        }
        cell_ *= 2.0;
    }
    for (int a = 0; a < 3; ++a) {
        cells_[a] = static_cast<std::size_t>(std::floor((Axis(all.hi, a) - Axis(all.lo, a)) / cell_)) + 1;
    }
    const std::size_t count = cells_[0] * cells_[1] * cells_[2];
    // Two passes: the number of entries of each cell, then the entries.
    std::vector<std::size_t> fill(count + 1, 0);
    // Calls put with each flat cell index the box covers, or with count to mark it for wide_.
    // Empty boxes are never passed on.
    const auto visit = [&](std::size_t i, auto&& put) {
        const Box3& b = boxes_[i];
        if (b.Empty()) {
            return;
        }
        if (!FiniteBox(b)) {
            put(count);
            return;
        }
        std::size_t from[3], to[3];
        CellRange(b, from, to);
        if ((to[0] - from[0] + 1) * (to[1] - from[1] + 1) * (to[2] - from[2] + 1) > kWideCells) {
            put(count);
            return;
        }
        for (std::size_t x = from[0]; x <= to[0]; ++x) {
            for (std::size_t y = from[1]; y <= to[1]; ++y) {
                for (std::size_t z = from[2]; z <= to[2]; ++z) {
                    // Cells are stored x-major. With cells_ of {4,3,2}, cell (1,2,0) is
                    // (1*3+2)*2+0 = 10.
                    put((x * cells_[1] + y) * cells_[2] + z);
                }
            }
        }
    };
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        visit(i, [&](std::size_t c) {
            if (c < count) {
                // Counts go one slot up, so the prefix sum below turns fill[c] into the first
                // entry of cell c.
                ++fill[c + 1];
            }
        });
    }
    for (std::size_t c = 0; c < count; ++c) {
        fill[c + 1] += fill[c];
    }
    // start_ keeps the offsets. fill then serves as a per-cell write cursor in the second pass.
    start_ = fill;
    entries_.resize(fill[count]);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        visit(i, [&](std::size_t c) {
            if (c == count) {
                wide_.push_back(i);
            } else {
                entries_[fill[c]++] = i;
            }
        });
    }
}

void BoxIndex::CellRange(const Box3& b, std::size_t (&from)[3], std::size_t (&to)[3]) const {
    for (int a = 0; a < 3; ++a) {
        const double last = static_cast<double>(cells_[a] - 1);
        const double low = std::floor((Axis(b.lo, a) - Axis(origin_, a)) / cell_);
        const double high = std::floor((Axis(b.hi, a) - Axis(origin_, a)) / cell_);
        // Not a number (a box with an infinite side) spans the whole grid.
        from[a] = static_cast<std::size_t>(low >= 0.0 ? std::min(low, last) : 0.0);
        to[a] = static_cast<std::size_t>(high <= last ? std::max(high, 0.0) : last);
        if (std::isnan(high)) {
            to[a] = cells_[a] - 1;
        }
    }
}

std::vector<std::size_t> BoxIndex::Meeting(const Box3& query) const {
    std::vector<std::size_t> found;
    if (query.Empty()) {
        return found;
    }
    for (const std::size_t i : wide_) {
        if (boxes_[i].Meets(query)) {
            found.push_back(i);
        }
    }
    // Without entries there may be no grid at all, so the cell walk is skipped.
    if (!entries_.empty()) {
        std::size_t from[3], to[3];
        CellRange(query, from, to);
        for (std::size_t x = from[0]; x <= to[0]; ++x) {
            for (std::size_t y = from[1]; y <= to[1]; ++y) {
                for (std::size_t z = from[2]; z <= to[2]; ++z) {
                    const std::size_t c = (x * cells_[1] + y) * cells_[2] + z;
                    for (std::size_t e = start_[c]; e < start_[c + 1]; ++e) {
                        if (boxes_[entries_[e]].Meets(query)) {
                            found.push_back(entries_[e]);
                        }
                    }
                }
            }
        }
    }
    // A box spanning several cells is found once per cell, so sorting and unique leave each index
    // once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<std::size_t> BoxIndex::Holding(const Vector3& p) const {
    // The point is queried as a box whose corners are both p.
    return Meeting({p, p});
}

} // namespace orvelt::geometry
