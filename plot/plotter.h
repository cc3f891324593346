// The pen-plotter drawing interface of the suite (PlotOpen, Plot, Symbol, NewPen) with its plot
// record, and the redraws of the plot window (PlotZoom, PlotRedrawAll, zoom rectangle and pans).
// Callers draw in centimetres, x to the right, y upwards; everything drawn goes to a PlotSink (the
// plot window, or a test's recorder) and into the record. One Plotter per program.
#pragma once

#include "plot/pentable.h"
#include "plot/plotrecord.h"
#include "plot/plotsink.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::plot {

// A window in sheet centimetres.
struct SheetRect {
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    bool operator==(const SheetRect&) const = default;
};

struct PlotPoint {
    double x = 0, y = 0;
    bool operator==(const PlotPoint&) const = default;
};

// The eight pan buttons of the plot window (large: 4/5 of the zoom window, small: 1/5).
enum class PanButton { LeftLarge, RightLarge, UpLarge, DownLarge, LeftSmall, RightSmall, UpSmall, DownSmall };

// The window that shows `window` on a surface of `pixels` at equal scales, anchored at its left and
// bottom edges and widened to the right or upwards to fill the surface.
SurfaceView EqualScaleView(const SheetRect& window, SurfaceSize pixels);

// The widest line drawn, in pixels: a pen table's width (any number from outside) goes no further.
inline constexpr double kWidestLinePixels = 10000;

// Line width in pixels of the first drawing: 1 below one pixel, else the nearest integer (halves to
// even) to scale x width, at most kWidestLinePixels.
int DrawingLineWidth(double widthCm, double scale);
// Line width in pixels of a redraw: 1 for width 0, else the smallest integer not below scale x width,
// within kWidestLinePixels either way.
int RedrawLineWidth(double widthCm, double scale);
// Font height of a text: -(4/3 of the whole pixels of the height), nearest integer with halves to
// even, -1 instead of 0 (negative: a character height).
int TextFontHeight(double heightCm, double scale);

class Plotter {
public:
    // Italian texts of the failures (keys of the text table).
    static constexpr const char* kPenTableFailure = "Impossibile leggere la tabella delle penne";
    static constexpr const char* kSpillWriteFailure = "Impossibile scrivere il file temporaneo del disegno";
    static constexpr const char* kSpillReadFailure = "Impossibile leggere il file temporaneo del disegno";
    static constexpr const char* kTooManyTexts = "Troppi testi nel disegno (al massimo 2000)";
    static constexpr const char* kAngleOutOfRange = "Angolo del testo fuori dai limiti";
    static constexpr const char* kBadPenNumber = "Numero di penna non valido";

    explicit Plotter(PlotSink& sink);
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;

    // The pen table file that every new plot reads: a fixed path, or one asked for at each new plot
    // (the plot window asks for the current language's module47<suffix>.CFG in the program folder).
    void SetPenTablePath(std::string path);
    void SetPenTableSource(std::function<std::string()> source) { penTableSource_ = std::move(source); }
    std::string PenTablePath() const { return penTableSource_ ? penTableSource_() : std::string(); }

    // The folder of the settings files that a print and a DXF export of this plot read (overlap.cfg,
    // dxf.cfg, the colour switch): the program folder while empty; a test gives a private one.
    void SetSettingsFolder(std::string folder) { settingsFolder_ = std::move(folder); }
    const std::string& SettingsFolder() const { return settingsFolder_; }

