// The entry forms and the editor commands headless, with scripted answers.
#include "editors/forms/editor_commands.h"
#include "editors/forms/entry_forms.h"
#include "editors/core/cellrules.h"
#include "editors/core/pentable_editor.h"
#include "dataset/familiesfile.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "platform/encoding.h"
#include "plot/varsub.h"
#include "texts/startup.h"
#include "texts/translate.h"
#include "tests/support/layout_check.h"
#include "tests/support/full_disk.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace orvelt::editors {
namespace {

namespace fs = std::filesystem;

// What the program lends the editors, held here as the main program holds it.
struct Session {
    std::string CurrentDataSet;
    dataset::DataSetMemory memory;
    std::vector<int> HelpContextIds = std::vector<int>(201, 0);
    MaskTables masks;
    std::string programFolder;
    operator EditorSession() { return {CurrentDataSet, memory, masks, HelpContextIds, programFolder}; }
};

class ScriptedForms : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("editors_forms_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        script_ = (dir_ / "answers.txt").string();
        log_ = (dir_ / "log.txt").string();
        setenv("ORVELT_UI_LOG", log_.c_str(), 1);
        const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
        const MaskTextServices plain{[](std::string_view t) { return std::string(t); }, [](std::string&) {}};
        ASSERT_TRUE(LoadMasks({share + "edittab.MAV", share + "editfam.MAV", share + "editfro.MAV",
                               share + "edittit.MAV"},
                              plain, state_.masks)
                        .ok());
        state_.CurrentDataSet = (dir_ / "set").string();
        state_.programFolder = dir_.string();
    }
    void TearDown() override {
        unsetenv("ORVELT_UI_SCRIPT");
        unsetenv("ORVELT_UI_LOG");
        fs::remove_all(dir_);
    }
    void Script(const std::string& lines) {
        std::ofstream(script_, std::ios::binary) << lines;
        setenv("ORVELT_UI_SCRIPT", script_.c_str(), 1);
    }
    std::string Read(const std::string& name) {
        std::string bytes;
        ReadFileBytes((dir_ / name).string(), bytes);
        return bytes;
    }
    std::string Log() { return Read("log.txt"); }
    // Runs the grid form of the mask open in tables_.exchange: `act` works on its table as a
    // person would, then Conferma is clicked; the form has closed on return.
    void ActAndConfirm(const std::function<void(QTableView&)>& act) {
        unsetenv("ORVELT_UI_SCRIPT");
        bool acted = false;
        QTimer::singleShot(0, [&] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->objectName(), "base2_32");
            auto* view = form->findChild<QTableView*>();
            ASSERT_NE(view, nullptr);
            act(*view);
            for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
                if (b->text() == "&Conferma")
                    b->click();
            acted = true;
        });
        ASSERT_TRUE(RunEntryForm(tables_.exchange, nullptr, state_.HelpContextIds));
        EXPECT_TRUE(acted);
        EXPECT_EQ(tables_.exchange.MaskResult, 0);
    }
    // Ctrl+V on the table with `clipboard`, the boxes answered from `answers`.
    void Paste(QTableView& view, const QString& clipboard, const std::string& answers) {
        QGuiApplication::clipboard()->setText(clipboard);
        Script(answers);
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
        QCoreApplication::sendEvent(&view, &paste);
    }

    fs::path dir_;
    std::string script_, log_;
    Session state_;
    EditorTables tables_;
};

// The face form's fields (unit weight, dip, dip direction, width, height) filled with a face the
// chain takes.
void SetValidFace(DialogExchange& ex) {
    const char* values[] = {"27", "0", "0", "30", "30"};
    for (int i = 1; i <= 5; ++i)
        SetField(ex, i, values[i - 1]);
}

TEST(UnencodableCharacterTest, NamesTheFirstCharacterWindows1252CannotHold) {
    EXPECT_FALSE(UnencodableCharacter(QString::fromUtf8("Blu \u2013 scuro \u00A3 \u00A1 \u20AC \u00FF")));
    EXPECT_EQ(UnencodableCharacter(QString::fromUtf8("ab \u03A9 \u65E5")), "U+03A9");
    EXPECT_EQ(UnencodableCharacter(QString::fromUtf8("\u65E5")), "U+65E5");
    EXPECT_EQ(UnencodableCharacter(QString::fromUtf8("x\U0001F600")), "U+1F600");
    // The five codes Windows-1252 leaves undefined travel as the control of the same number.
    EXPECT_FALSE(UnencodableCharacter(QString(QChar(0x81))));
}

TEST_F(ScriptedForms, TitlesTakeTheFieldFormAnswer) {
    Script("0|Galleria Nord|Tratta 2||Note, \"finali\"\n");
    EditTit(state_, tables_, nullptr);
    EXPECT_EQ(Read("set.tit"), "Galleria Nord\r\nTratta 2\r\n\r\nNote, \"finali\"\r\n");
    EXPECT_NE(Log().find("form:base1\tTitoli"), std::string::npos) << Log();
}

TEST_F(ScriptedForms, FaceParametersRefusedOnceOnLeavingTheFieldForConferma) {
    // The dip 95 is out of range: its message shows once, when the field is left for Conferma;
    // the form stays open and takes the next line, which mends the dip.
    Script("0|27|95|0|40|20\nOK\n0|27|85|0|40|20\n");
    EdizioneParametri(state_, tables_, nullptr);
    EXPECT_EQ(Read("set.PAR"), "2.7\r\n0\r\n85\r\n0\r\n40\r\n20\r\n");
    const std::string log = Log();
    const auto first = log.find("msgbox\tInclinazione fronte");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("msgbox", first + 1), std::string::npos) << log;
}

TEST_F(ScriptedForms, LettersInANumericFieldAreNeverStoredAsZero) {
    // "abc" is refused; cancelled at the next line, nothing is confirmed and the file keeps 20.
    std::ofstream(dir_ / "set.PAR", std::ios::binary) << "2.6\r\n0\r\n20\r\n0\r\n5\r\n5\r\n";
    Script("0|26|abc\nOK\nOK\n1\n");
    EdizioneParametri(state_, tables_, nullptr);
    EXPECT_EQ(Read("set.PAR"), "2.6\r\n0\r\n20\r\n0\r\n5\r\n5\r\n");
}

TEST_F(ScriptedForms, SurveyGridRowsAndTheIncompleteRowQuestion) {
    Script("0|45;120;1;2;3;30;15|60;200\nNo\n");
    EdizioneRilievo(state_, tables_, nullptr);
    EXPECT_EQ(Read("set.ril"),
              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
              "45            120           1             2             3             30            1.5\r\n"
              "60            200           0             0             0             0             0\r\n");
    EXPECT_EQ(state_.memory.SurveyCount, 2);
}

TEST_F(ScriptedForms, YesToTheQuestionKeepsTheGridOpenForTheNextLine) {
    Script("0|45;120;1;2;3;30;15|60;200\nYes\n1\n");
    EdizioneRilievo(state_, tables_, nullptr);
    EXPECT_FALSE(fs::exists(dir_ / "set.ril"));
}

TEST_F(ScriptedForms, FamiliesFromTheGridCreateTheFamiliesFile) {
    Script("0|60;30;35;10|45;200;30;0\n");
    EdizioneFamiglie(state_, tables_, nullptr);
    const std::string fam = Read("set.FAM");
    EXPECT_TRUE(fam.starts_with("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n2\r\n0\r\n0\r\n")) << fam;
    EXPECT_TRUE(fam.ends_with("2\r\n0\r\n0\r\n0\r\n")) << fam; // M, maximum angle, two empty lists
    EXPECT_EQ(state_.memory.FamilyEditCount, 2);
}

