// Regions whose contour passes a node twice: a region pinched where traces cross, pinched twice,
// pinched where the sides before and after the node run on along one trace, and two parts joined
// by a trace walked there and back. Each is decomposed ring by ring; the region's blocks cover
// it, and the whole-region volume is the union of the rings' blocks, computed here by half-spaces.
#include "engines/regsplit/profiles.h"
#include "engines/regsplit/regsplit_run.h"
#include "engines/regsplit/tests/independent_geometry.h"
#include "engines/regsplit/tests/map_files.h"
#include "engines/regsplit/tests/run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace regsplit_test {
namespace {

using orvelt::regsplit::ContourRing;
using orvelt::regsplit::SplitAtRepeatedNodes;

TEST(SplitAtRepeatedNodes, CutsAtEveryNodePassedTwiceAndDropsBridges) {
    struct Case {
        const char* name;
        std::vector<int> nodes, families;
        std::vector<ContourRing> rings;
    };
    const std::vector<Case> cases{
        {"simple", {1, 2, 3, 4, 1}, {1, 2, 3, 4}, {{{1, 2, 3, 4, 1}, {1, 2, 3, 4}}}},
        {"one pinch", {1, 2, 3, 4, 5, 6, 3, 7, 1}, {1, 2, 3, 4, 5, 6, 7, 8},
         {{{3, 4, 5, 6, 3}, {3, 4, 5, 6}}, {{3, 7, 1, 2, 3}, {7, 8, 1, 2}}}},
        {"two pinches", {1, 2, 3, 4, 5, 6, 7, 8, 5, 9, 3, 10, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {{{5, 6, 7, 8, 5}, {5, 6, 7, 8}}, {{3, 10, 1, 2, 3}, {11, 12, 1, 2}}, {{3, 4, 5, 9, 3}, {3, 4, 9, 10}}}},
        // a trace walked to a dead end and back
        {"dangling side", {1, 2, 7, 2, 3, 4, 1}, {1, 5, 5, 2, 3, 4}, {{{1, 2, 3, 4, 1}, {1, 2, 3, 4}}}},
        // two parts joined by the side 3-8, walked there and back
        {"bridge", {1, 2, 3, 8, 9, 10, 8, 3, 4, 1}, {1, 2, 5, 6, 7, 8, 5, 3, 4},
         {{{8, 9, 10, 8}, {6, 7, 8}}, {{1, 2, 3, 4, 1}, {1, 2, 3, 4}}}},
        {"only a bridge", {1, 2, 1}, {1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ContourRing> rings = SplitAtRepeatedNodes(c.nodes, c.families);
        ASSERT_EQ(rings.size(), c.rings.size());
        for (std::size_t r = 0; r < rings.size(); ++r) {
            // Each ring may start at any of its nodes: compare from the expected first node.
            const ContourRing& got = rings[r];
            const ContourRing& want = c.rings[r];
            ASSERT_EQ(got.nodes.size(), want.nodes.size());
            const std::size_t n = got.families.size();
            std::size_t shift = 0;
            while (shift < n && got.nodes[shift] != want.nodes[0])
                ++shift;
            ASSERT_LT(shift, n);
            for (std::size_t k = 0; k < n; ++k) {
                EXPECT_EQ(got.nodes[(k + shift) % n], want.nodes[k]) << "ring " << r << " node " << k;
                EXPECT_EQ(got.families[(k + shift) % n], want.families[k]) << "ring " << r << " side " << k;
            }
            EXPECT_EQ(got.nodes.front(), got.nodes.back());
        }
    }
}

using V3 = P3;

// Families on a vertical face facing north, as unit normals; their traces on the face run
// horizontally (1 and 2), vertically (3 and 4) and down to the right (5). Each plane leans so that
// the blocks close behind the face: a block's bottom rises, its top falls, its sides close in.
const std::vector<V3> kNormals = [] {
    std::vector<V3> n{{0, std::sin(0.7), std::cos(0.7)},  {0, -std::sin(0.9), std::cos(0.9)},
                      {-0.8, 0.5, 0},                     {0.8, 0.5, 0},
                      {-0.6, 0.5, 0.6}};
    for (V3& v : n)
        v = {v.x / Len(v), v.y / Len(v), v.z / Len(v)};
    return n;
}();

// The face point (X along the face, Y up it) in space: x east (to the left seen from the face), z up.
V3 FaceTo3D(const P2& p) {
    return {-p.x, 0, p.y};
}

// Fields of the engines' files: F10.4 and I5.
std::string Fixed4(double v) {
    return orvelt::regsplit::F(v, 10, 4);
}
std::string I5(long long v) {
    return orvelt::regsplit::I(v, 5);
}

struct Fixture {
    const char* name;
    std::vector<P2> points;
    std::vector<int> contour; // closed, clockwise as the trace-map engine walks it
    std::vector<int> families;
    std::vector<std::vector<int>> rings; // the convex parts of the region, by point numbers
};

// The half-spaces of the block under a convex part: behind the face, and on the part's side of
// the plane of each side's family through the side.
std::vector<HalfSpace> PartBlock(const Fixture& f, const std::vector<int>& ring, std::map<int, int>& sideOf) {
    std::vector<HalfSpace> hs{{{0, -1, 0}, 0}};
    P2 c{0, 0};
    for (int v : ring)
        c = {c.x + f.points[static_cast<std::size_t>(v - 1)].x / static_cast<double>(ring.size()),
             c.y + f.points[static_cast<std::size_t>(v - 1)].y / static_cast<double>(ring.size())};
    const V3 c3 = FaceTo3D(c);
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const int a = ring[k], b = ring[(k + 1) % ring.size()];
        int family = 0;
        for (std::size_t s = 0; s + 1 < f.contour.size(); ++s)
            if ((f.contour[s] == a && f.contour[s + 1] == b) || (f.contour[s] == b && f.contour[s + 1] == a))
                family = f.families[s];
        if (family == 0)
            ADD_FAILURE() << "side " << a << "-" << b << " not on the contour";
        const V3 n = kNormals[static_cast<std::size_t>(family - 1)];
        const V3 s3 = FaceTo3D(f.points[static_cast<std::size_t>(a - 1)]);
        const int sign = Dot(n, Sub(c3, s3)) > 0 ? 1 : -1;
        // A family bounds every part from one side of its planes: the code digit.
        const auto [at, fresh] = sideOf.emplace(family, sign);
        EXPECT_TRUE(fresh || at->second == sign) << "family " << family << " from both sides";
        hs.push_back({{sign * n.x, sign * n.y, sign * n.z}, sign * Dot(n, s3)});
    }
    return hs;
}

struct Written {
    std::vector<std::vector<HalfSpace>> blocks;
};

// The three engine inputs of the fixture; the half-spaces of the parts' blocks.
Written Write(const Fixture& f, const DataSetFolder& folder) {
    Written w;
    std::map<int, int> sideOf;
    for (const auto& ring : f.rings)
        w.blocks.push_back(PartBlock(f, ring, sideOf));
    std::string code;
    for (int fam = 1; fam <= 5; ++fam)
        code += sideOf.count(fam) && sideOf[fam] < 0 ? '1' : '0';
    std::string p = " Punti intersezione tracce attive\r\n    5\r\n" + code + "1\r\n" +
                    I5(static_cast<long long>(f.points.size())) + "\r\n";
    for (std::size_t k = 0; k < f.points.size(); ++k)
        p += I5(static_cast<long long>(k) + 1) + Fixed4(f.points[k].x) + Fixed4(f.points[k].y) + "\r\n";
    folder.Write("p", p);
    const auto rows = [](const std::vector<int>& values) {
        std::string text;
        for (std::size_t k = 0; k < values.size(); ++k)
            text += I5(values[k]) + ((k + 1) % 16 == 0 || k + 1 == values.size() ? "\r\n" : "");
        return text;
    };
    const std::string head = " Dati delle regioni massime\r\n    5\r\n" + code + "1\r\n";
    folder.Write("mr", head + I5(1) + I5(static_cast<long long>(f.contour.size())) + "     1.000     0.000     0.000\r\n" +
                           rows(f.contour) + rows(f.families) + head);
    std::string cvi = std::string(f.name) + "\r\n5\r\n1\r\n";
    for (const V3& n : kNormals) {
        const double zenith = std::acos(n.z) * 180 / 3.14159265358979323846;
        double azimuth = std::atan2(n.x, n.y) * 180 / 3.14159265358979323846;
        if (azimuth < 0)
            azimuth += 360;
        cvi += Fixed(zenith) + ", " + Fixed(azimuth) + "\r\n";
    }
    cvi += "90.0, 0.0\r\n" + code + "1\r\n0\r\n";
    folder.Write("cvi", cvi);
    return w;
}

bool InsideConvex(const std::vector<P2>& ccw, const P2& p) {
    for (std::size_t k = 0; k < ccw.size(); ++k) {
        const P2& a = ccw[k];
        const P2& b = ccw[(k + 1) % ccw.size()];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-9)
            return false;
    }
    return true;
}

// Two unit squares on the diagonal meet at point 3; three meet at points 3 and 5.
const std::vector<Fixture> kFixtures{
    {"pinch at one node",
     {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 0}},
     {1, 2, 3, 4, 5, 6, 3, 7, 1},
     {3, 2, 3, 2, 4, 1, 4, 1},
     {{1, 7, 3, 2}, {3, 6, 5, 4}}},
    {"two pinches",
     {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 2}, {2, 1}, {1, 0}},
     {1, 2, 3, 4, 5, 6, 7, 8, 5, 9, 3, 10, 1},
     {3, 2, 3, 2, 3, 2, 4, 1, 4, 1, 4, 1},
     {{1, 10, 3, 2}, {3, 9, 5, 4}, {5, 8, 7, 6}}},
    // A triangle above a square: at point 3 the contour runs straight on along the vertical
    // trace, and comes back along the square's top to leave along the diagonal trace.
    {"pinch where the sides at the node are of one family",
     {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {0, 0}},
     {1, 2, 3, 4, 5, 6, 3, 1},
     {2, 4, 4, 1, 3, 2, 5},
     {{1, 3, 2}, {3, 6, 5, 4}}},
    // Two squares joined by a trace walked there and back.
    {"bridge",
     {{0, 0}, {0, 1}, {1, 1}, {1, 0.5}, {2, 0.5}, {2, 1}, {3, 1}, {3, 0}, {2, 0}, {1, 0}},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 5, 4, 10, 1},
     {3, 2, 4, 1, 3, 2, 4, 1, 3, 1, 4, 1},
     {{1, 10, 4, 3, 2}, {5, 9, 8, 7, 6}}},
};

