// Run time of the wire-frame construction on a large input: 50 blocks, each
// with as many edges as the 1000-segment table admits (a pentagonal pyramid: 6 faces, 10 edges,
// entered once from each of their faces = 1000 segments before the first merge). Every edge is
// cut against every face of the 49 other blocks and every face pair of two blocks is intersected.
#include <cmath>

#include <benchmark/benchmark.h>

#include "blocks/blkgeom/blkgeom_core.h"

namespace {

using namespace orvelt;
using geometry::BlockFace;
using geometry::ConvexBlock;
using geometry::Vector3;

std::vector<ConvexBlock> PyramidGrid(int sides, double spacing) {
    std::vector<ConvexBlock> blocks;
    for (int b = 0; b < 50; ++b) {
        const Vector3 at{spacing * (b % 10), spacing * (b / 10), 0.1 * (b % 3)};
        std::vector<Vector3> base;
        for (int k = 0; k < sides; ++k) {
            const double a = 2 * geometry::Pi() * k / sides + 0.1 * b;
            base.push_back({at.x + std::cos(a), at.y + std::sin(a), at.z});
        }
        const Vector3 apex{at.x + 0.1, at.y - 0.05, at.z + 1.5};
        ConvexBlock block;
        block.id = b + 1;
        std::vector<Vector3> bottom(base.rbegin(), base.rend());
        bottom.push_back(bottom.front());
        block.faces.push_back({bottom, {}});
        for (std::size_t k = 0; k < base.size(); ++k) {
            block.faces.push_back({{base[k], base[(k + 1) % base.size()], apex, base[k]}, {}});
        }
        blocks.push_back(block);
    }
    return blocks;
}

void BM_WireFrameFiftyPyramids(benchmark::State& state) {
    const auto input = PyramidGrid(5, 2.5);
    std::size_t segments = 0;
    for (auto _ : state) {
        auto blocks = input;
        segments = blkgeom::BuildWireFrame(blocks, blkgeom::FacePlaneNormal(90, 0)).size();
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_WireFrameFiftyPyramids)->Unit(benchmark::kMillisecond);

// Square pyramids overlapping their neighbours (800 edge segments before the first merge, the
// rest of the table for the sections and the intersection lines): cut points, dropped sections and
// intersection lines as well.
void BM_WireFrameFiftyOverlappingPyramids(benchmark::State& state) {
    const auto input = PyramidGrid(4, 1.5);
    std::size_t segments = 0;
    for (auto _ : state) {
        auto blocks = input;
        try {
            segments = blkgeom::BuildWireFrame(blocks, blkgeom::FacePlaneNormal(90, 0)).size();
        } catch (const std::runtime_error& error) {
            state.SkipWithError(error.what());
            break;
        }
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_WireFrameFiftyOverlappingPyramids)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
