#include "engines/regsplit/blocks.h"

#include "base/fixedcol.h"
#include "base/textfile.h"
#include "blocks/geometry/convexblocksfile.h"
#include "blocks/geometry/unionfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace orvelt::regsplit {

namespace {

constexpr double kDegrad = std::numbers::pi / 180.0;
// The step of the last decimal the convex blocks file writes a corner with.
constexpr double kFileCornerStep = 1e-8;

std::size_t Ix(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

Vec3 Sub(const Vec3& p, const Vec3& q) {
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}
Vec3 Cross(const Vec3& p, const Vec3& q) {
    return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}
double Dot(const Vec3& p, const Vec3& q) {
    return p.x * q.x + p.y * q.y + p.z * q.z;
}
double Norm(const Vec3& p) {
    return std::sqrt(Dot(p, p));
}

double Determinant3(double a1, double b1, double c1, double a2, double b2, double c2, double a3, double b3,
                    double c3) {
    return a1 * (b2 * c3 - b3 * c2) - b1 * (a2 * c3 - a3 * c2) + c1 * (a2 * b3 - a3 * b2);
}

bool Solve3Planes(const BlockPlane& p, const BlockPlane& q, const BlockPlane& r, Vec3& out) {
    const double det = Determinant3(p.a, p.b, p.c, q.a, q.b, q.c, r.a, r.b, r.c);
    if (std::abs(det) < 1e-30)
        return false;
    out.x = Determinant3(p.d, p.b, p.c, q.d, q.b, q.c, r.d, r.b, r.c) / det;
    out.y = Determinant3(p.a, p.d, p.c, q.a, q.d, q.c, r.a, r.d, r.c) / det;
    out.z = Determinant3(p.a, p.b, p.d, q.a, q.b, q.d, r.a, r.b, r.d) / det;
    return true;
}

// The half-space test of the block former: up to 1e-9 on the wrong side still passes.
bool Passes(const BlockPlane& p, const Vec3& v) {
    const double s = p.is;
    const double value = p.a * v.x + p.b * v.y + p.c * v.z - (p.d - s * 1e-9);
    return s > 0 ? value >= 0 : value <= 0;
}

Vec3 Outward(const BlockPlane& p) {
    return {-p.is * p.a, -p.is * p.b, -p.is * p.c};
}

[[noreturn]] void LimitStop(Listing& listing, std::string_view what, int limit) {
    SkipRegion(listing, std::string(" SUPERATO N. MAX ") + std::string(what) + "=" + I(limit, 6));
}

struct BlockVertex {
    Vec3 p;
    std::vector<int> planes;
};

// Distance within which two block corners are one: a micrometre, less on a region under a metre
// across.
double SameCorner(const Region& region) {
    return 1e-6 * std::min(1.0, region.size);
}

// The vertices of a list by cells twice the distance `within` wide: the first vertex within that
// distance of a point lies in the point's cell or in one around it. Vertices are only appended.
class NearVertices {
public:
    explicit NearVertices(double within) : within_(within), cell_(2 * within) {}
    // Takes in the vertices appended to the list since the last call.
    void Update(const std::vector<BlockVertex>& vertices) {
        for (; count_ < vertices.size(); ++count_) {
            long long key = 0;
            if (Key(vertices[count_].p, 0, 0, 0, key))
                cells_[key].push_back(count_);
            else
                far_.push_back(count_);
        }
    }
    // Index of the first vertex within the distance of p, or -1.
    int First(const std::vector<BlockVertex>& vertices, const Vec3& p) const {
        std::size_t found = vertices.size();
        const auto consider = [&](std::size_t v) {
            if (v < found && Norm(Sub(vertices[v].p, p)) <= within_)
                found = v;
        };
        long long key = 0;
        if (!(within_ > 0) || !Key(p, 0, 0, 0, key)) {
            for (std::size_t v = 0; v < count_; ++v)
                consider(v);
        } else {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz)
                        if (Key(p, dx, dy, dz, key))
                            if (const auto it = cells_.find(key); it != cells_.end())
                                for (std::size_t v : it->second)
                                    consider(v);
            for (std::size_t v : far_)
                consider(v);
        }
        return found < vertices.size() ? static_cast<int>(found) : -1;
    }

private:
    // The key of the cell of p moved by (dx, dy, dz) cells; false where cells cannot number it.
    bool Key(const Vec3& p, int dx, int dy, int dz, long long& key) const {
        const double c[3] = {std::floor(p.x / cell_), std::floor(p.y / cell_), std::floor(p.z / cell_)};
        for (double v : c)
            if (!(std::abs(v) < 1e15))
                return false;
        const auto mix = [](double v, int d) { return static_cast<unsigned long long>(static_cast<long long>(v) + d); };
        key = static_cast<long long>(mix(c[0], dx) * 73856093ULL ^ mix(c[1], dy) * 19349663ULL ^
                                     mix(c[2], dz) * 83492791ULL);
        return true;
    }
    double within_;
    double cell_;
    std::size_t count_ = 0;
    std::unordered_map<long long, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> far_; // vertices no cell numbers
};

// Lists of values by key, each in the order appended: a table of open addressing, cheap to look
// up where most keys are absent. Entries are numbered as they are appended.
class KeyedLists {
public:
    // First entry of the key's list, or -1.
    int First(long long key) const {
        if (slots_.empty())
            return -1;
        for (std::size_t s = Home(key);; s = (s + 1) & mask_) {
            const Slot& slot = slots_[s];
            if (slot.first < 0)
                return -1;
            if (slot.key == key)
                return slot.first;
        }
    }
    // Room for about `entries` entries under as many keys.
    void Reserve(std::size_t entries) {
        entries_.reserve(entries);
        std::size_t size = 64;
        while (size < 2 * entries)
            size *= 2;
        if (size > slots_.size()) {
            std::vector<Slot> old = std::move(slots_);
            slots_.assign(size, Slot{});
            mask_ = size - 1;
            Rehash(old);
        }
    }
    int Next(int entry) const { return entries_[static_cast<std::size_t>(entry)].next; }
    int Value(int entry) const { return entries_[static_cast<std::size_t>(entry)].value; }
    void Append(long long key, int value) {
        if (2 * (used_ + 1) > slots_.size())
            Grow();
        const auto entry = static_cast<int>(entries_.size());
        entries_.push_back({value, -1});
        for (std::size_t s = Home(key);; s = (s + 1) & mask_) {
            Slot& slot = slots_[s];
            if (slot.first < 0) {
                slot = {key, entry, entry};
                ++used_;
                return;
            }
            if (slot.key == key) {
                entries_[static_cast<std::size_t>(slot.last)].next = entry;
                slot.last = entry;
                return;
            }
        }
    }

private:
    struct Slot {
        long long key = 0;
        int first = -1;
        int last = -1;
    };
    struct Entry {
        int value;
        int next;
    };
    std::size_t Home(long long key) const {
        return static_cast<std::size_t>((static_cast<unsigned long long>(key) * 0x9E3779B97F4A7C15ULL) >> 20) & mask_;
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
        mask_ = slots_.size() - 1;
        Rehash(old);
    }
    void Rehash(const std::vector<Slot>& old) {
        for (const Slot& slot : old)
            if (slot.first >= 0)
                for (std::size_t s = Home(slot.key);; s = (s + 1) & mask_)
                    if (slots_[s].first < 0) {
                        slots_[s] = slot;
                        break;
                    }
    }
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    std::vector<Entry> entries_;
};

// Adds the plane numbers to the vertex; false when it would carry more than `planeLimit` planes.
bool MergeVertexPlanes(BlockVertex& v, std::array<int, 3> names, int planeLimit) {
    for (int n : names)
        if (std::find(v.planes.begin(), v.planes.end(), n) == v.planes.end()) {
            if (static_cast<int>(v.planes.size()) >= planeLimit)
                return false;
            v.planes.push_back(n);
        }
    return true;
}

// Adds the plane numbers to a vertex within `same` of p and returns true; false when none is near.
bool AddVertexPlanes(std::vector<BlockVertex>& vertices, const Vec3& p, std::array<int, 3> names,
                     int planeLimit, double same, bool& overflow) {
    for (BlockVertex& v : vertices) {
        if (Norm(Sub(v.p, p)) <= same) {
            for (int n : names)
                if (std::find(v.planes.begin(), v.planes.end(), n) == v.planes.end()) {
                    if (static_cast<int>(v.planes.size()) >= planeLimit) {
                        overflow = true;
                        return true;
                    }
                    v.planes.push_back(n);
                }
            return true;
        }
    }
    return false;
}

struct FacesUsed {
    int ip3 = 3;
    bool facesMissing = false;
    bool familiesMissing = false;
    std::vector<int> familyList;
    int faces = 0;
};

// Which planes carry a vertex (faces); names of the others are negated.
FacesUsed BlockFacesUsed(const std::vector<BlockVertex>& vertices, int nfam, std::vector<int>& names) {
    FacesUsed r;
    const int np = static_cast<int>(names.size());
    for (int q = 1; q <= np; ++q) {
        bool found = false;
        for (const BlockVertex& v : vertices) {
            r.ip3 = std::max(r.ip3, static_cast<int>(v.planes.size()));
            if (std::find(v.planes.begin(), v.planes.end(), q) != v.planes.end()) {
                found = true;
                break;
            }
        }
        if (!found) {
            r.facesMissing = true;
            names[Ix(q)] = -names[Ix(q)];
        }
    }
    r.familyList.assign(static_cast<std::size_t>(std::max(nfam, 0)), 0);
    for (int f = 1; f <= nfam; ++f) {
        bool hasFace = false;
        for (int q = 1; q <= np; ++q) {
            if (names[Ix(q)] == f) {
                hasFace = true;
                break;
            }
            if (names[Ix(q)] <= 0 && std::abs(names[Ix(q)]) == f)
                r.familyList[Ix(f)] = f;
        }
        if (!hasFace)
            r.familiesMissing = true;
    }
    for (int n : names)
        if (n >= 0)
            ++r.faces;
    return r;
}

void ListFacesUsed(Listing& listing, long long combinations, int planeCount, long long examined,
                   const FacesUsed& used, const std::vector<int>& names, int nv) {
    listing.Line();
    listing.Line(" Esistono " + I(combinations, 7) + " conbinaz. delle " + I(planeCount, 9) +
                 " facce possibili");
    listing.Line(" Esaminate " + I(examined, 7) + " combinaz. attive su " + I(combinations, 9) +
                 " possibili");
    if (used.facesMissing) {
        listing.Line(" Blocco formato senza le facce:");
        for (std::size_t q = 0; q < names.size(); ++q)
            if (names[q] < 0)
                listing.Line(I(static_cast<long long>(q) + 1, 5));
        if (used.faces < planeCount)
            listing.Line(" pertanto il blocco ha" + I(used.faces, 5) + " facce");
    }
    if (used.familiesMissing) {
        listing.Line(" Blocco formato senza i piani:");
        for (int f : used.familyList)
            if (f > 0)
                listing.Line(I(f, 5));
    }
    listing.Line(" Trovati" + I(nv, 6) + " vertici reali del blocco");
    listing.Line();
}

// The vertices of a block, each where the map has it (`origin` the map's point at the region's origin).
void ListVertexTable(Listing& listing, const std::vector<BlockVertex>& vertices, int ip3,
                     const Vec3& origin) {
    if (ip3 == 3) {
        listing.Line(" Vertice #  facce  i,  j,  k       xv         yv         zv");
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            std::string line = Blanks(5) + I(static_cast<long long>(v) + 1, 5) + Blanks(6);
            for (int p : vertices[v].planes)
                line += I(p, 4);
            for (double c :
                 {vertices[v].p.x + origin.x, vertices[v].p.y + origin.y, vertices[v].p.z + origin.z}) {
                line += ' ';
                line += F(c, 10, 3);
            }
            listing.Line(line);
        }
    } else {
        listing.Line(" Vertice #     xv         yv         zv     # facce  nomi facce i, j, k, l, ...");
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            std::string line = I(static_cast<long long>(v) + 1, 10) + F(vertices[v].p.x + origin.x, 10, 3) +
                               F(vertices[v].p.y + origin.y, 10, 3) + F(vertices[v].p.z + origin.z, 10, 3) +
                               I(static_cast<long long>(vertices[v].planes.size()), 10) + "  ";
            int onLine = 0;
            for (int p : vertices[v].planes) {
                if (onLine == 6) {
                    listing.Line(line);
                    line = Blanks(52);
                    onLine = 0;
                }
                line += I(p, 4);
                ++onLine;
            }
            listing.Line(line);
        }
    }
    listing.Line();
    listing.Line();
    listing.Line(" N.B. i riferimenti locali OX2D,Y2D su ogni faccia hanno:");
    listing.Line(" O coincidente con il nodo 1 del contorno");
    listing.Line(" Y2D con verso 1->2, X2D ortogonale a 1->2 ossia uscente dal contorno");
}

