// Qt-side services: the scripted idle loop and waited-on windows, processes, the printer, help,
// screen metrics and the converters.
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/help.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/qt_app.h"
#include "tests/support/script_fixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <memory>

namespace orvelt::platform {
namespace {

using testing_support::ReadAll;
using testing_support::ReadLines;
using testing_support::WriteAll;
using testing_support::ScriptedTest;

const std::string kProbe = std::string(ORVELT_BIN_DIR) + "/../tests/platform_probe";

using IdleLoopTest = ScriptedTest;

// A main window whose menu items carry control names, as the shell's do.
struct MainWindowFixture {
    QMainWindow window;
    int opened = 0;
    int plots = 0;
    int printed = 0;
    std::unique_ptr<QWidget> plot;

    MainWindowFixture() {
        window.setWindowTitle("ORVELT 32");
        QMenu* menu = window.menuBar()->addMenu("&Archivi");
        QAction* open = menu->addAction("&Apri");
        open->setObjectName("AperturaFile");
        QObject::connect(open, &QAction::triggered, [this] { ++opened; });
        QAction* hidden = menu->addAction("&Tirantatura");
        hidden->setObjectName("EdizioneTirantatura");
        hidden->setEnabled(false);
        QAction* graph = menu->addAction("&Grafica");
        graph->setObjectName("StampaRegioni");
        QObject::connect(graph, &QAction::triggered, [this] {
            ++plots;
            plot = std::make_unique<QWidget>();
            plot->setWindowTitle("Grafica");
            plot->show();
            RegisterScriptedWindow(plot.get(), "plot",
                                   {[](const std::string& line) { return line == "print"; },
                                    [this](const std::string&) { ++printed; }});
        });
        QAction* exit = menu->addAction("&Uscita");
        exit->setObjectName("Esci");
        QObject::connect(exit, &QAction::triggered, [] { QApplication::quit(); });
        window.show();
    }
};

TEST_F(IdleLoopTest, MenuCommandsWindowActionsAndSkippedLines) {
    Script("AperturaFile\nBogus\nEdizioneTirantatura\nStampaRegioni\nprint\nAperturaFile\nclose\nclose\n"
           "AperturaFile\nEsci\n");
    MainWindowFixture main;
    StartScriptedIdleLoop(&main.window);
    QApplication::exec();
    EXPECT_EQ(main.opened, 2);
    EXPECT_EQ(main.plots, 1);
    EXPECT_EQ(main.printed, 1);
    EXPECT_FALSE(main.plot->isVisible());
    EXPECT_EQ(Remaining(), "");
    EXPECT_EQ(Transcript(), (std::vector<std::string>{
                                "menu\tORVELT 32\t\tAperturaFile",
                                "menu\tORVELT 32\tskipped\tBogus",
                                "menu\tORVELT 32\tskipped\tEdizioneTirantatura",
                                "menu\tORVELT 32\t\tStampaRegioni",
                                "wait:plot\tGrafica\t\tprint",
                                "wait:plot\tGrafica\tskipped\tAperturaFile",
                                "wait:plot\tGrafica\t\tclose",
                                "menu\tORVELT 32\tskipped\tclose",
                                "menu\tORVELT 32\t\tAperturaFile",
                                "menu\tORVELT 32\t\tEsci",
                            }));
}

TEST_F(IdleLoopTest, WaitForWindowTakesLinesUntilClosed) {
    Script("dxf /tmp/x.dxf\nzoom\nclose\nnext\n");
    QWidget window;
    window.setWindowTitle("Pagina");
    window.show();
    std::vector<std::string> actions;
    WaitForWindow(&window, "plot",
                  {[](const std::string& line) { return line.rfind("dxf ", 0) == 0; },
                   [&](const std::string& line) { actions.push_back(line); }});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(actions, std::vector<std::string>{"dxf /tmp/x.dxf"});
    EXPECT_EQ(Remaining(), "next\n");
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{"wait:plot\tPagina\t\tdxf /tmp/x.dxf",
                                        "wait:plot\tPagina\tskipped\tzoom", "wait:plot\tPagina\t\tclose"}));
}

