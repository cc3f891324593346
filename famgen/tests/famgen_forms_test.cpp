// The clustering screen's colours (numbers map onto palette entries 2 to 15, then 1, with period
// 15; black is never the colour of a number) and the forms answering a person's clicks.
#include "famgen/famgen_forms.h"

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "texts/startup.h"
#include "tests/support/layout_check.h"
#include "tests/support/temp_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QImage>
#include <QInputDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvelt::famgen {
namespace {

TEST(ClusteringScreenColoursTest, NumbersRepeatWithPeriodFifteen) {
    const struct {
        int number, entry;
        QColor colour;
    } cases[] = {{1, 2, QColor(0, 128, 0)},  {14, 15, QColor(255, 255, 255)}, {15, 1, QColor(0, 0, 128)},
                 {16, 2, QColor(0, 128, 0)}, {8, 9, QColor(0, 0, 255)},       {30, 1, QColor(0, 0, 128)}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberColourEntry(c.number), c.entry) << c.number;
        EXPECT_EQ(PaletteColour(NumberColourEntry(c.number)), c.colour) << c.number;
    }
    for (int n = 1; n <= 45; ++n)
        EXPECT_NE(NumberColourEntry(n), 0) << n;
    EXPECT_EQ(PaletteColour(8), QColor(128, 128, 128));
}

} // namespace
} // namespace orvelt::famgen

// ---- the forms shown to a person (not scripted): a click answers ----

namespace orvelt::famgen {
namespace {

// Clicks, once the modal form is up, the button that `pick` chooses among its buttons.
void ClickWhenShown(const char* formName,
                    std::function<QAbstractButton*(const QList<QAbstractButton*>&)> pick) {
    QTimer::singleShot(0, [formName, pick] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), formName);
        const auto buttons = form->findChildren<QAbstractButton*>();
        if (QAbstractButton* button = pick(buttons))
            button->click();
    });
}

TEST(FamgenFormsTest, ArrowsAnswerReduceOkIncrease) {
    const struct {
        const char* name;
        Arrow expected;
    } cases[] = {{"reduce", Arrow::Reduce}, {"ok", Arrow::Ok}, {"increase", Arrow::Increase}};
    for (const auto& c : cases) {
        ClickWhenShown("frecce", [&c](const QList<QAbstractButton*>& buttons) -> QAbstractButton* {
            for (auto* b : buttons)
                if (b->objectName() == c.name)
                    return b;
            return nullptr;
        });
        EXPECT_EQ(AskArrow(), c.expected) << c.name;
    }
}

// The keys on frecce's real buttons: from the first button Tab reaches OK, and then Enter, or an
// arrow key and Space, press OK (the count shown is kept); Enter presses whichever button has the
// focus; the arrow keys move neither the focus nor the count.
TEST(FamgenFormsTest, ArrowKeysAndEnterActOnTheFocusedButton) {
    const struct {
        const char* name;
        const char* focusFirst; // the button the keys start from
        std::vector<int> keys;
        const char* focusedBeforeLast; // the button that has the focus when the last key is pressed
        Arrow expected;
    } cases[] = {
        {"Tab, Enter", "reduce", {Qt::Key_Tab, Qt::Key_Return}, "ok", Arrow::Ok},
        {"Tab, keypad Enter", "reduce", {Qt::Key_Tab, Qt::Key_Enter}, "ok", Arrow::Ok},
        {"Tab, left, Space", "reduce", {Qt::Key_Tab, Qt::Key_Left, Qt::Key_Space}, "ok", Arrow::Ok},
        {"Tab, right, Enter", "reduce", {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Return}, "ok", Arrow::Ok},
        {"up, down, Enter", "ok", {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}, "ok", Arrow::Ok},
        {"Enter on increase", "increase", {Qt::Key_Return}, "increase", Arrow::Increase},
        {"left, Enter on reduce", "reduce", {Qt::Key_Left, Qt::Key_Return}, "reduce", Arrow::Reduce},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&c] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->objectName(), "frecce");
            [&c, form] {
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form)) << c.name;
                auto* first = form->findChild<QToolButton*>(c.focusFirst);
                ASSERT_NE(first, nullptr);
                first->setFocus(Qt::TabFocusReason);
                for (std::size_t i = 0; i < c.keys.size(); ++i) {
                    QWidget* focused = QApplication::focusWidget();
                    ASSERT_NE(focused, nullptr) << c.name;
                    if (i + 1 == c.keys.size()) {
                        EXPECT_EQ(focused->objectName(), c.focusedBeforeLast) << c.name;
                    }
                    QTest::keyClick(focused, static_cast<Qt::Key>(c.keys[i]));
                }
            }();
            if (form->isVisible()) { // the keys left it open: end it without a person
                ADD_FAILURE() << c.name << ": the form is still open";
                form->findChild<QToolButton*>("reduce")->click();
            }
        });
        EXPECT_EQ(AskArrow(), c.expected) << c.name;
    }
}

