// The report window and the printer path, on Qt's offscreen platform.
#include "reports/report_window.h"
#include "reports/reports.h"

#include "platform/encoding.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "reports/tests/test_support.h"
#include "tests/support/every_language.h"
#include "tests/support/layout_check.h"
#include "texts/translate.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdlib>
#include <sstream>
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

// The preview says what it shows and how to leave it: its title names the report's file (in the
// window's title too), a hint above the list names Esc and the double click, and a button there
// closes it. The keys stay with the list, so Esc still closes it.
TEST(ReportWindow, PreviewHasATitleAHintAndACloseButton) {
    orvelt::platform::SetScreenMetrics(std::make_unique<orvelt::platform::FixedScreenMetrics>());
    orvelt::reports::PreviewReport(nullptr, FixturePath("blksafe_planar_tetrahedron.FOS"));
    Form1* form = OpenReportWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().contains("blksafe_planar_tetrahedron.FOS")) << form->windowTitle().toStdString();
    auto* title = form->findChild<QLabel*>("Title");
    auto* hint = form->findChild<QLabel*>("Hint");
    auto* close = form->findChild<QPushButton*>("Close");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(close, nullptr);
    for (QWidget* shown : std::initializer_list<QWidget*>{title, hint, close}) {
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        EXPECT_TRUE(form->rect().contains(shown->geometry())) << shown->objectName().toStdString();
        EXPECT_FALSE(shown->geometry().intersects(form->List1()->geometry())) << shown->objectName().toStdString();
    }
    EXPECT_EQ(title->text(), form->windowTitle());
    EXPECT_TRUE(hint->text().contains("Esc"));
    EXPECT_EQ(close->text(), orvelt::platform::ToQString(orvelt::Translate("Chiudi")));
    EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    close->click();
    Settle();
    EXPECT_EQ(OpenReportWindow(), nullptr);
    orvelt::platform::SetScreenMetrics(nullptr);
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

// A second preview while the window is open replaces what it shows.
TEST(ReportWindow, TwoPreviewsInARowDoNotRunTogether) {
    orvelt::platform::SetScreenMetrics(std::make_unique<orvelt::platform::FixedScreenMetrics>());
    orvelt::reports::PreviewReport(nullptr, FixturePath("blksafe_planar_tetrahedron.FOS"));
    Form1* form = OpenReportWindow();
    ASSERT_NE(form, nullptr);
    ASSERT_GT(form->List1()->count(), 10);
    orvelt::reports::PreviewReport(nullptr, FixturePath("block_before_header.rpt"));
    EXPECT_EQ(OpenReportWindow(), form); // the same window
    ASSERT_EQ(form->List1()->count(), 2 + 2 + 2);
    EXPECT_EQ(form->List1()->item(0)->text().trimmed(), "H");
    for (int i = 0; i < form->List1()->count(); ++i) {
        EXPECT_FALSE(form->List1()->item(i)->text().contains("Volume")) << i;
    }
    form->close();
    Settle();
}

// In each language the preview fills the screen's work area (a 1280 x 1024 screen whose top 27 and
// left 64 pixels are the window system's bars), its list lies inside it, and no line of the report
// is wider than the list.
TEST(ReportWindow, PreviewFitsTheWorkAreaInEveryLanguage) {
    orvelt::testing_support::InEveryLanguage("report-window-languages", [](const std::string& where) {
        auto metrics = std::make_unique<orvelt::platform::FixedScreenMetrics>();
        metrics->screenWidthTwips = 1280 * 15;
        metrics->screenHeightTwips = 1024 * 15;
        metrics->workArea = {64 * 15, 27 * 15, (1280 - 64) * 15, (1024 - 27) * 15};
        orvelt::platform::SetScreenMetrics(std::move(metrics));
        orvelt::reports::PreviewReport(nullptr, FixturePath("blksafe_planar_tetrahedron.FOS"));
        Form1* form = OpenReportWindow();
        ASSERT_NE(form, nullptr) << where;
        EXPECT_EQ(QRect(form->pos(), form->size()), QRect(64, 27, 1280 - 64, 1024 - 27)) << where;
        orvelt::testing_support::ExpectFormLaidOut(*form, where);
        QListWidget* list = form->List1();
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(i)->text()), list->viewport()->width())
                << where << ": " << list->item(i)->text().toStdString();
        form->close();
        Settle();
        orvelt::platform::SetScreenMetrics(nullptr);
    });
}

// Scripted answers and a transcript for one test; the printer output as the test sets it.
class ScriptedPrint : public ::testing::Test {
protected:
    void SetUp() override {
        forced_ = std::getenv("ORVELT_PRINT_PDF");
        folder_.Write("answers.txt", "");
        ::setenv("ORVELT_UI_SCRIPT", folder_.File("answers.txt").c_str(), 1);
        ::setenv("ORVELT_UI_LOG", folder_.File("log.txt").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORVELT_UI_SCRIPT");
        ::unsetenv("ORVELT_UI_LOG");
        ::setenv("ORVELT_PRINT_PDF", forced_.c_str(), 1);
    }
    void Answers(const std::string& lines) { folder_.Write("answers.txt", lines); }
    // The message boxes of the transcript: "title|text|answer".
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        if (!fs::exists(folder_.File("log.txt"))) {
            return boxes;
        }
        std::istringstream in(FileBytes(folder_.File("log.txt")));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("msgbox\t", 0) == 0) {
                std::string box = line.substr(7);
                std::replace(box.begin(), box.end(), '\t', '|');
                boxes.push_back(box);
            }
        }
        return boxes;
    }
    std::string forced_;
    TempFolder folder_{"scripted_print"};
};