TEST_F(IdleLoopTest, HandlerDecidesWhatIsACommand) {
    Script("Calcola\nnothing\nFine\n");
    QWidget window;
    window.setWindowTitle("famgen");
    window.show();
    std::vector<std::string> ran;
    StartScriptedIdleLoop(&window,
                          {[](const std::string& line) { return line == "Calcola" || line == "Fine"; },
                           [&](const std::string& line) {
                               ran.push_back(line);
                               if (line == "Fine") {
                                   QApplication::quit();
                               }
                           }});
    QApplication::exec();
    EXPECT_EQ(ran, (std::vector<std::string>{"Calcola", "Fine"}));
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{"menu\tfamgen\t\tCalcola", "menu\tfamgen\tskipped\tnothing",
                                        "menu\tfamgen\t\tFine"}));
}

// Shown to a person (no script): the button clicked, or closing the box, gives the answer's name.
TEST(MessageBoxShownTest, ButtonNamesAndClosing) {
    unsetenv("ORVELT_UI_SCRIPT");
    const auto answer = [](MsgButtons buttons, std::function<void(QMessageBox*)> act) {
        QTimer::singleShot(50, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            act(box);
        });
        return MessageBox("Continuare?", "Domanda", MsgIcon::Question, buttons);
    };
    EXPECT_EQ(answer(MsgButtons::YesNo, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }),
              "No");
    EXPECT_EQ(answer(MsgButtons::AbortRetryIgnore,
                     [](QMessageBox* box) { box->button(QMessageBox::Retry)->click(); }),
              "Retry");
    EXPECT_EQ(answer(MsgButtons::YesNoCancel, [](QMessageBox* box) { box->reject(); }), "Cancel");
    EXPECT_EQ(answer(MsgButtons::OK, [](QMessageBox* box) { box->reject(); }), "OK");
}

// A question whose Yes loses a file: No is the default and Esc's answer; Enter, Esc and the close
// box answer No, a click on Yes answers Yes.
TEST(MessageBoxShownTest, KeysOfAQuestionThatLosesAFile) {
    unsetenv("ORVELT_UI_SCRIPT");
    const struct {
        const char* how;
        std::function<void(QMessageBox*)> act;
        const char* answer;
    } cases[] = {
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, "No"},
        {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, "No"},
        {"close box", [](QMessageBox* box) { box->close(); }, "No"},
        {"Yes clicked", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, "Yes"},
    };
    for (const auto& c : cases) {
        bool noIsDefault = false, noOnEscape = false;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            noOnEscape = box->escapeButton() == box->button(QMessageBox::No);
            c.act(box);
            if (box->isVisible()) box->done(0); // the key did nothing: end instead of waiting
        });
        EXPECT_EQ(MessageBox("Sostituire il file?", "ATTENZIONE!", MsgIcon::Question, MsgButtons::YesNo, kNoOnEnter),
                  c.answer)
            << c.how;
        EXPECT_TRUE(noIsDefault) << c.how;
        EXPECT_TRUE(noOnEscape) << c.how;
    }
}

// Scripted, "<enter>" and "<esc>" stand for the keys; the transcript names the button they gave.
using ScriptedKeysTest = ScriptedTest;
TEST_F(ScriptedKeysTest, ScriptedKeysNameTheirButton) {
    Script("<enter>\n<esc>\nyes\n<enter>\n");
    EXPECT_EQ(MessageBox("Sostituire?", "T", MsgIcon::Question, MsgButtons::YesNo, kNoOnEnter), "No");
    EXPECT_EQ(MessageBox("Sostituire?", "T", MsgIcon::Question, MsgButtons::YesNo, kNoOnEnter), "No");
    EXPECT_EQ(MessageBox("Sostituire?", "T", MsgIcon::Question, MsgButtons::YesNo, kNoOnEnter), "Yes");
    EXPECT_EQ(MessageBox("Continuare?", "T", MsgIcon::Question, MsgButtons::YesNo, MsgKeys{}), "Yes");
    EXPECT_EQ(Transcript(), (std::vector<std::string>{"msgbox\tT\tSostituire?\t<enter> No",
                                                      "msgbox\tT\tSostituire?\t<esc> No",
                                                      "msgbox\tT\tSostituire?\tyes",
                                                      "msgbox\tT\tContinuare?\t<enter> Yes"}));
}

// A message naming a file shows the name as the file system holds it, in the box a person sees
// and in the transcript, while the text around it stays Windows-1252; so does a window's caption
// in the transcript.
using NamedFileMessageTest = ScriptedTest;