TEST_F(ScriptedForms, PenTableEditorConfirmsTheEditedTable) {
    unsetenv("ORVELT_UI_SCRIPT");
    Language().languageSuffix = "ita";
    fs::copy_file(std::string(ORVELT_SOURCE_DIR) + "/share/module47ita.CFG", dir_ / "module47ita.CFG");
    QWidget main;
    Editacfg(state_, &main);
    auto* form = main.findChild<QWidget*>("Editacfg");
    ASSERT_NE(form, nullptr);
    Editacfg(state_, &main); // the same form again
    EXPECT_EQ(main.findChildren<QWidget*>("Editacfg").size(), 1);
    auto buttons = form->findChildren<QAbstractButton*>();
    QAbstractButton* notDrawn = nullptr;
    QAbstractButton* confirm = nullptr;
    for (QAbstractButton* b : buttons) {
        if (b->text() == "Non disegnato")
            notDrawn = b;
        if (b->text() == "&Conferma")
            confirm = b;
    }
    ASSERT_NE(notDrawn, nullptr);
    ASSERT_NE(confirm, nullptr);
    notDrawn->click();
    confirm->click();
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines((dir_ / "module47ita.CFG").string(), lines).ok());
    ASSERT_EQ(lines.size(), 153u); // 152 lines and the mark of Windows-1252 texts
    EXPECT_EQ(lines[152], kPenTableTextMark);
    EXPECT_EQ(lines[1], "0"); // the first element is no longer drawn
}

// The thickness box on screen refuses "2,5" as every entry form does: Conferma shows the one
// refusal, titled with the box's caption, and the form stays open with the file as it was; the box
// mended, Conferma writes 2.5 and closes the form.
TEST_F(ScriptedForms, PenTableEditorRefusesADecimalCommaAndStaysOpen) {
    unsetenv("ORVELT_UI_SCRIPT");
    Language().languageSuffix = "ita";
    fs::copy_file(std::string(ORVELT_SOURCE_DIR) + "/share/module47ita.CFG", dir_ / "module47ita.CFG");
    const std::string stored = Read("module47ita.CFG");
    QWidget main;
    Editacfg(state_, &main);
    QPointer<QWidget> form = main.findChild<QWidget*>("Editacfg");
    ASSERT_FALSE(form.isNull());
    const auto boxes = form->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(boxes.size(), 1); // the thickness; the margins are in their frame
    QLineEdit* thickness = boxes.front();
    QAbstractButton* confirm = nullptr;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->text() == "&Conferma")
            confirm = b;
    ASSERT_NE(confirm, nullptr);
    Script("OK\n");
    thickness->setText("2,5");
    confirm->click();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Read("answers.txt"), ""); // one box
    EXPECT_EQ(Read("module47ita.CFG"), stored);
    EXPECT_NE(Log().find("msgbox\tSpessore (mm)\tNei campi numerici il separatore decimale"), std::string::npos)
        << Log();
    thickness->setText("2.5");
    confirm->click();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines((dir_ / "module47ita.CFG").string(), lines).ok());
    EXPECT_EQ(lines[2], "2.5"); // the width of the first element's pen
}

// Contrast ratio of two colours (relative luminance of the sRGB channels, as for readable text).
double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pen table editor in each of the six languages: its texts fit, nothing covers anything, each
// colour's name reads on its own colour, and the fonts are listed by their family names.
TEST_F(ScriptedForms, PenTableEditorReadsInEveryLanguage) {
    unsetenv("ORVELT_UI_SCRIPT");
    for (const char* name : {"texts01.txt", "texts47.txt"})
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, dir_ / name);
    for (const char* suffix : {"ita", "deu", "fra", "esp", "eng", "por"})
        fs::copy_file(std::string(ORVELT_SOURCE_DIR) + "/share/module47" + suffix + ".CFG",
                      dir_ / ("module47" + std::string(suffix) + ".CFG"));
    for (int language = 1; language <= 6; ++language) {
        std::ofstream(dir_ / "language.cfg", std::ios::binary) << " " << language << " \r\n";
        InitLanguage(false, dir_.string());
        const std::string where = "language " + std::to_string(language);
        QWidget main;
        Editacfg(state_, &main);
        auto* form = main.findChild<QWidget*>("Editacfg");
        ASSERT_NE(form, nullptr) << where;
        testing_support::ExpectFormLaidOut(*form, where);
        testing_support::ExpectTitleFits(*form, where);
        const QRegularExpression style("background: (#[0-9a-f]{6}); color: (#[0-9a-f]{6})");
        int colours = 0;
        for (QRadioButton* option : form->findChildren<QRadioButton*>()) {
            const auto match = style.match(option->styleSheet());
            if (!match.hasMatch()) continue;
            ++colours;
            EXPECT_GE(ContrastRatio(QColor(match.captured(1)), QColor(match.captured(2))), 4.5)
                << where << ": " << option->text().toStdString() << " on " << match.captured(1).toStdString();
        }
        EXPECT_EQ(colours, 15) << where;
        auto lists = form->findChildren<QListWidget*>();
        ASSERT_EQ(lists.size(), 2);
        QListWidget* fonts = lists[0]->isSortingEnabled() ? lists[0] : lists[1];
        QStringList seen;
        for (int i = 0; i < fonts->count(); ++i) {
            const QString family = fonts->item(i)->text();
            EXPECT_FALSE(family.contains(QRegularExpression("\\[.*\\]$"))) << family.toStdString();
            EXPECT_FALSE(seen.contains(family)) << family.toStdString() << " twice";
            seen << family;
        }
        // The first element's pen names Arial: selected in the list when installed; otherwise no
        // font is selected and the note names it and the font that draws instead, on its two lines.
        auto* note = form->findChild<QLabel*>("FontNote");
        ASSERT_NE(note, nullptr);
        if (seen.contains("Arial")) {
            ASSERT_NE(fonts->currentItem(), nullptr);
            EXPECT_EQ(fonts->currentItem()->text(), "Arial") << where;
            EXPECT_TRUE(note->text().isEmpty()) << where;
        } else {
            EXPECT_EQ(fonts->currentItem(), nullptr) << where;
            EXPECT_EQ(note->text(), platform::ToQString(Translate("Carattere non installato:") + " Arial, " +
                                                        Translate("disegnato con") + " ") +
                                        QFontInfo(QFont("Arial")).family())
                << where;
            EXPECT_LE(note->heightForWidth(note->width()), note->height())
                << where << ": \"" << note->text().toStdString() << "\" is cut";
        }
        form->close();
        QApplication::processEvents();
    }
}

// The grid form on screen (offscreen platform): keys typed into the table, then the confirm
// button, as a person would.
TEST_F(ScriptedForms, GridFormOnScreenTakesTypedCellsAndConfirms) {
    DialogExchange& ex = tables_.exchange;
    ASSERT_TRUE(OpenMask(ex, state_.masks, 2)); // families: four columns
    ex.DataBuffer[0] = "1";
    for (int c = 1; c <= 4; ++c)
        ex.DataBuffer[static_cast<std::size_t>(c)] = " 9 ";
    ActAndConfirm([](QTableView& view) {
        auto key = [&view](int k, const QString& text) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
            QCoreApplication::sendEvent(&view, &press);
        };
        key(Qt::Key_4, "4"); // replaces the fresh cell
        key(Qt::Key_5, "5");
        key(Qt::Key_Period, ".");
        key(Qt::Key_5, "5");
        key(Qt::Key_Return, "\r");  // to column 2
        key(Qt::Key_Backspace, ""); // removes the 9 and ends the fresh state
        key(Qt::Key_1, "1");        // appended
    });
    EXPECT_EQ(ex.DataBuffer[0], "1");
    EXPECT_EQ(ex.DataBuffer[1], "45.5");
    EXPECT_EQ(ex.DataBuffer[2], "1");
    EXPECT_EQ(ex.DataBuffer[3], "9");
    CloseMask(ex);
}

