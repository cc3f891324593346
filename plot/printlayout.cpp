/*
 * Lays out and prints a recorded plot through an abstract PrintSink, so the arithmetic can run
 * without a printer. PrintPlotPages asks ChoosePrintLayout for scale and sheet counts, then for
 * each sheet takes its SheetOffset and maps every segment and text through ToPage into page cm. It
 * clips segments to the page and converts both to device pixels. The pixel helpers clamp first, so
 * that no double reaches an int cast out of range. ReadSheetOverlap supplies the overlap that
 * callers pass in.
 */
#include "plot/printlayout.h"

#include "base/items.h"
#include "base/textfile.h"
#include "plot/clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace orvelt::plot {

namespace {

// Device pixels are whole numbers within what a printer can take; a value beyond lies off the page.
constexpr double kFarPixels = 1e8;

// NaN and infinities become 0, and other values are clamped to ±1e8, so the cast is always
// defined.
int WholePixels(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -kFarPixels, kFarPixels));
}

// Int: the largest integer not greater than the value.
int FloorPixel(double value) {
    return WholePixels(std::floor(value));
}

// In the default rounding mode halves go to even: 2.5 gives 2 and 3.5 gives 4.
int NearestPixel(double value) {
    return WholePixels(std::nearbyint(value));
}

// Fewest sheets of `size` cm sharing `overlap` cm that cover `extent` cm: the smallest n >= 1 with
// extent <= n x size - (n - 1) x overlap, worked out in doubles (no counter to overflow).
double SheetsFor(double extent, double size, double overlap) {
    // Example: extent 40, size 19, overlap 1 gives step 18 and ceil(39 / 18) = 3. covers(2) needs
    // 40 <= 37 and fails, covers(3) needs 40 <= 55 and holds, so the result is 3.
    if (!(extent > size)) {
        return 1; // NaN included: nothing to tile
    }
    const double step = size - overlap;
    if (!(step > 0)) {
        return std::numeric_limits<double>::infinity(); // each sheet would add nothing
    }
    const auto covers = [&](double n) { return extent <= n * size - (n - 1) * overlap; };
    double n = std::max(1.0, std::ceil((extent - overlap) / step));
    // Above 1e7 the estimate is returned unrefined, since it is far past kMaxSheets and stepping
    // by 1 would lose precision in huge doubles.
    if (!std::isfinite(n) || n > 1e7) {
        return n; // far beyond any count that will be printed
    }
    // The division may round either way: settle on the exact smallest n.
    while (n > 1 && covers(n - 1)) {
        n -= 1;
    }
    while (!covers(n)) {
        n += 1;
    }
    return n;
}

} // namespace

bool SheetOverlapValid(double overlap, double W, double H) {
    return std::isfinite(overlap) && overlap >= 0 && overlap <= W / 2 && overlap <= H / 2;
}

SheetCounts RealScaleSheets(const SheetRect& extent, double W, double H, double overlap) {
    return {SheetsFor(extent.XMax - extent.XMin, W, overlap),
            SheetsFor(extent.YMax - extent.YMin, H, overlap)};
}

PrintLayout ChoosePrintLayout(const SheetRect& extent, double W, double H, double overlap, bool fitToSheet) {
    PrintLayout layout;
    layout.fitted = fitToSheet;
    if (!fitToSheet) {
        layout.s = 1;
        layout.E = extent;
        const SheetCounts sheets = RealScaleSheets(extent, W, H, overlap);
        // Zero counts signal "nothing to print", which PrintPlotPages turns into LimitExceeded.
        if (SheetOverlapValid(overlap, W, H) && sheets.Total() <= kMaxSheets) {
            layout.nx = static_cast<int>(sheets.across);
            layout.ny = static_cast<int>(sheets.down);
        } else {
            layout.nx = layout.ny = 0;
        }
        return layout;
    }
    // The 0.2 cm widening also keeps a zero-width or zero-height extent from dividing by zero.
    // Example: width 38.2 on W = 19 gives s ≈ 0.497, and height 10.2 on H = 27 gives 2.65, so the
    // smaller value, 0.497, wins.
    layout.E = {extent.XMin - 0.1, extent.YMin - 0.1, extent.XMax + 0.1, extent.YMax + 0.1};
    layout.s = W / (layout.E.XMax - layout.E.XMin);
    const double byHeight = H / (layout.E.YMax - layout.E.YMin);
    if (byHeight < layout.s) {
        layout.s = byHeight;
    }
    layout.nx = layout.ny = 1;
    return layout;
}

PlotPoint SheetOffset(const PrintLayout& layout, double W, double H, double overlap, int i, int j) {
    if (!layout.fitted) {
        // With W = 19 and overlap 1, sheet 2 starts 18 cm along, so 1 cm repeats from sheet 1.
        return {(i - 1) * (W - overlap), (j - 1) * (H - overlap)};
    }
    // The offset is minus half the unused paper: a 10 cm drawing on a 19 cm sheet gives -4.5,
    // shifting the drawing 4.5 cm right.
    return {(layout.s * (layout.E.XMax - layout.E.XMin) - W) / 2,
            (layout.s * (layout.E.YMax - layout.E.YMin) - H) / 2};
}