TEST_F(NamedFileMessageTest, BoxAndTranscriptShowTheName) {
    for (const std::string folder : {"łódź", "dati è", "データ"}) {
        const std::string path = "/" + folder + "/galleria.FAM";
        const std::string text = "File non trovato: " + FileNameText(path) + " (citt\xE0)";
        const QString expected = QString::fromStdString("File non trovato: " + path + " (città)");

        unsetenv("ORVELT_UI_SCRIPT");
        QString shown;
        QTimer::singleShot(50, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            box->accept();
        });
        MessageBox(text, "Titolo \xE8", MsgIcon::Critical);
        EXPECT_EQ(shown, expected);

        setenv("ORVELT_UI_SCRIPT", script_.c_str(), 1);
        Script("OK\n");
        std::filesystem::remove(log_);
        EXPECT_EQ(MessageBox(text, "Titolo \xE8", MsgIcon::Critical), "OK");
        QWidget window;
        window.setWindowTitle(QString::fromStdString("ORVELT - " + folder));
        window.show();
        Script("close\n");
        WaitForWindow(&window, "dati");
        EXPECT_EQ(Transcript(),
                  (std::vector<std::string>{"msgbox\tTitolo è\t" + expected.toStdString() + "\tOK",
                                            "wait:dati\tORVELT - " + folder + "\t\tclose"}));
    }
}

// Shown to a person: a caller with its own overwrite question turns Qt's off, so only one is asked;
// the chosen name comes back in the file system's encoding.
TEST(FileDialogShownTest, OwnOverwriteQuestionTurnsQtsOff) {
    unsetenv("ORVELT_UI_SCRIPT");
    const auto folder = std::filesystem::temp_directory_path() /
                        ("orvelt-save-" + std::to_string(::getpid())) / "dati \xC3\xA8";
    std::filesystem::create_directories(folder);
    const std::string existing = (folder / "copia.ril").string();
    WriteAll(existing, "x");
    for (const bool confirm : {true, false}) {
        bool asksItself = false;
        QTimer::singleShot(100, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            asksItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->reject();
        });
        FileDialogRequest request{"Salva", "ORVELT|*.ril", "ril", existing, confirm};
        EXPECT_FALSE(SaveFileDialog(request));
        EXPECT_EQ(asksItself, confirm);
    }
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QMetaObject::invokeMethod(dialog, "accept"); // an existing file, and no question from Qt
    });
    EXPECT_EQ(SaveFileDialog({"Salva", "ORVELT|*.ril", "ril", existing, false}),
              std::optional<std::string>(existing));
    std::filesystem::remove_all(folder.parent_path());
}

TEST(WaitForWindowTest, ReturnsWhenThePersonClosesTheWindow) {
    unsetenv("ORVELT_UI_SCRIPT");
    QWidget window;
    window.show();
    QTimer::singleShot(50, &window, &QWidget::close);
    WaitForWindow(&window, "plot");
    EXPECT_FALSE(window.isVisible());
}

TEST(ProcessTest, WaitKeepsTheCallersEventLoopRunning) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    EXPECT_TRUE(StartAndWait(kProbe, {"sleep:400"}));
    timer.stop();
    EXPECT_GE(ticks, 5); // the child slept 400 ms; the timer fired during the wait
}

TEST(ProcessTest, MissingProgramReturnsAtOnce) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(StartAndWait("/nonexistent/folder/famgen"));
    EXPECT_FALSE(StartAndWait(std::string(ORVELT_SOURCE_DIR) + "/tests/support/qt_app.h")); // not executable
    EXPECT_LT(clock.elapsed(), 30000);
}

// A program that ends by itself gives its exit status; one that a signal ends, the signal.
TEST(ProcessTest, AnEndBySignalIsToldApartFromAnExitStatus) {
    const struct {
        const char* script;
        ProgramEnd::Kind kind;
        int code;
    } cases[] = {
        {"exit 0", ProgramEnd::Kind::Exited, 0},
        {"exit 3", ProgramEnd::Kind::Exited, 3},
        {"kill -SEGV $$", ProgramEnd::Kind::Signalled, SIGSEGV},
        {"kill -XFSZ $$", ProgramEnd::Kind::Signalled, SIGXFSZ},
        {"kill -KILL $$", ProgramEnd::Kind::Signalled, SIGKILL},
    };
    for (const auto& c : cases) {
        const ProgramEnd end = StartAndWaitForEnd("/bin/sh", {"-c", c.script});
        EXPECT_EQ(end.kind, c.kind) << c.script;
        EXPECT_EQ(end.code, c.code) << c.script;
        EXPECT_EQ(StartAndWaitForExit("/bin/sh", {"-c", c.script}),
                  std::optional<int>(c.kind == ProgramEnd::Kind::Exited ? c.code : -1))
            << c.script;
    }
    EXPECT_EQ(StartAndWaitForEnd("/nonexistent/folder/famgen").kind, ProgramEnd::Kind::NotStarted);
}

