// famgen: the family generator. Started by orvelt32 with no arguments after it has written
// temporan; line 2 of temporan 0 generates the families (clustering screen, B.FAM, B.TBF), any
// other value draws the families plot of B.FAM and waits until its window is closed.
#include "base/failure_reason.h"
#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "famgen/cluster_analysis.h"
#include "famgen/famgen_files.h"
#include "famgen/famgen_forms.h"
#include "famgen/families_plot.h"
#include "platform/charset.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "plot/plotprint.h"
#include "plot/plotwindow.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QApplication>

namespace {

using namespace orvelt;
using namespace orvelt::famgen;

[[noreturn]] void Stop(const Status& status) {
    platform::FatalError(StatusMessage(status), platform::WarningTitle());
}

std::string TranslateText(std::string_view text) {
    return Translate(text);
}

void RemoveReport(const std::string& base) {
    if (Status status = RemoveStaleReport(base); !status)
        Stop(status);
}

// The report of an earlier run reports the families in use: it goes only once this run has
// written new families, so that a run that stops before (on the survey, on a file it cannot write,
// or left by the user) keeps both files as they were.
void GenerateMode(const std::string& base) {
    FamgenTables tables;
    if (Status status = ReadSurveyPoles(base, tables); !status) {
        if (status.code == StatusCode::LimitExceeded)
            platform::FatalError(Translate("Troppi record nel rilievo (al massimo 300)") + ": " +
                                 platform::FileNameText(status.path),
                                 platform::WarningTitle());
        Stop(status);
    }
    if (tables.poles.empty()) {
        // Nothing to cluster: told once, and nothing is written or removed.
        platform::MessageBox(Translate("Il rilievo non contiene alcuna discontinuit\xE0: le famiglie non sono state "
                                       "generate. Inserire le discontinuit\xE0 rilevate in Edizione, Rilievo, poi "
                                       "ripetere la generazione delle famiglie. Il file delle famiglie e il suo "
                                       "tabulato restano come erano.") +
                                 "\n" + platform::FileNameText(ResolvePath(base + ".RIL")),
                             platform::WarningTitle(), platform::MsgIcon::Exclamation);
        LeaveFailureShown();
        return;
    }
    WorkForm screen;
    if (!RunClusterAnalysis(tables, platform::ProgramFolder(), screen)) {
        LeaveLeftByUser();
        return;
    }
    if (Status status = WriteFamgenFamilies(base, tables); !status)
        Stop(status);
    RemoveReport(base);
    if (Status status = WriteClusterReport(base, tables, TranslateText); !status)
        Stop(status);
}

void DrawMode(const std::string& base) {
    if (!FileExists(base + ".FAM"))
        return;
    FamgenTables tables;
    if (Status status = ReadFamgenFamilies(base, tables); !status)
        Stop(status);
    plot::PlotHost host;
    host.SetTitle(TranslateText("Famiglie di discontinuit\xE0"));
    host.SetPrintHandler([&host](bool fitToSheet) { plot::PlotPrint(host.plotter(), fitToSheet, host); });
    host.SetDxfHandler(
        [&host, &base](const std::string& path) { plot::PlotExportDxf(host.plotter(), base, path, host); });
    host.plotter().PlotOpen(0, 0, 19.4, 27.7, 0);
    PlotterCalls calls(host.plotter());
    DrawFamiliesPlot(tables, calls, TranslateText);
    host.WaitUntilClosed();
}

} // namespace

// FamgenMain
int main(int argc, char** argv) {
    platform::SurviveFileSizeLimit();
    QApplication app(argc, argv);
    SetModuleNumber(47);
    InitLanguage(false);
    RunRequest request;
    if (Status status = ReadRunRequest(request); !status)
        Stop(status);
    if (request.mode == 0 && !request.newDataSet)
        GenerateMode(request.dataSet);
    else
        DrawMode(request.dataSet);
    return 0;
}
