#include "blocks/geometry/unionfaces.h"

#include "blocks/geometry/polygonsets.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

namespace orvelt::geometry {

namespace {

// Corners in order of x, then y, then z.
bool CornerBefore(const Vector3& a, const Vector3& b) {
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
}

// The corners of all blocks, those closer than the weld distance taken as one (the first of them).
class WeldedCorners {
public:
    WeldedCorners(const std::vector<BlockSolid>& solids, double weld) : weld_(weld) {
        for (const BlockSolid& s : solids) {
            for (const std::vector<Vector3>& face : s.faces) {
                corners_.insert(corners_.end(), face.begin(), face.end());
            }
        }
        std::sort(corners_.begin(), corners_.end(), CornerBefore);
        corners_.erase(std::unique(corners_.begin(), corners_.end()), corners_.end());
        DisjointSets groups(corners_.size());
        for (std::size_t i = 0; i < corners_.size(); ++i) {
            for (std::size_t j = i + 1; j < corners_.size() && corners_[j].x - corners_[i].x <= weld; ++j) {
                if (VecDistance(corners_[i], corners_[j]) <= weld) {
                    groups.Join(i, j);
                }
            }
        }
        for (std::size_t i = 0; i < corners_.size(); ++i) {
            welded_.push_back(corners_[groups.Root(i)]);
        }
    }
    // The corner that p (a corner of a block) was welded into.
    Vector3 Of(const Vector3& p) const {
        const auto at = std::lower_bound(corners_.begin(), corners_.end(), p, CornerBefore);
        return at != corners_.end() && *at == p ? welded_[static_cast<std::size_t>(at - corners_.begin())] : p;
    }
    // The welded corner nearest to p within `within`, if any.
    const Vector3* Near(const Vector3& p, double within) const {
        auto it = std::lower_bound(corners_.begin(), corners_.end(), p.x - within - weld_,
                                   [](const Vector3& q, double x) { return q.x < x; });
        const Vector3* best = nullptr;
        double bestDistance = within;
        for (; it != corners_.end() && it->x <= p.x + within + weld_; ++it) {
            const Vector3& w = welded_[static_cast<std::size_t>(it - corners_.begin())];
            const double d = VecDistance(w, p);
            if (d <= bestDistance) {
                best = &w;
                bestDistance = d;
            }
        }
        return best;
    }

    // Each welded corner that is the first of a pair in `moved` (sorted by CornerBefore) becomes
    // the second, at most `shift` away.
    void Move(const std::vector<std::pair<Vector3, Vector3>>& moved, double shift) {
        for (Vector3& w : welded_) {
            const auto it = std::lower_bound(moved.begin(), moved.end(), w,
                                             [](const auto& m, const Vector3& q) { return CornerBefore(m.first, q); });
            if (it != moved.end() && it->first == w) {
                w = it->second;
            }
        }
        weld_ += shift;
    }

private:
    double weld_;
    std::vector<Vector3> corners_; // as the blocks give them, sorted
    std::vector<Vector3> welded_;  // what each became
};

// A face of a convex block on a plane of a family: its welded corners (closed), its level along
// the family's normal and whether its block lies on the side the normal points to.
struct PlaneFace {
    const std::vector<Vector3>* corners;
    double level;
    bool blockAbove;
    std::size_t solid, face;
};

// A plane n . p = d on which faces of the blocks lie: one per plane of a family (its normal and the
// level of its faces), one for the faces on any other plane (the excavation face) that lie on it.
struct SharedPlane {
    Vector3 n;
    double d;
};

// The point where three of the planes meet (taken in the order of their numbers, so that the same
// three give the same point wherever it is asked for); false when two are parallel.
bool MeetingPoint(const std::vector<SharedPlane>& planes, std::array<int, 3> ids, Vector3& at) {
    std::sort(ids.begin(), ids.end());
    const SharedPlane& a = planes[static_cast<std::size_t>(ids[0])];
    const SharedPlane& b = planes[static_cast<std::size_t>(ids[1])];
    const SharedPlane& c = planes[static_cast<std::size_t>(ids[2])];
    const Vector3 bc = VecCross(b.n, c.n), ca = VecCross(c.n, a.n), ab = VecCross(a.n, b.n);
    const double det = VecDot(a.n, bc);
    if (!(std::fabs(det) > 0.0)) {
        return false;
    }
    at = VecScale(VecAdd(VecAdd(VecScale(bc, a.d), VecScale(ca, b.d)), VecScale(ab, c.d)), 1.0 / det);
    return true;
}

// How far the point where three of the planes meet moves, at most, per unit that the planes move
// (the size of the inverse of their normals' matrix); 0 when two are parallel.
double MeetingLeverage(const std::vector<SharedPlane>& planes, const std::array<int, 3>& ids) {
    const Vector3& a = planes[static_cast<std::size_t>(ids[0])].n;
    const Vector3& b = planes[static_cast<std::size_t>(ids[1])].n;
    const Vector3& c = planes[static_cast<std::size_t>(ids[2])].n;
    const Vector3 bc = VecCross(b, c), ca = VecCross(c, a), ab = VecCross(a, b);
    const double det = std::fabs(VecDot(a, bc));
    return det > 0.0 ? std::sqrt(VecDot(bc, bc) + VecDot(ca, ca) + VecDot(ab, ab)) / det : 0.0;
}

// Corners of the blocks that lie on the same planes (as numbered in sharedOf), within twice
// `precision` of each (the levels that make one plane), are one corner: where three of those planes
// meet at the clearest angle, should every one of them pass through that point. Such corners are
// those of a block and of its copy moved by less than the planes' hair; every face holding one, of
// any block, gets that point. So does a corner of a face moved onto its plane (`shifted`), as far as
// moving its planes by that hair takes it. Any other corner alone on its planes keeps its
// coordinates. Returns each moved corner with its point, sorted by the corner.
std::vector<std::pair<Vector3, Vector3>> PlaneCorners(std::vector<std::vector<std::vector<Vector3>>>& welded,
                                                       const std::vector<std::vector<int>>& sharedOf,
                                                       const std::vector<std::vector<bool>>& shifted,
                                                       const std::vector<SharedPlane>& shared, double precision) {
    std::vector<std::pair<Vector3, int>> on; // each corner with a plane of a face holding it
    std::vector<Vector3> ofShifted;          // corners of faces moved onto their plane
    for (std::size_t s = 0; s < welded.size(); ++s) {
        for (std::size_t f = 0; f < welded[s].size() && f < sharedOf[s].size(); ++f) {
            for (const Vector3& p : welded[s][f]) {
                if (sharedOf[s][f] >= 0) {
                    on.emplace_back(p, sharedOf[s][f]);
                }
                if (shifted[s][f]) {
                    ofShifted.push_back(p);
                }
            }
        }
    }
    std::sort(ofShifted.begin(), ofShifted.end(), CornerBefore);
    std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) {
        return CornerBefore(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    on.erase(std::unique(on.begin(), on.end()), on.end());
    struct Meeting {
        std::vector<int> planes;
        Vector3 corner, at;
        bool shifted;
    };
    std::vector<Meeting> meetings;
    for (std::size_t i = 0; i < on.size();) {
        Meeting m{{}, on[i].first, {},
                  std::binary_search(ofShifted.begin(), ofShifted.end(), on[i].first, CornerBefore)};
        for (; i < on.size() && on[i].first == m.corner; ++i) {
            m.planes.push_back(on[i].second);
        }
        std::array<int, 3> best{-1, -1, -1};
        double clearest = 0.0;
        for (std::size_t a = 0; a < m.planes.size(); ++a) {
            for (std::size_t b = a + 1; b < m.planes.size(); ++b) {
                for (std::size_t c = b + 1; c < m.planes.size(); ++c) {
                    const double det = std::fabs(VecDot(shared[static_cast<std::size_t>(m.planes[a])].n,
                                                        VecCross(shared[static_cast<std::size_t>(m.planes[b])].n,
                                                                 shared[static_cast<std::size_t>(m.planes[c])].n)));
                    if (det > clearest) {
                        clearest = det;
                        best = {m.planes[a], m.planes[b], m.planes[c]};
                    }
                }
            }
        }
        // Moving planes by the distance that merges them moves where they meet by up to their
        // leverage times that.
        const double reach =
            2.0 * precision * (m.shifted && best[0] >= 0 ? std::max(1.0, MeetingLeverage(shared, best)) : 1.0);
        if (best[0] < 0 || !MeetingPoint(shared, best, m.at) || VecDistance(m.at, m.corner) > reach) {
            continue;
        }
        const bool fits = std::all_of(m.planes.begin(), m.planes.end(), [&](int q) {
            const SharedPlane& plane = shared[static_cast<std::size_t>(q)];
            return std::fabs(VecDot(plane.n, m.corner) - plane.d) <= 2.0 * precision &&
                   std::fabs(VecDot(plane.n, m.at) - plane.d) <= precision / 100.0;
        });
        if (fits) {
            meetings.push_back(std::move(m));
        }
    }
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const Meeting& a, const Meeting& b) { return a.planes < b.planes; });
    std::vector<std::pair<Vector3, Vector3>> moved; // each corner and its point, sorted by the corner
    for (std::size_t i = 0; i < meetings.size(); ++i) {
        if (meetings[i].shifted || (i > 0 && meetings[i - 1].planes == meetings[i].planes) ||
            (i + 1 < meetings.size() && meetings[i + 1].planes == meetings[i].planes)) {
            moved.emplace_back(meetings[i].corner, meetings[i].at);
        }
    }
    std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return CornerBefore(a.first, b.first); });
    for (std::vector<std::vector<Vector3>>& block : welded) {
        for (std::vector<Vector3>& face : block) {
            for (Vector3& p : face) {
                const auto it = std::lower_bound(moved.begin(), moved.end(), p,
                                                 [](const auto& m, const Vector3& q) { return CornerBefore(m.first, q); });
                if (it != moved.end() && it->first == p) {
                    p = it->second;
                }
            }
        }
    }
    return moved;
}

