#include "blocks/geometry/location.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvelt::geometry {

namespace {

// Distance of P from the segment A-B.
double DistanceToSegment(const Vector3& P, const Vector3& A, const Vector3& B) {
    const Vector3 d = VecSub(B, A);
    const double len2 = VecDot(d, d);
    if (len2 == 0.0) {
        return VecDistance(P, A);
    }
    const double t = std::clamp(VecDot(VecSub(P, A), d) / len2, 0.0, 1.0);
    return VecDistance(P, VecAdd(A, VecScale(d, t)));
}

// The face's stored unit normal, or one computed from its polygon when none is stored yet.
Vector3 NormalOf(const BlockFace& face) {
    if (face.normal == kZeroVector) {
        return PolygonUnitNormal(face.vertices);
    }
    return face.normal;
}

double Sign(double v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// The other coordinate of the edge (u0,w0)-(u1,w1) at u. The edge is taken in a fixed order of its
// ends, so two faces that share an edge get the very same value and a point under that edge is
// claimed by exactly one of them.
double EdgeCoordinateAt(double u, double u0, double w0, double u1, double w1) {
    if (u1 < u0 || (u1 == u0 && w1 < w0)) {
        std::swap(u0, u1);
        std::swap(w0, w1);
    }
    return (u - u0) * (w1 - w0) / (u1 - u0) + w0;
}

struct Projected {
    double u;
    double w;
};

Projected Project(const Vector3& v, int dropAxis) {
    switch (dropAxis) {
    case 2:
        return {v.x, v.y};
    case 1:
        return {v.x, v.z};
    default:
        return {v.y, v.z};
    }
}

} // namespace

Vector3 PolygonUnitNormal(const std::vector<Vector3>& closedPolygon) {
    if (closedPolygon.size() < 4) {
        return kZeroVector;
    }
    // Newell's sum over all edges, relative to the first corner (translation does not matter in
    // exact arithmetic; near the polygon the sums keep their digits).
    const Vector3 origin = closedPolygon.front();
    Vector3 n;
    double longest2 = 0.0;
    for (std::size_t k = 0; k + 1 < closedPolygon.size(); ++k) {
        const Vector3 a = VecSub(closedPolygon[k], origin);
        const Vector3 b = VecSub(closedPolygon[k + 1], origin);
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
        const Vector3 e = VecSub(b, a);
        longest2 = std::max(longest2, VecDot(e, e));
    }
    // A polygon whose area is nothing against its size has no direction.
    if (!(VecLength(n) > 1E-12 * longest2) || !VecNormalize(n)) {
        return kZeroVector;
    }
    return n;
}

double SignedDistanceToFace(const Vector3& X, const BlockFace& face) {
    if (face.vertices.empty()) {
        return 0.0;
    }
    return VecDot(NormalOf(face), VecSub(X, face.vertices.front()));
}

bool PointInFace(const Vector3& P, const BlockFace& face, double tol) {
    const auto& V = face.vertices;
    const std::size_t n = V.size();
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (VecDistance(P, V[k]) <= tol) {
            return true;
        }
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (DistanceToSegment(P, V[k], V[k + 1]) <= tol) {
            return true;
        }
    }
    // Count in the coordinate plane across the largest normal component.
    const Vector3 N = NormalOf(face);
    const double ax = std::fabs(N.x), ay = std::fabs(N.y), az = std::fabs(N.z);
    const int dropAxis = (az >= ax && az >= ay) ? 2 : (ay >= ax ? 1 : 0);
    const Projected p = Project(P, dropAxis);
    double c = 0.0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const Projected a = Project(V[k], dropAxis);
        const Projected b = Project(V[k + 1], dropAxis);
        // The end in the direction of travel belongs to the edge, the start does not.
        if ((a.u < p.u && p.u <= b.u) || (b.u <= p.u && p.u < a.u)) {
            const double s = Sign(b.u - a.u);
            const double wStar = EdgeCoordinateAt(p.u, a.u, a.w, b.u, b.w);
            c += (wStar > p.w) ? s : -s;
        }
    }
    return std::fabs(c) == 2.0;
}

bool PointInBlock(const Vector3& P, const ConvexBlock& block, const Vector3& A, const Vector3& B,
                  double tol) {
    // On an edge of the block that runs along the section: not in the block.
    Vector3 section = VecSub(A, B);
    const bool sectionHasDirection = VecNormalize(section);
    for (const BlockFace& face : block.faces) {
        const auto& V = face.vertices;
        for (std::size_t k = 0; k + 1 < V.size(); ++k) {
            if (DistanceToSegment(P, V[k], V[k + 1]) > tol) {
                continue;
            }
            Vector3 edge = VecSub(V[k], V[k + 1]);
            if (!sectionHasDirection || !VecNormalize(edge) ||
                PointsCoincide(VecCross(edge, section), kZeroVector, tol)) {
                return false;
            }
        }
    }
    // On a face: in the block.
    for (const BlockFace& face : block.faces) {
        if (std::fabs(SignedDistanceToFace(P, face)) <= tol && PointInFace(P, face, tol)) {
            return true;
        }
    }
    // Count along the vertical line through P: inside when it meets two faces with P on the inner
    // side of both. Faces vertical within tol are passed over: their x-y outline has no area.
    int u = 0;
    for (const BlockFace& face : block.faces) {
        const Vector3 N = NormalOf(face);
        if (std::fabs(N.z) <= tol) {
            continue;
        }
        const auto& V = face.vertices;
        double c = 0.0;
        for (std::size_t k = 0; k + 1 < V.size(); ++k) {
            const Vector3& a = V[k];
            const Vector3& b = V[k + 1];
            // The greater end in x belongs to the edge, the smaller does not.
            if ((a.x < P.x && P.x <= b.x) || (b.x < P.x && P.x <= a.x)) {
                const double s = Sign(b.x - a.x);
                const double yStar = EdgeCoordinateAt(P.x, a.x, a.y, b.x, b.y);
                c += (yStar > P.y) ? s : -s;
            }
        }
        if (std::fabs(c) == 2.0) {
            u += (SignedDistanceToFace(P, face) < -tol) ? 1 : -1;
        }
    }
    return u == 2;
}

