#include "engines/tracemap/mapcode.h"

#include <cmath>

namespace orvelt::tracemap {

namespace {

int Flip(int digit) {
    return digit == 0 ? 1 : 0;
}

// The upward normal of a family in face coordinates (x = (-cos dd, sin dd, 0) to the right,
// y = (-cos dip sin dd, -cos dip cos dd, sin dip) up the face). A vertical family's normal is
// horizontal toward its dip direction: the kinematic analysis raises a vertical plane a hair, so
// that its upper half-space ("0") is the side of its dip direction.
struct MapNormal {
    double x = 0;
    double y = 0;
};
MapNormal NormalOnMap(const Orientation& family, bool vertical, const Orientation& face, double rad) {
    const double d = family.dip * rad, a = family.dipDirection * rad;
    const double sd = vertical ? 1.0 : std::sin(d), cd = vertical ? 0.0 : std::cos(d);
    const double nx = sd * std::sin(a), ny = sd * std::cos(a), nz = cd;
    const double fd = face.dip * rad, fa = face.dipDirection * rad;
    return {-nx * std::cos(fa) + ny * std::sin(fa),
            -nx * std::cos(fd) * std::sin(fa) - ny * std::cos(fd) * std::cos(fa) + nz * std::sin(fd)};
}

} // namespace

Code JpcodToMapcod(const Code& jpcod, const std::vector<Orientation>& families, const Orientation& face) {
    const double rad = 4.0 * std::atan(1.0) / 180.0;
    Code mapcod = jpcod;
    const bool verticalFace = std::fabs(rad * face.dip - rad * 90.0) < 1E-6;
    // The face's point on the projection of radius 1 (not used for a vertical face).
    double px = 0, py = 0;
    if (!verticalFace) {
        const double beta = (face.dip + 90.0) * rad;
        const double alpha = face.dipDirection * rad;
        const double cz = std::cos(beta);
        px = std::sin(beta) * std::sin(alpha) / (cz + 1.0);
        py = std::sin(beta) * std::cos(alpha) / (cz + 1.0);
    }

    for (std::size_t i = 0; i < mapcod.size() && i < families.size(); ++i) {
        const int digit = jpcod[i];
        if (digit == 2 || digit == 3)
            continue;
        const double dip = families[i].dip;
        const bool verticalFamily = std::fabs(rad * dip - rad * 90.0) < 1E-6;
        // On the map digit 0 selects the upper side of a trace, or its +x side when the trace is
        // vertical there: flip where the family's upper half-space lies on the other side.
        const MapNormal n = NormalOnMap(families[i], verticalFamily, face, rad);
        if (std::fabs(n.y) <= kVerticalSlope * std::fabs(n.x)) {
            if (n.x < 0)
                mapcod[i] = Flip(digit);
            continue;
        }
        if (verticalFace)
            continue; // the upper side of a family that is not vertical is above its traces
        if (verticalFamily) {
            if (n.y < 0)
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