// frecce as it opens, before any key: the focus is on OK and framed where the user sees it; Enter
// or keypad Enter then closes the form with OK, so the count shown is kept.
TEST(FamgenFormsTest, ArrowFormOpensOnOkAndEnterKeepsTheCount) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTimer::singleShot(0, [key] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->objectName(), "frecce");
            [form, key] {
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form));
                QWidget* focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr);
                EXPECT_EQ(focused->objectName(), "ok");
                // The focus is seen: OK looks otherwise with the focus than without it, and
                // reduce looks otherwise once the focus is on it.
                auto* ok = form->findChild<QToolButton*>("ok");
                auto* reduce = form->findChild<QToolButton*>("reduce");
                ASSERT_NE(ok, nullptr);
                ASSERT_NE(reduce, nullptr);
                const QImage okFocused = ok->grab().toImage();
                const QImage reduceBare = reduce->grab().toImage();
                reduce->setFocus(Qt::OtherFocusReason);
                EXPECT_NE(ok->grab().toImage(), okFocused);
                EXPECT_NE(reduce->grab().toImage(), reduceBare);
                ok->setFocus(Qt::OtherFocusReason);
                EXPECT_EQ(ok->grab().toImage(), okFocused);
                QTest::keyClick(QApplication::focusWidget(), key);
            }();
            if (form->isVisible()) {
                ADD_FAILURE() << "Enter left the form open";
                form->findChild<QToolButton*>("increase")->click();
            }
        });
        EXPECT_EQ(AskArrow(), Arrow::Ok) << key;
    }
}

// seldistanza opens with the focus on the checked option; an arrow key checks the option it moves
// to (round the group), and Enter confirms the option that shows the focus.
TEST(FamgenFormsTest, LinkageArrowKeysCheckTheOptionTheyMoveTo) {
    const struct {
        const char* name;
        std::vector<Qt::Key> arrows;
        Linkage expected;
    } cases[] = {
        {"Enter", {}, Linkage::Average},
        {"up", {Qt::Key_Up}, Linkage::Farthest},
        {"left, left", {Qt::Key_Left, Qt::Key_Left}, Linkage::Nearest},
        {"down (round to the first)", {Qt::Key_Down}, Linkage::Nearest},
        {"up, right", {Qt::Key_Up, Qt::Key_Right}, Linkage::Average},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&c] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->objectName(), "seldistanza");
            [&c, form] {
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form)) << c.name;
                const auto options = form->findChildren<QRadioButton*>();
                ASSERT_EQ(options.size(), 3);
                EXPECT_EQ(QApplication::focusWidget(), options[2]) << c.name;
                // The focus is seen: the checked option looks otherwise once it has lost it.
                const QImage focused = options[2]->grab().toImage();
                form->findChild<QPushButton*>()->setFocus(Qt::OtherFocusReason);
                EXPECT_NE(options[2]->grab().toImage(), focused) << c.name;
                options[2]->setFocus(Qt::OtherFocusReason);
                for (const Qt::Key key : c.arrows) {
                    QTest::keyClick(QApplication::focusWidget(), key);
                    auto* focused = qobject_cast<QRadioButton*>(QApplication::focusWidget());
                    ASSERT_NE(focused, nullptr) << c.name;
                    EXPECT_TRUE(focused->isChecked()) << c.name; // the option seen is the one checked
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }();
            if (form->isVisible()) {
                ADD_FAILURE() << c.name << ": Enter left the form open";
                form->findChild<QPushButton*>()->click();
            }
        });
        EXPECT_EQ(AskLinkage(), std::optional(c.expected)) << c.name;
    }
}