PlotPoint ToPage(const PrintLayout& layout, PlotPoint offset, double X, double Y) {
    // Plot Y grows upward and page y downward, so y is measured down from E.YMax.
    const double pageY = layout.s * (layout.E.YMax - Y) - offset.y;
    const double pageX = layout.fitted ? layout.s * (X - layout.E.XMin) - offset.x : X - offset.x;
    return {pageX, pageY};
}

int PrintPenWidth(double s, double widthCm, double twipsPerPixelX) {
    // 567 twips per cm: s = 1, width 0.05 cm and 15 twips per pixel give 1.89, printed as 2; NaN
    // or anything under 1 becomes 1.
    double pixels = s * widthCm * 567 / twipsPerPixelX;
    if (!(pixels >= 1)) {
        pixels = 1;
    }
    return NearestPixel(pixels);
}

int PrintFontCellHeight(double heightCm, double pxY) {
    // The cell is 5/3 of the text height to leave room for ascent and descent.
    return NearestPixel(heightCm * pxY * 5 / 3);
}

Status ReadSheetOverlap(const std::string& programFolder, double& overlap) {
    const std::string path = JoinPath(programFolder, kSheetOverlapFileName);
    // A missing name means the default of 1 cm. A non-file under that name is an error rather than
    // the default.
    if (!FileExists(path)) {
        std::error_code ec;
        if (std::filesystem::exists(ResolvePath(path), ec)) {
            // Something else than a file has that name (a folder): not the default.
            return Status::Error(StatusCode::CannotOpen, path);
        }
        overlap = 1;
        return Status::Success();
    }
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status()) {
        return reader.status();
    }
    std::optional<double> value = reader.ReadNumber();
    if (!value) {
        // A readable file without a number reports EndOfFile for the path, and a reader failure
        // passes its own status.
        return reader.status() ? Status::Error(StatusCode::EndOfFile, path) : reader.status();
    }
    overlap = *value;
    return Status::Success();
}

int PrinterColourMode(bool forceColourMarker, int printerPlanes) {
    return forceColourMarker ? 3 : printerPlanes;
}

Status PrintPlotPages(const Plotter& plotter, const PrinterGeometry& printer, double overlap, bool fitToSheet,
                      int colourMode, PrintSink& sink) {
    // Only real scale uses the overlap, so a fitted print ignores a bad one.
    if (!fitToSheet && !SheetOverlapValid(overlap, printer.W, printer.H)) {
        return Status::Error(StatusCode::Malformed, kSheetOverlapFileName);
    }
    const PrintLayout layout =
        ChoosePrintLayout(plotter.PlotExtent(), printer.W, printer.H, overlap, fitToSheet);
    if (layout.nx < 1 || layout.ny < 1) {
        return Status::Error(StatusCode::LimitExceeded, {}, "sheets");
    }
    // In black mode every line and text gets colour 0.
    const bool black = colourMode < 2;
    for (int i = 1; i <= layout.nx; ++i) {
        for (int j = 1; j <= layout.ny; ++j) {
            const PlotPoint offset = SheetOffset(layout, printer.W, printer.H, overlap, i, j);
            sink.StartPage();
            Status status = plotter.Segments().Replay(
                [&](std::span<const Segment> block) {
                    for (const Segment& s : block) {
                        PlotPoint a = ToPage(layout, offset, s.X1, s.Y1);
                        PlotPoint b = ToPage(layout, offset, s.X2, s.Y2);
                        int outside = 0;
                        // Segments wholly outside -1..clipRight by -1..clipBottom set outside and
                        // are skipped. Others are trimmed in place before the pixel conversion.
                        ClipSegment(a.x, a.y, b.x, b.y, -1, printer.clipRight, -1, printer.clipBottom,
                                    outside);
                        if (outside != 0) {
                            continue;
                        }
                        sink.PrintLine(FloorPixel(printer.pxX * a.x), FloorPixel(printer.pxY * a.y),
                                       FloorPixel(printer.pxX * b.x), FloorPixel(printer.pxY * b.y),
                                       black ? 0 : s.Colour,
                                       PrintPenWidth(layout.s, s.Width, printer.twipsPerPixelX));
                    }
                },
                [&](bool reading) { sink.SetBusy(reading); });
            // The open page is ended before returning, so the sink is never left mid-page, though
            // earlier pages are already out.
            if (!status) {
                sink.EndPage();
                return status;
            }
            // Texts are not clipped; the sink decides what lands off the page.
            for (const TextEntry& t : plotter.Texts().Entries()) {
                const PlotPoint p = ToPage(layout, offset, t.X, t.Y);
                const double height = layout.s * t.Height;
                PrintTextRequest request;
                request.x = FloorPixel(printer.pxX * p.x);
                request.y = FloorPixel(printer.pxY * p.y);
                request.cellHeight = PrintFontCellHeight(height, printer.pxY);
                // Tenths of a degree: an angle of 30 gives 300.
                request.escapement = NearestPixel(10 * t.Angle);
                request.heightCm = height;
                request.angle = t.Angle;
                request.text = t.Text;
                request.colour = black ? 0 : t.Colour;
                request.face = t.FontName;
                // Nchar = -2 marks a text centred on its point.
                request.centred = t.Nchar == -2;
                sink.PrintText(request);
            }
            sink.EndPage();
        }
    }
    return Status::Success();
}

} // namespace orvelt::plot
