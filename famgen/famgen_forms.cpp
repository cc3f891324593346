#include "famgen/famgen_forms.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/help.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "texts/language.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iterator>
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

// The screen's work area (the screen less the window system's bars), in pixels: the forms' places
// are measured from its edges.
QRect WorkArea() {
    const platform::ScreenMetrics& screen = platform::Screen();
    platform::TwipsRect area = screen.WorkAreaTwips();
    if (area.width <= 0 || area.height <= 0)
        area = {0, 0, screen.ScreenWidthTwips(), screen.ScreenHeightTwips()};
    return {X(area.left), Y(area.top), X(area.width), Y(area.height)};
}

QFont FormFont(const QWidget& widget) {
    QFont font = widget.font();
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

// The panels curlevel and NumeriCluster only show numbers: Esc does not hide them.
class Panel : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

// A small dialog with a fixed border and bold 8.25 point font. A titled one has a close box; Esc,
// Alt+F4 and the close box reject a question, which leaves famgen. F1 opens the help.
std::unique_ptr<QDialog> MakeDialog(const char* name, int widthTwips, int heightTwips, bool titled,
                                    bool panel = false) {
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint;
    if (titled)
        flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    else
        flags |= Qt::FramelessWindowHint;
    std::unique_ptr<QDialog> dialog =
        panel ? std::make_unique<Panel>(nullptr, flags) : std::make_unique<QDialog>(nullptr, flags);
    dialog->setObjectName(name);
    platform::F1OpensHelpSection(*dialog, FamiliesHelpFile(), [] { return std::string(kFamiliesHelpAnchor); });
    // The focus frame shows from the start, not only after the first Tab: the user sees what a key
    // will press.
    dialog->setAttribute(Qt::WA_KeyboardFocusChange);
    dialog->setFont(FormFont(*dialog));
    dialog->setFixedSize(X(widthTwips), Y(heightTwips));
    return dialog;
}

// Places a form 20 pixels below the top edge and 20 pixels left of the right edge of the work area.
void PlaceTopRight(QDialog& dialog) {
    const QRect area = WorkArea();
    dialog.move(area.right() + 1 - 20 - dialog.frameGeometry().width(), area.top() + 20);
}

QString Text(std::string_view italian) {
    return platform::ToQString(Translate(italian));
}

// Width of a caption as `widget` draws it (an access-key "&" takes no room).
int CaptionWidth(const QWidget& widget, QString caption) {
    caption.remove(QRegularExpression("&(?!&)"));
    return widget.fontMetrics().horizontalAdvance(caption);
}

// The width a window needs for its title on the window system's title bar: the title in a title
// font (larger than the form's), with room for the system's icon, buttons and margins.
int TitleWidth(const QWidget& window) {
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    QFont title = window.font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    return QFontMetrics(title).horizontalAdvance(window.windowTitle()) + 4 * bar;
}

// A push button wide enough for its caption, never narrower than designed.
int ButtonWidth(const QPushButton& button, int designed) {
    return std::max(designed, CaptionWidth(button, button.text()) + 16);
}

// The next scripted line that is one of the answers `known` accepts, or "<cancel>" (Esc, the
// close box), lower-cased, logged. "F1" asks for the help and the form takes the next line.
std::optional<std::string> ScriptedFormAnswer(const char* form,
                                              const std::function<bool(const std::string&)>& known) {
    if (!platform::ScriptedMode())
        return std::nullopt;
    for (;;) {
        auto answer = platform::ScriptedAnswer(std::string("form:") + form, form, "");
        const std::string line = ToLowerAscii(TrimBlanks(*answer));
        if (line == "f1")
            ShowFamiliesHelp();
        else if (known(line) || line == "<cancel>")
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

std::string FamiliesHelpFile() {
    return ProgramHelpFile();
}

void ShowFamiliesHelp() {
    platform::ShowHelpSection(FamiliesHelpFile(), kFamiliesHelpAnchor);
}

// ---- workform ----

WorkForm::WorkForm() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("workform");
    setFont(FormFont(*this));
    setAutoFillBackground(false);
}

void WorkForm::SetUp() {
    const platform::ScreenMetrics& metrics = platform::Screen();
    Render(QSize(std::max(1, platform::TwipsToPixelsX(metrics.ScreenWidthTwips())),
                 std::max(1, platform::TwipsToPixelsY(metrics.ScreenHeightTwips()))));
    Clear();
    showMaximized();
    PumpMessages();
}

void WorkForm::Clear() {
    shapes_.clear();
    buffer_.fill(Qt::black);
    update();
}

double WorkForm::PixelsPerUnit() const {
    // The drawing area fits the window along its tighter side and is centred along the other.
    return std::min(buffer_.width() / (2 * kHalfWidth), buffer_.height() / (2 * kHalfHeight));
}

QPointF WorkForm::ToPixels(double x, double y) const {
    const double scale = PixelsPerUnit();
    return {buffer_.width() / 2.0 + x * scale, buffer_.height() / 2.0 - y * scale};
}

void WorkForm::Render(const QSize& size) {
    buffer_ = QImage(size, QImage::Format_RGB32);
    buffer_.fill(Qt::black);
    for (const Shape& shape : shapes_)
        Paint(shape);
    update();
}

void WorkForm::Paint(const Shape& shape) {
    QPainter painter(&buffer_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(PaletteColour(shape.outline), 1));
    if (!shape.circle) {
        painter.drawLine(ToPixels(shape.x1, shape.y1), ToPixels(shape.x2, shape.y2));
        return;
    }
    painter.setBrush(shape.fill < 0 ? QBrush(Qt::NoBrush) : QBrush(PaletteColour(shape.fill)));
    const double radius = shape.x2 * PixelsPerUnit();
    painter.drawEllipse(ToPixels(shape.x1, shape.y1), radius, radius);
}

void WorkForm::Line(double x1, double y1, double x2, double y2, int entry) {
    shapes_.push_back({false, x1, y1, x2, y2, entry, -1});
    Paint(shapes_.back());
    update();
}

void WorkForm::Circle(double x, double y, double r, int outlineEntry, int fillEntry) {
    shapes_.push_back({true, x, y, r, 0.0, outlineEntry, fillEntry});
    Paint(shapes_.back());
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
    painter.drawImage(0, 0, buffer_);
}

void WorkForm::resizeEvent(QResizeEvent*) {
    if (size() != buffer_.size() && !size().isEmpty())
        Render(size());
}

void WorkForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        left_ = true;
    else if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier)
        ShowFamiliesHelp();
    else
        QWidget::keyPressEvent(event);
}

