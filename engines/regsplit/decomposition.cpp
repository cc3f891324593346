// Convex polygons from exploratory points, uncovered contour stretches, side assignment,
// redundant polygons and the union check.
#include "engines/regsplit/region.h"

#include "blocks/geometry/polygonsets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <utility>

namespace orvelt::regsplit {

namespace {

constexpr double kPi = std::numbers::pi;

geometry::Ring ContourRing(const Region& region);
geometry::Ring StartRing(const Region& region);
Coverage CoverageOfLeft(geometry::PolygonSets& ops, geometry::PolygonSet left, double unionArea);
double PartArea(const geometry::PolygonWithHoles& part);
bool PartShows(geometry::PolygonSets& ops, const geometry::PolygonWithHoles& part, double area,
               geometry::Operand is, const geometry::Ring* contour = nullptr);
constexpr double kHalfPlaneTolerance = 1e-5;
constexpr double kParallelAngle = 1e-7;

// Euclidean distance of (dx, dy) at most `limit`.
bool Near(double dx, double dy, double limit) {
    return dx * dx + dy * dy <= limit * limit;
}

std::size_t Ix(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

// Lines that the half-plane routines work on: per side its line, family and reference side.
struct SideTable {
    std::vector<SideLine> line;
    std::vector<int> family;
    std::vector<int> reference;
};

struct LocalVertex {
    double x = 0;
    double y = 0;
    std::vector<int> lines; // reference side numbers of the lines through the vertex
};

[[noreturn]] void LimitStop(Listing& listing, std::string_view what, int limit) {
    SkipRegion(listing, std::string(" SUPERATO N. MAX ") + std::string(what) + "=" + I(limit, 6));
}

// A box that holds the polygons a table's lines are taken from.
struct Box2 {
    double lox = 1e300, hix = -1e300, loy = 1e300, hiy = -1e300;
    void Add(double x, double y) {
        lox = std::min(lox, x);
        hix = std::max(hix, x);
        loy = std::min(loy, y);
        hiy = std::max(hiy, y);
    }
};

struct WidenedCorner {
    double x, y;
    bool boxEdge; // the edge to the next corner lies on the box
};

enum class Widened { Empty, Bounded, Open };

Widened ClipWidened(const SideTable& table, const std::vector<int>& list, std::vector<WidenedCorner>& poly,
                    double& scale);

// The intersection of the listed half-planes, each widened by twice the tolerance, clipped from a
// box around `box`: Empty when it holds no area (then no point lies within the tolerance of all the
// half-planes), Open when it reaches the box (unbounded) or the box is not usable. `scale` is the
// largest coordinate or line offset involved.
Widened WidenedIntersection(const SideTable& table, const std::vector<int>& list, const Box2& box,
                            std::vector<WidenedCorner>& poly, double& scale) {
    if (!(box.lox <= box.hix && box.loy <= box.hiy) || !std::isfinite(box.hix - box.lox) ||
        !std::isfinite(box.hiy - box.loy))
        return Widened::Open;
    const double margin = 1 + (box.hix - box.lox) + (box.hiy - box.loy);
    poly = {{box.lox - margin, box.loy - margin, true},
            {box.hix + margin, box.loy - margin, true},
            {box.hix + margin, box.hiy + margin, true},
            {box.lox - margin, box.hiy + margin, true}};
    scale = std::max({std::abs(box.lox), std::abs(box.hix), std::abs(box.loy), std::abs(box.hiy)}) + margin;
    return ClipWidened(table, list, poly, scale);
}

// The widened intersection `poly` clipped further by the listed half-planes, each widened the same.
Widened ClipWidened(const SideTable& table, const std::vector<int>& list, std::vector<WidenedCorner>& poly,
                    double& scale) {
    std::vector<WidenedCorner> out;
    for (int s : list) {
        const SideLine& l = table.line[Ix(s)];
        scale = std::max(scale, std::abs(l.d));
        const double d = l.d - 2 * kHalfPlaneTolerance;
        if (std::all_of(poly.begin(), poly.end(), [&](const WidenedCorner& c) { return l.a * c.x + l.b * c.y - d >= 0; }))
            continue;
        out.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const WidenedCorner& p = poly[i];
            const WidenedCorner& q = poly[(i + 1) % poly.size()];
            const double sp = l.a * p.x + l.b * p.y - d;
            const double sq = l.a * q.x + l.b * q.y - d;
            if (sp >= 0)
                out.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), sp >= 0 ? false : p.boxEdge});
            }
        }
        poly.swap(out);
        if (poly.size() < 3)
            return Widened::Empty;
    }
    return std::any_of(poly.begin(), poly.end(), [](const WidenedCorner& c) { return c.boxEdge; }) ? Widened::Open
                                                                                                 : Widened::Bounded;
}

// The pairs (positions in `list`, in the order i1 < i2 of a loop over all pairs) whose crossing
// can be a corner of the intersection of the listed half-planes within the tolerance: each such
// crossing lies in the intersection of the half-planes widened by twice the tolerance, computed by
// clipping a box around `box`, and on both its lines, so both lines come within the tolerance of
// that widened polygon. A crossing of two nearly parallel lines is found too loosely to trust
// that: such pairs are always kept. Empty when the widened half-planes hold no area; every pair
// when they reach the box (an unbounded intersection).
using CornerPairList = std::vector<std::pair<std::size_t, std::size_t>>;