TEST(FamgenFormsTest, LinkageIsTheCheckedOptionGroupAverageByDefault) {
    ClickWhenShown("seldistanza", [](const QList<QAbstractButton*>& buttons) -> QAbstractButton* {
        for (auto* b : buttons)
            if (!qobject_cast<QRadioButton*>(b))
                return b; // the confirm button, option 3 left as preselected
        return nullptr;
    });
    EXPECT_EQ(AskLinkage(), std::optional(Linkage::Average));
    ClickWhenShown("seldistanza", [](const QList<QAbstractButton*>& buttons) -> QAbstractButton* {
        qobject_cast<QRadioButton*>(buttons[0])->setChecked(true);
        return buttons[3];
    });
    EXPECT_EQ(AskLinkage(), std::optional(Linkage::Nearest));
}

// okoesc opens on "&Conferma": Enter confirms.
TEST(FamgenFormsTest, ConfirmFormOpensOnConferma) {
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->objectName(), "okoesc");
        [form] {
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused, form->findChildren<QPushButton*>()[0]); // "&Conferma", the first
            // The focus is seen: "&Conferma" looks otherwise once "&Ritorna" has it.
            const QImage seen = focused->grab().toImage();
            form->findChildren<QPushButton*>()[1]->setFocus(Qt::OtherFocusReason);
            EXPECT_NE(focused->grab().toImage(), seen);
            focused->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(focused, Qt::Key_Return);
        }();
        if (form->isVisible()) {
            ADD_FAILURE() << "Enter left the form open";
            form->findChildren<QPushButton*>()[0]->click();
        }
    });
    EXPECT_EQ(AskConfirm(), Confirmation::Confirm);
}

TEST(FamgenFormsTest, ConfirmOrBack) {
    ClickWhenShown("okoesc", [](const QList<QAbstractButton*>& buttons) { return buttons[1]; });
    EXPECT_EQ(AskConfirm(), Confirmation::Back);
    ClickWhenShown("okoesc", [](const QList<QAbstractButton*>& buttons) { return buttons[0]; });
    EXPECT_EQ(AskConfirm(), Confirmation::Confirm);
}

// Every question of the clustering screen can be left before anything is written: Esc, and the
// window system's close (the close box of the titled linkage dialog, Alt+F4 on any) answer "leave";
// so does Cancel in the level box.
TEST(FamgenFormsTest, EscAndTheCloseBoxLeaveEveryQuestion) {
    enum class How { Esc, Close, Cancel };
    const struct {
        const char* form;
        How how;
        std::function<bool()> left; // asks the question; true when its answer is "leave"
    } cases[] = {
        {"seldistanza", How::Esc, [] { return !AskLinkage(); }},
        {"seldistanza", How::Close, [] { return !AskLinkage(); }},
        {"frecce", How::Esc, [] { return AskArrow() == Arrow::Leave; }},
        {"frecce", How::Close, [] { return AskArrow() == Arrow::Leave; }},
        {"okoesc", How::Esc, [] { return AskConfirm() == Confirmation::Leave; }},
        {"okoesc", How::Close, [] { return AskConfirm() == Confirmation::Leave; }},
        {"inputbox", How::Esc, [] { return !AskNumberBox("prompt", "LIVELLO DI AGGREGAZIONE"); }},
        {"inputbox", How::Close, [] { return !AskNumberBox("prompt", "LIVELLO DI AGGREGAZIONE"); }},
        {"inputbox", How::Cancel, [] { return !AskNumberBox("prompt", "LIVELLO DI AGGREGAZIONE"); }},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::string(c.form) + (c.how == How::Esc ? " Esc" : c.how == How::Close ? " close" : " Cancel");
        QTimer::singleShot(0, [&c, &name] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr) << name;
            EXPECT_EQ(form->objectName(), c.form);
            if (std::string(c.form) == "seldistanza") { // the titled dialog shows its close box
                EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << name;
            }
            if (c.how == How::Esc) {
                form->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(form)) << name;
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused != nullptr ? focused : form, Qt::Key_Escape);
            } else if (c.how == How::Close) {
                form->close(); // what the close box and Alt+F4 ask of the window
            } else {
                auto* buttons = form->findChild<QDialogButtonBox*>();
                if (QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr)
                    cancel->click();
                else
                    ADD_FAILURE() << name << ": no Cancel button";
            }
            if (form->isVisible()) { // still open: end it without a person
                ADD_FAILURE() << name << ": the form is still open";
                const auto buttons = form->findChildren<QAbstractButton*>();
                if (auto* box = qobject_cast<QDialog*>(form); box && buttons.isEmpty())
                    box->accept();
                else if (!buttons.isEmpty())
                    buttons.back()->click();
            }
        });
        EXPECT_TRUE(c.left()) << name;
    }
}

