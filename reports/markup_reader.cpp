/*
 * Reads the report mark-up for the renderers. A line is trimmed and cut into keyword and argument,
 * and "#RESET" and "#TABSTYLE" arguments become fields and column codes. A block's gathered rows
 * are split at TABs into a grid cut to the last row's cell count. Each numeric column is padded or
 * cut to the greatest decimal count among its cells, so right-aligned numbers line up.
 * StepsToReach and BlockColumnWidths turn a caller's width measure into blank counts and column
 * widths.
 */
#include "reports/markup_reader.h"

#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace orvelt::reports {

MarkupLine ParseMarkupLine(std::string_view line) {
    MarkupLine parsed;
    parsed.text = std::string(TrimBlanks(line));
    if (parsed.text.empty() || parsed.text.front() != '#') {
        return parsed;
    }
    parsed.directive = true;
    // The split is at the first space, and only the keyword is upper-cased: "#fontsize 10" gives
    // "#FONTSIZE" and "10".
    const std::size_t blank = parsed.text.find(' ');
    if (blank == std::string::npos) {
        parsed.keyword = ToUpperAscii(parsed.text);
    } else {
        parsed.keyword = ToUpperAscii(TrimBlanks(std::string_view(parsed.text).substr(0, blank)));
        parsed.argument = std::string(TrimBlanks(std::string_view(parsed.text).substr(blank + 1)));
    }
    return parsed;
}

int AlignmentOf(std::string_view keyword) {
    if (keyword == "#LEFT")
        return 0;
    if (keyword == "#CENTER")
        return 1;
    if (keyword == "#RIGHT")
        return 2;
    return -1;
}

bool EndsTable(std::string_view keyword) {
    return keyword == "#ENDTABLE" || keyword == "#ENDTABLELEFTALIGN" || keyword == "#ENDTABLENOITALIC";
}

bool PassesResetGate(const MarkupLine& line) {
    // substr copes with lines shorter than six characters, and longer keywords such as "#RESETX"
    // also pass, so callers test the keyword again.
    return ToUpperAscii(std::string_view(line.text).substr(0, 6)) == "#RESET";
}

double ReadNumberArgument(std::string_view argument) {
    return NumericPrefix(argument);
}

ResetFields ParseResetFields(std::string_view argument) {
    std::vector<std::string> fields;
    std::string rest(argument);
    // With eleven commas added, each of the eight finds below hits a comma, so a missing field
    // reads as empty. Anything after an eighth comma is dropped.
    rest += std::string(11, ',');
    while (fields.size() < 8) {
        const std::size_t comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        rest.erase(0, comma + 1);
    }
    ResetFields reset;
    reset.left = NumericPrefix(fields[0]);
    reset.right = NumericPrefix(fields[1]);
    reset.top = NumericPrefix(fields[2]);
    reset.bottom = NumericPrefix(fields[3]);
    reset.header = NumericPrefix(fields[4]);
    reset.footer = NumericPrefix(fields[5]);
    reset.fontSize = NumericPrefix(fields[6]);
    reset.fontName = fields[7];
    return reset;
}

std::string ColumnCodesFromTabStyle(std::string_view argument) {
    if (!argument.empty() && (argument.front() == '=' || argument.front() == '-')) {
        argument.remove_prefix(1);
    }
    // The default codes follow the given ones, so a column past them is right-aligned: "=<>" gives
    // "<>" and then 23 ">".
    return std::string(TrimBlanks(argument)) + kDefaultColumnCodes;
}

bool ColumnRightAligned(const std::string& codes, std::size_t column) {
    return column >= 1 && column <= codes.size() && codes[column - 1] == '>';
}

std::vector<std::string> SplitCells(std::string_view row) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Each TAB closes one cell and the text after the last TAB is the final cell: "a\t\tb" gives
    // "a", "" and "b".
    while (true) {
        const std::size_t tab = row.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.emplace_back(row.substr(start));
            return cells;
        }
        cells.emplace_back(row.substr(start, tab - start));
        start = tab + 1;
    }
}

int NumberKind(std::string_view text) {
    // Any other character, a sign or a comma included, makes the cell text, so "-3" gives -2.
    for (const char c : text) {
        if (c != ' ' && c != '.' && (c < '0' || c > '9')) {
            return -2;
        }
    }
    const std::string_view trimmed = TrimBlanks(text);
    // The point is found in the untrimmed text, so trailing blanks count as decimals. "3.25" gives
    // 2, "3.5 " gives 2 and "12." gives -1. An empty or all-blank cell has no point and counts as
    // an integer.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || (!trimmed.empty() && trimmed.back() == '.')) {
        return -1;
    }
    return static_cast<int>(text.size() - (point + 1));
}

