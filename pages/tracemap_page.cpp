/*
 * Reads a data set's titles, survey, families and face files into TraceMapData, turning every
 * record that belongs to a family into a trace segment on the face through ComputeTraceSegment. It
 * scans tracemap's text listing for point tables, maximum-region node lists and limit records, and
 * turns them into ListedRegion polygons and page notices. It then draws titles, face rectangle,
 * traces and regions through a PagePlotter, and writes the regions' vertices to the .MPT report.
 * RunTraceMap runs these steps in order: it needs the data before the frame of the map, and the
 * listing scan before the drawing and the report. Its first failure ends the run, and only one
 * warning is kept.
 */
#include "pages/tracemap_page.h"

#include "base/fixedcol.h"
#include "base/handover.h"
#include "base/map_range.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "platform/charset.h"
#include "plot/plotter.h"
#include "reports/markup.h"
#include "texts/translate.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace orvelt::pages {

namespace {

// Every dataset read failure reaches the page under kBadDataSetFile, carrying the Status message
// as its detail.
PageFailure FileFailure(const Status& status) {
    return {kBadDataSetFile, StatusMessage(status)};
}

bool Contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// Free-form numbers from line `next` on (blanks and commas between them, across lines); `next`
// is left on the line after the last one read. False when the lines end first or an item is
// not a number.
bool ReadFreeNumbers(const std::vector<std::string>& lines, std::size_t& next, std::size_t count,
                     std::vector<double>& values) {
    // Reading takes whole lines: `next` moves past a line as soon as reading starts on it, so
    // numbers after the count on the last line are dropped; with count 3, the line "1 2 3 4" gives
    // 1, 2, 3 and loses 4.
    values.clear();
    while (values.size() < count) {
        if (next >= lines.size())
            return false;
        const std::string& line = lines[next++];
        std::size_t pos = 0;
        while (pos < line.size() && values.size() < count) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == ',' || line[pos] == '\t'))
                ++pos;
            // A line that ends in separators, or is blank, gives nothing, and reading goes on with
            // the next line.
            if (pos >= line.size())
                break;
            std::size_t end = pos;
            while (end < line.size() && line[end] != ' ' && line[end] != ',' && line[end] != '\t')
                ++end;
            const auto value = ParseNumber(std::string_view(line).substr(pos, end - pos));
            // A failure leaves `next` already moved and `values` partly filled; callers that must
            // keep their position pass a copy.
            if (!value || !std::isfinite(*value))
                return false;
            values.push_back(*value);
            pos = end;
        }
    }
    return true;
}

// `count` node numbers in fields of five columns, as tracemap lists them: a number of five digits
// fills its field and touches the one before. A record whose lines do not split into such fields
// is read as free numbers.
bool ReadNodeFields(const std::vector<std::string>& lines, std::size_t& next, std::size_t count,
                    std::vector<double>& values) {
    values.clear();
    // `at` walks the lines while `next` keeps the record's first line, so the free-number fallback
    // can restart from it.
    std::size_t at = next;
    while (values.size() < count && at < lines.size()) {
        const auto row = ParseIntegerFields(lines[at], 5);
        if (row)
            for (const long long v : *row)
                values.push_back(static_cast<double>(v));
        // The fallback is taken for a line that does not split into five-column fields, for a line
        // with no field, and when the fields go past the count; with count 12, lines of 10 and 2
        // fields are taken as fields, while 10 and 3 fields make 13 and are read again as free
        // numbers.
        if (!row || row->empty() || values.size() > count)
            return ReadFreeNumbers(lines, next, count, values);
        ++at;
    }
    // The lines ended before the count was reached in fields.
    if (values.size() < count)
        return ReadFreeNumbers(lines, next, count, values);
    next = at;
    return true;
}

using PointTable = std::vector<FacePoint>;

