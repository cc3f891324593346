// The code dialog pyrinp on the offscreen platform: its controls, Enter as OK, Escape and the
// window's close as cancel.
#include "kinematics/pyrinp.h"

#include "kinematics/tests/qt_app.h"
#include "platform/screen.h"
#include "tests/support/every_language.h"
#include "tests/support/layout_check.h"
#include "texts/translate.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

namespace k = orvelt::kinematics;

namespace {

class PyrinpForm : public ::testing::Test {
protected:
    void SetUp() override {
        k::testing::App();
        orvelt::platform::SetScreenMetrics(std::make_unique<orvelt::platform::FixedScreenMetrics>());
        form_ = std::make_unique<k::PyramidCodeForm>("Codice della Block Pyramid:");
        form_->show();
        text_ = form_->findChild<QLineEdit*>("Text1");
        ok_ = form_->findChild<QPushButton*>("Command1");
    }
    void TearDown() override {
        form_.reset();
        orvelt::platform::SetScreenMetrics(nullptr);
    }
    std::unique_ptr<k::PyramidCodeForm> form_;
    QLineEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace

TEST_F(PyrinpForm, ControlsAndPlace) {
    ASSERT_NE(text_, nullptr);
    ASSERT_NE(ok_, nullptr);
    const auto* label = form_->findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Codice della Block Pyramid:");
    EXPECT_EQ(ok_->text().toStdString(), "OK");
    EXPECT_TRUE(ok_->isDefault());
    EXPECT_TRUE(text_->text().isEmpty());
    // 1024 pixels wide at 96 dpi: the whole screen; 435 twips high; at the top-left corner.
    EXPECT_EQ(form_->width(), 1024);
    EXPECT_EQ(form_->height(), 29);
    EXPECT_EQ(form_->pos(), QPoint(0, 0));
    // 4320 twips, moved right by as much as the caption widens its 4095-twip label.
    EXPECT_EQ(text_->geometry().left(), 288 + (label->width() - 273));
    EXPECT_GE(label->width(), 273);
}

TEST_F(PyrinpForm, OkTakesTheCodeAsTyped) {
    text_->setText(" 0101 ");
    ok_->click();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->TypedCode(), " 0101 ");
}

TEST_F(PyrinpForm, EnterIsOk) {
    text_->setText("0121");
    QTest::keyClick(text_, Qt::Key_Return);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_EQ(form_->TypedCode(), "0121");
}

TEST_F(PyrinpForm, EscapeCancels) {
    text_->setText("0101");
    QTest::keyClick(text_, Qt::Key_Escape);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->result(), QDialog::Rejected);
}

TEST_F(PyrinpForm, ClosingTheWindowCancelsTheModalDialog) {
    form_->hide();
    // Escape pressed, or the window closed, while the dialog runs modally: exec() gives Rejected.
    for (const bool byEscape : {true, false}) {
        k::PyramidCodeForm form("Codice della Block Pyramid:");
        auto* text = form.findChild<QLineEdit*>("Text1");
        QTimer::singleShot(0, &form, [&form, text, byEscape] {
            text->setText("0101");
            if (byEscape)
                QTest::keyClick(text, Qt::Key_Escape);
            else
                form.close();
        });
        EXPECT_EQ(form.exec(), QDialog::Rejected) << byEscape;
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(PyrinpLabel, EveryLanguageKeepsItsLabelWhole) {
    k::testing::App();
    orvelt::platform::SetScreenMetrics(std::make_unique<orvelt::platform::FixedScreenMetrics>());
    for (const char* caption :
         {"Codice della Block Pyramid:", "Code der Block Pyramid:", "Code de la Block Pyramid :",
          "C\xF3"
          "digo de la Block Pyramid:",
          "Block Pyramid code:",
          "C\xF3"
          "digo da Block Pyramid:"}) {
        k::PyramidCodeForm form(caption);
        form.show();
        const auto* label = form.findChild<QLabel*>("Label1");
        const auto* text = form.findChild<QLineEdit*>("Text1");
        const auto* ok = form.findChild<QPushButton*>("Command1");
        ASSERT_NE(label, nullptr);
        // The whole caption fits its label, colon included, and the text box starts after it.
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width()) << caption;
        EXPECT_LE(metrics.height(), label->contentsRect().height()) << caption;
        EXPECT_GE(text->geometry().left(), label->geometry().right()) << caption;
        EXPECT_GE(ok->geometry().left(), text->geometry().right()) << caption;
        EXPECT_LE(label->geometry().bottom(), form.height()) << caption;
    }
    orvelt::platform::SetScreenMetrics(nullptr);
}

// The caption of the text table in each language: the form's texts fit, nothing covers anything,
// and the strip lies in the screen's work area (a 1280 x 1024 screen whose top 27 and left 64
// pixels are the window system's bars), as wide as it.
TEST(PyrinpLayout, FitsItsTextsAndTheWorkAreaInEveryLanguage) {
    k::testing::App();
    orvelt::testing_support::InEveryLanguage("pyrinp-languages", [](const std::string& where) {
        auto metrics = std::make_unique<orvelt::platform::FixedScreenMetrics>();
        metrics->screenWidthTwips = 1280 * 15;
        metrics->screenHeightTwips = 1024 * 15;
        metrics->workArea = {64 * 15, 27 * 15, (1280 - 64) * 15, (1024 - 27) * 15};
        orvelt::platform::SetScreenMetrics(std::move(metrics));
        k::PyramidCodeForm form(orvelt::Translate("Codice della Block Pyramid:"));
        form.show();
        orvelt::testing_support::ExpectFormLaidOut(form, where);
        EXPECT_EQ(QRect(form.pos(), form.size()), QRect(64, 27, 1280 - 64, form.height())) << where;
        orvelt::platform::SetScreenMetrics(nullptr);
    });
}
