// orvelt32: the main program of the suite.
#include "editors/forms/editor_commands.h"
#include "kinematics/kinematic_analysis.h"
#include "pages/drawtracemap.h"
#include "pages/kinematic/kinematic_page.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/script.h"
#include "plot/plotwindow.h"
#include "reports/reports.h"
#include "shell/calc_commands.h"
#include "shell/main_window.h"
#include "shell/view_commands.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QApplication>
#include <QScreen>

// Builds the shell state, the main window and one plot host shared by all pages, then binds every
// command to its menu name before StartUp, so a data set opened from the command line meets a
// finished menu. Returns 1 without showing a window when StartUp refuses (help map or masks
// unreadable), else the application's exit code.
int main(int argc, char** argv) {
    orvelt::platform::SurviveFileSizeLimit();
    QApplication app(argc, argv);
    orvelt::SetModuleNumber(47);
    orvelt::InitLanguage(true);

    // The command line is the arguments joined by one blank, taken as it is.
    std::string commandLine;
    // The arguments "cava" and "nord" give "cava nord", which StartUp takes as a base path and
    // opens when "cava nord.ril" exists.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }

    orvelt::shell::ShellState state;
    state.programFolder = orvelt::platform::ProgramFolder();
    orvelt::shell::MainWindow window(state);
    orvelt::plot::PlotHost plotHost(&window);
    // The lambda reads the state at each call, so the plot host follows data sets opened later by
    // Apri or Duplica.
    plotHost.SetDataSetSource([&state] { return state.CurrentDataSet; });

    // The titles go into slots 1 to 4 of TitleLines, the same slots ReadDataSet fills; slot 0 is
    // left alone.
    auto storeTitles = [&state](const std::array<std::string, 4>& titles) {
        for (int i = 0; i < 4; ++i) state.memory.TitleLines[i + 1] = titles[i];
    };
    // The plot window is titled by what it shows.
    const auto titled = [&plotHost](const char* italian) {
        // The Italian caption is translated with its '&' and the accelerator markers are removed
        // afterwards: "&Analisi Cinematismi" is shown without them.
        std::string title = orvelt::Translate(italian);
        std::erase(title, '&');
        plotHost.SetTitle(title);
    };
    window.SetCommand("CalcoloAnalisiBlocchi", [&] {
        titled("&Analisi Cinematismi");
        orvelt::kinematics::CalcoloAnalisiBlocchi(state.CurrentDataSet, plotHost, &window, storeTitles);
    });
    orvelt::shell::CalcContext calc{
        window,
        [](const std::string& program, std::optional<orvelt::Status>& reason) {
            // Each program is started by name through the program folder with no arguments;
            // RunAndWait fills `reason` for the calculation commands' failure boxes.
            return orvelt::RunAndWait(orvelt::platform::ProgramPath(program), {}, reason);
        },
        [&] {
            titled("Mappa delle tracce e regioni massime");
            orvelt::pages::DrawTraceMap(plotHost, state.CurrentDataSet, state.memory.TitleLines,
                                        state.memory.FaceParameters);
        }};
    orvelt::shell::AttachCalcCommands(calc);

    // The report and page handlers are filled in below, before AttachViewCommands receives the
    // context.
    orvelt::shell::ViewContext view{window, calc, {}, {}, {}, {}, {}, {}};
    view.kinematicPage = [&] {
        titled("Diagrammi dei cinematismi");
        if (!orvelt::pages::DrawKinematicPage(plotHost, state.CurrentDataSet, state.memory.TitleLines)) return;
        // The command stays until the plot window is closed, unless another window of the program
        // is open beside the main window and the plot window.
        int shown = 0;
        // The main window and the plot window make 2; a third visible window makes 3 and the
        // command returns without waiting.
        for (const QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible() ? 1 : 0;
        if (shown <= 2) plotHost.WaitUntilClosed();
    };
    view.previewReport = [&window](const std::string& r) { orvelt::reports::PreviewReport(&window, r); };
    view.printReport = [&window](const std::string& r) { orvelt::reports::PrintReport(&window, r); };
    view.exportReportDoc = [&window](const std::string& r) { orvelt::reports::ExportReportDoc(&window, r); };
    view.exportReportTxt = [&window](const std::string& r) { orvelt::reports::ExportReportTxt(&window, r); };
    // The editors see the current data set and its memory, not the window.
    const orvelt::editors::EditorSession editing{state.CurrentDataSet, state.memory, state.masks, state.HelpContextIds,
                                                 state.programFolder};
    view.penTableEditor = [&] { orvelt::editors::Editacfg(editing, &window, &plotHost.plotter()); };
    orvelt::shell::AttachViewCommands(view);

    // One set of tables is shared by the four editor commands for the whole run.
    orvelt::editors::EditorTables editorTables;
    window.SetCommand("EdizioneRilievo", [&] { orvelt::editors::EdizioneRilievo(editing, editorTables, &window); });
    window.SetCommand("EdizioneFamiglie", [&] { orvelt::editors::EdizioneFamiglie(editing, editorTables, &window); });
    window.SetCommand("EdizioneParametri", [&] { orvelt::editors::EdizioneParametri(editing, editorTables, &window); });
    window.SetCommand("EditTit", [&] { orvelt::editors::EditTit(editing, editorTables, &window); });

    if (!window.StartUp(commandLine)) return 1;
    // Maximised, also where no window manager does it (a virtual display).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    orvelt::platform::StartScriptedIdleLoop(&window);
    return app.exec();
}