// The point table that follows a "NUMERO DEI PUNTI FINALE" line; nullopt when its count or a
// point is not readable or the count exceeds the table (then `overLimit` keeps the count).
std::optional<PointTable> ReadPointTable(const std::vector<std::string>& lines, std::size_t& next,
                                         std::size_t& overLimit) {
    // The caller has already stepped past the header, so `next` is at least 1 and the header is
    // the line before it.
    const std::string& header = lines[next - 1];
    const auto eq = header.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    const double count = NumericPrefix(std::string_view(header).substr(eq + 1));
    // Written as a negated test so that a NaN count is rejected too; a fractional count is
    // rejected as well.
    if (!(count >= 0) || count != std::floor(count))
        return std::nullopt;
    if (count > static_cast<double>(kMaxListingPoints)) {
        // The largest count over the limit is kept across all tables; it is capped at 1E15 before
        // the cast so the conversion to size_t stays in range.
        overLimit = std::max(overLimit, static_cast<std::size_t>(std::min(count, 1E15)));
        return std::nullopt;
    }
    std::vector<double> values;
    // The copy leaves the caller's position on the header's next line when the points cannot be
    // read.
    std::size_t at = next;
    if (!ReadFreeNumbers(lines, at, 3 * static_cast<std::size_t>(count), values))
        return std::nullopt;
    next = at;
    PointTable table;
    // Each point takes three numbers: the first is skipped and the second and third are X and Y,
    // so "1 2.5 3.0" gives the point (2.5, 3.0).
    for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j)
        table.push_back({values[3 * j + 1], values[3 * j + 2]});
    return table;
}

// The node count of a region header: the number after "N.RO NODI=" (columns 30 to 35).
int RegionNodeCount(const std::string& header) {
    std::string_view field;
    // The labelled number wins; without the label the fixed columns are read, and a header of 29
    // characters or fewer gives no field.
    if (const auto at = header.find("N.RO NODI="); at != std::string::npos)
        field = std::string_view(header).substr(at + 10);
    else if (header.size() > 29)
        field = std::string_view(header).substr(29, 6);
    const double count = NumericPrefix(field);
    // Only a whole count from 1 to 100000 is accepted; anything else gives 0, which the scan
    // counts as a region without points.
    if (!(count >= 1) || count > 100000 || count != std::floor(count))
        return 0;
    return static_cast<int>(count);
}

// The listing's advice after the record at `at` (past a notice's " --> STOP" line), joined to the
// record: the detail of a notice.
std::string NoticeDetail(const std::vector<std::string>& lines, std::size_t at) {
    std::string detail(TrimBlanks(lines[at]));
    std::size_t next = at + 1;
    // Only one advice line starting with "-->" is passed over before the " tracemap:" line is
    // looked for.
    if (next < lines.size() && TrimBlanks(lines[next]).rfind("-->", 0) == 0)
        ++next;
    // The " tracemap:" prefix is matched with its leading blank, before trimming, while the
    // appended text is trimmed.
    if (next < lines.size() && lines[next].rfind(" tracemap:", 0) == 0)
        detail += " / " + std::string(TrimBlanks(lines[next]));
    return detail;
}

// A record of one of tracemap's limits as a notice of the page (nullopt for any other line).
std::optional<PageFailure> LimitNotice(const std::vector<std::string>& lines, std::size_t at) {
    const std::string& line = lines[at];
    const char* text = nullptr;
    // The tests run in order and the first match wins; the first two need the record to begin with
    // a blank before the word.
    if (line.rfind(" DATI", 0) == 0 && Contains(line, "SISTEMI DI FRATTURE"))
        text = kEngineTooManyFamilies;
    else if (line.rfind(" DATE", 0) == 0 && Contains(line, "TRACCE DI FRATTURE"))
        text = kEngineTooManyTraces;
    else if (Contains(line, "RICHIESTO UN NUMERO >= DI"))
        text = kEngineTooManyPoints;
    else if (Contains(line, "# tracce concorrenti in NP="))
        text = kEngineTracesAtPoint;
    else if (Contains(line, "CODICE CON + DI 2 PIANI RIPETUTI"))
        text = kEngineCodeSkipped;
    if (!text)
        return std::nullopt;
    return PageFailure{text, NoticeDetail(lines, at)};
}

std::string FaceAngle(double degrees) {
    return markup::FormatFixed(degrees + 0.0005, 2);
}

} // namespace

