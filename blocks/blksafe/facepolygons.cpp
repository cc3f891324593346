/*
 * Rebuilds the polygons of the faces on the family planes, and writes them to and reads them from
 * the face-polygon text. Given convex solids, BuildFacePolygons hands them to UnionFaces.
 * Otherwise the wire frame becomes a graph: ends are welded, crossings get a vertex, and each
 * segment is split at the vertices lying on it. Each family then keeps the edges parallel to its
 * planes, joins or prunes loose ends, walks the regions and nests them into faces with holes.
 * SetAsideTinyBlocks is meant to run before this: it drops blocks too small to measure and returns
 * the length tolerance. EnclosingFaces and LoopInsideLoop pair each hole with its smallest
 * enclosing face.
 */
#include "blocks/blksafe/facepolygons.h"

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/blksafe/stability.h"
#include "blocks/geometry/boxindex.h"
#include "blocks/geometry/convexblocksfile.h"
#include "blocks/geometry/location.h"
#include "blocks/geometry/polygon.h"
#include "blocks/geometry/unionfaces.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace orvelt::blksafe {

using namespace orvelt::geometry;

namespace {

// Scales the plane-level comparison of samePlane in FamilyFaces with the frame's extent.
constexpr double kTol = kBlksafeTolerance;

// Where P lies against a closed polygon of the plane with the given normal: 1 inside, 0 on an edge
// within tol, -1 outside. The polygon is seen across the largest component of the normal.
int PointAgainstPolygon(const Vector3& P, const std::vector<Vector3>& polygon, const Vector3& normal,
                        double tol) {
    // The normal's largest component picks the coordinate plane to project on, so the polygon
    // projects with the least shrinkage; e.g. normal (0, 0.1, 0.99) uses x, y, while a vertical
    // face seen along z would collapse to a line.
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    const auto uv = [&](const Vector3& v) {
        if (az >= ax && az >= ay) {
            return std::pair<double, double>{v.x, v.y};
        }
        if (ay >= ax) {
            return std::pair<double, double>{v.x, v.z};
        }
        return std::pair<double, double>{v.y, v.z};
    };
    const auto [pu, pw] = uv(P);
    bool inside = false;
    // The polygon is closed, its first vertex repeated last, so k and k + 1 visit each edge once;
    // a polygon of fewer than two entries has no edge and gives -1.
    for (std::size_t k = 0; k + 1 < polygon.size(); ++k) {
        const Vector3& A = polygon[k];
        const Vector3& B = polygon[k + 1];
        // On the edge: within tol of the segment, in space.
        const Vector3 d = VecSub(B, A);
        const double len2 = VecDot(d, d);
        // t is clamped to 0..1 so the foot is the nearest point of the segment, not of its line;
        // an edge of zero length uses A.
        const double t = len2 > 0.0 ? std::clamp(VecDot(VecSub(P, A), d) / len2, 0.0, 1.0) : 0.0;
        // This test comes before the crossing count, so a point within tol of any edge gives 0
        // whatever the parity would say.
        if (VecDistance(P, VecAdd(A, VecScale(d, t))) <= tol) {
            return 0;
        }
        const auto [au, aw] = uv(A);
        const auto [bu, bw] = uv(B);
        // Ray cast toward +u: an edge counts only when its ends lie on different sides of level pw
        // (a vertex exactly at pw counts once), so bw - aw is nonzero in the division.
        if ((aw > pw) != (bw > pw)) {
            // u is where the edge crosses level pw; e.g. square (0,0),(2,0),(2,2),(0,2) and P
            // (1,1): only the edge at u = 2 lies right of P, one toggle, so 1.
            const double u = au + (pw - aw) * (bu - au) / (bw - aw);
            if (u > pu) {
                inside = !inside;
            }
        }
    }
    return inside ? 1 : -1;
}

} // namespace

// True only when inner lies in outer's plane within tol, has no corner outside it, and some corner
// or edge midpoint is strictly inside; a closed loop needs at least three corners plus the
// repeated first.
bool LoopInsideLoop(const std::vector<Vector3>& inner, const std::vector<Vector3>& outer, double tol) {
    if (inner.size() < 4 || outer.size() < 4) {
        return false;
    }
    const Vector3 normal = PolygonUnitNormal(outer);
    // A degenerate outer loop has no plane to test against.
    if (normal == kZeroVector) {
        return false;
    }
    bool strictly = false;
    for (const Vector3& v : inner) {
        // The same plane, and no corner outside.
        if (std::fabs(VecDot(normal, VecSub(v, outer.front()))) > tol) {
            return false;
        }
        const int where = PointAgainstPolygon(v, outer, normal, tol);
        if (where < 0) {
            return false;
        }
        // A corner on an edge proves nothing on its own: a loop whose corners all lie on outer's
        // edges may still run outside it.
        strictly = strictly || where > 0;
    }
    // E.g. inner equal to outer: every corner and every midpoint lies on an edge, so strictly
    // stays false and a loop is not inside itself.
    if (!strictly) {
        // Every corner on the outer loop's edges: inside only when some edge's midpoint is.
        for (std::size_t k = 0; k + 1 < inner.size() && !strictly; ++k) {
            const Vector3 m = VecScale(VecAdd(inner[k], inner[k + 1]), 0.5);
            const int where = PointAgainstPolygon(m, outer, normal, tol);
            if (where < 0) {
                return false;
            }
            strictly = where > 0;
        }
    }
    return strictly;
}

