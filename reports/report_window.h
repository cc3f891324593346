// The report window Form1: a full-screen list without a title bar that shows a report rendered by
// the preview renderer. Esc or a double click on the list closes it.
#pragma once

#include <QWidget>

#include <string_view>

class QListWidget;

namespace orvelt::reports {

class Form1 : public QWidget {
public:
    explicit Form1(QWidget* parent = nullptr);

    QListWidget* List1() const { return list1_; }
    // Width of a text in the list's font, in points.
    double TextWidthPoints(std::string_view text) const;
    // The window's width in points.
    double WidthPoints() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list1_ = nullptr;
};

} // namespace orvelt::reports
