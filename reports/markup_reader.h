// Reading the report mark-up (std only): how a report line is trimmed and cut into keyword and
// argument, the "#RESET" fields, and the table rules shared by the renderers that lay out blocks:
// the cells of a row, the kind of a cell (NumberKind) and the normalisation of a numeric column.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::reports {

// Typographic points in one centimetre.
inline constexpr double kPointsPerCm = 72.0 / 2.54;

// One report line as the renderers see it.
struct MarkupLine {
    std::string text; // the line trimmed of blanks (spaces only; TABs stay)
    bool directive = false;
    std::string keyword;  // directives: up to the first blank, upper-cased ("#RESET")
    std::string argument; // directives: after the first blank, trimmed
};

// Trims the line and, when it starts with "#", splits it into keyword and argument.
MarkupLine ParseMarkupLine(std::string_view line);

// The alignment a directive sets (0 "#LEFT", 1 "#CENTER", 2 "#RIGHT"), or -1 for any other keyword.
int AlignmentOf(std::string_view keyword);

// True for the three directives that end a table block ("#ENDTABLE", "#ENDTABLELEFTALIGN",
// "#ENDTABLENOITALIC").
bool EndsTable(std::string_view keyword);

// The gate of an inactive renderer: the first six characters of the trimmed line, upper-cased,
// are "#RESET".
bool PassesResetGate(const MarkupLine& line);

// The eight fields of "#RESET": margins and zones in centimetres, the base font size in points
// and the base font name. Missing or non-numeric fields read as 0 (the font name as empty).
struct ResetFields {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double header = 0;
    double footer = 0;
    double fontSize = 0;
    std::string fontName;
};
ResetFields ParseResetFields(std::string_view argument);

// A numeric argument ("#NEWPARAGRAPH", "#FONTSIZE"): its leading number, 0 when there is none.
double ReadNumberArgument(std::string_view argument);

// The column codes of "#TABSTYLE": the argument less a leading "=" or "-", trimmed, followed by
// 23 ">" codes. "#RESET" sets kDefaultColumnCodes.
std::string ColumnCodesFromTabStyle(std::string_view argument);
inline const std::string kDefaultColumnCodes(23, '>');
// True when column `column` (from 1) is right-aligned by the codes: its code is ">".
bool ColumnRightAligned(const std::string& codes, std::size_t column);

// The cells of a row: the texts between TABs. A row with k TABs has k + 1 cells; an empty row
// has one empty cell.
std::vector<std::string> SplitCells(std::string_view row);

// Cell kind: -2 not a number, -1 an integer, d >= 0 a number with d decimals (the characters
// after the first point). Only blanks, digits and points make a number; the text is not trimmed.
int NumberKind(std::string_view text);

// The cells of a block: rows of the block, each cut to the block's column count (the cell count of
// the last row). A row with fewer cells keeps only its own: the cells it lacks show nothing, and
// no row is padded, so that a block costs what its text holds.
struct BlockGrid {
    std::size_t columns = 0;
    std::vector<std::vector<std::string>> cells; // [row][column], each row at most `columns` long
};
BlockGrid SplitBlock(const std::vector<std::string>& rows);

// Column kind (the greatest NumberKind of its cells, starting from -2) and normalisation in place:
// every number gets the column's count of decimals, a "0" before a leading point, every cell is
// trimmed; text cells keep their text.
int ColumnKind(const BlockGrid& grid, std::size_t column);
void NormaliseColumn(BlockGrid& grid, std::size_t column);
// Every column of the grid normalised.
void NormaliseBlock(BlockGrid& grid);
// The smallest count n of steps with have + n * step >= target (0 when already there, or when a
// step has no width). Blanks and leader dots are counted so rather than measured one at a time,
// which would cost the square of a line's length.
std::size_t StepsToReach(double have, double step, double target);

// The widest cell of each column, as `width` measures it.
std::vector<double> BlockColumnWidths(const BlockGrid& grid, const std::function<double(std::string_view)>& width);

} // namespace orvelt::reports
