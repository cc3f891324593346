// famgen's windows: the clustering screen workform and the small forms seldistanza, frecce,
// okoesc, NumeriCluster and curlevel.
//
// Scripted answers (ORVELT_UI_SCRIPT set; see platform/script.h), one line each:
//   form:seldistanza  "1", "2" or "3": the linkage option confirmed (1 nearest neighbour,
//                     2 farthest neighbour, 3 group average);
//   form:frecce       "reduce", "increase" or "ok" (also "riduci", "aumenta"): the arrow pressed;
//   form:okoesc       "conferma" or "ritorna": the button pressed.
// On each of them "<cancel>" is Esc or the close box (famgen is left), and "F1" asks for the
// help of the families command (logged as kind help) before the form takes the next line.
// Answers are compared without regard to case; a line that is none of a form's answers is
// logged and the form takes the next line, as a person must press one of its buttons.
// The two input boxes (level and maximum angle) take their text, or <cancel>, as kind inputbox;
// "F1" there too asks for the help first.
#pragma once

#include "famgen/famgen_core.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QLabel;

namespace orvelt::famgen {

// Entry e (0 to 15) of the standard 16-colour palette.
QColor PaletteColour(int entry);
// Palette entry of number c: 1 + (c mod 15).
int NumberColourEntry(int c);

// The clustering screen: borderless, maximised, black; x from -25/18 to 25/18, y from 1.02 (top)
// to -1.02 (bottom), with one scale for both axes, so that the projection circle is round on any
// screen, centred in the window. What is drawn is kept in a back buffer of the window's size and
// shown again on every repaint; a window of another size draws it all again at its own scale.
class WorkForm : public QWidget {
public:
    WorkForm();
    // True once the user has left the screen: Esc, or its close (Alt+F4, the window system).
    bool Left() const { return left_; }
    // Sizes the back buffer to the screen and shows the form maximised.
    void SetUp();
    void Clear();
    // Line in drawing units, one pixel wide.
    void Line(double x1, double y1, double x2, double y2, int entry);
    // Circle of radius r (x units; round in pixels) around (x, y), outline entry, filled with
    // fillEntry or hollow (fillEntry < 0).
    void Circle(double x, double y, double r, int outlineEntry, int fillEntry);
    // Circle around the projected point of a pole.
    void PoleMark(const Pole& pole, double r, int outlineEntry, int fillEntry);
    // The projection circle: 200 white chords.
    void ProjectionCircle();
    const QImage& Buffer() const { return buffer_; }
    // Pixels per drawing unit in the back buffer (the same along x and y).
    double PixelsPerUnit() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Shape {
        bool circle = false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a line's ends; a circle's centre and radius (x2)
        int outline = 15;
        int fill = -1;
    };
    QPointF ToPixels(double x, double y) const;
    void Render(const QSize& size);
    void Paint(const Shape& shape);
    QImage buffer_;
    std::vector<Shape> shapes_; // everything drawn since the last Clear, in order
    bool left_ = false;
};

// Modal forms; each returns the answer of the person or of the script. Each opens with the focus
// framed where the user sees it: seldistanza on the checked option (an arrow key checks the option
// it moves to; Enter confirms), frecce on OK, okoesc on "&Conferma"; Enter presses what has the focus.
// Esc, Alt+F4 and seldistanza's close box leave famgen before anything is written (nullopt,
// Arrow::Leave, Confirmation::Leave). F1 opens the help at the families command (FamiliesHelp).
std::optional<Linkage> AskLinkage();              // seldistanza
enum class Arrow { Reduce, Increase, Ok, Leave }; // frecce
Arrow AskArrow();
// The 32 by 32 pixel picture of frecce's arrow button (left for reduce, down for OK, right for
// increase), drawn across the whole picture so that it reads at the button's size.
QPixmap ArrowPicture(Arrow arrow);
enum class Confirmation { Confirm, Back, Leave }; // okoesc: "&Conferma", "&Ritorna", Esc
Confirmation AskConfirm();

// The help page of the chosen language in the program folder (with the main program's fall-backs)
// and the anchor of the families command's section in it.
std::string FamiliesHelpFile();
inline constexpr const char* kFamiliesHelpAnchor = "topic1015";
// Opens that section.
void ShowFamiliesHelp();

// The level and maximum-angle input boxes: without default text, 20 twips from the left and top
// edges of the screen's work area, clear of the projection, and below the level or cluster-count
// panel when one of them stands there. The text typed, or nothing when cancelled (Cancel, Esc,
// the close box).
// Scripted kind: inputbox (the text, or <cancel>).
std::optional<std::string> AskNumberBox(const std::string& prompt, const std::string& title);

// A modeless form with one or two labels (curlevel, NumeriCluster).
class LabelForm {
public:
    LabelForm(const char* name, int labelCount);
    ~LabelForm();
    void SetLabel(int index, const std::string& text);
    void Show();
    // Where the form stands on the screen with its frame (empty while hidden), and the form.
    QRect Area() const;
    QWidget* Form() const;

private:
    std::unique_ptr<QDialog> dialog_;
    QLabel* labels_[2] = {nullptr, nullptr};
};

// Lets pending window messages run.
void PumpMessages();

} // namespace orvelt::famgen
