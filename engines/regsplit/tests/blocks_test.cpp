// Convex blocks in space: closed forms (a tetrahedron, pyramids over a notched region on a
// vertical and on a sloping face), properties of random regions against independent geometry,
// and the convex blocks file read back by blkgeom's rules.
#include "engines/regsplit/regsplit_run.h"
#include "independent_geometry.h"
#include "base/textfile.h"
#include "blocks/blksafe/tests/union_planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <set>

namespace orvelt::regsplit {
namespace {

using namespace regsplit_test;

constexpr double kPi = std::numbers::pi;

// Face point (x, y) in space: x along the face's strike, y up its dip, for the face's normal
// of zenith `zen` and azimuth `az` (degrees).
P3 FaceTo3D(double x, double y, double zen, double az) {
    const double b = az * kPi / 180;
    const double a = zen * kPi / 180;
    const P3 e1{-std::cos(b), std::sin(b), 0};
    const P3 e2{-std::cos(a) * std::sin(b), -std::cos(a) * std::cos(b), std::sin(a)};
    return {x * e1.x + y * e2.x, x * e1.y + y * e2.y, x * e1.z + y * e2.z};
}

P3 Normal(double zen, double az) {
    const double b = az * kPi / 180;
    const double a = zen * kPi / 180;
    return {std::sin(a) * std::sin(b), std::sin(a) * std::cos(b), std::cos(a)};
}

// Zenith and azimuth (degrees) of a plane's normal, taken upward.
std::pair<double, double> Angles(P3 n) {
    if (n.z < 0)
        n = {-n.x, -n.y, -n.z};
    const double l = Len(n);
    n = {n.x / l, n.y / l, n.z / l};
    double az = std::atan2(n.x, n.y) * 180 / kPi;
    if (az < 0)
        az += 360;
    return {std::acos(std::clamp(n.z, -1.0, 1.0)) * 180 / kPi, az};
}

// A region on a face and the planes of its sides, each through its side and a point behind
// the face; the code digits put the block on the side of a point just behind the region, or, for
// a region no point sees all sides of from inside, on the side of the region next to each side.
struct Scene {
    RegionProfile profile;
    AnalysisPlanes planes;
    std::vector<HalfSpace> sideHalfSpace; // per contour side, then the face
};

Scene MakeScene(const std::vector<P2>& pts, double faceZen, double faceAz, P2 inner, double depth,
                const std::vector<P3>& apexShift = {}, bool bySides = false) {
    Scene s;
    const P3 nf = Normal(faceZen, faceAz);
    const P3 c = FaceTo3D(inner.x, inner.y, faceZen, faceAz);
    const P3 apex{c.x - depth * nf.x, c.y - depth * nf.y, c.z - depth * nf.z};
    const P3 m{c.x + 0.01 * (apex.x - c.x), c.y + 0.01 * (apex.y - c.y), c.z + 0.01 * (apex.z - c.z)};
    const std::size_t n = pts.size();
    s.planes.npf = static_cast<int>(n);
    s.planes.nsl = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const P3 p1 = FaceTo3D(pts[i].x, pts[i].y, faceZen, faceAz);
        const P3 p2 = FaceTo3D(pts[(i + 1) % n].x, pts[(i + 1) % n].y, faceZen, faceAz);
        P3 a = apex;
        if (!apexShift.empty())
            a = {a.x + apexShift[i].x, a.y + apexShift[i].y, a.z + apexShift[i].z};
        const auto [zen, az] = Angles(Cross(Sub(p2, p1), Sub(a, p1)));
        s.planes.zenith.push_back(zen);
        s.planes.azimuth.push_back(az);
        const P3 nn = Normal(zen, az);
        const double d = Dot(nn, p1);
        // A point of the region beside the middle of the side (left of it: the contour runs
        // counter-clockwise).
        const P2 mid{(pts[i].x + pts[(i + 1) % n].x) / 2, (pts[i].y + pts[(i + 1) % n].y) / 2};
        const P2 left{mid.x - 1e-3 * (pts[(i + 1) % n].y - pts[i].y), mid.y + 1e-3 * (pts[(i + 1) % n].x - pts[i].x)};
        const P3 beside = FaceTo3D(left.x, left.y, faceZen, faceAz);
        const int digit = Dot(nn, bySides ? beside : m) - d > 0 ? 0 : 1;
        s.planes.jp.push_back(digit);
        s.sideHalfSpace.push_back(digit == 0 ? HalfSpace{nn, d} : HalfSpace{{-nn.x, -nn.y, -nn.z}, -d});
        s.profile.vertices.push_back({pts[i].x, pts[i].y});
        s.profile.sideFamily.push_back(static_cast<int>(i) + 1);
    }
    s.planes.zenith.push_back(faceZen);
    s.planes.azimuth.push_back(faceAz);
    const int faceDigit = Dot(nf, m) > 0 ? 0 : 1;
    s.planes.jp.push_back(faceDigit);
    s.sideHalfSpace.push_back(faceDigit == 0 ? HalfSpace{nf, 0} : HalfSpace{{-nf.x, -nf.y, -nf.z}, 0});
    s.profile.freeSurfaceVertex = {1};
    return s;
}

bool HasLine(const Listing& listing, const std::string& text) {
    for (const std::string& l : listing.Lines())
        if (l == text)
            return true;
    return false;
}

std::string Dump(const Listing& listing) {
    std::string s;
    for (const std::string& l : listing.Lines())
        s += l + "\n";
    return s;
}

// Every face of the file runs counter-clockwise seen from outside its block.
void ExpectOutwardRings(const std::vector<ReadBlock>& blocks) {
    for (const ReadBlock& b : blocks) {
        P3 c{};
        int count = 0;
        for (const auto& f : b.faces)
            for (const P3& p : f) {
                c = {c.x + p.x, c.y + p.y, c.z + p.z};
                ++count;
            }
        c = {c.x / count, c.y / count, c.z / count};
        for (const auto& f : b.faces) {
            P3 n{};
            P3 fc{};
            for (std::size_t i = 0; i < f.size(); ++i) {
                const P3& p = f[i];
                const P3& q = f[(i + 1) % f.size()];
                n = {n.x + (p.y - q.y) * (p.z + q.z), n.y + (p.z - q.z) * (p.x + q.x),
                     n.z + (p.x - q.x) * (p.y + q.y)};
                fc = {fc.x + p.x / f.size(), fc.y + p.y / f.size(), fc.z + p.z / f.size()};
            }
            EXPECT_GT(Dot(n, Sub(fc, c)), 0) << "face ring not counter-clockwise seen from outside";
        }
    }
}

// A line across a 2 x 2 square splits it into parts whose areas (by hand) add up to the square,
// each part on its side of the line (a corner on the line goes to both); a line beside the square
// leaves it whole on one side.
TEST(SplitByLine, PartsOnBothSidesOfALine) {
    const std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const auto area = [](const std::vector<Vec2>& p) {
        double twice = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            twice += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        return twice / 2;
    };
    struct Case {
        Vec2 a, b;
        double leftArea, rightArea;
    };
    // x = 0.5 upward: 0.5 x 2 on the left; the diagonal through two corners: two triangles;
    // a line below the square, running left: the square lies on its right.
    for (const Case& c : {Case{{0.5, -1}, {0.5, 3}, 1.0, 3.0}, Case{{0, 0}, {2, 2}, 2.0, 2.0},
                          Case{{5, -1}, {-5, -1}, 0.0, 4.0}}) {
        std::vector<Vec2> left, right;
        SplitByLine(square, c.a, c.b, left, right);
        const auto side = [&](const Vec2& p) {
            return (c.b.x - c.a.x) * (p.y - c.a.y) - (c.b.y - c.a.y) * (p.x - c.a.x);
        };
        for (const Vec2& p : left)
            EXPECT_GE(side(p), -1e-12) << p.x << " " << p.y;
        for (const Vec2& p : right)
            EXPECT_LE(side(p), 1e-12) << p.x << " " << p.y;
        EXPECT_NEAR(left.size() >= 3 ? area(left) : 0.0, c.leftArea, 1e-12);
        EXPECT_NEAR(area(right), c.rightArea, 1e-12);
    }
}

TEST(ConvexBlocks, TriangleUnderThreePlanesIsATetrahedron) {
    // Horizontal face; three planes dipping 45 degrees toward azimuths 0, 120 and 240 meet 1 m
    // below the face: the trace triangle is equilateral with inradius 1.
    const double h = 1.0;
    std::vector<P2> tri;
    const double az[3] = {0, 120, 240};
    for (int i = 0; i < 3; ++i) {
        // the vertex between the traces of planes i and i + 1: sin(b) X + cos(b) Y = -h in space,
        // and the face point is (-X, -Y)
        const double b1 = az[i] * kPi / 180;
        const double b2 = az[(i + 1) % 3] * kPi / 180;
        const double det = std::sin(b1) * std::cos(b2) - std::sin(b2) * std::cos(b1);
        const double X = (-h * std::cos(b2) + h * std::cos(b1)) / det;
        const double Y = (-std::sin(b1) * h + std::sin(b2) * h) / det;
        tri.push_back({-X, -Y});
    }
    // Side k runs from vertex k to k + 1 and lies on the trace of plane k + 1 (counted from 1).
    Scene s;
    s.planes = {3, 1, {45, 45, 45, 0}, {az[0], az[1], az[2], 0}, {0, 0, 0, 1}};
    std::vector<int> fam{2, 3, 1};
    if (Area(tri) < 0) {
        std::reverse(tri.begin(), tri.end());
        fam = {3, 2, 1};
    }
    for (const P2& p : tri)
        s.profile.vertices.push_back({p.x, p.y});
    s.profile.sideFamily = fam;
    s.profile.freeSurfaceVertex = {1};
    // each side must lie on the trace of its family's plane
    for (int k = 0; k < 3; ++k) {
        const P3 n = Normal(45, az[fam[static_cast<std::size_t>(k)] - 1]);
        for (const P2& p : {tri[static_cast<std::size_t>(k)], tri[static_cast<std::size_t>((k + 1) % 3)]})
            ASSERT_NEAR(Dot(n, FaceTo3D(p.x, p.y, 0, 0)), -h * std::cos(kPi / 4), 1e-12);
    }

    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    ASSERT_EQ(r.formed, 1) << Dump(listing);
    const ConvexBlock3& b = r.blocks[0];
    EXPECT_EQ(b.vertices.size(), 4u);
    ASSERT_EQ(b.faces.size(), 4u);
    const double faceArea = 3 * std::sqrt(3.0) * h * h;
    EXPECT_NEAR(b.volume, faceArea * h / 3, 1e-12);
    for (const BlockFace3& f : b.faces) {
        EXPECT_EQ(f.ring.size(), 3u);
        EXPECT_NEAR(f.area, f.regionPlane == 4 ? faceArea : std::sqrt(6.0) * h * h, 1e-12);
    }
    EXPECT_TRUE(HasLine(listing, " Volume blocco=     1.732")) << Dump(listing);
    std::string error;
    const auto blocks = ReadConvexBlocksFile(r.cvx, error);
    ASSERT_TRUE(blocks) << error;
    ASSERT_EQ(blocks->size(), 1u);
    for (const auto& f : (*blocks)[0].faces)
        EXPECT_EQ(f.size(), 3u);
    ExpectOutwardRings(*blocks);
    // the apex is written in the three side faces with the same value
    int apexCount = 0;
    for (const auto& f : (*blocks)[0].faces)
        for (const P3& p : f)
            if (std::abs(p.z + h) < 1e-7 && std::abs(p.x) < 1e-7 && std::abs(p.y) < 1e-7)
                ++apexCount;
    EXPECT_EQ(apexCount, 3);
}

// The volume closed by the whole-region block's face rings: each ring's area vector (Newell)
// dotted with one of its points, over 3, summed (holes run the other way and count negative).
double VolumeOfRings(const RegionBlocks& r) {
    double v = 0;
    for (const auto& plane : r.wholeFaceRings)
        for (const auto& ring : plane.second) {
            double nx = 0, ny = 0, nz = 0;
            for (std::size_t i = 0; i < ring.points.size(); ++i) {
                const auto& a = ring.points[i];
                const auto& b = ring.points[(i + 1) % ring.points.size()];
                nx += (a.y - b.y) * (a.z + b.z);
                ny += (a.z - b.z) * (a.x + b.x);
                nz += (a.x - b.x) * (a.y + b.y);
            }
            v += (nx * ring.points[0].x + ny * ring.points[0].y + nz * ring.points[0].z) / 6;
        }
    return v;
}

struct FaceCase {
    const char* name;
    double zen;
    double az;
};

// When every corner of a face lies within `near` of the plane of `h`: widens [low, high] to the
// corners' levels along the plane's normal, and says so.
bool WidenByFaceOnPlane(const BlockFace3& f, const HalfSpace& h, double near, double& low, double& high) {
    const auto level = [&](const Vec3& v) { return Dot(h.n, {v.x, v.y, v.z}); };
    if (!std::all_of(f.ring.begin(), f.ring.end(), [&](const Vec3& v) { return std::abs(level(v) - h.d) < near; }))
        return false;
    for (const Vec3& v : f.ring) {
        low = std::min(low, level(v));
        high = std::max(high, level(v));
    }
    return true;
}

class NotchedRegion : public ::testing::TestWithParam<FaceCase> {};

TEST_P(NotchedRegion, TwoOverlappingPyramidsAndTheWholeBlockTheirUnion) {
    // Pieces (0,0)(4,0)(4,3)(0,1) and (0,0)(4,0)(4,1)(0,3) of area 8 overlap in an area of 6;
    // every side plane passes through one point 1.5 m behind the face, so every block is a
    // pyramid of that height: volumes 8 x 1.5 / 3 each and 10 x 1.5 / 3 for the union.
    const FaceCase& fc = GetParam();
    const Scene s = MakeScene({{0, 0}, {4, 0}, {4, 3}, {2, 2}, {0, 3}}, fc.zen, fc.az, {2, 1}, 1.5);
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    ASSERT_EQ(r.expected, 2) << Dump(listing);
    ASSERT_EQ(r.formed, 2) << Dump(listing);
    for (const ConvexBlock3& b : r.blocks) {
        EXPECT_NEAR(b.volume, 8 * 1.5 / 3, 1e-9);
        EXPECT_EQ(b.faces.size(), 5u);
    }
    ASSERT_TRUE(r.wholeFormed) << Dump(listing);
    EXPECT_NEAR(r.wholeVolume, 10 * 1.5 / 3, 1e-9);
    // the whole block's face on the free surface is the region itself
    double freeSurface = 0;
    for (const auto& [plane, area] : r.wholeFaceArea)
        if (plane == 6)
            freeSurface = area;
    EXPECT_NEAR(freeSurface, 10, 1e-9);
    // The union's faces as rings: on the free surface the region itself, one ring of its five
    // corners; the rings of all planes close the solid, so the divergence theorem over them (each
    // ring's area vector dotted with one of its points, over 3) gives its volume.
    bool freeSurfaceRing = false;
    for (const auto& [plane, rings] : r.wholeFaceRings)
        for (const auto& ring : rings) {
            if (plane == 6) {
                freeSurfaceRing = true;
                EXPECT_EQ(rings.size(), 1u);
                EXPECT_EQ(ring.points.size(), 5u);
                EXPECT_NEAR(ring.area, 10, 1e-9);
            }
        }
    EXPECT_TRUE(freeSurfaceRing);
    EXPECT_NEAR(VolumeOfRings(r), 10 * 1.5 / 3, 1e-9) << Dump(listing);
    std::string error;
    const auto blocks = ReadConvexBlocksFile(r.cvx, error);
    ASSERT_TRUE(blocks) << error;
    EXPECT_EQ(blocks->size(), 2u);
    ExpectOutwardRings(*blocks);
}

INSTANTIATE_TEST_SUITE_P(Faces, NotchedRegion,
                         ::testing::Values(FaceCase{"vertical_face_dip_90", 90, 0},
                                           FaceCase{"vertical_face_azimuth_130", 90, 130},
                                           FaceCase{"sloping_face", 60, 200},
                                           FaceCase{"horizontal_face", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A notch splits the top of the region into two sides of one family on one line of the map, the
// second some hundredths of a millimetre off it (the map's precision). The blocks' faces on that
// line are one plane, not two planes that far apart.
TEST_P(NotchedRegion, SidesOnOneLineOfOneFamilyBoundTheirBlocksByOnePlane) {
    const FaceCase& fc = GetParam();
    const double off = 3e-5;
    Scene s = MakeScene({{0, 0}, {6, 0}, {6, 4}, {4, 4}, {3, 2}, {2, 4 + off}, {0, 4 + off}}, fc.zen, fc.az,
                        {3, 1}, 2.0);
    s.profile.sideFamily[5] = s.profile.sideFamily[2];
    const HalfSpace& top = s.sideHalfSpace[2];
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    ASSERT_GE(r.formed, 2) << Dump(listing);
    double low = 1e300, high = -1e300;
    std::set<std::size_t> blocks;
    for (std::size_t b = 0; b < r.blocks.size(); ++b)
        for (const BlockFace3& f : r.blocks[b].faces)
            if (WidenByFaceOnPlane(f, top, 1e-3, low, high))
                blocks.insert(b);
    EXPECT_GE(blocks.size(), 2u) << Dump(listing);
    EXPECT_LT(high - low, 1e-9);
}

// How far the blocks of a region stray from the exact geometry: the farthest a piece corner lies
// from the nearest corner of its block's face on the free surface.
struct Strays {
    double slide = 0;
};

// The blocks of a region whose sides are each of its own family (exact corners `exact`, exact
// half-spaces of the sides then the face `halfSpace`), its corners written to four decimals: every
// piece side lies on the exact trace of one family and every block face on its exact plane, within
// the precision of the written points; a block is the solid under its piece bounded by the exact
// planes of the families its sides lie on, with its volume computed here from those half-spaces, and
// its face on the free surface has the piece's corners. Side `shortSide` is a few millimetres long
// and its line carries a piece side far longer than itself: whether a piece side on it is.
bool ExpectBlocksOnExactPlanes(const std::vector<P2>& exact, const std::vector<HalfSpace>& halfSpace,
                               std::size_t shortSide, const FaceCase& fc, const RegionBlocks& r, Strays& strays,
                               int& checked) {
    constexpr double kWritten = 3e-4; // the precision of points written to four decimals
    const std::size_t face = exact.size() + 1; // the free surface's plane entry
    // Distance of a point from the exact trace of side j.
    const auto offSide = [&](std::size_t j, P2 q) {
        const P2 a = exact[j], c = exact[(j + 1) % exact.size()];
        return std::abs((c.x - a.x) * (q.y - a.y) - (c.y - a.y) * (q.x - a.x)) / std::hypot(c.x - a.x, c.y - a.y);
    };
    // The side whose exact trace lies nearest two points (farther of the two), and that distance.
    const auto nearestSide = [&](P2 q1, P2 q2) {
        std::pair<std::size_t, double> best{0, 1e300};
        for (std::size_t j = 0; j < exact.size(); ++j)
            if (const double off = std::max(offSide(j, q1), offSide(j, q2)); off < best.second)
                best = {j, off};
        return best;
    };
    // Farthest of a face's corners from the exact plane of the nearest family.
    const auto offPlane = [&](const std::vector<Vec3>& ring) {
        double best = 1e300;
        for (std::size_t j = 0; j < exact.size(); ++j) {
            const HalfSpace& h = halfSpace[j];
            double worst = 0;
            for (const Vec3& v : ring)
                worst = std::max(worst, std::abs(Dot(h.n, {v.x, v.y, v.z}) - h.d));
            best = std::min(best, worst);
        }
        return best;
    };
    const double shortLength = std::hypot(exact[(shortSide + 1) % exact.size()].x - exact[shortSide].x,
                                          exact[(shortSide + 1) % exact.size()].y - exact[shortSide].y);
    bool shortSideCuts = false;
    for (const ConvexBlock3& b : r.blocks) {
        std::vector<P2> piece;
        for (const Vec2& q : b.piece)
            piece.push_back({q.x, q.y});
        // The solid under the piece: the exact planes of the families its sides lie on.
        std::vector<HalfSpace> prism{halfSpace.back()};
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const P2 q1 = piece[i], q2 = piece[(i + 1) % piece.size()];
            const auto [j, off] = nearestSide(q1, q2);
            EXPECT_LT(off, kWritten) << "piece side from " << q1.x << " " << q1.y << " to " << q2.x << " " << q2.y;
            prism.push_back(halfSpace[j]);
            if (j == shortSide && std::hypot(q2.x - q1.x, q2.y - q1.y) > 100 * shortLength)
                shortSideCuts = true;
        }
        const BlockFace3* onFace = nullptr;
        double faceArea = 0;
        for (const BlockFace3& f : b.faces) {
            faceArea += f.area;
            if (static_cast<std::size_t>(f.regionPlane) == face)
                onFace = &f;
            else
                EXPECT_LT(offPlane(f.ring), kWritten) << "face on plane " << f.regionPlane;
        }
        EXPECT_NE(onFace, nullptr);
        if (onFace == nullptr)
            continue;
        // The block's face on the free surface and its piece: the same corners.
        for (const P2& q : piece) {
            const P3 want = FaceTo3D(q.x, q.y, fc.zen, fc.az);
            double best = 1e300;
            for (const Vec3& v : onFace->ring)
                best = std::min(best, Len(Sub(want, {v.x, v.y, v.z})));
            EXPECT_LT(best, kWritten) << "piece corner " << q.x << " " << q.y;
            strays.slide = std::max(strays.slide, best);
        }
        EXPECT_EQ(onFace->ring.size(), piece.size());
        // Planes through points written to four decimals lie that far from the exact ones.
        EXPECT_NEAR(b.volume, PolytopeVolume(prism), kWritten * faceArea);
        ++checked;
    }
    return shortSideCuts;
}

// A point written to four decimals, as the maps write them.
Vec2 Written(const P2& p) {
    return {std::round(p.x * 1e4) / 1e4, std::round(p.y * 1e4) / 1e4};
}

// A region whose sides are each of its own family, every plane through its exact side and one
// apex `depth` behind the face (each apex moved by its `lean`, so that no more than three planes
// meet at a corner), written to four decimals as the maps are, its blocks checked as above.
void ExpectPiecesOnTheirFamilysTraces(const std::vector<P2>& exact, std::size_t shortSide, const FaceCase& fc,
                                      P2 inner, double depth, const std::vector<P3>& lean, int& checked) {
    Scene s = MakeScene(exact, fc.zen, fc.az, inner, depth, lean, true);
    for (std::size_t i = 0; i < exact.size(); ++i)
        s.profile.vertices[i] = Written(exact[i]);
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    ASSERT_EQ(r.formed, r.expected) << Dump(listing);
    ASSERT_GE(r.formed, 2) << Dump(listing);
    Strays strays;
    EXPECT_TRUE(ExpectBlocksOnExactPlanes(exact, s.sideHalfSpace, shortSide, fc, r, strays, checked)) << Dump(listing);
}

// The corners of a region turned by `turn` degrees about the origin and moved on the face.
std::vector<P2> Placed(const std::vector<P2>& corners, double turn, P2 at = {3.7, 2.3}) {
    const double t = turn * kPi / 180;
    std::vector<P2> placed;
    for (const P2& c : corners)
        placed.push_back({at.x + c.x * std::cos(t) - c.y * std::sin(t), at.y + c.x * std::sin(t) + c.y * std::cos(t)});
    return placed;
}

// Apex shifts, one per side, each its own way and of the size of the region.
std::vector<P3> Leans(std::size_t sides, double scale) {
    std::vector<P3> lean;
    for (std::size_t i = 0; i < sides; ++i) {
        const double k = static_cast<double>(i) + 1;
        lean.push_back({0.02 * scale * std::sin(1.7 * k), 0.02 * scale * std::cos(2.3 * k), 0.01 * scale * std::sin(3.1 * k)});
    }
    return lean;
}

// A notched region whose concave corner has a side 6 to 7 mm long, turned and moved on the face
// and written to four decimals as the maps are: that short side's line cuts the region, and the
// piece side on it is a metre long (a line through its two written ends would end up to 15 mm off
// its family's trace).
TEST(ConvexBlocks, PieceSidesLieOnTheirFamilysTraceWhateverTheLengthOfTheirContourSide) {
    int checked = 0;
    for (const double shortSide : {0.006, 0.0065, 0.007})
        for (const double turn : {7.0, 25.0, 61.0, 118.0, 200.0, 333.0})
            for (const FaceCase& fc : {FaceCase{"vertical", 90, 0}, FaceCase{"sloping", 60, 200}}) {
                SCOPED_TRACE(std::to_string(shortSide) + " " + std::to_string(turn) + " " + fc.name);
                const std::vector<P2> exact =
                    Placed({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1 + shortSide}, {0, 2}}, turn);
                // The planes lean each its own way, so that no more than three meet at a corner.
                const std::vector<P3> lean{{0.02, 0, 0.01}, {0, 0.025, 0}, {-0.015, 0.01, 0},
                                           {0.01, -0.02, 0.005}, {-0.01, 0, -0.02}, {0.005, 0.015, 0.01}};
                ExpectPiecesOnTheirFamilysTraces(exact, 3, fc, Placed({{0.5, 0.5}}, turn)[0], 1.5, lean, checked);
                if (HasFailure())
                    return;
            }
    EXPECT_GE(checked, 72);
}

// The same on regions where the short side's line reaches the region's inside only further on
// and where two families meet at a narrow angle, at several scales.
// - A U-shaped region whose right arm has its inner top corner cut by a side 6 to 7 mm long: both
//   corners of that side are convex, but its line crosses the left arm and the U's base further on.
// - A notched region whose short side leaves the long side before it at 0.5 to 5 degrees: the
//   traces of their families cross at a narrow angle, where a change of a tenth of a millimetre in
//   either offset moves their crossing by a centimetre.
TEST(ConvexBlocks, PieceSidesLieOnTheirFamilysTraceAtConvexCornersAndNarrowAngles) {
    int checked = 0;
    for (const double scale : {1.0, 7.0, 60.0})
        for (const double shortSide : {0.006, 0.007})
            for (const double turn : {11.0, 137.0, 250.0})
                for (const FaceCase& fc : {FaceCase{"vertical", 90, 0}, FaceCase{"sloping", 55, 130}}) {
                    const std::string where = std::to_string(scale) + " " + std::to_string(shortSide) + " " +
                                              std::to_string(turn) + " " + fc.name;
                    {
                        SCOPED_TRACE("cut corner " + where);
                        // The cut's line runs through (0.8, 1) of the U's base, left of the base's
                        // top side: the piece of the base on its side is not part of a larger one.
                        const double u = scale, c2 = shortSide / std::sqrt(2.0);
                        const double slope = (1.2 * u - c2) / (1.2 * u), c1 = 1.2 * u / slope - 1.2 * u;
                        const std::vector<P2> exact =
                            Placed({{0, 0}, {3 * u, 0}, {3 * u, 2.2 * u}, {2 * u + c1, 2.2 * u},
                                    {2 * u, 2.2 * u - c2}, {2 * u, u}, {u, u}, {u, 2 * u}, {0, 2 * u}},
                                   turn);
                        ExpectPiecesOnTheirFamilysTraces(exact, 3, fc, Placed({{1.5 * u, 0.5 * u}}, turn)[0],
                                                         1.5 * u, Leans(exact.size(), u), checked);
                    }
                    for (const double angle : {0.5, 1.0, 2.0, 5.0}) {
                        SCOPED_TRACE("narrow angle " + std::to_string(angle) + " " + where);
                        const double u = scale, a = angle * kPi / 180;
                        const P2 end{u - shortSide * std::cos(a), u + shortSide * std::sin(a)};
                        const std::vector<P2> exact = Placed(
                            {{0, 0}, {2 * u, 0}, {2 * u, u}, {u, u}, end, {end.x, 2 * u}, {0, 2 * u}}, turn);
                        ExpectPiecesOnTheirFamilysTraces(exact, 3, fc, Placed({{0.5 * u, 0.5 * u}}, turn)[0],
                                                         1.5 * u, Leans(exact.size(), u), checked);
                    }
                    if (HasFailure())
                        return;
                }
    EXPECT_GE(checked, 180);
}

// Several regions in line along one trace. Each is a step: a shelf from its right side ends at a
// convex corner, where a side 6 mm long leaves it at 0.5 to 2 degrees before turning up at a
// concave corner; the piece under the shelf has its corner where the shelf's and the short side's
// traces cross. The regions follow each other along the shelf, three and a half widths apart, so
// that their bottoms, shelves and tops lie on one trace of their family (a family's plane there is
// one plane for all of them; the other sides' traces run parallel). Written to four decimals, each
// region's corners round their own way, and the corners on one trace put it up to 7E-5 m apart
// from region to region: at the narrow angle such a difference moves the traces' crossing by
// millimetres. A last region, a plain rectangle under the shelf's trace further on, has no corner
// that moves: the trace keeps the offset its corners give it. Each region's blocks are checked as
// above (a piece corner is its block's corner to the map's precision), and the blocks' faces on a
// shared trace lie on one plane, whichever region they belong to.
TEST(ConvexBlocks, RegionsSharingATraceMeetOnOnePlaneAtNarrowAngles) {
    constexpr double kSamePlane = 1e-8;  // a corner's place as the convex blocks file writes it
    constexpr double kNearPlane = 3e-4;  // a face on an exact plane, to the map's precision
    int checked = 0;
    Strays strays;
    double mismatch = 0;
    for (const double scale : {1.0, 7.0, 60.0})
        for (const auto& [turn, count] : {std::pair{11.0, 2}, std::pair{137.0, 3}, std::pair{250.0, 4}})
            for (const FaceCase& fc : {FaceCase{"vertical", 90, 0}, FaceCase{"sloping", 55, 130}})
                for (const double angle : {0.5, 1.0, 2.0}) {
                    SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(turn) + " " + fc.name + " " +
                                 std::to_string(angle));
                    const double u = scale, a = angle * kPi / 180;
                    const P2 end{u - 0.006 * std::cos(a), u - 0.006 * std::sin(a)};
                    const std::vector<P2> corners{{0, 0}, {3 * u, 0}, {3 * u, u}, {u, u}, end, {end.x, 2 * u}, {0, 2 * u}};
                    const Scene first = MakeScene(Placed(corners, turn), fc.zen, fc.az,
                                                  Placed({{0.5 * u, 0.5 * u}}, turn)[0], 1.5 * u,
                                                  Leans(corners.size(), u), true);
                    std::vector<std::vector<P2>> exact;
                    std::vector<std::vector<HalfSpace>> halfSpace;
                    std::vector<RegionProfile> profiles;
                    std::vector<P3> shift; // of each region in space
                    for (int k = 0; k < count; ++k) {
                        std::vector<P2> along = corners;
                        for (P2& c : along)
                            c.x += 3.5 * u * k;
                        exact.push_back(Placed(along, turn));
                        const P2 moved = Placed({{3.5 * u * k, 0}}, turn, {0, 0})[0];
                        shift.push_back(FaceTo3D(moved.x, moved.y, fc.zen, fc.az));
                        // The region's planes: its families' planes moved with it.
                        halfSpace.push_back(first.sideHalfSpace);
                        for (std::size_t i = 0; i < corners.size(); ++i)
                            halfSpace.back()[i].d += Dot(halfSpace.back()[i].n, shift.back());
                        RegionProfile profile = first.profile;
                        profile.regionNumber = k + 1;
                        for (std::size_t i = 0; i < corners.size(); ++i)
                            profile.vertices[i] = Written(exact.back()[i]);
                        profiles.push_back(std::move(profile));
                    }
                    {
                        // The rectangle: its sides of the families of the step's bottom, right
                        // side, shelf and left side.
                        const double x0 = 3.5 * u * count;
                        exact.push_back(Placed({{x0, 0.3 * u}, {x0 + u, 0.3 * u}, {x0 + u, u}, {x0, u}}, turn));
                        RegionProfile profile;
                        profile.regionNumber = count + 1;
                        profile.sideFamily = {1, 2, 3, 7};
                        profile.freeSurfaceVertex = {1};
                        halfSpace.emplace_back();
                        for (std::size_t i = 0; i < exact.back().size(); ++i) {
                            const P2& c = exact.back()[i];
                            profile.vertices.push_back(Written(c));
                            const P3& n = first.sideHalfSpace[static_cast<std::size_t>(profile.sideFamily[i] - 1)].n;
                            halfSpace.back().push_back({n, Dot(n, FaceTo3D(c.x, c.y, fc.zen, fc.az))});
                        }
                        halfSpace.back().push_back(first.sideHalfSpace.back());
                        profiles.push_back(std::move(profile));
                    }
                    Listing listing;
                    std::string cvx;
                    RunSummary summary;
                    SplitRegions(profiles, first.planes, listing, cvx, summary);
                    ASSERT_EQ(summary.regions.size(), profiles.size()) << Dump(listing);
                    for (std::size_t k = 0; k < summary.regions.size(); ++k) {
                        const RegionBlocks& r = summary.regions[k];
                        const bool step = k < static_cast<std::size_t>(count);
                        ASSERT_EQ(r.formed, r.expected) << Dump(listing);
                        ASSERT_GE(r.formed, step ? 2 : 1) << Dump(listing);
                        const bool cuts = ExpectBlocksOnExactPlanes(exact[k], halfSpace[k], 3, fc, r, strays, checked);
                        EXPECT_TRUE(cuts || !step) << "region " << k + 1;
                    }
                    // The traces the regions share: those whose planes contain the shift between them.
                    int shared = 0;
                    for (std::size_t i = 0; i < corners.size(); ++i) {
                        const HalfSpace& h = first.sideHalfSpace[i];
                        if (std::abs(Dot(h.n, shift.back())) > 1e-9 * u)
                            continue;
                        ++shared;
                        double low = 1e300, high = -1e300;
                        std::set<std::size_t> regions;
                        for (std::size_t k = 0; k < summary.regions.size(); ++k)
                            for (const ConvexBlock3& b : summary.regions[k].blocks)
                                for (const BlockFace3& f : b.faces)
                                    if (WidenByFaceOnPlane(f, h, kNearPlane, low, high))
                                        regions.insert(k);
                        // The rectangle lies on the shelf's trace.
                        EXPECT_EQ(regions.size(), static_cast<std::size_t>(count) + (i == 2 ? 1 : 0))
                            << "trace of side " << i + 1;
                        EXPECT_LT(high - low, kSamePlane) << "trace of side " << i + 1;
                        mismatch = std::max(mismatch, high - low);
                    }
                    EXPECT_EQ(shared, 3);
                    if (HasFailure())
                        return;
                }
    EXPECT_GE(checked, 300);
    // The largest distance of a piece corner from its block's corner, and of two regions' faces on
    // one trace from each other, in nanometres.
    RecordProperty("slide_nm", static_cast<int>(std::lround(strays.slide * 1e9)));
    RecordProperty("plane_mismatch_nm", static_cast<int>(std::lround(mismatch * 1e9)));
}

// A region whose contour joined sides through nodes read within rounding of them (two nodes on
// each side, written to four decimals), its corners moved onto their families' traces (the U with
// a cut corner above, at three scales): every node between two corners keeps its distance from the
// side between them, and a corner among the nodes is where the contour's corner went, whichever way
// round and from whichever node the nodes run. Nodes left where they were read would lie up to the
// corners' moves beyond the moved sides, a strip no convex piece inside the contour can cover.
TEST(ConvexBlocks, NodesJoinedIntoASideMoveWithItsCorners) {
    for (const double u : {1.0, 7.0, 60.0})
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::to_string(u) + (reversed ? " reversed" : ""));
            const double c2 = 0.006 / std::sqrt(2.0);
            const double slope = (1.2 * u - c2) / (1.2 * u), c1 = 1.2 * u / slope - 1.2 * u;
            const std::vector<P2> exact = Placed({{0, 0}, {3 * u, 0}, {3 * u, 2.2 * u}, {2 * u + c1, 2.2 * u},
                                                  {2 * u, 2.2 * u - c2}, {2 * u, u}, {u, u}, {u, 2 * u}, {0, 2 * u}},
                                                 137);
            Scene s = MakeScene(exact, 90, 0, Placed({{1.5 * u, 0.5 * u}}, 137)[0], 1.5 * u, Leans(exact.size(), u), true);
            const auto written = [](double x) { return std::round(x * 1e4) / 1e4; };
            std::vector<Vec2>& corners = s.profile.vertices;
            for (Vec2& v : corners)
                v = {written(v.x), written(v.y)};
            const std::size_t n = corners.size();
            // The nodes: each corner, then two points of its side as written; from the third corner.
            std::vector<Vec2> nodes;
            for (std::size_t i = 0; i < n; ++i) {
                const Vec2 p = corners[(i + 2) % n], q = corners[(i + 3) % n];
                nodes.push_back(p);
                if (std::hypot(q.x - p.x, q.y - p.y) > 0.1)
                    for (const double t : {0.31, 0.67})
                        nodes.push_back({written(p.x + t * (q.x - p.x)), written(p.y + t * (q.y - p.y))});
            }
            if (reversed)
                std::reverse(nodes.begin(), nodes.end());
            s.profile.asRead = nodes;
            const RegionProfile moved = WithCornersOnFamilyTraces(s.profile, s.planes);
            ASSERT_EQ(moved.vertices.size(), n);
            ASSERT_EQ(moved.asRead.size(), nodes.size());
            double largestMove = 0;
            for (std::size_t i = 0; i < n; ++i)
                largestMove = std::max(largestMove, std::hypot(moved.vertices[i].x - corners[i].x,
                                                               moved.vertices[i].y - corners[i].y));
            EXPECT_GT(largestMove, 1e-6);
            // Signed distance of a point from the line through two others.
            const auto from = [](const Vec2& a, const Vec2& b, const Vec2& q) {
                return ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
            };
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                const auto corner = std::find_if(corners.begin(), corners.end(), [&](const Vec2& c) {
                    return c.x == nodes[k].x && c.y == nodes[k].y;
                });
                if (corner != corners.end()) {
                    const Vec2& to = moved.vertices[static_cast<std::size_t>(corner - corners.begin())];
                    EXPECT_EQ(moved.asRead[k].x, to.x);
                    EXPECT_EQ(moved.asRead[k].y, to.y);
                    continue;
                }
                // The side the node was read on: the one it lies nearest to within its ends.
                std::size_t side = n;
                double best = 1e300;
                for (std::size_t i = 0; i < n; ++i) {
                    const Vec2 &a = corners[i], &b = corners[(i + 1) % n];
                    const double along = ((nodes[k].x - a.x) * (b.x - a.x) + (nodes[k].y - a.y) * (b.y - a.y)) /
                                         ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
                    if (along > 0 && along < 1 && std::abs(from(a, b, nodes[k])) < best) {
                        best = std::abs(from(a, b, nodes[k]));
                        side = i;
                    }
                }
                ASSERT_LT(side, n);
                ASSERT_LT(best, 1e-4);
                const double before = from(corners[side], corners[(side + 1) % n], nodes[k]);
                const double after = from(moved.vertices[side], moved.vertices[(side + 1) % n], moved.asRead[k]);
                EXPECT_NEAR(after, before, 1e-9) << "node " << nodes[k].x << " " << nodes[k].y;
            }
        }
}

