#include "reports/rtf_document.h"

#include "base/numbers.h"
#include "reports/markup_reader.h"

#include <algorithm>
#include <cmath>

namespace orvelt::reports {

namespace {

constexpr double kTwipsPerCm = 567.0;
constexpr double kTwipsPerPoint = 20.0;
// A4 in twips: the page the document is laid out on.
constexpr double kPaperWidth = 11906;
constexpr double kPaperHeight = 16838;

// A whole number as RTF takes it: readers keep 32 bits, so a value beyond them (a margin or a
// size of 1E300 from the report) is written as the nearest end of that range, not as garbage.
std::string Int(double value) {
    constexpr double kLargest = 2147483647.0;
    if (std::isnan(value))
        value = 0;
    return FormatInteger(static_cast<long long>(std::llround(std::clamp(value, -kLargest, kLargest))));
}

// Advance widths of the sans-serif face (Arial and its metric twins), thousandths of an em, for
// the characters 32 to 126; other characters take the width of a digit.
constexpr short kRegularWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};
constexpr short kBoldWidths[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
    611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
    278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

// The width of a text in points at the given size. A little is added so that a face a shade wider
// than the table's still fits its cell on one line.
double TextWidthPoints(std::string_view text, double size, bool bold) {
    double thousandths = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        const short* widths = bold ? kBoldWidths : kRegularWidths;
        thousandths += (byte >= 32 && byte <= 126) ? widths[byte - 32] : 556;
    }
    return thousandths * size / 1000.0 * 1.05;
}

// One paragraph of text waiting for what follows it: whether it keeps with the next one is known
// only when the next directive or block arrives.
struct Paragraph {
    std::string format;
    std::string text;
    bool keepNext = false;
};

class RtfBuilder {
public:
    void Line(const std::string& raw);
    std::optional<std::string> Result() {
        if (active_) {
            Finish();
        }
        return result_;
    }

private:
    int FontIndex(const std::string& name) {
        const std::string face = name.empty() ? std::string("Arial") : name;
        const auto found = std::find(fonts_.begin(), fonts_.end(), face);
        if (found != fonts_.end()) {
            return static_cast<int>(found - fonts_.begin());
        }
        fonts_.push_back(face);
        return static_cast<int>(fonts_.size()) - 1;
    }
    std::string Alignment() const { return alignment_ == 1 ? "\\qc" : alignment_ == 2 ? "\\qr" : "\\ql"; }
    std::string CharacterFormat() const {
        return "\\f" + Int(font_) + "\\fs" + Int(size_ * 2) + (italic_ ? "\\i" : "");
    }
    void Reset(const std::string& argument);
    void FlushParagraphs();
    void StartBlock(int mode);
    void Block(bool list);
    void TableRows(const BlockGrid& grid, std::size_t kept);
    void ListRows(const BlockGrid& grid, std::size_t kept);
    std::string RowStart(const std::vector<double>& widths, std::size_t cells, bool heading,
                         double indent) const;
    double BlockIndent(double total) const;
    void Finish();

