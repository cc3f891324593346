/*
 * Shows a wire frame in a window with a button bar laid out in twips above two stacked pictures
 * that act as a double buffer. Each button with a command number goes through GiveCommand to
 * ApplyCommand on the shared ViewerState, whose outcome decides whether to leave, rescale or keep
 * turning. DrawFrame advances SpinAngle, paints FrameLines into the hidden picture and raises it.
 * SetUpViewer must run before any frame is drawn, because it sizes the window, places the pictures
 * and computes scale_. Stampa draws the page through PlotterDrawer on the plot host's plotter, and
 * script lines are turned into button clicks.
 */
#include "solidview/viewer_window.h"

#include "base/numbers.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace orvelt::solidview {

namespace {

// Button bar (twips): buttons 375 high, the tilt box 420 high.
constexpr int kButtonHeightTwips = 375;
// The tilt box is taller than the buttons, so barHeight_ ends at its height and the pictures start
// below it.
constexpr int kTextBoxHeightTwips = 420;

// The draw calls of the printed page, on the program's plotter.
class PlotterDrawer : public PageDrawer {
public:
    // Holds a reference only; PrintBlockView uses it as a local for the length of one call.
    explicit PlotterDrawer(plot::Plotter& plotter) : plotter_(plotter) {}
    void PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode) override {
        plotter_.PlotOpen(xmin, ymin, xmax, ymax, mode);
    }
    void Plot(double x, double y, int ipen) override { plotter_.Plot(x, y, ipen); }
    void Symbol(double x, double y, double height, std::string_view text, double angle, int nchar) override {
        plotter_.Symbol(x, y, height, text, angle, nchar);
    }
    void NewPen(int n) override { plotter_.NewPen(n); }

private:
    plot::Plotter& plotter_;
};

// The first word of a script line in lower case, and the rest after one blank.
void SplitScriptLine(const std::string& line, std::string& word, std::string& rest) {
    const std::string_view text = TrimLeftBlanks(line);
    const std::size_t blank = text.find(' ');
    // For "  Angolo 45" this gives word "angolo" and rest "45". With no blank, find returns npos,
    // so the word is the whole text and rest is empty.
    word = ToLowerAscii(TrimRightBlanks(text.substr(0, blank)));
    // Only one blank is skipped, so "Angolo  45" gives rest " 45".
    rest = blank == std::string_view::npos ? std::string() : std::string(text.substr(blank + 1));
}

} // namespace

std::string InputFailureText(const Status& status) {
    return StatusMessage(status);
}

// ---- BlockPicture ---------------------------------------------------------------------------

BlockPicture::BlockPicture(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BlockPicture::SetImage(const QImage& image) {
    image_ = image;
    // Schedules a repaint; the image is shown at the next paint event, not here.
    update();
}

void BlockPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill covers any part of the widget that the image does not reach.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawImage(0, 0, image_);
}

// ---- ViewerWindow ---------------------------------------------------------------------------

