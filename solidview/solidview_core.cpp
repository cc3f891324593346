/*
 * Reads a data set's input files into a ViewerInput, turns its wire frame into the lines of one
 * screen frame, and draws the printed page through PageDrawer. ReadViewerInput takes the base path
 * from the run request, then reads the pyramid code, titles, convex-block box and wire frame in
 * that order. It returns the first failing Status and writes its output only when every read
 * succeeds. ApplyCommand updates ViewerState from the button bar, and FrameLines with the scale
 * functions gives each picture. For printing, SingleViewExtent and FitToDrawingArea fit the turned
 * view to the page before PrintBlockView draws it.
 */
#include "solidview/solidview_core.h"

#include "base/handover.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/geometry/convexblocksfile.h"
#include "blocks/geometry/vector3.h"

#include <cmath>
#include <limits>
#include <optional>

namespace orvelt::solidview {

namespace {

constexpr const char* kFewerLines = "il file ha meno righe di quelle attese";
constexpr const char* kNotWhole = "non \xE8 un numero intero";

// The file ends after its last line that holds anything: that line is named, not one beyond it.
Status EndedEarly(const std::string& path, const ItemReader& reader) {
    return Status::ReaderError(StatusCode::EndOfFile, path, reader.LastFilledLine(), {}, kFewerLines);
}

// The reader's own failure when it has one, else "ended early".
Status ReadFailure(const std::string& path, const ItemReader& reader) {
    return reader.status().ok() ? EndedEarly(path, reader) : reader.status();
}

// A coordinate the viewer can draw.
bool Drawable(double value) {
    return geometry::WithinCoordinateLimit(value); // false for NaN too
}

// A count below 0 on line `line` of the file, quoted as the file holds it.
Status NegativeCount(const std::string& path, std::size_t line, std::string_view text) {
    return Status::ReaderError(StatusCode::Malformed, path, line, std::string(text), kValueNotAllowed);
}

// A coordinate the viewer cannot draw, on line `line` of the file, quoted as the file holds it.
Status Undrawable(const std::string& path, std::size_t line, std::string_view text) {
    return Status::ReaderError(StatusCode::Malformed, path, line, std::string(text), kBeyondDrawable);
}

// Two independent tests, not else-if: ViewExtent starts at 1E30 and -1E30, so its first value must
// set both ends at once. A NaN fails both comparisons and changes nothing.
void Widen(double value, double& low, double& high) {
    if (value < low)
        low = value;
    if (value > high)
        high = value;
}

// The data-set file base + extension; a relative base is taken from folder.
std::string DataSetFile(const std::string& folder, const std::string& base, const std::string& extension) {
    const std::string path = base + extension;
    // Only a leading '/' counts as absolute. Any other base, such as "set/B", becomes folder
    // joined with "set/B.cvx".
    if (!path.empty() && path.front() == '/')
        return path;
    return JoinPath(folder, path);
}

// Spin about z comes first, then tilt about x. This is the same order FrameLines uses for its last
// line, so the printed page matches the screen's single view. The rotations do not commute, so
// swapping the two calls changes the picture.
void TurnForSingleView(double& x, double& y, double& z, double spin, double tilt) {
    geometry::RotatePoint(x, y, z, spin, 0.0);
    geometry::RotatePoint(x, y, z, 0.0, tilt);
}

} // namespace

// ---- input ----------------------------------------------------------------------------------

Status ReadPyramidCode(const std::string& path, std::string& code) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status().ok())
        return reader.status();
    // The item is kept as text, so "0110" keeps its leading zero. Only this first item is read.
    const auto item = reader.ReadText();
    if (!item)
        return ReadFailure(path, reader);
    code = *item;
    return Status::Success();
}

