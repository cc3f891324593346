// Every region covered by its convex pieces and no piece outside it, checked by the slab areas of
// independent_geometry.h (no polygon library): on maps made outside the project's tests where the
// coverage once failed, and on random maps of many families of any attitude, nearly parallel
// families, lines carrying sides of two families and faces from a centimetre to a kilometre.
#include "engines/regsplit/regsplit_run.h"
#include "engines/regsplit/tests/independent_geometry.h"
#include "engines/regsplit/tests/map_files.h"
#include "engines/regsplit/tests/run_fixture.h"
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>

namespace regsplit_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::string_view kUncoveredLine = " Area della regione senza poligoni convessi (e senza blocchi)=";

// The area the region's four-decimal coordinates can show: its boundary moved by one step.
double Precision(const std::vector<P2>& ring) {
    return 1e-4 * Perimeter(ring);
}

double Orient(const P2& a, const P2& b, const P2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// No two sides of the ring meet but neighbours at their shared corner.
bool Simple(const std::vector<P2>& ring) {
    const std::size_t n = ring.size();
    const auto between = [](const P2& a, const P2& b, const P2& p) {
        return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
               p.y <= std::max(a.y, b.y);
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1))
                continue;
            const P2 &a = ring[i], &b = ring[(i + 1) % n], &c = ring[j], &d = ring[(j + 1) % n];
            const double o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
            if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
                return false;
            if ((o1 == 0 && between(a, b, c)) || (o2 == 0 && between(a, b, d)) || (o3 == 0 && between(c, d, a)) ||
                (o4 == 0 && between(c, d, b)))
                return false;
        }
    return true;
}

struct Checked {
    int reported = 0; // regions with an uncovered part reported
    int regions = 0;
    int pieces = 0;
    int blocks = 0;
};

// The region as the file gives it, every node a vertex.
std::vector<P2> FileRing(const FileRegion& region, const std::vector<V2>& xy) {
    std::vector<P2> ring;
    for (std::size_t k = 0; k + 1 < region.nodes.size(); ++k) {
        const V2& p = xy.at(static_cast<std::size_t>(region.nodes[k] - 1));
        ring.push_back({p[0], p[1]});
    }
    return ring;
}

// A region's convex pieces as the run made them.
std::vector<std::vector<P2>> PiecesOf(const orvelt::regsplit::RegionBlocks& blocks) {
    std::vector<std::vector<P2>> pieces;
    for (const auto& piece : blocks.pieces) {
        pieces.emplace_back();
        for (const auto& v : piece)
            pieces.back().push_back({v.x, v.y});
    }
    return pieces;
}

// Whether p lies inside the ring (crossings of a ray to the right).
bool InRing(const std::vector<P2>& ring, const P2& p) {
    bool odd = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
            p.x < ring[j].x + (p.y - ring[j].y) / (ring[i].y - ring[j].y) * (ring[i].x - ring[j].x))
            odd = !odd;
    return odd;
}

// The regions of the run against those of the files: each read, covered by its pieces and not
// exceeded by them, and an uncovered-area line only with the area the slabs give.
void CheckRegions(const std::vector<std::string>& points, const std::vector<std::string>& regionLines,
                  const orvelt::regsplit::RunSummary& summary, const std::vector<std::string>& listing,
                  Checked& checked) {
    const std::vector<V2> xy = ReadPoints(points);
    std::string code;
    const std::vector<FileRegion> regions = ReadFirstCode(regionLines, code);
    ASSERT_FALSE(summary.stopped);
    EXPECT_FALSE(Contains(listing, "STOP"));
    EXPECT_EQ(summary.skipped, 0);
    std::vector<double> listedUncovered;
    for (const std::string& l : listing)
        if (l.rfind(kUncoveredLine, 0) == 0)
            listedUncovered.push_back(std::stod(l.substr(kUncoveredLine.size())));
    std::size_t nextListed = 0;
    for (const orvelt::regsplit::RegionBlocks& rb : summary.regions) {
        SCOPED_TRACE("region " + std::to_string(rb.regionNumber));
        const auto fr = std::find_if(regions.begin(), regions.end(),
                                     [&](const FileRegion& r) { return r.number == rb.regionNumber; });
        ASSERT_NE(fr, regions.end());
        const std::vector<P2> ring = FileRing(*fr, xy);
        ASSERT_TRUE(Simple(ring));
        const std::vector<std::vector<P2>> pieces = PiecesOf(rb);
        const CoverDifference d = CompareCover(ring, pieces);
        const double precision = Precision(ring);
        EXPECT_LE(d.outside, precision) << "area " << std::abs(Area(ring)) << ", " << pieces.size() << " pieces";
        // What stays uncovered is reported with its area (counted).
        if (rb.uncovered > 0) {
            ASSERT_LT(nextListed, listedUncovered.size());
            EXPECT_NEAR(listedUncovered[nextListed++], d.uncovered, precision);
            ++checked.reported;
        } else {
            EXPECT_LE(d.uncovered, precision) << "area " << std::abs(Area(ring)) << ", " << pieces.size() << " pieces";
        }
        ++checked.regions;
        checked.pieces += static_cast<int>(pieces.size());
        checked.blocks += rb.formed;
    }
    EXPECT_EQ(nextListed, listedUncovered.size());
}

