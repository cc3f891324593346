// Printing without a printer: sheet counts, offsets, page transform, pen widths, the overlap file, and
// the replay of a plot page by page onto a recording sink.
#include "plot/printlayout.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include "tests/support/temp_folder.h"

namespace orvelt::plot {
namespace {

using testing::PlotFixture;

TEST(PrintLayout, RealScaleTilesWithTheOverlap) {
    struct Case {
        double width, height, overlap;
        int nx, ny;
    };
    // Printable area 19 x 27 cm.
    const Case cases[] = {
        {25, 10, 1, 2, 1},                          // 25 > 19, 25 <= 2 x 19 - 1 = 37
        {19, 27, 1, 1, 1},                          // exactly one sheet
        {37, 53, 1, 2, 2},                          // exactly two sheets each way
        {37.01, 53.01, 1, 3, 3}, {38, 54, 0, 2, 2}, // edge to edge
        {38.01, 10, 0, 3, 1},    {0, 0, 1, 1, 1},   // an empty plot still prints one sheet
        {50, 60, 18.5, 63, 5}, // 19 + 0.5 (n - 1) >= 50 from n = 63; 27 + 8.5 (n - 1) >= 60 from n = 5
    };
    for (const Case& c : cases) {
        const SheetRect extent{2, 3, 2 + c.width, 3 + c.height};
        const PrintLayout layout = ChoosePrintLayout(extent, 19, 27, c.overlap, false);
        EXPECT_FALSE(layout.fitted);
        EXPECT_EQ(layout.s, 1);
        EXPECT_EQ(layout.E, extent);
        EXPECT_EQ(layout.nx, c.nx) << c.width << " " << c.overlap;
        EXPECT_EQ(layout.ny, c.ny) << c.height << " " << c.overlap;
    }
}

TEST(PrintLayout, SheetsStepByTheirSizeLessTheOverlap) {
    const SheetRect extent{0, 0, 25, 10};
    const PrintLayout layout = ChoosePrintLayout(extent, 19, 27, 1, false);
    // The second sheet starts 18 cm to the right of the first; the third row 52 cm down.
    EXPECT_EQ(SheetOffset(layout, 19, 27, 1, 2, 1), (PlotPoint{18, 0}));
    EXPECT_EQ(SheetOffset(layout, 19, 27, 1, 1, 3), (PlotPoint{0, 52}));
    // Page cm from the top-left of the printable area, y down: the top of the plot is the top edge.
    EXPECT_EQ(ToPage(layout, {0, 0}, 0, 10), (PlotPoint{0, 0}));
    EXPECT_EQ(ToPage(layout, {0, 0}, 5, 4), (PlotPoint{5, 6}));
    EXPECT_EQ(ToPage(layout, {18, 0}, 20, 10), (PlotPoint{2, 0}));
    EXPECT_EQ(ToPage(layout, {0, 26}, 3, -20), (PlotPoint{3, 4}));
}

TEST(PrintLayout, FittedScalesTheWidenedExtentOntoOneSheetAndCentresIt) {
    // Twice as wide as the printable area and half as high: limited by the width.
    const SheetRect extent{1, 2, 39, 15.5};
    const PrintLayout layout = ChoosePrintLayout(extent, 19, 27, 1, true);
    EXPECT_TRUE(layout.fitted);
    EXPECT_EQ(layout.nx, 1);
    EXPECT_EQ(layout.ny, 1);
    EXPECT_NEAR(layout.E.XMin, 0.9, 1e-12);
    EXPECT_NEAR(layout.E.YMin, 1.9, 1e-12);
    EXPECT_NEAR(layout.E.XMax, 39.1, 1e-12);
    EXPECT_NEAR(layout.E.YMax, 15.6, 1e-12);
    EXPECT_DOUBLE_EQ(layout.s, 19 / 38.2);
    const PlotPoint offset = SheetOffset(layout, 19, 27, 1, 1, 1);
    EXPECT_NEAR(offset.x, 0, 1e-12);
    EXPECT_LT(offset.y, 0);
    // The widened extent's corners land on the sheet's left and right edges, centred vertically.
    const PlotPoint topLeft = ToPage(layout, offset, 0.9, 15.6);
    const PlotPoint bottomRight = ToPage(layout, offset, 39.1, 1.9);
    EXPECT_NEAR(topLeft.x, 0, 1e-12);
    EXPECT_NEAR(bottomRight.x, 19, 1e-12);
    EXPECT_NEAR(topLeft.y, 27 - bottomRight.y, 1e-12);
    EXPECT_NEAR(bottomRight.y - topLeft.y, 13.7 * 19 / 38.2, 1e-12);

    // Tall and narrow: limited by the height, centred across.
    const PrintLayout tall = ChoosePrintLayout({0, 0, 5, 60}, 19, 27, 1, true);
    EXPECT_DOUBLE_EQ(tall.s, 27 / 60.2);
    const PlotPoint tallOffset = SheetOffset(tall, 19, 27, 1, 1, 1);
    EXPECT_NEAR(ToPage(tall, tallOffset, 2.5, 30).x, 9.5, 1e-12);
    EXPECT_NEAR(ToPage(tall, tallOffset, 2.5, 30).y, 13.5, 1e-12);
}

TEST(PrintLayout, OverlapMustTile) {
    EXPECT_TRUE(SheetOverlapValid(0, 19, 27));
    EXPECT_TRUE(SheetOverlapValid(18.9, 19, 27));
    EXPECT_FALSE(SheetOverlapValid(19, 19, 27));
    EXPECT_FALSE(SheetOverlapValid(20, 30, 20));
    EXPECT_FALSE(SheetOverlapValid(-0.5, 19, 27));
}

TEST(PrintLayout, PenWidthsFontHeightsAndColourMode) {
    // 600 dots per inch: 2.4 twips per pixel; 300: 4.8.
    EXPECT_EQ(PrintPenWidth(1, 0.01, 4.8), 1);  // 1.18
    EXPECT_EQ(PrintPenWidth(1, 0.001, 2.4), 1); // below one pixel
    EXPECT_EQ(PrintPenWidth(1, 0, 2.4), 1);
    EXPECT_EQ(PrintPenWidth(1, 0.1, 2.4), 24);   // 23.625
    EXPECT_EQ(PrintPenWidth(0.5, 0.1, 2.4), 12); // 11.8125
    EXPECT_EQ(PrintFontCellHeight(0.3, 100), 50);
    EXPECT_EQ(PrintFontCellHeight(0.3, 236.22), 118); // 118.11
    EXPECT_EQ(PrinterColourMode(false, 1), 1);
    EXPECT_EQ(PrinterColourMode(false, 3), 3);
    EXPECT_EQ(PrinterColourMode(true, 1), 3);
}

class OverlapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = orvelt::testing_support::MakeUniqueTempFolder("orvelt_overlap_test");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& bytes) { std::ofstream(folder / "overlap.cfg", std::ios::binary) << bytes; }
    std::filesystem::path folder;
};

