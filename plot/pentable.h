// The pen table of the plot library: 30 pens (colour, width, font) and the two sheet offsets, read
// from the per-language pen table file (module47<suffix>.CFG in the program folder).
#pragma once

#include "base/status.h"
#include "plot/plotrecord.h"

#include <array>
#include <string>

namespace orvelt::plot {

struct Pen {
    RgbColour Colour = 0; // RGB of the pen's palette entry; 0 draws nothing
    double Width = 0;     // cm
    std::string FontName;
    bool operator==(const Pen&) const = default;
};

struct PenTable {
    std::array<Pen, 31> pens{}; // pens 1 to 30; entry 0 stays empty
    double SheetOffsetX = 0;    // cm, left margin of the drawing on the sheet
    double SheetOffsetY = 0;    // cm, top margin
};

inline constexpr int kPenCount = 30;
inline constexpr int kPaletteCount = 15;
// The ranges of the file's numbers, for every reader and for the pen table editor's fields: a pen up
// to a centimetre wide, sheet margins up to a metre either way; palette index 0 (not drawn) to 15.
inline constexpr double kPenWidthHighestMm = 10.0;
inline constexpr double kSheetMarginLimitCm = 100.0;

// The pen table file line by line, as every reader of it (the plot library, the printed pages, the
// pen table editor) takes it; texts as the file holds them.
struct PenTableFile {
    struct PenLines {
        std::string description; // line 4p - 3, whole
        int paletteIndex = 0;    // line 4p - 2: 0 to 15; 0 has no colour
        double widthMm = 0;      // line 4p - 1: 0 to kPenWidthHighestMm
        std::string fontName;    // line 4p: blanks dropped, to the first comma, quotes removed
    };
    struct ColourLines {
        std::string name;     // line 119 + 2c, whole
        RgbColour value = 0;  // line 120 + 2c: 0 to 16777215
    };
    std::array<PenLines, kPenCount + 1> pens{};         // 1 to 30
    std::array<ColourLines, kPaletteCount + 1> colours{}; // 1 to 15
    double sheetOffsetX = 0; // line 151 (cm), within the margin limit; 0 when the file ends after the palette
    double sheetOffsetY = 0; // line 152 (cm), the same
    std::string line153;     // trimmed, empty when there is none (a writer's mark)
};

// Lines 4p - 2 and 4p of pen p, line 120 + 2c of colour c, from 1.
constexpr std::size_t PaletteIndexLine(int pen) { return static_cast<std::size_t>(4 * pen - 2); }
constexpr std::size_t ColourValueLine(int colour) { return static_cast<std::size_t>(120 + 2 * colour); }

// Reads the 150 or 152 lines. A number line holds one number and nothing else (blanks and tabs
// around it allowed, a point as decimal separator): a decimal comma, letters or two values are
// refused on their own line; so are a palette index that is not a whole number from 0 to 15, a
// width outside 0 to kPenWidthHighestMm, a margin beyond kSheetMarginLimitCm either way and a colour
// value that is not a whole number from 0 to 16777215. A missing file, one that ends before line 150 or
// has line 151 (not blank) without line 152 is an error naming the line. Lines after 153 are
// ignored. On an error `file` is left as it was.
Status ReadPenTableFile(const std::string& path, PenTableFile& file);

// The plot library's view of the file: each pen's colour from its palette entry, its width in cm
// and its font. Errors as ReadPenTableFile's; `table` is left as it was.
Status ReadPenTable(const std::string& path, PenTable& table);

} // namespace orvelt::plot
