// Random maps of several pieces through both engines (tracemap, then regsplit), checked against
// computations written here: the regions of the first code are all read, every region is a simple
// polygon bounded by the selected sides of its traces, its convex pieces cover it and lie in it,
// and every formed block is the prism of its piece, behind the face.
#include "engines/regsplit/regsplit_run.h"
#include "engines/regsplit/tests/independent_geometry.h"
#include "engines/regsplit/tests/map_files.h"
#include "engines/regsplit/tests/run_fixture.h"
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

namespace regsplit_test {
namespace {

using V3 = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

// Families as dip and dip direction (degrees); the face is vertical, facing north.
constexpr std::array<std::array<double, 2>, 4> kFamilies{{{30, 0}, {90, 90}, {60, 45}, {70, 300}}};

V3 Normal(double zenithDeg, double azimuthDeg) {
    const double a = zenithDeg * kPi / 180, b = azimuthDeg * kPi / 180;
    return {std::sin(a) * std::sin(b), std::sin(a) * std::cos(b), std::cos(a)};
}
V3 Cross(const V3& u, const V3& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
double Dot(const V3& u, const V3& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}
// The vertical face facing north: x toward the west in space, y up.
V3 FaceTo3D(const V2& p) {
    return {-p[0], 0, p[1]};
}
const V3 kFaceNormal = Normal(90, 0);

// Direction on the face of the traces of family f: the line where its plane cuts the face.
V2 TraceDirection(int f) {
    const V3 d = Cross(Normal(kFamilies[static_cast<std::size_t>(f - 1)][0],
                              kFamilies[static_cast<std::size_t>(f - 1)][1]),
                       kFaceNormal);
    V2 r{-d[0], d[2]};
    const double l = std::hypot(r[0], r[1]);
    r = {r[0] / l, r[1] / l};
    for (double& c : r)
        if (std::abs(c) < 1e-12)
            c = 0;
    return r;
}

struct MapTrace {
    V2 a, b;
    int family;
};

// One piece in the box [x0, x0 + 30] x [0, 30]: random traces, two squares joined by a bridge,
// or two squares touching at a corner (with a few traces inside).
void AddPiece(std::mt19937& random, double x0, int kind, std::vector<MapTrace>& traces) {
    std::uniform_real_distribution<double> u(0, 1);
    const auto along = [&](int f, V2 c, double half) {
        const V2 d = TraceDirection(f);
        traces.push_back({{c[0] - half * d[0], c[1] - half * d[1]}, {c[0] + half * d[0], c[1] + half * d[1]}, f});
    };
    const auto square = [&](double x, double y, double s) {
        // Horizontal sides (family 1) and vertical ones (family 2), crossing at the corners.
        traces.push_back({{x - 1, y}, {x + s + 1, y}, 1});
        traces.push_back({{x - 1, y + s}, {x + s + 1, y + s}, 1});
        traces.push_back({{x, y - 1}, {x, y + s + 1}, 2});
        traces.push_back({{x + s, y - 1}, {x + s, y + s + 1}, 2});
    };
    if (kind == 0) {
        const int n = 6 + static_cast<int>(random() % 7);
        for (int k = 0; k < n; ++k)
            along(1 + static_cast<int>(random() % 4), {x0 + 5 + 20 * u(random), 5 + 20 * u(random)},
                  4 + 8 * u(random));
        return;
    }
    const double s = 5 + 5 * u(random);
    const double y = 2 + 5 * u(random);
    if (kind == 1) {
        // A bridge: one horizontal trace across the gap between the squares.
        square(x0 + 1, y, s);
        square(x0 + s + 4, y, s);
        traces.push_back({{x0 + s, y + s * (0.2 + 0.6 * u(random))}, {x0 + s + 5, 0}, 1});
        traces.back().b[1] = traces.back().a[1];
    } else {
        // A pinch: the second square stands on the first one's top right corner. The shared
        // lines run through both.
        const double x = x0 + 1;
        traces.push_back({{x - 1, y}, {x + s + 1, y}, 1});
        traces.push_back({{x - 1, y + s}, {x + 2 * s + 1, y + s}, 1});
        traces.push_back({{x + s - 1, y + 2 * s}, {x + 2 * s + 1, y + 2 * s}, 1});
        traces.push_back({{x, y - 1}, {x, y + s + 1}, 2});
        traces.push_back({{x + s, y - 1}, {x + s, y + 2 * s + 1}, 2});
        traces.push_back({{x + 2 * s, y + s - 1}, {x + 2 * s, y + 2 * s + 1}, 2});
    }
    // A few traces inside the first square.
    const int inner = static_cast<int>(random() % 3);
    for (int k = 0; k < inner; ++k)
        along(3 + static_cast<int>(random() % 2), {x0 + 1 + s * (0.3 + 0.4 * u(random)), y + s * (0.3 + 0.4 * u(random))},
              s);
}

std::string Fixed(double v) {
    std::ostringstream o;
    o.precision(6);
    o << std::fixed << v;
    return o.str();
}

double Orient(const V2& a, const V2& b, const V2& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double SegmentDistance(const V2& p, const V2& a, const V2& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

bool Meet(const V2& a, const V2& b, const V2& c, const V2& d) {
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return SegmentDistance(c, a, b) < 1e-9 || SegmentDistance(d, a, b) < 1e-9 ||
           SegmentDistance(a, c, d) < 1e-9 || SegmentDistance(b, c, d) < 1e-9;
}

bool Inside(const std::vector<V2>& ring, const V2& p) {
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i][1] > p[1]) != (ring[j][1] > p[1]) &&
            p[0] < (ring[j][0] - ring[i][0]) * (p[1] - ring[i][1]) / (ring[j][1] - ring[i][1]) + ring[i][0])
            in = !in;
    return in;
}

double BoundaryDistance(const std::vector<V2>& ring, const V2& p) {
    double d = 1e300;
    for (std::size_t i = 0; i < ring.size(); ++i)
        d = std::min(d, SegmentDistance(p, ring[i], ring[(i + 1) % ring.size()]));
    return d;
}

double SignedArea(const std::vector<V2>& ring) {
    double s = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const V2& p = ring[i];
        const V2& q = ring[(i + 1) % ring.size()];
        s += p[0] * q[1] - q[0] * p[1];
    }
    return s / 2;
}

// The digit's side of a trace line of family f through p0: 0 above (+x for a vertical line).
bool OnSelectedSide(int f, int digit, const V2& p0, const V2& p) {
    const V2 d = TraceDirection(f);
    double s = 0;
    if (d[0] == 0)
        s = p[0] - p0[0];
    else
        s = (p[1] - p0[1]) - d[1] / d[0] * (p[0] - p0[0]);
    return digit == 0 ? s > 0 : s < 0;
}

std::vector<double> ListedAreas(const std::vector<std::string>& listing, const std::string& lead) {
    std::vector<double> areas;
    for (const std::string& l : listing)
        if (l.rfind(lead, 0) == 0)
            areas.push_back(std::stod(l.substr(lead.size())));
    return areas;
}

// The prism of a piece: the half-space of each side's family plane through the side (its middle)
// that holds the piece, and the rock behind the face; its volume by brute force over plane triples.
// Also where the block's corners lie against those planes: every side of a convex piece is a face
// of its prism, and the block's face on its family's plane carries at least three corners, each off
// the prism's plane by as much as the face is (the two planes are parallel). A corner counts as on
// a side's face within a millimetre, and within a quarter of the piece's shortest side on a piece
// smaller than that, where every corner is near every plane.
struct PrismFit {
    double volume = 0;
    double farthest = 0; // largest distance of a corner on a side's face from that side's plane
    bool everySideAFace = true;
};

PrismFit FitPrism(const std::vector<V2>& piece, const std::vector<int>& families,
                  const std::vector<orvelt::regsplit::Vec3>& corners) {
    PrismFit fit;
    V3 centre{0, 0, 0};
    double shortest = 1e300;
    for (std::size_t s = 0; s < piece.size(); ++s) {
        const V3 p = FaceTo3D(piece[s]);
        for (std::size_t c = 0; c < 3; ++c)
            centre[c] += p[c] / static_cast<double>(piece.size());
        const V2& q = piece[(s + 1) % piece.size()];
        shortest = std::min(shortest, std::hypot(q[0] - piece[s][0], q[1] - piece[s][1]));
    }
    const double onFace = std::min(1e-3, shortest / 4);
    std::vector<HalfSpace> prism{{{-kFaceNormal[0], -kFaceNormal[1], -kFaceNormal[2]}, 0.0}};
    for (std::size_t s = 0; s < piece.size(); ++s) {
        const auto& fam = kFamilies[static_cast<std::size_t>(families[s] - 1)];
        const V3 n = Normal(fam[0], fam[1]);
        const V3 a = FaceTo3D(piece[s]), b = FaceTo3D(piece[(s + 1) % piece.size()]);
        const double d = (Dot(n, a) + Dot(n, b)) / 2;
        const double inward = Dot(n, centre) > d ? 1 : -1;
        prism.push_back({{inward * n[0], inward * n[1], inward * n[2]}, inward * d});
        int on = 0;
        double off = 0;
        for (const auto& v : corners) {
            const double distance = std::abs(Dot(n, {v.x, v.y, v.z}) - d);
            if (distance < onFace) {
                ++on;
                off = std::max(off, distance);
            }
        }
        fit.everySideAFace = fit.everySideAFace && on >= 3;
        fit.farthest = std::max(fit.farthest, off);
    }
    fit.volume = PolytopeVolume(prism);
    return fit;
}

// Hand maps on a vertical face with four families that are not vertical (the map code is the
// code as given): 1 below the traces it bounds, 2 above, 3 left, 4 right.
struct HandRun {
    orvelt::tracemap::RunOutput maps;
    orvelt::regsplit::RunSummary split;
    std::vector<std::string> listing;
};

HandRun RunBoth(const std::vector<MapTrace>& traces, const std::vector<std::string>& codes) {
    std::vector<std::string> tri{"1", "MAPPA A MANO", "4", std::to_string(traces.size())};
    for (const MapTrace& t : traces)
        tri.push_back(Fixed(t.a[0]) + " " + Fixed(t.a[1]) + " " + Fixed(t.b[0]) + " " + Fixed(t.b[1]) + " " +
                      std::to_string(t.family));
    tri.push_back("90 0");
    for (int f = 0; f < 4; ++f)
        tri.push_back("45 0");
    tri.insert(tri.end(), codes.begin(), codes.end());
    tri.push_back("9999");
    HandRun run;
    orvelt::tracemap::MemoryScratch scratch;
    run.maps = orvelt::tracemap::RunTracemap(tri, scratch);
    DataSetFolder folder;
    folder.Write("p", orvelt::JoinLinesCrLf(run.maps.points));
    folder.Write("mr", orvelt::JoinLinesCrLf(run.maps.regions));
    folder.Write("cvi", orvelt::JoinLinesCrLf({"MAPPA A MANO", "4", "1", "45, 0", "45, 90", "45, 180", "45, 270",
                                               "90, 0", codes.front() + "1", "0"}));
    run.split = orvelt::regsplit::RunRegionSplit(folder.Files());
    run.listing = Lines(folder.Path("cvo"));
    return run;
}

// A square [x, x + s] x [y, y + s] whose traces stop 0.2 beyond its corners, with the families of
// its bottom, top, left and right sides.
void Square(std::vector<MapTrace>& t, double x, double y, double s, std::array<int, 4> families) {
    t.push_back({{x - 0.2, y}, {x + s + 0.2, y}, families[0]});
    t.push_back({{x - 0.2, y + s}, {x + s + 0.2, y + s}, families[1]});
    t.push_back({{x, y - 0.2}, {x, y + s + 0.2}, families[2]});
    t.push_back({{x + s, y - 0.2}, {x + s, y + s + 0.2}, families[3]});
}

TEST(MapsToBlocks, TwoSquaresJoinedByOneTraceAreTwoRegionsOfTheirOwnArea) {
    std::vector<MapTrace> t;
    Square(t, 0, 0, 1, {1, 2, 3, 4});
    Square(t, 2, 0, 1, {1, 2, 3, 4});
    t.push_back({{0.5, 0.5}, {2.5, 0.5}, 1}); // the bridge between them
    const HandRun run = RunBoth(t, {"0101"});
    ASSERT_FALSE(run.split.stopped);
    ASSERT_EQ(run.split.regions.size(), 2u);
    EXPECT_EQ(ListedAreas(run.listing, " Area poligono concavo (Unione)="), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(ListedAreas(run.listing, " area poligono (percorrenza contorno)="), (std::vector<double>{1.0, 1.0}));
}

TEST(MapsToBlocks, TwoSquaresTouchingAtACornerAreTwoRegions) {
    // The top side of the lower square and the right side end at the corner where the bottom and
    // left sides of the upper square start.
    std::vector<MapTrace> t{{{-0.2, 0}, {1.2, 0}, 1}, {{-0.2, 1}, {1, 1}, 2},  {{0, -0.2}, {0, 1.2}, 3},
                            {{1, -0.2}, {1, 1}, 4},   {{1, 1}, {2.2, 1}, 1},   {{1, 2}, {2.2, 2}, 2},
                            {{1, 1}, {1, 2.2}, 3},    {{2, 0.8}, {2, 2.2}, 4}};
    const HandRun run = RunBoth(t, {"0101"});
    ASSERT_FALSE(run.split.stopped);
    EXPECT_FALSE(Contains(run.listing, "tocca se stesso"));
    ASSERT_EQ(run.split.regions.size(), 2u);
    EXPECT_EQ(ListedAreas(run.listing, " Area poligono concavo (Unione)="), (std::vector<double>{1.0, 1.0}));
}

// Grids and triangular lattices of trace pieces of random families meeting end to end at the
// nodes, so that regions touch diagonally at crossings and at nodes of six sides: the trace-map
// engine traces regions that meet at a node apart, and every region reaches regsplit as a contour
// that passes no node twice.
TEST(MapsToBlocks, RegionsTouchingAtCrossingsAreTracedApart) {
    std::mt19937 random(42);
    int regionsSeen = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int n = 3 + static_cast<int>(random() % 3);
        std::vector<MapTrace> t;
        const auto piece = [&](V2 a, V2 b) { t.push_back({a, b, 1 + static_cast<int>(random() % 4)}); };
        if (trial % 2 == 0) {
            // Every grid line cut into pieces between nodes, the outer ends a little beyond.
            for (int l = 0; l <= n; ++l)
                for (int a = 0; a < n;) {
                    const int b = std::min(n, a + 1 + static_cast<int>(random() % n));
                    const double lo = a == 0 ? -0.2 : a, hi = b == n ? n + 0.2 : b;
                    piece({lo, double(l)}, {hi, double(l)});
                    piece({double(l), lo}, {double(l), hi});
                    a = b;
                }
        } else {
            const double h = std::sqrt(3.0) / 2;
            const auto at = [h](int i, int j) { return V2{i + 0.5 * j, h * j}; };
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    if (random() % 5)
                        piece(at(i, j), at(i + 1, j));
                    if (random() % 5)
                        piece(at(i, j), at(i, j + 1));
                    if (random() % 5)
                        piece(at(i + 1, j), at(i, j + 1));
                }
        }
        std::string code;
        for (int f = 0; f < 4; ++f)
            code += static_cast<char>('0' + random() % 2);
        const HandRun run = RunBoth(t, {code});
        std::string first;
        const auto regions = ReadFirstCode(run.maps.regions, first);
        for (const FileRegion& r : regions) {
            std::map<int, int> seen;
            for (std::size_t k = 0; k + 1 < r.nodes.size(); ++k)
                EXPECT_EQ(++seen[r.nodes[k]], 1) << "region " << r.number << " passes node " << r.nodes[k] << " twice";
        }
        regionsSeen += static_cast<int>(regions.size());
        EXPECT_FALSE(Contains(run.listing, "tocca se stesso"));
        EXPECT_FALSE(Contains(run.listing, "passa piu' volte per un nodo"));
    }
    EXPECT_GT(regionsSeen, 100);
}

