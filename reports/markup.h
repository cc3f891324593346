// Writer of the report mark-up: the line-oriented text of "#" directives, text lines and
// TAB-separated rows in which the suite writes its reports, plus the report number format.
// Standard library only. Lines are Windows-1252 bytes; the file form is CR LF after each line.
//
// The writer keeps the language's rules so that every renderer reads back what was meant:
//  - a text line or a row whose first non-blank character is "#" would be read as a directive;
//    it is written with a no-break space (0xA0) in front, which no renderer trims;
//  - a line end inside a text or a TAB inside a cell would cut the line or the row: each becomes
//    a blank;
//  - rows stand only inside a block, and no directive stands inside one.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::markup {

// The byte put before a text that would otherwise start with "#" (no-break space in Windows-1252).
inline constexpr char kTextGuard = '\xA0';

// The number text of the reports: the value rounded to four decimals (halves away from zero), then
// cut to `decimals` decimals, a point as separator whatever the locale, no zero before the point of
// a value between -1 and 0 ("-.50"), at least "0" before the point otherwise ("0.50", "0.00"); a
// value that the cut leaves zero is written as zero, without a sign (-0.004 with 2 gives "0.00").
// `decimals` 0 to 8 gives exactly that many decimals (0 leaves the point: "12.").
std::string FormatFixed(double value, int decimals);

// `text` made safe as one text line or one cell: line ends and TABs become blanks, and a text
// whose first non-blank character is "#" gets kTextGuard in front.
std::string TextLineSafe(std::string_view text);

// Thrown on a misuse of the writer (a directive inside a block, a row outside one).
class MarkupUsageError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class MarkupWriter {
public:
    // "#RESET <argument>"; the suite's reports pass "2,2,2,2,2,2,12,Arial".
    void Reset(std::string_view argument);
    void Header(std::string_view text);
    void Footer(std::string_view text);
    void FontSize(int points);
    void Center();
    void Left();
    void Right();
    // "#NEWPARAGRAPH " followed by the length text (centimetres, a point as separator).
    void NewParagraph(std::string_view lengthText);

    void StartList();
    void EndList();
    void StartTable();
    void EndTable();
    // One row of the open block: the cells joined by TABs, each made safe.
    void Row(const std::vector<std::string>& cells);

    // One text line outside a block, made safe; an empty text is an empty paragraph.
    void Text(std::string_view text);
    void EmptyLine() { Text({}); }

    void EndDocument();

    bool InBlock() const { return block_ != Block::None; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    enum class Block { None, List, Table };
    void Directive(std::string line);
    void Open(Block block, const char* directive);
    void Close(Block block, const char* directive);

    std::vector<std::string> lines_;
    Block block_ = Block::None;
};

} // namespace orvelt::markup