// As CornerPairs, from the widened intersection found already.
CornerPairList CornerPairsOf(const SideTable& table, const std::vector<int>& list, Widened widened,
                             const std::vector<WidenedCorner>& poly, double scale) {
    CornerPairList pairs;
    const auto everyPair = [&] {
        pairs.clear();
        for (std::size_t i1 = 0; i1 < list.size(); ++i1)
            for (std::size_t i2 = i1 + 1; i2 < list.size(); ++i2)
                pairs.emplace_back(i1, i2);
        return pairs;
    };
    if (widened == Widened::Empty)
        return pairs;
    if (widened == Widened::Open)
        return everyPair();
    std::vector<char> near(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SideLine& l = table.line[Ix(list[i])];
        double lowest = 1e300;
        for (const WidenedCorner& c : poly)
            lowest = std::min(lowest, l.a * c.x + l.b * c.y - l.d);
        near[i] = lowest <= kHalfPlaneTolerance;
    }
    // A crossing is off its lines by about the rounding of the coordinates over the sine of their
    // angle: below this sine, by more than half the tolerance. Such pairs are found among the lines
    // in order of their direction (taken modulo a half turn).
    const double parallel = 64 * std::numeric_limits<double>::epsilon() * scale / kHalfPlaneTolerance;
    const double window = 2 * parallel + 1e-9;
    std::vector<std::pair<double, std::size_t>> direction(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        double theta = table.line[Ix(list[i])].alfa;
        if (!std::isfinite(theta))
            theta = 0;
        while (theta >= kPi)
            theta -= kPi;
        while (theta < 0)
            theta += kPi;
        direction[i] = {theta, i};
    }
    std::sort(direction.begin(), direction.end());
    const auto addPair = [&](std::size_t i, std::size_t j) {
        if (i == j || (near[i] && near[j]))
            return;
        const SideLine& l1 = table.line[Ix(list[i])];
        const SideLine& l2 = table.line[Ix(list[j])];
        if (std::abs(l1.a * l2.b - l2.a * l1.b) < parallel)
            pairs.emplace_back(std::min(i, j), std::max(i, j));
    };
    for (std::size_t k = 0; k < direction.size(); ++k) {
        for (std::size_t m = k + 1; m < direction.size() && direction[m].first - direction[k].first < window; ++m)
            addPair(direction[k].second, direction[m].second);
        // Across the wrap from a half turn back to 0.
        for (std::size_t m = direction.size(); m-- > k + 1 && direction[k].first + kPi - direction[m].first < window;)
            addPair(direction[k].second, direction[m].second);
    }
    for (std::size_t i1 = 0; i1 < list.size(); ++i1)
        if (near[i1])
            for (std::size_t i2 = i1 + 1; i2 < list.size(); ++i2)
                if (near[i2])
                    pairs.emplace_back(i1, i2);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

CornerPairList CornerPairs(const SideTable& table, const std::vector<int>& list, const Box2& box) {
    std::vector<WidenedCorner> poly;
    double scale = 0;
    const Widened widened = WidenedIntersection(table, list, box, poly, scale);
    return CornerPairsOf(table, list, widened, poly, scale);
}

// Vertices of the intersection of the listed half-planes, from the crossings of the pairs of lines
// that CornerPairs leaves.
std::vector<LocalVertex> HalfPlaneVertices(const SideTable& table, const std::vector<int>& list,
                                           const CornerPairList& pairs, const RegionCapacity& capacity,
                                           double sameVertex, Listing& listing) {
    std::vector<LocalVertex> local;
    std::size_t firstOut = 0;
    for (const auto& [i1, i2] : pairs) {
        {
            const int s1 = list[i1];
            const int s2 = list[i2];
            if (table.family[Ix(s1)] == table.family[Ix(s2)] ||
                table.reference[Ix(s1)] == table.reference[Ix(s2)])
                continue;
            const SideLine& l1 = table.line[Ix(s1)];
            const SideLine& l2 = table.line[Ix(s2)];
            double x = 0;
            double y = 0;
            if (!IntersectTwoLines(l1.a, l1.b, l1.d, l2.a, l2.b, l2.d, x, y))
                continue;
            // The line that last kept a point out is tried first: most points lie outside.
            const SideLine& lastOut = table.line[Ix(list[firstOut])];
            bool inside = lastOut.a * x + lastOut.b * y >= lastOut.d - kHalfPlaneTolerance;
            for (std::size_t n = 0; inside && n < list.size(); ++n) {
                const SideLine& l = table.line[Ix(list[n])];
                if (l.a * x + l.b * y < l.d - kHalfPlaneTolerance) {
                    inside = false;
                    firstOut = n;
                }
            }
            if (!inside)
                continue;
            bool merged = false;
            for (LocalVertex& v : local) {
                if (Near(v.x - x, v.y - y, sameVertex)) {
                    // Both lines pass through the vertex: the walk around the polygon needs
                    // each of them, also when the pair that made the vertex was skipped.
                    for (int ref : {table.reference[Ix(s1)], table.reference[Ix(s2)]})
                        if (std::find(v.lines.begin(), v.lines.end(), ref) == v.lines.end()) {
                            if (static_cast<int>(v.lines.size()) >= capacity.linesAtVertex)
                                LimitStop(listing, "LINEE PER VERTICE", capacity.linesAtVertex);
                            v.lines.push_back(ref);
                        }
                    merged = true;
                    break;
                }
            }
            if (merged)
                continue;
            if (static_cast<int>(local.size()) >= capacity.polygonTable)
                LimitStop(listing, "VERTICI POLIGONO CONVESSO", capacity.polygonTable);
            local.push_back({x, y, {table.reference[Ix(s1)], table.reference[Ix(s2)]}});
        }
    }
    return local;
}

// VertexTable numbers of the local vertices; new ones are appended. With `bounds`, a local vertex
// takes the number of a vertex near it only when that vertex lies in all those half-planes too (a
// contour corner within a point's rounding of them), so that the polygon does not reach out of
// them (out of its region) by the move. With `within`, a
// vertex is merged only that near (never farther than the region's merge distance).
std::vector<int> AddVertices(Region& region, const std::vector<LocalVertex>& local, Listing& listing,
                             const std::vector<SideLine>& bounds = {}, double within = 0) {
    const auto holds = [&](const Vec2& v) {
        return std::all_of(bounds.begin(), bounds.end(),
                           [&](const SideLine& l) { return l.a * v.x + l.b * v.y >= l.d - kHalfPlaneTolerance; });
    };
    // A contour corner near the vertex is its corner even a little outside those half-planes, by no
    // more than rounding each coordinate to the map's step moves a point: the polygon then reaches
    // the contour there, and no strip is left between the corner and a line that passes beside it.
    constexpr double kRoundingMove = 0.70710678118654752 * kCoordinateStep; // half a step each way
    const double cornerOut = std::max(std::min(region.sameVertex, kRoundingMove), kHalfPlaneTolerance);
    const auto holdsNear = [&](const Vec2& v) {
        return std::all_of(bounds.begin(), bounds.end(),
                           [&](const SideLine& l) { return l.a * v.x + l.b * v.y >= l.d - cornerOut; });
    };
    const std::size_t before = region.vertex.size();
    std::vector<int> numbers;
    // Vertices by cells of the merge distance: the first vertex within it lies in the cell of
    // the point or in one around it.
    const double sameVertex = region.sameVertex;
    const double mergeWithin = within > 0 ? std::min(within, sameVertex) : sameVertex;
    // Cells saturate far out (coordinates the map's limits never reach), so the cast stays defined;
    // the key is mixed in unsigned arithmetic, which wraps.
    const auto cellOf = [&](double c) {
        const double cell = std::floor(c / sameVertex);
        return static_cast<long long>(std::isfinite(cell) ? std::clamp(cell, -1e15, 1e15) : (cell > 0 ? 1e15 : -1e15));
    };
    const auto key = [](long long cx, long long cy) {
        return static_cast<long long>((static_cast<unsigned long long>(cx) * 73856093ULL) ^
                                      (static_cast<unsigned long long>(cy) * 19349663ULL));
    };
    for (; region.gridCount < region.vertex.size(); ++region.gridCount) {
        const Vec2& q = region.vertex[region.gridCount];
        region.vertexGrid[key(cellOf(q.x), cellOf(q.y))].push_back(static_cast<int>(region.gridCount));
    }
    for (const LocalVertex& v : local) {
        int found = 0;
        const long long cx = cellOf(v.x);
        const long long cy = cellOf(v.y);
        for (long long i = cx - 1; i <= cx + 1; ++i)
            for (long long k = cy - 1; k <= cy + 1; ++k) {
                const auto it = region.vertexGrid.find(key(i, k));
                if (it == region.vertexGrid.end())
                    continue;
                for (int e : it->second)
                    if ((found == 0 || e + 1 < found) &&
                        Near(region.vertex[static_cast<std::size_t>(e)].x - v.x,
                             region.vertex[static_cast<std::size_t>(e)].y - v.y, mergeWithin) &&
                        (holds(region.vertex[static_cast<std::size_t>(e)]) ||
                         (e < region.np && holdsNear(region.vertex[static_cast<std::size_t>(e)]))))
                        found = e + 1;
            }
        if (found == 0) {
            if (static_cast<int>(region.vertex.size()) >= region.capacity.vertices)
                LimitStop(listing, "VERTICI DELLA REGIONE", region.capacity.vertices);
            region.vertex.push_back({v.x, v.y});
            found = static_cast<int>(region.vertex.size());
            region.vertexGrid[key(cellOf(v.x), cellOf(v.y))].push_back(found - 1);
            region.gridCount = region.vertex.size();
            listing.Line(" Vert. aggiunto #" + I(found, 5) + " xv, yv:" +
                         F(region.OnMap(Vec2{v.x, v.y}).x, 12, 4) + F(region.OnMap(Vec2{v.x, v.y}).y, 12, 4));
        }
        numbers.push_back(found);
    }
    if (region.vertex.size() == before)
        listing.Line(" Non aggiunti vertici");
    else
        listing.Line(" Aggiunti in xv,yv" + I(static_cast<long long>(region.vertex.size() - before), 4) +
                     " vertici");
    return numbers;
}

// Walks from vertex to vertex along the shared lines; local indices of the ring (not closed),
// or an empty ring on failure (with the vertex the walk got stuck at).
bool ChainVertices(const std::vector<LocalVertex>& local, std::vector<int>& ring, int& stuck,
                   const RegionCapacity& capacity, Listing& listing) {
    const int n = static_cast<int>(local.size());
    std::vector<std::vector<int>> erased(local.size());
    ring.assign(1, 0);
    int current = 0;
    int arrival = local[0].lines.front();
    // Each step appends a vertex or erases a line, so the walk is bounded.
    int budget = n * (capacity.linesAtVertex + 2) + 4;
    while (budget-- > 0) {
        const auto& lines = local[static_cast<std::size_t>(current)].lines;
        const auto& gone = erased[static_cast<std::size_t>(current)];
        int leave = 0;
        bool have = false;
        for (int line : lines)
            if (line != arrival && std::find(gone.begin(), gone.end(), line) == gone.end()) {
                leave = line;
                have = true;
                break;
            }
        if (!have) {
            listing.Line(" Colonna ncol=" + I(current + 1, 5) + " senza nuovo IPS");
            stuck = current;
            return false;
        }
        int next = -1;
        for (int w = 0; w < n; ++w) {
            if (w == current)
                continue;
            const auto& wl = local[static_cast<std::size_t>(w)].lines;
            if (std::find(wl.begin(), wl.end(), leave) != wl.end()) {
                next = w;
                break;
            }
        }
        if (next == 0)
            return true;
        if (next > 0) {
            if (static_cast<int>(ring.size()) >= n) {
                stuck = current;
                return false;
            }
            current = next;
            arrival = leave;
            ring.push_back(next);
            continue;
        }
        erased[static_cast<std::size_t>(current)].push_back(leave);
    }
    stuck = current;
    return false;
}

// Closed counter-clockwise ring of VertexTable numbers from the local vertices.
// The ring of local indices turns one way once around: a convex polygon's corners in order.
bool TurnsOnceAround(const std::vector<LocalVertex>& local, const std::vector<int>& ring) {
    if (ring.size() != local.size() || ring.size() < 3)
        return false;
    double turned = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const LocalVertex& a = local[static_cast<std::size_t>(ring[i])];
        const LocalVertex& b = local[static_cast<std::size_t>(ring[(i + 1) % n])];
        const LocalVertex& c = local[static_cast<std::size_t>(ring[(i + 2) % n])];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        turned += std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    }
    return std::abs(std::abs(turned) - 2 * kPi) < 1e-6;
}

// With `ordered` the local vertices are the corners in their order around the polygon already (as
// clipping gives them): the walk along the lines, which takes two sides taken as one line for one
// line, is not needed.
std::vector<int> ORDV(const Region& region, const std::vector<LocalVertex>& local,
                      const std::vector<int>& numbers, Listing& listing, bool ordered = false) {
    std::vector<int> localRing;
    int stuck = 0;
    if (ordered)
        for (std::size_t i = 0; i < local.size(); ++i)
            localRing.push_back(static_cast<int>(i));
    // A walk that closes over every corner but crosses itself (lines through nearly one point
    // taken in the wrong order) is ordered anew like one that does not close.
    else if (!ChainVertices(local, localRing, stuck, region.capacity, listing) || !TurnsOnceAround(local, localRing)) {
        listing.IntegerRows(numbers, 4, 15,
                            " n. vertici pol. conv.=" + I(static_cast<long long>(numbers.size()), 4) +
                                " numlati:");
        listing.Line(" icon(1->nterm,1->nvpolc=" + I(static_cast<long long>(numbers.size()), 5) + ":");
        for (const LocalVertex& v : local)
            listing.IntegerRows(v.lines, 4, 16);
        std::vector<int> made;
        for (int r : localRing)
            made.push_back(numbers[static_cast<std::size_t>(r)]);
        listing.Line(" k=n. vert. caricati=" + I(static_cast<long long>(made.size()), 4) + " ivert(1->k):");
        listing.IntegerRows(made, 4, 15);
        // The vertices all satisfy every half-plane, so they are the corners of one convex
        // polygon: when lines through nearly one point leave the walk without a way on, they
        // are ordered by their angle around their centre instead of ending the run.
        double cx = 0;
        double cy = 0;
        for (const LocalVertex& v : local) {
            cx += v.x / static_cast<double>(local.size());
            cy += v.y / static_cast<double>(local.size());
        }
        localRing.resize(local.size());
        for (std::size_t i = 0; i < local.size(); ++i)
            localRing[i] = static_cast<int>(i);
        std::sort(localRing.begin(), localRing.end(), [&](int a, int b) {
            const LocalVertex& va = local[static_cast<std::size_t>(a)];
            const LocalVertex& vb = local[static_cast<std::size_t>(b)];
            return std::atan2(va.y - cy, va.x - cx) < std::atan2(vb.y - cy, vb.x - cx);
        });
        listing.Line(" (ORDV) Vertici ordinati per angolo attorno al baricentro");
    }
    std::vector<int> ring;
    for (int r : localRing) {
        const int v = numbers[static_cast<std::size_t>(r)];
        if (std::find(ring.begin(), ring.end(), v) == ring.end())
            ring.push_back(v);
    }
    ring.push_back(ring.front());
    listing.Line(" Nomi dei" + I(static_cast<long long>(ring.size()), 4) + " vertici poligono:");
    listing.IntegerRows(ring, 4, 15);
    // The orientation of the whole ring, not of its first corner: three nearly collinear
    // first vertices would give the turn of rounding noise.
    if (ring.size() >= 4 && SignedArea(ring, region.vertex) < 0) {
        std::reverse(ring.begin(), ring.end());
        listing.Line(" Vertici ribaltati ");
    }
    return ring;
}

