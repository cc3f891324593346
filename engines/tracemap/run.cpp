/*
 * Reads an input deck and, for each map code it lists, finds the maximum regions of the trace map,
 * keeping the largest area and the code that gave it. The deck holds an analysis number, a title,
 * the family count, the trace count, all traces in one record, the face orientation, one
 * orientation per family, and then code lines. Code lines are read until one of them contains a 9.
 * The traces go to the scratch store once and are reloaded for every code. A graph build, which
 * saves its graph for the region phase to restore, runs for the first code and whenever
 * `rebuildPending_` asks for it; other codes reuse the latest points and blocks. Every path that
 * ends the run lists the final summary, except a quiet end of file before the analysis number.
 */
#include "engines/tracemap/run.h"

#include "engines/tracemap/blocks.h"
#include "engines/tracemap/graph.h"
#include "engines/tracemap/mapcode.h"

#include "base/fixedcol.h"
#include "base/items.h"

#include <algorithm>
#include <cmath>

namespace orvelt::tracemap {

namespace {

// Holds the state shared across codes: the counts, the orientations, the best result and the
// latest graph build that later codes may reuse.
class Engine {
public:
    Engine(std::vector<std::string> lines, ScratchStore& scratch, RunDetails* details)
        : in_(std::move(lines)), scratch_(scratch), details_(details) {}

    RunOutput Run() {
        Main();
        return std::move(out_);
    }

private:
    // When no code has finished normally, this prints `bestArea_` still at -1E19 and `bestCode_`
    // as all nines.
    void Summary() { out_.List(FinalSummary(bestArea_, bestCode_)); }

    // A stop of the input: its message, what to do, the final summary.
    void InputStop(const std::string& message) {
        out_.List(message);
        out_.List(kInputAdvice);
        Summary();
    }

    // An input fault: its message, the final summary, the end.
    void InputFault(const std::string& what) {
        // The reader's status tells a file that ran out apart from a value that could not be read,
        // so the two messages differ.
        const bool atEnd = in_.status().code == StatusCode::EndOfFile;
        InputStop(atEnd ? " FINE DEL FILE DI INPUT PRIMA DI: " + what + " --> STOP"
                        : " DATO NON NUMERICO O NON VALIDO IN: " + what + " --> STOP");
    }

    // A record of `count` finite numbers.
    std::optional<std::vector<double>> Record(std::size_t count) {
        auto values = in_.ReadRecord(count);
        if (!values)
            return std::nullopt;
        // A NaN or infinite value is refused like a failed read, so the caller reports it through
        // `InputFault`.
        for (double v : *values)
            if (!std::isfinite(v))
                return std::nullopt;
        return values;
    }

    std::optional<int> WholeNumber(double v) {
        // Only whole values of at most 2E9 in magnitude pass, which keeps the cast inside int
        // range. For example, 3.0 gives 3, while 3.5 or 3E9 gives nullopt.
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 2E9)
            return std::nullopt;
        return static_cast<int>(v);
    }