// The slab areas by hand: two unit squares overlapping by half, in a 2 x 1 region (covered, 0.5
// outside), and a region with a 1 x 1 notch that no piece covers.
TEST(CoverageCheck, SlabAreasOfHandShapes) {
    const std::vector<P2> region{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    const std::vector<std::vector<P2>> pieces{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.5, 0}, {2.5, 0}, {2.5, 1}, {0.5, 1}}};
    const CoverDifference d = CompareCover(region, pieces);
    EXPECT_NEAR(d.uncovered, 0, 1e-12);
    EXPECT_NEAR(d.outside, 0.5, 1e-12);
    const std::vector<P2> ell{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    const CoverDifference e = CompareCover(ell, {{{0, 0}, {3, 0}, {3, 1}, {0, 1}}, {{0, 1}, {1, 1}, {0.5, 2}}});
    EXPECT_NEAR(e.uncovered, 0.5, 1e-12);
    EXPECT_NEAR(e.outside, 0, 1e-12);
}

// Each data set's regions covered with no warning and blocks written; the count of blocks.
int ExpectCoveredWithBlocks(std::initializer_list<const char*> names) {
    int blocks = 0;
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        DataSetFolder folder;
        folder.Load(name);
        const orvelt::regsplit::RunSummary summary = orvelt::regsplit::RunRegionSplit(folder.Files());
        const std::vector<std::string> listing = Lines(folder.Path("cvo"));
        Checked checked;
        CheckRegions(Lines(FixturePath(name + ".p")), Lines(FixturePath(name + ".mr")), summary, listing, checked);
        EXPECT_GT(checked.regions, 0);
        if (name == std::string("region_stop")) {
            EXPECT_GT(checked.blocks, 0);
        }
        blocks += checked.blocks;
        EXPECT_FALSE(Contains(listing, std::string(kUncoveredLine)));
        EXPECT_EQ(checked.reported, 0);
        EXPECT_FALSE(ReadAll(folder.Path("cvx")).empty());
    }
    return blocks;
}

// Maps on which regions were left partly uncovered (a hole of 3.4 x 12 m), a side could not be
// assigned and the run stopped, a piece stuck out of its region, or near-duplicate pieces gave a
// warning for an area the pieces cover. And random maps whose regions kept a part: the polygon of
// its inner point missed the point (corners merged onto vertices nearby), had a side on no contour
// line and was taken out (2.1 m²), lost a corner where two sides count as one line, the point
// fell outside a thin part, or near-duplicate polygons were all taken out as redundant.
TEST(CoverageCheck, FormerFailuresAreCoveredWithBlocksAndNoFalseWarning) {
    EXPECT_GT(ExpectCoveredWithBlocks({"region_hole", "region_stop", "polygon_outside", "false_gap",
                                       "inner_point_missed", "unassigned_side", "corner_lost_on_one_line",
                                       "thin_uncovered_part", "near_duplicates"}),
              10);
}

// One region each of random maps made apart from these tests, where the search ended with a part
// uncovered: 0.0248 of 0.385 m2 (ten families, two pairs a few hundredths of a degree apart, two
// nearly parallel to the face), 0.267 of 8.62 m2 (a slope of 17 degrees), and a region of 763 m2
// (twenty families) where the search ended with 0.24 m2 uncovered by its own count and wrote no
// line, while the pieces left 0.41 m2 of the region uncovered.
TEST(CoverageCheck, RandomMapRegionsLeftWithAGapAreCovered) {
    EXPECT_GT(ExpectCoveredWithBlocks(
                  {"gap_left_on_a_metre_map", "gap_left_on_a_gentle_slope", "gap_left_unreported_twenty_families"}),
              0);
}