TEST(ConvexBlocks, BlocksInFrontOfTheFaceDoNotCloseAndAreNotWritten) {
    Scene s = MakeScene({{0, 0}, {4, 0}, {4, 3}, {2, 2}, {0, 3}}, 90, 0, {2, 1}, 1.5);
    s.planes.jp.back() = 1 - s.planes.jp.back(); // the rock taken on the open side of the face
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    EXPECT_EQ(r.expected, 2);
    EXPECT_EQ(r.formed, 0) << Dump(listing);
    EXPECT_TRUE(HasLine(listing, " Formati     0 blocchi convessi su    2 blocchi previsti"));
    EXPECT_EQ(r.cvx, "    2\r\n  -1000000         0         2\r\n");
}

TEST(WholeRegionBlock, VertexOfMoreThanThreePlanesSkipsOnlyTheWholeBlock) {
    // The trace of side 3, y = x / 2, runs through contour vertex 1 at the origin, where the
    // planes of sides 1 and 5 meet as well: that vertex carries four planes.
    const Scene s = MakeScene({{0, 0}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}, 90, 0, {2, 0.5}, 1.5);
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    EXPECT_EQ(r.formed, r.expected);
    EXPECT_GT(r.formed, 0);
    EXPECT_FALSE(r.wholeFormed);
    EXPECT_TRUE(HasLine(listing, " IP3=    4")) << Dump(listing);
    std::string error;
    EXPECT_TRUE(ReadConvexBlocksFile(r.cvx, error)) << error;
}

