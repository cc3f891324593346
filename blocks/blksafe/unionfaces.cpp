#include "blocks/blksafe/unionfaces.h"

#include "blocks/blksafe/facepolygons.h"

#include "blocks/geometry/polygonsets.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>

namespace orvelt::blksafe {

using geometry::PolygonSet;
using geometry::PolygonSets;
using geometry::Ring;
using geometry::VecAdd;
using geometry::VecDistance;
using geometry::VecDot;
using geometry::VecScale;
using geometry::VecSub;

namespace {

// The corners of all blocks, those closer than the weld distance taken as one (the first of them).
class WeldedCorners {
public:
    WeldedCorners(const std::vector<BlockSolid>& solids, double weld) : weld_(weld) {
        for (const BlockSolid& s : solids) {
            for (const std::vector<Vector3>& face : s.faces) {
                corners_.insert(corners_.end(), face.begin(), face.end());
            }
        }
        std::sort(corners_.begin(), corners_.end(), [](const Vector3& a, const Vector3& b) {
            return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
        });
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
        const auto at = std::lower_bound(corners_.begin(), corners_.end(), p, [](const Vector3& a, const Vector3& b) {
            return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
        });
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
    std::size_t solid; // the block it is a face of
};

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
        const geometry::Point2& a = ring[i];
        const geometry::Point2& b = ring[(i + 1) % n];
        const geometry::Point2& c = ring[(i + 2) % n];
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
    if ((simple || convex) && std::fabs(geometry::RingArea(ring)) > 2.0 * strip) {
        return false;
    }
    return !ops.HoldsCircle({ring, {}}, radius);
}

// Whether no two edges of the ring that do not follow each other meet, and no edge has no length.
bool SimpleRing(const Ring& ring) {
    const std::size_t n = ring.size();
    const auto side = [](const geometry::Point2& o, const geometry::Point2& a, const geometry::Point2& b) {
        const double t = (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
        return t > 0.0 ? 1 : t < 0.0 ? -1 : 0;
    };
    const auto between = [](double a, double b, double x) { return std::min(a, b) <= x && x <= std::max(a, b); };
    const auto touches = [&](const geometry::Point2& a, const geometry::Point2& b, const geometry::Point2& p) {
        return between(a.x, b.x, p.x) && between(a.y, b.y, p.y);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const geometry::Point2& a = ring[i];
        const geometry::Point2& b = ring[(i + 1) % n];
        if (a.x == b.x && a.y == b.y) {
            return false;
        }
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j + 1 == n) {
                continue; // the last edge follows the first
            }
            const geometry::Point2& c = ring[j];
            const geometry::Point2& d = ring[(j + 1) % n];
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
            const geometry::Point2& p = (*r)[i];
            const geometry::Point2& q = (*r)[(i + 1) % r->size()];
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            if (!(length > 0.0)) {
                continue;
            }
            const double nx = (q.y - p.y) / length, ny = (p.x - q.x) / length;
            double lowA = 1E+300, highA = -1E+300, lowB = 1E+300, highB = -1E+300;
            for (const geometry::Point2& x : a) {
                lowA = std::min(lowA, nx * x.x + ny * x.y);
                highA = std::max(highA, nx * x.x + ny * x.y);
            }
            for (const geometry::Point2& x : b) {
                lowB = std::min(lowB, nx * x.x + ny * x.y);
                highB = std::max(highB, nx * x.x + ny * x.y);
            }
            least = std::min(least, std::min(highA, highB) - std::max(lowA, lowB));
        }
    }
    return least;
}

// The section of a convex block by the plane n . p = level, in the plane coordinates u, v: the
// convex hull of where its edges cross the plane; nothing unless the block reaches farther than
// `precision` to both sides (a block that only touches the plane holds none of it inside).
// `reach` is the block's extent along n (the least and the greatest n . p of its corners).
// The crossings are put on the set operations' grid first and the hull is found there with exact
// turns: each edge crosses once from each of its two faces, and corners close to the plane give
// crossings a hair apart; a hull taken in floating point over points a few units of the last place
// apart turns the wrong way at them and leaves out part of the section.
Ring Section(const std::vector<std::vector<Vector3>>& faces, const std::pair<double, double>& reach,
             const Vector3& n, double level, const Vector3& u, const Vector3& v, double precision,
             double grid) {
    if (!(reach.first - level < -precision && reach.second - level > precision)) {
        return {};
    }
    std::vector<geometry::Point2> crossings;
    double largest = 0.0;
    for (const std::vector<Vector3>& face : faces) {
        for (std::size_t k = 0; k + 1 < face.size(); ++k) {
            const double a = VecDot(n, face[k]) - level, b = VecDot(n, face[k + 1]) - level;
            if ((a < 0.0) != (b < 0.0)) {
                const Vector3 p = VecAdd(face[k], VecScale(VecSub(face[k + 1], face[k]), a / (a - b)));
                crossings.push_back({VecDot(u, p), VecDot(v, p)});
                largest = std::max({largest, std::fabs(crossings.back().x), std::fabs(crossings.back().y)});
            }
        }
    }
    // Grid steps as whole numbers; a step coarse enough that they stay below 1E18, whose products
    // of differences a 128-bit integer holds.
    const double step = std::max(grid, largest / 1E18);
    using Grid = std::pair<std::int64_t, std::int64_t>;
    std::vector<Grid> points;
    for (const geometry::Point2& c : crossings) {
        points.emplace_back(static_cast<std::int64_t>(std::nearbyint(c.x / step)),
                            static_cast<std::int64_t>(std::nearbyint(c.y / step)));
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return {};
    }
    const auto turn = [](const Grid& o, const Grid& a, const Grid& b) {
        return static_cast<__int128>(a.first - o.first) * (b.second - o.second) -
               static_cast<__int128>(a.second - o.second) * (b.first - o.first);
    };
    // Convex hull, counter-clockwise (monotone chain).
    std::vector<Grid> hull(2 * points.size());
    std::size_t h = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (h >= 2 && turn(hull[h - 2], hull[h - 1], points[i]) <= 0) {
            --h;
        }
        hull[h++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = h + 1; i-- > 0;) {
        while (h >= lower && turn(hull[h - 2], hull[h - 1], points[i]) <= 0) {
            --h;
        }
        hull[h++] = points[i];
    }
    Ring ring;
    for (std::size_t i = 0; i + 1 < h; ++i) {
        ring.push_back(
            {static_cast<double>(hull[i].first) * step, static_cast<double>(hull[i].second) * step});
    }
    return ring;
}

// Whether a polygon of the set operations and a face of a block have area in common.
bool SharesArea(PolygonSets& ops, const geometry::PolygonWithHoles& polygon, const Ring& face) {
    const auto box = [](const Ring& ring) {
        std::pair<geometry::Point2, geometry::Point2> b{{1E+300, 1E+300}, {-1E+300, -1E+300}};
        for (const geometry::Point2& p : ring) {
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
    geometry::Point2 centre{0.0, 0.0};
    for (const geometry::Point2& p : face) {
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
    const double turn = geometry::RingArea(face) < 0.0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < face.size(); ++i) {
        const geometry::Point2& a = face[i];
        const geometry::Point2& b = face[(i + 1) % face.size()];
        if (std::all_of(polygon.outer.begin(), polygon.outer.end(), [&](const geometry::Point2& p) {
                return turn * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) <= 0.0;
            })) {
            return false;
        }
    }
    Ring ring = face;
    if (geometry::RingArea(ring) < 0.0) {
        std::reverse(ring.begin(), ring.end());
    }
    return geometry::Area(ops.Intersection({polygon}, {{std::move(ring), {}}})) > 0.0;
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
        Vector3 u = std::fabs(n.x) < 0.9 ? geometry::VecCross(n, Vector3{1, 0, 0}) : geometry::VecCross(n, Vector3{0, 1, 0});
        geometry::VecNormalize(u);
        const Vector3 v = geometry::VecCross(n, u);
        Ring ring;
        for (const Vector3& p : vertices) {
            ring.push_back({VecDot(u, p), VecDot(v, p)});
        }
        vertices.push_back(vertices.front());
        f.vertices = std::move(vertices);
        f.area = AreaAbout(f.vertices, outwards[i]);
        if (!Sliver(ops, ring, rounding, SimpleRing(ring))) {
            kept.push_back(std::move(f));
        }
    }
    return kept;
}

} // namespace