std::optional<PageFailure> ReadTraceMapData(const std::string& base, TraceMapData& data) {
    // The output is cleared first, so a failure returns with no values left from an earlier call.
    data = TraceMapData{};
    // Titles are optional: only a present .tit file is read, and data.titles stays empty
    // otherwise.
    if (FileExists(base + ".tit")) {
        dataset::TitlesFile titles;
        if (Status s = dataset::ReadTitlesFile(base + ".tit", titles); !s)
            return FileFailure(s);
        data.titles = titles.lines;
    }
    dataset::SurveyFile survey;
    if (Status s = dataset::ReadSurveyFile(base + ".ril", survey); !s)
        return FileFailure(s);
    if (Status s = dataset::CheckSurveyValues(survey, base + ".ril"); !s)
        return FileFailure(s);
    if (survey.records.size() > kMaxTraceRecords)
        return PageFailure{kTooManyRecords, platform::FileNameText(base + ".ril") + ": " +
                                                std::to_string(survey.records.size()) + " > 300"};

    dataset::FamiliesFile families;
    if (Status s = dataset::ReadFamiliesFile(base + ".FAM", families); !s)
        return FileFailure(s);
    if (families.rows.size() > kMaxTraceRecords)
        return PageFailure{kTooManyRecords, platform::FileNameText(base + ".FAM") + ": " +
                                                std::to_string(families.rows.size()) + " > 300"};
    if (families.familyCount > kMaxFamilies)
        return PageFailure{kTooManyRecords, platform::FileNameText(base + ".FAM") + ": " +
                                                std::to_string(families.familyCount) + " > 30"};

    // The face within the limits every program of the chain takes.
    if (Status s = dataset::ReadFaceForChain(base + ".PAR", data.face); !s)
        return FileFailure(s);
    const auto& f = data.face;
    data.faceFrame = MakeFaceFrame(f.faceDip, f.faceDipDirection);

    // The family of each record: the last member list that names it (0: none).
    const std::size_t rowCount = families.rows.size();
    // Indexed by record number from 1 to rowCount, slot 0 unused; a later member list overwrites
    // an earlier one, and members outside 1..rowCount are ignored.
    std::vector<int> familyOf(rowCount + 1, 0);
    for (std::size_t k = 0; k < families.members.size(); ++k)
        for (int member : families.members[k])
            if (member >= 1 && static_cast<std::size_t>(member) <= rowCount)
                familyOf[static_cast<std::size_t>(member)] = static_cast<int>(k + 1);

    // Only records that have both a survey record and a families row are traced.
    const std::size_t count = std::min(survey.records.size(), rowCount);
    for (int k = 1; k <= families.familyCount; ++k) {
        bool member = false;
        // A family counts as having members only when one of the traced records, 1 to count, names
        // it.
        for (std::size_t i = 1; i <= count && !member; ++i)
            member = familyOf[i] == k;
        if (!member)
            data.familiesWithoutMembers.push_back(k);
    }
    // A record in no family is no trace of the map that tracemap computed: it is left out, and
    // named, so that the page shows what the listing holds.
    for (std::size_t i = 1; i <= count; ++i) {
        const int k = familyOf[i];
        if (k == 0) {
            data.recordsWithoutFamily.push_back(static_cast<int>(i));
            continue;
        }
        // The family's row is found by family number, k - 1, and its plunge and angle give the
        // plane normal.
        const auto& family = families.rows[static_cast<std::size_t>(k - 1)];
        const geometry::Vector3 normal = NormalFromPlungeAndAngle(family.familyPlunge, family.familyAngle);
        const auto& record = survey.records[i - 1];
        const auto segment =
            ComputeTraceSegment(normal, data.faceFrame, record.traceX, record.traceY, record.traceLength);
        if (!segment) {
            // A record whose plane is parallel to the face is only counted; it is neither traced
            // nor listed as without family.
            ++data.parallelRecords;
            continue;
        }
        // Each trace keeps its 1-based record number, which TraceBeyondMapRange uses to name the
        // survey line.
        data.traces.push_back({static_cast<int>(i), *segment});
    }
    // Records beyond the families file's rows belong to no family either.
    for (std::size_t i = count + 1; i <= survey.records.size(); ++i)
        data.recordsWithoutFamily.push_back(static_cast<int>(i));
    return std::nullopt;
}