ViewerWindow::ViewerWindow(ViewerInput input, bool autoSpin)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), input_(std::move(input)),
      autoSpin_(autoSpin) {
    setObjectName("menu1");
    // Named by what it shows, in the chosen language.
    setWindowTitle(platform::ShownTextToQString(Translate("Vista 3D dei blocchi")));
    // Enter on a focused button presses it, and F1 opens the help section named by
    // kBlockViewHelpAnchor.
    platform::EnterPressesFocusedButton(*this);
    platform::F1OpensHelpSection(*this, ProgramHelpFile(), [] { return std::string(kBlockViewHelpAnchor); });
    QFont formFont = font();
    formFont.setPointSizeF(8.25);
    // The bold 8.25 point form font reaches the children; AddButton sets its buttons back to
    // non-bold.
    formFont.setBold(true);
    setFont(formFont);

    // Load: the bar, captions translated.
    AddButton("Command3", "&Angolo", 0, 855, 1);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    {
        QFont boxFont = font();
        boxFont.setPointSizeF(12);
        boxFont.setBold(true);
        Text1->setFont(boxFont);
    }
    PlaceOnBar(*Text1, 960, platform::TwipsToPixelsX(735), platform::TwipsToPixelsY(kTextBoxHeightTwips));
    // Lets eventFilter turn Enter released in the tilt box into a press of Angolo.
    Text1->installEventFilter(this);
    Command1 = AddButton("Command1", "&Ferma", 1800, 855, 2);
    AddButton("Command2", "&Riavvia", 2640, 855, 3);
    AddButton("Command4", "&Multiplo", 3600, 1095, 5);
    AddButton("Command5", "&Prospettiva", 4680, 1095, 4);
    // Command 0 connects no GiveCommand, and these two buttons are disabled as well.
    AddButton("Command6", "&Colore", 5880, 855, 0)->setEnabled(false);
    AddButton("Command7", "&Linee", 6720, 855, 0)->setEnabled(false);
    QPushButton* print = AddButton("Command8", "&Stampa", 7680, 855, 0);
    // Stampa has command 0, so it does not set ViewCommand; it prints the current spin and tilt
    // and leaves the state as it was.
    connect(print, &QPushButton::clicked, this, [this] { PrintBlockView(); });
    AddButton("Command9", "&Esci", 8640, 855, 10);

    // Both pictures get the same geometry. DrawFrame draws into the one behind and raises it, so
    // no half-drawn frame is ever shown.
    Pi1 = new BlockPicture(this);
    Pi1->setObjectName("Pi1");
    Pi2 = new BlockPicture(this);
    Pi2->setObjectName("Pi2");

    timer_.setInterval(kFrameMilliseconds);
    // The timer is started only by SetTurning, and only when autoSpin_ is true.
    connect(&timer_, &QTimer::timeout, this, [this] { DrawFrame(); });

    // Created here so that Plot() can be used before SetUpViewer, for example to set the pen
    // table.
    plotHost_ = std::make_unique<plot::PlotHost>(this);
    // A DXF export proposes the data set's name.
    plotHost_->SetDataSetSource([base = input_.DataSetBase] { return base; });
}

ViewerWindow::~ViewerWindow() {
    // Stops the timer first, so no DrawFrame runs while the window is being torn down.
    timer_.stop();
    if (plotHost_)
        plotHost_->Close();
}

QPushButton* ViewerWindow::AddButton(const char* name, const char* caption, int leftTwips, int widthTwips,
                                     int command) {
    auto* button = new QPushButton(platform::ToQString(Translate(caption)), this);
    button->setObjectName(name);
    QFont buttonFont = button->font();
    buttonFont.setPointSizeF(8.25);
    buttonFont.setBold(false);
    button->setFont(buttonFont);
    // As wide as designed, or as its translated caption needs (an access-key "&" takes no room).
    const int captionWidth =
        button->fontMetrics().horizontalAdvance(button->text().remove(QRegularExpression("&(?!&)"))) + 16;
    PlaceOnBar(*button, leftTwips, std::max(platform::TwipsToPixelsX(widthTwips), captionWidth),
               platform::TwipsToPixelsY(kButtonHeightTwips));
    // Command 0 leaves the button unconnected here; Stampa is wired separately.
    button->setAutoDefault(false);
    if (command != 0) {
        connect(button, &QPushButton::clicked, this, [this, command] { GiveCommand(command); });
    }
    return button;
}

void ViewerWindow::PlaceOnBar(QWidget& control, int leftTwips, int width, int height) {
    // At its designed place unless the control before it reaches there: then just after it.
    const int left = std::max(platform::TwipsToPixelsX(leftTwips), barRight_);
    control.setGeometry(left, 0, width, height);
    barRight_ = left + width;
    barHeight_ = std::max(barHeight_, height);
}

void ViewerWindow::PlacePictures() {
    // Below the whole bar: the tilt box, higher than the buttons, stays uncovered.
    const int top = barHeight_;
    // Keeps at least one pixel, so the scale's aspect and the picture images never have a zero
    // size.
    const int height = std::max(1, this->height() - top);
    const int width = std::max(1, this->width());
    for (BlockPicture* picture : {Pi1, Pi2}) {
        picture->setGeometry(0, top, width, height);
    }
}

