/*
 * Builds a line-based markup document in memory. `MarkupWriter` appends lines to `lines_`: '#'
 * directives, tab-separated rows inside list or table blocks, and plain text lines outside them.
 * Text that would start with '#' is prefixed with a guard. The field `block_` holds the one open
 * block and enforces the call order: directives and text only outside a block, rows only inside
 * one, and each close must match the open block; any other order throws `MarkupUsageError`.
 * `FormatFixed` writes numbers by rounding them to four decimals in `FourDecimalText`, then
 * cutting to the requested decimals.
 */
#include "reports/markup.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace orvelt::markup {

namespace {

// The value rounded to four decimals, halves away from zero, decided on the exact decimal
// expansion of the binary value: "-", the integer digits without leading zeros, ".", the decimals
// without trailing zeros.
std::string FourDecimalText(double value) {
    // Non-finite values have no digits to round, so they are returned as words.
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    // The largest finite double has 309 integer digits, so even with 50 decimals its text fits
    // this buffer.
    char buffer[400];
    // The magnitude is written with 50 decimals, far past the fifth, so the rounding digit comes
    // from the binary value's own expansion; the sign is added at the end.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 50);
    std::string digits(buffer, result.ptr);
    const std::size_t point = digits.find('.');
    std::string integer = digits.substr(0, point);
    std::string fraction = digits.substr(point + 1, 4);
    // The fifth decimal decides. Example: 0.03125 gives fraction "0312" and fifth digit '5', so it
    // rounds up to "0313".
    const bool roundUp = digits[point + 5] >= '5';
    if (roundUp) {
        // Add one unit of the fourth decimal, carrying into the integer digits.
        std::string all = integer + fraction;
        bool carry = true;
        for (std::size_t i = all.size(); carry && i > 0; --i) {
            carry = all[i - 1] == '9';
            all[i - 1] = carry ? '0' : static_cast<char>(all[i - 1] + 1);
        }
        // A carry out of the top digit adds a new one: 9.99996 gives "99999", which becomes
        // "00000" with a carry, then "100000", written "10.".
        if (carry) {
            all.insert(all.begin(), '1');
        }
        // The last four characters are always the decimals, whatever the carry added.
        integer = all.substr(0, all.size() - 4);
        fraction = all.substr(all.size() - 4);
    }
    // Stripping leading zeros gives 0.5 as ".5", and zero as "." alone.
    while (!integer.empty() && integer.front() == '0') {
        integer.erase(integer.begin());
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    // The sign is dropped when nothing is left, so -0.00001 gives "." and never "-.".
    const bool zero = integer.empty() && fraction.empty();
    std::string text = (value < 0 && !zero) ? "-" : "";
    return text + integer + "." + fraction;
}

} // namespace

std::string FormatFixed(double value, int decimals) {
    std::string text = FourDecimalText(value);
    // `FourDecimalText` always writes a point, so this appends eight zeros after at most four
    // decimals, leaving room to cut to the requested count.
    text += (text.find('.') != std::string::npos) ? "00000000" : ".00000000";
    std::size_t start = text.find_first_not_of(' ');
    text = start == std::string::npos ? std::string() : text.substr(start);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    start = text.find_first_not_of('0');
    text = start == std::string::npos ? std::string() : text.substr(start);
    // A leading point gets its zero back: ".5" becomes "0.5". A negative value keeps "-.5", since
    // it starts with '-'.
    if (!text.empty() && text.front() == '.') {
        text.insert(text.begin(), '0');
    }
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        return text;
    }
    // Decimals are cut, not rounded again. Example: 2.71828 with 2 gives "2.7183" then "2.71"; a
    // negative count keeps only the point, as in "3.".
    const std::size_t keep = decimals < 0 ? 0 : static_cast<std::size_t>(decimals);
    text.erase(point + 1 + keep);
    // A value cut to zero is written as zero is, without its sign.
    if (text.front() == '-' && text.find_first_not_of("-.0") == std::string::npos) {
        return FormatFixed(0.0, decimals);
    }
    return text;
}

// Tabs and line ends become blanks, since a tab separates cells and a line end would split the
// line. Leading blanks are kept, but a first visible '#' gets `kTextGuard` in front so the line is
// not read as a directive.
std::string TextLineSafe(std::string_view text) {
    std::string safe(text);
    for (char& c : safe) {
        if (c == '\r' || c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    const std::size_t first = safe.find_first_not_of(' ');
    if (first != std::string::npos && safe[first] == '#') {
        safe.insert(safe.begin(), kTextGuard);
    }
    return safe;
}

// Directives may appear only outside a block, and the check comes before anything is added.
void MarkupWriter::Directive(std::string line) {
    if (block_ != Block::None) {
        throw MarkupUsageError("directive inside a block: " + line);
    }
    // A directive's argument is one line: line ends would start a new one.
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    lines_.push_back(std::move(line));
}

// Each directive helper goes through `Directive`, so its argument is flattened to one line and
// rejected inside a block.
void MarkupWriter::Reset(std::string_view argument) {
    Directive("#RESET " + std::string(argument));
}
void MarkupWriter::Header(std::string_view text) {
    Directive("#HEADER " + std::string(text));
}
void MarkupWriter::Footer(std::string_view text) {
    Directive("#FOOTER " + std::string(text));
}
void MarkupWriter::FontSize(int points) {
    Directive("#FONTSIZE " + std::to_string(points));
}
void MarkupWriter::Center() {
    Directive("#CENTER");
}
void MarkupWriter::Left() {
    Directive("#LEFT");
}
void MarkupWriter::Right() {
    Directive("#RIGHT");
}
void MarkupWriter::NewParagraph(std::string_view lengthText) {
    Directive("#NEWPARAGRAPH " + std::string(lengthText));
}

// `Directive` throws if a block is already open, so blocks never nest and `block_` is set only
// after the line is added.
void MarkupWriter::Open(Block block, const char* directive) {
    Directive(directive);
    block_ = block;
}

// The closing line is appended directly, because `Directive` would reject it while `block_` is
// still set; `block_` is reset first.
void MarkupWriter::Close(Block block, const char* directive) {
    if (block_ != block) {
        throw MarkupUsageError(std::string(directive) + " without its opening directive");
    }
    block_ = Block::None;
    lines_.emplace_back(directive);
}

void MarkupWriter::StartList() {
    Open(Block::List, "#STARTLIST");
}
void MarkupWriter::EndList() {
    Close(Block::List, "#ENDLIST");
}
void MarkupWriter::StartTable() {
    Open(Block::Table, "#STARTTABLE");
}
void MarkupWriter::EndTable() {
    Close(Block::Table, "#ENDTABLE");
}

// Rows are accepted in both lists and tables. Each cell is made safe, so it cannot bring its own
// tab, and an empty cell vector gives an empty line.
void MarkupWriter::Row(const std::vector<std::string>& cells) {
    if (block_ == Block::None) {
        throw MarkupUsageError("row outside a block");
    }
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            row += '\t';
        }
        row += TextLineSafe(cells[i]);
    }
    lines_.push_back(std::move(row));
}

// Plain text goes through `TextLineSafe`, so it cannot contain a line end or pass for a directive.
void MarkupWriter::Text(std::string_view text) {
    if (block_ != Block::None) {
        throw MarkupUsageError("text line inside a block");
    }
    lines_.push_back(TextLineSafe(text));
}

// Like any directive, this throws while a list or table is still open.
void MarkupWriter::EndDocument() {
    Directive("#ENDDOCUMENT");
}

} // namespace orvelt::markup
