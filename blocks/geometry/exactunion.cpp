#include "blocks/geometry/exactunion.h"

#include "blocks/geometry/boxindex.h"
#include "blocks/geometry/solids.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace orvelt::geometry {

namespace {

// A plane's coefficients as a row (n, -d): a point p lies on it when row . (p, 1) = 0.
using Row = std::array<double, 4>;

int SignOf(double x) {
    return (x > 0.0) - (x < 0.0);
}

// The sign of the determinant of the rows' first three columns. Floating point tells it when the
// determinant exceeds the bound of its rounding; otherwise it is evaluated exactly.
int Det3Sign(const Row& a, const Row& b, const Row& c) {
    const double m0 = b[1] * c[2] - b[2] * c[1], m1 = b[0] * c[2] - b[2] * c[0],
                 m2 = b[0] * c[1] - b[1] * c[0];
    const double det = a[0] * m0 - a[1] * m1 + a[2] * m2;
    const double bound = std::fabs(a[0]) * (std::fabs(b[1] * c[2]) + std::fabs(b[2] * c[1])) +
                         std::fabs(a[1]) * (std::fabs(b[0] * c[2]) + std::fabs(b[2] * c[0])) +
                         std::fabs(a[2]) * (std::fabs(b[0] * c[1]) + std::fabs(b[1] * c[0]));
    if (std::fabs(det) > 1E-14 * bound) {
        return SignOf(det);
    }
    if (bound == 0.0) {
        return 0;
    }
    const auto q = [](double x) -> mpq_class { return mpq_class(x); };
    const mpq_class e = q(a[0]) * (q(b[1]) * q(c[2]) - q(b[2]) * q(c[1])) -
                        q(a[1]) * (q(b[0]) * q(c[2]) - q(b[2]) * q(c[0])) +
                        q(a[2]) * (q(b[0]) * q(c[1]) - q(b[1]) * q(c[0]));
    return sgn(e);
}

// The sign of the 4 x 4 determinant of the rows, the same way.
int Det4Sign(const std::array<const Row*, 4>& r) {
    // Expanded by the 2 x 2 minors of the first two rows and of the last two.
    static constexpr std::array<std::array<int, 2>, 6> kPairs{
        {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}};
    const Row &a = *r[0], &b = *r[1], &c = *r[2], &d = *r[3];
    double det = 0.0, bound = 0.0;
    for (std::size_t k = 0; k < 6; ++k) {
        const auto [i, j] = kPairs[k];
        const auto [p, q] = kPairs[5 - k]; // the complementary columns
        const double sign = (k == 1 || k == 4) ? -1.0 : 1.0;
        const double top = a[i] * b[j] - a[j] * b[i], bottom = c[p] * d[q] - c[q] * d[p];
        det += sign * top * bottom;
        bound += (std::fabs(a[i] * b[j]) + std::fabs(a[j] * b[i])) *
                 (std::fabs(c[p] * d[q]) + std::fabs(c[q] * d[p]));
    }
    if (std::fabs(det) > 1E-13 * bound) {
        return SignOf(det);
    }
    if (bound == 0.0) {
        return 0;
    }
    mpq_class exact = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const auto [i, j] = kPairs[k];
        const auto [p, q] = kPairs[5 - k];
        const mpq_class top = mpq_class(a[i]) * mpq_class(b[j]) - mpq_class(a[j]) * mpq_class(b[i]);
        const mpq_class bottom = mpq_class(c[p]) * mpq_class(d[q]) - mpq_class(c[q]) * mpq_class(d[p]);
        if (k == 1 || k == 4) {
            exact -= top * bottom;
        } else {
            exact += top * bottom;
        }
    }
    return sgn(exact);
}

// A corner: where three planes meet, and the sign of their normals' determinant.
struct Vertex {
    int a = 0, b = 0, c = 0;
    int orientation = 0;
};

// A corner of a convex polygon on a plane, and the plane the edge to the next corner lies on.
struct Corner {
    Vertex v;
    int out = 0;
};