// A program with windows under the system's file-size limit (SIGXFSZ left at its default by the
// test): a save past the limit fails as on a full disk, the program goes on and no temporary file
// is left; a program it starts then still ends by the signal, as the chain's programs must.
TEST(ProcessTest, AWindowedProgramOutlivesTheFileSizeLimitAndItsChildrenDoNot) {
    const auto folder = std::filesystem::temp_directory_path() / ("orvelt-fsize-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    QProcess probe;
    probe.start(QString::fromStdString(kProbe), {"fsize", "4096", QString::fromStdString(folder.string())});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(),
              "not saved: il file supera la dimensione massima ammessa\nchild signalled " +
                  std::to_string(SIGXFSZ) + "\n");
    std::filesystem::remove_all(folder);
}

TEST(ProcessTest, ArgumentsReachTheProgramWholeNeverThroughAShell) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("orvelt-args-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string out = (folder / "args.txt").string();
    ASSERT_TRUE(StartAndWait(kProbe, {"args", out, "/my data/report B.MPT", "$(touch x);", "*"}));
    EXPECT_EQ(ReadLines(out), (std::vector<std::string>{"/my data/report B.MPT", "$(touch x);", "*"}));
    std::filesystem::remove_all(folder);
}

TEST(PrinterTest, ForcedPdfGoesToTheNamedFile) {
    const auto path =
        std::filesystem::temp_directory_path() / ("orvelt-print-" + std::to_string(::getpid()) + ".pdf");
    setenv("ORVELT_PRINT_PDF", path.c_str(), 1);
    QPrinter& printer = SharedPrinter();
    EXPECT_TRUE(PrinterIsPdf());
    EXPECT_EQ(&printer, &SharedPrinter()); // one printer for the whole program
    EXPECT_EQ(printer.docName(), QString("Quennet output"));
    {
        QPainter painter(&printer);
        painter.drawLine(0, 0, 1000, 1000);
    }
    EXPECT_EQ(ReadAll(path).substr(0, 4), "%PDF");
    std::filesystem::remove(path);
    unsetenv("ORVELT_PRINT_PDF");
}

using HelpTest = ScriptedTest;

// The shipped help pages: the same anchors in all six languages, a topic for every context number
// of idmap.txt, the pages on reading the results, and for each calculation command more than a
// sentence (what it needs, what it writes, how to read it, what to do after its messages; for the
// families, the steps of the clustering screen too).
TEST(HelpPages, SixLanguagesShareTheirAnchorsAndExplainTheChain) {
    const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
    std::set<std::string> topics;
    {
        std::ifstream idmap(share + "idmap.txt");
        for (std::string name, number; std::getline(idmap, name) && std::getline(idmap, number);) {
            while (!number.empty() && (number.back() == '\r' || number.back() == ' '))
                number.pop_back();
            if (number != "0")
                topics.insert("topic" + number);
        }
    }
    ASSERT_GE(topics.size(), 40u);
    const std::regex anchor("name=\"([A-Za-z_0-9]+)\"");
    std::set<std::string> first;
    for (const char* suffix : {"ita", "deu", "fra", "esp", "eng", "por"}) {
        std::ifstream in(share + "module47" + suffix + ".html", std::ios::binary);
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::set<std::string> anchors;
        for (auto m = std::sregex_iterator(page.begin(), page.end(), anchor); m != std::sregex_iterator(); ++m)
            anchors.insert((*m)[1]);
        for (const std::string& topic : topics)
            EXPECT_TRUE(anchors.count(topic)) << suffix << ": " << topic;
        for (const char* part : {"codes", "regions", "stability", "notes", "keys"})
            EXPECT_TRUE(anchors.count(part)) << suffix << ": " << part;
        if (first.empty())
            first = anchors;
        EXPECT_EQ(anchors, first) << suffix;
        for (const char* command : {"topic1015", "topic1016", "topic1017", "topic1020"}) {
            const std::size_t at = page.find(std::string("name=\"") + command + "\"");
            ASSERT_NE(at, std::string::npos) << suffix << ": " << command;
            const std::string section = page.substr(at, page.find("<h3>", at) - at);
            std::size_t paragraphs = 0;
            for (std::size_t p = section.find("<p>"); p != std::string::npos; p = section.find("<p>", p + 1))
                ++paragraphs;
            // The families command also walks through its clustering screen.
            EXPECT_EQ(paragraphs, std::string(command) == "topic1015" ? 5u : 4u) << suffix << ": " << command;
        }
    }
}

