// Geometry computed in the tests without the engine's routines: polygon clipping and areas,
// union areas by inclusion and exclusion, convex hull volumes, and a convex blocks file reader
// that follows the rules blkgeom reads the file by.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace regsplit_test {

// Plain 2-D point; every polygon in this header is a vector of these, with the last vertex joined
// back to the first by an implied closing edge.
struct P2 {
    double x = 0;
    double y = 0;
};
struct P3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// Shoelace sum of cross products over all edges including the closing one, so the result is
// positive for counter-clockwise rings: the unit square (0,0),(1,0),(1,1),(0,1) gives terms
// 0,1,1,0 and area 1. Empty input gives 0.
inline double Area(const std::vector<P2>& poly) {
    double s = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const P2& p = poly[i];
        const P2& q = poly[(i + 1) % poly.size()];
        s += p.x * q.y - q.x * p.y;
    }
    return s / 2;
}

// Part of `subject` (any simple polygon) inside the convex counter-clockwise `clip`
// (Sutherland-Hodgman; the signed area of the result is the area of the intersection).
inline std::vector<P2> Clip(std::vector<P2> subject, const std::vector<P2>& clip) {
    // Each pass keeps the part of the subject on the inner side of one clip edge; once the subject
    // is empty, later edges cannot bring it back, so the loop stops.
    for (std::size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
        const P2 a = clip[e];
        const P2 b = clip[(e + 1) % clip.size()];
        // Cross product of a→b with a→p; it is positive when p lies left of the edge, which is the
        // inside for a counter-clockwise clip.
        const auto side = [&](const P2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        std::vector<P2> out;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const P2 p = subject[i];
            const P2 q = subject[(i + 1) % subject.size()];
            const double sp = side(p);
            const double sq = side(q);
            // Points exactly on the edge (side 0) count as inside, so a shared boundary is not
            // dropped.
            if (sp >= 0)
                out.push_back(p);
            // The signs differ only here, so sp - sq is never zero; for example sp = 2 and sq = -1
            // give t = 2/3, the point two thirds of the way from p to q.
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        subject = std::move(out);
    }
    return subject;
}

// Clip needs a counter-clockwise clip polygon, so clockwise input is reversed; a zero-area ring is
// left as it is.
inline std::vector<P2> Ccw(std::vector<P2> poly) {
    if (Area(poly) < 0)
        std::reverse(poly.begin(), poly.end());
    return poly;
}

// Area of the union of convex polygons by inclusion and exclusion, pruning empty intersections.
inline double UnionAreaInclusionExclusion(const std::vector<std::vector<P2>>& polys) {
    // Depth-first walk over index subsets in increasing order: a frame holds the intersection of
    // its chosen polygons, the first index that may still join, and the subset size. Odd sizes add
    // their area and even sizes subtract it, so two unit squares overlapping by half give 1 + 1 -
    // 0.5 = 1.5.
    double total = 0;
    struct Frame {
        std::size_t next;
        std::vector<P2> inter;
        int depth;
    };
    std::vector<Frame> stack;
    for (std::size_t i = 0; i < polys.size(); ++i)
        stack.push_back({i + 1, Ccw(polys[i]), 1});
    while (!stack.empty()) {
        Frame f = std::move(stack.back());
        stack.pop_back();
        const double a = std::abs(Area(f.inter));
        // An empty intersection stays empty for every larger subset, so all of them are skipped
        // with it.
        if (a <= 1e-12)
            continue;
        total += (f.depth % 2 == 1 ? a : -a);
        for (std::size_t j = f.next; j < polys.size(); ++j) {
            std::vector<P2> inter = Clip(f.inter, Ccw(polys[j]));
            // Clipping results with fewer than three vertices have no area and open no subtree.
            if (inter.size() >= 3)
                stack.push_back({j + 1, std::move(inter), f.depth + 1});
        }
    }
    return total;
}

// How the union of convex pieces and a simple polygon (a region) differ: the area of the region
// that no piece covers and the area of the pieces outside the region. The plane is cut into
// vertical slabs at every abscissa where an edge ends or two edges cross; inside a slab no two
// edges cross, so every covered length along x = const is linear in x and its value at the slab's
// middle times the slab's width is exact.
struct CoverDifference {
    double uncovered = 0;
    double outside = 0;
};

// Each ring contributes one edge per vertex, and that vertex's x goes into the slab boundaries, so
// every vertex abscissa is a boundary.
inline CoverDifference CompareCover(const std::vector<P2>& region, const std::vector<std::vector<P2>>& pieces) {
    struct Edge {
        P2 a, b;
        double lo, hi;
    };
    std::vector<Edge> edges;
    std::vector<double> xs;
    const auto addEdges = [&](const std::vector<P2>& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const P2& a = ring[i];
            const P2& b = ring[(i + 1) % ring.size()];
            edges.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x)});
            xs.push_back(a.x);
        }
    };
    addEdges(region);
    for (const auto& piece : pieces)
        addEdges(piece);
    // Sorting by left end lets the inner loop stop at the first edge that starts right of edge i's
    // right end, since no later edge can overlap it in x.
    std::sort(edges.begin(), edges.end(), [](const Edge& e, const Edge& f) { return e.lo < f.lo; });
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size() && edges[j].lo <= edges[i].hi; ++j) {
            const P2 r{edges[i].b.x - edges[i].a.x, edges[i].b.y - edges[i].a.y};
            const P2 q{edges[j].b.x - edges[j].a.x, edges[j].b.y - edges[j].a.y};
            // Parallel or collinear edges have den 0 and add no crossing.
            const double den = r.x * q.y - r.y * q.x;
            if (den == 0)
                continue;
            const P2 w{edges[j].a.x - edges[i].a.x, edges[j].a.y - edges[i].a.y};
            // Solves a_i + t r = a_j + u q; only crossings strictly inside both edges are added,
            // because edge ends are already among the boundaries.
            const double t = (w.x * q.y - w.y * q.x) / den;
            const double u = (w.x * r.y - w.y * r.x) / den;
            if (t > 0 && t < 1 && u > 0 && u < 1)
                xs.push_back(edges[i].a.x + t * r.x);
        }
    std::sort(xs.begin(), xs.end());
    // Duplicate boundaries would make zero-width slabs, so they are removed.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    using Spans = std::vector<std::pair<double, double>>;
    // Covered stretches of x = xm, sorted and disjoint.
    const auto merged = [](Spans spans) {
        // Spans are merged when one starts at or before the previous end, so touching pieces count
        // their shared stretch once.
        std::sort(spans.begin(), spans.end());
        Spans out;
        for (const auto& s : spans)
            if (!out.empty() && s.first <= out.back().second)
                out.back().second = std::max(out.back().second, s.second);
            else
                out.push_back(s);
        return out;
    };
    const auto length = [](const Spans& spans) {
        double l = 0;
        for (const auto& s : spans)
            l += s.second - s.first;
        return l;
    };
    CoverDifference d;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const double width = xs[k + 1] - xs[k];
        // No vertex lies strictly between two boundaries, so the vertical line at xm meets no
        // vertex and no vertical edge, and q.x - p.x below is never zero.
        const double xm = (xs[k] + xs[k + 1]) / 2;
        const auto crossings = [&](const std::vector<P2>& ring) {
            std::vector<double> ys;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const P2& p = ring[i];
                const P2& q = ring[(i + 1) % ring.size()];
                // Half-open test: an edge counts only if its ends are on opposite sides of xm.
                if ((p.x < xm) != (q.x < xm))
                    ys.push_back(p.y + (q.y - p.y) * (xm - p.x) / (q.x - p.x));
            }
            std::sort(ys.begin(), ys.end());
            return ys;
        };
        Spans inRegion;
        const std::vector<double> ys = crossings(region);
        // For a simple polygon the sorted crossings pair up as entry and exit: crossings at y = 0,
        // 1, 3, 5 give inside spans [0,1] and [3,5].
        for (std::size_t i = 0; i + 1 < ys.size(); i += 2)
            inRegion.emplace_back(ys[i], ys[i + 1]);
        Spans inPieces;
        for (const auto& piece : pieces) {
            const std::vector<double> py = crossings(piece);
            // A convex piece meets the line in at most one stretch, so only its lowest and highest
            // crossings matter.
            if (py.size() >= 2)
                inPieces.emplace_back(py.front(), py.back());
        }
        inPieces = merged(inPieces);
        double common = 0;
        // Two-pointer sweep over two sorted, disjoint span lists, advancing the one that ends
        // first. Region [0,4] against pieces [1,2] and [3,6] gives overlaps 1 and 1, so common is
        // 2, uncovered is 4 - 2 and outside is 4 - 2, each times the width.
        for (std::size_t i = 0, j = 0; i < inRegion.size() && j < inPieces.size();) {
            common += std::max(0.0, std::min(inRegion[i].second, inPieces[j].second) -
                                        std::max(inRegion[i].first, inPieces[j].first));
            if (inRegion[i].second < inPieces[j].second)
                ++i;
            else
                ++j;
        }
        d.uncovered += (length(inRegion) - common) * width;
        d.outside += (length(inPieces) - common) * width;
    }
    return d;
}