// Negative area marks a hole; for each, the smallest face of positive area and the same family
// that contains it, -1 when none does (faces with a NaN area are never paired).
std::vector<int> EnclosingFaces(const std::vector<FacePolygon>& faces, double tol) {
    std::vector<int> enclosing(faces.size(), -1);
    for (std::size_t h = 0; h < faces.size(); ++h) {
        if (!(faces[h].area < 0.0)) {
            continue;
        }
        double best = 0.0;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (f == h || faces[f].family != faces[h].family || !(faces[f].area > 0.0)) {
                continue;
            }
            // The smaller-area check comes first, so LoopInsideLoop runs only for a candidate that
            // would win; e.g. a hole inside faces of area 10 and 4 gets the one of area 4, the
            // innermost.
            if ((enclosing[h] < 0 || faces[f].area < best) &&
                LoopInsideLoop(faces[h].vertices, faces[f].vertices, tol)) {
                enclosing[h] = static_cast<int>(f);
                best = faces[f].area;
            }
        }
    }
    return enclosing;
}

namespace {

// The wire frame as a graph: end points within tol welded into one vertex, every segment split at
// the vertices that lie on it (a corner of one block on another's edge, collinear pieces of one
// edge), every piece once.
struct WireGraph {
    std::vector<Vector3> points;
    std::vector<std::pair<int, int>> edges; // point indices, first < second
};

WireGraph WeldAndSplit(const std::vector<Segment>& segments, double tol) {
    WireGraph g;
    // Segment s has its ends at raw[2s] and raw[2s + 1].
    const std::size_t ends = segments.size() * 2;
    std::vector<Vector3> raw(ends);
    for (std::size_t s = 0; s < segments.size(); ++s) {
        raw[2 * s] = segments[s].p1;
        raw[2 * s + 1] = segments[s].p2;
    }
    // Weld: sweep along x, join points within tol.
    std::vector<std::size_t> order(ends);
    for (std::size_t i = 0; i < ends; ++i) {
        order[i] = i;
    }
    // Sorted by x, the inner loop below compares only ends within tol in x. Welding is transitive:
    // a within tol of b and b of c puts all three in one point even when a and c lie farther
    // apart.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return raw[a].x < raw[b].x; });
    DisjointSets welded(ends);
    const auto root = [&welded](std::size_t i) { return welded.Root(i); };
    for (std::size_t i = 0; i < ends; ++i) {
        for (std::size_t j = i + 1; j < ends && raw[order[j]].x - raw[order[i]].x <= tol; ++j) {
            if (PointsCoincide(raw[order[i]], raw[order[j]], tol)) {
                welded.Join(order[i], order[j]);
            }
        }
    }
    // Each welded group becomes one graph point at its root's raw position (not an average); index
    // maps every end to it.
    std::vector<int> index(ends, -1);
    for (std::size_t i = 0; i < ends; ++i) {
        const std::size_t r = root(i);
        if (index[r] < 0) {
            index[r] = static_cast<int>(g.points.size());
            g.points.push_back(raw[r]);
        }
        index[i] = index[r];
    }
    // Segments that cross inside both (lines where faces of different block pairs meet in one
    // plane) get a vertex at the crossing.
    {
        std::vector<std::size_t> byX;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            // A segment whose two ends welded into one point has no length: it is left out of the
            // crossings and of the splitting.
            if (index[2 * s] != index[2 * s + 1]) {
                byX.push_back(s);
            }
        }
        const auto lowX = [&](std::size_t s) { return std::min(segments[s].p1.x, segments[s].p2.x); };
        const auto highX = [&](std::size_t s) { return std::max(segments[s].p1.x, segments[s].p2.x); };
        std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return lowX(a) < lowX(b); });
        // The count of welded points: the search for an earlier crossing vertex scans only the
        // crossings added after them.
        const std::size_t welded = g.points.size();
        for (std::size_t i = 0; i < byX.size(); ++i) {
            const Segment& S = segments[byX[i]];
            const Vector3 A = g.points[static_cast<std::size_t>(index[2 * byX[i]])];
            const Vector3 B = g.points[static_cast<std::size_t>(index[2 * byX[i] + 1])];
            // Sorted by lowest x, a later segment starting beyond S's highest x plus tol cannot
            // meet S; the y and z box tests drop more pairs before the line algebra.
            for (std::size_t j = i + 1; j < byX.size() && lowX(byX[j]) <= highX(byX[i]) + tol; ++j) {
                const Segment& T = segments[byX[j]];
                if (std::min(S.p1.y, S.p2.y) > std::max(T.p1.y, T.p2.y) + tol ||
                    std::min(T.p1.y, T.p2.y) > std::max(S.p1.y, S.p2.y) + tol ||
                    std::min(S.p1.z, S.p2.z) > std::max(T.p1.z, T.p2.z) + tol ||
                    std::min(T.p1.z, T.p2.z) > std::max(S.p1.z, S.p2.z) + tol) {
                    continue;
                }
                const Vector3 C = g.points[static_cast<std::size_t>(index[2 * byX[j]])];
                const Vector3 D = g.points[static_cast<std::size_t>(index[2 * byX[j] + 1])];
                // Closest points of the two lines.
                const Vector3 u = VecSub(B, A), v = VecSub(D, C), w = VecSub(A, C);
                const double a = VecDot(u, u), b = VecDot(u, v), c = VecDot(v, v), d = VecDot(u, w),
                             e = VecDot(v, w);
                // den equals |u x v|^2; below a millionth of a millionth of a*c the lines count as
                // parallel.
                const double den = a * c - b * b;
                if (!(den > 1E-12 * a * c)) {
                    continue; // parallel: pieces on one line are split at each other's ends below
                }
                // sp and tp are the parameters of the closest points along A-B and C-D, 0 and 1 at
                // the ends.
                const double sp = (b * e - c * d) / den, tp = (a * e - b * d) / den;
                const Vector3 P = VecAdd(A, VecScale(u, sp)), Q = VecAdd(C, VecScale(v, tp));
                // Only a crossing inside both segments and away from all four ends adds a vertex;
                // one at an end is already a point, which the split below uses.
                if (sp <= 0.0 || sp >= 1.0 || tp <= 0.0 || tp >= 1.0 || VecDistance(P, Q) > tol ||
                    PointsCoincide(P, A, tol) || PointsCoincide(P, B, tol) || PointsCoincide(Q, C, tol) ||
                    PointsCoincide(Q, D, tol)) {
                    continue;
                }
                // The vertex lies midway between the closest points; one within tol of an earlier
                // crossing is reused, so three segments through one point give one vertex.
                const Vector3 X = VecScale(VecAdd(P, Q), 0.5);
                std::size_t at = welded;
                while (at < g.points.size() && !PointsCoincide(g.points[at], X, tol)) {
                    ++at;
                }
                if (at == g.points.size()) {
                    g.points.push_back(X);
                }
            }
        }
    }
    // Split every segment at the vertices on it, then keep each piece once.
    std::vector<std::pair<int, int>> pieces;
    // Each segment is cut at every graph point within tol of its interior, crossings included;
    // e.g. A (0,0,0), B (4,0,0) with points at x = 1 and 3 gives A-1, 1-3 and 3-B.
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const int a = index[2 * s], b = index[2 * s + 1];
        if (a == b) {
            continue;
        }
        const Vector3 A = g.points[static_cast<std::size_t>(a)];
        const Vector3 B = g.points[static_cast<std::size_t>(b)];
        const Vector3 d = VecSub(B, A);
        const double len2 = VecDot(d, d);
        const Vector3 lo{std::min(A.x, B.x) - tol, std::min(A.y, B.y) - tol, std::min(A.z, B.z) - tol};
        const Vector3 hi{std::max(A.x, B.x) + tol, std::max(A.y, B.y) + tol, std::max(A.z, B.z) + tol};
        std::vector<std::pair<double, int>> cuts;
        for (std::size_t p = 0; p < g.points.size(); ++p) {
            const Vector3& P = g.points[p];
            // The box grown by tol drops most points before the projection; len2 is nonzero since
            // a differs from b.
            if (static_cast<int>(p) == a || static_cast<int>(p) == b || P.x < lo.x || P.x > hi.x || P.y < lo.y ||
                P.y > hi.y || P.z < lo.z || P.z > hi.z) {
                continue;
            }
            const double t = VecDot(VecSub(P, A), d) / len2;
            const Vector3 foot = VecAdd(A, VecScale(d, t));
            if (t > 0.0 && t < 1.0 && VecDistance(P, foot) <= tol) {
                cuts.emplace_back(t, static_cast<int>(p));
            }
        }
        std::sort(cuts.begin(), cuts.end());
        int from = a;
        for (const auto& cut : cuts) {
            // Pieces are stored lower index first, so an edge shared by two blocks, written by
            // both, compares equal and std::unique keeps one.
            pieces.emplace_back(std::min(from, cut.second), std::max(from, cut.second));
            from = cut.second;
        }
        pieces.emplace_back(std::min(from, b), std::max(from, b));
    }
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    for (const auto& e : pieces) {
        if (e.first != e.second) {
            g.edges.push_back(e);
        }
    }
    return g;
}

