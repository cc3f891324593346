// The largest trace map the limits allow: 700 traces of 20 families, ten codes (two of them drop
// a family, so the graph is built four times). Records the run time, in memory and with the
// scratch files the program uses.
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

} // namespace

BENCHMARK_MAIN();
