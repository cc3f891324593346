// Run times of tracemap: the largest trace map the limits allow (700 traces of 20 families, ten
// codes, two of them drop a family, so the graph is built four times), in memory and with the
// scratch files the program uses; a map of 300 traces of 3 families whose regions split into
// some 350 convex pieces; a grid of 120 x 120 traces, whose absorption takes some 14000 cycles;
// 175 separate pieces of one region each; and a curved joint in up to 350 fine pieces, a region
// of as many nodes.
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"

#include "base/numbers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace orvelt;
using namespace orvelt::tracemap;

std::vector<std::string> LargestInput() {
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> centre(0, 300), length(25, 50), angle(0, 3.14159265358979);
    std::vector<std::string> lines{"1", "MAPPA MASSIMA", "20", "700"};
    for (int k = 0; k < 700; ++k) {
        const double cx = centre(random), cy = centre(random), l = length(random) / 2, a = angle(random);
        lines.push_back(FormatShortest(cx - l * std::cos(a)) + " " + FormatShortest(cy - l * std::sin(a)) +
                        " " + FormatShortest(cx + l * std::cos(a)) + " " +
                        FormatShortest(cy + l * std::sin(a)) + " " + FormatInteger(1 + k % 20));
    }
    lines.push_back("70 135");
    for (int f = 0; f < 20; ++f)
        lines.push_back(FormatInteger(10 + 4 * f) + " " + FormatInteger(17 * f % 360));
    for (int c = 0; c < 10; ++c) {
        std::string code;
        for (int f = 0; f < 20; ++f)
            code += static_cast<char>('0' + (random() % 2));
        if (c == 4 || c == 7)
            code[static_cast<std::size_t>(c)] = '2';
        lines.push_back(code);
    }
    lines.push_back(std::string(20, '9'));
    return lines;
}

void BM_LargestMapInMemory(benchmark::State& state) {
    const auto input = LargestInput();
    double found = 0, blocks = 0, regions = 0;
    for (auto _ : state) {
        MemoryScratch scratch;
        RunOutput out = RunTracemap(input, scratch);
        regions = 0;
        for (const std::string& line : out.listing) {
            if (line.rfind(" TROVATI ", 0) == 0 && line.find("BLOCCHI") != std::string::npos && blocks == 0)
                blocks = NumericPrefix(line.substr(9));
            if (line.find("PUNTI DI INTERSEZIONE") != std::string::npos && found == 0)
                found = NumericPrefix(line.substr(8));
            if (line.rfind(" MAX REG. N.=", 0) == 0)
                ++regions;
        }
        benchmark::DoNotOptimize(out);
    }
    // The size of the map: points found by the first build, its blocks, regions of all codes.
    state.counters["points"] = found;
    state.counters["blocks"] = blocks;
    state.counters["regions"] = regions;
}
BENCHMARK(BM_LargestMapInMemory)->Unit(benchmark::kMillisecond);

void BM_LargestMapWithScratchFiles(benchmark::State& state) {
    const auto input = LargestInput();
    for (auto _ : state) {
        FileScratch scratch = FileScratch::InTemporaryFolder();
        RunOutput out = RunTracemap(input, scratch);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LargestMapWithScratchFiles)->Unit(benchmark::kMillisecond);

std::string TraceLine(double x1, double y1, double x2, double y2, int family) {
    return FormatShortest(x1) + " " + FormatShortest(y1) + " " + FormatShortest(x2) + " " +
           FormatShortest(y2) + " " + FormatInteger(family);
}

// 300 traces of 3 families on a 30 x 15 m face, each family in its own direction, 3 to 8 m long.
// Its code gives 8 regions, which regsplit splits into some 350 convex pieces.
std::vector<std::string> ThreeFamilyInput() {
    std::mt19937 random(300);
    std::uniform_real_distribution<double> x(0, 30), y(0, 15), length(3, 8);
    const double directions[] = {0.3, 1.4, 2.4};
    std::vector<std::string> lines{"1", "TRE FAMIGLIE", "3", "300"};
    for (int k = 0; k < 300; ++k) {
        const double cx = x(random), cy = y(random), l = length(random) / 2, a = directions[k % 3];
        lines.push_back(TraceLine(cx - l * std::cos(a), cy - l * std::sin(a), cx + l * std::cos(a),
                                  cy + l * std::sin(a), 1 + k % 3));
    }
    lines.insert(lines.end(), {"90 0", "60 30", "50 150", "70 250", "100", "999"});
    return lines;
}

// The regions of a run's listing and the least number of convex pieces they split into: per
// region, its concave corners plus one (regsplit makes more).
struct RegionFigures {
    double regions = 0;
    double convexPieces = 0;
};

RegionFigures Figures(const RunOutput& out) {
    std::vector<Point> points;
    RegionFigures f;
    for (std::size_t i = 0; i < out.listing.size(); ++i) {
        const std::string& line = out.listing[i];
        if (line.rfind(" NUMERO DEI PUNTI FINALE=", 0) == 0) {
            points.clear();
            const int count = static_cast<int>(NumericPrefix(line.substr(25)));
            for (int k = 1; k <= count; ++k) {
                const std::string& p = out.listing[i + static_cast<std::size_t>(k)];
                points.push_back({NumericPrefix(p.substr(5, 15)), NumericPrefix(p.substr(20, 15))});
            }
        }
        if (line.rfind(" MAX REG. N.=", 0) != 0)
            continue;
        const int n = static_cast<int>(NumericPrefix(line.substr(29, 5)));
        std::vector<Point> ring;
        for (int k = 0; k < n - 1; ++k) {
            const std::string& row = out.listing[i + 2 + static_cast<std::size_t>(k / 16)];
            const int node =
                static_cast<int>(NumericPrefix(row.substr(static_cast<std::size_t>(k % 16) * 5, 5)));
            ring.push_back(points[static_cast<std::size_t>(node - 1)]);
        }
        // Clockwise contour: a concave corner turns counter-clockwise.
        int concave = 0;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Point& a = ring[(k + ring.size() - 1) % ring.size()];
            const Point& b = ring[k];
            const Point& c = ring[(k + 1) % ring.size()];
            const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            // Points as listed (four decimals): straight runs may bend by their rounding.
            if (turn > 1E-3 * std::hypot(b.x - a.x, b.y - a.y) * std::hypot(c.x - b.x, c.y - b.y))
                ++concave;
        }
        f.regions += 1;
        f.convexPieces += concave + 1;
    }
    return f;
}