// The screen stays until the program ends; closing it tells the analysis to leave.
void WorkForm::closeEvent(QCloseEvent* event) {
    left_ = true;
    event->ignore();
}

// ---- seldistanza ----

namespace {

// An arrow key on one of seldistanza's options checks the option it moves to (up and left the one
// before, down and right the one after, round the group), so the option that shows the focus is
// always the one checked and the one the confirm button takes.
class ArrowsCheckOptions : public QObject {
public:
    ArrowsCheckOptions(QRadioButton* owner, QRadioButton* const (&options)[3])
        : QObject(owner), options_{options[0], options[1], options[2]} {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        if (key == Qt::Key_Up || key == Qt::Key_Left)
            step = -1;
        else if (key == Qt::Key_Down || key == Qt::Key_Right)
            step = 1;
        const auto at = std::find(std::begin(options_), std::end(options_), watched);
        if (step == 0 || at == std::end(options_))
            return false;
        QRadioButton* next = options_[(at - std::begin(options_) + 3 + step) % 3];
        next->setChecked(true);
        next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QRadioButton* options_[3];
};

// A control framed in the highlight colour while it has the focus: the focus shows from the start,
// whatever the style draws for it and however the focus came to it.
template <class Control>
class FocusFramed : public Control {
public:
    using Control::Control;

protected:
    void paintEvent(QPaintEvent* event) override {
        Control::paintEvent(event);
        if (!this->hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(this->palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(this->rect().adjusted(1, 1, -1, -1));
    }
    void focusInEvent(QFocusEvent* event) override {
        Control::focusInEvent(event);
        this->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        Control::focusOutEvent(event);
        this->update();
    }
};

using FramedOption = FocusFramed<QRadioButton>;

} // namespace

std::optional<Linkage> AskLinkage() {
    if (auto answer = ScriptedFormAnswer(
            "seldistanza", [](const std::string& line) { return line == "1" || line == "2" || line == "3"; })) {
        if (*answer == "<cancel>")
            return std::nullopt;
        return static_cast<Linkage>((*answer)[0] - '0');
    }
    auto dialog = MakeDialog("seldistanza", 2205, 1800, true);
    dialog->setWindowTitle(Text("DISTANZA"));
    const char* captions[] = {"Vicino prossimo", "Vicino lontano", "Media di gruppo"};
    QRadioButton* options[3];
    // The options and the button as designed, widened to their translated captions.
    const QStyle* style = dialog->style();
    int optionWidth = X(2055);
    for (int i = 0; i < 3; ++i) {
        options[i] = new FramedOption(Text(captions[i]), dialog.get());
        optionWidth = std::max(optionWidth, CaptionWidth(*options[i], options[i]->text()) +
                                                style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                                                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 4);
    }
    for (int i = 0; i < 3; ++i) {
        options[i]->setGeometry(X(120), Y(120 + 360 * i), optionWidth, Y(255));
        options[i]->installEventFilter(new ArrowsCheckOptions(options[i], options));
    }
    options[2]->setChecked(true);
    options[2]->setFocus(); // the arrow keys start from the option that is checked
    auto* confirm = new QPushButton(Text("&Conferma"), dialog.get());
    confirm->setGeometry(X(360), Y(1320), ButtonWidth(*confirm, X(1095)), Y(375));
    confirm->setDefault(true);
    const int width = std::max({X(2205), X(120) + optionWidth + X(120), confirm->geometry().right() + 1 + X(360),
                                TitleWidth(*dialog)});
    dialog->setFixedSize(width, Y(1800));
    // At its designed place near the top-left corner, away from the drawing in the middle: the
    // help that F1 opens finds room beside it.
    dialog->move(WorkArea().topLeft() + QPoint(X(150), Y(465)));
    QObject::connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (options[i]->isChecked())
            return static_cast<Linkage>(i + 1);
    return Linkage::Average;
}

// ---- frecce ----

QPixmap ArrowPicture(Arrow arrow) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QApplication::palette().color(QPalette::ButtonText));
    // A left-pointing arrow filling the picture: head from x 2, shaft to x 29; turned for the others.
    painter.translate(16, 16);
    painter.rotate(arrow == Arrow::Reduce ? 0 : arrow == Arrow::Ok ? 270 : 180);
    const QPointF shape[] = {{-14, 0}, {-1, -13}, {-1, -5}, {13, -5}, {13, 5}, {-1, 5}, {-1, 13}};
    painter.drawPolygon(shape, 7);
    return picture;
}

namespace {

// frecce's picture button: Enter and Return press it as Space does; the arrow keys neither press
// it nor move the focus, so the button that shows the focus is the one a key presses. The button
// with the focus is framed, whatever the style draws for a flat button.
class ArrowButton : public FocusFramed<QToolButton> {
public:
    using FocusFramed::FocusFramed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat())
                click();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return;
        default:
            QToolButton::keyPressEvent(event);
        }
    }
};

} // namespace

