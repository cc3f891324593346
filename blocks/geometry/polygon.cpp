#include "blocks/geometry/polygon.h"

#include <algorithm>
#include <cmath>

#include "blocks/geometry/location.h"

namespace orvelt::geometry {

bool OrderPolygonVertices(std::vector<Vector3>& V, double tol, std::size_t maxVertices) {
    bool again = true;
    while (again) {
        again = false;
        const std::size_t n = V.size();
        for (std::size_t i = 0; i + 2 < n && !again; ++i) {
            for (std::size_t j = i + 1; j + 1 < n; ++j) {
                const Vector3 Di = VecSub(V[i + 1], V[i]);
                const Vector3 Dj = VecSub(V[j + 1], V[j]);
                if (PointsCoincide(VecCross(Dj, Di), kZeroVector, tol)) {
                    continue; // parallel edges never cross
                }
                Vector3 X1, X2;
                double ti = 0.0, tj = 0.0;
                if (!LineLineIntersection(V[i], Di, V[j], Dj, X1, X2, ti, tj, tol)) {
                    continue;
                }
                if (!(tol < ti && ti < 1.0 - tol && tol < tj && tj < 1.0 - tol)) {
                    continue;
                }
                if (V.size() + 2 > maxVertices) {
                    return false;
                }
                // Turn at the crossing instead of passing through it: reverse the corners between the
                // two edges and visit the crossing point before and after them.
                std::reverse(V.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             V.begin() + static_cast<std::ptrdiff_t>(j + 1));
                V.insert(V.begin() + static_cast<std::ptrdiff_t>(j + 1), X1);
                V.insert(V.begin() + static_cast<std::ptrdiff_t>(i + 1), X1);
                again = true;
                break;
            }
        }
    }
    return true;
}

double PolygonArea(const std::vector<Vector3>& V, const Vector3& R, double tol) {
    const std::size_t n = V.size();
    if (n < 4) {
        return 0.0;
    }
    double area = 0.0;
    for (std::size_t k = 1; k + 2 < n; ++k) {
        // The triangle's area from the cross product: unlike the sides' lengths it keeps its digits
        // for slender triangles.
        Vector3 C = VecCross(VecSub(V[k + 1], V[k]), VecSub(V[k], V[0]));
        const double T = VecLength(C) / 2.0;
        VecNormalize(C);
        area += PointsCoincide(R, C, tol) ? T : -T;
    }
    return area;
}

double FacePrismVolume(const std::vector<Vector3>& V) {
    if (V.size() < 4) {
        return 0.0;
    }
    std::vector<Vector3> W(V.begin(), V.end() - 1);
    const std::size_t m = W.size();
    // Start the fan at the first corner of smallest y.
    std::size_t p = 0;
    double lowest = 1E+30;
    for (std::size_t k = 0; k < m; ++k) {
        if (W[k].y < lowest) {
            lowest = W[k].y;
            p = k;
        }
    }
    std::rotate(W.begin(), W.begin() + static_cast<std::ptrdiff_t>(p), W.end());

    double total = 0.0;
    const Vector3& P1 = W[0];
    for (std::size_t i = 2; i < m; ++i) {
        const Vector3& Pa = W[i - 1];
        const Vector3& Pb = W[i];
        // The plan area from the cross product (exact for slender triangles, where the sides' lengths
        // lose it), times the mean height of the three corners; clockwise seen from above adds.
        const double cross = (Pa.x - P1.x) * (Pb.y - P1.y) - (Pa.y - P1.y) * (Pb.x - P1.x);
        total += -cross / 2.0 * (P1.z + Pa.z + Pb.z) / 3.0;
    }
    return total;
}

} // namespace orvelt::geometry