// An edge of a ring of a plane's set operations, and the shared plane it lies on (-1: not known).
struct PlaneEdge {
    Point2 a, b;
    int plane;
};

double DistanceToEdge(const Point2& p, const PlaneEdge& e) {
    const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - e.a.x) * dx + (p.y - e.a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - e.a.x - t * dx, p.y - e.a.y - t * dy);
}

// The face of the block other than `f` that holds both corners (the one an edge of face f lies on).
int FaceAtEdge(const std::vector<std::vector<Vector3>>& faces, std::size_t f, const Vector3& p, const Vector3& q) {
    for (std::size_t g = 0; g < faces.size(); ++g) {
        if (g != f && std::find(faces[g].begin(), faces[g].end(), p) != faces[g].end() &&
            std::find(faces[g].begin(), faces[g].end(), q) != faces[g].end()) {
            return static_cast<int>(g);
        }
    }
    return -1;
}

// A ring nowhere as wide as `rounding`: what is left between outlines that the rounding of the
// blocks' corners set a hair apart, not a face. Measured where the ring is widest, so that a face
// with a hair the set operations left along one of its edges stays a face. `simple`: the ring is
// known not to cross itself (a ring of the set operations' results, or one SimpleRing found so).
bool Sliver(PolygonSets& ops, const Ring& ring, double rounding, bool simple) {
    // Most faces are far wider. Inside a simple ring, the points nearer its outline than the radius
    // lie within the radius of an edge (at most the perimeter times the radius) or of a corner that
    // turns inwards (less than half a circle each): an area of twice that leaves room for the circle.
    // A ring not known to be simple counts when it is convex (every corner turning the same way, once
    // round in all, not a star).
    const double radius = rounding / 2.0;
    const std::size_t n = ring.size();
    const double pi = 4.0 * std::atan(1.0);
    double turning = 0.0, perimeter = 0.0;
    int sign = 0;
    bool convex = n >= 3;
    for (std::size_t i = 0; i < n; ++i) {
        const Point2& a = ring[i];
        const Point2& b = ring[(i + 1) % n];
        const Point2& c = ring[(i + 2) % n];
        const double ux = b.x - a.x, uy = b.y - a.y, wx = c.x - b.x, wy = c.y - b.y;
        const double cross = ux * wy - uy * wx;
        const int turn = cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
        if (turn != 0) {
            convex = convex && (sign == 0 || turn == sign);
            sign = turn;
        }
        turning += std::atan2(cross, ux * wx + uy * wy);
        perimeter += std::hypot(ux, uy);
    }
    convex = convex && std::fabs(std::fabs(turning) - 2.0 * pi) < 1E-6;
    const double strip = perimeter * radius + static_cast<double>(n) * pi * radius * radius;
    if ((simple || convex) && std::fabs(RingArea(ring)) > 2.0 * strip) {
        return false;
    }
    return !ops.HoldsCircle({ring, {}}, radius);
}