using Point2 = std::pair<double, double>;

// Twice the signed area of a closed 2-D ring (counter-clockwise positive); ring[0] is not repeated.
double TwiceArea(const std::vector<Point2>& ring) {
    // Shoelace sum taken relative to ring[0], which keeps the terms small for coordinates far from
    // the origin; e.g. the unit square (0,0),(1,0),(1,1),(0,1) gives 2.
    double s = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point2& p = ring[i];
        const Point2& q = ring[(i + 1) % ring.size()];
        s += (p.first - ring[0].first) * (q.second - ring[0].second) -
             (q.first - ring[0].first) * (p.second - ring[0].second);
    }
    return s;
}

bool InsideRing(const std::vector<Point2>& ring, const Point2& p) {
    bool in = false;
    // Even-odd ray cast; j trails i, so the pair ring[j], ring[i] also closes the ring from the
    // last point back to the first.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point2& a = ring[i];
        const Point2& b = ring[j];
        if ((a.second > p.second) != (b.second > p.second) &&
            p.first < (b.first - a.first) * (p.second - a.second) / (b.second - a.second) + a.first) {
            in = !in;
        }
    }
    return in;
}

// Smallest distance from p to any edge of the ring, the closing edge included.
double DistanceToRing(const std::vector<Point2>& ring, const Point2& p) {
    double best = 1E+300;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point2& a = ring[i];
        const Point2& b = ring[(i + 1) % ring.size()];
        const double dx = b.first - a.first, dy = b.second - a.second;
        const double l2 = dx * dx + dy * dy;
        const double t =
            l2 > 0.0 ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy));
    }
    return best;
}

