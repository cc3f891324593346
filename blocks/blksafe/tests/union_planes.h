// Test helper: the faces of a union of convex blocks on the planes of given orientations (families,
// the excavation face), and the union's volume from them, computed exactly without any polygon
// library. On a plane, the union's face with blocks below is where faces of blocks below lie, less
// where faces of blocks above lie and less the sections of blocks that cross the plane; its area is
// taken by slabs: between consecutive abscissae of the corners and of the crossings of any two edges,
// every polygon's cut by a vertical line is a set of intervals whose ends move linearly, so the
// lengths at the middle of each slab give the area exactly.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace union_planes {

using P3 = std::array<double, 3>;

struct Q2 {
    double x = 0, y = 0;
};
using Ring2 = std::vector<Q2>;
using Intervals = std::vector<std::pair<double, double>>;

inline double Dot3(const P3& a, const P3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline P3 Cross3(const P3& a, const P3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline P3 Unit3(const P3& a) {
    const double l = std::sqrt(Dot3(a, a));
    return {a[0] / l, a[1] / l, a[2] / l};
}

// The y-intervals of a polygon on the vertical line x (even-odd).
inline Intervals Cut(const Ring2& poly, double x) {
    std::vector<double> ys;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Q2& a = poly[i];
        const Q2& b = poly[(i + 1) % n];
        if ((a.x <= x) != (b.x <= x))
            ys.push_back(a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y));
    }
    std::sort(ys.begin(), ys.end());
    Intervals out;
    for (std::size_t i = 0; i + 1 < ys.size(); i += 2)
        out.push_back({ys[i], ys[i + 1]});
    return out;
}

// Overlapping intervals joined.
inline Intervals Merge(Intervals v) {
    std::sort(v.begin(), v.end());
    Intervals out;
    for (const auto& s : v) {
        if (!out.empty() && s.first <= out.back().second)
            out.back().second = std::max(out.back().second, s.second);
        else
            out.push_back(s);
    }
    return out;
}

inline double Length(const Intervals& v) {
    double l = 0;
    for (const auto& s : v)
        l += s.second - s.first;
    return l;
}

// The abscissae where two of the edges cross (inside both), added to xs: with the corners, the
// ends of the slabs in which every length along a vertical line is linear.
inline void AddCrossings(const std::vector<std::pair<Q2, Q2>>& edges, std::vector<double>& xs) {
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const Q2 a = edges[i].first, b = edges[i].second, c = edges[j].first, d = edges[j].second;
            if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x))
                continue;
            const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
            if (den == 0)
                continue;
            const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
            const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
            if (t > 0 && t < 1 && u > 0 && u < 1)
                xs.push_back(a.x + t * (b.x - a.x));
        }
}

// The area of the points where keep(in group 0, in group 1, ...) holds, "in a group" meaning inside
// some polygon of it.
inline double SlabArea(const std::vector<std::vector<Ring2>>& groups,
                       const std::function<bool(const std::vector<bool>&)>& keep) {
    std::vector<double> xs;
    std::vector<std::pair<Q2, Q2>> edges;
    for (const auto& g : groups)
        for (const Ring2& p : g)
            for (std::size_t i = 0; i < p.size(); ++i) {
                xs.push_back(p[i].x);
                edges.push_back({p[i], p[(i + 1) % p.size()]});
            }
    AddCrossings(edges, xs);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    double area = 0;
    std::vector<Intervals> cuts(groups.size());
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const double x = (xs[k] + xs[k + 1]) / 2;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            Intervals all;
            for (const Ring2& p : groups[g])
                for (const auto& s : Cut(p, x))
                    all.push_back(s);
            cuts[g] = Merge(std::move(all));
        }
        // Along the line: the ends of all intervals, and between each two which groups hold it.
        std::vector<double> ys;
        for (const Intervals& c : cuts)
            for (const auto& s : c) {
                ys.push_back(s.first);
                ys.push_back(s.second);
            }
        std::sort(ys.begin(), ys.end());
        double length = 0;
        std::vector<bool> in(groups.size());
        for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
            if (!(ys[i + 1] > ys[i]))
                continue;
            const double y = (ys[i] + ys[i + 1]) / 2;
            for (std::size_t g = 0; g < groups.size(); ++g)
                in[g] = std::any_of(cuts[g].begin(), cuts[g].end(),
                                    [y](const auto& s) { return s.first < y && y < s.second; });
            if (keep(in))
                length += ys[i + 1] - ys[i];
        }
        area += (xs[k + 1] - xs[k]) * length;
    }
    return area;
}