TEST_F(OverlapFileTest, FirstItemOrOneCentimetre) {
    double overlap = -7;
    ASSERT_TRUE(ReadSheetOverlap(folder.string(), overlap));
    EXPECT_EQ(overlap, 1);
    struct Case {
        const char* bytes;
        double overlap;
    };
    // A comma separates items, so "1,5" is 1 followed by 5.
    for (const Case& c : {Case{"0\r\n", 0}, Case{"2.5\r\n", 2.5}, Case{"  .75, 3\r\n", 0.75},
                          Case{"1.5", 1.5}, Case{"1,5\r\n", 1}}) {
        Write(c.bytes);
        ASSERT_TRUE(ReadSheetOverlap(folder.string(), overlap)) << c.bytes;
        EXPECT_EQ(overlap, c.overlap) << c.bytes;
    }
    for (const char* bad : {"", "abc\r\n"}) {
        Write(bad);
        EXPECT_FALSE(ReadSheetOverlap(folder.string(), overlap)) << bad;
    }
}

// What the printer was asked to do, page by page.
struct RecordingPrintSink : PrintSink {
    struct Line {
        int x1, y1, x2, y2;
        RgbColour colour;
        int width;
    };
    struct Page {
        std::vector<Line> lines;
        std::vector<PrintTextRequest> texts;
        std::vector<std::string> strings;
    };
    std::vector<Page> pages;
    bool open = false;
    int spillReads = 0;