// Whether polygon k (1-based) has the vertices of `ring`; listed when it does.
bool SamePolygon(const std::vector<ConvexPolygon>& polygons, int k, const std::vector<int>& ring, Listing& listing) {
    const ConvexPolygon& p = polygons[Ix(k)];
    if (std::abs(p.count) != static_cast<int>(ring.size()))
        return false;
    for (int v : p.ring)
        if (std::find(ring.begin(), ring.end(), v) == ring.end())
            return false;
    listing.Line(" coincide con poligono #" + I(k, 4) + " in lista");
    return true;
}

// Position (1-based) of the first of polygons 1..upTo with the same vertices, or 0.
int FindSamePolygon(const std::vector<ConvexPolygon>& polygons, int upTo, const std::vector<int>& ring,
                    Listing& listing) {
    for (int k = 1; k <= upTo; ++k)
        if (SamePolygon(polygons, k, ring, listing))
            return k;
    return 0;
}

// The polygons 1..upTo by their lowest vertex number (a polygon with the vertices of a ring has
// its lowest vertex among them), for FindSamePolygon over many rings.
class PolygonsByVertex {
public:
    PolygonsByVertex(const std::vector<ConvexPolygon>& polygons, int upTo) {
        for (int k = 1; k <= upTo; ++k) {
            const std::vector<int>& ring = polygons[Ix(k)].ring;
            if (ring.empty())
                anyRing_.push_back(k);
            else
                byLowest_[*std::min_element(ring.begin(), ring.end())].push_back(k);
        }
    }

    // As FindSamePolygon(polygons, upTo, ring, listing), trying only the polygons that can match.
    int Find(const std::vector<ConvexPolygon>& polygons, const std::vector<int>& ring, Listing& listing) const {
        std::vector<int> candidates = anyRing_;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (std::find(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i), ring[i]) !=
                ring.begin() + static_cast<std::ptrdiff_t>(i))
                continue;
            const auto it = byLowest_.find(ring[i]);
            if (it != byLowest_.end())
                candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        }
        std::sort(candidates.begin(), candidates.end());
        for (int k : candidates)
            if (SamePolygon(polygons, k, ring, listing))
                return k;
        return 0;
    }

private:
    std::unordered_map<int, std::vector<int>> byLowest_;
    std::vector<int> anyRing_;
};

// The contour side whose line passes closest to both ends of the polygon side p1 -> p2 (within
// the line distance) and that faces the polygon; 0 when none does. Where lines of the contour meet
// at a small angle, the first line within the tolerance need not be the one the side lies on, and
// on a line shared by two sides facing each other (a slit) only one bounds the polygon.
int ContourSideOf(const Region& region, const Vec2& p1, const Vec2& p2) {
    int found = 0;
    double closest = region.sameLine;
    for (int j = 1; j <= region.NS(); ++j) {
        const SideLine& l = region.side[Ix(j)];
        const bool facing = (p2.x - p1.x) * l.b - (p2.y - p1.y) * l.a > 0;
        const double off = std::max(std::abs(l.a * p1.x + l.b * p1.y - l.d), std::abs(l.a * p2.x + l.b * p2.y - l.d));
        if (facing && (off < closest || (found == 0 && off <= closest))) {
            found = j;
            closest = off;
        }
    }
    return found;
}

// Polygons and packed entries of the kept polygons; the overlap polygons (negative counts) serve
// only the listing and take no room of the tables.
int KeptPolygons(const std::vector<ConvexPolygon>& polygons) {
    return static_cast<int>(std::count_if(polygons.begin(), polygons.end(),
                                          [](const ConvexPolygon& p) { return p.count > 0; }));
}

int PackedEntries(const std::vector<ConvexPolygon>& polygons) {
    int total = 0;
    for (const ConvexPolygon& p : polygons)
        if (p.count > 0)
            total += p.count;
    return total;
}

void StorePolygon(Region& region, std::vector<int> ring, int count, Listing& listing) {
    if (count > 0 && KeptPolygons(region.polygons) >= region.capacity.polygons)
        LimitStop(listing, "POLIGONI CONVESSI", region.capacity.polygons);
    if (count > 0 && PackedEntries(region.polygons) + count > region.capacity.packed)
        LimitStop(listing, "NOMI DI VERTICI IN LISTA", region.capacity.packed);
    ConvexPolygon& stored = region.polygons.emplace_back();
    stored.count = count;
    stored.ring = std::move(ring);
}

SideTable ContourTable(const Region& region) {
    return {region.side, region.sideFamily, region.referenceSide};
}

// The corners of the intersection of the listed contour half-planes, found by clipping a box
// around the region with each of them in turn, each with the reference sides of its two lines.
// Empty when the half-planes bound no polygon inside the box. With `exactCorners` a corner where
// two sides taken as one line meet is kept, and only corners on one point of the cover grid join.
std::vector<LocalVertex> ClippedVertices(const Region& region, const std::vector<int>& list,
                                         bool exactCorners = false) {
    const double joinWithin = exactCorners ? kCoverGrid : region.sameVertex;
    struct Corner {
        Vec2 p;
        int next = 0; // reference side of the edge to the following corner; 0 for the box
    };
    double lox = 1e300, hix = -1e300, loy = 1e300, hiy = -1e300;
    for (int i = 1; i <= region.NS(); ++i) {
        const Vec2& v = region.V(region.contourOrder[Ix(i)]);
        lox = std::min(lox, v.x);
        hix = std::max(hix, v.x);
        loy = std::min(loy, v.y);
        hiy = std::max(hiy, v.y);
    }
    const double margin = 1 + (hix - lox) + (hiy - loy);
    std::vector<Corner> poly{{{lox - margin, loy - margin}},
                             {{hix + margin, loy - margin}},
                             {{hix + margin, hiy + margin}},
                             {{lox - margin, hiy + margin}}};
    std::vector<Corner> out;
    for (int s : list) {
        const SideLine& l = region.side[Ix(s)];
        const int reference = region.referenceSide[Ix(s)];
        // A half-plane that holds every corner leaves the polygon as it is.
        if (std::all_of(poly.begin(), poly.end(), [&](const Corner& c) { return l.a * c.p.x + l.b * c.p.y - l.d >= 0; }))
            continue;
        out.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Corner& p = poly[i];
            const Corner& q = poly[(i + 1) % poly.size()];
            const double sp = l.a * p.p.x + l.b * p.p.y - l.d;
            const double sq = l.a * q.p.x + l.b * q.p.y - l.d;
            if (sp >= 0)
                out.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                out.push_back({{p.p.x + t * (q.p.x - p.p.x), p.p.y + t * (q.p.y - p.p.y)}, sp >= 0 ? reference : p.next});
            }
        }
        poly.swap(out);
        if (poly.size() < 3)
            return {};
    }
    std::vector<LocalVertex> local;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const int in = poly[(i + poly.size() - 1) % poly.size()].next;
        const int out = poly[i].next;
        if (in == 0 || out == 0)
            return {};
        if (in == out && !exactCorners)
            continue;
        // Corners closer than the vertex distance are one corner on all their lines.
        if (!local.empty() && Near(local.back().x - poly[i].p.x, local.back().y - poly[i].p.y, joinWithin)) {
            for (int line : {in, out})
                if (std::find(local.back().lines.begin(), local.back().lines.end(), line) == local.back().lines.end())
                    local.back().lines.push_back(line);
            continue;
        }
        local.push_back({poly[i].p.x, poly[i].p.y, {in, out}});
        if (in == out)
            local.back().lines.pop_back();
    }
    if (local.size() > 1 && Near(local.back().x - local.front().x, local.back().y - local.front().y, joinWithin)) {
        for (int line : local.back().lines)
            if (std::find(local.front().lines.begin(), local.front().lines.end(), line) == local.front().lines.end())
                local.front().lines.push_back(line);
        local.pop_back();
    }
    return local;
}