// The PDF cannot be written (its folder does not exist): a message box names it.
TEST_F(ScriptedPrint, FailingPrintGivesItsMessage) {
    const std::string pdf = folder_.File("missing folder/out.pdf");
    ::setenv("ORVELT_PRINT_PDF", pdf.c_str(), 1);
    folder_.CopyFixture("blksafe_planar_tetrahedron.FOS", "set.FOS");
    Answers("OK\n");
    orvelt::reports::PrintReport(nullptr, folder_.File("set.FOS"));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("La stampa non \xC3\xA8 riuscita"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(pdf), std::string::npos) << boxes[0];
    EXPECT_FALSE(fs::exists(pdf));
}

// Without a printer and without a forced path, the PDF goes beside the data set, named after it and
// the report; the user is told its name, and a later print asks before replacing it.
TEST_F(ScriptedPrint, PdfBesideTheDataSetNamedAndNeverReplacedUnasked) {
    if (!orvelt::platform::PrinterIsPdf()) {
        GTEST_SKIP() << "a printer is installed";
    }
    ::unsetenv("ORVELT_PRINT_PDF");
    folder_.CopyFixture("blksafe_planar_tetrahedron.FOS", "galleria.FOS");
    folder_.CopyFixture("block_before_header.rpt", "galleria.MPT");
    const std::string pdf = folder_.File("galleria.FOS.pdf");
    Answers("OK\nOK\nNo\nYes\nOK\n");
    orvelt::reports::PrintReport(nullptr, folder_.File("galleria.FOS"));
    ASSERT_TRUE(fs::exists(pdf));
    const std::string first = FileBytes(pdf);
    EXPECT_EQ(first.rfind("%PDF", 0), 0u);
    // Another report of the data set: a PDF of its own.
    orvelt::reports::PrintReport(nullptr, folder_.File("galleria.MPT"));
    EXPECT_TRUE(fs::exists(folder_.File("galleria.MPT.pdf")));
    // The first report again: No keeps the file, Yes replaces it.
    fs::last_write_time(pdf, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(pdf);
    orvelt::reports::PrintReport(nullptr, folder_.File("galleria.FOS"));
    EXPECT_EQ(fs::last_write_time(pdf), before);
    orvelt::reports::PrintReport(nullptr, folder_.File("galleria.FOS"));
    EXPECT_NE(fs::last_write_time(pdf), before);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    const std::string told = "Nessuna stampante disponibile: la stampa \xC3\xA8 stata salvata nel file:";
    EXPECT_NE(boxes[0].find(told), std::string::npos) << boxes[0];
    // Information, titled as every information box is.
    EXPECT_EQ(boxes[0].rfind("INFORMAZIONE|", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(pdf), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(folder_.File("galleria.MPT.pdf")), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[2].find("Volete sovrascrivere il file"), std::string::npos) << boxes[2];
    EXPECT_NE(boxes[2].find(pdf), std::string::npos) << boxes[2];
    EXPECT_EQ(boxes[2].substr(boxes[2].size() - 3), "|No");
    EXPECT_EQ(boxes[3].substr(boxes[3].size() - 4), "|Yes");
    EXPECT_NE(boxes[4].find(told), std::string::npos) << boxes[4];
}

// Replacing an earlier PDF of the report or its text export is asked in Qt's real box: No is its
// default and its Esc answer, so Enter and Esc leave the file as it was.
TEST_F(ScriptedPrint, ReplaceQuestionsAnswerNoOnEnterAndEsc) {
    if (!orvelt::platform::PrinterIsPdf()) {
        GTEST_SKIP() << "a printer is installed";
    }
    ::unsetenv("ORVELT_PRINT_PDF");
    folder_.CopyFixture("blksafe_planar_tetrahedron.FOS", "galleria.FOS");
    const std::string report = folder_.File("galleria.FOS");
    Answers("OK\n");
    orvelt::reports::PrintReport(nullptr, report); // the earlier PDF
    folder_.Write("galleria.txt", "testo di prima\r\n");
    ::unsetenv("ORVELT_UI_SCRIPT"); // the person's own boxes from here on
    const struct {
        const char* what;
        std::function<void()> run;
        std::string file;
    } cases[] = {
        {"print", [&] { orvelt::reports::PrintReport(nullptr, report); }, folder_.File("galleria.FOS.pdf")},
        {"text export", [&] { orvelt::reports::ExportReportTxt(nullptr, report); }, folder_.File("galleria.txt")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fs::exists(c.file)) << c.what;
        const std::string bytes = FileBytes(c.file);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            int questions = 0;
            QTimer person;
            QObject::connect(&person, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                    dialog->reject(); // the export offers another name after No: none
                } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    QAbstractButton* no = box->button(QMessageBox::No);
                    if (no == nullptr) {
                        box->accept();
                        return;
                    }
                    ++questions;
                    EXPECT_EQ(box->defaultButton(), no) << c.what;
                    EXPECT_EQ(box->escapeButton(), no) << c.what;
                    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                    QCoreApplication::sendEvent(box, &press);
                    if (box->isVisible()) box->reject();
                }
            });
            person.start(20);
            c.run();
            person.stop();
            EXPECT_EQ(questions, 1) << c.what << " " << key;
            EXPECT_EQ(FileBytes(c.file), bytes) << c.what << " " << key;
        }
    }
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
