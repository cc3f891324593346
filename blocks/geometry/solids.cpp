#include "blocks/geometry/solids.h"

namespace orvelt::geometry {

double BoxDiagonal(const std::vector<Vector3>& points) {
    Vector3 lo{1E+300, 1E+300, 1E+300}, hi{-1E+300, -1E+300, -1E+300};
    for (const Vector3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return lo.x <= hi.x ? VecDistance(lo, hi) : 0.0;
}

// Signed area about R as PolygonArea gives it (positive for corners turning clockwise seen from the
// tip of R), from the whole polygon at once.
double AreaAbout(const std::vector<Vector3>& polygon, const Vector3& R) {
    Vector3 sum{0, 0, 0};
    const Vector3 o = polygon.front();
    for (std::size_t k = 0; k + 1 < polygon.size(); ++k) {
        sum = VecAdd(sum, VecCross(VecSub(polygon[k], o), VecSub(polygon[k + 1], o)));
    }
    return -0.5 * VecDot(sum, R);
}

// Whether a rise across the family's planes over a run of the given length still counts as lying
// along the family: an angle of 1E-5 rad, and the length tolerance at each end. The families file
// and the convex blocks agree on a family's attitude to some 1E-7 rad; a wider angle lets edges of
// a sliver face kilometres long climb metres across the family's planes.
bool LevelWithinTolerance(double rise, double run, double tol) {
    constexpr double kAngle = 1E-5;
    return rise <= kAngle * run + 2.0 * tol;
}

} // namespace orvelt::geometry