BlockGrid SplitBlock(const std::vector<std::string>& rows) {
    BlockGrid grid;
    if (rows.empty()) {
        return grid;
    }
    // The last row sets the column count, and extra cells of longer rows are lost. No rows gives
    // zero columns.
    grid.columns = SplitCells(rows.back()).size();
    grid.cells.reserve(rows.size());
    for (const std::string& row : rows) {
        std::vector<std::string> cells = SplitCells(row);
        if (cells.size() > grid.columns) {
            cells.resize(grid.columns);
        }
        grid.cells.push_back(std::move(cells));
    }
    return grid;
}

int ColumnKind(const BlockGrid& grid, std::size_t column) {
    int kind = -2;
    for (const auto& row : grid.cells) {
        if (column < row.size()) {
            // A single integer cell makes the column numeric even if the other cells are text.
            kind = std::max(kind, NumberKind(row[column]));
        }
    }
    return kind;
}

namespace {

// One cell of a column of kind `columnKind` (>= -1).
std::string NormaliseCell(const std::string& cell, int columnKind) {
    const int kind = NumberKind(cell);
    if (kind == -2) {
        return std::string(TrimBlanks(cell));
    }
    std::string text = cell;
    if (kind == -1) {
        // An integer written with a final point ("12.") already has its point: adding another
        // would show "12..0" in a column with decimals.
        const std::string_view trimmed = TrimBlanks(text);
        text = std::string(trimmed) + (trimmed.empty() || trimmed.back() != '.' ? "." : "");
    }
    // Thirteen zeros supply the decimals before the cut. "3.5" in a column of kind 2 has its point
    // at 1, so keep is 4 and it gives "3.50". "12" with kind -1 becomes "12." plus zeros, and keep
    // 2 gives "12".
    text += std::string(13, '0');
    text = std::string(TrimBlanks(text));
    const std::size_t point = text.find('.');
    const std::ptrdiff_t keep = static_cast<std::ptrdiff_t>(point) + columnKind + 1;
    text = text.substr(0, static_cast<std::size_t>(std::max<std::ptrdiff_t>(keep, 0)));
    // An empty cell in a column of kind 2 becomes "." plus zeros and so reads "0.00"; ".5" gains
    // its leading zero here too.
    if (!text.empty() && text.front() == '.') {
        text.insert(text.begin(), '0');
    }
    return std::string(TrimBlanks(text));
}

} // namespace

void NormaliseColumn(BlockGrid& grid, std::size_t column) {
    const int kind = ColumnKind(grid, column);
    for (auto& row : grid.cells) {
        if (column < row.size()) {
            row[column] =
                kind == -2 ? std::string(TrimBlanks(row[column])) : NormaliseCell(row[column], kind);
        }
    }
}

void NormaliseBlock(BlockGrid& grid) {
    // Row by row, so that the work follows the cells that are there, not rows times columns.
    std::vector<int> kinds(grid.columns, -2);
    for (const auto& row : grid.cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            kinds[c] = std::max(kinds[c], NumberKind(row[c]));
        }
    }
    for (auto& row : grid.cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            row[c] = kinds[c] == -2 ? std::string(TrimBlanks(row[c])) : NormaliseCell(row[c], kinds[c]);
        }
    }
}

std::size_t StepsToReach(double have, double step, double target) {
    // The result is 0 for a non-positive step and for a ratio that overflows or is not a number,
    // which includes a NaN target.
    if (have >= target || step <= 0 || !std::isfinite((target - have) / step)) {
        return 0;
    }
    auto n = static_cast<std::size_t>(std::ceil((target - have) / step));
    // The ceiling can be off under rounding, so n is moved down, then up, to the smallest count
    // that reaches. With have 0, step 3 and target 10, ceil gives 4: 9 falls short and 12 reaches,
    // so n is 4.
    while (n > 0 && have + static_cast<double>(n - 1) * step >= target) {
        --n;
    }
    while (have + static_cast<double>(n) * step < target) {
        ++n;
    }
    return n;
}

std::vector<double> BlockColumnWidths(const BlockGrid& grid,
                                      const std::function<double(std::string_view)>& width) {
    std::vector<double> widths(grid.columns, 0.0);
    for (const auto& row : grid.cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], width(row[c]));
        }
    }
    return widths;
}

} // namespace orvelt::reports
