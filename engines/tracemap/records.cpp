/*
 * Builds the fixed-column text lines of the trace-map listing, the intersection points file and
 * the maximum regions file from traces, points, codes, blocks and regions, using the base column
 * formatters. IntegerRows is the shared splitter behind every record that carries a list of
 * numbers: removed and joined traces, block nodes, and region nodes and side families. Each
 * function only returns lines; the caller appends them to the output's vectors in the order the
 * files need.
 */
#include "engines/tracemap/records.h"

#include "base/fixedcol.h"

#include <algorithm>

namespace orvelt::tracemap {

std::string Digits(const Code& code) {
    return FormatDigits(code);
}

// Splits the values into consecutive rows of `perLine` numbers, the last row taking the remainder;
// `perLine` must be positive, since it is the loop's step. For example, 35 values at 30 per line
// give rows of 30 and 5 numbers.
std::vector<std::string> IntegerRows(const std::vector<int>& values, int perLine, int width) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < values.size(); i += static_cast<std::size_t>(perLine)) {
        std::string row;
        const std::size_t end = std::min(values.size(), i + static_cast<std::size_t>(perLine));
        for (std::size_t k = i; k < end; ++k)
            row += FormatI(values[k], width);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A do-while, so an empty code still gives one line: the text followed by two blanks. A code of 23
// digits gives three lines of 10, 10 and 3 digits, each repeating the text.
std::vector<std::string> CodeEcho(std::string_view text, const Code& code) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    do {
        const std::size_t end = std::min(code.size(), i + 10);
        Code part(code.begin() + static_cast<std::ptrdiff_t>(i),
                  code.begin() + static_cast<std::ptrdiff_t>(end));
        lines.push_back(std::string(text) + "  " + Digits(part));
        i = end;
    } while (i < code.size());
    return lines;
}

std::string AnalysisRecord(int analysisNumber) {
    // The first number is always written as 1, and the number read from the input follows it.
    return " ** ANALISI N." + FormatI(1, 5) + " N. ANALISI (LETTA)" + FormatI(analysisNumber, 5);
}

std::string TraceRecord(int number, const Trace& t) {
    // Each end's x and y take 12 columns with 4 decimals, 5 blanks separate the two ends, and the
    // family number closes the line in 5 columns.
    return FormatI(number, 5) + FormatF(t.x1, 12, 4) + FormatF(t.y1, 12, 4) + Blanks(5) +
           FormatF(t.x2, 12, 4) + FormatF(t.y2, 12, 4) + FormatI(t.iplan, 5);
}

std::string FaceRecord(const Orientation& face) {
    return " PARETE DI RILEVAMENTO: DIP=" + FormatF(face.dip, 8, 2) +
           " DIPDIR=" + FormatF(face.dipDirection, 8, 2);
}

std::string FamilyRecord(int family, const Orientation& o) {
    return " SET DI DISC. N." + FormatI(family, 5) + " DIP=" + FormatF(o.dip, 8, 2) +
           " DIPDIR=" + FormatF(o.dipDirection, 8, 2);
}

std::string FamilyCountRecord(int nfam, const Code& mapcod) {
    return " N. FAMIGLIE DI FRATTURE=" + FormatI(nfam, 3) + " MAPCODE=" + Digits(mapcod);
}

std::string PointListRecord(int number, const Point& p) {
    return FormatI(number, 5) + FormatF(p.x, 15, 4) + FormatF(p.y, 15, 4);
}

