#include "reports/report_window.h"

#include "platform/encoding.h"
#include "platform/screen.h"
#include "texts/translate.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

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

    // The strip above the list: title, how to leave, and the close button.
    title_ = new QLabel(this);
    title_->setObjectName("Title");
    QFont titleFont = face;
    titleFont.setPointSizeF(10);
    title_->setFont(titleFont);
    hint_ = new QLabel(platform::ToQString(Translate("Esc o doppio clic sull'elenco: chiude l'anteprima.")), this);
    hint_->setObjectName("Hint");
    hint_->setFont(face);
    close_ = new QPushButton(platform::ToQString(Translate("Chiudi")), this);
    close_->setObjectName("Close");
    close_->setFont(face);
    close_->setFocusPolicy(Qt::NoFocus); // the keys stay with the list, where Esc closes
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    SetReportName({});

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
    LayOut();
    list1_->setFocus();
}

void Form1::SetReportName(const std::string& fileName) {
    const QString title = platform::ToQString(Translate("Anteprima")) +
                          (fileName.empty() ? QString() : " - " + platform::FileNameToQString(fileName));
    setWindowTitle(title);
    title_->setText(title);
    LayOut();
}

void Form1::LayOut() {
    if (list1_ == nullptr)
        return;
    // The strip: the title at the left, the close button at the right, the hint before it.
    const int margin = 6;
    const int buttonWidth = close_->fontMetrics().horizontalAdvance(close_->text()) + 32;
    const int strip = std::max({close_->sizeHint().height(), title_->sizeHint().height(), hint_->sizeHint().height()}) +
                      2 * margin;
    const int listWidth = std::max(0, width() - platform::TwipsToPixelsX(kListGapTwips));
    close_->setGeometry(std::max(margin, listWidth - margin - buttonWidth), margin, buttonWidth, strip - 2 * margin);
    const int hintWidth = hint_->sizeHint().width();
    hint_->setGeometry(std::max(margin, close_->x() - 2 * margin - hintWidth), margin, hintWidth, strip - 2 * margin);
    title_->setGeometry(margin, margin, std::max(0, hint_->x() - 3 * margin), strip - 2 * margin);
    list1_->setGeometry(0, strip, listWidth, std::max(0, height() - strip));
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
    LayOut();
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
