// Decomposition of maximum regions into convex polygons: hand-made regions worked out by hand,
// and properties of random regions checked by independent geometry.
#include "engines/regsplit/region.h"
#include "independent_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>

namespace orvelt::regsplit {
namespace {

using regsplit_test::P2;

const double kDegrad = std::numbers::pi / 180.0;

struct Decomposed {
    Region region;
    Listing listing;
    bool stopped = false;
};

// Families by direction: sides on parallel lines share a family, as traces of one joint set do.
std::vector<int> FamiliesByDirection(const std::vector<P2>& pts) {
    std::vector<double> dirs;
    std::vector<int> fam;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const P2& p = pts[i];
        const P2& q = pts[(i + 1) % pts.size()];
        double a = std::atan2(q.y - p.y, q.x - p.x);
        if (a < 0)
            a += std::numbers::pi;
        if (a >= std::numbers::pi - 1e-12)
            a -= std::numbers::pi;
        int f = 0;
        for (std::size_t k = 0; k < dirs.size(); ++k)
            if (std::abs(dirs[k] - a) < 1e-9)
                f = static_cast<int>(k) + 1;
        if (f == 0) {
            dirs.push_back(a);
            f = static_cast<int>(dirs.size());
        }
        fam.push_back(f);
    }
    return fam;
}

Decomposed Decompose(const std::vector<P2>& pts, std::vector<int> families = {}) {
    if (families.empty())
        families = FamiliesByDirection(pts);
    RegionProfile profile;
    for (const P2& p : pts)
        profile.vertices.push_back({p.x, p.y});
    profile.sideFamily = families;
    profile.freeSurfaceVertex = {1};
    Decomposed d;
    d.region = RegionFromProfile(profile);
    try {
        PrepareContour(d.region, d.listing, kDegrad);
        DecomposeRegion(d.region, d.listing);
        RestoreContour(d.region, d.listing, kDegrad);
        AssignConcaveSides(d.region, d.listing);
    } catch (const EngineStop&) {
        d.stopped = true;
    }
    return d;
}

std::vector<std::vector<P2>> KeptPieces(const Region& region) {
    std::vector<std::vector<P2>> pieces;
    for (std::size_t k = 0; k < region.polygons.size(); ++k) {
        const ConvexPolygon& p = region.polygons[k];
        if (p.count < 1 ||
            std::count(region.removal.begin(), region.removal.end(), static_cast<int>(k) + 1) > 0)
            continue;
        std::vector<P2> piece;
        for (std::size_t i = 0; i + 1 < p.ring.size(); ++i)
            piece.push_back({region.V(p.ring[i]).x, region.V(p.ring[i]).y});
        pieces.push_back(piece);
    }
    return pieces;
}

// Pieces compared as sets of corner points (straight-through points dropped), rounded.
std::set<std::set<std::pair<long, long>>> AsCornerSets(const std::vector<std::vector<P2>>& pieces) {
    std::set<std::set<std::pair<long, long>>> out;
    for (const auto& piece : pieces) {
        std::set<std::pair<long, long>> s;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const P2& a = piece[(i + piece.size() - 1) % piece.size()];
            const P2& b = piece[i];
            const P2& c = piece[(i + 1) % piece.size()];
            if (std::abs((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x)) < 1e-9)
                continue;
            s.insert({std::lround(b.x * 1e6), std::lround(b.y * 1e6)});
        }
        out.insert(s);
    }
    return out;
}

std::vector<P2> Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