// Esc and the window system's close on the clustering screen tell the analysis to leave; the
// screen itself stays until the program ends.
TEST(ClusteringScreenTest, EscAndCloseLeaveTheScreen) {
    for (const bool esc : {true, false}) {
        WorkForm screen;
        screen.SetUp();
        ASSERT_FALSE(screen.Left());
        if (esc) {
            screen.activateWindow();
            QTest::keyClick(&screen, Qt::Key_Escape);
        } else {
            screen.close();
        }
        EXPECT_TRUE(screen.Left()) << (esc ? "Esc" : "close");
        EXPECT_TRUE(screen.isVisible()) << (esc ? "Esc" : "close");
    }
}

// F1 in every question of the clustering screen and on the screen itself opens the help window at
// the families command's section (the anchor idmap.txt gives the command), in the chosen language;
// the question stays open. The help window is the active window, kept on top as the question is
// (so the window system stacks it with the question, not under it), and stands beside the
// question, clear of it and of the cluster-count panel when that is open meanwhile (while the
// arrows choose the number of families and while the refinement angle is asked).
TEST(FamgenFormsTest, F1OpensTheFamiliesCommandsHelp) {
    namespace fs = std::filesystem;
    const testing_support::UniqueTempFolder folder("famgen-forms-help");
    for (const char* name : {"texts01.txt", "texts47.txt", "module47eng.html", "idmap.txt"})
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, folder.path() / name);
    std::ofstream(folder.path() / "language.cfg", std::ios::binary) << " 5 \r\n";
    InitLanguage(false, folder.path().string());
    // The command's help context, read from idmap.txt: the number after its label line.
    std::string anchor;
    {
        std::ifstream idmap(folder.path() / "idmap.txt");
        for (std::string label, number; std::getline(idmap, label) && std::getline(idmap, number);)
            if (label.rfind("CalcoliGenerazioneFamiglie", 0) == 0)
                anchor = "topic" + std::to_string(std::stoi(number));
    }
    ASSERT_EQ(anchor, "topic1015");

    const auto helpShown = [] () -> std::string {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* help = qobject_cast<QTextBrowser*>(w); help && help->objectName() == "HelpWindow" &&
                                                             help->isVisible()) {
                const std::string shown = help->source().fileName().toStdString() + "#" +
                                          help->source().fragment().toStdString();
                help->close();
                return shown;
            }
        return "<none>";
    };
    const struct {
        const char* form;
        std::function<void()> ask;
        bool panelOpen;
    } cases[] = {
        {"seldistanza", [] { AskLinkage(); }, false},
        {"frecce", [] { AskArrow(); }, true},
        {"okoesc", [] { AskConfirm(); }, false},
        {"inputbox", [] { AskNumberBox("prompt", "CLUSTERING NON GERARCHICO"); }, true},
    };
    LabelForm panel("NumeriCluster", 2);
    panel.SetLabel(0, "n. cluster:  4");
    panel.SetLabel(1, "n. min. poli:  7");
    for (const auto& c : cases) {
        if (c.panelOpen) {
            panel.Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.Form()));
        } else {
            panel.Form()->hide();
        }
        std::string shown;
        bool openAfterF1 = false;
        QTimer::singleShot(0, [&] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr) << c.form;
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form)) << c.form;
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused != nullptr ? focused : form, Qt::Key_F1);
            QWidget* help = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "HelpWindow" && w->isVisible())
                    help = w;
            if (help == nullptr) {
                ADD_FAILURE() << c.form << ": no help window";
            } else {
                EXPECT_TRUE(QTest::qWaitForWindowActive(help))
                    << c.form << ": the help window is not the active window but "
                    << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
                EXPECT_TRUE(QTest::qWaitForWindowExposed(help)) << c.form;
                // Kept on top when a window kept on top (the question or the panel) is open.
                const bool onTop = (form->windowFlags() & Qt::WindowStaysOnTopHint) || c.panelOpen;
                EXPECT_EQ(bool(help->windowFlags() & Qt::WindowStaysOnTopHint), onTop) << c.form;
                const QRect helpArea = help->frameGeometry();
                EXPECT_FALSE(helpArea.intersects(form->frameGeometry()))
                    << c.form << ": the help window covers or is covered by the question";
                EXPECT_FALSE(helpArea.intersects(panel.Area())) << c.form << ": the help window and the panel meet";
                EXPECT_GE(helpArea.width(), 320) << c.form;
                ASSERT_NE(help->screen(), nullptr);
                const auto text = [](const QRect& r) {
                    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
                           "x" + std::to_string(r.height());
                };
                EXPECT_TRUE(help->screen()->availableGeometry().contains(helpArea))
                    << c.form << ": " << text(helpArea) << " beside " << text(form->frameGeometry()) << " on "
                    << text(help->screen()->availableGeometry());
            }
            shown = helpShown();
            openAfterF1 = form->isVisible();
            if (auto* box = qobject_cast<QDialog*>(form); box && box->objectName() == "inputbox")
                box->reject();
            else if (const auto buttons = form->findChildren<QAbstractButton*>(); !buttons.isEmpty())
                buttons.back()->click();
        });
        c.ask();
        EXPECT_EQ(shown, "module47eng.html#" + anchor) << c.form;
        EXPECT_TRUE(openAfterF1) << c.form;
    }
    WorkForm screen;
    screen.SetUp();
    QTest::keyClick(&screen, Qt::Key_F1);
    EXPECT_EQ(helpShown(), "module47eng.html#" + anchor);
    EXPECT_FALSE(screen.Left());
}