TEST(ConvexBlocks, BlockFarFromTheOriginIsWrittenWholeAndReadBack) {
    // 12 km from the origin a coordinate no longer keeps a blank in its 15 columns: it is written
    // whole after a blank, and the blocks are those of the same region at the origin.
    const std::vector<P2> atOrigin{{0, 0}, {4, 0}, {4, 3}, {2, 2}, {0, 3}};
    std::vector<P2> pts = atOrigin;
    for (P2& p : pts)
        p = {p.x + 12000, p.y};
    Listing originListing;
    const RegionBlocks r0 = ProcessRegion(MakeScene(atOrigin, 90, 0, {2, 1}, 1.5).profile,
                                          MakeScene(atOrigin, 90, 0, {2, 1}, 1.5).planes, originListing);
    const Scene s = MakeScene(pts, 90, 0, {12002, 1}, 1.5);
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    ASSERT_EQ(r.formed, 2) << Dump(listing);
    ASSERT_EQ(r0.formed, 2);
    for (std::size_t b = 0; b < 2; ++b)
        EXPECT_NEAR(r.blocks[b].volume, r0.blocks[b].volume, 1e-9 * r0.blocks[b].volume);
    // The vertical face facing north takes the face's x to -x: the corner (12000, 0) is at
    // x = -12000, 16 characters with the blank before it.
    EXPECT_NE(r.cvx.find(" -12000.00000000"), std::string::npos) << r.cvx;
    std::string error;
    const auto read = ReadConvexBlocksFile(r.cvx, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->size(), 2u);
    for (std::size_t b = 0; b < 2; ++b) {
        ASSERT_EQ((*read)[b].faces.size(), r.blocks[b].faces.size());
        for (std::size_t f = 0; f < r.blocks[b].faces.size(); ++f)
            for (std::size_t v = 0; v < r.blocks[b].faces[f].ring.size(); ++v) {
                const P3& got = (*read)[b].faces[f][v];
                const auto& want = r.blocks[b].faces[f].ring[v];
                EXPECT_NEAR(got.x, want.x, 5.1e-9);
                EXPECT_NEAR(got.y, want.y, 5.1e-9);
                EXPECT_NEAR(got.z, want.z, 5.1e-9);
            }
    }
    // The two pyramids make up the whole-region block: 10 m2 of region 1.5 m deep.
    ASSERT_TRUE(r.wholeFormed) << Dump(listing);
    EXPECT_NEAR(r.wholeVolume, 10 * 1.5 / 3, 1e-6);
}