// The four entry dialogs in each of the six languages: the grid form's texts fit and nothing covers
// anything; in the field form each field's name stands clear of its box (the dotted leader after
// the name runs on beneath the box, as designed).
TEST_F(ScriptedForms, EntryFormsFitTheirTextsInEveryLanguage) {
    unsetenv("ORVELT_UI_SCRIPT");
    for (const char* name : {"texts01.txt", "texts47.txt"})
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, dir_ / name);
    const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
    for (int language = 1; language <= 6; ++language) {
        std::ofstream(dir_ / "language.cfg", std::ios::binary) << " " << language << " \r\n";
        InitLanguage(false, dir_.string());
        MaskTables masks;
        const MaskTextServices texts{[](std::string_view t) { return Translate(t); },
                                     [](std::string& t) { plot::OemToAnsiText(t); }};
        ASSERT_TRUE(LoadMasks({share + "edittab.MAV", share + "editfam.MAV", share + "editfro.MAV",
                               share + "edittit.MAV"},
                              texts, masks)
                        .ok());
        for (int mask = 1; mask <= 4; ++mask) {
            const std::string where = "language " + std::to_string(language) + ", mask " + std::to_string(mask);
            DialogExchange ex;
            ASSERT_TRUE(OpenMask(ex, masks, mask)) << where;
            ex.DataBuffer[0] = "0";
            bool seen = false;
            QTimer::singleShot(0, [&] {
                QWidget* form = QApplication::activeModalWidget();
                ASSERT_NE(form, nullptr) << where;
                seen = true;
                testing_support::ExpectTitleFits(*form, where);
                if (form->objectName() == "base2_32") {
                    testing_support::ExpectFormLaidOut(*form, where);
                } else {
                    testing_support::ExpectDistinctButtonKeys(*form, where);
                    // Each label stands on the row of its field's box, left of it.
                    int names = 0;
                    for (QLabel* label : form->findChildren<QLabel*>()) {
                        const QString text = label->text();
                        const qsizetype leader = text.indexOf(QStringLiteral(" ....."));
                        if (leader < 0) continue;
                        for (QWidget* box : form->findChildren<QWidget*>()) {
                            if (!qobject_cast<QLineEdit*>(box) && !box->inherits("QComboBox")) continue;
                            if (box->geometry().top() != label->geometry().top()) continue;
                            ++names;
                            EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(text.left(leader)),
                                      box->x())
                                << where << ": " << text.left(leader).toStdString() << " is covered by its box";
                        }
                    }
                    EXPECT_GT(names, 0) << where;
                }
                for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
                    if (b->text() == platform::ToQString(Translate("&Annulla")))
                        b->click();
            });
            RunEntryForm(ex, nullptr, state_.HelpContextIds);
            EXPECT_TRUE(seen) << where;
            CloseMask(ex);
        }
    }
}

// A refused cell keeps the cursor, and the highlight stays with it, whether the person left the
// cell with the mouse or with an arrow key. The refusal of a decimal comma says to type a point.
TEST_F(ScriptedForms, GridHighlightFollowsTheCursorAfterARefusedCell) {
    unsetenv("ORVELT_UI_SCRIPT");
    DialogExchange& ex = tables_.exchange;
    ASSERT_TRUE(OpenMask(ex, state_.masks, 2)); // families: dip 0 to 90 in column 1
    ex.DataBuffer[0] = "2";
    for (int c = 1; c <= 8; ++c)
        ex.DataBuffer[static_cast<std::size_t>(c)] = "9";
    std::vector<std::string> messages;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages.push_back(box->text().toStdString());
            box->accept();
        }
    });
    answer.start(10);
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        auto* view = form->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        const auto key = [view](int k, const QString& text) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
            QCoreApplication::sendEvent(view, &press);
            QApplication::processEvents();
        };
        const auto selected = [view] {
            const QModelIndexList list = view->selectionModel()->selectedIndexes();
            return list.size() == 1 ? std::pair(list[0].row(), list[0].column()) : std::pair(-1, -1);
        };
        key(Qt::Key_1, "1");
        key(Qt::Key_Comma, ","); // 1,5: a decimal comma
        key(Qt::Key_5, "5");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 2)).center());
        QApplication::processEvents();
        EXPECT_EQ(view->currentIndex().row(), 0);
        EXPECT_EQ(view->currentIndex().column(), 0);
        EXPECT_EQ(selected(), std::pair(0, 0)) << "highlight left the refused cell after a click";
        key(Qt::Key_Down, "");
        EXPECT_EQ(view->currentIndex().row(), 0);
        EXPECT_EQ(selected(), std::pair(0, 0)) << "highlight left the refused cell after an arrow key";
        key(Qt::Key_Escape, "\x1b"); // the cell's own text again
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->text() == "&Annulla")
                b->click();
        acted = true;
    });
    ASSERT_TRUE(RunEntryForm(ex, nullptr, state_.HelpContextIds));
    answer.stop();
    EXPECT_TRUE(acted);
    EXPECT_EQ(ex.MaskResult, 1);
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages)
        EXPECT_NE(message.find("1.5"), std::string::npos) << message; // type a point: 1.5, not 1,5
    CloseMask(ex);
}

// The grid form on screen: Ctrl+V pastes every line of the clipboard, the last one without its line
// end too. The message boxes answer from the script (the paste Yes, the incomplete rows No).
TEST_F(ScriptedForms, GridFormOnScreenPastesTheLastLineWithoutALineEnd) {
    DialogExchange& ex = tables_.exchange;
    ASSERT_TRUE(OpenMask(ex, state_.masks, 2)); // families: four columns
    ex.DataBuffer[0] = "0";
    ActAndConfirm([this](QTableView& view) { Paste(view, "45\t120\r\n60\t200", "Yes\nNo\n"); });
    EXPECT_EQ(ex.DataBuffer[0], "2") << Log();
    EXPECT_EQ(ex.DataBuffer[1], "45");
    EXPECT_EQ(ex.DataBuffer[2], "120");
    EXPECT_EQ(ex.DataBuffer[5], "60");
    EXPECT_EQ(ex.DataBuffer[6], "200");
    CloseMask(ex);
}

