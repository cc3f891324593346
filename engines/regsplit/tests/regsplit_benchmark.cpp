// Run time of regsplit on the largest region input its tables allow: 50 regions of one code,
// each a star-shaped region of 19 sides (19 joint planes and the face fill the 20 digits of a
// code line), every side plane through a point behind the face so that every block closes.
#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "engines/regsplit/regsplit_run.h"

#include <benchmark/benchmark.h>

#include "tests/support/temp_folder.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

namespace {

using orvelt::FormatF;
using orvelt::FormatI;

struct V3 {
    double x, y, z;
};
V3 Sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr double kPi = std::numbers::pi;
constexpr int kSides = 19;
constexpr int kRegions = 50;

// Vertical face of azimuth 0: the face point (x, y) is (-x, 0, y) in space.
V3 Face(double x, double y) {
    return {-x, 0, y};
}

std::string WriteDataSet(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> unit(0, 1);
    // One star-shaped region shape, repeated along the face; the same side directions keep the
    // joint planes common to every region.
    std::vector<std::pair<double, double>> shape;
    for (int i = 0; i < kSides; ++i) {
        const double t = 2 * kPi * (i + 0.3 * unit(rng)) / kSides;
        const double r = (i % 2 == 0 ? 4.0 : 2.2) + 0.3 * unit(rng);
        shape.emplace_back(5 + r * std::cos(t), 5 + r * std::sin(t));
    }
    const V3 apex{-5, -3, 5};
    std::vector<std::string> cvi{"Banco di prova", std::to_string(kSides), "1"};
    std::string code;
    const V3 m{-5, -0.03, 5};
    for (int i = 0; i < kSides; ++i) {
        const V3 p1 =
            Face(shape[static_cast<std::size_t>(i)].first, shape[static_cast<std::size_t>(i)].second);
        const V3 p2 = Face(shape[static_cast<std::size_t>((i + 1) % kSides)].first,
                           shape[static_cast<std::size_t>((i + 1) % kSides)].second);
        V3 n = Cross(Sub(p2, p1), Sub(apex, p1));
        if (n.z < 0)
            n = {-n.x, -n.y, -n.z};
        const double l = std::sqrt(Dot(n, n));
        n = {n.x / l, n.y / l, n.z / l};
        double az = std::atan2(n.x, n.y) * 180 / kPi;
        if (az < 0)
            az += 360;
        cvi.push_back(orvelt::FormatFixed(std::acos(n.z) * 180 / kPi, 12) + ", " +
                      orvelt::FormatFixed(az, 12));
        code += Dot(n, m) - Dot(n, p1) > 0 ? '0' : '1';
    }
    cvi.push_back("90, 0");
    cvi.push_back(code + "1");
    cvi.push_back("0");
    orvelt::WriteTextLines((dir / "B.cvi").string(), cvi);

    // Regions are side by side on the face; each a shifted copy of the shape, so each needs
    // its own points. Every region's planes are the same families, shifted with it.
    std::vector<std::string> p{std::string(" Punti intersezione tracce attive") + std::string(47, ' '),
                               FormatI(kSides, 5), std::string(kSides, '0'), FormatI(kSides, 5)};
    for (int i = 0; i < kSides; ++i)
        p.push_back(FormatI(i + 1, 5) + FormatF(shape[static_cast<std::size_t>(i)].first, 10, 4) +
                    FormatF(shape[static_cast<std::size_t>(i)].second, 10, 4));
    orvelt::WriteTextLines((dir / "B.p").string(), p);
    std::vector<std::string> mr{std::string(" Dati delle regioni massime") + std::string(53, ' '),
                                FormatI(kSides, 5), std::string(kSides, '0')};
    for (int r = 1; r <= kRegions; ++r) {
        mr.push_back(FormatI(r, 5) + FormatI(kSides + 1, 5) + FormatF(0, 10, 3) + FormatF(0, 10, 3) +
                     FormatF(0, 10, 3));
        // clockwise, as the trace-map engine writes: 1 19 18 ... 2 1
        std::vector<int> nodes{1};
        for (int i = kSides; i >= 2; --i)
            nodes.push_back(i);
        nodes.push_back(1);
        std::string line;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            line += FormatI(nodes[k], 5);
            if (k % 16 == 15) {
                mr.push_back(line);
                line.clear();
            }
        }
        if (!line.empty())
            mr.push_back(line);
        // side from node k to k+1 of the clockwise list is side (kSides - k) of the shape
        line.clear();
        for (int k = 0; k < kSides; ++k) {
            line += FormatI(kSides - k, 5);
            if (k % 16 == 15) {
                mr.push_back(line);
                line.clear();
            }
        }
        if (!line.empty())
            mr.push_back(line);
    }
    mr.push_back(std::string(" Dati delle regioni massime") + std::string(53, ' '));
    mr.push_back(FormatI(kSides, 5));
    mr.push_back(std::string(kSides, '0'));
    orvelt::WriteTextLines((dir / "B.mr").string(), mr);
    return dir.string();
}

void BM_LargestRegionInput(benchmark::State& state) {
    const orvelt::testing_support::UniqueTempFolder folder("regsplit_benchmark");
    const std::filesystem::path& dir = folder.path();
    WriteDataSet(dir);
    const orvelt::regsplit::RunFiles files{(dir / "B.cvi").string(), (dir / "B.cvo").string(),
                                           (dir / "B.cvx").string(), (dir / "B.p").string(),
                                           (dir / "B.mr").string()};
    int blocks = 0;
    for (auto _ : state) {
        const auto summary = orvelt::regsplit::RunRegionSplit(files);
        blocks = 0;
        for (const auto& r : summary.regions)
            blocks += r.formed;
        if (summary.stopped) {
            state.SkipWithError("the run stopped");
            break;
        }
    }
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_LargestRegionInput)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
