#include "blocks/blksafe/blockvolumes.h"

#include "blocks/blksafe/facepolygons.h"
#include "blocks/geometry/polygon.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orvelt::blksafe {

using namespace orvelt::geometry;

char FaceDigit(const std::string& pyramidCode, int familyCount) {
    const std::size_t at = familyCount < 0 ? 0 : static_cast<std::size_t>(familyCount);
    return at < pyramidCode.size() ? pyramidCode[at] : '\0';
}

std::vector<FacePolygon> FacesInFaceFrame(const std::vector<FacePolygon>& faces, double alpha, double beta,
                                          char faceDigit) {
    const double halfPi = 2.0 * std::atan(1.0);
    const double zeta = halfPi + beta;
    const double xi = -alpha - halfPi;
    std::vector<FacePolygon> turned = faces;
    double zmin = 1E+30;
    double zmax = -1E+30;
    for (FacePolygon& f : turned) {
        for (Vector3& v : f.vertices) {
            RotatePoint(v.x, v.y, v.z, zeta, xi);
            zmin = std::min(zmin, v.z);
            zmax = std::max(zmax, v.z);
        }
    }
    // The excavation face, which has no polygon, must lie at z = 0: it bounds the blocks at the lowest
    // z when the rock lies on the lower side of the face, at the highest z otherwise.
    const bool rockAbove = faceDigit == '0';
    for (FacePolygon& f : turned) {
        for (Vector3& v : f.vertices) {
            v.z = rockAbove ? zmax - v.z : v.z - zmin;
        }
    }
    return turned;
}

namespace {

bool Finite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

int GroupFacesIntoBlocks(std::vector<FacePolygon>& faces, double tol) {
    // A block is a connected group of faces: faces linked by a vertex in common, a hole and the
    // face around it (they share no vertex), or faces that lie on one solid of convex blocks (a
    // face the set operations cut where no other face's corner lies shares none with them).
    DisjointSets groups(faces.size());
    std::vector<std::size_t> firstOfPart;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (faces[f].part > 0) {
            const std::size_t part = static_cast<std::size_t>(faces[f].part);
            if (firstOfPart.size() <= part) {
                firstOfPart.resize(part + 1, faces.size());
            }
            if (firstOfPart[part] == faces.size()) {
                firstOfPart[part] = f;
            } else {
                groups.Join(firstOfPart[part], f);
            }
        }
    }
    const std::vector<int> enclosing = EnclosingFaces(faces, tol);
    for (std::size_t h = 0; h < faces.size(); ++h) {
        if (enclosing[h] >= 0) {
            groups.Join(h, static_cast<std::size_t>(enclosing[h]));
        }
    }
    // Vertices in common: of the vertices sorted by x, only those within tol in x can coincide.
    std::vector<std::pair<const Vector3*, std::size_t>> corners;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (const Vector3& p : faces[f].vertices) {
            if (Finite(p)) { // a point not finite coincides with none
                corners.emplace_back(&p, f);
            }
        }
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first->x < b.first->x; });
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < corners.size() && corners[j].first->x - corners[i].first->x <= tol; ++j) {
            if (corners[i].second != corners[j].second && PointsCoincide(*corners[i].first, *corners[j].first, tol)) {
                groups.Join(corners[i].second, corners[j].second);
            }
        }
    }
    // Numbered in the order of their first face (each group is named by its first face).
    std::vector<int> number(faces.size(), 0);
    int blocks = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        int& n = number[groups.Root(f)];
        if (n == 0) {
            n = ++blocks;
        }
        faces[f].block = n;
    }
    return blocks;
}

