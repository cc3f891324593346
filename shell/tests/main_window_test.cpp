// The main window in this process: translated menu, help contexts.
#include "tests/support/qt_app.h"
#include "tests/support/script_fixture.h"
#include "platform/encoding.h"
#include "shell/about_box.h"
#include "shell/calc_commands.h"
#include "shell/main_window.h"
#include "shell/view_commands.h"
#include "texts/startup.h"
#include "tests/support/layout_check.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace orvelt::shell {
namespace {

namespace fs = std::filesystem;

class MainWindowTest : public testing_support::ScriptedTest {
protected:
    // Apri moves the current folder into the test's own folder, which is removed afterwards: each
    // test starts and ends in a folder that lasts.
    void SetUp() override {
        ScriptedTest::SetUp();
        fs::current_path(fs::temp_directory_path());
        program_ = folder_ / "prog";
        fs::create_directories(program_);
        for (const auto& entry : fs::directory_iterator(ORVELT_BIN_DIR)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".txt" || ext == ".MAV" || ext == ".CFG" || ext == ".html")
                fs::copy_file(entry.path(), program_ / entry.path().filename());
        }
    }
    void TearDown() override {
        fs::current_path(fs::temp_directory_path());
        ScriptedTest::TearDown();
    }
    fs::path program_;
};

TEST_F(MainWindowTest, EnglishTableTranslatesEveryMenuCaption) {
    testing_support::WriteAll(program_ / "language.cfg", " 5 \r\n");
    InitLanguage(true, program_.string());
    ShellState state;
    state.programFolder = program_.string();
    MainWindow window(state);
    Script("OK\n");
    ASSERT_TRUE(window.StartUp(""));
    for (const auto& item : MainMenuItems()) {
        const std::string shown = platform::FromQString(window.Action(item.name)->text());
        if (std::string_view(item.caption) == "&Help") {
            EXPECT_EQ(shown, "&Help");
        } else {
            EXPECT_NE(shown, item.caption) << item.name;
        }
    }
    EXPECT_EQ(platform::FromQString(window.Action("AperturaFile")->text()), "&Open");
    EXPECT_EQ(platform::FromQString(window.Action("fine")->text()), "E&xit");
    EXPECT_EQ(window.windowTitle().toStdString(), "ORVELT 32");
    // Hidden items stay hidden and disabled.
    EXPECT_FALSE(window.Action("CalcoliMappeCasuali")->isVisible());
    EXPECT_FALSE(window.Action("CalcoliMappeCasuali")->isEnabled());
}

TEST_F(MainWindowTest, HelpContextsComeFromIdMap) {
    testing_support::WriteAll(program_ / "language.cfg", " 1 \r\n");
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "voce\r\n" + std::to_string(500 + i) + "\r\n";
    testing_support::WriteAll(program_ / "idmap.txt", text);
    InitLanguage(true, program_.string());
    ShellState state;
    state.programFolder = program_.string();
    MainWindow window(state);
    Script("OK\n");
    ASSERT_TRUE(window.StartUp(""));
    EXPECT_EQ(state.HelpContextIds[7], 507);
    EXPECT_EQ(state.HelpContextIds[200], 700);
}

// An idmap.txt beyond 200 pairs stops the start with a message whose detail is in the chosen
// language too.
TEST_F(MainWindowTest, IdMapLimitIsToldInTheChosenLanguage) {
    std::string text;
    for (int i = 1; i <= 201; ++i) text += "voce\r\n" + std::to_string(500 + i) + "\r\n";
    testing_support::WriteAll(program_ / "idmap.txt", text);
    const std::pair<int, std::string> cases[] = {
        {1, "Superato il limite del file: " + (program_ / "idmap.txt").string() +
                " (pi\xC3\xB9 di 200 contesti di aiuto)"},
        {5, "File limit exceeded: " + (program_ / "idmap.txt").string() + " (more than 200 help contexts)"},
    };
    for (const auto& [language, message] : cases) {
        testing_support::WriteAll(program_ / "language.cfg", " " + std::to_string(language) + " \r\n");
        InitLanguage(true, program_.string());
        ShellState state;
        state.programFolder = program_.string();
        MainWindow window(state);
        Script("OK\n");
        fs::remove(log_);
        EXPECT_FALSE(window.StartUp(""));
        const auto transcript = Transcript();
        ASSERT_EQ(transcript.size(), 1u) << language;
        EXPECT_NE(transcript[0].find("\t" + message + "\t"), std::string::npos) << transcript[0];
    }
}

