// Recording and redrawing a plot of 200,000 segments: into the record alone, and on the plot window.
#include "platform/screen.h"
#include "plot/plotter.h"
#include "plot/plotwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace orvelt::plot {
namespace {

// Each of the 200,000 iterations makes one pen-up move and one drawn stroke, so each iteration
// counts as one item in SetItemsProcessed.
constexpr int kSegments = 200000;

const std::string kPens = std::string(ORVELT_SOURCE_DIR) + "/plot/tests/pens_no_margins.CFG";

// A sink that draws nothing: the cost of the record alone.
class NullSink : public PlotSink {
public:
    // Counts the lines the plotter hands to the sink during recording or redraw.
    long lines = 0;
    void LoadWindow() override {}
    SurfaceSize LayOutSurface() override { return {1022, 701}; }
    void ShowView(const SurfaceView&) override {}
    void PageSize(double& width, double& height) override {
        width = 19;
        height = 27.7;
    }
    void ClearSurface() override {}
    void SetLineWidth(int) override {}
    void DrawLine(double, double, double, double, RgbColour) override { ++lines; }
    void DrawSheetOutline(double, double, RgbColour) override {}
    void DrawText(const ScreenTextRequest&) override {}
    void PlotEnded() override {}
    void SetBusy(bool) override {}
    void ReportFailure(const PlotFailure& failure) override {
        std::fprintf(stderr, "%s %s\n", failure.text.c_str(), failure.detail.c_str());
        std::abort();
    }
};

// 200,000 short strokes in four pens over a 25 x 19 cm page: radial rays of many small circles.
void DrawLargePlot(Plotter& plotter) {
    plotter.PlotOpen(0, 0, 25, 19, 0);
    for (int i = 0; i < kSegments; ++i) {
        // The pen changes at i = 0, 50000, 100000 and 150000, giving pens 2, 3, 4 and 5.
        if (i % 50000 == 0) {
            plotter.NewPen(2 + i / 50000);
        }
        // cx runs over 400 columns from 1 to 1 + 399 * 0.0575 = 23.9425, and cy moves up a row
        // every 400 segments, so the last of the 500 rows sits at 1 + 499 * 0.034 = 17.966.
        const double cx = 1 + (i % 400) * 0.0575, cy = 1 + (i / 400) * 0.034;
        const double a = i * 0.7;
        // Code 3 moves without drawing, then code 2 draws a 0.3-long stroke; its direction turns
        // by 0.7 radians from one segment to the next.
        plotter.Plot(cx, cy, 3);
        plotter.Plot(cx + 0.3 * std::cos(a), cy + 0.3 * std::sin(a), 2);
    }
    plotter.Plot(0, 0, 999);
}

// Each iteration builds a new sink and plotter, so the time covers recording from empty;
// SpillCount goes through DoNotOptimize so the recording cannot be dropped.
void BM_RecordLargePlot(benchmark::State& state) {
    for (auto _ : state) {
        NullSink sink;
        Plotter plotter(sink);
        plotter.SetPenTablePath(kPens);
        DrawLargePlot(plotter);
        benchmark::DoNotOptimize(plotter.SpillCount());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_RecordLargePlot)->Unit(benchmark::kMillisecond);

// The plot is recorded once, before timing; only PlotRedrawAll, the replay into the sink, is
// timed.
void BM_ReplayLargePlot(benchmark::State& state) {
    NullSink sink;
    Plotter plotter(sink);
    plotter.SetPenTablePath(kPens);
    DrawLargePlot(plotter);
    for (auto _ : state) {
        plotter.PlotRedrawAll();
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ReplayLargePlot)->Unit(benchmark::kMillisecond);

// Each iteration opens a new PlotHost, records into it and closes it, so the window's setup and
// drawing are inside the time.
void BM_DrawLargePlotInWindow(benchmark::State& state) {
    for (auto _ : state) {
        PlotHost host;
        host.plotter().SetPenTablePath(kPens);
        DrawLargePlot(host.plotter());
        benchmark::DoNotOptimize(host.SurfaceImage().width());
        host.Close();
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_DrawLargePlotInWindow)->Unit(benchmark::kMillisecond);

// What a click on the whole-plot button costs: the window's redraw of the finished plot.
void BM_RedrawLargePlotInWindow(benchmark::State& state) {
    // The plot is recorded once, before the timed loop.
    PlotHost host;
    host.plotter().SetPenTablePath(kPens);
    DrawLargePlot(host.plotter());
    for (auto _ : state) {
        host.plotter().PlotRedrawAll();
        benchmark::DoNotOptimize(host.SurfaceImage().width());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
    // The window is closed only after the loop, so it stays open through every timed redraw.
    host.Close();
}
BENCHMARK(BM_RedrawLargePlotInWindow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvelt::plot

int main(int argc, char** argv) {
    // With no platform chosen, Qt's offscreen platform is set before QApplication is built, so the
    // benchmarks run without a display; a value already set is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    // Fixed screen metrics are installed before any benchmark opens a window.
    orvelt::platform::SetScreenMetrics(std::make_unique<orvelt::platform::FixedScreenMetrics>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