// A convex block: its faces (corner rings) with outward unit normals and offsets (n . p <= offset
// inside, the mean over the face's corners).
struct Block {
    std::vector<std::vector<P3>> faces;
    std::vector<P3> normals;
    std::vector<double> offsets;
    P3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300}; // its box
};

inline Block MakeBlock(const std::vector<std::vector<P3>>& faces) {
    Block b;
    P3 c{0, 0, 0};
    double count = 0;
    for (const auto& f : faces)
        for (const P3& v : f) {
            for (std::size_t k = 0; k < 3; ++k) {
                c[k] += v[k];
                b.low[k] = std::min(b.low[k], v[k]);
                b.high[k] = std::max(b.high[k], v[k]);
            }
            ++count;
        }
    for (double& x : c)
        x /= count;
    for (const auto& f : faces) {
        P3 n{0, 0, 0};
        for (std::size_t i = 0; i < f.size(); ++i) {
            const P3 a{f[i][0] - c[0], f[i][1] - c[1], f[i][2] - c[2]};
            const P3& q = f[(i + 1) % f.size()];
            const P3 x = Cross3(a, {q[0] - c[0], q[1] - c[1], q[2] - c[2]});
            n = {n[0] + x[0], n[1] + x[1], n[2] + x[2]};
        }
        if (!(Dot3(n, n) > 0))
            continue;
        n = Unit3(n);
        double offset = 0;
        for (const P3& v : f)
            offset += Dot3(n, v);
        offset /= static_cast<double>(f.size());
        if (offset < Dot3(n, c)) {
            n = {-n[0], -n[1], -n[2]};
            offset = -offset;
        }
        b.faces.push_back(f);
        b.normals.push_back(n);
        b.offsets.push_back(offset);
    }
    return b;
}

// One plane n . p = level of orientation `orientation`: the union's face area with outward normal n
// (blocks below it) and with outward normal -n (blocks above), and the convex blocks' faces on it.
struct Plane {
    std::size_t orientation = 0;
    double level = 0;
    double up = 0, down = 0;
    double convex = 0;
};