    // ---- the drawing primitives ----
    // Opens a plot showing (xmin, ymin)-(xmax, ymax) cm. Mode 0 starts a new plot: reads the pen
    // table and empties the record. Any other mode only lays the window out again and makes the
    // following Plot and Symbol calls draw without recording.
    void PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode = 0);
    // Code 2 or -2 draws from the pen position to (x, y) with the current pen; other codes move (3).
    // A negative code then makes (x, y) the new origin. 999 ends the plot, then moves.
    void Plot(double x, double y, int ipen);
    // nchar -1: marker number `text` (1 to 16) of size height centred on (x, y); nchar -2: text
    // centred on (x, y); any other nchar: text starting at (x, y). Angle in degrees.
    void Symbol(double x, double y, double height, std::string_view text, double angle, int nchar);
    // Selects pen n (above 30: pen 30; 0: the empty pen, which draws nothing).
    void NewPen(int n);

    // ---- redraws (the plot window) ----
    // Shows the sheet window (x1, y1)-(x2, y2), x1 <= x2, y1 <= y2, and replays the record.
    void PlotZoom(double x1, double y1, double x2, double y2);
    // Shows the whole plot (the window of its first drawing) and replays the record.
    void PlotRedrawAll();

    // ---- the plot window's commands ----
    void SetZoomMode(bool on) { zoomMode_ = on; }
    // Zoom rectangle released: corners in any order, cut back to RequestedWindow, at least
    // 0.5 cm x 0.5 cm, then PlotZoom. Nothing unless ZoomMode.
    void ZoomRectangle(PlotPoint p1, PlotPoint p2);
    // Moves the zoom rectangle and redraws. Nothing unless ZoomMode, nor before any zoom rectangle.
    void Pan(PanButton button);
    // The whole-plot button: zoom mode off, PlotRedrawAll.
    void WholePlot();
    // The plot window has unloaded (whatever closed it); the next PlotOpen loads it again.
    void WindowUnloaded();

    // ---- state ----
    int SegmentCount() const { return segments_.SegmentCount(); }
    int SpillCount() const { return segments_.SpillCount(); }
    int TextCount() const { return texts_.TextCount(); }
    const SegmentStore& Segments() const { return segments_; }
    const TextStore& Texts() const { return texts_; }
    const PenTable& Pens() const { return penTable_; }
    const Pen& CurrentPen() const { return currentPen_; }
    // The margins of the drawing on the sheet (cm); every new plot reads them from the pen table, the
    // pen-table editor also sets them when it opens and when it confirms.
    void SetSheetOffsets(double offsetX, double offsetY) {
        penTable_.SheetOffsetX = offsetX;
        penTable_.SheetOffsetY = offsetY;
    }
    double SheetOffsetX() const { return penTable_.SheetOffsetX; }
    double SheetOffsetY() const { return penTable_.SheetOffsetY; }
    PlotPoint PenOrigin() const { return penOrigin_; }
    PlotPoint PenPosition() const { return penPosition_; }
    double LastPenWidth() const { return lastPenWidth_; }
    bool ReplayMode() const { return replayMode_; }
    double ScreenScaleX() const { return view_.scale; }
    double ScreenScaleY() const { return view_.scale; }
    const SurfaceView& View() const { return view_; }
    const SheetRect& RequestedWindow() const { return requestedWindow_; }
    const SheetRect& PlotExtent() const { return plotExtent_; }
    bool Zoomed() const { return zoomed_; }
    bool ZoomMode() const { return zoomMode_; }
    bool PlotWindowLoaded() const { return plotWindowLoaded_; }
    const std::optional<SheetRect>& ZoomRect() const { return zoomRect_; }

    // False when a segment of the plot could not be recorded (a spill file could not be written):
    // the screen shows it, but a print or an export would miss it.
    bool RecordComplete() const { return recordComplete_; }

    // Hands every recorded segment to `visit` in drawing order (for printing and export); false
    // when a spill file cannot be read (reported through the sink).
    bool ReplaySegments(const std::function<void(std::span<const Segment>)>& visit) const;

private:
    void OpenWindow(const SheetRect& sheetWindow);
    void DrawOutline(RgbColour colour);
    void PlotRedraw();
    void Fail(const char* text, std::string detail, Status status = {}) const;
    // A failure of a drawing call, reported once per plot: a caller that goes on drawing after it
    // gets one message, not one for every call.
    void FailOnce(const char* text, std::string detail, Status status = {});

    PlotSink& sink_;
    std::function<std::string()> penTableSource_;
    std::string settingsFolder_;
    PenTable penTable_;
    Pen currentPen_{-1, -1, {}};
    double lastPenWidth_ = -1;
    PlotPoint penOrigin_;
    PlotPoint penPosition_;
    bool replayMode_ = false;
    SurfaceView view_;
    SheetRect requestedWindow_;
    SheetRect plotExtent_;
    bool zoomed_ = false;
    bool zoomMode_ = false;
    bool plotWindowLoaded_ = false;
    std::optional<SheetRect> zoomRect_;
    SegmentStore segments_;
    TextStore texts_;
    bool recordComplete_ = true;
    std::vector<const char*> reported_; // the failures of this plot already reported
};

} // namespace orvelt::plot