// First vertex other than `current` that lies on planes q and p, or -1.
int NeighbourOnEdge(const std::vector<BlockVertex>& vertices, int current, int q, int p) {
    for (std::size_t w = 0; w < vertices.size(); ++w) {
        if (static_cast<int>(w) == current)
            continue;
        const auto& pl = vertices[w].planes;
        if (std::find(pl.begin(), pl.end(), q) != pl.end() && std::find(pl.begin(), pl.end(), p) != pl.end())
            return static_cast<int>(w);
    }
    return -1;
}

// Closed ring (0-based vertex indices, last = first) around face q; empty when no ring closes.
// Every walk is bounded by the number of vertices.
std::vector<int> TraceFaceRing(const std::vector<BlockVertex>& vertices, int q) {
    const int nv = static_cast<int>(vertices.size());
    for (int start = 0; start < nv; ++start) {
        const auto& sp = vertices[static_cast<std::size_t>(start)].planes;
        if (std::find(sp.begin(), sp.end(), q) == sp.end())
            continue;
        for (int first : sp) {
            if (first == q)
                continue;
            const int w0 = NeighbourOnEdge(vertices, start, q, first);
            if (w0 < 0)
                continue;
            std::vector<int> ring{start, w0};
            int current = w0;
            int arrival = first;
            bool closed = false;
            while (static_cast<int>(ring.size()) <= nv) {
                int next = -1;
                int via = 0;
                for (int p : vertices[static_cast<std::size_t>(current)].planes) {
                    if (p == q || p == arrival)
                        continue;
                    const int n = NeighbourOnEdge(vertices, current, q, p);
                    if (n >= 0) {
                        next = n;
                        via = p;
                        break;
                    }
                }
                if (next < 0)
                    break;
                ring.push_back(next);
                if (next == start) {
                    closed = true;
                    break;
                }
                current = next;
                arrival = via;
            }
            if (closed && ring.size() >= 4) {
                // A ring that visits a vertex twice is no face polygon.
                std::vector<int> distinct(ring.begin(), ring.end() - 1);
                std::sort(distinct.begin(), distinct.end());
                if (std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end())
                    return ring;
            }
        }
    }
    return {};
}

struct LocalFrame {
    bool ok = false;
    std::vector<double> x2d;
    std::vector<double> y2d;
};

LocalFrame FaceLocalFrame(const std::vector<Vec3>& ring, const Vec3& outward) {
    LocalFrame f;
    const Vec3 o = ring[0];
    const Vec3 e = Sub(ring[1], o);
    const double len = Norm(e);
    if (len < 1e-9)
        return f;
    const Vec3 yAxis{e.x / len, e.y / len, e.z / len};
    Vec3 xAxis = Cross(yAxis, outward);
    const double xl = Norm(xAxis);
    if (xl <= 1e-8)
        return f;
    xAxis = {xAxis.x / xl, xAxis.y / xl, xAxis.z / xl};
    for (const Vec3& p : ring) {
        const Vec3 r = Sub(p, o);
        f.x2d.push_back(Dot(xAxis, r));
        f.y2d.push_back(Dot(yAxis, r));
    }
    f.ok = true;
    return f;
}

void RingAreaCentroid(const std::vector<double>& x, const std::vector<double>& y, double& area, double& xbar,
                      double& ybar) {
    double s = 0;
    double sx = 0;
    double sy = 0;
    const std::size_t n = x.size();
    std::size_t prev = n - 1;
    for (std::size_t m = 0; m < n; ++m) {
        const double t = x[prev] * y[m] - x[m] * y[prev];
        s += t;
        sx += (x[m] + x[prev]) * t;
        sy += (y[m] + y[prev]) * t;
        prev = m;
    }
    area = s / 2;
    if (std::abs(3 * s) < 1e-7) {
        xbar = ybar = 9999;
    } else {
        xbar = sx / (3 * s);
        ybar = sy / (3 * s);
    }
}

double RingPartialVolume(const std::vector<Vec3>& closedRing) {
    double v = 0;
    const Vec3& p0 = closedRing[0];
    for (std::size_t m = 1; m + 2 < closedRing.size(); ++m)
        v += Dot(p0, Cross(closedRing[m], closedRing[m + 1]));
    return v / 6;
}

// Lists one measured face (ring closed) and returns its area and partial volume.
// With `keepSign` a clockwise ring (a hole) keeps its negative area.
void MeasureFace(Listing& listing, const std::vector<int>& numbers, std::vector<Vec3> ring,
                 const Vec3& outward, bool& overturned, double& area, double& vparz, bool keepSign = false) {
    LocalFrame frame = FaceLocalFrame(ring, outward);
    double xbar = 0;
    double ybar = 0;
    area = 0;
    overturned = false;
    std::vector<int> nodes = numbers;
    if (frame.ok) {
        RingAreaCentroid(frame.x2d, frame.y2d, area, xbar, ybar);
        if (area < 0 && !keepSign) {
            overturned = true;
            std::reverse(nodes.begin(), nodes.end());
            std::reverse(ring.begin(), ring.end());
            std::reverse(frame.x2d.begin(), frame.x2d.end());
            std::reverse(frame.y2d.begin(), frame.y2d.end());
            area = -area;
        }
    }
    vparz = RingPartialVolume(ring);
    if (!frame.ok && keepSign) {
        xbar = ybar = 9999;
        listing.Line(" Due o > nodi faccia coincidenti: non calcola  coordin., area posta=0, xbar=ybar=9999");
    } else {
        // One line buffer for the node lines: the listing writes hundreds of thousands of them.
        std::string line;
        for (std::size_t m = 0; m < nodes.size(); ++m) {
            line.assign("  ");
            line += I(nodes[m], 5);
            line += "  ";
            line += F(frame.ok ? frame.x2d[m] : 0.0, 10, 3);
            line += "  ";
            line += F(frame.ok ? frame.y2d[m] : 0.0, 10, 3);
            listing.Line(line);
        }
    }
    listing.Line(" Area faccia=" + F(area, 10, 3) + " Xbar.=" + F(xbar, 10, 3) + " Ybar.=" + F(ybar, 10, 3) +
                 " Vparz.=" + F(vparz, 10, 3));
}

void ListOverturned(Listing& listing, const std::vector<int>& overturned) {
    if (overturned.empty())
        return;
    listing.IntegerRows(overturned, 4, 10, " Facce con ribaltamento vert. (area<0)");
}

// A coordinate of the convex blocks file: 15 columns with 8 decimals, right-aligned. A value too
// wide to leave a blank before it in its 15 columns (from -10000 on, a minus sign takes that column)
// is written whole after one blank, as the listing writes a wide value, so that it never runs into
// the field before it and every corner of a map the trace-map engine takes is written.
std::string CoordinateField(double value) {
    std::string text = FixedF(value, 15, 8);
    if (text[0] == ' ')
        return text;
    text = F(value, 15, 8);
    text.insert(text.begin(), ' ');
    return text;
}

enum class BlockMade { No, Written };

