#include "blocks/geometry/segments.h"

#include <algorithm>
#include <cmath>

namespace orvelt::geometry {

namespace {

bool Degenerate(const Segment& s, double tol) {
    return PointsCoincide(s.p1, s.p2, tol);
}

void MarkRemoved(Segment& s) {
    s.p1 = kZeroVector;
    s.p2 = kZeroVector;
}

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
    std::stable_sort(list.begin(), list.end(), [](const Segment& a, const Segment& b) {
        if (PointGreater(b.p1, a.p1) || PointGreater(a.p1, b.p1)) {
            return PointGreater(b.p1, a.p1);
        }
        return PointGreater(b.p2, a.p2);
    });
    const std::size_t count = list.size();
    for (std::size_t a = 1; a < count; ++a) {
        bool swapped = false;
        for (std::size_t j = 0; j + a < count; ++j) {
            Segment& s = list[j];
            Segment& next = list[j + 1];
            const bool exchange = PointsCoincide(s.p1, next.p1, tol) ? PointGreater(s.p2, next.p2)
                                                                     : PointGreater(s.p1, next.p1);
            if (exchange) {
                SwapSegment(s, next);
                swapped = true;
            }
        }
        if (!swapped) {
            break;
        }
    }
    for (std::size_t j = 0; j + 1 < count; ++j) {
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
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            const Vector3 ends[4] = {list[i].p1, list[i].p2, list[j].p1, list[j].p2};
            const auto apart = [&](double Vector3::*c) {
                return std::min(ends[2].*c, ends[3].*c) > std::max(ends[0].*c, ends[1].*c) + tol ||
                       std::min(ends[0].*c, ends[1].*c) > std::max(ends[2].*c, ends[3].*c) + tol;
            };
            if (apart(&Vector3::x) || apart(&Vector3::y) || apart(&Vector3::z)) {
                continue;
            }
            // One line when the shorter segment's ends lie within tol of the longer one's line: a
            // distance, so that short pieces meeting at an angle are not taken for collinear ones.
            const bool iLonger = VecDistance(ends[0], ends[1]) >= VecDistance(ends[2], ends[3]);
            const Vector3 O = iLonger ? ends[0] : ends[2];
            Vector3 u = iLonger ? VecSub(ends[1], ends[0]) : VecSub(ends[3], ends[2]);
            if (!VecNormalize(u)) {
                continue;
            }
            double at[4];
            bool online = true;
            for (std::size_t k = 0; k < 4; ++k) {
                const Vector3 w = VecSub(ends[k], O);
                at[k] = VecDot(w, u);
                online = online && VecLength(VecSub(w, VecScale(u, at[k]))) <= tol;
            }
            if (!online) {
                continue;
            }
            // Positions along the line; apart when a gap wider than tol is left between them.
            const double iLow = std::min(at[0], at[1]), iHigh = std::max(at[0], at[1]);
            const double jLow = std::min(at[2], at[3]), jHigh = std::max(at[2], at[3]);
            if (jLow > iHigh + tol || iLow > jHigh + tol) {
                continue;
            }
            // The joined segment runs between the outermost of the four ends, taken as they are.
            std::size_t low = 0, high = 0;
            for (std::size_t k = 1; k < 4; ++k) {
                low = at[k] < at[low] ? k : low;
                high = at[k] > at[high] ? k : high;
            }
            Segment& joined = list[j];
            joined.p1 = ends[low];
            joined.p2 = ends[high];
            if (PointGreater(joined.p1, joined.p2)) {
                SwapVec(joined.p1, joined.p2);
            }
            MarkRemoved(list[i]);
            break;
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