// Sum of edge lengths, including the edge from the last vertex back to the first.
inline double Perimeter(const std::vector<P2>& ring) {
    double l = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
        l += std::hypot(ring[(i + 1) % ring.size()].x - ring[i].x, ring[(i + 1) % ring.size()].y - ring[i].y);
    return l;
}

// Small 3-D vector helpers used by the hull and polytope volumes below.
inline P3 Sub(const P3& a, const P3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline P3 Cross(const P3& a, const P3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot(const P3& a, const P3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double Len(const P3& a) {
    return std::sqrt(Dot(a, a));
}

// Volume of the convex hull of the points: every supporting plane through three points is a
// face; each face is fanned to the centroid of all points.
inline double HullVolume(const std::vector<P3>& pts) {
    // Fewer than four points cannot span a volume.
    if (pts.size() < 4)
        return 0;
    // The centroid of the points is a convex combination of them, so it lies in the hull; it
    // orients each normal and is the apex of one cone per face.
    P3 c{};
    for (const P3& p : pts)
        c = {c.x + p.x / pts.size(), c.y + p.y / pts.size(), c.z + p.z / pts.size()};
    double scale = 0;
    for (const P3& p : pts)
        scale = std::max(scale, Len(Sub(p, c)));
    // The tolerances grow with the point spread, so that coordinates of large magnitude still pass
    // the plane tests.
    const double tol = 1e-9 * std::max(1.0, scale);
    std::vector<std::pair<P3, double>> planes;
    double volume = 0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (std::size_t j = i + 1; j < pts.size(); ++j)
            for (std::size_t k = j + 1; k < pts.size(); ++k) {
                P3 n = Cross(Sub(pts[j], pts[i]), Sub(pts[k], pts[i]));
                const double l = Len(n);
                // Collinear triples give a near-zero normal and define no plane.
                if (l <= 1e-12 * std::max(1.0, scale * scale))
                    continue;
                n = {n.x / l, n.y / l, n.z / l};
                double d = Dot(n, pts[i]);
                // The normal is flipped to point away from the centroid, so every point of the
                // hull has n·p <= d.
                if (Dot(n, c) > d) {
                    n = {-n.x, -n.y, -n.z};
                    d = -d;
                }
                bool supporting = true;
                // A plane is a face only if no point lies beyond it by more than the tolerance.
                for (const P3& p : pts)
                    if (Dot(n, p) > d + tol) {
                        supporting = false;
                        break;
                    }
                if (!supporting)
                    continue;
                bool seen = false;
                // A face with more than three points is found from many triples (four per square
                // face of a cube), so a plane equal in direction and offset to one already kept is
                // skipped.
                for (const auto& [m, e] : planes)
                    if (Dot(m, n) > 1 - 1e-9 && std::abs(e - d) <= tol * 10)
                        seen = true;
                if (seen)
                    continue;
                planes.push_back({n, d});
                // Points of the face, ordered by angle around their centroid.
                std::vector<P3> face;
                for (const P3& p : pts)
                    if (std::abs(Dot(n, p) - d) <= tol * 10)
                        face.push_back(p);
                P3 fc{};
                for (const P3& p : face)
                    fc = {fc.x + p.x / face.size(), fc.y + p.y / face.size(), fc.z + p.z / face.size()};
                // u and w = n × u span the face plane; sorting by the angle in that frame puts the
                // coplanar points in cyclic order around fc.
                P3 u = Sub(face[0], fc);
                u = {u.x / Len(u), u.y / Len(u), u.z / Len(u)};
                const P3 w = Cross(n, u);
                std::sort(face.begin(), face.end(), [&](const P3& a, const P3& b) {
                    return std::atan2(Dot(Sub(a, fc), w), Dot(Sub(a, fc), u)) <
                           std::atan2(Dot(Sub(b, fc), w), Dot(Sub(b, fc), u));
                });
                double area = 0;
                for (std::size_t m = 0; m < face.size(); ++m)
                    area += Dot(n, Cross(Sub(face[m], fc), Sub(face[(m + 1) % face.size()], fc))) / 2;
                // Cone from the centroid: area times height d - n·c over 3. For the unit cube each
                // face gives 1 × 0.5 / 3 = 1/6, and the six faces give 1.
                volume += std::abs(area) * (d - Dot(n, c)) / 3;
            }
    return volume;
}

// Half-space a.p >= d (the engine's planes turned to this form by the test).
struct HalfSpace {
    // The normal need not be unit length; PolytopeVolume scales n and d together.
    P3 n;
    double d = 0;
};

// Vertices of the intersection of half-spaces (bounded case), by brute force over triples.
inline std::vector<P3> PolytopeVertices(const std::vector<HalfSpace>& hs) {
    std::vector<P3> out;
    for (std::size_t i = 0; i < hs.size(); ++i)
        for (std::size_t j = i + 1; j < hs.size(); ++j)
            for (std::size_t k = j + 1; k < hs.size(); ++k) {
                const P3 a = hs[i].n, b = hs[j].n, c = hs[k].n;
                // A triple of planes with independent normals meets in one point; near-zero
                // determinants are skipped.
                const double det = Dot(a, Cross(b, c));
                if (std::abs(det) < 1e-12)
                    continue;
                const P3 bc = Cross(b, c), ca = Cross(c, a), ab = Cross(a, b);
                // Triple-product form of Cramer's rule: dotting p with a leaves hs[i].d·det/det,
                // so p lies on all three planes.
                const P3 p{(hs[i].d * bc.x + hs[j].d * ca.x + hs[k].d * ab.x) / det,
                           (hs[i].d * bc.y + hs[j].d * ca.y + hs[k].d * ab.y) / det,
                           (hs[i].d * bc.z + hs[j].d * ca.z + hs[k].d * ab.z) / det};
                bool ok = true;
                // Only points that satisfy every half-space within 1e-9 are vertices. Where more
                // than three planes meet, the same point is found more than once, and the caller
                // removes the repeats.
                for (const HalfSpace& h : hs)
                    if (Dot(h.n, p) < h.d - 1e-9) {
                        ok = false;
                        break;
                    }
                if (ok)
                    out.push_back(p);
            }
    return out;
}

// Volume of a bounded intersection of half-spaces: its vertices by brute force, then for each
// plane the vertices on it, ordered around their centre, as a face seen from a point inside.
inline double PolytopeVolume(const std::vector<HalfSpace>& hs) {
    std::vector<P3> vs;
    // Repeated vertices from several plane triples are merged within 1e-9.
    for (const P3& p : PolytopeVertices(hs)) {
        bool seen = false;
        for (const P3& q : vs)
            if (Len(Sub(p, q)) <= 1e-9)
                seen = true;
        if (!seen)
            vs.push_back(p);
    }
    // Fewer than four distinct vertices, for example from an empty or flat intersection, give zero
    // volume.
    if (vs.size() < 4)
        return 0;
    P3 c{};
    for (const P3& p : vs)
        c = {c.x + p.x / vs.size(), c.y + p.y / vs.size(), c.z + p.z / vs.size()};
    double volume = 0;
    for (const HalfSpace& h : hs) {
        const double l = Len(h.n);
        // Dividing n and d by the same length keeps the half-space and makes d a signed distance,
        // as the height below needs.
        const P3 n{h.n.x / l, h.n.y / l, h.n.z / l};
        const double d = h.d / l;
        std::vector<P3> face;
        for (const P3& p : vs)
            if (std::abs(Dot(n, p) - d) <= 1e-7)
                face.push_back(p);
        // A plane that only touches the polytope along an edge or at a vertex, or not at all,
        // holds fewer than three vertices and adds no face.
        if (face.size() < 3)
            continue;
        P3 fc{};
        for (const P3& p : face)
            fc = {fc.x + p.x / face.size(), fc.y + p.y / face.size(), fc.z + p.z / face.size()};
        P3 u = Sub(face[0], fc);
        u = {u.x / Len(u), u.y / Len(u), u.z / Len(u)};
        const P3 w = Cross(n, u);
        std::sort(face.begin(), face.end(), [&](const P3& a, const P3& b) {
            return std::atan2(Dot(Sub(a, fc), w), Dot(Sub(a, fc), u)) <
                   std::atan2(Dot(Sub(b, fc), w), Dot(Sub(b, fc), u));
        });
        double area = 0;
        for (std::size_t m = 0; m < face.size(); ++m)
            area += Dot(n, Cross(Sub(face[m], fc), Sub(face[(m + 1) % face.size()], fc))) / 2;
        // Normals here point inward (n·p >= d), so the centroid's height over the face is n·c - d.
        volume += std::abs(area) * (Dot(n, c) - d) / 3;
    }
    return volume;
}

// Volume of the union of bounded convex polytopes by inclusion and exclusion.
inline double UnionVolume(const std::vector<std::vector<HalfSpace>>& blocks) {
    double total = 0;
    const std::size_t n = blocks.size();
    // Each nonzero mask is one subset of blocks, so the work doubles with every block added. The
    // intersection of a subset is the list of all its half-spaces, and an empty intersection adds
    // 0 through PolytopeVolume. Two unit cubes overlapping by half give 1 + 1 - 0.5.
    for (std::size_t mask = 1; mask < (std::size_t{1} << n); ++mask) {
        std::vector<HalfSpace> all;
        int bits = 0;
        for (std::size_t b = 0; b < n; ++b)
            if (mask & (std::size_t{1} << b)) {
                for (const HalfSpace& h : blocks[b]) {
                    // planes shared by several blocks are taken once
                    const bool seen = std::any_of(all.begin(), all.end(), [&](const HalfSpace& g) {
                        // PolytopeVolume adds one cone for each listed plane, so a plane listed
                        // twice would count its face twice.
                        return Len(Sub(g.n, h.n)) < 1e-12 && std::abs(g.d - h.d) < 1e-12;
                    });
                    if (!seen)
                        all.push_back(h);
                }
                ++bits;
            }
        const double v = PolytopeVolume(all);
        total += (bits % 2 == 1 ? v : -v);
    }
    return total;
}

// The convex blocks file read the way blkgeom reads it: groups of an expected count, blocks
// until the end record, at most 10 faces a block, 9 vertices a face and 50 blocks in all.
struct ReadBlock {
    // Faces in file order, each holding its vertices in the order they were read.
    std::vector<std::vector<P3>> faces;
};

inline std::optional<std::vector<ReadBlock>> ReadConvexBlocksFile(const std::string& text,
                                                                  std::string& error) {
    std::vector<std::string> lines;
    {
        std::string line;
        std::istringstream in(text);
        // A line must end in CR; only a final line that has no newline at all, which getline ends
        // by setting eof, may lack it.
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            else if (!in.eof()) {
                error = "line without CR LF";
                return std::nullopt;
            }
            lines.push_back(line);
        }
    }
    std::size_t at = 0;
    // Numbers separated by blanks, read across lines as a list-directed read does.
    std::vector<double> pending;
    // Hands out the next number. A new line is split into tokens only once all numbers from the
    // previous line are used, so a value may sit on any line. A token containing '*' fails the
    // read, and a token stod cannot parse throws std::invalid_argument.
    const auto number = [&](double& v) -> bool {
        while (pending.empty()) {
            if (at >= lines.size())
                return false;
            std::istringstream in(lines[at++]);
            in.imbue(std::locale::classic());
            std::string tok;
            while (in >> tok) {
                if (tok.find('*') != std::string::npos)
                    return false;
                pending.push_back(std::stod(tok));
            }
        }
        v = pending.front();
        pending.erase(pending.begin());
        return true;
    };
    std::vector<ReadBlock> blocks;
    // Blank lines after the last group are read through by number without finding a value, and end
    // in "no expected count".
    while (at < lines.size()) {
        double e = 0;
        // Leftover numbers are dropped, so a group's count is read from a fresh line.
        pending.clear();
        if (!number(e)) {
            error = "no expected count";
            return std::nullopt;
        }
        std::string last;
        // The count is truncated (3.7 reads as 3); zero or a negative count reads no block, and
        // the group then needs its end record.
        for (int k = 0; k < static_cast<int>(e); ++k) {
            // The limit of 50 counts blocks over all groups, not per group.
            if (blocks.size() + 1 > 50) {
                error = "more than 50 blocks";
                return std::nullopt;
            }
            if (at >= lines.size()) {
                error = "end of file inside a group";
                return std::nullopt;
            }
            // The first line of a block is taken whole. Any line containing the text -1000000 ends
            // the group early. Otherwise stod reads its leading number as the face count, rounded,
            // and the rest of the line is dropped: "4 1 2" gives 4 faces.
            last = lines[at++];
            pending.clear();
            if (last.find("-1000000") != std::string::npos)
                break;
            ReadBlock block;
            const int faces = static_cast<int>(std::lround(std::stod(last)));
            if (faces < 1 || faces > 10) {
                error = "face count out of table";
                return std::nullopt;
            }
            for (int f = 0; f < faces; ++f) {
                double n = 0;
                // The vertex count is compared before it is truncated, so 9.5 fails while 3.5
                // passes and reads 3 vertices.
                if (!number(n) || n < 1 || n > 9) {
                    error = "vertex count out of table";
                    return std::nullopt;
                }
                std::vector<P3> face;
                for (int v = 0; v < static_cast<int>(n); ++v) {
                    P3 p;
                    // The three coordinates may be spread over several lines.
                    if (!number(p.x) || !number(p.y) || !number(p.z)) {
                        error = "vertex unreadable";
                        return std::nullopt;
                    }
                    face.push_back(p);
                }
                block.faces.push_back(std::move(face));
            }
            blocks.push_back(std::move(block));
        }
        // A group that ended early has already used its end record. After exactly e blocks, the
        // next line must contain -1000000 and is used up here.
        if (last.find("-1000000") == std::string::npos) {
            if (at >= lines.size() || lines[at].find("-1000000") == std::string::npos) {
                error = "group without end record";
                return std::nullopt;
            }
            ++at;
        }
        // Numbers left on the last vertex line are dropped, so the next group's count starts on a
        // new line.
        pending.clear();
    }
    return blocks;
}

} // namespace regsplit_test