// The notched region a hundred times larger: blocks of 4E6 m3 and their union of 5E6 m3 (by hand)
// are listed whole, wider than their fields, after a blank.
TEST(WholeRegionBlock, VolumesOfMillionsOfCubicMetresAreListedWhole) {
    const Scene s = MakeScene({{0, 0}, {400, 0}, {400, 300}, {200, 200}, {0, 300}}, 90, 0, {200, 100}, 150);
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    ASSERT_EQ(r.formed, 2) << Dump(listing);
    ASSERT_TRUE(r.wholeFormed) << Dump(listing);
    EXPECT_NEAR(r.wholeVolume, 5e6, 1e-3);
    EXPECT_TRUE(HasLine(listing, " Volume blocco= 4000000.000")) << Dump(listing);
    EXPECT_TRUE(HasLine(listing, " Volume blocco= 5000000.000")) << Dump(listing);
    for (const std::string& line : listing.Lines())
        if (line.rfind(" Volume blocco=", 0) == 0 || line.rfind(" Area faccia=", 0) == 0) {
            EXPECT_EQ(line.find('*'), std::string::npos) << line;
        }
}

TEST(RegionTables, AnOverflowSkipsOnlyItsRegion) {
    // The exploration of the notched region finds three polygons (one is redundant). With room
    // for three it is decomposed; with room for two it is left out with its message, and the
    // region after it still reaches the convex blocks file.
    for (const int room : {2, 3}) {
        SCOPED_TRACE(room);
        const Scene s = MakeScene({{0, 0}, {4, 0}, {4, 3}, {2, 2}, {0, 3}}, 90, 0, {2, 1}, 1.5);
        RegionProfile small = s.profile;
        RegionCapacity capacity = RegionCapacity::ForSides(5);
        capacity.polygons = room;
        small.capacity = capacity;
        Listing listing;
        std::string cvx;
        RunSummary summary;
        SplitRegions({small, s.profile}, s.planes, listing, cvx, summary);
        const bool skipped = room == 2;
        EXPECT_EQ(summary.skipped, skipped ? 1 : 0) << Dump(listing);
        ASSERT_EQ(summary.regions.size(), skipped ? 1u : 2u);
        EXPECT_EQ(HasLine(listing, " SUPERATO N. MAX POLIGONI CONVESSI=     2 -> REGIONE SALTATA"), skipped)
            << Dump(listing);
        std::string error;
        const auto blocks = ReadConvexBlocksFile(cvx, error);
        ASSERT_TRUE(blocks) << error;
        EXPECT_EQ(blocks->size(), skipped ? 2u : 4u);
    }
}