// The arrow pictures fill their 32 by 32 pixels and point the way of their answer: across the
// picture the ink is wider near the tip (the head) than near the tail (the shaft).
TEST(FamgenFormsTest, ArrowPicturesReadAtTheButtonsSize) {
    const struct {
        Arrow arrow;
        int dx, dy; // the way the arrow points
    } cases[] = {{Arrow::Reduce, -1, 0}, {Arrow::Ok, 0, 1}, {Arrow::Increase, 1, 0}};
    for (const auto& c : cases) {
        const QImage picture = ArrowPicture(c.arrow).toImage();
        ASSERT_EQ(picture.size(), QSize(32, 32));
        int left = 32, right = -1, top = 32, bottom = -1, head = 0, tail = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(picture.pixel(x, y)) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    const double along = (x - 15.5) * c.dx + (y - 15.5) * c.dy; // towards the tip
                    head += along >= 2 && along <= 6 ? 1 : 0;
                    tail += along >= -12 && along <= -8 ? 1 : 0;
                }
        // At least 24 pixels across either way (the platform's arrow glyphs are about 6).
        EXPECT_GE(right - left + 1, 24);
        EXPECT_GE(bottom - top + 1, 24);
        EXPECT_GT(head, tail + tail / 4) << c.dx << "," << c.dy;
        EXPECT_GT(tail, 0);
    }
    // On the form the pictures are shown at full size on buttons that hold them.
    QTimer::singleShot(0, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        const auto buttons = form->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 3);
        for (QToolButton* b : buttons) {
            EXPECT_EQ(b->iconSize(), QSize(32, 32));
            EXPECT_GE(b->width(), 32);
            EXPECT_GE(b->height(), 32);
            EXPECT_FALSE(b->icon().isNull());
        }
        buttons[0]->click();
    });
    AskArrow();
}

// The level and maximum-angle boxes open 20 twips from the screen's top-left corner, empty.
TEST(FamgenFormsTest, InputBoxesOpenAtTheTopLeftCorner) {
    platform::SetScreenMetrics(std::make_unique<platform::FixedScreenMetrics>());
    for (const char* title : {"LIVELLO DI AGGREGAZIONE", "CLUSTERING NON GERARCHICO"}) {
        QTimer::singleShot(0, [title] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle().toStdString(), title);
            EXPECT_TRUE(box->textValue().isEmpty());
            // 20 twips at 96 dpi: one pixel and a third, rounded.
            EXPECT_EQ(box->pos(), QPoint(1, 1));
            box->setTextValue("12");
            box->accept();
        });
        EXPECT_EQ(AskNumberBox("prompt", title), std::optional<std::string>("12"));
    }
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(AskNumberBox("prompt", "LIVELLO DI AGGREGAZIONE"), std::nullopt);
    platform::SetScreenMetrics(nullptr);
}