// Regions of chain maps whose contour joins sides through many nodes and whose corners move onto
// their families' traces, some at convex corners whose side's line crosses the region further on
// (a region of 516 m2 with 292 nodes, one of 1.3 m2 with 741): the nodes between two moved corners
// once stayed where they were read, so a strip a tenth of a millimetre wide between them and the
// moved side was left to cover, outside the contour, and reported uncovered (0.0019 and 0.0002 m2).
TEST(CoverageCheck, RegionsWhoseCornersMoveOntoTracesAreCoveredBesideTheirJoinedNodes) {
    EXPECT_GT(ExpectCoveredWithBlocks({"corners_moved_off_joined_nodes", "corners_moved_off_joined_nodes_small"}), 0);
}

// The widest disc free of every side (the region's and the pieces') whose centre lies in the
// region and in no piece, among centres on a 5 um grid within `reach` of (x, y): its diameter.
double WidestFreeDisc(const std::vector<P2>& region, const std::vector<std::vector<P2>>& pieces, double x, double y,
                      double reach) {
    const auto distance = [](const std::vector<P2>& ring, double px, double py) {
        double d = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const P2& a = ring[i];
            const P2& b = ring[(i + 1) % ring.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
            d = std::min(d, std::hypot(px - a.x - t * dx, py - a.y - t * dy));
        }
        return d;
    };
    constexpr double kStep = 5e-6;
    const int n = static_cast<int>(reach / kStep);
    double widest = 0;
    for (int i = -n; i <= n; ++i)
        for (int j = -n; j <= n; ++j) {
            const double px = x + i * kStep, py = y + j * kStep;
            if (!InRing(region, {px, py}) ||
                std::any_of(pieces.begin(), pieces.end(), [&](const auto& pc) { return InRing(pc, {px, py}); }))
                continue;
            double d = distance(region, px, py);
            for (const auto& pc : pieces)
                d = std::min(d, distance(pc, px, py));
            widest = std::max(widest, 2 * d);
        }
    return widest;
}

// One region each where the pieces left a spot wider than two coordinate steps, below the area the
// region's coordinates can show: covered with no warning, and no disc wider than two coordinate
// steps left free of every side around the spot.
// - a region of 0.59 m2 (nineteen families) where what the pieces left is a hair along a side,
//   narrower on average than a coordinate step, joined to a spot 0.64 mm across;
// - a region of 0.045 m2 (fourteen families, 263 nodes) where the polygon grown for a spot 0.23 mm
//   across was found equal to its overlap with a neighbour (corners merged 0.1 mm apart) and
//   taken out as redundant;
// - a region of 1.7 m2 (seventeen families, 437 nodes) where three nodes lie within 0.12 mm of the
//   side that joins their run of one family, and the pieces leave a gap under that side narrower
//   than a step: the two together are a spot 0.27 mm across.
TEST(CoverageCheck, AWideSpotBelowTheAreaAllowanceIsCovered) {
    struct Spot {
        const char* name;
        double x, y;
    };
    for (const Spot& spot : {Spot{"wide_spot_on_a_thin_gap", 2.509647, 0.812217},
                             Spot{"polygon_taken_out_as_an_overlap", 0.126027, 0.004544},
                             Spot{"gap_beside_a_joined_side", 0.511404, 1.109464}}) {
        SCOPED_TRACE(spot.name);
        EXPECT_GT(ExpectCoveredWithBlocks({spot.name}), 0);
        DataSetFolder folder;
        folder.Load(spot.name);
        const orvelt::regsplit::RunSummary summary = orvelt::regsplit::RunRegionSplit(folder.Files());
        const std::vector<V2> xy = ReadPoints(Lines(FixturePath(std::string(spot.name) + ".p")));
        std::string code;
        const std::vector<FileRegion> regions = ReadFirstCode(Lines(FixturePath(std::string(spot.name) + ".mr")), code);
        ASSERT_EQ(regions.size(), 1u);
        ASSERT_EQ(summary.regions.size(), 1u);
        const std::vector<P2> ring = FileRing(regions[0], xy);
        const std::vector<std::vector<P2>> pieces = PiecesOf(summary.regions[0]);
        // Not wider anywhere near than rounding of the coordinates (two steps).
        EXPECT_LE(WidestFreeDisc(ring, pieces, spot.x, spot.y, 5e-4), 2e-4);
    }
}