TEST_F(HelpTest, TopicsByContextNumberAndTheirFailures) {
    const std::string page = (folder_ / "module47eng.html").string();
    testing_support::WriteAll(
        page, "<html><body><h1>Help</h1><h3><a name=\"topic1046\"></a>Files</h3></body></html>");
    Script("OK\nOK\n");
    EXPECT_EQ(HelpTopicAnchor(1046), "topic1046");
    EXPECT_TRUE(ShowHelpTopic(page, 1046));
    EXPECT_TRUE(ShowHelpTopic((folder_ / "MODULE47ENG.html").string(), 1046)); // name in another case
    EXPECT_TRUE(ShowHelpContents(page));
    EXPECT_FALSE(ShowHelpTopic(page, 1099));
    EXPECT_FALSE(ShowHelpContents((folder_ / "module47xyz.html").string()));
    // Scripted, a help request found is logged (page and anchor) instead of shown; a failure is
    // told in its box.
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 5u);
    EXPECT_EQ(transcript[0], "help\tmodule47eng.html\ttopic1046\t");
    EXPECT_EQ(transcript[1], "help\tmodule47eng.html\ttopic1046\t"); // the page found
    EXPECT_EQ(transcript[2], "help\tmodule47eng.html\t\t");
    EXPECT_EQ(transcript[3].rfind("msgbox\t", 0), 0u);
    EXPECT_NE(transcript[3].find("1099"), std::string::npos);
    EXPECT_NE(transcript[4].find("module47xyz.html"), std::string::npos);
}

// A message box with a help section: F1 on the real box opens the help window at that section,
// above the box, which stays open until its button is pressed; scripted, a line "F1" opens it
// (logged) and the next line answers the box.
TEST_F(HelpTest, F1OnAMessageBoxOpensItsSection) {
    const std::string page = (folder_ / "module47eng.html").string();
    WriteAll(page, "<html><body><h3><a name=\"codes\" id=\"codes\"></a>Codes</h3><p>x</p>"
                   "<h3><a name=\"crossing_pyramids\" id=\"crossing_pyramids\"></a>Crossing</h3><p>y</p>"
                   "</body></html>");
    const HelpSection section{page, "crossing_pyramids"};
    Script("F1\nOK\n");
    EXPECT_EQ(MessageBox("crosses", "ATTENZIONE!", MsgIcon::Exclamation, MsgButtons::OK, section), "OK");
    EXPECT_EQ(Transcript(), (std::vector<std::string>{"msgbox\tATTENZIONE!\tcrosses\tF1",
                                                      "help\tmodule47eng.html\tcrossing_pyramids\t",
                                                      "msgbox\tATTENZIONE!\tcrosses\tOK"}));

    unsetenv("ORVELT_UI_SCRIPT");
    QString shown;
    bool boxOpenAfterF1 = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_F1);
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "HelpWindow" && w->isVisible())
                if (auto* browser = qobject_cast<QTextBrowser*>(w))
                    shown = browser->source().fragment();
        boxOpenAfterF1 = box->isVisible();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MessageBox("crosses", "ATTENZIONE!", MsgIcon::Exclamation, MsgButtons::OK, section), "OK");
    EXPECT_EQ(shown, "crossing_pyramids");
    EXPECT_TRUE(boxOpenAfterF1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow")
            w->close();
    setenv("ORVELT_UI_SCRIPT", script_.c_str(), 1);
}

TEST(CursorTest, NestedWaitPointersAndTheReset) {
    {
        WaitCursor outer;
        { WaitCursor inner; }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr); // the outer one still shows
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetWaitCursor(true);
    SetWaitCursor(true);
    SetWaitCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenTest, TwipsFollowTheScreenDpi) {
    auto fixed = std::make_unique<FixedScreenMetrics>();
    fixed->dpiX = 96;
    fixed->dpiY = 120;
    SetScreenMetrics(std::move(fixed));
    EXPECT_EQ(Screen().ScreenWidthTwips(), 15360);
    EXPECT_EQ(TwipsToPixelsX(1440), 96);
    EXPECT_EQ(TwipsToPixelsY(1440), 120);
    EXPECT_EQ(TwipsToPixelsX(4630), 309); // 308.67 rounded
    EXPECT_DOUBLE_EQ(PixelsToTwipsY(60), 720);
    EXPECT_DOUBLE_EQ(TwipsToPixels(567, 600), 236.25); // one centimetre at 600 dpi
    SetScreenMetrics(nullptr);
    EXPECT_GT(Screen().DpiX(), 0);
}

