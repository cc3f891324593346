// Run time of regsplit on the regions that tracemap finds on random trace maps: 300 traces of 3
// families (about 600 convex pieces) and 700 traces of 20 families, the most tracemap takes. The
// map files of these, and of a 70-trace map like the last, can be written for paired runs.
// The map and tracemap's files are made once; only regsplit is timed. With an argument
// `--write-map=<folder>` (or `--write-large-map=<folder>`) the 300-trace (700-trace) map's files
// B.p, B.mr and B.cvi are written there and the program ends, for comparisons with other tools.
// The reference script (scripts/regsplit-reference.py) runs on the same maps as the last two
// benchmarks; the ratio of its time to regsplit's is the speed-up.
#include "base/textfile.h"
#include "engines/regsplit/regsplit_run.h"
#include "engines/regsplit/tests/map_files.h"
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"

#include <benchmark/benchmark.h>

#include "tests/support/temp_folder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <random>
#include <sstream>

namespace {

using regsplit_test::Fixed;

constexpr double kPi = std::numbers::pi;

struct Family {
    double dip;
    double dipDirection;
};

// Trace direction on the vertical face facing north (x toward the west in space, y up).
std::pair<double, double> TraceDirection(const Family& f) {
    const double a = f.dip * kPi / 180, b = f.dipDirection * kPi / 180;
    const double n[3] = {std::sin(a) * std::sin(b), std::sin(a) * std::cos(b), std::cos(a)};
    // n x (0, 1, 0), then to face coordinates (-x, z)
    const double d[3] = {-n[2], 0, n[0]};
    const double l = std::hypot(d[0], d[2]);
    return {-d[0] / l, d[2] / l};
}

struct MapFiles {
    std::vector<std::string> points;
    std::vector<std::string> regions;
    std::vector<std::string> cvi;
};

MapFiles MakeMap(int traces, const std::vector<Family>& families, double side, double minLength,
                 double maxLength, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const int nf = static_cast<int>(families.size());
    std::vector<std::string> tri{"1", "MAPPA DI PROVA", std::to_string(nf), std::to_string(traces)};
    for (int k = 0; k < traces; ++k) {
        const int f = static_cast<int>(rng() % static_cast<unsigned>(nf));
        const auto [dx, dy] = TraceDirection(families[static_cast<std::size_t>(f)]);
        const double half = (minLength + (maxLength - minLength) * unit(rng)) / 2;
        const double cx = side * unit(rng), cy = side * unit(rng);
        tri.push_back(Fixed(cx - half * dx) + " " + Fixed(cy - half * dy) + " " + Fixed(cx + half * dx) + " " +
                      Fixed(cy + half * dy) + " " + std::to_string(f + 1));
    }
    tri.push_back("90 0");
    std::string code;
    for (const Family& f : families) {
        tri.push_back(Fixed(f.dip) + " " + Fixed(f.dipDirection));
        code += f.dip < 60 ? '0' : '1';
    }
    tri.push_back(code);
    tri.push_back("9999");
    orvelt::tracemap::MemoryScratch scratch;
    const auto out = orvelt::tracemap::RunTracemap(tri, scratch);
    return {out.points, out.regions, regsplit_test::ConvexInputLines("MAPPA DI PROVA", families, code)};
}

MapFiles Map300() {
    return MakeMap(300, {{30, 10}, {80, 100}, {65, 250}}, 60, 10, 30, 7);
}

// 700 traces of 20 families on a face 80 m wide, or a tenth of them on a face of a tenth of the
// area: as many traces to the square metre, of the same lengths, so that each crosses as many.
MapFiles MapOf20Families(int traces) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Family> families;
    for (int f = 0; f < 20; ++f)
        families.push_back({20 + 65 * unit(rng), 360 * unit(rng)});
    return MakeMap(traces, families, 80 * std::sqrt(traces / 700.0), 5, 25, 13);
}

MapFiles Map700() {
    return MapOf20Families(700);
}

