/*
 * Runs the kinematic analysis command from its menu entry to the block-pyramid file.
 * CalcoloAnalisiBlocchi checks the data set's files and writes the run request; KinematicAnalysis
 * reads that request back, loads the families and face, draws the diagram and then loops on the
 * code dialog until a code is accepted, left empty or the dialog is cancelled. Each refused code
 * gets a message built here and a help anchor, which the next F1 in the dialog opens. The
 * KinematicContext is shared state throughout: it holds a reference to the caller's current data
 * set, which the run overwrites from the request, the plotter, and optional callbacks for the plot
 * window, the main window and the titles. After a code is written, the files resting on the code
 * are removed.
 */
#include "kinematics/kinematic_analysis.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "dataset/blockpyramidfile.h"
#include "dataset/dependencies.h"
#include "dataset/faceparametersfile.h"
#include "kinematics/families_face.h"
#include "kinematics/pyrinp.h"
#include "platform/charset.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/script.h"
#include "texts/translate.h"

#include <QDialog>
#include <QWidget>

#include <algorithm>

namespace orvelt::kinematics {

namespace {

std::string WarningTitle() {
    return Translate("ATTENZIONE") + "!";
}

void Warn(const std::string& text, platform::MsgIcon icon) {
    platform::MessageBox(text, WarningTitle(), icon, platform::MsgButtons::OK);
}

// A refusal of the code dialog, whose F1 opens the help at the section it speaks of.
void WarnWithHelp(const std::string& text, const std::string& anchor) {
    // The help section pairs the help file with the anchor, so F1 in this box opens the section
    // the refusal speaks of.
    platform::MessageBox(text, WarningTitle(), platform::MsgIcon::Exclamation, platform::MsgButtons::OK,
                         platform::HelpSection{HelpFile(), anchor});
}

// A file that could not be read or written: the status kind in the user's language, the file and
// what was wrong with it.
void ReportFileFailure(const Status& status) {
    Warn(StatusMessage(status), platform::MsgIcon::Critical);
}

// The write result is ignored and the loop ends as soon as RemoveFileIfPresent reports failure, so
// a file that cannot be removed does not keep the loop spinning.
void InvalidateFile(const std::string& path, const std::string& marker) {
    // Created with its marker line, then deleted: afterwards no file of that name exists.
    WriteFileAtomic(path, marker + "\r\n");
    while (FileExists(path)) {
        if (!RemoveFileIfPresent(path))
            break;
    }
}

} // namespace

PlotPage KinematicAnalysisPage() {
    // PlotOpen below uses this page's Width and Height as the extent of the sheet.
    return PlotPage{2.5, 19.0, 25.0, 0.0};
}

ClipWindow KinematicAnalysisWindow() {
    ClipWindow window{0.0, 25.0, 0.0, 19.0, 0.0};
    // CentreY is derived from Bottom and Top rather than written out, so it stays the vertical
    // midpoint of the window.
    window.CentreY = (window.Bottom + window.Top) / 2.0;
    return window;
}

std::optional<std::string> AskPyramidCode(const KinematicContext& context, const std::string& helpAnchor) {
    const std::string prompt = Translate("Codice della Block Pyramid:");
    // The plot window is raised before any scripted or interactive answer, so the diagram is in
    // front while the code is asked for.
    if (context.raisePlotWindow)
        context.raisePlotWindow();
    // Scripted answers are used first: "<cancel>" gives nullopt, "F1" shows help and asks again,
    // and any other line is returned as typed. The real form appears only once no scripted answer
    // is left.
    while (std::optional<std::string> answer = platform::ScriptedAnswer("form:pyrinp", "", prompt)) {
        if (*answer == "<cancel>")
            return std::nullopt;
        if (*answer == "F1") {
            platform::ShowHelpSection(HelpFile(), helpAnchor);
            continue;
        }
        return answer;
    }
    PyramidCodeForm form(prompt, platform::HelpSection{HelpFile(), helpAnchor});
    // A rejected form (Esc or closing it) gives nullopt, and an accepted one gives its text as
    // typed.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.TypedCode();
}

std::string CodeFormMessage(int familyCount) {
    return Translate("Il codice della Block Pyramid ha una cifra 0, 1 o 2 per ogni famiglia, seguita dalla "
                     "cifra del fronte; le cifre delle famiglie sono quelle di una Block Pyramid rimuovibile "
                     "del diagramma oppure contengono un 2.") +
           "\n" + Translate("Cifre del codice:") + " " + std::to_string(std::max(familyCount, 0) + 1);
}

std::string FaceDigitMessage(char typedDigit, char pyramidDigit, FaceAttitude attitude) {
    // Face digit 1: the rock on the side away from the face's upward normal; 0: the side it points
    // to, which for a vertical face is the side of its dip direction.
    const bool vertical = attitude == FaceAttitude::Vertical;
    const bool horizontal = attitude == FaceAttitude::Horizontal;
    // Typed digits other than '0' and '1' fall to the final text, which says that the face digit
    // is 0 or 1. A '0' on a horizontal face takes the general "above the plane" text.
    std::string told;
    if (typedDigit == '1' && vertical)
        told = Translate(
            "Con la cifra del fronte 1 la roccia sta dietro il fronte verticale, dalla parte opposta "
            "alla sua direzione di immersione: con questa Block Pyramid non vi si forma alcun blocco.");
    else if (typedDigit == '1' && horizontal)
        told = Translate(
            "Con la cifra del fronte 1 la roccia sta sotto il fronte orizzontale (un fondo di scavo): "
            "con questa Block Pyramid non vi si forma alcun blocco.");
    else if (typedDigit == '1')
        told = Translate("Con la cifra del fronte 1 la roccia sta sotto il piano del fronte, dietro il fronte (un "
                         "pendio o una parete): con questa Block Pyramid non vi si forma alcun blocco.");
    else if (typedDigit == '0' && vertical)
        told = Translate(
            "Con la cifra del fronte 0 la roccia sta davanti al fronte verticale, dalla parte della "
            "sua direzione di immersione: con questa Block Pyramid non vi si forma alcun blocco.");
    else if (typedDigit == '0')
        told = Translate("Con la cifra del fronte 0 la roccia sta sopra il piano del fronte (un fronte a "
                         "strapiombo o una volta): con questa Block Pyramid non vi si forma alcun blocco.");
    else
        told = Translate(
            "Il fronte delimita sempre i blocchi: la cifra del fronte (l'ultima del codice) \xE8 0 o 1.");
    // Any pyramid digit other than '0' is offered as a face digit of 1, phrased for the face's
    // attitude.
    std::string offer;
    if (pyramidDigit == '0' && vertical)
        offer =
            Translate("Questa Block Pyramid forma blocchi solo se la roccia sta davanti al fronte verticale, "
                      "dalla parte della sua direzione di immersione: allora la cifra del fronte \xE8 0.");
    else if (pyramidDigit == '0')
        offer = Translate(
            "Questa Block Pyramid forma blocchi solo se la roccia sta sopra il piano del fronte (un "
            "fronte a strapiombo o una volta): allora la cifra del fronte \xE8 0.");
    else if (vertical)
        offer = Translate(
            "Questa Block Pyramid forma blocchi solo se la roccia sta dietro il fronte verticale, "
            "dalla parte opposta alla sua direzione di immersione: allora la cifra del fronte \xE8 1.");
    else if (horizontal)
        offer = Translate(
            "Questa Block Pyramid forma blocchi solo se la roccia sta sotto il fronte orizzontale (un "
            "fondo di scavo): allora la cifra del fronte \xE8 1.");
    else
        offer =
            Translate("Questa Block Pyramid forma blocchi solo se la roccia sta sotto il piano del fronte, "
                      "dietro il fronte (un pendio o una parete): allora la cifra del fronte \xE8 1.");
    return told + "\n" + offer;
}

std::string EmptyPyramidMessage() {
    return Translate(
        "La Block Pyramid di questo codice \xE8 vuota: nessuna direzione sta dalla parte indicata di "
        "ogni piano delle sue famiglie, quindi il diagramma non ne riporta il codice. Scegliere un "
        "codice del diagramma.");
}

std::string CrossesFaceMessage() {
    return Translate("Questa Block Pyramid attraversa il fronte: con nessuna cifra del fronte vi si forma un "
                     "blocco; scegliere un'altra Block Pyramid.");
}

KinematicResult KinematicAnalysis(KinematicContext& context) {
    // The outcome starts as Abandoned, so every early return below reports Abandoned without
    // setting it.
    KinematicResult result;

    RunRequest request;
    if (Status s = ReadRunRequest(request, context.handOverFolder); !s) {
        ReportFileFailure(s);
        return result;
    }
    // The data set is stored in the context before its files are read, so the caller sees the
    // requested name even when the read fails.
    context.currentDataSet = request.dataSet;
    const std::string& dataSet = context.currentDataSet;

    FamiliesAndFace data;
    // The family-limit failure gets its own message, which names the file and the commands that
    // still take all the families.
    if (Status s = ReadFamiliesAndFace(dataSet, data); !s) {
        Warn(FamiliesAndFaceMessage(s), platform::MsgIcon::Critical);
        return result;
    }
    // No family, no pyramid to choose: told before the code dialog, which could only be left empty.
    if (data.table.families.empty()) {
        Warn(Translate(kNoFamily) + "\n" + platform::FileNameText(dataSet + ".FAM"), platform::MsgIcon::Exclamation);
        return result;
    }
    // Titles are passed on only when the titles file existed and the caller supplied somewhere to
    // put them.
    if (data.titles && context.storeTitles)
        context.storeTitles(*data.titles);

    // Two identical families make no pyramids: the command is given up before anything is drawn.
    if (const auto pair = FindIdenticalFamilies(data.table.families)) {
        platform::MessageBox(IdenticalPlanesMessage(pair->first, pair->second), platform::WarningTitle(),
                             platform::MsgIcon::None, platform::MsgButtons::OK);
        return result;
    }

    const PlotPage page = KinematicAnalysisPage();
    // The sheet opens at the origin with the page's size, and the projection plotter then maps the
    // diagram into the clip window on that page.
    context.plotter.PlotOpen(0.0, 0.0, page.Width, page.Height, 0);
    ProjectionPlotter out(context.plotter, page, KinematicAnalysisWindow());
    // The listing is kept in the result, so the codes the user is judged against are the same ones
    // the diagram shows.
    result.listing = DrawKinematicDiagram(out, data.table);
    // The face is judged as the maps and the blocks cut it: a dip of 0 or 90 as it stands, not as
    // the diagram draws it.
    const CodePlanes& planes = data.exactPlanes;
    SetFaceDigits(result.listing.list, planes);

    // Ask until a code the chain can run or no code is given; the diagram stays on screen while
    // the user reads the codes. A cancelled dialog leaves the block-pyramid file as it was.
    const int familyCount = static_cast<int>(data.table.families.size());
    CodeJudgement judgement;
    bool cancelled = false;
    if (context.mainWindow != nullptr)
        context.mainWindow->hide();
    // F1 in the dialog opens the section of the last refusal told, the face digit at first.
    std::string helpAnchor = "face_digit";
    for (;;) {
        const std::optional<std::string> typed = AskPyramidCode(context, helpAnchor);
        if (!typed) {
            cancelled = true;
            break;
        }
        judgement = JudgePyramidCode(*typed, result.listing.list, familyCount, &planes);
        // An empty code ends the loop as well as an accepted one; it is warned about below but
        // still written.
        if (judgement.verdict == CodeVerdict::Accepted || judgement.verdict == CodeVerdict::Empty)
            break;
        std::string told;
        if (judgement.verdict == CodeVerdict::NotRemovable) {
            told = Translate("La Block Pyramid indicata non \xE8 rimuovibile!");
            helpAnchor = "codes";
        } else if (judgement.verdict == CodeVerdict::WrongFace) {
            // The typed face digit is the last character of the code, and the face attitude comes
            // from the last entry of exactPlanes, which is the face.
            told = FaceDigitMessage(judgement.code.back(), judgement.faceDigit, FaceAttitudeOf(planes.back()));
            helpAnchor = "face_digit";
        } else if (judgement.verdict == CodeVerdict::EmptyPyramid) {
            told = EmptyPyramidMessage();
            helpAnchor = "codes";
        } else if (judgement.verdict == CodeVerdict::CrossesFace) {
            told = CrossesFaceMessage();
            helpAnchor = "crossing_pyramids";
        } else {
            told = CodeFormMessage(familyCount);
            helpAnchor = "codes";
        }
        // The anchor is updated before the warning, so the next F1 in the dialog opens the same
        // section as this box.
        WarnWithHelp(told, helpAnchor);
    }
    // The plot window is closed and the main window shown on both ends of the loop, cancelled or
    // not.
    if (context.closePlotWindow)
        context.closePlotWindow();
    if (context.mainWindow != nullptr)
        context.mainWindow->show();
    // Returning before the write leaves B.RJP as it was.
    if (cancelled) {
        result.outcome = KinematicOutcome::Cancelled;
        return result;
    }
    if (judgement.verdict == CodeVerdict::Empty)
        Warn(
            Translate(
                "La Block Pyramid non \xE8 ancora stata definita. Se necessario utilizzare i normali comando "
                "di Zoom per migliorare la leggibilit\xE0 dei codici e ripetere l'analisi dei cinematismi."),
            platform::MsgIcon::Exclamation);

    dataset::BlockPyramidFile file;
    // An empty code is written as it stands after the warning above.
    file.code = judgement.code;
    file.slidingCode = judgement.slidingCode;
    if (Status s = dataset::WriteBlockPyramidFile(dataSet + ".RJP", file); !s) {
        ReportFileFailure(s);
        return result;
    }
    // Written is set only after the file write succeeds, so a failed write stays Abandoned.
    result.outcome = KinematicOutcome::Written;
    result.code = judgement.code;
    result.slidingCode = judgement.slidingCode;
    return result;
}

void CalcoloAnalisiBlocchi(KinematicContext& context) {
    // This is a copy: KinematicAnalysis overwrites context.currentDataSet from the request, and
    // the invalidation below keeps to the name that was checked here and requested.
    const std::string base = context.currentDataSet;
    if (base.empty()) {
        Warn(Translate("Occorre definire il nome del file prima di poter eseguire l'analisi del cinematismo "
                       "dei blocchi."),
             platform::MsgIcon::Critical);
        return;
    }
    if (!FileExists(base + ".FAM")) {
        Warn(Translate("Occorre identificare le famiglie prima di poter eseguire l'analisi del cinematismo "
                       "dei blocchi."),
             platform::MsgIcon::Critical);
        return;
    }
    if (!FileExists(base + ".PAR")) {
        Warn(Translate("Occorre definire i parametri generali prima di poter eseguire l'analisi del "
                       "cinematismo dei blocchi."),
             platform::MsgIcon::Critical);
        return;
    }
    // A face the chain refuses was told when the data set was opened: here only that it must be mended.
    if (dataset::FaceParameters face; !dataset::ReadFaceForChain(base + ".PAR", face).ok()) {
        Warn(Translate("Occorre correggere i parametri del fronte prima di poter eseguire l'analisi del "
                       "cinematismo dei blocchi."),
             platform::MsgIcon::Critical);
        return;
    }
    // KinematicAnalysis reads this request back from the same hand-over folder, so the request
    // must be written first.
    if (Status s = WriteRunRequest(MakeRunRequest(base, 0), context.handOverFolder); !s) {
        ReportFileFailure(s);
        return;
    }
    const KinematicResult result = KinematicAnalysis(context);
    // The maps and the blocks were made for the old block pyramid.
    if (result.outcome == KinematicOutcome::Written)
        for (const std::string& extension : dataset::ExtensionsRestingOn({dataset::DataSetPart::Code}))
            InvalidateFile(base + extension, "temporary file");
}

void CalcoloAnalisiBlocchi(std::string& currentDataSet, plot::PlotHost& plotHost, QWidget* mainWindow,
                           std::function<void(const std::array<std::string, 4>&)> storeTitles) {
    // The context refers to the caller's string, so the data set set by the run is visible to the
    // main program afterwards.
    KinematicContext context(currentDataSet, plotHost.plotter());
    context.mainWindow = mainWindow;
    context.storeTitles = std::move(storeTitles);
    // Both lambdas capture plotHost by reference and are used only within the call below. Window
    // may give null, in which case nothing is raised.
    context.raisePlotWindow = [&plotHost] {
        if (QWidget* window = plotHost.Window()) {
            window->raise();
            window->activateWindow();
        }
    };
    context.closePlotWindow = [&plotHost] { plotHost.Close(); };
    CalcoloAnalisiBlocchi(context);
}

} // namespace orvelt::kinematics