// Builds, lists and (when it closes properly) writes the convex block of one kept polygon; the
// file and the listing have its corners where the map has them, `origin` added.
BlockMade ConvexBlockOfPolygon(const Region& region, int polygonNumber,
                               const std::vector<BlockPlane>& planeSet, int nsl, const Vec3& origin,
                               Listing& listing, std::string& cvx, ConvexBlock3& block) {
    const ConvexPolygon& polygon = region.polygons[Ix(polygonNumber)];
    const int ns = region.NS();
    // Blocks are numbered through the region: a ring after the first goes on from the ones before.
    const int blockNumber = polygonNumber + region.firstBlock - 1;
    block.polygon = polygonNumber;
    for (std::size_t i = 0; i + 1 < polygon.ring.size(); ++i)
        block.piece.push_back(region.V(polygon.ring[i]));
    std::vector<int> entries(polygon.sides.begin(), polygon.sides.end());
    for (int j = 1; j <= nsl; ++j)
        entries.push_back(ns + j);
    // A plane met twice (two polygon sides on one line) bounds the block once: its face would
    // otherwise be written and measured twice.
    for (int e : entries) {
        const BlockPlane& candidate = planeSet[Ix(e)];
        const bool repeated = std::any_of(block.planes.begin(), block.planes.end(), [&](const BlockPlane& q) {
            return q.is == candidate.is && std::abs(q.a - candidate.a) <= 1e-12 &&
                   std::abs(q.b - candidate.b) <= 1e-12 && std::abs(q.c - candidate.c) <= 1e-12 &&
                   std::abs(q.d - candidate.d) <= 1e-9;
        });
        if (repeated)
            continue;
        block.planeSet.push_back(e);
        block.planes.push_back(candidate);
    }
    const int nf = static_cast<int>(block.planes.size());
    listing.Line(" *** Blocco conv. nblk=" + I(blockNumber, 5) + " facce nf=" + I(nf, 5) +
                 " vertici poligono su p. tracce nv=" + I(polygon.count, 5));

    std::vector<BlockVertex> vertices;
    long long examined = 0;
    for (int i = 1; i <= nf - 2; ++i)
        for (int j = i + 1; j <= nf - 1; ++j)
            for (int k = j + 1; k <= nf; ++k) {
                ++examined;
                Vec3 p;
                if (!Solve3Planes(block.planes[Ix(i)], block.planes[Ix(j)], block.planes[Ix(k)], p))
                    continue;
                bool inside = true;
                for (const BlockPlane& plane : block.planes)
                    if (!Passes(plane, p)) {
                        inside = false;
                        break;
                    }
                if (!inside)
                    continue;
                bool overflow = false;
                if (!vertices.empty() && AddVertexPlanes(vertices, p, {i, j, k}, Limits::kPlanesAtVertex,
                                                         SameCorner(region), overflow)) {
                    if (overflow)
                        LimitStop(listing, "PIANI PER VERTICE DEL BLOCCO", Limits::kPlanesAtVertex);
                    continue;
                }
                if (static_cast<int>(vertices.size()) >= Limits::kBlockVertices)
                    LimitStop(listing, "VERTICI DEL BLOCCO", Limits::kBlockVertices);
                vertices.push_back({p, {i, j, k}});
            }
    const int nv = static_cast<int>(vertices.size());
    if (nv < 4) {
        listing.Line(" # vertici reali=" + I(nv, 5) + " <4, il blocco convesso" + I(blockNumber, 5) +
                     " non si forma");
        return BlockMade::No;
    }
    std::vector<int> names(static_cast<std::size_t>(nf));
    for (int q = 1; q <= nf; ++q)
        names[Ix(q)] = q;
    const FacesUsed used = BlockFacesUsed(vertices, nf, names);
    ListFacesUsed(listing, BinomialCoefficient(nf, 3), nf, examined, used, names, nv);
    ListVertexTable(listing, vertices, used.ip3, origin);

    // Every face ring is traced and checked before anything of the block is written, so that a
    // block goes to the file whole or not at all.
    struct Traced {
        int q;
        std::vector<int> ring; // closed, 0-based
    };
    std::vector<Traced> traced;
    std::string failure;
    for (int q = 1; q <= nf && failure.empty(); ++q) {
        if (names[Ix(q)] < 0)
            continue;
        std::vector<int> ring = TraceFaceRing(vertices, q);
        if (ring.size() < 4) {
            failure = " Faccia" + I(q, 5) + " senza anello chiuso di almeno 3 vertici:";
            break;
        }
        const Vec3 e1 =
            Sub(vertices[static_cast<std::size_t>(ring[1])].p, vertices[static_cast<std::size_t>(ring[0])].p);
        const Vec3 e2 =
            Sub(vertices[static_cast<std::size_t>(ring[2])].p, vertices[static_cast<std::size_t>(ring[1])].p);
        const Vec3 n = Cross(e1, e2);
        if (Norm(n) <= 1e-8) {
            failure = " Faccia" + I(q, 5) + " Modulo vett. p. est.=0:";
            break;
        }
        // The ring runs counter-clockwise seen from outside when its turn agrees with the
        // outward normal.
        if (Dot(n, Outward(block.planes[Ix(q)])) < 0)
            std::reverse(ring.begin(), ring.end());
        traced.push_back({q, std::move(ring)});
    }
    if (!failure.empty()) {
        listing.Line(failure + " il blocco convesso" + I(blockNumber, 5) + " non si forma");
        return BlockMade::No;
    }
    std::string text;
    AppendLine(text, FixedI(static_cast<long long>(traced.size()), 5));
    std::vector<int> overturned;
    int faceNumber = 0;
    for (const Traced& t : traced) {
        ++faceNumber;
        const BlockPlane& plane = block.planes[Ix(t.q)];
        BlockFace3 face;
        face.localPlane = t.q;
        face.regionPlane = block.planeSet[Ix(t.q)];
        AppendLine(text, FixedI(static_cast<long long>(t.ring.size()) - 1, 5));
        std::vector<Vec3> ring;
        std::vector<int> numbers;
        for (std::size_t m = 0; m < t.ring.size(); ++m) {
            const Vec3& p = vertices[static_cast<std::size_t>(t.ring[m])].p;
            ring.push_back(p);
            numbers.push_back(t.ring[m] + 1);
            if (m + 1 < t.ring.size()) {
                AppendLine(text, CoordinateField(p.x + origin.x) + CoordinateField(p.y + origin.y) +
                                     CoordinateField(p.z + origin.z));
                face.ring.push_back(p);
            }
        }
        listing.Line();
        listing.Line(" # Nodo        X2D         Y2D  Faccia #" + I(faceNumber, 5) + " ex #" + I(t.q, 5) +
                     " Piano #" + I(names[Ix(t.q)], 5) + " Cod." + I(plane.jpb, 5));
        bool over = false;
        double vparz = 0;
        MeasureFace(listing, numbers, ring, Outward(plane), over, face.area, vparz);
        if (over)
            overturned.push_back(t.q);
        block.volume += vparz;
        block.faces.push_back(std::move(face));
    }
    listing.Line(" Volume blocco=" + F(block.volume, 10, 3));
    ListOverturned(listing, overturned);
    for (const BlockVertex& v : vertices)
        block.vertices.push_back(v.p);
    cvx += text;
    return BlockMade::Written;
}

// A box around points.
struct Box {
    Vec3 lo{1e300, 1e300, 1e300};
    Vec3 hi{-1e300, -1e300, -1e300};
    void Add(const Vec3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
};

// Unit normal of plane f of the analysis (a family or a free surface), from its zenith and azimuth.
Vec3 PlaneNormal(const AnalysisPlanes& planes, int f) {
    const double beta = planes.azimuth[Ix(f)] * kDegrad;
    const double alpha = planes.zenith[Ix(f)] * kDegrad;
    return {std::sin(alpha) * std::sin(beta), std::sin(alpha) * std::cos(beta), std::cos(alpha)};
}

} // namespace

std::vector<geometry::FacePolygon> WholeRegionFaces(const RegionBlocks& blocks, const AnalysisPlanes& planes) {
    Box all;
    double smallest = 1;
    std::vector<const ConvexBlock3*> parts;
    for (const ConvexBlock3& b : blocks.blocks) {
        Box box;
        for (const Vec3& v : b.vertices) {
            box.Add(v);
            all.Add(v);
        }
        smallest = std::min(smallest, Norm(Sub(box.hi, box.lo)));
        parts.push_back(&b);
    }
    if (parts.empty())
        return {};
    const Vec3 centre{(all.lo.x + all.hi.x) / 2, (all.lo.y + all.hi.y) / 2, (all.lo.z + all.hi.z) / 2};
    const auto toSolid = [&](const Vec3& p) { return geometry::Vector3{p.x - centre.x, p.y - centre.y, p.z - centre.z}; };
    std::vector<geometry::BlockSolid> solids;
    for (const ConvexBlock3* b : parts) {
        geometry::BlockSolid solid;
        Box box;
        for (const BlockFace3& f : b->faces) {
            const BlockPlane& plane = b->planes[Ix(f.localPlane)];
            const Vec3 n = Outward(plane);
            const double offset = -plane.is * plane.d - Dot(n, centre);
            solid.planes.emplace_back(geometry::Vector3{n.x, n.y, n.z}, offset);
            std::vector<geometry::Vector3>& corners = solid.faces.emplace_back();
            for (const Vec3& p : f.ring) {
                corners.push_back(toSolid(p));
                box.Add({corners.back().x, corners.back().y, corners.back().z});
            }
            corners.push_back(corners.front());
        }
        solid.lo = geometry::Vector3{box.lo.x, box.lo.y, box.lo.z};
        solid.hi = geometry::Vector3{box.hi.x, box.hi.y, box.hi.z};
        solids.push_back(std::move(solid));
    }
    // Outward normals of the planes of the analysis (families and free surfaces), each on the side
    // of its code digit.
    std::vector<geometry::Vector3> normals;
    for (int f = 1; f <= planes.npf + planes.nsl; ++f) {
        const Vec3 n = PlaneNormal(planes, f);
        const double is = planes.jp[Ix(f)] == 0 ? 1.0 : -1.0;
        normals.push_back({-is * n.x, -is * n.y, -is * n.z});
    }
    // The convex blocks file writes the corners to eight decimals; blksafe knows them to a millionth
    // of the smallest block, never more finely than blkgeom works (kCoordinateFloor, a
    // hundred-millionth of the frame), and takes corners within ten times that as one.
    const double diagonal = Norm(Sub(all.hi, all.lo));
    const double precision = 10 * std::max({kFileCornerStep, 1e-10 * diagonal});
    std::vector<geometry::FacePolygon> faces = geometry::UnionFaces(solids, normals, precision, kFileCornerStep);
    for (geometry::FacePolygon& face : faces)
        for (geometry::Vector3& p : face.vertices)
            p = {p.x + centre.x, p.y + centre.y, p.z + centre.z};
    return faces;
}

Vec3 FacePointTo3D(double x, double y, double zenithDeg, double azimuthDeg) {
    const double beta = azimuthDeg * kDegrad;
    const double alpha = zenithDeg * kDegrad;
    const double c1 = std::cos(beta);
    const double s1 = std::sin(beta);
    const double c2 = std::cos(alpha);
    const double s2 = std::sin(alpha);
    // Rows of the frame matrix applied to (x, y, 0).
    return {-c1 * x - c2 * s1 * y, s1 * x - c2 * c1 * y, 0 * x + s2 * y};
}

Vec3 InSpace(const Vec2& point, const AnalysisPlanes& planes) {
    const std::size_t last = static_cast<std::size_t>(planes.npf + planes.nsl);
    if (planes.nsl < 1 || planes.zenith.size() < last || planes.azimuth.size() < last)
        return {point.x, point.y, 0};
    return FacePointTo3D(point.x, point.y, planes.zenith[last - 1], planes.azimuth[last - 1]);
}

void PutOnMap(RegionBlocks& blocks, const Vec2& origin, const AnalysisPlanes& planes) {
    if (origin.x == 0 && origin.y == 0)
        return;
    const Vec3 o = InSpace(origin, planes);
    const auto move2 = [&](Vec2& p) { p = {p.x + origin.x, p.y + origin.y}; };
    const auto move3 = [&](Vec3& p) { p = {p.x + o.x, p.y + o.y, p.z + o.z}; };
    for (std::vector<Vec2>& piece : blocks.pieces)
        std::for_each(piece.begin(), piece.end(), move2);
    for (ConvexBlock3& block : blocks.blocks) {
        std::for_each(block.piece.begin(), block.piece.end(), move2);
        for (BlockPlane& plane : block.planes)
            plane.d += plane.a * o.x + plane.b * o.y + plane.c * o.z;
        std::for_each(block.vertices.begin(), block.vertices.end(), move3);
        for (BlockFace3& face : block.faces)
            std::for_each(face.ring.begin(), face.ring.end(), move3);
    }
    for (auto& [name, rings] : blocks.wholeFaceRings)
        for (RegionBlocks::FaceRing& ring : rings)
            std::for_each(ring.points.begin(), ring.points.end(), move3);
    std::for_each(blocks.wholeVertices.begin(), blocks.wholeVertices.end(), move3);
}

TracePlanes::TracePlanes(const std::vector<RegionProfile>& profiles, const AnalysisPlanes& planes) {
    if (planes.nsl < 1 || static_cast<int>(planes.zenith.size()) <= planes.npf ||
        static_cast<int>(planes.azimuth.size()) <= planes.npf)
        return;
    for (const RegionProfile& profile : profiles)
        for (std::size_t k = 0; k < profile.vertices.size() && k < profile.sideFamily.size(); ++k) {
            const int f = profile.sideFamily[k];
            if (f < 1 || f > planes.npf)
                continue;
            const Vec2& a = profile.vertices[k];
            const Vec2& b = profile.vertices[(k + 1) % profile.vertices.size()];
            const Vec3 p = FacePointTo3D((a.x + b.x) / 2, (a.y + b.y) / 2, planes.zenith[Ix(planes.npf + 1)],
                                         planes.azimuth[Ix(planes.npf + 1)]);
            const double d = Dot(PlaneNormal(planes, f), p);
            if (!std::isfinite(d))
                continue;
            if (groups_.size() <= static_cast<std::size_t>(f))
                groups_.resize(static_cast<std::size_t>(f) + 1);
            groups_[static_cast<std::size_t>(f)].push_back({d, d});
        }
    // Offsets of one family that follow each other within kWithin are one trace; its plane runs
    // through the middle of them.
    for (auto& family : groups_) {
        std::sort(family.begin(), family.end(), [](const Group& a, const Group& b) { return a.low < b.low; });
        std::vector<Group> merged;
        for (const Group& g : family) {
            if (!merged.empty() && g.low - merged.back().high <= kWithin)
                merged.back().high = std::max(merged.back().high, g.high);
            else
                merged.push_back(g);
        }
        family = std::move(merged);
    }
}

double TracePlanes::Offset(int family, double offset) const {
    if (family < 0 || static_cast<std::size_t>(family) >= groups_.size())
        return offset;
    for (const Group& g : groups_[static_cast<std::size_t>(family)])
        if (offset >= g.low - kWithin && offset <= g.high + kWithin)
            return (g.low + g.high) / 2;
    return offset;
}

