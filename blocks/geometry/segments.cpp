#include "blocks/geometry/segments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <unordered_map>
#include <utility>

namespace orvelt::geometry {

namespace {

bool Degenerate(const Segment& s, double tol) {
    return PointsCoincide(s.p1, s.p2, tol);
}

void MarkRemoved(Segment& s) {
    s.p1 = kZeroVector;
    s.p2 = kZeroVector;
}

bool Finite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The ends of the segments in cells of a grid, so that the segments with an end near a segment are
// found without trying every one. A segment whose ends change is entered again at its new ends;
// what a cell still holds of its old ends is turned away by the caller's own test.
class EndGrid {
public:
    EndGrid(const SegmentList& list, double tol) {
        std::vector<double> lengths;
        for (const Segment& s : list) {
            if (Finite(s.p1) && Finite(s.p2)) {
                lengths.push_back(VecDistance(s.p1, s.p2));
            }
        }
        if (!lengths.empty()) {
            std::nth_element(lengths.begin(),
                             lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2),
                             lengths.end());
            cell_ = lengths[lengths.size() / 2];
        }
        // A point within twice tol of a sample along a segment lies in the sample's cell or next to it.
        cell_ = std::max({cell_, 4.0 * tol, 1E-300});
        for (std::size_t i = 0; i < list.size(); ++i) {
            Enter(list[i], i);
        }
    }

    void Enter(const Segment& s, std::size_t i) {
        if (!Finite(s.p1) || !Finite(s.p2)) {
            anywhere_.push_back(i);
            return;
        }
        cells_[Key(Cell(s.p1))].push_back(i);
        cells_[Key(Cell(s.p2))].push_back(i);
    }

