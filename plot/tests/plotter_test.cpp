/*
 * Tests how sheet centimetres map onto a pixel surface, the two ways a pen width becomes pixels,
 * and how the plotter records and draws from pen codes, origins, pen choices, replay and end of
 * plot. EqualScaleView and the width functions are checked directly. Each Plotter test builds a
 * PlotFixture whose sink counts what the plotter asks of the surface (loads, clears, outlines,
 * lines, texts, widths, failures), so the checks read both the segment record and the sink.
 * PlotOpen comes first in every test, and it decides whether the window is loaded or only cleared.
 */
#include "plot/plotter.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvelt::plot {
namespace {

using testing::kBlue;
using testing::kRed;
using testing::PlotFixture;

// 25 / 19 is about 1.32, narrower than 1000 / 600 at about 1.67, so the height decides: 600 / 19
// is about 31.6 pixels per cm, and the visible width grows to 19 * 1000 / 600, about 31.7 cm. Top
// 19 with height -19 puts the sheet's y axis upward on a surface whose y runs down.
TEST(EqualScaleView, WidensTheWindowToFillTheSurface) {
    // 25 x 19 cm on 1000 x 600 pixels is limited by its height.
    SurfaceView view = EqualScaleView({0, 0, 25, 19}, {1000, 600});
    EXPECT_NEAR(view.scale, 600.0 / 19, 1e-9);
    EXPECT_NEAR(view.left + view.width, 19.0 * 1000 / 600, 1e-9);
    EXPECT_DOUBLE_EQ(view.top, 19);
    EXPECT_DOUBLE_EQ(view.height, -19);

    // 19.1 x 28.1 cm on a wide surface is limited by its height too; a wide plot by its width.
    view = EqualScaleView({0, 0, 40, 10}, {1000, 600});
    // 40 / 10 = 4 is wider than the surface, so the width decides: 1000 / 40 = 25 pixels per cm,
    // and the visible height becomes 600 / 25 = 24 cm.
    EXPECT_DOUBLE_EQ(view.scale, 25);
    EXPECT_DOUBLE_EQ(view.top, 24); // 0 + 40 * 600 / 1000
    EXPECT_DOUBLE_EQ(view.width, 40);

    // Equal ratios take the height rule.
    view = EqualScaleView({2, 3, 12, 9}, {1000, 600});
    // A 10 x 6 cm extent matches the 1000 x 600 surface exactly: 600 / 6 = 100, and the view
    // starts at the extent's own corner.
    EXPECT_DOUBLE_EQ(view.scale, 100);
    EXPECT_DOUBLE_EQ(view.left, 2);
    EXPECT_DOUBLE_EQ(view.top, 9);
}

TEST(EqualScaleView, ZeroSizedExtentGivesAFiniteScale) {
    // A point gives 600 pixels per cm, and a zero-height 10 cm extent gives 1000 / 10 = 100, so an
    // empty side leaves the scale finite.
    SurfaceView view = EqualScaleView({5, 5, 5, 5}, {1000, 600});
    EXPECT_DOUBLE_EQ(view.scale, 600);
    view = EqualScaleView({0, 5, 10, 5}, {1000, 600});
    EXPECT_DOUBLE_EQ(view.scale, 100);
}

// Pen width in centimetres, pixels per centimetre, and the pixel widths expected for drawing and
// for redrawing.
struct WidthCase {
    double widthCm, scale;
    int drawing, redraw;
};

class LineWidthTest : public ::testing::TestWithParam<WidthCase> {};

// Drawing rounds to the nearest pixel with halves to even and never goes below 1. Redraw rounds
// upward, so 0.1 * 25 = 2.5 becomes 2 and 3, and 0.14 * 25 = 3.5 becomes 4 either way. Huge widths
// stop at 10000 and NaN gives 1.
TEST_P(LineWidthTest, RoundsPixels) {
    EXPECT_EQ(DrawingLineWidth(GetParam().widthCm, GetParam().scale), GetParam().drawing);
    EXPECT_EQ(RedrawLineWidth(GetParam().widthCm, GetParam().scale), GetParam().redraw);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineWidthTest,
                         ::testing::Values(WidthCase{0.03, 40, 1, 2}, // 1.2 pixels
                                           WidthCase{0.1, 25, 2, 3},  // 2.5: halves to even
                                           WidthCase{0.01, 25, 1, 1}, // 0.25
                                           WidthCase{0.14, 25, 4, 4}, // 3.5: halves to even
                                           WidthCase{0, 40, 1, 1},
                                           // pen table widths far beyond a sheet
                                           WidthCase{1e300, 40, 10000, 10000},
                                           WidthCase{-1e300, 40, 1, -10000},
                                           WidthCase{1E308, 1E308, 10000, 10000},
                                           WidthCase{std::nan(""), 40, 1, 1}));

TEST(Plotter, PlotOpenLaysOutTheWindowAndOutlinesThePage) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    EXPECT_TRUE(f.sink.failures.empty());
    EXPECT_EQ(f.sink.loads, 1);
    EXPECT_TRUE(f.plotter.PlotWindowLoaded());
    ASSERT_EQ(f.sink.views.size(), 1u);
    EXPECT_NEAR(f.plotter.ScreenScaleX(), 600.0 / 19, 1e-9);
    EXPECT_EQ(f.plotter.RequestedWindow(), (SheetRect{0, 0, 25, 19}));
    EXPECT_EQ(f.plotter.PlotExtent(), (SheetRect{0, 0, 25, 19}));
    // Packed as red + 256 * green + 65536 * blue, here a light grey of 220 in each channel.
    EXPECT_EQ(f.sink.outlines, (std::vector<RgbColour>{220 + 256 * 220 + 65536 * 220}));