// Every face goes to the orientation (unit vectors) it is most nearly parallel to, when within
// `angle` radians (`unplaced` counts the others). Faces of one orientation whose levels follow each
// other within `tol` lie on one plane; a block crosses a plane when it reaches farther than `tol` to
// both sides.
inline std::vector<Plane> UnionPlanes(const std::vector<Block>& blocks, const std::vector<P3>& orientations,
                                      double tol, double angle = 1e-3, int* unplaced = nullptr) {
    struct OnPlane {
        double level;
        bool above; // the block lies on the side n points to
        std::size_t block, face;
    };
    std::vector<std::vector<OnPlane>> of(orientations.size());
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t f = 0; f < blocks[b].faces.size(); ++f) {
            std::size_t best = 0;
            double most = -1;
            for (std::size_t k = 0; k < orientations.size(); ++k) {
                const double d = std::fabs(Dot3(blocks[b].normals[f], orientations[k]));
                if (d > most) {
                    most = d;
                    best = k;
                }
            }
            if (most < std::cos(angle)) {
                if (unplaced)
                    ++*unplaced;
                continue;
            }
            const P3& n = orientations[best];
            double level = 0;
            for (const P3& v : blocks[b].faces[f])
                level += Dot3(n, v);
            level /= static_cast<double>(blocks[b].faces[f].size());
            of[best].push_back({level, Dot3(blocks[b].normals[f], n) < 0, b, f});
        }
    std::vector<Plane> planes;
    for (std::size_t k = 0; k < orientations.size(); ++k) {
        const P3& n = orientations[k];
        const P3 u = Unit3(Cross3(n, std::fabs(n[0]) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0}));
        const P3 v = Cross3(n, u);
        const auto flat = [&](const std::vector<P3>& ring) {
            Ring2 r;
            for (const P3& p : ring)
                r.push_back({Dot3(u, p), Dot3(v, p)});
            return r;
        };
        auto& all = of[k];
        std::sort(all.begin(), all.end(),
                  [](const OnPlane& a, const OnPlane& b) { return a.level < b.level; });
        for (std::size_t first = 0; first < all.size();) {
            std::size_t last = first + 1;
            while (last < all.size() && all[last].level - all[last - 1].level <= tol)
                ++last;
            Plane plane;
            plane.orientation = k;
            std::vector<Ring2> above, below, sections;
            double lo = 1e300, hi = -1e300;
            for (std::size_t i = first; i < last; ++i) {
                plane.level += all[i].level / static_cast<double>(last - first);
                Ring2 r = flat(blocks[all[i].block].faces[all[i].face]);
                for (const Q2& q : r) {
                    lo = std::min(lo, q.x);
                    hi = std::max(hi, q.x);
                }
                double twice = 0;
                for (std::size_t j = 0; j < r.size(); ++j)
                    twice += r[j].x * r[(j + 1) % r.size()].y - r[(j + 1) % r.size()].x * r[j].y;
                plane.convex += std::fabs(twice) / 2;
                (all[i].above ? above : below).push_back(std::move(r));
            }
            // Sections of the blocks that cross the plane: the hull of where their edges cross it.
            for (const Block& block : blocks) {
                double low = 1e300, high = -1e300;
                for (const auto& f : block.faces)
                    for (const P3& p : f) {
                        low = std::min(low, Dot3(n, p) - plane.level);
                        high = std::max(high, Dot3(n, p) - plane.level);
                    }
                if (!(low < -tol && high > tol))
                    continue;
                std::vector<std::pair<double, double>> points;
                for (const auto& f : block.faces)
                    for (std::size_t i = 0; i < f.size(); ++i) {
                        P3 a = f[i], b = f[(i + 1) % f.size()];
                        if (b < a)
                            std::swap(a, b); // each edge from the same end from both its faces
                        const double da = Dot3(n, a) - plane.level, db = Dot3(n, b) - plane.level;
                        if ((da < 0) != (db < 0)) {
                            const double t = da / (da - db);
                            const P3 p{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]),
                                       a[2] + t * (b[2] - a[2])};
                            points.push_back({Dot3(u, p), Dot3(v, p)});
                        }
                    }
                std::sort(points.begin(), points.end());
                points.erase(std::unique(points.begin(), points.end()), points.end());
                if (points.size() < 3 || points.back().first < lo || points.front().first > hi)
                    continue;
                // Around the points' mean, by angle: a convex section's corners in order.
                double cx = 0, cy = 0;
                for (const auto& p : points) {
                    cx += p.first / static_cast<double>(points.size());
                    cy += p.second / static_cast<double>(points.size());
                }
                std::sort(points.begin(), points.end(), [&](const auto& a, const auto& b) {
                    return std::atan2(a.second - cy, a.first - cx) < std::atan2(b.second - cy, b.first - cx);
                });
                Ring2 r;
                for (const auto& p : points)
                    r.push_back({p.first, p.second});
                sections.push_back(std::move(r));
            }
            plane.up = SlabArea({below, above, sections},
                                [](const std::vector<bool>& in) { return in[0] && !in[1] && !in[2]; });
            plane.down = SlabArea({below, above, sections},
                                  [](const std::vector<bool>& in) { return in[1] && !in[0] && !in[2]; });
            planes.push_back(plane);
            first = last;
        }
    }
    return planes;
}

// The union's volume from its faces (a third of the sum of area times height above `origin` along
// the outward normal), when every face of the blocks lies on a plane of the orientations.
inline double UnionVolume(const std::vector<Plane>& planes, const std::vector<P3>& orientations,
                          const P3& origin) {
    double volume = 0;
    for (const Plane& p : planes)
        volume += (p.level - Dot3(orientations[p.orientation], origin)) * (p.up - p.down) / 3;
    return volume;
}

} // namespace union_planes