// A convex polygon on a plane, its corners counter-clockwise about the plane's normal.
using Polygon = std::vector<Corner>;

// A half-plane of a polygon's plane: the side of another plane (below: n . p <= d).
using Side = ExactBlock::Side;

using Exact3 = std::array<mpq_class, 3>;

struct ExactLess {
    bool operator()(const Exact3& x, const Exact3& y) const {
        for (std::size_t i = 0; i < 3; ++i) {
            const int c = cmp(x[i], y[i]);
            if (c != 0) {
                return c < 0;
            }
        }
        return false;
    }
};

class Arrangement {
public:
    Arrangement(const std::vector<ExactPlane>& planes, double reach) {
        for (const ExactPlane& p : planes) {
            rows_.push_back({p.n.x, p.n.y, p.n.z, -p.d});
            normals_.push_back(p.n);
        }
        // A box far around every block: its planes bound the polygon a plane starts as.
        box_ = static_cast<int>(rows_.size());
        const double m = 4.0 * reach + 1.0;
        for (int axis = 0; axis < 3; ++axis) {
            for (const double at : {-m, m}) {
                Row r{0.0, 0.0, 0.0, -at};
                r[static_cast<std::size_t>(axis)] = 1.0;
                rows_.push_back(r);
                Vector3 n{0, 0, 0};
                (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = 1.0;
                normals_.push_back(n);
            }
        }
    }

    Vertex Meet(int a, int b, int c) const {
        return {a, b, c,
                Det3Sign(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)],
                         rows_[static_cast<std::size_t>(c)])};
    }

    // The sign of n . p - d at the corner, for plane h.
    int SideOf(const Vertex& v, int h) const {
        if (h == v.a || h == v.b || h == v.c) {
            return 0;
        }
        return v.orientation *
               Det4Sign({&rows_[static_cast<std::size_t>(v.a)], &rows_[static_cast<std::size_t>(v.b)],
                         &rows_[static_cast<std::size_t>(v.c)], &rows_[static_cast<std::size_t>(h)]});
    }

    // The plane's polygon inside the box, counter-clockwise about its normal.
    Polygon Start(int plane) const {
        const Vector3& n = normals_[static_cast<std::size_t>(plane)];
        const std::array<double, 3> c{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        const int a = static_cast<int>(std::max_element(c.begin(), c.end()) - c.begin());
        const int b = (a + 1) % 3, e = (a + 2) % 3;
        const auto low = [&](int axis) { return box_ + 2 * axis; };
        const auto high = [&](int axis) { return box_ + 2 * axis + 1; };
        // Counter-clockwise about +a: (b, e) at (-, -), (+, -), (+, +), (-, +).
        std::array<std::array<int, 2>, 4> quad{
            {{low(b), low(e)}, {high(b), low(e)}, {high(b), high(e)}, {low(b), high(e)}}};
        const double along = a == 0 ? n.x : a == 1 ? n.y : n.z;
        if (along < 0.0) {
            std::reverse(quad.begin(), quad.end());
        }
        Polygon p;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& here = quad[k];
            const auto& next = quad[(k + 1) % 4];
            // The edge to the next corner lies on the box plane the two corners share.
            const int out = here[0] == next[0] ? here[0] : here[1];
            p.push_back({Meet(plane, here[0], here[1]), out});
        }
        return p;
    }

    // The part of the polygon on plane `plane` on the given side of s.plane; nothing when that
    // part has no area.
    std::optional<Polygon> Clip(const Polygon& polygon, int plane, Side s) const {
        std::vector<int> side(polygon.size());
        bool inside = false, outside = false;
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            side[k] = (s.below ? 1 : -1) * SideOf(polygon[k].v, s.plane);
            inside = inside || side[k] < 0;
            outside = outside || side[k] > 0;
        }
        if (!inside) {
            return std::nullopt;
        }
        if (!outside) {
            return polygon;
        }
        Polygon out;
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            const std::size_t next = (k + 1) % polygon.size();
            const int e = polygon[k].out;
            if (side[k] <= 0) {
                out.push_back({polygon[k].v, side[k] == 0 && side[next] > 0 ? s.plane : e});
            }
            if (side[k] < 0 && side[next] > 0) {
                out.push_back({Meet(plane, e, s.plane), s.plane});
            } else if (side[k] > 0 && side[next] < 0) {
                out.push_back({Meet(plane, s.plane, e), e});
            }
        }
        return out;
    }

    // The part of the polygon inside every side; nothing when it has no area.
    std::optional<Polygon> ClipAll(Polygon polygon, int plane, const std::vector<Side>& sides) const {
        for (const Side& s : sides) {
            std::optional<Polygon> next = Clip(polygon, plane, s);
            if (!next) {
                return std::nullopt;
            }
            polygon = std::move(*next);
        }
        return polygon;
    }

    // The parts of the polygons outside the region that the sides bound (its inside, not its
    // outline): convex parts cut along the region's sides.
    std::vector<Polygon> Subtract(std::vector<Polygon> pieces, int plane,
                                  const std::vector<Side>& region) const {
        std::vector<Polygon> out;
        for (Polygon& piece : pieces) {
            if (!ClipAll(piece, plane, region)) {
                out.push_back(std::move(piece));
                continue;
            }
            std::optional<Polygon> rest = std::move(piece);
            for (const Side& s : region) {
                if (std::optional<Polygon> beyond = Clip(*rest, plane, {s.plane, !s.below})) {
                    out.push_back(std::move(*beyond));
                }
                rest = Clip(*rest, plane, s);
                if (!rest) {
                    break;
                }
            }
        }
        return out;
    }

    // The corner's coordinates, exactly: Cramer's rule on n . p = d over the integers (each row
    // scaled by a power of two that makes it whole, which leaves its plane as it is), one division
    // a coordinate. A corner asked for again is taken from those already found.
    const Exact3& Exact(const Vertex& v) const {
        std::array<int, 3> key{v.a, v.b, v.c};
        std::sort(key.begin(), key.end());
        const auto known = exact_.find(key);
        if (known != exact_.end()) {
            return known->second;
        }
        const std::array<std::array<mpz_class, 4>, 3> m{WholeRow(key[0]), WholeRow(key[1]), WholeRow(key[2])};
        // The determinant of the rows with columns i, j, k.
        const auto det = [&](int i, int j, int k) -> mpz_class {
            const auto at = [&](std::size_t r, int col) -> const mpz_class& {
                return m[r][static_cast<std::size_t>(col)];
            };
            return at(0, i) * (at(1, j) * at(2, k) - at(1, k) * at(2, j)) -
                   at(0, j) * (at(1, i) * at(2, k) - at(1, k) * at(2, i)) +
                   at(0, k) * (at(1, i) * at(2, j) - at(1, j) * at(2, i));
        };
        const mpz_class d = det(0, 1, 2);
        const auto coordinate = [&](mpz_class numerator) {
            mpq_class x(std::move(numerator), d);
            x.canonicalize();
            return x;
        };
        Exact3 p{coordinate(det(3, 1, 2)), coordinate(det(0, 3, 2)), coordinate(det(0, 1, 3))};
        return exact_.emplace(key, std::move(p)).first->second;
    }

    const Vector3& Normal(int plane) const { return normals_[static_cast<std::size_t>(plane)]; }