// The survey grid on screen: rows copied from a spreadsheet in a comma locale are refused in one
// box that names the decimal comma, and nothing is inserted.
TEST_F(ScriptedForms, GridFormOnScreenRefusesAPasteOfDecimalCommasInOneBox) {
    DialogExchange& ex = tables_.exchange;
    ASSERT_TRUE(OpenMask(ex, state_.masks, 1)); // survey: seven columns
    ex.DataBuffer[0] = "0";
    ActAndConfirm([this](QTableView& view) {
        Paste(view, "45,5\t120,25\t1,5\t2\t3\t30,5\t1,5\r\n50,5\t130\t1\t2\t3\t30\t1,5\r\n", "Yes\nOK\n");
        for (int r = 0; r < 3; ++r)
            for (int c = 1; c <= 7; ++c)
                EXPECT_TRUE(view.model()->index(r, c).data().toString().isEmpty()) << r << "," << c;
    });
    EXPECT_EQ(ex.DataBuffer[0], "0"); // nothing was inserted
    std::vector<std::string> boxes;
    std::istringstream log(Log());
    for (std::string line; std::getline(log, line);)
        if (line.starts_with("msgbox\t"))
            boxes.push_back(line);
    ASSERT_EQ(boxes.size(), 2u) << Log(); // the paste's question, then one box
    const std::string& box = boxes[1];
    // In the language of the run (the log is UTF-8).
    const auto shown = [](const std::string& text) { return platform::ToQString(text).toStdString(); };
    const std::string cell = shown(Translate("riga") + " 1, " + Translate("colonna"));
    for (const std::string& part : {cell + " 1 (Inclinazione", std::string("\"45,5\""), cell + " 7 (Coesione",
                                    shown(Translate("altri valori non accettati:")) + " 2",
                                    shown(RefusalMessage(Refusal::DecimalComma, "", ""))})
        EXPECT_NE(box.find(part), std::string::npos) << part << " in " << box;
    EXPECT_TRUE(box.ends_with("\tOK")) << box;
    CloseMask(ex);
}

// The field form on screen: a dip out of range, then a click on Conferma. Leaving the field tells
// the refusal; the click's own check does not tell it again, and the form stays open.
TEST_F(ScriptedForms, FieldFormOnScreenTellsARefusalOnce) {
    unsetenv("ORVELT_UI_SCRIPT");
    DialogExchange& ex = tables_.exchange;
    ASSERT_TRUE(OpenMask(ex, state_.masks, 3)); // face parameters
    SetValidFace(ex);
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), "base1");
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        const auto edits = form->findChildren<QLineEdit*>();
        ASSERT_GE(edits.size(), 2);
        QAbstractButton* confirm = nullptr;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->text() == "&Conferma")
                confirm = b;
        ASSERT_NE(confirm, nullptr);
        Script("OK\nOK\nOK\n");
        QLineEdit* dip = edits[1];
        dip->setFocus();
        dip->setText("95");
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Read("answers.txt"), "OK\nOK\n"); // one message box answered
        dip->setText("85");
        QTest::mouseClick(confirm, Qt::LeftButton);
        acted = true;
    });
    ASSERT_TRUE(RunEntryForm(ex, nullptr, state_.HelpContextIds));
    EXPECT_TRUE(acted);
    EXPECT_EQ(ex.MaskResult, 0);
    EXPECT_EQ(GetField(ex, 2), "85");
    const std::string log = Log();
    const auto first = log.find("msgbox");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("msgbox", first + 1), std::string::npos) << log;
    CloseMask(ex);
}

// The face form on screen with field limits of 0 (so that the zeros pass the fields' own checks):
// Conferma applies the chain's face check, tells the unit weight of 0 in a message titled with
// the field, keeps the form open with the cursor in that field, and the face file keeps its bytes.
TEST_F(ScriptedForms, FaceFormOnScreenKeepsAFaceTheChainRefusesOpen) {
    unsetenv("ORVELT_UI_SCRIPT");
    const auto first = static_cast<std::size_t>(state_.masks.MaskFieldStart[2]);
    for (std::size_t f = first; f < first + 5; ++f)
        state_.masks.MaskFieldMins[f] = 0;
    const std::string stored = "2.6\r\n0\r\n70\r\n120\r\n30\r\n20\r\n";
    std::ofstream(dir_ / "set.PAR", std::ios::binary) << stored;
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        const auto edits = form->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 5);
        QAbstractButton* confirm = nullptr;
        QAbstractButton* cancel = nullptr;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            if (b->text() == "&Conferma")
                confirm = b;
            if (b->text() == "&Annulla")
                cancel = b;
        }
        ASSERT_NE(confirm, nullptr);
        ASSERT_NE(cancel, nullptr);
        Script("OK\nOK\n");
        for (QLineEdit* edit : edits)
            edit->setText("0");
        edits[2]->setFocus();
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Read("answers.txt"), "OK\n"); // one message box answered
        EXPECT_TRUE(edits[0]->hasFocus());
        QTest::mouseClick(cancel, Qt::LeftButton);
        acted = true;
    });
    EdizioneParametri(state_, tables_, nullptr);
    EXPECT_TRUE(acted);
    EXPECT_EQ(Read("set.PAR"), stored);
    const std::string log = Log();
    const auto box = log.find("msgbox\tPeso di volume");
    ASSERT_NE(box, std::string::npos) << log;
    EXPECT_NE(log.find("\t\"0\" ", box), std::string::npos) << log; // the value and the face check's reason
    EXPECT_EQ(log.find("msgbox", box + 1), std::string::npos) << log;
}