// Two regions on the same side of one trace, one further along it than the other: their blocks'
// faces on the trace lie on one plane when the map's points put the trace's two stretches within
// the map's precision (four decimals) of each other, and stay apart when the traces lie a
// millimetre apart.
TEST(ConvexBlocks, RegionsOnOneTraceShareItsPlane) {
    const Scene s = MakeScene({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 90, 0, {1, 0.5}, 1.5);
    for (const double apart : {0.0001, 0.001}) {
        SCOPED_TRACE(apart);
        RegionProfile further = s.profile;
        further.vertices = {{0, 1.5}, {2 + apart, 1.5}, {2 + apart, 2.5}, {0, 2.5}};
        Listing listing;
        std::string cvx;
        RunSummary summary;
        SplitRegions({s.profile, further}, s.planes, listing, cvx, summary);
        std::string error;
        const auto blocks = ReadConvexBlocksFile(cvx, error);
        ASSERT_TRUE(blocks) << error;
        ASSERT_EQ(blocks->size(), 2u) << Dump(listing);
        // The level of each block's face on family 2 (the side at x = 2) along the family's normal.
        const HalfSpace& side = s.sideHalfSpace[1];
        std::vector<double> levels;
        for (const ReadBlock& b : *blocks)
            for (const auto& f : b.faces) {
                double low = 1e300, high = -1e300;
                for (const P3& p : f) {
                    low = std::min(low, Dot(side.n, p));
                    high = std::max(high, Dot(side.n, p));
                }
                if (high - low < 1e-7 && std::fabs(low - side.d) < 0.01)
                    levels.push_back(low);
            }
        ASSERT_EQ(levels.size(), 2u);
        // The face is vertical with x along its strike: the trace at x = 2 + apart lies `apart`
        // times the normal's component along x from the one at x = 2.
        const double shift = apart * std::fabs(Dot(side.n, FaceTo3D(1, 0, 90, 0)));
        EXPECT_NEAR(std::fabs(levels[1] - levels[0]), apart < 5e-4 ? 0.0 : shift, 1e-8);
    }
}

TEST(ConvexBlocks, BlockBeyondTenThousandOnThePositiveSideIsWritten) {
    // A coordinate of +12000 still leaves a blank in its 15 columns (a minus sign would not).
    std::vector<P2> pts{{0, 0}, {4, 0}, {4, 3}, {2, 2}, {0, 3}};
    for (P2& p : pts)
        p = {p.x - 12004, p.y};
    const Scene s = MakeScene(pts, 90, 0, {-12002, 1}, 1.5);
    Listing listing;
    const RegionBlocks r = ProcessRegion(s.profile, s.planes, listing);
    EXPECT_EQ(r.formed, 2) << Dump(listing);
    std::string error;
    const auto blocks = ReadConvexBlocksFile(r.cvx, error);
    ASSERT_TRUE(blocks) << error;
    EXPECT_EQ(blocks->size(), 2u);
    for (const auto& line : orvelt::SplitLines(r.cvx))
        if (line.size() == 45) {
            EXPECT_EQ(line[0], ' ') << line;
        }
}

// The part of the plane of `h` inside a convex block: a large square on the plane clipped by
// every half-space of the block, in a 2D frame of the plane.
std::vector<P2> CrossSection(const std::vector<HalfSpace>& block, const HalfSpace& h, double big = 1e4) {
    const P3 o{h.n.x * h.d, h.n.y * h.d, h.n.z * h.d};
    P3 e1 = Cross(h.n, std::abs(h.n.x) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0});
    e1 = {e1.x / Len(e1), e1.y / Len(e1), e1.z / Len(e1)};
    const P3 e2 = Cross(h.n, e1);
    std::vector<P3> poly;
    for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        poly.push_back({o.x + big * (u * e1.x + v * e2.x), o.y + big * (u * e1.y + v * e2.y),
                        o.z + big * (u * e1.z + v * e2.z)});
    for (const HalfSpace& c : block) {
        // the plane itself (from either side) bounds nothing within it
        if (std::abs(std::abs(Dot(c.n, h.n)) - 1) < 1e-12 && std::abs(std::abs(c.d) - std::abs(h.d)) < 1e-9)
            continue;
        std::vector<P3> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const P3& p = poly[i];
            const P3& q = poly[(i + 1) % poly.size()];
            const double vp = Dot(c.n, p) - c.d, vq = Dot(c.n, q) - c.d;
            if (vp >= 0)
                out.push_back(p);
            if ((vp >= 0) != (vq >= 0)) {
                const double t = vp / (vp - vq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)});
            }
        }
        poly = std::move(out);
        if (poly.size() < 3)
            return {};
    }
    std::vector<P2> flat;
    for (const P3& p : poly)
        flat.push_back({Dot(Sub(p, o), e1), Dot(Sub(p, o), e2)});
    return Ccw(flat);
}