namespace {

// The solution x of a x = b for the square matrix `a` (row by row, b.size() rows), by Gaussian
// elimination with partial pivoting; none when a pivot is 0 (the matrix is singular).
std::optional<std::vector<double>> SolveLinearSystem(std::vector<double> a, std::vector<double> b) {
    const std::size_t m = b.size();
    for (std::size_t col = 0; col < m; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < m; ++r)
            if (std::abs(a[r * m + col]) > std::abs(a[pivot * m + col]))
                pivot = r;
        if (!(std::abs(a[pivot * m + col]) > 0))
            return std::nullopt;
        if (pivot != col) {
            for (std::size_t k = 0; k < m; ++k)
                std::swap(a[col * m + k], a[pivot * m + k]);
            std::swap(b[col], b[pivot]);
        }
        for (std::size_t r = col + 1; r < m; ++r) {
            const double factor = a[r * m + col] / a[col * m + col];
            if (factor == 0)
                continue;
            for (std::size_t k = col; k < m; ++k)
                a[r * m + k] -= factor * a[col * m + k];
            b[r] -= factor * b[col];
        }
    }
    for (std::size_t col = m; col-- > 0;) {
        for (std::size_t k = col + 1; k < m; ++k)
            b[col] -= a[col * m + k] * b[k];
        b[col] /= a[col * m + col];
    }
    return b;
}

// The region's nodes as read after its corners moved: a corner takes its new place, and a node
// between two corners (dropped as lying within rounding of their side) moves as the side under it
// does, so that it keeps its distance from the side; the part between the nodes and the contour is
// then what the rounding left before the move. The nodes may run either way round the corners; they
// stay as they are when the corners are not among them in turn.
std::vector<Vec2> NodesFollowingCorners(const std::vector<Vec2>& nodes, const std::vector<Vec2>& corners,
                                        const std::vector<Vec2>& moved) {
    const std::size_t n = corners.size(), m = nodes.size();
    // Corners and nodes are the same points as read, so they are matched exactly.
    const auto same = [](const Vec2& u, const Vec2& v) { return u.x == v.x && u.y == v.y; };
    const auto start = std::find_if(nodes.begin(), nodes.end(), [&](const Vec2& v) { return same(v, corners.front()); });
    if (start == nodes.end() || n < 2)
        return nodes;
    const auto first = static_cast<std::size_t>(start - nodes.begin());
    for (const std::size_t step : {std::size_t{1}, m - 1}) {
        std::vector<Vec2> result = nodes;
        std::size_t corner = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t h = (first + k * step) % m;
            const Vec2& v = nodes[h];
            if (corner + 1 < n && same(v, corners[corner + 1]))
                ++corner;
            if (same(v, corners[corner])) {
                result[h] = moved[corner];
                continue;
            }
            const std::size_t next = (corner + 1) % n;
            const Vec2& p = corners[corner];
            const Vec2& q = corners[next];
            const double dx = q.x - p.x, dy = q.y - p.y;
            const double length2 = dx * dx + dy * dy;
            const double t =
                length2 > 0 ? std::clamp(((v.x - p.x) * dx + (v.y - p.y) * dy) / length2, 0.0, 1.0) : 0.0;
            result[h] = {v.x + (1 - t) * (moved[corner].x - p.x) + t * (moved[next].x - q.x),
                         v.y + (1 - t) * (moved[corner].y - p.y) + t * (moved[next].y - q.y)};
        }
        if (corner + 1 == n)
            return result;
    }
    return nodes;
}

} // namespace

namespace {

// A side's family's trace on the face: its unit normal (a, b) and its offset d through the side's
// middle.
struct Trace {
    double a = 0, b = 0, d = 0, length = 0, across = 0;
    bool on = false;     // the side lies on the trace
    bool unsure = false; // its line through its ends leaves the trace within the region
};

// What placing one region's corners needs: the traces of its sides and the corners that move.
struct CornerPlan {
    std::vector<Trace> trace;
    std::vector<char> moves;   // the corner moves onto its traces' crossing
    std::vector<char> fits;    // the traces' offsets are fitted to move it least
    std::vector<double> reach; // how far it may move
};

CornerPlan PlanCorners(const RegionProfile& profile, const AnalysisPlanes& planes, const Vec3& e1, const Vec3& e2) {
    const std::size_t n = profile.vertices.size();
    CornerPlan plan;
    if (n < 3 || profile.sideFamily.size() < n)
        return plan;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const Vec2& v : profile.vertices) {
        lo[0] = std::min(lo[0], v.x);
        lo[1] = std::min(lo[1], v.y);
        hi[0] = std::max(hi[0], v.x);
        hi[1] = std::max(hi[1], v.y);
    }
    const double size = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    const auto next = [n](std::size_t i) { return (i + 1) % n; };
    const auto prev = [n](std::size_t i) { return (i + n - 1) % n; };
    std::vector<Trace>& trace = plan.trace;
    trace.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int f = profile.sideFamily[i];
        if (f < 1 || f > planes.npf)
            continue;
        const Vec3 normal = PlaneNormal(planes, f);
        const double a = Dot(normal, e1), b = Dot(normal, e2);
        const double norm = std::hypot(a, b);
        // A plane within a thousandth of a radian of the face has no trace to speak of.
        if (!(norm > 1e-3) || !std::isfinite(norm))
            continue;
        const Vec2& p = profile.vertices[i];
        const Vec2& q = profile.vertices[next(i)];
        Trace& t = trace[i];
        t.a = a / norm;
        t.b = b / norm;
        t.length = std::hypot(q.x - p.x, q.y - p.y);
        t.d = t.a * (p.x + q.x) / 2 + t.b * (p.y + q.y) / 2;
        t.across = std::abs(t.a * (q.x - p.x) + t.b * (q.y - p.y));
        t.on = t.length > 0 && t.across <= kOnFamilyTrace;
        t.unsure = t.on && t.across / t.length * size > kOnFamilyTrace;
    }
    // Only a side whose line runs on into the region carries piece sides beyond its ends: a side
    // at a concave corner, and a side whose line meets the contour again away from its own two
    // corners (it crosses the region further on).
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& p = profile.vertices[i];
        const Vec2& q = profile.vertices[next(i)];
        area += p.x * q.y - q.x * p.y;
    }
    std::vector<char> extended(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& before = profile.vertices[prev(i)];
        const Vec2& at = profile.vertices[i];
        const Vec2& after = profile.vertices[next(i)];
        const double turn = (at.x - before.x) * (after.y - at.y) - (at.y - before.y) * (after.x - at.x);
        if (!(turn * area > 0))
            extended[prev(i)] = extended[i] = 1;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Trace& t = trace[i];
        if (!t.unsure || extended[i])
            continue;
        // The side's line through its ends strays from the trace by up to `reach` within the region.
        const double reach = kOnFamilyTrace + t.across / t.length * size;
        for (std::size_t k = next(next(i)); k != prev(i) && !extended[i]; k = next(k)) {
            const double s1 = t.a * profile.vertices[k].x + t.b * profile.vertices[k].y - t.d;
            const double s2 = t.a * profile.vertices[next(k)].x + t.b * profile.vertices[next(k)].y - t.d;
            if (std::min(s1, s2) <= reach && std::max(s1, s2) >= -reach)
                extended[i] = 1;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        trace[i].unsure = trace[i].unsure && extended[i];
    // Every corner between two sides on traces moves onto their traces' crossing, so that each
    // such side runs along its trace and the plane through any point of it is the trace's plane:
    // by as much as the rounding of its point explains. The corners of an unsure side and the far
    // corners of its neighbours, whose lines must reach across the region on their traces, move
    // by up to kCornerOntoTraces, and the offsets of their traces are fitted to them.
    plan.moves.assign(n, 0);
    plan.fits.assign(n, 0);
    plan.reach.assign(n, kOnFamilyTrace);
    for (std::size_t i = 0; i < n; ++i) {
        const bool near = trace[prev(prev(i))].unsure || trace[prev(i)].unsure || trace[i].unsure ||
                          trace[next(i)].unsure;
        plan.moves[i] = trace[prev(i)].on && trace[i].on;
        plan.fits[i] = plan.moves[i] && near;
        if (near)
            plan.reach[i] = kCornerOntoTraces;
    }
    return plan;
}

} // namespace

namespace {

// The profile with each side moved outward, parallel to itself, as far as needed for no node as
// read beside it to lie more than a step outside it: the part of the region between such a node
// and the side would be left to every piece, and a step is all the rounding of the points
// explains. Joined sides (their dropped nodes lie within rounding of the line, on either side) and
// corners moved onto their traces can leave a node that far out; the side moves by a fraction of a
// step, within the precision of the map. Its corners slide along their other sides, by no more
// than a corner moves onto its traces and a tenth of either side; a side that would need more
// stays.
bool InsideRing(const std::vector<Vec2>& ring, const Vec2& p) {
    bool odd = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
            p.x < ring[j].x + (p.y - ring[j].y) / (ring[i].y - ring[j].y) * (ring[i].x - ring[j].x))
            odd = !odd;
    return odd;
}

void SidesOverNodesAsRead(RegionProfile& profile, const std::vector<Vec2>& nodes) {
    const std::size_t n = profile.vertices.size();
    if (n < 3 || nodes.size() < 3)
        return;
    std::vector<Vec2> moved = profile.vertices;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i)
        area += moved[i].x * moved[(i + 1) % n].y - moved[(i + 1) % n].x * moved[i].y;
    if (!(area != 0))
        return;
    // A node this far from a side is the region's own shape there, not the side's rounding.
    constexpr double kBeside = 10 * kCoordinateStep;
    // How far out a node may stay: a little under a step, so that no strip a step wide is left.
    constexpr double kLeftOut = 0.9 * kCoordinateStep;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = (i + n - 1) % n, after = (i + 1) % n, further = (i + 2) % n;
        const Vec2 &a = moved[i], &b = moved[after];
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        if (!(length > 0))
            continue;
        // The outward unit normal (the region lies on the left of a counterclockwise contour).
        const double ox = (area > 0 ? dy : -dy) / length, oy = (area > 0 ? -dx : dx) / length;
        // Nodes outside the contour beside the side or beyond its ends (where a corner moved in).
        double shift = 0;
        for (const Vec2& v : nodes) {
            const double along = ((v.x - a.x) * dx + (v.y - a.y) * dy) / length;
            const double out = (v.x - a.x) * ox + (v.y - a.y) * oy;
            if (along >= -kBeside && along <= length + kBeside && out > kLeftOut && out <= kBeside &&
                !InsideRing(moved, v))
                shift = std::max(shift, out - kLeftOut);
        }
        if (!(shift > 0))
            continue;
        // Each corner slides along its other side to the moved line.
        const auto slide = [&](const Vec2& corner, const Vec2& other) -> std::optional<Vec2> {
            const double ex = other.x - corner.x, ey = other.y - corner.y;
            const double toward = ex * ox + ey * oy;
            if (toward == 0)
                return std::nullopt;
            const double t = shift / toward;
            const Vec2 to{corner.x + t * ex, corner.y + t * ey};
            const double by = std::abs(t) * std::hypot(ex, ey);
            if (!(by <= kCornerOntoTraces) || !(by <= 0.1 * std::hypot(ex, ey)) || !(by <= 0.1 * length))
                return std::nullopt;
            return to;
        };
        const std::optional<Vec2> first = slide(a, moved[before]);
        const std::optional<Vec2> second = slide(b, moved[further]);
        if (!first || !second)
            continue;
        moved[i] = *first;
        moved[after] = *second;
        any = true;
    }
    if (!any)
        return;
    if (!profile.asRead.empty())
        profile.asRead = NodesFollowingCorners(profile.asRead, profile.vertices, moved);
    profile.vertices = std::move(moved);
}

