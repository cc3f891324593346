// Checks of a laid-out form as a person sees it: every text fits in its own widget (measured with
// the widget's own font), every widget lies inside its parent, and no widget covers a sibling.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace orvelt::testing_support {

// The text as shown: an access-key "&" is not drawn, "&&" shows one "&".
inline QString ShownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// Width of the widest line of `text` in `widget`'s font.
inline int TextWidth(const QWidget& widget, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, widget.fontMetrics().horizontalAdvance(line));
    return widest;
}

// Room a widget leaves for its text, or -1 when it shows none of its own.
inline int TextRoom(const QWidget& widget, QString& text) {
    const QStyle* style = widget.style();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) return -1;
        text = label->buddy() ? ShownText(label->text()) : label->text();
        return label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&widget)) {
        text = ShownText(radio->text());
        return radio->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) -
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(&widget)) {
        text = ShownText(check->text());
        return check->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) -
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&widget)) {
        if (push->text().isEmpty()) return -1;
        text = ShownText(push->text());
        return push->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push) - 4;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        if (group->title().isEmpty()) return -1;
        text = ShownText(group->title());
        return group->width() - 16;
    }
    return -1;
}

// The access keys of a window's buttons are distinct, so that a key presses the button it names.
inline void ExpectDistinctButtonKeys(const QWidget& window, const std::string& where) {
    std::map<QString, QString> seen;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window)) continue;
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (key.isEmpty()) continue;
        const auto [it, fresh] = seen.emplace(key.toString(), button->text());
        EXPECT_TRUE(fresh) << where << ": " << button->text().toStdString() << " and " << it->second.toStdString()
                           << " share " << key.toString().toStdString();
    }
}

// Checks every visible widget inside `form` (recursively), naming `where` in each failure; on a
// window also the access keys of its buttons.
inline void ExpectFormLaidOut(const QWidget& form, const std::string& where) {
    if (form.isWindow()) ExpectDistinctButtonKeys(form, where);
    const QList<QWidget*> children = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QList<QWidget*> shown;
    for (QWidget* child : children)
        if (!child->isWindow() && child->isVisibleTo(&form)) shown << child;
    for (QWidget* child : shown) {
        const std::string name = where + " / " + child->objectName().toStdString() + " (" +
                                 child->metaObject()->className() + ")";
        QString text;
        const int room = TextRoom(*child, text);
        if (room >= 0) {
            EXPECT_LE(TextWidth(*child, text), room) << name << ": \"" << text.toStdString() << "\" is cut";
        }
        EXPECT_TRUE(form.rect().contains(child->geometry()))
            << name << " reaches outside its form: " << child->geometry().x() << "," << child->geometry().y()
            << " " << child->width() << "x" << child->height() << " in " << form.width() << "x" << form.height();
        for (QWidget* other : shown) {
            if (other != child && child < other) {
                EXPECT_FALSE(child->geometry().intersects(other->geometry()))
                    << name << " and " << other->objectName().toStdString() << " ("
                    << other->metaObject()->className() << ") cover each other";
            }
        }
        // Into containers only: the inner parts of lists, boxes and buttons are Qt's own.
        const QString kind = child->metaObject()->className();
        if (qobject_cast<QGroupBox*>(child) || kind == "QWidget" || kind == "QFrame") ExpectFormLaidOut(*child, name);
    }
}

// A window's title fits on its title bar: the title in a bold font a fifth larger than the
// window's, with room for the window system's icon, buttons and margins (three title-bar heights).
inline void ExpectTitleFits(const QWidget& window, const std::string& where) {
    if (window.windowTitle().isEmpty()) return;
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    QFont title = window.font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    EXPECT_LE(QFontMetrics(title).horizontalAdvance(window.windowTitle()) + 3 * bar, window.width())
        << where << ": title \"" << window.windowTitle().toStdString() << "\" is cut";
}

} // namespace orvelt::testing_support
