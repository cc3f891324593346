/*
 * Renders report lines as text lines for a list in one font, placing each piece with leading
 * blanks counted from the width callback. Outside a block, text lines go out at once. Inside a
 * table or list they wait in rows_ until the closing directive. LayOutBlock then normalises the
 * rows, measures each column and builds one padded line per row. Output starts at "#RESET", and
 * "#ENDDOCUMENT" adds the footer and stops it.
 */
#include "reports/preview_renderer.h"

#include <algorithm>
#include <cmath>

namespace orvelt::reports {

PreviewRenderer::PreviewRenderer(std::function<double(std::string_view)> width,
                                 std::function<double()> windowWidth,
                                 std::function<void(const std::string&)> addLine)
    : width_(std::move(width)), windowWidth_(std::move(windowWidth)), addLine_(std::move(addLine)) {}

// Blanks appended one at a time while their width is less than x.
std::string PreviewRenderer::Blanks(double x) const {
    // The count uses the width of one blank, so a zero-width blank gives no blanks.
    return std::string(StepsToReach(0, width_(" "), x), ' ');
}

// Where a piece of the given width starts at the current alignment.
double PreviewRenderer::PieceStart(double pieceWidth) const {
    // The margins stay 0 after "#RESET", so a centred piece starts at half the page width left
    // over.
    const double room = pageWidth_ - leftMargin_ - rightMargin_ - pieceWidth;
    switch (alignment_) {
    case 1:
        return leftMargin_ + room / 2;
    case 2:
        return leftMargin_ + room;
    default:
        return leftMargin_;
    }
}

void PreviewRenderer::AddHeaderLines() {
    const double room = pageWidth_ - leftMargin_ - rightMargin_ - width_(header_);
    addLine_(Blanks(leftMargin_ + room / 2) + header_);
    addLine_(std::string());
}

void PreviewRenderer::AddFooterLines() {
    addLine_(std::string());
    const double room = pageWidth_ - leftMargin_ - rightMargin_ - width_(footer_);
    addLine_(Blanks(leftMargin_ + room / 2) + footer_);
}

void PreviewRenderer::RenderPreviewLine(std::string_view rawLine) {
    const MarkupLine line = ParseMarkupLine(rawLine);
    if (!active_ && !PassesResetGate(line)) {
        return;
    }
    if (!line.directive) {
        if (block_ == Block::None) {
            if (lineCount_ == 0) {
                // Only "#RESET" sets lineCount_ to 0, so the header is written once, above the
                // first text line or block.
                AddHeaderLines();
            }
            ++lineCount_;
            addLine_(Blanks(PieceStart(width_(line.text))) + line.text);
        } else {
            rows_.push_back(line.text);
        }
        return;
    }
    const std::string& key = line.keyword;
    if (key == "#RESET") {
        active_ = true;
        alignment_ = 0;
        leftMargin_ = 0;
        rightMargin_ = 0;
        // One centimetre is kept back: a window 600 points wide gives floor(571.65) = 571.
        pageWidth_ = std::floor(windowWidth_() - kPointsPerCm);
        block_ = Block::None;
        lineCount_ = 0;
    } else if (!active_) {
        return; // a longer keyword that passed the gate
    } else if (key == "#HEADER") {
        header_ = line.argument;
        // These directives close an open block without laying it out. Its rows are dropped when
        // the next block starts.
        block_ = Block::None;
    } else if (key == "#FOOTER") {
        footer_ = line.argument;
        block_ = Block::None;
    } else if (key == "#FONT" || key == "#FONTSIZE" || key == "#TABSTYLE") {
        block_ = Block::None;
    } else if (key == "#STARTTABLE") {
        block_ = Block::Table;
        rows_.clear();
    } else if (key == "#STARTLIST") {
        block_ = Block::List;
        rows_.clear();
    } else if (AlignmentOf(key) >= 0) {
        alignment_ = AlignmentOf(key);
    } else if (EndsTable(key)) {
        LayOutBlock(false);
        block_ = Block::None;
    } else if (key == "#ENDLIST") {
        LayOutBlock(true);
        block_ = Block::None;
    } else if (key == "#ENDDOCUMENT") {
        AddFooterLines();
        active_ = false;
    }
}

void PreviewRenderer::LayOutBlock(bool list) {
    BlockGrid grid = SplitBlock(rows_);
    NormaliseBlock(grid);
    std::vector<double> widths = BlockColumnWidths(grid, width_);
    if (list && !widths.empty()) {
        // A list's first column is half a centimetre wider to hold its leader dots. Every column
        // then adds half a centimetre of gap to the total.
        widths[0] += 0.5 * kPointsPerCm;
    }
    double total = 0;
    for (const double w : widths) {
        total += w + 0.5 * kPointsPerCm;
    }
    if (lineCount_ == 0) {
        AddHeaderLines();
    }
    ++lineCount_;
    const double blank = width_(" ");
    const double dot = width_(".");
    // Each row ends at its own last cell: a row with fewer cells than the block is not padded.
    for (auto& row : grid.cells) {
        double x = PieceStart(total);
        std::string s = Blanks(x);
        double sWidth = width_(s);
        for (std::size_t j = 0; j < row.size(); ++j) {
            std::string& c = row[j];
            const double w = widths[j];
            if (list && j == 0) {
                c += ' ';
                // The list's first cell gets a blank, then dots until its width reaches the column
                // width.
                c.append(StepsToReach(width_(c), dot, w), '.');
                s += c;
                sWidth += width_(c);
            } else {
                // Other cells are right-aligned whatever the column codes: a quarter centimetre
                // past the column in tables, before it in lists. sWidth is summed rather than
                // remeasured. With x 0, w 30, a blank 3 wide and a cell 12 wide, the table edge
                // 37.09 takes 9 blanks.
                const double edge = list ? x + w - 0.25 * kPointsPerCm : x + w + 0.25 * kPointsPerCm;
                const double cWidth = width_(c);
                const std::size_t blanks = StepsToReach(sWidth + cWidth, blank, edge);
                s.append(blanks, ' ');
                s += c;
                sWidth += static_cast<double>(blanks) * blank + cWidth;
            }
            x += w + 0.5 * kPointsPerCm;
        }
        addLine_(s);
    }
}

} // namespace orvelt::reports
