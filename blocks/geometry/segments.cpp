#include "blocks/geometry/segments.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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
        const Vector3 A = list[i].p1;
        const Vector3 D = VecSub(list[i].p2, A);
        const double length = VecLength(D);
        if (!(length > 0.0)) {
            continue; // the lists hold no point sections after the de-duplication
        }
        // Distances from the line of slot i and parameters along it: lengths against the
        // tolerance, whatever the length of the sections.
        const auto offLine = [&](const Vector3& P) { return VecLength(VecCross(VecSub(P, A), D)) / length; };
        for (std::size_t j = i + 1; j < count; ++j) {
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