// A closed walk of one plane's graph: its vertices and their plane coordinates.
struct Ring {
    // Indices into the graph's points, in walk order, not closed.
    std::vector<int> vertices;
    // Plane coordinates of the same vertices, index by index.
    std::vector<Point2> at;
    // Positive for a counter-clockwise walk (a bounded region), negative for a part's outer
    // outline, after FamilyFaces' walking rule.
    double twiceArea = 0.0;
    // The connected part of the family's graph the walk belongs to.
    int component = 0;
    int hostFace = -1; // outer walks: the smallest face of another part of the plane holding it
};

// The faces of family k from the wire frame alone (the convex blocks not known): each plane of the
// family that the wire frame spans is cut by its segments into regions; every region not inside an
// odd number of others becomes a face, the parts inside it holes. Returns false when an outline of
// the family turns a corner and stops without closing.
bool FamilyFaces(const WireGraph& g, const Vector3& normal, int family, double tol, std::vector<FacePolygon>& faces) {
    const std::size_t np = g.points.size();
    // Edges parallel to the family's planes.
    std::vector<std::vector<int>> adjacent(np);
    for (const auto& [a, b] : g.edges) {
        const Vector3& A = g.points[static_cast<std::size_t>(a)];
        const Vector3& B = g.points[static_cast<std::size_t>(b)];
        // An edge is kept when its rise along the family normal is within the tolerance for its
        // length, as judged by LevelWithinTolerance.
        if (LevelWithinTolerance(std::fabs(VecDot(normal, VecSub(B, A))), VecDistance(A, B), tol)) {
            adjacent[static_cast<std::size_t>(a)].push_back(b);
            adjacent[static_cast<std::size_t>(b)].push_back(a);
        }
    }
    // An outline may stop a hair short of the corner where it goes on: the corners of one edge
    // that blkgeom computed along different paths (planes meeting at a small angle) can lie
    // farther apart than the welding allows. Such an end is joined to the nearest corner of the
    // family within a millionth of the frame.
    {
        // E.g. a frame of diagonal 100 reaches 1E-4 in the same unit.
        const double reach = 1E-6 * BoxDiagonal(g.points);
        std::vector<std::size_t> byX;
        for (std::size_t p = 0; p < np; ++p) {
            if (!adjacent[p].empty()) {
                byX.push_back(p);
            }
        }
        std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return g.points[a].x < g.points[b].x; });
        std::vector<std::pair<int, int>> joins;
        for (std::size_t p = 0; p < np; ++p) {
            // Only ends with one neighbour are joined, to the nearest vertex that has some family
            // edge, other than the end's own neighbour; joins are added after the search, so one
            // made here is not seen by other ends in this pass.
            if (adjacent[p].size() != 1) {
                continue;
            }
            double best = reach;
            int nearest = -1;
            auto from = std::lower_bound(byX.begin(), byX.end(), g.points[p].x - reach,
                                         [&](std::size_t q, double x) { return g.points[q].x < x; });
            for (; from != byX.end() && g.points[*from].x <= g.points[p].x + reach; ++from) {
                const std::size_t q = *from;
                if (q == p || static_cast<int>(q) == adjacent[p].front()) {
                    continue;
                }
                const double d = VecDistance(g.points[p], g.points[q]);
                if (d <= best) {
                    best = d;
                    nearest = static_cast<int>(q);
                }
            }
            if (nearest >= 0) {
                joins.emplace_back(std::min(static_cast<int>(p), nearest), std::max(static_cast<int>(p), nearest));
            }
        }
        std::sort(joins.begin(), joins.end());
        // Two ends that choose each other would give the same pair twice; one edge is kept.
        joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
        for (const auto& [a, b] : joins) {
            adjacent[static_cast<std::size_t>(a)].push_back(b);
            adjacent[static_cast<std::size_t>(b)].push_back(a);
        }
    }
    // Prune the ends that bound nothing.
    std::vector<int> degree(np);
    std::vector<int> stack;
    for (std::size_t p = 0; p < np; ++p) {
        degree[p] = static_cast<int>(adjacent[p].size());
        if (degree[p] == 1) {
            stack.push_back(static_cast<int>(p));
        }
    }
    std::vector<bool> gone(np, false);
    // Removing an end can make its neighbour an end: e.g. a chain a-b-c hanging from a cycle at c
    // loses a, then b, while c keeps its two cycle edges. A vertex may be stacked twice; the gone
    // and degree checks skip the stale entry.
    while (!stack.empty()) {
        const std::size_t p = static_cast<std::size_t>(stack.back());
        stack.pop_back();
        if (gone[p] || degree[p] > 1) {
            continue;
        }
        gone[p] = true;
        for (int q : adjacent[p]) {
            if (!gone[static_cast<std::size_t>(q)] && --degree[static_cast<std::size_t>(q)] == 1) {
                stack.push_back(q);
            }
        }
    }
    bool closes = true;
    // Runs before the lists are cleared, so it sees every edge of a pruned vertex: two edges at an
    // angle whose sine exceeds 1E-3 mean an outline turned a corner and stopped; a straight pruned
    // run does not count.
    for (std::size_t p = 0; p < np && closes; ++p) {
        const std::vector<int>& around = adjacent[p];
        for (std::size_t i = 0; gone[p] && i < around.size() && closes; ++i) {
            for (std::size_t j = i + 1; j < around.size() && closes; ++j) {
                Vector3 a = VecSub(g.points[static_cast<std::size_t>(around[i])], g.points[p]);
                Vector3 b = VecSub(g.points[static_cast<std::size_t>(around[j])], g.points[p]);
                if (VecNormalize(a) && VecNormalize(b) && VecLength(VecCross(a, b)) > 1E-3) {
                    closes = false;
                }
            }
        }
    }
    // Pruned vertices and every edge to them leave the graph, so the walk sees only closed
    // outlines.
    for (std::size_t p = 0; p < np; ++p) {
        if (gone[p]) {
            adjacent[p].clear();
        } else {
            std::erase_if(adjacent[p], [&](int q) { return gone[static_cast<std::size_t>(q)]; });
        }
    }
    // Plane coordinates: u, v and the normal turn counter-clockwise.
    Vector3 u = std::fabs(normal.x) < 0.9 ? VecCross(normal, Vector3{1, 0, 0}) : VecCross(normal, Vector3{0, 1, 0});
    VecNormalize(u);
    const Vector3 v = VecCross(normal, u);
    const auto plane = [&](int p) {
        const Vector3& P = g.points[static_cast<std::size_t>(p)];
        return Point2{VecDot(u, P), VecDot(v, P)};
    };
    // Connected parts, each in one plane of the family.
    std::vector<int> component(np, -1);
    std::vector<double> offset;
    // Flood fill of each connected part; offset keeps the level (normal dot point) of its first
    // vertex, which samePlane uses to tell parts of one plane.
    for (std::size_t p = 0; p < np; ++p) {
        if (adjacent[p].empty() || component[p] >= 0) {
            continue;
        }
        const int c = static_cast<int>(offset.size());
        offset.push_back(VecDot(normal, g.points[p]));
        std::vector<int> todo{static_cast<int>(p)};
        component[p] = c;
        while (!todo.empty()) {
            const int q = todo.back();
            todo.pop_back();
            for (int r : adjacent[static_cast<std::size_t>(q)]) {
                if (component[static_cast<std::size_t>(r)] < 0) {
                    component[static_cast<std::size_t>(r)] = c;
                    todo.push_back(r);
                }
            }
        }
    }
    // Around each vertex its neighbours counter-clockwise.
    for (std::size_t p = 0; p < np; ++p) {
        const Point2 o = plane(static_cast<int>(p));
        std::sort(adjacent[p].begin(), adjacent[p].end(), [&](int a, int b) {
            const Point2 pa = plane(a), pb = plane(b);
            return std::atan2(pa.second - o.second, pa.first - o.first) <
                   std::atan2(pb.second - o.second, pb.first - o.first);
        });
    }
    // Walk every side of every edge with the region on its left.
    std::vector<std::vector<bool>> walked(np);
    for (std::size_t p = 0; p < np; ++p) {
        walked[p].assign(adjacent[p].size(), false);
    }
    std::vector<Ring> walks;
    // Arriving at b from a, the next edge is the one before a in b's counter-clockwise order, the
    // sharpest turn right, which keeps the region on the left; each side of each edge is walked
    // once, and the step cap ends a walk that never returns.
    for (std::size_t p = 0; p < np; ++p) {
        for (std::size_t i = 0; i < adjacent[p].size(); ++i) {
            if (walked[p][i]) {
                continue;
            }
            Ring ring;
            ring.component = component[p];
            std::size_t a = p, at = i;
            std::size_t steps = 0;
            while (!walked[a][at] && steps++ <= 2 * g.edges.size()) {
                walked[a][at] = true;
                ring.vertices.push_back(static_cast<int>(a));
                ring.at.push_back(plane(static_cast<int>(a)));
                const std::size_t b = static_cast<std::size_t>(adjacent[a][at]);
                const auto back = std::find(adjacent[b].begin(), adjacent[b].end(), static_cast<int>(a));
                const std::size_t j = static_cast<std::size_t>(back - adjacent[b].begin());
                const std::size_t count = adjacent[b].size();
                at = (j + count - 1) % count;
                a = b;
            }
            // A walk of fewer than three vertices (across one edge and back) bounds nothing.
            if (ring.vertices.size() >= 3) {
                ring.twiceArea = TwiceArea(ring.at);
                walks.push_back(std::move(ring));
            }
        }
    }
    // A part that spans no area (every walk flat) bounds nothing.
    double extent = 0.0;
    for (const Ring& w : walks) {
        for (const Point2& q : w.at) {
            extent = std::max({extent, std::fabs(q.first), std::fabs(q.second)});
        }
    }
    // Flatness is relative to the square of the extent: e.g. extent 100 gives 1E-10; walks within
    // it either way are dropped.
    const double flat = 1E-14 * extent * extent;
    std::vector<std::size_t> inner, outer;
    for (std::size_t w = 0; w < walks.size(); ++w) {
        if (walks[w].twiceArea > flat) {
            inner.push_back(w);
        } else if (walks[w].twiceArea < -flat) {
            outer.push_back(w);
        }
    }
    const auto samePlane = [&](int c1, int c2) {
        return std::fabs(offset[static_cast<std::size_t>(c1)] - offset[static_cast<std::size_t>(c2)]) <=
               kTol * std::max(extent, 1.0) + 2.0 * tol;
    };
    // The face of another part that holds each part, and the count of faces around it.
    std::vector<int> depth(offset.size(), 0);
    // For each part's outline, the faces of other parts of the same plane, larger than the
    // outline, holding every corner of it more than 10 tol inside; depth counts them, hostFace
    // keeps the smallest.
    for (const std::size_t o : outer) {
        Ring& ring = walks[o];
        double best = 0.0;
        for (const std::size_t f : inner) {
            if (walks[f].component == ring.component || !samePlane(walks[f].component, ring.component) ||
                !(walks[f].twiceArea > -ring.twiceArea)) {
                continue;
            }
            // Wholly inside, clear of the face's outline.
            bool inside = true;
            for (std::size_t q = 0; q < ring.at.size() && inside; ++q) {
                inside = InsideRing(walks[f].at, ring.at[q]) && DistanceToRing(walks[f].at, ring.at[q]) > 10.0 * tol;
            }
            if (!inside) {
                continue;
            }
            ++depth[static_cast<std::size_t>(ring.component)];
            if (ring.hostFace < 0 || walks[f].twiceArea < best) {
                ring.hostFace = static_cast<int>(f);
                best = walks[f].twiceArea;
            }
        }
    }
    // A closed 3-D polygon of the walk, its first vertex repeated last, reversed on request.
    const auto polygonOf = [&](const Ring& r, bool reversed) {
        std::vector<Vector3> polygon;
        for (int p : r.vertices) {
            polygon.push_back(g.points[static_cast<std::size_t>(p)]);
        }
        if (reversed) {
            std::reverse(polygon.begin(), polygon.end());
        }
        polygon.push_back(polygon.front());
        return polygon;
    };
    // Each bounded region becomes a face; the outlines it hosts become its holes.
    for (const std::size_t f : inner) {
        const Ring& face = walks[f];
        std::vector<const Ring*> holes;
        for (const std::size_t o : outer) {
            if (walks[o].hostFace == static_cast<int>(f)) {
                holes.push_back(&walks[o]);
            }
        }
        // A walk along edges parallel to the family within the tolerance, with ends joined across
        // a hair, can climb from one plane of the family to another: its corners then lie at
        // different levels, and it bounds nothing.
        double low = 1E+300, high = -1E+300;
        Point2 least{1E+300, 1E+300}, most{-1E+300, -1E+300};
        for (std::size_t q = 0; q < face.vertices.size(); ++q) {
            const double level = VecDot(normal, g.points[static_cast<std::size_t>(face.vertices[q])]);
            low = std::min(low, level);
            high = std::max(high, level);
            least = {std::min(least.first, face.at[q].first), std::min(least.second, face.at[q].second)};
            most = {std::max(most.first, face.at[q].first), std::max(most.second, face.at[q].second)};
        }
        // Compares the spread of the corners' levels with the diagonal of the walk's box in the
        // plane.
        if (!LevelWithinTolerance(high - low, std::hypot(most.first - least.first, most.second - least.second), tol)) {
            continue;
        }
        // Which side of the region the blocks lie on.
        const Vector3 outward = normal;
        // A part inside an even number of faces (none, two, ...) bounds blocks; one inside an odd
        // number lies in the hollow of another region and gives no face.
        const bool bounds = depth[static_cast<std::size_t>(face.component)] % 2 == 0;
        if (!bounds) {
            continue;
        }
        // The walk runs counter-clockwise about the family normal; faces turn clockwise about
        // their outward normal, holes the other way.
        const bool reverseOuter = AreaAbout(polygonOf(face, false), outward) < 0.0;
        FacePolygon out;
        out.family = family;
        out.vertices = polygonOf(face, reverseOuter);
        out.area = AreaAbout(out.vertices, outward);
        faces.push_back(std::move(out));
        for (const Ring* h : holes) {
            FacePolygon hole;
            hole.family = family;
            hole.vertices = polygonOf(*h, reverseOuter);
            hole.area = AreaAbout(hole.vertices, outward);
            faces.push_back(std::move(hole));
        }
    }
    // Faces of the family are kept even when some outline did not close; false only asks the
    // caller for a note.
    return closes;
}

} // namespace

