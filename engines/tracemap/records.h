// The records of the trace-map listing (B.tro), of the intersection points file (B.p) and of the
// maximum regions file (B.mr), in their fixed columns; and the sink that collects a run's lines.
#pragma once

#include "engines/tracemap/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvelt::tracemap {

// The lines a run writes, file by file, in order. `console` holds the notices meant for the
// standard output; every one of them is also in `listing`.
struct RunOutput {
    std::vector<std::string> listing;
    std::vector<std::string> points;
    std::vector<std::string> regions;
    std::vector<std::string> console;

    void List(std::string line) { listing.push_back(std::move(line)); }
    void List(const std::vector<std::string>& lines) {
        listing.insert(listing.end(), lines.begin(), lines.end());
    }
    // A notice to the standard output first, then to the listing.
    void Notice(const std::vector<std::string>& lines) {
        console.insert(console.end(), lines.begin(), lines.end());
        List(lines);
    }
};

// What the user can do after a stop: the line the listing gives before the final summary.
inline constexpr const char* kInputAdvice =
    " tracemap: correggere il file di input della mappa delle tracce (.tri) e ripetere il calcolo";
inline constexpr const char* kScratchAdvice =
    " tracemap: controllare spazio libero e permessi della cartella temporanea e ripetere il calcolo";
inline constexpr const char* kGraphAdvice =
    " tracemap: grafo delle tracce incoerente; spostare di qualche millimetro le tracce vicine ai nodi"
    " indicati e ripetere il calcolo";

// Code digits in one column each.
std::string Digits(const Code& code);

// Integers of `width` columns, `perLine` to a line; no line for an empty list.
std::vector<std::string> IntegerRows(const std::vector<int>& values, int perLine, int width);

// L8 and L9: the text, 2 blanks and at most 10 digits a line; further digits on continuation lines
// that repeat the text and the blanks.
std::vector<std::string> CodeEcho(std::string_view text, const Code& code);

// L1.
std::string AnalysisRecord(int analysisNumber);
// L5.
std::string TraceRecord(int number, const Trace& trace);
// L6 and L7.
std::string FaceRecord(const Orientation& face);
std::string FamilyRecord(int family, const Orientation& orientation);
// L10.
std::string FamilyCountRecord(int nfam, const Code& mapcod);
// L12 and L15: point number, x and y.
std::string PointListRecord(int number, const Point& point);
// The records of one joint that a graph build joins into one trace, with their numbers in rows
// as L13 gives them.
std::vector<std::string> JoinedTracesRecord(const std::vector<int>& records);
// L13 with its rows of removed trace numbers.
std::vector<std::string> RemovedTracesRecord(const std::vector<int>& removed);
// L17 with its node rows.
std::vector<std::string> BlockRecord(int number, const Block& block);
// L19 with its node rows and side-family rows; area, BX and BY written whole when wider than their
// fields (FormatFApart).
std::vector<std::string> RegionRecord(int number, const std::vector<int>& ring, const std::vector<int>& sides,
                                      double area, double bx, double by);
// L20.
std::string AreaMaxRecord(double areaMax, const Code& mapcod);
// L21, four lines.
std::vector<std::string> FinalSummary(double bestArea, const Code& bestCode);

// Lookup diagnostic: three empty lines, the message padded to `width`, two numbers, three empty lines.
std::vector<std::string> LookupDiagnostic(std::string_view message, int width, int a, int b);

// B.p block: title, nfam, the code, NP and the points.
std::vector<std::string> PointsFileBlock(int nfam, const Code& mapcod, const std::vector<Point>& points);
// B.mr header of a pass: title, nfam, the code.
std::vector<std::string> RegionsFileHeader(int nfam, const Code& mapcod);
// B.mr record group of one region; area, BX and BY written whole, after a blank, when they would
// fill their fields (FormatFApart).
std::vector<std::string> RegionsFileGroup(int number, const std::vector<int>& ring,
                                          const std::vector<int>& sides, double area, double bx, double by);

} // namespace orvelt::tracemap