// Every form of orvelt32 is left, writing nothing, whatever its fields hold: by Annulla, by the
// close box (the request Alt+F4 makes too) and, in the field form, by Esc. The example data set's
// titles, face, survey and families and the shipped pen table are opened in their forms; with a
// value the form refuses typed where the cursor is (unit weight 0 in the face form, dip 111 in the
// grids, thickness "2,5" in the pen table editor; a new title), the form closes at once with no
// message box, and the file keeps its bytes.
TEST_F(ScriptedForms, CancelLeavesAFormWithARefusedValueAndWritesNothing) {
    const fs::path example = fs::path(ORVELT_SOURCE_DIR) / "examples" / "galleria";
    for (const char* ext : {".PAR", ".FAM", ".ril", ".tit"})
        fs::copy_file(example / ("galleria" + std::string(ext)), dir_ / ("set" + std::string(ext)));
    fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "share" / "module47ita.CFG", dir_ / "module47ita.CFG");
    // Italian, as the masks are loaded; the language an earlier test chose is given back at the end.
    const LanguageState earlier = Language();
    Language().languageCode = 0;
    Language().languageSuffix = "ita";
    const auto cancelButton = [](QWidget& form) -> QAbstractButton* {
        for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
            if (b->text() == platform::ToQString(Translate("&Annulla")))
                return b;
        return nullptr;
    };
    const auto typeInField = [](QWidget& form, int field, const char* text) {
        const auto edits = form.findChildren<QLineEdit*>();
        ASSERT_GT(edits.size(), field);
        QLineEdit* edit = edits[field];
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        ASSERT_TRUE(edit->hasFocus());
    };
    const auto typeDip111 = [](QWidget& form) {
        auto* view = form.findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->hasFocus()); // on row 1, dip (0 to 90)
        for (const char* digit : {"1", "1", "1"}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, digit);
            QCoreApplication::sendEvent(view, &press);
        }
        ASSERT_EQ(view->model()->index(0, 0).data().toString(), "111");
    };
    enum class Way { Annulla, CloseBox, Esc };
    const std::string kAnswers = "OK\nOK\nOK\nOK\nOK\nOK\n";
    const struct {
        const char* form;
        std::function<void(QWidget&)> type; // types the value where the cursor is
        std::function<void()> run;          // the command; a modal form has closed on return
        const char* file;
        std::vector<Way> ways;
    } cases[] = {
        {"base1", [&](QWidget& form) { typeInField(form, 0, "0"); }, // unit weight, from 0.000001 up
         [this] { EdizioneParametri(state_, tables_, nullptr); }, "set.PAR", {Way::Annulla, Way::CloseBox, Way::Esc}},
        {"base1", [&](QWidget& form) { typeInField(form, 0, "Nuovo titolo"); },
         [this] { EditTit(state_, tables_, nullptr); }, "set.tit", {Way::Annulla, Way::CloseBox, Way::Esc}},
        {"base2_32", typeDip111, [this] { EdizioneFamiglie(state_, tables_, nullptr); }, "set.FAM",
         {Way::Annulla, Way::CloseBox}},
        {"base2_32", typeDip111, [this] { EdizioneRilievo(state_, tables_, nullptr); }, "set.ril",
         {Way::Annulla, Way::CloseBox}},
        // Modeless: found as the main window's child; its Esc leaves it as Annulla does.
        {"Editacfg", [&](QWidget& form) { typeInField(form, 0, "2,5"); }, {}, "module47ita.CFG",
         {Way::Annulla, Way::CloseBox, Way::Esc}},
    };
    for (const auto& c : cases) {
        const std::string bytes = Read(c.file);
        for (const Way way : c.ways) {
            const std::string where = std::string(c.file) + ", way " + std::to_string(static_cast<int>(way));
            SCOPED_TRACE(where);
            unsetenv("ORVELT_UI_SCRIPT");
            fs::remove(log_);
            tables_.exchange.MaskResult = -1;
            bool left = false;
            // Types the value, leaves the form as `way` does; a form still open is a failure, and is
            // then closed by Annulla so that the test goes on.
            const auto typeAndLeave = [&](QWidget* form) {
                ASSERT_NE(form, nullptr);
                ASSERT_EQ(form->objectName(), c.form);
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form));
                c.type(*form);
                QAbstractButton* cancel = cancelButton(*form);
                ASSERT_NE(cancel, nullptr);
                Script(kAnswers); // a message box, were one shown, would take a line
                QPointer<QWidget> open(form);
                if (way == Way::Annulla)
                    QTest::mouseClick(cancel, Qt::LeftButton);
                else if (way == Way::CloseBox)
                    form->windowHandle()->close();
                else
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QApplication::processEvents();
                left = true;
                if (open && open->isVisible()) {
                    ADD_FAILURE() << "still open";
                    if (auto* view = form->findChild<QTableView*>()) {
                        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                        QCoreApplication::sendEvent(view, &escape); // the cell as it was
                    }
                    Script(kAnswers);
                    for (int tries = 0; tries < 3 && open && open->isVisible(); ++tries)
                        cancel->click();
                }
            };
            if (c.run) {
                QTimer::singleShot(0, [&] { typeAndLeave(QApplication::activeModalWidget()); });
                c.run();
                EXPECT_EQ(tables_.exchange.MaskResult, 1);
            } else {
                QWidget main;
                Editacfg(state_, &main);
                typeAndLeave(main.findChild<QWidget*>(c.form));
                QApplication::processEvents();
                EXPECT_EQ(main.findChild<QWidget*>(c.form), nullptr);
            }
            EXPECT_TRUE(left);
            EXPECT_EQ(Read("answers.txt"), kAnswers) << "a message box was shown: " << Log();
            EXPECT_EQ(Read(c.file), bytes);
        }
    }
    Language() = earlier;
}

// The survey and family grids left by the keyboard alone: Tab moves from cell to cell within the
// table, Ctrl+Tab (and Ctrl+Shift+Tab) leaves it for a button, and Esc there closes the grid as
// Annulla does: no box, and the file stays as it was, byte for byte, whatever was typed.
TEST_F(ScriptedForms, GridsAreLeftByCtrlTabAndEscWritingNothing) {
    const fs::path example = fs::path(ORVELT_SOURCE_DIR) / "examples" / "galleria";
    for (const char* ext : {".FAM", ".ril", ".tit"})
        fs::copy_file(example / ("galleria" + std::string(ext)), dir_ / ("set" + std::string(ext)));
    const struct {
        const char* file;
        std::function<void()> run;
    } grids[] = {
        {"set.ril", [this] { EdizioneRilievo(state_, tables_, nullptr); }},
        {"set.FAM", [this] { EdizioneFamiglie(state_, tables_, nullptr); }},
    };
    const Qt::KeyboardModifiers leaving[] = {Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier};
    const std::string kAnswers = "OK\nOK\nOK\n";
    for (const auto& grid : grids) {
        const std::string bytes = Read(grid.file);
        for (const Qt::KeyboardModifiers modifiers : leaving) {
            SCOPED_TRACE(std::string(grid.file) + (modifiers & Qt::ShiftModifier ? ", Ctrl+Shift+Tab" : ", Ctrl+Tab"));
            unsetenv("ORVELT_UI_SCRIPT");
            tables_.exchange.MaskResult = -1;
            bool closedByEsc = false;
            QTimer::singleShot(0, [&] {
                QWidget* form = QApplication::activeModalWidget();
                ASSERT_NE(form, nullptr);
                ASSERT_EQ(form->objectName(), "base2_32");
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form));
                QPointer<QWidget> open(form);
                auto* view = form->findChild<QTableView*>();
                ASSERT_NE(view, nullptr);
                ASSERT_TRUE(view->hasFocus());
                QTest::keyClick(form->windowHandle(), Qt::Key_5); // row 1's first value becomes 5
                EXPECT_EQ(view->currentIndex().data().toString(), "5");
                QTest::keyClick(form->windowHandle(), Qt::Key_Tab); // to the next cell, still in the table
                EXPECT_TRUE(view->hasFocus());
                EXPECT_EQ(view->currentIndex().column(), 1);
                const Qt::Key tab = modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
                QTest::keyClick(form->windowHandle(), tab, modifiers);
                EXPECT_FALSE(view->hasFocus());
                EXPECT_NE(qobject_cast<QAbstractButton*>(QApplication::focusWidget()), nullptr);
                Script(kAnswers); // a message box, were one shown, would take a line
                QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
                QApplication::processEvents();
                closedByEsc = !open || !open->isVisible();
                if (!closedByEsc) // the test goes on
                    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
                        if (b->text() == "&Annulla") b->click();
            });
            grid.run();
            EXPECT_TRUE(closedByEsc);
            EXPECT_EQ(tables_.exchange.MaskResult, 1);
            EXPECT_EQ(Read("answers.txt"), kAnswers) << "a message box was shown: " << Log();
            EXPECT_EQ(Read(grid.file), bytes);
        }
    }
}

// A face file or a families file cut short: the editor asks in Qt's real box whether what is typed
// now replaces it. No is the default button and Esc's answer: Enter and Esc leave the file as it
// was and open no form.
TEST_F(ScriptedForms, ReplaceQuestionsOfRefusedFilesAnswerNoOnEnterAndEsc) {
    const struct {
        const char* file;
        std::string bytes;
        std::function<void()> run;
    } cases[] = {
        {"set.PAR", "2.6\r\n0\r\n70\r\n", [this] { EdizioneParametri(state_, tables_, nullptr); }},
        {"set.FAM", std::string(9, '\n') + "1\n0\n0\n", [this] { EdizioneFamiglie(state_, tables_, nullptr); }},
    };
    unsetenv("ORVELT_UI_SCRIPT");
    for (const auto& c : cases) {
        std::ofstream(dir_ / c.file, std::ios::binary) << c.bytes;
        for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
            int questions = 0, forms = 0;
            QTimer person;
            QObject::connect(&person, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    ++questions;
                    EXPECT_TRUE(box->text().contains(platform::ToQString(
                        Translate("Il contenuto del file andr\xE0 perso. Volete sostituire il file con i dati "
                                  "che inserite ora"))))
                        << box->text().toStdString();
                    QAbstractButton* no = box->button(QMessageBox::No);
                    ASSERT_NE(no, nullptr);
                    EXPECT_EQ(box->defaultButton(), no) << c.file;
                    EXPECT_EQ(box->escapeButton(), no) << c.file;
                    QTest::keyClick(box, static_cast<Qt::Key>(key));
                    if (box->isVisible()) box->reject();
                } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    ++forms; // the form: opened only after a Yes
                    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                        if (b->text() == "&Annulla") b->click();
                }
            });
            person.start(20);
            c.run();
            person.stop();
            EXPECT_EQ(questions, 1) << c.file << " " << key;
            EXPECT_EQ(forms, 0) << c.file << " " << key;
            EXPECT_EQ(Read(c.file), c.bytes) << c.file << " " << key;
        }
    }
}