// The about box shows the current file whole; only a name too long for the box is shortened, in
// the middle, keeping the start of the folder and the file's own name.
TEST_F(MainWindowTest, AboutBoxShowsTheCurrentFileWhole) {
    testing_support::WriteAll(program_ / "language.cfg", " 1 \r\n");
    InitLanguage(true, program_.string());
    const auto label = [](const std::string& dataSet) {
        const auto box = MakeAboutBox(nullptr, dataSet);
        const QLabel* label8 = box->findChild<QLabel*>("Label8");
        EXPECT_NE(label8, nullptr);
        EXPECT_LE(label8->fontMetrics().horizontalAdvance(label8->text()), label8->width());
        return label8->text();
    };
    EXPECT_EQ(label("/home/geologo/dati/prova"), QString("File corrente: /HOME/GEOLOGO/DATI/PROVA"));
    EXPECT_EQ(label("/dati \xC3\xA8/prova"), QString::fromUtf8("File corrente: /DATI \xC3\x88/PROVA"));
    EXPECT_EQ(label(""), QString());
    // Letters outside Windows-1252 show as the file system holds them, upper-cased.
    EXPECT_EQ(label("/d/\xC5\x82\xC3\xB3" "d\xC5\xBA/galleria"),
              QString::fromUtf8("File corrente: /D/\xC5\x81\xC3\x93" "D\xC5\xB9/GALLERIA"));
    // A "&" in the name shows as itself; the caption doubles it so it is no access key.
    EXPECT_EQ(platform::ShownTextToUtf8(CurrentFileCaption("/dati/R&D/prova.2")),
              "File corrente: /DATI/R&&D/PROVA.2");
    EXPECT_EQ(platform::ShownTextToUtf8(CurrentFileCaption("/d/\xC5\x82\xC3\xB3"
                                                           "d\xC5\xBA/galleria")),
              "File corrente: /D/\xC5\x81\xC3\x93"
              "D\xC5\xB9/GALLERIA");
    EXPECT_EQ(label("/dati/R&D/prova.2"), QString("File corrente: /DATI/R&D/PROVA.2"));

    std::string deep = "/home/geologo";
    for (int i = 0; i < 12; ++i) deep += "/cantiere" + std::to_string(i);
    const QString shown = label(deep + "/galleria");
    EXPECT_TRUE(shown.startsWith("File corrente: /HOME/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/GALLERIA")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString(); // the ellipsis in the middle
}

// The about box in each language: its texts fit and nothing covers anything.
TEST_F(MainWindowTest, AboutBoxFitsItsTextsInEveryLanguage) {
    for (int language = 1; language <= 6; ++language) {
        testing_support::WriteAll(program_ / "language.cfg", " " + std::to_string(language) + " \r\n");
        InitLanguage(true, program_.string());
        const auto box = MakeAboutBox(nullptr, "/home/geologo/dati/galleria");
        box->show();
        QApplication::processEvents();
        testing_support::ExpectFormLaidOut(*box, "language " + std::to_string(language) + ": INFORMAZIONI");
        testing_support::ExpectTitleFits(*box, "language " + std::to_string(language) + ": INFORMAZIONI");
    }
}

// The access keys of one menu level: every visible item has one, and no two share it, so a key
// never picks the wrong item (nor, on the menu bar, the command that ends the program).
void ExpectDistinctAccessKeys(const QList<QAction*>& actions, const std::string& where, int language) {
    std::map<QString, QString> seen;
    for (QAction* action : actions) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        EXPECT_FALSE(key.isEmpty()) << "language " << language << ", " << where << ": "
                                    << action->text().toStdString() << " has no access key";
        const QString keyText = key.toString();
        const auto [it, fresh] = seen.emplace(keyText, action->text());
        EXPECT_TRUE(fresh || key.isEmpty())
            << "language " << language << ", " << where << ": " << action->text().toStdString() << " and "
            << it->second.toStdString() << " share " << keyText.toStdString();
        if (QMenu* menu = action->menu())
            ExpectDistinctAccessKeys(menu->actions(), where + " > " + action->text().toStdString(), language);
    }
}

TEST_F(MainWindowTest, EveryMenuHasDistinctAccessKeysInEveryLanguage) {
    for (int language = 1; language <= 6; ++language) {
        testing_support::WriteAll(program_ / "language.cfg", " " + std::to_string(language) + " \r\n");
        InitLanguage(true, program_.string());
        ShellState state;
        state.programFolder = program_.string();
        MainWindow window(state);
        Script("OK\n");
        ASSERT_TRUE(window.StartUp(""));
        ExpectDistinctAccessKeys(window.menuBar()->actions(), "menu bar", language);
    }
}

// What a person meets in Qt's real open dialog: its title and accept button, and whether it
// refused the name typed (a message box of its own).
struct OpenDialogSeen {
    bool shown = false;
    QString title, acceptText, refusal;
};