private:
    // Plane h's coefficients (n, d) times a power of two that makes every one a whole number.
    std::array<mpz_class, 4> WholeRow(int h) const {
        const Row& r = rows_[static_cast<std::size_t>(h)];
        const std::array<double, 4> values{r[0], r[1], r[2], -r[3]};
        // Each value is a 53-bit whole number times 2^(exponent - 53).
        int lowest = 0;
        bool any = false;
        for (const double x : values) {
            if (x != 0.0) {
                int e = 0;
                std::frexp(x, &e);
                lowest = any ? std::min(lowest, e - 53) : e - 53;
                any = true;
            }
        }
        std::array<mpz_class, 4> whole;
        for (std::size_t i = 0; i < 4; ++i) {
            if (values[i] != 0.0) {
                int e = 0;
                const double f = std::frexp(values[i], &e);
                mpz_class z(std::ldexp(f, 53)); // exact: a whole number below 2^53
                mpz_mul_2exp(z.get_mpz_t(), z.get_mpz_t(), static_cast<mp_bitcnt_t>(e - 53 - lowest));
                whole[i] = std::move(z);
            }
        }
        return whole;
    }

    struct TripleHash {
        std::size_t operator()(const std::array<int, 3>& t) const {
            return (static_cast<std::size_t>(t[0]) * 1000003u + static_cast<std::size_t>(t[1])) * 1000003u +
                   static_cast<std::size_t>(t[2]);
        }
    };

    std::vector<Row> rows_;
    std::vector<Vector3> normals_;
    mutable std::unordered_map<std::array<int, 3>, Exact3, TripleHash> exact_;
    int box_ = 0;
};