// A families file refused at one line, Yes to replacing it: the family grid opens with every family
// value the file gives (dip and dip direction from the plunge and angle, friction in degrees,
// cohesion times ten, worked out here from the file's lines), the refused one as an empty cell, and
// the file stays as it was, byte for byte, until Conferma. A cell still empty is written as 0 only
// after a question (No keeps the form open); what is typed there is written. The poles and member
// lists stay when every pole was read, and go with a refused pole (they name pole rows).
TEST_F(ScriptedForms, FamiliesEditorShowsWhatARefusedFileGives) {
    const fs::path example = fs::path(ORVELT_SOURCE_DIR) / "examples" / "galleria" / "galleria.FAM";
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(example.string(), lines));
    ASSERT_EQ(lines[9], "75");   // rows; family f's values on lines 10 + 6 (f - 1) + 3 to 6
    ASSERT_EQ(lines[460], "3");  // families
    const double kPi = 3.14159265358979323846;
    // Read with a point as decimal separator whatever the locale.
    const auto number = [](const std::string& text) { return ParseNumber(text).value_or(-1e9); };
    const auto value = [&](int family, int v) { return number(lines[static_cast<std::size_t>(9 + 6 * (family - 1) + v)]); };
    // The grid's four values of family f as a person reads them off the file.
    const auto shown = [&](int f) {
        double dipDirection = 90 - value(f, 4) * 180 / kPi;
        if (dipDirection < 0) dipDirection += 360;
        return std::array<double, 4>{90 - value(f, 3) * 180 / kPi, dipDirection, value(f, 5) * 180 / kPi,
                                     10 * value(f, 6)};
    };
    const auto withComma = [](std::string line) {
        line[line.find('.')] = ',';
        return line;
    };
    const struct {
        const char* name;
        std::size_t line; // the line given a decimal comma
        int emptyRow, emptyColumn; // the grid's empty cell (0: none)
        bool polesKept;
    } cases[] = {
        {"pole 1's plunge", 11, 0, 0, false},
        {"family 2's friction", 10 + 6 + 5, 2, 3, true},
    };
    const QString replace = platform::ToQString(Translate("Il contenuto del file andr\xE0 perso. Volete sostituire il file con i "
                                                          "dati che inserite ora"));
    const QString asZero = platform::ToQString(Translate("Volete scriverle come 0"));
    unsetenv("ORVELT_UI_SCRIPT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> changed = lines;
        changed[c.line - 1] = withComma(changed[c.line - 1]);
        std::string bytes;
        for (const std::string& line : changed) bytes += line + "\r\n";
        std::ofstream(dir_ / "set.FAM", std::ios::binary) << bytes;
        int forms = 0, zeroQuestions = 0;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                QAbstractButton* no = box->button(QMessageBox::No);
                if (box->text().contains(replace) && yes != nullptr) {
                    yes->click();
                } else if (box->text().contains(asZero) && no != nullptr) {
                    ++zeroQuestions;
                    EXPECT_TRUE(box->text().contains(QString::fromStdString(changed[c.line - 1])))
                        << box->text().toStdString();
                    no->click();
                } else if (no != nullptr) {
                    no->click(); // incomplete rows: go on to save
                } else {
                    ADD_FAILURE() << box->text().toStdString();
                    box->accept();
                }
            } else if (modal != nullptr && modal->objectName() == "base2_32") {
                auto* view = modal->findChild<QTableView*>();
                ASSERT_NE(view, nullptr);
                if (forms++ == 0) {
                    for (int f = 1; f <= 3; ++f)
                        for (int col = 1; col <= 4; ++col) {
                            const QString text = view->model()->index(f - 1, col - 1).data().toString();
                            if (f == c.emptyRow && col == c.emptyColumn) {
                                EXPECT_EQ(text, "") << f << "," << col;
                            } else {
                                EXPECT_NEAR(text.toDouble(), shown(f)[static_cast<std::size_t>(col - 1)], 1e-3)
                                    << f << "," << col << ": " << text.toStdString();
                            }
                        }
                    EXPECT_EQ(view->model()->index(3, 0).data().toString(), "");
                } else if (c.emptyRow > 0) {
                    // Typed into the empty cell: 35 degrees.
                    view->setCurrentIndex(view->model()->index(c.emptyRow - 1, c.emptyColumn - 1));
                    for (const char* digit : {"3", "5"}) {
                        QKeyEvent press(QEvent::KeyPress, digit[0] == '3' ? Qt::Key_3 : Qt::Key_5, Qt::NoModifier, digit);
                        QCoreApplication::sendEvent(view, &press);
                    }
                }
                EXPECT_EQ(Read("set.FAM"), bytes) << "written before Conferma";
                // Clicked from an event of its own: the boxes it opens find this timer free.
                for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                    if (b->text() == "&Conferma") QTimer::singleShot(0, b, &QAbstractButton::click);
            }
        });
        person.start(20);
        EdizioneFamiglie(state_, tables_, nullptr);
        person.stop();
        EXPECT_EQ(forms, c.emptyRow > 0 ? 2 : 1);
        EXPECT_EQ(zeroQuestions, c.emptyRow > 0 ? 1 : 0);
        dataset::FamiliesFile written;
        ASSERT_TRUE(dataset::ReadFamiliesFile((dir_ / "set.FAM").string(), written)) << Read("set.FAM");
        ASSERT_EQ(written.familyCount, 3);
        for (int f = 1; f <= 3; ++f) {
            const dataset::FamilyRow& row = written.rows[static_cast<std::size_t>(f - 1)];
            const bool typed = f == c.emptyRow;
            EXPECT_NEAR(row.familyPlunge, value(f, 3), 2e-5) << f;
            EXPECT_NEAR(row.friction, typed ? 35 * kPi / 180 : value(f, 5), 2e-7) << f;
            EXPECT_NEAR(row.cohesion, value(f, 6), 1e-7) << f;
        }
        EXPECT_EQ(written.rows.size(), c.polesKept ? 75u : 3u);
        if (c.polesKept) {
            EXPECT_EQ(written.rows[74].polePlunge, number(lines[10 + 74 * 6]));
            EXPECT_EQ(written.members.size(), 3u);
            EXPECT_EQ(static_cast<double>(written.members[0].size()), number(lines[462]));
        }
    }
}