    void StartPage() override {
        EXPECT_FALSE(open);
        open = true;
        pages.emplace_back();
    }
    void EndPage() override {
        EXPECT_TRUE(open);
        open = false;
    }
    // End points kept left to right (clipping may hand them over exchanged).
    void PrintLine(int x1, int y1, int x2, int y2, RgbColour colour, int width) override {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        pages.back().lines.push_back({x1, y1, x2, y2, colour, width});
    }
    void PrintText(const PrintTextRequest& t) override {
        pages.back().texts.push_back(t);
        pages.back().strings.emplace_back(t.text);
    }
    void SetBusy(bool busy) override { spillReads += busy ? 1 : 0; }
};

// A4 with 1 cm margins at 100 device pixels per cm: 19 x 27.7 cm printable; 600 dpi pens.
PrinterGeometry A4() {
    PrinterGeometry g;
    g.W = 19;
    g.H = 27.7;
    g.pxX = g.pxY = 100;
    g.clipRight = 22;
    g.clipBottom = 30.7;
    g.twipsPerPixelX = 2.4;
    return g;
}

TEST(PrintPages, RealScaleTwoSheetsClippedEachToItsPage) {
    PlotFixture f;
    Plotter& p = f.plotter;
    p.PlotOpen(0, 0, 25, 10, 0);
    p.NewPen(2); // red, 1 mm
    p.Plot(1, 1, 3);
    p.Plot(24, 9, 2);
    p.Symbol(12.5, 5, 0.3, "Centro", 0, -2);
    p.Plot(0, 0, 999);

    RecordingPrintSink sink;
    ASSERT_TRUE(PrintPlotPages(p, A4(), 1, false, 3, sink));
    ASSERT_EQ(sink.pages.size(), 2u);
    // Page 1: (1, 9)-(24, 1) in page cm, cut at the clip window's right edge 22 where y = 9 - 8 x 21/23.
    ASSERT_EQ(sink.pages[0].lines.size(), 1u);
    const auto& a = sink.pages[0].lines[0];
    EXPECT_EQ(a.x1, 100);
    EXPECT_EQ(a.y1, 900);
    EXPECT_EQ(a.x2, 2200);
    EXPECT_EQ(a.y2, 169); // 169.57
    EXPECT_EQ(a.colour, testing::kRed);
    EXPECT_EQ(a.width, 24); // 0.1 cm x 567 / 2.4
    // Page 2, 18 cm to the right: (-17, 9)-(6, 1), cut at -1 where y = 9 - 8 x 16/23.
    ASSERT_EQ(sink.pages[1].lines.size(), 1u);
    const auto& b = sink.pages[1].lines[0];
    EXPECT_EQ(b.x1, -100);
    EXPECT_EQ(b.y1, 343); // 343.48
    EXPECT_EQ(b.x2, 600);
    EXPECT_EQ(b.y2, 100);
    // Every page writes every text, at its own offset; a centred text stays centred.
    ASSERT_EQ(sink.pages[0].texts.size(), 1u);
    ASSERT_EQ(sink.pages[1].texts.size(), 1u);
    EXPECT_EQ(sink.pages[0].texts[0].x, 1250);
    EXPECT_EQ(sink.pages[0].texts[0].y, 500);
    EXPECT_EQ(sink.pages[1].texts[0].x, -550);
    EXPECT_TRUE(sink.pages[1].texts[0].centred);
    EXPECT_EQ(sink.pages[1].strings[0], "Centro");
    EXPECT_EQ(sink.pages[0].texts[0].cellHeight, 50);
    EXPECT_EQ(sink.pages[0].texts[0].colour, testing::kRed);
    // The record is untouched.
    EXPECT_EQ(p.SegmentCount(), 1);
    EXPECT_EQ(p.TextCount(), 1);
}

