#include "blocks/blksafe/blockvolumes.h"
#include "blocks/blksafe/facepolygons.h"
#include "blocks/blksafe/inputs.h"
#include "blocks/blksafe/stability.h"

#include "blocks/geometry/vector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

namespace {

using namespace orvelt::blksafe;
using orvelt::geometry::Vector3;

std::string Identity(std::string_view text) {
    return std::string(text);
}

BlksafeInputs Fixture(const std::string& name) {
    BlksafeInputs in;
    in.basePath = std::string(ORVELT_SOURCE_DIR) + "/blocks/blksafe/tests/fixtures/" + name + "/" + name;
    ReadBlksafeInputs(in, Identity);
    return in;
}

// A face of the corners given, its ring closed (area not measured: 1).
FacePolygon ClosedFace(std::vector<Vector3> corners) {
    FacePolygon f;
    corners.push_back(corners.front());
    f.vertices = std::move(corners);
    f.area = 1.0;
    return f;
}

std::vector<std::pair<int, double>> FamiliesAndAreas(const std::vector<FacePolygon>& faces) {
    std::vector<std::pair<int, double>> out;
    for (const FacePolygon& f : faces) {
        out.emplace_back(f.family, std::round(f.area * 1e9) / 1e9);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FacePolygons, TetrahedronFacesOnTheirFamilies) {
    const BlksafeInputs in = Fixture("planar_tetrahedron");
    std::vector<ReportNote> notes;
    const auto faces = BuildFacePolygons(in, notes, Identity);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(FamiliesAndAreas(faces), (std::vector<std::pair<int, double>>{{1, 10.0}, {2, 6.0}, {3, 10.0}}));
    for (const FacePolygon& f : faces) {
        ASSERT_EQ(f.vertices.size(), 4u);
        EXPECT_EQ(f.vertices.front(), f.vertices.back());
    }
}

// One end of an edge a few micrometres off the corner where the other edges meet (blkgeom
// computed it along another path), farther than the welding of a run with a millimetre block:
// the outlines still close.
TEST(FacePolygons, AnEdgeEndAHairOffItsCornerStillClosesTheFaces) {
    BlksafeInputs in = Fixture("planar_tetrahedron");
    in.lengthTolerance = 1e-7;
    ASSERT_FALSE(in.segments.empty());
    Segment& edge = in.segments.front();
    ASSERT_EQ(edge.p1, (Vector3{-2, 2, -1.5}));
    edge.p1.z += 3e-6;
    std::vector<ReportNote> notes;
    const auto faces = BuildFacePolygons(in, notes, Identity);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(faces.size(), 3u);
    // The faces of the tetrahedron as the exact corners give them (first test above), to within
    // the area the offset can change.
    const std::vector<std::pair<int, double>> expected{{1, 10.0}, {2, 6.0}, {3, 10.0}};
    const auto got = FamiliesAndAreas(faces);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-4);
    }
    for (const FacePolygon& f : faces) {
        EXPECT_EQ(f.vertices.front(), f.vertices.back());
    }
}

// Segments out of order and with reversed directions chain into the same faces.
TEST(FacePolygons, SegmentOrderAndDirectionDoNotMatter) {
    const BlksafeInputs in = Fixture("overlapping_tetrahedra");
    std::vector<ReportNote> notes;
    const auto expected = FamiliesAndAreas(BuildFacePolygons(in, notes, Identity));
    ASSERT_EQ(expected.size(), 5u);
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        BlksafeInputs shuffled = in;
        std::shuffle(shuffled.segments.begin(), shuffled.segments.end(), random);
        for (Segment& s : shuffled.segments) {
            if (random() % 2 == 0) {
                std::swap(s.p1, s.p2);
            }
        }
        std::vector<ReportNote> trialNotes;
        EXPECT_EQ(FamiliesAndAreas(BuildFacePolygons(shuffled, trialNotes, Identity)), expected) << trial;
        EXPECT_TRUE(trialNotes.empty());
    }
}