// Whether no two edges of the ring that do not follow each other meet, and no edge has no length.
bool SimpleRing(const Ring& ring) {
    const std::size_t n = ring.size();
    const auto side = [](const Point2& o, const Point2& a, const Point2& b) {
        const double t = (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
        return t > 0.0 ? 1 : t < 0.0 ? -1 : 0;
    };
    const auto between = [](double a, double b, double x) { return std::min(a, b) <= x && x <= std::max(a, b); };
    const auto touches = [&](const Point2& a, const Point2& b, const Point2& p) {
        return between(a.x, b.x, p.x) && between(a.y, b.y, p.y);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point2& a = ring[i];
        const Point2& b = ring[(i + 1) % n];
        if (a.x == b.x && a.y == b.y) {
            return false;
        }
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j + 1 == n) {
                continue; // the last edge follows the first
            }
            const Point2& c = ring[j];
            const Point2& d = ring[(j + 1) % n];
            const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
            if ((s1 * s2 < 0 && s3 * s4 < 0) || (s1 == 0 && touches(a, b, c)) || (s2 == 0 && touches(a, b, d)) ||
                (s3 == 0 && touches(c, d, a)) || (s4 == 0 && touches(c, d, b))) {
                return false;
            }
        }
    }
    return n >= 3;
}

// How deep two convex rings overlap: the least, over the directions across their edges, of how far
// they overlap along it (not above 0 when they are apart or only touch).
double Overlap(const Ring& a, const Ring& b) {
    double least = 1E+300;
    for (const Ring* r : {&a, &b}) {
        for (std::size_t i = 0; i < r->size(); ++i) {
            const Point2& p = (*r)[i];
            const Point2& q = (*r)[(i + 1) % r->size()];
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            if (!(length > 0.0)) {
                continue;
            }
            const double nx = (q.y - p.y) / length, ny = (p.x - q.x) / length;
            double lowA = 1E+300, highA = -1E+300, lowB = 1E+300, highB = -1E+300;
            for (const Point2& x : a) {
                lowA = std::min(lowA, nx * x.x + ny * x.y);
                highA = std::max(highA, nx * x.x + ny * x.y);
            }
            for (const Point2& x : b) {
                lowB = std::min(lowB, nx * x.x + ny * x.y);
                highB = std::max(highB, nx * x.x + ny * x.y);
            }
            least = std::min(least, std::min(highA, highB) - std::max(lowA, lowB));
        }
    }
    return least;
}

// Where an edge of a block crosses a plane at a small angle: the corner of a face on that plane that
// lies on both faces of the block at the edge (within the corners' rounding) and on the edge, when
// there is one. The corners' rounding, divided by the sine of that angle, moves the computed crossing
// along the edge (micrometres, more than the corners' precision, where they are known to a hundredth
// of that); a corner of another block's face on the plane on the same two faces is the same point,
// where the three planes meet, and the section must meet that face there, not a hair beside it.
// Without such a corner the crossing is that meeting point itself, found from the same three planes
// wherever it is asked for.
class CornerOfPlanes {
public:
    // `shared`: the planes the faces lie on, `here` this plane's number among them and `sharedOf`
    // the number of each face's plane of the block.
    CornerOfPlanes(const BlockSolid& solid, const std::vector<std::vector<Vector3>>& faces,
                   const std::vector<Vector3>& onPlane, const Vector3& n, double precision, double rounding,
                   const std::vector<SharedPlane>& shared, int here, const std::vector<int>& sharedOf)
        : solid_(solid), faces_(faces), onPlane_(onPlane), n_(n), precision_(precision), rounding_(rounding),
          shared_(shared), here_(here), sharedOf_(sharedOf) {}

    // Moves the crossing of the edge from-to onto that corner; false when there is none, or when
    // the crossing is known within the corners' precision (their welding joins it then).
    bool Snap(Vector3& crossing, const Vector3& from, const Vector3& to) const {
        // The faces of the block at the edge from-to.
        std::vector<std::size_t> at;
        for (std::size_t f = 0; f < faces_.size() && f < solid_.planes.size(); ++f) {
            const std::vector<Vector3>& face = faces_[f];
            if (std::find(face.begin(), face.end(), from) != face.end() &&
                std::find(face.begin(), face.end(), to) != face.end()) {
                at.push_back(f);
            }
        }
        const Vector3 d = VecSub(to, from);
        const double length2 = VecDot(d, d);
        if (at.size() != 2 || !(length2 > 0.0)) {
            return false;
        }
        const double slack = rounding_ / std::sqrt(length2);
        // The rounding moves the crossing along the edge by itself over the sine of the edge's angle
        // to the plane; a corner farther off is another point (of a face a step off the plane).
        const double along = 2.0 * rounding_ * std::sqrt(length2) / std::max(std::fabs(VecDot(d, n_)), 1E-300);
        if (along <= 2.0 * precision_) {
            return false;
        }
        const Vector3* best = nullptr;
        double nearest = 0.0;
        for (const Vector3& c : onPlane_) {
            const double t = VecDot(VecSub(c, from), d) / length2;
            if (t < -slack || t > 1.0 + slack) {
                continue;
            }
            bool onFaces = true;
            for (const std::size_t f : at) {
                const std::pair<Vector3, double>& plane = solid_.planes[f];
                onFaces = onFaces && std::fabs(VecDot(plane.first, c) - plane.second) <= rounding_;
            }
            const double distance = VecDistance(c, crossing);
            if (onFaces && distance <= along && (best == nullptr || distance < nearest)) {
                best = &c;
                nearest = distance;
            }
        }
        if (best != nullptr) {
            crossing = *best;
            return true;
        }
        // No such corner: where the plane and the planes of the two faces meet, found from the same
        // three planes on each of them, so that the faces of a plane at a tiny angle to this one
        // (families a hair apart) meet this plane's faces there.
        Vector3 meeting;
        const int f = sharedOf_[at[0]], g = sharedOf_[at[1]];
        if (f < 0 || g < 0 || f == here_ || g == here_ || f == g || !MeetingPoint(shared_, {here_, f, g}, meeting) ||
            VecDistance(meeting, crossing) > along) {
            return false;
        }
        crossing = meeting;
        return true;
    }

