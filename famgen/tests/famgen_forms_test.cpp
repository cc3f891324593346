// The clustering screen's colours (numbers map onto palette entries 2 to 15, then 1, with period
// 15; black is never the colour of a number) and the forms answering a person's clicks.
#include "famgen/famgen_forms.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <functional>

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
        Qt::ArrowType arrow;
        Arrow expected;
    } cases[] = {
        {Qt::LeftArrow, Arrow::Reduce}, {Qt::DownArrow, Arrow::Ok}, {Qt::RightArrow, Arrow::Increase}};
    for (const auto& c : cases) {
        ClickWhenShown("frecce", [&c](const QList<QAbstractButton*>& buttons) -> QAbstractButton* {
            for (auto* b : buttons)
                if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->arrowType() == c.arrow)
                    return tool;
            return nullptr;
        });
        EXPECT_EQ(AskArrow(), c.expected) << c.arrow;
    }
}

TEST(FamgenFormsTest, LinkageIsTheCheckedOptionGroupAverageByDefault) {
    ClickWhenShown("seldistanza", [](const QList<QAbstractButton*>& buttons) -> QAbstractButton* {
        for (auto* b : buttons)
            if (!qobject_cast<QRadioButton*>(b))
                return b; // the confirm button, option 3 left as preselected
        return nullptr;
    });
    EXPECT_EQ(AskLinkage(), Linkage::Average);
    ClickWhenShown("seldistanza", [](const QList<QAbstractButton*>& buttons) -> QAbstractButton* {
        qobject_cast<QRadioButton*>(buttons[0])->setChecked(true);
        return buttons[3];
    });
    EXPECT_EQ(AskLinkage(), Linkage::Nearest);
}

TEST(FamgenFormsTest, ConfirmOrBack) {
    ClickWhenShown("okoesc", [](const QList<QAbstractButton*>& buttons) { return buttons[1]; });
    EXPECT_FALSE(AskConfirm());
    ClickWhenShown("okoesc", [](const QList<QAbstractButton*>& buttons) { return buttons[0]; });
    EXPECT_TRUE(AskConfirm());
}

} // namespace
} // namespace orvelt::famgen

int main(int argc, char** argv) {
    unsetenv("ORVELT_UI_SCRIPT");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
