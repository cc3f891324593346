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

bool ShareVertex(const FacePolygon& a, const FacePolygon& b, double tol) {
    for (const Vector3& p : a.vertices) {
        for (const Vector3& q : b.vertices) {
            if (PointsCoincide(p, q, tol)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

int GroupFacesIntoBlocks(std::vector<FacePolygon>& faces, double tol) {
    for (FacePolygon& f : faces) {
        f.block = 0;
    }
    // A hole belongs to the face around it, though they share no vertex.
    const std::vector<int> enclosing = EnclosingFaces(faces, tol);
    const auto linked = [&](std::size_t j, std::size_t g) {
        return enclosing[g] == static_cast<int>(j) || enclosing[j] == static_cast<int>(g) ||
               ShareVertex(faces[j], faces[g], tol);
    };
    int blocks = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (faces[f].block != 0) {
            continue;
        }
        ++blocks;
        faces[f].block = blocks;
        bool changed = true;
        while (changed) {
            changed = false;
            for (std::size_t j = 0; j < faces.size(); ++j) {
                if (faces[j].block != blocks) {
                    continue;
                }
                for (std::size_t g = 0; g < faces.size(); ++g) {
                    if (g != j && faces[g].block == 0 && linked(j, g)) {
                        faces[g].block = blocks;
                        changed = true;
                    }
                }
            }
        }
    }
    return blocks;
}

namespace {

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

std::vector<bool> ClosedBlocks(const std::vector<FacePolygon>& frameFaces, int blockCount, double tol) {
    std::vector<bool> closed(static_cast<std::size_t>(blockCount), true);
    for (int b = 1; b <= blockCount; ++b) {
        std::vector<Vector3> points;
        for (const FacePolygon& f : frameFaces) {
            if (f.block == b) {
                points.insert(points.end(), f.vertices.begin(), f.vertices.end());
            }
        }
        // Every edge piece must be met by one running the other way, unless it lies on the
        // excavation face (z = 0 of the face frame), which has no polygon, or its ends are one
        // point within the tolerance.
        std::vector<std::pair<Vector3, Vector3>> open;
        for (const FacePolygon& f : frameFaces) {
            if (f.block != b) {
                continue;
            }
            for (std::size_t k = 0; k + 1 < f.vertices.size(); ++k) {
                for (const auto& piece : SplitEdge(f.vertices[k], f.vertices[k + 1], points, tol)) {
                    // On the excavation face, or shorter than the tolerance: nothing to meet.
                    if ((std::fabs(piece.first.z) <= tol && std::fabs(piece.second.z) <= tol) ||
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
double FaceCapVolume(const std::vector<FacePolygon>& frameFaces, int b, double tol) {
    // Only edges near the face can be on the outline or meet one of its pieces: a piece's partner has
    // its ends within tol of the piece's, a point that cuts it lies within tol of it.
    const double near = 3.0 * tol;
    const auto onFace = [](const Vector3& p, double within) { return std::fabs(p.z) <= within; };
    std::vector<Vector3> points;
    for (const FacePolygon& f : frameFaces) {
        if (f.block == b) {
            std::copy_if(f.vertices.begin(), f.vertices.end(), std::back_inserter(points),
                         [&](const Vector3& p) { return onFace(p, near); });
        }
    }
    std::vector<std::pair<Vector3, Vector3>> open;
    for (const FacePolygon& f : frameFaces) {
        if (f.block != b) {
            continue;
        }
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
        if (onFace(from, tol) && onFace(to, tol)) {
            if (apex == nullptr) {
                apex = &from;
            }
            volume += FacePrismVolume({*apex, to, from, *apex});
        }
    }
    return volume;
}

} // namespace

std::vector<double> ComputeBlockVolumes(const std::vector<FacePolygon>& frameFaces, int blockCount, double tol) {
    std::vector<double> sums(static_cast<std::size_t>(blockCount), 0.0);
    for (const FacePolygon& f : frameFaces) {
        if (f.block >= 1 && f.block <= blockCount) {
            sums[static_cast<std::size_t>(f.block - 1)] += FacePrismVolume(f.vertices);
        }
    }
    for (int b = 1; b <= blockCount; ++b) {
        double& s = sums[static_cast<std::size_t>(b - 1)];
        s = std::fabs(s + FaceCapVolume(frameFaces, b, tol));
    }
    return sums;
}

} // namespace orvelt::blksafe