// A survey with a value that is no number, edited on screen: Conferma asks whether the cell still
// empty is written as 0, in Qt's real box with No as its default and Esc's answer; Enter and Esc
// keep the form open and the file as it was.
TEST_F(ScriptedForms, WritingAnUnreadCellAsZeroAnswersNoOnEnterAndEsc) {
    std::string survey;
    for (int i = 0; i < 9; ++i) survey += "\r\n"; // the header
    survey += "45 120 abc 2 3 30 15\r\n60 200 1 1 1 30 15\r\n";
    std::ofstream(dir_ / "set.ril", std::ios::binary) << survey;
    unsetenv("ORVELT_UI_SCRIPT");
    const QString asked = platform::ToQString(Translate("Volete scriverle come 0"));
    const QString incomplete = platform::ToQString(Translate("Alcune righe di dati non sono state completate: volete "
                                                             "controllare i dati inseriti"));
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        int questions = 0, forms = 0;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QAbstractButton* no = box->button(QMessageBox::No);
                if (no == nullptr) {
                    box->accept(); // the values the file does not hold as numbers, told
                } else if (box->text().contains(incomplete)) {
                    no->click(); // go on to save
                } else {
                    ++questions;
                    EXPECT_TRUE(box->text().contains(asked)) << box->text().toStdString();
                    EXPECT_EQ(box->defaultButton(), no);
                    EXPECT_EQ(box->escapeButton(), no);
                    QTest::keyClick(box, static_cast<Qt::Key>(key));
                    if (box->isVisible()) box->reject();
                }
            } else if (modal != nullptr && modal->objectName() == "base2_32") {
                const QString button = forms++ == 0 ? "&Conferma" : "&Annulla";
                if (forms == 1) {
                    auto* view = modal->findChild<QTableView*>();
                    ASSERT_NE(view, nullptr);
                    for (const char* digit : {"5", "0"}) { // row 1's dip, 45, becomes 50
                        QKeyEvent press(QEvent::KeyPress, digit[0] == '5' ? Qt::Key_5 : Qt::Key_0, Qt::NoModifier,
                                        digit);
                        QCoreApplication::sendEvent(view, &press);
                    }
                }
                // Clicked from an event of its own: the boxes it opens find this timer free.
                for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                    if (b->text() == button) QTimer::singleShot(0, b, &QAbstractButton::click);
            }
        });
        person.start(20);
        EdizioneRilievo(state_, tables_, nullptr);
        person.stop();
        EXPECT_EQ(questions, 1) << key;
        EXPECT_EQ(forms, 2) << key; // the form stayed open after the question
        EXPECT_EQ(Read("set.ril"), survey) << key;
    }
}

// A survey edited on screen with a row left incomplete: Conferma asks whether to check the rows, in
// Qt's real box with Yes (check) as its default and Esc's answer; Enter, Esc and the close box keep
// the form open on what was typed and the file as it was.
TEST_F(ScriptedForms, TheIncompleteRowsQuestionChecksOnEnterEscAndClose) {
    std::string survey;
    for (int i = 0; i < 9; ++i) survey += "\r\n"; // the header
    survey += "45 120 1 2 3 30 15\r\n60 200 1 1 1 30 15\r\n";
    std::ofstream(dir_ / "set.ril", std::ios::binary) << survey;
    unsetenv("ORVELT_UI_SCRIPT");
    const QString incomplete = platform::ToQString(Translate("Alcune righe di dati non sono state completate: volete "
                                                             "controllare i dati inseriti"));
    enum class Way { Enter, Esc, CloseBox };
    for (const Way way : {Way::Enter, Way::Esc, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        int questions = 0, forms = 0;
        QString typed; // row 3's dip when the form came back
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++questions;
                EXPECT_TRUE(box->text().contains(incomplete)) << box->text().toStdString();
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                ASSERT_NE(yes, nullptr);
                EXPECT_EQ(box->defaultButton(), yes);
                EXPECT_EQ(box->escapeButton(), yes);
                if (way == Way::CloseBox)
                    box->windowHandle()->close();
                else
                    QTest::keyClick(box, way == Way::Enter ? Qt::Key_Return : Qt::Key_Escape);
                if (box->isVisible()) box->reject();
            } else if (modal != nullptr && modal->objectName() == "base2_32") {
                auto* view = modal->findChild<QTableView*>();
                ASSERT_NE(view, nullptr);
                QString button = "&Conferma";
                if (forms++ == 0) {
                    // Row 3, empty: its dip alone makes it incomplete.
                    for (int down = 0; down < 2; ++down) {
                        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                        QCoreApplication::sendEvent(view, &press);
                    }
                    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
                    QCoreApplication::sendEvent(view, &five);
                } else {
                    typed = view->model()->index(2, 0).data().toString();
                    button = "&Annulla";
                }
                // Clicked from an event of its own: the boxes it opens find this timer free.
                for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                    if (b->text() == button) QTimer::singleShot(0, b, &QAbstractButton::click);
            }
        });
        person.start(20);
        EdizioneRilievo(state_, tables_, nullptr);
        person.stop();
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(forms, 2); // the form stayed open after the question
        EXPECT_EQ(typed, "5"); // with what was typed
        EXPECT_EQ(Read("set.ril"), survey);
    }
}

// The language of the program folder dir_ (texts and help pages copied there).
void UseLanguage(const fs::path& dir, int language) {
    for (const char* name : {"texts01.txt", "texts47.txt"})
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, dir / name, fs::copy_options::overwrite_existing);
    for (const char* suffix : {"ita", "deu", "fra", "esp", "eng", "por"})
        for (const char* ext : {".html", ".CFG"})
            fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "share" / (std::string("module47") + suffix + ext),
                          dir / (std::string("module47") + suffix + ext), fs::copy_options::overwrite_existing);
    std::ofstream(dir / "language.cfg", std::ios::binary) << " " << language << " \r\n";
    InitLanguage(true, dir.string()); // as the main program: with the help pages
}

QAbstractButton* ButtonNamed(QWidget& form, const std::string& italian) {
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
        if (b->text() == platform::ToQString(Translate(italian)))
            return b;
    return nullptr;
}

// The face form on screen on a full disk: Conferma tells once that the file cannot be written and
// the form stays open with what was typed, the file as it was; once the disk has room, Conferma
// writes it and the form closes.
TEST_F(ScriptedForms, FaceFormOnScreenStaysOpenOnAFullDisk) {
    unsetenv("ORVELT_UI_SCRIPT");
    const std::string stored = "2.6\r\n0\r\n70\r\n120\r\n30\r\n20\r\n";
    std::ofstream(dir_ / "set.PAR", std::ios::binary) << stored;
    const char* typed[] = {"27", "80", "150", "40", "25"};
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        [&] {
            const auto edits = form->findChildren<QLineEdit*>();
            ASSERT_EQ(edits.size(), 5);
            QAbstractButton* confirm = nullptr;
            for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
                if (b->text() == "&Conferma")
                    confirm = b;
            ASSERT_NE(confirm, nullptr);
            for (int k = 0; k < 5; ++k)
                edits[k]->setText(typed[k]);
            Script("OK\n");
            {
                testing_support::FullDisk full;
                QTest::mouseClick(confirm, Qt::LeftButton);
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(Read("answers.txt"), ""); // one box
                for (int k = 0; k < 5; ++k)
                    EXPECT_EQ(edits[k]->text().toStdString(), typed[k]);
                EXPECT_EQ(Read("set.PAR"), stored);
            }
            QTest::mouseClick(confirm, Qt::LeftButton);
            acted = true;
        }();
        if (!acted)
            static_cast<QDialog*>(form)->reject(); // the form never waits for a person
    });
    EdizioneParametri(state_, tables_, nullptr);
    EXPECT_TRUE(acted);
    EXPECT_EQ(Read("set.PAR"), "2.7\r\n0\r\n80\r\n150\r\n40\r\n25\r\n");
}

