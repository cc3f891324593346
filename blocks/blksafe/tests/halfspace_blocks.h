// Test helper: convex blocks given by half-spaces, with the test's own geometry (clipping, sections,
// areas, volumes) independent of the programs, and their faces written in the layout of B.cvx.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace halfspace_blocks {

struct P3 {
    double x = 0, y = 0, z = 0;
};
inline P3 operator+(P3 a, P3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline P3 operator-(P3 a, P3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline P3 operator*(double s, P3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline double Dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline P3 Cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline P3 Unit(P3 a) {
    return (1.0 / std::sqrt(Dot(a, a))) * a;
}

// The half-space n . p <= d, n of unit length, the plane of joint family `family` (0: the
// excavation face).
struct HalfSpace {
    P3 n;
    double d = 0;
    int family = 0;
};
inline HalfSpace Make(P3 n, double d, int family) {
    const double length = std::sqrt(Dot(n, n));
    return {(1.0 / length) * n, d / length, family};
}

using Polygon = std::vector<P3>;

// Sutherland-Hodgman: the part of a convex polygon within the half-space.
inline Polygon Clip(const Polygon& polygon, const HalfSpace& h) {
    Polygon out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const P3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const double sa = Dot(h.n, a) - h.d, sb = Dot(h.n, b) - h.d;
        if (sa <= 0) {
            out.push_back(a);
        }
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
            out.push_back(a + (sa / (sa - sb)) * (b - a));
        }
    }
    return out;
}

// The polygon that the plane of h cuts from the intersection of `spaces` (h itself left out),
// turned counter-clockwise about h's outward normal.
inline Polygon Section(const HalfSpace& h, const std::vector<HalfSpace>& spaces) {
    const P3 helper = std::fabs(h.n.x) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0};
    const P3 u = Unit(Cross(h.n, helper)), v = Cross(h.n, u);
    const P3 o = h.d * h.n;
    const double R = 1000;
    Polygon polygon = {o + R * u + R * v, o - R * u + R * v, o - R * u - R * v, o + R * u - R * v};
    for (const HalfSpace& other : spaces) {
        if (&other != &h && !polygon.empty()) {
            polygon = Clip(polygon, other);
        }
    }
    return polygon;
}

inline double Area(const Polygon& polygon, P3 n) {
    P3 sum;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        sum = sum + Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    return 0.5 * Dot(sum, n);
}

// Volume of the intersection of half-spaces: the sum of d A / 3 over its faces.
inline double Volume(const std::vector<HalfSpace>& spaces) {
    double volume = 0;
    for (const HalfSpace& h : spaces) {
        volume += h.d * Area(Section(h, spaces), h.n) / 3.0;
    }
    return volume;
}

inline std::vector<HalfSpace> Both(std::vector<HalfSpace> a, const std::vector<HalfSpace>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The faces of a block (planes that cut a polygon of some area) in the layout of B.cvx, every corner
// p written as scale p + shift.
inline std::string CvxBlock(const std::vector<HalfSpace>& spaces, double scale = 1.0, P3 shift = {}) {
    std::vector<Polygon> faces;
    for (const HalfSpace& h : spaces) {
        Polygon face = Section(h, spaces);
        if (face.size() >= 3 && Area(face, h.n) > 1e-9) {
            faces.push_back(face);
        }
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%5d\r\n", static_cast<int>(faces.size()));
    std::string text = buffer;
    for (const Polygon& face : faces) {
        std::snprintf(buffer, sizeof buffer, "%5d\r\n", static_cast<int>(face.size()));
        text += buffer;
        for (const P3& corner : face) {
            const P3 p = scale * corner + shift;
            std::snprintf(buffer, sizeof buffer, "%15.8f%15.8f%15.8f\r\n", p.x, p.y, p.z);
            text += buffer;
        }
    }
    return text;
}

} // namespace halfspace_blocks
