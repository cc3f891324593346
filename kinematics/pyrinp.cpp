#include "kinematics/pyrinp.h"

#include "platform/encoding.h"
#include "platform/help.h"
#include "platform/screen.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace orvelt::kinematics {

PyramidCodeForm::PyramidCodeForm(const std::string& labelText, const platform::HelpSection& help)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("pyrinp");
    if (!help.file.empty())
        platform::F1OpensHelpSection(*this, help.file, [anchor = help.anchor] { return anchor; });
    QFont labelFont = font();
    labelFont.setBold(true);
    labelFont.setPointSizeF(13.5);
    QFont textFont = labelFont;
    textFont.setPointSizeF(12);
    const auto x = [](int twips) { return platform::TwipsToPixelsX(twips); };
    const auto y = [](int twips) { return platform::TwipsToPixelsY(twips); };

    auto* label = new QLabel(platform::ToQString(labelText), this);
    label->setObjectName("Label1");
    label->setFont(labelFont);
    // The label is kept whole: a caption wider than its designed box (the font, the language)
    // widens it and moves the text box and the button right by as much.
    const int labelWidth = std::max(x(4095), label->sizeHint().width());
    const int shift = labelWidth - x(4095);
    label->setGeometry(x(120), y(0), labelWidth, std::max(y(375), label->sizeHint().height()));

    text_ = new QLineEdit(this);
    text_->setObjectName("Text1");
    text_->setFont(textFont);
    text_->setGeometry(x(4320) + shift, y(0), x(1815), y(420));

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Command1");
    ok->setFont(labelFont);
    ok->setGeometry(x(6240) + shift, y(0), x(1215), y(375));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });

    // At the top-left corner of the screen's work area (the screen less the window system's bars),
    // as wide as the work area.
    const platform::ScreenMetrics& screen = platform::Screen();
    platform::TwipsRect area = screen.WorkAreaTwips();
    if (area.width <= 0 || area.height <= 0)
        area = {0, 0, screen.ScreenWidthTwips(), screen.ScreenHeightTwips()};
    setFixedSize(std::max(x(area.width), ok->geometry().right() + 1),
                 std::max({y(435), label->geometry().bottom() + 1, text_->geometry().bottom() + 1}));
    move(x(area.left), y(area.top));
    text_->setFocus();
}

std::string PyramidCodeForm::TypedCode() const {
    return platform::FromQString(text_->text());
}

} // namespace orvelt::kinematics