Arrow AskArrow() {
    if (auto answer = ScriptedFormAnswer("frecce", [](const std::string& line) {
            return line == "reduce" || line == "riduci" || line == "increase" || line == "aumenta" ||
                   line == "ok";
        })) {
        if (*answer == "<cancel>")
            return Arrow::Leave;
        if (*answer == "reduce" || *answer == "riduci")
            return Arrow::Reduce;
        if (*answer == "increase" || *answer == "aumenta")
            return Arrow::Increase;
        return Arrow::Ok;
    }
    auto dialog = MakeDialog("frecce", 2265, 990, false);
    // The label under the arrows takes the form's width, widened to its translated text; the
    // arrows stay centred above it.
    auto* label = new QLabel(Text("riduci      OK    aumenta"), dialog.get());
    label->setAlignment(Qt::AlignCenter);
    const int width = std::max(X(2265), label->fontMetrics().horizontalAdvance(label->text()) + 8);
    const int shift = (width - X(2265)) / 2;
    label->setGeometry(0, Y(720), width, Y(255));
    dialog->setFixedSize(width, Y(990));
    Arrow choice = Arrow::Ok;
    const struct {
        const char* name;
        int left;
        Arrow arrow;
    } buttons[] = {
        {"reduce", 120, Arrow::Reduce}, {"ok", 840, Arrow::Ok}, {"increase", 1680, Arrow::Increase}};
    for (const auto& b : buttons) {
        auto* button = new ArrowButton(dialog.get());
        button->setObjectName(b.name);
        button->setAutoRaise(true);
        button->setIcon(QIcon(ArrowPicture(b.arrow)));
        button->setIconSize(QSize(32, 32));
        button->setGeometry(shift + X(b.left), Y(120), X(495), Y(495));
        const Arrow arrow = b.arrow;
        QObject::connect(button, &QToolButton::clicked, dialog.get(), [&choice, arrow, d = dialog.get()] {
            choice = arrow;
            d->accept();
        });
        // The form opens on OK: Enter keeps the count shown.
        if (b.arrow == Arrow::Ok)
            button->setFocus(Qt::OtherFocusReason);
    }
    PlaceTopRight(*dialog);
    if (dialog->exec() != QDialog::Accepted)
        return Arrow::Leave;
    return choice;
}

// ---- the input boxes ----

