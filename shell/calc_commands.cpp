#include "shell/calc_commands.h"

#include "base/failure_reason.h"
#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/dependencies.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "shell/main_window.h"
#include "shell/shell_core.h"
#include "texts/startsteps.h"
#include "texts/translate.h"

#include <QMenuBar>

namespace orvelt::shell {

using dataset::DataSetPart;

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
    case Prerequisite::FaceRefused: first = "Occorre correggere i parametri del fronte prima di poter "; break;
    }
    return std::string(first) + what;
}

std::string RealMapsRefusedMessage(const Status& refusal) {
    return Translate("Il calcolo delle mappe reali non \xE8 stato eseguito: correggere il file indicato e ripetere il "
                     "calcolo. Le mappe precedenti restano come erano.") +
           "\n" + StatusMessage(refusal);
}

namespace {

// A box's list of regions or records: a long list shows the first ten and counts the others.
template <class Region, class Line>
std::string RegionLines(const std::vector<Region>& regions, const Line& line, const std::string& more) {
    constexpr std::size_t kShown = 10;
    std::string text;
    for (std::size_t i = 0; i < regions.size() && i < kShown; ++i) text += line(regions[i]) + "\n";
    if (regions.size() > kShown) text += more + " " + std::to_string(regions.size() - kShown) + "\n";
    return text;
}

} // namespace

std::string TracesOffFaceMessage(const RealMapTraces& traces) {
    // The survey rows of those traces, where the user finds them in the survey editor.
    const std::string rows = RegionLines(
        traces.offFaceRows,
        [](const RealMapTraces::OffFace& r) {
            return Translate("Riga del rilievo") + " " + std::to_string(r.row) + ": X = " + FormatShortest(r.x) +
                   " m, Y = " + FormatShortest(r.y) + " m";
        },
        Translate("Altre tracce fuori del rettangolo del fronte:"));
    return Translate("Tracce fuori del rettangolo del fronte") + ": " + std::to_string(traces.offFace) +
           " / " + std::to_string(traces.traces) + "\n" + rows + Translate("Rettangolo del fronte") + ": " +
           FormatShortest(traces.faceWidth) + " m x " + FormatShortest(traces.faceHeight) + " m\n" +
           Translate(
               "Le coordinate delle tracce partono dall'angolo in basso a sinistra del fronte. Controllare "
               "le "
               "coordinate di inizio delle tracce nel rilievo, e la larghezza e l'altezza nei parametri del "
               "fronte, poi ripetere il calcolo delle mappe. Le mappe comprendono tutte le tracce, e la "
               "pagina "
               "delle mappe le mostra tutte.");
}

std::string PseudoRandomMapsRefusedMessage(const Status& refusal) {
    return Translate("La generazione di mappe pseudocasuali non \xE8 stata eseguita: correggere il file indicato e "
                     "ripetere la generazione. Nessun file \xE8 stato scritto o rimosso.") +
           "\n" + StatusMessage(refusal);
}

std::string BlocksRefusedMessage(const Status& refusal) {
    return Translate("Il calcolo dei blocchi non \xE8 stato eseguito: correggere il file indicato e ripetere il "
                     "calcolo. I blocchi precedenti restano come erano.") +
           "\n" + StatusMessage(refusal);
}

std::string MapsAgainMessage(const MapsFailure& failure) {
    return Translate("Le mappe delle tracce non sono valide: occorre eseguire di nuovo il calcolo delle mappe delle "
                     "tracce prima di poter eseguire il calcolo dei blocchi.") +
           "\n" + Translate(failure.reason) + ": " + platform::FileNameText(failure.file) +
           (failure.record.empty() ? "" : "\n" + failure.record);
}

CalcBox FamiliesNotGeneratedBox() {
    return {Translate("Le famiglie non sono state generate: la cluster analysis \xE8 stata lasciata prima della "
                     "conferma. Il file delle famiglie, il suo tabulato e i risultati che ne dipendono restano come "
                     "erano."),
            platform::MsgIcon::Information};
}

std::string NoRegionMessage() {
    return Translate("Le mappe delle tracce non hanno trovato alcuna regione massima per il cinematismo "
                     "selezionato: con questa piramide non si forma alcun blocco su queste mappe. Per cercare "
                     "blocchi, scegliere un diverso cinematismo nell'analisi dei cinematismi, o rilevare pi\xF9 "
                     "tracce sul fronte, e ripetere il calcolo delle mappe e dei blocchi.");
}

CalcBox MapsBox(const MapsFailure& failure) {
    if (failure.noRegion) return {NoRegionMessage(), platform::MsgIcon::Information};
    return {MapsAgainMessage(failure), platform::MsgIcon::Critical};
}

