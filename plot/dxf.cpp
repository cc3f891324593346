/*
 * Writes a recorded plot as a DXF drawing. WritePlotDxf reads the text style name, opens a
 * DxfWriter, replays the plotter's segments and then its texts through DxfColour, DxfPlot and
 * DxfText, and ends with pen code 999. The writer gathers lines in a 64 KiB buffer and writes them
 * to a new temporary file beside the target. Finish checks the file's size against the byte count
 * kept in size_ and only then renames it over the path. Any failure is kept in writeStatus_ and
 * removes the temporary file, so a partial drawing never takes the target's name.
 */
#include "plot/dxf.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "plot/varsub.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>

#include <unistd.h>

namespace orvelt::plot {

namespace {

// One palette entry: the RGB triple a quantised colour must match, and the DXF colour number its
// row in the LAYER table gets.
struct LayerColour {
    int r, g, b;
    int colourNumber;
};

// Layers 1 to 15: palette colour and DXF colour number.
constexpr std::array<LayerColour, 15> kLayers{{
    {0, 0, 128, 5},
    {0, 128, 0, 3},
    {0, 128, 128, 4},
    {128, 0, 0, 1},
    {128, 0, 128, 6},
    {128, 128, 0, 2},
    {192, 192, 192, 7},
    {128, 128, 128, 7},
    {0, 0, 255, 5},
    {0, 255, 0, 3},
    {0, 255, 255, 4},
    {255, 0, 0, 1},
    {255, 0, 255, 6},
    {255, 255, 0, 2},
    {255, 255, 255, 7},
}};

// One row of the LTYPE table; count and total are written as given text, and elements holds up to
// six dash lengths, with unused slots value-initialised to null.
struct LineType {
    const char* name;
    const char* description;
    const char* count;
    const char* total;
    std::array<const char*, 6> elements;
};

constexpr std::array<LineType, 9> kLineTypes{{
    {"CONTINUOUS", "Solid line", "     0", "0.0", {}},
    {"DASHED", "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __", "     2", "0.75", {"0.5", "-0.25"}},
    {"HIDDEN", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "     2", "0.375", {"0.25", "-0.125"}},
    {"CENTER",
     "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ ____",
     "     4",
     "2.0",
     {"1.25", "-0.25", "0.25", "-0.25"}},
    {"PHANTOM",
     "_____ _ _ _____ _ _ _____ _ _ _____ _ _ ____",
     "     6",
     "2.5",
     {"1.25", "-0.25", "0.25", "-0.25", "0.25", "-0.25"}},
    {"DOT", "...............................................", "     2", "0.25", {"0.0", "-0.25"}},
    {"DASHDOT",
     "__ . __ . __ . __ . __ . __ . __ . __ . __ . __",
     "     4",
     "1.0",
     {"0.5", "-0.25", "0.0", "-0.25"}},
    {"BORDER",
     "__ __ . __ __ . __ __ . __ __ . __ __ . __ __",
     "     6",
     "1.75",
     {"0.5", "-0.25", "0.5", "-0.25", "0.0", "-0.25"}},
    {"DIVIDE",
     "__ . . __ . . __ . . __ . . __ . . __ . . __",
     "     6",
     "1.25",
     {"0.5", "-0.25", "0.0", "-0.25", "0.0", "-0.25"}},
}};

// Snaps a component to 0, 128 or 255: below 64 gives 0, 64 to 191 gives 128, 192 and above gives
// 255; e.g. 100 gives 128 and 200 gives 255.
int Quantise(double component) {
    if (component < 64) {
        return 0;
    }
    return component < 192 ? 128 : 255;
}

} // namespace

Status ReadDxfStyleName(const std::string& programFolder, std::string& styleName) {
    // When the style file is missing it is created holding the default name, and that name is used
    // for this export.
    const std::string path = JoinPath(programFolder, kDxfStyleFileName);
    if (!FileExists(path)) {
        if (Status status = WriteTextLines(path, {kDefaultDxfStyle}); !status) {
            return status;
        }
        styleName = kDefaultDxfStyle;
        return Status::Success();
    }
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status()) {
        return reader.status();
    }
    std::optional<std::string> name = reader.ReadText();
    if (!name) {
        // ReadText gave nothing: if the reader still reports success, the file held no name and
        // this is reported as EndOfFile; otherwise the reader's own error is returned.
        return reader.status() ? Status::Error(StatusCode::EndOfFile, path) : reader.status();
    }
    // The name goes on a line of its own in the drawing: an empty one or one holding a control
    // character would leave a drawing that no reader takes.
    const bool control = std::any_of(name->begin(), name->end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
    if (name->empty() || control) {
        return Status::Error(StatusCode::Malformed, path);
    }
    styleName = *name;
    return Status::Success();
}

// The colour is split as r + 256*g + 65536*b; e.g. 255 gives r 255, g 0, b 0, which quantises to
// the twelfth entry and so to layer 12.
int DxfLayerOf(RgbColour colour, int currentLayer) {
    const double value = colour;
    double b = std::floor(value / 65536);
    double g = std::floor((value - 65536 * b) / 256);
    double r = value - 65536 * b - 256 * g;
    // Every grey, black included, becomes white and lands on layer 15; e.g. colour 0 and a mid
    // grey of 128 in each component both give 15.
    if (r == g && g == b) {
        r = g = b = 255;
    } else {
        r = Quantise(r);
        g = Quantise(g);
        b = Quantise(b);
    }
    for (std::size_t k = 0; k < kLayers.size(); ++k) {
        if (kLayers[k].r == r && kLayers[k].g == g && kLayers[k].b == b) {
            return static_cast<int>(k) + 1;
        }
    }
    // A quantised triple with no palette entry, such as 255, 128, 0, keeps the layer already in
    // use.
    return currentLayer;
}

int DxfLayerColourNumber(int layer) {
    // Any layer outside 1 to 15 gets DXF colour number 7.
    if (layer < 1 || layer > 15) {
        return 7;
    }
    return kLayers[static_cast<std::size_t>(layer - 1)].colourNumber;
}

// Keeps the text after the last slash and cuts it at the first dot; e.g. "/data/run.1.txt" gives
// "run.DXF".
std::string DefaultDxfName(std::string_view dataSet) {
    std::string_view name = dataSet;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (const auto dot = name.find('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name) + ".DXF";
}

// ---- DxfWriter ---------------------------------------------------------------------------------

namespace {

// Bytes gathered before they go to the file.
constexpr std::size_t kBufferBytes = 1 << 16;

// A new private file beside `path` ("x" opens only a name not yet taken), for writing.
std::FILE* CreateTempBeside(const std::string& path, std::string& tempPath) {
    // Shared by every writer in the process and atomic, so concurrent exports draw different
    // numbers; the pid in the name keeps processes apart.
    static std::atomic<unsigned long> counter{0};
    // The safe-write stem of the name (within the name limit however long the name is), then
    // "part<pid>-<n>", built by appending (GCC 12 at -O3 warns falsely on chained +).
    std::string name = TemporaryStem(NameOf(path));
    name += "part";
    name += FormatInteger(static_cast<long long>(::getpid()));
    name += '-';
    const std::string stem = JoinPath(FolderOf(path), name);
    // At most 100 names are tried; only EEXIST moves on to the next number, and any other failure
    // stops at once with errno left for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem;
        tempPath += FormatInteger(static_cast<long long>(counter++));
        if (std::FILE* file = std::fopen(tempPath.c_str(), "wbx")) {
            return file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // Emptied on failure so a later Discard has no file to remove.
    tempPath.clear();
    return nullptr;
}

} // namespace

DxfWriter::~DxfWriter() {
    Discard();
}

// Closes and deletes the temporary file; after a successful Finish tempPath_ is already empty, so
// the renamed drawing stays. A second call does nothing.
void DxfWriter::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        std::remove(tempPath_.c_str());
        tempPath_.clear();
    }
    buffer_.clear();
}

void DxfWriter::Line(std::string_view line) {
    // size_ counts each line plus two bytes for its end, even after the file is gone; Finish
    // compares it with the size of the written file.
    size_ += line.size() + 2;
    if (file_ == nullptr) {
        return; // the drawing has failed (or ended): nothing more is kept
    }
    AppendLine(buffer_, line);
    // Room for kBufferBytes + 256 is reserved at open, so a usual line that crosses the mark needs
    // no new allocation before the flush.
    if (buffer_.size() >= kBufferBytes) {
        FlushBuffer();
    }
}

void DxfWriter::FlushBuffer() {
    if (file_ == nullptr || buffer_.empty()) {
        return;
    }
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        // A short write keeps the error and discards the file; later Line calls then only count
        // bytes.
        writeStatus_ = SystemError(StatusCode::WriteError, path_, errno);
        Discard();
        return;
    }
    buffer_.clear();
}

// The end: the rest of the bytes, a check of the whole file, then the rename over the path.
void DxfWriter::Finish() {
    FlushBuffer();
    if (file_ == nullptr) {
        return;
    }
    // errno is read here, before fclose can change it.
    bool good = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // The reason is an Italian key of the text table.
    std::string reason = good ? std::string() : SystemErrorText(errno);
    const int closed = std::fclose(file_);
    file_ = nullptr;
    // A failed close is reported only when everything before it succeeded, so the first reason
    // found is the one kept.
    if (good && closed != 0) {
        good = false;
        reason = SystemErrorText(errno);
    }
    std::error_code ec;
    if (good) {
        // A full disk can cut a file short without an error on the way.
        const auto written = std::filesystem::file_size(tempPath_, ec);
        if (ec || written != size_) {
            good = false;
            reason = ec ? SystemErrorText(ec.value()) : "il file scritto \xE8 pi\xF9 corto del disegno";
        }
    }
    if (good) {
        // Only here does the target path change; clearing tempPath_ stops Discard from deleting
        // the finished drawing.
        std::filesystem::rename(tempPath_, path_, ec);
        if (ec) {
            good = false;
            reason = SystemErrorText(ec.value());
        } else {
            tempPath_.clear();
        }
    }
    if (!good) {
        writeStatus_ = Status::ReaderError(StatusCode::WriteError, path_, 0, {}, reason);
        Discard();
    }
}

void DxfWriter::DxfOpen(std::string path, double xmin, double ymin, double xmax, double ymax,
                        std::string styleName) {
    // Discard first, so reopening a writer drops any unfinished temporary file from an earlier
    // drawing.
    Discard();
    path_ = std::move(path);
    size_ = 0;
    writeStatus_ = Status::Success();
    styleName_ = std::move(styleName);
    std::error_code ec;
    // When any check fails, file_ stays null: the header lines below are then only counted, and
    // the caller finds the error in WriteStatus.
    if (NameOf(path_).empty()) {
        writeStatus_ = Status::ReaderError(StatusCode::WriteError, path_, 0, {}, kNoFileName);
    } else if (std::filesystem::is_directory(path_, ec)) {
        writeStatus_ = Status::ReaderError(StatusCode::WriteError, path_, 0, {}, kFolderHasTheName);
    } else if ((file_ = CreateTempBeside(path_, tempPath_)) == nullptr) {
        writeStatus_ = SystemError(StatusCode::WriteError, path_, errno);
    }
    buffer_.reserve(kBufferBytes + 256);
    DxfHeader(xmin, ymin, xmax, ymax);
    // Colour 0 is grey, so lines and texts start on layer 15 until a later colour changes it.
    DxfColour(0);
}

void DxfWriter::DxfHeader(double xmin, double ymin, double xmax, double ymax) {
    const auto extent = [](double v) { return FormatByMask(v, "####.##"); };
    for (const char* line :
         {" 0", "SECTION", " 2", "HEADER", " 9", "$INSBASE", " 10", " 0.0", " 20", " 0.0"}) {
        Line(line);
    }
    struct Corner {
        const char* name;
        bool min;
    };
    // The extents and the limits are both written from the same rectangle: the min corners take
    // xmin and ymin, the max corners take xmax and ymax.
    for (const Corner corner : {Corner{"$EXTMIN", true}, Corner{"$EXTMAX", false}, Corner{"$LIMMIN", true},
                                Corner{"$LIMMAX", false}}) {
        const char* name = corner.name;
        const bool min = corner.min;
        Line(" 9");
        Line(name);
        Line(" 10");
        Line(extent(min ? xmin : xmax));
        Line(" 20");
        Line(extent(min ? ymin : ymax));
    }
    Line(" 9");
    Line("$TEXTSTYLE");
    Line("    7");
    Line(styleName_);
    for (const char* line : {" 9", "$DIMSCALE", " 40", " 1.0", " 0", "ENDSEC"}) {
        Line(line);
    }

    // Tables: line types, layers, the text style.
    for (const char* line :
         {" 0", "SECTION", " 2", "TABLES", "0", "TABLE", "  2", "LTYPE", " 70", "     9"}) {
        Line(line);
    }
    for (const LineType& type : kLineTypes) {
        for (const char* line : {"  0", "LTYPE", "  2", type.name, " 70", "    64", "  3", type.description,
                                 " 72", "    65", " 73", type.count, " 40", type.total}) {
            Line(line);
        }
        // Null slots are skipped, so DASHED writes two 49 groups and CONTINUOUS none.
        for (const char* element : type.elements) {
            if (element != nullptr) {
                Line(" 49");
                Line(element);
            }
        }
    }
    Line("  0");
    Line("ENDTAB");

    for (const char* line : {" 0", "TABLE", " 2", "LAYER", " 70", "    16", " 0", "LAYER", "  2", "0", " 70",
                             "     0", " 62", "     7", " 6", "CONTINUOUS"}) {
        Line(line);
    }
    // Layers "1" to "15" follow layer "0", each with its palette colour number.
    for (int k = 1; k <= 15; ++k) {
        Line(" 0");
        Line("LAYER");
        Line("  2");
        Line(FormatInteger(k));
        Line(" 70");
        Line("     0");
        Line(" 62");
        Line(FormatInteger(DxfLayerColourNumber(k)));
        Line(" 6");
        Line("CONTINUOUS");
    }
    Line(" 0");
    Line("ENDTAB");

    for (const char* line : {" 0", "TABLE", " 2", "STYLE", " 70", "     1", " 0", "STYLE", " 2"}) {
        Line(line);
    }
    Line(styleName_);
    for (const char* line :
         {" 70", "     0", " 40", "0.0", " 41", "1.0", " 50", "0.0", " 71", "      0", " 42", "0.2", " 3"}) {
        Line(line);
    }
    Line(styleName_);
    for (const char* line : {" 0", "ENDTAB", " 0", "ENDSEC", " 0", "SECTION", " 2", "ENTITIES"}) {
        Line(line);
    }
}

void DxfWriter::DxfColour(RgbColour colour) {
    // An unmatched colour falls back to the current line layer; the two control calls then set
    // both the line layer and the text layer.
    const int layer = DxfLayerOf(colour, lineLayer_);
    // The layer goes on by the two control calls, as every caller of the writer may do.
    DxfPlot(kDxfControlValue, 0, layer);
    DxfText(0, 0, kDxfControlValue, FormatInteger(layer), 0, 0);
}

void DxfWriter::DxfPlot(double x, double y, int ipen) {
    // A control call carries the layer in ipen and returns before the pen position is updated, so
    // the next LINE still starts from the last real point.
    if (x == kDxfControlValue) {
        lineLayer_ = ipen;
        return;
    }
    // Only code 2 writes a LINE, from the previous pen position to (x, y); code 3 only moves the
    // pen, and 999 closes the section, ends the file and runs Finish.
    if (ipen == 2) {
        const auto coordinate = [](double v) { return FormatByMask(v, "####.###"); };
        Line(" 0");
        Line("LINE");
        Line(" 8");
        Line(FormatInteger(lineLayer_));
        Line("10");
        Line(coordinate(penX_));
        Line("20");
        Line(coordinate(penY_));
        Line("11");
        Line(coordinate(x));
        Line("21");
        Line(coordinate(y));
    } else if (ipen == 999) {
        for (const char* line : {" 0", "ENDSEC", " 0", "EOF"}) {
            Line(line);
        }
        Finish();
    }
    penX_ = x;
    penY_ = y;
}

void DxfWriter::DxfText(double x, double y, double height, std::string_view text, double angle, int nchar) {
    // As a control call, the layer number comes from the numeric start of the text.
    if (height == kDxfControlValue) {
        textLayer_ = static_cast<int>(NumericPrefix(text));
        return;
    }
    const auto point = [](double v) { return FormatByMask(v, "####.##"); };
    double firstX = x, firstY = y;
    // With nchar -2 the text is aligned on (x, y): the first point moves back along the angle by
    // height times the character count, and (x, y) becomes the alignment point. E.g. height 0.5,
    // "AB" and angle 0 put the first point at x - 1.0.
    const bool centred = nchar == -2;
    if (centred) {
        const double radians = angle * std::numbers::pi / 180;
        const double length = height * static_cast<double>(text.size());
        firstX = x - std::cos(radians) * length;
        firstY = y - std::sin(radians) * length;
    }
    Line(" 0");
    Line("TEXT");
    Line(" 8");
    Line(FormatInteger(textLayer_));
    Line("10");
    Line(point(firstX));
    Line("20");
    Line(point(firstY));
    Line("40");
    Line(FormatByMask(height, "##.##"));
    Line(" 1");
    Line(text);
    if (centred) {
        Line(" 72");
        Line("     1");
        Line("11");
        Line(point(x));
        Line("21");
        Line(point(y));
    }
    // The rotation group is written only for a non-zero angle.
    if (angle != 0) {
        Line("50");
        Line(FormatByMask(angle, "#####.##"));
    }
    Line("    7");
    Line(styleName_);
}

// ---- the export of a plot ----------------------------------------------------------------------

Status WritePlotDxf(const Plotter& plotter, const std::string& path, const std::string& programFolder) {
    std::string styleName;
    if (Status status = ReadDxfStyleName(programFolder, styleName); !status) {
        return status;
    }
    const SheetRect& extent = plotter.PlotExtent();
    DxfWriter writer;
    writer.DxfOpen(path, extent.XMin, extent.YMin, extent.XMax, extent.YMax, styleName);
    if (!writer.WriteStatus()) {
        return writer.WriteStatus(); // the file cannot be made: nothing more to do
    }
    // Segments arrive in blocks. Each one sets its layer from its colour, then moves the pen to
    // its first end and draws to its second, so every LINE starts from its own first point.
    Status replay = plotter.Segments().Replay([&](std::span<const Segment> block) {
        for (const Segment& s : block) {
            writer.DxfColour(s.Colour);
            writer.DxfPlot(s.X1, s.Y1, 3);
            writer.DxfPlot(s.X2, s.Y2, 2);
        }
    });
    if (!replay) {
        return replay; // the unfinished drawing goes with the writer
    }
    // Texts are written after all segments, so in the drawing every LINE comes before any TEXT.
    for (const TextEntry& t : plotter.Texts().Entries()) {
        writer.DxfColour(t.Colour);
        writer.DxfText(t.X, t.Y, t.Height, t.Text, t.Angle, t.Nchar);
    }
    // Code 999 runs Finish, so the status returned reflects the size check and the rename.
    writer.DxfPlot(0, 0, 999);
    return writer.WriteStatus();
}

} // namespace orvelt::plot