// Runs Apri and, in its open dialog, types `name` and presses Enter as a person would.
OpenDialogSeen OpenByTyping(MainWindow& window, const QString& name) {
    OpenDialogSeen seen;
    QTimer boxes; // a timer of its own: it fires inside the dialog's own handling of Enter
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.refusal = box->text();
            box->accept();
        }
    });
    boxes.start(20);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen.shown) return;
        seen.shown = true;
        seen.title = dialog->windowTitle();
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            if (QPushButton* accept = buttons->button(QDialogButtonBox::Open)) seen.acceptText = accept->text();
        }
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (edit) {
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        if (dialog->isVisible()) dialog->reject(); // refused: end the test instead of waiting
    });
    poll.start(20);
    window.AperturaFile();
    return seen;
}

// Apri through Qt's real open dialog, in a folder whose name holds an accented letter: a name
// that does not exist yet is taken as a new, empty data set; an existing one opens.
TEST_F(MainWindowTest, OpenDialogTakesANewNameAsANewDataSet) {
    testing_support::WriteAll(program_ / "language.cfg", " 1 \r\n");
    InitLanguage(true, program_.string());
    const fs::path data = folder_ / "dati \xC3\xA8";
    fs::create_directories(data);
    testing_support::WriteAll(data / "vecchio.ril", "");
    testing_support::WriteAll(program_ / "path", data.string() + "\r\n");
    ShellState state;
    state.programFolder = program_.string();
    state.memory.TitleLines[1] = "Galleria";
    state.memory.FaceParameters[2] = 45;
    state.memory.SurveyCount = 12;
    MainWindow window(state);
    Script("OK\n");
    ASSERT_TRUE(window.StartUp(""));
    unsetenv("ORVELT_UI_SCRIPT"); // the person's own dialog from here on

    const OpenDialogSeen created = OpenByTyping(window, "nuovo");
    ASSERT_TRUE(created.shown);
    EXPECT_TRUE(created.refusal.isEmpty()) << created.refusal.toStdString();
    EXPECT_EQ(created.title, QFileDialog::tr("Open"));
    EXPECT_EQ(created.title, QString("Apri")); // Qt's own texts in the chosen language
    EXPECT_EQ(created.acceptText, QFileDialog::tr("&Open"));
    EXPECT_EQ(state.CurrentDataSet, (data / "nuovo").string());
    EXPECT_EQ(window.windowTitle(), QString("ORVELT - nuovo"));
    EXPECT_EQ(state.memory.TitleLines[1], "");
    EXPECT_EQ(state.memory.FaceParameters[2], 0);
    EXPECT_EQ(state.memory.SurveyCount, 0);
    EXPECT_FALSE(fs::exists(data / "nuovo.ril")); // a new data set is a name until an editor saves

    // An existing data set starts from an empty memory too: nothing of the one open before stays.
    state.memory.TitleLines[1] = "Galleria";
    state.memory.FaceParameters = {2.7, 0, 90, 180, 40, 20};
    state.memory.FamilyEditCount = 3;
    state.memory.SurveyCount = 12;
    const OpenDialogSeen opened = OpenByTyping(window, "vecchio.ril");
    ASSERT_TRUE(opened.shown);
    EXPECT_TRUE(opened.refusal.isEmpty()) << opened.refusal.toStdString();
    EXPECT_EQ(state.CurrentDataSet, (data / "vecchio").string());
    EXPECT_EQ(window.windowTitle(), QString("ORVELT - vecchio"));
    EXPECT_EQ(state.memory.TitleLines[1], "");
    EXPECT_EQ(state.memory.FaceParameters, (std::array<double, 6>{}));
    EXPECT_EQ(state.memory.FamilyEditCount, 0);
    EXPECT_EQ(state.memory.SurveyCount, 0);
}

// The view commands that wait for famgen or solidview keep the menu locked meanwhile, as the
// calculations do, and give it back afterwards.
TEST_F(MainWindowTest, ViewCommandsLockTheMenuWhileTheirProgramRuns) {
    testing_support::WriteAll(program_ / "language.cfg", " 1 \r\n");
    InitLanguage(true, program_.string());
    const fs::path work = folder_ / "work";
    fs::create_directories(work);
    const fs::path previous = fs::current_path();
    fs::current_path(work); // temporan is written in the current folder
    for (const char* ext : {".FAM", ".PAR", ".RJP", ".mr", ".FOS"})
        testing_support::WriteAll(work / ("prova" + std::string(ext)), "0111\r\n 1 \r\n");
    ShellState state;
    state.programFolder = program_.string();
    state.CurrentDataSet = (work / "prova").string();
    MainWindow window(state);
    std::vector<std::pair<std::string, bool>> runs;
    CalcContext calc{window,
                     [&](const std::string& program, std::optional<Status>&) {
                         runs.emplace_back(program, window.menuBar()->isEnabled());
                         return true;
                     },
                     {}};
    ViewContext view{window, calc, {}, {}, {}, {}, {}, {}};
    AttachViewCommands(view);
    EXPECT_TRUE(window.RunCommand("StampaFamiglie"));
    EXPECT_TRUE(window.RunCommand("StampaBlocchi"));
    fs::current_path(previous);
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, bool>>{{"famgen", false}, {"solidview", false}}));
    EXPECT_TRUE(window.menuBar()->isEnabled());
}

