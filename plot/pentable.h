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

// Reads the file: for pens 1 to 30 a description line (dropped), the palette index (0 to 30; only 1
// to 15 have a colour), the width in mm and the font face; for colours 1 to 15 a name line (dropped)
// and the RGB number; then, when the file goes on, SheetOffsetX and SheetOffsetY in cm. A missing
// file, one that ends early, one margin without the other, a palette index outside 0 to 30 or a
// colour value outside 0 to 16777215 is an error (naming the line) and leaves `table` as it was.
Status ReadPenTable(const std::string& path, PenTable& table);

} // namespace orvelt::plot
