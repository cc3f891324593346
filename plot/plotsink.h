// The drawing sink of the plot library: what the plot window (or a test) does for the primitives.
// All coordinates are sheet centimetres (x to the right, y upwards) unless named pixels.
#pragma once

#include "base/status.h"
#include "plot/plotrecord.h"

#include <string>
#include <string_view>

namespace orvelt::plot {

// Drawing-surface size in pixels.
struct SurfaceSize {
    int width = 0;
    int height = 0;
};

// The surface's user coordinates: left and top edge (cm), width (cm) and height (cm, negative so
// that y grows upwards), and the scale in pixels per cm (equal along x and y).
struct SurfaceView {
    double left = 0, top = 0, width = 0, height = 0;
    double scale = 0;
    bool operator==(const SurfaceView&) const = default;
};

// One text to write on the surface.
struct ScreenTextRequest {
    double x = 0, y = 0;   // reference point, sheet cm
    int fontHeight = -1;   // negative: character height of |fontHeight| pixels
    int escapement = 0;    // tenths of a degree, counter-clockwise
    std::string_view text; // Windows-1252
    RgbColour colour = 0;  // 0 is black
    std::string_view face; // font face name (may be empty)
    bool centred = false;  // baseline centred on the point, else starting at it
};

// A failure of the plot library: `text` is the Italian source text of the message (a key of the
// text table, shown through Translate), `detail` names the file or value concerned (not translated);
// a failed file operation also comes as `status`, which a window shows in the chosen language.
struct PlotFailure {
    std::string text;
    std::string detail;
    Status status;
};

class PlotSink {
public:
    virtual ~PlotSink() = default;

    // Loads the plot window when PlotOpen finds it unloaded: the window disables the main window.
    virtual void LoadWindow() = 0;
    // Lays the window out over the desktop and gives the size of its drawing surface in pixels.
    virtual SurfaceSize LayOutSurface() = 0;
    // Gives the surface these user coordinates, shows the window and lets pending messages run.
    virtual void ShowView(const SurfaceView& view) = 0;
    // Width and height (cm) of the printer's page, outlined on the sheet.
    virtual void PageSize(double& width, double& height) = 0;

    virtual void ClearSurface() = 0;
    virtual void SetLineWidth(int pixels) = 0;
    // A solid line in the RGB colour (0 black) with the current line width.
    virtual void DrawLine(double x1, double y1, double x2, double y2, RgbColour colour) = 0;
    // The page outline from (0, 0) to (width, height): dotted, 1 pixel wide.
    virtual void DrawSheetOutline(double width, double height, RgbColour colour) = 0;
    virtual void DrawText(const ScreenTextRequest& text) = 0;
    // Everything drawn so far should reach the screen (end of a redraw, end of the plot).
    virtual void Flush() {}

    // The plot has ended (code 999): the window takes the focus.
    virtual void PlotEnded() = 0;
    // Hourglass pointer on (true) or back to the default (false).
    virtual void SetBusy(bool busy) = 0;
    // Reports a failure (the plot window shows it in an error box; the program goes on).
    virtual void ReportFailure(const PlotFailure& failure) = 0;
};

} // namespace orvelt::plot
