/*
 * Turns pen-plotter calls into drawing calls on a PlotSink and, for a new plot (mode 0), into a
 * segment and text record that redraws replay. PlotOpen must come first: it resets the pen, reads
 * the pen table, empties the record and lays the window out through OpenWindow, which keeps
 * requestedWindow_ and, unless zoomed, plotExtent_. Plot and Symbol shift every point by the
 * accumulated pen origin and the sheet offsets before they draw and record it. Zoom, pan and
 * whole-plot commands end in PlotZoom or PlotRedrawAll, which clear the surface and replay the
 * record at the new scale. Failures go to the sink, most of them once per plot through reported_.
 */
#include "plot/plotter.h"

#include "base/numbers.h"
#include "plot/markers.h"
#include "plot/varsub.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvelt::plot {

namespace {

// Red takes the low byte: Rgb(1, 2, 3) = 1 + 512 + 196608 = 197121, the layout ToQColor in the
// plot window unpacks.
constexpr RgbColour Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}
// Redraws draw the sheet outline with this colour and then again with kRedrawOutline; a new plot
// draws it only with this one.
constexpr RgbColour kOpenOutline = Rgb(220, 220, 220);
constexpr RgbColour kRedrawOutline = Rgb(210, 210, 210);
// ZoomRectangle enforces this minimum on each side.
constexpr double kMinimumZoom = 0.5; // cm, least side of a zoom window

// The colour a pen draws and records with: white becomes black.
RgbColour DrawingColour(RgbColour penColour) {
    // Only an exact kWhite is replaced. Plot and Symbol test the pen's own colour for being above
    // 0, so a white pen still draws and records, in black.
    return penColour == kWhite ? 0 : penColour;
}

} // namespace

// Example: window 0..20 x 0..10 cm on 800 x 600 pixels. The ratio 2 exceeds 800/600, so scale =
// 800/20 = 40 px/cm and top = 0 + 20 * 600/800 = 15, giving left 0, top 15, width 20, height -15.
SurfaceView EqualScaleView(const SheetRect& window, SurfaceSize pixels) {
    // A surface of zero or negative size counts as one pixel, so neither division below is by
    // zero.
    const double surfaceWidth = pixels.width > 0 ? pixels.width : 1;
    const double surfaceHeight = pixels.height > 0 ? pixels.height : 1;
    double left = window.XMin, right = window.XMax, bottom = window.YMin, top = window.YMax;
    // The negated comparisons also catch NaN and reversed edges. When only one side lacks size,
    // the other side sets the scale below.
    if (!(right - left > 0) && !(top - bottom > 0)) {
        // An extent without size: show a centimetre around its corner.
        right = left + 1;
        top = bottom + 1;
    }
    SurfaceView view;
    // Width drives the scale when the height is not positive, or when both are positive and the
    // window is relatively wider than the surface. Otherwise height drives it, including when the
    // width is not positive.
    const bool wider = !(top - bottom > 0) ||
                       ((right - left > 0) && (right - left) / (top - bottom) > surfaceWidth / surfaceHeight);
    if (wider) {
        view.scale = surfaceWidth / (right - left);
        top = bottom + (right - left) * surfaceHeight / surfaceWidth;
    } else {
        view.scale = surfaceHeight / (top - bottom);
        right = left + (top - bottom) * surfaceWidth / surfaceHeight;
    }
    view.left = left;
    view.top = top;
    view.width = right - left;
    // Negative: the view runs from top down to bottom, since sheet y grows upwards and pixel y
    // downwards.
    view.height = bottom - top;
    return view;
}

int DrawingLineWidth(double widthCm, double scale) {
    // Example: 0.035 cm at 40 px/cm is 1.4, so 1 pixel; 0.0625 cm gives 2.5, which rounds to 2.
    const double p = scale * widthCm;
    // The negated test sends NaN, zero and negative products to 1.
    return !(p >= 1) ? 1 : static_cast<int>(std::nearbyint(std::min(p, kWidestLinePixels)));
}

