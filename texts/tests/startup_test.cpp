// InitLanguage in a program folder of its own (the helper program copied there), and RunAndWait.
#include "texts/startup.h"

#include "base/failure_reason.h"

#include "tests/support/layout_check.h"
#include "tests/support/qt_app.h"
#include "tests/support/script_fixture.h"

#include "platform/charset.h"
#include "platform/screen.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

namespace orvelt {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::ScriptedTest;
using testing_support::WriteAll;

// Both folders come from the ORVELT_BIN_DIR macro: the installed files are copied from the bin
// folder, and the helper probes are taken from the tests folder beside it.
const fs::path kBin = ORVELT_BIN_DIR;
const fs::path kTests = kBin / ".." / "tests";

// Each test gets its own folder_ from ScriptedTest, holding a copy of texts_probe and both text
// tables, so the probe runs as a program in a folder of its own and sees only the files a test
// puts there.
class StartupTest : public ScriptedTest {
protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        // copy_file with default options fails with an exception when the target already exists,
        // so these copies need a folder_ that has none of these files yet.
        fs::copy_file(kTests / "texts_probe", folder_ / "texts_probe");
        fs::copy_file(kBin / "texts01.txt", folder_ / "texts01.txt");
        fs::copy_file(kBin / "texts47.txt", folder_ / "texts47.txt");
    }
    // The languages counted as installed follow from which module47<suffix>.CFG pen tables are
    // present; each suffix is copied under its lower-case name, e.g. "fra" gives module47fra.CFG.
    void PenTables(const std::vector<std::string>& suffixes) {
        for (const std::string& suffix : suffixes) {
            fs::copy_file(kBin / ("module47" + suffix + ".CFG"), folder_ / ("module47" + suffix + ".CFG"));
        }
    }
    // exitCode stays -1 unless the probe ended normally, so a crash never passes as exit code 0 or
    // 1.
    struct Run {
        int exitCode = -1;
        std::string output;
    };
    // Runs the probe with folder_ as its working directory and waits up to 60 seconds; a timeout
    // only fails the expectation, and whatever the process has given by then is still returned.
    Run Start(const QStringList& args) {
        QProcess process;
        // The child inherits this process's variables, so whatever the fixture put in the
        // environment reaches the probe too.
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.setWorkingDirectory(QString::fromStdString(folder_.string()));
        process.start(QString::fromStdString((folder_ / "texts_probe").string()), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        // Only standard output is kept; the exit code is read only after a normal exit, otherwise
        // -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString()};
    }
    std::string Folder() const { return folder_.string(); }
};

// The lines a run printed, without the record count (which grows as texts are added).
std::vector<std::string> Printed(const std::string& output) {
    // Splits on '\n' and drops only lines that begin with "records="; e.g. "code=3\nrecords=12\nx"
    // gives {"code=3", "x"}, a trailing newline adds no empty line, and an empty line in the
    // middle is kept.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        // For the last line find gives npos, so end - start is huge and substr takes the rest of
        // the output.
        const std::string line = output.substr(start, end - start);
        // rfind from position 0 matches only at the start, so this is a prefix test, not a search.
        if (line.rfind("records=", 0) != 0) {
            lines.push_back(line);
        }
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

// The probe's first argument names the kind of program; the later ones are Italian texts, and each
// line printed after code, suffix and help is that text in the chosen language.
TEST_F(StartupTest, NoLanguageFileAndTheAnswer3WritesFrench) {
    PenTables({"ita", "fra", "eng"});
    Script("3\n");
    const Run run = Start({"main", "File non trovato", "FILE NON TROVATO"});
    EXPECT_EQ(run.exitCode, 0);
    // The language file holds a space, the code, a space and CRLF.
    EXPECT_EQ(ReadAll(folder_ / "language.cfg"), " 3 \r\n");
    EXPECT_EQ(Printed(run.output),
              (std::vector<std::string>{"code=3", "suffix=fra", "help=" + Folder() + "/module47ITA.html",
                                        "Fichier introuvable", "FICHIER INTROUVABLE"}));
    // Each transcript entry is tab-separated, with the scripted answer last; here the form was
    // answered with 3.
    EXPECT_EQ(Transcript(), (std::vector<std::string>{"form:selezling\tSelect your language...\t\t3"}));
}

TEST_F(StartupTest, ACodeOutsideOneToSixIsAskedForAgain) {
    PenTables({"ita", "fra", "eng"});
    // Two codes out of range and one that is not a number: each time the main program asks again
    // and overwrites the file with the new answer.
    for (const char* content : {" 9 \r\n", " 0 \r\n", "abc\r\n"}) {
        WriteAll(folder_ / "language.cfg", content);
        Script("3\n");
        const Run run = Start({"main"});
        EXPECT_EQ(run.exitCode, 0) << content;
        EXPECT_EQ(ReadAll(folder_ / "language.cfg"), " 3 \r\n") << content;
        EXPECT_EQ(Printed(run.output).at(0), "code=3") << content;
    }
    // The other programs cannot ask: they end at start-up and say what to do.
    WriteAll(folder_ / "language.cfg", " 7 \r\n");
    // The OK answers the error box; a code of 7 makes the other kind of program end with exit code
    // 1 rather than show the form.
    Script("OK\n");
    EXPECT_EQ(Start({"other"}).exitCode, 1);
    const auto transcript = Transcript();
    ASSERT_FALSE(transcript.empty());
    EXPECT_NE(transcript.back().find("1 to 6"), std::string::npos);
}

// Qt's standard buttons and dialogs speak the chosen language where Qt has a translation.
TEST_F(StartupTest, QtsOwnTextsFollowTheLanguage) {
    // One case for each code from 1 to 6; code 5 keeps Qt's untranslated "&Yes".
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "&S\xC3\xAC"}, {2, "&Ja"}, {3, "&Oui"}, {4, "&S\xC3\xAD"}, {5, "&Yes"}, {6, "&Sim"}};
    for (const auto& [code, yes] : cases) {
        WriteAll(folder_ / "language.cfg", " " + std::to_string(code) + " \r\n");
        Script("");
        // The "qt:" argument makes the probe print Qt's own text in place of a translation from
        // the text table.
        const Run run = Start({"other", "qt:&Yes"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Printed(run.output).back(), yes) << code;
    }
}

// Only the Italian and English pen tables are installed, so the answer 2 matches no picture.
TEST_F(StartupTest, TheFormOffersOnlyInstalledLanguages) {
    PenTables({"ita", "eng"});
    // The form closes with no choice and OK answers the error box that follows, so no language
    // file is written and the exit code is 1.
    Script("2\nOK\n"); // German is not offered: the form closes without a choice
    const Run run = Start({"main"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(folder_ / "language.cfg"));
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 2u);
    EXPECT_EQ(transcript[1].substr(0, 7), "msgbox\t"); // the error box: no language chosen
    EXPECT_NE(transcript[1].find("language.cfg"), std::string::npos);
    EXPECT_NE(transcript[1].find("No language was chosen"), std::string::npos) << transcript[1];
    // The main program's box leaves out the advice to start ORVELT 32 first.
    EXPECT_EQ(transcript[1].find("start ORVELT 32 first"), std::string::npos) << transcript[1];
}

// The person's form: its close button and Esc leave it open; only a flag closes it.
TEST_F(StartupTest, TheFormClosesOnlyOnAChoice) {
    PenTables({"ita", "eng"});
    // Without the UI script the form is really shown, so the timer below has to act on it.
    unsetenv("ORVELT_UI_SCRIPT");
    bool stayedOpen = false;
    // A zero-delay timer fires once ShowLanguageForm's modal loop is running, while the form is
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), "selezling");
        form->close();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form, &escape);
        // Pending events are handled before visibility is read, so a close caused by Esc or
        // close() would already show.
        QApplication::processEvents();
        stayedOpen = form->isVisible();
        // Picture4 is the Italian picture, so the click must return code 1 and write it.
        auto* italian = form->findChild<QToolButton*>("Picture4");
        ASSERT_NE(italian, nullptr);
        italian->click();
    });
    // 47 is the same number as in the module47 and texts47 file names; the call returns the chosen
    // code after writing language.cfg.
    EXPECT_EQ(ShowLanguageForm(Folder(), 47), 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ReadAll(folder_ / "language.cfg"), " 1 \r\n");
}

