// The engine run on data-set files: the listing, the mends of the run, malformed inputs and a
// bounded fuzz of the readers.
#include "base/fixedcol.h"
#include "engines/regsplit/profiles.h"
#include "independent_geometry.h"
#include "run_fixture.h"
#include "blocks/blksafe/tests/union_planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>

namespace orvelt::regsplit {
namespace {

using namespace regsplit_test;

TEST(RegionProfiles, AContourThatTouchesItselfIsFound) {
    const std::vector<Vec2> xy{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {0, 1}};
    struct Case {
        std::vector<int> nodes;
        std::optional<int> touch;
    };
    for (const Case& c : {Case{{1, 2, 3, 7, 1}, std::nullopt},
                          Case{{1, 2, 3, 4, 5, 6, 3, 7, 1}, 3}, // passes node 3 twice (a pinch)
                          Case{{1, 3, 2, 7, 1}, 1},             // sides 1-3 and 2-7 cross
                          Case{{2, 3, 6, 3, 2}, 3}}) {          // a bridge walked both ways
        EXPECT_EQ(ContourTouchesItself(c.nodes, xy), c.touch);
    }
}

// Only sides that truly cross make a ring that encloses no region; a pinch, a bridge or a node
// on another side within the rounding of the points does not.
TEST(RegionProfiles, ARingWhoseSidesCrossIsFound) {
    const std::vector<Vec2> xy{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {0, 1}, {0.5, 0.50004}};
    struct Case {
        std::vector<int> nodes;
        std::optional<std::pair<int, int>> sides;
    };
    for (const Case& c : {Case{{1, 2, 3, 7, 1}, std::nullopt},
                          Case{{1, 2, 3, 4, 5, 6, 3, 7, 1}, std::nullopt},     // a pinch at node 3
                          Case{{1, 3, 2, 7, 1}, std::pair{1, 3}},             // 1-3 crosses 2-7
                          Case{{1, 2, 3, 4, 5, 6, 7, 3, 1}, std::nullopt},     // 7-3 touches 3-4 at 3 only
                          Case{{1, 2, 8, 7, 3, 1}, std::nullopt},              // node 8 on side 3-1 within rounding
                          Case{{2, 3, 6, 3, 2}, std::nullopt}}) {              // a bridge walked both ways
        EXPECT_EQ(RingCrossesItself(c.nodes, xy), c.sides);
    }
}

TEST(RegionProfiles, ReversalAndMergeOfSidesOfOneFamily) {
    // 1 2 3 4 1 with families 1 1 2 3: reversed 1 4 3 2 1 with 3 2 1 1; node 2, on the line 3-1,
    // dropped.
    std::vector<int> kept;
    std::vector<int> fam;
    const std::vector<Vec2> square{{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}};
    MergeRegionSides({1, {1, 2, 3, 4, 1}, {1, 1, 2, 3}}, square, kept, fam);
    EXPECT_EQ(kept, (std::vector<int>{1, 4, 3, 1}));
    EXPECT_EQ(fam, (std::vector<int>{3, 2, 1}));
    // First and last side of one family: the first node is dropped, the merged side is the last.
    const std::vector<Vec2> pentagon{{0, 0.5}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    MergeRegionSides({1, {1, 2, 3, 4, 5, 1}, {2, 3, 4, 5, 2}}, pentagon, kept, fam);
    // reversed: 1 5 4 3 2 1, families 2 5 4 3 2 -> node 1 dropped
    EXPECT_EQ(kept, (std::vector<int>{5, 4, 3, 2, 5}));
    EXPECT_EQ(fam, (std::vector<int>{5, 4, 3, 2}));
}

// A node between two sides of one family stays a vertex when it lies farther from the joined side
// than four-decimal rounding moves points of one line (0.000141 m) (which would cut its corner off the region), and when the joined
// contour would cross itself.
TEST(RegionProfiles, SidesOfOneFamilyAreJoinedOnlyWhereTheRegionStaysTheSame) {
    std::vector<int> kept;
    std::vector<int> fam;
    struct Case {
        double offLine;       // node 2's distance from the line 1-3, in metres
        std::vector<int> kept; // reversed: 1 4 3 [2] 1
    };
    for (const Case& c : {Case{0.00005, {1, 4, 3, 1}}, Case{0.00014, {1, 4, 3, 1}}, Case{0.00015, {1, 4, 3, 2, 1}},
                          Case{-0.0002, {1, 4, 3, 2, 1}}}) {
        SCOPED_TRACE(c.offLine);
        const std::vector<Vec2> xy{{0, 0}, {0.02, -c.offLine}, {0.04, 0}, {0.04, 0.03}};
        MergeRegionSides({1, {1, 2, 3, 4, 1}, {1, 1, 2, 3}}, xy, kept, fam);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(fam, c.kept.size() == 4 ? (std::vector<int>{3, 2, 1}) : (std::vector<int>{3, 2, 1, 1}));
    }
    // A sliver 0.00004 m thin: node 2 is within rounding of the line 1-3, but the joined side 3-1
    // would pass on the other side of node 5; every node stays.
    const std::vector<Vec2> sliver{{0, 0}, {0.01, -0.00009}, {0.02, 0}, {0.02, 0.0002}, {0.01, -0.00005}};
    MergeRegionSides({1, {1, 2, 3, 4, 5, 1}, {1, 1, 2, 3, 4}}, sliver, kept, fam);
    EXPECT_EQ(kept, (std::vector<int>{1, 5, 4, 3, 2, 1}));
    EXPECT_EQ(fam, (std::vector<int>{4, 3, 2, 1, 1}));
}

TEST(RegionSplitRun, NotchedRegionOnVerticalFaceGivesTwoPyramidsAndTheirUnion) {
    DataSetFolder folder;
    folder.Load("notched_region_vertical_face");
    const RunSummary summary = RunRegionSplit(folder.Files());
    const auto listing = Lines(folder.Path("cvo"));
    ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
    EXPECT_TRUE(
        Contains(listing, " Scritte su IUNSCR (Scratch)    1 gruppi di vertici delle Regioni Massime"));
    EXPECT_TRUE(Contains(listing, " Formati     2 blocchi convessi su    2 blocchi previsti"));
    // Both pyramids have the apex 2 m behind the face: volume = base area x 2 / 3.
    ASSERT_EQ(summary.regions.size(), 1u);
    const RegionBlocks& r = summary.regions[0];
    ASSERT_EQ(r.blocks.size(), 2u);
    EXPECT_NEAR(r.blocks[0].volume, 8.0 * 2 / 3, 1e-9);
    EXPECT_NEAR(r.blocks[1].volume, 8.0 * 2 / 3, 1e-9);
    ASSERT_TRUE(r.wholeFormed);
    EXPECT_NEAR(r.wholeVolume, 10.0 * 2 / 3, 1e-9);
    EXPECT_TRUE(Contains(listing, " Volume blocco=     6.667"));

    std::string error;
    const auto blocks = ReadConvexBlocksFile(ReadAll(folder.Path("cvx")), error);
    ASSERT_TRUE(blocks) << error;
    ASSERT_EQ(blocks->size(), 2u);
    for (const ReadBlock& b : *blocks) {
        EXPECT_EQ(b.faces.size(), 5u);
        std::vector<P3> all;
        for (const auto& f : b.faces)
            all.insert(all.end(), f.begin(), f.end());
        EXPECT_NEAR(HullVolume(all), 16.0 / 3, 1e-6);
    }
    const auto cvx = Lines(folder.Path("cvx"));
    EXPECT_EQ(cvx.front(), "    2");
    EXPECT_EQ(cvx.back(), "  -1000000         2         2");
}

// A coordinate field of the points file (F10.4) in whole steps of 1E-4, read from its digits.
long long FieldSteps(const std::string& field) {
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t dot = field.find('.');
    EXPECT_TRUE(first != std::string::npos && dot != std::string::npos && field.size() - dot == 5) << field;
    const bool negative = field[first] == '-';
    long long whole = 0;
    long long decimals = 0;
    std::from_chars(field.data() + first + (negative ? 1 : 0), field.data() + dot, whole);
    std::from_chars(field.data() + dot + 1, field.data() + field.size(), decimals);
    const long long steps = whole * 10000 + decimals;
    return negative ? -steps : steps;
}

// Whole steps written as an F10.4 field, digit by digit.
std::string StepsField(long long steps) {
    const long long a = steps < 0 ? -steps : steps;
    std::string text = (steps < 0 ? "-" : "") + std::to_string(a / 10000) + ".";
    const std::string decimals = std::to_string(a % 10000);
    text += std::string(4 - decimals.size(), '0') + decimals;
    return std::string(10 - text.size(), ' ') + text;
}

// The numbers of a line of B.cvx, read whatever the locale.
std::vector<double> LineNumbers(const std::string& line) {
    std::vector<double> numbers;
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    for (double v = 0; in >> v;)
        numbers.push_back(v);
    return numbers;
}

// Maps of the trace-map engine moved by whole coordinate steps, up to their nodes at either limit
// of what the points file carries (-9999.9999 and 99999.9999): the convex blocks file holds the
// same records, every count alike and every corner the one of the map where it was moved by one
// and the same shift, as long as the move (a face turns the map without stretching it), to the
// eight decimals written.
TEST(RegionSplitRun, AMapMovedByWholeStepsGivesTheSameConvexBlocksMoved) {
    constexpr long long kLowest = -99999999, kHighest = 999999999; // the limits in steps
    for (const char* name :
         {"corner_lost_on_one_line", "corners_moved_off_joined_nodes", "gap_beside_a_joined_side",
          "thin_uncovered_part", "inner_point_missed", "polygon_taken_out_as_an_overlap",
          "gap_left_on_a_gentle_slope", "gap_left_unreported_twenty_families"}) {
        SCOPED_TRACE(name);
        DataSetFolder base;
        base.Load(name);
        const RunSummary was = RunRegionSplit(base.Files());
        ASSERT_FALSE(was.stopped);
        const auto baseBlocks = Lines(base.Path("cvx"));
        const auto points = Lines(base.Path("p"));
        const std::size_t n = static_cast<std::size_t>(std::stoi(points.at(3)));
        ASSERT_GE(points.size(), 4 + n);
        std::array<long long, 2> low{kHighest, kHighest}, high{kLowest, kLowest};
        for (std::size_t i = 4; i < 4 + n; ++i)
            for (std::size_t c = 0; c < 2; ++c) {
                low[c] = std::min(low[c], FieldSteps(points[i].substr(5 + 10 * c, 10)));
                high[c] = std::max(high[c], FieldSteps(points[i].substr(5 + 10 * c, 10)));
            }
        const std::array<std::array<long long, 2>, 5> moves{{{kLowest - low[0], kLowest - low[1]},
                                                             {kHighest - high[0], kHighest - high[1]},
                                                             {kLowest - low[0], kHighest - high[1]},
                                                             {kHighest - high[0], kLowest - low[1]},
                                                             {1, -3}}};
        for (const auto& [sx, sy] : moves) {
            SCOPED_TRACE("moved by " + std::to_string(sx) + ", " + std::to_string(sy) + " steps");
            std::vector<std::string> moved = points;
            for (std::size_t i = 4; i < 4 + n; ++i)
                moved[i] = moved[i].substr(0, 5) + StepsField(FieldSteps(moved[i].substr(5, 10)) + sx) +
                           StepsField(FieldSteps(moved[i].substr(15, 10)) + sy) + moved[i].substr(25);
            DataSetFolder folder;
            folder.Load(name);
            folder.Write("p", orvelt::JoinLinesCrLf(moved));
            const RunSummary got = RunRegionSplit(folder.Files());
            ASSERT_FALSE(got.stopped);
            const auto blocks = Lines(folder.Path("cvx"));
            ASSERT_EQ(blocks.size(), baseBlocks.size());
            // Corners have decimals; counts and end records are whole numbers. The shift in space
            // is the mean of the corners' shifts.
            const auto corner = [](const std::string& line) { return line.find('.') != std::string::npos; };
            std::array<double, 3> shift{0, 0, 0};
            int corners = 0;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                if (!corner(blocks[i]) || !corner(baseBlocks[i])) {
                    ASSERT_EQ(blocks[i], baseBlocks[i]) << "line " << i + 1;
                    continue;
                }
                const auto got = LineNumbers(blocks[i]), was = LineNumbers(baseBlocks[i]);
                ASSERT_TRUE(got.size() == 3 && was.size() == 3) << "line " << i + 1;
                for (std::size_t c = 0; c < 3; ++c)
                    shift[c] += got[c] - was[c];
                ++corners;
            }
            ASSERT_GT(corners, 0);
            for (double& c : shift)
                c /= corners;
            const double length = 1e-4 * std::hypot(static_cast<double>(sx), static_cast<double>(sy));
            EXPECT_NEAR(std::hypot(shift[0], shift[1], shift[2]), length, 1e-8);
            for (std::size_t i = 0; i < blocks.size(); ++i)
                if (corner(blocks[i])) {
                    const auto got = LineNumbers(blocks[i]), was = LineNumbers(baseBlocks[i]);
                    for (std::size_t c = 0; c < 3; ++c)
                        ASSERT_NEAR(got[c], was[c] + shift[c], 1.5e-8) << "line " << i + 1;
                }
            // The regions' pieces, corners, faces and planes as the run hands them over: moved
            // alike, each plane's offset by its normal's share of the shift.
            const auto moved3 = [&](const Vec3& p, const Vec3& q) {
                return std::hypot(p.x - q.x - shift[0], p.y - q.y - shift[1], p.z - q.z - shift[2]) < 1e-8;
            };
            ASSERT_EQ(got.regions.size(), was.regions.size());
            for (std::size_t k = 0; k < got.regions.size(); ++k) {
                const RegionBlocks &a = got.regions[k], &b = was.regions[k];
                ASSERT_EQ(a.pieces.size(), b.pieces.size());
                for (std::size_t i = 0; i < a.pieces.size(); ++i)
                    for (std::size_t v = 0; v < a.pieces[i].size(); ++v)
                        EXPECT_LT(std::hypot(a.pieces[i][v].x - b.pieces[i][v].x - 1e-4 * static_cast<double>(sx),
                                             a.pieces[i][v].y - b.pieces[i][v].y - 1e-4 * static_cast<double>(sy)),
                                  1e-8);
                ASSERT_EQ(a.blocks.size(), b.blocks.size());
                for (std::size_t i = 0; i < a.blocks.size(); ++i) {
                    for (std::size_t v = 0; v < a.blocks[i].vertices.size(); ++v)
                        EXPECT_TRUE(moved3(a.blocks[i].vertices[v], b.blocks[i].vertices[v]));
                    for (std::size_t f = 0; f < a.blocks[i].faces.size(); ++f)
                        for (std::size_t v = 0; v < a.blocks[i].faces[f].ring.size(); ++v)
                            EXPECT_TRUE(moved3(a.blocks[i].faces[f].ring[v], b.blocks[i].faces[f].ring[v]));
                    for (std::size_t f = 0; f < a.blocks[i].planes.size(); ++f) {
                        const BlockPlane &pa = a.blocks[i].planes[f], &pb = b.blocks[i].planes[f];
                        EXPECT_NEAR(pa.d - pb.d, pb.a * shift[0] + pb.b * shift[1] + pb.c * shift[2], 1e-8);
                    }
                }
                ASSERT_EQ(a.wholeVertices.size(), b.wholeVertices.size());
                for (std::size_t v = 0; v < a.wholeVertices.size(); ++v)
                    EXPECT_TRUE(moved3(a.wholeVertices[v], b.wholeVertices[v]));
                ASSERT_EQ(a.wholeFaceRings.size(), b.wholeFaceRings.size());
                for (std::size_t f = 0; f < a.wholeFaceRings.size(); ++f)
                    for (std::size_t i = 0; i < a.wholeFaceRings[f].second.size(); ++i)
                        for (std::size_t v = 0; v < a.wholeFaceRings[f].second[i].points.size(); ++v)
                            EXPECT_TRUE(moved3(a.wholeFaceRings[f].second[i].points[v],
                                               b.wholeFaceRings[f].second[i].points[v]));
            }
        }
    }
}

// Two regions of maps made outside the project, where the whole-region block once came out
// negative and smaller than its largest convex block: its volume is the union's (figures of an
// outside computation, to the listing's three decimals), and its volume and face areas per plane
// are those of the union of the region's convex blocks computed here by slabs.
TEST(RegionSplitRun, WholeRegionBlockIsTheUnionOnMapsMadeOutside) {
    const struct {
        const char* name;
        double largestBlock; // identifies the region
        double unionVolume;
    } cases[] = {
        {"whole_region_negative", 20.460, 24.507},
        {"whole_region_short", 1526.666, 2365.743},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetFolder folder;
        folder.Load(c.name);
        const RunSummary summary = RunRegionSplit(folder.Files());
        ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
        const RegionBlocks* region = nullptr;
        for (const RegionBlocks& r : summary.regions)
            for (const ConvexBlock3& b : r.blocks)
                if (std::abs(b.volume - c.largestBlock) < 0.0005 + 1e-5 * c.largestBlock)
                    region = &r;
        ASSERT_NE(region, nullptr);
        ASSERT_TRUE(region->wholeFormed);
        // The outside figures take every side's plane through the side's first point as written
        // and are given to three decimals (half a unit of the last one). The program takes each
        // side's plane through its trace (the middle of the offsets of the trace's written points,
        // or a corner moved onto the trace). A face moved by h along its outward normal changes
        // the volume by h times its area (to within h squared times its edges' length, far below
        // a micrometre here): the difference is the sum of those moves, within the figure's last
        // decimal and the millionth the union is found to.
        const std::vector<std::string> input = Lines(folder.Path("cvi"));
        const int npf = std::stoi(input.at(1));
        // The face's line: zenith, blanks, azimuth.
        const std::string& faceLine = input.at(static_cast<std::size_t>(3 + npf));
        double faceZenith = 0, faceAzimuth = 0;
        const auto read = std::from_chars(faceLine.data(), faceLine.data() + faceLine.size(), faceZenith);
        const std::size_t second = faceLine.find_first_not_of(' ', static_cast<std::size_t>(read.ptr - faceLine.data()));
        ASSERT_NE(second, std::string::npos);
        std::from_chars(faceLine.data() + second, faceLine.data() + faceLine.size(), faceAzimuth);
        ASSERT_GT(faceZenith, 0);
        const double alpha = faceZenith * std::numbers::pi / 180, beta = faceAzimuth * std::numbers::pi / 180;
        Listing unread;
        const RegionProfile* written = nullptr;
        const std::vector<RegionProfile> profiles = ReadRegionProfiles(folder.Path("p"), folder.Path("mr"), unread);
        for (const RegionProfile& p : profiles)
            if (p.regionNumber == region->regionNumber)
                written = &p;
        ASSERT_NE(written, nullptr);
        // Side k's first point as written, in space on the face.
        const auto writtenPoint = [&](std::size_t k) {
            const Vec2 w = written->vertices[k];
            return Vec3{-std::cos(beta) * w.x - std::cos(alpha) * std::sin(beta) * w.y,
                        std::sin(beta) * w.x - std::cos(alpha) * std::cos(beta) * w.y, std::sin(alpha) * w.y};
        };
        const auto inwards = [](const BlockPlane& q, const Vec3& p) { return q.is * (q.d - (q.a * p.x + q.b * p.y + q.c * p.z)); };
        double moved = 0, unsure = 0;
        for (const auto& [name, area] : region->wholeFaceArea) {
            if (name < 1 || name > static_cast<int>(written->vertices.size()))
                continue; // the excavation face, through the origin in both
            const auto side = static_cast<std::size_t>(name - 1);
            const int family = written->sideFamily[side];
            // The program's plane of that side: a block plane of its family within the 5 mm that
            // makes sides one line.
            const BlockPlane* plane = nullptr;
            for (const ConvexBlock3& b : region->blocks)
                for (const BlockFace3& f : b.faces)
                    if (f.regionPlane <= static_cast<int>(written->vertices.size()) &&
                        written->sideFamily[static_cast<std::size_t>(f.regionPlane - 1)] == family &&
                        std::abs(inwards(b.planes[static_cast<std::size_t>(f.localPlane - 1)], writtenPoint(side))) <= 0.005)
                        plane = &b.planes[static_cast<std::size_t>(f.localPlane - 1)];
            ASSERT_NE(plane, nullptr) << "plane " << name;
            // The block lies where is (n . x - d) >= 0: a larger is d moves the face inwards.
            moved -= inwards(*plane, writtenPoint(side)) * area;
            // Where sides of one line share the plane, which of their points the outside figure's
            // face runs through is open: the spread of their moves counts as unsure.
            double low = 0, high = 0;
            for (std::size_t k = 0; k < written->vertices.size(); ++k)
                if (written->sideFamily[k] == family && std::abs(inwards(*plane, writtenPoint(k))) <= 0.005) {
                    const double h = inwards(*plane, writtenPoint(k)) - inwards(*plane, writtenPoint(side));
                    low = std::min(low, h);
                    high = std::max(high, h);
                }
            unsure += (high - low) * area;
        }
        EXPECT_NEAR(region->wholeVolume - c.unionVolume, moved, 0.0005 + 1e-6 * c.unionVolume + unsure);
        for (const ConvexBlock3& b : region->blocks)
            EXPECT_LT(b.volume, region->wholeVolume);
        EXPECT_TRUE(Contains(Lines(folder.Path("cvo")), " Volume blocco=" + orvelt::FormatF(region->wholeVolume, 10, 3)));
        // The union by slabs, from the blocks' faces; one orientation per family plane met.
        std::vector<union_planes::Block> blocks;
        std::vector<union_planes::P3> orientations;
        for (const ConvexBlock3& b : region->blocks) {
            std::vector<std::vector<union_planes::P3>> faces;
            for (const BlockFace3& f : b.faces) {
                std::vector<union_planes::P3> ring;
                for (const Vec3& p : f.ring)
                    ring.push_back({p.x, p.y, p.z});
                faces.push_back(std::move(ring));
            }
            blocks.push_back(union_planes::MakeBlock(faces));
            for (const union_planes::P3& n : blocks.back().normals)
                if (std::none_of(orientations.begin(), orientations.end(),
                                 [&](const union_planes::P3& o) { return std::abs(union_planes::Dot3(o, n)) > 1 - 1e-9; }))
                    orientations.push_back(n);
        }
        const auto planes = union_planes::UnionPlanes(blocks, orientations, 1e-6, 1e-6);
        EXPECT_NEAR(region->wholeVolume, union_planes::UnionVolume(planes, orientations, {0, 0, 0}),
                    1e-6 * region->wholeVolume);
        // Each listed plane's area against the union's face on the plane at its level.
        for (const auto& [plane, rings] : region->wholeFaceRings) {
            double area = 0;
            for (const auto& ring : rings)
                area += ring.area;
            const auto& first = rings.front().points;
            const Vec3& p = first.front();
            union_planes::P3 normal{0, 0, 0}; // of the first ring (Newell)
            for (std::size_t i = 0; i < first.size(); ++i) {
                const Vec3& a = first[i];
                const Vec3& b = first[(i + 1) % first.size()];
                normal = {normal[0] + (a.y - b.y) * (a.z + b.z), normal[1] + (a.z - b.z) * (a.x + b.x),
                          normal[2] + (a.x - b.x) * (a.y + b.y)};
            }
            normal = union_planes::Unit3(normal);
            double want = -1;
            for (const union_planes::Plane& u : planes) {
                const union_planes::P3& o = orientations[u.orientation];
                if (std::abs(union_planes::Dot3(o, normal)) > 1 - 1e-6 &&
                    std::abs(o[0] * p.x + o[1] * p.y + o[2] * p.z - u.level) < 1e-5)
                    want = u.up + u.down;
            }
            EXPECT_NEAR(area, want, 1e-6 * std::max(1.0, want)) << "plane " << plane;
        }
    }
}

// A region of a random map whose piece of three sides (families 2, 1 and 3) has one side on a
// trace of family 2 that runs 4 mm beside another trace of that family bounding the region: the
// block of that piece is the prism under the planes through the piece's sides, 20.0877 m3 (by
// hand, from the triangle's corners), not a block whose face on family 2 lies on the other trace.
TEST(RegionSplitRun, EveryBlockOfAPieceOnTwoNearTracesOfOneFamilyIsItsPrism) {
    DataSetFolder folder;
    folder.Load("near_trace_prism");
    const RunSummary run = RunRegionSplit(folder.Files());
    ASSERT_FALSE(run.stopped);
    ASSERT_EQ(run.regions.size(), 1u);
    ASSERT_EQ(run.regions[0].blocks.size(), 3u);
    // Zenith and azimuth of the normals of families 1 to 3 and of the face, as the input gives them.
    const double angles[4][2] = {{36.68992552843154, 64.69891672814734},
                                 {6.313108330739011, 8.022209260931938},
                                 {66.09023559971153, 141.5852133998398},
                                 {35.59090930009916, 249.36901313630506}};
    const auto normal = [&](int plane) {
        const double a = angles[plane][0] * std::numbers::pi / 180, b = angles[plane][1] * std::numbers::pi / 180;
        return P3{std::sin(a) * std::sin(b), std::sin(a) * std::cos(b), std::cos(a)};
    };
    // The face's x and y axes in space: the face's strike and its dip line.
    const double b = angles[3][1] * std::numbers::pi / 180, a = angles[3][0] * std::numbers::pi / 180;
    const P3 e1{-std::cos(b), std::sin(b), 0}, e2{-std::cos(a) * std::sin(b), -std::cos(a) * std::cos(b), std::sin(a)};
    const auto inSpace = [&](const P2& p) {
        return P3{p.x * e1.x + p.y * e2.x, p.x * e1.y + p.y * e2.y, p.x * e1.z + p.y * e2.z};
    };
    const std::vector<P2> triangle{{16.2574, 64.1005}, {37.3072, 67.3696}, {15.1224, 66.2347}};
    const int families[3] = {2, 1, 3};
    const ConvexBlock3& block = run.regions[0].blocks[2];
    ASSERT_EQ(block.piece.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(block.piece[k].x, triangle[k].x, 1e-4);
        EXPECT_NEAR(block.piece[k].y, triangle[k].y, 1e-4);
    }
    // The prism: each side's plane through the side's middle, on the side of the triangle's
    // centre; code digit 1 of the face puts the rock below its normal.
    const P3 centre = inSpace({(triangle[0].x + triangle[1].x + triangle[2].x) / 3,
                               (triangle[0].y + triangle[1].y + triangle[2].y) / 3});
    const P3 nf = normal(3);
    std::vector<HalfSpace> prism{{{-nf.x, -nf.y, -nf.z}, 0.0}};
    for (std::size_t k = 0; k < 3; ++k) {
        const P3 n = normal(families[k] - 1);
        const double d = (Dot(n, inSpace(triangle[k])) + Dot(n, inSpace(triangle[(k + 1) % 3]))) / 2;
        const double inward = Dot(n, centre) > d ? 1 : -1;
        prism.push_back({{inward * n.x, inward * n.y, inward * n.z}, inward * d});
        // The block's corners on that plane lie on it, as far as the points' four decimals allow.
        int on = 0;
        for (const Vec3& v : block.vertices)
            if (std::abs(Dot(n, P3{v.x, v.y, v.z}) - d) < kPieceSideOffPlane)
                ++on;
        EXPECT_EQ(on, 3) << "side " << k + 1;
    }
    const double volume = PolytopeVolume(prism);
    EXPECT_NEAR(volume, 20.0877, 5e-4); // of the corners as written, to four decimals
    EXPECT_NEAR(block.volume, volume, 1e-4 * volume);
}

TEST(RegionSplitRun, ListingRecordsComeInTheirOrder) {
    DataSetFolder folder;
    folder.Load("notched_region_vertical_face");
    RunRegionSplit(folder.Files());
    const auto listing = Lines(folder.Path("cvo"));
    const std::vector<std::string> order{
        PadText("Regione con intaglio su parete verticale", 80),
        " # Piani paralleli alle facce                =    5",
        " # Superf. libere (p. tracce)                 =    1",
        " Piano #  beta (azm.)  alfa (znt.) BPcod(0/1/2/3)",
        "       1         0.00        26.57        0",
        " N.B. azimut zenit delle normali ai piani",
        " BP piani generatori001101",
        PadText(" Dati delle regioni massime", 75),
        " # set=    5",
        " mapcod= 00000",
        " ireg=    1 #nodi=    6 area, xbar, ybar=    10.000     2.000     1.400",
        " Max. Reg.=    1 #vertici (npunt+1)=    6",
        " vertici:    1    2    3    4    5    1",
        " Scritte su IUNSCR (Scratch)    1 gruppi di vertici delle Regioni Massime",
        " Lunghezza lato  minimo poligono=     2.23607",
        " Senso percorrenza poligono se=1 orar. IOR=  0 area=   10.0000",
        " n. lato    alfa       a        b         d",
        " n. lato  nome famiglia  lato di riferimento",
        " N. vertici concavi=    1 con nomi:",
        " Sensi delle diseguaglianze: n. lato  ->+-1",
        " Punto esplorativo #, x,y=   1    2.0000    0.0000",
        " # vert. origin.    x           y",
        " Lista dei   3 poligoni convessi",
        " ***************** VERINTSZ *****************",
        " Lista dei   1 polig. da rimuovere",
        " Lista dei   3 poligoni convessi",
        " # poligoni convessi Unione coincide con i    2 # da vertici concavi",
        " Area poligono concavo (Unione)=     10.0000",
        " area poligono (percorrenza contorno)=     10.0000",
        " n. lato    alfa       a        b         d",
        " Coord. 3D (x,y,z) vertici dei    5 vertici pol. conc",
        " Cos dir.:a,b,c, & dist.:d) dei   5 piani roccia +   1 sup. lib.",
        " Piano disc.=    6 Famiglia=    6",
        " # p. disc.=  6 # set=  6 jpb(n)=  1 is= -1",
        " Connettiv.     5",
        " Previsti Numblk=    2",
        " *** Blocco conv. nblk=    1 facce nf=    5 vertici poligono su p. tracce nv=    5",
        " Volume blocco=     5.333",
        " Formati     2 blocchi convessi su    2 blocchi previsti",
        " Per i punti validi scrivi: n=# pol. conv., kvr=#vert. interno, ivert=connett.",
        " Volume blocco=     6.667"};
    std::size_t at = 0;
    for (const std::string& want : order) {
        while (at < listing.size() && listing[at] != want)
            ++at;
        ASSERT_LT(at, listing.size()) << "not found in order: [" << want << "]\n"
                                      << ReadAll(folder.Path("cvo"));
        ++at;
    }
}

TEST(RegionSplitRun, EveryPassOfTheFirstCodeIsReadAndNoLaterCode) {
    DataSetFolder folder;
    folder.Load("two_parts_in_one_map");
    const RunSummary summary = RunRegionSplit(folder.Files());
    ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
    EXPECT_EQ(summary.regions.size(), 2u);
    const auto listing = Lines(folder.Path("cvo"));
    EXPECT_TRUE(Contains(listing, " ireg=    2"));
    EXPECT_TRUE(
        Contains(listing, " Scritte su IUNSCR (Scratch)    2 gruppi di vertici delle Regioni Massime"));
    std::string error;
    const auto blocks = ReadConvexBlocksFile(ReadAll(folder.Path("cvx")), error);
    ASSERT_TRUE(blocks) << error;
    EXPECT_EQ(blocks->size(), 4u);
}

TEST(RegionSplitRun, RegionsOfTheFirstCodeEndWhereAnotherCodeBegins) {
    // The first code's region phase was cut short: no empty closing block before the blocks of
    // the next code.
    DataSetFolder folder;
    folder.Load("two_parts_in_one_map");
    std::vector<std::string> lines = SplitLines(ReadAll(folder.Path("mr")));
    ASSERT_EQ(lines[14], "00000");
    lines.erase(lines.begin() + 12, lines.begin() + 15);
    folder.Write("mr", JoinLinesCrLf(lines));
    const RunSummary summary = RunRegionSplit(folder.Files());
    ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
    EXPECT_EQ(summary.regions.size(), 2u);
}

TEST(RegionSplitRun, SecondCodeLineAndSecondAnalysisStillFindTheRegionFiles) {
    DataSetFolder folder;
    folder.Load("second_code_and_analysis", "notched_region_vertical_face");
    const RunSummary summary = RunRegionSplit(folder.Files());
    ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
    EXPECT_EQ(summary.regions.size(), 3u);
    EXPECT_TRUE(Contains(Lines(folder.Path("cvo")), " **** Analisi con nuova BP ****"));
    std::string error;
    const auto blocks = ReadConvexBlocksFile(ReadAll(folder.Path("cvx")), error);
    ASSERT_TRUE(blocks) << error;
    EXPECT_EQ(blocks->size(), 6u);
}

TEST(RegionSplitRun, EmptyInputEndsAtOnceWithEmptyFiles) {
    DataSetFolder folder;
    folder.Load("notched_region_vertical_face");
    folder.Write("cvi", "");
    const RunSummary summary = RunRegionSplit(folder.Files());
    EXPECT_FALSE(summary.stopped);
    EXPECT_TRUE(summary.written);
    EXPECT_EQ(ReadAll(folder.Path("cvo")), "");
    EXPECT_EQ(ReadAll(folder.Path("cvx")), "");
}

// Replaces line `n` (0-based) of a CR LF text.
std::string WithLine(const std::string& text, std::size_t n, const std::string& replacement) {
    std::vector<std::string> lines = SplitLines(text);
    lines.at(n) = replacement;
    return JoinLinesCrLf(lines);
}

TEST(RegionSplitRun, RegionHeaderIsReadByItsColumns) {
    // An area of 100000 m2 that fills its F10.3 field and touches the node count (an older
    // tracemap's file), one written whole after a blank, and a field of asterisks, which is only
    // listed: the area read is listed whole. A value that fills its listing field or is wider is
    // listed whole after a blank, apart from the one before it.
    const struct {
        const char* header;
        const char* listed;
    } cases[] = {
        {"    1    6100000.000     2.000     1.400", " 100000.000     2.000     1.400"},
        {"    1    6 1234567.890     2.000     1.400", " 1234567.890     2.000     1.400"},
        {"    1    6 123456.789 99999.000 -9999.000", " 123456.789 99999.000 -9999.000"},
        {"    1    6    10.538 1234572.854 -12345.678", "    10.538 1234572.854 -12345.678"},
        {"    1    6********** 99999.000     1.400", "********** 99999.000     1.400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        DataSetFolder folder;
        folder.Load("notched_region_vertical_face");
        folder.Write("mr", WithLine(ReadAll(folder.Path("mr")), 3, c.header));
        const RunSummary summary = RunRegionSplit(folder.Files());
        ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo"));
        ASSERT_EQ(summary.regions.size(), 1u);
        EXPECT_EQ(summary.regions[0].formed, 2);
        EXPECT_NE(ReadAll(folder.Path("cvo")).find(std::string(" area, xbar, ybar=") + c.listed), std::string::npos)
            << ReadAll(folder.Path("cvo"));
    }
}

TEST(RegionSplitRun, NodeNumbersOfFiveDigitsAreReadByTheirColumns) {
    // A map of more than 9999 intersection points: a node number of five digits fills its field
    // and touches the number before it. The region of the notched fixture moved to points 10001
    // to 10005 gives the same blocks.
    DataSetFolder plain;
    plain.Load("notched_region_vertical_face");
    const RunSummary expected = RunRegionSplit(plain.Files());
    ASSERT_EQ(expected.regions.size(), 1u);

    DataSetFolder folder;
    folder.Load("notched_region_vertical_face");
    std::vector<std::string> points = SplitLines(ReadAll(folder.Path("p")));
    const std::vector<std::string> own(points.begin() + 4, points.begin() + 9);
    points.resize(3);
    points.push_back("10005");
    const auto i5 = [](int v) {
        const std::string s = std::to_string(v);
        return std::string(5 - std::min<std::size_t>(5, s.size()), ' ') + s;
    };
    for (int k = 1; k <= 10000; ++k)
        points.push_back(i5(k) + "   50.0000   50.0000");
    for (int k = 0; k < 5; ++k)
        points.push_back(i5(10001 + k) + own[static_cast<std::size_t>(k)].substr(5));
    folder.Write("p", JoinLinesCrLf(points));
    std::string nodes;
    for (int n : {1, 5, 4, 3, 2, 1})
        nodes += i5(10000 + n);
    ASSERT_EQ(nodes.find(' '), std::string::npos);
    folder.Write("mr", WithLine(ReadAll(folder.Path("mr")), 4, nodes));
    const RunSummary summary = RunRegionSplit(folder.Files());
    ASSERT_FALSE(summary.stopped) << ReadAll(folder.Path("cvo")).substr(0, 2000);
    ASSERT_EQ(summary.regions.size(), 1u);
    EXPECT_EQ(summary.regions[0].formed, expected.regions[0].formed);
    EXPECT_EQ(ReadAll(folder.Path("cvx")), ReadAll(plain.Path("cvx")));
}

std::string FirstLines(const std::string& text, std::size_t n) {
    std::vector<std::string> lines = SplitLines(text);
    lines.resize(std::min(n, lines.size()));
    return JoinLinesCrLf(lines);
}

// The reader of the maps tells the file and the line of the record it stops at (0: the file as a
// whole): a point's line, the line of fields that holds a node, a region's header.
TEST(RegionProfilesReader, AStopNamesItsFileAndLine) {
    const auto fields = [](std::initializer_list<int> values) {
        std::string line;
        for (int v : values) {
            const std::string s = std::to_string(v);
            line += std::string(5 - s.size(), ' ') + s;
        }
        return line;
    };
    // A region of 18 nodes: 16 node fields on the line after its header, the 17th on the next.
    const std::string eighteen = JoinLinesCrLf(
        {" Dati delle regioni massime", "    5", "00000", "    1   18    10.000     2.000     1.400",
         fields({1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1}), fields({9, 1}),
         fields({1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1}), fields({1})});
    const struct {
        const char* name;
        const char* file;
        std::function<std::string(const std::string&)> edit;
        std::size_t line;
    } cases[] = {
        {"a point that is no number", "p",
         [](const std::string& t) { return WithLine(t, 5, "    2    4.0x00    0.0000"); }, 6},
        {"a coordinate beyond its field", "p",
         [](const std::string& t) { return WithLine(t, 4, "    1  2.46E+81    0.0000"); }, 5},
        {"a node naming no point", "mr",
         [](const std::string& t) { return WithLine(t, 4, "    1    5    4    3    9    1"); }, 5},
        {"a node on the second line of fields", "mr", [&](const std::string&) { return eighteen; }, 6},
        {"a region of one node", "mr",
         [](const std::string& t) { return WithLine(t, 3, "    1    1    10.000     2.000     1.400"); }, 4},
        {"a ring that crosses itself", "mr",
         [](const std::string& t) { return WithLine(t, 4, "    1    3    5    4    2    1"); }, 4},
        {"a family count that is no number", "mr",
         [](const std::string& t) { return WithLine(t, 1, "    x"); }, 2},
        {"no points file", "p", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetFolder folder;
        folder.Load("notched_region_vertical_face");
        if (c.edit)
            folder.Write(c.file, c.edit(ReadAll(folder.Path(c.file))));
        else
            std::filesystem::remove(folder.Path(c.file));
        Listing listing;
        MapsPlace place;
        EXPECT_THROW(ReadRegionProfiles(folder.Path("p"), folder.Path("mr"), listing, &place), EngineStop);
        EXPECT_EQ(place.path, folder.Path(c.file));
        EXPECT_EQ(place.line, c.line);
    }
    // Maps it takes leave no place.
    DataSetFolder folder;
    folder.Load("notched_region_vertical_face");
    Listing listing;
    MapsPlace place;
    EXPECT_EQ(ReadRegionProfiles(folder.Path("p"), folder.Path("mr"), listing, &place).size(), 1u);
    EXPECT_TRUE(place.path.empty());
}

struct MalformedCase {
    const char* name;
    const char* file;
    std::function<std::string(const std::string&)> edit;
    const char* message;
};

class MalformedInput : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedInput, ListsAMessageStopsCleanlyAndLeavesAConsistentBlocksFile) {
    const MalformedCase& c = GetParam();
    DataSetFolder folder;
    folder.Load("notched_region_vertical_face");
    const std::string ext = c.file;
    if (ext == "nop")
        std::filesystem::remove(folder.Path("p"));
    else
        folder.Write(ext, c.edit(ReadAll(folder.Path(ext))));
    const RunSummary summary = RunRegionSplit(folder.Files());
    EXPECT_TRUE(summary.stopped);
    EXPECT_TRUE(summary.written);
    EXPECT_TRUE(Contains(Lines(folder.Path("cvo")), c.message)) << ReadAll(folder.Path("cvo"));
    // A stop ends with what it leaves and what to do.
    const std::vector<std::string> listed = Lines(folder.Path("cvo"));
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[listed.size() - 2].rfind(" *** regsplit interrotto: regioni elaborate=", 0), 0u);
    EXPECT_NE(listed.back().find("ripetere il calcolo dei blocchi"), std::string::npos);
    std::string error;
    EXPECT_TRUE(ReadConvexBlocksFile(ReadAll(folder.Path("cvx")), error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedInput,
    ::testing::Values(
        MalformedCase{"two_free_surfaces", "cvi", [](const std::string& t) { return WithLine(t, 2, "2"); },
                      " NSL=    2 superfici libere: ammessa solo 1 -> STOP"},
        MalformedCase{"no_joint_plane", "cvi", [](const std::string& t) { return WithLine(t, 1, "0"); },
                      " NPF=    0 piani di discontinuita' < 1 -> STOP"},
        MalformedCase{"too_many_planes", "cvi", [](const std::string& t) { return WithLine(t, 1, "21"); },
                      " NPF+NSL=   22 > N. MAX AMMESSO=   21 -> STOP"},
        MalformedCase{"code_digit_two", "cvi", [](const std::string& t) { return WithLine(t, 9, "001201"); },
                      " Set o sup. libera i #    4 con jp(i)=    2 diverso da 0 o 1 -> STOP ****"},
        MalformedCase{"count_not_a_number", "cvi",
                      [](const std::string& t) { return WithLine(t, 1, "cinque"); },
                      " Dati di input mancanti o non leggibili alla riga"},
        MalformedCase{"input_ends_in_plane_lines", "cvi",
                      [](const std::string& t) { return FirstLines(t, 5); },
                      " Dati di input mancanti o non leggibili alla riga"},
        MalformedCase{"node_out_of_range", "mr",
                      [](const std::string& t) { return WithLine(t, 4, "    1    5    4    3    9    1"); },
                      " Nodo     9 della regione    1 fuori dai     5 punti di intersezione -> STOP"},
        // Sides 1-3 and 4-2 of the ring cross: it encloses no region.
        MalformedCase{"self_crossing_ring", "mr",
                      [](const std::string& t) { return WithLine(t, 4, "    1    3    5    4    2    1"); },
                      " Regione    1 con contorno che si incrocia (lati    1 e    4): rifare le mappe delle tracce "
                      "-> STOP"},
        MalformedCase{"family_out_of_range", "mr",
                      [](const std::string& t) { return WithLine(t, 5, "    5    4    3    2    7"); },
                      " Famiglia    7 di un lato della regione    1 fuori da 1 -    5 -> STOP"},
        MalformedCase{"node_count_beyond_the_nodes_listed", "mr",
                      [](const std::string& t) { return WithLine(t, 3, "    1  600    10.000     2.000     1.400"); },
                      " Errore di lettura nel file"},
        // Before any arithmetic: a coordinate the points file's F10.4 field cannot carry.
        MalformedCase{"coordinate_beyond_the_field", "p",
                      [](const std::string& t) { return WithLine(t, 4, "    1  2.46E+81    0.0000"); },
                      " Punto     1 con coordinata fuori dai limiti del file"},
        MalformedCase{"no_region", "mr", [](const std::string&) { return std::string(); },
                      " Trovati    0 profili di Reg. Max. ->STOP"},
        MalformedCase{"points_file_missing", "nop", [](const std::string& t) { return t; },
                      " Non trovo il file dei punti di intersezione"},
        MalformedCase{"point_count_beyond_the_points_listed", "p",
                      [](const std::string& t) { return WithLine(t, 3, " 4001"); },
                      " Errore di lettura nel file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderFuzz, MutatedInputsNeverCrashAndAlwaysLeaveReadableFiles) {
    const std::string base[3] = {ReadAll(FixturePath("two_parts_in_one_map.cvi")),
                                 ReadAll(FixturePath("two_parts_in_one_map.p")),
                                 ReadAll(FixturePath("two_parts_in_one_map.mr"))};
    const char* exts[3] = {"cvi", "p", "mr"};
    const std::string alphabet = "0123456789 -.,*\r\nEe+x";
    std::mt19937 rng(4242);
    DataSetFolder folder;
    for (int iteration = 0; iteration < 300; ++iteration) {
        std::string files[3] = {base[0], base[1], base[2]};
        const int mutations = 1 + iteration % 4;
        for (int m = 0; m < mutations; ++m) {
            std::string& t = files[rng() % 3];
            if (t.empty())
                continue;
            const std::size_t at = rng() % t.size();
            switch (rng() % 4) {
            case 0:
                t[at] = alphabet[rng() % alphabet.size()];
                break;
            case 1:
                t.erase(at, 1 + rng() % 8);
                break;
            case 2:
                t.insert(at, t.substr(at, rng() % 40));
                break;
            default:
                t.resize(at);
                break;
            }
        }
        for (int f = 0; f < 3; ++f)
            folder.Write(exts[f], files[f]);
        const RunSummary summary = RunRegionSplit(folder.Files());
        ASSERT_TRUE(summary.written) << "iteration " << iteration;
        std::string error;
        ASSERT_TRUE(ReadConvexBlocksFile(ReadAll(folder.Path("cvx")), error))
            << "iteration " << iteration << ": " << error;
    }
}

// A listing of several megabytes is held in parts: its text, its parts and its lines are the
// lines given, in order, also across the seams and for a line longer than a part.
TEST(RegionSplitListing, ALongListingKeepsEveryLineInOrder) {
    Listing listing;
    std::string expected;
    std::size_t count = 0;
    for (int k = 0; k < 60000; ++k) {
        const std::string line = " riga" + std::to_string(k) + std::string(static_cast<std::size_t>(k % 97), '.');
        listing.Line(line);
        expected += line + "\r\n";
        ++count;
    }
    const std::string huge(3u << 20, 'h');
    listing.Lines(huge + "\r\n");
    // A shared text between lines, twice, and an empty one that adds nothing.
    const auto shared = std::make_shared<const std::string>(" comune 1\r\n comune 2\r\n");
    listing.Line(" prima");
    listing.Lines(shared);
    listing.Lines(shared);
    listing.Lines(std::make_shared<const std::string>());
    expected += huge + "\r\n prima\r\n" + *shared + *shared;
    count += 5;
    listing.IntegerRows({1, 22, 333}, 4, 2, " fine");
    expected += " fine   1  22\r\n 333\r\n";
    count += 3;
    ASSERT_GT(expected.size(), 4u << 20);
    EXPECT_EQ(listing.Text(), expected);
    std::string joined;
    const std::vector<std::string_view> parts = listing.Parts();
    EXPECT_GT(parts.size(), 2u);
    for (std::string_view part : parts)
        joined.append(part);
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(listing.Lines().size(), count);
}

// The listing's real fields: worked by hand where the rounding is plain, and the same text as
// the fixed-column routine of base (which expands the binary value exactly) on values of every
// size, on ties of the decimal after the last and next to them, for every count of decimals.
TEST(RegionSplitListing, RealFieldsRoundLikeTheExactExpansion) {
    const struct {
        double value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {3.14159, 10, 3, "     3.142"}, {-12.3456, 9, 3, "  -12.346"}, {-0.0004, 8, 3, "   0.000"},
        {-0.0, 5, 1, "  0.0"},           {0.25, 4, 3, ".250"},          {-0.25, 5, 3, "-.250"},
        {-0.5, 4, 3, "****"},            {12345.678, 8, 2, "12345.68"}, {123456.7, 8, 2, "********"},
        // 2.675 is stored a hair below, 0.125 exactly: halfway goes to the even digit
        {2.675, 10, 2, "      2.67"},     {0.125, 6, 2, "  0.12"},       {0.375, 6, 2, "  0.38"},
        {1e9, 12, 1, "1000000000.0"},    {7.0, 6, 0, "    7."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedF(c.value, c.width, c.decimals), c.text) << c.value;
    EXPECT_EQ(F(std::numeric_limits<double>::quiet_NaN(), 6, 2), "******");
    EXPECT_EQ(F(-std::numeric_limits<double>::infinity(), 6, 2), "******");
    EXPECT_EQ(FixedI(123456, 5), "*****");

    std::mt19937_64 random(34);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> decimalsOf(0, 10), widthOf(3, 16), exponentOf(-6, 10);
    for (int n = 0; n < 200000; ++n) {
        const int decimals = decimalsOf(random), width = widthOf(random);
        double value = unit(random) * std::pow(10.0, exponentOf(random));
        if (n % 3 == 1) // a tie of the next decimal, as near as a double gets to it
            value = (std::floor(value * std::pow(10.0, decimals)) + 0.5) / std::pow(10.0, decimals);
        else if (n % 3 == 2) // next to a tie
            value = std::nextafter((std::floor(value * std::pow(10.0, decimals)) + 0.5) / std::pow(10.0, decimals),
                                   n % 2 ? 0.0 : 1e300);
        if (n % 5 == 0)
            value = -value;
        const std::string fixed = FormatF(value, width, decimals);
        ASSERT_EQ(FixedF(value, width, decimals), fixed) << value << " " << width << " " << decimals;
        // The listing's field: the same text where a blank stays before the value, else the value
        // whole after one blank.
        if (fixed.front() == ' ')
            ASSERT_EQ(F(value, width, decimals), fixed) << value << " " << width << " " << decimals;
        else if (fixed.front() != '*')
            ASSERT_EQ(F(value, width, decimals), " " + fixed) << value << " " << width << " " << decimals;
        else
            ASSERT_EQ(F(value, width, decimals), " " + FormatF(value, 60, decimals).substr(
                                                           FormatF(value, 60, decimals).find_first_not_of(' ')))
                << value << " " << width << " " << decimals;
    }
}

// A value that fills its listing field or is wider is written whole after one blank, so that no
// two values run together: a volume of a million cubic metres and more, a vertex number of five
// and six digits, a coordinate far off (worked by hand).
TEST(RegionSplitListing, ValuesThatFillTheirFieldAreWrittenWholeApart) {
    const struct {
        double value;
        int width, decimals;
        const char* text;
    } reals[] = {
        {1e6, 10, 3, " 1000000.000"},       {-1234567.891, 10, 3, " -1234567.891"},
        {415628.7, 10, 3, " 415628.700"},    {123456.7, 8, 2, " 123456.70"},
        {-0.5, 4, 3, " -0.500"},             {99999.9994, 9, 3, " 99999.999"}, {12.5, 9, 3, "   12.500"},
        {10.538, 6, 3, " 10.538"},           {-1.25, 7, 3, " -1.250"},
    };
    for (const auto& c : reals)
        EXPECT_EQ(F(c.value, c.width, c.decimals), c.text) << c.value;
    EXPECT_EQ(" Volume blocco=" + F(2.5e6, 10, 3), " Volume blocco= 2500000.000");
    EXPECT_EQ(I(123456, 5), " 123456");
    EXPECT_EQ(I(12345, 5), " 12345");
    EXPECT_EQ(I(-1000000, 5), " -1000000");
    EXPECT_EQ(I(42, 5), "   42");
    Listing listing;
    listing.IntegerRows({7, 1234567, 8, 12345}, 5, 15);
    EXPECT_EQ(listing.Text(), "    7 1234567    8 12345\r\n");
}

TEST(RegsplitProgram, ReadsItsFileListInTheCurrentFolderAndWritesBothFiles) {
    DataSetFolder folder;
    folder.Load("notched_region_vertical_face");
    const std::string list = folder.Path("cvi") + "\r\n" + folder.Path("cvo") + "\r\n" + folder.Path("cvx") +
                             "\r\n" + folder.Path("p") + "\r\n" + folder.Path("mr") + "\r\n";
    ASSERT_TRUE(WriteFileAtomic(folder.Dir() + "/orvname", list).ok());
    const std::string command = "cd '" + folder.Dir() + "' && '" + std::string(ORVELT_BIN_DIR) + "/regsplit'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string cvx = ReadAll(folder.Path("cvx"));
    std::string error;
    const auto blocks = ReadConvexBlocksFile(cvx, error);
    ASSERT_TRUE(blocks) << error;
    EXPECT_EQ(blocks->size(), 2u);
    EXPECT_TRUE(
        Contains(Lines(folder.Path("cvo")), " Formati     2 blocchi convessi su    2 blocchi previsti"));
}

TEST(RegsplitProgram, WithoutFileListWritesNothingAndEndsNormally) {
    DataSetFolder folder;
    const std::string command = "cd '" + folder.Dir() + "' && '" + std::string(ORVELT_BIN_DIR) + "/regsplit'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Dir()));
}

} // namespace
} // namespace orvelt::regsplit