int RedrawLineWidth(double widthCm, double scale) {
    // Rounding up makes a redrawn line one pixel wider than its first drawing in many cases: 1.4
    // px gives 2 here but 1 in DrawingLineWidth.
    const double p = std::ceil(widthCm * scale);
    if (widthCm == 0 || std::isnan(p)) {
        return 1;
    }
    return static_cast<int>(std::clamp(p, -kWidestLinePixels, kWidestLinePixels));
}

int TextFontHeight(double heightCm, double scale) {
    // Example: 0.5 cm at 40 px/cm gives floor 20, then -26.67, rounded to -27. A height of 0.01 cm
    // gives 0, which becomes -1.
    const double f = -4.0 * std::floor(heightCm * scale) / 3.0;
    const int rounded = static_cast<int>(std::nearbyint(f));
    return rounded == 0 ? -1 : rounded;
}

Plotter::Plotter(PlotSink& sink) : sink_(sink) {}

void Plotter::SetPenTablePath(std::string path) {
    // The path is captured by value, so every PenTablePath call returns the same string.
    penTableSource_ = [path = std::move(path)] { return path; };
}

void Plotter::Fail(const char* text, std::string detail, Status status) const {
    sink_.ReportFailure({text, std::move(detail), std::move(status)});
}

void Plotter::FailOnce(const char* text, std::string detail, Status status) {
    // Compares pointers, not text: the k constants are the keys. reported_ is emptied only by a
    // mode-0 PlotOpen.
    if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) {
        return;
    }
    reported_.push_back(text);
    Fail(text, std::move(detail), std::move(status));
}

// ---- primitives --------------------------------------------------------------------------

void Plotter::PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode) {
    // A non-zero mode keeps the pen table, the record and reported_; only recording is switched
    // off.
    replayMode_ = mode != 0;
    // With colour -1 nothing draws until NewPen. A width of -1 makes the next drawn segment set
    // its line width.
    currentPen_.Colour = -1;
    currentPen_.Width = -1;
    lastPenWidth_ = -1;
    if (mode == 0) {
        reported_.clear();
        // A new plot may record again even if the previous one lost a spill block.
        recordComplete_ = true;
        PenTable table;
        // On failure the plot goes on with an empty pen table. Fail is used directly because
        // reported_ was just emptied.
        if (Status status = ReadPenTable(PenTablePath(), table); status) {
            penTable_ = std::move(table);
        } else {
            penTable_ = PenTable{};
            Fail(kPenTableFailure, status.Message(), status);
        }
        segments_.Clear();
        texts_.Clear();
        // The first PlotOpen has no window yet; OpenWindow loads one.
        if (plotWindowLoaded_) {
            // The surface keeps its picture between repaints: a new plot starts on a clean one.
            sink_.ClearSurface();
        }
    }
    // The origin restarts in both modes, so a replay-mode caller draws from the sheet origin
    // again.
    penOrigin_ = {};
    // The window grows by the same offsets that Plot and Symbol add: with offsets 1 and 2 cm,
    // 0,0-20,10 becomes 0,-2-21,10.
    OpenWindow({xmin, ymin - penTable_.SheetOffsetY, xmax + penTable_.SheetOffsetX, ymax});
    DrawOutline(kOpenOutline);
    sink_.Flush();
}

void Plotter::OpenWindow(const SheetRect& sheetWindow) {
    // requestedWindow_ bounds zoom rectangles. After a zoom it is the zoom window itself, so a
    // nested zoom stays inside the current view.
    requestedWindow_ = sheetWindow;
    // PlotZoom sets zoomed_ first, so plotExtent_ keeps the unzoomed window that PlotRedrawAll
    // returns to.
    if (!zoomed_) {
        plotExtent_ = sheetWindow;
    }
    // A freshly loaded window has no zoom rectangle, so zoom state left from a closed window is
    // dropped.
    if (!plotWindowLoaded_) {
        zoomRect_.reset();
        zoomMode_ = false;
        sink_.LoadWindow();
        plotWindowLoaded_ = true;
    }
    // The surface is laid out before the view is computed, because the scale depends on its pixel
    // size.
    view_ = EqualScaleView(sheetWindow, sink_.LayOutSurface());
    sink_.ShowView(view_);
}