std::vector<RegionProfile> CornersOnFamilyTraces(std::vector<RegionProfile> regions, const AnalysisPlanes& planes);

} // namespace

std::vector<RegionProfile> WithCornersOnFamilyTraces(std::vector<RegionProfile> regions, const AnalysisPlanes& planes) {
    std::vector<std::vector<Vec2>> nodes;
    nodes.reserve(regions.size());
    for (const RegionProfile& profile : regions)
        nodes.push_back(profile.asRead.empty() ? profile.vertices : profile.asRead);
    regions = CornersOnFamilyTraces(std::move(regions), planes);
    for (std::size_t r = 0; r < regions.size(); ++r)
        SidesOverNodesAsRead(regions[r], nodes[r]);
    return regions;
}

namespace {

std::vector<RegionProfile> CornersOnFamilyTraces(std::vector<RegionProfile> regions, const AnalysisPlanes& planes) {
    if (planes.nsl != 1 || planes.npf < 1 || static_cast<int>(planes.zenith.size()) <= planes.npf ||
        static_cast<int>(planes.azimuth.size()) <= planes.npf)
        return regions;
    const double zenith = planes.zenith[Ix(planes.npf + 1)], azimuth = planes.azimuth[Ix(planes.npf + 1)];
    const Vec3 e1 = FacePointTo3D(1, 0, zenith, azimuth);
    const Vec3 e2 = FacePointTo3D(0, 1, zenith, azimuth);
    std::vector<CornerPlan> plans;
    plans.reserve(regions.size());
    for (const RegionProfile& profile : regions)
        plans.push_back(PlanCorners(profile, planes, e1, e2));

    // The traces of the regions: sides of one family whose offsets follow each other within
    // TracePlanes::kWithin lie on one trace, whichever region they bound. A trace has one offset
    // for all of them, so that the corners of two regions on it do not slide apart along a trace
    // that meets it at a narrow angle.
    struct SideOnTrace {
        int family;
        double d;
        std::size_t region, side;
    };
    std::vector<SideOnTrace> onTraces;
    for (std::size_t r = 0; r < regions.size(); ++r)
        for (std::size_t i = 0; i < plans[r].trace.size(); ++i)
            if (plans[r].trace[i].on)
                onTraces.push_back({regions[r].sideFamily[i], plans[r].trace[i].d, r, i});
    std::sort(onTraces.begin(), onTraces.end(), [](const SideOnTrace& x, const SideOnTrace& y) {
        return x.family != y.family ? x.family < y.family : x.d < y.d;
    });
    struct FamilyTrace {
        int family;
        double low, high;
        bool placed = false; // a corner moves onto it
        // The offsets of the first corners of its sides that are not fitted.
        double stayLow = 1e300, stayHigh = -1e300;
        int unknown = -1; // its offset's number among those fitted
    };
    std::vector<FamilyTrace> traces;
    std::vector<std::vector<int>> traceOf(regions.size());
    for (std::size_t r = 0; r < regions.size(); ++r)
        traceOf[r].assign(plans[r].trace.size(), -1);
    for (const SideOnTrace& s : onTraces) {
        if (traces.empty() || traces.back().family != s.family || s.d - traces.back().high > TracePlanes::kWithin)
            traces.push_back({s.family, s.d, s.d});
        traces.back().high = s.d;
        traceOf[s.region][s.side] = static_cast<int>(traces.size()) - 1;
    }
    const auto traceAt = [&](std::size_t r, std::size_t side) -> FamilyTrace& {
        return traces[static_cast<std::size_t>(traceOf[r][side])];
    };
    bool anyPlaced = false;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const std::size_t n = plans[r].moves.size();
        for (std::size_t i = 0; i < n; ++i)
            if (plans[r].moves[i])
                anyPlaced = traceAt(r, (i + n - 1) % n).placed = traceAt(r, i).placed = true;
    }
    if (!anyPlaced)
        return regions;
    // A trace with sides whose first corners are not fitted keeps the middle of those corners'
    // offsets, and the corners that move onto it go there; the offsets of the other traces that
    // corners move onto are fitted, each from the middle of its sides, so that every region
    // measures it from the same line. TracePlanes then puts each trace's plane through the middle
    // of its sides, which run along it.
    for (std::size_t r = 0; r < regions.size(); ++r)
        for (std::size_t i = 0; i < plans[r].fits.size(); ++i)
            if (traceOf[r][i] >= 0 && !plans[r].fits[i]) {
                FamilyTrace& t = traceAt(r, i);
                const double d = plans[r].trace[i].a * regions[r].vertices[i].x + plans[r].trace[i].b * regions[r].vertices[i].y;
                t.stayLow = std::min(t.stayLow, d);
                t.stayHigh = std::max(t.stayHigh, d);
            }
    int m = 0;
    for (FamilyTrace& t : traces)
        if (t.placed && t.stayLow > t.stayHigh)
            t.unknown = m++;
    for (std::size_t r = 0; r < regions.size(); ++r)
        for (std::size_t i = 0; i < plans[r].trace.size(); ++i)
            if (traceOf[r][i] >= 0 && traceAt(r, i).placed) {
                const FamilyTrace& t = traceAt(r, i);
                plans[r].trace[i].d = t.unknown >= 0 ? (t.low + t.high) / 2 : (t.stayLow + t.stayHigh) / 2;
            }
    const auto unknownOf = [&](std::size_t r, std::size_t side) {
        const int t = traceOf[r][side];
        return t < 0 ? -1 : traces[static_cast<std::size_t>(t)].unknown;
    };
    // Offset of side j's trace from corner i of region r: the trace's offset minus the corner's.
    const auto offsetAt = [&](std::size_t r, std::size_t j, std::size_t i) {
        const Trace& t = plans[r].trace[j];
        return t.d - (t.a * regions[r].vertices[i].x + t.b * regions[r].vertices[i].y);
    };

    // The traces' offsets are those that move the moving corners least: a corner between two
    // traces at a narrow angle would slide far along them for a small change of either offset,
    // so the offsets are taken together, making the sum of the squared moves of the corners (and,
    // at a corner that stays, of its side's distance from it) least. Offsets joined by no corner
    // are independent: each group joined by corners is solved on its own.
    const auto um = static_cast<std::size_t>(m);
    geometry::DisjointSets joined(um);
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const std::size_t n = plans[r].moves.size();
        for (std::size_t i = 0; i < n; ++i)
            if (const int up = unknownOf(r, (i + n - 1) % n), uq = unknownOf(r, i); plans[r].fits[i] && up >= 0 && uq >= 0)
                joined.Join(static_cast<std::size_t>(up), static_cast<std::size_t>(uq));
    }
    // Each offset's group and its number within it.
    std::vector<std::size_t> group(um), local(um), groupSize;
    std::vector<std::size_t> groupOfRoot(um, um);
    for (std::size_t u = 0; u < um; ++u) {
        const std::size_t root = joined.Root(u);
        if (groupOfRoot[root] == um) {
            groupOfRoot[root] = groupSize.size();
            groupSize.push_back(0);
        }
        group[u] = groupOfRoot[root];
        local[u] = groupSize[group[u]]++;
    }
    std::vector<std::vector<double>> h(groupSize.size()), g(groupSize.size());
    for (std::size_t k = 0; k < groupSize.size(); ++k) {
        h[k].assign(groupSize[k] * groupSize[k], 0.0);
        g[k].assign(groupSize[k], 0.0);
    }
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const CornerPlan& plan = plans[r];
        const std::size_t n = plan.moves.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t p = (i + n - 1) % n;
            if (plan.fits[i]) {
                // |move|^2 = (ep^2 - 2 c ep eq + eq^2) / sin^2 with ep, eq the two traces' offsets
                // from the corner and c the cosine of the angle between them; the sine squared is
                // taken no less than that of a microradian. A trace whose offset is kept adds its
                // offset from the corner only.
                const int up = unknownOf(r, p), uq = unknownOf(r, i);
                const Trace& t1 = plan.trace[p];
                const Trace& t2 = plan.trace[i];
                const double c = t1.a * t2.a + t1.b * t2.b;
                const double det = t1.a * t2.b - t1.b * t2.a;
                const double w = 1 / std::max(det * det, 1e-12);
                const double rp = offsetAt(r, p, i), rq = offsetAt(r, i, i);
                for (const auto& [own, other, rOwn, rOther] :
                     {std::tuple{up, uq, rp, rq}, std::tuple{uq, up, rq, rp}}) {
                    if (own < 0)
                        continue;
                    const auto uo = static_cast<std::size_t>(own);
                    const std::size_t k = group[uo], size = groupSize[k], u = local[uo];
                    h[k][u * size + u] += w;
                    g[k][u] += (rOwn - c * rOther) * w;
                    if (other >= 0)
                        h[k][u * size + local[static_cast<std::size_t>(other)]] -= c * w;
                }
                continue;
            }
            for (const std::size_t side : {p, i})
                if (const int unknown = unknownOf(r, side); unknown >= 0) {
                    const auto uu = static_cast<std::size_t>(unknown);
                    const std::size_t k = group[uu];
                    h[k][local[uu] * groupSize[k] + local[uu]] += 1;
                    g[k][local[uu]] += offsetAt(r, side, i);
                }
        }
    }
    // The offsets' changes: h delta = -g (h is positive definite); a group whose system is
    // singular keeps its offsets, and its corners stay where they are.
    std::vector<std::optional<std::vector<double>>> delta(groupSize.size());
    for (std::size_t k = 0; k < groupSize.size(); ++k) {
        for (double& x : g[k])
            x = -x;
        delta[k] = SolveLinearSystem(std::move(h[k]), std::move(g[k]));
    }
    const auto solved = [&](int unknown) {
        return unknown < 0 || delta[group[static_cast<std::size_t>(unknown)]].has_value();
    };
    const auto change = [&](int unknown) {
        const auto u = static_cast<std::size_t>(unknown);
        return (*delta[group[u]])[local[u]];
    };
    // A corner within a nanometre of the crossing is on it already: moving it would only round.
    constexpr double kOnCrossing = 1e-9;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        CornerPlan& plan = plans[r];
        RegionProfile& profile = regions[r];
        const std::size_t n = plan.moves.size();
        bool any = false;
        for (std::size_t j = 0; j < n; ++j)
            if (const int unknown = unknownOf(r, j); unknown >= 0 && solved(unknown))
                plan.trace[j].d += change(unknown);
        std::vector<Vec2> moved = profile.vertices;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t p = (i + n - 1) % n;
            if (!plan.moves[i] || !solved(unknownOf(r, p)) || !solved(unknownOf(r, i)))
                continue;
            const Trace& t1 = plan.trace[p];
            const Trace& t2 = plan.trace[i];
            // The crossing as a move from the corner, from the traces' offsets from it.
            const double ep = offsetAt(r, p, i), eq = offsetAt(r, i, i);
            const double det = t1.a * t2.b - t1.b * t2.a;
            const Vec2 move{(ep * t2.b - eq * t1.b) / det, (t1.a * eq - t2.a * ep) / det};
            const double shift = std::hypot(move.x, move.y);
            if (std::isfinite(shift) && shift > kOnCrossing &&
                shift <= std::min({plan.reach[i], 0.1 * t1.length, 0.1 * t2.length})) {
                moved[i] = {profile.vertices[i].x + move.x, profile.vertices[i].y + move.y};
                any = true;
            }
        }
        if (!any)
            continue;
        if (!profile.asRead.empty())
            profile.asRead = NodesFollowingCorners(profile.asRead, profile.vertices, moved);
        profile.vertices = std::move(moved);
    }
    return regions;
}

} // namespace

