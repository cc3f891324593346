// The plot window on Qt's offscreen platform: zoom rectangle, pans, whole plot, keys, and the main
// window disabled while it is open.
#include "platform/screen.h"
#include "plot/plotwindow.h"
#include "test_support.h"
#include "tests/support/every_language.h"
#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvelt::plot {
namespace {

using testing::Fixture;

class PlotWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1024 x 768 pixels, work area 736 pixels high; title bar 22 and borders 4 pixels: a window
        // of 1016 x 706 pixels and, under the 33 pixel button strip, a surface of 1014 x 671 pixels.
        platform::SetScreenMetrics(std::make_unique<platform::FixedScreenMetrics>());
        mainWindow.setObjectName("menu1");
        mainWindow.show();
        host.plotter().SetPenTablePath(Fixture("pens_no_margins.CFG"));
    }
    void TearDown() override { platform::SetScreenMetrics(nullptr); }

    // A finished 25 x 19 cm plot: a red diagonal from (1, 1) to (24, 18), a green vertical at x = 10.
    void DrawKnownPlot() {
        Plotter& p = host.plotter();
        p.PlotOpen(0, 0, 25, 19, 0);
        p.NewPen(2);
        p.Plot(1, 1, 3);
        p.Plot(24, 18, 2);
        p.NewPen(3);
        p.Plot(10, 0, 3);
        p.Plot(10, 19, 2);
        p.Symbol(2, 17, 0.5, "Titolo", 0, 1);
        p.Plot(0, 0, 999);
    }

    QToolButton* Button(const char* name) { return host.Window()->findChild<QToolButton*>(name); }
    QWidget* Surface() { return host.Window()->findChild<QWidget*>("Picture7"); }

    QPoint PixelOf(double x, double y) {
        const SurfaceView& v = host.plotter().View();
        return QPoint(static_cast<int>(std::lround((x - v.left) * v.scale)),
                      static_cast<int>(std::lround((v.top - y) * v.scale)));
    }

    // True when a pixel of the colour lies within two pixels of the sheet point.
    bool ColourNear(double x, double y, QColor colour) {
        const QImage image = host.SurfaceImage();
        const QPoint c = PixelOf(x, y);
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QPoint q = c + QPoint(dx, dy);
                if (image.rect().contains(q) && image.pixelColor(q) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    QWidget mainWindow;
    PlotHost host{&mainWindow};
};

TEST_F(PlotWindowTest, ShowsThePlotAtEqualScalesAndDisablesTheMainWindow) {
    DrawKnownPlot();
    ASSERT_TRUE(host.IsLoaded());
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(host.Window()->isVisible());
    EXPECT_EQ(host.Window()->objectName(), "GRAFICA");
    // Titled by what it shows, the window on screen and the next ones alike.
    host.SetTitle("Mappa delle tracce e regioni massime");
    EXPECT_EQ(host.Window()->windowTitle(), "Mappa delle tracce e regioni massime");
    EXPECT_EQ(Surface()->size(), QSize(1014, 671));
    EXPECT_NEAR(host.plotter().ScreenScaleX(), 671.0 / 19, 1e-9);
    EXPECT_TRUE(ColourNear(12.5, 9.5, QColor(255, 0, 0))); // middle of the diagonal
    EXPECT_TRUE(ColourNear(10, 3, QColor(0, 255, 0)));     // the vertical
    EXPECT_FALSE(ColourNear(20, 3, QColor(255, 0, 0)));
    // Tooltips pass through Translate (Italian without a text table).
    EXPECT_EQ(Button("Picture6")->toolTip(), "Uscita dall'anteprima");
    EXPECT_FALSE(Button("Picture8")->isVisible());
    // Printing and DXF have the library's own handlers; an empty handler disables the buttons.
    EXPECT_TRUE(Button("Picture3")->isEnabled());
    EXPECT_TRUE(Button("Picture4")->isEnabled());
    host.SetPrintHandler({});
    EXPECT_FALSE(Button("Picture3")->isEnabled());
    EXPECT_FALSE(Button("Picture5")->isEnabled());
    EXPECT_TRUE(Button("Picture4")->isEnabled());
}

// The window with its frame stays inside the screen's work area: a 1280 x 1024 screen whose top 27
// pixels and left 64 pixels are the window system's bars.
TEST_F(PlotWindowTest, WindowFitsTheScreensWorkArea) {
    auto metrics = std::make_unique<platform::FixedScreenMetrics>();
    metrics->screenWidthTwips = 1280 * 15;
    metrics->screenHeightTwips = 1024 * 15;
    metrics->workArea = {64 * 15, 27 * 15, (1280 - 64) * 15, (1024 - 27) * 15};
    platform::SetScreenMetrics(std::move(metrics));
    DrawKnownPlot();
    QWidget* window = host.Window();
    ASSERT_NE(window, nullptr);
    // Frame: borders of 4 pixels (60 twips) each side, title bar of 22 pixels (330 twips).
    const QRect frame(window->pos(), QSize(window->width() + 8, window->height() + 8 + 22));
    const QRect workArea(64, 27, 1280 - 64, 1024 - 27);
    EXPECT_TRUE(workArea.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
    EXPECT_EQ(frame, workArea); // and fills it
    // The button strip and the surface are inside the window.
    EXPECT_TRUE(window->rect().contains(Surface()->geometry()));
    EXPECT_TRUE(window->rect().contains(Button("Picture6")->geometry()));
}

// In each language: the buttons of the strip touch without covering each other or the surface,
// each lies inside the window, and the window with its frame stays in the work area.
TEST_F(PlotWindowTest, ButtonStripCoversNothingInEveryLanguage) {
    testing_support::InEveryLanguage("plotwindow-languages", [this](const std::string& where) {
        DrawKnownPlot();
        QWidget* window = host.Window();
        ASSERT_NE(window, nullptr);
        testing_support::ExpectFormLaidOut(*window, where);
        testing_support::ExpectTitleFits(*window, where);
        EXPECT_EQ(Button("Picture2")->x(), Button("Picture1")->geometry().right() + 1) << where;
        EXPECT_EQ(Surface()->y(), Button("Picture1")->geometry().bottom() + 1) << where;
        const QRect frame(window->pos(), QSize(window->width() + 8, window->height() + 8 + 22));
        EXPECT_TRUE(QRect(0, 0, 1024, 736).contains(frame)) << where;
        host.Close();
        QApplication::processEvents();
    });
}

// A wide line cut by the drawing's left edge is one stroke up to the edge: every column it crosses
// holds one unbroken run of the stroke's width, at the edge as in the middle (no hatching).
TEST_F(PlotWindowTest, WideLineCutAtTheEdgeStaysOneStroke) {
    DrawKnownPlot();
    // 5 cm across the surface: about 140 pixels per cm, so the 1 mm red pen is 15 pixels wide. The
    // diagonal enters at the left edge near y = 4 and leaves through the top near x = 10.5.
    host.plotter().PlotZoom(5, 3, 10, 8);
    const QImage image = host.SurfaceImage();
    const int width = static_cast<int>(std::ceil(0.1 * host.plotter().View().scale));
    ASSERT_GE(width, 10);
    const QColor red(255, 0, 0);
    const auto run = [&](int x, int& first, int& count) {
        first = -1;
        count = 0;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == red) {
                first = first < 0 ? y : first;
                ++count;
            }
        }
    };
    int lastFirst = -1;
    for (int x = 0; x < 300; ++x) {
        int first = 0, count = 0;
        run(x, first, count);
        ASSERT_EQ(count, width) << "column " << x;
        int last = first;
        while (last + 1 < image.height() && image.pixelColor(x, last + 1) == red) {
            ++last;
        }
        EXPECT_EQ(last - first + 1, count) << "column " << x << ": the run is broken";
        // The stroke climbs to the right (y down on the surface): never by more than a pixel a column.
        if (lastFirst >= 0) {
            EXPECT_LE(lastFirst - first, 1) << "column " << x;
            EXPECT_GE(lastFirst - first, 0) << "column " << x;
        }
        lastFirst = first;
    }
}