bool HasLine(const Listing& listing, const std::string& line) {
    const std::vector<std::string> lines = listing.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Dump(const Listing& listing) {
    std::string s;
    for (const std::string& l : listing.Lines())
        s += l + "\n";
    return s;
}

struct HandCase {
    const char* name;
    std::vector<P2> contour;
    std::vector<std::vector<P2>> pieces;
    double area;
    std::vector<std::string> lines; // listing records that must appear
};

class HandMadeRegions : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandMadeRegions, PiecesAndListingRecordsAreThoseWorkedOutByHand) {
    const HandCase& c = GetParam();
    Decomposed d = Decompose(c.contour);
    ASSERT_FALSE(d.stopped) << Dump(d.listing);
    EXPECT_EQ(AsCornerSets(KeptPieces(d.region)), AsCornerSets(c.pieces)) << Dump(d.listing);
    EXPECT_NEAR(d.region.unionArea, c.area, 1e-9);
    for (const std::string& line : c.lines)
        EXPECT_TRUE(HasLine(d.listing, line)) << "missing: [" << line << "]\n" << Dump(d.listing);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, HandMadeRegions,
    ::testing::Values(
        HandCase{"l_shaped_region",
                 {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                 {Rect(0, 0, 2, 1), Rect(0, 0, 1, 2)},
                 3.0,
                 {" N. vertici concavi=    1 con nomi:", "   4", " poligono convesso n.    1 # vertici=    5",
                  " Lista dei   1 polig. da rimuovere", "Polig. #   3 di  -5 nodi di numeri:",
                  " # poligoni convessi Unione coincide con i    2 # da vertici concavi",
                  " Area poligono concavo (Unione)=      3.0000",
                  " area poligono (percorrenza contorno)=      3.0000",
                  " Senso percorrenza poligono se=1 orar. IOR=  0 area=    3.0000"}},
        HandCase{"u_shaped_region",
                 {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                 {Rect(0, 0, 3, 1), Rect(0, 0, 1, 2), Rect(2, 0, 3, 2)},
                 5.0,
                 {" N. vertici concavi=    2 con nomi:",
                  " # poligoni convessi Unione coincide con i    3 # da vertici concavi",
                  " Area poligono concavo (Unione)=      5.0000"}},
        HandCase{"t_shaped_region",
                 {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {0, 2}, {0, 1}, {1, 1}},
                 {Rect(1, 0, 2, 2), Rect(1, 1, 3, 2), Rect(0, 1, 2, 2)},
                 4.0,
                 {" Lista dei   1 polig. da rimuovere",
                  " # poligoni convessi Unione coincide con i    3 # da vertici concavi",
                  " Area poligono concavo (Unione)=      4.0000"}},
        HandCase{"s_shaped_region_pieces_touching_along_a_side",
                 {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {1, 2}, {1, 1}, {0, 1}},
                 {Rect(0, 0, 2, 1), Rect(1, 1, 3, 2)},
                 4.0,
                 {" Lista dei   2 polig. da rimuovere", " Area poligono concavo (Unione)=      4.0000"}},
        HandCase{
            "plus_shaped_region",
            {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}},
            {Rect(1, 0, 2, 2), Rect(1, 1, 3, 2), Rect(1, 1, 2, 3), Rect(0, 1, 2, 2)},
            5.0,
            {" Trovati NUMPOL=    4 poligoni convessi < NPOL=    5 : il calcolo prosegue",
             " # poligoni convessi Unione =   4 inferiore ai    5 # da vertici concavi",
             " Area poligono concavo (Unione)=      5.0000"}},
        HandCase{"convex_region",
                 {{0, 0}, {4, 0}, {5, 2}, {2, 4}, {-1, 2}},
                 {{{0, 0}, {4, 0}, {5, 2}, {2, 4}, {-1, 2}}},
                 16.0,
                 {" N. vertici concavi=    0 con nomi:",
                  " # poligoni convessi Unione coincide con i    1 # da vertici concavi"}},
        HandCase{"straight_vertex",
                 {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}},
                 {Rect(0, 0, 2, 1)},
                 2.0,
                 {" N. vertici concavi=    1 con nomi:", "   2",
                  " Trovati NUMPOL=    1 poligoni convessi < NPOL=    2 : il calcolo prosegue"}},
        HandCase{"clockwise_l_shaped_region",
                 {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}},
                 {Rect(0, 0, 2, 1), Rect(0, 0, 1, 2)},
                 3.0,
                 {" Senso percorrenza poligono se=1 orar. IOR=  1 area=   -3.0000",
                  " # poligoni convessi Unione coincide con i    2 # da vertici concavi"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClockwiseRegion, SideFamiliesFollowTheirSidesWhenTheContourIsReversed) {
    // Families deliberately not by direction alone: each side its own family, so a family list
    // left in the order as read would put the wrong family on every side.
    const std::vector<P2> cw{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    const std::vector<int> families{10, 11, 12, 13, 14, 15}; // side k from vertex k to k + 1
    Decomposed d = Decompose(cw, families);
    ASSERT_FALSE(d.stopped) << Dump(d.listing);
    const Region& r = d.region;
    ASSERT_EQ(r.NS(), 6);
    for (int i = 0; i < 6; ++i) {
        const Vec2& p = r.V(r.contourOrder[static_cast<std::size_t>(i)]);
        const Vec2& q = r.V(r.contourOrder[static_cast<std::size_t>(i) + 1]);
        // find the side as read that joins the same two points
        int asRead = -1;
        for (int k = 0; k < 6; ++k) {
            const P2& a = cw[static_cast<std::size_t>(k)];
            const P2& b = cw[static_cast<std::size_t>((k + 1) % 6)];
            if ((a.x == p.x && a.y == p.y && b.x == q.x && b.y == q.y) ||
                (a.x == q.x && a.y == q.y && b.x == p.x && b.y == p.y))
                asRead = k;
        }
        ASSERT_GE(asRead, 0);
        EXPECT_EQ(r.sideFamily[static_cast<std::size_t>(i)], families[static_cast<std::size_t>(asRead)])
            << "side " << i + 1;
    }
    // The restored contour runs counter-clockwise: inward normals point into the region.
    EXPECT_GT(SignedArea(r.contourOrder, r.vertex), 0);
}

TEST(ContourPreparation, ReferenceSidesAreNotFollowedFurther) {
    // Three horizontal sides of one family, each `step` above the one before (a comb), and the
    // references expected. At 0.25 mm each side lies on the line of the next within what rounding
    // to four decimals explains, but not on the line of the one after: the third refers to the
    // second, not on to the first. At 4 mm the steps are the region's own: three lines.
    struct Case {
        double step;
        std::array<int, 3> references;
    };
    for (const Case& c : {Case{0.00025, {1, 1, 3}}, Case{0.004, {1, 3, 5}}}) {
        SCOPED_TRACE(c.step);
        const double h = c.step;
        const std::vector<P2> pts{{0, 0}, {1, 0}, {1, h}, {2, h}, {2, 2 * h}, {3, 2 * h}, {3, 1}, {0, 1}};
        const std::vector<int> fam{1, 2, 1, 2, 1, 2, 1, 2};
        RegionProfile profile;
        for (const P2& p : pts)
            profile.vertices.push_back({p.x, p.y});
        profile.sideFamily = fam;
        profile.freeSurfaceVertex = {1};
        Region region = RegionFromProfile(profile);
        Listing listing;
        PrepareContour(region, listing, kDegrad);
        EXPECT_EQ(region.referenceSide[0], c.references[0]);
        EXPECT_EQ(region.referenceSide[2], c.references[1]);
        EXPECT_EQ(region.referenceSide[4], c.references[2]);
    }
}

TEST(ContourPreparation, UnitSquareGivenClockwiseIsReversedWithItsFirstSideAlongX) {
    Decomposed d = Decompose({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    ASSERT_FALSE(d.stopped);
    EXPECT_EQ(d.region.ior, 1);
    EXPECT_NEAR(d.region.area, -1.0, 1e-15);
    const SideLine& s = d.region.side[0];
    EXPECT_NEAR(s.alfa / kDegrad, 90.0, 1e-12);
    EXPECT_NEAR(s.a, 0.0, 1e-15);
    EXPECT_NEAR(s.b, 1.0, 1e-15);
    EXPECT_NEAR(s.d, 0.0, 1e-15);
}

TEST(DirectionAngleTest, QuadrantsAndAxes) {
    const double pi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, -1, 0), pi);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, 0, 1), pi / 2);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, 0, -1), 3 * pi / 2);
    EXPECT_NEAR(DirectionAngle(0, 0, -1, -1), 5 * pi / 4, 1e-15);
    EXPECT_NEAR(DirectionAngle(0, 0, 1, -1), 7 * pi / 4, 1e-15);
}