ListingScan ScanTraceMapListing(const std::vector<std::string>& lines) {
    // Each "* JPCOD" echo starts a code, and a code holding a '9' ends the scan as closed. A code
    // holding a '2' uses its own point table, cleared at each echo. Every other code uses the
    // latest table read outside such codes. Point tables are read wherever they stand, and region
    // records only between a code echo and its "AREA MAX" line.
    ListingScan scan;
    std::optional<PointTable> allTracesTable; // latest build from all traces
    std::optional<PointTable> codeTable;      // the current code's own build
    std::string code;
    bool inCode = false;     // between a code echo and its "AREA MAX" line
    bool codeHasTwo = false; // the current code drops a family
    std::size_t i = 0;
    while (i < lines.size()) {
        // Limit records are checked only on lines the main loop reaches; continuation echoes and
        // node lines consumed below are not checked.
        if (auto notice = LimitNotice(lines, i))
            scan.engineNotices.push_back(std::move(*notice));
        const std::string& line = lines[i++];
        if (Contains(line, "* JPCOD")) {
            // The code is the text from the ninth column on, trimmed.
            code = std::string(
                TrimBlanks(line.size() > 8 ? std::string_view(line).substr(8) : std::string_view()));
            // More than ten families: the digits go on in lines that repeat the record's text.
            while (i < lines.size() && Contains(lines[i], "* JPCOD")) {
                const std::string& more = lines[i++];
                code += std::string(
                    TrimBlanks(more.size() > 8 ? std::string_view(more).substr(8) : std::string_view()));
            }
            if (code.find('9') != std::string::npos) {
                scan.closed = true;
                break;
            }
            inCode = true;
            codeHasTwo = code.find('2') != std::string::npos;
            codeTable.reset();
            continue;
        }
        if (Contains(line, "NUMERO DEI PUNTI FINALE")) {
            // A table that cannot be read still replaces the one in use, so the regions that
            // follow find no table and are counted as without points.
            auto table = ReadPointTable(lines, i, scan.pointsOverLimit);
            if (codeHasTwo)
                codeTable = std::move(table);
            else
                allTracesTable = std::move(table);
            continue;
        }
        if (!inCode)
            continue;
        if (Contains(line, "AREA MAX")) {
            inCode = false;
            continue;
        }
        if (!Contains(line, "MAX REG. N.="))
            continue;

        const int count = RegionNodeCount(line);
        // The line after the region header is passed over unread.
        ++i; // the " NODI:" line
        std::vector<double> nodes;
        // When the nodes cannot be read, `i` may already have moved into the node lines.
        if (count < 1 || !ReadNodeFields(lines, i, static_cast<std::size_t>(count), nodes)) {
            ++scan.regionsWithoutPoints;
            continue;
        }
        const std::optional<PointTable>& table = codeHasTwo ? codeTable : allTracesTable;
        ListedRegion region{code, {}};
        bool valid = table.has_value();
        for (double node : nodes) {
            if (!valid)
                break;
            // Nodes are 1-based indices into the point table; one node that is not whole or falls
            // outside the table drops the whole region.
            if (node != std::floor(node) || node < 1 || node > static_cast<double>(table->size())) {
                valid = false;
                break;
            }
            region.vertices.push_back((*table)[static_cast<std::size_t>(node) - 1]);
        }
        if (valid)
            scan.regions.push_back(std::move(region));
        else
            ++scan.regionsWithoutPoints;
    }
    // A run that ended before its closing code echo, for a reason other than a limit named
    // above: the record before its last advice line says why.
    const bool limitStop = std::any_of(scan.engineNotices.begin(), scan.engineNotices.end(),
                                       [](const PageFailure& n) { return n.text != kEngineCodeSkipped; });
    if (!scan.closed && !lines.empty() && !limitStop) {
        std::string detail;
        // The last " tracemap:" line after the first line is searched for backwards; if none
        // exists, the stop notice carries no detail.
        for (std::size_t k = lines.size(); k-- > 1;)
            if (lines[k].rfind(" tracemap:", 0) == 0) {
                // The record: past the empty lines of a lookup diagnostic and a notice's
                // " --> STOP" line.
                std::size_t record = k - 1;
                while (record > 0 && TrimBlanks(lines[record]).empty())
                    --record;
                if (record > 0 && TrimBlanks(lines[record]).rfind("-->", 0) == 0)
                    --record;
                detail = std::string(TrimBlanks(lines[record])) + " / " + std::string(TrimBlanks(lines[k]));
                break;
            }
        scan.engineNotices.push_back({kEngineStopped, detail});
    }
    return scan;
}