// Area of the face of the union of the blocks on the plane of `h` (blocks on its inner side):
// what the blocks with a face there cover of the plane, less what the other blocks hold.
double UnionFaceArea(const std::vector<std::vector<HalfSpace>>& solids, const HalfSpace& h,
                     double big = 1e4) {
    std::vector<std::vector<P2>> faces, others;
    for (const auto& block : solids) {
        const bool bounded = std::any_of(block.begin(), block.end(), [&](const HalfSpace& c) {
            return Dot(c.n, h.n) > 1 - 1e-12 && std::abs(c.d - h.d) < 1e-9;
        });
        std::vector<P2> section = CrossSection(block, h, big);
        if (section.size() < 3 || Area(section) <= 1e-12)
            continue;
        (bounded ? faces : others).push_back(std::move(section));
    }
    std::vector<std::vector<P2>> all = faces;
    all.insert(all.end(), others.begin(), others.end());
    return UnionAreaInclusionExclusion(all) - (others.empty() ? 0.0 : UnionAreaInclusionExclusion(others));
}

std::string I5(long long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%5lld", v);
    return b;
}

// The whole-region faces as the listing gives them.
struct ListedRing {
    int face = 0;
    std::vector<int> nodes;
    std::vector<std::pair<double, double>> xy;
    double area = 0;
};
struct ListedPlane {
    int plane = 0;
    std::vector<ListedRing> rings;
};

std::vector<ListedPlane> ReadWholeFaces(const std::vector<std::string>& lines,
                                        const std::function<int(int)>& family,
                                        const std::function<int(int)>& code) {
    std::vector<ListedPlane> planes;
    const std::string lead = " *** Generaz. facce su piano per lato #";
    int faceCounter = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(lead, 0) != 0)
            continue;
        ListedPlane plane;
        plane.plane = std::stoi(lines[i].substr(lead.size(), 5));
        EXPECT_EQ(lines[i], lead + I5(plane.plane) + " del contorno Reg. Max.");
        ++faceCounter;
        EXPECT_EQ(lines.at(++i), " ---------------------------------");
        const std::string& summary = lines.at(++i);
        EXPECT_EQ(summary.substr(0, 20), " Riepilogo - Trovati");
        const int count = std::stoi(summary.substr(20, 5));
        EXPECT_EQ(summary, " Riepilogo - Trovati" + I5(count) + " anelli chiusi:");
        for (int r = 1; r <= count; ++r) {
            ListedRing ring;
            // a corner that no vertex of the block marks is listed as a vertex of its own first
            while (lines.at(i + 1).rfind(" Vertice aggiunto #", 0) == 0)
                ++i;
            const std::string& head = lines.at(++i);
            const int nn = std::stoi(head.substr(23, 5));
            EXPECT_EQ(head, " Faccia # " + I5(faceCounter) + " # nodi=" + I5(nn) + " nomi nodi:");
            ring.face = faceCounter;
            while (static_cast<int>(ring.nodes.size()) < nn) {
                const std::string& row = lines.at(++i);
                EXPECT_LE(row.size(), 75u);
                for (std::size_t c = 0; c + 5 <= row.size(); c += 5)
                    ring.nodes.push_back(std::stoi(row.substr(c, 5)));
            }
            EXPECT_EQ(lines.at(++i), "");
            EXPECT_EQ(lines.at(++i), " # Nodo        X2D         Y2D  Faccia #" + I5(faceCounter) + "(ex #" +
                                         I5(plane.plane) + ") Anello #" + I5(r) + " Piano #" +
                                         I5(family(plane.plane)) + " Cod." + I5(code(plane.plane)));
            for (int k = 0; k < nn; ++k) {
                const std::string& row = lines.at(++i);
                EXPECT_EQ(row.size(), 31u) << row;
                EXPECT_EQ(std::stoi(row.substr(2, 5)), ring.nodes[static_cast<std::size_t>(k)]);
                ring.xy.emplace_back(std::stod(row.substr(9, 10)), std::stod(row.substr(21, 10)));
            }
            const std::string& area = lines.at(++i);
            EXPECT_EQ(area.substr(0, 13), " Area faccia=") << area;
            ring.area = std::stod(area.substr(13, 10));
            plane.rings.push_back(std::move(ring));
        }
        if (count > 1) {
            const std::string& total = lines.at(++i);
            const std::string text =
                " Faccia" + I5(plane.plane) + " contiene" + I5(count) + " aree parz. (anelli), Area tot.=";
            EXPECT_EQ(total.substr(0, text.size()), text);
            double sum = 0;
            for (const ListedRing& ring : plane.rings)
                sum += ring.area;
            EXPECT_NEAR(std::stod(total.substr(text.size())), sum, 0.0005 * count + 1e-9);
        }
        planes.push_back(std::move(plane));
    }
    return planes;
}

// The whole-region block's faces: the listing reads as its record texts give it, every ring is
// closed and named by the block's vertex numbers, its first node is the origin of its frame
// with the second one along Y2D, and the rings of every plane add up to the face of the union
// of the convex blocks on it, computed here by clipping.
void ExpectWholeFacesAreTheUnionsFaces(const RegionBlocks& r, const Listing& listing, const Scene& s,
                                       const std::vector<std::vector<HalfSpace>>& solids) {
    const int np = static_cast<int>(s.sideHalfSpace.size());
    // Each side of a scene is a family of its own; the face is the last one.
    const std::vector<ListedPlane> planes = ReadWholeFaces(
        listing.Lines(), [](int l) { return l; },
        [&](int l) { return s.planes.jp[static_cast<std::size_t>(l - 1)]; });
    std::vector<double> listedArea(static_cast<std::size_t>(np) + 1, 0.0);
    for (const ListedPlane& plane : planes) {
        ASSERT_GE(plane.plane, 1);
        ASSERT_LE(plane.plane, np);
        for (const ListedRing& ring : plane.rings) {
            ASSERT_GE(ring.nodes.size(), 4u);
            EXPECT_EQ(ring.nodes.front(), ring.nodes.back());
            for (int v : ring.nodes) {
                EXPECT_GE(v, 1);
                EXPECT_LE(v, static_cast<int>(r.wholeVertices.size()));
            }
            EXPECT_EQ(ring.xy[0], (std::pair<double, double>{0.0, 0.0}));
            EXPECT_LE(std::abs(ring.xy[1].first), 0.0005 + 1e-12);
            EXPECT_GE(ring.xy[1].second, 0);
            listedArea[static_cast<std::size_t>(plane.plane)] += ring.area;
        }
    }
    // the rings the engine hands over: their corners are the block's vertices
    std::vector<double> ringArea(static_cast<std::size_t>(np) + 1, 0.0);
    for (const auto& [plane, rings] : r.wholeFaceRings)
        for (const auto& ring : rings) {
            ringArea[static_cast<std::size_t>(plane)] += ring.area;
            for (const Vec3& p : ring.points) {
                double best = 1e300;
                for (const Vec3& v : r.wholeVertices)
                    best = std::min(best, std::hypot(p.x - v.x, p.y - v.y, p.z - v.z));
                EXPECT_LT(best, 1e-12);
            }
        }
    for (int l = 1; l <= np; ++l) {
        const double want = UnionFaceArea(solids, s.sideHalfSpace[static_cast<std::size_t>(l - 1)]);
        EXPECT_NEAR(ringArea[static_cast<std::size_t>(l)], want, 1e-6 * std::max(1.0, want)) << "plane " << l;
        EXPECT_NEAR(listedArea[static_cast<std::size_t>(l)], want, 0.0005 * 20 + 1e-6) << "plane " << l;
    }
}

