// Where a printed plot goes without a printer and what the user is told when the print fails,
// headless: a PDF that cannot be written gives its message box; without a forced path the PDF
// lands beside the data set, named after it, and is replaced only when the user agrees.
#include "platform/printer.h"
#include "platform/screen.h"
#include "plot/plotwindow.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orvelt::plot {
namespace {

namespace fs = std::filesystem;

class PlotPrintFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetScreenMetrics(std::make_unique<platform::FixedScreenMetrics>());
        host.plotter().SetPenTablePath(testing::Fixture("pens_no_margins.CFG"));
        char pattern[] = "/tmp/orvelt_plotprint_failure_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        host.SetDataSetSource([this] { return (folder / "galleria").string(); });
    }
    void TearDown() override {
        if (host.IsLoaded()) {
            host.Close();
        }
        ::unsetenv("ORVELT_UI_SCRIPT");
        ::unsetenv("ORVELT_UI_LOG");
        ::unsetenv("ORVELT_PRINT_PDF");
        platform::SetScreenMetrics(nullptr);
        fs::remove_all(folder);
    }
    void DrawPlot() {
        Plotter& p = host.plotter();
        p.PlotOpen(0, 0, 10, 10, 0);
        p.NewPen(2);
        p.Plot(1, 1, 3);
        p.Plot(9, 9, 2);
        p.Plot(0, 0, 999);
    }
    void Script(const std::string& lines) {
        std::ofstream(folder / "answers.txt") << lines;
        ::setenv("ORVELT_UI_SCRIPT", (folder / "answers.txt").c_str(), 1);
        ::setenv("ORVELT_UI_LOG", (folder / "log.txt").c_str(), 1);
    }
    // The message boxes of the transcript, one line each.
    std::vector<std::string> Boxes() const {
        std::ifstream in(folder / "log.txt");
        std::vector<std::string> boxes;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("msgbox\t", 0) == 0) {
                boxes.push_back(line);
            }
        }
        return boxes;
    }

    fs::path folder;
    PlotHost host;
};

TEST_F(PlotPrintFailureTest, UnwritablePdfGivesItsMessage) {
    const fs::path pdf = folder / "no such folder" / "plot.pdf";
    ::setenv("ORVELT_PRINT_PDF", pdf.c_str(), 1);
    DrawPlot();
    Script("OK\n");
    QTest::keyClick(host.Window(), Qt::Key_S);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("La stampa non \xC3\xA8 riuscita"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(pdf.string()), std::string::npos) << boxes[0];
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PlotPrintFailureTest, PdfBesideTheDataSetAskedAboutBeforeReplacing) {
    if (!platform::PrinterIsPdf()) {
        GTEST_SKIP() << "a printer is installed";
    }
    const fs::path pdf = folder / "galleria.plot.pdf";
    DrawPlot();
    Script("OK\nNo\n");
    QTest::keyClick(host.Window(), Qt::Key_S);
    ASSERT_TRUE(fs::exists(pdf));
    fs::last_write_time(pdf, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(pdf);
    QTest::keyClick(host.Window(), Qt::Key_I);
    EXPECT_EQ(fs::last_write_time(pdf), before); // No keeps the earlier print
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(pdf.string()), std::string::npos) << boxes[0]; // told where it went
    EXPECT_NE(boxes[1].find("Volete sovrascrivere il file"), std::string::npos) << boxes[1];
}

} // namespace
} // namespace orvelt::plot

int main(int argc, char** argv) {
    ::unsetenv("ORVELT_PRINT_PDF");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