// A unit cube with one corner cut off by a small triangle, its sides a little longer than the
// welding and short enough to lie within the length tolerance of the cube's faces they cross at 45
// degrees: each face keeps to its own plane and corners, and the surface closes.
TEST(FacePolygons, ASmallCornerCutKeepsEveryFaceOnItsOwnPlane) {
    const double s = 2e-4, h = 0.5, c = h - s;
    const Vector3 a{c, h, h}, b{h, c, h}, d{h, h, c}; // the cut's corners on the cube's edges
    BlksafeInputs in;
    in.pyramidCode = "1111";
    const auto row = [](double x, double y, double z) {
        const double l = std::sqrt(x * x + y * y + z * z);
        return FamilyRow{std::asin(z / l), std::atan2(y, x), 0.5, 0.0};
    };
    in.families = {row(1, 0, 0), row(0, 1, 0), row(0, 0, 1), row(1, 1, 1)};
    // The edges of the cube, the three at the cut corner shortened, and the cut's sides.
    const auto corner = [&](int i) {
        return Vector3{(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
    };
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            const int j = i | bit;
            if (j == i) {
                continue;
            }
            Vector3 end = corner(j);
            if (j == 7) {
                end = bit == 1 ? a : bit == 2 ? b : d;
            }
            in.segments.push_back({corner(i), end});
        }
    }
    in.segments.push_back({a, b});
    in.segments.push_back({b, d});
    in.segments.push_back({d, a});
    // The block as B.cvx gives it: its planes, their corners and its box.
    BlockSolid solid;
    const auto face = [&](Vector3 n, std::vector<Vector3> corners) {
        orvelt::geometry::VecNormalize(n);
        solid.planes.emplace_back(n, orvelt::geometry::VecDot(n, corners.front()));
        corners.push_back(corners.front());
        solid.faces.push_back(corners);
    };
    face({1, 0, 0}, {corner(1), corner(3), d, b, corner(5)});
    face({-1, 0, 0}, {corner(0), corner(4), corner(6), corner(2)});
    face({0, 1, 0}, {corner(2), corner(6), a, d, corner(3)});
    face({0, -1, 0}, {corner(0), corner(1), corner(5), corner(4)});
    face({0, 0, 1}, {corner(4), corner(5), b, a, corner(6)});
    face({0, 0, -1}, {corner(0), corner(2), corner(3), corner(1)});
    face({1, 1, 1}, {a, d, b});
    solid.lo = corner(0);
    solid.hi = corner(7);
    in.solids = {solid};
    // As blksafe sets them for a block of this size: a ten-thousandth of its diagonal.
    in.lengthTolerance = 1e-4 * std::sqrt(3.0);
    ASSERT_GT(orvelt::geometry::VecDistance(a, b), in.lengthTolerance);

    std::vector<ReportNote> notes;
    auto faces = BuildFacePolygons(in, notes, Identity);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(faces.size(), 7u);
    // Areas by hand: the three cut faces lose a right triangle of legs s, the cut is an
    // equilateral triangle of side s sqrt 2.
    const double cut = 1 - s * s / 2;
    const std::vector<std::pair<int, double>> expected{{1, cut}, {1, 1}, {2, cut}, {2, 1},
                                                       {3, cut}, {3, 1}, {4, std::sqrt(3.0) / 2 * s * s}};
    const auto got = FamiliesAndAreas(faces);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << i; // areas rounded to 1e-9
    }
    for (const FacePolygon& f : faces) {
        const Vector3 n = FamilyOutwardNormal(in.families[static_cast<std::size_t>(f.family - 1)], '1');
        const double level = orvelt::geometry::VecDot(n, f.vertices.front());
        for (const Vector3& v : f.vertices) {
            EXPECT_NEAR(orvelt::geometry::VecDot(n, v), level, 1e-12) << "family " << f.family;
        }
        EXPECT_EQ(f.vertices.size(), f.family == 4 ? 4u : std::fabs(std::fabs(f.area) - 1) < 1e-9 ? 5u : 6u);
    }
    const int blocks = GroupFacesIntoBlocks(faces, in.lengthTolerance);
    ASSERT_EQ(blocks, 1);
    EXPECT_TRUE(ClosedBlocks(faces, blocks, in.lengthTolerance).front());
}