TEST(MapsToBlocks, AnAbsorbedFirstPieceDoesNotEndTheRegionsOfTheCode) {
    // The first square faces away from every side and is absorbed whole; the second holds the
    // region. The same code twice: the second code's passes are not read again.
    std::vector<MapTrace> t;
    Square(t, 0, 0, 2, {2, 1, 4, 3});
    Square(t, 10, 0, 3, {1, 2, 3, 4});
    const HandRun run = RunBoth(t, {"0101", "0101"});
    // The regions file: an empty pass, the pass with the region, the closing empty pass, twice.
    ASSERT_GE(run.maps.regions.size(), 4u);
    EXPECT_EQ(run.maps.regions[3], run.maps.regions[0]);
    ASSERT_FALSE(run.split.stopped);
    ASSERT_EQ(run.split.regions.size(), 1u);
    EXPECT_EQ(ListedAreas(run.listing, " area poligono (percorrenza contorno)="), (std::vector<double>{9.0}));
}

TEST(MapsToBlocks, RandomMapsOfSeveralPiecesGiveSimpleCoveredRegionsAndBlocksInTheirPrisms) {
    std::mt19937 random(15);
    int regionsChecked = 0, blocksChecked = 0, absorbedFirst = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<MapTrace> traces;
        const int pieces = 2 + static_cast<int>(random() % 3);
        for (int p = 0; p < pieces; ++p)
            AddPiece(random, 40.0 * p, static_cast<int>(random() % 3), traces);
        std::string jp;
        for (int f = 0; f < 4; ++f)
            jp += static_cast<char>('0' + random() % 2);

        std::vector<std::string> tri{"1", "MAPPA CASUALE", "4", std::to_string(traces.size())};
        for (const MapTrace& t : traces)
            tri.push_back(Fixed(t.a[0]) + " " + Fixed(t.a[1]) + " " + Fixed(t.b[0]) + " " + Fixed(t.b[1]) + " " +
                          std::to_string(t.family));
        tri.push_back("90 0");
        for (const auto& f : kFamilies)
            tri.push_back(Fixed(f[0]) + " " + Fixed(f[1]));
        tri.push_back(jp);
        tri.push_back("9999");
        orvelt::tracemap::MemoryScratch scratch;
        const auto out = orvelt::tracemap::RunTracemap(tri, scratch);
        if (out.regions.empty())
            continue;

        const std::vector<V2> points = ReadPoints(out.points);
        std::string code;
        const std::vector<FileRegion> regions = ReadFirstCode(out.regions, code);
        ASSERT_EQ(code.size(), 4u);
        if (regions.empty())
            continue;

        // Every region a simple polygon, clockwise, with the selected side of every trace facing it.
        std::map<int, std::vector<V2>> rings;
        for (const FileRegion& r : regions) {
            SCOPED_TRACE("region " + std::to_string(r.number));
            const std::size_t n = r.nodes.size() - 1;
            ASSERT_EQ(r.nodes.front(), r.nodes.back());
            std::vector<V2> ring;
            std::map<int, int> seen;
            for (std::size_t k = 0; k < n; ++k) {
                EXPECT_EQ(++seen[r.nodes[k]], 1) << "node " << r.nodes[k] << " twice";
                ring.push_back(points.at(static_cast<std::size_t>(r.nodes[k] - 1)));
            }
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i + 2; j < n; ++j)
                    if (!(i == 0 && j == n - 1)) {
                        EXPECT_FALSE(Meet(ring[i], ring[i + 1], ring[j], ring[(j + 1) % n]))
                            << "sides " << i + 1 << " and " << j + 1 << " meet";
                    }
            EXPECT_LT(SignedArea(ring), 0);
            for (std::size_t k = 0; k < n; ++k) {
                const V2& a = ring[k];
                const V2& b = ring[(k + 1) % n];
                const double l = std::hypot(b[0] - a[0], b[1] - a[1]);
                // A point just right of the side (inside the clockwise region).
                const V2 inner{(a[0] + b[0]) / 2 + 1e-3 * (b[1] - a[1]) / l, (a[1] + b[1]) / 2 - 1e-3 * (b[0] - a[0]) / l};
                const int f = r.families[k];
                EXPECT_TRUE(OnSelectedSide(f, code[static_cast<std::size_t>(f - 1)] - '0', a, inner))
                    << "side " << k + 1 << " of family " << f;
            }
            rings[r.number] = ring;
        }
        // An empty first pass (a piece wholly absorbed) before a piece with regions.
        if (out.regions.size() > 3 && !regions.empty() && out.regions[3].rfind(" Dati", 0) == 0)
            ++absorbedFirst;

        // Through regsplit: the planes as polyfeed gives them, the face on the rock's side.
        DataSetFolder folder;
        folder.Write("p", orvelt::JoinLinesCrLf(out.points));
        folder.Write("mr", orvelt::JoinLinesCrLf(out.regions));
        std::vector<std::string> cvi{"MAPPA CASUALE", "4", "1"};
        for (const auto& f : kFamilies)
            cvi.push_back(Fixed(f[0]) + ", " + Fixed(f[1]));
        cvi.push_back("90.0, 0.0");
        cvi.push_back(jp + "1");
        cvi.push_back("0");
        folder.Write("cvi", orvelt::JoinLinesCrLf(cvi));
        const auto summary = orvelt::regsplit::RunRegionSplit(folder.Files());
        const std::vector<std::string> listing = Lines(folder.Path("cvo"));
        ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
        EXPECT_FALSE(Contains(listing, "tocca se stesso"));
        EXPECT_EQ(summary.skipped, 0);
        ASSERT_EQ(summary.regions.size(), regions.size());

        // The listed union of the convex pieces equals the region's area.
        const auto unions = ListedAreas(listing, " Area poligono concavo (Unione)=");
        ASSERT_EQ(unions.size(), regions.size());
        for (std::size_t k = 0; k < regions.size(); ++k) {
            const orvelt::regsplit::RegionBlocks& rb = summary.regions[k];
            SCOPED_TRACE("region " + std::to_string(rb.regionNumber));
            const std::vector<V2>& ring = rings.at(rb.regionNumber);
            const double area = -SignedArea(ring);
            EXPECT_NEAR(unions[k], area, 1e-3 + 1e-4 * ring.size());
            ++regionsChecked;

            // Every piece lies in the region, and every point of the region is in a piece.
            std::vector<std::vector<V2>> pieces;
            for (const auto& piece : rb.pieces) {
                std::vector<V2> p;
                for (const auto& v : piece)
                    p.push_back({v.x, v.y});
                V2 c{0, 0};
                for (const V2& v : p) {
                    EXPECT_TRUE(Inside(ring, v) || BoundaryDistance(ring, v) < 1e-3);
                    c = {c[0] + v[0] / p.size(), c[1] + v[1] / p.size()};
                }
                EXPECT_TRUE(Inside(ring, c));
                pieces.push_back(p);
            }
            double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
            for (const V2& v : ring)
                for (int c = 0; c < 2; ++c) {
                    lo[c] = std::min(lo[c], v[c]);
                    hi[c] = std::max(hi[c], v[c]);
                }
            for (int gx = 0; gx < 60; ++gx)
                for (int gy = 0; gy < 60; ++gy) {
                    const V2 p{lo[0] + (hi[0] - lo[0]) * (gx + 0.5) / 60, lo[1] + (hi[1] - lo[1]) * (gy + 0.5) / 60};
                    if (!Inside(ring, p) || BoundaryDistance(ring, p) < 0.01)
                        continue;
                    bool covered = false;
                    for (const auto& piece : pieces)
                        covered = covered || Inside(piece, p) || BoundaryDistance(piece, p) < 1e-6;
                    EXPECT_TRUE(covered) << "point " << p[0] << ", " << p[1] << " in no piece";
                }

            // Every formed block inside the prism of its piece: on the piece's side of the plane
            // of each of its sides, and behind the face.
            const FileRegion& fr = *std::find_if(regions.begin(), regions.end(),
                                                 [&](const FileRegion& r) { return r.number == rb.regionNumber; });
            for (const auto& block : rb.blocks) {
                std::vector<V2> piece;
                std::vector<int> sideFamilies;
                for (const auto& v : block.piece)
                    piece.push_back({v.x, v.y});
                V2 c{0, 0};
                for (const V2& v : piece)
                    c = {c[0] + v[0] / piece.size(), c[1] + v[1] / piece.size()};
                for (std::size_t s = 0; s < piece.size(); ++s) {
                    const V2& a = piece[s];
                    const V2& b = piece[(s + 1) % piece.size()];
                    int family = 0;
                    for (std::size_t k = 0; k + 1 < fr.nodes.size() && family == 0; ++k) {
                        const V2& p = points[static_cast<std::size_t>(fr.nodes[k] - 1)];
                        const V2& q = points[static_cast<std::size_t>(fr.nodes[k + 1] - 1)];
                        const double l = std::hypot(q[0] - p[0], q[1] - p[1]);
                        if (std::abs(Orient(p, q, a)) / l < 1e-3 && std::abs(Orient(p, q, b)) / l < 1e-3)
                            family = fr.families[k];
                    }
                    ASSERT_NE(family, 0) << "piece side on no contour line";
                    sideFamilies.push_back(family);
                    const auto& fam = kFamilies[static_cast<std::size_t>(family - 1)];
                    const V3 n = Normal(fam[0], fam[1]);
                    const V3 a3 = FaceTo3D(a), c3 = FaceTo3D(c);
                    const double inward = Dot(n, {c3[0] - a3[0], c3[1] - a3[1], c3[2] - a3[2]}) > 0 ? 1 : -1;
                    // The points file rounds each coordinate to 1E-4 (half a unit off at most, so a
                    // point lies up to 0.71E-4 from where it was computed): the block's side plane and
                    // the one through this piece vertex may each be that far off, 1.41E-4 together,
                    // and a vertex farther along the side by as much again for every side length.
                    const double side = std::hypot(b[0] - a[0], b[1] - a[1]);
                    for (const auto& v : block.vertices) {
                        const V3 d{v.x - a3[0], v.y - a3[1], v.z - a3[2]};
                        const double reach = std::sqrt(Dot(d, d)) / side;
                        EXPECT_GE(inward * Dot(n, d), -std::sqrt(2.0) * 1e-4 * (1 + reach));
                    }
                }
                for (const auto& v : block.vertices)
                    EXPECT_LE(Dot(kFaceNormal, {v.x, v.y, v.z}), 1e-6);
                // The block is the prism of its piece: its faces on the planes through the piece's
                // sides, and its volume the prism's.
                const PrismFit fit = FitPrism(piece, sideFamilies, block.vertices);
                EXPECT_TRUE(fit.everySideAFace);
                EXPECT_LE(fit.farthest, orvelt::regsplit::kPieceSideOffPlane);
                EXPECT_NEAR(block.volume, fit.volume, 1e-4 * fit.volume);
                ++blocksChecked;
            }
        }
    }
    // The trials reach what they are meant to.
    EXPECT_GT(regionsChecked, 40) << blocksChecked << " " << absorbedFirst;
    EXPECT_GT(blocksChecked, 20);
    EXPECT_GT(absorbedFirst, 0);
}

} // namespace
} // namespace regsplit_test