// E.g. a frame of size 1000 gives 1E-5 unless kCoordinateFloor is larger.
double CornerPrecision(double frameSize) {
    return std::max(kCoordinateFloor, 1E-8 * frameSize);
}

// The box of all solids is taken from their lo and hi corners; no solids give 0, precision not
// known.
double SolidCornerPrecision(const std::vector<BlockSolid>& solids) {
    if (solids.empty()) {
        return 0.0;
    }
    std::vector<Vector3> box;
    for (const BlockSolid& s : solids) {
        box.push_back(s.lo);
        box.push_back(s.hi);
    }
    return kCornerPathsApart * CornerPrecision(BoxDiagonal(box));
}

// Each family's outward normal depends on its character in the pyramid code. Given solids,
// UnionFaces gives every face and no wire-frame note is made; otherwise each family is rebuilt
// from the welded graph, and a family with an open outline gets a note but keeps its other faces.
std::vector<FacePolygon> BuildFacePolygons(const BlksafeInputs& inputs, std::vector<ReportNote>& notes,
                                           const Translator& Translate) {
    std::vector<Vector3> normals;
    for (int k = 1; k <= inputs.FamilyCount(); ++k) {
        normals.push_back(FamilyOutwardNormal(inputs.families[static_cast<std::size_t>(k - 1)],
                                              PyramidCharacter(inputs.pyramidCode, k)));
    }
    if (!inputs.solids.empty()) {
        return geometry::UnionFaces(inputs.solids, normals, SolidCornerPrecision(inputs.solids), inputs.cornerStep);
    }
    const WireGraph graph =
        WeldAndSplit(inputs.segments, inputs.lengthTolerance);
    std::vector<FacePolygon> faces;
    for (int k = 1; k <= inputs.FamilyCount(); ++k) {
        if (!FamilyFaces(graph, normals[static_cast<std::size_t>(k - 1)], k, inputs.lengthTolerance, faces)) {
            // clang-format off
            notes.push_back({Translate("Contorno di una faccia non chiuso: la faccia non \xE8 stata considerata. Famiglia"), k});
            // clang-format on
        }
    }
    return faces;
}