// The coverage of a 3 x 3 square region by overlapping squares (their union by inclusion and
// exclusion, and by hand): the corner square left out is a visible part; a strip narrower than a
// coordinate step is not; near-duplicate pieces 1E-5 apart with a repeated corner count once.
TEST(RegionCoverageTest, UnionAndVisibleUncoveredParts) {
    const std::vector<std::vector<Vec2>> squares{{{0, 0}, {2, 0}, {2, 2}, {0, 2}},
                                                 {{1, 1}, {3, 1}, {3, 3}, {1, 3}},
                                                 {{1, 0}, {3, 0}, {3, 2}, {1, 2}}};
    const double e = 1e-5;
    const std::vector<Vec2> nearDuplicate{{e, -e}, {2 + e, e}, {2 + e, 2 - e}, {2 + e, 2 - e}, {-e, 2 - e}};
    const std::vector<Vec2> cornerLessStrip{{0, 2}, {1 - 5e-5, 2}, {1 - 5e-5, 3}, {0, 3}};
    struct Case {
        const char* what;
        std::vector<std::vector<Vec2>> pieces;
        double uncovered;
        std::size_t visible;
    };
    std::vector<Case> cases{{"corner left out", squares, 1.0, 1},
                            {"near duplicate", squares, 1.0, 1},
                            {"strip left out", squares, 5e-5, 0}};
    cases[1].pieces.push_back(nearDuplicate);
    cases[2].pieces.push_back(cornerLessStrip);
    for (const Case& c : cases) {
        Region region;
        region.vertex = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
        region.contourOrder = {1, 2, 3, 4, 1};
        std::vector<std::vector<P2>> same;
        for (const auto& piece : c.pieces) {
            ConvexPolygon p;
            for (const Vec2& v : piece) {
                region.vertex.push_back(v);
                p.ring.push_back(static_cast<int>(region.vertex.size()));
            }
            p.ring.push_back(p.ring.front());
            p.count = static_cast<int>(p.ring.size());
            region.polygons.push_back(p);
            same.emplace_back();
            for (const Vec2& v : piece)
                same.back().push_back({v.x, v.y});
        }
        geometry::PolygonSets ops(kCoverGrid);
        const Coverage coverage = RegionCoverage(region, ops);
        EXPECT_NEAR(coverage.unionArea, 9 - c.uncovered, 1e-4) << c.what;
        EXPECT_NEAR(coverage.unionArea, regsplit_test::UnionAreaInclusionExclusion(same), 1e-4) << c.what;
        EXPECT_NEAR(coverage.uncovered, c.uncovered, 1e-6) << c.what;
        EXPECT_EQ(coverage.visibleParts.size(), c.visible) << c.what;
    }
}