    void Main() {
        // Analysis number: the end of the file here ends the run quietly.
        auto analysis = in_.ReadRecord(1);
        // Only a missing record at end of file is quiet; a value that is present but not a whole
        // number still goes to `InputFault`.
        if (!analysis && in_.status().code == StatusCode::EndOfFile)
            return;
        auto number = analysis ? WholeNumber((*analysis)[0]) : std::nullopt;
        if (!number)
            return InputFault("N. ANALISI");
        out_.List(AnalysisRecord(*number));
        auto title = in_.ReadLine();
        if (!title)
            return InputFault("TITOLO");
        out_.List(PadText(*title, 80));

        auto nfamValue = in_.ReadRecord(1);
        auto nfam = nfamValue ? WholeNumber((*nfamValue)[0]) : std::nullopt;
        if (!nfam)
            return InputFault("N. SISTEMI DI FRATTURE");
        // The upper limit is checked before the lower one. `nfam_` is not yet set here, so
        // `bestCode_` is filled with `kFamilies` nines to give the summary a code to print.
        if (*nfam > Limits::kFamilies) {
            bestCode_.assign(Limits::kFamilies, 9);
            out_.Notice({" DATI" + FormatI(*nfam, 4) + " SISTEMI DI FRATTURE" +
                             "N. MAX PREVISTO=" + FormatI(Limits::kFamilies, 4),
                         " --> STOP"});
            out_.List(" tracemap: al massimo" + FormatI(Limits::kFamilies, 3) +
                      " famiglie di discontinuita'; riunire o togliere famiglie e ripetere il calcolo");
            return Summary();
        }
        if (*nfam < 1)
            return InputStop(" N. SISTEMI DI FRATTURE=" + FormatI(*nfam, 5) + " MINORE DI 1 --> STOP");
        nfam_ = *nfam;
        // One 9 per family stands until a code finishes normally with a larger area.
        bestCode_.assign(static_cast<std::size_t>(nfam_), 9);

        auto ntrValue = in_.ReadRecord(1);
        auto ntr = ntrValue ? WholeNumber((*ntrValue)[0]) : std::nullopt;
        if (!ntr)
            return InputFault("N. TRACCE");
        if (*ntr > Limits::kTraces) {
            out_.Notice({" DATE" + FormatI(*ntr, 4) +
                             " TRACCE DI FRATTURE  N. MAX. PREVISTO=" + FormatI(Limits::kTraces, 4),
                         " -->STOP"});
            out_.List(" tracemap: al massimo" + FormatI(Limits::kTraces, 4) +
                      " tracce; ridurre le tracce o dividere la parete in parti e ripetere il calcolo");
            return Summary();
        }
        // Zero traces is allowed and goes on with an empty trace list.
        if (*ntr < 0)
            return InputStop(" N. TRACCE=" + FormatI(*ntr, 5) + " NEGATIVO --> STOP");

        // The traces in one read; a trace count of 0 reads nothing.
        std::vector<Trace> traces;
        if (*ntr > 0) {
            // There are five values per trace: x0, y0, x1, y1, then the family. With ntr = 2, ten
            // values are read and the second trace starts at index 5.
            auto values = Record(static_cast<std::size_t>(*ntr) * 5);
            if (!values)
                return InputFault("COORDINATE DELLE TRACCE");
            for (int t = 0; t < *ntr; ++t) {
                const double* v = values->data() + static_cast<std::ptrdiff_t>(t) * 5;
                auto iplan = WholeNumber(v[4]);
                // The family number must be whole and lie in 1..nfam_, because later code indexes
                // `mapcod` with iplan - 1.
                if (!iplan || *iplan < 1 || *iplan > nfam_)
                    return InputStop(" TRACCIA N." + FormatI(t + 1, 5) +
                                     " CON IPLAN=" + FormatF(v[4], 10, 2) + " FUORI DAI LIMITI 1 -" +
                                     FormatI(nfam_, 3) + " --> STOP");
                // Before any arithmetic: only what the fixed-column files carry is a coordinate.
                for (int c = 0; c < 4; ++c)
                    if (!(v[c] >= kCoordinateLow && v[c] <= kCoordinateHigh)) {
                        out_.List(" TRACCIA N." + FormatI(t + 1, 5) + " CON COORDINATA=" + FormatE(v[c]) +
                                  " FUORI DAI LIMITI" + FormatF(kCoordinateLow, 11, 4) + " -" +
                                  FormatF(kCoordinateHigh, 11, 4) + " --> STOP");
                        out_.List(" tracemap: riportare le coordinate delle tracce entro questi limiti"
                                  " (origine della parete vicina alle tracce)");
                        return Summary();
                    }
                traces.push_back({v[0], v[1], v[2], v[3], *iplan});
            }
        }
        out_.List(" N. TRACCE=" + FormatI(*ntr, 5));
        out_.List(" N. TRACCIA, COORDINATE, IPLAN");
        for (std::size_t t = 0; t < traces.size(); ++t)
            out_.List(TraceRecord(static_cast<int>(t) + 1, traces[t]));
        // Kept for checking every reload at the start of `ProcessCode`.
        keptTraces_ = static_cast<int>(traces.size());
        if (!scratch_.SaveTraces(traces))
            return ScratchFault();

        auto faceValues = Record(2);
        if (!faceValues)
            return InputFault("GIACITURA DELLA PARETE");
        face_ = {(*faceValues)[0], (*faceValues)[1]};
        out_.List(FaceRecord(face_));
        // Orientations go into `families_` in family order, so family f sits at index f - 1.
        for (int f = 1; f <= nfam_; ++f) {
            auto values = Record(2);
            if (!values)
                return InputFault("GIACITURA DEL SET" + FormatI(f, 3));
            families_.push_back({(*values)[0], (*values)[1]});
            out_.List(FamilyRecord(f, families_.back()));
        }

        // The code loop.
        while (true) {
            // Column i + 1 of the line holds the digit of family i + 1. A blank column, or a line
            // shorter than `nfam_`, leaves 0 for that family.
            auto line = in_.ReadLine();
            if (!line)
                return InputStop(" MANCA LA RIGA FINALE DEI CODICI (CON 9) --> STOP");
            tracemap::Code jpcod(static_cast<std::size_t>(nfam_), 0);
            for (int i = 0; i < nfam_; ++i) {
                const char ch =
                    static_cast<std::size_t>(i) < line->size() ? (*line)[static_cast<std::size_t>(i)] : ' ';
                if (ch == ' ')
                    continue;
                if (ch != '0' && ch != '1' && ch != '2' && ch != '3' && ch != '9')
                    return InputStop(" CODICE CON CIFRA NON AMMESSA IN COLONNA" + FormatI(i + 1, 3) +
                                     " --> STOP");
                jpcod[static_cast<std::size_t>(i)] = ch - '0';
            }
            out_.List(CodeEcho(" * JPCOD", jpcod));
            // A code containing a 9 is echoed but never processed; it ends the loop and leads to
            // the summary.
            if (std::find(jpcod.begin(), jpcod.end(), 9) != jpcod.end())
                break;
            // Every false return of `ProcessCode` comes after the summary has been listed, so
            // nothing more is written here.
            if (!ProcessCode(jpcod))
                return; // the run ended inside the code
        }
        Summary();
    }