// What a question box looked like and how the person answered it.
struct QuestionSeen {
    QString text;
    bool noIsDefault = false;
    bool noOnEscape = false;
};

// Answers the real dialogs of a command as a person would: the save dialog takes `chosen` the first
// time and is cancelled after; the input box takes `typed`; a box with Yes and No is answered with
// `key`; any other box is closed with its button.
class Person {
public:
    Person(const QString& chosen, const QString& typed, int key) : chosen_(chosen), typed_(typed), key_(key) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Act(); });
        timer_.start(20);
    }
    std::vector<QuestionSeen> questions;
    int fileDialogs = 0;

private:
    void Act() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (fileDialogs == 0 && !chosen_.isEmpty()) {
                // The name typed, and Enter; the dialog may take a moment to be ready for it.
                if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                    edit->setFocus();
                    edit->setText(chosen_);
                    QTest::keyClick(edit, Qt::Key_Return);
                }
                if (!dialog->isVisible()) ++fileDialogs;
            } else {
                ++fileDialogs;
                dialog->reject();
            }
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            input->setTextValue(typed_);
            input->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* no = box->button(QMessageBox::No);
            if (no == nullptr) {
                box->accept();
                return;
            }
            questions.push_back({box->text(), box->defaultButton() == no, box->escapeButton() == no});
            QTest::keyClick(box, static_cast<Qt::Key>(key_));
            if (box->isVisible()) box->reject(); // the key did nothing: end instead of waiting
        }
    }
    QString chosen_, typed_;
    int key_;
    QTimer timer_;
};

// Duplica onto an existing data set and the pseudo-random maps onto an existing one ask in Qt's
// real box: No is its default and its Esc answer, so Enter and Esc leave every file as it was.
TEST_F(MainWindowTest, QuestionsThatReplaceADataSetAnswerNoOnEnterAndEsc) {
    testing_support::WriteAll(program_ / "language.cfg", " 1 \r\n");
    InitLanguage(true, program_.string());
    const fs::path data = folder_ / "dati";
    const std::string base = testing_support::CopyExampleDataSet(data);
    testing_support::WriteAll(data / "copia.ril", "rilievo di copia\r\n");
    testing_support::WriteAll(data / "copia.FOS", "risultati di copia\r\n");
    const auto before = testing_support::FilesOf(data);
    const fs::path previous = fs::current_path();
    fs::current_path(data);
    ShellState state;
    state.programFolder = program_.string();
    state.CurrentDataSet = base;
    MainWindow window(state);
    CalcContext calc{window, [](const std::string&, std::optional<Status>&) { return true; }, {}};
    unsetenv("ORVELT_UI_SCRIPT"); // the person's own dialogs

    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        {
            Person person(platform::FileNameToQString((data / "copia.ril").string()), {}, key);
            window.FileDuplica();
            ASSERT_EQ(person.questions.size(), 1u) << key;
            EXPECT_EQ(person.questions[0].text,
                      QString::fromUtf8("I file indicati esistono gi\xC3\xA0. Volete sovrascriverli?\n\nSaranno "
                                        "sostituiti dalla copia:\ncopia.ril\n\nSaranno rimossi (risultati del set di "
                                        "dati sostituito):\ncopia.FOS"));
            EXPECT_TRUE(person.questions[0].noIsDefault) << key;
            EXPECT_TRUE(person.questions[0].noOnEscape) << key;
            EXPECT_EQ(person.fileDialogs, 2) << key; // No: the save dialog again, then cancelled
        }
        {
            Person person({}, "copia", key);
            CalcoliMappePseudoCasuali(calc);
            ASSERT_EQ(person.questions.size(), 1u) << key;
            EXPECT_EQ(person.questions[0].text,
                      QString::fromUtf8("File gi\xC3\xA0 esistente: desiderate che venga sovrascritto?"));
            EXPECT_TRUE(person.questions[0].noIsDefault) << key;
            EXPECT_TRUE(person.questions[0].noOnEscape) << key;
        }
        EXPECT_EQ(state.CurrentDataSet, base) << key;
        EXPECT_EQ(testing_support::FilesOf(data), before) << key;
    }
    fs::current_path(previous);
}

} // namespace
} // namespace orvelt::shell