// Area of the corners in the order the walk along their lines takes; 0 when it does not close.
double ChainedArea(const std::vector<LocalVertex>& local, const RegionCapacity& capacity) {
    std::vector<int> ring;
    int stuck = 0;
    Listing unused;
    if (local.size() < 3 || !ChainVertices(local, ring, stuck, capacity, unused) || ring.size() != local.size())
        return 0;
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const LocalVertex& a = local[static_cast<std::size_t>(ring[i])];
        const LocalVertex& b = local[static_cast<std::size_t>(ring[(i + 1) % ring.size()])];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// The corners found from the pairs of lines make the polygon that clipping gives: the walk along
// their lines closes over all of them and their areas agree within what the coordinates show.
bool SameConvexPolygon(const std::vector<LocalVertex>& local, const std::vector<LocalVertex>& clipped,
                       const RegionCapacity& capacity) {
    double twice = 0;
    double perimeter = 0;
    for (std::size_t i = 0; i < clipped.size(); ++i) {
        const LocalVertex& a = clipped[i];
        const LocalVertex& b = clipped[(i + 1) % clipped.size()];
        twice += a.x * b.y - b.x * a.y;
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
    return std::abs(ChainedArea(local, capacity) - std::abs(twice) / 2) <= kCoordinateStep * perimeter;
}

// The polygon of one exploratory point: the intersection of all contour half-planes that hold
// it. Empty when fewer than three vertices bound it. With `exactCorners` its corners join the
// vertices found before only where they coincide on the cover grid.
std::vector<int> ConvexFromPoint(Region& region, const Vec2& point, Listing& listing, bool exactCorners = false) {
    std::vector<int> list;
    for (int s = 1; s <= region.NS(); ++s) {
        const SideLine& l = region.side[Ix(s)];
        if (l.a * point.x + l.b * point.y >= l.d - kHalfPlaneTolerance) {
            if (static_cast<int>(list.size()) >= region.capacity.polygonTable)
                LimitStop(listing, "SEMIPIANI DEL POLIGONO CONVESSO", region.capacity.polygonTable);
            list.push_back(s);
        }
    }
    // A point beside a side that lies on the line of a side facing the other way (the two
    // sides of a slit) would be held in a strip of zero width: the side whose outer side
    // holds the point is left out.
    std::vector<int> kept;
    for (int s : list) {
        const SideLine& l = region.side[Ix(s)];
        bool opposite = false;
        if (l.a * point.x + l.b * point.y < l.d)
            for (int t : list) {
                const SideLine& m = region.side[Ix(t)];
                if (std::abs(l.a + m.a) <= 1e-9 && std::abs(l.b + m.b) <= 1e-9 &&
                    std::abs(l.d + m.d) <= kHalfPlaneTolerance && m.a * point.x + m.b * point.y >= m.d)
                    opposite = true;
            }
        if (!opposite)
            kept.push_back(s);
    }
    list = std::move(kept);
    Box2 box;
    for (int i = 1; i <= region.NS(); ++i) {
        const Vec2& v = region.V(region.contourOrder[Ix(i)]);
        box.Add(v.x, v.y);
    }
    const SideTable table = ContourTable(region);
    std::vector<LocalVertex> local =
        HalfPlaneVertices(table, list, CornerPairs(table, list, box), region.capacity, region.sameVertex, listing);
    // The walk along the lines needs every corner: where rounding has lost one (lines nearly
    // parallel, or many through nearly one point), the corners come from clipping instead.
    // With its own corners the polygon is the clipped one: the walk joins the lines of two
    // sides taken as one line, and its polygon can miss the strip between them.
    std::vector<LocalVertex> clipped = ClippedVertices(region, list, exactCorners);
    const bool fromClipping = clipped.size() >= 3 && (exactCorners || !SameConvexPolygon(local, clipped, region.capacity));
    if (fromClipping) {
        listing.Line(" Vertici del poligono convesso dal taglio dei semipiani");
        local = std::move(clipped);
    }
    if (local.size() < 3)
        return {};
    std::vector<SideLine> bounds;
    for (int side : list)
        bounds.push_back(region.side[Ix(side)]);
    const std::vector<int> numbers = AddVertices(region, local, listing, bounds, exactCorners ? kCoverGrid : 0);
    return ORDV(region, local, numbers, listing, fromClipping);
}

struct FrameSide {
    Vec2 origin;
    Vec2 u;
    Vec2 n;
    double length = 0;
};

FrameSide SideFrame(const Region& region, int j) {
    FrameSide f;
    const SideLine& l = region.side[Ix(j)];
    f.origin = region.V(region.contourOrder[Ix(j)]);
    f.u = {l.b, -l.a};
    f.n = {l.a, l.b};
    const Vec2& end = region.V(region.contourOrder[Ix(j) + 1]);
    f.length = (end.x - f.origin.x) * f.u.x + (end.y - f.origin.y) * f.u.y;
    return f;
}

double AlongSide(const FrameSide& f, const Vec2& p) {
    return (p.x - f.origin.x) * f.u.x + (p.y - f.origin.y) * f.u.y;
}

struct Stretch {
    double start = 0;
    double end = 0;
};

std::vector<Stretch> SegmentCoverage(std::vector<Stretch> segments, double length,
                                     const RegionCapacity& capacity, Listing& listing) {
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
    for (const Stretch& s : segments)
        if (s.start <= 0 && s.end >= length)
            return {};
    int overlapping = 0;
    for (const Stretch& s : segments)
        if (s.end > 0 && s.start < length)
            ++overlapping;
    if (overlapping == 0) {
        listing.Line(" Segmento XA-XB" + F(0, 10, 3) + F(length, 10, 3) + " senza ricoprimento -> (=buco)");
        return {{0, length}};
    }
    listing.Line(" Segmento XA-XB" + F(0, 10, 3) + F(length, 10, 3) + " Ricoprimento tot./parz. con" +
                 I(overlapping, 5) + " segmenti");
    int first = 0;
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].start >= 0 || segments[i].end > 0) {
            first = static_cast<int>(i) + 1;
            break;
        }
    listing.Line(" Segmento di partenza ns=" + I(first, 3));
    std::vector<Stretch> holes;
    double covered = 0; // [0, covered] is covered
    for (const Stretch& s : segments) {
        if (s.end <= 0 || s.start >= length)
            continue;
        if (s.start > covered)
            holes.push_back({covered, s.start});
        covered = std::max(covered, s.end);
    }
    if (covered < length)
        holes.push_back({covered, length});
    if (static_cast<int>(holes.size()) > capacity.segments)
        LimitStop(listing, "BUCHI DI UN LATO", capacity.segments);
    return holes;
}

// New exploratory points along the stretches of the contour that no polygon side covers.
int FindPerimeterHoles(Region& region, int lastPoint, Listing& listing) {
    AssignConcaveSides(region, listing);
    int holesFound = 0;
    int ne = lastPoint;
    // The polygon sides on the line of each reference side, in list order.
    std::vector<std::vector<std::pair<const ConvexPolygon*, std::size_t>>> onLine(
        static_cast<std::size_t>(region.NS()) + 1);
    for (const ConvexPolygon& p : region.polygons) {
        if (p.count <= 0)
            continue;
        for (std::size_t i = 0; i + 1 < p.ring.size(); ++i)
            onLine[static_cast<std::size_t>(region.referenceSide[Ix(p.sides[i])])].emplace_back(&p, i);
    }
    // A side covered before, with no polygon side added on its line since, is covered the same.
    region.coveredSides.resize(static_cast<std::size_t>(region.NS()) + 1);
    for (int j = 1; j <= region.NS(); ++j) {
        const int reference = region.referenceSide[Ix(j)];
        const std::size_t sidesOnLine = onLine[static_cast<std::size_t>(reference)].size();
        Region::CoveredSide& covered = region.coveredSides[static_cast<std::size_t>(j)];
        if (covered.onLine == sidesOnLine) {
            listing.Lines(covered.listed);
            continue;
        }
        covered = {};
        const FrameSide frame = SideFrame(region, j);
        std::vector<Stretch> segments;
        {
            for (const auto& [pp, i] : onLine[static_cast<std::size_t>(reference)]) {
                const ConvexPolygon& p = *pp;
                double s1 = AlongSide(frame, region.V(p.ring[i]));
                double s2 = AlongSide(frame, region.V(p.ring[i + 1]));
                if (s1 > s2)
                    std::swap(s1, s2);
                const bool seen = std::any_of(segments.begin(), segments.end(), [&](const Stretch& s) {
                    return std::abs(s.start - s1) <= 1e-9 && std::abs(s.end - s2) <= 1e-9;
                });
                if (seen)
                    continue;
                if (static_cast<int>(segments.size()) >= region.capacity.segments)
                    LimitStop(listing, "SEGMENTI DI RICOPRIMENTO", region.capacity.segments);
                segments.push_back({s1, s2});
            }
        }
        Listing lines;
        std::vector<Stretch> holes;
        try {
            holes = SegmentCoverage(segments, frame.length, region.capacity, lines);
        } catch (const RegionSkip&) {
            listing.Lines(lines.Text());
            throw;
        }
        auto listed = std::make_shared<const std::string>(lines.Text());
        listing.Lines(listed);
        if (holes.empty()) {
            covered = {sidesOnLine, std::move(listed)};
            continue;
        }
        holesFound += static_cast<int>(holes.size());
        int ndiv = 2;
        for (std::size_t h = 0; h < holes.size(); ++h) {
            const int holeNumber = static_cast<int>(h) + 1;
            bool placed = false;
            while (!placed) {
                bool repeated = false;
                for (int m = 1; m <= ndiv - 1; ++m) {
                    const double s = (holes[h].start * (ndiv - m) + holes[h].end * m) / ndiv;
                    const Vec2 candidate{frame.origin.x + s * frame.u.x + region.eps * frame.n.x,
                                         frame.origin.y + s * frame.u.y + region.eps * frame.n.y};
                    int repeat = 0;
                    for (int e = 1; e <= ne; ++e)
                        if (std::hypot(region.exploratory[Ix(e)].x - candidate.x,
                                       region.exploratory[Ix(e)].y - candidate.y) <= 1e-5)
                            repeat = e;
                    if (repeat > 0) {
                        listing.Line(" Buco #" + I(holeNumber, 5) + " Ripetuto p. espl. #" + I(repeat, 5));
                        repeated = true;
                        break;
                    }
                    if (ne + m > region.capacity.exploratory)
                        LimitStop(listing, "PUNTI ESPLORATIVI", region.capacity.exploratory);
                    if (static_cast<int>(region.exploratory.size()) < ne + m)
                        region.exploratory.resize(static_cast<std::size_t>(ne + m));
                    region.exploratory[Ix(ne + m)] = candidate;
                    listing.Line(" Lato #" + I(j, 5) + " **Nuovo p. espl #" + I(ne + m, 5) + " x,y=" +
                                 F(region.OnMap(candidate).x, 10, 3) + F(region.OnMap(candidate).y, 10, 3));
                }
                if (!repeated) {
                    ne += ndiv - 1;
                    placed = true;
                    continue;
                }
                ++ndiv;
                if (ndiv > Limits::kMaxie) {
                    listing.Line(" # p. espl. interni segm." + I(holeNumber, 5) +
                                 " > lim. maxie=" + I(Limits::kMaxie, 5) + " passa altro segm.");
                    break;
                }
            }
        }
    }
    region.exploratory.resize(static_cast<std::size_t>(ne));
    if (holesFound == 0) {
        listing.Line(" Non sono stati trovati buchi sul perimetro del poligono concavo");
        return 0;
    }
    listing.Line(" ** Trovati" + I(holesFound, 5) +
                 "buchi sul perimetro poligono concavo -> nuovi punti espl." + I(ne - lastPoint, 5));
    return ne - lastPoint;
}