std::vector<FacePolygon> UnionFaces(const std::vector<BlockSolid>& solids, const std::vector<Vector3>& normals,
                                    double precision, double cornerStep) {
    const WeldedCorners corners(solids, precision);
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
            const double extent = BoxDiagonal(face);
            int best = -1;
            double bestRise = 0.0, bestLevel = 0.0;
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
                    bestLevel = (low + high) / 2;
                }
            }
            if (best >= 0) {
                const bool above = VecDot(solids[s].planes[f].first, normals[static_cast<std::size_t>(best)]) < 0.0;
                ofFamily[static_cast<std::size_t>(best)].push_back({&face, bestLevel, above, s});
            }
        }
    }
    // The set operations round finely, so that where outlines cross each plane finds nearly the same
    // corner. A face narrower than ten steps of the corners' last decimal is their rounding, not a
    // face; wider slivers (planes meeting at a tiny angle) stay.
    const double rounding = cornerStep > 0.0 ? 10.0 * cornerStep : precision / 100.0;
    PolygonSets ops(std::min(precision / 100.0, rounding));
    DisjointSets touching(solids.size()); // blocks that form one solid
    std::vector<FacePolygon> faces;
    std::vector<Vector3> outwards; // of each face
    for (std::size_t k = 0; k < normals.size(); ++k) {
        const Vector3& n = normals[k];
        // Plane coordinates: u, v and the normal turn counter-clockwise.
        Vector3 u = std::fabs(n.x) < 0.9 ? geometry::VecCross(n, Vector3{1, 0, 0}) : geometry::VecCross(n, Vector3{0, 1, 0});
        geometry::VecNormalize(u);
        const Vector3 v = geometry::VecCross(n, u);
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
        std::vector<PlaneFace>& all = ofFamily[k];
        std::stable_sort(all.begin(), all.end(), [](const PlaneFace& a, const PlaneFace& b) { return a.level < b.level; });
        // Faces of one plane: levels a chain of steps no wider than the corners' precision.
        for (std::size_t first = 0; first < all.size();) {
            std::size_t last = first + 1;
            while (last < all.size() && all[last].level - all[last - 1].level <= 2.0 * precision) {
                ++last;
            }
            std::vector<Ring> below, above;
            std::vector<std::size_t> belowSolids, aboveSolids; // the block of each face
            double level = 0.0;
            for (std::size_t i = first; i < last; ++i) {
                Ring ring;
                const std::vector<Vector3>& c = *all[i].corners;
                for (std::size_t q = 0; q + 1 < c.size(); ++q) {
                    ring.push_back({VecDot(u, c[q]), VecDot(v, c[q])});
                }
                (all[i].blockAbove ? above : below).push_back(std::move(ring));
                (all[i].blockAbove ? aboveSolids : belowSolids).push_back(all[i].solid);
                level += all[i].level;
            }
            // Blocks whose faces lie against each other are one solid.
            for (std::size_t i = 0; i < below.size(); ++i) {
                for (std::size_t j = 0; j < above.size(); ++j) {
                    if (Overlap(below[i], above[j]) > rounding) {
                        touching.Join(belowSolids[i], aboveSolids[j]);
                    }
                }
            }
            level /= static_cast<double>(last - first);
            // What lies inside a block that crosses the plane is inside the union: the sections that
            // reach into a face by more than the corners' rounding.
            std::vector<Ring> sections;
            for (std::size_t s = 0; s < welded.size(); ++s) {
                Ring section = Section(welded[s], reach[s], n, level, u, v, precision / 10.0, ops.grid());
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
                if (geometry::RingArea(ring) < 0.0) {
                    std::reverse(ring.begin(), ring.end());
                }
                return PolygonSet{{std::move(ring), {}}};
            };
            const PolygonSet lower = less(unionOf(below), inside);
            const PolygonSet upper = less(unionOf(above), inside);
            // A corner of a result that is a corner of a block takes the block's coordinates; one the
            // set operations made (where outlines cross) lies on the plane.
            const auto lift = [&](const geometry::Point2& p) {
                const Vector3 on = VecAdd(VecAdd(VecScale(u, p.x), VecScale(v, p.y)), VecScale(n, level));
                const Vector3* corner = corners.Near(on, precision);
                return corner != nullptr ? *corner : on;
            };
            // Each face lies on the faces of the blocks on its side that it shares area with: it is
            // theirs, and they are one solid.
            const auto emit = [&](const PolygonSet& set, const Vector3& outward, const std::vector<Ring>& rings,
                                  const std::vector<std::size_t>& ringSolids) {
                for (const geometry::PolygonWithHoles& polygon : set) {
                    std::optional<std::size_t> solid;
                    const auto toFace = [&](const Ring& ring, bool hole) {
                        FacePolygon face;
                        face.family = static_cast<int>(k) + 1;
                        // Corners of the result that became one corner of the blocks are one vertex.
                        for (const geometry::Point2& p : ring) {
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
            first = last;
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

} // namespace orvelt::blksafe