void ViewerWindow::ApplyScale() {
    // One metre is as many pixels across as down, in every layout.
    const double aspect = Pi1->height() > 0 ? double(Pi1->width()) / Pi1->height() : 1.0;
    // ViewMode 1 takes the four-view scale and any other mode the single view of the box.
    // EqualScale then widens it to the aspect, so a metre has the same pixels across and down.
    scale_ = EqualScale(state_.ViewMode == 1 ? FourViewScale() : SingleViewScale(input_.Box, aspect), aspect);
}

void ViewerWindow::SetUpViewer() {
    // The window with its title bar and borders fills the screen's work area (the screen less the
    // window system's bars).
    const platform::ScreenMetrics& screen = platform::Screen();
    platform::TwipsRect area = screen.WorkAreaTwips();
    if (area.width <= 0 || area.height <= 0)
        area = {0, 0, screen.ScreenWidthTwips(), screen.ScreenHeightTwips()};
    const int frameX = 2 * platform::TwipsToPixelsX(screen.BorderWidthTwips());
    // For example, 60-twip borders are 4 pixels each and a 330-twip caption is 22 pixels. The
    // window is then 8 pixels narrower and 30 lower than the work area.
    const int frameY = 2 * platform::TwipsToPixelsY(screen.BorderHeightTwips()) +
                       platform::TwipsToPixelsY(screen.CaptionHeightTwips());
    resize(std::max(1, platform::TwipsToPixelsX(area.width) - frameX),
           std::max(1, platform::TwipsToPixelsY(area.height) - frameY));
    move(platform::TwipsToPixelsX(area.left), platform::TwipsToPixelsY(area.top)); // the frame's corner
    // Must come before ApplyScale, which reads the aspect from Pi1's size.
    PlacePictures();
    ApplyScale();
    show();
    // ViewMode 1 (four views) is kept; 0 or any value above 2 becomes the single view.
    if (state_.ViewMode == 0 || state_.ViewMode > 2)
        state_.ViewMode = 2;
    state_.SpinAngle = 0;
    state_.ViewCommand = 0;
    // turning_ is set even when autoSpin_ is false; only the timer stays off.
    SetTurning(true);
}

void ViewerWindow::RunBlockViewer() {
    SetUpViewer();
    if (platform::ScriptedMode()) {
        platform::ScriptHandler handler;
        handler.knows = [this](const std::string& line) { return KnowsScriptLine(line); };
        handler.run = [this](const std::string& line) { RunScriptLine(line); };
        platform::StartScriptedIdleLoop(this, handler);
    }
    // If the window is no longer visible, closeEvent has already run and would not end a new loop,
    // so it is skipped.
    if (isVisible()) {
        // Until Esci or the window is closed; the loop ends at once, before another script line is taken.
        QEventLoop loop;
        // closeEvent exits the loop through runLoop_, which is cleared once exec returns.
        runLoop_ = &loop;
        loop.exec();
        runLoop_ = nullptr;
    }
    timer_.stop();
    if (plotHost_)
        plotHost_->Close();
}

