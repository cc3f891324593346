/*
 * Tests zooming on a finished plot: dragging a zoom rectangle, panning it, going back to the whole
 * plot and unloading the window. `ZoomFixture` draws one segment and one text and ends the plot,
 * so every redraw replays exactly those two. The zoom rectangle only changes while zoom mode is
 * on, and it survives `WholePlot` but not `WindowUnloaded`.
 */
#include "plot/plotter.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace orvelt::plot {
namespace {

using testing::PlotFixture;

// A finished plot of 25 x 19 cm with one segment and one text.
struct ZoomFixture : PlotFixture {
    // The plot is ended with pen code 999 before any test zooms.
    explicit ZoomFixture(const std::string& pens = "pens_no_margins.CFG") : PlotFixture(pens) {
        plotter.PlotOpen(0, 0, 25, 19, 0);
        plotter.NewPen(2);
        plotter.Plot(1, 1, 3);
        plotter.Plot(24, 18, 2);
        plotter.Symbol(5, 5, 0.5, "testo", 0, 1);
        plotter.Plot(0, 0, 999);
    }
};

// The corners are put in order, so either drag direction gives {2, 3, 12, 8} and the same view in
// the sink.
TEST(ZoomRectangle, CornersInEitherOrderGiveTheSameZoom) {
    ZoomFixture a, b;
    a.plotter.SetZoomMode(true);
    b.plotter.SetZoomMode(true);
    a.plotter.ZoomRectangle({2, 3}, {12, 8});
    b.plotter.ZoomRectangle({12, 8}, {2, 3});
    EXPECT_EQ(a.plotter.ZoomRect(), (SheetRect{2, 3, 12, 8}));
    EXPECT_EQ(b.plotter.ZoomRect(), a.plotter.ZoomRect());
    EXPECT_EQ(a.sink.views.back(), b.sink.views.back());
    EXPECT_TRUE(a.plotter.Zoomed());
    // Shown at equal scales: 10 x 5 cm on 1000 x 600 pixels is limited by its width.
    EXPECT_DOUBLE_EQ(a.plotter.ScreenScaleX(), 100);
    EXPECT_EQ(a.plotter.RequestedWindow(), (SheetRect{2, 3, 12, 8}));
    // The redraw cleared the surface and replayed the record.
    EXPECT_EQ(a.sink.clears, 1);
    EXPECT_EQ(a.sink.lines.size(), 1u);
    EXPECT_EQ(a.sink.texts.size(), 1u);
    // The whole plot's extent is unchanged by a zoom.
    EXPECT_EQ(a.plotter.PlotExtent(), (SheetRect{0, 0, 25, 19}));
}

// The rectangle is first cut to the 25 x 19 window: {-4, 10}-{8, 30} becomes {0, 10, 8, 19}. A
// click with equal corners is then grown by 0.5 cm from its corner, even on the window's right
// edge, giving {25, 6, 25.5, 6.5}.
TEST(ZoomRectangle, IsCutBackToTheWindowThenMadeAtLeastHalfACentimetre) {
    ZoomFixture f;
    f.plotter.SetZoomMode(true);
    f.plotter.ZoomRectangle({-4, 10}, {8, 30});
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{0, 10, 8, 19}));

    ZoomFixture click;
    click.plotter.SetZoomMode(true);
    click.plotter.ZoomRectangle({4, 6}, {4, 6});
    EXPECT_EQ(click.plotter.ZoomRect(), (SheetRect{4, 6, 4.5, 6.5}));

    ZoomFixture edge;
    edge.plotter.SetZoomMode(true);
    edge.plotter.ZoomRectangle({25, 6}, {25, 6}); // on the right edge of the window
    EXPECT_EQ(edge.plotter.ZoomRect(), (SheetRect{25, 6, 25.5, 6.5}));
}

// With zoom mode off, both `ZoomRectangle` and `Pan` are ignored, so only the call made in zoom
// mode adds a view.
TEST(ZoomRectangle, ZoomModeOffDoesNothing) {
    ZoomFixture f;
    const std::size_t views = f.sink.views.size();
    f.plotter.ZoomRectangle({2, 3}, {12, 8});
    f.plotter.SetZoomMode(true);
    f.plotter.ZoomRectangle({2, 3}, {12, 8});
    f.plotter.SetZoomMode(false);
    f.plotter.Pan(PanButton::LeftSmall);
    EXPECT_EQ(f.sink.views.size(), views + 1);
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{2, 3, 12, 8}));
}

