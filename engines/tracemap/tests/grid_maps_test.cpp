// Trace maps on grids, whose blocks are known in closed form: the grid's cells. The maximum
// regions are checked against what is computed here from the cells alone: the absorption spread
// cell by cell from the outside, and the regions as the groups of cells it leaves; or, for a
// grid notched by two short traces, the quadrilateral they close with two grid lines.
#include "engines/tracemap/tests/test_support.h"

#include "base/fixedcol.h"
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <queue>
#include <random>

namespace orvelt::tracemap {
namespace {

struct P {
    double x = 0, y = 0;
};

// A grid on a vertical face (the map code is the code as read): horizontal lines at `ys`, vertical
// lines at `xs`, each with its family; every line runs a little past the outermost lines across
// it, so that it crosses all of them. `extra` holds further traces.
struct Grid {
    std::vector<double> xs, ys;
    std::vector<int> xFamily, yFamily;
    std::vector<Trace> extra;
    int nfam = 0;

    std::vector<Trace> Traces() const {
        const double margin = 0.4 * std::min(xs[1] - xs[0], ys[1] - ys[0]);
        std::vector<Trace> t;
        for (std::size_t j = 0; j < ys.size(); ++j)
            t.push_back({xs.front() - margin, ys[j], xs.back() + margin, ys[j], yFamily[j]});
        for (std::size_t i = 0; i < xs.size(); ++i)
            t.push_back({xs[i], ys.front() - margin, xs[i], ys.back() + margin, xFamily[i]});
        t.insert(t.end(), extra.begin(), extra.end());
        return t;
    }