    // The corners of faces on the plane that lie on face f of the block (within the corners'
    // rounding) between a and b, where that face crosses the plane, and within the rounding of the
    // line a-b: the section's side passes through them, as the outline of the faces on the plane does.
    void AlongSide(std::size_t f, const Vector3& a, const Vector3& b, std::vector<Vector3>& out) const {
        if (f >= solid_.planes.size()) {
            return;
        }
        const std::pair<Vector3, double>& plane = solid_.planes[f];
        const Vector3 d = VecSub(b, a);
        const double length2 = VecDot(d, d);
        if (!(length2 > 0.0)) {
            return;
        }
        for (const Vector3& c : onPlane_) {
            const double t = VecDot(VecSub(c, a), d) / length2;
            if (!(t > 0.0 && t < 1.0) || c == a || c == b ||
                std::fabs(VecDot(plane.first, c) - plane.second) > rounding_) {
                continue;
            }
            // Off the line a-b within the plane (the corners' levels differ along n).
            Vector3 off = VecSub(c, VecAdd(a, VecScale(d, t)));
            off = VecSub(off, VecScale(n_, VecDot(n_, off)));
            if (VecLength(off) <= rounding_) {
                out.push_back(c);
            }
        }
    }

private:
    const BlockSolid& solid_;
    const std::vector<std::vector<Vector3>>& faces_;
    const std::vector<Vector3>& onPlane_;
    Vector3 n_;
    double precision_;
    double rounding_;
    const std::vector<SharedPlane>& shared_;
    int here_;
    const std::vector<int>& sharedOf_;
};

// The section of a convex block by the plane n . p = level, in the plane coordinates u, v: where its
// edges cross the plane, in turn about their centre; nothing unless the block reaches farther than
// `precision` to both sides (a block that only touches the plane holds none of it inside).
// `reach` is the block's extent along n (the least and the greatest n . p of its corners).
// Every crossing is a corner of the convex section, so their order about a point inside is its
// outline. No turning test orders them: two crossings a rounding apart (an edge taken from each of
// its two faces, edges meeting at a corner on the plane) give a direction of noise between them,
// and a hull built on it folded back and dropped part of the section. An edge is crossed at the
// same point from either face (its ends taken in one order), and equal points are kept once.
Ring Section(const std::vector<std::vector<Vector3>>& faces, const std::pair<double, double>& reach, const Vector3& n,
             double level, const Vector3& u, const Vector3& v, double precision, const CornerOfPlanes& cornerOf,
             std::vector<int>& sideFaces) {
    sideFaces.clear();
    if (!(reach.first - level < -precision && reach.second - level > precision)) {
        return {};
    }
    // Each point with the faces of the block it lies on, to tell which face each side lies on.
    struct Point {
        Point2 at;
        std::vector<int> faces;
    };
    std::vector<Point> points;
    std::vector<std::pair<Vector3, int>> between; // corners on the plane along the section's sides
    Point2 centre;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::vector<Vector3>& face = faces[f];
        std::vector<Vector3> crossings;
        bool snapped = false;
        for (std::size_t k = 0; k + 1 < face.size(); ++k) {
            const bool forward = CornerBefore(face[k], face[k + 1]);
            const Vector3& from = forward ? face[k] : face[k + 1];
            const Vector3& to = forward ? face[k + 1] : face[k];
            const double a = VecDot(n, from) - level, b = VecDot(n, to) - level;
            if ((a < 0.0) != (b < 0.0)) {
                crossings.push_back(VecAdd(from, VecScale(VecSub(to, from), a / (a - b))));
                snapped = cornerOf.Snap(crossings.back(), from, to) || snapped;
                points.push_back({{VecDot(u, crossings.back()), VecDot(v, crossings.back())}, {static_cast<int>(f)}});
                centre.x += points.back().at.x;
                centre.y += points.back().at.y;
            }
        }
        if (snapped && crossings.size() == 2) {
            std::vector<Vector3> along;
            cornerOf.AlongSide(f, crossings[0], crossings[1], along);
            for (const Vector3& p : along) {
                between.emplace_back(p, static_cast<int>(f));
            }
        }
    }
    if (points.empty()) {
        return {};
    }
    centre.x /= static_cast<double>(points.size());
    centre.y /= static_cast<double>(points.size());
    for (const auto& [p, f] : between) {
        points.push_back({{VecDot(u, p), VecDot(v, p)}, {f}});
    }
    std::vector<std::pair<double, Point>> around;
    for (Point& p : points) {
        const double angle = std::atan2(p.at.y - centre.y, p.at.x - centre.x);
        around.emplace_back(angle, std::move(p));
    }
    std::sort(around.begin(), around.end(), [](const auto& a, const auto& b) {
        return a.first < b.first ||
               (a.first == b.first && (a.second.at.x < b.second.at.x ||
                                       (a.second.at.x == b.second.at.x && a.second.at.y < b.second.at.y)));
    });
    const auto same = [](const Point2& a, const Point2& b) { return a.x == b.x && a.y == b.y; };
    std::vector<Point> kept;
    for (auto& [angle, p] : around) {
        if (kept.empty() || !same(kept.back().at, p.at)) {
            kept.push_back(std::move(p));
        } else {
            kept.back().faces.insert(kept.back().faces.end(), p.faces.begin(), p.faces.end());
        }
    }
    while (kept.size() > 1 && same(kept.back().at, kept.front().at)) {
        kept.front().faces.insert(kept.front().faces.end(), kept.back().faces.begin(), kept.back().faces.end());
        kept.pop_back();
    }
    // A side lies on the face that both its ends lie on.
    Ring ring;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ring.push_back(kept[i].at);
        const std::vector<int>& a = kept[i].faces;
        const std::vector<int>& b = kept[(i + 1) % kept.size()].faces;
        const auto common = std::find_first_of(a.begin(), a.end(), b.begin(), b.end());
        sideFaces.push_back(common != a.end() ? *common : -1);
    }
    return ring;
}

