// blkgeom and blksafe on many copies of one block (fixtures/many_blocks: a tetrahedron with a face
// on the excavation face): copies 10 m apart along the face, 500 to 10,000 of them, and copies on
// top of each other, 10 to 2000. Each program's whole run is timed and shown per block: it stays
// about the same whatever the number of blocks when the cost grows with the blocks, not their square.
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/blksafe.h"
#include "tests/support/temp_folder.h"

#include "base/fixedcol.h"
#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Identity(std::string_view text) {
    return std::string(text);
}

const fs::path kFixture = fs::path(ORVELT_SOURCE_DIR) / "blocks/blksafe/tests/fixtures/many_blocks";

// The records of the fixture's one block: its face count, then vertex counts and corners.
std::vector<std::vector<double>> BlockRecords() {
    std::string text;
    orvelt::ReadFileBytes((kFixture / "many_blocks.cvx").string(), text);
    std::vector<std::vector<double>> records;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::vector<double> numbers;
        std::size_t i = at;
        while (i < end) {
            const std::size_t begin = text.find_first_not_of(" \r", i);
            if (begin == std::string::npos || begin >= end) {
                break;
            }
            std::size_t stop = text.find_first_of(" \r", begin);
            stop = stop == std::string::npos || stop > end ? end : stop;
            numbers.push_back(
                orvelt::ParseNumber(std::string_view(text).substr(begin, stop - begin)).value_or(0.0));
            i = stop;
        }
        if (!numbers.empty()) {
            records.push_back(std::move(numbers));
        }
        at = end + 1;
    }
    // Without the block count and the end record.
    return {records.begin() + 1, records.end() - 1};
}

// A data-set folder whose B.cvx holds `count` copies of the block, each `step` metres along x
// from the one before (0: all in one place).
struct CopiesFolder {
    orvelt::testing_support::UniqueTempFolder folder{"many-blocks-bench"};
    CopiesFolder(int count, double step) {
        const fs::path& dir = folder.path();
        for (const char* extension : {".FAM", ".PAR", ".RJP", ".tit"}) {
            fs::copy_file(kFixture / (std::string("many_blocks") + extension),
                          dir / (std::string("B") + extension));
        }
        const std::vector<std::vector<double>> block = BlockRecords();
        std::vector<std::string> lines{orvelt::FormatI(count, 5)};
        for (int i = 0; i < count; ++i) {
            for (const std::vector<double>& r : block) {
                if (r.size() == 3) {
                    lines.push_back(orvelt::FormatF(r[0] + step * i, 15, 8) + orvelt::FormatF(r[1], 15, 8) +
                                    orvelt::FormatF(r[2], 15, 8));
                } else {
                    lines.push_back(orvelt::FormatI(static_cast<long long>(r[0]), 5));
                }
            }
        }
        lines.push_back(orvelt::FormatI(-1000000, 10) + orvelt::FormatI(count, 10) +
                        orvelt::FormatI(count, 10));
        orvelt::WriteFileAtomic((dir / "B.cvx").string(), orvelt::JoinLinesCrLf(lines));
        orvelt::WriteRunRequest(orvelt::MakeRunRequest((dir / "B").string(), 0), dir.string());
    }
};

void RunBoth(benchmark::State& state, double step) {
    using Clock = std::chrono::steady_clock;
    const int count = static_cast<int>(state.range(0));
    const CopiesFolder data(count, step);
    const std::string dir = data.folder.path().string();
    double geom = 0, safe = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool wire = orvelt::blkgeom::RunBlkgeom(dir).ok;
        const auto t1 = Clock::now();
        const bool report = wire && orvelt::blksafe::RunBlksafe(dir, Identity).ok;
        const auto t2 = Clock::now();
        if (!report) {
            state.SkipWithError("blkgeom or blksafe failed");
            return;
        }
        geom += std::chrono::duration<double, std::milli>(t1 - t0).count();
        safe += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    // Each program's time per block, in milliseconds.
    const double per = 1.0 / static_cast<double>(count);
    state.counters["blocks"] = count;
    state.counters["blkgeom_ms_per_block"] =
        benchmark::Counter(geom * per, benchmark::Counter::kAvgIterations);
    state.counters["blksafe_ms_per_block"] =
        benchmark::Counter(safe * per, benchmark::Counter::kAvgIterations);
}

void BM_CopiesApart(benchmark::State& state) {
    RunBoth(state, 10.0);
}
BENCHMARK(BM_CopiesApart)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_CopiesInOnePlace(benchmark::State& state) {
    RunBoth(state, 0.0);
}
BENCHMARK(BM_CopiesInOnePlace)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