std::string BoxTitle(platform::MsgIcon icon) {
    return icon == platform::MsgIcon::Information ? Translate("INFORMAZIONE") : Translate("ATTENZIONE") + "!";
}

ChainRunning::ChainRunning(MainWindow& window) : window_(window) { window_.menuBar()->setEnabled(false); }

ChainRunning::~ChainRunning() { window_.menuBar()->setEnabled(true); }

std::string MissingOutputMessage(const std::string& program, const std::string& output,
                                 const std::optional<Status>& reason) {
    std::string text = Translate("Il programma non ha prodotto il file atteso") + ": " + program + ", " +
                       platform::FileNameText(output);
    if (reason) text += "\n" + StatusMessage(*reason);
    // A program that ended with a status and said nothing: what to do about it.
    if (reason && reason->code == StatusCode::ProgramFailed) text += "\n" + ProgramEndAdvice(*reason, false);
    return text;
}

std::string StepFailedMessage(const std::string& program, const std::string& missing, const Status& reason) {
    if (!missing.empty()) return MissingOutputMessage(program, missing, reason);
    std::string text =
        Translate("Il programma si \xE8 fermato prima della fine:") + " " + program + "\n" + StatusMessage(reason);
    // A status with the outputs written: the program did not say why, and the advice says what to do.
    if (reason.code == StatusCode::ProgramFailed) text += "\n" + ProgramEndAdvice(reason, false);
    return text;
}

void TellStepFailure(const std::string& program, const std::string& missing, const std::optional<Status>& reason) {
    if (!reason || FailureShown(reason)) return;
    const std::string text = reason->code == StatusCode::ProgramEnded ? ProgramEndedMessage(*reason)
                                                                       : StepFailedMessage(program, missing, *reason);
    platform::MessageBox(text, Translate("ATTENZIONE") + "!", platform::MsgIcon::Critical);
}

std::optional<std::string> RegionSplitStop(const std::vector<std::string>& listing) {
    static constexpr std::string_view kInterrupted = "*** regsplit interrotto";
    for (std::size_t k = 0; k < listing.size(); ++k) {
        if (TrimBlanks(listing[k]).rfind(kInterrupted, 0) != 0) continue;
        for (std::size_t r = k; r-- > 0;)
            if (listing[r].find("STOP") != std::string::npos) return std::string(TrimBlanks(listing[r]));
        return std::string(TrimBlanks(listing[k]));
    }
    return std::nullopt;
}

namespace {

// What to do about a file that cannot be written: the system's reasons for it all mean this.
std::string FreeTheFolderAdvice() {
    return Translate("Rendere scrivibile la cartella del file indicato o liberare spazio sul disco, poi ripetere il "
                     "calcolo dei blocchi.");
}

// What to do about maps that a block program cannot read: they are made again from the survey.
std::string MapsAgainAdvice() {
    return Translate("Eseguire di nuovo il calcolo delle mappe delle tracce, poi ripetere il calcolo dei blocchi.");
}

} // namespace

std::string MapsRefusedMessage(const MapsRefusal& refusal) {
    std::string place = platform::FileNameText(refusal.file);
    if (refusal.line > 0)
        place += ", " + Translate("riga") + " " + std::to_string(refusal.line);
    return Translate("Il calcolo dei blocchi non \xE8 stato eseguito: le mappe delle tracce non si possono "
                     "leggere. "
                     "I blocchi precedenti restano come erano.") +
           "\n" + place + ": " + refusal.record + "\n" + MapsAgainAdvice();
}

std::string BlockStepStoppedMessage(const std::string& program, const std::string& reason,
                                    const std::string& listingPath, const std::string& advice) {
    std::string text = Translate("Il calcolo dei blocchi si \xE8 fermato nel programma") + " " + program + ".\n" +
                       reason + "\n" +
                       (advice.empty() ? Translate("Correggere la causa indicata e ripetere il calcolo dei blocchi.")
                                       : advice);
    if (!listingPath.empty()) text += "\n" + Translate("Listato") + ": " + platform::FileNameText(listingPath);
    return text;
}