std::vector<std::string> MaxRegionReportLines(const std::array<std::string, 4>& titles,
                                              const dataset::FaceParameters& face, const FaceFrame& faceFrame,
                                              const std::vector<ListedRegion>& regions) {
    markup::MarkupWriter w;
    w.Reset("2,2,2,2,2,2,12,Arial");
    w.Header("Program ORVELT");
    w.Footer("ORVELT");
    w.FontSize(14);
    w.Center();
    for (const auto& title : titles)
        if (!TrimBlanks(title).empty())
            w.Text(title);
    w.EmptyLine();
    w.FontSize(16);
    w.Center();
    w.Text(Translate("MAPPE DELLE REGIONI MASSIME"));
    w.EmptyLine();
    w.FontSize(10);
    w.Center();
    w.FontSize(12);
    w.Text(Translate("PARAMETRI DEL FRONTE"));
    w.EmptyLine();
    w.FontSize(10);

    // 45 / atan(1) is 180 / pi, the degrees in one radian.
    const double degrees = 45.0 / std::atan(1.0);
    // The report shows the angles back from the face frame the traces used: face dip 60 gives
    // elevation 30 degrees, and 90 - 30 = 60. Dip direction 120 gives azimuth -30, corrected to
    // 330, and 90 - 330 = -240, which the 360 period brings back to 120.
    const double dip = WrapPeriod(90 - faceFrame.elevation * degrees, 360);
    const double direction = WrapPeriod(90 - faceFrame.azimuth * degrees, 360);

    w.StartList();
    w.Row({Translate("Larghezza") + " [m]", markup::FormatFixed(face.faceWidth, 2)});
    w.Row({Translate("Altezza") + " [m]", markup::FormatFixed(face.faceHeight, 2)});
    w.Row({Translate("Area") + " [m\xB2]", markup::FormatFixed(face.faceWidth * face.faceHeight, 2)});
    w.Row({Translate("Inclinazione") + " [\xB0]", FaceAngle(dip)});
    w.Row({Translate("Immersione") + " [\xB0]", FaceAngle(direction)});
    w.Row({Translate("Peso di volume") + " [kN/m\xB3]", markup::FormatFixed(face.unitWeight * 10, 2)});
    w.EndList();
    w.EmptyLine();

    // Regions are numbered from 1 in the order the listing gave them, across all codes.
    int k = 0;
    for (const auto& region : regions) {
        ++k;
        w.FontSize(12);
        w.Text(Translate("VERTICI DELLA REGIONE") + " " + std::to_string(k));
        w.EmptyLine();
        w.FontSize(10);
        w.StartTable();
        w.Row({"n.", "X [m]", "Y [m]"});
        int j = 0;
        for (const auto& v : region.vertices)
            w.Row({std::to_string(++j), markup::FormatFixed(v.x, 2), markup::FormatFixed(v.y, 2)});
        w.EndTable();
        w.EmptyLine();
    }
    w.EndDocument();
    return w.Lines();
}

// Each call is passed unchanged to the wrapped library plotter.
void LibraryPagePlotter::PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode) {
    plotter_.PlotOpen(xmin, ymin, xmax, ymax, mode);
}
void LibraryPagePlotter::Plot(double x, double y, int ipen) {
    plotter_.Plot(x, y, ipen);
}
void LibraryPagePlotter::Symbol(double x, double y, double height, std::string_view text, double angle,
                                int nchar) {
    plotter_.Symbol(x, y, height, text, angle, nchar);
}
void LibraryPagePlotter::NewPen(int n) {
    plotter_.NewPen(n);
}