Status ReadTitles(const std::string& path, std::array<std::string, 10>& titles) {
    if (!FileExists(path))
        return Status::Success();
    std::vector<std::string> lines;
    if (Status status = ReadTextLines(path, lines); !status.ok())
        return status;
    if (lines.size() < 4) {
        return Status::ReaderError(StatusCode::EndOfFile, path, lines.size() + 1, {}, kFewerLines);
    }
    // Entries 0 and 5 to 9 are never written, and lines after the fourth are ignored.
    for (std::size_t i = 0; i < 4; ++i)
        titles[i + 1] = lines[i];
    return Status::Success();
}

Status ReadBlockBox(const std::string& path, BlockBox& box) {
    std::vector<std::string> lines;
    if (Status status = ReadTextLines(path, lines); !status.ok())
        return status;
    // Blank lines after the last group end the file.
    while (!lines.empty() && TrimBlanks(lines.back()).empty())
        lines.pop_back();
    // One record a line, read as the blocks programs read it (geometry::CvxLineNumbers).
    std::size_t next = 0; // index of the next line
    std::size_t line = 0; // the line last read, from 1
    std::vector<geometry::CvxNumber> numbers;
    Status failure;
    // The function skips blank lines and parses the next line into `numbers`. It sets `line` to
    // that line's 1-based number. On failure it stores the Status in `failure` and returns false,
    // and each caller returns `failure`. Because trailing blanks were trimmed, lines.size() is the
    // last filled line. An empty file reports kFewerLines instead of kCvxCutShort.
    const auto record = [&]() {
        while (next < lines.size() && TrimBlanks(lines[next]).empty())
            ++next;
        if (next >= lines.size()) {
            // Cut before its end record: the last line of the file is named.
            failure = Status::ReaderError(StatusCode::EndOfFile, path, lines.size(), {},
                                          lines.empty() ? kFewerLines : geometry::kCvxCutShort);
            return false;
        }
        line = ++next;
        geometry::CvxRefusal refusal;
        auto read = geometry::CvxLineNumbers(lines[line - 1], refusal);
        if (!read) {
            failure = Status::ReaderError(StatusCode::Malformed, path, line, refusal.token, refusal.reason);
            return false;
        }
        numbers = std::move(*read);
        return true;
    };
    // The end record of a group: its counts agree with the group.
    const auto endRecord = [&](long long expected, long long held) {
        std::string item;
        // The refusal quotes the token in `item` at the end record's own line.
        if (const char* reason = geometry::CvxEndRecordRefusal(numbers, expected, held, item)) {
            failure = Status::ReaderError(StatusCode::Malformed, path, line, item, reason);
            return false;
        }
        return true;
    };
    // A count: one whole number, not below 0.
    const auto count = [&]() -> std::optional<long long> {
        if (numbers.size() != 1) {
            failure = Status::ReaderError(StatusCode::Malformed, path, line, {}, geometry::kCvxNotARecord);
            return std::nullopt;
        }
        const geometry::CvxNumber& n = numbers.front();
        // Written as !(>= 0) rather than < 0, so a NaN also takes this branch. For example "-2" is
        // quoted as it stands in the file.
        if (!(n.value >= 0)) {
            failure = NegativeCount(path, line, n.text);
            return std::nullopt;
        }
        if (!n.whole) {
            failure = Status::ReaderError(StatusCode::Malformed, path, line, std::string(n.text), kNotWhole);
            return std::nullopt;
        }
        // More records than a file can hold lines.
        if (n.value > static_cast<double>(std::numeric_limits<int>::max())) {
            failure = Status::ReaderError(StatusCode::Malformed, path, line, std::string(n.text),
                                          "valore fuori dei limiti ammessi");
            return std::nullopt;
        }
        return static_cast<long long>(n.value);
    };
    const auto notARecord = [&]() {
        return Status::ReaderError(StatusCode::Malformed, path, line, {}, geometry::kCvxNotARecord);
    };
    // Example: a file whose x values all lie from 3 to 8 gives XMin 0 and XMax 8.
    BlockBox result; // starts as the origin
    // At least one group is read, so an empty file fails at its first record. Groups continue
    // while any line remains.
    do {
        if (!record())
            return failure;
        const auto expected = count();
        if (!expected)
            return failure;
        bool endRecordRead = false;
        long long held = 0;
        // An end record may come before `expected` blocks, leaving `held` smaller. For example, a
        // group of 3 ended after one block gives held 1, and CvxEndRecordRefusal decides whether
        // that is allowed.
        for (long long block = 1; block <= *expected; ++block) {
            if (!record())
                return failure;
            // This test must come before count(): an end record holds three numbers and would fail
            // count's single-number test.
            if (geometry::IsCvxEndRecord(numbers)) {
                if (!endRecord(*expected, held))
                    return failure;
                endRecordRead = true;
                break;
            }
            ++held;
            const auto faces = count();
            if (!faces)
                return failure;
            for (long long face = 1; face <= *faces; ++face) {
                if (!record())
                    return failure;
                const auto vertices = count();
                if (!vertices)
                    return failure;
                for (long long vertex = 1; vertex <= *vertices; ++vertex) {
                    if (!record())
                        return failure;
                    // A three-number line that IsCvxEndRecord recognises is refused here, not
                    // taken as a corner.
                    if (numbers.size() != 3 || geometry::IsCvxEndRecord(numbers))
                        return notARecord();
                    for (const geometry::CvxNumber& c : numbers)
                        if (!Drawable(c.value))
                            return Undrawable(path, line, c.text);
                    Widen(numbers[0].value, result.XMin, result.XMax);
                    Widen(numbers[1].value, result.YMin, result.YMax);
                    Widen(numbers[2].value, result.ZMin, result.ZMax);
                }
            }
        }
        // This branch runs when all `expected` blocks were read, or none were asked for (count 0).
        // The next record must then be the group's end record.
        if (!endRecordRead) {
            if (!record())
                return failure;
            if (!geometry::IsCvxEndRecord(numbers))
                return notARecord();
            if (!endRecord(*expected, held))
                return failure;
        }
    } while (next < lines.size());
    // The caller's box is written only after the whole file is accepted.
    box = result;
    return Status::Success();
}