    // Loading a fresh window outlines the page without clearing it.
    EXPECT_EQ(f.sink.clears, 0);

    // A second plot while the window is loaded reuses it, on a clean surface.
    f.plotter.PlotOpen(0, 0, 10, 10, 0);
    EXPECT_EQ(f.sink.loads, 1);
    EXPECT_EQ(f.sink.clears, 1);
    f.plotter.WindowUnloaded();
    f.plotter.PlotOpen(0, 0, 10, 10, 0);
    EXPECT_EQ(f.sink.loads, 2);
}

TEST(Plotter, MarginsShiftTheDrawingOnTheSheet) {
    PlotFixture f("pens_margins_2_3.CFG");
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    // With this pen table the window grows by 2 cm at the right and by 3 cm downward, and every
    // point moves by (+2, -3): the segment from (0, 0) to (1, 1) is recorded and drawn from (2,
    // -3) to (3, -2).
    EXPECT_EQ(f.plotter.RequestedWindow(), (SheetRect{0, -3, 27, 19}));
    f.plotter.NewPen(2);
    f.plotter.Plot(0, 0, 3);
    f.plotter.Plot(1, 1, 2);
    ASSERT_EQ(f.plotter.SegmentCount(), 1);
    EXPECT_EQ(f.plotter.Segments().Entry(1), (Segment{2, -3, 3, -2, kRed, 0.1}));
    ASSERT_EQ(f.sink.lines.size(), 1u);
    EXPECT_EQ(f.sink.lines[0].x1, 2);
    EXPECT_EQ(f.sink.lines[0].y1, -3);
}

