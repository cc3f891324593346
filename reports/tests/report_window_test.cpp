// The report window and the printer path, on Qt's offscreen platform.
#include "reports/report_window.h"
#include "reports/reports.h"

#include "platform/encoding.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "reports/tests/test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

using namespace reports_test;
using orvelt::reports::Form1;

Form1* OpenReportWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "Form1" && widget->isVisible()) {
            return dynamic_cast<Form1*>(widget);
        }
    }
    return nullptr;
}

void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(ReportWindow, PreviewShowsTheReportAndEscClosesIt) {
    orvelt::platform::SetScreenMetrics(std::make_unique<orvelt::platform::FixedScreenMetrics>());
    orvelt::reports::PreviewReport(nullptr, FixturePath("no such report.FOS"));
    EXPECT_EQ(OpenReportWindow(), nullptr);

    orvelt::reports::PreviewReport(nullptr, FixturePath("blksafe_planar_tetrahedron.FOS"));
    Form1* form = OpenReportWindow();
    ASSERT_NE(form, nullptr);
    QListWidget* list = form->List1();
    const std::vector<std::string> text = FixtureLines("blksafe_planar_tetrahedron.txt");
    // Two lines for the header, one for the footer's blank line; every text line and row once.
    ASSERT_EQ(list->count(), static_cast<int>(text.size()) + 2);
    EXPECT_EQ(list->item(0)->text().trimmed(), "Program ORVELT 32");
    EXPECT_EQ(list->item(1)->text(), "");
    EXPECT_EQ(list->item(list->count() - 1)->text().trimmed(), "ORVELT");
    bool volumeRow = false;
    for (int i = 0; i < list->count(); ++i) {
        const QString line = list->item(i)->text();
        volumeRow = volumeRow || (line.contains("Volume [m") && line.trimmed().endsWith(" 8.00"));
    }
    EXPECT_TRUE(volumeRow);

    QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(list, &other);
    Settle();
    EXPECT_NE(OpenReportWindow(), nullptr);
    QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(list, &escape);
    Settle();
    EXPECT_EQ(OpenReportWindow(), nullptr);

    // A new preview opens a new, empty window.
    orvelt::reports::PreviewReport(nullptr, FixturePath("block_before_header.rpt"));
    form = OpenReportWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->List1()->count(), 2 + 2 + 2); // header lines, row and text, footer lines
    form->close();
    Settle();
}

TEST(ReportWindow, PrintReportWritesEveryPageToOneDocument) {
    TempFolder folder("print");
    fs::remove(std::getenv("ORVELT_PRINT_PDF"));
    const std::string pdf = std::getenv("ORVELT_PRINT_PDF");
    std::string bigReport = "#RESET 2,2,2,2,2,2,12,Arial\r\n#HEADER H\r\n#FOOTER F\r\n";
    for (int i = 0; i < 3; ++i) {
        bigReport += "page " + std::to_string(i + 1) + "\r\n#NEWPAGE\r\n";
    }
    bigReport += "last\r\n#ENDDOCUMENT\r\n";
    folder.Write("big.FOS", bigReport);
    orvelt::reports::PrintReport(nullptr, folder.File("missing.FOS"));
    EXPECT_FALSE(fs::exists(pdf));
    orvelt::reports::PrintReport(nullptr, folder.File("big.FOS"));
    const std::string bytes = FileBytes(pdf);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    const std::regex page("/Type\\s*/Page[^s]");
    const auto pages =
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator());
    EXPECT_EQ(pages, 4);
}

// Scripted: the report window takes "close" from the answers while the main window is idle.
TEST(ReportWindowDeathTest, ScriptedCloseReachesTheReportWindow) {
    TempFolder folder("script");
    folder.Write("answers.txt", "close\n");
    const std::string log = folder.File("log.txt");
    ::setenv("ORVELT_UI_SCRIPT", folder.File("answers.txt").c_str(), 1);
    ::setenv("ORVELT_UI_LOG", log.c_str(), 1);
    EXPECT_EXIT(
        {
            QWidget mainWindow;
            mainWindow.show();
            orvelt::reports::PreviewReport(&mainWindow, FixturePath("block_before_header.rpt"));
            orvelt::platform::StartScriptedIdleLoop(&mainWindow);
            QApplication::exec();
            std::exit(0);
        },
        ::testing::ExitedWithCode(orvelt::platform::kMissingAnswerExitStatus), "");
    ::unsetenv("ORVELT_UI_SCRIPT");
    ::unsetenv("ORVELT_UI_LOG");
    const std::string transcript = FileBytes(log);
    EXPECT_NE(transcript.find("wait:Form1\t"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("\tclose\n"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("form1"), std::string::npos);
}

} // namespace

int main(int argc, char** argv) {
    // The shared printer writes a PDF, never to a printer of the machine.
    const fs::path pdf =
        fs::temp_directory_path() / ("orvelt_reports_print_" + std::to_string(::getpid()) + ".pdf");
    ::setenv("ORVELT_PRINT_PDF", pdf.c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    fs::remove(pdf);
    return status;
}