void Plotter::DrawOutline(RgbColour colour) {
    double width = 0, height = 0;
    // The outline is the printer page, in centimetres from the sheet origin.
    sink_.PageSize(width, height);
    sink_.DrawSheetOutline(width, height, colour);
}

void Plotter::Plot(double x, double y, int ipen) {
    // After ending, 999 falls through as a plain move: it is neither 2 nor negative, so only
    // penPosition_ changes.
    if (ipen == 999) {
        zoomMode_ = false;
        zoomed_ = false;
        // A plot whose record already lost a block writes nothing more.
        if (recordComplete_ && segments_.EndPlotWritesFile()) {
            sink_.SetBusy(true);
            Status status = segments_.EndPlot();
            sink_.SetBusy(false);
            if (!status) {
                recordComplete_ = false;
                FailOnce(kSpillWriteFailure, status.Message(), status);
            }
        }
        sink_.Flush();
        sink_.PlotEnded();
    }
    if (ipen == 2 || ipen == -2) {
        const RgbColour colour = DrawingColour(currentPen_.Colour);
        // SetLineWidth is sent only on a width change; resetting lastPenWidth_ to -1 in PlotOpen
        // and the redraws forces the next segment to set it.
        if (currentPen_.Width != lastPenWidth_) {
            sink_.SetLineWidth(DrawingLineWidth(currentPen_.Width, view_.scale));
            lastPenWidth_ = currentPen_.Width;
        }
        // Colour 0 (no palette colour) and -1 (no pen selected yet) draw nothing.
        if (currentPen_.Colour > 0) {
            // The segment is stored in shifted sheet coordinates, so a replay needs neither the
            // origin nor the offsets.
            const double dx = penOrigin_.x + penTable_.SheetOffsetX;
            const double dy = penOrigin_.y - penTable_.SheetOffsetY;
            const Segment segment{penPosition_.x + dx, penPosition_.y + dy, x + dx, y + dy, colour,
                                  currentPen_.Width};
            sink_.DrawLine(segment.X1, segment.Y1, segment.X2, segment.Y2, colour);
            // Replay mode draws without recording; the record is left as it was.
            if (!replayMode_ && recordComplete_) {
                // Once a block could not be spilled the record stays as it is: trying again for
                // every segment would only repeat the failure.
                const bool spills = segments_.BlockFull();
                if (spills) {
                    sink_.SetBusy(true);
                }
                Status status = segments_.Add(segment);
                if (spills) {
                    sink_.SetBusy(false);
                }
                if (!status) {
                    recordComplete_ = false;
                    FailOnce(kSpillWriteFailure, status.Message(), status);
                }
            }
        }
    }
    penPosition_ = {x, y};
    // A negative code moves the origin by (x, y) and puts the pen at the new origin. Example:
    // origin (0, 0), then Plot(5, 3, -3) makes the origin (5, 3); Plot(1, 0, 2) then draws from
    // (5, 3) to (6, 3) before offsets.
    if (ipen < 0) {
        penOrigin_.x += x;
        penOrigin_.y += y;
        penPosition_ = {};
    }
}