TEST_F(PlotWindowTest, ZoomRectanglePansAndWholePlot) {
    DrawKnownPlot();
    const SurfaceView whole = host.plotter().View();

    // Zoom mode off: a drag does nothing.
    QTest::mousePress(Surface(), Qt::LeftButton, {}, PixelOf(8, 6));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, PixelOf(14, 12));
    EXPECT_FALSE(host.plotter().ZoomRect().has_value());
    EXPECT_EQ(host.plotter().View(), whole);

    QTest::mouseClick(Button("Picture1"), Qt::LeftButton);
    EXPECT_TRUE(host.plotter().ZoomMode());
    EXPECT_TRUE(Button("Picture8")->isVisible());

    // Drag from the upper right to the lower left.
    QTest::mousePress(Surface(), Qt::LeftButton, {}, PixelOf(14, 12));
    QTest::mouseMove(Surface(), PixelOf(11, 9));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, PixelOf(8, 6));
    ASSERT_TRUE(host.plotter().ZoomRect().has_value());
    const double pixel = 1 / whole.scale;
    const SheetRect zoom = *host.plotter().ZoomRect();
    EXPECT_NEAR(zoom.XMin, 8, pixel);
    EXPECT_NEAR(zoom.YMin, 6, pixel);
    EXPECT_NEAR(zoom.XMax, 14, pixel);
    EXPECT_NEAR(zoom.YMax, 12, pixel);
    EXPECT_TRUE(host.plotter().Zoomed());
    // 6 x 6 cm on 1014 x 671 pixels: limited by the height.
    EXPECT_NEAR(host.plotter().ScreenScaleX(), 671 / (zoom.YMax - zoom.YMin), 1e-9);
    EXPECT_TRUE(ColourNear(10, 8, QColor(0, 255, 0)));
    EXPECT_TRUE(ColourNear(12.5, 9.5, QColor(255, 0, 0)));
    EXPECT_FALSE(ColourNear(10, 11, QColor(255, 0, 0)));

    // Small pan left: a fifth of the width; large pan up: four fifths of the height.
    QTest::mouseClick(Button("Picture9"), Qt::LeftButton);
    EXPECT_NEAR(host.plotter().ZoomRect()->XMin, zoom.XMin - (zoom.XMax - zoom.XMin) / 5, 1e-9);
    QTest::mouseClick(Button("Picture15"), Qt::LeftButton);
    EXPECT_NEAR(host.plotter().ZoomRect()->YMin, zoom.YMin + 4 * (zoom.YMax - zoom.YMin) / 5, 1e-9);
    EXPECT_NEAR(host.plotter().View().left, host.plotter().ZoomRect()->XMin, 1e-9);

    // Whole plot: back to the first view, zoom mode off, pans do nothing.
    QTest::mouseClick(Button("Picture2"), Qt::LeftButton);
    EXPECT_EQ(host.plotter().View(), whole);
    EXPECT_FALSE(host.plotter().ZoomMode());
    EXPECT_FALSE(Button("Picture8")->isVisible());
    QTest::mouseClick(Button("Picture14"), Qt::LeftButton);
    EXPECT_EQ(host.plotter().View(), whole);
    EXPECT_TRUE(ColourNear(12.5, 9.5, QColor(255, 0, 0)));

    // Picture8 switches zoom mode off.
    QTest::mouseClick(Button("Picture1"), Qt::LeftButton);
    QTest::mouseClick(Button("Picture8"), Qt::LeftButton);
    EXPECT_FALSE(host.plotter().ZoomMode());
    EXPECT_FALSE(Button("Picture8")->isVisible());
}