namespace {

// The faces of each block 1..blockCount, in their order.
std::vector<std::vector<const FacePolygon*>> FacesOfBlocks(const std::vector<FacePolygon>& faces,
                                                           int blockCount) {
    std::vector<std::vector<const FacePolygon*>> of(static_cast<std::size_t>(std::max(blockCount, 0)));
    for (const FacePolygon& f : faces) {
        if (f.block >= 1 && f.block <= blockCount) {
            of[static_cast<std::size_t>(f.block - 1)].push_back(&f);
        }
    }
    return of;
}

// The pieces of the edge a-b between the vertices of `points` that lie on it (within tol).
std::vector<std::pair<Vector3, Vector3>> SplitEdge(const Vector3& a, const Vector3& b,
                                                   const std::vector<Vector3>& points, double tol) {
    const Vector3 d = VecSub(b, a);
    const double len2 = VecDot(d, d);
    std::vector<std::pair<double, Vector3>> cuts;
    if (len2 > 0.0) {
        for (const Vector3& p : points) {
            const double t = VecDot(VecSub(p, a), d) / len2;
            if (t > 0.0 && t < 1.0 && VecDistance(p, VecAdd(a, VecScale(d, t))) <= tol &&
                !PointsCoincide(p, a, tol) && !PointsCoincide(p, b, tol)) {
                cuts.emplace_back(t, p);
            }
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::pair<Vector3, Vector3>> pieces;
    Vector3 from = a;
    for (const auto& cut : cuts) {
        if (!PointsCoincide(cut.second, from, tol)) {
            pieces.emplace_back(from, cut.second);
            from = cut.second;
        }
    }
    pieces.emplace_back(from, b);
    return pieces;
}

// The points of a block sorted by x, so that those near an edge are found without trying every one.
class PointsNear {
public:
    explicit PointsNear(const std::vector<Vector3>& points) : points_(points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (Finite(points[i])) { // one not finite lies near no edge
                byX_.push_back(i);
            }
        }
        std::sort(byX_.begin(), byX_.end(), [&](std::size_t a, std::size_t b) { return points[a].x < points[b].x; });
    }
    // The points within `margin` of the box of a and b, in their order in the block's list.
    std::vector<Vector3> Around(const Vector3& a, const Vector3& b, double margin) const {
        std::vector<Vector3> near;
        if (!Finite(a) || !Finite(b)) {
            return near;
        }
        const Vector3 lo{std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin, std::min(a.z, b.z) - margin};
        const Vector3 hi{std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin, std::max(a.z, b.z) + margin};
        std::vector<std::size_t> found;
        auto it = std::lower_bound(byX_.begin(), byX_.end(), lo.x,
                                   [&](std::size_t i, double x) { return points_[i].x < x; });
        for (; it != byX_.end() && points_[*it].x <= hi.x; ++it) {
            const Vector3& p = points_[*it];
            if (p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z) {
                found.push_back(*it);
            }
        }
        std::sort(found.begin(), found.end());
        for (const std::size_t i : found) {
            near.push_back(points_[i]);
        }
        return near;
    }

private:
    const std::vector<Vector3>& points_;
    std::vector<std::size_t> byX_;
};

// An edge piece met by another face runs the other way there: the two cancel; a piece no face
// meets yet is kept open.
void MatchOrKeep(std::vector<std::pair<Vector3, Vector3>>& open, const std::pair<Vector3, Vector3>& piece,
                 double tol) {
    const auto match = std::find_if(open.begin(), open.end(), [&](const auto& other) {
        return PointsCoincide(other.first, piece.second, tol) && PointsCoincide(other.second, piece.first, tol);
    });
    if (match != open.end()) {
        open.erase(match);
    } else {
        open.push_back(piece);
    }
}

} // namespace

std::vector<bool> ClosedBlocks(const std::vector<FacePolygon>& frameFaces, int blockCount, double tol,
                               double faceTol) {
    const double onFace = std::max(tol, faceTol);
    std::vector<bool> closed(static_cast<std::size_t>(blockCount), true);
    const std::vector<std::vector<const FacePolygon*>> ofBlock = FacesOfBlocks(frameFaces, blockCount);
    for (int b = 1; b <= blockCount; ++b) {
        const std::vector<const FacePolygon*>& faces = ofBlock[static_cast<std::size_t>(b - 1)];
        std::vector<Vector3> points;
        for (const FacePolygon* f : faces) {
            points.insert(points.end(), f->vertices.begin(), f->vertices.end());
        }
        // Every edge piece must be met by one running the other way, unless it lies on the
        // excavation face (z = 0 of the face frame), which has no polygon, or its ends are one
        // point within the tolerance.
        // A point that cuts an edge lies within tol of it (twice that covers the rounding).
        const PointsNear near(points);
        std::vector<std::pair<Vector3, Vector3>> open;
        for (const FacePolygon* face : faces) {
            const FacePolygon& f = *face;
            for (std::size_t k = 0; k + 1 < f.vertices.size(); ++k) {
                const Vector3& from = f.vertices[k];
                const Vector3& to = f.vertices[k + 1];
                const double margin = 2.0 * tol + 1E-9 * (std::fabs(from.x) + std::fabs(from.y) + std::fabs(from.z) +
                                                          std::fabs(to.x) + std::fabs(to.y) + std::fabs(to.z));
                for (const auto& piece : SplitEdge(from, to, near.Around(from, to, margin), tol)) {
                    // On the excavation face, or shorter than the tolerance: nothing to meet.
                    if ((std::fabs(piece.first.z) <= onFace && std::fabs(piece.second.z) <= onFace) ||
                        PointsCoincide(piece.first, piece.second, tol)) {
                        continue;
                    }
                    MatchOrKeep(open, piece, tol);
                }
            }
        }
        closed[static_cast<std::size_t>(b - 1)] = open.empty();
    }
    return closed;
}

namespace {

// The prism volume of the surface that closes block b on the excavation face, which has no polygon:
// the edge pieces no other face meets, with both ends on z = 0, form its outline. The block's
// corners there lie on z = 0 only up to the rounding of their coordinates (the lowest corner of all
// blocks defines z = 0), so this cap is not zero: without it the volume gains or loses the face's
// area times that offset, which matters for thin blocks.
double FaceCapVolume(const std::vector<const FacePolygon*>& faces, double tol, double faceTol) {
    // Only edges near the face can be on the outline or meet one of its pieces: a piece's partner has
    // its ends within tol of the piece's, a point that cuts it lies within tol of it.
    const double near = faceTol + 2.0 * tol;
    const auto onFace = [](const Vector3& p, double within) { return std::fabs(p.z) <= within; };
    std::vector<Vector3> points;
    for (const FacePolygon* f : faces) {
        std::copy_if(f->vertices.begin(), f->vertices.end(), std::back_inserter(points),
                     [&](const Vector3& p) { return onFace(p, near); });
    }
    std::vector<std::pair<Vector3, Vector3>> open;
    for (const FacePolygon* face : faces) {
        const FacePolygon& f = *face;
        for (std::size_t k = 0; k + 1 < f.vertices.size(); ++k) {
            if (!onFace(f.vertices[k], near) || !onFace(f.vertices[k + 1], near)) {
                continue;
            }
            for (const auto& piece : SplitEdge(f.vertices[k], f.vertices[k + 1], points, tol)) {
                MatchOrKeep(open, piece, tol);
            }
        }
    }
    // The cap runs along the outline the other way: a fan from one of its corners.
    double volume = 0.0;
    const Vector3* apex = nullptr;
    for (const auto& [from, to] : open) {
        if (onFace(from, faceTol) && onFace(to, faceTol)) {
            if (apex == nullptr) {
                apex = &from;
            }
            volume += FacePrismVolume({*apex, to, from, *apex});
        }
    }
    return volume;
}

} // namespace

std::vector<double> ComputeBlockVolumes(const std::vector<FacePolygon>& frameFaces, int blockCount, double tol,
                                        double faceTol) {
    std::vector<double> sums(static_cast<std::size_t>(blockCount), 0.0);
    for (const FacePolygon& f : frameFaces) {
        if (f.block >= 1 && f.block <= blockCount) {
            sums[static_cast<std::size_t>(f.block - 1)] += FacePrismVolume(f.vertices);
        }
    }
    const std::vector<std::vector<const FacePolygon*>> ofBlock = FacesOfBlocks(frameFaces, blockCount);
    for (int b = 1; b <= blockCount; ++b) {
        double& s = sums[static_cast<std::size_t>(b - 1)];
        s = std::fabs(s +
                      FaceCapVolume(ofBlock[static_cast<std::size_t>(b - 1)], tol, std::max(tol, faceTol)));
    }
    return sums;
}

} // namespace orvelt::blksafe
