// The viewer window menu1 of solidview: a button bar over a double-buffered picture on which the
// wire frame turns about the vertical axis, in one tilted view or in four fixed views; Stampa puts
// the view of the moment on a page of the plot library.
//
// Frames follow each other on a timer (one frame every kFrameMilliseconds, 1.5 degrees a frame) while
// the view turns; Ferma stops the timer, so a script can freeze the view.
//
// Scripted mode (ORVELT_UI_SCRIPT set): the idle window takes one line at a time (kind menu), the
// button names compared without regard to case:
//     Angolo <text>   types <text> (may be empty) into the tilt box and presses Angolo
//     Ferma           stops the turning
//     Riavvia         turns again
//     Multiplo        four fixed views
//     Prospettiva     one tilted view
//     Stampa | print  prints the view of the moment (opens the plot window GRAFICA, which then takes
//                     the lines "close", "print", "dxf <path>" until it is closed)
//     Esci | close    leaves the viewer; the program ends
//     F1              asks for the viewer's help section (logged as kind help)
//
// F1 on the window opens the help page at the viewer's section (kBlockViewHelpAnchor).
#pragma once

#include "plot/plotwindow.h"
#include "solidview/solidview_core.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class QEventLoop;
class QLineEdit;
class QPushButton;

namespace orvelt::solidview {

inline constexpr int kFrameMilliseconds = 16;

// The viewer's section of the help page: the topic of the main program's "Blocchi in 3D" command.
inline constexpr const char* kBlockViewHelpAnchor = "topic1041";

// The text of an input failure for its error box (translated).
std::string InputFailureText(const Status& status);

// One picture of the double buffer: shows its persistent image.
class BlockPicture : public QWidget {
public:
    explicit BlockPicture(QWidget* parent);
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class ViewerWindow : public QWidget {
public:
    // autoSpin false: no frame is drawn by the timer (tests draw frames with DrawFrame).
    explicit ViewerWindow(ViewerInput input, bool autoSpin = true);
    ~ViewerWindow() override;

    // Sets the window up, shows it and runs until Esci (or the window is closed).
    void RunBlockViewer();
    // The set-up alone (shown, scaled, SpinAngle 0), without waiting.
    void SetUpViewer();

    // A button of the bar pressed: ViewCommand given and carried out at once (Stampa prints).
    void GiveCommand(int command);
    // Presses the button of that control name (Command1 to Command9).
    void Click(const char* controlName);
    void SetTiltText(const std::string& text);
    // One frame: turn, clear the hidden picture, draw, bring it to the front.
    void DrawFrame();
    // The printed page of the current view.
    void PrintBlockView();

    // Script lines (see the file comment).
    bool KnowsScriptLine(const std::string& line) const;
    void RunScriptLine(const std::string& line);

    const ViewerState& State() const { return state_; }
    const ViewerInput& Input() const { return input_; }
    const UserScale& Scale() const { return scale_; }
    bool Turning() const { return turning_; }
    QImage FrontImage() const;
    plot::PlotHost& Plot() { return *plotHost_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* AddButton(const char* name, const char* caption, int leftTwips, int widthTwips, int command);
    // Puts a control of the bar at its designed left edge (twips), or just right of the control
    // before it when that one was widened to its caption.
    void PlaceOnBar(QWidget& control, int leftTwips, int width, int height);
    void PlacePictures();
    void ApplyScale();
    void SetTurning(bool on);

    ViewerInput input_;
    ViewerState state_;
    bool autoSpin_;
    bool turning_ = false;
    bool frontIsPi1_ = false; // which picture is in front
    UserScale scale_;
    int barRight_ = 0;  // right edge of the bar's last control, pixels
    int barHeight_ = 0; // height of the bar's highest control, pixels
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    BlockPicture* Pi1 = nullptr;
    BlockPicture* Pi2 = nullptr;
    QTimer timer_;
    QEventLoop* runLoop_ = nullptr; // the wait of RunBlockViewer
    std::unique_ptr<plot::PlotHost> plotHost_;
};

} // namespace orvelt::solidview
