// Printing and DXF export from the plot window, headless: the library's own handlers print to a PDF
// file (ORVELT_PRINT_PDF) and export to a chosen path, from script lines, keys and the save dialog.
#include "base/handover.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "plot/plotwindow.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace orvelt::plot {
namespace {

using testing::Fixture;

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Pages of a PDF file: its page objects ("/Type /Page", not "/Pages").
int PdfPageCount(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    const std::regex page(R"(/Type\s*/Page\b)");
    return static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class PlotOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetScreenMetrics(std::make_unique<platform::FixedScreenMetrics>());
        host.plotter().SetPenTablePath(Fixture("pens_no_margins.CFG"));
        folder = testing::UniqueTempFolder("orvelt_plotprint_");
        ASSERT_FALSE(folder.empty());
        // dxf.cfg and overlap.cfg in the test's own folder, never in the test programs' folder.
        host.plotter().SetSettingsFolder(folder.string());
        // A4 with 1 cm margins: a printable area of 19 x 27.7 cm.
        QPrinter& printer = platform::SharedPrinter();
        ASSERT_TRUE(platform::PrinterIsPdf());
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        printer.setOutputFileName(QString::fromStdString((folder / "print.pdf").string()));
    }
    void TearDown() override {
        if (host.IsLoaded()) {
            host.Close();
        }
        ::unsetenv("ORVELT_UI_SCRIPT");
        ::unsetenv("ORVELT_UI_LOG");
        platform::SetScreenMetrics(nullptr);
        std::filesystem::remove_all(folder);
    }

    // A finished plot of width x height cm: a red diagonal, a green vertical, a title.
    void DrawPlot(double width, double height) {
        Plotter& p = host.plotter();
        p.PlotOpen(0, 0, width, height, 0);
        p.NewPen(2);
        p.Plot(1, 1, 3);
        p.Plot(width - 1, height - 1, 2);
        p.NewPen(3);
        p.Plot(10, 0, 3);
        p.Plot(10, height, 2);
        p.Symbol(2, height - 2, 0.5, "Titolo", 0, 1);
        p.Plot(0, 0, 999);
    }

    // Scripted answers and a transcript in the test's folder.
    void Script(const std::string& lines) {
        std::ofstream(folder / "answers.txt") << lines;
        ::setenv("ORVELT_UI_SCRIPT", (folder / "answers.txt").c_str(), 1);
        ::setenv("ORVELT_UI_LOG", (folder / "log.txt").c_str(), 1);
    }

    std::filesystem::path folder;
    PlotHost host;
};

TEST_F(PlotOutputTest, ScriptedPrintAndDxfLinesOnThePlotWindow) {
    DrawPlot(25, 19);
    const std::filesystem::path dxf = folder / "pianta.dxf";
    Script("print\ndxf " + dxf.string() + "\nclose\n");
    host.WaitUntilClosed();
    EXPECT_FALSE(host.IsLoaded());
    // 25 cm across on 19 cm sheets with 1 cm overlap: two sheets side by side; 19 cm fit one row.
    EXPECT_EQ(PdfPageCount(folder / "print.pdf"), 2);
    const std::string drawing = ReadBytes(dxf);
    EXPECT_EQ(drawing.rfind(" 0\r\nSECTION\r\n 2\r\nHEADER\r\n", 0), 0u);
    EXPECT_EQ(Count(drawing, " 0\r\nLINE\r\n"), 2u);
    EXPECT_EQ(Count(drawing, " 0\r\nTEXT\r\n"), 1u);
    EXPECT_EQ(drawing.substr(drawing.size() - 17), "ENDSEC\r\n 0\r\nEOF\r\n");
    EXPECT_EQ(host.plotter().SegmentCount(), 2); // the record is unchanged
    // The export made its missing dxf.cfg (default style) in the folder the plotter names.
    EXPECT_EQ(ReadBytes(folder / "dxf.cfg"), "MONOTXT\r\n");
}

// A drawing that cannot be written (its folder does not exist) is told in a box with the warning
// title every other box has, and the plot window stays open.
TEST_F(PlotOutputTest, DxfWriteFailureBoxHasTheWarningTitle) {
    DrawPlot(25, 19);
    Script("dxf " + (folder / "missing" / "pianta.dxf").string() + "\nOK\nclose\n");
    host.WaitUntilClosed();
    const std::string log = ReadBytes(folder / "log.txt");
    EXPECT_EQ(Count(log, "msgbox\t"), 1u) << log;
    EXPECT_EQ(Count(log, "msgbox\tATTENZIONE!\t"), 1u) << log;
}

