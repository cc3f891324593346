// The cost of one frame's projections of a large wire frame (5000 segments), in both layouts.
#include "solidview/solidview_core.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

std::vector<orvelt::solidview::Segment> FullWireFrame() {
    // End points lie at unit distance from the z axis, with z moving by 0.01 a segment. Every
    // third segment has flag -1, so both line kinds occur.
    std::vector<orvelt::solidview::Segment> segments(5000);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double a = 0.1 * double(i);
        segments[i].p1 = {std::cos(a), std::sin(a), 0.01 * double(i)};
        segments[i].p2 = {-std::sin(a), std::cos(a), -0.01 * double(i)};
        segments[i].flag = i % 3 == 0 ? -1 : 0;
    }
    return segments;
}

void FrameLinesOfALargeWireFrame(benchmark::State& state) {
    const auto segments = FullWireFrame();
    const int viewMode = static_cast<int>(state.range(0));
    double spin = 0;
    for (auto _ : state) {
        // Spin falls one step each iteration, with a fixed tilt, as in the animation. Arg 1
        // measures the four-view layout and Arg 2 the single view.
        spin -= orvelt::solidview::SpinStep();
        benchmark::DoNotOptimize(orvelt::solidview::FrameLines(segments, spin, -0.5, viewMode));
    }
}
BENCHMARK(FrameLinesOfALargeWireFrame)->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