// F1 in a modal form (face parameters) on a screen whose work area is smaller than the help
// window's usual size: the help window is the active window, a window of the form (so it stays
// above it and takes input while the form is modal), inside the work area, and Esc closes it;
// opened again, it stays on screen after the form has closed.
TEST_F(ScriptedForms, HelpFromAModalFormIsActiveAboveItAndClosesWithEsc) {
    unsetenv("ORVELT_UI_SCRIPT");
    UseLanguage(dir_, 1);
    auto metrics = std::make_unique<platform::FixedScreenMetrics>();
    metrics->workArea = {1500, 300, 9000, 7200}; // 600 x 480 pixels from (100, 20)
    platform::SetScreenMetrics(std::move(metrics));
    const QRect workArea(100, 20, 600, 480);
    DialogExchange& ex = tables_.exchange;
    ASSERT_TRUE(OpenMask(ex, state_.masks, 3));
    SetValidFace(ex);
    const std::vector<int> ids(201, 1053);
    QPointer<QWidget> kept;
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        auto* edit = form->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(form->windowHandle(), Qt::Key_F1);
        QPointer<QWidget> help = QApplication::activeWindow();
        ASSERT_FALSE(help.isNull());
        EXPECT_EQ(help->objectName(), "HelpWindow");
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->isWindow());
        EXPECT_EQ(help->parentWidget(), form); // a window of the form: above it, not blocked by it
        EXPECT_TRUE(workArea.contains(help->frameGeometry())) << help->frameGeometry().x() << ","
                                                               << help->frameGeometry().y() << " "
                                                               << help->frameGeometry().width() << "x"
                                                               << help->frameGeometry().height();
        // Esc through the window system, as a key a person types: the modal form would swallow
        // it if the help window were blocked.
        QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return help.isNull() || !help->isVisible(); }, 2000));
        QTest::keyClick(form->windowHandle(), Qt::Key_F1);
        kept = QApplication::activeWindow();
        ASSERT_FALSE(kept.isNull());
        EXPECT_EQ(kept->objectName(), "HelpWindow");
        ButtonNamed(*form, "&Annulla")->click();
        acted = true;
    });
    ASSERT_TRUE(RunEntryForm(ex, nullptr, ids));
    platform::SetScreenMetrics(nullptr);
    EXPECT_TRUE(acted);
    ASSERT_FALSE(kept.isNull()); // not deleted with the form
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(kept->parentWidget(), nullptr);
    kept->close();
    CloseMask(ex);
}

// Enter on a focused button presses it in the field forms (face parameters, titles), whichever
// button it is; Enter in a text field still moves to the next field.
TEST_F(ScriptedForms, EnterPressesTheFocusedButtonOfAFieldForm) {
    unsetenv("ORVELT_UI_SCRIPT");
    struct Case {
        int mask;
        const char* button;
        int result;
    };
    for (const Case c : {Case{3, "&Conferma", 0}, Case{4, "&Conferma", 0}, Case{3, "&Annulla", 1},
                         Case{4, "&Annulla", 1}}) {
        const std::string where = "mask " + std::to_string(c.mask) + ", " + c.button;
        DialogExchange ex;
        ASSERT_TRUE(OpenMask(ex, state_.masks, c.mask)) << where;
        if (c.mask == 3)
            SetValidFace(ex);
        ex.MaskResult = -1;
        bool acted = false;
        QTimer::singleShot(0, [&] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr) << where;
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form)) << where;
            const auto edits = form->findChildren<QLineEdit*>();
            ASSERT_GE(edits.size(), 2) << where;
            edits[0]->setFocus();
            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
            EXPECT_TRUE(form->isVisible()) << where;
            EXPECT_FALSE(edits[0]->hasFocus()) << where; // moved on to the next field
            QAbstractButton* button = ButtonNamed(*form, c.button);
            ASSERT_NE(button, nullptr) << where;
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus()) << where;
            acted = true;
            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
            if (form->isVisible()) // not pressed: end the run
                QTimer::singleShot(0, [form] { ButtonNamed(*form, "&Annulla")->click(); });
        });
        ASSERT_TRUE(RunEntryForm(ex, nullptr, state_.HelpContextIds)) << where;
        EXPECT_TRUE(acted) << where;
        EXPECT_EQ(ex.MaskResult, c.result) << where;
        CloseMask(ex);
    }
}

// The survey grid: six pasted rows of seven values show as six lines of the paste preview, and
// every column's header fits in bold (the current column's header is drawn bold).
TEST_F(ScriptedForms, SurveyPastePreviewShowsOneRowALineAndBoldHeadersFit) {
    unsetenv("ORVELT_UI_SCRIPT");
    for (int language = 1; language <= 6; ++language) {
        const std::string where = "language " + std::to_string(language);
        UseLanguage(dir_, language);
        MaskTables masks;
        const MaskTextServices texts{[](std::string_view t) { return Translate(t); },
                                     [](std::string& t) { plot::OemToAnsiText(t); }};
        const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
        ASSERT_TRUE(LoadMasks({share + "edittab.MAV", share + "editfam.MAV", share + "editfro.MAV",
                               share + "edittit.MAV"},
                              texts, masks)
                        .ok());
        DialogExchange ex;
        ASSERT_TRUE(OpenMask(ex, masks, 1)) << where;
        ex.DataBuffer[0] = "0";
        std::string rows;
        for (int r = 1; r <= 6; ++r)
            rows += std::to_string(r) + "\t45.5\t120.25\t-12.375\t3.5\t10.125\t0.5\r\n";
        int previewLines = -1, previewBlocks = -1;
        bool wraps = true, acted = false;
        QTimer::singleShot(0, [&] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr) << where;
            auto* view = form->findChild<QTableView*>();
            ASSERT_NE(view, nullptr) << where;
            QHeaderView* header = view->horizontalHeader();
            QFont bold = header->font();
            bold.setBold(true);
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < header->count(); ++c) {
                const QString name = view->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(header->sectionSize(c), QFontMetrics(bold).horizontalAdvance(name) + 2 * margin)
                    << where << ": " << name.toStdString();
            }
            QGuiApplication::clipboard()->setText(QString::fromLatin1(rows.c_str()));
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr) << where;
                EXPECT_EQ(box->objectName(), "ListingBox") << where;
                auto* listing = box->findChild<QPlainTextEdit*>("Listing");
                ASSERT_NE(listing, nullptr) << where;
                box->show();
                QCoreApplication::processEvents();
                wraps = listing->lineWrapMode() != QPlainTextEdit::NoWrap;
                previewBlocks = listing->document()->blockCount();
                previewLines = 0;
                for (QTextBlock b = listing->document()->begin(); b.isValid(); b = b.next())
                    previewLines += std::max(1, b.layout()->lineCount());
                EXPECT_TRUE(box->frameGeometry().width() <= box->screen()->availableGeometry().width());
                auto* buttons = box->findChild<QDialogButtonBox*>();
                ASSERT_NE(buttons, nullptr) << where;
                ASSERT_NE(buttons->button(QDialogButtonBox::No), nullptr) << where;
                buttons->button(QDialogButtonBox::No)->click();
            });
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
            QCoreApplication::sendEvent(view, &paste);
            ButtonNamed(*form, "&Annulla")->click();
            acted = true;
        });
        RunEntryForm(ex, nullptr, state_.HelpContextIds);
        EXPECT_TRUE(acted) << where;
        EXPECT_FALSE(wraps) << where;
        EXPECT_EQ(previewBlocks, 6) << where;
        EXPECT_EQ(previewLines, 6) << where;
        CloseMask(ex);
    }
}

} // namespace
} // namespace orvelt::editors

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