TEST(ConvexBlocks, RandomRegionsAgreeWithIndependentGeometry) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> unit(0, 1);
    int formedBlocks = 0;
    int wholeChecked = 0;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const int n = 4 + attempt % 6; // blocks within the reader's 10 faces
        std::vector<double> ang;
        for (int i = 0; i < n; ++i)
            ang.push_back(unit(rng) * 2 * kPi);
        std::sort(ang.begin(), ang.end());
        // the centre must lie inside: no angular gap of half a turn
        bool centred = ang.front() + 2 * kPi - ang.back() < 0.9 * kPi;
        for (int i = 0; i + 1 < n; ++i)
            centred = centred &&
                      ang[static_cast<std::size_t>(i) + 1] - ang[static_cast<std::size_t>(i)] < 0.9 * kPi;
        if (!centred)
            continue;
        std::vector<P2> pts;
        for (double t : ang) {
            const double r = 2 + 3 * unit(rng);
            pts.push_back({std::round(1000 * (6 + r * std::cos(t))) / 1000,
                           std::round(1000 * (6 + r * std::sin(t))) / 1000});
        }
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            const P2& a = pts[static_cast<std::size_t>(i)];
            const P2& b = pts[static_cast<std::size_t>((i + 1) % n)];
            const P2& c = pts[static_cast<std::size_t>((i + 2) % n)];
            ok = std::hypot(b.x - a.x, b.y - a.y) > 0.3 &&
                 std::abs((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x)) > 0.1;
        }
        // the centre must lie well inside every side's half-plane (the code digits are taken
        // from a point just behind it)
        for (int i = 0; i < n && ok; ++i) {
            const P2& a = pts[static_cast<std::size_t>(i)];
            const P2& b = pts[static_cast<std::size_t>((i + 1) % n)];
            ok = ((b.x - a.x) * (6 - a.y) - (b.y - a.y) * (6 - a.x)) / std::hypot(b.x - a.x, b.y - a.y) > 0.2;
        }
        if (!ok)
            continue;
        std::vector<P3> shift;
        for (int i = 0; i < n; ++i)
            shift.push_back({0.4 * (unit(rng) - 0.5), 0.4 * (unit(rng) - 0.5), 0.4 * (unit(rng) - 0.5)});
        const double zen = 30 + 60 * unit(rng);
        const double az = 360 * unit(rng);
        // a point inside: the polygon is star-shaped around (6, 6)
        const Scene s = MakeScene(pts, zen, az, {6, 6}, 4 + 2 * unit(rng), shift);
        Listing listing;
        RegionBlocks r;
        try {
            r = ProcessRegion(s.profile, s.planes, listing);
        } catch (const EngineStop&) {
            ADD_FAILURE() << "stopped\n" << Dump(listing);
            return;
        }
        std::string error;
        const auto read = ReadConvexBlocksFile(r.cvx, error);
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(static_cast<int>(read->size()), r.formed);
        ExpectOutwardRings(*read);
        std::vector<std::vector<HalfSpace>> solids;
        for (const ConvexBlock3& b : r.blocks) {
            ++formedBlocks;
            std::vector<P3> vs;
            for (const Vec3& v : b.vertices)
                vs.push_back({v.x, v.y, v.z});
            EXPECT_NEAR(b.volume, HullVolume(vs), 1e-7 * std::max(1.0, b.volume)) << "attempt " << attempt;
            // the block's own half-spaces, taken from the scene: its sides' planes and the face
            std::vector<HalfSpace> hs;
            for (int e : b.planeSet)
                hs.push_back(s.sideHalfSpace[static_cast<std::size_t>(e - 1)]);
            for (const P3& v : vs)
                for (const HalfSpace& h : hs)
                    EXPECT_GE(Dot(h.n, v) - h.d, -1e-7) << "attempt " << attempt;
            solids.push_back(hs);
            // the face on the free surface is the block's convex piece
            bool found = false;
            for (const BlockFace3& f : b.faces) {
                if (f.regionPlane != n + 1)
                    continue;
                found = true;
                // corners of the piece (a point where a further line crosses a side is none)
                std::vector<Vec2> corners;
                for (std::size_t i = 0; i < b.piece.size(); ++i) {
                    const Vec2& p0 = b.piece[(i + b.piece.size() - 1) % b.piece.size()];
                    const Vec2& p1 = b.piece[i];
                    const Vec2& p2 = b.piece[(i + 1) % b.piece.size()];
                    if (std::abs((p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x)) > 1e-9)
                        corners.push_back(p1);
                }
                // The piece's vertices are snapped to earlier vertices within 0.005 (and such
                // snaps can chain), while the block's come from its planes: the two agree within
                // a few times that distance, both ways.
                for (const Vec2& q : corners) {
                    const P3 want = FaceTo3D(q.x, q.y, zen, az);
                    double best = 1e300;
                    for (const Vec3& v : f.ring)
                        best = std::min(best, Len(Sub(want, {v.x, v.y, v.z})));
                    EXPECT_LT(best, 0.02) << "attempt " << attempt;
                }
                for (const Vec3& v : f.ring) {
                    double best = 1e300;
                    for (const Vec2& q : corners)
                        best = std::min(best, Len(Sub(FaceTo3D(q.x, q.y, zen, az), {v.x, v.y, v.z})));
                    EXPECT_LT(best, 0.02) << "attempt " << attempt;
                }
            }
            EXPECT_TRUE(found) << "attempt " << attempt;
        }
        if (r.wholeFormed && r.formed == r.expected && r.formed <= 6) {
            ++wholeChecked;
            const double expected = UnionVolume(solids);
            EXPECT_NEAR(r.wholeVolume, expected, 1e-6 * std::max(1.0, r.wholeVolume))
                << "attempt " << attempt << "\n"
                << Dump(listing);
            // The union's face rings close the solid.
            EXPECT_NEAR(VolumeOfRings(r), expected, 1e-6 * std::max(1.0, expected)) << "attempt " << attempt;
            ExpectWholeFacesAreTheUnionsFaces(r, listing, s, solids);
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(formedBlocks, 100);
    EXPECT_GT(wholeChecked, 50);
}

// A random region star-shaped about the origin: n corners at random angles with no gap of half a
// turn, 2 m to 2 + radiusSpan m out, written with 1 / step as the map's decimals; empty where a side
// is shorter than minSide, two sides turn less than minTurn (cross product), or the origin lies
// less than a fifth of a side's length inside it.
struct StarShape {
    double radiusSpan, step, minSide, minTurn;
};
std::vector<P2> StarRegion(std::mt19937& rng, int n, const StarShape& shape) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> ang;
    for (int i = 0; i < n; ++i)
        ang.push_back(unit(rng) * 2 * kPi);
    std::sort(ang.begin(), ang.end());
    bool ok = ang.front() + 2 * kPi - ang.back() < 0.9 * kPi;
    for (int i = 0; i + 1 < n; ++i)
        ok = ok && ang[static_cast<std::size_t>(i) + 1] - ang[static_cast<std::size_t>(i)] < 0.9 * kPi;
    std::vector<P2> base;
    for (double t : ang) {
        const double r = 2 + shape.radiusSpan * unit(rng);
        base.push_back({std::round(shape.step * r * std::cos(t)) / shape.step,
                        std::round(shape.step * r * std::sin(t)) / shape.step});
    }
    for (int i = 0; i < n && ok; ++i) {
        const P2& a = base[static_cast<std::size_t>(i)];
        const P2& b = base[static_cast<std::size_t>((i + 1) % n)];
        const P2& d = base[static_cast<std::size_t>((i + 2) % n)];
        ok = std::hypot(b.x - a.x, b.y - a.y) > shape.minSide &&
             std::abs((b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x)) > shape.minTurn &&
             (b.x - a.x) * (0 - a.y) - (b.y - a.y) * (0 - a.x) > 0.2 * std::hypot(b.x - a.x, b.y - a.y);
    }
    return ok ? base : std::vector<P2>{};
}