    bool active_ = false;
    ResetFields page_;
    std::vector<std::string> fonts_;
    int baseFont_ = 0;
    int font_ = 0;
    double size_ = 12;
    bool italic_ = false;
    int alignment_ = 0;
    int blockMode_ = 0;
    std::string columnCodes_ = kDefaultColumnCodes;
    std::vector<std::string> rows_;
    std::string header_, footer_;
    // Paragraphs since the last block or page break, and whether a "#NEWPARAGRAPH" keeps them
    // with the first rows of the next block.
    std::vector<Paragraph> paragraphs_;
    bool keepGroup_ = false;
    bool pageBreakBefore_ = false;
    std::string body_;
    std::optional<std::string> result_;
};

void RtfBuilder::Reset(const std::string& argument) {
    page_ = ParseResetFields(argument);
    fonts_.clear();
    baseFont_ = FontIndex(page_.fontName);
    font_ = baseFont_;
    size_ = page_.fontSize > 0 ? std::trunc(page_.fontSize) : 12;
    page_.fontSize = size_;
    italic_ = false;
    alignment_ = 0;
    blockMode_ = 0;
    columnCodes_ = kDefaultColumnCodes;
    paragraphs_.clear();
    keepGroup_ = false;
    pageBreakBefore_ = false;
    body_.clear();
    active_ = true;
}

void RtfBuilder::Line(const std::string& raw) {
    const MarkupLine line = ParseMarkupLine(raw);
    if (!active_ && !PassesResetGate(line)) {
        return;
    }
    if (!line.directive) {
        if (blockMode_ != 0) {
            rows_.push_back(line.text);
        } else {
            paragraphs_.push_back({Alignment() + CharacterFormat(), RtfEscape(line.text), keepGroup_});
        }
        return;
    }
    const std::string& key = line.keyword;
    if (key == "#RESET") {
        Reset(line.argument);
    } else if (!active_) {
        return;
    } else if (key == "#HEADER") {
        header_ = line.argument;
        blockMode_ = 0;
    } else if (key == "#FOOTER") {
        footer_ = line.argument;
        blockMode_ = 0;
    } else if (key == "#FONT") {
        font_ = FontIndex(line.argument);
        blockMode_ = 0;
    } else if (key == "#FONTSIZE") {
        const double size = ReadNumberArgument(line.argument);
        size_ = size > 0 ? size : size_;
        blockMode_ = 0;
    } else if (key == "#FONTITALIC") {
        italic_ = ToUpperAscii(line.argument) == "TRUE";
        blockMode_ = 0;
    } else if (key == "#TABSTYLE") {
        columnCodes_ = ColumnCodesFromTabStyle(line.argument);
        blockMode_ = 0;
    } else if (AlignmentOf(key) >= 0) {
        alignment_ = AlignmentOf(key);
    } else if (key == "#NEWPAGE") {
        if (!paragraphs_.empty()) {
            paragraphs_.back().keepNext = false;
        }
        FlushParagraphs();
        keepGroup_ = false;
        pageBreakBefore_ = true;
    } else if (key == "#NEWPARAGRAPH") {
        // What follows is kept together up to the first rows of the next block.
        keepGroup_ = true;
    } else if (key == "#STARTTABLE" || key == "#STARTLIST") {
        StartBlock(key == "#STARTTABLE" ? 2 : 3);
    } else if (EndsTable(key)) {
        Block(false);
    } else if (key == "#ENDLIST") {
        Block(true);
    } else if (key == "#ENDDOCUMENT") {
        Finish();
    }
}

void RtfBuilder::FlushParagraphs() {
    for (const Paragraph& p : paragraphs_) {
        body_ += "\\pard\\plain";
        if (pageBreakBefore_) {
            body_ += "\\pagebb";
            pageBreakBefore_ = false;
        }
        body_ += std::string(p.keepNext ? "\\keepn" : "") + p.format + " " + p.text + "\\par\n";
    }
    paragraphs_.clear();
}

// A block follows: the heading before it (its last line of text and the empty lines after that)
// stays with the block's first rows.
void RtfBuilder::StartBlock(int mode) {
    for (auto p = paragraphs_.rbegin(); p != paragraphs_.rend(); ++p) {
        p->keepNext = true;
        if (!p->text.empty()) {
            break;
        }
    }
    FlushParagraphs();
    rows_.clear();
    blockMode_ = mode;
}

// Where a block of the given width (twips) starts from the left margin, at the current alignment.
double RtfBuilder::BlockIndent(double total) const {
    const double usable = kPaperWidth - (page_.left + page_.right) * kTwipsPerCm;
    switch (alignment_) {
    case 1:
        return (usable - total) / 2;
    case 2:
        return usable - total;
    default:
        return 0;
    }
}

// A row definition: its cells' right edges from the block's own column widths (points), each
// column its width plus 0.5 cm, text 0.25 cm inside; a heading row repeats on every page.
std::string RtfBuilder::RowStart(const std::vector<double>& widths, std::size_t cells, bool heading,
                                 double indent) const {
    std::string row =
        "\\trowd\\trgaph" + Int(0.25 * kTwipsPerCm) + "\\trleft" + Int(indent - 0.25 * kTwipsPerCm);
    if (heading) {
        row += "\\trhdr";
    }
    row += "\\trkeep";
    double edge = indent - 0.25 * kTwipsPerCm;
    for (std::size_t c = 0; c < cells; ++c) {
        edge += widths[c] * kTwipsPerPoint + 0.5 * kTwipsPerCm;
        row += "\\cellx" + Int(edge);
    }
    return row + "\n";
}

void RtfBuilder::Block(bool list) {
    BlockGrid grid = SplitBlock(rows_);
    NormaliseBlock(grid);
    // The rows kept with what comes before them and with each other: a table's heading row and
    // two more, a list's first two.
    const std::size_t kept = std::min(grid.cells.size(), std::size_t{list ? 2u : 3u});
    if (pageBreakBefore_ && !grid.cells.empty()) {
        // A page break before a table: an empty paragraph carries it.
        body_ += "\\pard\\plain\\pagebb\\keepn" + CharacterFormat() + " \\par\n";
        pageBreakBefore_ = false;
    }
    if (list) {
        ListRows(grid, kept);
    } else {
        TableRows(grid, kept);
    }
    if (!grid.cells.empty()) {
        body_ += "\\pard\\plain" + CharacterFormat() + "\n";
    }
    keepGroup_ = false;
    blockMode_ = 0;
}

void RtfBuilder::TableRows(const BlockGrid& grid, std::size_t kept) {
    std::vector<double> widths(grid.columns, 0.0);
    for (std::size_t r = 0; r < grid.cells.size(); ++r) {
        for (std::size_t c = 0; c < grid.cells[r].size(); ++c) {
            widths[c] = std::max(widths[c], TextWidthPoints(grid.cells[r][c], size_, r == 0));
        }
    }
    double total = 0;
    for (const double w : widths) {
        total += w * kTwipsPerPoint + 0.5 * kTwipsPerCm;
    }
    const double indent = BlockIndent(total);
    for (std::size_t r = 0; r < grid.cells.size(); ++r) {
        const auto& cells = grid.cells[r];
        const bool heading = r == 0;
        body_ += RowStart(widths, cells.size(), heading, indent);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const bool right = ColumnRightAligned(columnCodes_, c + 1);
            body_ += "\\pard\\plain\\intbl" + std::string(r + 1 < kept ? "\\keepn" : "") +
                     (right ? "\\qr" : "\\ql") + CharacterFormat() + (heading ? "\\b" : "") + " " +
                     RtfEscape(cells[c]) + "\\cell\n";
        }
        body_ += "\\row\n";
    }
}