// Groups segments joined end to end into blocks, drops the blocks whose box diagonal is below
// kSmallestBlock, noting each once, and returns kBlksafeTolerance times the smallest kept
// diagonal, at most 1; e.g. smallest 0.2 gives 0.2 kBlksafeTolerance, none kept gives
// kBlksafeTolerance.
double SetAsideTinyBlocks(std::vector<Segment>& segments, std::vector<ReportNote>& notes,
                          const Translator& Translate) {
    const std::size_t n = segments.size();
    DisjointSets joined(n);
    const auto root = [&joined](std::size_t i) { return joined.Root(i); };
    std::vector<double> length(n);
    for (std::size_t i = 0; i < n; ++i) {
        length[i] = VecDistance(segments[i].p1, segments[i].p2);
    }
    // Segments joined end to end, within blkgeom's tolerance scaled to the shorter of the two, but
    // never finer than the corners are known: a segment a few micrometres long belongs to the block
    // whose corners it joins.
    std::vector<Vector3> ends;
    for (const Segment& s : segments) {
        ends.push_back(s.p1);
        ends.push_back(s.p2);
    }
    // No segments leaves no box to measure; the floor is then 0.
    const double floor = n > 0 ? CornerPrecision(BoxDiagonal(ends)) : 0.0;
    // Ends that may coincide lie within the widest of those tolerances of each other: found by
    // their boxes.
    const double widest = std::max(kBlkgeomTolerance, floor);
    std::vector<Box3> endBoxes;
    for (const Vector3& p : ends) {
        endBoxes.push_back({p, p});
    }
    const BoxIndex endIndex(endBoxes);
    for (std::size_t e = 0; e < ends.size(); ++e) {
        const std::size_t s = e / 2;
        // End e belongs to segment e / 2; boxes grown slightly past the widest tolerance find
        // every end a pair's own tolerance could accept. t <= s visits each pair of segments once
        // and skips a segment against itself.
        for (const std::size_t f : endIndex.Meeting(endBoxes[e].Grown(1.001 * widest))) {
            const std::size_t t = f / 2;
            if (t <= s || joined.Root(s) == joined.Root(t)) {
                continue;
            }
            // E.g. segments of length 0.001 and 2 use a thousandth of kBlkgeomTolerance, unless
            // the floor is larger.
            const double tol = std::max(kBlkgeomTolerance * std::min({1.0, length[s], length[t]}), floor);
            if (PointsCoincide(ends[e], ends[f], tol)) {
                joined.Join(s, t);
            }
        }
    }
    // Only the entries at each group's root gather that block's box.
    std::vector<Vector3> lo(n, {1E+30, 1E+30, 1E+30}), hi(n, {-1E+30, -1E+30, -1E+30});
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        for (const Vector3& p : {segments[i].p1, segments[i].p2}) {
            lo[r] = {std::min(lo[r].x, p.x), std::min(lo[r].y, p.y), std::min(lo[r].z, p.z)};
            hi[r] = {std::max(hi[r].x, p.x), std::max(hi[r].y, p.y), std::max(hi[r].z, p.z)};
        }
    }
    double smallest = 1.0;
    std::vector<Segment> kept;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        const double size = VecDistance(lo[r], hi[r]);
        if (size >= kSmallestBlock) {
            kept.push_back(segments[i]);
            smallest = std::min(smallest, size);
        } else if (r == i) {
            const Vector3 at = VecScale(VecAdd(lo[r], hi[r]), 0.5);
            // clang-format off
            notes.push_back({Translate("Un blocco troppo piccolo per essere misurato (meno di 0.01 mm) non \xE8 stato considerato. Posizione") +
                             " " + NumToText(at.x) + " " + NumToText(at.y) + " " + NumToText(at.z), 0});
            // clang-format on
        }
    }
    segments = std::move(kept);
    return kBlksafeTolerance * smallest;
}

