// A plot sink that draws nothing and remembers failures, for drawing tests on the plot record.
#pragma once

#include "plot/plotsink.h"

#include <string>
#include <vector>

namespace orvelt::kinematics::testing {

// Counts window loads and plot ends and keeps each failure's text; every other drawing call does
// nothing.
class RecordingSink : public plot::PlotSink {
public:
    void LoadWindow() override { ++loads; }
    // A fixed surface size and page size, whatever the plotter asks.
    plot::SurfaceSize LayOutSurface() override { return {1000, 760}; }
    void ShowView(const plot::SurfaceView&) override {}
    void PageSize(double& width, double& height) override {
        width = 21.0;
        height = 29.7;
    }
    void ClearSurface() override {}
    void SetLineWidth(int) override {}
    void DrawLine(double, double, double, double, plot::RgbColour) override {}
    void DrawSheetOutline(double, double, plot::RgbColour) override {}
    void DrawText(const plot::ScreenTextRequest&) override {}
    void PlotEnded() override { ++ends; }
    void SetBusy(bool) override {}
    void ReportFailure(const plot::PlotFailure& failure) override {
        // Text and detail joined by one space, so an empty detail leaves a trailing space.
        failures.push_back(failure.text + " " + failure.detail);
    }

    // Both counters start at zero and rise by one per call.
    int loads = 0;
    int ends = 0;
    std::vector<std::string> failures;
};

} // namespace orvelt::kinematics::testing