// German is chosen but no German pen table is installed; the only help page present is the Italian
// one.
TEST_F(StartupTest, GermanWithItalianAndEnglishPenTablesOnly) {
    PenTables({"ita", "eng"});
    WriteAll(folder_ / "language.cfg", " 2 \r\n");
    WriteAll(folder_ / "module47ita.html", "<html></html>");
    Script("");
    const Run run = Start({"main", "Chiudi"});
    // The suffix prints in upper case as ENG, and the help path reads module47ITA.html although
    // the page was written in lower case.
    EXPECT_EQ(run.exitCode, 0);
    // Texts stay German, the pen table falls back to English, the help page to Italian.
    EXPECT_EQ(Printed(run.output),
              (std::vector<std::string>{"code=2", "suffix=ENG", "help=" + Folder() + "/module47ITA.html",
                                        "Schlie\xDF"
                                        "en"}));
}

// No pen table or help page is installed and the program still starts: it takes the suffix from
// the code and prints an empty help path.
TEST_F(StartupTest, OtherProgramsNeitherChooseNorFallBack) {
    WriteAll(folder_ / "language.cfg", " 4 \r\n");
    Script("");
    const Run run = Start({"other", "Errore"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Printed(run.output), (std::vector<std::string>{"code=4", "suffix=esp", "help=", "Error"}));
}

// No language file at all: the box is titled with the probe's name, and OK closes it before the
// program ends with exit code 1.
TEST_F(StartupTest, OtherProgramWithoutALanguageEndsWithAnErrorBox) {
    Script("OK\n");
    const Run run = Start({"other"});
    EXPECT_EQ(run.exitCode, 1);
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_EQ(transcript[0].substr(0, 19), "msgbox\ttexts_probe\t");
    EXPECT_NE(transcript[0].find("language.cfg not found"), std::string::npos);
}

// With no pen table in the folder, the main program's error names the files it looked for, both
// the English and the Portuguese one among them.
TEST_F(StartupTest, NoPenTableAtAllEndsWithAnErrorNamingThem) {
    Script("OK\n");
    const Run run = Start({"main"});
    EXPECT_EQ(run.exitCode, 1);
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_NE(transcript[0].find("module47eng.CFG"), std::string::npos);
    EXPECT_NE(transcript[0].find("module47por.CFG"), std::string::npos);
}

// While testmode.tra exists the form is shown even though the language file holds 5, and its
// answer replaces that code.
TEST_F(StartupTest, TestModeShowsTheFormEveryTimeAndReportsMissingTexts) {
    PenTables({"ita", "deu", "eng"});
    WriteAll(folder_ / "language.cfg", " 5 \r\n");
    WriteAll(folder_ / "testmode.tra", "");
    Script("2\nOK\n");
    // The text has no translation, so a box titled Testo Mancante shows it, and the program still
    // ends with exit code 0.
    const Run run = Start({"main", "Testo che manca"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadAll(folder_ / "language.cfg"), " 2 \r\n");
    EXPECT_EQ(Transcript(), (std::vector<std::string>{"form:selezling\tSelect your language...\t\t2",
                                                      "msgbox\tTesto Mancante\tTesto che manca\tOK"}));
}

// Without texts47.txt the program cannot start; its box names the missing file.
TEST_F(StartupTest, MissingTextTableEndsTheProgram) {
    WriteAll(folder_ / "language.cfg", " 5 \r\n");
    fs::remove(folder_ / "texts47.txt");
    Script("OK\n");
    EXPECT_EQ(Start({"other"}).exitCode, 1);
    EXPECT_NE(Transcript().at(0).find("texts47.txt"), std::string::npos);
}

// A utility47 program in the folder counts as a pending update that is run at start-up.
TEST_F(StartupTest, PendingUpdateRunsOnceAndInstallsItsFiles) {
    PenTables({"ita", "eng"});
    WriteAll(folder_ / "language.cfg", " 5 \r\n");
    // With language 5 installed, exam1.ril is moved into data/eng, and the path file records that
    // folder followed by CRLF.
    WriteAll(folder_ / "exam1.ril", "example");
    // Stand-in update program: counts its runs and leaves two files in tempqn.
    WriteAll(folder_ / "utility47", "#!/bin/sh\n"
                                    "here=$(dirname \"$0\")\n"
                                    "echo run >> \"$here/runs.txt\"\n"
                                    "mkdir -p \"$here/tempqn\"\n"
                                    "echo new > \"$here/tempqn/newfile.txt\"\n"
                                    "cp \"$here/texts01.txt\" \"$here/tempqn/texts01.txt\"\n");
    // owner_all makes the script executable, so the update step can run it.
    fs::permissions(folder_ / "utility47", fs::perms::owner_all);
    Script("");
    EXPECT_EQ(Start({"other"}).exitCode, 0);
    EXPECT_EQ(ReadAll(folder_ / "newfile.txt"), "new\n");
    // After the update its work folder tempqn and the update program itself are gone, and the
    // files that were in tempqn are in the program folder.
    EXPECT_FALSE(fs::exists(folder_ / "tempqn"));
    EXPECT_FALSE(fs::exists(folder_ / "utility47"));
    EXPECT_TRUE(fs::exists(folder_ / "data/eng/exam1.ril"));
    EXPECT_EQ(ReadAll(folder_ / "path"), Folder() + "/data/eng\r\n");

    // This second start must not run the update again: runs.txt still holds one line.
    EXPECT_EQ(Start({"main"}).exitCode, 0);
    EXPECT_EQ(ReadAll(folder_ / "runs.txt"), "run\n");
}

TEST_F(StartupTest, AFailedUpdateIsNotTriedAgain) {
    WriteAll(folder_ / "language.cfg", " 5 \r\n");
    // Leaves a file that cannot be copied over a folder of the same name.
    fs::create_directories(folder_ / "blocked");
    // Copying tempqn/blocked onto the folder named blocked fails, so the update fails.
    WriteAll(folder_ / "utility47", "#!/bin/sh\nhere=$(dirname \"$0\")\nmkdir -p \"$here/tempqn\"\n"
                                    "echo x > \"$here/tempqn/blocked\"\n");
    fs::permissions(folder_ / "utility47", fs::perms::owner_all);
    Script("OK\n");
    // The failed update ends the program with exit code 1 after its box, yet utility47 is removed
    // all the same.
    EXPECT_EQ(Start({"other"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(folder_ / "utility47"));
    Script("");
    // The next start finds no update to try and starts normally.
    EXPECT_EQ(Start({"other"}).exitCode, 0);
}

// The form itself, shown to a person: the visible pictures close up from the left and a click
// writes the picture's code.
TEST_F(StartupTest, ClickOnTheFrenchPictureWritesCode3) {
    // The form must really be shown; the fixed screen metrics make its pixel sizes predictable.
    unsetenv("ORVELT_UI_SCRIPT");
    PenTables({"ita", "fra", "eng"});
    WriteAll(folder_ / "language.cfg", " 5 \r\n");
    platform::SetScreenMetrics(std::make_unique<platform::FixedScreenMetrics>());
    std::vector<std::pair<std::string, int>> shown;
    // The 100 ms delay gives the form time to appear before it is checked and clicked.
    QTimer::singleShot(100, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QString("selezling"));
        EXPECT_EQ(form->windowTitle(), QString("Select your language..."));
        // Three pictures take 240 + 3 * 720 + 70 = 2470 twips, 164.67 pixels; the form is widened
        // to its caption.
        EXPECT_GE(form->width(), 165);
        testing_support::ExpectTitleFits(*form, "three pictures");
        for (QToolButton* button : form->findChildren<QToolButton*>()) {
            // Names and x positions are collected in findChildren order, and that order is part of
            // the comparison below.
            shown.emplace_back(button->objectName().toStdString(), button->x());
        }
        // Picture2 is the French picture, so the click makes ShowLanguageForm return 3.
        form->findChild<QToolButton*>("Picture2")->click();
    });
    EXPECT_EQ(ShowLanguageForm(Folder(), 47), 3);
    // Clears the fixed metrics so later tests do not use them.
    platform::SetScreenMetrics(nullptr);
    EXPECT_EQ(ReadAll(folder_ / "language.cfg"), " 3 \r\n");
    // English at 240 twips, French at 960, Italian at 1680 (16, 64 and 112 pixels at 96 dpi).
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{
                         {"Picture1", 16}, {"Picture2", 64}, {"Picture4", 112}}));
}