TEST(FacePolygons, FileTextReadsBackWithRunningVertexSlots) {
    const BlksafeInputs in = Fixture("two_tetrahedra");
    std::vector<ReportNote> notes;
    const auto faces = BuildFacePolygons(in, notes, Identity);
    const std::string text = FacePolygonsText(faces);
    EXPECT_EQ(text.substr(0, 3), "4\r\n"); // vertex count of a triangle, closing vertex included
    const auto back = ReadFacePolygons(text, Identity);
    ASSERT_EQ(back.size(), faces.size());
    int slot = 1;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(back[i].family, faces[i].family);
        EXPECT_EQ(back[i].area, faces[i].area);
        EXPECT_EQ(back[i].vertices, faces[i].vertices);
        EXPECT_EQ(back[i].firstSlot, slot);
        slot += static_cast<int>(faces[i].vertices.size());
    }
    EXPECT_THROW(ReadFacePolygons("4\r\n1\r\n", Identity), BlksafeFailure);
    EXPECT_THROW(ReadFacePolygons("4\r\n1\r\n2\r\nx 0 0\r\n", Identity), BlksafeFailure);
}

TEST(BlockGrouping, FacesThatShareAVertexFormOneBlockInOrderOfTheirFirstFace) {
    auto face = [](Vector3 a, Vector3 b, Vector3 c) {
        FacePolygon f;
        f.vertices = {a, b, c, a};
        return f;
    };
    std::vector<FacePolygon> faces = {
        face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),   // block 1
        face({5, 5, 5}, {6, 5, 5}, {5, 6, 5}),   // block 2
        face({9, 9, 9}, {8, 9, 9}, {0, 1, 0}),   // touches the first face at one vertex: block 1
        face({6, 5, 5}, {7, 7, 7}, {7, 8, 7}),   // block 2
        face({20, 0, 0}, {21, 0, 0}, {8, 9, 9}), // linked to block 1 only through the third face
    };
    EXPECT_EQ(GroupFacesIntoBlocks(faces), 2);
    const int blocks[] = {1, 2, 1, 2, 1};
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i].block, blocks[i]) << i;
    }
}

// A face the set operations cut where no other face has a corner (a sliver of a union's face) shares
// no vertex with the faces of its block: the solid of convex blocks it lies on puts it there. Faces
// of different solids that share a vertex still form one block.
TEST(BlockGrouping, FacesOfOneSolidFormOneBlockWithoutAVertexInCommon) {
    const auto face = [](Vector3 a, Vector3 b, Vector3 c, int part) {
        FacePolygon f;
        f.vertices = {a, b, c, a};
        f.part = part;
        return f;
    };
    std::vector<FacePolygon> faces = {
        face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1),       // block 1
        face({5, 5, 5}, {6, 5, 5}, {5, 6, 5}, 2),       // block 2
        face({0, 3, 0}, {4, 3, 0}, {0, 3.001, 0}, 1),   // a sliver of solid 1 away from its corners
        face({9, 9, 9}, {8, 9, 9}, {9, 8, 9}, 3),       // block 3
        face({6, 5, 5}, {7, 7, 7}, {7, 8, 7}, 0),       // solid not known, a vertex of block 2
        face({8, 9, 9}, {30, 0, 0}, {31, 0, 0}, 4),     // solid 4, a vertex of block 3
        face({20, 0, 0}, {21, 0, 0}, {20, 1e-9, 0}, 4), // solid 4 alone
    };
    EXPECT_EQ(GroupFacesIntoBlocks(faces), 3);
    const int blocks[] = {1, 2, 1, 3, 2, 3, 3};
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i].block, blocks[i]) << i;
    }
}