    void ScratchFault() {
        out_.List(" ERRORE NEL FILE DI LAVORO DELLE TRACCE --> STOP");
        out_.List(kScratchAdvice);
        Summary();
    }

    // One code of the list; false when the run has ended.
    bool ProcessCode(const tracemap::Code& jpcod) {
        const tracemap::Code mapcod = JpcodToMapcod(jpcod, families_, face_);
        out_.List(CodeEcho(" * MAPCOD", mapcod));
        // These are the 1-based numbers of the families whose digit is 3. Too many of them skips
        // the code: it is not counted, and true keeps the loop going.
        std::vector<int> repeated;
        for (int i = 0; i < nfam_; ++i)
            if (mapcod[static_cast<std::size_t>(i)] == 3)
                repeated.push_back(i + 1);
        if (static_cast<int>(repeated.size()) > Limits::kRepeatedFamilies) {
            out_.Notice({" CODICE CON + DI 2 PIANI RIPETUTI --> CAMBIA COD." + Digits(mapcod)});
            out_.List(" tracemap: al massimo" + FormatI(Limits::kRepeatedFamilies, 2) +
                      " famiglie con cifra 3 in un codice; codice saltato, cambiarlo e ripetere il calcolo");
            return true;
        }
        ++codesProcessed_;
        out_.List(FamilyCountRecord(nfam_, mapcod));
        // A code with a 2 forces a build for itself and for the next code, since its graph leaves
        // out those families. For example, with codes A (no 2, first), B (has a 2), C (no 2) and
        // D: A, B and C build, C clears the flag, and D reuses C's blocks.
        const bool hasTwo = std::find(mapcod.begin(), mapcod.end(), 2) != mapcod.end();
        if (hasTwo)
            rebuildPending_ = true;

        auto all = scratch_.LoadTraces();
        const auto badFamily = [this](const Trace& t) { return t.iplan < 1 || t.iplan > nfam_; };
        // A reload that differs in count, or holds a family out of range, ends the run as a
        // scratch fault.
        if (!all || static_cast<int>(all->size()) != keptTraces_ ||
            std::any_of(all->begin(), all->end(), badFamily)) {
            ScratchFault();
            return false;
        }
        if (rebuildPending_ || codesProcessed_ == 1) {
            if (!hasTwo && rebuildPending_)
                rebuildPending_ = false;
            // Only the traces that take part, renumbered in input order (the numbers the
            // listing gives the records it joins or removes).
            active_.clear();
            // Traces of families whose digit is 2 take no part in the build.
            for (const Trace& t : *all)
                if (mapcod[static_cast<std::size_t>(t.iplan - 1)] != 2)
                    active_.push_back(t);
            if (!Build(mapcod))
                return false;
        } else {
            // On reuse, the region phase starts again from the types it changes: absorbed blocks
            // (3) go back to 1 and handled outer rings (2) go back to -1.
            for (Block& b : blocks_) {
                if (b.type == 3)
                    b.type = 1;
                if (b.type == 2)
                    b.type = -1;
            }
        }
        // These are parallel to `active_`, which after any build holds the joined traces. On
        // reuse, the previous build's traces are read with the new code's digits.
        std::vector<int> traceCode, iplan;
        for (const Trace& t : active_) {
            traceCode.push_back(mapcod[static_cast<std::size_t>(t.iplan - 1)]);
            iplan.push_back(t.iplan);
        }

        RegionInput input{points_, mt_, traceCode, iplan, active_, repeated, mapcod, nfam_};
        // This starts at the same value as `bestArea_`, so only a normal outcome with a strictly
        // larger area replaces the best.
        double areaMax = -1E19;
        std::vector<MaxRegion> found;
        const auto outcome = RegionPhase(
            input, blocks_, [this] { return scratch_.LoadGraph(); }, out_, areaMax, &found);
        // Regions and a copy of the points are kept for every code; blocks and points are kept
        // only from the latest code.
        if (details_) {
            details_->regionsPerCode.push_back(std::move(found));
            details_->pointsPerCode.push_back(points_);
            details_->blocks = blocks_;
            details_->points = points_;
        }
        switch (outcome) {
        case RegionOutcome::Normal:
            if (bestArea_ < areaMax) {
                bestArea_ = areaMax;
                bestCode_ = mapcod;
            }
            return true;
        // A cut changes no best value; it only makes the next code rebuild the graph.
        case RegionOutcome::Cut:
            rebuildPending_ = true;
            return true;
        case RegionOutcome::StopWithSummary:
            Summary();
            return false;
        }
        return false;
    }