// The distance of p from the part's boundary, negative when p lies outside the part.
double Clearance(const geometry::PolygonWithHoles& part, const geometry::Point2& p) {
    bool inside = false;
    double nearest = 1e300;
    const auto walk = [&](const geometry::Ring& r) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            const geometry::Point2& a = r[i];
            const geometry::Point2& b = r[(i + 1) % r.size()];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
            const double ux = b.x - a.x, uy = b.y - a.y, len2 = ux * ux + uy * uy;
            const double t = len2 > 0 ? std::clamp(((p.x - a.x) * ux + (p.y - a.y) * uy) / len2, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, std::hypot(a.x + t * ux - p.x, a.y + t * uy - p.y));
        }
    };
    walk(part.outer);
    for (const geometry::Ring& h : part.holes)
        walk(h);
    return inside ? nearest : -nearest;
}

// Points inside a part, farthest from its boundary first: the middles of its crossings by
// horizontal lines halfway between the heights of its corners.
std::vector<geometry::Point2> PointsInside(const geometry::PolygonWithHoles& part) {
    std::vector<double> heights;
    for (const geometry::Point2& q : part.outer)
        heights.push_back(q.y);
    for (const geometry::Ring& h : part.holes)
        for (const geometry::Point2& q : h)
            heights.push_back(q.y);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::vector<std::pair<double, geometry::Point2>> found;
    for (std::size_t k = 0; k + 1 < heights.size(); ++k) {
        const double y = (heights[k] + heights[k + 1]) / 2;
        std::vector<double> xs;
        const auto cross = [&](const geometry::Ring& r) {
            for (std::size_t i = 0; i < r.size(); ++i) {
                const geometry::Point2& a = r[i];
                const geometry::Point2& b = r[(i + 1) % r.size()];
                if ((a.y > y) != (b.y > y))
                    xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        };
        cross(part.outer);
        for (const geometry::Ring& h : part.holes)
            cross(h);
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const geometry::Point2 mid{(xs[i] + xs[i + 1]) / 2, y};
            const double clearance = Clearance(part, mid);
            if (clearance > 0)
                found.emplace_back(clearance, mid);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<geometry::Point2> points;
    for (const auto& f : found)
        points.push_back(f.second);
    return points;
}

// Exploratory points inside the parts of the region that no polygon covers and that the map's
// coordinates can show: one point inside each such part, largest first. Covering the contour does
// not always cover the inside (a cell enclosed by the pieces of its neighbours), and every part of
// the region must belong to some convex polygon. A point already tried is not tried again, so
// the search ends.
int FindUncoveredParts(Region& region, int lastPoint, Listing& listing) {
    geometry::PolygonSets ops(kCoverGrid);
    // Polygons are only added while the search runs: what is left shrinks by the new ones.
    std::vector<geometry::Ring> added;
    for (std::size_t k = region.leftKnown ? region.leftCount : 0; k < region.polygons.size(); ++k) {
        const ConvexPolygon& p = region.polygons[k];
        if (p.count < 1)
            continue;
        added.emplace_back();
        for (std::size_t i = 0; i + 1 < p.ring.size(); ++i)
            added.back().push_back({region.V(p.ring[i]).x, region.V(p.ring[i]).y});
    }
    if (!region.leftKnown) {
        // The region as read, not the contour whose joined sides cut the nodes that lay within
        // rounding of them: what a joined side cuts off and a thin gap beside it can add up to a
        // part the coordinates show.
        region.left = {{StartRing(region), {}}};
        region.leftMade = false;
        region.leftShows.clear();
    }
    // Only the parts that a new polygon's box reaches can shrink; the others stay as they are.
    struct Box {
        double lox = 1e300, hix = -1e300, loy = 1e300, hiy = -1e300;
        void Add(const geometry::Ring& r) {
            for (const geometry::Point2& p : r) {
                lox = std::min(lox, p.x);
                hix = std::max(hix, p.x);
                loy = std::min(loy, p.y);
                hiy = std::max(hiy, p.y);
            }
        }
        bool Meets(const Box& o) const { return lox <= o.hix && o.lox <= hix && loy <= o.hiy && o.loy <= hiy; }
    };
    std::vector<Box> boxes(added.size());
    for (std::size_t k = 0; k < added.size(); ++k)
        boxes[k].Add(added[k]);
    geometry::PolygonSet reached;
    geometry::PolygonSet kept;
    std::vector<signed char> keptShows;
    // A part kept from the last search had its inner point tried then: only the new parts can
    // give new points.
    const bool searchedBefore = region.leftKnown;
    for (std::size_t k = 0; k < region.left.size(); ++k) {
        geometry::PolygonWithHoles& part = region.left[k];
        Box box;
        box.Add(part.outer);
        if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Meets(box); })) {
            reached.push_back(std::move(part));
        } else {
            kept.push_back(std::move(part));
            keptShows.push_back(k < region.leftShows.size() ? region.leftShows[k] : -1);
        }
    }
    const std::size_t unchanged = searchedBefore ? kept.size() : 0;
    // What an overlay left is a valid set already: its parts are taken as they stand.
    const geometry::Operand leftIs = region.leftMade ? geometry::Operand::Made : geometry::Operand::Valid;
    if (!reached.empty()) {
        // The difference unites the new polygons on the grid first.
        geometry::PolygonSet cut;
        cut.reserve(added.size());
        for (geometry::Ring& r : added)
            cut.push_back({std::move(r), {}});
        geometry::PolygonSet shrunk = ops.Difference(reached, cut, leftIs);
        if (!ops.ok() && leftIs == geometry::Operand::Made)
            shrunk = ops.Difference(reached, cut, geometry::Operand::Any);
        kept.insert(kept.end(), std::make_move_iterator(shrunk.begin()), std::make_move_iterator(shrunk.end()));
        region.leftMade = true;
    }
    region.left = std::move(kept);
    keptShows.resize(region.left.size(), -1);
    region.leftShows = std::move(keptShows);
    region.leftCount = region.polygons.size();
    region.leftKnown = true;
    const geometry::Operand partIs = region.leftMade ? geometry::Operand::Made : geometry::Operand::Any;
    const geometry::Ring contour = ContourRing(region);
    // Which parts the coordinates can show, each found once while it stays; the new ones largest first.
    std::vector<std::pair<double, std::size_t>> fresh;
    bool anyShows = false;
    for (std::size_t k = 0; k < region.left.size(); ++k) {
        const double area = PartArea(region.left[k]);
        if (region.leftShows[k] < 0)
            region.leftShows[k] = PartShows(ops, region.left[k], area, partIs, &contour) ? 1 : 0;
        if (region.leftShows[k] == 1) {
            anyShows = true;
            if (k >= unchanged)
                fresh.emplace_back(area, k);
        }
    }
    std::stable_sort(fresh.begin(), fresh.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    const double uncovered = geometry::Area(region.left);
    region.uncovered = anyShows ? uncovered : 0;
    const auto onContourLine = [&](const geometry::Point2& p) {
        for (int i = 1; i <= region.NS(); ++i) {
            const SideLine& l = region.side[Ix(i)];
            if (std::abs(l.a * p.x + l.b * p.y - l.d) <= kCoordinateStep)
                return true;
        }
        return false;
    };
    int points = 0;
    const auto tried = [&](const geometry::Point2& p) {
        return std::any_of(region.exploratory.begin(), region.exploratory.end(),
                           [&](const Vec2& e) { return Near(e.x - p.x, e.y - p.y, kCoverGrid); });
    };
    // A point inside the part, not tried before; false when none is found.
    const auto pointIn = [&](const geometry::PolygonWithHoles& part, geometry::Operand is,
                             geometry::Point2& inside) {
        if (!ops.InteriorPoint(part, inside, is, kInnerPointPrecision))
            return false;
        // The centre of the largest inner circle is found to a fraction of the part's size only,
        // and inside the part as the polygon library holds it: a point on or beyond the part's
        // edges as given, or one tried before, gives way to another inside the part; so does one
        // on the line of a contour side (where a part spans that line, its polygon lies on one
        // side and can miss the point), when the part has a point off every such line.
        const bool unusable = Clearance(part, inside) <= 0 || tried(inside);
        if (unusable || onContourLine(inside)) {
            const std::vector<geometry::Point2> more = PointsInside(part);
            auto other = std::find_if(more.begin(), more.end(),
                                      [&](const geometry::Point2& p) { return !tried(p) && !onContourLine(p); });
            if (other == more.end() && unusable)
                other = std::find_if(more.begin(), more.end(), [&](const geometry::Point2& p) { return !tried(p); });
            if (other != more.end())
                inside = *other;
            else if (unusable)
                return false;
        }
        return true;
    };
    for (const auto& [freshArea, freshPart] : fresh) {
        geometry::Point2 inside;
        if (!pointIn(region.left[freshPart], partIs, inside))
            continue;
        if (!region.asRead.empty()) {
            // A polygon grows only inside the contour: a point beyond a joined side gives way to
            // one in the part's largest piece inside the contour (none: the part stays, reported).
            const geometry::PolygonWithHoles contour{ContourRing(region), {}};
            if (Clearance(contour, inside) <= 0) {
                const geometry::PolygonSet within = ops.Intersection({region.left[freshPart]}, {contour});
                const auto largest = std::max_element(within.begin(), within.end(), [](const auto& x, const auto& y) {
                    return PartArea(x) < PartArea(y);
                });
                if (largest == within.end() || !pointIn(*largest, geometry::Operand::Made, inside))
                    continue;
            }
        }
        const Vec2 point{inside.x, inside.y};
        if (lastPoint + points + 1 > region.capacity.exploratory)
            LimitStop(listing, "PUNTI ESPLORATIVI", region.capacity.exploratory);
        region.exploratory.push_back(point);
        ++points;
        listing.Line(" Area non coperta=" + F(uncovered, 12, 4) + " -> nuovo p. espl. interno #" +
                     I(lastPoint + points, 5) + " x,y=" + F(region.OnMap(point).x, 10, 3) +
                     F(region.OnMap(point).y, 10, 3));
    }
    return points;
}

