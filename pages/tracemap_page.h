// The trace-map page of orvelt32 (DrawTraceMap) without its window: the data set it reads, the
// trace records, the scan of tracemap's listing, the maximum-region report B.MPT and the page
// drawn through the pen-plotter primitives. Standard library only.
#pragma once

#include "base/status.h"
#include "dataset/faceparametersfile.h"
#include "pages/trace_segment.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::plot {
class Plotter;
}

namespace orvelt::pages {

// Fixed tables of the page: survey records and families-file rows, families. The listing's
// point table is sized from its count, up to what its five-column point numbers can carry.
inline constexpr std::size_t kMaxTraceRecords = 300;
inline constexpr int kMaxFamilies = 30;
inline constexpr std::size_t kMaxListingPoints = 99999;

// A failure that ends the run before anything is drawn: the Italian message (a key of the text
// table) and what it concerns (a path, a detail; not translated).
struct PageFailure {
    std::string text;
    std::string detail;
};

// Italian texts of the page's own failures.
inline constexpr const char* kBadDataSetFile = "File del set di dati mancante o non valido";
inline constexpr const char* kTooManyRecords = "Troppi dati per la mappa delle tracce";
inline constexpr const char* kReportNotWritten = "Impossibile scrivere il file";
inline constexpr const char* kTooManyListingPoints =
    "Il tabulato della mappa delle tracce elenca pi\xF9 di 99999 punti di intersezione: ridurre il "
    "numero o la lunghezza delle tracce, o dividere il fronte in parti";
inline constexpr const char* kRegionsWithoutPoints =
    "Alcune regioni massime del tabulato non hanno punti validi e non sono state riportate";

// Italian texts of what tracemap's listing says of its limits and stops.
inline constexpr const char* kEngineTooManyFamilies =
    "tracemap si \xE8 fermato: pi\xF9 di 20 famiglie di discontinuit\xE0, il massimo del programma. Riunire "
    "o togliere famiglie e ripetere il calcolo";
inline constexpr const char* kEngineTooManyTraces =
    "tracemap si \xE8 fermato: pi\xF9 di 700 tracce, il massimo del programma. Ridurre le tracce o dividere "
    "il fronte in parti e ripetere il calcolo";
inline constexpr const char* kEngineTooManyPoints =
    "tracemap si \xE8 fermato: le tracce si intersecano in pi\xF9 di 99999 punti, il massimo del programma. "
    "Ridurre il numero o la lunghezza delle tracce, o dividere il fronte in parti";
inline constexpr const char* kEngineTracesAtPoint =
    "tracemap si \xE8 fermato: pi\xF9 di 25 tracce passano per uno stesso punto, il massimo del programma. "
    "Spostare di qualche millimetro alcune di quelle tracce e ripetere il calcolo";
inline constexpr const char* kEngineCodeSkipped =
    "tracemap ha saltato un codice con pi\xF9 di 2 famiglie a piano ripetuto (cifra 3), il massimo del "
    "programma: cambiare il codice e ripetere il calcolo";
inline constexpr const char* kEngineStopped =
    "tracemap si \xE8 fermato prima della fine: la mappa non riporta le regioni massime dei codici non "
    "calcolati. Il tabulato della mappa delle tracce dice perch\xE9 e cosa fare";

// One trace of the page: the survey record's number (from 1) and its segment.
struct TraceRecord {
    int record = 0;
    TraceSegment segment;
};

// What a run reads of the data set B.
struct TraceMapData {
    std::optional<std::array<std::string, 4>> titles; // B.tit, when it exists
    dataset::FaceParameters face;
    FaceFrame faceFrame;
    std::vector<TraceRecord> traces;         // records with a trace, in record order
    int parallelRecords = 0;                 // records parallel to the face: no trace
    std::vector<int> familiesWithoutMembers; // families (from 1) whose member list is empty
    std::vector<int> recordsWithoutFamily;   // survey records (from 1) in no family: no trace
};

// Reads B.ril, B.FAM, B.PAR (and B.tit when present) and computes the trace segment of every
// survey record 1 to min(records, families-file rows) that belongs to a family: it takes its
// family's mean plane (the later family when named twice), as the trace-map input does. A record
// in no family (or beyond the families file's rows) has no trace in tracemap's map and none here;
// it is named in recordsWithoutFamily. A missing or malformed file, a count beyond the tables, or
// a face width or height that is not positive is a failure.
std::optional<PageFailure> ReadTraceMapData(const std::string& base, TraceMapData& data);

// Italian reason of a trace whose end lies beyond the coordinates the maps carry (a key of the
// text table); the range is base/map_range.h's.
inline constexpr const char* kTraceEndOutOfMapRange =
    "la traccia finisce fuori dei limiti delle coordinate delle mappe (da -9999.9999 a 99999.9999 m)";

// The first trace whose end, as the trace-map input writes it, lies beyond the maps' coordinates
// (its start, the survey's, is checked where the survey is read): Malformed naming the survey file
// `surveyPath`, the record's line and the coordinate; nullopt when every trace ends within them. tracemap
// stops at such a trace; the real-maps command refuses the survey before it starts.
std::optional<Status> TraceBeyondMapRange(const TraceMapData& data, const std::string& surveyPath);

// The traces with no point on the face's rectangle (0 to the width across, 0 to the height up,
// widened by the maps' precision, base/map_range.h): a survey whose coordinates start elsewhere,
// or a face of another size. A trace that runs on beyond an edge meets it.
std::size_t TracesOffTheFace(const TraceMapData& data);
// Those traces themselves, in record order.
std::vector<TraceRecord> TraceRecordsOffTheFace(const TraceMapData& data);

// ---- tracemap's listing ------------------------------------------------------------------

struct FacePoint {
    double x = 0, y = 0;
    bool operator==(const FacePoint&) const = default;
};

// One maximum region of the listing: its vertices in face coordinates (the first repeated at
// the end, as the listing gives its nodes) and the code it belongs to.
struct ListedRegion {
    std::string code;
    std::vector<FacePoint> vertices;
};

struct ListingScan {
    std::vector<ListedRegion> regions; // in listing order, numbered 1, 2, ... across codes
    int regionsWithoutPoints = 0;      // regions left out: no point table, or a node outside it
    std::size_t pointsOverLimit = 0;   // the largest point count beyond kMaxListingPoints (0: none)
    bool closed = false;               // the closing code echo (a 9) was met
    // What the listing says of tracemap's limits and stops, in listing order: the text (a key of
    // the text table) and the listing's own record.
    std::vector<PageFailure> engineNotices;
};

// Scans the listing's lines. A code echo (" * JPCOD", continuation lines joined) starts a code;
// one holding a 9 ends the scan. A code's regions are the "MAX REG. N.=" records up to its
// "AREA MAX" line, the next code echo or the end of the file. Each region takes the point table
// ("NUMERO DEI PUNTI FINALE") of the graph build that serves its code: the table listed under
// the code itself when the code drops a family (a "2"), else the latest table listed under a
// code that drops none (the build from all traces, which later codes reuse or rebuild alike).
// The records of tracemap's limits and stops become notices.
ListingScan ScanTraceMapListing(const std::vector<std::string>& lines);

// ---- the report -----------------------------------------------------------------------------

// The maximum-region report B.MPT in the report mark-up, line by line (no line ends).
std::vector<std::string> MaxRegionReportLines(const std::array<std::string, 4>& titles,
                                              const dataset::FaceParameters& face, const FaceFrame& faceFrame,
                                              const std::vector<ListedRegion>& regions);

// ---- the page -------------------------------------------------------------------------------

// The pen-plotter primitives the page draws with (the plot library's, or a test's recorder).
class PagePlotter {
public:
    virtual ~PagePlotter() = default;
    virtual void PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode) = 0;
    virtual void Plot(double x, double y, int ipen) = 0;
    virtual void Symbol(double x, double y, double height, std::string_view text, double angle,
                        int nchar) = 0;
    virtual void NewPen(int n) = 0;
};