// Many faces on a coarse grid whose step is the tolerance, so that many vertices lie exactly one
// tolerance apart in some coordinate (they coincide) and many just beyond: the blocks are those of a
// closure over all face pairs computed here.
TEST(BlockGrouping, BlocksAreTheFacesLinkedThroughVerticesWithinTheTolerance) {
    const double tol = 0.25;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(0, 40);
    std::uniform_int_distribution<int> size(3, 6);
    for (int round = 0; round < 20; ++round) {
        std::vector<FacePolygon> faces(60);
        for (FacePolygon& f : faces) {
            const int n = size(random);
            for (int k = 0; k < n; ++k) {
                f.vertices.push_back({0.25 * cell(random), 0.25 * (cell(random) % 4), 0.25 * (cell(random) % 3)});
            }
            f.vertices.push_back(f.vertices.front());
            f.area = 1.0;
        }
        const auto near = [&](const FacePolygon& a, const FacePolygon& b) {
            for (const Vector3& p : a.vertices)
                for (const Vector3& q : b.vertices)
                    if (std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z - q.z) <= tol)
                        return true;
            return false;
        };
        std::vector<int> expected(faces.size(), 0);
        int count = 0;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (expected[f] != 0)
                continue;
            expected[f] = ++count;
            for (bool changed = true; changed;) {
                changed = false;
                for (std::size_t g = 0; g < faces.size(); ++g)
                    for (std::size_t j = 0; j < faces.size() && expected[g] == 0; ++j)
                        if (expected[j] == count && near(faces[j], faces[g])) {
                            expected[g] = count;
                            changed = true;
                        }
            }
        }
        ASSERT_EQ(GroupFacesIntoBlocks(faces, tol), count) << "round " << round;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            EXPECT_EQ(faces[f].block, expected[f]) << "round " << round << " face " << f;
        }
    }
}