Status ReadWireFrame(const std::string& path, std::vector<Segment>& segments) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status().ok())
        return reader.status();
    // "-0,5" read as the two values -0 and 5 would shift every later value of the file.
    if (!reader.RefuseDecimalCommas())
        return reader.status();
    const auto count = reader.ReadInteger();
    if (!count)
        return ReadFailure(path, reader);
    if (*count < 0)
        return NegativeCount(path, reader.LastItemLine(), reader.LastItemText());
    // The table grows by push_back instead of being sized from the count. A count of a million
    // over 600 written segments ends with EndOfFile from ReadFailure.
    std::vector<Segment> result;
    for (int i = 1; i <= *count; ++i) {
        double coordinate[6];
        // p1 then p2, each value checked as it is read, so a refusal names that value's own line.
        for (double& c : coordinate) {
            const auto value = reader.ReadNumber();
            if (!value)
                return ReadFailure(path, reader);
            if (!Drawable(*value))
                return Undrawable(path, reader.LastItemLine(), reader.LastItemText());
            c = *value;
        }
        int whole[5];
        // blockA, blockB, faceA, faceB and flag, in file order. A non-integer such as "1.5" makes
        // ReadInteger fail, and ReadFailure passes the reader's status on.
        for (int& w : whole) {
            const auto value = reader.ReadInteger();
            if (!value)
                return ReadFailure(path, reader);
            w = *value;
        }
        Segment s;
        s.p1 = {coordinate[0], coordinate[1], coordinate[2]};
        s.p2 = {coordinate[3], coordinate[4], coordinate[5]};
        s.blockA = whole[0];
        s.blockB = whole[1];
        s.faceA = whole[2];
        s.faceB = whole[3];
        s.flag = whole[4];
        result.push_back(s);
    }
    // A value after the last segment: the file holds more than its count says.
    if (const auto extra = reader.ReadNumber())
        return Status::ReaderError(StatusCode::Malformed, path, reader.LastItemLine(), reader.LastItemText(),
                                   kValueAfterLastSegment);
    // When no number follows, only a Malformed reader status fails the file. Any other status left
    // by running out of items is the normal end.
    if (reader.status().code == StatusCode::Malformed)
        return reader.status();
    // Written only on success.
    segments = std::move(result);
    return Status::Success();
}