// Whether a polygon of the set operations and a face of a block have area in common.
bool SharesArea(PolygonSets& ops, const PolygonWithHoles& polygon, const Ring& face) {
    const auto box = [](const Ring& ring) {
        std::pair<Point2, Point2> b{{1E+300, 1E+300}, {-1E+300, -1E+300}};
        for (const Point2& p : ring) {
            b.first = {std::min(b.first.x, p.x), std::min(b.first.y, p.y)};
            b.second = {std::max(b.second.x, p.x), std::max(b.second.y, p.y)};
        }
        return b;
    };
    const auto [lo, hi] = box(polygon.outer);
    const auto [faceLo, faceHi] = box(face);
    if (hi.x < faceLo.x || faceHi.x < lo.x || hi.y < faceLo.y || faceHi.y < lo.y) {
        return false;
    }
    // The face is convex: when its centroid lies in the polygon, the disc around it that the face
    // holds reaches into the polygon's inside.
    Point2 centre{0.0, 0.0};
    for (const Point2& p : face) {
        centre = {centre.x + p.x / static_cast<double>(face.size()), centre.y + p.y / static_cast<double>(face.size())};
    }
    const auto crossings = [&](const Ring& ring) {
        bool odd = false;
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            if ((ring[i].y > centre.y) != (ring[j].y > centre.y) &&
                centre.x < ring[j].x + (centre.y - ring[j].y) / (ring[i].y - ring[j].y) * (ring[i].x - ring[j].x)) {
                odd = !odd;
            }
        }
        return odd;
    };
    bool inside = crossings(polygon.outer);
    for (const Ring& hole : polygon.holes) {
        inside = inside != crossings(hole);
    }
    if (inside) {
        return true;
    }
    // None when the polygon lies beyond the line of one of the face's edges.
    const double turn = RingArea(face) < 0.0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < face.size(); ++i) {
        const Point2& a = face[i];
        const Point2& b = face[(i + 1) % face.size()];
        if (std::all_of(polygon.outer.begin(), polygon.outer.end(), [&](const Point2& p) {
                return turn * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) <= 0.0;
            })) {
            return false;
        }
    }
    Ring ring = face;
    if (RingArea(ring) < 0.0) {
        std::reverse(ring.begin(), ring.end());
    }
    return Area(ops.Intersection({polygon}, {{std::move(ring), {}}})) > 0.0;
}

// Corners of the faces of all planes closer than `weld` become one (a corner of the blocks where there
// is one): where outlines cross, each plane's set operations round the corner to its own grid. A
// face left with fewer than three corners, or nowhere as wide as `rounding`, is no face; the areas
// are taken again.
std::vector<FacePolygon> JoinCorners(std::vector<FacePolygon> faces, const std::vector<Vector3>& outwards,
                                     const WeldedCorners& corners, double weld, double rounding, PolygonSets& ops) {
    std::vector<Vector3> points;
    for (const FacePolygon& f : faces) {
        points.insert(points.end(), f.vertices.begin(), f.vertices.end() - 1);
    }
    // Block corners first, so that each group is named by one where it has one.
    std::stable_partition(points.begin(), points.end(), [&](const Vector3& p) {
        const Vector3* corner = corners.Near(p, 0.0);
        return corner != nullptr && *corner == p;
    });
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return points[a].x < points[b].x; });
    DisjointSets groups(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size() && points[order[j]].x - points[order[i]].x <= weld; ++j) {
            if (VecDistance(points[order[i]], points[order[j]]) <= weld) {
                groups.Join(order[i], order[j]);
            }
        }
    }
    const auto joined = [&](const Vector3& p) {
        auto it = std::lower_bound(order.begin(), order.end(), p.x, [&](std::size_t q, double x) { return points[q].x < x; });
        for (; it != order.end() && points[*it].x == p.x; ++it) {
            if (points[*it] == p) {
                return points[groups.Root(*it)];
            }
        }
        return p;
    };
    std::vector<FacePolygon> kept;
    std::vector<Vector3> keptOutwards;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        FacePolygon& f = faces[i];
        std::vector<Vector3> vertices;
        for (std::size_t k = 0; k + 1 < f.vertices.size(); ++k) {
            const Vector3 at = joined(f.vertices[k]);
            if (vertices.empty() || !(at == vertices.back())) {
                vertices.push_back(at);
            }
        }
        while (vertices.size() > 1 && vertices.back() == vertices.front()) {
            vertices.pop_back();
        }
        if (vertices.size() < 3) {
            continue;
        }
        // The face in its own plane, to tell how wide it is.
        const Vector3& n = outwards[i];
        Vector3 u = std::fabs(n.x) < 0.9 ? VecCross(n, Vector3{1, 0, 0}) : VecCross(n, Vector3{0, 1, 0});
        VecNormalize(u);
        const Vector3 v = VecCross(n, u);
        Ring ring;
        for (const Vector3& p : vertices) {
            ring.push_back({VecDot(u, p), VecDot(v, p)});
        }
        vertices.push_back(vertices.front());
        f.vertices = std::move(vertices);
        f.area = AreaAbout(f.vertices, outwards[i]);
        if (!Sliver(ops, ring, rounding, SimpleRing(ring))) {
            kept.push_back(std::move(f));
            keptOutwards.push_back(outwards[i]);
        }
    }
    // A corner of the faces within the weld distance of another face's edge lies on that edge (as
    // corners that close count as one): the edge passes through it, so that the faces meet there
    // and not a hair beside it.
    std::vector<Vector3> all;
    for (const FacePolygon& f : kept) {
        all.insert(all.end(), f.vertices.begin(), f.vertices.end() - 1);
    }
    std::sort(all.begin(), all.end(), CornerBefore);
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        FacePolygon& f = kept[i];
        std::vector<Vector3> vertices;
        bool added = false;
        for (std::size_t k = 0; k + 1 < f.vertices.size(); ++k) {
            const Vector3& a = f.vertices[k];
            const Vector3& b = f.vertices[k + 1];
            vertices.push_back(a);
            const Vector3 d = VecSub(b, a);
            const double length2 = VecDot(d, d);
            if (!(length2 > 0.0)) {
                continue;
            }
            std::vector<std::pair<double, Vector3>> on;
            auto it = std::lower_bound(all.begin(), all.end(), std::min(a.x, b.x) - weld,
                                       [](const Vector3& q, double x) { return q.x < x; });
            for (; it != all.end() && it->x <= std::max(a.x, b.x) + weld; ++it) {
                const double t = VecDot(VecSub(*it, a), d) / length2;
                if (t > 0.0 && t < 1.0 && !(*it == a) && !(*it == b) &&
                    VecDistance(*it, VecAdd(a, VecScale(d, t))) <= weld) {
                    on.emplace_back(t, *it);
                }
            }
            std::sort(on.begin(), on.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& [t, p] : on) {
                vertices.push_back(p);
                added = true;
            }
        }
        if (added) {
            vertices.push_back(vertices.front());
            f.vertices = std::move(vertices);
            f.area = AreaAbout(f.vertices, keptOutwards[i]);
        }
    }
    return kept;
}

// The family (index into normals) whose planes the face fits best, -1 for none: level along the
// family's normal within an angle of 1E-5 rad and `precision` at either end; `level` gets its level.
int FamilyOfFace(const std::vector<Vector3>& face, const std::vector<Vector3>& normals, double precision,
                 double& level) {
    const double extent = BoxDiagonal(face);
    int best = -1;
    double bestRise = 0.0;
    for (std::size_t k = 0; k < normals.size(); ++k) {
        double low = 1E+300, high = -1E+300;
        for (const Vector3& v : face) {
            low = std::min(low, VecDot(normals[k], v));
            high = std::max(high, VecDot(normals[k], v));
        }
        const double rise = high - low;
        if (LevelWithinTolerance(rise, extent, precision) && (best < 0 || rise < bestRise)) {
            best = static_cast<int>(k);
            bestRise = rise;
            level = (low + high) / 2;
        }
    }
    return best;
}

} // namespace