void Plotter::Symbol(double x, double y, double height, std::string_view text, double angle, int nchar) {
    // Markers go through Plot with codes 2 and 3, so they are recorded as segments, not texts, and
    // they move the pen position.
    if (nchar == -1) {
        const double number = NumericPrefix(text);
        // Only whole numbers 1 to 16 pass; NaN fails the floor comparison and draws nothing.
        if (number != std::floor(number) || number < 1 || number > 16) {
            return;
        }
        for (const MarkerStroke& stroke : MarkerStrokes(static_cast<int>(number), angle)) {
            Plot(x + stroke.a * height, y + stroke.b * height, stroke.draw ? 2 : 3);
        }
        return;
    }
    // The escapement is in tenths of a degree: 90 degrees gives 900, while 4000 degrees gives
    // 40000 and is reported once. NaN also fails the test.
    const double escapement = std::nearbyint(10 * angle);
    if (!(std::abs(escapement) <= 32767)) {
        FailOnce(kAngleOutOfRange, FormatShortest(angle));
        return;
    }
    // The angle check comes first, so a bad angle is reported even with no pen or the empty pen.
    if (currentPen_.Colour <= 0) {
        return;
    }
    const double refX = x + penOrigin_.x + penTable_.SheetOffsetX;
    const double refY = y + penOrigin_.y - penTable_.SheetOffsetY;
    const RgbColour colour = DrawingColour(currentPen_.Colour);
    sink_.DrawText({refX, refY, TextFontHeight(height, view_.scale), static_cast<int>(escapement), text,
                    colour, currentPen_.FontName, nchar == -2});
    // Add fails once the text store is full; each later text is dropped without another message.
    if (!replayMode_) {
        if (!texts_.Add(
                {refX, refY, height, angle, nchar, std::string(text), colour, currentPen_.FontName})) {
            FailOnce(kTooManyTexts, {});
        }
    }
}

void Plotter::NewPen(int n) {
    if (n < 0) {
        // Negative pen numbers leave the current pen unchanged.
        FailOnce(kBadPenNumber, FormatInteger(n));
        return;
    }
    if (n > kPenCount) {
        n = kPenCount;
    }
    // Indexes 0 to kPenCount are used; pen 0 has colour 0, which draws nothing.
    currentPen_ = penTable_.pens[static_cast<std::size_t>(n)];
}

// ---- redraws -----------------------------------------------------------------------------

// A redraw lays the window out again and replays the record, without touching what a caller that is
// still drawing relies on: its pen, its origin and the recording of what it draws next.
void Plotter::PlotZoom(double x1, double y1, double x2, double y2) {
    sink_.ClearSurface();
    // Set before OpenWindow so plotExtent_ is not overwritten with the zoom window.
    zoomed_ = true;
    // The first replayed segment then always sets its width. The caller's next Plot compares
    // against the last replayed width and resets the width if it differs.
    lastPenWidth_ = -1;
    OpenWindow({x1, y1, x2, y2});
    DrawOutline(kOpenOutline);
    DrawOutline(kRedrawOutline);
    PlotRedraw();
}

void Plotter::PlotRedrawAll() {
    sink_.ClearSurface();
    // Cleared first, so OpenWindow rewrites plotExtent_ with its own value.
    zoomed_ = false;
    lastPenWidth_ = -1;
    OpenWindow(plotExtent_); // the extent already holds the sheet offsets
    DrawOutline(kOpenOutline);
    DrawOutline(kRedrawOutline);
    PlotRedraw();
}

bool Plotter::ReplaySegments(const std::function<void(std::span<const Segment>)>& visit) const {
    // The callback shows the wait cursor while spilled blocks are read. A read failure is reported
    // with Fail, so every failing replay reports it.
    Status status = segments_.Replay(visit, [this](bool reading) { sink_.SetBusy(reading); });
    if (!status) {
        Fail(kSpillReadFailure, status.Message(), status);
        return false;
    }
    return true;
}

void Plotter::PlotRedraw() {
    const double scale = view_.scale;
    ReplaySegments([&](std::span<const Segment> block) {
        for (const Segment& s : block) {
            if (s.Width != lastPenWidth_) {
                // Redraws round widths up with RedrawLineWidth, unlike the first drawing.
                sink_.SetLineWidth(RedrawLineWidth(s.Width, scale));
                lastPenWidth_ = s.Width;
            }
            sink_.DrawLine(s.X1, s.Y1, s.X2, s.Y2, s.Colour);
        }
    });
    // Texts are redrawn from their stored height in cm and their angle, which was range-checked
    // when recorded, so they follow the new scale.
    for (const TextEntry& t : texts_.Entries()) {
        sink_.DrawText({t.X, t.Y, TextFontHeight(t.Height, scale),
                        static_cast<int>(std::nearbyint(10 * t.Angle)), t.Text, t.Colour, t.FontName,
                        t.Nchar == -2});
    }
    sink_.Flush();
}