Status ReadViewerInput(const std::string& folder, ViewerInput& input) {
    RunRequest request;
    // The run request is read from ".", not from an empty folder.
    if (Status status = ReadRunRequest(request, folder.empty() ? "." : folder); !status.ok())
        return status;
    ViewerInput result;
    result.DataSetBase = request.dataSet;
    // A reference into `result`, valid because `result` is moved out only at the end.
    const std::string& base = result.DataSetBase;
    if (Status s = ReadPyramidCode(DataSetFile(folder, base, ".RJP"), result.PyramidCode); !s.ok())
        return s;
    if (Status s = ReadTitles(DataSetFile(folder, base, ".tit"), result.TitleLines); !s.ok())
        return s;
    if (Status s = ReadBlockBox(DataSetFile(folder, base, ".cvx"), result.Box); !s.ok())
        return s;
    if (Status s = ReadWireFrame(DataSetFile(folder, base, ".FAC"), result.Segments); !s.ok())
        return s;
    // On any failure above, `input` keeps its previous contents.
    input = std::move(result);
    return Status::Success();
}

// ---- views ----------------------------------------------------------------------------------

double SpinStep() {
    return std::atan(1.0) / 30.0;
}

double TiltFromText(std::string_view text) {
    const double degrees = NumericPrefix(text);
    if (!std::isfinite(degrees))
        return 0.0;
    // Example: "30" gives -30 * pi / 180, about -0.5236 rad.
    return -degrees * (4.0 * std::atan(1.0)) / 180.0;
}

CommandOutcome ApplyCommand(ViewerState& state, std::string_view tiltText) {
    CommandOutcome outcome;
    switch (state.ViewCommand) {
    case 10:
        // Returns before the reset below, so ViewCommand stays 10 and turning stays false.
        outcome.leave = true;
        return outcome;
    case 1:
        state.TiltAngle = TiltFromText(tiltText);
        break;
    case 4:
        state.ViewMode = 2;
        outcome.rescale = true;
        break;
    case 5:
        state.ViewMode = 1;
        outcome.rescale = true;
        break;
    default:
        break;
    }
    // Command 2 stays set, so the loop remains stopped with the tilt unchanged. Command 3 and any
    // unknown command only reset to 0 and resume turning.
    if (state.ViewCommand != 2) {
        state.ViewCommand = 0;
        outcome.turning = true;
    }
    return outcome;
}

UserScale FourViewScale() {
    // 112 m across (Left -28 to Right 84) is two columns of 56. 80 m down (Bottom -20 to Top 60)
    // is two rows of 40. These match the +56 and +40 offsets in FrameLines.
    return {-28.0, 60.0, 84.0, -20.0};
}

UserScale EqualScale(const UserScale& scale, double aspect) {
    if (!(aspect > 0.0) || !std::isfinite(aspect))
        return scale;
    const double width = scale.Right - scale.Left;
    const double height = scale.Top - scale.Bottom;
    if (!(width > 0.0) || !(height > 0.0))
        return scale;
    UserScale result = scale;
    // Example: FourViewScale is 112 by 80 and aspect is 1.28. 112 / 80 = 1.4 is not below 1.28, so
    // grow = (87.5 - 80) / 2 = 3.75, giving Top 63.75 and Bottom -23.75.
    if (width / height < aspect) {
        const double grow = (aspect * height - width) / 2; // wider picture: more metres across
        result.Left -= grow;
        result.Right += grow;
    } else {
        const double grow = (width / aspect - height) / 2; // taller picture: more metres down
        result.Top += grow;
        result.Bottom -= grow;
    }
    return result;
}

