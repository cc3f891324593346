#include "shell/calc_commands.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "shell/main_window.h"
#include "texts/translate.h"

#include <QMenuBar>

namespace orvelt::shell {

std::string PrerequisiteMessage(CalcCommand command, Prerequisite missing) {
    const char* what = "";
    switch (command) {
    case CalcCommand::Families: what = "eseguire la generazione delle famiglie tramite la cluster analysis."; break;
    case CalcCommand::RealMaps: what = "eseguire il calcolo delle mappe reali."; break;
    case CalcCommand::PseudoRandomMaps: what = "eseguire la generazione di mappe pseudocasuali."; break;
    case CalcCommand::Blocks: what = "eseguire il calcolo dei blocchi."; break;
    }
    const char* first = "";
    switch (missing) {
    case Prerequisite::Name: first = "Occorre definire il nome del file prima di poter "; break;
    case Prerequisite::Families: first = "Occorre identificare le famiglie prima di poter "; break;
    case Prerequisite::FaceParameters: first = "Occorre definire i parametri generali prima di poter "; break;
    case Prerequisite::BlockPyramid: first = "Occorre eseguire la selezione del cinematismo prima di poter "; break;
    case Prerequisite::MaximumRegions:
        first = "Occorre eseguire il calcolo delle mappe delle tracce prima di poter ";
        break;
    }
    return std::string(first) + what;
}

namespace {

std::string Title() { return Translate("ATTENZIONE") + "!"; }

// The prerequisite check: the first missing file's message; false when the command must end.
bool Check(const std::string& dataSet, CalcCommand command, const std::vector<Prerequisite>& needed) {
    if (const auto missing = FirstMissing(dataSet, needed)) {
        // The Italian texts are the keys of the text table, spelled out for the table check.
        platform::MessageBox(Translate(PrerequisiteMessage(command, *missing)), Title(), platform::MsgIcon::Critical);
        return false;
    }
    return true;
}

// A file-system failure: its message, and the command ends.
bool Report(const Status& status) {
    if (status.ok()) return true;
    platform::MessageBox(StatusMessage(status), Title(),
                         platform::MsgIcon::Critical);
    return false;
}

bool InvalidateAll(const std::string& base, const std::vector<const char*>& extensions, const char* marker) {
    for (const char* extension : extensions)
        if (!Report(Invalidate(base + extension, marker))) return false;
    return true;
}

// The main menu is disabled while a chain runs, so no second command rewrites the hand-over
// files under it; windows keep repainting.
class ChainRunning {
public:
    explicit ChainRunning(MainWindow& window) : window_(window) { window_.menuBar()->setEnabled(false); }
    ~ChainRunning() { window_.menuBar()->setEnabled(true); }
    ChainRunning(const ChainRunning&) = delete;
    ChainRunning& operator=(const ChainRunning&) = delete;

private:
    MainWindow& window_;
    platform::WaitCursor cursor_;
};

// The trace-map page needs the listing that tracemap leaves; without it the step is named.
void DrawTraceMapIfListed(CalcContext& context, const std::string& base) {
    if (!FileExists(base + ".tro")) {
        platform::MessageBox(Translate("Il programma non ha prodotto il file atteso") + ": tracemap, " + base + ".tro",
                             Title(), platform::MsgIcon::Critical);
        return;
    }
    if (context.drawTraceMap) context.drawTraceMap();
}

} // namespace

void CalcoliGenerazioneFamiglie(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::Families, {Prerequisite::Name})) return;
    if (!Report(WriteRunRequest(MakeRunRequest(base, 0)))) return;
    {
        ChainRunning running(context.window);
        context.run("famgen");
    }
    InvalidateAll(base, {".RJP", ".mr"}, "dacancellare");
}

void CalcoliMappeReali(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::RealMaps,
               {Prerequisite::Name, Prerequisite::Families, Prerequisite::FaceParameters, Prerequisite::BlockPyramid}))
        return;
    ChainRunning running(context.window);
    if (!Report(WriteRunRequest(MakeRunRequest(base, 0)))) return;
    if (!InvalidateAll(base, {".tro", ".p", ".mr"}, "dacancellare")) return;
    if (!Report(WriteEngineFileList(MakeTraceMapFileList(base)))) return;
    context.run("feedlines");
    context.run("tracemap");
    DrawTraceMapIfListed(context, base);
}

void CalcoliMappePseudoCasuali(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::PseudoRandomMaps,
               {Prerequisite::Name, Prerequisite::Families, Prerequisite::FaceParameters, Prerequisite::BlockPyramid}))
        return;
    const auto typed = platform::InputBox(Translate("Inserire un nuovo nome per il file contenente i nuovi set di dati "
                                                    "generati casualmente:"),
                                          Translate("NUOVO NOME FILE"));
    const auto newBase = PseudoRandomBase(typed.value_or(std::string()), base);
    if (!newBase) {
        platform::MessageBox(Translate("Il nuovo nome per il file non \xE8 stato definito: generazione casuale non "
                                       "eseguita."),
                             Title(), platform::MsgIcon::Exclamation);
        return;
    }
    // The overwrite question is about the data set where it is made.
    if (FileExists(*newBase + ".ril")) {
        if (platform::MessageBox(Translate("File gia' esistente: desiderate che venga sovrascritto?"), Title(),
                                 platform::MsgIcon::Exclamation, platform::MsgButtons::YesNo) != "Yes") {
            platform::MessageBox(Translate("File gia' esistente: generazione casuale non eseguita."), Title(),
                                 platform::MsgIcon::Exclamation);
            return;
        }
    }
    context.window.repaint();
    {
        ChainRunning running(context.window);
        if (!Report(WriteRunRequest(MakePseudoRandomRunRequest(base, *newBase)))) return;
        if (!InvalidateAll(*newBase, {".tro", ".p", ".mr"}, "temporary file")) return;
        if (!Report(WriteEngineFileList(MakeTraceMapFileList(*newBase)))) return;
        context.run("scatgen");
        context.run("tracemap");
        DrawTraceMapIfListed(context, *newBase);
    }
    context.window.state().CurrentDataSet = *newBase;
    context.window.UpdateCaption();
}

void CalcoloBlocchi(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::Blocks,
               {Prerequisite::Name, Prerequisite::Families, Prerequisite::FaceParameters, Prerequisite::BlockPyramid,
                Prerequisite::MaximumRegions}))
        return;
    ChainRunning running(context.window);
    if (!Report(WriteRunRequest(MakeRunRequest(base, 0)))) return;
    // The wire frame, the report and the face polygons of an earlier run go too: when no block
    // forms, no old report may be taken for this run's result.
    if (!InvalidateAll(base, {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR"}, "W")) return;
    if (!Report(WriteEngineFileList(MakeRegionSplitFileList(base)))) return;
    context.run("polyfeed");
    context.run("regsplit");
    context.run("blkgeom");
    if (FileExists(base + ".fac")) context.run("blksafe");
}

void AttachCalcCommands(CalcContext& context) {
    context.window.SetCommand("CalcoliGenerazioneFamiglie", [&context] { CalcoliGenerazioneFamiglie(context); });
    context.window.SetCommand("CalcoliMappeReali", [&context] { CalcoliMappeReali(context); });
    context.window.SetCommand("CalcoliMappePseudoCasuali", [&context] { CalcoliMappePseudoCasuali(context); });
    context.window.SetCommand("CalcoloBlocchi", [&context] { CalcoloBlocchi(context); });
}

} // namespace orvelt::shell
