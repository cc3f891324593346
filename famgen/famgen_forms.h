// famgen's windows: the clustering screen workform and the small forms seldistanza, frecce,
// okoesc, NumeriCluster and curlevel.
//
// Scripted answers (ORVELT_UI_SCRIPT set; see platform/script.h), one line each:
//   form:seldistanza  "1", "2" or "3": the linkage option confirmed (1 nearest neighbour,
//                     2 farthest neighbour, 3 group average);
//   form:frecce       "reduce", "increase" or "ok" (also "riduci", "aumenta"): the arrow pressed;
//   form:okoesc       "conferma" or "ritorna": the button pressed.
// Answers are compared without regard to case; a line that is none of a form's answers is
// logged and the form takes the next line, as a person must press one of its buttons.
// The two input boxes (level and maximum angle) take their text, or <cancel>, as kind inputbox.
#pragma once

#include "famgen/famgen_core.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class QDialog;
class QLabel;

namespace orvelt::famgen {

// Entry e (0 to 15) of the standard 16-colour palette.
QColor PaletteColour(int entry);
// Palette entry of number c: 1 + (c mod 15).
int NumberColourEntry(int c);

// The clustering screen: borderless, maximised, black; x from -25/18 to 25/18, y from 1.02 (top)
// to -1.02 (bottom); what is drawn is kept in a back buffer and shown again on every repaint.
class WorkForm : public QWidget {
public:
    WorkForm();
    // Shows the form maximised and sizes the back buffer to the screen.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF ToPixels(double x, double y) const;
    QImage buffer_;
};

// Modal forms; each returns the answer of the person or of the script.
Linkage AskLinkage();                      // seldistanza
enum class Arrow { Reduce, Increase, Ok }; // frecce
Arrow AskArrow();
bool AskConfirm(); // okoesc: true "&Conferma", false "&Ritorna"

// A modeless form with one or two labels (curlevel, NumeriCluster).
class LabelForm {
public:
    LabelForm(const char* name, int labelCount);
    ~LabelForm();
    void SetLabel(int index, const std::string& text);
    void Show();

private:
    std::unique_ptr<QDialog> dialog_;
    QLabel* labels_[2] = {nullptr, nullptr};
};

// Lets pending window messages run.
void PumpMessages();

} // namespace orvelt::famgen
