// The report window Form1: a full-screen list without a title bar that shows a report rendered by
// the preview renderer. Above the list a strip gives the window's title (the report's file), how to
// leave it (Esc or a double click on the list) and a button that closes it; Esc or a double click
// on the list closes it too.
#pragma once

#include <QWidget>

#include <string>
#include <string_view>

class QLabel;
class QListWidget;
class QPushButton;

namespace orvelt::reports {

class Form1 : public QWidget {
public:
    explicit Form1(QWidget* parent = nullptr);

    QListWidget* List1() const { return list1_; }
    // Names the report shown (its file's name) in the window's title and its strip.
    void SetReportName(const std::string& fileName);
    // Width of a text in the list's font, in points.
    double TextWidthPoints(std::string_view text) const;
    // The window's width in points.
    double WidthPoints() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOut();
    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* close_ = nullptr;
    QListWidget* list1_ = nullptr;
};

} // namespace orvelt::reports
