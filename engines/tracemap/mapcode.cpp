#include "engines/tracemap/mapcode.h"

#include <cmath>

namespace orvelt::tracemap {

namespace {
int Flip(int digit) {
    return digit == 0 ? 1 : 0;
}
} // namespace

Code JpcodToMapcod(const Code& jpcod, const std::vector<Orientation>& families, const Orientation& face) {
    const double rad = 4.0 * std::atan(1.0) / 180.0;
    Code mapcod = jpcod;
    if (std::fabs(rad * face.dip - rad * 90.0) < 1E-6)
        return mapcod;

    // The face's point on the projection of radius 1.
    const double beta = (face.dip + 90.0) * rad;
    const double alpha = face.dipDirection * rad;
    const double sx = std::sin(beta) * std::sin(alpha);
    const double sy = std::sin(beta) * std::cos(alpha);
    const double cz = std::cos(beta);
    const double px = sx / (cz + 1.0);
    const double py = sy / (cz + 1.0);

    for (std::size_t i = 0; i < mapcod.size() && i < families.size(); ++i) {
        const int digit = jpcod[i];
        if (digit == 2 || digit == 3)
            continue;
        const double dip = families[i].dip;
        if (std::fabs(rad * dip - rad * 90.0) < 1E-6) {
            mapcod[i] = Flip(digit);
            continue;
        }
        const double delta = dip * rad;
        const double a = families[i].dipDirection * rad;
        const double r = 1.0 / std::cos(delta);
        const double cx = std::sin(delta) * std::sin(a) * r;
        const double cy = std::sin(delta) * std::cos(a) * r;
        const double d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
        if (d <= r)
            mapcod[i] = Flip(digit);
    }
    return mapcod;
}

} // namespace orvelt::tracemap
