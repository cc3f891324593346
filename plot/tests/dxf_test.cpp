// DXF export of a recorded plot: layers of colours, default names, the style file, and whole drawings
// compared with hand-written expected files.
#include "plot/dxf.h"
#include "test_support.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

namespace orvelt::plot {
namespace {

using testing::Fixture;
using testing::PlotFixture;

constexpr RgbColour Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// A fresh folder standing for the program folder (dxf.cfg) and the output.
class DxfTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvelt_dxf_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::size_t FolderEntries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    // 25 x 19 cm: a red diagonal, a white (recorded black) vertical, a blue text "AB" centred on
    // (10, 5) 0.5 cm high, and a red text "Titolo" from (2.5, 17.25), 0.3 cm high at 45 degrees.
    static void DrawSmallPlot(Plotter& p) {
        p.PlotOpen(0, 0, 25, 19, 0);
        p.NewPen(2);
        p.Plot(1, 1, 3);
        p.Plot(24, 18, 2);
        p.NewPen(1);
        p.Plot(10, 0, 3);
        p.Plot(10, 19, 2);
        p.NewPen(4);
        p.Symbol(10, 5, 0.5, "AB", 0, -2);
        p.NewPen(2);
        p.Symbol(2.5, 17.25, 0.3, "Titolo", 45, 1);
        p.Plot(0, 0, 999);
    }

    std::filesystem::path folder;
};

TEST(DxfLayers, ColoursGoToTheLayerOfTheirQuantisedPaletteColour) {
    struct Case {
        RgbColour colour;
        int current;
        int layer;
    };
    const Case cases[] = {
        {Rgb(0, 0, 128), 15, 1},     {Rgb(0, 0, 0), 3, 15}, // black
        {Rgb(100, 100, 100), 3, 15},                        // exact grey
        {Rgb(192, 192, 192), 3, 15},                        // the grey of layer 7 goes to 15 too
        {Rgb(255, 255, 255), 3, 15},                        // white
        {Rgb(100, 100, 101), 15, 8},                        // components differ, all quantise to 128
        {Rgb(200, 100, 30), 15, 15}, // 255, 128, 0: no such layer, the current one stays
        {Rgb(200, 100, 30), 4, 4},   {Rgb(10, 20, 30), 6, 6},   // quantises to black without being black
        {Rgb(255, 0, 0), 15, 12},    {Rgb(63, 64, 191), 15, 3}, // 0, 128, 128: the quantisation edges
        {Rgb(191, 192, 0), 2, 2},                               // 128, 255, 0 matches nothing
        {Rgb(0, 255, 0), 15, 10},    {Rgb(0, 0, 255), 15, 9},   {Rgb(255, 255, 0), 15, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DxfLayerOf(c.colour, c.current), c.layer) << c.colour;
    }
    // The colour numbers that the layer table gives.
    const int numbers[] = {5, 3, 4, 1, 6, 2, 7, 7, 5, 3, 4, 1, 6, 2, 7};
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(DxfLayerColourNumber(k), numbers[k - 1]) << k;
    }
}

TEST(DxfNames, TheDataSetNameWithoutFolderAndExtension) {
    EXPECT_EQ(DefaultDxfName("/lavori/galleria"), "galleria.DXF");
    EXPECT_EQ(DefaultDxfName("/dati/prova.1"), "prova.DXF");
    EXPECT_EQ(DefaultDxfName("galleria"), "galleria.DXF");
    EXPECT_EQ(DefaultDxfName("/a.b/c"), "c.DXF");
    EXPECT_EQ(DefaultDxfName("/dati/tre.punti.x"), "tre.DXF");
}

TEST_F(DxfTest, SmallPlotGivesTheExpectedDrawing) {
    PlotFixture f;
    DrawSmallPlot(f.plotter);
    ASSERT_TRUE(WritePlotDxf(f.plotter, Path("out.DXF"), folder.string()));
    EXPECT_EQ(ReadBytes(folder / "out.DXF"), ReadBytes(Fixture("small_plot.dxf")));
    // The export leaves the record alone.
    EXPECT_EQ(f.plotter.SegmentCount(), 2);
    EXPECT_EQ(f.plotter.TextCount(), 2);
}