std::string BlockProgramFailedMessage(const std::string& program, const std::optional<Status>& reason,
                                      const std::string& missing) {
    if (reason && reason->code == StatusCode::ProgramEnded) {
        // What ended it, in the user's words, and what to do about that.
        return BlockStepStoppedMessage(program,
                                       Translate(StatusText(reason->code)) + ": " + reason->item + " (" +
                                           Translate(reason->reason) + ")",
                                       {}, ProgramEndAdvice(*reason, true));
    }
    if (reason && reason->code == StatusCode::ProgramFailed) {
        // The status is all the program told: it is the cause, with the file it did not leave.
        std::string cause = StatusMessage(*reason);
        if (!missing.empty())
            cause += "\n" + Translate("Il programma non ha prodotto il file atteso") + ": " +
                     platform::FileNameText(missing);
        return BlockStepStoppedMessage(program, cause, {}, ProgramEndAdvice(*reason, true));
    }
    if (reason && !reason->ok())
        return BlockStepStoppedMessage(program, StatusMessage(*reason), {},
                                       reason->code == StatusCode::WriteError ? FreeTheFolderAdvice() : std::string());
    return BlockStepStoppedMessage(
        program, Translate("Il programma non ha prodotto il file atteso") + ": " + platform::FileNameText(missing));
}

std::string BlockFilesFailedMessage(const Status& status) {
    return Translate("Il calcolo dei blocchi si \xE8 fermato nella preparazione dei file per i suoi programmi.") +
           "\n" + StatusMessage(status) + "\n" + FreeTheFolderAdvice();
}

std::vector<UncoveredRegion> UncoveredRegions(const std::vector<std::string>& listing) {
    static constexpr std::string_view kLine = " Area della regione senza poligoni convessi (e senza blocchi)=";
    static constexpr std::string_view kRegion = "nella regione";
    std::vector<UncoveredRegion> found;
    for (const std::string& line : listing) {
        if (line.rfind(kLine, 0) != 0) continue;
        UncoveredRegion entry;
        const std::string rest = line.substr(kLine.size());
        const auto colon = rest.find(':');
        entry.area = std::string(TrimBlanks(std::string_view(rest).substr(0, colon)));
        if (const auto at = rest.find(kRegion); at != std::string::npos)
            entry.region = static_cast<int>(ParseInteger(rest.substr(at + kRegion.size())).value_or(0));
        found.push_back(std::move(entry));
    }
    return found;
}

std::string UncoveredAreaMessage(const std::vector<UncoveredRegion>& regions, const std::string& listingPath) {
    const std::string text =
        Translate("Il calcolo dei blocchi prosegue, ma nessun blocco copre una parte di queste regioni:") + "\n" +
        RegionLines(
            regions,
            [](const UncoveredRegion& r) {
                return (r.region > 0 ? Translate("Regione") + " " + std::to_string(r.region) + ": " : std::string()) +
                       Translate("area senza blocchi") + " " + r.area + " m\xB2";
            },
            Translate("Altre regioni con area senza blocchi:"));
    return text +
           Translate("I blocchi di quest'area mancano nei volumi e nel calcolo della stabilit\xE0. Controllare nel "
                     "listato del calcolo dei blocchi le tracce che delimitano queste regioni (tracce quasi "
                     "parallele o molto vicine), correggere la mappa delle tracce e ripetere il calcolo dei "
                     "blocchi. Listato:") +
           " " + platform::FileNameText(listingPath);
}

std::vector<int> UndecomposedRegions(const std::vector<std::string>& listing) {
    static constexpr std::string_view kLead = " Regione";
    static constexpr std::string_view kTouches = " con contorno che tocca se stesso al nodo";
    static constexpr std::string_view kEnd = ": non decomposta";
    std::vector<int> found;
    for (const std::string& line : listing) {
        std::string_view text = line;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
        const auto touches = text.find(kTouches);
        if (text.rfind(kLead, 0) != 0 || touches == std::string_view::npos || text.size() < kEnd.size() ||
            text.substr(text.size() - kEnd.size()) != kEnd)
            continue;
        // The number in its five columns, or whole after a blank when it fills them or is wider.
        if (const auto number = ParseInteger(text.substr(kLead.size(), touches - kLead.size())))
            found.push_back(static_cast<int>(*number));
    }
    return found;
}

std::string UndecomposedRegionsMessage(const std::vector<int>& regions, const std::string& listingPath) {
    const std::string text =
        Translate("Il calcolo dei blocchi non ha scomposto queste regioni della mappa, perch\xE9 il loro "
                  "contorno tocca se stesso in un nodo:") +
        "\n" +
        RegionLines(
            regions, [](int r) { return Translate("Regione") + " " + std::to_string(r); },
            Translate("Altre regioni non scomposte:"));
    return text +
           Translate("Queste regioni non hanno blocchi: mancano nei volumi e nel calcolo della stabilit\xE0. "
                     "Controllare nel listato del calcolo dei blocchi il nodo indicato per ogni regione, correggere la "
                     "mappa delle tracce e ripetere il calcolo delle mappe e dei blocchi. Listato:") +
           " " + platform::FileNameText(listingPath);
}