void ListPolygons(const Region& region, Listing& listing) {
    listing.Line(" Lista dei" + I(static_cast<long long>(region.polygons.size()), 4) + " poligoni convessi");
    for (std::size_t k = 0; k < region.polygons.size(); ++k) {
        const ConvexPolygon& p = region.polygons[k];
        listing.Line("Polig. #" + I(static_cast<long long>(k) + 1, 4) + " di" + I(p.count, 4) +
                     " nodi di numeri:");
        listing.IntegerRows(p.ring, 4, 15);
    }
}

// True when the points lie on one line (an intersection that only touches).
bool Collinear(const std::vector<LocalVertex>& local) {
    std::size_t far = 0;
    double best = -1;
    for (std::size_t i = 1; i < local.size(); ++i) {
        const double dist = std::hypot(local[i].x - local[0].x, local[i].y - local[0].y);
        if (dist > best) {
            best = dist;
            far = i;
        }
    }
    if (best <= kHalfPlaneTolerance)
        return true;
    const double ux = (local[far].x - local[0].x) / best;
    const double uy = (local[far].y - local[0].y) / best;
    for (const LocalVertex& v : local)
        if (std::abs((v.x - local[0].x) * uy - (v.y - local[0].y) * ux) > kHalfPlaneTolerance)
            return false;
    return true;
}

std::vector<int> GroupParallelSides(const std::vector<SideLine>& lines) {
    std::vector<int> family(lines.size(), 0);
    int counter = 0;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (family[j] != 0)
            continue;
        family[j] = ++counter;
        for (std::size_t k = j + 1; k < lines.size(); ++k) {
            if (family[k] != 0)
                continue;
            // Parallel or opposite, across the wrap at 0 as well. The angle allowance only
            // absorbs rounding: sides a few degrees apart do cross, and their crossing is a
            // vertex of the overlap.
            // The remainder of a half turn, by a subtraction where that is exact (as fmod is).
            const double turn = std::abs(lines[k].alfa - lines[j].alfa);
            const double diff = turn < kPi ? turn : (turn < 2 * kPi ? turn - kPi : std::fmod(turn, kPi));
            if (diff < kParallelAngle || kPi - diff < kParallelAngle)
                family[k] = family[j];
        }
    }
    return family;
}

void RemovePolygons(Region& region, int n0) {
    for (int r : region.removal)
        region.polygons[Ix(r)].count = -std::abs(region.polygons[Ix(r)].count);
    std::vector<ConvexPolygon> kept;
    for (int k = 0; k < n0; ++k)
        if (region.polygons[static_cast<std::size_t>(k)].count >= 0)
            kept.push_back(region.polygons[static_cast<std::size_t>(k)]);
    region.polygons = std::move(kept);
}

// The area of a convex polygon that convex polygons leave outside them: the polygon is cut by the
// sides of each in turn, the pieces beyond a side kept, what lies inside all of them dropped.
// Corners counter-clockwise.
double AreaOutsideConvex(const geometry::Ring& polygon, const std::vector<geometry::Ring>& holders) {
    const auto clip = [](const geometry::Ring& poly, const geometry::Point2& a, const geometry::Point2& b,
                         double sign) {
        geometry::Ring out;
        const auto side = [&](const geometry::Point2& q) {
            return sign * ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x));
        };
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const geometry::Point2& p = poly[i];
            const geometry::Point2& q = poly[(i + 1) % poly.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0)
                out.push_back(p);
            if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
                const double t = sp / (sp - sq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        return out;
    };
    std::vector<geometry::Ring> pieces{polygon};
    for (const geometry::Ring& h : holders) {
        std::vector<geometry::Ring> next;
        for (geometry::Ring rest : pieces) {
            for (std::size_t i = 0; i < h.size() && rest.size() >= 3; ++i) {
                const geometry::Point2& a = h[i];
                const geometry::Point2& b = h[(i + 1) % h.size()];
                geometry::Ring beyond = clip(rest, a, b, -1.0);
                if (beyond.size() >= 3 && std::fabs(geometry::RingArea(beyond)) > 0)
                    next.push_back(std::move(beyond));
                rest = clip(rest, a, b, 1.0);
            }
        }
        pieces = std::move(next);
    }
    double area = 0;
    for (const geometry::Ring& r : pieces)
        area += std::fabs(geometry::RingArea(r));
    return area;
}

