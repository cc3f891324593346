#include "blocks/geometry/unionfaces.h"

#include "blocks/geometry/boxindex.h"
#include "blocks/geometry/exactunion.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <numeric>
#include <utility>

namespace orvelt::geometry {

namespace {

// Three planes meet at a narrow angle where their meeting point moves this many times farther than
// they do (the size of the inverse of their normals' matrix): it is then known only that much
// worse than the planes.
constexpr double kNarrowMeeting = 10.0;

// Corners in order of x, then y, then z.
bool CornerBefore(const Vector3& a, const Vector3& b) {
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
}

// The corners of all blocks, those closer than the weld distance taken as one (the first of them).
class WeldedCorners {
public:
    WeldedCorners(const std::vector<BlockSolid>& solids, double weld)
        : WeldedCorners(CornersOf(solids), weld) {}
    WeldedCorners(std::vector<Vector3> points, double weld) : weld_(weld), corners_(std::move(points)) {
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
        return at != corners_.end() && *at == p ? welded_[static_cast<std::size_t>(at - corners_.begin())]
                                                : p;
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
    static std::vector<Vector3> CornersOf(const std::vector<BlockSolid>& solids) {
        std::vector<Vector3> all;
        for (const BlockSolid& s : solids) {
            for (const std::vector<Vector3>& face : s.faces) {
                all.insert(all.end(), face.begin(), face.end());
            }
        }
        return all;
    }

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

// Two directions across the normal n, the axes faces are seen in along it.
std::pair<Vector3, Vector3> PlaneAxes(const Vector3& n) {
    Vector3 u = std::fabs(n.x) < 0.9 ? VecCross(n, Vector3{1, 0, 0}) : VecCross(n, Vector3{0, 1, 0});
    VecNormalize(u);
    return {u, VecCross(n, u)};
}

// The box around a face (a closed ring) seen along n, in the axes of PlaneAxes, grown by `margin`:
// faces that overlap seen along n have boxes that meet.
Box3 BoxAlong(const std::vector<Vector3>& ring, const Vector3& n, double margin) {
    const auto [u, v] = PlaneAxes(n);
    Box3 box;
    for (const Vector3& p : ring) {
        box.Add({VecDot(u, p), VecDot(v, p), 0.0});
    }
    return box.Grown(margin + 1E-9 * std::max({std::fabs(box.lo.x), std::fabs(box.lo.y), std::fabs(box.hi.x),
                                               std::fabs(box.hi.y), 1.0}));
}

// How far two convex faces of a family (closed rings) overlap, seen along its normal n: the width
// of their common part, the least over its edges of how far its corners reach from the edge's line
// (0 when they are apart or only touch).
double OverlapWidth(const std::vector<Vector3>& a, const std::vector<Vector3>& b, const Vector3& n) {
    const std::pair<Vector3, Vector3> axes = PlaneAxes(n);
    const Vector3& u = axes.first;
    const Vector3& v = axes.second;
    using P = std::pair<double, double>;
    const auto flat = [&](const std::vector<Vector3>& ring) {
        std::vector<P> out;
        for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
            out.push_back({VecDot(u, ring[k]), VecDot(v, ring[k])});
        }
        double twice = 0.0;
        for (std::size_t k = 0; k < out.size(); ++k) {
            const P& p = out[k];
            const P& q = out[(k + 1) % out.size()];
            twice += p.first * q.second - q.first * p.second;
        }
        if (twice < 0.0) {
            std::reverse(out.begin(), out.end());
        }
        return out;
    };
    std::vector<P> common = flat(a);
    const std::vector<P> clip = flat(b);
    for (std::size_t e = 0; e < clip.size() && common.size() >= 3; ++e) {
        const P& p = clip[e];
        const P& q = clip[(e + 1) % clip.size()];
        const auto side = [&](const P& x) {
            return (q.first - p.first) * (x.second - p.second) - (q.second - p.second) * (x.first - p.first);
        };
        std::vector<P> kept;
        for (std::size_t k = 0; k < common.size(); ++k) {
            const P& c = common[k];
            const P& d = common[(k + 1) % common.size()];
            const double sc = side(c), sd = side(d);
            if (sc >= 0.0) {
                kept.push_back(c);
            }
            if ((sc < 0.0 && sd > 0.0) || (sc > 0.0 && sd < 0.0)) {
                const double t = sc / (sc - sd);
                kept.push_back({c.first + t * (d.first - c.first), c.second + t * (d.second - c.second)});
            }
        }
        common = std::move(kept);
    }
    if (common.size() < 3) {
        return 0.0;
    }
    double width = 1E+300;
    for (std::size_t k = 0; k < common.size(); ++k) {
        const P& p = common[k];
        const P& q = common[(k + 1) % common.size()];
        const double length = std::hypot(q.first - p.first, q.second - p.second);
        if (!(length > 0.0)) {
            continue;
        }
        double reach = 0.0;
        for (const P& x : common) {
            reach = std::max(reach, std::fabs((q.first - p.first) * (x.second - p.second) -
                                              (q.second - p.second) * (x.first - p.first)) /
                                        length);
        }
        width = std::min(width, reach);
    }
    return width == 1E+300 ? 0.0 : width;
}

// The area vector of a face (its corners closed), turned to point along n.
Vector3 AreaVectorAlong(const std::vector<Vector3>& face, const Vector3& n) {
    Vector3 sum{0, 0, 0};
    for (std::size_t k = 0; k + 1 < face.size(); ++k) {
        sum = VecAdd(sum, VecCross(VecSub(face[k], face.front()), VecSub(face[k + 1], face.front())));
    }
    return VecDot(sum, n) < 0.0 ? VecScale(sum, -0.5) : VecScale(sum, 0.5);
}

// The plane through the corners of faces that lie on one plane: its normal that of their areas
// (turned along `along`, which it is when they have none), and the level of each face along it, the
// middle of its corners' levels.
std::pair<Vector3, std::vector<double>> PlaneOfFaces(const std::vector<const std::vector<Vector3>*>& faces,
                                                     const Vector3& along) {
    Vector3 n{0, 0, 0};
    for (const std::vector<Vector3>* face : faces) {
        n = VecAdd(n, AreaVectorAlong(*face, along));
    }
    if (!(VecLength(n) > 0.0)) {
        n = along;
    }
    VecNormalize(n);
    std::vector<double> levels;
    for (const std::vector<Vector3>* face : faces) {
        double low = 1E+300, high = -1E+300;
        for (const Vector3& p : *face) {
            low = std::min(low, VecDot(n, p));
            high = std::max(high, VecDot(n, p));
        }
        levels.push_back((low + high) / 2.0);
    }
    return {n, levels};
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

// A strict order of solids by their planes and corners, bit for bit, in which only exact copies
// are equal.
bool SolidBefore(const BlockSolid& a, const BlockSolid& b) {
    if (a.planes.size() != b.planes.size()) {
        return a.planes.size() < b.planes.size();
    }
    for (std::size_t k = 0; k < a.planes.size(); ++k) {
        if (const int c = CompareBits(a.planes[k].first, b.planes[k].first); c != 0) {
            return c < 0;
        }
        if (const int c = CompareBits(a.planes[k].second, b.planes[k].second); c != 0) {
            return c < 0;
        }
    }
    if (a.faces.size() != b.faces.size()) {
        return a.faces.size() < b.faces.size();
    }
    for (std::size_t f = 0; f < a.faces.size(); ++f) {
        if (a.faces[f].size() != b.faces[f].size()) {
            return a.faces[f].size() < b.faces[f].size();
        }
        for (std::size_t k = 0; k < a.faces[f].size(); ++k) {
            if (const int c = CompareBits(a.faces[f][k], b.faces[f][k]); c != 0) {
                return c < 0;
            }
        }
    }
    return false;
}

std::vector<FacePolygon> UnionFacesOfDistinct(const std::vector<BlockSolid>& solids,
                                              const std::vector<Vector3>& normals, double precision,
                                              double cornerStep);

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

std::vector<FacePolygon> UnionFaces(const std::vector<BlockSolid>& solids,
                                    const std::vector<Vector3>& normals, double precision,
                                    double cornerStep) {
    // Exact copies of a block add nothing to the union: it is taken of the first of each, in the
    // blocks' order, so that the parts are numbered as they would be without the copies.
    std::vector<std::size_t> order(solids.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return SolidBefore(solids[a], solids[b]); });
    std::vector<char> copy(solids.size(), 0);
    for (std::size_t k = 1; k < order.size(); ++k) {
        copy[order[k]] = !SolidBefore(solids[order[k - 1]], solids[order[k]]);
    }
    if (std::find(copy.begin(), copy.end(), 1) == copy.end()) {
        return UnionFacesOfDistinct(solids, normals, precision, cornerStep);
    }
    std::vector<BlockSolid> distinct;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        if (!copy[s]) {
            distinct.push_back(solids[s]);
        }
    }
    return UnionFacesOfDistinct(distinct, normals, precision, cornerStep);
}

namespace {

std::vector<FacePolygon> UnionFacesOfDistinct(const std::vector<BlockSolid>& solids,
                                              const std::vector<Vector3>& normals, double precision,
                                              double cornerStep) {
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
            double bestLevel = 0.0;
            const int best = FamilyOfFace(face, normals, precision, bestLevel);
            if (best >= 0) {
                const bool above =
                    VecDot(solids[s].planes[f].first, normals[static_cast<std::size_t>(best)]) < 0.0;
                ofFamily[static_cast<std::size_t>(best)].push_back({&face, bestLevel, above, s, f});
            }
        }
    }
    // What is less wide than ten steps of the corners' last decimal is their rounding.
    // The planes the faces lie on, one for all blocks: per family, the planes of faces whose levels
    // are a chain of steps no wider than twice the corners' precision and that lie on each other.
    // Its normal is that of the faces' corners (the families file rounds the attitude more coarsely
    // than the blocks' corners are written), its level their mean (the farthest out when all their
    // blocks lie on one side). A face on no family's plane (the excavation face) shares a plane only
    // with faces it lies on.
    const double rounding = cornerStep > 0.0 ? 10.0 * cornerStep : precision / 100.0;
    std::vector<SharedPlane> shared;
    std::vector<int> familyOf; // of each shared plane, -1 for none
    std::vector<std::vector<int>> sharedOf(solids.size());
    for (std::size_t s = 0; s < solids.size(); ++s) {
        sharedOf[s].assign(welded[s].size(), -1);
    }
    for (std::size_t k = 0; k < normals.size(); ++k) {
        std::vector<PlaneFace>& all = ofFamily[k];
        std::stable_sort(all.begin(), all.end(),
                         [](const PlaneFace& a, const PlaneFace& b) { return a.level < b.level; });
        for (std::size_t first = 0; first < all.size();) {
            std::size_t last = first + 1;
            while (last < all.size() && all[last].level - all[last - 1].level <= 2.0 * precision) {
                ++last;
            }
            // Of those, faces that lie on each other (overlapping wider than the corners' rounding)
            // are on one plane; a face beside them keeps its own, through its own corners: moved
            // onto a plane a hair off, its corners where it meets other planes at a narrow angle
            // would move much farther.
            // Faces that overlap seen along the normal are found by their boxes seen along it.
            DisjointSets reaching(last - first);
            std::vector<Box3> along;
            for (std::size_t i = first; i < last; ++i) {
                along.push_back(BoxAlong(*all[i].corners, normals[k], rounding));
            }
            const BoxIndex alongIndex(along);
            for (std::size_t i = first; i < last; ++i) {
                for (const std::size_t j : alongIndex.Meeting(along[i - first])) {
                    if (j > i - first && reaching.Root(i - first) != reaching.Root(j) &&
                        OverlapWidth(*all[i].corners, *all[first + j].corners, normals[k]) > rounding) {
                        reaching.Join(i - first, j);
                    }
                }
            }
            std::vector<std::vector<std::size_t>> groups(last - first);
            for (std::size_t i = first; i < last; ++i) {
                groups[reaching.Root(i - first)].push_back(i);
            }
            for (std::size_t g = first; g < last; ++g) {
                const std::vector<std::size_t>& group = groups[g - first];
                if (group.empty()) {
                    continue;
                }
                std::vector<const std::vector<Vector3>*> faces;
                bool above = false, below = false;
                for (const std::size_t i : group) {
                    faces.push_back(&solids[all[i].solid].faces[all[i].face]);
                    sharedOf[all[i].solid][all[i].face] = static_cast<int>(shared.size());
                    (all[i].blockAbove ? above : below) = true;
                }
                const auto [n, levels] = PlaneOfFaces(faces, normals[k]);
                double level =
                    std::accumulate(levels.begin(), levels.end(), 0.0) / static_cast<double>(levels.size());
                // Faces whose blocks all lie on one side: the union reaches as far as the farthest of them.
                if (above != below) {
                    level = above ? *std::min_element(levels.begin(), levels.end())
                                  : *std::max_element(levels.begin(), levels.end());
                }
                shared.push_back({n, level});
                familyOf.push_back(static_cast<int>(k));
            }
            first = last;
        }
    }
    const std::size_t otherPlanes = shared.size();
    // The faces on no family's plane, found by their boxes: a face shares a plane only with faces
    // that lie on it and that it overlaps.
    struct OtherFace {
        std::size_t solid, face;
    };
    std::vector<OtherFace> others;
    std::vector<Box3> otherBoxes;
    double scale = 1.0;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        for (std::size_t f = 0; f < welded[s].size() && f < solids[s].planes.size(); ++f) {
            if (sharedOf[s][f] < 0 && welded[s][f].size() >= 4) {
                others.push_back({s, f});
                otherBoxes.push_back(BoxAround(welded[s][f]));
                const Box3& b = otherBoxes.back();
                scale = std::max({scale, std::fabs(b.lo.x), std::fabs(b.lo.y), std::fabs(b.lo.z),
                                  std::fabs(b.hi.x), std::fabs(b.hi.y), std::fabs(b.hi.z)});
            }
        }
    }
    const BoxIndex otherIndex(otherBoxes);
    // How far the corners of a face placed on a plane lie from it, at most.
    double offPlane = 0.0;
    for (std::size_t o = 0; o < others.size(); ++o) {
        const auto [s, f] = others[o];
        const std::vector<Vector3>& face = welded[s][f];
        const auto on = [&](std::size_t j) {
            return std::all_of(face.begin(), face.end(), [&](const Vector3& p) {
                return std::fabs(VecDot(shared[j].n, p) - shared[j].d) <= precision;
            });
        };
        // Faces that lie on each other; faces beside each other on the excavation face keep
        // their own planes, which across a face of metres differ by more than their corners'
        // precision. Faces overlapping seen along a plane they both lie near are no farther apart
        // than their distances from it: the first plane, in the order found, that the face lies on
        // and that holds a face it overlaps.
        std::vector<std::pair<std::size_t, std::size_t>> near; // plane, earlier face
        for (const std::size_t t :
             otherIndex.Meeting(otherBoxes[o].Grown(precision + offPlane + 1E-9 * scale))) {
            if (t < o) {
                near.emplace_back(static_cast<std::size_t>(sharedOf[others[t].solid][others[t].face]), t);
            }
        }
        std::sort(near.begin(), near.end());
        for (std::size_t c = 0; c < near.size() && sharedOf[s][f] < 0;) {
            const std::size_t j = near[c].first;
            std::size_t end = c;
            while (end < near.size() && near[end].first == j) {
                ++end;
            }
            if (on(j)) {
                for (std::size_t e = c; e < end; ++e) {
                    const OtherFace& g = others[near[e].second];
                    if (OverlapWidth(face, welded[g.solid][g.face], shared[j].n) > rounding) {
                        sharedOf[s][f] = static_cast<int>(j);
                        break;
                    }
                }
            }
            c = end;
        }
        if (sharedOf[s][f] < 0) {
            sharedOf[s][f] = static_cast<int>(shared.size());
            shared.push_back({solids[s].planes[f].first, solids[s].planes[f].second});
            familyOf.push_back(-1);
        }
        const SharedPlane& plane = shared[static_cast<std::size_t>(sharedOf[s][f])];
        for (const Vector3& p : face) {
            offPlane = std::max(offPlane, std::fabs(VecDot(plane.n, p) - plane.d));
        }
    }
    // Such a plane runs through the corners of all its faces (a block and its copy), not of the
    // first one alone.
    std::vector<std::vector<const std::vector<Vector3>*>> onPlane(shared.size());
    for (std::size_t s = 0; s < solids.size(); ++s) {
        for (std::size_t f = 0; f < sharedOf[s].size(); ++f) {
            if (sharedOf[s][f] >= static_cast<int>(otherPlanes)) {
                onPlane[static_cast<std::size_t>(sharedOf[s][f])].push_back(&solids[s].faces[f]);
            }
        }
    }
    for (std::size_t j = otherPlanes; j < shared.size(); ++j) {
        const auto [n, levels] = PlaneOfFaces(onPlane[j], shared[j].n);
        shared[j] = {n,
                     std::accumulate(levels.begin(), levels.end(), 0.0) / static_cast<double>(levels.size())};
    }
    // Each block bounded by the shared planes of its faces: blocks on one plane meet on it exactly,
    // and the union is decided exactly on those planes.
    std::vector<ExactPlane> planes;
    for (const SharedPlane& p : shared) {
        planes.push_back({p.n, p.d});
    }
    std::vector<ExactBlock> blocks(solids.size());
    for (std::size_t s = 0; s < solids.size(); ++s) {
        for (std::size_t f = 0; f < sharedOf[s].size(); ++f) {
            const int q = sharedOf[s][f];
            if (q >= 0) {
                blocks[s].sides.push_back(
                    {q, VecDot(solids[s].planes[f].first, shared[static_cast<std::size_t>(q)].n) > 0.0});
            }
        }
    }
    std::vector<bool> wanted(shared.size(), false);
    std::fill(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(otherPlanes), true);
    double reach = 0.0;
    for (const BlockSolid& s : solids) {
        for (const std::vector<Vector3>& face : s.faces) {
            for (const Vector3& p : face) {
                reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            }
        }
    }
    const std::vector<ExactFaceRing> rings = ExactUnionFaces(planes, blocks, wanted, reach, rounding);
    // The solids numbered from 1 in the order of their first block.
    std::vector<int> number(solids.size(), 0);
    int parts = 0;
    for (const ExactFaceRing& r : rings) {
        number[static_cast<std::size_t>(r.solid)] = 1;
    }
    for (int& p : number) {
        p = p != 0 ? ++parts : 0;
    }
    // A corner within the corners' rounding of a corner of the blocks is that corner, as written;
    // other corners within that rounding of each other (planes meeting nearly at one point) are
    // one. Each point goes to the same corner on every plane, so the faces still meet.
    // Where three planes of a block meet at a narrow angle, the point lies far from the block's
    // corner (their corners' rounding over the angle's sine): the corner there is the one written
    // on those three faces, as long as it lies on their planes.
    std::map<std::pair<int, std::array<int, 3>>, Vector3> writtenAt;
    for (std::size_t s = 0; s < solids.size(); ++s) {
        std::map<Vector3, std::vector<int>, decltype(&CornerBefore)> planesAt(&CornerBefore);
        for (std::size_t f = 0; f < welded[s].size(); ++f) {
            const int q = sharedOf[s][f];
            for (std::size_t c = 0; q >= 0 && c + 1 < welded[s][f].size(); ++c) {
                std::vector<int>& at = planesAt[welded[s][f][c]];
                if (std::find(at.begin(), at.end(), q) == at.end()) {
                    at.push_back(q);
                }
            }
        }
        for (auto& [p, at] : planesAt) {
            std::sort(at.begin(), at.end());
            for (std::size_t i = 0; i < at.size(); ++i) {
                for (std::size_t j = i + 1; j < at.size(); ++j) {
                    for (std::size_t k = j + 1; k < at.size(); ++k) {
                        writtenAt.emplace(
                            std::make_pair(static_cast<int>(s), std::array<int, 3>{at[i], at[j], at[k]}), p);
                    }
                }
            }
        }
    }
    const auto written = [&](const ExactFaceRing& r, std::size_t i) {
        if (r.blockCorner[i].first >= 0) {
            // Only where the planes meet at a narrow angle, and pass within the corners' rounding
            // of the written corner: where they meet clearly, or a plane merged with another a hair
            // off has moved the corner by that hair, the corner is where they meet.
            const auto at = writtenAt.find(r.blockCorner[i]);
            if (at != writtenAt.end()) {
                const std::array<int, 3>& q = r.blockCorner[i].second;
                const Vector3& a = shared[static_cast<std::size_t>(q[0])].n;
                const Vector3& b = shared[static_cast<std::size_t>(q[1])].n;
                const Vector3& c = shared[static_cast<std::size_t>(q[2])].n;
                const Vector3 bc = VecCross(b, c), ca = VecCross(c, a), ab = VecCross(a, b);
                const double det = std::fabs(VecDot(a, bc));
                const double leverage =
                    det > 0.0 ? std::sqrt(VecDot(bc, bc) + VecDot(ca, ca) + VecDot(ab, ab)) / det : 1E+300;
                double off = 0.0;
                for (const int k : q) {
                    const SharedPlane& plane = shared[static_cast<std::size_t>(k)];
                    off = std::max(off, std::fabs(VecDot(plane.n, at->second) - plane.d));
                }
                if (leverage > kNarrowMeeting && off <= rounding) {
                    return at->second;
                }
            }
        }
        const Vector3* at = corners.Near(r.corners[i], rounding);
        return at != nullptr ? *at : r.corners[i];
    };
    std::vector<Vector3> found;
    for (const ExactFaceRing& r : rings) {
        for (std::size_t i = 0; i < r.corners.size(); ++i) {
            found.push_back(written(r, i));
        }
    }
    const WeldedCorners joined(std::move(found), rounding);
    std::vector<FacePolygon> faces;
    for (const ExactFaceRing& r : rings) {
        const Vector3& n = shared[static_cast<std::size_t>(r.plane)].n;
        FacePolygon face;
        face.family = familyOf[static_cast<std::size_t>(r.plane)] + 1;
        std::vector<Vector3>& v = face.vertices;
        for (std::size_t i = 0; i < r.corners.size(); ++i) {
            v.push_back(joined.Of(written(r, i)));
        }
        // Corners that became one, and edges that now run there and back, go.
        for (bool changed = true; changed && v.size() >= 3;) {
            changed = false;
            for (std::size_t k = 0; k < v.size() && v.size() >= 3; ++k) {
                const std::size_t next = (k + 1) % v.size(), after = (k + 2) % v.size();
                if (v[k] == v[next]) {
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(next));
                    changed = true;
                } else if (v[k] == v[after]) {
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(std::max(next, after)));
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(std::min(next, after)));
                    changed = true;
                }
            }
        }
        if (v.size() < 3) {
            continue;
        }
        v.push_back(v.front());
        // Outlines turn counter-clockwise about the plane's normal, holes the other way, as the
        // exact faces do (a tiny ring whose corners moved may seem to turn the other way): about
        // the outward normal an outline turns clockwise, with a positive area.
        if (r.below) {
            std::reverse(face.vertices.begin(), face.vertices.end());
        }
        face.area = AreaAbout(face.vertices, r.below ? n : VecScale(n, -1.0));
        face.part = number[static_cast<std::size_t>(r.solid)];
        faces.push_back(std::move(face));
    }
    return faces;
}

} // namespace

} // namespace orvelt::geometry