bool HoldsNoBlock(const std::string& cvxPath) {
    std::vector<std::string> lines;
    if (!ReadTextLines(cvxPath, lines).ok()) return false;
    for (const std::string& line : lines)
        if (line.find('.') != std::string::npos) return false;
    return true;
}

std::string RegionSplitStopAdvice(const std::string& stop, const std::string& base) {
    // The maps' files by name, and the records of what regsplit finds wrong in them.
    static constexpr std::string_view kOnTheMaps[] = {"punti di intersezione", "regioni massime", "rifare le mappe",
                                                      "Regione", "della regione", "Reg. Max."};
    bool maps = stop.find(base + ".p ") != std::string::npos || stop.find(base + ".mr ") != std::string::npos;
    for (const std::string_view says : kOnTheMaps) maps = maps || stop.find(says) != std::string::npos;
    return maps ? MapsAgainAdvice() : Translate("Correggere la causa indicata e ripetere il calcolo dei blocchi.");
}

std::vector<SkippedRegion> SkippedRegions(const std::vector<std::string>& listing) {
    static constexpr std::string_view kSkipped = " -> REGIONE SALTATA";
    static constexpr std::string_view kLead = " Regione";
    static constexpr std::string_view kLeftOut = " saltata:";
    std::vector<SkippedRegion> found;
    std::string table;
    for (const std::string& line : listing) {
        if (const auto at = line.find(kSkipped); at != std::string::npos) {
            table = std::string(TrimBlanks(std::string_view(line).substr(0, at)));
            continue;
        }
        const auto leftOut = line.find(kLeftOut);
        if (line.rfind(kLead, 0) != 0 || leftOut == std::string::npos) continue;
        // The number in its five columns, or whole after a blank when it fills them or is wider.
        if (const auto number = ParseInteger(std::string_view(line).substr(kLead.size(), leftOut - kLead.size()))) {
            found.push_back({static_cast<int>(*number), table});
            table.clear();
        }
    }
    return found;
}

std::string SkippedRegionsMessage(const std::vector<SkippedRegion>& regions, const std::string& listingPath) {
    const std::string text =
        Translate("Il calcolo dei blocchi ha lasciato fuori queste regioni della mappa, perch\xE9 "
                  "superano una tabella del programma:") +
        "\n" +
        RegionLines(
            regions,
            [](const SkippedRegion& r) {
                return Translate("Regione") + " " + std::to_string(r.region) +
                       (r.table.empty() ? std::string() : " (" + r.table + ")");
            },
            Translate("Altre regioni lasciate fuori:"));
    return text +
           Translate("Queste regioni non hanno blocchi: mancano nei volumi e nel calcolo della stabilit\xE0. Per "
                     "calcolarle dividere il fronte in parti pi\xF9 piccole o ridurre le tracce della mappa, poi "
                     "ripetere il calcolo delle mappe e dei blocchi. Listato:") +
           " " + platform::FileNameText(listingPath);
}

std::string CutShortBlocksMessage(const std::string& cvxPath) {
    return BlockStepStoppedMessage("regsplit",
                                   Translate("Il file dei blocchi convessi \xE8 vuoto: la sua scrittura \xE8 stata "
                                             "interrotta prima della fine") +
                                       ": " + platform::FileNameText(cvxPath),
                                   {},
                                   Translate("Ripetere il calcolo dei blocchi; se il file resta vuoto, liberare "
                                             "spazio sul disco."));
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

// The bytes of a file, nullopt when there is none (or it cannot be read).
std::optional<std::string> FileBytesIfPresent(const std::string& path) {
    std::string bytes;
    if (!FileExists(path) || !ReadFileBytes(path, bytes).ok()) return std::nullopt;
    return bytes;
}

bool InvalidateAll(const std::string& base, const std::vector<std::string>& extensions, const char* marker) {
    for (const std::string& extension : extensions)
        if (!Report(Invalidate(base + extension, marker))) return false;
    return true;
}

// The files of the pseudo-random data set `base`: what scatgen makes (survey, titles, families, face,
// code) and its maps.
std::vector<std::string> PseudoRandomDataSetFiles(const std::string& base) {
    std::vector<std::string> files;
    for (const DataSetPart part : {DataSetPart::Survey, DataSetPart::Titles, DataSetPart::Families, DataSetPart::Face,
                                   DataSetPart::Code, DataSetPart::Maps})
        for (const std::string& extension : dataset::PartExtensions(part)) files.push_back(base + extension);
    return files;
}

// The outputs of a step go before it starts, so that nothing of an earlier run can pass for its
// result; false (after `report`'s message) when one cannot be removed.
bool RemoveOutputs(const std::vector<std::string>& outputs,
                   const std::function<bool(const Status&)>& report = Report) {
    for (const std::string& output : outputs)
        if (!RemoveFileIfPresent(output))
            return report(
                Status::ReaderError(StatusCode::WriteError, output, 0, {}, "il file non pu\xF2 essere rimosso"));
    return true;
}

// The first of `outputs` that is not there; empty when all are.
std::string FirstAbsent(const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs)
        if (!FileExists(output)) return output;
    return {};
}