PageTransform MapTransform(const TraceMapPage& page, double faceWidth, double faceHeight) {
    // The face rectangle, from the origin to width by height, is the whole frame.
    return MapTransform(page, MapFrame{0, 0, faceWidth, faceHeight});
}

PageTransform MapTransform(const TraceMapPage& page, const MapFrame& frame) {
    // The map box is the page width less 2.1 by 20, filled along whichever side is tighter. With
    // page width 21 and a frame of 30 by 10, 3 > 18.9 / 20, so the scale is 18.9 / 30 = 0.63. With
    // left margin 2, x0 = 2 + (20.9 - 18.9) / 2 = 3, and y0 = 13 - 0.63 * 5 = 9.85, centring the
    // map on height 13.
    const double boxWidth = page.Width - 0.1 - 2.0;
    const double boxHeight = 20;
    const double width = frame.right - frame.left;
    const double height = frame.top - frame.bottom;
    PageTransform t;
    // The scale is a single-precision value of the page.
    t.scale =
        static_cast<float>(width / height > boxWidth / boxHeight ? boxWidth / width : boxHeight / height);
    t.x0 = page.LeftMargin + ((page.Width - 0.1) - t.scale * width) / 2 - t.scale * frame.left;
    t.y0 = 13 - t.scale * height / 2 - t.scale * frame.bottom;
    return t;
}