// A box 10 long on the excavation face (no polygon at z = 0), its top in two faces that meet at
// x = 3: the long top edges of the sides are cut where the two top faces meet, at a corner that lies
// off those edges by less than the tolerance (the block closes) or by more (it does not).
TEST(BlockGrouping, ALongEdgeIsCutByACornerWithinTheToleranceOfIt) {
    const double tol = 1e-3;
    for (const double off : {0.0, 0.9 * tol, -0.9 * tol, 3.0 * tol}) {
        const Vector3 cut{3, off, 1 + off / 4}; // the corner of the top faces on the side y = 0
        std::vector<FacePolygon> faces{
            ClosedFace({{0, 0, 1}, cut, {3, 1, 1}, {0, 1, 1}}),     // top, x from 0 to 3
            ClosedFace({cut, {10, 0, 1}, {10, 1, 1}, {3, 1, 1}}),   // top, x from 3 to 10
            ClosedFace({{0, 0, 0}, {10, 0, 0}, {10, 0, 1}, {0, 0, 1}}), // side y = 0
            ClosedFace({{0, 1, 0}, {0, 1, 1}, {10, 1, 1}, {10, 1, 0}}), // side y = 1
            ClosedFace({{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}),   // end x = 0
            ClosedFace({{10, 0, 0}, {10, 1, 0}, {10, 1, 1}, {10, 0, 1}}), // end x = 10
        };
        ASSERT_EQ(GroupFacesIntoBlocks(faces, tol), 1) << off;
        EXPECT_EQ(ClosedBlocks(faces, 1, tol).front(), std::hypot(off, off / 4) <= tol) << off;
    }
}

// A box 10 x 1 x 1 on the excavation face, whose corners there lie off z = 0 by more than the
// points' tolerance but within the precision the corners are known to: its edges there bound the
// excavation face, the block closes and its volume is the box's, 10 (by hand) within the offset
// times the face's area.
TEST(BlockVolumes, CornersOnTheFaceWithinTheirPrecisionCloseTheBlock) {
    const double tol = 3e-6, precision = 3e-5;
    for (const double off : {4e-6, -2e-5}) {
        const Vector3 a{0, 0, off}, b{10, 0, -off}, c{10, 1, off}, d{0, 1, -off};
        std::vector<FacePolygon> faces{
            ClosedFace({{0, 0, 1}, {10, 0, 1}, {10, 1, 1}, {0, 1, 1}}),
            ClosedFace({a, b, {10, 0, 1}, {0, 0, 1}}),
            ClosedFace({d, {0, 1, 1}, {10, 1, 1}, c}),
            ClosedFace({a, {0, 0, 1}, {0, 1, 1}, d}),
            ClosedFace({b, c, {10, 1, 1}, {10, 0, 1}}),
        };
        ASSERT_EQ(GroupFacesIntoBlocks(faces, tol), 1) << off;
        EXPECT_TRUE(ClosedBlocks(faces, 1, tol, precision).front()) << off;
        EXPECT_NEAR(ComputeBlockVolumes(faces, 1, tol, precision).front(), 10.0, 10.0 * std::fabs(off)) << off;
    }
}

// The face frame puts the excavation face at z = 0 whichever side the rock lies on.
TEST(BlockVolumes, ExcavationFaceAtZeroOnEitherSide) {
    FacePolygon f;
    f.vertices = {{0, 0, 0}, {1, -2, 0}, {0, -3, 1}, {0, 0, 0}}; // behind a vertical face of dip direction 0
    const double alpha = 0.0, beta = 2.0 * std::atan(1.0);
    const auto below = FacesInFaceFrame({f}, alpha, beta, '1');
    // The face frame's z is -y: the vertex on the face lies at 0, the deepest one at 3.
    EXPECT_NEAR(below[0].vertices[0].z, 0.0, 1e-12);
    EXPECT_NEAR(below[0].vertices[2].z, 3.0, 1e-12);
    FacePolygon mirrored = f;
    for (Vector3& v : mirrored.vertices) {
        v.y = -v.y;
    }
    const auto above = FacesInFaceFrame({mirrored}, alpha, beta, '0');
    EXPECT_NEAR(above[0].vertices[0].z, 0.0, 1e-12);
    EXPECT_NEAR(above[0].vertices[2].z, 3.0, 1e-12);
    EXPECT_EQ(FaceDigit("0110", 3), '0');
    EXPECT_EQ(FaceDigit("01101", 3), '0');
    EXPECT_EQ(FaceDigit("010", 3), '\0');
    EXPECT_EQ(FaceDigit("", 3), '\0');
}

// Blocks whose corners on the excavation face lie a few 1e-8 m off z = 0 (the rounding of the convex
// blocks' coordinates; z = 0 is the lowest corner of all blocks): each volume is that of the
// tetrahedron its corners give, a triple product, however thin the block.
TEST(BlockVolumes, CornersOnTheFaceOffZeroKeepTheVolumeOfTheBlock) {
    struct Case {
        Vector3 a, b, c, apex; // a, b, c on the excavation face
    };
    const Case cases[] = {
        // A sliver 13 cm long and 1.5 mm deep: the offsets were 2e-5 of its volume.
        {{0, 0, 3e-8}, {0.13, -0.02, 1e-8}, {0.01, 0.02, 0}, {0.05, 0.0, 1.5e-3}},
        {{0, 0, 1e-8}, {2, 0, 0}, {0, 3, 5e-9}, {0.5, 0.5, 1.5}},
        {{10, 20, 0}, {60, 20, 4e-8}, {10, 70, 2e-8}, {30, 30, 0.2}},
    };
    std::vector<FacePolygon> faces;
    std::vector<double> expected;
    int block = 0;
    for (const Case& k : cases) {
        ++block;
        // The faces on the families, turned one way all round; the face on the excavation face has
        // no polygon.
        for (const auto& [p, q] : {std::pair{k.a, k.b}, std::pair{k.b, k.c}, std::pair{k.c, k.a}}) {
            FacePolygon f;
            f.vertices = {p, q, k.apex, p};
            f.block = block;
            faces.push_back(f);
        }
        const auto d = [](const Vector3& u, const Vector3& v) { return Vector3{u.x - v.x, u.y - v.y, u.z - v.z}; };
        const Vector3 u = d(k.b, k.a), v = d(k.c, k.a), w = d(k.apex, k.a);
        expected.push_back(std::fabs(u.x * (v.y * w.z - v.z * w.y) - u.y * (v.x * w.z - v.z * w.x) +
                                     u.z * (v.x * w.y - v.y * w.x)) /
                           6);
    }
    const std::vector<double> volumes = ComputeBlockVolumes(faces, block, 1e-4);
    ASSERT_EQ(volumes.size(), expected.size());
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_NEAR(volumes[i], expected[i], 1e-12 * expected[i]) << "block " << i + 1;
    }
}

} // namespace