// ---- properties of random regions ----

// A simply connected polyomino on a grid, its outline as a counter-clockwise polygon.
std::optional<std::vector<P2>> RandomPolyomino(std::mt19937& rng, int grid, int cells) {
    std::set<std::pair<int, int>> in{{grid / 2, grid / 2}};
    std::uniform_int_distribution<int> pick(0, 3);
    while (static_cast<int>(in.size()) < cells) {
        auto it = in.begin();
        std::advance(it, std::uniform_int_distribution<int>(0, static_cast<int>(in.size()) - 1)(rng));
        const int dir = pick(rng);
        const int dx[] = {1, -1, 0, 0};
        const int dy[] = {0, 0, 1, -1};
        const std::pair<int, int> c{it->first + dx[dir], it->second + dy[dir]};
        if (c.first >= 0 && c.first < grid && c.second >= 0 && c.second < grid)
            in.insert(c);
    }
    // No holes: every empty cell reaches the border.
    std::set<std::pair<int, int>> outside;
    std::vector<std::pair<int, int>> todo{{-1, -1}};
    outside.insert({-1, -1});
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        const int dx[] = {1, -1, 0, 0};
        const int dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const std::pair<int, int> n{x + dx[k], y + dy[k]};
            if (n.first < -1 || n.first > grid || n.second < -1 || n.second > grid || in.count(n) ||
                outside.count(n))
                continue;
            outside.insert(n);
            todo.push_back(n);
        }
    }
    if (static_cast<int>(in.size() + outside.size()) != (grid + 2) * (grid + 2))
        return std::nullopt;
    // Directed boundary edges of the cells, counter-clockwise; shared edges cancel.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> next;
    int edges = 0;
    for (auto [x, y] : in) {
        const std::pair<int, int> corner[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
        const std::pair<int, int> nb[4] = {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}};
        for (int k = 0; k < 4; ++k)
            if (!in.count(nb[k])) {
                next[corner[k]].push_back(corner[(k + 1) % 4]);
                ++edges;
            }
    }
    for (const auto& [p, v] : next)
        if (v.size() != 1)
            return std::nullopt; // two cells meeting at a corner only
    std::vector<std::pair<int, int>> loop{next.begin()->first};
    while (true) {
        const auto n = next[loop.back()][0];
        if (n == loop.front())
            break;
        loop.push_back(n);
    }
    if (static_cast<int>(loop.size()) != edges)
        return std::nullopt;
    std::vector<P2> poly;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const auto a = loop[(i + loop.size() - 1) % loop.size()];
        const auto b = loop[i];
        const auto c = loop[(i + 1) % loop.size()];
        if ((b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first) != 0)
            poly.push_back({static_cast<double>(b.first), static_cast<double>(b.second)});
    }
    return poly;
}