// Per face, one line each for vertex count, family and area, then one line of x y z per vertex:
// the layout ReadFacePolygons expects.
std::string FacePolygonsText(const std::vector<FacePolygon>& faces) {
    std::string text;
    for (const FacePolygon& f : faces) {
        AppendLine(text, NumToText(static_cast<double>(f.vertices.size())));
        AppendLine(text, NumToText(static_cast<double>(f.family)));
        AppendLine(text, NumToText(f.area));
        for (const Vector3& v : f.vertices) {
            AppendLine(text, PrintZones({NumToText(v.x), NumToText(v.y), NumToText(v.z)}));
        }
    }
    return text;
}

// Numbers are split on blanks, line ends and commas; a token that is not a finite number fails the
// read, and text with no number gives no faces.
std::vector<FacePolygon> ReadFacePolygons(const std::string& text, const Translator& Translate) {
    std::vector<double> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\r\n,", i);
        if (begin == std::string::npos) {
            break;
        }
        std::size_t end = text.find_first_of(" \t\r\n,", begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::optional<double> value = ParseNumber(std::string_view(text).substr(begin, end - begin));
        if (!value || !std::isfinite(*value)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        numbers.push_back(*value);
        i = end;
    }
    std::vector<FacePolygon> faces;
    std::size_t at = 0;
    int slot = 1;
    while (at < numbers.size()) {
        // Each record needs its count, family and area.
        if (at + 3 > numbers.size()) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const double count = numbers[at];
        // A count must be a whole number of zero or more; zero gives a face with no vertices.
        if (count < 0 || count != std::floor(count)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const double family = numbers[at + 1];
        // The family must be a whole number from 1 to kMaxFamilies.
        if (family < 1 || family > kMaxFamilies || family != std::floor(family)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        FacePolygon f;
        f.family = static_cast<int>(family);
        f.area = numbers[at + 2];
        at += 3;
        // Compared in double, so a huge count fails here instead of wrapping in the size
        // arithmetic.
        if (count * 3 > static_cast<double>(numbers.size() - at)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const std::size_t nv = static_cast<std::size_t>(count);
        for (std::size_t v = 0; v < nv; ++v, at += 3) {
            f.vertices.push_back({numbers[at], numbers[at + 1], numbers[at + 2]});
        }
        // firstSlot numbers vertices through the file from 1: faces of 5 and 4 vertices get 1 and
        // 6.
        f.firstSlot = slot;
        slot += static_cast<int>(nv);
        faces.push_back(std::move(f));
    }
    return faces;
}

} // namespace orvelt::blksafe