TEST(PinchedRegions, EveryRingIsDecomposedAndTheWholeBlockIsTheUnionOfItsBlocks) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        DataSetFolder folder;
        const Written w = Write(f, folder);
        const auto summary = orvelt::regsplit::RunRegionSplit(folder.Files());
        const std::vector<std::string> listing = Lines(folder.Path("cvo"));
        ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
        EXPECT_FALSE(Contains(listing, "non decomposta")) << ReadAll(folder.Path("cvo"));
        ASSERT_EQ(summary.regions.size(), 1u) << ReadAll(folder.Path("cvo"));
        const auto& rb = summary.regions.front();
        EXPECT_EQ(rb.regionNumber, 1);

        // Every point of the region in a piece, every piece in one part of the region.
        std::vector<std::vector<P2>> parts;
        for (const auto& ring : f.rings) {
            std::vector<P2> part;
            for (int v : ring)
                part.push_back(f.points[static_cast<std::size_t>(v - 1)]);
            parts.push_back(Ccw(part));
        }
        std::vector<std::vector<std::vector<P2>>> piecesOf(parts.size());
        for (const auto& piece : rb.pieces) {
            std::vector<P2> p;
            P2 c{0, 0};
            for (const auto& v : piece) {
                p.push_back({v.x, v.y});
                c = {c.x + v.x / static_cast<double>(piece.size()), c.y + v.y / static_cast<double>(piece.size())};
            }
            std::size_t in = parts.size();
            for (std::size_t r = 0; r < parts.size(); ++r)
                if (InsideConvex(parts[r], c))
                    in = r;
            ASSERT_LT(in, parts.size()) << "a piece outside the region";
            piecesOf[in].push_back(p);
        }
        // Corners move onto the crossing of their sides' traces, whose directions follow from
        // angles written to six decimals: by some nanometres here, a hair of area.
        for (std::size_t r = 0; r < parts.size(); ++r) {
            const CoverDifference d = CompareCover(parts[r], piecesOf[r]);
            EXPECT_LE(d.uncovered, 1e-7) << "part " << r + 1;
            EXPECT_LE(d.outside, 1e-7) << "part " << r + 1;
        }

        // Every piece's block formed, in one group of the convex blocks file.
        EXPECT_GE(rb.formed, static_cast<int>(parts.size()));
        EXPECT_EQ(rb.formed, rb.expected);
        std::string error;
        const auto file = ReadConvexBlocksFile(ReadAll(folder.Path("cvx")), error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->size(), static_cast<std::size_t>(rb.formed));
        const std::string cvx = ReadAll(folder.Path("cvx"));
        EXPECT_EQ(cvx.rfind(I5(rb.expected) + "\r\n", 0), 0u) << cvx;

        // The whole-region block: the union of the parts' blocks.
        const double expected = UnionVolume(w.blocks);
        ASSERT_GT(expected, 0);
        ASSERT_TRUE(rb.wholeFormed);
        EXPECT_NEAR(rb.wholeVolume, expected, 1e-6 * expected);
    }
}