    std::vector<std::string> Input(const std::vector<std::string>& codes) const {
        const auto traces = Traces();
        std::vector<std::string> lines{"1", "GRIGLIA", std::to_string(nfam), std::to_string(traces.size())};
        for (const Trace& t : traces)
            lines.push_back(FormatShortest(t.x1) + " " + FormatShortest(t.y1) + " " + FormatShortest(t.x2) +
                            " " + FormatShortest(t.y2) + " " + std::to_string(t.iplan));
        lines.push_back("90 0");
        for (int f = 0; f < nfam; ++f)
            lines.push_back("45 " + std::to_string(20 * f));
        lines.insert(lines.end(), codes.begin(), codes.end());
        lines.push_back(std::string(static_cast<std::size_t>(nfam), '9'));
        return lines;
    }
};

std::vector<double> Evenly(int count, double spacing) {
    std::vector<double> v;
    for (int k = 0; k < count; ++k)
        v.push_back(k * spacing);
    return v;
}

bool Inside(const std::vector<P>& poly, P p) {
    bool in = false;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const P& a = poly[k];
        const P& b = poly[(k + 1) % poly.size()];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

std::vector<P> RingPoints(const MaxRegion& region, const std::vector<Point>& points) {
    std::vector<P> ring;
    for (std::size_t k = 0; k + 1 < region.ring.size(); ++k) {
        const Point& q = points[static_cast<std::size_t>(region.ring[k] - 1)];
        ring.push_back({q.x, q.y});
    }
    return ring;
}

// ---- a grid notched by two short traces ---------------------------------------------------

// The quadrilateral A B C D of a notch at grid corner (i0, j0), in units of the grid spacing: A
// the corner, B on the horizontal line j0, D on the vertical line i0, C where the two short
// traces cross. Family 3 runs from D to C, family 4 from C to B, each a little past its ends (never
// as far as the next grid line); code digit 1 keeps their lower side, so the notch closes the
// region A B C D above line j0 and to the right of line i0.
struct Notch {
    int i0 = 0, j0 = 0;
    std::array<P, 4> Corners(double s) const {
        const double x = i0 * s, y = j0 * s;
        return {P{x, y}, P{x + 7.29 * s, y}, P{x + 5.41 * s, y + 3.63 * s}, P{x, y + 6.37 * s}};
    }
    std::vector<Trace> Traces(double s) const {
        const auto c = Corners(s);
        auto stretch = [](P from, P to, double before, double after, int family) {
            const double dx = to.x - from.x, dy = to.y - from.y, l = std::hypot(dx, dy);
            return Trace{from.x - before * dx / l, from.y - before * dy / l, to.x + after * dx / l,
                         to.y + after * dy / l, family};
        };
        return {stretch(c[3], c[2], 0.3 * s, 0.15 * s, 3), stretch(c[2], c[1], 0.15 * s, 0.3 * s, 4)};
    }
    // The intersection points on the quadrilateral's boundary: its corners and every grid line
    // crossing a side between them (the numbers in units of the spacing avoid grid nodes).
    static int BoundaryPoints() {
        // Grid lines strictly between two coordinates of a side (in units of the spacing).
        auto between = [](double a, double b) {
            int count = 0;
            for (int k = -1; k <= 10; ++k)
                count += std::min(a, b) < k && k < std::max(a, b);
            return count;
        };
        // A B along line j0 is crossed by vertical lines; B C and C D by vertical and horizontal
        // lines; D A along line i0 by horizontal lines.
        return 4 + between(0, 7.29) + between(5.41, 7.29) + between(0, 3.63) + between(0, 5.41) +
               between(3.63, 6.37) + between(0, 6.37);
    }
    // Blocks a notch adds to the grid's cells: its 15 crossings of grid lines split 15 edges,
    // its corner C is one more point, and the two traces add 9 + 6 edges between their points:
    // 30 edges and 16 points more, so 14 faces more (Euler).
    static constexpr int kExtraBlocks = 14;
};

struct NotchedCase {
    const char* name;
    int lines;
    double spacing;
    std::vector<Notch> notches;
};

class NotchedGrid : public ::testing::TestWithParam<NotchedCase> {};

// Family 1 horizontal (upper side), family 2 vertical (+x side): every cell lies below the
// horizontal line above it, so the whole grid is absorbed but the notches.
TEST_P(NotchedGrid, EveryNotchIsARegion) {
    const NotchedCase& c = GetParam();
    Grid grid;
    grid.nfam = 4;
    grid.xs = grid.ys = Evenly(c.lines, c.spacing);
    grid.xFamily.assign(grid.xs.size(), 2);
    grid.yFamily.assign(grid.ys.size(), 1);
    for (const Notch& n : c.notches)
        for (const Trace& t : n.Traces(c.spacing))
            grid.extra.push_back(t);

    RunDetails details;
    MemoryScratch scratch;
    const RunOutput out = RunTracemap(grid.Input({"0011"}), scratch, &details);
    EXPECT_TRUE(out.console.empty()) << out.console.front();
    ASSERT_EQ(out.listing.back(), " CORRISPONDENTE AL MAPCOD=  0011");
    // The cells, the pieces the notches cut, the outer ring.
    const int blockCount =
        (c.lines - 1) * (c.lines - 1) + Notch::kExtraBlocks * static_cast<int>(c.notches.size()) + 1;
    const std::string blocks = " TROVATI " + FormatI(blockCount, 5) + " BLOCCHI";
    EXPECT_NE(std::find(out.listing.begin(), out.listing.end(), blocks), out.listing.end()) << blocks;
    ASSERT_EQ(details.regionsPerCode.size(), 1u);
    const auto& regions = details.regionsPerCode[0];
    ASSERT_EQ(regions.size(), c.notches.size());

    double largest = 0;
    for (const Notch& n : c.notches) {
        const auto corners = n.Corners(c.spacing);
        const std::vector<P> quad(corners.begin(), corners.end());
        const double area = testing::ShoelaceArea(quad);
        largest = std::max(largest, area);
        // The region whose ring holds the notch's corner A.
        const MaxRegion* found = nullptr;
        for (const MaxRegion& r : regions)
            for (const P& q : RingPoints(r, details.points))
                if (std::hypot(q.x - quad[0].x, q.y - quad[0].y) < 1E-9)
                    found = &r;
        ASSERT_NE(found, nullptr) << "notch at " << n.i0 << "," << n.j0;
        const auto ring = RingPoints(*found, details.points);
        EXPECT_NEAR(found->measure.area, area, 1E-9 * area);
        EXPECT_EQ(static_cast<int>(ring.size()), Notch::BoundaryPoints());
        for (const P& q : ring) {
            double d = 1E9;
            for (std::size_t k = 0; k < 4; ++k)
                d = std::min(d, testing::DistanceToSegment(q, quad[k], quad[(k + 1) % 4]));
            EXPECT_LT(d, 1E-9 * c.spacing * c.lines);
        }
        for (const P& corner : quad) {
            bool present = false;
            for (const P& q : ring)
                present = present || std::hypot(q.x - corner.x, q.y - corner.y) < 1E-9 * c.spacing * c.lines;
            EXPECT_TRUE(present);
        }
        // Sides: families 1 and 2 along the grid lines, 3 and 4 along the short traces.
        std::vector<int> families = found->sides;
        std::sort(families.begin(), families.end());
        families.erase(std::unique(families.begin(), families.end()), families.end());
        EXPECT_EQ(families, (std::vector<int>{1, 2, 3, 4}));
    }
    const std::string areaMax = out.listing[out.listing.size() - 2];
    EXPECT_NEAR(NumericPrefix(areaMax.substr(areaMax.find("CODICI") + 6)), largest, 1E-6 * largest);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, NotchedGrid,
    ::testing::Values(
        // 242 traces of 4 families: 14163 blocks, far more absorption cycles than a fixed 10000.
        NotchedCase{"grid_120_lines_of_1_m", 120, 1.0, {Notch{40, 50}}},
        NotchedCase{"grid_100_lines_of_1_m", 100, 1.0, {Notch{10, 80}}},
        // 604 traces, 89401 cells at 0.4 m; four notches, one at the far corner of the grid.
        NotchedCase{"grid_300_lines_of_0_4_m",
                    300,
                    0.4,
                    {Notch{5, 5}, Notch{150, 20}, Notch{60, 200}, Notch{290, 291}}},
        // 1 cm and 1 km cells.
        NotchedCase{"grid_60_lines_of_1_cm", 60, 0.01, {Notch{20, 30}}},
        NotchedCase{"grid_20_lines_of_1_km", 20, 1000.0, {Notch{3, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- random grids against the absorption computed on their cells ----------------------------

// The regions of one code on a grid: cells (i, j) between consecutive active lines, absorbed from
// the outside across every side whose line keeps the other side; the regions are the groups of
// cells left, joined across their sides. Each region as its sorted cell list.
using CellSet = std::vector<std::pair<int, int>>;

std::vector<CellSet> CellRegions(const std::vector<int>& xDigit, const std::vector<int>& yDigit) {
    const int nx = static_cast<int>(xDigit.size()) - 1, ny = static_cast<int>(yDigit.size()) - 1;
    if (nx < 1 || ny < 1)
        return {};
    // Is cell (i, j) on the kept side of its left / right / bottom / top line? Digit 0 keeps the
    // upper side of a horizontal line and the +x side of a vertical one, digit 1 the others.
    auto keptLeft = [&](int i) { return xDigit[static_cast<std::size_t>(i)] == 0; };
    auto keptRight = [&](int i) { return xDigit[static_cast<std::size_t>(i + 1)] == 1; };
    auto keptBottom = [&](int j) { return yDigit[static_cast<std::size_t>(j)] == 0; };
    auto keptTop = [&](int j) { return yDigit[static_cast<std::size_t>(j + 1)] == 1; };
    std::vector<std::vector<bool>> absorbed(static_cast<std::size_t>(nx),
                                            std::vector<bool>(static_cast<std::size_t>(ny)));
    std::queue<std::pair<int, int>> queue;
    auto absorb = [&](int i, int j) {
        if (!absorbed[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) {
            absorbed[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = true;
            queue.push({i, j});
        }
    };
    for (int i = 0; i < nx; ++i) {
        if (!keptBottom(0))
            absorb(i, 0);
        if (!keptTop(ny - 1))
            absorb(i, ny - 1);
    }
    for (int j = 0; j < ny; ++j) {
        if (!keptLeft(0))
            absorb(0, j);
        if (!keptRight(nx - 1))
            absorb(nx - 1, j);
    }
    while (!queue.empty()) {
        const auto [i, j] = queue.front();
        queue.pop();
        if (i > 0 && !keptRight(i - 1))
            absorb(i - 1, j);
        if (i + 1 < nx && !keptLeft(i + 1))
            absorb(i + 1, j);
        if (j > 0 && !keptTop(j - 1))
            absorb(i, j - 1);
        if (j + 1 < ny && !keptBottom(j + 1))
            absorb(i, j + 1);
    }
    std::vector<std::vector<int>> group(static_cast<std::size_t>(nx),
                                        std::vector<int>(static_cast<std::size_t>(ny), -1));
    std::vector<CellSet> regions;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            if (absorbed[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] ||
                group[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] >= 0)
                continue;
            CellSet cells;
            std::vector<std::pair<int, int>> stack{{i, j}};
            group[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                static_cast<int>(regions.size());
            while (!stack.empty()) {
                const auto [a, b] = stack.back();
                stack.pop_back();
                cells.push_back({a, b});
                const std::pair<int, int> next[] = {{a - 1, b}, {a + 1, b}, {a, b - 1}, {a, b + 1}};
                for (const auto& [c, d] : next)
                    if (c >= 0 && c < nx && d >= 0 && d < ny &&
                        !absorbed[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] &&
                        group[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] < 0) {
                        group[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] =
                            static_cast<int>(regions.size());
                        stack.push_back({c, d});
                    }
            }
            std::sort(cells.begin(), cells.end());
            regions.push_back(std::move(cells));
        }
    std::sort(regions.begin(), regions.end());
    return regions;
}

struct RandomGrid {
    Grid grid;
    std::vector<std::string> codes;
};

// Families 1 to 3 horizontal, 4 to 6 vertical; lines unevenly spaced at a scale from 1 cm to
// 100 m; codes of digits 0, 1 and now and then 2 (the family takes no part).
RandomGrid MakeRandomGrid(std::mt19937& random, int maxLines) {
    RandomGrid g;
    g.grid.nfam = 6;
    const double scales[] = {0.01, 0.3, 1.0, 7.0, 100.0};
    const double unit = scales[random() % 5];
    std::uniform_real_distribution<double> gap(0.5, 1.5);
    const int nx = 2 + static_cast<int>(random() % static_cast<unsigned>(maxLines - 1));
    const int ny = 2 + static_cast<int>(random() % static_cast<unsigned>(maxLines - 1));
    double at = 0;
    for (int i = 0; i < nx; ++i, at += unit * gap(random)) {
        g.grid.xs.push_back(at);
        g.grid.xFamily.push_back(4 + static_cast<int>(random() % 3));
    }
    at = 0;
    for (int j = 0; j < ny; ++j, at += unit * gap(random)) {
        g.grid.ys.push_back(at);
        g.grid.yFamily.push_back(1 + static_cast<int>(random() % 3));
    }
    for (int c = 0; c < 4; ++c) {
        std::string code;
        for (int f = 0; f < 6; ++f)
            code += random() % 8 == 0 ? '2' : static_cast<char>('0' + random() % 2);
        g.codes.push_back(code);
    }
    return g;
}

void CheckCodeRegions(const Grid& grid, const std::string& code, const std::vector<MaxRegion>& regions,
                      const std::vector<Point>& points, const std::string& where) {
    auto digit = [&](int family) { return code[static_cast<std::size_t>(family - 1)] - '0'; };
    std::vector<double> xs, ys;
    std::vector<int> xDigit, yDigit;
    for (std::size_t i = 0; i < grid.xs.size(); ++i)
        if (digit(grid.xFamily[i]) != 2) {
            xs.push_back(grid.xs[i]);
            xDigit.push_back(digit(grid.xFamily[i]));
        }
    for (std::size_t j = 0; j < grid.ys.size(); ++j)
        if (digit(grid.yFamily[j]) != 2) {
            ys.push_back(grid.ys[j]);
            yDigit.push_back(digit(grid.yFamily[j]));
        }
    if (xs.size() < 2 || ys.size() < 2) {
        EXPECT_TRUE(regions.empty()) << where;
        return;
    }
    const auto expected = CellRegions(xDigit, yDigit);
    std::vector<CellSet> got;
    for (const MaxRegion& r : regions) {
        const auto ring = RingPoints(r, points);
        CellSet cells;
        double area = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (std::size_t j = 0; j + 1 < ys.size(); ++j)
                if (Inside(ring, {(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2})) {
                    cells.push_back({static_cast<int>(i), static_cast<int>(j)});
                    area += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
                }
        EXPECT_NEAR(r.measure.area, area, 1E-9 * area) << where;
        std::sort(cells.begin(), cells.end());
        got.push_back(std::move(cells));
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << where;
}

TEST(GridMaps, RandomGridsGiveTheRegionsOfTheirCells) {
    std::mt19937 random(2512);
    int regionsChecked = 0;
    for (int map = 0; map < 400; ++map) {
        const RandomGrid g = MakeRandomGrid(random, 14);
        RunDetails details;
        MemoryScratch scratch;
        const RunOutput out = RunTracemap(g.grid.Input(g.codes), scratch, &details);
        ASSERT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=", 0), 0u) << "map " << map;
        EXPECT_TRUE(out.console.empty()) << "map " << map;
        ASSERT_EQ(details.regionsPerCode.size(), g.codes.size());
        for (std::size_t c = 0; c < g.codes.size(); ++c) {
            CheckCodeRegions(g.grid, g.codes[c], details.regionsPerCode[c], details.pointsPerCode[c],
                             "map " + std::to_string(map) + " code " + g.codes[c]);
            regionsChecked += static_cast<int>(details.regionsPerCode[c].size());
        }
    }
    EXPECT_GT(regionsChecked, 300);
}

// One 120 x 120 grid of six families: many regions in one pass, each traced and written.
TEST(GridMaps, LargeRandomGridGivesTheRegionsOfItsCells) {
    std::mt19937 random(120);
    Grid grid;
    grid.nfam = 6;
    grid.xs = grid.ys = Evenly(120, 0.5);
    for (int k = 0; k < 120; ++k) {
        grid.xFamily.push_back(4 + static_cast<int>(random() % 3));
        grid.yFamily.push_back(1 + static_cast<int>(random() % 3));
    }
    for (const std::string code : {"010101", "011001", "100110"}) {
        RunDetails details;
        MemoryScratch scratch;
        const RunOutput out = RunTracemap(grid.Input({code}), scratch, &details);
        ASSERT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=", 0), 0u);
        ASSERT_EQ(details.regionsPerCode.size(), 1u);
        CheckCodeRegions(grid, code, details.regionsPerCode[0], details.points, "code " + code);
    }
}

} // namespace
} // namespace orvelt::tracemap