std::vector<std::string> RemovedTracesRecord(const std::vector<int>& removed) {
    // A header carrying the count, then the record numbers 30 to a line in 4 columns; an empty
    // list gives the header alone.
    std::vector<std::string> lines{" Rimosse=" + FormatI(static_cast<long long>(removed.size()), 5) +
                                   " tracce con nomi"};
    auto rows = IntegerRows(removed, 30, 4);
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

std::vector<std::string> JoinedTracesRecord(const std::vector<int>& records) {
    std::vector<std::string> lines{" Unite in una traccia=" + FormatI(static_cast<long long>(records.size()), 5) +
                                   " tracce con nomi"};
    auto rows = IntegerRows(records, 30, 4);
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

std::vector<std::string> BlockRecord(int number, const Block& block) {
    // Header and the " NODI:" line first, then the ring's nodes 16 to a line in 5 columns.
    std::vector<std::string> lines{"BLOCCO N." + FormatI(number, 5) + " TIPO" + FormatI(block.type, 5) +
                                       " N. NODI" + FormatI(static_cast<long long>(block.ring.size()), 5),
                                   " NODI:"};
    auto rows = IntegerRows(block.ring, 16, 5);
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

std::vector<std::string> RegionRecord(int number, const std::vector<int>& ring, const std::vector<int>& sides,
                                      double area, double bx, double by) {
    // Node rows come first, and the side families start on a fresh row after them, both 16 to a
    // line in 5 columns.
    std::vector<std::string> lines{" MAX REG. N.=" + FormatI(number, 5) +
                                       " N.RO NODI=" + FormatI(static_cast<long long>(ring.size()), 5) +
                                       " AREA=" + FormatFApart(area, 9, 2) + " BX=" + FormatFApart(bx, 9, 2) +
                                       " BY=" + FormatFApart(by, 9, 2),
                                   " NODI:"};
    auto nodes = IntegerRows(ring, 16, 5);
    lines.insert(lines.end(), nodes.begin(), nodes.end());
    auto families = IntegerRows(sides, 16, 5);
    lines.insert(lines.end(), families.begin(), families.end());
    return lines;
}

std::string AreaMaxRecord(double areaMax, const Code& mapcod) {
    return " AREA MAX. TRA LE REG. MAX." + FormatE(areaMax) + " DEL MAPCOD=  " + Digits(mapcod);
}

std::vector<std::string> FinalSummary(double bestArea, const Code& bestCode) {
    // An empty line and a rule, then the best area and the code that gave it; main writes -1E19
    // and an empty code when the input cannot be read.
    return {"", " ----------------------------------",
            " AREA MAX. TRA LE REG. MAX. DEI VARI CODICI " + FormatE(bestArea),
            " CORRISPONDENTE AL MAPCOD=  " + Digits(bestCode)};
}

std::vector<std::string> LookupDiagnostic(std::string_view message, int width, int a, int b) {
    // Starts as three empty strings, so the message line comes fourth and three more empty lines
    // follow, seven lines in all.
    std::vector<std::string> lines(3);
    lines.push_back("  *** " + PadText(message, static_cast<std::size_t>(width)) + FormatI(a, 5) +
                    FormatI(b, 5));
    lines.insert(lines.end(), 3, std::string());
    return lines;
}

std::vector<std::string> PointsFileBlock(int nfam, const Code& mapcod, const std::vector<Point>& points) {
    // Points are numbered from 1 by their position in the list, with x and y in 10 columns,
    // narrower than the 15 columns of PointListRecord.
    std::vector<std::string> lines{PadText(" Punti intersezione tracce attive", 80), FormatI(nfam, 5),
                                   Digits(mapcod), FormatI(static_cast<long long>(points.size()), 5)};
    for (std::size_t k = 0; k < points.size(); ++k)
        lines.push_back(FormatI(static_cast<long long>(k + 1), 5) + FormatF(points[k].x, 10, 4) +
                        FormatF(points[k].y, 10, 4));
    return lines;
}

std::vector<std::string> RegionsFileHeader(int nfam, const Code& mapcod) {
    return {PadText(" Dati delle regioni massime", 80), FormatI(nfam, 5), Digits(mapcod)};
}

std::vector<std::string> RegionsFileGroup(int number, const std::vector<int>& ring,
                                          const std::vector<int>& sides, double area, double bx, double by) {
    // Area and centroid take 10 columns with 3 decimals here, against 9 columns with 2 decimals in
    // RegionRecord.
    std::vector<std::string> lines{FormatI(number, 5) + FormatI(static_cast<long long>(ring.size()), 5) +
                                   FormatFApart(area, 10, 3) + FormatFApart(bx, 10, 3) + FormatFApart(by, 10, 3)};
    auto nodes = IntegerRows(ring, 16, 5);
    lines.insert(lines.end(), nodes.begin(), nodes.end());
    auto families = IntegerRows(sides, 16, 5);
    lines.insert(lines.end(), families.begin(), families.end());
    return lines;
}

} // namespace orvelt::tracemap
