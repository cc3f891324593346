/*
 * Parses the pen table file into PenTableFile and turns that into the plot library's PenTable.
 * ReadTextLines supplies the file as a vector of lines, which is walked by position: 30 pens of
 * four lines, then 15 colours of two lines, then optional margins and one trailing line. Every
 * number goes through NumberOfLine, which picks the refusal reason. Each failure becomes a
 * ReaderError naming the 1-based line and its trimmed text. Both readers fill a local copy and
 * move it into the output only on success.
 */
#include "plot/pentable.h"

#include "base/numbers.h"
#include "base/textfile.h"

#include <cmath>
#include <optional>
#include <vector>

namespace orvelt::plot {

namespace {

// The largest packed RGB value, all three components at 255.
constexpr double kLargestColour = 16777215; // 255 + 256 * 255 + 65536 * 255
constexpr std::size_t kPaletteEnd = 150;     // last line of the palette
constexpr const char* kEndsEarly = "il file finisce prima della fine della tabella delle penne";

constexpr const char* kWidthRange = "lo spessore della penna deve essere da 0 a 10 mm";
constexpr const char* kMarginRange = "il margine deve essere da -100 a 100 cm";
// Keeps the error texts in step with the limits they quote: changing a limit stops the build until
// the text is updated.
static_assert(kPenWidthHighestMm == 10.0 && kSheetMarginLimitCm == 100.0, "the ranges' texts name these limits");

// A line without the blanks and tabs around it: a tab is a blank to every reader of the file.
std::string_view TrimBlanksAndTabs(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Once a first non-blank exists, a last one exists too, so the length cannot underflow: "
    // 12\t" gives "12".
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

Status Refused(const std::string& path, std::size_t lineIndex, std::string_view line, const char* reason) {
    // The zero-based index becomes the 1-based line number of the message.
    return Status::ReaderError(StatusCode::Malformed, path, lineIndex + 1, std::string(TrimBlanksAndTabs(line)),
                               reason);
}

// A number line: the one number it holds; nullopt (with the reason in `reason`) otherwise.
std::optional<double> NumberOfLine(std::string_view line, const char*& reason) {
    const std::string_view text = TrimBlanksAndTabs(line);
    if (const char* why = NumberRefusal(text)) {
        // Compared as texts: a literal's address may differ from one unit to another.
        const bool numberAlone =
            std::string_view(why) == kDecimalCommaNumber || std::string_view(why) == kNumberTooLarge;
        // A text with a blank, tab or comma is reported as several values unless the refusal
        // already names a decimal comma or a too large number, which then stands.
        reason = !numberAlone && text.find_first_of(" \t,") != std::string_view::npos ? kSeveralValuesOnALine : why;
        return std::nullopt;
    }
    return ParseNumber(text);
}

// A number from `lowest` to `highest` on its line.
std::optional<double> NumberInRange(std::string_view line, double lowest, double highest, const char*& reason,
                                    const char* rangeReason) {
    const std::optional<double> value = NumberOfLine(line, reason);
    // The negated test also refuses a NaN.
    if (value && !(*value >= lowest && *value <= highest)) {
        reason = rangeReason;
        return std::nullopt;
    }
    return value;
}

// A whole number from 0 to `highest` on its line.
std::optional<long> WholeOfLine(std::string_view line, double highest, const char*& reason,
                                const char* rangeReason) {
    const std::optional<double> value = NumberOfLine(line, reason);
    if (!value)
        return std::nullopt;
    // A fraction such as 2.5 gets the range reason, not a number error.
    if (!(*value >= 0 && *value <= highest && *value == std::floor(*value))) {
        reason = rangeReason;
        return std::nullopt;
    }
    return static_cast<long>(*value);
}

// "field": blanks dropped at both ends, the text runs to the first comma; may be quoted.
std::string FieldOfLine(std::string_view line) {
    line = TrimBlanksAndTabs(line);
    if (!line.empty() && line[0] == '"') {
        const std::size_t close = line.find('"', 1);
        // A quoted field runs to the closing quote, so it may hold commas; with no closing quote
        // it keeps the rest of the line.
        return std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    // `Arial , 10` gives `Arial`: the part before the comma is trimmed again.
    return std::string(TrimBlanksAndTabs(line.substr(0, line.find(','))));
}

} // namespace

Status ReadPenTableFile(const std::string& path, PenTableFile& file) {
    std::vector<std::string> lines;
    if (Status s = ReadTextLines(path, lines); !s.ok())
        return s;
    // The error names the line after the last one; past this check, every index below 150 exists,
    // so the loops need no bound checks.
    if (lines.size() < kPaletteEnd)
        return Status::ReaderError(StatusCode::EndOfFile, path, lines.size() + 1, {}, kEndsEarly);
    PenTableFile read;
    const char* reason = nullptr;
    std::size_t at = 0;
    // `at` advances four lines per pen; entry 0 of pens stays default.
    for (int p = 1; p <= kPenCount; ++p) {
        PenTableFile::PenLines& pen = read.pens[static_cast<std::size_t>(p)];
        pen.description = lines[at++];
        const auto index = WholeOfLine(lines[at], kPaletteCount, reason, "l'indice del colore deve essere da 0 a 15");
        if (!index)
            return Refused(path, at, lines[at], reason);
        pen.paletteIndex = static_cast<int>(*index);
        ++at;
        const auto width = NumberInRange(lines[at], 0, kPenWidthHighestMm, reason, kWidthRange);
        if (!width)
            return Refused(path, at, lines[at], reason);
        pen.widthMm = *width;
        ++at;
        pen.fontName = FieldOfLine(lines[at++]);
    }
    for (int c = 1; c <= kPaletteCount; ++c) {
        PenTableFile::ColourLines& colour = read.colours[static_cast<std::size_t>(c)];
        colour.name = lines[at++];
        const auto value =
            WholeOfLine(lines[at], kLargestColour, reason, "il valore del colore deve essere da 0 a 16777215");
        if (!value)
            return Refused(path, at, lines[at], reason);
        colour.value = static_cast<RgbColour>(*value);
        ++at;
    }
    // A blank line after the palette is no margins; one margin alone is an error.
    if (lines.size() > kPaletteEnd && !TrimBlanksAndTabs(lines[kPaletteEnd]).empty()) {
        const auto x =
            NumberInRange(lines[kPaletteEnd], -kSheetMarginLimitCm, kSheetMarginLimitCm, reason, kMarginRange);
        if (!x)
            return Refused(path, kPaletteEnd, lines[kPaletteEnd], reason);
        if (lines.size() <= kPaletteEnd + 1)
            return Status::ReaderError(StatusCode::EndOfFile, path, kPaletteEnd + 2, {}, kEndsEarly);
        const auto y =
            NumberInRange(lines[kPaletteEnd + 1], -kSheetMarginLimitCm, kSheetMarginLimitCm, reason, kMarginRange);
        if (!y)
            return Refused(path, kPaletteEnd + 1, lines[kPaletteEnd + 1], reason);
        read.sheetOffsetX = *x;
        read.sheetOffsetY = *y;
    }
    if (lines.size() > kPaletteEnd + 2)
        read.line153 = std::string(TrimBlanksAndTabs(lines[kPaletteEnd + 2]));
    file = std::move(read);
    return Status::Success();
}

Status ReadPenTable(const std::string& path, PenTable& table) {
    PenTableFile file;
    if (Status s = ReadPenTableFile(path, file); !s.ok())
        return s;
    PenTable read;
    for (int p = 1; p <= kPenCount; ++p) {
        const PenTableFile::PenLines& lines = file.pens[static_cast<std::size_t>(p)];
        Pen& pen = read.pens[static_cast<std::size_t>(p)];
        // Palette index 0 gives colour 0, which draws nothing.
        pen.Colour = lines.paletteIndex >= 1 ? file.colours[static_cast<std::size_t>(lines.paletteIndex)].value : 0;
        // Millimetres to centimetres: 3.5 mm becomes 0.35.
        pen.Width = lines.widthMm / 10;
        pen.FontName = lines.fontName;
    }
    read.SheetOffsetX = file.sheetOffsetX;
    read.SheetOffsetY = file.sheetOffsetY;
    table = std::move(read);
    return Status::Success();
}

} // namespace orvelt::plot