Vector3 ToVector(const Exact3& p) {
    return {p[0].get_d(), p[1].get_d(), p[2].get_d()};
}

// How wide a convex polygon is: the least, over its edges, of how far its corners reach from the
// edge's line.
double Width(const std::vector<Vector3>& corners) {
    double width = 1E+300;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Vector3 along = VecSub(corners[(k + 1) % corners.size()], corners[k]);
        const double length = std::sqrt(VecDot(along, along));
        if (!(length > 0.0)) {
            continue;
        }
        double reach = 0.0;
        for (const Vector3& p : corners) {
            const Vector3 off = VecCross(along, VecSub(p, corners[k]));
            reach = std::max(reach, std::sqrt(VecDot(off, off)) / length);
        }
        width = std::min(width, reach);
    }
    return width == 1E+300 ? 0.0 : width;
}

// The corners of the faces of one solid, each point once, in order of x for the search along an edge.
class CornerTable {
public:
    int Add(const Exact3& p) {
        const auto [it, added] = ids_.emplace(p, static_cast<int>(exact_.size()));
        if (added) {
            exact_.push_back(&it->first);
            at_.push_back(ToVector(p));
            scale_ = std::max({scale_, std::fabs(at_.back().x), std::fabs(at_.back().y), std::fabs(at_.back().z)});
            sorted_.clear();
        }
        return it->second;
    }
    const Vector3& At(int id) const {
        return at_[static_cast<std::size_t>(id)];
    }
    const Exact3& ExactAt(int id) const {
        return *exact_[static_cast<std::size_t>(id)];
    }