// With one to six languages installed the form's caption stays whole on its title bar, every
// picture lies inside the form and none covers another, and the form is on the screen.
TEST_F(StartupTest, TheFormFitsItsCaptionWithAnyNumberOfLanguages) {
    unsetenv("ORVELT_UI_SCRIPT");
    platform::SetScreenMetrics(std::make_unique<platform::FixedScreenMetrics>());
    const std::vector<std::string> suffixes = {"ita", "deu", "fra", "esp", "eng", "por"};
    // The pen tables stay in the folder, so each pass installs one more language and the form
    // offers count pictures.
    for (std::size_t count = 1; count <= suffixes.size(); ++count) {
        PenTables({suffixes[count - 1]});
        const std::string where = std::to_string(count) + " languages";
        // seen proves the timer ran while the form was shown, so the checks inside it were not
        // skipped.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr) << where;
            seen = true;
            testing_support::ExpectTitleFits(*form, where);
            testing_support::ExpectFormLaidOut(*form, where);
            EXPECT_EQ(form->findChildren<QToolButton*>().size(), static_cast<qsizetype>(count)) << where;
            // The form must lie within a 1024 by 768 screen.
            EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(QRect(form->pos(), form->size()))) << where;
            // Clicking the first picture ends the form with a code greater than 0.
            form->findChildren<QToolButton*>().value(0)->click();
        });
        EXPECT_GT(ShowLanguageForm(Folder(), 47), 0) << where;
        EXPECT_TRUE(seen) << where;
    }
    platform::SetScreenMetrics(nullptr);
}

