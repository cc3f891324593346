// blkgeom and blksafe on the largest union of the generated slopes (the convex blocks of one wall
// that overlap into one block) and on a map of 700 traces of 20 families; the convex blocks come
// from tracemap and regsplit once, the two programs' whole runs are timed.
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/blksafe.h"
#include "blocks/blksafe/tests/chain_datasets.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

using namespace chain_data;

std::string Identity(std::string_view text) {
    return std::string(text);
}

// A data-set folder holding the convex blocks of the code that forms the most of them.
struct BlockFolder {
    std::unique_ptr<orvelt::testing_support::UniqueTempFolder> folder;
    std::size_t blocks = 0;
    std::size_t traces = 0;
};

BlockFolder MostBlocks(const DataSetPlan& plan, std::size_t tries) {
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    BlockFolder best;
    auto codes = plan.families.size() > 10 ? RemovableCodesOfDirections(plan, 4000, random) : RemovableCodes(plan);
    if (codes.size() > tries)
        codes.resize(tries);
    for (const auto& [code, sliding] : codes) {
        auto folder = std::make_unique<orvelt::testing_support::UniqueTempFolder>("blksafe-bench");
        if (!PrepareConvexBlocks(folder->path(), plan, traces, code) ||
            !WriteBlockInputs(folder->path(), plan, code, sliding, 2.6, 1.0))
            continue;
        std::size_t count = 0;
        try {
            count = orvelt::blkgeom::ReadConvexBlocks((folder->path() / "B.cvx").string()).size();
        } catch (const std::exception&) {
            continue;
        }
        if (count > best.blocks) {
            best.folder = std::move(folder);
            best.blocks = count;
            best.traces = traces.size();
        }
    }
    if (!best.folder)
        throw std::runtime_error("no code forms a block");
    return best;
}

void RunBoth(benchmark::State& state, const BlockFolder& data) {
    using Clock = std::chrono::steady_clock;
    double geom = 0, safe = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool wire = orvelt::blkgeom::RunBlkgeom(data.folder->path().string()).ok;
        const auto t1 = Clock::now();
        const bool report = wire && orvelt::blksafe::RunBlksafe(data.folder->path().string(), Identity).ok;
        const auto t2 = Clock::now();
        if (!report) {
            state.SkipWithError("blkgeom or blksafe failed");
            return;
        }
        geom += std::chrono::duration<double, std::milli>(t1 - t0).count();
        safe += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    // Each program's share of an iteration, in milliseconds.
    state.counters["blkgeom_ms"] = benchmark::Counter(geom, benchmark::Counter::kAvgIterations);
    state.counters["blksafe_ms"] = benchmark::Counter(safe, benchmark::Counter::kAvgIterations);
    state.counters["convex_blocks"] = static_cast<double>(data.blocks);
    state.counters["traces"] = static_cast<double>(data.traces);
}

void BM_BlkgeomBlksafe_LargestUnion(benchmark::State& state) {
    // The vertical wall of four families whose one code gives a union of more than fifty blocks.
    static const BlockFolder data = MostBlocks(DataSets()[1], 16);
    RunBoth(state, data);
}
BENCHMARK(BM_BlkgeomBlksafe_LargestUnion)->Unit(benchmark::kMillisecond);

void BM_BlkgeomBlksafe_700Traces20Families(benchmark::State& state) {
    static const BlockFolder data = [] {
        DataSetPlan plan{70, 160, 60, 25, {}, 700, 20};
        std::mt19937 random(20);
        std::uniform_real_distribution<double> u(0, 1);
        for (int f = 0; f < 20; ++f)
            plan.families.push_back({20 + 65 * u(random), 18.0 * f + 9 * u(random), 30 + 5 * u(random), 0.5 * u(random)});
        return MostBlocks(plan, 12);
    }();
    RunBoth(state, data);
}
BENCHMARK(BM_BlkgeomBlksafe_700Traces20Families)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