std::vector<P2> RandomStar(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> radius(0.35, 1.0);
    std::vector<double> a;
    for (int i = 0; i < n; ++i)
        a.push_back(angle(rng));
    std::sort(a.begin(), a.end());
    std::vector<P2> poly;
    for (double t : a) {
        const double r = 10 * radius(rng);
        poly.push_back(
            {std::round(100 * (20 + r * std::cos(t))) / 100, std::round(100 * (20 + r * std::sin(t))) / 100});
    }
    return poly;
}

bool SegmentsCross(const P2& a, const P2& b, const P2& c, const P2& d) {
    const auto orient = [](const P2& p, const P2& q, const P2& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

bool SimpleEnough(const std::vector<P2>& poly) {
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j)
            if (!(i == 0 && j == n - 1) &&
                SegmentsCross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n]))
                return false;
    for (std::size_t i = 0; i < n; ++i) {
        const P2& a = poly[i];
        const P2& b = poly[(i + 1) % n];
        if (std::hypot(b.x - a.x, b.y - a.y) < 0.2)
            return false;
        const P2& c = poly[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::abs(cross) < 0.05)
            return false; // nearly straight vertex
    }
    return true;
}

void CheckProperties(const std::vector<P2>& region, const std::string& what) {
    Decomposed d = Decompose(region);
    ASSERT_FALSE(d.stopped) << what << "\n" << Dump(d.listing);
    const std::vector<std::vector<P2>> pieces = KeptPieces(d.region);
    ASSERT_FALSE(pieces.empty()) << what;
    const std::vector<P2> ccwRegion = regsplit_test::Ccw(region);
    const double regionArea = regsplit_test::Area(ccwRegion);
    // The engine takes points closer than 0.005 as one vertex: pieces may differ from the
    // exact ones by slivers of that width along the contour.
    double perimeter = 0;
    for (std::size_t i = 0; i < region.size(); ++i)
        perimeter += std::hypot(region[(i + 1) % region.size()].x - region[i].x,
                                region[(i + 1) % region.size()].y - region[i].y);
    const double areaTolerance = 0.005 * perimeter;
    for (const auto& piece : pieces) {
        const double pieceArea = regsplit_test::Area(piece);
        EXPECT_GT(pieceArea, 0) << what << ": pieces run counter-clockwise";
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const P2& a = piece[i];
            const P2& b = piece[(i + 1) % piece.size()];
            const P2& c = piece[(i + 2) % piece.size()];
            EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), -1e-9)
                << what << ": piece not convex";
            // the piece side lies on the line of some contour side
            bool onLine = false;
            for (std::size_t j = 0; j < ccwRegion.size() && !onLine; ++j) {
                const P2& p = ccwRegion[j];
                const P2& q = ccwRegion[(j + 1) % ccwRegion.size()];
                const double len = std::hypot(q.x - p.x, q.y - p.y);
                const auto dist = [&](const P2& r) {
                    return std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / len;
                };
                onLine = dist(a) <= 0.005 && dist(b) <= 0.005;
            }
            EXPECT_TRUE(onLine) << what << ": piece side (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y
                                << ") on no contour line";
        }
        // inside the region: clipping the region by the piece leaves the whole piece
        const double inside = regsplit_test::Area(regsplit_test::Clip(ccwRegion, piece));
        EXPECT_NEAR(inside, pieceArea, areaTolerance) << what << ": piece leaves the region";
    }
    const double unionArea = regsplit_test::UnionAreaInclusionExclusion(pieces);
    EXPECT_NEAR(unionArea, regionArea, areaTolerance) << what << ": pieces do not cover the region\n"
                                                      << Dump(d.listing);
    EXPECT_NEAR(d.region.unionArea, unionArea, 1e-7 * std::max(1.0, regionArea)) << what;
}