// One outside step of a chain: its outputs are removed before it starts, so that nothing of an
// earlier run can pass for its result; after it, each output must be there. A step that cannot
// start (RunAndWait has told), that a signal ended, that ended with a status or a reason of its own,
// or that leaves an output missing ends the chain, named in a message, and leaves none of its
// outputs behind.
bool RunStep(CalcContext& context, const std::string& program, const std::vector<std::string>& outputs) {
    if (!RemoveOutputs(outputs)) return false;
    std::optional<Status> reason;
    if (!context.run(program, reason)) return false;
    const std::string missing = FirstAbsent(outputs);
    if (reason) {
        // What a run that failed left must not pass for its result.
        for (const std::string& output : outputs) RemoveFileIfPresent(output);
        TellStepFailure(program, missing, reason);
        return false;
    }
    if (!missing.empty()) {
        platform::MessageBox(MissingOutputMessage(program, missing, reason), Title(), platform::MsgIcon::Critical);
        return false;
    }
    return true;
}

// The run of the block calculation: how it ended, kept in its record once it ends.
struct BlockRun {
    BlockRunRecord record;
    // A box that ends the calculation: shown, and kept as the reason it stopped.
    void Stop(const std::string& text, platform::MsgIcon icon = platform::MsgIcon::Critical) {
        platform::MessageBox(text, Title(), icon);
        record = {BlockRunEnd::Stopped, text};
    }
    // A file of the block calculation that cannot be written or removed: its box, and the
    // command ends.
    bool ReportFiles(const Status& status) {
        if (status.ok()) return true;
        Stop(BlockFilesFailedMessage(status));
        return false;
    }
    // A program that failed with `reason`: none of its `outputs` is left to pass for its result,
    // and its failure is told once (unless it showed it itself: what it showed is kept).
    void StepFailed(const std::string& program, const Status& reason, const std::vector<std::string>& outputs) {
        const std::string missing = FirstAbsent(outputs);
        for (const std::string& output : outputs) RemoveFileIfPresent(output);
        if (FailureShown(reason)) {
            record = {reason.reason == kShownAnswer ? BlockRunEnd::NoBlock : BlockRunEnd::Stopped, reason.detail};
            return;
        }
        Stop(BlockProgramFailedMessage(program, reason, missing));
    }
};

// One program of the block calculation: its outputs go before it starts and must be there after
// it. A program that a signal ended, that ended with a status or a reason of its own, or that left
// an output missing ends the chain with one box naming it, what ended it and what to do (a program
// that has shown its failure itself gets none), and leaves none of its outputs.
bool RunBlockStep(CalcContext& context, BlockRun& run, const std::string& program,
                  const std::vector<std::string>& outputs) {
    if (!RemoveOutputs(outputs, [&run](const Status& s) { return run.ReportFiles(s); })) return false;
    std::optional<Status> reason;
    if (!context.run(program, reason)) {
        run.record = {BlockRunEnd::Stopped, CannotStartMessage(platform::ProgramPath(program))};
        return false;
    }
    if (reason) {
        run.StepFailed(program, *reason, outputs);
        return false;
    }
    if (const std::string missing = FirstAbsent(outputs); !missing.empty()) {
        run.Stop(BlockProgramFailedMessage(program, std::nullopt, missing));
        return false;
    }
    return true;
}