void VERINTSZ(Region& region, Listing& listing) {
    listing.Line(" ***************** VERINTSZ *****************");
    for (int pass = 1; pass <= 2; ++pass) {
        const int n0 = static_cast<int>(region.polygons.size());
        region.removal.clear();
        std::vector<std::vector<int>> coverers; // per polygon of the removal list: those that hold it
        // Polygons whose boxes lie apart have no point in common, however near the tolerances
        // let a corner reach: the pair is passed over unlisted, as one without a vertex.
        std::vector<std::array<double, 4>> box;
        for (int k = 1; k <= n0; ++k) {
            std::array<double, 4> b{1e300, -1e300, 1e300, -1e300};
            for (int v : region.polygons[Ix(k)].ring) {
                b[0] = std::min(b[0], region.V(v).x);
                b[1] = std::max(b[1], region.V(v).x);
                b[2] = std::min(b[2], region.V(v).y);
                b[3] = std::max(b[3], region.V(v).y);
            }
            box.push_back(b);
        }
        const PolygonsByVertex byVertex(region.polygons, n0);
        // Each polygon's side lines, made once for all its pairs, and the intersection of its
        // half-planes widened (to be clipped by those of the other polygon of a pair).
        std::vector<std::vector<SideLine>> sideLines(static_cast<std::size_t>(n0));
        struct WidenedPolygon {
            Widened reach = Widened::Open;
            std::vector<WidenedCorner> poly;
            double scale = 0;
        };
        std::vector<WidenedPolygon> widenedOf(static_cast<std::size_t>(n0));
        for (int k = 1; k <= n0; ++k) {
            const std::vector<int>& ring = region.polygons[Ix(k)].ring;
            for (std::size_t i = 0; i + 1 < ring.size(); ++i)
                sideLines[Ix(k)].push_back(MakeSideLine(region.V(ring[i]), region.V(ring[i + 1])));
            SideTable own;
            own.line = sideLines[Ix(k)];
            std::vector<int> lines(own.line.size());
            for (std::size_t i = 0; i < lines.size(); ++i)
                lines[i] = static_cast<int>(i) + 1;
            Box2 b;
            b.Add(box[Ix(k)][0], box[Ix(k)][2]);
            b.Add(box[Ix(k)][1], box[Ix(k)][3]);
            WidenedPolygon& w = widenedOf[Ix(k)];
            w.reach = WidenedIntersection(own, lines, b, w.poly, w.scale);
        }
        constexpr double kApart = 0.05;
        for (int k1 = 1; k1 <= n0; ++k1) {
            for (int k2 = k1 + 1; k2 <= n0; ++k2) {
                const auto& b1 = box[Ix(k1)];
                const auto& b2 = box[Ix(k2)];
                if (b1[0] > b2[1] + kApart || b2[0] > b1[1] + kApart || b1[2] > b2[3] + kApart ||
                    b2[2] > b1[3] + kApart)
                    continue;
                SideTable table;
                for (int k : {k1, k2})
                    table.line.insert(table.line.end(), sideLines[Ix(k)].begin(), sideLines[Ix(k)].end());
                const int nl = static_cast<int>(table.line.size());
                if (nl > region.capacity.polygonTable)
                    LimitStop(listing, "LATI DI DUE POLIGONI", region.capacity.polygonTable);
                std::vector<int> all(static_cast<std::size_t>(nl));
                for (int i = 0; i < nl; ++i)
                    all[static_cast<std::size_t>(i)] = i + 1;
                Box2 both;
                for (const auto* b : {&b1, &b2}) {
                    both.Add((*b)[0], (*b)[2]);
                    both.Add((*b)[1], (*b)[3]);
                }
                // No point within the tolerance of both polygons' half-planes: no vertex of an overlap.
                std::vector<WidenedCorner> widened;
                double scale = 0;
                Widened reach = Widened::Open;
                const WidenedPolygon& w1 = widenedOf[Ix(k1)];
                const WidenedPolygon& w2 = widenedOf[Ix(k2)];
                if (w1.reach == Widened::Bounded && w2.reach == Widened::Bounded) {
                    widened = w1.poly;
                    scale = std::max(w1.scale, w2.scale);
                    const std::vector<int> second(all.begin() + static_cast<std::ptrdiff_t>(sideLines[Ix(k1)].size()),
                                                  all.end());
                    reach = ClipWidened(table, second, widened, scale);
                } else {
                    reach = WidenedIntersection(table, all, both, widened, scale);
                }
                if (reach == Widened::Empty)
                    continue;
                table.family = GroupParallelSides(table.line);
                table.reference.assign(table.line.size(), 0);
                for (int i = 0; i < nl; ++i)
                    for (int j = i; j < nl; ++j)
                        if (table.reference[Ix(j + 1)] == 0 &&
                            table.family[Ix(j + 1)] == table.family[Ix(i + 1)] &&
                            SameSideLine(table.line[Ix(i + 1)], table.line[Ix(j + 1)], region.sameVertex))
                            table.reference[Ix(j + 1)] = i + 1;
                const std::vector<LocalVertex> local =
                    HalfPlaneVertices(table, all, CornerPairsOf(table, all, reach, widened, scale), region.capacity,
                                      region.sameVertex, listing);
                // Polygons that do not meet, or only touch at a point or along a side, do not overlap.
                if (local.size() < 3 || Collinear(local))
                    continue;
                const std::vector<int> numbers = AddVertices(region, local, listing);
                std::vector<int> ring = ORDV(region, local, numbers, listing);
                if (ring.size() < 4)
                    continue;
                const int same = byVertex.Find(region.polygons, ring, listing);
                if (same > 0) {
                    const auto at = static_cast<std::size_t>(
                        std::find(region.removal.begin(), region.removal.end(), same) - region.removal.begin());
                    if (at == region.removal.size()) {
                        region.removal.push_back(same);
                        coverers.emplace_back();
                    }
                    for (int k : {k1, k2})
                        if (k != same)
                            coverers[at].push_back(k);
                } else if (pass == 2) {
                    const int count = -static_cast<int>(ring.size());
                    StorePolygon(region, std::move(ring), count, listing);
                }
            }
        }
        if (pass == 1) {
            // A polygon goes only while one that holds it stays: near-duplicates, each found to
            // be the overlap of the others, would otherwise all go, and their rock with them.
            // "Equal to an overlap" merges corners up to the vertex distance, so a polygon can stick
            // out of those that hold it by a strip that wide (often one grown for an uncovered part):
            // it goes only when the polygons that stay cover it, but for what the coordinates
            // cannot show, together with what earlier removals left.
            geometry::PolygonSets ops(kCoverGrid);
            const auto ringOf = [&](int k) {
                geometry::Ring ring;
                const std::vector<int>& r = region.polygons[Ix(k)].ring;
                for (std::size_t i = 0; i + 1 < r.size(); ++i)
                    ring.push_back({region.V(r[i]).x, region.V(r[i]).y});
                return ring;
            };
            const auto meets = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
                return a[0] <= b[1] && b[0] <= a[1] && a[2] <= b[3] && b[2] <= a[3];
            };
            const auto boxOf = [](const geometry::Ring& r) {
                std::array<double, 4> b{1e300, -1e300, 1e300, -1e300};
                for (const geometry::Point2& p : r) {
                    b[0] = std::min(b[0], p.x);
                    b[1] = std::max(b[1], p.x);
                    b[2] = std::min(b[2], p.y);
                    b[3] = std::max(b[3], p.y);
                }
                return b;
            };
            geometry::PolygonSet lost; // what the removals so far left uncovered (none of it shows)
            std::vector<int> removed;
            for (std::size_t i = 0; i < region.removal.size(); ++i) {
                const int candidate = region.removal[i];
                const auto stays = [&](int k) {
                    return k != candidate && std::find(removed.begin(), removed.end(), k) == removed.end();
                };
                if (!std::any_of(coverers[i].begin(), coverers[i].end(), stays))
                    continue;
                // Inside one polygon that stays, corner by corner: nothing of it is lost.
                const auto holds = [&](int k) {
                    const std::vector<int>& outer = region.polygons[Ix(k)].ring;
                    for (int v : region.polygons[Ix(candidate)].ring)
                        for (std::size_t m = 0; m + 1 < outer.size(); ++m) {
                            const Vec2& a = region.V(outer[m]);
                            const Vec2& b = region.V(outer[m + 1]);
                            const Vec2& q = region.V(v);
                            if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) < 0)
                                return false;
                        }
                    return true;
                };
                if (std::any_of(coverers[i].begin(), coverers[i].end(), [&](int k) { return stays(k) && holds(k); })) {
                    removed.push_back(candidate);
                    continue;
                }
                std::array<double, 4> reach = box[Ix(candidate)];
                geometry::PolygonSet mine{{ringOf(candidate), {}}};
                geometry::PolygonSet others;
                for (geometry::PolygonWithHoles& part : lost) {
                    if (meets(boxOf(part.outer), reach))
                        mine.push_back(std::move(part));
                    else
                        others.push_back(std::move(part));
                }
                for (std::size_t m = 1; m < mine.size(); ++m) {
                    const std::array<double, 4> b = boxOf(mine[m].outer);
                    reach = {std::min(reach[0], b[0]), std::max(reach[1], b[1]), std::min(reach[2], b[2]),
                             std::max(reach[3], b[3])};
                }
                // What the search left uncovered beside it: a part the removal leaves joins it.
                geometry::PolygonSet beside;
                for (const geometry::PolygonWithHoles& part : region.left)
                    if (meets(boxOf(part.outer), reach))
                        beside.push_back(part);
                // Mostly the polygons that hold it together cover it: nothing is left, and the
                // staying polygons around need no overlay.
                geometry::PolygonSet left;
                if (mine.size() == 1) {
                    std::vector<geometry::Ring> holders;
                    for (int k : coverers[i])
                        if (stays(k))
                            holders.push_back(ringOf(k));
                    // Less than a circle one coordinate step across left outside them, with no
                    // uncovered part beside it, can show nowhere (no part of it holds the circle
                    // or is a step wide on average): no overlay.
                    if (beside.empty() &&
                        AreaOutsideConvex(mine.front().outer, holders) < kPi * kCoordinateStep * kCoordinateStep / 4) {
                        removed.push_back(candidate);
                        lost = std::move(others);
                        continue;
                    }
                    geometry::PolygonSet held;
                    for (geometry::Ring& r : holders)
                        held.push_back({std::move(r), {}});
                    left = ops.Difference(mine, held);
                }
                if (mine.size() > 1 || !ops.ok() || !left.empty()) {
                    geometry::PolygonSet cut;
                    for (int k = 1; k <= n0; ++k)
                        if (stays(k) && meets(box[Ix(k)], reach))
                            cut.push_back({ringOf(k), {}});
                    left = ops.Difference(mine, cut);
                }
                const auto anyShows = [&](const geometry::PolygonSet& parts, geometry::Operand is) {
                    return std::any_of(parts.begin(), parts.end(),
                                       [&](const auto& part) { return PartShows(ops, part, PartArea(part), is); });
                };
                bool shows = !ops.ok() || anyShows(left, geometry::Operand::Made);
                if (!shows && !left.empty() && !beside.empty()) {
                    const geometry::PolygonSet joined = ops.Union(left, beside);
                    shows = !ops.ok() || anyShows(joined, geometry::Operand::Made);
                }
                if (shows) {
                    // It stays; what earlier removals left is kept as it was.
                    mine.erase(mine.begin());
                    others.insert(others.end(), std::make_move_iterator(mine.begin()),
                                  std::make_move_iterator(mine.end()));
                    lost = std::move(others);
                    continue;
                }
                others.insert(others.end(), std::make_move_iterator(left.begin()), std::make_move_iterator(left.end()));
                lost = std::move(others);
                removed.push_back(candidate);
            }
            region.removalLeft += geometry::Area(lost);
            region.removal = std::move(removed);
        }
        if (pass == 1 && !region.removal.empty()) {
            listing.Line(" Lista dei" + I(static_cast<long long>(region.removal.size()), 4) +
                         " polig. da rimuovere");
            listing.IntegerRows(region.removal, 4, 16);
            RemovePolygons(region, n0);
        }
    }
}

} // namespace

void AssignConcaveSides(Region& region, Listing& listing) {
    std::string line;
    std::vector<std::size_t> unassigned;
    for (std::size_t k = 0; k < region.polygons.size(); ++k) {
        ConvexPolygon& p = region.polygons[k];
        if (p.count <= 0)
            continue;
        const int polygonNumber = static_cast<int>(k) + 1;
        // A polygon keeps its ring and the contour its side lines while the region is worked
        // on: sides found once stand, and so do their lines.
        const bool known = p.sides.size() + 1 == p.ring.size() &&
                           std::find(p.sides.begin(), p.sides.end(), 0) == p.sides.end();
        if (known && p.listedAs == polygonNumber) {
            listing.Lines(p.sidesListed);
            continue;
        }
        Listing lines;
        lines.IntegerRows(p.ring, 3, 15, " # pol.,# vert., nomi vert." + I(polygonNumber, 5) + I(p.count, 3));
        if (!known)
            p.sides.assign(p.ring.size() - 1, 0);
        bool complete = true;
        for (std::size_t i = 0; i + 1 < p.ring.size(); ++i) {
            if (!known) {
                const int found = ContourSideOf(region, region.V(p.ring[i]), region.V(p.ring[i + 1]));
                if (found == 0) {
                    // A side on no contour line bounds no block: the polygon is left out, and the
                    // search for uncovered parts covers its place with others.
                    lines.Line(" lato" + I(static_cast<long long>(i) + 1, 5) + " pol. convesso" +
                               I(polygonNumber, 5) + " non aggiudicato lati pol. concavo: poligono tolto");
                    unassigned.push_back(k);
                    complete = false;
                    break;
                }
                p.sides[i] = found;
            }
            line.assign(" Polig. conv=");
            line += I(polygonNumber, 5);
            line += " lato #";
            line += I(static_cast<long long>(i) + 1, 5);
            line += " lato pol. conc. corr. #";
            line += I(p.sides[i], 5);
            lines.Line(line);
        }
        auto text = std::make_shared<const std::string>(lines.Text());
        listing.Lines(text);
        if (complete) {
            p.sidesListed = std::move(text);
            p.listedAs = polygonNumber;
        }
    }
    for (auto k = unassigned.rbegin(); k != unassigned.rend(); ++k)
        region.polygons.erase(region.polygons.begin() + static_cast<std::ptrdiff_t>(*k));
    if (!unassigned.empty()) {
        region.leftKnown = false;
        region.coveredSides.clear();
    }
}

