#include "reports/report_window.h"

#include "platform/encoding.h"
#include "platform/screen.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QResizeEvent>

namespace orvelt::reports {

namespace {

// Twips of the list's gap on the right (one twelfth of an inch).
constexpr double kListGapTwips = 120;

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("Form1");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The window's font: the default sans-serif face, 8.25 points, bold.
    QFont face = font();
    face.setStyleHint(QFont::SansSerif);
    face.setPointSizeF(8.25);
    face.setBold(true);
    setFont(face);

    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setFont(face);
    list1_->installEventFilter(this);
    list1_->viewport()->installEventFilter(this);

    // The screen's work area (the screen less the window system's bars), so that the foot of the
    // list is on the screen.
    const platform::ScreenMetrics& screen = platform::Screen();
    platform::TwipsRect area = screen.WorkAreaTwips();
    if (area.width <= 0 || area.height <= 0)
        area = {0, 0, screen.ScreenWidthTwips(), screen.ScreenHeightTwips()};
    setGeometry(platform::TwipsToPixelsX(area.left), platform::TwipsToPixelsY(area.top),
                platform::TwipsToPixelsX(area.width), platform::TwipsToPixelsY(area.height));
    list1_->setGeometry(0, 0, std::max(0, width() - platform::TwipsToPixelsX(kListGapTwips)), height());
}

double Form1::TextWidthPoints(std::string_view text) const {
    const QFontMetricsF metrics(list1_->font(), list1_);
    return platform::PixelsToTwipsX(metrics.horizontalAdvance(platform::ToQString(text))) / 20.0;
}

double Form1::WidthPoints() const {
    return platform::PixelsToTwipsX(width()) / 20.0;
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    list1_->setGeometry(0, 0, std::max(0, width() - platform::TwipsToPixelsX(kListGapTwips)), height());
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list1_ || watched == list1_->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            close();
            return true;
        }
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvelt::reports