UserScale SingleViewScale(const BlockBox& box, double aspect) {
    if (!(aspect > 0.0) || !std::isfinite(aspect))
        aspect = 1.0;
    // The larger of the x and y extents is used, since spinning can bring either one across the
    // picture.
    double dxy = box.XMax - box.XMin;
    const double dy = box.YMax - box.YMin;
    if (dy > dxy)
        dxy = dy;
    double dz = box.ZMax - box.ZMin;
    if (dz <= 0.0 && dxy <= 0.0) {
        dz = 1.0; // nothing to show: a 1 m high view
        dxy = aspect * dz;
    } else if (dz <= 0.0 || dxy / dz > aspect) {
        dz = dxy / aspect;
    } else {
        dxy = aspect * dz;
    }
    // Centred on the origin: each side extends 0.8 times the extent, so the picture spans 1.6 dxy
    // across and 1.6 dz down.
    return {-0.8 * dxy, 0.8 * dz, 0.8 * dxy, -0.8 * dz};
}

std::vector<ViewLine> FrameLines(const std::vector<Segment>& segments, double spin, double tilt,
                                 int viewMode) {
    std::vector<ViewLine> lines;
    // Four lines per segment in the four-view layout, one otherwise.
    lines.reserve(segments.size() * (viewMode == 1 ? 4 : 1));
    for (const Segment& s : segments) {
        const bool parallel = s.flag != 0;
        double x1 = s.p1.x, y1 = s.p1.y, z1 = s.p1.z;
        double x2 = s.p2.x, y2 = s.p2.y, z2 = s.p2.z;
        geometry::RotatePoint(x1, y1, z1, spin, 0.0);
        geometry::RotatePoint(x2, y2, z2, spin, 0.0);
        // These three views use the spun points before the tilt. The x-z view is raised 40, the
        // plan view stays at the origin, and the y-z view moves right 56 and up 40. Example:
        // (1,0,0)-(0,0,2) spun by -pi/2 gives the x-z line (0,40)-(0,42).
        if (viewMode == 1) {
            lines.push_back({x1, z1 + 40, x2, z2 + 40, parallel});
            lines.push_back({x1, y1, x2, y2, parallel});
            lines.push_back({y1 + 56, z1 + 40, y2 + 56, z2 + 40, parallel});
        }
        // The tilt is applied in place after those pushes. Tilting earlier would also tilt the
        // three fixed views.
        geometry::RotatePoint(x1, y1, z1, 0.0, tilt);
        geometry::RotatePoint(x2, y2, z2, 0.0, tilt);
        if (viewMode == 1) {
            lines.push_back({x1 + 56, z1, x2 + 56, z2, parallel});
        } else {
            lines.push_back({x1, z1, x2, z2, parallel});
        }
    }
    return lines;
}

// ---- printed view ---------------------------------------------------------------------------

ViewExtent SingleViewExtent(const std::vector<Segment>& segments, double spin, double tilt) {
    ViewExtent e;
    for (const Segment& s : segments) {
        for (const geometry::Vector3& p : {s.p1, s.p2}) {
            // y is dropped after turning, since the single view shows x across and z up.
            double x = p.x, y = p.y, z = p.z;
            TurnForSingleView(x, y, z, spin, tilt);
            Widen(x, e.xmin, e.xmax);
            Widen(z, e.zmin, e.zmax);
        }
    }
    return e;
}

PageFit FitToDrawingArea(const ViewExtent& extent) {
    constexpr double areaWidth = PrintRight - PrintMargin - 2; // 15.5
    constexpr double areaHeight = 20.0;
    PageFit fit;
    const double w = extent.xmax - extent.xmin;
    const double h = extent.zmax - extent.zmin;
    // w < 0 only when no segment widened the extent.
    if (w < 0 || h < 0) {
        fit.s = 1.0; // no segment: nothing is drawn
    } else if (h == 0 && w == 0) {
        fit.s = 1.0; // every end point at one place: a dot in the middle
    } else if (h == 0 || w / h > areaWidth / areaHeight) {
        fit.s = areaWidth / w;
    } else {
        fit.s = areaHeight / h;
    }
    // An empty extent counts as size 0, so its offsets still centre.
    const double sw = w < 0 ? 0 : fit.s * w;
    const double sh = h < 0 ? 0 : fit.s * h;
    // Centring within the area, which starts 1 cm inside the margin. For w 4, h 1: sh = 3.875, so
    // oy = 3 + (20 - 3.875) / 2 = 11.0625. A single point gives ox 10.75 and oy 13.
    fit.ox = PrintMargin + 1 + (areaWidth - sw) / 2;
    fit.oy = 3 + (areaHeight - sh) / 2;
    return fit;
}