RegionProfile WithCornersOnFamilyTraces(RegionProfile profile, const AnalysisPlanes& planes) {
    std::vector<RegionProfile> one;
    one.push_back(std::move(profile));
    return std::move(WithCornersOnFamilyTraces(std::move(one), planes).front());
}

double PolyhedronVolume(const std::vector<std::vector<Vec3>>& faces) {
    double v = 0;
    for (const auto& face : faces) {
        std::vector<Vec3> closed = face;
        closed.push_back(face.front());
        v += RingPartialVolume(closed);
    }
    return v;
}

RegionBlocks BuildRegionBlocks(Region& region, const AnalysisPlanes& planes, Listing& listing,
                               const TracePlanes& traces) {
    RegionBlocks result;
    // The kept convex polygons on the face, before their vertices move to space.
    for (const ConvexPolygon& p : region.polygons)
        if (p.count > 0) {
            std::vector<Vec2> piece;
            for (std::size_t i = 0; i + 1 < p.ring.size(); ++i)
                piece.push_back(region.V(p.ring[i]));
            result.pieces.push_back(std::move(piece));
        }
    const int ns = region.NS();
    const int nsl = planes.nsl;
    const int npf = planes.npf;
    const int np = ns + nsl;

    for (int k = 1; k <= np; ++k)
        if (static_cast<int>(region.sideFamily.size()) < np || region.sideFamily[Ix(k)] < 1 ||
            region.sideFamily[Ix(k)] > npf + nsl)
            Stop(listing, " Piano" + I(k, 5) + " senza famiglia valida -> STOP");
    for (int j = 1; j <= nsl; ++j)
        if (static_cast<int>(region.freeSurfaceVertex.size()) < nsl || region.freeSurfaceVertex[Ix(j)] < 1 ||
            region.freeSurfaceVertex[Ix(j)] > static_cast<int>(region.vertex.size()))
            Stop(listing, " Superficie libera" + I(j, 5) + " senza vertice valido -> STOP");
    // Contour vertices in space, on the free surface (the last surface's mapping stands).
    std::vector<Vec3> xyz(region.vertex.size());
    for (std::size_t v = 0; v < region.vertex.size(); ++v)
        xyz[v] = {region.vertex[v].x, region.vertex[v].y, 0};
    for (int k = 1; k <= nsl; ++k)
        for (int j = 1; j <= ns; ++j) {
            const int p = region.contourOrder[Ix(j)];
            xyz[Ix(p)] = FacePointTo3D(xyz[Ix(p)].x, xyz[Ix(p)].y, planes.zenith[Ix(npf + k)],
                                       planes.azimuth[Ix(npf + k)]);
        }
    // The map's point at the region's origin in space: what the listing and the file add to the
    // region's points to show them where the map has them.
    const Vec3 origin = InSpace(region.origin, planes);
    listing.Line(" Coord. 3D (x,y,z) vertici dei" + I(ns, 5) + " vertici pol. conc");
    for (int j = 1; j <= ns; ++j) {
        const int p = region.contourOrder[Ix(j)];
        listing.Line(I(p, 5) + F(xyz[Ix(p)].x + origin.x, 12, 5) + F(xyz[Ix(p)].y + origin.y, 12, 5) +
                     F(xyz[Ix(p)].z + origin.z, 12, 5));
    }

    // Plane table: the plane of each side's family through its middle, then the free
    // surfaces through their vertex.
    std::vector<BlockPlane> planeSet(static_cast<std::size_t>(np));
    listing.Line(" Cos dir.:a,b,c, & dist.:d) dei" + I(ns, 4) + " piani roccia +" + I(nsl, 4) + " sup. lib.");
    for (int k = 1; k <= np; ++k) {
        const int f = region.sideFamily[Ix(k)];
        BlockPlane& pl = planeSet[Ix(k)];
        const Vec3 n = PlaneNormal(planes, f);
        pl.a = n.x;
        pl.b = n.y;
        pl.c = n.z;
        const int p = k <= ns ? region.contourOrder[Ix(k)] : region.freeSurfaceVertex[Ix(k - ns)];
        Vec3 at = xyz[Ix(p)];
        if (k <= ns) {
            // A side's plane runs through the side's middle: the prism of a piece along it stands
            // on the side as drawn, not on a line turned about one of its ends.
            const Vec3& q = xyz[Ix(region.contourOrder[Ix(k + 1)])];
            at = {(at.x + q.x) / 2, (at.y + q.y) / 2, (at.z + q.z) / 2};
        }
        pl.d = pl.a * at.x + pl.b * at.y + pl.c * at.z;
        // Sides on one trace are one plane (TracePlanes): through their own middles their planes
        // would agree only to the precision of the map's points, and two blocks' faces on that
        // plane would lie a hair apart. Sides taken as one line by the decomposition but on two
        // traces (a step of a few millimetres between them) keep their own planes, so
        // that every block's face lies on the plane through its piece's side.
        if (k <= ns)
            pl.d = traces.Offset(f, pl.d);
        listing.Line(I(k, 5) + F(pl.a, 10, 5) + F(pl.b, 10, 5) + F(pl.c, 10, 5) +
                     F(pl.d + pl.a * origin.x + pl.b * origin.y + pl.c * origin.z, 12, 5));
    }
    for (int i = 1; i <= np; ++i)
        listing.Line(" Piano disc.=" + I(i, 5) + " Famiglia=" + I(region.sideFamily[Ix(i)], 5));

    // Plane codes.
    for (int k = 1; k <= np; ++k) {
        BlockPlane& pl = planeSet[Ix(k)];
        pl.jpb = planes.jp[Ix(region.sideFamily[Ix(k)])];
        pl.is = pl.jpb == 0 ? 1 : -1;
        listing.Line(" # p. disc.=" + I(k, 3) + " # set=" + I(region.sideFamily[Ix(k)], 3) +
                     " jpb(n)=" + I(pl.jpb, 3) + " is=" + I(pl.is, 3));
    }
    // Contour vertices of the whole-region block: the two sides at the vertex and the free surface.
    std::vector<BlockVertex> whole;
    listing.Line(" Connettiv. " + I(ns, 5));
    listing.Line(" vertici su sup. lib.");
    for (int i = 1; i <= ns; ++i) {
        const int before = region.referenceSide[Ix(i == 1 ? ns : i - 1)];
        const int after = region.referenceSide[Ix(i)];
        whole.push_back({xyz[Ix(region.contourOrder[Ix(i)])], {before, after, np}});
        listing.Line(I(i, 5) + I(before, 5) + I(after, 5) + I(np, 5));
    }

    // Convex blocks of the kept polygons: one group of the convex blocks file.
    for (const ConvexPolygon& p : region.polygons)
        if (p.count > 0)
            ++result.expected;
    listing.Line(" Previsti Numblk=" + I(result.expected, 5));
    listing.Line(" blocchi convessi");
    std::string cvx;
    AppendLine(cvx, FixedI(result.expected, 5));
    for (std::size_t k = 0; k < region.polygons.size(); ++k) {
        if (region.polygons[k].count <= 0)
            continue;
        ConvexBlock3 block;
        const BlockMade made =
            ConvexBlockOfPolygon(region, static_cast<int>(k) + 1, planeSet, nsl, origin, listing, cvx, block);
        if (made == BlockMade::Written) {
            ++result.formed;
            result.blocks.push_back(std::move(block));
        }
    }
    listing.Line(" Formati " + I(result.formed, 5) + " blocchi convessi su" + I(result.expected, 5) +
                 " blocchi previsti");
    AppendLine(cvx, FixedI(-1000000, 10) + FixedI(result.formed, 10) + FixedI(result.expected, 10));
    result.cvx = std::move(cvx);

    // Whole-region block: contour vertices and every point where three side planes meet on the
    // boundary of the union of the convex prisms.
    const long long combinations = BinomialCoefficient(ns, 3);
    listing.Line(" Per i punti validi scrivi: n=# pol. conv., kvr=#vert. interno, ivert=connett.");
    long long examined = 0;
    // The planes of every kept polygon's prism: its sides' planes, then the free surfaces.
    std::vector<std::vector<int>> prism(region.polygons.size());
    for (std::size_t pk = 0; pk < region.polygons.size(); ++pk) {
        if (region.polygons[pk].count <= 0)
            continue;
        prism[pk] = region.polygons[pk].sides;
        for (int s = 1; s <= nsl; ++s)
            prism[pk].push_back(ns + s);
    }
    // A point inside a prism lies in its convex block, when that block formed: the block's box
    // (with room for the tolerances) passes over the prisms far from the point.
    std::vector<Box> prismBox(region.polygons.size());
    std::vector<char> boxed(region.polygons.size(), 0);
    std::vector<std::size_t> kept;
    for (std::size_t pk = 0; pk < region.polygons.size(); ++pk)
        if (region.polygons[pk].count > 0)
            kept.push_back(pk);
    for (const ConvexBlock3& block : result.blocks) {
        const auto pk = static_cast<std::size_t>(block.polygon - 1);
        for (const Vec3& v : block.vertices)
            prismBox[pk].Add(v);
        prismBox[pk].lo = {prismBox[pk].lo.x - 1e-5, prismBox[pk].lo.y - 1e-5, prismBox[pk].lo.z - 1e-5};
        prismBox[pk].hi = {prismBox[pk].hi.x + 1e-5, prismBox[pk].hi.y + 1e-5, prismBox[pk].hi.z + 1e-5};
        boxed[pk] = 1;
    }
    // Points outside every formed block's box meet only the prisms whose block did not form.
    Box allBoxes;
    std::vector<std::size_t> unboxed;
    for (std::size_t pk : kept) {
        if (!boxed[pk]) {
            unboxed.push_back(pk);
            continue;
        }
        allBoxes.Add(prismBox[pk].lo);
        allBoxes.Add(prismBox[pk].hi);
    }
    // The prisms that can hold a point of each cell of a grid over the blocks' box (in x and y),
    // in polygon order: those whose box reaches the cell and those without a box.
    constexpr int kCells = 32;
    const auto cellOf = [](double v, double lo, double hi) {
        // A ratio that is not a number (a box without extent or out of range) takes the first cell.
        const double at = (v - lo) / ((hi - lo) / kCells);
        if (!(at > 0))
            return 0;
        return static_cast<int>(std::min(at, double{kCells - 1}));
    };
    std::vector<std::vector<std::size_t>> cellPrisms(static_cast<std::size_t>(kCells * kCells));
    for (std::size_t pk : kept) {
        int x0 = 0, x1 = kCells - 1, y0 = 0, y1 = kCells - 1;
        if (boxed[pk] && std::isfinite(prismBox[pk].lo.x + prismBox[pk].hi.x + prismBox[pk].lo.y + prismBox[pk].hi.y)) {
            x0 = cellOf(prismBox[pk].lo.x, allBoxes.lo.x, allBoxes.hi.x);
            x1 = cellOf(prismBox[pk].hi.x, allBoxes.lo.x, allBoxes.hi.x);
            y0 = cellOf(prismBox[pk].lo.y, allBoxes.lo.y, allBoxes.hi.y);
            y1 = cellOf(prismBox[pk].hi.y, allBoxes.lo.y, allBoxes.hi.y);
        }
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy)
                cellPrisms[static_cast<std::size_t>(cx * kCells + cy)].push_back(pk);
    }
    // The planes as the half-space test uses them, side by side: value * side >= 0 is
    // value >= 0 on the positive side and value <= 0 on the other. Each plane is tested at most
    // once a point (0 not yet, 1 passed, 2 failed), and a prism first tries the plane that last
    // kept a point out: most points lie outside most prisms and one failed plane decides.
    const std::size_t planeCount = planeSet.size();
    std::vector<double> pa(planeCount), pb(planeCount), pc(planeCount), pd(planeCount), side(planeCount);
    for (std::size_t e = 0; e < planeCount; ++e) {
        const BlockPlane& pl = planeSet[e];
        const double s = pl.is;
        pa[e] = pl.a;
        pb[e] = pl.b;
        pc[e] = pl.c;
        pd[e] = pl.d - s * 1e-9;
        side[e] = s > 0 ? 1.0 : -1.0;
    }
    // tested[e] holds the point's number and whether it passed: no clearing between points.
    std::vector<std::uint64_t> tested(planeCount, 0);
    std::vector<double> dotOf(planeCount, 0);
    std::uint64_t pointStamp = 0;
    std::vector<std::size_t> firstOut(region.polygons.size(), 0);
    // The points of one pair of planes lie on the pair's common line, which meets a prism in one
    // stretch: found once a pair (with room for rounding) for the prisms the pair's points reach,
    // it passes over the prisms whose stretch a point lies outside of without testing their planes.
    std::vector<std::uint64_t> stretchOf(region.polygons.size(), 0);
    // Each plane's bounds on the current pair's line (see the search below).
    std::vector<double> planeLo(planeCount), planeHi(planeCount);
    std::vector<double> stretchLo(region.polygons.size()), stretchHi(region.polygons.size());
    std::uint64_t pairStamp = 0;
    constexpr double kStretchRoom = 1e-6; // far above the rounding of coordinates up to kStretchReach
    constexpr double kStretchReach = 1e6;
    // Where along the pair's line a point can lie in each prism the line meets: its stretch, cut to
    // where the line crosses the prism's box (widened far beyond how far a point strays from it).
    std::vector<double> metLo(region.polygons.size()), metHi(region.polygons.size());
    constexpr double kBoxRoom = 1e-5;
    // The prisms' boxes in x and y (centre and half sizes), side by side for the pairs' first sieve.
    std::vector<double> keptCx(kept.size()), keptCy(kept.size()), keptHx(kept.size()), keptHy(kept.size());
    for (std::size_t n = 0; n < kept.size(); ++n) {
        const Box& b = prismBox[kept[n]];
        keptCx[n] = (b.lo.x + b.hi.x) / 2;
        keptCy[n] = (b.lo.y + b.hi.y) / 2;
        keptHx[n] = (b.hi.x - b.lo.x) / 2;
        keptHy[n] = (b.hi.y - b.lo.y) / 2;
    }
    constexpr double kLineRoom = 1e-3;
    // The pairs of planes of two families share their line's direction, and so the boxes' places
    // across it: per ordered pair of families, each box's middle across the line and its half
    // width with room (no bound for a prism without a box).
    struct Across {
        bool known = false;
        std::vector<double> middle, half;
    };
    const auto familyCount = static_cast<std::size_t>(npf + nsl) + 1;
    std::vector<Across> acrossOf(familyCount * familyCount);
    // The pair whose line each plane's bounds were found for.
    std::vector<std::uint64_t> boundOf(planeCount, 0);
    std::vector<double> planeScale(planeCount); // the length of each plane's normal
    for (std::size_t e = 0; e < planeCount; ++e) {
        const BlockPlane& pl = planeSet[e];
        planeScale[e] = std::sqrt(pl.a * pl.a + pl.b * pl.b + pl.c * pl.c);
    }
    std::vector<std::size_t> met;
    std::vector<std::pair<double, double>> metUnion;
    std::vector<int> containing;
    NearVertices wholeNear(SameCorner(region));
    for (int i = 1; i <= ns - 2; ++i)
        for (int j = i + 1; j <= ns - 1; ++j) {
            if (region.sideFamily[Ix(j)] == region.sideFamily[Ix(i)])
                continue;
            ++pairStamp;
            const BlockPlane& pi = planeSet[Ix(i)];
            const BlockPlane& pj = planeSet[Ix(j)];
            Vec3 along = Cross({pi.a, pi.b, pi.c}, {pj.a, pj.b, pj.c});
            const double alongNorm = Norm(along);
            const bool lineKnown = alongNorm > 1e-6;
            if (lineKnown)
                along = {along.x / alongNorm, along.y / alongNorm, along.z / alongNorm};
            bool haveOrigin = false;
            Vec3 origin;
            // The prisms that the pair's line meets, in polygon order, and the union of their
            // stretches along the line in order: a point of the pair outside it lies in no prism.
            met.clear();
            metUnion.clear();
            bool metKnown = false;
            // The bound a plane puts on the line's parameter, from below or from above (none of
            // the line inside a plane parallel to it that it runs outside of), once a pair.
            const auto bound = [&](std::size_t e) {
                if (boundOf[e] == pairStamp)
                    return;
                boundOf[e] = pairStamp;
                const double r = (pa[e] * origin.x + pb[e] * origin.y + pc[e] * origin.z - pd[e]) * side[e];
                const double g = (pa[e] * along.x + pb[e] * along.y + pc[e] * along.z) * side[e];
                planeLo[e] = -std::numeric_limits<double>::infinity();
                planeHi[e] = std::numeric_limits<double>::infinity();
                if (std::abs(g) < 1e-12) {
                    if (r < -2 * kStretchRoom) {
                        planeLo[e] = std::numeric_limits<double>::infinity();
                        planeHi[e] = -std::numeric_limits<double>::infinity();
                    }
                } else if (g > 0)
                    planeLo[e] = (-kStretchRoom - r) / g;
                else
                    planeHi[e] = (-kStretchRoom - r) / g;
            };
            const auto stretch = [&](std::size_t pk) {
                double lo = -std::numeric_limits<double>::infinity();
                double hi = std::numeric_limits<double>::infinity();
                for (int entry : prism[pk]) {
                    const std::size_t e = Ix(entry);
                    bound(e);
                    lo = std::max(lo, planeLo[e]);
                    hi = std::min(hi, planeHi[e]);
                }
                stretchLo[pk] = lo;
                stretchHi[pk] = hi;
                stretchOf[pk] = pairStamp;
            };
            const auto findMet = [&] {
                const Vec3 inverse{1 / along.x, 1 / along.y, 1 / along.z};
                // A box the line passes by in plan, by more than the box's room, it does not cross.
                const double across = -along.y * origin.x + along.x * origin.y;
                const double wx = std::abs(along.y), wy = std::abs(along.x), room = 2 * kBoxRoom * (wx + wy);
                Across& boxesAcross = acrossOf[static_cast<std::size_t>(region.sideFamily[Ix(i)]) * familyCount +
                                               static_cast<std::size_t>(region.sideFamily[Ix(j)])];
                if (!boxesAcross.known) {
                    boxesAcross.known = true;
                    boxesAcross.middle.assign(kept.size(), 0.0);
                    boxesAcross.half.assign(kept.size(), std::numeric_limits<double>::infinity());
                    for (std::size_t n = 0; n < kept.size(); ++n)
                        if (boxed[kept[n]]) {
                            boxesAcross.middle[n] = -along.y * keptCx[n] + along.x * keptCy[n];
                            boxesAcross.half[n] = wx * keptHx[n] + wy * keptHy[n] + room;
                        }
                }
                const std::uint64_t* boundAt = boundOf.data();
                const double* lowAt = planeLo.data();
                const double* highAt = planeHi.data();
                const double* middle = boxesAcross.middle.data();
                const double* half = boxesAcross.half.data();
                for (std::size_t n = 0; n < kept.size(); ++n) {
                    if (std::abs(middle[n] - across) > half[n])
                        continue;
                    const std::size_t pk = kept[n];
                    double lo = -std::numeric_limits<double>::infinity();
                    double hi = std::numeric_limits<double>::infinity();
                    if (boxed[pk]) {
                        const Box& b = prismBox[pk];
                        const auto slab = [&](double o, double d, double inv, double bl, double bh) {
                            if (std::abs(d) < 1e-9) {
                                if (o < bl - kBoxRoom || o > bh + kBoxRoom)
                                    hi = -std::numeric_limits<double>::infinity();
                                return;
                            }
                            const double t1 = (bl - kBoxRoom - o) * inv, t2 = (bh + kBoxRoom - o) * inv;
                            lo = std::max(lo, std::min(t1, t2));
                            hi = std::min(hi, std::max(t1, t2));
                        };
                        slab(origin.x, along.x, inverse.x, b.lo.x, b.hi.x);
                        slab(origin.y, along.y, inverse.y, b.lo.y, b.hi.y);
                        slab(origin.z, along.z, inverse.z, b.lo.z, b.hi.z);
                        if (lo > hi)
                            continue;
                    }
                    // The stretch cut to the box; where a plane empties it the prism is not met and
                    // its other planes are left.
                    const int* entry = prism[pk].data();
                    const std::size_t entries = prism[pk].size();
                    double slo = -std::numeric_limits<double>::infinity();
                    double shi = std::numeric_limits<double>::infinity();
                    bool empty = false;
                    for (std::size_t m = entries; m-- > 0;) {
                        const std::size_t e = Ix(entry[m]);
                        if (boundAt[e] != pairStamp)
                            bound(e);
                        slo = std::max(slo, lowAt[e]);
                        shi = std::min(shi, highAt[e]);
                        if (std::max(lo, slo) > std::min(hi, shi)) {
                            empty = true;
                            break;
                        }
                    }
                    if (empty)
                        continue;
                    stretchLo[pk] = slo;
                    stretchHi[pk] = shi;
                    stretchOf[pk] = pairStamp;
                    lo = std::max(lo, slo);
                    hi = std::min(hi, shi);
                    if (lo <= hi) {
                        metLo[pk] = lo;
                        metHi[pk] = hi;
                        met.push_back(pk);
                        metUnion.emplace_back(lo, hi);
                    }
                }
                std::sort(metUnion.begin(), metUnion.end());
                std::size_t n = 0;
                for (const auto& [lo, hi] : metUnion)
                    if (n > 0 && lo <= metUnion[n - 1].second)
                        metUnion[n - 1].second = std::max(metUnion[n - 1].second, hi);
                    else
                        metUnion[n++] = {lo, hi};
                metUnion.resize(n);
            };
            // Where plane k meets the pair's line, found without solving: far from the union of
            // the met stretches (by more than rounding can move the solved point), no prism holds it.
            const auto outsideEveryPrism = [&](int k) {
                const BlockPlane& pk = planeSet[Ix(k)];
                const double g = pk.a * along.x + pk.b * along.y + pk.c * along.z;
                const double scale = planeScale[Ix(k)];
                if (!(std::abs(g) >= 0.01 * scale))
                    return false;
                const double tk = (pk.d - (pk.a * origin.x + pk.b * origin.y + pk.c * origin.z)) / g;
                if (!(std::abs(tk) < kStretchReach / 2))
                    return false;
                const auto after = std::upper_bound(metUnion.begin(), metUnion.end(), tk + kLineRoom,
                                                    [](double v, const auto& s) { return v < s.first; });
                return after == metUnion.begin() || std::prev(after)->second < tk - kLineRoom;
            };
            for (int k = j + 1; k <= ns; ++k) {
                if (region.sideFamily[Ix(k)] == region.sideFamily[Ix(i)] ||
                    region.sideFamily[Ix(k)] == region.sideFamily[Ix(j)])
                    continue;
                ++examined;
                if (metKnown && outsideEveryPrism(k))
                    continue;
                Vec3 p;
                if (!Solve3Planes(planeSet[Ix(i)], planeSet[Ix(j)], planeSet[Ix(k)], p))
                    continue;
                int npIn = 0;
                int nOn = 0;
                bool everyOnBoundary = true;
                containing.clear();
                const bool nearBlocks = p.x >= allBoxes.lo.x && p.x <= allBoxes.hi.x && p.y >= allBoxes.lo.y &&
                                        p.y <= allBoxes.hi.y && p.z >= allBoxes.lo.z && p.z <= allBoxes.hi.z;
                const std::size_t cell =
                    nearBlocks ? static_cast<std::size_t>(cellOf(p.x, allBoxes.lo.x, allBoxes.hi.x) * kCells +
                                                          cellOf(p.y, allBoxes.lo.y, allBoxes.hi.y))
                               : 0;
                const std::vector<std::size_t>& near = nearBlocks ? cellPrisms[cell] : unboxed;
                if (near.empty())
                    continue;
                if (lineKnown && !haveOrigin && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                    std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) < kStretchReach) {
                    origin = p;
                    haveOrigin = true;
                }
                const Vec3 offset = Sub(p, origin);
                const double t = Dot(offset, along);
                const bool useStretch = haveOrigin && std::isfinite(t) &&
                                        std::max({std::abs(offset.x), std::abs(offset.y), std::abs(offset.z)}) <
                                            kStretchReach;
                if (useStretch && !metKnown) {
                    findMet();
                    metKnown = true;
                }
                const std::vector<std::size_t>& candidates = useStretch ? met : near;
                pointStamp += 2;
                // The plane's product with the point is kept for the test of lying on it.
                const auto passes = [&](std::size_t e) {
                    if ((tested[e] | 1U) != (pointStamp | 1U)) {
                        const double dot = pa[e] * p.x + pb[e] * p.y + pc[e] * p.z;
                        dotOf[e] = dot;
                        tested[e] = pointStamp | ((dot - pd[e]) * side[e] >= 0 ? 1U : 0U);
                    }
                    return (tested[e] & 1U) != 0;
                };
                for (std::size_t pk : candidates) {
                    if (useStretch && (t < metLo[pk] || t > metHi[pk]))
                        continue;
                    if (boxed[pk] && (p.x < prismBox[pk].lo.x || p.x > prismBox[pk].hi.x || p.y < prismBox[pk].lo.y ||
                                      p.y > prismBox[pk].hi.y || p.z < prismBox[pk].lo.z || p.z > prismBox[pk].hi.z))
                        continue;
                    if (useStretch) {
                        if (stretchOf[pk] != pairStamp)
                            stretch(pk);
                        if (t < stretchLo[pk] || t > stretchHi[pk])
                            continue;
                    }
                    const std::vector<int>& entries = prism[pk];
                    std::size_t& first = firstOut[pk];
                    bool inside = entries.empty() || passes(Ix(entries[first]));
                    for (std::size_t e = 0; inside && e < entries.size(); ++e)
                        if (e != first && !passes(Ix(entries[e]))) {
                            inside = false;
                            first = e;
                        }
                    if (!inside)
                        continue;
                    // Every plane of the prism passed the point: its product is known.
                    int on = 0;
                    for (int e : entries)
                        if (std::abs(dotOf[Ix(e)] - planeSet[Ix(e)].d) <= 1e-5)
                            ++on;
                    // A point inside a prism off all its planes is no corner of the union: the
                    // other prisms need not be looked at.
                    if (on == 0) {
                        everyOnBoundary = false;
                        break;
                    }
                    nOn += on;
                    ++npIn;
                    containing.push_back(static_cast<int>(pk) + 1);
                }
                if (!(npIn > 0 && nOn > 2 && everyOnBoundary && (npIn < 2 || nOn >= 2 * npIn - 1)))
                    continue;
                const std::array<int, 3> names{region.referenceSide[Ix(i)], region.referenceSide[Ix(j)],
                                               region.referenceSide[Ix(k)]};
                wholeNear.Update(whole);
                if (const int at = wholeNear.First(whole, p); at >= 0) {
                    if (!MergeVertexPlanes(whole[static_cast<std::size_t>(at)], names, Limits::kWholePlanesAtVertex)) {
                        listing.Line(
                            " SUPERATO N. MAX PIANI PER VERTICE=" + I(Limits::kWholePlanesAtVertex, 6) +
                            " : blocco della regione non formato");
                        return result;
                    }
                    continue;
                }
                if (static_cast<int>(whole.size()) >= Limits::kWholeVertices) {
                    listing.Line(" SUPERATO N. MAX VERTICI=" + I(Limits::kWholeVertices, 6) +
                                 " : blocco della regione non formato");
                    return result;
                }
                whole.push_back({p, {names[0], names[1], names[2]}});
                listing.Line(I(static_cast<long long>(whole.size()), 5) + F(p.x + origin.x, 12, 5) +
                             F(p.y + origin.y, 12, 5) + F(p.z + origin.z, 12, 5) + I(npIn, 5));
                listing.IntegerRows(containing, 5, 15);
            }
        }
    const int nv = static_cast<int>(whole.size());
    if (nv < 4) {
        listing.Line(" # vertici reali=" + I(nv, 5));
        listing.Line(" <4 Il blocco non si forma");
        return result;
    }
    std::vector<int> names(region.sideFamily.begin(), region.sideFamily.begin() + np);
    const FacesUsed used = BlockFacesUsed(whole, npf, names);
    ListFacesUsed(listing, combinations, ns, examined, used, names, nv);
    ListVertexTable(listing, whole, used.ip3, origin);
    for (const BlockVertex& v : whole)
        result.wholeVertices.push_back(v.p);
    if (used.ip3 != 3) {
        // Only the whole-region block is given up; later regions go on.
        listing.Line(" IP3=" + I(used.ip3, 5));
        listing.Line("(>3 (# piani per punto): facce e volume del blocco della regione non calcolati;"
                     " i blocchi convessi sono scritti e il calcolo prosegue");
        return result;
    }

    // Faces and volume of the whole-region block: the faces of the union of the region's convex
    // blocks, plane by plane, as the union code of blksafe finds them from the same blocks; each
    // ring named by the block's vertices.
    const std::vector<geometry::FacePolygon> unionFaces = WholeRegionFaces(result, planes);
    // Which plane entry each face lies on: the entry of its family (one per reference side, and
    // the last free surface) whose offset is nearest to the face's level.
    const auto wholeName = [&](int entry) { return entry <= ns ? region.referenceSide[Ix(entry)] : np; };
    std::vector<std::vector<const geometry::FacePolygon*>> facesOn(static_cast<std::size_t>(np) + 1);
    for (const geometry::FacePolygon& face : unionFaces) {
        int best = 0;
        double bestOff = std::numeric_limits<double>::infinity();
        for (int l = 1; l <= np; ++l) {
            if (wholeName(l) != l || region.sideFamily[Ix(l)] != face.family)
                continue;
            const BlockPlane& plane = planeSet[Ix(l)];
            double level = 0;
            for (std::size_t k = 0; k + 1 < face.vertices.size(); ++k)
                level += plane.a * face.vertices[k].x + plane.b * face.vertices[k].y + plane.c * face.vertices[k].z;
            level /= static_cast<double>(std::max<std::size_t>(1, face.vertices.size() - 1));
            if (std::abs(level - plane.d) < bestOff) {
                bestOff = std::abs(level - plane.d);
                best = l;
            }
        }
        if (best > 0)
            facesOn[static_cast<std::size_t>(best)].push_back(&face);
    }
    double scale = 1;
    for (const BlockVertex& v : whole)
        scale = std::max({scale, std::abs(v.p.x), std::abs(v.p.y), std::abs(v.p.z)});
    const double nameTol = 1e-6 * std::max(1.0, 1e-3 * scale);
    NearVertices namedNear(nameTol);
    double volume = 0;
    int faceCounter = 0;
    for (int l = 1; l <= np; ++l) {
        const auto& faces = facesOn[static_cast<std::size_t>(l)];
        if (faces.empty())
            continue;
        ++faceCounter;
        listing.Line(" *** Generaz. facce su piano per lato #" + I(l, 5) + " del contorno Reg. Max.");
        const BlockPlane& plane = planeSet[Ix(l)];
        const Vec3 n = Outward(plane);
        listing.Line(" ---------------------------------");
        listing.Line(" Riepilogo - Trovati" + I(static_cast<long long>(faces.size()), 5) + " anelli chiusi:");
        double total = 0;
        result.wholeFaceRings.push_back({l, {}});
        int ringNumber = 0;
        for (const geometry::FacePolygon* face : faces) {
            ++ringNumber;
            // The union turns a face clockwise about its outward normal: the listing runs it the
            // other way (a hole then runs clockwise and its area counts negative).
            std::vector<Vec3> corners;
            for (auto it = face->vertices.rbegin(); it + 1 != face->vertices.rend(); ++it)
                corners.push_back({it->x, it->y, it->z});
            // Nodes are named by the block's vertices; a point where the edge runs straight on is
            // a node only when it is a vertex. A corner that no vertex of the block marks (where
            // planes meet too nearly for the vertex search) becomes a vertex of its own, listed here.
            const std::size_t open = corners.size();
            std::vector<int> numbers;
            std::vector<Vec3> points;
            for (std::size_t k = 0; k < open; ++k) {
                const Vec3& before = corners[(k + open - 1) % open];
                const Vec3& here = corners[k];
                const Vec3& after = corners[(k + 1) % open];
                namedNear.Update(whole);
                int v = namedNear.First(whole, here);
                const double span = Norm(Sub(after, before));
                const double off = span > 0 ? Norm(Cross(Sub(here, before), Sub(after, before))) / span : 0;
                if (v < 0 && off <= nameTol)
                    continue;
                if (v < 0) {
                    whole.push_back({here, {}});
                    result.wholeVertices.push_back(here);
                    v = static_cast<int>(whole.size()) - 1;
                    listing.Line(" Vertice aggiunto #" + I(v + 1, 5) + F(here.x + origin.x, 12, 5) +
                                 F(here.y + origin.y, 12, 5) + F(here.z + origin.z, 12, 5) +
                                 " : angolo della faccia senza vertice del blocco");
                }
                // Corners within the naming distance of one vertex are that vertex once.
                if (!numbers.empty() && numbers.back() == v + 1)
                    continue;
                numbers.push_back(v + 1);
                points.push_back(whole[static_cast<std::size_t>(v)].p);
            }
            while (numbers.size() > 1 && numbers.back() == numbers.front()) {
                numbers.pop_back();
                points.pop_back();
            }
            if (numbers.size() < 3)
                continue;
            numbers.push_back(numbers.front());
            points.push_back(points.front());
            listing.Line(" Faccia # " + I(faceCounter, 5) + " # nodi=" + I(static_cast<long long>(numbers.size()), 5) +
                         " nomi nodi:");
            listing.IntegerRows(numbers, 5, 15);
            listing.Line();
            listing.Line(" # Nodo        X2D         Y2D  Faccia #" + I(faceCounter, 5) + "(ex #" + I(l, 5) +
                         ") Anello #" + I(ringNumber, 5) + " Piano #" + I(region.sideFamily[Ix(l)], 5) +
                         " Cod." + I(plane.jpb, 5));
            bool overturned = false;
            double area = 0;
            double vparz = 0;
            MeasureFace(listing, numbers, points, n, overturned, area, vparz, true);
            total += area;
            volume += vparz;
            points.pop_back();
            result.wholeFaceRings.back().second.push_back({std::move(points), area});
        }
        if (faces.size() > 1)
            listing.Line(" Faccia" + I(l, 5) + " contiene" + I(static_cast<long long>(faces.size()), 5) +
                         " aree parz. (anelli), Area tot.=" + F(total, 10, 3));
        result.wholeFaceArea.emplace_back(l, total);
    }
    listing.Line(" Volume blocco=" + F(volume, 10, 3));
    result.wholeFormed = true;
    result.wholeVolume = volume;
    return result;
}

} // namespace orvelt::regsplit
