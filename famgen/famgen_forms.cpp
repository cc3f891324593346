#include "famgen/famgen_forms.h"

#include "base/numbers.h"
#include "platform/encoding.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "texts/translate.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace orvelt::famgen {

namespace {

constexpr double kHalfWidth = 25.0 / 18.0;
constexpr double kHalfHeight = 1.02;

int X(int twips) {
    return platform::TwipsToPixelsX(twips);
}
int Y(int twips) {
    return platform::TwipsToPixelsY(twips);
}

QFont FormFont(const QWidget& widget) {
    QFont font = widget.font();
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

// The forms have no control box: Escape does not close them, one of their buttons answers.
class FixedDialog : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

// A small dialog with a fixed border, no control box, bold 8.25 point font.
std::unique_ptr<QDialog> MakeDialog(const char* name, int widthTwips, int heightTwips, bool titled) {
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint;
    if (titled)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    std::unique_ptr<QDialog> dialog = std::make_unique<FixedDialog>(nullptr, flags);
    dialog->setObjectName(name);
    dialog->setFont(FormFont(*dialog));
    dialog->setFixedSize(X(widthTwips), Y(heightTwips));
    return dialog;
}

// Places a form 20 pixels below the top edge and 20 pixels left of the right edge of the screen.
void PlaceTopRight(QDialog& dialog) {
    const int screenWidth = platform::TwipsToPixelsX(platform::Screen().ScreenWidthTwips());
    dialog.move(screenWidth - 20 - dialog.frameGeometry().width(), 20);
}

QString Text(std::string_view italian) {
    return platform::ToQString(Translate(italian));
}

// The next scripted line that is one of the answers `known` accepts (lower-cased), logged.
std::optional<std::string> ScriptedFormAnswer(const char* form,
                                              const std::function<bool(const std::string&)>& known) {
    if (!platform::ScriptedMode())
        return std::nullopt;
    for (;;) {
        auto answer = platform::ScriptedAnswer(std::string("form:") + form, form, "");
        const std::string line = ToLowerAscii(TrimBlanks(*answer));
        if (known(line))
            return line;
    }
}

} // namespace

QColor PaletteColour(int entry) {
    static const int rgb[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                   {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                   {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                   {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    const auto& c = rgb[std::clamp(entry, 0, 15)];
    return QColor(c[0], c[1], c[2]);
}

int NumberColourEntry(int c) {
    return 1 + (c % 15);
}

// ---- workform ----

WorkForm::WorkForm() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("workform");
    setFont(FormFont(*this));
    setAutoFillBackground(false);
}

void WorkForm::SetUp() {
    QSize size(1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = screen->geometry().size();
    buffer_ = QImage(size, QImage::Format_RGB32);
    Clear();
    showMaximized();
    PumpMessages();
}

void WorkForm::Clear() {
    buffer_.fill(Qt::black);
    update();
}

QPointF WorkForm::ToPixels(double x, double y) const {
    return {(x + kHalfWidth) / (2 * kHalfWidth) * buffer_.width(),
            (kHalfHeight - y) / (2 * kHalfHeight) * buffer_.height()};
}

void WorkForm::Line(double x1, double y1, double x2, double y2, int entry) {
    QPainter painter(&buffer_);
    painter.setPen(QPen(PaletteColour(entry), 1));
    painter.drawLine(ToPixels(x1, y1), ToPixels(x2, y2));
    update();
}

void WorkForm::Circle(double x, double y, double r, int outlineEntry, int fillEntry) {
    QPainter painter(&buffer_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(PaletteColour(outlineEntry), 1));
    painter.setBrush(fillEntry < 0 ? QBrush(Qt::NoBrush) : QBrush(PaletteColour(fillEntry)));
    const double radius = r / (2 * kHalfWidth) * buffer_.width();
    painter.drawEllipse(ToPixels(x, y), radius, radius);
    update();
}

void WorkForm::PoleMark(const Pole& pole, double r, int outlineEntry, int fillEntry) {
    const ProjectedPoint p = Project(pole);
    Circle(p.x, p.y, r, outlineEntry, fillEntry);
}

void WorkForm::ProjectionCircle() {
    double cx = 1, cy = 0;
    for (double t = 0; t <= 2 * std::numbers::pi + std::numbers::pi / 200; t += std::numbers::pi / 100) {
        Line(cx, cy, std::cos(t), std::sin(t), 15);
        cx = std::cos(t);
        cy = std::sin(t);
    }
}

void WorkForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), buffer_);
}

// ---- seldistanza ----

Linkage AskLinkage() {
    if (auto answer = ScriptedFormAnswer(
            "seldistanza", [](const std::string& line) { return line == "1" || line == "2" || line == "3"; }))
        return static_cast<Linkage>((*answer)[0] - '0');
    auto dialog = MakeDialog("seldistanza", 2205, 1800, true);
    dialog->setWindowTitle(Text("DISTANZA"));
    const char* captions[] = {"Vicino prossimo", "Vicino lontano", "Media di gruppo"};
    QRadioButton* options[3];
    for (int i = 0; i < 3; ++i) {
        options[i] = new QRadioButton(Text(captions[i]), dialog.get());
        options[i]->setGeometry(X(120), Y(120 + 360 * i), X(2055), Y(255));
    }
    options[2]->setChecked(true);
    auto* confirm = new QPushButton(Text("&Conferma"), dialog.get());
    confirm->setGeometry(X(360), Y(1320), X(1095), Y(375));
    confirm->setDefault(true);
    QObject::connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    dialog->exec();
    for (int i = 0; i < 3; ++i)
        if (options[i]->isChecked())
            return static_cast<Linkage>(i + 1);
    return Linkage::Average;
}

// ---- frecce ----

Arrow AskArrow() {
    if (auto answer = ScriptedFormAnswer("frecce", [](const std::string& line) {
            return line == "reduce" || line == "riduci" || line == "increase" || line == "aumenta" ||
                   line == "ok";
        })) {
        if (*answer == "reduce" || *answer == "riduci")
            return Arrow::Reduce;
        if (*answer == "increase" || *answer == "aumenta")
            return Arrow::Increase;
        return Arrow::Ok;
    }
    auto dialog = MakeDialog("frecce", 2265, 990, false);
    Arrow choice = Arrow::Ok;
    const struct {
        Qt::ArrowType type;
        int left;
        Arrow arrow;
    } buttons[] = {{Qt::LeftArrow, 120, Arrow::Reduce},
                   {Qt::DownArrow, 840, Arrow::Ok},
                   {Qt::RightArrow, 1680, Arrow::Increase}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(dialog.get());
        button->setArrowType(b.type);
        button->setAutoRaise(true);
        button->setIconSize(QSize(32, 32));
        button->setGeometry(X(b.left), Y(120), X(495), Y(495));
        const Arrow arrow = b.arrow;
        QObject::connect(button, &QToolButton::clicked, dialog.get(), [&choice, arrow, d = dialog.get()] {
            choice = arrow;
            d->accept();
        });
    }
    auto* label = new QLabel(Text("riduci      OK    aumenta"), dialog.get());
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(X(0), Y(720), X(2295), Y(255));
    PlaceTopRight(*dialog);
    dialog->exec();
    return choice;
}

// ---- okoesc ----

bool AskConfirm() {
    if (auto answer = ScriptedFormAnswer(
            "okoesc", [](const std::string& line) { return line == "conferma" || line == "ritorna"; }))
        return *answer == "conferma";
    auto dialog = MakeDialog("okoesc", 2400, 480, false);
    bool confirmed = true;
    auto* confirm = new QPushButton(Text("&Conferma"), dialog.get());
    confirm->setGeometry(X(0), Y(0), X(1215), Y(495));
    auto* back = new QPushButton(Text("&Ritorna"), dialog.get());
    back->setGeometry(X(1200), Y(0), X(1215), Y(495));
    QObject::connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    QObject::connect(back, &QPushButton::clicked, dialog.get(), [&confirmed, d = dialog.get()] {
        confirmed = false;
        d->accept();
    });
    PlaceTopRight(*dialog);
    dialog->exec();
    return confirmed;
}

// ---- curlevel, NumeriCluster ----

LabelForm::LabelForm(const char* name, int labelCount) {
    const bool numbers = labelCount == 2;
    dialog_ = MakeDialog(name, numbers ? 1995 : 1560, numbers ? 840 : 465, false);
    dialog_->move(X(numbers ? 330 : 150), Y(numbers ? 255 : 480));
    for (int i = 0; i < labelCount && i < 2; ++i) {
        labels_[i] = new QLabel(dialog_.get());
        labels_[i]->setGeometry(X(120), Y(120 + 360 * i), X(numbers ? 1815 : 1575), Y(255));
    }
}

LabelForm::~LabelForm() = default;

void LabelForm::SetLabel(int index, const std::string& text) {
    if (index >= 0 && index < 2 && labels_[index]) {
        labels_[index]->setText(platform::ToQString(text));
        labels_[index]->repaint();
    }
}

void LabelForm::Show() {
    dialog_->show();
    dialog_->repaint();
}

void PumpMessages() {
    QApplication::processEvents();
}

} // namespace orvelt::famgen
