// The code dialog pyrinp on the offscreen platform: its controls, Enter as OK, no way out but OK.
#include "kinematics/pyrinp.h"

#include "kinematics/tests/qt_app.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    EXPECT_EQ(text_->geometry().left(), 288); // 4320 twips
}

TEST_F(PyrinpForm, OkTakesTheCodeAsTyped) {
    text_->setText(" 0101 ");
    ok_->click();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->TypedCode(), " 0101 ");
}

TEST_F(PyrinpForm, EnterIsOkAndEscapeDoesNothing) {
    text_->setText("0121");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(text_, &escape);
    EXPECT_TRUE(form_->isVisible());
    form_->close();
    EXPECT_TRUE(form_->isVisible());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(text_, &enter);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_EQ(form_->TypedCode(), "0121");
}