void ViewerWindow::SetTurning(bool on) {
    turning_ = on;
    if (on && autoSpin_) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

void ViewerWindow::GiveCommand(int command) {
    state_.ViewCommand = command;
    // ApplyCommand receives the tilt box text with every command, not only Angolo.
    const CommandOutcome outcome = ApplyCommand(state_, platform::FromQString(Text1->text()));
    if (outcome.leave) {
        SetTurning(false);
        if (plotHost_)
            plotHost_->Close();
        // close() runs closeEvent, which sets ViewCommand to 10 and ends RunBlockViewer's loop.
        // The return skips the rescale.
        close();
        return;
    }
    if (outcome.rescale)
        ApplyScale();
    // The outcome decides whether the view keeps turning.
    SetTurning(outcome.turning);
}

void ViewerWindow::Click(const char* controlName) {
    // An unknown name does nothing, and a disabled button ignores click().
    if (auto* button = findChild<QPushButton*>(controlName))
        button->click();
}

void ViewerWindow::SetTiltText(const std::string& text) {
    Text1->setText(platform::ToQString(text));
}

void ViewerWindow::DrawFrame() {
    // The spin is stepped before drawing, so the first frame after set-up is already at minus one
    // step.
    state_.SpinAngle -= SpinStep();
    BlockPicture* hidden = frontIsPi1_ ? Pi2 : Pi1;
    QImage image(hidden->size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        const double sx = image.width() / (scale_.Right - scale_.Left);
        // Bottom below Top makes sy negative, so user y up is pixel y down. With Top 1, Bottom -1
        // and a height of 200, sy is -100: y 1 maps to 0 and y -1 to 200.
        const double sy = image.height() / (scale_.Bottom - scale_.Top);
        // A pen width of 0 draws every line one pixel wide.
        const QPen black(QColor(0, 0, 0), 0);
        const QPen green(QColor(0, 128, 0), 0);
        for (const ViewLine& line :
             FrameLines(input_.Segments, state_.SpinAngle, state_.TiltAngle, state_.ViewMode)) {
            // Lines parallel to the face are drawn black and all the others green.
            painter.setPen(line.parallel ? black : green);
            painter.drawLine(QPointF((line.x1 - scale_.Left) * sx, (line.y1 - scale_.Top) * sy),
                             QPointF((line.x2 - scale_.Left) * sx, (line.y2 - scale_.Top) * sy));
        }
    }
    hidden->SetImage(image);
    hidden->raise();
    // Must flip after the raise, so that FrontImage reads the picture just drawn.
    frontIsPi1_ = !frontIsPi1_;
}

QImage ViewerWindow::FrontImage() const {
    return (frontIsPi1_ ? Pi1 : Pi2)->Image();
}

void ViewerWindow::PrintBlockView() {
    PlotterDrawer page(plotHost_->plotter());
    solidview::PrintBlockView(page, input_, state_.SpinAngle, state_.TiltAngle,
                              Translate("PROIEZIONE DEI BLOCCHI"), Translate("PIRAMIDE DEI BLOCCHI"));
}

bool ViewerWindow::KnowsScriptLine(const std::string& line) const {
    std::string word, rest;
    SplitScriptLine(line, word, rest);
    // "print" and "close" are accepted as aliases of Stampa and Esci.
    return word == "angolo" || word == "ferma" || word == "riavvia" || word == "multiplo" ||
           word == "prospettiva" || word == "stampa" || word == "print" || word == "esci" || word == "close" ||
           word == "f1";
}

void ViewerWindow::RunScriptLine(const std::string& line) {
    std::string word, rest;
    SplitScriptLine(line, word, rest);
    if (word == "angolo") {
        // An empty rest clears the tilt box, which gives a tilt of 0.
        SetTiltText(rest);
        Click("Command3");
    } else if (word == "ferma") {
        Click("Command1");
    } else if (word == "riavvia") {
        Click("Command2");
    } else if (word == "multiplo") {
        Click("Command4");
    } else if (word == "prospettiva") {
        Click("Command5");
    } else if (word == "stampa" || word == "print") {
        Click("Command8");
    } else if (word == "esci" || word == "close") {
        Click("Command9");
    } else if (word == "f1") {
        // F1 opens the help section directly; no key event is sent to the window.
        platform::ShowHelpSection(ProgramHelpFile(), kBlockViewHelpAnchor);
    }
}

void ViewerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePictures();
    // Skipped while ViewMode is still 0; SetUpViewer calls ApplyScale itself after sizing the
    // window.
    if (state_.ViewMode != 0)
        ApplyScale();
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    // Closing the window leaves the viewer, as Esci does.
    SetTurning(false);
    // Closing from the frame sets the same command, 10, as Esci.
    state_.ViewCommand = 10;
    if (plotHost_)
        plotHost_->Close();
    QWidget::closeEvent(event);
    if (runLoop_)
        runLoop_->exit();
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both Return and the keypad Enter press Angolo. Returning true stops the box from
        // handling the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Click("Command3");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvelt::solidview