std::string PyramidLabel(const std::string& caption, const std::string& code) {
    if (code.empty())
        return caption;
    // "0110" gives "... 011 0". A one-character code "5" leaves an empty middle, giving two blanks
    // before "5".
    return caption + " " + code.substr(0, code.size() - 1) + " " + code.back();
}

void DrawPrintHeader(PageDrawer& page, const std::string& pageTitle,
                     const std::array<std::string, 10>& titles, const std::string& pyramidLabel) {
    constexpr double centre = PrintMargin + (PrintRight - PrintMargin) / 2; // 10.75
    // Pen 1 for the page title, pen 2 for the four title lines, and pen 3 for the label near the
    // bottom. Pen 3 stays selected for the frame drawn next.
    page.NewPen(1);
    page.Symbol(centre, 27, 0.5, pageTitle, 0, -2);
    page.NewPen(2);
    page.Symbol(centre, 26, 0.3, titles[1], 0, -2);
    page.Symbol(centre, 25.5, 0.25, titles[2], 0, -2);
    page.Symbol(centre, 25, 0.25, titles[3], 0, -2);
    page.Symbol(centre, 24.5, 0.25, titles[4], 0, -2);
    page.NewPen(3);
    page.Symbol(centre, 0.9, 0.4, pyramidLabel, 0, -2);
}

void PrintBlockView(PageDrawer& page, const ViewerInput& input, double spin, double tilt,
                    const std::string& pageTitle, const std::string& pyramidCaption) {
    const ViewExtent extent = SingleViewExtent(input.Segments, spin, tilt);
    page.PlotOpen(0, 0, PrintRight + 0.1, PrintTop + 0.1, 0);
    DrawPrintHeader(page, pageTitle, input.TitleLines, PyramidLabel(pyramidCaption, input.PyramidCode));
    // The frame runs from (2,2) to (19.5,24), ending back at its start to close the rectangle. Its
    // top at 24 stays below the title lines.
    page.Plot(PrintMargin, PrintMargin, 3);
    page.Plot(PrintRight, PrintMargin, 2);
    page.Plot(PrintRight, 24, 2);
    page.Plot(PrintMargin, 24, 2);
    page.Plot(PrintMargin, PrintMargin, 2);
    // The fit uses the same turned coordinates as the plotting below, so every end point lands
    // between ox and ox + s*w across.
    const PageFit fit = FitToDrawingArea(extent);
    for (const Segment& seg : input.Segments) {
        page.NewPen(seg.flag != 0 ? 15 : 14);
        double x1 = seg.p1.x, y1 = seg.p1.y, z1 = seg.p1.z;
        double x2 = seg.p2.x, y2 = seg.p2.y, z2 = seg.p2.z;
        TurnForSingleView(x1, y1, z1, spin, tilt);
        TurnForSingleView(x2, y2, z2, spin, tilt);
        // Example: the wide case's (-2,0,0) maps to x 3.875 * 0 + 3 = 3 and y 0 + 11.0625.
        page.Plot(fit.s * (x1 - extent.xmin) + fit.ox, fit.s * (z1 - extent.zmin) + fit.oy, 3);
        page.Plot(fit.s * (x2 - extent.xmin) + fit.ox, fit.s * (z2 - extent.zmin) + fit.oy, 2);
    }
    // 999 closes the plot after the last segment.
    page.Plot(0, 0, 999);
}

} // namespace orvelt::solidview