    // The corners lying on the edge from `from` to `to`, between its ends, in order along it.
    std::vector<int> On(int from, int to) {
        if (sorted_.size() != at_.size()) {
            sorted_.resize(at_.size());
            for (std::size_t i = 0; i < at_.size(); ++i) {
                sorted_[i] = static_cast<int>(i);
            }
            std::sort(sorted_.begin(), sorted_.end(), [&](int a, int b) { return At(a).x < At(b).x; });
        }
        const Vector3& a = At(from);
        const Vector3& b = At(to);
        const Vector3 along = VecSub(b, a);
        const double length2 = VecDot(along, along);
        // Floating point only rules out what is clearly off the edge (its coordinates are the exact
        // ones rounded once).
        const double slack = 1E-9 * scale_;
        const auto first = std::lower_bound(sorted_.begin(), sorted_.end(), std::min(a.x, b.x) - slack,
                                            [&](int id, double x) { return At(id).x < x; });
        std::vector<std::pair<mpq_class, int>> cuts;
        for (auto it = first; it != sorted_.end() && At(*it).x <= std::max(a.x, b.x) + slack; ++it) {
            const int c = *it;
            if (c == from || c == to) {
                continue;
            }
            const Vector3 off = VecSub(At(c), a);
            const double t = VecDot(off, along);
            const Vector3 across = VecCross(off, along);
            if (t <= -slack * scale_ || t >= length2 + slack * scale_ ||
                VecDot(across, across) > 1E-18 * scale_ * scale_ * length2 + 1E-300) {
                continue;
            }
            const Exact3& ea = ExactAt(from);
            const Exact3& eb = ExactAt(to);
            const Exact3& ep = ExactAt(c);
            const Exact3 u{eb[0] - ea[0], eb[1] - ea[1], eb[2] - ea[2]};
            const Exact3 w{ep[0] - ea[0], ep[1] - ea[1], ep[2] - ea[2]};
            const bool inLine = u[1] * w[2] == u[2] * w[1] && u[2] * w[0] == u[0] * w[2] && u[0] * w[1] == u[1] * w[0];
            const mpq_class dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
            const mpq_class full = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
            if (inLine && sgn(dot) > 0 && cmp(dot, full) < 0) {
                cuts.emplace_back(dot, c);
            }
        }
        std::sort(cuts.begin(), cuts.end(), [](const auto& x, const auto& y) { return cmp(x.first, y.first) < 0; });
        std::vector<int> out;
        for (const auto& cut : cuts) {
            out.push_back(cut.second);
        }
        return out;
    }

private:
    std::map<Exact3, int, ExactLess> ids_;
    std::vector<const Exact3*> exact_;
    std::vector<Vector3> at_;
    std::vector<int> sorted_;
    double scale_ = 1.0;
};

// The outlines of the union of convex polygons on one plane that touch only along their edges:
// edges met by an edge running the other way (after cutting each at every corner of the solid lying
// on it, on this plane or another) are inside; the others form rings of corners of the table.
std::vector<std::vector<int>> Outlines(const Arrangement& arrangement, const std::vector<Polygon>& pieces,
                                       const Vector3& normal, CornerTable& table) {
    std::vector<std::vector<int>> rings;
    for (const Polygon& piece : pieces) {
        std::vector<int>& ring = rings.emplace_back();
        for (const Corner& c : piece) {
            const int id = table.Add(arrangement.Exact(c.v));
            if (ring.empty() || ring.back() != id) {
                ring.push_back(id);
            }
        }
        while (ring.size() > 1 && ring.back() == ring.front()) {
            ring.pop_back();
        }
    }
    std::map<std::pair<int, int>, int> edges;
    const auto add = [&](int from, int to) {
        const auto back = edges.find({to, from});
        if (back != edges.end() && back->second > 0) {
            --back->second;
        } else {
            ++edges[{from, to}];
        }
    };
    for (const std::vector<int>& ring : rings) {
        if (ring.size() < 3) {
            continue;
        }
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const int from = ring[k], to = ring[(k + 1) % ring.size()];
            int previous = from;
            for (const int cut : table.On(from, to)) {
                add(previous, cut);
                previous = cut;
            }
            add(previous, to);
        }
    }
    // The edges left, followed from corner to corner; where several leave a corner, the one turning
    // most to the left keeps each ring apart from the others touching it there.
    std::multimap<int, int> leaving;
    for (const auto& [edge, count] : edges) {
        for (int i = 0; i < count; ++i) {
            leaving.emplace(edge.first, edge.second);
        }
    }
    std::vector<std::vector<int>> out;
    while (!leaving.empty()) {
        const int start = leaving.begin()->first;
        std::vector<int> ring{start};
        int from = start, here = leaving.begin()->second;
        leaving.erase(leaving.begin());
        while (here != start) {
            ring.push_back(here);
            const auto [first, last] = leaving.equal_range(here);
            if (first == last) {
                break; // exact edges leave every corner as often as they reach it
            }
            auto best = first;
            if (std::next(first) != last) {
                const Vector3 in = VecSub(table.At(here), table.At(from));
                double bestTurn = -1E+300;
                for (auto it = first; it != last; ++it) {
                    const Vector3 go = VecSub(table.At(it->second), table.At(here));
                    const double turn = std::atan2(VecDot(VecCross(in, go), normal), VecDot(in, go));
                    if (turn > bestTurn) {
                        bestTurn = turn;
                        best = it;
                    }
                }
            }
            from = here;
            here = best->second;
            leaving.erase(best);
        }
        if (ring.size() >= 3) {
            out.push_back(std::move(ring));
        }
    }
    return out;
}

} // namespace