using RunAndWaitTest = ScriptedTest;

// The child sleeps 400 ms while a 10 ms timer runs; at least 5 ticks show that RunAndWait keeps
// the caller's event loop running, and the empty transcript shows that a normal end brings no box.
TEST_F(RunAndWaitTest, CallerTimerKeepsFiringWhileTheChildRuns) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    RunAndWait((kTests / "platform_probe").string(), {"sleep:400"});
    timer.stop();
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(Transcript().empty());
}

// A program that does not exist ends the call well within 30 seconds, with one box that names the
// program and ends with its OK button.
TEST_F(RunAndWaitTest, MissingProgramGivesAMessageAndReturnsAtOnce) {
    Script("OK\n");
    QElapsedTimer clock;
    clock.start();
    RunAndWait((folder_ / "no such program").string(), {"/a report path"});
    EXPECT_LT(clock.elapsed(), 30000);
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_NE(transcript[0].find("no such program"), std::string::npos);
    // The transcript shows a line break in the message as the two characters backslash and n.
    EXPECT_NE(transcript[0].find("\\nControllare che il programma sia installato nella cartella dei programmi."),
              std::string::npos)
        << transcript[0];
    EXPECT_EQ(transcript[0].substr(transcript[0].size() - 3), "\tOK");
}

// The program learns where to leave its reason; the caller reads it back whole, and a run that
// leaves none, or a second run, has no reason of an earlier one.
TEST_F(RunAndWaitTest, ReasonLeftByTheProgramComesBack) {
    std::optional<Status> reason;
    // The variable kFailureReasonVariable gives the program a file path for its reason; the reason
    // is written as CRLF lines in the order code, path, line, item and reason, and code 4 reads
    // back as WriteError.
    const std::string leave = "printf '4\\r\\n/dati/prova.RJP\\r\\n1\\r\\n011\\r\\nil codice\\r\\n\\r\\n' > \"$" +
                              std::string(kFailureReasonVariable) + "\"";
    ASSERT_TRUE(RunAndWait("/bin/sh", {"-c", leave}, reason));
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->code, StatusCode::WriteError);
    EXPECT_EQ(reason->path, "/dati/prova.RJP");
    EXPECT_EQ(reason->line, 1u);
    EXPECT_EQ(reason->item, "011");
    EXPECT_EQ(reason->reason, "il codice");
    // The file is private to the run: the next run, which leaves none, has no reason.
    ASSERT_TRUE(RunAndWait("/bin/sh", {"-c", "true"}, reason));
    EXPECT_FALSE(reason);
    EXPECT_TRUE(Transcript().empty());
}