// The blocks of a region of several rings are numbered on through the region.
TEST(PinchedRegions, BlocksAreNumberedThroughTheRegion) {
    DataSetFolder folder;
    Write(kFixtures[1], folder);
    const auto summary = orvelt::regsplit::RunRegionSplit(folder.Files());
    ASSERT_EQ(summary.regions.size(), 1u);
    const std::vector<std::string> listing = Lines(folder.Path("cvo"));
    for (int n = 1; n <= summary.regions.front().expected; ++n)
        EXPECT_TRUE(Contains(listing, " *** Blocco conv. nblk=" + I5(n))) << n;
    EXPECT_FALSE(Contains(listing, " *** Blocco conv. nblk=" + I5(summary.regions.front().expected + 1)));
}

// A ring that runs against the contour (a hole that meets the contour at a node) is not what the
// method decomposes: the region is listed as not decomposed and gives no group.
TEST(PinchedRegions, ARegionWithAHoleAtANodeIsListedAsNotDecomposed) {
    const Fixture f{"hole",
                    {{0, 0}, {0, 3}, {3, 3}, {3, 0}, {1.5, 0}, {2, 1}, {1, 1}},
                    {1, 2, 3, 4, 5, 6, 7, 5, 1},
                    {3, 2, 4, 1, 5, 1, 5, 1},
                    {}};
    DataSetFolder folder;
    Write(f, folder);
    const auto summary = orvelt::regsplit::RunRegionSplit(folder.Files());
    EXPECT_TRUE(summary.regions.empty());
    EXPECT_TRUE(Contains(Lines(folder.Path("cvo")), " Regione    1 con contorno che tocca se stesso al nodo     5: non decomposta"))
        << ReadAll(folder.Path("cvo"));
}

} // namespace
} // namespace regsplit_test