// ---- the forms in every language: texts fit, nothing covers anything ----

// Each form laid out in each of the six languages of the text table: every text fits its widget,
// no widget covers another, titles fit their title bar; the input boxes open clear of the panels.
// Every form lies in the screen's work area: a 1280 x 1024 screen whose top 27 and left 64 pixels
// are the window system's bars.
TEST(FamgenFormsTest, FormsFitTheirTextsInEveryLanguage) {
    namespace fs = std::filesystem;
    auto metrics = std::make_unique<platform::FixedScreenMetrics>();
    metrics->screenWidthTwips = 1280 * 15;
    metrics->screenHeightTwips = 1024 * 15;
    metrics->workArea = {64 * 15, 27 * 15, (1280 - 64) * 15, (1024 - 27) * 15};
    platform::SetScreenMetrics(std::move(metrics));
    const QRect workArea(64, 27, 1280 - 64, 1024 - 27);
    const testing_support::UniqueTempFolder folder("famgen-forms-languages");
    for (const char* name : {"texts01.txt", "texts47.txt"})
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, folder.path() / name);
    for (int language = 1; language <= 6; ++language) {
        std::ofstream(folder.path() / "language.cfg", std::ios::binary) << " " << language << " \r\n";
        InitLanguage(false, folder.path().string());
        const std::string where = "language " + std::to_string(language) + ": ";

        const auto check = [&where, &workArea](const char* formName, const char* click) {
            QTimer::singleShot(0, [&where, &workArea, formName, click] {
                QWidget* form = QApplication::activeModalWidget();
                ASSERT_NE(form, nullptr);
                EXPECT_EQ(form->objectName(), formName);
                EXPECT_TRUE(workArea.contains(form->frameGeometry())) << where << formName;
                testing_support::ExpectFormLaidOut(*form, where + formName);
                testing_support::ExpectTitleFits(*form, where + formName);
                QAbstractButton* button = *click ? form->findChild<QAbstractButton*>(click)
                                                 : form->findChildren<QPushButton*>().value(0);
                ASSERT_NE(button, nullptr);
                button->click();
            });
        };
        check("seldistanza", "");
        AskLinkage();
        check("frecce", "ok");
        AskArrow();
        check("okoesc", "");
        AskConfirm();

        LabelForm level("curlevel", 1);
        level.SetLabel(0, Translate("n. cluster") + ":  300");
        level.Show();
        testing_support::ExpectFormLaidOut(*level.Form(), where + "curlevel");
        LabelForm numbers("NumeriCluster", 2);
        numbers.SetLabel(0, Translate("n. cluster") + ":  300");
        numbers.SetLabel(1, Translate("n. min. poli") + ":  300");
        numbers.Show();
        testing_support::ExpectFormLaidOut(*numbers.Form(), where + "NumeriCluster");
        EXPECT_TRUE(workArea.contains(level.Area())) << where << "curlevel";
        EXPECT_TRUE(workArea.contains(numbers.Area())) << where << "NumeriCluster";

        // The maximum-angle box opens with both panels up: neither covers it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->frameGeometry().intersects(numbers.Area())) << where << "NumeriCluster covers the box";
            EXPECT_FALSE(box->frameGeometry().intersects(level.Area())) << where << "curlevel covers the box";
            EXPECT_TRUE(workArea.contains(box->frameGeometry())) << where << "inputbox";
            box->setTextValue("20");
            box->accept();
        });
        EXPECT_EQ(AskNumberBox(Translate("Distanza angolare massima (dal centro del cluster) entro la quale i poli "
                                         "possono appartenere al cluster:"),
                               Translate("CLUSTERING NON GERARCHICO")),
                  std::optional<std::string>("20"));
    }
    platform::SetScreenMetrics(nullptr);
}

// ---- the clustering screen's projection circle ----

// White pixels of the back buffer: their bounding box, and whether every point of the circle of
// radius r about (cx, cy) has a white pixel within one pixel of it (a whole, undotted line).
struct CircleFound {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool whole = true;
};