    // The segments after `after` that may have an end within twice tol of the segment A-B, by
    // increasing number; every one after it when A-B is too long for the grid.
    std::vector<std::size_t> Near(const Vector3& A, const Vector3& B, std::size_t after,
                                  std::size_t count) const {
        std::vector<std::size_t> found;
        const double steps = std::ceil(VecDistance(A, B) / cell_);
        if (!Finite(A) || !Finite(B) || !(steps <= static_cast<double>(count) + 1.0)) {
            for (std::size_t j = after + 1; j < count; ++j) {
                found.push_back(j);
            }
            return found;
        }
        const auto take = [&](std::size_t j) {
            if (j > after) {
                found.push_back(j);
            }
        };
        for (const std::size_t j : anywhere_) {
            take(j);
        }
        const std::size_t n = static_cast<std::size_t>(steps);
        for (std::size_t k = 0; k <= n; ++k) {
            const double t = n == 0 ? 0.0 : static_cast<double>(k) / static_cast<double>(n);
            const std::array<long long, 3> c = Cell(VecAdd(A, VecScale(VecSub(B, A), t)));
            for (long long dx = -1; dx <= 1; ++dx) {
                for (long long dy = -1; dy <= 1; ++dy) {
                    for (long long dz = -1; dz <= 1; ++dz) {
                        const auto at = cells_.find(Key({c[0] + dx, c[1] + dy, c[2] + dz}));
                        if (at != cells_.end()) {
                            std::for_each(at->second.begin(), at->second.end(), take);
                        }
                    }
                }
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    std::array<long long, 3> Cell(const Vector3& p) const {
        const auto at = [&](double v) {
            return static_cast<long long>(std::clamp(std::floor(v / cell_), -1E+15, 1E+15));
        };
        return {at(p.x), at(p.y), at(p.z)};
    }
    static std::uint64_t Key(const std::array<long long, 3>& c) {
        std::uint64_t h = 1469598103934665603ULL;
        for (const long long v : c) {
            h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ULL;
        }
        return h;
    }

    double cell_ = 0.0;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> anywhere_;
};

} // namespace

bool PointGreater(const Vector3& p, const Vector3& q) {
    if (p.x != q.x) {
        return p.x > q.x;
    }
    if (p.y != q.y) {
        return p.y > q.y;
    }
    return p.z > q.z;
}

void CompactSegments(SegmentList& list, double tol) {
    std::size_t i = 0;
    while (i < list.size()) {
        if (Degenerate(list[i], tol)) {
            SwapSegment(list[i], list.back());
            list.pop_back();
        } else {
            ++i;
        }
    }
}

void SortAndDedupSegments(SegmentList& list, double tol) {
    for (Segment& s : list) {
        if (PointGreater(s.p1, s.p2)) {
            SwapVec(s.p1, s.p2);
        }
    }
    // First the exact order of (p1, p2), stable; then passes of neighbour exchanges: by p2 where the
    // p1 coincide, otherwise by p1. "Coincide" is not transitive, so the passes settle what the exact
    // order leaves open; after it they end within a few passes instead of one per segment.
    const auto exactBefore = [](const Segment& a, const Segment& b) {
        if (PointGreater(b.p1, a.p1) || PointGreater(a.p1, b.p1)) {
            return PointGreater(b.p1, a.p1);
        }
        return PointGreater(b.p2, a.p2);
    };
    std::stable_sort(list.begin(), list.end(), exactBefore);
    // Segments with the same ends (copies of a block give one per copy) compare alike with every
    // other: the passes carry each of them along the same way, one pass after the other, and leave
    // them together in their order. The last of each run goes through the passes for all of them,
    // so that others do not cross every copy, and the earlier ones are put back before it.
    SegmentList copies; // in the exact order, as the list
    {
        std::size_t kept = 0;
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (j + 1 < list.size() && !exactBefore(list[j], list[j + 1])) {
                copies.push_back(list[j]);
                continue;
            }
            if (kept != j) {
                list[kept] = list[j];
            }
            ++kept;
        }
        list.resize(kept);
    }
    // Each pass runs from the first pair out of order: a segment moves right while it goes after its
    // neighbour, then the pass goes on at the next pair out of order. The pairs out of order are kept
    // in a set, so a pass costs its exchanges, not the length of the list.
    const std::size_t count = list.size();
    const auto outOfOrder = [&](std::size_t j) {
        const Segment& s = list[j];
        const Segment& next = list[j + 1];
        return PointsCoincide(s.p1, next.p1, tol) ? PointGreater(s.p2, next.p2) : PointGreater(s.p1, next.p1);
    };
    std::set<std::size_t> pending;
    for (std::size_t j = 0; j + 1 < count; ++j) {
        if (outOfOrder(j)) {
            pending.insert(pending.end(), j);
        }
    }
    std::vector<std::size_t> touched;
    for (std::size_t a = 1; a < count && !pending.empty(); ++a) {
        const std::size_t limit = count - a; // pairs 0 .. limit - 1 in this pass
        touched.clear();
        bool swapped = false;
        std::size_t from = 0;
        while (true) {
            const auto next = pending.lower_bound(from);
            if (next == pending.end() || *next >= limit) {
                break;
            }
            std::size_t j = *next;
            while (j < limit && outOfOrder(j)) {
                SwapSegment(list[j], list[j + 1]);
                swapped = true;
                if (j > 0) {
                    touched.push_back(j - 1);
                }
                touched.push_back(j);
                ++j;
            }
            touched.push_back(j);
            from = j + 1;
        }
        if (!swapped) {
            break;
        }
        for (const std::size_t j : touched) {
            if (j + 1 < count && outOfOrder(j)) {
                pending.insert(j);
            } else {
                pending.erase(j);
            }
        }
    }
    if (!copies.empty()) {
        SegmentList all;
        all.reserve(list.size() + copies.size());
        for (const Segment& s : list) {
            const auto [first, last] = std::equal_range(copies.begin(), copies.end(), s, exactBefore);
            all.insert(all.end(), first, last);
            all.push_back(s);
        }
        list = std::move(all);
    }
    for (std::size_t j = 0; j + 1 < list.size(); ++j) {
        if (PointsCoincide(list[j].p1, list[j + 1].p1, tol) &&
            PointsCoincide(list[j].p2, list[j + 1].p2, tol)) {
            MarkRemoved(list[j]);
        }
    }
    CompactSegments(list, tol);
}

void MergeSegments(SegmentList& list, double tol) {
    SortAndDedupSegments(list, tol);
    const std::size_t count = list.size();
    EndGrid grid(list, tol);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vector3 A = list[i].p1;
        const Vector3 D = VecSub(list[i].p2, A);
        const double length = VecLength(D);
        if (!(length > 0.0)) {
            continue; // the lists hold no point sections after the de-duplication
        }
        // Distances from the line of slot i and parameters along it: lengths against the
        // tolerance, whatever the length of the sections.
        const auto offLine = [&](const Vector3& P) { return VecLength(VecCross(VecSub(P, A), D)) / length; };
        // Only a segment with an end on this one (within tol of its line, and along it within tol
        // of its ends) can be joined to it.
        for (const std::size_t j : grid.Near(A, list[i].p2, i, count)) {
            Segment& sj = list[j];
            if (offLine(sj.p1) > tol || offLine(sj.p2) > tol) {
                continue; // not on one line
            }
            const double ta = VecDot(VecSub(sj.p1, A), D) / (length * length);
            const double tb = VecDot(VecSub(sj.p2, A), D) / (length * length);
            const double slack = tol / length;
            const auto inside = [slack](double t) { return t >= -slack && t <= 1.0 + slack; };
            if (inside(ta) || inside(tb)) {
                // The joined segment runs between the outermost of the four ends, kept as they are
                // so that it still meets the segments that end where they do.
                const std::pair<double, Vector3> ends[] = {{0.0, A}, {1.0, list[i].p2}, {ta, sj.p1}, {tb, sj.p2}};
                const auto byT = [](const auto& x, const auto& y) { return x.first < y.first; };
                const Vector3 first = std::min_element(std::begin(ends), std::end(ends), byT)->second;
                const Vector3 last = std::max_element(std::begin(ends), std::end(ends), byT)->second;
                MarkRemoved(list[i]);
                sj.p1 = first;
                sj.p2 = last;
                grid.Enter(sj, j);
                break;
            }
        }
    }
    CompactSegments(list, tol);
}

void FlagParallelToPlane(SegmentList& list, const Vector3& R, double tol) {
    for (Segment& s : list) {
        s.flag = std::fabs(VecDot(VecSub(s.p2, s.p1), R)) < tol ? -1 : 0;
    }
}

void CentreOnBoundingBox(SegmentList& list) {
    if (list.empty()) {
        return;
    }
    Vector3 lo{1E+30, 1E+30, 1E+30};
    Vector3 hi{-1E+30, -1E+30, -1E+30};
    for (const Segment& s : list) {
        for (const Vector3& p : {s.p1, s.p2}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    const auto centre = [](double v, double mn, double mx) { return v - mn - (mx - mn) / 2.0; };
    for (Segment& s : list) {
        for (Vector3* p : {&s.p1, &s.p2}) {
            *p = {centre(p->x, lo.x, hi.x), centre(p->y, lo.y, hi.y), centre(p->z, lo.z, hi.z)};
        }
    }
}

} // namespace orvelt::geometry