// A small pan moves by one fifth of the window's size and a large pan by four fifths. On the 10 x
// 5 window: left 2, right 8, up 1, down 4. The four reverse pans then return it to {2, 3, 12, 8}.
TEST(Pan, MovesTheZoomWindowByFifths) {
    ZoomFixture f;
    f.plotter.SetZoomMode(true);
    f.plotter.ZoomRectangle({2, 3}, {12, 8});
    f.plotter.Pan(PanButton::LeftSmall);
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{0, 3, 10, 8}));
    f.plotter.Pan(PanButton::RightLarge);
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{8, 3, 18, 8}));
    f.plotter.Pan(PanButton::UpSmall);
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{8, 4, 18, 9}));
    f.plotter.Pan(PanButton::DownLarge);
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{8, 0, 18, 5}));
    f.plotter.Pan(PanButton::RightSmall);
    f.plotter.Pan(PanButton::DownSmall);
    f.plotter.Pan(PanButton::LeftLarge);
    f.plotter.Pan(PanButton::UpLarge);
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{2, 3, 12, 8}));
    // Pans are not limited by the plot.
    for (int i = 0; i < 5; ++i) {
        f.plotter.Pan(PanButton::LeftLarge);
    }
    // Five large left pans move the window 5 x 8 = 40 cm: 2 - 40 = -38.
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{-38, 3, -28, 8}));
    // The sink's view follows the panned window.
    EXPECT_EQ(f.sink.views.back().left, -38);
}

// Without a zoom rectangle there is nothing to pan, so no view is set and the surface is not
// cleared.
TEST(Pan, BeforeAnyZoomRectangleDoesNothing) {
    ZoomFixture f;
    f.plotter.SetZoomMode(true);
    const std::size_t views = f.sink.views.size();
    for (PanButton b : {PanButton::LeftLarge, PanButton::UpSmall, PanButton::DownLarge}) {
        f.plotter.Pan(b);
    }
    EXPECT_EQ(f.sink.views.size(), views);
    EXPECT_EQ(f.sink.clears, 0);
    EXPECT_FALSE(f.plotter.ZoomRect().has_value());
    EXPECT_FALSE(f.plotter.Zoomed());
}

// `WholePlot` turns zoom mode off and shows the whole plot, but it keeps the last rectangle, so a
// later pan starts from {2, 3, 12, 8}.
TEST(Pan, StartsFromTheLastZoomAfterTheWholePlot) {
    ZoomFixture f;
    f.plotter.SetZoomMode(true);
    f.plotter.ZoomRectangle({2, 3}, {12, 8});
    f.plotter.WholePlot();
    EXPECT_FALSE(f.plotter.ZoomMode());
    EXPECT_FALSE(f.plotter.Zoomed());
    f.plotter.SetZoomMode(true);
    f.plotter.Pan(PanButton::LeftSmall);
    EXPECT_EQ(f.plotter.ZoomRect(), (SheetRect{0, 3, 10, 8}));
}

// With margins 2 and 3, the extent becomes {0, -3, 27, 19}. Every `WholePlot` call gives the same
// view as the first drawing, not one derived from the zoom.
TEST(WholePlot, ShowsTheFirstDrawingsWindowEveryTimeDespiteMargins) {
    ZoomFixture f("pens_margins_2_3.CFG");
    const SurfaceView first = f.sink.views.front();
    EXPECT_EQ(f.plotter.PlotExtent(), (SheetRect{0, -3, 27, 19}));
    f.plotter.SetZoomMode(true);
    f.plotter.ZoomRectangle({2, 3}, {12, 8});
    EXPECT_EQ(f.plotter.RequestedWindow(), (SheetRect{2, 3, 12, 8})); // the dragged window itself
    for (int i = 0; i < 3; ++i) {
        f.plotter.WholePlot();
        EXPECT_EQ(f.sink.views.back(), first);
        EXPECT_EQ(f.plotter.PlotExtent(), (SheetRect{0, -3, 27, 19}));
        EXPECT_EQ(f.plotter.RequestedWindow(), (SheetRect{0, -3, 27, 19}));
    }
}

// Unloading the window also turns zoom mode off and forgets the rectangle, so a later pan has
// nothing to move.
TEST(WindowUnloaded, ForgetsTheZoomRectangle) {
    ZoomFixture f;
    f.plotter.SetZoomMode(true);
    f.plotter.ZoomRectangle({2, 3}, {12, 8});
    f.plotter.WindowUnloaded();
    EXPECT_FALSE(f.plotter.PlotWindowLoaded());
    EXPECT_FALSE(f.plotter.ZoomRect().has_value());
    EXPECT_FALSE(f.plotter.ZoomMode());
}

} // namespace
} // namespace orvelt::plot