// A list: the label and a tab that fills with dots to the widened first column, then the values
// right-aligned in their columns.
void RtfBuilder::ListRows(const BlockGrid& grid, std::size_t kept) {
    std::vector<double> widths(grid.columns, 0.0);
    for (const auto& row : grid.cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string text = c == 0 ? row[c] + " " : row[c];
            widths[c] = std::max(widths[c], TextWidthPoints(text, size_, false));
        }
    }
    if (!widths.empty()) {
        widths[0] += 0.5 * kPointsPerCm;
    }
    double total = 0;
    for (const double w : widths) {
        total += w * kTwipsPerPoint + 0.5 * kTwipsPerCm;
    }
    const double indent = BlockIndent(total);
    const std::string leader =
        widths.empty() ? std::string() : "\\tldot\\tx" + Int(widths[0] * kTwipsPerPoint);
    for (std::size_t r = 0; r < grid.cells.size(); ++r) {
        const auto& cells = grid.cells[r];
        body_ += RowStart(widths, cells.size(), false, indent);
        const std::string keep = r + 1 < kept ? "\\keepn" : "";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c == 0) {
                body_ += "\\pard\\plain\\intbl" + keep + "\\ql" + leader + CharacterFormat() + " " +
                         RtfEscape(cells[c]) + " \\tab\\cell\n";
            } else {
                body_ += "\\pard\\plain\\intbl" + keep + "\\qr" + CharacterFormat() + " " +
                         RtfEscape(cells[c]) + "\\cell\n";
            }
        }
        body_ += "\\row\n";
    }
}

void RtfBuilder::Finish() {
    if (!paragraphs_.empty()) {
        paragraphs_.back().keepNext = false;
    }
    FlushParagraphs();
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        rtf += "{\\f" + Int(static_cast<double>(i)) + "\\fswiss\\fcharset0 " + RtfEscape(fonts_[i]) + ";}";
    }
    rtf += "}\n\\paperw" + Int(kPaperWidth) + "\\paperh" + Int(kPaperHeight) + "\\margl" +
           Int(page_.left * kTwipsPerCm) + "\\margr" + Int(page_.right * kTwipsPerCm) + "\\margt" +
           Int((page_.top + page_.header) * kTwipsPerCm) + "\\margb" +
           Int((page_.bottom + page_.footer) * kTwipsPerCm) + "\\headery" + Int(page_.top * kTwipsPerCm) +
           "\\footery" + Int(page_.bottom * kTwipsPerCm) + "\n";
    const std::string base = "\\f" + Int(baseFont_) + "\\fs" + Int(page_.fontSize * 2);
    rtf += "{\\header\\pard\\plain\\qc" + base + " " + RtfEscape(header_) + "\\par}\n";
    rtf += "{\\footer\\pard\\plain\\qc" + base + " " + RtfEscape(footer_) + "\\par}\n";
    rtf += body_;
    rtf += "}\n";
    result_ = rtf;
    body_.clear();
    active_ = false;
}

} // namespace

std::string RtfEscape(const std::string& text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '{' || ch == '}') {
            out += '\\';
            out += ch;
        } else if (ch == '\t') {
            out += "\\tab ";
        } else if (byte >= 0x80) {
            out += "\\'";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else if (byte >= 0x20) {
            out += ch;
        }
    }
    return out;
}

std::optional<std::string> RtfDocumentFromMarkup(const std::vector<std::string>& lines) {
    RtfBuilder builder;
    for (const std::string& line : lines) {
        builder.Line(line);
    }
    return builder.Result();
}

} // namespace orvelt::reports