// regsplit: its outputs, and its run to the end. A reason it left (a file it could not write), the
// stop its listing records or an empty convex blocks file is told in one box, and the chain ends;
// regions not decomposed or left out and area no block covers are told in one box.
bool RunRegionSplit(CalcContext& context, BlockRun& run, const std::string& base) {
    const std::string listingPath = base + ".cvo";
    const std::vector<std::string> outputs = {listingPath, base + ".cvx"};
    if (!RemoveOutputs(outputs, [&run](const Status& s) { return run.ReportFiles(s); })) return false;
    std::optional<Status> reason;
    if (!context.run("regsplit", reason)) {
        run.record = {BlockRunEnd::Stopped, CannotStartMessage(platform::ProgramPath("regsplit"))};
        return false;
    }
    if (reason) {
        run.StepFailed("regsplit", *reason, outputs);
        return false;
    }
    std::vector<std::string> listing;
    const bool listed = ReadTextLines(listingPath, listing).ok();
    const std::vector<int> undecomposed = listed ? UndecomposedRegions(listing) : std::vector<int>{};
    if (listed)
        if (const auto stop = RegionSplitStop(listing)) {
            // No region left to decompose: the regions not decomposed are the reason.
            const bool noneLeft = !undecomposed.empty() && stop->find("profili di Reg. Max.") != std::string::npos;
            run.Stop(noneLeft ? UndecomposedRegionsMessage(undecomposed, listingPath)
                              : BlockStepStoppedMessage("regsplit", *stop, listingPath,
                                                        RegionSplitStopAdvice(*stop, base)));
            return false;
        }
    if (const std::string missing = FirstAbsent(outputs); !missing.empty()) {
        run.Stop(BlockProgramFailedMessage("regsplit", std::nullopt, missing));
        return false;
    }
    const std::vector<SkippedRegion> skipped = listed ? SkippedRegions(listing) : std::vector<SkippedRegion>{};
    const std::vector<UncoveredRegion> uncovered = listed ? UncoveredRegions(listing) : std::vector<UncoveredRegion>{};
    // A file without a line that is not blank tells no region: unless regions were left out, its
    // writing was cut short.
    std::string bytes;
    if (undecomposed.empty() && skipped.empty() && ReadFileBytes(base + ".cvx", bytes).ok() &&
        bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        run.Stop(CutShortBlocksMessage(base + ".cvx"));
        return false;
    }
    // Regions without blocks and area no block covers, in one box; the blocks of the other regions
    // go on. With regions left without blocks and no block at all, there is nothing for blkgeom, and
    // its answer (no block with this mechanism) would not be the reason.
    std::vector<std::string> parts;
    if (!undecomposed.empty()) parts.push_back(UndecomposedRegionsMessage(undecomposed, listingPath));
    if (!skipped.empty()) parts.push_back(SkippedRegionsMessage(skipped, listingPath));
    const bool stop = !parts.empty() && HoldsNoBlock(base + ".cvx");
    if (!uncovered.empty()) parts.push_back(UncoveredAreaMessage(uncovered, listingPath));
    if (parts.empty()) return true;
    std::string text = parts.front();
    for (std::size_t k = 1; k < parts.size(); ++k) text += "\n\n" + parts[k];
    if (stop)
        run.Stop(text);
    else
        platform::MessageBox(text, Title(), platform::MsgIcon::Exclamation);
    return !stop;
}

// The trace-map chain after the hand-over files: the trace-map input from `feeder`, tracemap,
// then the page. False when a step failed (after its message).
bool TraceMapChain(CalcContext& context, const std::string& feeder, const std::string& base) {
    if (!RunStep(context, feeder, {base + ".tri"}))
        return false;
    if (!RunStep(context, "tracemap", {base + ".tro", base + ".p", base + ".mr"}))
        return false;
    if (context.drawTraceMap) context.drawTraceMap();
    return true;
}

} // namespace

void CalcoliGenerazioneFamiglie(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::Families, {Prerequisite::Name})) return;
    if (!Report(WriteRunRequest(MakeRunRequest(base, 0)))) return;
    // The code and the maps rest on the families: they go only when famgen changed the families
    // file. A refused survey or a closed form writes none, and the user keeps both.
    const std::optional<std::string> before = FileBytesIfPresent(base + ".FAM");
    std::optional<Status> reason;
    {
        ChainRunning running(context.window);
        // A signal or a status is told like every other failure of a step; famgen's own boxes are its.
        if (context.run("famgen", reason)) TellStepFailure("famgen", {}, reason);
    }
    if (LeftByUser(reason)) {
        // Left before confirming: famgen wrote nothing, and nothing else goes.
        std::string title = Translate("&Generazione Famiglie");
        std::erase(title, '&');
        const CalcBox box = FamiliesNotGeneratedBox();
        platform::MessageBox(box.text, title, box.icon);
        return;
    }
    if (FileBytesIfPresent(base + ".FAM") == before) return;
    // The code, the maps and the blocks rest on the families; so does the report, which famgen
    // writes after them: a run that failed once the families were written may have left the earlier one.
    // Any reason (a signal, a status, a failure famgen showed) means it did not reach its end.
    const bool failed = reason.has_value();
    InvalidateAll(base,
                  failed ? dataset::ExtensionsRestingOn({DataSetPart::Families})
                         : dataset::ExtensionsRestingOn({DataSetPart::Families, DataSetPart::ClusterReport}),
                  "dacancellare");
}