TEST(PrintPages, OnePlanePrintsBlackAndFittedPrintsOnePage) {
    PlotFixture f;
    Plotter& p = f.plotter;
    p.PlotOpen(0, 0, 60, 40, 0);
    p.NewPen(3); // green
    p.Plot(0, 0, 3);
    p.Plot(60, 40, 2);
    p.Symbol(30, 20, 1, "Titolo", 30, 1);
    p.Plot(0, 0, 999);

    RecordingPrintSink black;
    ASSERT_TRUE(PrintPlotPages(p, A4(), 1, false, 1, black));
    EXPECT_EQ(black.pages.size(), 4u * 2u); // 60 cm: 19, 37, 55, 73; 40 cm: 27.7, 54.4
    for (const auto& page : black.pages) {
        for (const auto& line : page.lines) {
            EXPECT_EQ(line.colour, 0);
        }
        EXPECT_EQ(page.texts.at(0).colour, 0);
        EXPECT_EQ(page.texts.at(0).escapement, 300);
    }

    RecordingPrintSink fitted;
    ASSERT_TRUE(PrintPlotPages(p, A4(), 1, true, 2, fitted));
    ASSERT_EQ(fitted.pages.size(), 1u);
    // s = 19 / 60.2; the diagonal runs from the lower left to the upper right of the centred drawing.
    const double s = 19 / 60.2;
    const double top = (27.7 - s * 40.2) / 2; // page y of the widened extent's top
    const auto& line = fitted.pages[0].lines.at(0);
    EXPECT_EQ(line.colour, testing::kGreen);
    EXPECT_EQ(line.x1, static_cast<int>(std::floor(100 * s * 0.1)));
    EXPECT_EQ(line.y1, static_cast<int>(std::floor(100 * (top + s * 40.1))));
    EXPECT_EQ(line.x2, static_cast<int>(std::floor(100 * s * 60.1)));
    EXPECT_EQ(line.y2, static_cast<int>(std::floor(100 * (top + s * 0.1))));
    EXPECT_EQ(fitted.pages[0].texts.at(0).cellHeight, static_cast<int>(std::nearbyint(s * 100 * 5 / 3)));
}

TEST(PrintPages, SpillFilesAreReadAgainForEverySheet) {
    PlotFixture f;
    Plotter& p = f.plotter;
    p.PlotOpen(0, 0, 30, 40, 0); // 2 x 2 sheets
    p.NewPen(2);
    const int n = 2 * SegmentStore::kBlockSize + 5; // three spill files once the plot ends
    for (int k = 0; k < n; ++k) {
        p.Plot(1, 1, 3);
        p.Plot(2, 2, 2);
    }
    p.Plot(0, 0, 999);
    ASSERT_EQ(p.SpillCount(), 3);
    RecordingPrintSink sink;
    ASSERT_TRUE(PrintPlotPages(p, A4(), 1, false, 3, sink));
    ASSERT_EQ(sink.pages.size(), 4u);
    EXPECT_EQ(sink.spillReads, 12);
    // The segment near the lower-left corner of the plot is on the bottom-left sheet only (columns
    // outermost: top-left, bottom-left, top-right, bottom-right).
    EXPECT_EQ(sink.pages[0].lines.size(), 0u);
    EXPECT_EQ(sink.pages[1].lines.size(), static_cast<std::size_t>(n)); // bottom-left sheet
    EXPECT_EQ(sink.pages[2].lines.size(), 0u);
    EXPECT_EQ(sink.pages[3].lines.size(), 0u);
}

TEST(PrintPages, OverlapThatCannotTileIsRefused) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 10, 0);
    f.plotter.Plot(0, 0, 999);
    RecordingPrintSink sink;
    EXPECT_FALSE(PrintPlotPages(f.plotter, A4(), 19, false, 3, sink));
    EXPECT_TRUE(sink.pages.empty());
    // Fitted does not use the overlap.
    EXPECT_TRUE(PrintPlotPages(f.plotter, A4(), 19, true, 3, sink));
    EXPECT_EQ(sink.pages.size(), 1u);
}

} // namespace
} // namespace orvelt::plot
