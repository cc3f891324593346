// Time and peak memory of the point inside a thin part (the centre of its largest inner circle)
// against the part's length over its width, 1E2 to 1E8: a straight strip along the x axis (1 km
// and 10 km long) and across the axes, and a zigzag strip of 42 corners (1 km). The peak is the
// largest amount of memory held by operator new at once during the search, above what was held
// before it.
#include "blocks/geometry/polygonsets.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::size_t g_held = 0;
std::size_t g_peak = 0;

} // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    g_held += malloc_usable_size(p);
    g_peak = std::max(g_peak, g_held);
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The memory comes from malloc in operator new above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    if (p != nullptr)
        g_held -= malloc_usable_size(p);
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace orvelt::geometry {
namespace {

// A strip of the given length and width along a line at `angle` from the x axis, counter-clockwise.
Ring Strip(double length, double width, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](double u, double v) { return Point2{100 + u * c - v * s, 200 + u * s + v * c}; };
    return {at(0, 0), at(length, 0), at(length, width), at(0, width)};
}
Ring LevelStrip(double length, double width) {
    return Strip(length, width, 0);
}
Ring SlopingStrip(double length, double width) {
    return Strip(length, width, M_PI / 6);
}

// A strip of the given width along a zigzag of 20 legs across the x axis, counter-clockwise.
Ring Zigzag(double length, double width) {
    constexpr int kLegs = 20;
    const double leg = length / kLegs;
    Ring lower, upper;
    for (int k = 0; k <= kLegs; ++k) {
        const double x = k * leg * 0.8, y = (k % 2 == 0 ? 0.0 : leg * 0.6);
        lower.push_back({x, y});
        upper.push_back({x, y + width});
    }
    Ring ring = lower;
    ring.insert(ring.end(), upper.rbegin(), upper.rend());
    return ring;
}

void InnerPoint(benchmark::State& state, Ring (*shape)(double, double), double length) {
    const double ratio = std::pow(10.0, static_cast<double>(state.range(0)));
    const PolygonWithHoles part{shape(length, length / ratio), {}};
    PolygonSets ops(1e-6);
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = g_held;
        g_peak = before;
        Point2 p;
        if (!ops.InteriorPoint(part, p, Operand::Made, 0.1)) {
            state.SkipWithError("no point inside");
            break;
        }
        benchmark::DoNotOptimize(p);
        peak = std::max(peak, g_peak - before);
    }
    state.counters["length_over_width"] = ratio;
    state.counters["peak_KB"] = static_cast<double>(peak) / 1024;
}

void BM_InnerPointLevelStrip1km(benchmark::State& state) {
    InnerPoint(state, LevelStrip, 1000);
}
void BM_InnerPointLevelStrip10km(benchmark::State& state) {
    InnerPoint(state, LevelStrip, 10000);
}
void BM_InnerPointSlopingStrip1km(benchmark::State& state) {
    InnerPoint(state, SlopingStrip, 1000);
}
void BM_InnerPointZigzag1km(benchmark::State& state) {
    InnerPoint(state, Zigzag, 1000);
}
BENCHMARK(BM_InnerPointLevelStrip1km)->DenseRange(2, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InnerPointLevelStrip10km)->DenseRange(2, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InnerPointSlopingStrip1km)->DenseRange(2, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InnerPointZigzag1km)->DenseRange(2, 8)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvelt::geometry

BENCHMARK_MAIN();