// Random star-shaped regions with one side split on its trace: its middle moved a few
// millimetres across it (the map's precision), so that the two sides' planes lie millimetres
// apart along their length and the faces and what other blocks hold of them have edges that
// near. At 1 cm, 1 m and 1 km no region stops, the rings of every plane add up to the face of
// the union of the convex blocks there, computed here by clipping, and no ring needs a step off
// the edges.
TEST(ConvexBlocks, SidesOnOneTraceMillimetresApartGiveTheUnionsFacesAtEveryScale) {
    struct ScaleCase {
        double scale;
        std::vector<double> offsets; // of the split side's middle, in metres
    };
    const ScaleCase cases[] = {
        {0.01, {0.00002, 0.00005}}, {1, {0.001, 0.002, 0.004}}, {1000, {0.002, 0.005, 0.5}}};
    std::mt19937 rng(2512);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const ScaleCase& c : cases) {
        int checked = 0;
        for (int attempt = 0; attempt < 400; ++attempt) {
            const int n = 4 + attempt % 4;
            const std::vector<P2> base = StarRegion(rng, n, {3, 1000, 0.6, 0.1});
            if (base.empty())
                continue;
            // the split side, its middle moved inwards or outwards
            const std::size_t k = static_cast<std::size_t>(attempt) % static_cast<std::size_t>(n);
            const double offset =
                c.offsets[static_cast<std::size_t>(attempt) % c.offsets.size()] * (attempt % 2 == 0 ? 1 : -1);
            std::vector<P2> pts;
            std::vector<P3> shift;
            for (std::size_t i = 0; i < base.size(); ++i) {
                const P2& a = base[i];
                const P2& b = base[(i + 1) % base.size()];
                const P3 move{0.4 * (unit(rng) - 0.5) * c.scale, 0.4 * (unit(rng) - 0.5) * c.scale,
                              0.4 * (unit(rng) - 0.5) * c.scale};
                pts.push_back({a.x * c.scale, a.y * c.scale});
                shift.push_back(move);
                if (i == k) {
                    const double len = std::hypot(b.x - a.x, b.y - a.y);
                    // left of a -> b is inside
                    pts.push_back({(a.x + b.x) / 2 * c.scale - offset * (b.y - a.y) / len,
                                   (a.y + b.y) / 2 * c.scale + offset * (b.x - a.x) / len});
                    shift.push_back(move); // both sides' planes through one point behind
                }
            }
            const double zen = 30 + 60 * unit(rng);
            const double az = 360 * unit(rng);
            const Scene s = MakeScene(pts, zen, az, {0, 0}, (4 + 2 * unit(rng)) * c.scale, shift);
            Listing listing;
            RegionBlocks r;
            try {
                r = ProcessRegion(s.profile, s.planes, listing);
            } catch (const EngineStop&) {
                ADD_FAILURE() << "scale " << c.scale << ", attempt " << attempt << " stopped\n"
                              << Dump(listing);
                return;
            }
            for (const std::string& l : listing.Lines())
                EXPECT_NE(l.rfind(" Anello con un passo", 0), 0u)
                    << "scale " << c.scale << ", attempt " << attempt;
            if (!r.wholeFormed || r.formed != r.expected || r.formed > 6)
                continue;
            ++checked;
            std::vector<std::vector<HalfSpace>> solids;
            for (const ConvexBlock3& b : r.blocks) {
                std::vector<HalfSpace> hs;
                for (int e : b.planeSet)
                    hs.push_back(s.sideHalfSpace[static_cast<std::size_t>(e - 1)]);
                solids.push_back(hs);
            }
            const int np = static_cast<int>(s.sideHalfSpace.size());
            std::vector<double> ringArea(static_cast<std::size_t>(np) + 1, 0.0);
            for (const auto& [plane, rings] : r.wholeFaceRings)
                for (const auto& ring : rings)
                    ringArea[static_cast<std::size_t>(plane)] += ring.area;
            std::vector<double> want(static_cast<std::size_t>(np) + 1, 0.0);
            for (int l = 1; l <= np; ++l)
                want[static_cast<std::size_t>(l)] = UnionFaceArea(
                    solids, s.sideHalfSpace[static_cast<std::size_t>(l - 1)], 1e4 * std::max(1.0, c.scale));
            // The two halves of the split side are one trace where their lines agree to the map's
            // precision (on a long side at 1 km): their faces may then be listed on one plane, so
            // they are checked together.
            const std::size_t half = k + 1;
            ringArea[half] += ringArea[half + 1];
            want[half] += want[half + 1];
            ringArea[half + 1] = want[half + 1] = 0;
            for (std::size_t l = 1; l <= static_cast<std::size_t>(np); ++l)
                EXPECT_NEAR(ringArea[l], want[l], 1e-6 * std::max(1.0, want[l]))
                    << "scale " << c.scale << ", attempt " << attempt << ", plane " << l;
            // where the listing's columns hold the areas, it reads as its records give it
            if (c.scale <= 1)
                ExpectWholeFacesAreTheUnionsFaces(r, listing, s, solids);
            if (HasFailure()) {
                ADD_FAILURE() << Dump(listing);
                return;
            }
        }
        EXPECT_GT(checked, 40) << "scale " << c.scale;
    }
}

// The faces of a convex block given by its half-spaces: its corners by brute force, on each plane
// those that lie on it, ordered around their middle.
std::vector<std::vector<union_planes::P3>> HalfSpaceFaces(const std::vector<HalfSpace>& hs) {
    std::vector<P3> corners;
    for (const P3& p : PolytopeVertices(hs))
        if (std::none_of(corners.begin(), corners.end(), [&](const P3& q) { return Len(Sub(p, q)) < 1e-9; }))
            corners.push_back(p);
    std::vector<std::vector<union_planes::P3>> faces;
    for (const HalfSpace& h : hs) {
        std::vector<P3> on;
        for (const P3& p : corners)
            if (std::abs(Dot(h.n, p) - h.d) <= 1e-9 * std::max(1.0, Len(p)))
                on.push_back(p);
        if (on.size() < 3)
            continue;
        P3 c{};
        for (const P3& p : on)
            c = {c.x + p.x / on.size(), c.y + p.y / on.size(), c.z + p.z / on.size()};
        P3 u = Cross(h.n, std::abs(h.n.x) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0});
        u = {u.x / Len(u), u.y / Len(u), u.z / Len(u)};
        const P3 v = Cross(h.n, u);
        std::sort(on.begin(), on.end(), [&](const P3& a, const P3& b) {
            return std::atan2(Dot(Sub(a, c), v), Dot(Sub(a, c), u)) < std::atan2(Dot(Sub(b, c), v), Dot(Sub(b, c), u));
        });
        std::vector<union_planes::P3> ring;
        for (const P3& p : on)
            ring.push_back({p.x, p.y, p.z});
        faces.push_back(std::move(ring));
    }
    return faces;
}

// Random star-shaped regions of 8 to 14 sides (many pieces) with one side split on its trace, its
// middle moved a few millimetres across it, and a side of 6 to 7 mm: the whole-region block's
// volume and its face areas per plane are those of the union of the region's convex blocks,
// computed here from the blocks' half-spaces by slabs (no polygon library, no routine of the
// engine).
TEST(WholeRegionBlock, IsTheUnionOfTheRegionsBlocksOnRandomRegions) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> unit(0, 1);
    int checked = 0, manyBlocks = 0;
    for (int attempt = 0; attempt < 1500 && checked < 60; ++attempt) {
        const int n = 8 + attempt % 7;
        const std::vector<P2> base = StarRegion(rng, n, {4, 1e4, 0.3, 0.05});
        if (base.empty())
            continue;
        const std::size_t split = static_cast<std::size_t>(attempt) % base.size();
        const double offset = (0.001 + 0.004 * unit(rng)) * (attempt % 2 == 0 ? 1 : -1);
        std::vector<P2> pts;
        std::vector<P3> shift;
        for (std::size_t i = 0; i < base.size(); ++i) {
            const P2& a = base[i];
            const P2& b = base[(i + 1) % base.size()];
            const P3 move{0.6 * (unit(rng) - 0.5), 0.6 * (unit(rng) - 0.5), 0.6 * (unit(rng) - 0.5)};
            pts.push_back(a);
            shift.push_back(move);
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            if (i == split) {
                // nearly coincident sides: the middle moved across the side
                pts.push_back({(a.x + b.x) / 2 - offset * (b.y - a.y) / len, (a.y + b.y) / 2 + offset * (b.x - a.x) / len});
                shift.push_back(move);
            } else if (i == (split + base.size() / 2) % base.size()) {
                // a side of 6 to 7 mm, turned off the side it starts
                const double s = 0.006 + 0.001 * unit(rng);
                const P2 m{a.x + 0.4 * (b.x - a.x), a.y + 0.4 * (b.y - a.y)};
                pts.push_back(m);
                pts.push_back({m.x - s * (b.y - a.y) / len, m.y + s * (b.x - a.x) / len});
                shift.push_back({move.x + 0.1, move.y - 0.1, move.z});
                shift.push_back(move);
            }
        }
        const double zen = 30 + 60 * unit(rng);
        const double az = 360 * unit(rng);
        const Scene s = MakeScene(pts, zen, az, {0, 0}, 5 + 3 * unit(rng), shift);
        Listing listing;
        RegionBlocks r;
        try {
            r = ProcessRegion(s.profile, s.planes, listing);
        } catch (const EngineStop&) {
            continue;
        }
        // (a region with a corner of more than three planes has no whole-region block)
        if (!r.wholeFormed || r.blocks.empty())
            continue;
        ++checked;
        if (r.blocks.size() >= 4)
            ++manyBlocks;
        std::vector<union_planes::Block> blocks;
        for (const ConvexBlock3& b : r.blocks) {
            std::vector<HalfSpace> hs;
            for (int e : b.planeSet)
                hs.push_back(s.sideHalfSpace[static_cast<std::size_t>(e - 1)]);
            blocks.push_back(union_planes::MakeBlock(HalfSpaceFaces(hs)));
        }
        // One orientation a plane of the scene (each side a family of its own, then the face):
        // outward, so that the union's face on it is `up`.
        std::vector<union_planes::P3> orientations;
        for (const HalfSpace& h : s.sideHalfSpace)
            orientations.push_back({-h.n.x, -h.n.y, -h.n.z});
        const std::vector<union_planes::Plane> planes = union_planes::UnionPlanes(blocks, orientations, 1e-7, 1e-7);
        const double volume = union_planes::UnionVolume(planes, orientations, {0, 0, 0});
        EXPECT_NEAR(r.wholeVolume, volume, 1e-6 * std::max(1.0, volume)) << "attempt " << attempt << "\n" << Dump(listing);
        std::vector<double> want(orientations.size() + 1, 0.0), got(orientations.size() + 1, 0.0);
        for (const union_planes::Plane& p : planes)
            want[p.orientation + 1] += p.up - p.down;
        for (const auto& [plane, area] : r.wholeFaceArea)
            got[static_cast<std::size_t>(s.profile.sideFamily.size() >= static_cast<std::size_t>(plane)
                                             ? s.profile.sideFamily[static_cast<std::size_t>(plane - 1)]
                                             : plane)] += area;
        for (std::size_t l = 1; l < want.size(); ++l)
            EXPECT_NEAR(got[l], want[l], 1e-6 * std::max(1.0, want[l])) << "attempt " << attempt << ", plane " << l;
        if (HasFailure())
            return;
    }
    EXPECT_GE(checked, 40);
    EXPECT_GE(manyBlocks, 20);
}

} // namespace
} // namespace orvelt::regsplit