std::optional<std::string> AskNumberBox(const std::string& prompt, const std::string& title) {
    while (auto answer = platform::ScriptedAnswer("inputbox", title, prompt)) {
        if (EqualsIgnoreCase(TrimBlanks(*answer), "F1")) {
            ShowFamiliesHelp();
            continue;
        }
        if (EqualsIgnoreCase(TrimBlanks(*answer), "<cancel>"))
            return std::nullopt;
        return answer;
    }
    QInputDialog box;
    box.setObjectName("inputbox");
    platform::F1OpensHelpSection(box, FamiliesHelpFile(), [] { return std::string(kFamiliesHelpAnchor); });
    box.setWindowTitle(platform::ToQString(title));
    box.setLabelText(platform::ToQString(prompt));
    box.setTextValue(QString());
    box.adjustSize();
    // At the top-left corner; below the level and cluster-count panels when they are open there,
    // so that they never cover the box or its prompt.
    QPoint place = WorkArea().topLeft() + QPoint(X(20), Y(20));
    for (bool moved = true; moved;) { // each move only goes down: it ends below the last panel
        moved = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const QString name = window->objectName();
            if (!window->isVisible() || (name != "NumeriCluster" && name != "curlevel")) continue;
            if (window->frameGeometry().intersects(QRect(place, box.frameGeometry().size()))) {
                place.setY(window->frameGeometry().bottom() + 1 + Y(20));
                moved = true;
            }
        }
    }
    box.move(place);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return platform::FromQString(box.textValue());
}

// ---- okoesc ----

Confirmation AskConfirm() {
    if (auto answer = ScriptedFormAnswer(
            "okoesc", [](const std::string& line) { return line == "conferma" || line == "ritorna"; }))
        return *answer == "conferma" ? Confirmation::Confirm
                                     : *answer == "ritorna" ? Confirmation::Back : Confirmation::Leave;
    auto dialog = MakeDialog("okoesc", 2400, 480, false);
    bool confirmed = true;
    // Side by side, each as wide as designed or as its translated caption needs.
    auto* confirm = new QPushButton(Text("&Conferma"), dialog.get());
    confirm->setGeometry(0, 0, ButtonWidth(*confirm, X(1200)), Y(495));
    auto* back = new QPushButton(Text("&Ritorna"), dialog.get());
    back->setGeometry(confirm->width(), 0, ButtonWidth(*back, X(1200)), Y(495));
    dialog->setFixedSize(std::max(X(2400), back->geometry().right() + 1), Y(495));
    QObject::connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    confirm->setFocus(Qt::OtherFocusReason); // the form opens on "&Conferma"
    QObject::connect(back, &QPushButton::clicked, dialog.get(), [&confirmed, d = dialog.get()] {
        confirmed = false;
        d->accept();
    });
    PlaceTopRight(*dialog);
    if (dialog->exec() != QDialog::Accepted)
        return Confirmation::Leave;
    return confirmed ? Confirmation::Confirm : Confirmation::Back;
}

// ---- curlevel, NumeriCluster ----

LabelForm::LabelForm(const char* name, int labelCount) {
    const bool numbers = labelCount == 2;
    dialog_ = MakeDialog(name, numbers ? 1995 : 1695, numbers ? 840 : 465, false, true);
    dialog_->move(WorkArea().topLeft() + QPoint(X(numbers ? 330 : 150), Y(numbers ? 255 : 480)));
    for (int i = 0; i < labelCount && i < 2; ++i) {
        labels_[i] = new QLabel(dialog_.get());
        labels_[i]->setGeometry(X(120), Y(120 + 360 * i), X(numbers ? 1815 : 1575), Y(255));
    }
}

LabelForm::~LabelForm() = default;

void LabelForm::SetLabel(int index, const std::string& text) {
    if (index >= 0 && index < 2 && labels_[index]) {
        QLabel* label = labels_[index];
        label->setText(platform::ToQString(text));
        // A translated text longer than designed widens its label and the form with it.
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 4;
        if (needed > label->width()) {
            label->resize(needed, label->height());
            const int width = label->geometry().right() + 1 + X(120);
            if (width > dialog_->width()) dialog_->setFixedSize(width, dialog_->height());
        }
        label->repaint();
    }
}

QRect LabelForm::Area() const {
    return dialog_->isVisible() ? dialog_->frameGeometry() : QRect();
}

QWidget* LabelForm::Form() const {
    return dialog_.get();
}

void LabelForm::Show() {
    dialog_->show();
    dialog_->repaint();
}

void PumpMessages() {
    QApplication::processEvents();
}

} // namespace orvelt::famgen
