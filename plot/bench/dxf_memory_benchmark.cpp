// Peak memory of a DXF export of 2,000,000 segments: the plot is recorded (spilled to files in
// blocks), then exported; the process's peak resident size (VmHWM of /proc/self/status) is read after
// the recording and after the export. A program of its own, since the peak is the whole process's.
#include "plot/dxf.h"
#include "plot/plotter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace orvelt::plot {
namespace {

constexpr long kSegments = 2000000;

const std::string kPens = std::string(ORVELT_SOURCE_DIR) + "/plot/tests/pens_no_margins.CFG";

// Peak resident size of the process so far, in MB.
double PeakResidentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024; // kB
        }
    }
    return 0;
}

// A sink that draws nothing: the record alone.
class NullSink : public PlotSink {
public:
    void LoadWindow() override {}
    SurfaceSize LayOutSurface() override { return {1022, 701}; }
    void ShowView(const SurfaceView&) override {}
    void PageSize(double& width, double& height) override {
        width = 19;
        height = 27.7;
    }
    void ClearSurface() override {}
    void SetLineWidth(int) override {}
    void DrawLine(double, double, double, double, RgbColour) override {}
    void DrawSheetOutline(double, double, RgbColour) override {}
    void DrawText(const ScreenTextRequest&) override {}
    void PlotEnded() override {}
    void SetBusy(bool) override {}
    void ReportFailure(const PlotFailure& failure) override {
        std::fprintf(stderr, "%s %s\n", failure.text.c_str(), failure.detail.c_str());
        std::abort();
    }
};

void BM_DxfExportPeakMemory(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvelt_dxf_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    NullSink sink;
    Plotter plotter(sink);
    plotter.SetPenTablePath(kPens);
    plotter.PlotOpen(0, 0, 25, 19, 0);
    for (long i = 0; i < kSegments; ++i) {
        if (i % 500000 == 0) {
            plotter.NewPen(2 + static_cast<int>(i / 500000));
        }
        const double cx = 1 + static_cast<double>(i % 400) * 0.0575;
        const double cy = 1 + static_cast<double>((i / 400) % 500) * 0.034;
        const double a = static_cast<double>(i) * 0.7;
        plotter.Plot(cx, cy, 3);
        plotter.Plot(cx + 0.3 * std::cos(a), cy + 0.3 * std::sin(a), 2);
    }
    plotter.Plot(0, 0, 999);
    const double afterRecording = PeakResidentMB();
    const std::string path = (folder / "large.dxf").string();
    for (auto _ : state) {
        const Status status = WritePlotDxf(plotter, path, folder.string());
        if (!status) {
            state.SkipWithError(status.Message().c_str());
            break;
        }
    }
    const double afterExport = PeakResidentMB();
    state.counters["peak_MB_recorded"] = afterRecording;
    state.counters["peak_MB_exported"] = afterExport;
    state.counters["export_growth_MB"] = afterExport - afterRecording;
    std::error_code ec;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / (1024 * 1024);
    state.SetItemsProcessed(state.iterations() * kSegments);
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_DxfExportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace orvelt::plot

BENCHMARK_MAIN();