void RunAndCount(benchmark::State& state, const std::vector<std::string>& input) {
    RegionFigures f;
    for (auto _ : state) {
        MemoryScratch scratch;
        RunOutput out = RunTracemap(input, scratch);
        f = Figures(out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["regions"] = f.regions;
    state.counters["convex_pieces"] = f.convexPieces;
}

void BM_ThreeHundredTracesThreeFamilies(benchmark::State& state) {
    RunAndCount(state, ThreeFamilyInput());
}
BENCHMARK(BM_ThreeHundredTracesThreeFamilies)->Unit(benchmark::kMillisecond);

// A 120 x 120 grid, 1 m apart: horizontal lines of family 1 (upper side kept), vertical ones of
// family 2 (+x side) and two short traces of families 3 and 4 that close one region; every other
// cell is absorbed.
void BM_GridWithOneRegion(benchmark::State& state) {
    std::vector<std::string> lines{"1", "GRIGLIA", "4", "242"};
    for (int k = 0; k < 120; ++k)
        lines.push_back(TraceLine(-0.4, k, 119.4, k, 1));
    for (int k = 0; k < 120; ++k)
        lines.push_back(TraceLine(k, -0.4, k, 119.4, 2));
    lines.push_back(TraceLine(39.73, 56.5, 45.54, 53.56, 3));
    lines.push_back(TraceLine(45.34, 53.76, 47.43, 49.73, 4));
    lines.insert(lines.end(), {"90 0", "45 0", "45 90", "45 180", "45 270", "0011", "9999"});
    RunAndCount(state, lines);
}
BENCHMARK(BM_GridWithOneRegion)->Unit(benchmark::kMillisecond);

// 175 squares apart, 700 traces: each square is a piece of the graph of its own (one region
// pass each) and one region (bottom and top keep the inside, left and right too).
void BM_SeparateSquares(benchmark::State& state) {
    std::vector<std::string> lines{"1", "QUADRATI", "4", "700"};
    for (int k = 0; k < 175; ++k) {
        const double x = 3.0 * (k % 25), y = 3.0 * (k / 25);
        lines.push_back(TraceLine(x - 0.2, y, x + 2.2, y, 1));
        lines.push_back(TraceLine(x - 0.2, y + 2, x + 2.2, y + 2, 2));
        lines.push_back(TraceLine(x, y - 0.2, x, y + 2.2, 3));
        lines.push_back(TraceLine(x + 2, y - 0.2, x + 2, y + 2.2, 4));
    }
    lines.insert(lines.end(), {"90 0", "45 0", "45 90", "45 180", "45 270", "0101", "9999"});
    RunAndCount(state, lines);
}
BENCHMARK(BM_SeparateSquares)->Unit(benchmark::kMillisecond);

// A curved joint recorded in n pieces of 0.1 m, each turned 0.005 degree from the one before,
// closing a box against three straight traces: the pieces meet end to end.
void BM_CurvedJointInFinePieces(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const double right = 0.1 * n - 1;
    std::vector<std::string> lines{"1", "GIUNTO CURVO", "4", FormatInteger(n + 3)};
    lines.push_back(TraceLine(0, -1, 0, 6, 2));
    lines.push_back(TraceLine(right, -1, right, 6, 4));
    lines.push_back(TraceLine(-1, 0, right + 1, 0, 1));
    double x = -0.53, y = 4;
    for (int k = 0; k < n; ++k) {
        const double a = k * 0.005 * 3.14159265358979 / 180;
        const double nx = x + 0.1 * std::cos(a), ny = y + 0.1 * std::sin(a);
        lines.push_back(TraceLine(x, y, nx, ny, 3));
        x = nx;
        y = ny;
    }
    lines.insert(lines.end(), {"90 0", "30 180", "90 90", "60 180", "90 270", "0111", "9999"});
    RunAndCount(state, lines);
}
BENCHMARK(BM_CurvedJointInFinePieces)->Arg(50)->Arg(100)->Arg(200)->Arg(350)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
