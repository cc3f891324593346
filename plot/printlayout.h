// Printing a recorded plot, without the printer: the sheet arithmetic (scale, number of sheets,
// offsets, page transform) and the replay of the record page by page onto a PrintSink in device
// pixels. The Qt face (plotprint.h) gives the printer's geometry and draws on it.
#pragma once

#include "base/status.h"
#include "plot/plotrecord.h"
#include "plot/plotter.h"

#include <string>
#include <string_view>

namespace orvelt::plot {

// SheetOverlapFile and ForceColourMarker, in the program folder.
inline constexpr const char* kSheetOverlapFileName = "overlap.cfg";
inline constexpr const char* kForceColourFileName = "forcecol";

// What the print needs of the printer, read afresh at every print.
struct PrinterGeometry {
    double W = 0, H = 0;       // printable area of a sheet, cm (whole millimetres / 10)
    double pxX = 0, pxY = 0;   // device pixels per cm across and down
    double clipRight = 0;      // clip window of a page, cm: -1 to clipRight across,
    double clipBottom = 0;     //   -1 to clipBottom down (the paper plus 1 cm each side)
    double twipsPerPixelX = 1; // the printer's twips per pixel across (pen widths)
};

// Scale, sheet counts and print extent of one print.
struct PrintLayout {
    bool fitted = false;
    double s = 1; // paper cm per plot cm
    int nx = 1;   // sheets across
    int ny = 1;   // sheets down
    SheetRect E;  // the print extent (sheet cm)
    bool operator==(const PrintLayout&) const = default;
};

// An overlap must leave at least half of a sheet to the drawing: 0 <= overlap <= W / 2 and H / 2.
// (A larger one adds next to nothing with every sheet: 18.99 cm on a 19 cm sheet is 40,505 sheets.)
bool SheetOverlapValid(double overlap, double W, double H);

// Sheets of a real-scale print beyond which the user is asked first, and beyond which the print is
// refused (a plot far larger than any page the suite draws).
inline constexpr double kSheetsAsked = 20;
inline constexpr double kMaxSheets = 10000;

// Sheets across and down that a real-scale print of `extent` takes: the fewest sheets of W x H cm,
// neighbours sharing `overlap` cm, that cover it (at least 1 each). As numbers, since a plot may
// need more than an int holds; infinite for an extent that is not finite.
struct SheetCounts {
    double across = 1, down = 1;
    double Total() const { return across * down; }
};
SheetCounts RealScaleSheets(const SheetRect& extent, double W, double H, double overlap);

// Real scale: s = 1, E = the plot extent, nx and ny from RealScaleSheets. Fitted: E = the extent
// widened by 0.1 cm on every side, scaled to fit one sheet. For real scale the overlap must be valid
// (SheetOverlapValid) and the sheets at most kMaxSheets; otherwise nx = ny = 0 (nothing to print).
PrintLayout ChoosePrintLayout(const SheetRect& extent, double W, double H, double overlap, bool fitToSheet);

// Offset (cm) of sheet (i, j), i the column and j the row, both from 1: at real scale the sheets step
// by W - overlap and H - overlap; fitted, the drawing is centred on the one sheet (negative offsets).
PlotPoint SheetOffset(const PrintLayout& layout, double W, double H, double overlap, int i, int j);

// Page cm (from the top-left of the printable area, y down) of the sheet point (X, Y).
PlotPoint ToPage(const PrintLayout& layout, PlotPoint offset, double X, double Y);

// Pen width in device pixels: s x width x 567 / twips per pixel, at least 1, to the nearest integer
// (halves to even).
int PrintPenWidth(double s, double widthCm, double twipsPerPixelX);

// Font cell height in device pixels of a text `heightCm` high on paper: nearest integer (halves to
// even) of height x pxY x 5 / 3.
int PrintFontCellHeight(double heightCm, double pxY);

// The overlap of programFolder/overlap.cfg (its first number), 1 cm when nothing has that name; a
// folder of that name, or a file that cannot be read or holds no number, is an error.
Status ReadSheetOverlap(const std::string& programFolder, double& overlap);

// Colour mode: 3 with the marker forcecol, else the printer's colour planes; below 2 prints black.
int PrinterColourMode(bool forceColourMarker, int printerPlanes);

// One text for the printer, in device pixels.
struct PrintTextRequest {
    int x = 0, y = 0;      // the reference point
    int cellHeight = 1;    // font cell height (ascent + descent), pixels
    int escapement = 0;    // tenths of a degree, counter-clockwise
    double heightCm = 0;   // the height on paper, cm (for font caches)
    double angle = 0;      // degrees
    std::string_view text; // Windows-1252
    RgbColour colour = 0;  // 0 black
    std::string_view face;
    bool centred = false; // baseline centred on the point, else starting at it
};

// Where the pages go.
class PrintSink {
public:
    virtual ~PrintSink() = default;
    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    // A solid line between two device pixels, `width` pixels wide.
    virtual void PrintLine(int x1, int y1, int x2, int y2, RgbColour colour, int width) = 0;
    virtual void PrintText(const PrintTextRequest& text) = 0;
    // Hourglass while a spill file is read (true), default pointer after (false).
    virtual void SetBusy(bool) {}
};

// Prints the record of `plotter` (its whole-plot extent, segments with spill files, texts) onto
// `sink`: nx x ny pages, columns outermost; an invalid overlap or too many sheets print nothing and
// fail (Malformed, LimitExceeded). Segments are clipped to each page's clip window; texts
// are not clipped. `colourMode` below 2 prints everything black. The record is not changed.
// A spill file that cannot be read stops the print with its status.
Status PrintPlotPages(const Plotter& plotter, const PrinterGeometry& printer, double overlap, bool fitToSheet,
                      int colourMode, PrintSink& sink);

} // namespace orvelt::plot