struct EncodingCase {
    const char* cp1252;
    const char* utf8;
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, BothWays) {
    const std::string bytes = GetParam().cp1252;
    EXPECT_EQ(Cp1252ToUtf8(bytes), GetParam().utf8);
    EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), bytes);
    EXPECT_EQ(FromQString(ToQString(bytes)), bytes);
    EXPECT_EQ(ToQString(bytes), QString::fromUtf8(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(Characters, EncodingTest,
                         ::testing::Values(EncodingCase{"plain", "plain"}, EncodingCase{"citt\xE0", "città"},
                                           EncodingCase{"\x80 10", "€ 10"},
                                           EncodingCase{"l\x92"
                                                        "acqua",
                                                        "l’acqua"},
                                           EncodingCase{"\xC0\xFF\x9F", "ÀÿŸ"},
                                           EncodingCase{"\x81", "\xC2\x81"}, EncodingCase{"", ""}));

TEST(EncodingTest, UnrepresentableAndBrokenInput) {
    EXPECT_EQ(FromQString(QString::fromUtf8("αβ ok")), "?? ok");
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82"), "??");          // cut short
    EXPECT_EQ(Utf8ToCp1252("a\x80z"), "a?z");           // stray continuation byte
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!"); // outside Windows-1252
}

// File names keep the file system's bytes (UTF-8) across Qt, and inside a shown text too, while
// the text around them stays Windows-1252.
TEST(FileNameTest, AccentedNamesCrossQtUnchanged) {
    const std::string name = "/dati \xC3\xA8/prova \xE2\x82\xAC.ril"; // "dati è", "prova €"
    EXPECT_EQ(FileNameToQString(name), QString::fromUtf8("/dati è/prova €.ril"));
    EXPECT_EQ(FileNameFromQString(FileNameToQString(name)), name);
    EXPECT_EQ(TextToFileName("mappa\xE8"), "mappa\xC3\xA8");

    const std::string shown = "Citt\xE0: " + FileNameText(name) + " \x80";
    EXPECT_EQ(ShownTextToUtf8(shown), "Città: /dati è/prova €.ril €");
    EXPECT_EQ(ShownTextToQString(shown), QString::fromUtf8("Città: /dati è/prova €.ril €"));
    // Letters outside Windows-1252; bytes that are no UTF-8 are Windows-1252; names holding the
    // bytes that mark a name ("Á", "ō", "Ï"); a text cut inside a name.
    EXPECT_EQ(ShownTextToUtf8(FileNameText("\xCE\xB1 \xE8")), "α è");
    EXPECT_EQ(ShownTextToUtf8(FileNameText("\xC3\x81\xC5\x8D\xC3\x8F") + "!"), "ÁōÏ!");
    EXPECT_EQ(ShownTextToUtf8(FileNameText("/d/\xC5\x82").substr(0, 4)), "/d/");
    // A text without names converts as Windows-1252.
    EXPECT_EQ(ShownTextToUtf8("l\x92 acqua"), "l’ acqua");
    // A NUL becomes the symbol for null, and the text goes on after it, in a name too.
    const std::string nul("riga 3: \"a\0b\" non \xE8 un numero", 29);
    EXPECT_EQ(ShownTextToUtf8(nul), "riga 3: \"a␀b\" non è un numero");
    EXPECT_EQ(ShownTextToQString(nul), QString::fromUtf8("riga 3: \"a␀b\" non è un numero"));
    EXPECT_EQ(ShownTextToUtf8(std::string("\0\0", 2) + FileNameText("x")), "␀␀x");
}

TEST(ProcessTest, ProgramAndArgumentsInAccentedFolders) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("orvelt-names-" + std::to_string(::getpid())) / "prog \xC3\xA8";
    std::filesystem::create_directories(folder);
    const auto program = folder / "platform_probe";
    std::filesystem::copy_file(kProbe, program);
    const std::string out = (folder / "args \xC3\xA8.txt").string();
    ASSERT_TRUE(StartAndWait(program.string(), {"args", out, "/dati \xC3\xA8/prova.MPT"}));
    EXPECT_EQ(ReadLines(out), (std::vector<std::string>{"/dati \xC3\xA8/prova.MPT"}));
    std::filesystem::remove_all(folder.parent_path());
}

} // namespace
} // namespace orvelt::platform