MapFiles Map70() {
    return MapOf20Families(70);
}

void Write(const std::filesystem::path& dir, const MapFiles& m) {
    orvelt::WriteFileAtomic((dir / "B.p").string(), orvelt::JoinLinesCrLf(m.points));
    orvelt::WriteFileAtomic((dir / "B.mr").string(), orvelt::JoinLinesCrLf(m.regions));
    orvelt::WriteFileAtomic((dir / "B.cvi").string(), orvelt::JoinLinesCrLf(m.cvi));
}

void RunOnMap(benchmark::State& state, const MapFiles& map) {
    const orvelt::testing_support::UniqueTempFolder folder("regsplit_map_benchmark");
    const std::filesystem::path& dir = folder.path();
    Write(dir, map);
    const orvelt::regsplit::RunFiles files{(dir / "B.cvi").string(), (dir / "B.cvo").string(),
                                           (dir / "B.cvx").string(), (dir / "B.p").string(),
                                           (dir / "B.mr").string()};
    int regions = 0, pieces = 0, blocks = 0;
    for (auto _ : state) {
        const auto summary = orvelt::regsplit::RunRegionSplit(files);
        regions = static_cast<int>(summary.regions.size());
        pieces = blocks = 0;
        for (const auto& r : summary.regions) {
            pieces += r.expected;
            blocks += r.formed;
        }
        if (summary.stopped) {
            state.SkipWithError("the run stopped");
            break;
        }
    }
    state.counters["regions"] = regions;
    state.counters["pieces"] = pieces;
    state.counters["blocks"] = blocks;
}

void BM_Map300Traces3Families(benchmark::State& state) {
    static const MapFiles map = Map300();
    RunOnMap(state, map);
}
BENCHMARK(BM_Map300Traces3Families)->Unit(benchmark::kMillisecond);

void BM_Map700Traces20Families(benchmark::State& state) {
    static const MapFiles map = Map700();
    RunOnMap(state, map);
}
BENCHMARK(BM_Map700Traces20Families)->Unit(benchmark::kMillisecond);

// The same maps through scripts/regsplit-reference.py (a general-purpose polygon library doing
// the same kind of work), timed by the script itself: regsplit's time against it is the ratio.
void RunReference(benchmark::State& state, const MapFiles& map) {
    const orvelt::testing_support::UniqueTempFolder folder("regsplit_reference_benchmark");
    const std::filesystem::path& dir = folder.path();
    Write(dir, map);
    const std::string out = (dir / "reference.txt").string();
    const std::string command = "/usr/bin/python3 " + std::string(ORVELT_SOURCE_DIR) + "/scripts/regsplit-reference.py " +
                                dir.string() + " > " + out + " 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the reference script did not run (needs python3-shapely)");
            break;
        }
        std::string text;
        orvelt::ReadFileBytes(out, text);
        // "<regions> regions, <pieces> convex pieces, <seconds> s"
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        long regions = 0, pieces = 0;
        std::string word;
        double seconds = 0;
        in >> regions >> word >> pieces >> word >> word >> seconds;
        if (!in || regions == 0) {
            state.SkipWithError("the reference script read no region");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["regions"] = static_cast<double>(regions);
        state.counters["pieces"] = static_cast<double>(pieces);
    }
}

void BM_Reference300Traces3Families(benchmark::State& state) {
    static const MapFiles map = Map300();
    RunReference(state, map);
}
BENCHMARK(BM_Reference300Traces3Families)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Reference700Traces20Families(benchmark::State& state) {
    static const MapFiles map = Map700();
    RunReference(state, map);
}
BENCHMARK(BM_Reference700Traces20Families)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const auto& [option, map] : {std::pair{"--write-small-map=", &Map70}, std::pair{"--write-map=", &Map300},
                                          std::pair{"--write-large-map=", &Map700}}) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0) {
                const std::filesystem::path dir(argv[i] + length);
                std::filesystem::create_directories(dir);
                Write(dir, map());
                return 0;
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