bool PointStrictlyInsideBlock(const Vector3& P, const ConvexBlock& block, double tol) {
    for (const BlockFace& face : block.faces) {
        if (SignedDistanceToFace(P, face) > -tol) {
            return false;
        }
    }
    return true;
}

bool LineLineIntersection(const Vector3& A1, const Vector3& D1, const Vector3& A2, const Vector3& D2,
                          Vector3& X1, Vector3& X2, double& t1, double& t2, double tol) {
    const double a = VecDot(D1, D1);
    const double b = VecDot(D1, D2);
    const double c = VecDot(D2, D2);
    const double den = a * c - b * b;
    if (PointsCoincide(VecCross(D2, D1), kZeroVector, tol) || !(den > 0.0)) {
        X1 = kZeroVector;
        X2 = kOnesVector;
        return false;
    }
    // Closest points of the two lines.
    const Vector3 w = VecSub(A1, A2);
    const double d = VecDot(D1, w);
    const double e = VecDot(D2, w);
    t1 = (b * e - c * d) / den;
    t2 = (a * e - b * d) / den;
    X1 = VecAdd(A1, VecScale(D1, t1));
    X2 = VecAdd(A2, VecScale(D2, t2));
    return true;
}

namespace {

// True when some vertex of face lies outside the plane of other by more than tol and some inside.
bool ReachesThroughPlane(const BlockFace& face, const BlockFace& other, double tol) {
    bool outside = false;
    bool inside = false;
    for (const Vector3& v : face.vertices) {
        const double s = SignedDistanceToFace(v, other);
        outside = outside || s > tol;
        inside = inside || s < -tol;
    }
    return outside && inside;
}

} // namespace

void FaceFaceIntersection(const BlockFace& face1, const BlockFace& face2, Vector3& X1, Vector3& X2,
                          double tol) {
    X1 = kZeroVector;
    X2 = kZeroVector;
    if (face1.vertices.size() < 4 || face2.vertices.size() < 4) {
        return;
    }
    const Vector3 N1 = NormalOf(face1);
    const Vector3 N2 = NormalOf(face2);
    Vector3 L = VecCross(N1, N2);
    if (PointsCoincide(L, kZeroVector, tol)) {
        return; // parallel planes
    }
    // Faces that only touch the other's plane have no common segment.
    if (!ReachesThroughPlane(face1, face2, tol) || !ReachesThroughPlane(face2, face1, tol)) {
        return;
    }
    // A point of both planes, taken near face 1: O + ((-d2 N1) x L) / |L|^2 with d2 the offset of
    // face 2's plane from O.
    const Vector3 O = face1.vertices.front();
    const double d2 = VecDot(N2, VecSub(face2.vertices.front(), O));
    const double L2 = VecDot(L, L);
    const Vector3 P0 = VecAdd(O, VecScale(VecCross(VecScale(N1, -d2), L), 1.0 / L2));
    VecNormalize(L);

    // Where the common line meets the edges of the two faces.
    std::vector<IntersectionPoint> cuts;
    for (const BlockFace* face : {&face1, &face2}) {
        const auto& V = face->vertices;
        for (std::size_t k = 0; k + 1 < V.size(); ++k) {
            Vector3 E = VecSub(V[k + 1], V[k]);
            const double length = VecLength(E);
            if (!VecNormalize(E) || PointsCoincide(VecCross(E, L), kZeroVector, tol)) {
                continue;
            }
            Vector3 Ya, Yb;
            double te = 0.0, tl = 0.0;
            if (!LineLineIntersection(V[k], E, P0, L, Ya, Yb, te, tl, tol)) {
                continue;
            }
            if (VecDistance(Ya, Yb) <= tol && te >= -tol && te <= length + tol) {
                IntersectionPoint cut;
                cut.point = Ya;
                cut.t = tl;
                cuts.push_back(cut);
            }
        }
    }
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](const IntersectionPoint& a, const IntersectionPoint& b) { return a.t < b.t; });
    // Of two neighbours that coincide the first goes.
    std::vector<IntersectionPoint> points;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        if (i + 1 < cuts.size() && PointsCoincide(cuts[i + 1].point, cuts[i].point, tol)) {
            continue;
        }
        points.push_back(cuts[i]);
    }
    // Two convex faces share one stretch of the line: from the first piece in both faces to the
    // last. Two cuts of one corner a little more than tol apart leave a sliver piece before the
    // rest, which alone would stand for the whole segment.
    bool found = false;
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const Vector3 M = VecScale(VecAdd(points[j].point, points[j + 1].point), 0.5);
        if (PointInFace(M, face1, tol) && PointInFace(M, face2, tol)) {
            if (!found) {
                X1 = points[j].point;
                found = true;
            }
            X2 = points[j + 1].point;
        }
    }
}

} // namespace orvelt::geometry
