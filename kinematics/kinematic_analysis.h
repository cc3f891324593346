// The kinematic analysis run (KinematicAnalysis) and its menu command (CalcoloAnalisiBlocchi):
// from the run request to the block-pyramid file, with the 25 x 19 cm diagram in the plot window
// and the block-pyramid code dialog pyrinp.
#pragma once

#include "kinematics/kinematics_core.h"
#include "kinematics/stereo_plot.h"
#include "plot/plotter.h"
#include "plot/plotwindow.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace orvelt::kinematics {

// What the run needs of the main program around it.
struct KinematicContext {
    KinematicContext(std::string& dataSet, plot::Plotter& plot) : currentDataSet(dataSet), plotter(plot) {}

    // CurrentDataSet: the command reads it; the run sets it from line 1 of temporan.
    std::string& currentDataSet;
    // The program's plot library; its window (GRAFICA) shows the diagram.
    plot::Plotter& plotter;
    // TitleLines 1 to 4, given the titles file's lines when it exists (may be empty).
    std::function<void(const std::array<std::string, 4>&)> storeTitles;
    // Brings the plot window to the front (the code dialog's loading does it); may be empty.
    std::function<void()> raisePlotWindow;
    // Unloads the plot window once a code has been accepted; may be empty.
    std::function<void()> closePlotWindow;
    // menu1: hidden while the code dialog is up, shown again afterwards; may be null.
    QWidget* mainWindow = nullptr;
    // Folder of temporan ("." the current folder).
    std::string handOverFolder = ".";
};

enum class KinematicOutcome {
    Written,   // B.RJP written with the accepted code
    Cancelled, // the code dialog was cancelled (Esc or its close): B.RJP left as it was
    Abandoned  // identical families, or a file that could not be read or written: message shown
};

struct KinematicResult {
    KinematicOutcome outcome = KinematicOutcome::Abandoned;
    std::string code;       // line 1 of B.RJP
    int slidingCode = 0;    // line 2 of B.RJP
    PyramidListing listing; // PyramidList and PyramidLabels of the run
};

// The page of the kinematic analysis: 2.5 cm per projection unit on a 25 x 19 cm page.
PlotPage KinematicAnalysisPage();
ClipWindow KinematicAnalysisWindow();

// KinematicAnalysis: reads temporan (line 1 becomes CurrentDataSet), the titles, families and face;
// refuses two identical families with the "<IDENTICAL PLANES i, j" message; opens the plot, draws
// the diagram, asks for the block-pyramid code until a code the chain can run (one digit 0, 1 or 2
// per family and the face digit, the family digits a listed removable code or holding a "2") or an
// empty code is given (the diagram stays on screen meanwhile; every other code is sent back with a
// message), closes the plot window and writes B.RJP (line 1 the code, line 2 the sliding code in
// print form). A cancelled dialog closes the plot window and leaves B.RJP as it was.
KinematicResult KinematicAnalysis(KinematicContext& context);

// The Calcoli menu's "Analisi Cinematismi": checks the data-set name, B.FAM and B.PAR (each
// missing one has its message), writes temporan (B, 0, 1, 0), runs KinematicAnalysis in process
// and, when it has written B.RJP, invalidates B.mr with the marker "temporary file".
void CalcoloAnalisiBlocchi(KinematicContext& context);

// The command as the main window's Calcoli menu calls it: the program's CurrentDataSet, its plot
// library (whose window GRAFICA shows the diagram and is closed once a code is accepted), menu1
// and where TitleLines 1 to 4 go when the data set has a titles file.
void CalcoloAnalisiBlocchi(std::string& currentDataSet, plot::PlotHost& plotHost, QWidget* mainWindow,
                           std::function<void(const std::array<std::string, 4>&)> storeTitles = {});

// Brings the plot window to the front and asks for the block-pyramid code with the form pyrinp
// (scripted: kind form:pyrinp, the answer is the code as typed, or <cancel>; a line "F1" is the
// help key); returns the text as typed, or nullopt when the form was cancelled (Esc, or closing
// it). F1 opens the help at helpAnchor.
std::optional<std::string> AskPyramidCode(const KinematicContext& context,
                                          const std::string& helpAnchor = "face_digit");

// The message that sends a code back to the dialog for an analysis of `familyCount` families:
// what a code holds, and how many digits (Italian source texts through Translate).
std::string CodeFormMessage(int familyCount);

// The message that sends back a code whose face digit puts the blocks outside the rock: on which
// side of the face the typed digit puts the rock, and the pyramid's own digit (`pyramidDigit`)
// offered for the case where the rock lies on that side. The sides are told as the face's
// attitude has them: above and below an inclined face, behind and in front of a vertical one.
std::string FaceDigitMessage(char typedDigit, char pyramidDigit, FaceAttitude attitude);

// The message that sends back a well-formed code whose pyramid is empty.
std::string EmptyPyramidMessage();

// The message that sends back a pyramid lying on both sides of the face.
std::string CrossesFaceMessage();

} // namespace orvelt::kinematics