// The plot library's Plotter as a PagePlotter.
class LibraryPagePlotter : public PagePlotter {
public:
    explicit LibraryPagePlotter(plot::Plotter& plotter) : plotter_(plotter) {}
    void PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode) override;
    void Plot(double x, double y, int ipen) override;
    void Symbol(double x, double y, double height, std::string_view text, double angle, int nchar) override;
    void NewPen(int n) override;

private:
    plot::Plotter& plotter_;
};

// PlotPage of the trace-map page (centimetres).
struct TraceMapPage {
    double Scale = 1.5;
    double Width = 17.1;
    double Height = 28.1;
    double LeftMargin = 2.0;
};

// Map scale (cm per metre, single precision) and origin of a face width x height (metres).
struct PageTransform {
    double scale = 0;
    double x0 = 0, y0 = 0;
    double X(double faceX) const { return x0 + scale * faceX; }
    double Y(double faceY) const { return y0 + scale * faceY; }
};
PageTransform MapTransform(const TraceMapPage& page, double faceWidth, double faceHeight);

// The part of the face's plane (metres) that the map box shows.
struct MapFrame {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const MapFrame&) const = default;
};
// The map scale and origin that fit `frame` in the map box, centred as the face would be.
PageTransform MapTransform(const TraceMapPage& page, const MapFrame& frame);

// What the map shows: the face's rectangle while every trace meets it (a trace that runs on beyond
// an edge is drawn beyond it); otherwise the box around the traces (the regions lie on them),
// joined with the face's rectangle when a trace meets it, so that traces off the face are seen, not
// left off the sheet. A box without width or height is widened to the face's own.
MapFrame FrameOfMap(const TraceMapData& data);

// Draws the whole page: sheet, title block, face outline (pen 4), traces (pen 5), region
// outlines (pen 6), end of plot, the map framed by FrameOfMap. Sets page.Scale to the map scale.
void DrawTraceMapPage(PagePlotter& out, TraceMapPage& page, const std::array<std::string, 4>& titles,
                      const TraceMapData& data, const std::vector<ListedRegion>& regions);

// ---- the whole run ----------------------------------------------------------------------------

// What DrawTraceMap leaves in the main program's shared values.
struct TraceMapShared {
    std::string& currentDataSet;
    std::array<std::string, 10>& titleLines; // elements 1 to 4
    std::array<double, 6>& faceParameters;
};

struct TraceMapOutcome {
    std::optional<PageFailure> failure; // the run ended before drawing (nothing written)
    bool drawn = false;
    std::optional<PageFailure> warning; // drawn, but something to tell (report not written, ...)
    ListingScan scan;
    // Families (from 1) that no survey record belongs to: the map has no trace of them.
    std::vector<int> familiesWithoutMembers;
    // Survey records (from 1) that belong to no family: the map has no trace of them.
    std::vector<int> recordsWithoutFamily;
};

// The page's note on what the map leaves out, in the current language: the families without
// members and the records in no family, a line each (at most ten record numbers, then how many in
// all); empty when the map leaves nothing out.
std::string LeftOutNote(const TraceMapOutcome& outcome);

// DrawTraceMap without its window: reads temporan in `handOverFolder` (line 1 becomes
// CurrentDataSet), the data set and its listing, draws the page and writes B.MPT.
TraceMapOutcome RunTraceMap(PagePlotter& out, TraceMapShared shared, const std::string& handOverFolder = ".");

} // namespace orvelt::pages