CircleFound FindCircle(const QImage& image, double cx, double cy, double r) {
    CircleFound found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255)) {
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
    for (int i = 0; i < 1440; ++i) {
        const double t = i * 3.14159265358979 / 720;
        const int px = static_cast<int>(std::lround(cx + r * std::cos(t)));
        const int py = static_cast<int>(std::lround(cy - r * std::sin(t)));
        bool hit = false;
        for (int dy = -1; dy <= 1 && !hit; ++dy)
            for (int dx = -1; dx <= 1 && !hit; ++dx) {
                const int x = px + dx, y = py + dy;
                hit = x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                      image.pixel(x, y) == qRgb(255, 255, 255);
            }
        found.whole = found.whole && hit;
    }
    return found;
}

TEST(ClusteringScreenTest, ProjectionCircleIsRoundOnEveryScreenAndWindow) {
    // 4:3, 5:4 and 16:9 screens, a window smaller than the screen, a tall narrow window. The
    // drawing spans 50/18 units across and 2.04 down: the tighter side sets the one scale.
    const struct {
        int width, height;
    } sizes[] = {{1024, 768}, {1280, 1024}, {1920, 1080}, {700, 420}, {400, 900}};
    WorkForm screen;
    screen.ProjectionCircle();
    // A pole of plunge 0 and angle 0 lies on the circle, due east of the centre.
    screen.PoleMark(Pole{0.0, 0.0}, 0.01, 15, 15);
    screen.show();
    for (const auto& s : sizes) {
        screen.resize(s.width, s.height);
        QApplication::processEvents();
        const QImage& image = screen.Buffer();
        ASSERT_EQ(image.size(), QSize(s.width, s.height));
        const double r = std::min(s.width / (50.0 / 18.0), s.height / 2.04);
        const double cx = s.width / 2.0, cy = s.height / 2.0;
        const CircleFound found = FindCircle(image, cx, cy, r);
        const int across = found.right - found.left, down = found.bottom - found.top;
        // Round: as wide as high (the pole mark reaches 0.01 units beyond the east side).
        EXPECT_NEAR(down, 2 * r, 2.0) << s.width << "x" << s.height;
        EXPECT_NEAR(across, 2 * r + 0.01 * r, 2.0) << s.width << "x" << s.height;
        EXPECT_NEAR((found.top + found.bottom) / 2.0, cy, 1.5) << s.width << "x" << s.height;
        EXPECT_NEAR(found.left, cx - r, 1.5) << s.width << "x" << s.height;
        EXPECT_TRUE(found.whole) << s.width << "x" << s.height;
        EXPECT_NEAR(screen.PixelsPerUnit(), r, 1e-9);
    }
    // Clearing forgets what was drawn: a new size draws nothing again.
    screen.Clear();
    screen.resize(640, 480);
    QApplication::processEvents();
    EXPECT_EQ(FindCircle(screen.Buffer(), 320, 240, 240 / 1.02).right, -1);
}

// SetUp sizes the buffer to the screen the metrics give, before the window is maximised.
TEST(ClusteringScreenTest, SetUpTakesTheScreensSize) {
    auto metrics = std::make_unique<platform::FixedScreenMetrics>();
    metrics->screenWidthTwips = 1920 * 15;
    metrics->screenHeightTwips = 1080 * 15;
    platform::SetScreenMetrics(std::move(metrics));
    WorkForm screen;
    screen.SetUp();
    screen.ProjectionCircle();
    const QImage& image = screen.Buffer();
    const double r = std::min(image.width() / (50.0 / 18.0), image.height() / 2.04);
    const CircleFound found = FindCircle(image, image.width() / 2.0, image.height() / 2.0, r);
    EXPECT_NEAR(found.right - found.left, found.bottom - found.top, 2);
    EXPECT_TRUE(found.whole);
    // Maximised: the window system keeps it in the screen's work area.
    ASSERT_NE(screen.screen(), nullptr);
    EXPECT_TRUE(screen.screen()->availableGeometry().contains(screen.frameGeometry()));
    platform::SetScreenMetrics(nullptr);
}

} // namespace
} // namespace orvelt::famgen

int main(int argc, char** argv) {
    unsetenv("ORVELT_UI_SCRIPT");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