void CalcoliMappeReali(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::RealMaps,
               {Prerequisite::Name, Prerequisite::Families, Prerequisite::FaceParameters, Prerequisite::BlockPyramid}))
        return;
    // The survey and the families are read and checked as the chain reads them before anything
    // is removed: a file the chain refuses leaves the earlier maps as they were.
    if (const auto refused = RefusedMapInput(base)) {
        platform::MessageBox(RealMapsRefusedMessage(*refused), Title(), platform::MsgIcon::Critical);
        return;
    }
    // The traces as feedlines makes them: one that ends beyond what tracemap takes is refused here,
    // naming its record; traces off the face are told once the page shows them.
    const RealMapTraces traces = CheckRealMapTraces(base);
    if (traces.refused) {
        platform::MessageBox(RealMapsRefusedMessage(*traces.refused), Title(), platform::MsgIcon::Critical);
        return;
    }
    ChainRunning running(context.window);
    if (!Report(WriteRunRequest(MakeRunRequest(base, 0)))) return;
    // The maps of an earlier run, their report and the blocks that rest on them.
    if (!InvalidateAll(base, {".tro", ".p", ".mr", ".MPT"}, "dacancellare") ||
        !InvalidateAll(base, dataset::ExtensionsRestingOn({DataSetPart::Maps}), "dacancellare"))
        return;
    if (!Report(WriteEngineFileList(MakeTraceMapFileList(base)))) return;
    if (TraceMapChain(context, "feedlines", base) && traces.offFace > 0)
        platform::MessageBox(TracesOffFaceMessage(traces), Title(), platform::MsgIcon::Exclamation);
}

void CalcoliMappePseudoCasuali(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::PseudoRandomMaps,
               {Prerequisite::Name, Prerequisite::Families, Prerequisite::FaceParameters, Prerequisite::BlockPyramid}))
        return;
    // scatgen reads the survey and the families of B: a file it would refuse is told before the
    // new name is asked for, and nothing is written or removed.
    if (const auto refused = RefusedMapInput(base)) {
        platform::MessageBox(PseudoRandomMapsRefusedMessage(*refused), Title(), platform::MsgIcon::Critical);
        return;
    }
    const auto typed = platform::InputBox(Translate("Inserire un nuovo nome per il file contenente i nuovi set di dati "
                                                    "generati casualmente:"),
                                          Translate("NUOVO NOME FILE"));
    // The name rules work on the text as typed; the name then becomes a file name in the folder of B.
    const auto newName = PseudoRandomBase(typed.value_or(std::string()), std::string());
    if (!newName) {
        platform::MessageBox(Translate("Il nuovo nome per il file non \xE8 stato definito: generazione casuale non "
                                       "eseguita."),
                             Title(), platform::MsgIcon::Exclamation);
        return;
    }
    const auto slash = base.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
    std::string newBase = folder + platform::TextToFileName(*newName);
    // A name that, with ".ril", names a data set of that folder (prova.1) is that data set.
    if (const auto existing =
            ExistingSurveyNamed(folder + platform::TextToFileName(std::string(TrimBlanks(typed.value_or(std::string()))))))
        newBase = BasePathOf(*existing);
    // A name the hand-over files cannot carry (a tab, a line end) is told as a name; nothing is written.
    if (!UsableDataSetName(newBase)) {
        context.window.RefuseDataSetName(newBase);
        return;
    }
    // The overwrite question is about the data set where it is made.
    if (FileExists(newBase + ".ril")) {
        if (platform::MessageBox(Translate("File gi\xE0 esistente: desiderate che venga sovrascritto?"), Title(),
                                 platform::MsgIcon::Exclamation, platform::MsgButtons::YesNo,
                                 platform::kNoOnEnter) != "Yes") {
            platform::MessageBox(Translate("File gi\xE0 esistente: generazione casuale non eseguita."), Title(),
                                 platform::MsgIcon::Exclamation);
            return;
        }
    }
    const std::vector<std::string> replaced = DataSetOwnFiles(newBase);
    context.window.repaint();
    {
        ChainRunning running(context.window);
        if (!Report(WriteRunRequest(MakePseudoRandomRunRequest(base, newBase)))) return;
        if (!InvalidateAll(newBase, {".tro", ".p", ".mr"}, "temporary file")) return;
        // The replaced data set's files that the new one has none for (its blocks, its cluster
        // report) would pass for the new set's results: they go, as with Duplica; the user's
        // exports and prints stay.
        if (!RemoveOutputs(WithoutCounterpart(replaced, PseudoRandomDataSetFiles(newBase)))) return;
        if (!Report(WriteEngineFileList(MakeTraceMapFileList(newBase)))) return;
        // A failed step leaves B current: the new data set was not made.
        if (!RunStep(context, "scatgen", {newBase + ".tri"})) return;
        if (!RunStep(context, "tracemap", {newBase + ".tro", newBase + ".p", newBase + ".mr"})) return;
        if (context.drawTraceMap) context.drawTraceMap();
    }
    context.window.state().CurrentDataSet = newBase;
    context.window.UpdateCaption();
}