TEST(Plotter, NegativeCodesMoveTheOrigin) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    // Code -3 moves without drawing and makes its target the new origin. The pen position then
    // reads (0, 0), relative to that origin.
    f.plotter.Plot(5, 5, -3);
    EXPECT_EQ(f.plotter.PenOrigin(), (PlotPoint{5, 5}));
    EXPECT_EQ(f.plotter.PenPosition(), (PlotPoint{0, 0}));
    f.plotter.Plot(1, 0, 2);
    f.plotter.Plot(1, 2, 2);
    EXPECT_EQ(f.plotter.PenOrigin(), (PlotPoint{5, 5}));
    ASSERT_EQ(f.plotter.SegmentCount(), 2);
    // The relative point (1, 0) plus the origin (5, 5) is recorded as absolute (6, 5).
    EXPECT_EQ(f.plotter.Segments().Entry(1), (Segment{5, 5, 6, 5, kRed, 0.1}));
    EXPECT_EQ(f.plotter.Segments().Entry(2), (Segment{6, 5, 6, 7, kRed, 0.1}));

    // -2 draws, then the end point becomes the origin.
    f.plotter.Plot(2, 2, -2);
    EXPECT_EQ(f.plotter.Segments().Entry(3), (Segment{6, 7, 7, 7, kRed, 0.1}));
    EXPECT_EQ(f.plotter.PenOrigin(), (PlotPoint{7, 7}));

    // A new plot resets the origin but not the pen position.
    f.plotter.Plot(1, 1, 3);
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    EXPECT_EQ(f.plotter.PenOrigin(), (PlotPoint{0, 0}));
    EXPECT_EQ(f.plotter.PenPosition(), (PlotPoint{1, 1}));
    // PlotOpen empties the segment record.
    EXPECT_EQ(f.plotter.SegmentCount(), 0);
}

TEST(Plotter, PensWithoutColourMoveButDrawAndRecordNothing) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    // Pen 31 counts as pen 30, as the next tests show. These pens, like having no pen, only move.
    for (int pen : {0, 29, 30, 31}) {
        f.plotter.NewPen(pen);
        f.plotter.Plot(1, 1, 3);
        f.plotter.Plot(2, 2, 2);
        EXPECT_EQ(f.plotter.PenPosition(), (PlotPoint{2, 2})) << pen;
    }
    EXPECT_EQ(f.plotter.SegmentCount(), 0);
    EXPECT_TRUE(f.sink.lines.empty());

    // No pen selected since PlotOpen: nothing either.
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.Plot(3, 3, 2);
    EXPECT_EQ(f.plotter.SegmentCount(), 0);
}

TEST(Plotter, WhitePenDrawsAndRecordsBlack) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(1);
    f.plotter.Plot(0, 0, 3);
    f.plotter.Plot(1, 0, 2);
    ASSERT_EQ(f.plotter.SegmentCount(), 1);
    // White is recorded and drawn as 0, black.
    EXPECT_EQ(f.plotter.Segments().Entry(1).Colour, 0);
    EXPECT_EQ(f.sink.lines.at(0).colour, 0);
}

TEST(Plotter, NewPenAboveThirtySelectsPenThirtyAndNegativeIsAnError) {
    PlotFixture f("pens_margins_2_3.CFG");
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(4);
    // This table's pen 4: blue, 0.02 cm wide, in its own font.
    EXPECT_EQ(f.plotter.CurrentPen(), (Pen{kBlue, 0.02, "Times New Roman"}));
    f.plotter.NewPen(31);
    EXPECT_EQ(f.plotter.CurrentPen(), f.plotter.Pens().pens[30]);
    // A negative pen is not selected; it is reported through the sink with kBadPenNumber.
    f.plotter.NewPen(-1);
    ASSERT_EQ(f.sink.failures.size(), 1u);
    EXPECT_EQ(f.sink.failures[0].text, Plotter::kBadPenNumber);
}