namespace {

geometry::Ring ContourRing(const Region& region) {
    geometry::Ring contour;
    for (int i = 1; i <= region.NS(); ++i) {
        const Vec2& v = region.V(region.contourOrder[Ix(i)]);
        contour.push_back({v.x, v.y});
    }
    return contour;
}

// The region as read when sides were joined (what the search starts from), else its contour.
geometry::Ring StartRing(const Region& region) {
    if (region.asRead.empty())
        return ContourRing(region);
    geometry::Ring whole;
    for (const Vec2& v : region.asRead)
        whole.push_back({v.x, v.y});
    return whole;
}

double PartArea(const geometry::PolygonWithHoles& part) {
    double area = 0.0;
    area += std::fabs(geometry::RingArea(part.outer));
    for (const geometry::Ring& h : part.holes)
        area -= std::fabs(geometry::RingArea(h));
    return area;
}

// A part narrower on average than one step of the coordinates (twice its area over its perimeter)
// is rounding of the map, not rock left out, unless somewhere it is wider than two steps (rounding
// moves a line by less): a wide spot joined to a long hair along a side. Within `contour`, when
// given (the contour the pieces are made in; beyond it lies only what joined sides cut off, within
// rounding of them), a part wider than one step shows too: a strip between a piece and a side that
// turns by a fraction of a millimetre is thin on average but wider than rounding leaves.
bool PartShows(geometry::PolygonSets& ops, const geometry::PolygonWithHoles& part, double area,
               geometry::Operand is, const geometry::Ring* contour) {
    const auto perimeter = [](const geometry::Ring& r) {
        double sum = 0;
        for (std::size_t i = 0; i < r.size(); ++i)
            sum += std::hypot(r[(i + 1) % r.size()].x - r[i].x, r[(i + 1) % r.size()].y - r[i].y);
        return sum;
    };
    double around = perimeter(part.outer);
    for (const geometry::Ring& h : part.holes)
        around += perimeter(h);
    // A part of less area than the circle cannot hold it.
    if (2 * area > kCoordinateStep * around ||
        (area >= kPi * kCoordinateStep * kCoordinateStep && ops.HoldsCircle(part, kCoordinateStep, is)))
        return true;
    // A part that nowhere holds the smaller circle holds it nowhere within the contour either.
    if (contour == nullptr || area < kPi * kCoordinateStep * kCoordinateStep / 4 ||
        !ops.HoldsCircle(part, kCoordinateStep / 2, is))
        return false;
    const geometry::PolygonSet inside = ops.Intersection({part}, {{*contour, {}}});
    return std::any_of(inside.begin(), inside.end(), [&](const geometry::PolygonWithHoles& p) {
        return geometry::Area({p}) >= kPi * kCoordinateStep * kCoordinateStep / 4 &&
               ops.HoldsCircle(p, kCoordinateStep / 2, geometry::Operand::Made);
    });
}

Coverage CoverageOfLeft(geometry::PolygonSets& ops, geometry::PolygonSet left, double unionArea) {
    Coverage c;
    c.unionArea = unionArea;
    c.uncovered = geometry::Area(left);
    // Each part's area once (as the area of a set of that part alone), then largest first.
    std::vector<std::pair<double, std::size_t>> visible;
    for (std::size_t k = 0; k < left.size(); ++k) {
        const double area = PartArea(left[k]);
        if (PartShows(ops, left[k], area, geometry::Operand::Any))
            visible.emplace_back(area, k);
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    c.visibleParts.reserve(visible.size());
    for (const auto& [area, k] : visible)
        c.visibleParts.push_back(std::move(left[k]));
    return c;
}

} // namespace

namespace {

// The union of the kept polygons (positive count, not in the removal list).
geometry::PolygonSet KeptUnion(const Region& region, geometry::PolygonSets& ops) {
    std::vector<geometry::Ring> pieces;
    for (std::size_t k = 0; k < region.polygons.size(); ++k) {
        const ConvexPolygon& p = region.polygons[k];
        if (p.count < 1 || std::find(region.removal.begin(), region.removal.end(), static_cast<int>(k) + 1) !=
                               region.removal.end())
            continue;
        geometry::Ring ring;
        for (std::size_t i = 0; i + 1 < p.ring.size(); ++i)
            ring.push_back({region.V(p.ring[i]).x, region.V(p.ring[i]).y});
        pieces.push_back(std::move(ring));
    }
    return ops.UnionOfRings(pieces);
}

} // namespace

Coverage RegionCoverage(const Region& region, geometry::PolygonSets& ops) {
    const geometry::PolygonSet covered = KeptUnion(region, ops);
    return CoverageOfLeft(ops, ops.Difference({{ContourRing(region), {}}}, covered), geometry::Area(covered));
}

void DecomposeRegion(Region& region, Listing& listing) {
    const int ns = region.NS();
    region.exploratory.clear();
    region.polygons.clear();
    region.removal.clear();
    region.removalLeft = 0;
    region.coveredSides.clear();
    if (ns > region.capacity.exploratory)
        LimitStop(listing, "PUNTI ESPLORATIVI", region.capacity.exploratory);
    for (int i = 1; i <= ns; ++i) {
        const Vec2& p1 = region.V(region.contourOrder[Ix(i)]);
        const Vec2& p2 = region.V(region.contourOrder[Ix(i) + 1]);
        const SideLine& l = region.side[Ix(i)];
        region.exploratory.push_back(
            {l.a * region.eps + (p1.x + p2.x) / 2, l.b * region.eps + (p1.y + p2.y) / 2});
    }
    int first = 1;
    int last = ns;
    region.uncovered = 0;
    region.leftKnown = false;
    bool insidePoints = false; // the points of this round lie in uncovered parts
    while (true) {
        for (int k = first; k <= last; ++k) {
            const Vec2 point = region.exploratory[Ix(k)];
            listing.Line(" Punto esplorativo #, x,y=" + I(k, 4) + F(region.OnMap(point).x, 10, 4) +
                         F(region.OnMap(point).y, 10, 4));
            std::vector<int> ring = ConvexFromPoint(region, point, listing);
            const auto isNewRing = [&](const std::vector<int>& r) {
                return r.size() >= 4 &&
                       (region.polygons.empty() ||
                        FindSamePolygon(region.polygons, static_cast<int>(region.polygons.size()), r, listing) == 0);
            };
            // The polygon reaches its point (strictly inside the counter-clockwise ring) and
            // every side of it lies on a contour line (else the side assignment takes it out).
            const auto reaches = [&](const std::vector<int>& r) {
                for (std::size_t i = 0; i + 1 < r.size(); ++i) {
                    const Vec2& a = region.V(r[i]);
                    const Vec2& b = region.V(r[i + 1]);
                    if ((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x) <= 0 ||
                        ContourSideOf(region, a, b) == 0)
                        return false;
                }
                return true;
            };
            bool isNew = isNewRing(ring);
            if (insidePoints && (!isNew || !reaches(ring))) {
                // A point of an uncovered part whose polygon is one found before, misses the
                // point, or whose corners merged into fewer than three: its corners, moved onto
                // vertices up to the merge distance away, left a strip of the part outside it, or
                // joined across two lines into a side on neither. The polygon again, with its own
                // corners, reaches the strip.
                ring = ConvexFromPoint(region, point, listing, true);
                isNew = isNewRing(ring);
            }
            if (!isNew) {
                listing.Line(" Punto esplorativo " + I(k, 4));
                listing.Line(" non forma poligono");
                continue;
            }
            const int nv = static_cast<int>(ring.size());
            listing.Line(" poligono convesso n." + I(static_cast<long long>(region.polygons.size()) + 1, 5) +
                         " # vertici=" + I(nv, 5));
            listing.IntegerRows(ring, 4, 19);
            StorePolygon(region, std::move(ring), nv, listing);
        }
        int added = FindPerimeterHoles(region, last, listing);
        insidePoints = added == 0;
        if (added == 0)
            added = FindUncoveredParts(region, last, listing);
        if (added == 0)
            break;
        first = last + 1;
        last += added;
    }
    // What the search left of the region, when it is known for the polygons as they stand: the
    // region less it is the union of the pieces, which the removal below keeps (a polygon goes only
    // while one holding it stays).
    const bool leftCurrent = region.leftKnown && region.leftCount == region.polygons.size();
    const double leftArea = leftCurrent ? geometry::Area(region.left) : 0.0;
    if (region.uncovered > 0)
        listing.Line(
            " Area della regione senza poligoni convessi (e senza blocchi)=" + F(region.uncovered, 16, 6) +
            " : nessun altro punto interno forma un poligono nella regione" + I(region.number, 5));

    listing.Line(" # vert. origin.    x           y");
    for (int i = 1; i <= ns; ++i) {
        const int v = region.contourOrder[Ix(i)];
        listing.Line(I(v, 5) + F(region.OnMap(region.V(v)).x, 12, 5) + F(region.OnMap(region.V(v)).y, 12, 5));
    }
    const auto listAdded = [&] {
        if (static_cast<int>(region.vertex.size()) > region.np) {
            listing.Line(" # vert. nuovo      x           y");
            for (int v = region.np + 1; v <= static_cast<int>(region.vertex.size()); ++v)
                listing.Line(I(v, 5) + F(region.OnMap(region.V(v)).x, 12, 5) +
                             F(region.OnMap(region.V(v)).y, 12, 5));
        }
    };
    listAdded();
    ListPolygons(region, listing);
    // Fewer polygons than the concave vertices suggest can still cover the region (a plus is
    // covered by four): the count is listed and the region goes on, its cover checked by area.
    if (static_cast<int>(region.polygons.size()) < region.npol)
        listing.Line(" Trovati NUMPOL=" + I(static_cast<long long>(region.polygons.size()), 5) +
                     " poligoni convessi < NPOL=" + I(region.npol, 5) + " : il calcolo prosegue");

    VERINTSZ(region, listing);
    ListPolygons(region, listing);
    int nunion = 0;
    for (std::size_t k = 0; k < region.polygons.size(); ++k)
        if (region.polygons[k].count >= 1 && std::find(region.removal.begin(), region.removal.end(),
                                                       static_cast<int>(k) + 1) == region.removal.end())
            ++nunion;
    if (nunion == region.npol)
        listing.Line(" # poligoni convessi Unione coincide con i " + I(region.npol, 4) +
                     " # da vertici concavi");
    else if (nunion > region.npol)
        listing.Line(" # poligoni convessi Unione =" + I(nunion, 4) + " supera i " + I(region.npol, 4) +
                     " # da vertici concavi");
    else
        listing.Line(" # poligoni convessi Unione =" + I(nunion, 4) + " inferiore ai " + I(region.npol, 4) +
                     " # da vertici concavi");
    if (leftCurrent) {
        region.unionArea = geometry::Area({{StartRing(region), {}}}) - leftArea - region.removalLeft;
    } else {
        geometry::PolygonSets ops(kCoverGrid);
        region.unionArea = geometry::Area(KeptUnion(region, ops));
    }
    listing.Line(" Area poligono concavo (Unione)=" + F(region.unionArea, 12, 4));
    listing.Line(" area poligono (percorrenza contorno)=" + F(region.area, 12, 4));
}

} // namespace orvelt::regsplit