std::vector<ExactFaceRing> ExactUnionFaces(const std::vector<ExactPlane>& planes,
                                           const std::vector<ExactBlock>& blocks,
                                           const std::vector<bool>& wanted, double reach, double contact) {
    const Arrangement arrangement(planes, reach);
    // Each block's faces: the polygon of each of its planes inside its other sides.
    struct Face {
        Side side;
        Polygon polygon;
    };
    std::vector<std::vector<Face>> faces(blocks.size());
    std::vector<std::vector<Side>> sidesOf(blocks.size());
    std::vector<std::pair<Vector3, Vector3>> box(blocks.size(),
                                                 {{1E+300, 1E+300, 1E+300}, {-1E+300, -1E+300, -1E+300}});
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        std::vector<Side>& sides = sidesOf[b];
        for (const Side& s : blocks[b].sides) {
            if (std::none_of(sides.begin(), sides.end(),
                             [&](const Side& t) { return t.plane == s.plane && t.below == s.below; })) {
                sides.push_back(s);
            }
        }
        for (const Side& s : sides) {
            std::vector<Side> others;
            for (const Side& t : sides) {
                if (t.plane != s.plane || t.below != s.below) {
                    others.push_back(t);
                }
            }
            if (std::optional<Polygon> p = arrangement.ClipAll(arrangement.Start(s.plane), s.plane, others)) {
                for (const Corner& c : *p) {
                    const Vector3 v = ToVector(arrangement.Exact(c.v));
                    box[b].first = {std::min(box[b].first.x, v.x), std::min(box[b].first.y, v.y),
                                    std::min(box[b].first.z, v.z)};
                    box[b].second = {std::max(box[b].second.x, v.x), std::max(box[b].second.y, v.y),
                                     std::max(box[b].second.z, v.z)};
                }
                faces[b].push_back({s, std::move(*p)});
            }
        }
    }
    const auto margin = [&](std::size_t i) {
        return contact + 1E-9 * (1.0 + std::fabs(box[i].first.x) + std::fabs(box[i].second.x) +
                                 std::fabs(box[i].first.y) + std::fabs(box[i].second.y) +
                                 std::fabs(box[i].first.z) + std::fabs(box[i].second.z));
    };
    const auto near = [&](std::size_t i, std::size_t j) {
        const double m = margin(i);
        return box[i].first.x <= box[j].second.x + m && box[j].first.x <= box[i].second.x + m &&
               box[i].first.y <= box[j].second.y + m && box[j].first.y <= box[i].second.y + m &&
               box[i].first.z <= box[j].second.z + m && box[j].first.z <= box[i].second.z + m;
    };
    // Of each block, the other blocks near it, by increasing number: found by their boxes (grown a
    // little more, then told by the test itself).
    std::vector<std::vector<std::size_t>> nearTo(blocks.size());
    {
        std::vector<Box3> boxes;
        for (const auto& [lo, hi] : box) {
            boxes.push_back({lo, hi});
        }
        const BoxIndex index(boxes);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            for (const std::size_t j : index.Meeting(boxes[i].Grown(2.0 * margin(i)))) {
                if (j != i && near(i, j)) {
                    nearTo[i].push_back(j);
                }
            }
        }
    }
    // What of plane `plane` lies in block j: its face there when it has one, else its section.
    const auto regionOf = [&](std::size_t j, int plane, std::optional<bool>& onIt) {
        std::vector<Side> region;
        onIt.reset();
        for (const Side& s : sidesOf[j]) {
            if (s.plane == plane) {
                onIt = s.below;
            } else {
                region.push_back(s);
            }
        }
        return region;
    };
    // Blocks whose faces lie against each other, or reach into each other's faces, wider than
    // `contact`, are one solid.
    DisjointSets solids(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (const std::size_t j : nearTo[i]) {
            if (solids.Root(i) == solids.Root(j)) {
                continue;
            }
            for (const Face& f : faces[i]) {
                std::optional<bool> onIt;
                const std::vector<Side> region = regionOf(j, f.side.plane, onIt);
                const std::optional<Polygon> common = arrangement.ClipAll(f.polygon, f.side.plane, region);
                if (!common) {
                    continue;
                }
                std::vector<Vector3> corners;
                for (const Corner& c : *common) {
                    corners.push_back(ToVector(arrangement.Exact(c.v)));
                }
                if (Width(corners) > contact) {
                    solids.Join(i, j);
                    break;
                }
            }
        }
    }
    // Each solid's union: a face of a block less what other blocks of its solid hold of its plane.
    std::map<std::tuple<int, bool, std::size_t>, std::vector<Polygon>> parts;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (const Face& f : faces[i]) {
            const int plane = f.side.plane;
            if (plane < 0 || static_cast<std::size_t>(plane) >= wanted.size() ||
                !wanted[static_cast<std::size_t>(plane)]) {
                continue;
            }
            std::vector<Polygon> pieces{f.polygon};
            for (std::size_t n = 0; n < nearTo[i].size() && !pieces.empty(); ++n) {
                const std::size_t j = nearTo[i][n];
                if (solids.Root(i) != solids.Root(j)) {
                    continue;
                }
                std::optional<bool> onIt;
                const std::vector<Side> region = regionOf(j, plane, onIt);
                // A face on the same side as this one is the lower-numbered block's.
                if (onIt && *onIt == f.side.below && j > i) {
                    continue;
                }
                pieces = arrangement.Subtract(std::move(pieces), plane, region);
            }
            std::vector<Polygon>& into = parts[{plane, f.side.below, solids.Root(i)}];
            into.insert(into.end(), std::make_move_iterator(pieces.begin()),
                        std::make_move_iterator(pieces.end()));
        }
    }
    // The corners of the blocks: where three planes of a block meet at one of its corners, the
    // lowest-numbered block's three planes name the point.
    std::map<Exact3, std::pair<int, std::array<int, 3>>, ExactLess> blockCorners;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (const Face& f : faces[b]) {
            for (const Corner& c : f.polygon) {
                std::array<int, 3> named{c.v.a, c.v.b, c.v.c};
                std::sort(named.begin(), named.end());
                if (named[2] < static_cast<int>(planes.size())) {
                    blockCorners.emplace(arrangement.Exact(c.v), std::make_pair(static_cast<int>(b), named));
                }
            }
        }
    }
    // Each solid's corners in one table, so that an edge on one plane is cut where a face on
    // another plane has a corner on it.
    std::map<std::size_t, CornerTable> tables;
    for (const auto& [key, pieces] : parts) {
        CornerTable& table = tables[std::get<2>(key)];
        for (const Polygon& piece : pieces) {
            for (const Corner& c : piece) {
                table.Add(arrangement.Exact(c.v));
            }
        }
    }
    std::vector<ExactFaceRing> out;
    for (const auto& [key, pieces] : parts) {
        const auto& [plane, below, solid] = key;
        CornerTable& table = tables[solid];
        for (const std::vector<int>& ring : Outlines(arrangement, pieces, arrangement.Normal(plane), table)) {
            ExactFaceRing& r = out.emplace_back();
            r.plane = plane;
            r.below = below;
            r.solid = static_cast<int>(solid);
            for (const int id : ring) {
                r.corners.push_back(table.At(id));
                const auto named = blockCorners.find(table.ExactAt(id));
                r.blockCorner.push_back(named != blockCorners.end() ? named->second
                                                                      : std::make_pair(-1, std::array<int, 3>{}));
            }
        }
    }
    return out;
}

} // namespace orvelt::geometry