// Two regions each covered by its pieces with no warning and no region left out:
// - one of a random map where a trace has a twin of its family 0.26 mm beside it: the contour
//   turns from one twin to the other at a node, and the pieces once took the two for one line
//   and left a strip up to 0.18 mm wide and 1.78 m long out;
// - one whose four sides of one family have a node 0.3 mm off their line, the lines at that
//   concave node crossing the region at 0.17 degrees: the search once added points a millimetre
//   apart near the far corner until its table was full and left the region out.
// No disc wider than a coordinate step stays free of every side around the strip.
TEST(CoverageCheck, SidesOfOneFamilyTenthsOfAMillimetreApartAreCovered) {
    ExpectCoveredWithBlocks({"twin_traces_apart"});
    EXPECT_GT(ExpectCoveredWithBlocks({"node_off_the_line_of_its_sides"}), 0);
    DataSetFolder folder;
    folder.Load("twin_traces_apart");
    const orvelt::regsplit::RunSummary summary = orvelt::regsplit::RunRegionSplit(folder.Files());
    const std::vector<V2> xy = ReadPoints(Lines(FixturePath("twin_traces_apart.p")));
    std::string code;
    const std::vector<FileRegion> regions = ReadFirstCode(Lines(FixturePath("twin_traces_apart.mr")), code);
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(summary.regions.size(), 1u);
    const std::vector<P2> ring = FileRing(regions[0], xy);
    const std::vector<std::vector<P2>> pieces = PiecesOf(summary.regions[0]);
    // The region's area, by slabs, to what moving its sides by a tenth of a coordinate step changes
    // (the strip left out was 0.000156 m2, the sides' length times 0.17 of a step).
    EXPECT_LE(CompareCover(ring, pieces).uncovered, 1e-5 * Perimeter(ring));
    // Points halfway across the strip, at a quarter, a half and three quarters of its length.
    for (const P2& spot : {P2{70.723431, 69.232688}, P2{71.069248, 68.951259}, P2{71.415024, 68.669779}}) {
        SCOPED_TRACE(std::to_string(spot.x) + " " + std::to_string(spot.y));
        EXPECT_LE(WidestFreeDisc(ring, pieces, spot.x, spot.y, 4e-4), 1e-4);
    }
}

// Regions where placing a corner on the crossing of its traces leaves a part of the region as
// read, beside the node, wider than two coordinate steps (a disc free of every side around it,
// found here by a grid search): the search sees only the contour it was given, and the part is
// told in the listing with the area the slabs give.
// - a region of a random map with twin traces;
// - a region of 73.5 mm2 of a chain map whose side of one family, through five nodes, moves with
//   its corners 0.17 mm off them (the corner at its narrow end stays near its node): the strip
//   left is 0.2 mm wide at its wide end and smaller in area than the region's boundary moved by
//   a step.
TEST(CoverageCheck, APartLeftBesideAPlacedCornerIsTold) {
    struct Part {
        const char* name;
        double x, y;
    };
    for (const Part& part : {Part{"corner_placed_beside_its_node", 11.48511, 33.11781},
                             Part{"side_fitted_off_its_nodes", 0.365293, 0.093046}}) {
        SCOPED_TRACE(part.name);
        const std::string name = part.name;
        DataSetFolder folder;
        folder.Load(name);
        const orvelt::regsplit::RunSummary summary = orvelt::regsplit::RunRegionSplit(folder.Files());
        const std::vector<std::string> listing = Lines(folder.Path("cvo"));
        Checked checked;
        CheckRegions(Lines(FixturePath(name + ".p")), Lines(FixturePath(name + ".mr")), summary, listing, checked);
        EXPECT_EQ(checked.reported, 1);
        const std::vector<V2> xy = ReadPoints(Lines(FixturePath(name + ".p")));
        std::string code;
        const std::vector<FileRegion> regions = ReadFirstCode(Lines(FixturePath(name + ".mr")), code);
        ASSERT_FALSE(regions.empty());
        ASSERT_FALSE(summary.regions.empty());
        ASSERT_EQ(summary.regions[0].regionNumber, regions[0].number);
        EXPECT_GT(summary.regions[0].uncovered, 0);
        const std::vector<P2> ring = FileRing(regions[0], xy);
        const std::vector<std::vector<P2>> pieces = PiecesOf(summary.regions[0]);
        EXPECT_GT(WidestFreeDisc(ring, pieces, part.x, part.y, 3e-4), 2e-4);
    }
}

struct Family {
    double dip;
    double dipDirection;
};

using N3 = std::array<double, 3>;

N3 NormalOf(const Family& f) {
    const double a = f.dip * kPi / 180, b = f.dipDirection * kPi / 180;
    return {std::sin(a) * std::sin(b), std::sin(a) * std::cos(b), std::cos(a)};
}