// Union of the kept pieces, by inclusion and exclusion, against the region's own area.
double UncoveredArea(const Decomposed& d, const std::vector<P2>& region) {
    return regsplit_test::Area(regsplit_test::Ccw(region)) -
           regsplit_test::UnionAreaInclusionExclusion(KeptPieces(d.region));
}

struct AroundOriginCase {
    const char* name;
    std::vector<P2> contour;
    double area;
};

class RegionsAroundTheOrigin : public ::testing::TestWithParam<AroundOriginCase> {};

// Sides of one family that face each other at the same distance from the origin lie on two
// different lines: each is covered by its own pieces.
TEST_P(RegionsAroundTheOrigin, AreCoveredExactly) {
    const AroundOriginCase& c = GetParam();
    Decomposed d = Decompose(c.contour);
    ASSERT_FALSE(d.stopped) << Dump(d.listing);
    EXPECT_NEAR(regsplit_test::Area(c.contour), c.area, 1e-12);
    EXPECT_NEAR(UncoveredArea(d, c.contour), 0, 1e-6) << Dump(d.listing);
    EXPECT_NEAR(d.region.unionArea, c.area, 1e-6);
    EXPECT_LE(d.region.uncovered, 1e-6);
    char area[32];
    std::snprintf(area, sizeof area, "%12.4f", c.area);
    EXPECT_TRUE(HasLine(d.listing, std::string(" Area poligono concavo (Unione)=") + area)) << Dump(d.listing);
    EXPECT_TRUE(HasLine(d.listing, std::string(" area poligono (percorrenza contorno)=") + area));
    // A side never takes as its reference a side that faces the other way.
    for (int i = 1; i <= d.region.NS(); ++i) {
        const SideLine& own = d.region.side[static_cast<std::size_t>(i - 1)];
        const SideLine& ref = d.region.side[static_cast<std::size_t>(d.region.referenceSide[static_cast<std::size_t>(i - 1)] - 1)];
        EXPECT_GT(own.a * ref.a + own.b * ref.b, 0.5) << "side " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RegionsAroundTheOrigin,
    ::testing::Values(
        // A slot from the right, its centre line y = 0 through the origin: the slot's two long
        // sides face each other, both 0.5 from the origin. 20 x 4 less 10 x 1.
        AroundOriginCase{"slot_through_the_origin",
                         {{-10, -2}, {10, -2}, {10, -0.5}, {0, -0.5}, {0, 0.5}, {10, 0.5}, {10, 2}, {-10, 2}},
                         70},
        // A slot of 20 x 1 between two arms around the origin.
        AroundOriginCase{"slot_between_two_arms",
                         {{-10, -0.5}, {10, -0.5}, {10, 0.5}, {-10, 0.5}},
                         20},
        // A pinwheel: the square [-1, 1]^2 with four arms of 2 x 1 turning around the origin;
        // four pairs of sides face each other at equal distances from it.
        AroundOriginCase{"pinwheel_around_the_origin",
                         {{-1, -3}, {0, -3}, {0, -1}, {3, -1}, {3, 0}, {1, 0}, {1, 3}, {0, 3}, {0, 1}, {-3, 1},
                          {-3, 0}, {-1, 0}},
                         12},
        // The same pinwheel 0.3 m off the origin.
        AroundOriginCase{"pinwheel_off_the_origin",
                         {{-0.7, -3}, {0.3, -3}, {0.3, -1}, {3.3, -1}, {3.3, 0}, {1.3, 0}, {1.3, 3}, {0.3, 3},
                          {0.3, 1}, {-2.7, 1}, {-2.7, 0}, {-0.7, 0}},
                         12}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the pieces grown beside the contour leave cells inside uncovered, the search looks for
// points inside them; at 1 cm the slabs are too narrow for the scan along vertical lines, and
// the points come from the largest uncovered piece. Either way the region ends covered.
TEST(InteriorSearch, CellsLeftInsideAreCoveredAtEveryScale) {
    const std::vector<P2> shape{{2, 8}, {3, 8}, {3, 5}, {5, 5}, {5, 4},  {6, 4}, {6, 3}, {7, 3}, {7, 5},
                                {8, 5}, {8, 6}, {7, 6}, {7, 7}, {8, 7},  {8, 9}, {4, 9}, {4, 10}, {2, 10}};
    for (double scale : {0.01, 1.0, 1000.0}) {
        std::vector<P2> region;
        for (const P2& p : shape)
            region.push_back({(p.x - 5) * scale, (p.y - 6) * scale});
        Decomposed d = Decompose(region);
        ASSERT_FALSE(d.stopped) << Dump(d.listing);
        // 1E-6 m2, and at 1 km cells (1E6 m2 each) what doubles can tell apart
        EXPECT_NEAR(UncoveredArea(d, region), 0, std::max(1e-6, 1e-12 * scale * scale)) << scale << "\n"
                                                                                     << Dump(d.listing);
        int interior = 0;
        for (const std::string& l : d.listing.Lines()) {
            interior += l.rfind(" Area non coperta=", 0) == 0;
            EXPECT_EQ(l.find("senza poligoni convessi"), std::string::npos) << l;
        }
        EXPECT_GT(interior, 0) << scale;
        EXPECT_LE(d.region.uncovered, std::max(1e-6, 1e-12 * scale * scale));
    }
}

// Thousands of rectilinear regions, each placed with the middle of its grid on the origin (so
// that sides facing each other often lie at equal distances from it) and scaled from 1 cm to
// 1 km cells: the kept pieces cover the region within 1E-6 m2, as an independent union finds.
TEST(RandomRegionsAroundTheOrigin, PiecesCoverTheRegionWithinAMillionthOfASquareMetre) {
    std::mt19937 rng(25);
    const double scales[] = {0.01, 0.1, 1, 10, 100, 1000};
    int tested = 0;
    for (int attempt = 0; attempt < 4000 && tested < 2000; ++attempt) {
        const auto poly = RandomPolyomino(rng, 8, 4 + attempt % 20);
        if (!poly || poly->size() < 4)
            continue;
        const double scale = scales[attempt % 6];
        const double shift = (attempt % 3 == 0) ? 0 : 0.5 * (attempt % 3);
        std::vector<P2> placed;
        for (const P2& p : *poly)
            placed.push_back({(p.x - 4 + shift) * scale, (p.y - 4) * scale});
        ++tested;
        Decomposed d = Decompose(placed);
        ASSERT_FALSE(d.stopped) << Dump(d.listing);
        // Cells of 1 cm are 1E-4 m2: a millionth of a square metre is 1 % of a cell.
        EXPECT_NEAR(UncoveredArea(d, placed), 0, 1e-6) << "attempt " << attempt << " scale " << scale << "\n"
                                                       << Dump(d.listing);
        if (HasFailure())
            return;
    }
    EXPECT_GE(tested, 2000);
}

TEST(RandomRectilinearRegions, PiecesAreConvexInsideOnContourLinesAndCoverExactly) {
    std::mt19937 rng(20261214);
    int tested = 0;
    for (int attempt = 0; attempt < 1000 && tested < 200; ++attempt) {
        const auto poly = RandomPolyomino(rng, 8, 4 + attempt % 24);
        if (!poly || poly->size() < 4)
            continue;
        ++tested;
        CheckProperties(*poly, "polyomino " + std::to_string(attempt));
        if (HasFailure())
            return;
    }
    EXPECT_GE(tested, 150);
}

TEST(RandomGeneralRegions, PiecesAreConvexInsideOnContourLinesAndCoverExactly) {
    std::mt19937 rng(7);
    int tested = 0;
    for (int attempt = 0; attempt < 1000 && tested < 200; ++attempt) {
        const auto poly = RandomStar(rng, 5 + attempt % 12);
        if (!SimpleEnough(poly))
            continue;
        ++tested;
        CheckProperties(poly, "star " + std::to_string(attempt));
        if (HasFailure())
            return;
    }
    EXPECT_GE(tested, 150);
}

} // namespace
} // namespace orvelt::regsplit
