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
        Vector3 C = VecCross(VecSub(V[k + 1], V[k]), VecSub(V[k], V[0]));
        VecNormalize(C);
        const double a = VecDistance(V[k], V[0]);
        const double b = VecDistance(V[k + 1], V[0]);
        const double c = VecDistance(V[k], V[k + 1]);
        const double s = (a + b + c) / 2.0;
        const double Q = s * (s - a) * (s - b) * (s - c);
        const double T = Q > 0.0 ? std::sqrt(Q) : 0.0;
        area += PointsCoincide(R, C, tol) ? T : -T;
    }
    return area;
}

namespace {

// Direction of (dx, dy) from the x axis, between -pi/2 and 3pi/2.
double Direction(double dx, double dy) {
    if (dx == 0.0) {
        return Pi() / 2.0;
    }
    double alpha = std::atan(dy / dx);
    if (dx < 0.0) {
        alpha += Pi();
    }
    return alpha;
}

double PlanDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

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
        const double alphaA = Direction(Pa.x - P1.x, Pa.y - P1.y);
        const double alphaB = Direction(Pb.x - P1.x, Pb.y - P1.y);
        const double L1a = PlanDistance(Pa, P1);
        const double Lab = PlanDistance(Pb, Pa);
        const double Lb1 = PlanDistance(P1, Pb);
        const double s = (Lab + L1a + Lb1) / 2.0;
        const double product = s * (s - L1a) * (s - Lab) * (s - Lb1);
        const double A = product > 0.0 ? std::sqrt(product) : 0.0;
        // The lowest corner and the edge opposite it.
        double zl = 0.0, ze1 = 0.0, ze2 = 0.0, L = 0.0;
        if (P1.z <= Pb.z && P1.z <= Pa.z) {
            zl = P1.z, ze1 = Pa.z, ze2 = Pb.z, L = Lab;
        } else if (Pa.z <= P1.z && Pa.z <= Pb.z) {
            zl = Pa.z, ze1 = P1.z, ze2 = Pb.z, L = Lb1;
        } else {
            zl = Pb.z, ze1 = P1.z, ze2 = Pa.z, L = L1a;
        }
        double vol = 0.0;
        if (A != 0.0 && L != 0.0) {
            // A prism up to the lowest corner and a pyramid on the trapezoid under the opposite edge.
            const double T = ((ze1 - zl) + (ze2 - zl)) * L / 2.0;
            const double h = 2.0 * A / L;
            vol = A * zl + T * h / 3.0;
        }
        total += (alphaB <= alphaA) ? std::fabs(vol) : -std::fabs(vol);
    }
    return total;
}

} // namespace orvelt::geometry