Family FamilyOf(N3 n) {
    if (n[2] < 0)
        n = {-n[0], -n[1], -n[2]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double dd = std::atan2(n[0], n[1]) * 180 / kPi;
    if (dd < 0)
        dd += 360;
    return {std::acos(std::min(1.0, n[2] / l)) * 180 / kPi, dd};
}

// Trace direction on the vertical face facing north (x toward the west in space, y up), or none
// for a plane parallel to the face.
std::optional<std::pair<double, double>> TraceDirection(const Family& f) {
    const N3 n = NormalOf(f);
    const double dx = -n[2], dy = n[0]; // n x (0, 1, 0) in face coordinates (-x, z)
    const double l = std::hypot(dx, dy);
    if (l < 0.05)
        return std::nullopt;
    return std::pair{-dx / l, dy / l};
}

// Families of random attitude: some a small angle from the one before, some whose traces run along
// those of the one before (their planes hold the same line of the face).
std::vector<Family> RandomFamilies(std::mt19937& rng, int count, std::vector<int>& sharesLineWith) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Family> families;
    sharesLineWith.assign(static_cast<std::size_t>(count), 0);
    while (static_cast<int>(families.size()) < count) {
        Family f{5 + 85 * unit(rng), 360 * unit(rng)};
        const double kind = unit(rng);
        if (!families.empty() && kind < 0.25) {
            // 0.001 to 2 degrees from the family before, in dip and dip direction.
            const Family& g = families.back();
            const double delta = std::pow(10.0, -3 + std::log10(2000.0) * unit(rng));
            f = {std::min(89.9, g.dip + delta * (unit(rng) < 0.5 ? 1 : -1) * 0.7), g.dipDirection + delta * 0.7};
        } else if (!families.empty() && kind < 0.45 && TraceDirection(families.back())) {
            // A plane through the trace line of the family before, turned about it.
            const auto [tx, ty] = *TraceDirection(families.back());
            const N3 t{-tx, 0, ty};
            const N3 n = NormalOf(families.back());
            const N3 m{t[1] * n[2] - t[2] * n[1], t[2] * n[0] - t[0] * n[2], t[0] * n[1] - t[1] * n[0]};
            const double turn = (20 + 50 * unit(rng)) * kPi / 180;
            f = FamilyOf({std::cos(turn) * n[0] + std::sin(turn) * m[0], std::cos(turn) * n[1] + std::sin(turn) * m[1],
                          std::cos(turn) * n[2] + std::sin(turn) * m[2]});
            sharesLineWith[families.size()] = static_cast<int>(families.size()); // 1-based: the one before
        }
        if (!TraceDirection(f))
            continue;
        families.push_back(f);
    }
    return families;
}

struct RandomMap {
    std::vector<std::string> tri;
    std::vector<std::string> cvi;
};

// The trace-map input of the records on a vertical face facing north, its code drawn at random,
// and the analysis input of its families.
RandomMap MapOfRecords(const std::vector<Family>& families, const std::vector<std::string>& lines,
                       std::mt19937& rng) {
    std::string code;
    for (std::size_t f = 0; f < families.size(); ++f)
        code += static_cast<char>('0' + rng() % 2);
    RandomMap map;
    map.tri = {"1", "MAPPA CASUALE", std::to_string(families.size()), std::to_string(lines.size())};
    map.tri.insert(map.tri.end(), lines.begin(), lines.end());
    map.tri.push_back("90 0");
    for (const Family& f : families)
        map.tri.push_back(Fixed(f.dip) + " " + Fixed(f.dipDirection));
    map.tri.push_back(code);
    map.tri.push_back("9999");
    map.cvi = regsplit_test::ConvexInputLines("MAPPA CASUALE", families, code);
    return map;
}

RandomMap MakeRandomMap(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    const int nf = 2 + static_cast<int>(rng() % 11);
    std::vector<int> sharesLineWith;
    const std::vector<Family> families = RandomFamilies(rng, nf, sharesLineWith);
    const double side = std::pow(10.0, -2 + 5 * unit(rng)); // 1 cm to 1 km
    const int traces = 30 + static_cast<int>(rng() % 50);
    std::vector<std::string> lines;
    const auto write = [&](double x0, double y0, double x1, double y1, int f) {
        lines.push_back(Fixed(x0) + " " + Fixed(y0) + " " + Fixed(x1) + " " + Fixed(y1) + " " + std::to_string(f));
    };
    for (int k = 0; k < traces; ++k) {
        const int f = static_cast<int>(rng() % static_cast<unsigned>(nf));
        const auto [dx, dy] = *TraceDirection(families[static_cast<std::size_t>(f)]);
        const double half = side * (0.2 + 0.4 * unit(rng));
        const double cx = side * unit(rng), cy = side * unit(rng);
        write(cx - half * dx, cy - half * dy, cx + half * dx, cy + half * dy, f + 1);
        // One line carrying traces of two families: the family whose planes hold the trace line
        // goes on along it.
        for (int g = 0; g < nf; ++g)
            if (sharesLineWith[static_cast<std::size_t>(g)] == f + 1 && unit(rng) < 0.7) {
                const double more = side * (0.1 + 0.3 * unit(rng));
                write(cx + half * dx, cy + half * dy, cx + (half + more) * dx, cy + (half + more) * dy, g + 1);
            }
    }
    return MapOfRecords(families, lines, rng);
}