void CalcoloBlocchi(CalcContext& context) {
    const std::string base = context.window.state().CurrentDataSet;
    if (!Check(base, CalcCommand::Blocks,
               {Prerequisite::Name, Prerequisite::Families, Prerequisite::FaceParameters, Prerequisite::BlockPyramid,
                Prerequisite::MaximumRegions}))
        return;
    // The survey and the families are read and checked as polyfeed reads them before anything is
    // removed: a file the chain refuses leaves the blocks of the earlier run as they were.
    if (const auto refused = RefusedMapInput(base)) {
        platform::MessageBox(BlocksRefusedMessage(*refused), Title(), platform::MsgIcon::Critical);
        return;
    }
    // The wire frame, the report and the face polygons of an earlier run go with the convex blocks:
    // when no block forms, or the maps give none, no old report may be taken for this run's result.
    BlockRun run;
    const auto removeEarlierBlocks = [&base, &run] {
        for (const std::string& extension : dataset::PartExtensions(DataSetPart::Blocks))
            if (!run.ReportFiles(Invalidate(base + extension, "W"))) return false;
        return true;
    };
    // Maps that stopped, or left no regions, give no blocks: they must be computed again first.
    // Maps that found no region are the answer for this pyramid: told as such, and nothing runs.
    if (const auto failed = FailedMaps(base)) {
        if (!removeEarlierBlocks()) return;
        const CalcBox box = MapsBox(*failed);
        platform::MessageBox(box.text, BoxTitle(box.icon), box.icon);
        return;
    }
    // The maps are read as regsplit reads them: maps it would refuse leave the earlier blocks as
    // they were, and are computed again first.
    if (const auto refused = RefusedMaps(base)) {
        platform::MessageBox(MapsRefusedMessage(*refused), Title(), platform::MsgIcon::Critical);
        return;
    }
    ChainRunning running(context.window);
    if (!run.ReportFiles(WriteRunRequest(MakeRunRequest(base, 0)))) return;
    if (!removeEarlierBlocks()) return;
    // The record says the calculation has started, until it says how it ended.
    if (!run.ReportFiles(WriteBlockRunRecord(base, run.record))) return;
    const bool reported = [&] {
        if (!run.ReportFiles(WriteEngineFileList(MakeRegionSplitFileList(base)))) return false;
        if (!RunBlockStep(context, run, "polyfeed", {base + ".cvi"})) return false;
        // Regions left without blocks and area no block covers are told there; the blocks that did form go on.
        if (!RunRegionSplit(context, run, base)) return false;
        // When no block forms, or its run fails, blkgeom says so itself and leaves no wire frame:
        // blksafe is not run.
        if (!RunBlockStep(context, run, "blkgeom", {base + ".FAC"})) return false;
        return RunBlockStep(context, run, "blksafe", {base + ".FOS"});
    }();
    // With its report the run has ended well; otherwise the record keeps why it did not (a record
    // that cannot be written leaves "started", which the views tell as a run that did not finish).
    if (reported)
        RemoveFileIfPresent(base + dataset::kBlockRunRecordExtension);
    else
        (void)WriteBlockRunRecord(base, run.record);
}

void AttachCalcCommands(CalcContext& context) {
    context.window.SetCommand("CalcoliGenerazioneFamiglie", [&context] { CalcoliGenerazioneFamiglie(context); });
    context.window.SetCommand("CalcoliMappeReali", [&context] { CalcoliMappeReali(context); });
    context.window.SetCommand("CalcoliMappePseudoCasuali", [&context] { CalcoliMappePseudoCasuali(context); });
    context.window.SetCommand("CalcoloBlocchi", [&context] { CalcoloBlocchi(context); });
}

} // namespace orvelt::shell