TEST_F(PlotOutputTest, KeysPrintAtRealScaleOverSeveralSheetsOrFittedOnOne) {
    DrawPlot(40, 30);
    // Real scale: 40 cm needs 3 sheets across (19, 37, 55), 30 cm 2 down (27.7, 54.4).
    QTest::keyClick(host.Window(), Qt::Key_S);
    EXPECT_EQ(PdfPageCount(folder / "print.pdf"), 6);
    platform::SharedPrinter().setOutputFileName(QString::fromStdString((folder / "fitted.pdf").string()));
    QTest::keyClick(host.Window(), Qt::Key_I);
    EXPECT_EQ(PdfPageCount(folder / "fitted.pdf"), 1);
    // The print buttons do the same.
    platform::SharedPrinter().setOutputFileName(QString::fromStdString((folder / "button.pdf").string()));
    QTest::mouseClick(host.Window()->findChild<QWidget*>("Picture3"), Qt::LeftButton);
    EXPECT_EQ(PdfPageCount(folder / "button.pdf"), 6);
}

TEST_F(PlotOutputTest, DxfKeyProposesTheDataSetNameAndCancelWritesNothing) {
    host.SetDataSetSource([this] { return (folder / "galleria.1").string(); });
    DrawPlot(25, 19);
    const std::filesystem::path chosen = folder / "scelto.DXF";
    Script("<cancel>\n" + chosen.string() + "\n");
    QTest::keyClick(host.Window(), Qt::Key_D);
    EXPECT_FALSE(std::filesystem::exists(folder / "galleria.DXF"));
    QTest::keyClick(host.Window(), Qt::Key_D);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    const std::string log = ReadBytes(folder / "log.txt");
    EXPECT_EQ(Count(log, "save\t"), 2u);
    EXPECT_EQ(Count(log, (folder / "galleria.DXF").string()), 2u); // the proposed name, in its folder
}

// A plot whose record lost part of its segments (a spill file could not be written) is neither
// printed nor exported: each gives the message again, and nothing is written.
TEST_F(PlotOutputTest, AnIncompleteRecordIsNeitherPrintedNorExported) {
    Plotter& p = host.plotter();
    p.PlotOpen(0, 0, 25, 19, 0);
    p.NewPen(2);
    for (int i = 0; i < 32001; ++i) {
        p.Plot(i % 20, 1, 3);
        p.Plot(i % 20, 2, 2);
    }
    std::filesystem::remove_all(p.Segments().SpillFilePath(1).parent_path());
    Script("OK\nOK\nOK\n");
    for (int i = 0; i < 32000; ++i) {
        p.Plot(i % 20, 3, 3);
        p.Plot(i % 20, 4, 2);
    }
    p.Plot(0, 0, 999);
    EXPECT_EQ(Count(ReadBytes(folder / "log.txt"), "msgbox\t"), 1u); // the drawing's, once
    std::filesystem::remove(folder / "log.txt");
    const std::filesystem::path dxf = folder / "pianta.dxf";
    Script("OK\nOK\n" + dxf.string() + "\n");
    QTest::keyClick(host.Window(), Qt::Key_S);
    QTest::keyClick(host.Window(), Qt::Key_D);
    EXPECT_TRUE(host.IsLoaded());
    EXPECT_FALSE(std::filesystem::exists(folder / "print.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dxf));
    const std::string log = ReadBytes(folder / "log.txt");
    EXPECT_EQ(Count(log, "msgbox\t"), 2u) << log;
    EXPECT_EQ(Count(log, "Impossibile scrivere il file temporaneo del disegno"), 2u) << log;
    EXPECT_EQ(Count(log, "save\t"), 0u) << log; // refused before the save dialog
}

TEST_F(PlotOutputTest, DataSetComesFromTheRunRequestByDefault) {
    ASSERT_TRUE(WriteRunRequest(MakeRunRequest("/dati/prova.1", 1), folder.string()));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    EXPECT_EQ(host.DataSet(), "/dati/prova.1");
    std::filesystem::remove(folder / "temporan");
    EXPECT_EQ(host.DataSet(), "");
    std::filesystem::current_path(before);
    host.SetDataSetSource([] { return std::string("/lavori/galleria"); });
    EXPECT_EQ(host.DataSet(), "/lavori/galleria");
}

} // namespace
} // namespace orvelt::plot

int main(int argc, char** argv) {
    // The shared printer writes a PDF, never to a printer of the machine.
    const std::filesystem::path folder = orvelt::plot::testing::UniqueTempFolder("orvelt_plotprint_default_");
    ::setenv("ORVELT_PRINT_PDF", (folder / "default.pdf").c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(folder);
    return result;
}