// A drawing named as long as a file name may be (a 251-character data set and ".dxf") is written
// whole, its private temporary name within the limit too, and none is left.
TEST_F(DxfTest, LongestNameIsWritten) {
    PlotFixture f;
    DrawSmallPlot(f.plotter);
    const std::string name = std::string(251, 'd') + ".dxf";
    ASSERT_TRUE(WritePlotDxf(f.plotter, Path(name), folder.string()));
    EXPECT_EQ(ReadBytes(folder / name), ReadBytes(Fixture("small_plot.dxf")));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(DxfTest, EmptyPlotGivesACompleteDrawingWithNoEntities) {
    PlotFixture f;
    f.plotter.PlotOpen(0, 0, 25, 19, 0);
    f.plotter.Plot(0, 0, 999);
    ASSERT_TRUE(WritePlotDxf(f.plotter, Path("empty.dxf"), folder.string()));
    EXPECT_EQ(ReadBytes(folder / "empty.dxf"), ReadBytes(Fixture("empty_plot.dxf")));
}

TEST_F(DxfTest, StyleFileIsCreatedOnceThenReadAndAnExistingDrawingIsReplaced) {
    PlotFixture f;
    DrawSmallPlot(f.plotter);
    std::ofstream(folder / "out.dxf") << "old drawing";
    ASSERT_TRUE(WritePlotDxf(f.plotter, Path("out.dxf"), folder.string()));
    EXPECT_EQ(ReadBytes(folder / "dxf.cfg"), "MONOTXT\r\n");
    EXPECT_EQ(ReadBytes(folder / "out.dxf"), ReadBytes(Fixture("small_plot.dxf")));

    // A quoted name with a blank, read on the next export: header, style table and every text use it.
    std::ofstream(folder / "dxf.cfg", std::ios::binary) << "\"ROMAN S\", altro\r\n";
    ASSERT_TRUE(WritePlotDxf(f.plotter, Path("out.dxf"), folder.string()));
    const std::string drawing = ReadBytes(folder / "out.dxf");
    EXPECT_EQ(Count(drawing, "\r\nROMAN S\r\n"), 5u); // $TEXTSTYLE, style name and font, two texts
    EXPECT_EQ(Count(drawing, "MONOTXT"), 0u);
}

TEST_F(DxfTest, UnreadableStyleFileWritesNothing) {
    PlotFixture f;
    DrawSmallPlot(f.plotter);
    // Empty: no item to read; a blank line or empty quotes: an empty name; a control character
    // inside the quotes has no place in the drawing's lines.
    for (const char* style : {"", "\r\n", "\"\"\r\n", "\"A\x01" "B\"\r\n", "\"A\tB\"\r\n"}) {
        SCOPED_TRACE(style);
        std::ofstream(folder / "dxf.cfg", std::ios::binary) << style;
        std::ofstream(folder / "out.dxf") << "old drawing";
        const Status status = WritePlotDxf(f.plotter, Path("out.dxf"), folder.string());
        EXPECT_FALSE(status);
        EXPECT_EQ(ReadBytes(folder / "out.dxf"), "old drawing");
    }
}

TEST_F(DxfTest, FailedWriteIsReportedAndLeavesNoFile) {
    PlotFixture f;
    DrawSmallPlot(f.plotter);
    const Status status = WritePlotDxf(f.plotter, Path("no_such_folder/out.dxf"), folder.string());
    EXPECT_FALSE(status);
    EXPECT_FALSE(std::filesystem::exists(folder / "no_such_folder"));
    // A folder that is a file cannot hold the drawing, whoever runs the test.
    std::ofstream(folder / "a_file") << "x";
    EXPECT_FALSE(WritePlotDxf(f.plotter, Path("a_file/out.dxf"), folder.string()));
    // A path naming a folder is refused, and the folder stays as it was.
    std::filesystem::create_directory(folder / "cartella.dxf");
    EXPECT_FALSE(WritePlotDxf(f.plotter, Path("cartella.dxf"), folder.string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "cartella.dxf"));
    EXPECT_EQ(FolderEntries(), 3u); // dxf.cfg, a_file, cartella.dxf: no temporary file left
}

TEST_F(DxfTest, ASpillFileLostMidwayLeavesTheEarlierDrawingAndNoTemporaryFile) {
    PlotFixture f;
    Plotter& p = f.plotter;
    p.PlotOpen(0, 0, 40, 30, 0);
    p.NewPen(2);
    for (int i = 0; i < 70000; ++i) {
        p.Plot(i % 40, 1, 3);
        p.Plot(i % 40, 2, 2);
    }
    p.Plot(0, 0, 999);
    ASSERT_EQ(p.SpillCount(), 3);
    std::ofstream(folder / "out.dxf") << "old drawing";
    std::filesystem::remove(p.Segments().SpillFilePath(2));
    EXPECT_FALSE(WritePlotDxf(p, Path("out.dxf"), folder.string()));
    EXPECT_EQ(ReadBytes(folder / "out.dxf"), "old drawing");
    EXPECT_EQ(FolderEntries(), 2u); // dxf.cfg and the old drawing
}

TEST_F(DxfTest, SpilledSegmentsComeInDrawingOrderBeforeTheTexts) {
    PlotFixture f;
    Plotter& p = f.plotter;
    p.PlotOpen(0, 0, 40, 30, 0);
    p.NewPen(2);
    // 32003 unit segments along y = k / 1000; the first block spills.
    for (int k = 0; k < SegmentStore::kBlockSize + 3; ++k) {
        p.Plot(1, k / 1000.0, 3);
        p.Plot(2, k / 1000.0, 2);
    }
    p.NewPen(3);
    p.Symbol(5, 5, 0.5, "fine", 0, 1);
    p.Plot(0, 0, 999);
    ASSERT_EQ(p.SpillCount(), 2);
    ASSERT_TRUE(WritePlotDxf(p, Path("long.dxf"), folder.string()));
    const std::string drawing = ReadBytes(folder / "long.dxf");
    EXPECT_EQ(Count(drawing, " 0\r\nLINE\r\n"), static_cast<std::size_t>(SegmentStore::kBlockSize + 3));
    const std::size_t first = drawing.find(" 0\r\nLINE\r\n 8\r\n12\r\n10\r\n   1.000\r\n20\r\n   0.000\r\n");
    const std::size_t last = drawing.find("20\r\n  32.002\r\n11\r\n   2.000\r\n21\r\n  32.002\r\n");
    const std::size_t text = drawing.find(" 0\r\nTEXT\r\n 8\r\n10\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    ASSERT_NE(text, std::string::npos);
    EXPECT_LT(first, last);
    EXPECT_LT(last, text);
    EXPECT_LT(drawing.rfind(" 0\r\nLINE"), last); // the last segment is the last LINE
}

TEST_F(DxfTest, WriterMovesDrawsAndTakesControlCalls) {
    DxfWriter w;
    w.DxfOpen(Path("w.dxf"), 0, 0, 10, 10, "S");
    EXPECT_EQ(w.LineLayer(), 15);
    EXPECT_EQ(w.TextLayer(), 15);
    w.DxfColour(Rgb(200, 100, 30)); // no layer of its own: the first entity keeps layer 15
    EXPECT_EQ(w.LineLayer(), 15);
    w.DxfPlot(kDxfControlValue, 0, 4); // control calls set a layer and write nothing
    w.DxfText(0, 0, kDxfControlValue, "6", 0, 0);
    EXPECT_EQ(w.LineLayer(), 4);
    EXPECT_EQ(w.TextLayer(), 6);
    const std::uint64_t before = w.Size();
    w.DxfPlot(1, 2, 3);
    EXPECT_EQ(w.Size(), before);                             // a move writes nothing
    EXPECT_FALSE(std::filesystem::exists(folder / "w.dxf")); // nothing at the path before the end
    w.DxfPlot(-3.5, 4.0625, 2);
    w.DxfText(1, 1, 2, "X", -90, -2);
    w.DxfPlot(0, 0, 999);
    ASSERT_TRUE(w.WriteStatus());
    const std::string drawing = ReadBytes(folder / "w.dxf");
    EXPECT_EQ(drawing.size(), w.Size());
    const std::string tail = drawing.substr(before);
    EXPECT_EQ(tail, " 0\r\nLINE\r\n 8\r\n4\r\n10\r\n   1.000\r\n20\r\n   2.000\r\n11\r\n  -3.500\r\n21\r\n"
                    "   4.063\r\n"
                    // centred at -90 degrees: first point (1 - cos(-90) 2, 1 - sin(-90) 2) = (1, 3)
                    " 0\r\nTEXT\r\n 8\r\n6\r\n10\r\n   1.00\r\n20\r\n   3.00\r\n40\r\n 2.00\r\n 1\r\nX\r\n"
                    " 72\r\n     1\r\n11\r\n   1.00\r\n21\r\n   1.00\r\n50\r\n  -90.00\r\n    7\r\nS\r\n"
                    " 0\r\nENDSEC\r\n 0\r\nEOF\r\n");
    EXPECT_EQ(FolderEntries(), 1u); // no temporary file is left beside the drawing
}

} // namespace
} // namespace orvelt::plot
