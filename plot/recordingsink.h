// A drawing sink that remembers what the plot library asked it to draw, for tests of code that draws
// through a Plotter: Plotter plotter(sink); ... then inspect sink.lines, sink.texts and the record.
#pragma once

#include "plot/plotsink.h"

#include <string>
#include <vector>

namespace orvelt::plot {

struct DrawnLine {
    double x1, y1, x2, y2;
    RgbColour colour;
    int width; // the line width in force when it was drawn
};

struct DrawnText {
    double x, y;
    int fontHeight, escapement;
    std::string text;
    RgbColour colour;
    std::string face;
    bool centred;
};

class RecordingSink : public PlotSink {
public:
    SurfaceSize surface{1000, 600};
    double pageWidth = 21, pageHeight = 29.7;

    int loads = 0;
    std::vector<SurfaceView> views;
    int clears = 0;
    std::vector<int> lineWidths; // every SetLineWidth call
    int currentWidth = 0;
    std::vector<DrawnLine> lines;
    std::vector<RgbColour> outlines;
    std::vector<DrawnText> texts;
    int plotEnds = 0;
    int busyOn = 0, busyOff = 0;
    std::vector<PlotFailure> failures;

    void LoadWindow() override { ++loads; }
    SurfaceSize LayOutSurface() override { return surface; }
    void ShowView(const SurfaceView& view) override { views.push_back(view); }
    void PageSize(double& width, double& height) override {
        width = pageWidth;
        height = pageHeight;
    }
    void ClearSurface() override {
        ++clears;
        lines.clear();
        texts.clear();
        outlines.clear();
    }
    void SetLineWidth(int pixels) override {
        lineWidths.push_back(pixels);
        currentWidth = pixels;
    }
    void DrawLine(double x1, double y1, double x2, double y2, RgbColour colour) override {
        lines.push_back({x1, y1, x2, y2, colour, currentWidth});
    }
    void DrawSheetOutline(double, double, RgbColour colour) override { outlines.push_back(colour); }
    void DrawText(const ScreenTextRequest& t) override {
        texts.push_back({t.x, t.y, t.fontHeight, t.escapement, std::string(t.text), t.colour,
                         std::string(t.face), t.centred});
    }
    void PlotEnded() override { ++plotEnds; }
    void SetBusy(bool busy) override { busy ? ++busyOn : ++busyOff; }
    void ReportFailure(const PlotFailure& failure) override { failures.push_back(failure); }
};

} // namespace orvelt::plot