    // A graph build for the active traces; false when the run has ended. Every build lists its
    // points, so that the regions of every code can be read with the points they name.
    bool Build(const tracemap::Code& mapcod) {
        GraphBuild build = BuildTraceGraph(active_);
        // Each build limit lists a notice, what to do, and the summary, then ends the run.
        if (build.outcome == GraphOutcome::TooManyTracesAtPoint) {
            out_.Notice({" *** # tracce concorrenti in NP=" + FormatI(build.failPoint, 5) +
                         " >mxtrpn=" + FormatI(Limits::kTracesAtPoint, 5) + " -> STOP"});
            out_.List(" tracemap: al massimo" + FormatI(Limits::kTracesAtPoint, 3) +
                      " tracce per un punto di intersezione; spostare di qualche millimetro alcune delle"
                      " tracce che vi concorrono e ripetere il calcolo");
            Summary();
            return false;
        }
        if (build.outcome == GraphOutcome::TooManyPoints) {
            // The count reached may pass five columns (700 traces cross at most 244650 times).
            const int countWidth = build.requestedPoints > 99999 ? 6 : 5;
            out_.Notice({" RICHIESTO UN NUMERO >= DI" + FormatI(build.requestedPoints, countWidth) +
                             " PUNTI DI INTERSEZIONE,  N. MAX AMMESSO=" + FormatI(Limits::kPoints, 5),
                         " --> STOP"});
            // The limit stays (point numbers fill their five columns): say what to do.
            out_.List(" tracemap: al massimo" + FormatI(Limits::kPoints, 6) +
                      " punti di intersezione; ridurre le tracce (numero o lunghezza) o dividere la parete");
            Summary();
            return false;
        }
        {
            // The points found are listed before any joins or removals; the final points are
            // listed after them.
            out_.List(" TROVATI" + FormatI(static_cast<long long>(build.found.size()), 5) +
                      " PUNTI DI INTERSEZIONE");
            for (std::size_t k = 0; k < build.found.size(); ++k)
                out_.List(PointListRecord(static_cast<int>(k) + 1, build.found[k]));
        }
        // The joins in the order of their first records.
        std::vector<const std::vector<int>*> joins;
        // Groups of a single record joined nothing and are not listed; the rest are sorted by
        // their first record number.
        for (const auto& records : build.joined.records)
            if (records.size() > 1)
                joins.push_back(&records);
        std::sort(joins.begin(), joins.end(),
                  [](const auto* a, const auto* b) { return a->front() < b->front(); });
        for (const auto* records : joins)
            out_.List(JoinedTracesRecord(*records));
        if (!build.removed.empty())
            out_.List(RemovedTracesRecord(build.removed));
        {
            out_.List(" NUMERO DEI PUNTI FINALE=" + FormatI(static_cast<long long>(build.points.size()), 5));
            for (std::size_t k = 0; k < build.points.size(); ++k)
                out_.List(PointListRecord(static_cast<int>(k) + 1, build.points[k]));
        }
        // Every build appends its own block to the points output, so each code's regions can be
        // read against the points they name.
        auto block = PointsFileBlock(nfam_, mapcod, build.points);
        out_.points.insert(out_.points.end(), block.begin(), block.end());
        out_.List(" # elem.=1 in MI(l,maxp)=" + FormatI(CountFreePairs(build.mi), 5));
        // This saved graph is what the `restore` callback given to `RegionPhase` loads back.
        if (!scratch_.SaveGraph(build.mi)) {
            ScratchFault();
            return false;
        }
        // From here on the graph's traces: the records of one joint joined into one.
        active_ = std::move(build.joined.traces);
        points_ = std::move(build.points);
        mt_ = std::move(build.mt);
        // `TraceBlocks` fills an empty list, so blocks from an earlier build never mix with the
        // new ones.
        blocks_.clear();
        // Any outcome other than `Done` ends the run after the summary.
        switch (TraceBlocks(build.mi, points_, blocks_, out_)) {
        case BlockOutcome::Done:
            return true;
        case BlockOutcome::IndeterminateAngle:
        case BlockOutcome::RingTooLong:
        case BlockOutcome::TooManyBlocks:
            Summary();
            return false;
        }
        return false;
    }

    ItemReader in_;
    ScratchStore& scratch_;
    RunDetails* details_;
    RunOutput out_;

    int nfam_ = 0;
    Orientation face_;
    std::vector<Orientation> families_;
    // Compared against each normal outcome's `areaMax`; this is the value the summary prints.
    double bestArea_ = -1E19;
    tracemap::Code bestCode_;
    // Counts only the codes that pass the repeated-family check; the first of them always builds.
    int codesProcessed_ = 0;
    int keptTraces_ = 0;
    // Set by a code containing a 2 or by a cut, and cleared by a build for a code without a 2.
    bool rebuildPending_ = false;

    // The latest graph build.
    std::vector<Trace> active_;
    std::vector<Point> points_;
    TracePoints mt_;
    std::vector<Block> blocks_;
};

} // namespace

// Each call runs a fresh engine over the lines; `details` may be null, in which case nothing extra
// is collected.
RunOutput RunTracemap(std::vector<std::string> inputLines, ScratchStore& scratch, RunDetails* details) {
    Engine engine(std::move(inputLines), scratch, details);
    return engine.Run();
}

} // namespace orvelt::tracemap