// A program that ends with a status other than 0: the status is the reason when it left none; a
// reason it left stays the reason, and a status of 0 gives none.
TEST_F(RunAndWaitTest, AnExitStatusWithoutAReasonIsTheReason) {
    const std::string leave = "printf '4\\r\\n/dati/B.FOS\\r\\n0\\r\\n\\r\\nil disco\\r\\n\\r\\n' > \"$" +
                              std::string(kFailureReasonVariable) + "\"; exit 1";
    // Each case gives a script and the expected code and item; an empty code means no reason.
    const struct {
        std::string script;
        std::optional<StatusCode> code;
        std::string item;
    } cases[] = {
        {"exit 1", StatusCode::ProgramFailed, "1"},
        {"exit 77", StatusCode::ProgramFailed, "77"},
        {leave, StatusCode::WriteError, ""},
        {"exit 0", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::optional<Status> reason;
        ASSERT_TRUE(RunAndWait("/bin/sh", {"-c", c.script}, reason));
        ASSERT_EQ(reason.has_value(), c.code.has_value());
        // A case that expects no reason has nothing more to check.
        if (!reason) continue;
        EXPECT_EQ(reason->code, *c.code);
        EXPECT_EQ(reason->item, c.item);
        // The message names the program through FileNameText and puts the exit status in
        // parentheses.
        if (reason->code == StatusCode::ProgramFailed) {
            EXPECT_EQ(StatusMessage(*reason), "Il programma \xE8 terminato con lo stato di uscita: " +
                                                  platform::FileNameText("/bin/sh") + " (" + c.item + ")");
        }
    }
    EXPECT_TRUE(Transcript().empty());
}

// A program that a signal ends: the signal is the reason, over one the program left before, and
// the caller tells it; without a reason to hand back, RunAndWait tells it in one box.
TEST_F(RunAndWaitTest, ProgramEndedByASignalIsToldWithTheSignal) {
    std::optional<Status> reason;
    // The script leaves a reason line and then kills itself with SIGSEGV; the signal replaces the
    // reason it left.
    const std::string leaveThenCrash = "printf 'shown\\r\\n' > \"$" + std::string(kFailureReasonVariable) +
                                       "\"; kill -SEGV $$";
    ASSERT_TRUE(RunAndWait("/bin/sh", {"-c", leaveThenCrash}, reason));
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->code, StatusCode::ProgramEnded);
    EXPECT_EQ(reason->path, "/bin/sh");
    EXPECT_EQ(reason->item, "SIGSEGV");
    EXPECT_EQ(reason->reason, kEndedByCrash);
    // SIGXFSZ gives the file-size-limit reason, and its message names the program, the signal and
    // what the signal means.
    ASSERT_TRUE(RunAndWait("/bin/sh", {"-c", "kill -XFSZ $$"}, reason));
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->reason, kEndedByFileSizeLimit);
    EXPECT_EQ(StatusMessage(*reason), "Il programma \xE8 stato interrotto: " + platform::FileNameText("/bin/sh") +
                                          ", SIGXFSZ (il file supera la dimensione massima ammessa)");
    EXPECT_TRUE(Transcript().empty());

    Script("OK\n");
    // Called without a reason to fill in, RunAndWait still returns true but shows the signal in
    // one box itself, which OK closes.
    EXPECT_TRUE(RunAndWait("/bin/sh", {"-c", "kill -SEGV $$"}));
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_NE(transcript[0].find("SIGSEGV (errore interno del programma)"), std::string::npos) << transcript[0];
}

} // namespace
} // namespace orvelt
