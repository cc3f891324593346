#include "reports/rtf_document.h"

#include "base/numbers.h"
#include "reports/markup_reader.h"

#include <algorithm>
#include <cmath>

namespace orvelt::reports {

namespace {

constexpr double kTwipsPerCm = 567.0;

std::string Int(double value) {
    return FormatInteger(static_cast<long long>(std::llround(value)));
}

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
    void Block(bool list);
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
    std::vector<std::string> rows_;
    std::string header_, footer_;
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
            body_ +=
                "\\pard\\plain" + Alignment() + CharacterFormat() + " " + RtfEscape(line.text) + "\\par\n";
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
        blockMode_ = 0;
    } else if (AlignmentOf(key) >= 0) {
        alignment_ = AlignmentOf(key);
    } else if (key == "#NEWPAGE") {
        body_ += "\\page\n";
    } else if (key == "#STARTTABLE" || key == "#STARTLIST") {
        rows_.clear();
        blockMode_ = key == "#STARTTABLE" ? 2 : 3;
    } else if (EndsTable(key)) {
        Block(false);
    } else if (key == "#ENDLIST") {
        Block(true);
    } else if (key == "#ENDDOCUMENT") {
        Finish();
    }
}

// Tables: the first row bold, every cell right-aligned; lists: labels left, values right.
void RtfBuilder::Block(bool list) {
    BlockGrid grid = SplitBlock(rows_);
    NormaliseBlock(grid);
    // Column widths from the longest cell, about half an em a character, plus the gap.
    std::vector<double> edges;
    double edge = 0;
    for (std::size_t c = 0; c < grid.columns; ++c) {
        std::size_t longest = 1;
        for (const auto& row : grid.cells) {
            longest = std::max(longest, row[c].size());
        }
        edge += static_cast<double>(longest) * size_ * 0.6 * 20 + 0.5 * kTwipsPerCm;
        edges.push_back(edge);
    }
    const std::string rowAlign = alignment_ == 1 ? "\\trqc" : alignment_ == 2 ? "\\trqr" : "\\trql";
    for (std::size_t r = 0; r < grid.cells.size(); ++r) {
        const bool bold = !list && r == 0;
        body_ += "\\trowd\\trgaph142" + rowAlign;
        for (const double e : edges) {
            body_ += "\\cellx" + Int(e);
        }
        body_ += "\n";
        for (std::size_t c = 0; c < grid.columns; ++c) {
            const bool left = list && c == 0;
            body_ += "\\pard\\plain\\intbl" + std::string(left ? "\\ql" : "\\qr") + CharacterFormat() +
                     (bold ? "\\b" : "") + " " + RtfEscape(grid.cells[r][c]) + "\\cell\n";
        }
        body_ += "\\row\n";
    }
    body_ += "\\pard\\plain\n";
    blockMode_ = 0;
}

void RtfBuilder::Finish() {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        rtf += "{\\f" + Int(static_cast<double>(i)) + "\\fswiss " + RtfEscape(fonts_[i]) + ";}";
    }
    rtf += "}\n\\paperw11906\\paperh16838\\margl" + Int(page_.left * kTwipsPerCm) + "\\margr" +
           Int(page_.right * kTwipsPerCm) + "\\margt" + Int((page_.top + page_.header) * kTwipsPerCm) +
           "\\margb" + Int((page_.bottom + page_.footer) * kTwipsPerCm) + "\\headery" +
           Int(page_.top * kTwipsPerCm) + "\\footery" + Int(page_.bottom * kTwipsPerCm) + "\n";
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