std::vector<int> BlocksOnNoFamily(const std::vector<BlockSolid>& solids, const std::vector<Vector3>& normals,
                                  double precision) {
    std::vector<int> found;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        bool onFamily = false;
        for (const std::vector<Vector3>& face : solids[s].faces) {
            double level = 0.0;
            onFamily = onFamily || (face.size() >= 4 && FamilyOfFace(face, normals, precision, level) >= 0);
        }
        if (!onFamily) {
            found.push_back(static_cast<int>(s) + 1);
        }
    }
    return found;
}

std::vector<FacePolygon> UnionFaces(const std::vector<BlockSolid>& solids, const std::vector<Vector3>& normals,
                                    double precision, double cornerStep) {
    WeldedCorners corners(solids, precision);
    std::vector<std::vector<std::vector<Vector3>>> welded(solids.size());
    for (std::size_t s = 0; s < solids.size(); ++s) {
        for (const std::vector<Vector3>& face : solids[s].faces) {
            std::vector<Vector3>& w = welded[s].emplace_back();
            for (const Vector3& p : face) {
                w.push_back(corners.Of(p));
            }
        }
    }
    // Each face of a block on the family whose planes it fits best: level along the family's normal
    // within an angle of 1E-5 rad and the precision of its corners at either end. The face of a
    // block on the excavation face fits none.
    std::vector<std::vector<PlaneFace>> ofFamily(normals.size());
    for (std::size_t s = 0; s < solids.size(); ++s) {
        for (std::size_t f = 0; f < welded[s].size() && f < solids[s].planes.size(); ++f) {
            const std::vector<Vector3>& face = welded[s][f];
            if (face.size() < 4) {
                continue;
            }
            double bestLevel = 0.0;
            const int best = FamilyOfFace(face, normals, precision, bestLevel);
            if (best >= 0) {
                const bool above = VecDot(solids[s].planes[f].first, normals[static_cast<std::size_t>(best)]) < 0.0;
                ofFamily[static_cast<std::size_t>(best)].push_back({&face, bestLevel, above, s, f});
            }
        }
    }
    // The planes the faces lie on, one for all blocks: per family, the planes of faces whose levels
    // are a chain of steps no wider than the corners' precision, at their mean level (the farthest
    // out when all their blocks lie on one side); and one for the faces on no family's plane (the
    // excavation face) that lie on it within that precision.
    struct FamilyPlane {
        std::size_t first, last; // faces of ofFamily[k]
        double level;
        int shared;
    };
    std::vector<SharedPlane> shared;
    std::vector<std::vector<int>> sharedOf(solids.size());
    for (std::size_t s = 0; s < solids.size(); ++s) {
        sharedOf[s].assign(welded[s].size(), -1);
    }
    std::vector<std::vector<FamilyPlane>> planesOf(normals.size());
    for (std::size_t k = 0; k < normals.size(); ++k) {
        std::vector<PlaneFace>& all = ofFamily[k];
        std::stable_sort(all.begin(), all.end(), [](const PlaneFace& a, const PlaneFace& b) { return a.level < b.level; });
        for (std::size_t first = 0; first < all.size();) {
            std::size_t last = first + 1;
            while (last < all.size() && all[last].level - all[last - 1].level <= 2.0 * precision) {
                ++last;
            }
            double level = 0.0, lowest = all[first].level, highest = all[last - 1].level;
            bool above = false, below = false;
            for (std::size_t i = first; i < last; ++i) {
                level += all[i].level;
                sharedOf[all[i].solid][all[i].face] = static_cast<int>(shared.size());
                (all[i].blockAbove ? above : below) = true;
            }
            level /= static_cast<double>(last - first);
            // Faces whose blocks all lie on one side: the union reaches as far as the farthest of them.
            if (above != below) {
                level = above ? lowest : highest;
            }
            planesOf[k].push_back({first, last, level, static_cast<int>(shared.size())});
            shared.push_back({normals[k], level});
            first = last;
        }
    }
    const std::size_t otherPlanes = shared.size();
    for (std::size_t s = 0; s < solids.size(); ++s) {
        for (std::size_t f = 0; f < welded[s].size() && f < solids[s].planes.size(); ++f) {
            const std::vector<Vector3>& face = welded[s][f];
            if (sharedOf[s][f] >= 0 || face.size() < 4) {
                continue;
            }
            for (std::size_t j = otherPlanes; j < shared.size() && sharedOf[s][f] < 0; ++j) {
                const bool on = std::all_of(face.begin(), face.end(), [&](const Vector3& p) {
                    return std::fabs(VecDot(shared[j].n, p) - shared[j].d) <= precision;
                });
                sharedOf[s][f] = on ? static_cast<int>(j) : -1;
            }
            if (sharedOf[s][f] < 0) {
                sharedOf[s][f] = static_cast<int>(shared.size());
                shared.push_back({solids[s].planes[f].first, solids[s].planes[f].second});
            }
        }
    }
    // The set operations round finely, so that where outlines cross each plane finds nearly the same
    // corner. A face narrower than ten steps of the corners' last decimal is their rounding, not a
    // face; wider slivers (planes meeting at a tiny angle) stay.
    const double rounding = cornerStep > 0.0 ? 10.0 * cornerStep : precision / 100.0;
    // A flat face of a family (level to the rounding) whose plane was merged with planes a hair off
    // it lies on the merged plane: its block is bounded by that plane. Left where it was, the face
    // of a copy on the plane of another family (not merged) would stop a hair short of it, and the
    // strip between them would be a face that no face meets.
    std::vector<std::vector<bool>> shifted(solids.size());
    std::vector<BlockSolid> placed = solids; // the blocks on the planes their faces lie on
    for (std::size_t s = 0; s < solids.size(); ++s) {
        shifted[s].assign(welded[s].size(), false);
        for (std::size_t f = 0; f < welded[s].size() && f < solids[s].planes.size(); ++f) {
            const int q = sharedOf[s][f];
            if (q < 0 || static_cast<std::size_t>(q) >= otherPlanes) {
                continue;
            }
            const SharedPlane& plane = shared[static_cast<std::size_t>(q)];
            double low = 1E+300, high = -1E+300;
            for (const Vector3& p : welded[s][f]) {
                low = std::min(low, VecDot(plane.n, p));
                high = std::max(high, VecDot(plane.n, p));
            }
            if (high - low <= rounding && std::fabs((low + high) / 2.0 - plane.d) > rounding) {
                shifted[s][f] = true;
                const double sign = VecDot(solids[s].planes[f].first, plane.n) < 0.0 ? -1.0 : 1.0;
                placed[s].planes[f] = {VecScale(plane.n, sign), sign * plane.d};
            }
        }
    }
    // A corner of the blocks is where the planes of its faces meet. Planes a hair apart became one,
    // so the corners of a block and of its copy moved by less than that hair, a few micrometres
    // apart, are one point: where those planes meet; and so is a corner of a face moved onto its
    // plane. Taken once for all blocks before any plane's set operations, each such corner is the
    // same point on every plane it lies on.
    const std::vector<std::pair<Vector3, Vector3>> moved =
        PlaneCorners(welded, sharedOf, shifted, shared, precision);
    double farthest = 2.0 * precision;
    for (const auto& [from, to] : moved) {
        farthest = std::max(farthest, VecDistance(from, to));
    }
    corners.Move(moved, farthest);
    PolygonSets ops(std::min(precision / 100.0, rounding));
    DisjointSets touching(solids.size()); // blocks that form one solid
    std::vector<FacePolygon> faces;
    std::vector<Vector3> outwards; // of each face
    for (std::size_t k = 0; k < normals.size(); ++k) {
        const Vector3& n = normals[k];
        // Plane coordinates: u, v and the normal turn counter-clockwise.
        Vector3 u = std::fabs(n.x) < 0.9 ? VecCross(n, Vector3{1, 0, 0}) : VecCross(n, Vector3{0, 1, 0});
        VecNormalize(u);
        const Vector3 v = VecCross(n, u);
        // How far each block reaches along the normal, to tell at once which blocks a plane cuts.
        std::vector<std::pair<double, double>> reach(welded.size(), {1E+300, -1E+300});
        for (std::size_t s = 0; s < welded.size(); ++s) {
            for (const std::vector<Vector3>& face : welded[s]) {
                for (const Vector3& p : face) {
                    reach[s].first = std::min(reach[s].first, VecDot(n, p));
                    reach[s].second = std::max(reach[s].second, VecDot(n, p));
                }
            }
        }
        const std::vector<PlaneFace>& all = ofFamily[k];
        for (const FamilyPlane& plane : planesOf[k]) {
            std::vector<Ring> below, above;
            std::vector<std::size_t> belowSolids, aboveSolids; // the block of each face
            std::vector<Vector3> onPlane; // the corners of the faces
            std::vector<PlaneEdge> edges; // of the faces and of the sections, with the planes they lie on
            const double level = plane.level;
            for (std::size_t i = plane.first; i < plane.last; ++i) {
                Ring ring;
                const std::vector<Vector3>& c = *all[i].corners;
                onPlane.insert(onPlane.end(), c.begin(), c.end());
                for (std::size_t q = 0; q + 1 < c.size(); ++q) {
                    ring.push_back({VecDot(u, c[q]), VecDot(v, c[q])});
                }
                for (std::size_t q = 0; q + 1 < c.size(); ++q) {
                    const int g = FaceAtEdge(welded[all[i].solid], all[i].face, c[q], c[q + 1]);
                    edges.push_back({ring[q], ring[(q + 1) % ring.size()],
                                     g < 0 ? -1 : sharedOf[all[i].solid][static_cast<std::size_t>(g)]});
                }
                (all[i].blockAbove ? above : below).push_back(std::move(ring));
                (all[i].blockAbove ? aboveSolids : belowSolids).push_back(all[i].solid);
            }
            // Blocks whose faces lie against each other are one solid.
            for (std::size_t i = 0; i < below.size(); ++i) {
                for (std::size_t j = 0; j < above.size(); ++j) {
                    if (Overlap(below[i], above[j]) > rounding) {
                        touching.Join(belowSolids[i], aboveSolids[j]);
                    }
                }
            }
            // A convex block with a face on the plane lies on one side of it: its corners, a rounding
            // off the plane across a face hundreds of metres wide, do not make it cross the plane.
            std::vector<bool> onIt(welded.size(), false);
            for (std::size_t i = plane.first; i < plane.last; ++i) {
                onIt[all[i].solid] = true;
            }
            // What lies inside a block that crosses the plane is inside the union: the sections that
            // reach into a face by more than the corners' rounding.
            std::vector<Ring> sections;
            for (std::size_t s = 0; s < welded.size(); ++s) {
                if (onIt[s]) {
                    continue;
                }
                const CornerOfPlanes cornerOf(placed[s], welded[s], onPlane, n, precision, rounding, shared,
                                              plane.shared, sharedOf[s]);
                std::vector<int> sideFaces;
                Ring section = Section(welded[s], reach[s], n, level, u, v, precision / 10.0, cornerOf, sideFaces);
                if (section.size() < 3) {
                    continue;
                }
                // A block that reaches into another's face is one solid with it.
                bool reached = false;
                for (std::size_t i = 0; i < below.size() + above.size(); ++i) {
                    const bool isBelow = i < below.size();
                    if (Overlap(section, isBelow ? below[i] : above[i - below.size()]) > rounding) {
                        touching.Join(s, isBelow ? belowSolids[i] : aboveSolids[i - below.size()]);
                        reached = true;
                    }
                }
                if (reached) {
                    for (std::size_t q = 0; q < section.size(); ++q) {
                        const int g = sideFaces[q];
                        edges.push_back({section[q], section[(q + 1) % section.size()],
                                         g < 0 || static_cast<std::size_t>(g) >= sharedOf[s].size()
                                             ? -1
                                             : sharedOf[s][static_cast<std::size_t>(g)]});
                    }
                    sections.push_back(std::move(section));
                }
            }
            // Nothing less anything, or the union of nothing, is nothing: no set operation for it
            // (most planes hold faces on one side only).
            const PolygonSet inside = sections.empty() ? PolygonSet{} : ops.UnionOfRings(sections);
            const auto less = [&](const PolygonSet& a, const PolygonSet& b) {
                return a.empty() ? PolygonSet{} : b.empty() ? a : ops.Difference(a, b);
            };
            // A lone convex face is its own union (most planes hold one).
            const auto unionOf = [&](const std::vector<Ring>& rings) {
                if (rings.size() != 1) {
                    return rings.empty() ? PolygonSet{} : ops.UnionOfRings(rings);
                }
                Ring ring = rings.front();
                if (RingArea(ring) < 0.0) {
                    std::reverse(ring.begin(), ring.end());
                }
                return PolygonSet{{std::move(ring), {}}};
            };
            const PolygonSet lower = less(unionOf(below), inside);
            const PolygonSet upper = less(unionOf(above), inside);
            // A corner the set operations made where two outlines cross: the point where this plane
            // and the two planes those outlines lie on meet, the same point on each of the three
            // planes (found on each plane's own grid, two planes at a small angle set it apart by
            // more than the corners' precision). It stays where it was made when more or fewer
            // outlines pass through it, or when the planes meet farther off than the outlines,
            // known to the corners' precision, can cross.
            const double step = ops.grid();
            const auto CrossingOfOutlines = [&](const Point2& p, const Vector3& on, int here,
                                                const std::vector<PlaneEdge>& outlines) {
                std::array<int, 2> through{-1, -1};
                std::array<const PlaneEdge*, 2> along{nullptr, nullptr};
                for (const PlaneEdge& e : outlines) {
                    // Edges on this plane's own planes (a face of the block beside it) cross nothing here.
                    if (DistanceToEdge(p, e) > 2.0 * step ||
                        (e.plane >= 0 && (e.plane == here || e.plane == through[0] || e.plane == through[1]))) {
                        continue;
                    }
                    if (e.plane < 0 || through[1] >= 0) {
                        return on;
                    }
                    const std::size_t i = through[0] < 0 ? 0 : 1;
                    through[i] = e.plane;
                    along[i] = &e;
                }
                Vector3 at;
                if (through[1] < 0 || !MeetingPoint(shared, {here, through[0], through[1]}, at)) {
                    return on;
                }
                const Vector3 a = VecCross(n, shared[static_cast<std::size_t>(through[0])].n);
                const Vector3 b = VecCross(n, shared[static_cast<std::size_t>(through[1])].n);
                const double sine = VecLength(VecCross(a, b)) /
                                    std::max(VecLength(a) * VecLength(b), 1E-300);
                const Point2 q{VecDot(u, at), VecDot(v, at)};
                if (std::hypot(q.x - p.x, q.y - p.y) * sine > 2.0 * (precision + 2.0 * step)) {
                    return on;
                }
                // Outlines that run side by side meet far off, beyond the edges: no crossing of theirs.
                for (const PlaneEdge* e : along) {
                    if (DistanceToEdge(q, *e) > precision) {
                        return on;
                    }
                }
                return at;
            };
            // A corner of a result that is a corner of a block takes the block's coordinates; one the
            // set operations made (where outlines cross) lies on the plane.
            const auto lift = [&](const Point2& p) {
                const Vector3 on = VecAdd(VecAdd(VecScale(u, p.x), VecScale(v, p.y)), VecScale(n, level));
                const Vector3* corner = corners.Near(on, precision);
                return corner != nullptr ? *corner : CrossingOfOutlines(p, on, plane.shared, edges);
            };
            // Each face lies on the faces of the blocks on its side that it shares area with: it is
            // theirs, and they are one solid.
            const auto emit = [&](const PolygonSet& set, const Vector3& outward, const std::vector<Ring>& rings,
                                  const std::vector<std::size_t>& ringSolids) {
                for (const PolygonWithHoles& polygon : set) {
                    std::optional<std::size_t> solid;
                    const auto toFace = [&](const Ring& ring, bool hole) {
                        FacePolygon face;
                        face.family = static_cast<int>(k) + 1;
                        // Corners of the result that became one corner of the blocks are one vertex.
                        for (const Point2& p : ring) {
                            const Vector3 at = lift(p);
                            if (face.vertices.empty() || !(at == face.vertices.back())) {
                                face.vertices.push_back(at);
                            }
                        }
                        while (face.vertices.size() > 1 && face.vertices.back() == face.vertices.front()) {
                            face.vertices.pop_back();
                        }
                        if (face.vertices.size() < 3) {
                            return std::optional<FacePolygon>{};
                        }
                        face.vertices.push_back(face.vertices.front());
                        face.area = AreaAbout(face.vertices, outward);
                        face.part = solid ? static_cast<int>(*solid) + 1 : 0; // the block for now
                        if ((face.area < 0.0) != hole) {
                            std::reverse(face.vertices.begin(), face.vertices.end());
                            face.area = -face.area;
                        }
                        return std::optional<FacePolygon>{std::move(face)};
                    };
                    if (polygon.outer.size() < 3 || Sliver(ops, polygon.outer, rounding, true)) {
                        continue;
                    }
                    for (std::size_t r = 0; r < rings.size(); ++r) {
                        if (solid && touching.Root(*solid) == touching.Root(ringSolids[r])) {
                            continue; // one solid already
                        }
                        if (rings.size() == 1 || SharesArea(ops, polygon, rings[r])) {
                            if (solid) {
                                touching.Join(*solid, ringSolids[r]);
                            } else {
                                solid = ringSolids[r];
                            }
                        }
                    }
                    std::optional<FacePolygon> outer = toFace(polygon.outer, false);
                    if (!outer) {
                        continue;
                    }
                    faces.push_back(std::move(*outer));
                    outwards.push_back(outward);
                    for (const Ring& h : polygon.holes) {
                        if (std::optional<FacePolygon> hole =
                                h.size() >= 3 && !Sliver(ops, h, rounding, true) ? toFace(h, true) : std::nullopt) {
                            faces.push_back(std::move(*hole));
                            outwards.push_back(outward);
                        }
                    }
                }
            };
            // Blocks below the plane: faces with the family's outward normal; blocks above: the other way.
            emit(less(lower, upper), n, below, belowSolids);
            emit(less(upper, lower), VecScale(n, -1.0), above, aboveSolids);
        }
    }
    // The same corner found on two planes, where outlines cross at a small angle (the sections of two
    // nearly alike blocks at a corner of a third), lies anywhere within the corners' precision along
    // them: corners count as one within that precision, as the blocks' corners do.
    std::vector<FacePolygon> joined = JoinCorners(std::move(faces), outwards, corners, precision, rounding, ops);
    // The solid of the blocks each face lies on, numbered from 1 in the order of the blocks.
    std::vector<int> number(solids.size(), 0);
    int parts = 0;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        int& p = number[touching.Root(s)];
        if (p == 0) {
            p = ++parts;
        }
    }
    for (FacePolygon& f : joined) {
        if (f.part > 0) {
            f.part = number[touching.Root(static_cast<std::size_t>(f.part - 1))];
        }
    }
    return joined;
}

} // namespace orvelt::geometry