// ---- the plot window's commands ------------------------------------------------------------

void Plotter::ZoomRectangle(PlotPoint p1, PlotPoint p2) {
    if (!zoomMode_) {
        return;
    }
    // Corners may come in any order; the swaps below put min before max.
    SheetRect r{p1.x, p1.y, p2.x, p2.y};
    if (r.XMax < r.XMin) {
        Swap(r.XMin, r.XMax);
    }
    if (r.YMax < r.YMin) {
        Swap(r.YMin, r.YMax);
    }
    // The rectangle is cut to the requested window, which after an earlier zoom is that zoom
    // window.
    const SheetRect& limit = requestedWindow_;
    if (r.XMin < limit.XMin) {
        r.XMin = limit.XMin;
    }
    if (r.YMin < limit.YMin) {
        r.YMin = limit.YMin;
    }
    if (r.XMax > limit.XMax) {
        r.XMax = limit.XMax;
    }
    if (r.YMax > limit.YMax) {
        r.YMax = limit.YMax;
    }
    // At least half a centimetre each way (may reach beyond the limit).
    if (std::abs(r.XMax - r.XMin) < kMinimumZoom) {
        // Example: a rectangle 3 to 3.2 cm wide becomes 3 to 3.5, whatever the limit was.
        r.XMax = r.XMin + kMinimumZoom;
    }
    if (std::abs(r.YMax - r.YMin) < kMinimumZoom) {
        r.YMax = r.YMin + kMinimumZoom;
    }
    // Kept so Pan can move it.
    zoomRect_ = r;
    PlotZoom(r.XMin, r.YMin, r.XMax, r.YMax);
}

void Plotter::Pan(PanButton button) {
    if (!zoomMode_ || !zoomRect_) {
        return; // no zoom window to move yet
    }
    // A reference, so the stored rectangle moves and the next pan starts from here. The shift is
    // not cut to the requested window.
    SheetRect& r = *zoomRect_;
    // Shifts are fifths of the current size: a 10 cm wide window moves 2 cm on a small pan and 8
    // cm on a large one.
    const double dx = r.XMax - r.XMin;
    const double dy = r.YMax - r.YMin;
    double shiftX = 0, shiftY = 0;
    switch (button) {
    case PanButton::LeftSmall:
        shiftX = -dx / 5;
        break;
    case PanButton::RightSmall:
        shiftX = dx / 5;
        break;
    case PanButton::UpSmall:
        shiftY = dy / 5;
        break;
    case PanButton::DownSmall:
        shiftY = -dy / 5;
        break;
    case PanButton::LeftLarge:
        shiftX = -4 * dx / 5;
        break;
    case PanButton::RightLarge:
        shiftX = 4 * dx / 5;
        break;
    case PanButton::UpLarge:
        shiftY = 4 * dy / 5;
        break;
    case PanButton::DownLarge:
        shiftY = -4 * dy / 5;
        break;
    }
    r.XMin += shiftX;
    r.XMax += shiftX;
    r.YMin += shiftY;
    r.YMax += shiftY;
    PlotZoom(r.XMin, r.YMin, r.XMax, r.YMax);
}

void Plotter::WholePlot() {
    // Zoom mode goes off first, so a drag on the redrawn plot does not zoom.
    zoomMode_ = false;
    PlotRedrawAll();
}

void Plotter::WindowUnloaded() {
    // The next OpenWindow loads a new window, and ZoomRectangle and Pan do nothing until zoom mode
    // is set again.
    plotWindowLoaded_ = false;
    zoomMode_ = false;
    zoomRect_.reset();
}

} // namespace orvelt::plot