TEST(Plotter, LineWidthIsSetOnlyWhenThePenWidthChanges) {
    PlotFixture f;
    // 1000 / 25 and 760 / 19 are both 40, so either side gives 40 pixels per cm.
    f.sink.surface = {1000, 760}; // 40 pixels per cm for 25 x 19
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    ASSERT_DOUBLE_EQ(f.plotter.ScreenScaleX(), 40);
    f.plotter.NewPen(1); // 0.3 mm: 1.2 pixels -> 1
    f.plotter.Plot(0, 0, 3);
    f.plotter.Plot(1, 0, 2);
    f.plotter.Plot(2, 0, 2);
    f.plotter.NewPen(2); // 1 mm: 4 pixels
    f.plotter.Plot(3, 0, 2);
    f.plotter.NewPen(3); // 0.1 mm: 0.4 pixels -> 1
    f.plotter.Plot(4, 0, 2);
    // Pen 1 draws two segments but sets the width once, so three width changes give three entries.
    EXPECT_EQ(f.sink.lineWidths, (std::vector<int>{1, 4, 1}));
    EXPECT_DOUBLE_EQ(f.plotter.LastPenWidth(), 0.01);

    // The redraw rounds upwards: 0.03 cm at 40 pixels per cm is 2 pixels.
    f.plotter.PlotRedrawAll();
    // The first two segments are pen 1 at 0.03 cm, 1.2 pixels, which rounds up to 2. Pen 2 gives
    // 4, and pen 3 gives 0.4, which rounds up to 1.
    EXPECT_EQ(f.sink.lines.at(0).width, 2);
    EXPECT_EQ(f.sink.lines.at(1).width, 2);
    EXPECT_EQ(f.sink.lines.at(2).width, 4);
    EXPECT_EQ(f.sink.lines.at(3).width, 1);
}

TEST(Plotter, ReplayModeDrawsWithoutRecording) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.NewPen(2);
    f.plotter.Plot(0, 0, 3);
    f.plotter.Plot(1, 1, 2);
    // A last argument of 1 opens in replay mode: it draws to the sink but adds nothing to the
    // record.
    f.plotter.PlotOpen(0, 0, 25, 19, 1);
    EXPECT_TRUE(f.plotter.ReplayMode());
    f.plotter.NewPen(2);
    f.plotter.Plot(2, 2, 2);
    f.plotter.Symbol(1, 1, 0.5, "testo", 0, 1);
    // Only the segment from before replay stays recorded. The sink holds both lines and the text.
    EXPECT_EQ(f.plotter.SegmentCount(), 1);
    EXPECT_EQ(f.plotter.TextCount(), 0);
    EXPECT_EQ(f.sink.lines.size(), 2u);
    EXPECT_EQ(f.sink.texts.size(), 1u);
}

TEST(Plotter, MissingPenTableIsReportedAndDrawsNothing) {
    PlotFixture f("no_such_pens.CFG");
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    ASSERT_EQ(f.sink.failures.size(), 1u);
    // The detail names the table file. After this failure, pens and moves record nothing.
    EXPECT_EQ(f.sink.failures[0].text, Plotter::kPenTableFailure);
    EXPECT_NE(f.sink.failures[0].detail.find("no_such_pens.CFG"), std::string::npos);
    f.plotter.NewPen(2);
    f.plotter.Plot(1, 1, 2);
    EXPECT_EQ(f.plotter.SegmentCount(), 0);
}

TEST(Plotter, EndOfPlotEndsZoomModeAndTakesTheFocus) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.SetZoomMode(true);
    // Code 999 ends the plot but still moves the pen to the given point.
    f.plotter.Plot(4, 5, 999);
    EXPECT_FALSE(f.plotter.ZoomMode());
    EXPECT_FALSE(f.plotter.Zoomed());
    EXPECT_EQ(f.sink.plotEnds, 1);
    EXPECT_EQ(f.plotter.PenPosition(), (PlotPoint{4, 5}));
}

TEST(Plotter, EmptyPlotRedrawsAsTheTwoOutlines) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.Plot(0, 0, 999);
    f.plotter.PlotRedrawAll();
    EXPECT_EQ(f.sink.clears, 1);
    EXPECT_TRUE(f.sink.lines.empty());
    EXPECT_TRUE(f.sink.texts.empty());
    // Redrawing an empty record clears the surface once and draws a second outline in a grey of
    // 210, after the 220 one from PlotOpen.
    EXPECT_EQ(f.sink.outlines,
              (std::vector<RgbColour>{220 + 256 * 220 + 65536 * 220, 210 + 256 * 210 + 65536 * 210}));
}

} // namespace
} // namespace orvelt::plot