// A random map's trace map (`out`, from tracemap) split into convex blocks by regsplit in `folder`.
struct MapRun {
    orvelt::regsplit::RunSummary summary;
    std::vector<std::string> listing;
};

MapRun SplitRandomMap(const RandomMap& map, const orvelt::tracemap::RunOutput& out, DataSetFolder& folder) {
    folder.Write("p", orvelt::JoinLinesCrLf(out.points));
    folder.Write("mr", orvelt::JoinLinesCrLf(out.regions));
    folder.Write("cvi", orvelt::JoinLinesCrLf(map.cvi));
    MapRun run{orvelt::regsplit::RunRegionSplit(folder.Files()), {}};
    run.listing = Lines(folder.Path("cvo"));
    return run;
}

// ORVELT_COVERAGE_SEED and ORVELT_COVERAGE_MAPS (set by hand, not in CI) run other maps, and more.
TEST(CoverageCheck, RandomMapsOfManyFamiliesAreCoveredWithoutStopOrPieceOutside) {
    const char* seed = std::getenv("ORVELT_COVERAGE_SEED");
    const char* more = std::getenv("ORVELT_COVERAGE_MAPS");
    std::mt19937 rng(seed ? static_cast<unsigned>(std::stoul(seed)) : 34U);
    const int trials = more ? std::stoi(more) : 1000;
    const int regionCap = more ? std::numeric_limits<int>::max() : 1100;
    Checked checked;
    int maps = 0;
    for (int trial = 0; trial < trials && checked.regions < regionCap; ++trial) {
        SCOPED_TRACE("map " + std::to_string(trial));
        const RandomMap map = MakeRandomMap(rng);
        orvelt::tracemap::MemoryScratch scratch;
        const auto out = orvelt::tracemap::RunTracemap(map.tri, scratch);
        std::string code;
        if (out.regions.empty() || out.points.size() < 4 || ReadFirstCode(out.regions, code).empty())
            continue; // a map with no region of its first code: the stop is the right answer

        DataSetFolder folder;
        const MapRun run = SplitRandomMap(map, out, folder);
        const orvelt::regsplit::RunSummary& summary = run.summary;
        if (Contains(run.listing, " Trovati    0 profili di Reg. Max. ->STOP"))
            continue; // every region of the code too thin to be decomposed: the stop is the right answer
        CheckRegions(out.points, out.regions, summary, run.listing, checked);
        if (summary.stopped)
            ADD_FAILURE() << ReadAll(folder.Path("cvo")).substr(0, 3000) << "\n" << orvelt::JoinLinesCrLf(map.tri);
        ++maps;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(checked.regions, 1000) << maps << " maps";
    RecordProperty("regions", checked.regions);
    RecordProperty("pieces", checked.pieces);
    RecordProperty("reported", checked.reported);
    RecordProperty("maps", maps);
    EXPECT_EQ(checked.reported, 0);
    EXPECT_GT(checked.blocks, 0);
}

struct TwinMap {
    RandomMap map;
    std::vector<std::pair<P2, P2>> between; // the line halfway between each trace and its twin
};

// Random maps of 3 to 6 families, 5 to 50 m across, in which one trace in four has a twin of its
// family 0.1 to 0.5 mm beside it, shifted along it and of another length.
TwinMap MakeTwinMap(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    const int nf = 3 + static_cast<int>(rng() % 4);
    std::vector<Family> families;
    while (static_cast<int>(families.size()) < nf)
        if (const Family f{20 + 65 * unit(rng), 360 * unit(rng)}; TraceDirection(f))
            families.push_back(f);
    const double side = 5 + 45 * unit(rng);
    const int traces = 30 + static_cast<int>(rng() % 30);
    TwinMap made;
    std::vector<std::string> lines;
    const auto write = [&](double x0, double y0, double x1, double y1, int f) {
        lines.push_back(Fixed(x0) + " " + Fixed(y0) + " " + Fixed(x1) + " " + Fixed(y1) + " " + std::to_string(f));
    };
    for (int k = 0; k < traces; ++k) {
        const int f = static_cast<int>(rng() % static_cast<unsigned>(nf));
        const auto [dx, dy] = *TraceDirection(families[static_cast<std::size_t>(f)]);
        const double half = side * (0.2 + 0.4 * unit(rng));
        const double cx = side * unit(rng), cy = side * unit(rng);
        write(cx - half * dx, cy - half * dy, cx + half * dx, cy + half * dy, f + 1);
        if (unit(rng) >= 0.25)
            continue;
        const double apart = (1e-4 + 4e-4 * unit(rng)) * (unit(rng) < 0.5 ? 1 : -1);
        const double shift = half * (unit(rng) - 0.5), twinHalf = half * (0.5 + unit(rng));
        const double tx = cx + shift * dx - apart * dy, ty = cy + shift * dy + apart * dx;
        write(tx - twinHalf * dx, ty - twinHalf * dy, tx + twinHalf * dx, ty + twinHalf * dy, f + 1);
        // Where both run: from the later start to the earlier end, halfway between them.
        const double from = std::max(-half, shift - twinHalf), to = std::min(half, shift + twinHalf);
        if (from < to)
            made.between.push_back({{cx + from * dx - apart / 2 * dy, cy + from * dy + apart / 2 * dx},
                                    {cx + to * dx - apart / 2 * dy, cy + to * dy + apart / 2 * dx}});
    }
    made.map = MapOfRecords(families, lines, rng);
    return made;
}

// One map with twin traces through tracemap and regsplit: every region covered as the random maps
// above are, and along each twin pair, at eleven points halfway between the two, any point of a
// region that no piece covers has no disc free of every side around it wider than one coordinate
// step (what rounding of the nodes can leave), unless the listing tells the region's uncovered
// area. False when the map has no region to look at.
bool ExpectTwinStripsCoveredOrTold(const RandomMap& map, const std::vector<std::pair<P2, P2>>& between,
                                   Checked& checked, int& examined, int& spots) {
    constexpr double kRounding = 1e-4;
    orvelt::tracemap::MemoryScratch scratch;
    const auto out = orvelt::tracemap::RunTracemap(map.tri, scratch);
    std::string code;
    const std::vector<FileRegion> regions =
        out.regions.empty() || out.points.size() < 4 ? std::vector<FileRegion>{} : ReadFirstCode(out.regions, code);
    if (regions.empty())
        return false;
    DataSetFolder folder;
    const MapRun run = SplitRandomMap(map, out, folder);
    const orvelt::regsplit::RunSummary& summary = run.summary;
    if (Contains(run.listing, " Trovati    0 profili di Reg. Max. ->STOP"))
        return false;
    CheckRegions(out.points, out.regions, summary, run.listing, checked);
    const std::vector<V2> xy = ReadPoints(out.points);
    for (const orvelt::regsplit::RegionBlocks& rb : summary.regions) {
        if (rb.uncovered > 0)
            continue; // told
        const auto fr = std::find_if(regions.begin(), regions.end(),
                                     [&](const FileRegion& r) { return r.number == rb.regionNumber; });
        EXPECT_NE(fr, regions.end());
        if (fr == regions.end())
            continue;
        const std::vector<P2> ring = FileRing(*fr, xy);
        const std::vector<std::vector<P2>> pieces = PiecesOf(rb);
        for (const auto& [a, b] : between)
            for (int i = 0; i <= 10; ++i) {
                const P2 p{a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10};
                if (!InRing(ring, p))
                    continue;
                ++examined;
                if (std::any_of(pieces.begin(), pieces.end(), [&](const auto& pc) { return InRing(pc, p); }))
                    continue;
                ++spots;
                EXPECT_LE(WidestFreeDisc(ring, pieces, p.x, p.y, 3e-4), kRounding)
                    << "region " << rb.regionNumber << " at " << p.x << " " << p.y;
            }
    }
    return true;
}

// Maps with twin traces of one family 0.1 to 0.5 mm apart (ORVELT_TWIN_MAPS and ORVELT_TWIN_SEED,
// by hand, not in CI, run more and others).
TEST(CoverageCheck, TwinTracesOfOneFamilyLeaveNoStripUncoveredAndUntold) {
    const char* more = std::getenv("ORVELT_TWIN_MAPS");
    const char* seed = std::getenv("ORVELT_TWIN_SEED");
    std::mt19937 rng(seed ? static_cast<unsigned>(std::stoul(seed)) : 56U);
    const int trials = more ? std::stoi(more) : 700;
    Checked checked;
    int maps = 0, examined = 0, spots = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("map " + std::to_string(trial));
        const TwinMap made = MakeTwinMap(rng);
        if (ExpectTwinStripsCoveredOrTold(made.map, made.between, checked, examined, spots))
            ++maps;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(maps, trials / 3);
    EXPECT_GT(examined, 1000);
    RecordProperty("maps", maps);
    RecordProperty("points between twins inside a region", examined);
    RecordProperty("regions", checked.regions);
    RecordProperty("uncovered spots looked at", spots);
    RecordProperty("regions told", checked.reported);
}

// Random maps where a record runs a few tenths of a millimetre beside a longer one of its family,
// the two overlapping for metres: one joint. Its region's nodes along it lie on the longer
// record's line within the rounding of a point, and the pieces leave no strip wider than a
// coordinate step between them:
// - three families, 62 records, record 33 0.37 mm beside 34 along 16 m: the joint once ran from
//   an end of one to an end of the other, across its family's direction, and a strip 0.11 mm wide
//   and 4 m long was left beside it, untold;
// - five families, 74 records, record 35 0.17 mm beside 34 along 17 m, where a node of two other
//   traces lies 0.45 mm off the joint's line: the side to it turns by 0.5 mm in 12 m, and the
//   pieces left a strip 0.13 mm wide and 4 m long beside the joint, untold, because the search took
//   a part no wider on average than a step for rounding.
TEST(CoverageCheck, TwinRecordsJoinedOnTheLongerLineLeaveNoStrip) {
    struct Twins {
        const char* name;
        int longer, other;
        double apart;
    };
    for (const Twins& c : {Twins{"twin_records_joined", 34, 33, 3.66e-4},
                           Twins{"twin_records_beside_a_junction", 34, 35, 1.7e-4}}) {
        SCOPED_TRACE(c.name);
        RandomMap map;
        map.tri = Lines(FixturePath(std::string(c.name) + ".tri"));
        map.cvi = Lines(FixturePath(std::string(c.name) + ".cvi"));
        const auto record = [&](int k) {
            std::istringstream in(map.tri.at(static_cast<std::size_t>(3 + k)));
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            in >> x1 >> y1 >> x2 >> y2;
            return std::pair{P2{x1, y1}, P2{x2, y2}};
        };
        const std::pair<P2, P2> longer = record(c.longer), other = record(c.other);
        const P2 a = longer.first, b = longer.second, oa = other.first, ob = other.second;
        const double lx = b.x - a.x, ly = b.y - a.y, length = std::hypot(lx, ly);
        const auto along = [&](const P2& p) { return ((p.x - a.x) * lx + (p.y - a.y) * ly) / length; };
        const auto across = [&](const P2& p) { return ((p.x - a.x) * ly - (p.y - a.y) * lx) / length; };
        ASSERT_NEAR(std::abs(across(oa)), c.apart, 1e-5);
        ASSERT_NEAR(std::abs(across(ob)), c.apart, 1e-5);
        const double first = std::max(0.0, along(oa)), last = std::min(length, along(ob));

        // The nodes where other traces cross both records.
        orvelt::tracemap::MemoryScratch scratch;
        const auto out = orvelt::tracemap::RunTracemap(map.tri, scratch);
        int onJoint = 0;
        for (const V2& v : ReadPoints(out.points))
            if (const P2 p{v[0], v[1]}; std::abs(across(p)) < 2 * c.apart && along(p) > first + 0.01 &&
                                        along(p) < last - 0.01) {
                ++onJoint;
                EXPECT_LE(std::abs(across(p)), std::sqrt(2.0) / 2 * 1e-4 + 1e-9) << p.x << " " << p.y;
            }
        EXPECT_GE(onJoint, 5);

        // Halfway between the two where both run.
        const double half = (across(oa) + across(ob)) / 4;
        const auto at = [&](double s) {
            return P2{a.x + lx / length * s + ly / length * half, a.y + ly / length * s - lx / length * half};
        };
        Checked checked;
        int examined = 0, spots = 0;
        EXPECT_TRUE(ExpectTwinStripsCoveredOrTold(map, {{at(first), at(last)}}, checked, examined, spots));
        EXPECT_GT(examined, 5);
        EXPECT_EQ(checked.reported, 0);
        EXPECT_GT(checked.blocks, 0);
    }
}

} // namespace
} // namespace regsplit_test