namespace {

// Whether a trace has a point on the face's rectangle, widened by the maps' precision
// (Liang-Barsky clipping of the segment by the rectangle).
bool MeetsTheFace(const TraceSegment& s, double width, double height) {
    const double dx = s.endX - s.startX, dy = s.endY - s.startY;
    // For each widened edge (left, right, bottom, top), p is the pull of the segment across the
    // edge and q the start point's distance inside it.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.startX + kMapPrecision, width + kMapPrecision - s.startX, s.startY + kMapPrecision,
                         height + kMapPrecision - s.startY};
    double enter = 0, leave = 1;
    for (int k = 0; k < 4; ++k) {
        // A segment running along an edge misses the rectangle only when it lies outside that
        // edge.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        // At parameter t the segment crosses the edge: entering where p < 0, leaving where p > 0;
        // the part inside is [enter, leave] within [0, 1].
        const double t = q[k] / p[k];
        if (p[k] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    // A segment of zero length passes every edge test, so it meets the face exactly when its start
    // lies in the widened rectangle.
    return true;
}

} // namespace

MapFrame FrameOfMap(const TraceMapData& data) {
    const double width = data.face.faceWidth;
    const double height = data.face.faceHeight;
    const MapFrame face{0, 0, width, height};
    // With no trace off the face the face itself is the frame; this return also covers an empty
    // trace list, so below `box` always holds a value.
    if (TracesOffTheFace(data) == 0)
        return face;
    std::optional<MapFrame> box;
    const auto take = [&box](double x, double y) {
        // The first point seeds the box, and the min and max that follow leave it as it is.
        if (!box)
            box = MapFrame{x, y, x, y};
        box = MapFrame{std::min(box->left, x), std::min(box->bottom, y), std::max(box->right, x),
                       std::max(box->top, y)};
    };
    bool onFace = false;
    for (const TraceRecord& trace : data.traces) {
        take(trace.segment.startX, trace.segment.startY);
        take(trace.segment.endX, trace.segment.endY);
        onFace = onFace || MeetsTheFace(trace.segment, width, height);
    }
    MapFrame frame = *box;
    // The face is added to the frame only when some trace meets it.
    if (onFace)
        frame = MapFrame{std::min(frame.left, 0.0), std::min(frame.bottom, 0.0), std::max(frame.right, width),
                         std::max(frame.top, height)};
    // Only when all endpoints coincide does the frame become a face-sized box centred on that
    // point; a box flat in one direction only is kept.
    if (frame.right - frame.left <= 0 && frame.top - frame.bottom <= 0) {
        const double x = frame.left, y = frame.bottom;
        frame = MapFrame{x - width / 2, y - height / 2, x + width / 2, y + height / 2};
    }
    return frame;
}

std::optional<Status> TraceBeyondMapRange(const TraceMapData& data, const std::string& surveyPath) {
    // As the trace-map input writes it, which tracemap checks.
    const auto written = [](double value) {
        // The value is rounded through the text that the input file receives; when that text does
        // not parse, the value is checked as it is.
        return ParseNumber(FormatFixed(value, kTraceMapInputDecimals)).value_or(value);
    };
    // Only end points are checked, and the first one out of range ends the check; its line is the
    // survey header count plus the record number.
    for (const TraceRecord& trace : data.traces)
        for (const double coordinate : {written(trace.segment.endX), written(trace.segment.endY)})
            if (!WithinMapRange(coordinate))
                return Status::ReaderError(StatusCode::Malformed, ResolvePath(surveyPath),
                                           dataset::kSurveyHeaderLines +
                                               static_cast<std::size_t>(trace.record),
                                           dataset::SurveyValueText(coordinate), kTraceEndOutOfMapRange);
    return std::nullopt;
}

std::vector<TraceRecord> TraceRecordsOffTheFace(const TraceMapData& data) {
    std::vector<TraceRecord> off;
    // Traces that miss the face are kept in the order of data.traces.
    for (const TraceRecord& t : data.traces)
        if (!MeetsTheFace(t.segment, data.face.faceWidth, data.face.faceHeight))
            off.push_back(t);
    return off;
}

std::size_t TracesOffTheFace(const TraceMapData& data) {
    return TraceRecordsOffTheFace(data).size();
}

void DrawTraceMapPage(PagePlotter& out, TraceMapPage& page, const std::array<std::string, 4>& titles,
                      const TraceMapData& data, const std::vector<ListedRegion>& regions) {
    // The pen codes follow the pattern used below: 3 moves to a point and 2 draws a line to it.
    out.PlotOpen(0, 0, page.Width + page.LeftMargin, page.Height, 0);

    // DrawTraceMapTitles
    const double cx = page.Width / 2 + page.LeftMargin;
    out.NewPen(1);
    out.Symbol(cx, 27, 0.5, Translate("ANALISI DELLE DISCONTINUITA' REALI"), 0, -2);
    out.NewPen(2);
    out.Symbol(cx, 26, 0.3, titles[0], 0, -2);
    out.Symbol(cx, 25.5, 0.25, titles[1], 0, -2);
    out.Symbol(cx, 25, 0.25, titles[2], 0, -2);
    out.Symbol(cx, 24.5, 0.25, titles[3], 0, -2);
    out.NewPen(3);
    out.Symbol(cx, 0.9, 0.4, Translate("MAPPA DELLE TRACCE DELLE DISCONTINUITA'"), 0, -2);

    const double w = data.face.faceWidth;
    const double h = data.face.faceHeight;
    const PageTransform t = MapTransform(page, FrameOfMap(data));
    // The scale is also stored in the caller's page.
    page.Scale = t.scale;

    out.NewPen(4);
    out.Plot(t.X(0), t.Y(0), 3);
    out.Plot(t.X(w), t.Y(0), 2);
    out.Plot(t.X(w), t.Y(h), 2);
    out.Plot(t.X(0), t.Y(h), 2);
    out.Plot(t.X(0), t.Y(0), 2);

    out.NewPen(5);
    for (const auto& trace : data.traces) {
        out.Plot(t.X(trace.segment.startX), t.Y(trace.segment.startY), 3);
        out.Plot(t.X(trace.segment.endX), t.Y(trace.segment.endY), 2);
    }

    out.NewPen(6);
    // Each region is drawn as its vertex list runs; no stroke back to the first vertex is added.
    for (const auto& region : regions) {
        bool first = true;
        for (const auto& v : region.vertices) {
            out.Plot(t.X(v.x), t.Y(v.y), first ? 3 : 2);
            first = false;
        }
    }
    out.Plot(0, 0, 999);
}

TraceMapOutcome RunTraceMap(PagePlotter& out, TraceMapShared shared, const std::string& handOverFolder) {
    TraceMapOutcome outcome;
    TraceMapPage page;
    RunRequest request;
    if (Status s = ReadRunRequest(request, handOverFolder); !s) {
        outcome.failure = FileFailure(s);
        return outcome;
    }
    shared.currentDataSet = request.dataSet;
    const std::string base = request.dataSet;
    SetModuleNumber(47);

    // A report of an earlier run never stands beside this run's listing.
    if (!RemoveFileIfPresent(base + ".MPT")) {
        outcome.failure = PageFailure{kReportNotWritten, base + ".MPT"};
        return outcome;
    }

    TraceMapData data;
    if (auto failure = ReadTraceMapData(base, data)) {
        outcome.failure = std::move(failure);
        return outcome;
    }
    std::vector<std::string> listing;
    if (Status s = ReadTextLines(base + ".tro", listing); !s) {
        outcome.failure = FileFailure(s);
        return outcome;
    }

    // The four titles from the .tit file go to slots 1 to 4 of the shared title lines; without
    // that file the lines already there are used.
    if (data.titles)
        for (int i = 0; i < 4; ++i)
            shared.titleLines[static_cast<std::size_t>(i + 1)] = (*data.titles)[static_cast<std::size_t>(i)];
    shared.faceParameters = {data.face.unitWeight,       data.face.parameter2, data.face.faceDip,
                             data.face.faceDipDirection, data.face.faceWidth,  data.face.faceHeight};
    const std::array<std::string, 4> titles{shared.titleLines[1], shared.titleLines[2], shared.titleLines[3],
                                            shared.titleLines[4]};

    outcome.familiesWithoutMembers = data.familiesWithoutMembers;
    outcome.recordsWithoutFamily = data.recordsWithoutFamily;
    // The listing is scanned before drawing because the page and the report both need its regions.
    outcome.scan = ScanTraceMapListing(listing);
    DrawTraceMapPage(out, page, titles, data, outcome.scan.regions);
    outcome.drawn = true;

    const auto report = MaxRegionReportLines(titles, data.face, data.faceFrame, outcome.scan.regions);
    // Only one warning is kept, in this priority: report not written, then points over the listing
    // limit, then regions without points.
    if (Status s = WriteTextLines(base + ".MPT", report); !s)
        outcome.warning = PageFailure{kReportNotWritten, base + ".MPT"};
    else if (outcome.scan.pointsOverLimit > 0)
        outcome.warning =
            PageFailure{kTooManyListingPoints, platform::FileNameText(base + ".tro") + ": " +
                                                   std::to_string(outcome.scan.pointsOverLimit)};
    else if (outcome.scan.regionsWithoutPoints > 0)
        outcome.warning = PageFailure{kRegionsWithoutPoints, base + ".tro"};
    return outcome;
}

std::string LeftOutNote(const TraceMapOutcome& outcome) {
    // Lists the first `shown` numbers and, when there are more, the total; twelve records give "
    // 1, 2, ..., 10, ... (12)".
    const auto list = [](const std::vector<int>& numbers, std::size_t shown) {
        std::string text;
        for (std::size_t i = 0; i < numbers.size() && i < shown; ++i)
            text += (i == 0 ? " " : ", ") + std::to_string(numbers[i]);
        if (numbers.size() > shown)
            text += ", ... (" + std::to_string(numbers.size()) + ")";
        return text;
    };
    std::string note;
    // Every family without members is named, while records without family are named up to ten; the
    // two sentences are joined by a line break, and the note is empty when both lists are.
    if (!outcome.familiesWithoutMembers.empty())
        note += Translate("Nessuna discontinuit\xE0 del rilievo appartiene alle famiglie seguenti: "
                          "la mappa non ne riporta tracce. Famiglie") +
                list(outcome.familiesWithoutMembers, outcome.familiesWithoutMembers.size());
    if (!outcome.recordsWithoutFamily.empty())
        note += (note.empty() ? "" : "\n") +
                Translate("Le discontinuit\xE0 del rilievo seguenti non appartengono ad alcuna famiglia: la "
                          "mappa non ne riporta tracce. Record") +
                list(outcome.recordsWithoutFamily, 10);
    return note;
}

} // namespace orvelt::pages