TEST_F(PlotWindowTest, PanBeforeAnyZoomDoesNothing) {
    DrawKnownPlot();
    const SurfaceView whole = host.plotter().View();
    QTest::mouseClick(Button("Picture1"), Qt::LeftButton);
    for (const char* pan : {"Picture9", "Picture13", "Picture15", "Picture12"}) {
        QTest::mouseClick(Button(pan), Qt::LeftButton);
    }
    EXPECT_EQ(host.plotter().View(), whole);
    EXPECT_FALSE(host.plotter().ZoomRect().has_value());
    EXPECT_TRUE(ColourNear(12.5, 9.5, QColor(255, 0, 0)));
}

TEST_F(PlotWindowTest, KeysPrintExportAndClose) {
    int realScale = 0, fitted = 0, exports = 0;
    host.SetPrintHandler([&](bool fit) { fit ? ++fitted : ++realScale; });
    host.SetDxfHandler([&](const std::string& path) {
        EXPECT_TRUE(path.empty());
        ++exports;
    });
    DrawKnownPlot();
    EXPECT_TRUE(Button("Picture3")->isEnabled());
    QTest::keyClick(host.Window(), Qt::Key_S, {}, 0);
    QTest::keyClicks(host.Window(), "Sid");
    QTest::keyClick(host.Window(), Qt::Key_X);
    EXPECT_EQ(realScale, 2);
    EXPECT_EQ(fitted, 1);
    EXPECT_EQ(exports, 1);
    // A key typed while a pan button has the focus does nothing.
    Button("Picture9")->setFocus();
    QTest::keyClick(Button("Picture9"), Qt::Key_S);
    EXPECT_EQ(realScale, 2);
    // "u" closes the window.
    QTest::keyClick(host.Window(), Qt::Key_U);
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(PlotWindowTest, WhateverClosesTheWindowGivesTheMainWindowBack) {
    for (int way = 0; way < 3; ++way) {
        DrawKnownPlot();
        ASSERT_FALSE(mainWindow.isEnabled());
        switch (way) {
        case 0:
            QTest::mouseClick(Button("Picture6"), Qt::LeftButton);
            break;
        case 1:
            host.Close();
            break;
        case 2:
            host.Window()->close();
            break; // as the window manager would
        }
        EXPECT_FALSE(host.IsLoaded()) << way;
        EXPECT_FALSE(host.plotter().PlotWindowLoaded()) << way;
        EXPECT_TRUE(mainWindow.isEnabled()) << way;
        QCoreApplication::processEvents();
    }
    // The record outlives the window; a new plot loads a fresh window.
    EXPECT_EQ(host.plotter().SegmentCount(), 2);
    DrawKnownPlot();
    EXPECT_TRUE(host.IsLoaded());
    EXPECT_FALSE(host.plotter().ZoomRect().has_value());
}

TEST_F(PlotWindowTest, ScriptedCloseAnswersTheWait) {
    const std::filesystem::path folder = testing::UniqueTempFolder("orvelt_plotwindow_script_");
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path script = folder / "answers.txt", log = folder / "log.txt";
    std::ofstream(script) << "print\nclose\n";
    std::filesystem::remove(log);
    ::setenv("ORVELT_UI_SCRIPT", script.c_str(), 1);
    ::setenv("ORVELT_UI_LOG", log.c_str(), 1);
    int prints = 0;
    host.SetPrintHandler([&](bool fit) {
        EXPECT_FALSE(fit);
        ++prints;
    });
    DrawKnownPlot();
    host.WaitUntilClosed();
    ::unsetenv("ORVELT_UI_SCRIPT");
    ::unsetenv("ORVELT_UI_LOG");
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_TRUE(mainWindow.isEnabled());
    std::stringstream transcript;
    transcript << std::ifstream(log).rdbuf();
    EXPECT_NE(transcript.str().find("wait:GRAFICA"), std::string::npos);
    EXPECT_EQ(prints, 1); // "print" prints at real scale
    EXPECT_NE(transcript.str().find("\tclose"), std::string::npos);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace orvelt::plot

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
