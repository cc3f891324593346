/*
 * Each Stampa command first checks, in a fixed order, that the data-set files it needs exist. The
 * prerequisite lists are function-local statics, built on first call and returned by reference. A
 * command calls Check, which calls FirstMissingView; that walks the list and stops at the first
 * missing entry. A missing ".FOS" goes to WhyNoReport, which reads the maps, listing and
 * run-record files to give the reason. Only when every prerequisite holds does a command write the
 * run request through WriteRequest and then start a viewer program or call a ViewContext renderer
 * with the report's resolved path.
 */
#include "shell/view_commands.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "platform/cursor.h"
#include "shell/calc_commands.h"
#include "shell/main_window.h"
#include "shell/shell_core.h"
#include "texts/translate.h"

#include <string_view>

namespace orvelt::shell {

using platform::MsgIcon;

// Name, families, then face parameters, all with no icon; the entries are tested in this order, so
// a data set lacking both ".FAM" and ".PAR" is told only about the families.
const std::vector<ViewPrerequisite>& FamiliesPlotPrerequisites() {
    static const std::vector<ViewPrerequisite> list = {
        {"", "Occorre definire il nome del file prima di poter eseguire la stampa delle famiglie.", MsgIcon::None},
        {".FAM", "Occorre identificare le famiglie prima di poter eseguire la stampa delle famiglie.", MsgIcon::None},
        {".PAR", "Occorre definire i parametri generali prima di poter eseguire la stampa delle famiglie.",
         MsgIcon::None},
    };
    return list;
}

// The same three checks as the families plot with their own texts, plus the kinematic selection
// file ".RJP", the only critical entry of this list.
const std::vector<ViewPrerequisite>& KinematicPagePrerequisites() {
    static const std::vector<ViewPrerequisite> list = {
        {"", "Occorre definire il nome del file prima di poter eseguire la stampa dei diagrammi dei cinematismi.",
         MsgIcon::None},
        {".FAM", "Occorre identificare le famiglie prima di poter eseguire la stampa dei diagrammi dei cinematismi.",
         MsgIcon::None},
        {".PAR",
         "Occorre definire i parametri generali prima di poter eseguire la stampa dei diagrammi dei cinematismi.",
         MsgIcon::None},
        {".RJP",
         "Occorre eseguire la selezione del cinematismo prima di poter eseguire la stampa dei diagrammi dei "
         "cinematismi.",
         MsgIcon::Critical},
    };
    return list;
}

namespace {

// Named so that the blocks list can give the ".mr" and ".FOS" entries one shared text.
const char* const kBlocksName = "Occorre definire il nome del file prima di poter eseguire la stampa dei blocchi.";
const char* const kBlocksFamilies = "Occorre identificare le famiglie prima di poter eseguire la stampa dei blocchi.";
const char* const kBlocksFace =
    "Occorre definire i parametri generali prima di poter eseguire la stampa dei blocchi.";
const char* const kBlocksPyramid =
    "Occorre eseguire la selezione del cinematismo prima di poter eseguire la stampa dei blocchi.";
const char* const kBlocksMaps =
    "Occorre eseguire il calcolo delle mappe delle tracce prima di poter eseguire la stampa dei blocchi.";

} // namespace

// ".FOS" comes last, so it is tested only once ".mr" exists; FirstMissingView then asks
// WhyNoReport, and the ".FOS" text here is never shown.
const std::vector<ViewPrerequisite>& BlocksViewPrerequisites() {
    static const std::vector<ViewPrerequisite> list = {
        {"", kBlocksName, MsgIcon::Critical},          {".FAM", kBlocksFamilies, MsgIcon::Critical},
        {".PAR", kBlocksFace, MsgIcon::Critical},      {".RJP", kBlocksPyramid, MsgIcon::Critical},
        {".mr", kBlocksMaps, MsgIcon::Critical},       {".FOS", kBlocksMaps, MsgIcon::Critical},
    };
    return list;
}

// Built by a lambda that runs once: a copy of the families-plot list with the cluster-analysis
// file ".TBF" appended as a warning.
const std::vector<ViewPrerequisite>& FamiliesReportPrerequisites() {
    static const std::vector<ViewPrerequisite> list = [] {
        std::vector<ViewPrerequisite> l = FamiliesPlotPrerequisites();
        l.push_back({".TBF", "Non \xE8 ancora stata effettuata la cluster analysis.", MsgIcon::Exclamation});
        return l;
    }();
    return list;
}

// Both map files, ".mr" and ".MPT", share one text, so the user sees the same request whichever is
// absent.
const std::vector<ViewPrerequisite>& RegionsReportPrerequisites() {
    static const char* const maps =
        "Occorre eseguire il calcolo delle mappe delle tracce prima di poter eseguire la stampa delle mappe delle "
        "tracce.";
    static const std::vector<ViewPrerequisite> list = {
        {"", "Occorre definire il nome del file prima di poter eseguire la stampa delle mappe delle tracce.",
         MsgIcon::Critical},
        {".FAM", "Occorre identificare le famiglie prima di poter eseguire la stampa delle mappe delle tracce.",
         MsgIcon::Critical},
        {".PAR", "Occorre definire i parametri generali prima di poter eseguire la stampa delle mappe delle tracce.",
         MsgIcon::Critical},
        {".RJP",
         "Occorre eseguire la selezione del cinematismo prima di poter eseguire la stampa delle mappe delle tracce.",
         MsgIcon::Critical},
        {".mr", maps, MsgIcon::Critical},
        {".MPT", maps, MsgIcon::Critical},
    };
    return list;
}

// The same list as the blocks view, so a missing stability report also reaches WhyNoReport.
const std::vector<ViewPrerequisite>& StabilityReportPrerequisites() { return BlocksViewPrerequisites(); }

// The information icon marks that no block formed as a result of the run, not a failure.
const ViewPrerequisite& NoBlockFormed() {
    static const ViewPrerequisite none{
        ".FOS",
        "Il calcolo dei blocchi non ha formato alcun blocco per il cinematismo scelto: non c'\xE8 un rapporto dei "
        "blocchi. Scegliere un altro cinematismo e ripetere il calcolo dei blocchi.",
        MsgIcon::Information};
    return none;
}

const ViewPrerequisite& RegionsNotDecomposed() {
    static const ViewPrerequisite none{
        ".FOS",
        "Il calcolo dei blocchi non ha scomposto le regioni della mappa, perch\xE9 il loro contorno tocca se stesso "
        "in un nodo: non c'\xE8 un rapporto dei blocchi. Controllare il listato del calcolo dei blocchi, correggere "
        "la mappa delle tracce e ripetere il calcolo delle mappe e dei blocchi.",
        MsgIcon::Exclamation};
    return none;
}

const ViewPrerequisite& BlocksNotFinished() {
    static const ViewPrerequisite stopped{
        ".FOS",
        "Il calcolo dei blocchi non \xE8 terminato: non c'\xE8 un rapporto dei blocchi. Ripetere il calcolo dei "
        "blocchi e correggere la causa che esso indica.",
        MsgIcon::Critical};
    return stopped;
}

const ViewPrerequisite& RegionsLeftOut() {
    static const ViewPrerequisite left{
        ".FOS",
        "Il calcolo dei blocchi ha lasciato fuori le regioni della mappa, perch\xE9 superano una tabella del "
        "programma: non c'\xE8 un rapporto dei blocchi. Per calcolarle dividere il fronte in parti pi\xF9 piccole o "
        "ridurre le tracce della mappa, poi ripetere il calcolo delle mappe e dei blocchi.",
        MsgIcon::Exclamation};
    return left;
}

// WhyNoReport's last fallback, when no map failure, listing, record or leftover file of a block
// run is found.
const ViewPrerequisite& BlocksNotCalculated() {
    static const ViewPrerequisite none{
        ".FOS", "Occorre eseguire il calcolo dei blocchi prima di poter eseguire la stampa dei blocchi.",
        MsgIcon::Critical};
    return none;
}

namespace {

// Translation happens at each call, so the box follows the language chosen at that moment.
ViewBox BoxOf(const ViewPrerequisite& p) { return {Translate(p.text), p.icon}; }

// Why the maps of `dataSet` give no block report: maps that failed, or maps on which no region
// forms for the chosen pyramid (an answer); the regsplit listing's regions not decomposed or left
// out with no block formed; the block calculation's record of how its last run ended (no block
// formed, or where and why it stopped); without a record, what an earlier run's files tell; and,
// with none of these, the block calculation not run on these maps.
ViewBox WhyNoReport(const std::string& dataSet) {
    // Failed maps come first: MapsBox turns the failure into the box, and the block files are not
    // looked at.
    if (const auto failed = FailedMaps(dataSet)) {
        const CalcBox box = MapsBox(*failed);
        return {box.text, box.icon};
    }
    std::vector<std::string> listing;
    // If the ".cvo" listing cannot be read, listed stays false and both region checks below are
    // skipped.
    const bool listed = ReadTextLines(dataSet + ".cvo", listing).ok();
    const bool noBlock = HoldsNoBlock(dataSet + ".cvx");
    // Regions left undecomposed or left out, and no block: they are why, whatever the mechanism.
    if (listed && noBlock && !UndecomposedRegions(listing).empty()) return BoxOf(RegionsNotDecomposed());
    if (listed && noBlock && !SkippedRegions(listing).empty()) return BoxOf(RegionsLeftOut());
    // A record's end chooses the icon: NoBlock gives the information icon, any other end the
    // critical one. BlockRunReason builds the text; a stopped record gives the not-finished text,
    // a blank line, then its own detail, and a damaged record gives the not-finished text alone.
    if (const auto record = ReadBlockRunRecord(dataSet)) {
        const bool noBlockFormed = record->end == BlockRunEnd::NoBlock;
        return {BlockRunReason(*record, Translate(NoBlockFormed().text), Translate(BlocksNotFinished().text)),
                (noBlockFormed ? NoBlockFormed() : BlocksNotFinished()).icon};
    }
    // The files of a run that left no record: the convex blocks and no wire frame.
    if (FileExists(dataSet + ".cvx") && !FileExists(dataSet + ".FAC")) {
        // No block formed is told only when regsplit's listing shows no stop and ".cvx" holds no
        // block; any other case counts as not finished.
        const bool stopped = listed && RegionSplitStop(listing).has_value();
        return BoxOf(!stopped && noBlock ? NoBlockFormed() : BlocksNotFinished());
    }
    // A ".cvi" or wire frame ".FAC" left without a report means a run began and did not reach the
    // report.
    if (FileExists(dataSet + ".cvi") || FileExists(dataSet + ".FAC")) return BoxOf(BlocksNotFinished());
    return BoxOf(BlocksNotCalculated());
}

} // namespace

std::optional<ViewBox> FirstMissingView(const std::string& dataSet, const std::vector<ViewPrerequisite>& list) {
    for (const auto& p : list) {
        // An empty extension stands for the data-set name itself, which is missing when the name
        // is empty; otherwise the entry is missing when the file base plus extension does not
        // exist. For example, with an empty data set the first entry of any list fires.
        const bool missing = *p.extension ? !FileExists(dataSet + p.extension) : dataSet.empty();
        if (!missing) continue;
        // The maps are there and the block report is not: why.
        if (std::string_view(p.extension) == ".FOS") return WhyNoReport(dataSet);
        return BoxOf(p);
    }
    return std::nullopt;
}

namespace {

// Shows the box with a title chosen from its icon and returns false so the caller stops before
// writing any request.
bool Check(const std::string& dataSet, const std::vector<ViewPrerequisite>& list) {
    if (const auto missing = FirstMissingView(dataSet, list)) {
        platform::MessageBox(missing->text, BoxTitle(missing->icon), missing->icon);
        return false;
    }
    return true;
}

// The mode goes into the run request: the families plot and kinematic page pass 1, the blocks view
// 0. A failed write is shown as a critical box titled with the translated "ATTENZIONE" plus "!",
// and the command stops.
bool WriteRequest(const std::string& dataSet, int mode) {
    const Status s = WriteRunRequest(MakeRunRequest(dataSet, mode));
    if (!s.ok())
        platform::MessageBox(StatusMessage(s), Translate("ATTENZIONE") + "!",
                             MsgIcon::Critical);
    return s.ok();
}

// The four commands of one report: preview, quick print, document export, text export.
void AttachReport(ViewContext& c, const char* preview, const char* print, const char* doc, const char* txt,
                  const char* extension, const std::vector<ViewPrerequisite>& (*prerequisites)()) {
    // A pointer to a ViewContext member lets one lambda serve all four renderers. c is captured by
    // reference, so the context must outlive the window's commands. The data set is read when the
    // command runs, not when it is attached.
    auto attach = [&c, extension, prerequisites](const char* name,
                                                 std::function<void(const std::string&)> ViewContext::*renderer,
                                                 bool hourglass) {
        c.window.SetCommand(name, [&c, extension, prerequisites, renderer, hourglass] {
            const std::string base = c.window.state().CurrentDataSet;
            if (!Check(base, prerequisites())) return;
            const auto& render = c.*renderer;
            // An unset renderer makes the command end silently after the checks.
            if (!render) return;
            // Only quick print shows the hourglass; the WaitCursor lasts for the render call.
            if (hourglass) {
                platform::WaitCursor wait;
                render(ResolvePath(base + extension));
            } else {
                render(ResolvePath(base + extension));
            }
        });
    };
    attach(preview, &ViewContext::previewReport, false);
    attach(print, &ViewContext::printReport, true);
    attach(doc, &ViewContext::exportReportDoc, false);
    attach(txt, &ViewContext::exportReportTxt, false);
}

// A program that shows a view: a signal or a status it ended with is told in one box, like a
// failed step of a calculation.
void RunViewer(ViewContext& c, const std::string& program) {
    std::optional<Status> reason;
    // When run returns true, TellStepFailure reports the program with the status that run filled
    // in, if any.
    if (c.calc.run(program, reason)) TellStepFailure(program, {}, reason);
}

} // namespace

void AttachViewCommands(ViewContext& c) {
    c.window.SetCommand("StampaFamiglie", [&c] {
        const std::string base = c.window.state().CurrentDataSet;
        // Short-circuit order: no request is written when a prerequisite is missing.
        if (!Check(base, FamiliesPlotPrerequisites()) || !WriteRequest(base, 1)) return;
        ChainRunning running(c.window);
        RunViewer(c, "famgen");
    });
    c.window.SetCommand("StampaAnalisi", [&c] {
        const std::string base = c.window.state().CurrentDataSet;
        if (!Check(base, KinematicPagePrerequisites())) return;
        // A face the chain refuses was told when the data set was opened.
        if (FirstMissing(base, {Prerequisite::FaceParameters}) == Prerequisite::FaceRefused) {
            platform::MessageBox(Translate("Occorre correggere i parametri del fronte prima di poter eseguire la "
                                           "stampa dei diagrammi dei cinematismi."),
                                 Translate("ATTENZIONE") + "!", MsgIcon::None);
            return;
        }
        if (!WriteRequest(base, 1)) return;
        // The request is written even if no kinematic page renderer is set.
        if (c.kinematicPage) c.kinematicPage();
    });
    // The regions page is the real-maps calculation itself, with no prerequisite check here.
    c.window.SetCommand("StampaRegioni", [&c] { CalcoliMappeReali(c.calc); });
    c.window.SetCommand("StampaBlocchi", [&c] {
        const std::string base = c.window.state().CurrentDataSet;
        if (!Check(base, BlocksViewPrerequisites())) return;
        // Unlike the families plot, ChainRunning is set up before the request is written, so it
        // also covers the request write.
        ChainRunning running(c.window);
        if (!WriteRequest(base, 0)) return;
        RunViewer(c, "solidview");
    });
    // Each report gets its four command names and the extension of its report file.
    AttachReport(c, "VideoFamiglie", "TabulatiFamiglie", "EsportaFamiglie", "espotxtfam", ".TBF",
                 &FamiliesReportPrerequisites);
    AttachReport(c, "VideoRegioni", "TabulatiRegioni", "EsportaRegioni", "espotxtreg", ".MPT",
                 &RegionsReportPrerequisites);
    AttachReport(c, "VideoBlocchi", "TabulatiBlocchi", "EsportaBlocchi", "espotxtblo", ".FOS",
                 &StabilityReportPrerequisites);
    c.window.SetCommand("ConfiguraStampa", [&c] {
        // Sets module number 47 before the editor opens; the number is set even when no editor is
        // attached.
        SetModuleNumber(47);
        if (c.penTableEditor) c.penTableEditor();
    });
}

} // namespace orvelt::shell
