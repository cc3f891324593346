/*
 * Prints report lines on a page device, one call per line, with the lines that follow for
 * look-ahead. "#RESET" sets margins, zones, base font and page size and starts output. Text lines
 * print at the current alignment, or wait in rows_ while blockMode_ is 2 (table) or 3 (list) until
 * the closing directive prints the block. A line starting past the break line above the footer
 * first writes the footer and the next header. KeepTogether may break early so that a heading or
 * block start is not parted from what follows.
 */
#include "reports/printer_renderer.h"

#include "base/numbers.h"

#include <algorithm>
#include <cmath>

namespace orvelt::reports {

namespace {

// Centimetres to whole points (the integer part), as margins and zones are kept.
double WholePoints(double centimetres) {
    // The fraction is dropped: 2 cm is 56.69 points and keeps 56.
    return std::floor(centimetres * kPointsPerCm);
}

// How far a heading looks ahead for its block (directives and empty lines between them).
constexpr std::size_t kHeadingLookAhead = 16;

} // namespace

void PrinterRenderer::RenderPrinterLine(std::string_view rawLine, const std::vector<std::string>& following,
                                        std::size_t nextIndex) {
    const MarkupLine line = ParseMarkupLine(rawLine);
    if (!active_ && !PassesResetGate(line)) {
        return;
    }
    // Without a device every line is skipped after the gate, "#RESET" included.
    if (device_ == nullptr) {
        return;
    }
    if (!line.directive) {
        if (blockMode_ == 2 || blockMode_ == 3) {
            rows_.push_back(line.text);
        } else {
            // A non-empty text line after the first may be a heading. HeadingGroup gives the
            // heights that must stay together, or none.
            if (!line.text.empty() && lineCount_ > 0) {
                KeepTogether(HeadingGroup(following, nextIndex));
            }
            PrintTextLine(line.text);
        }
        return;
    }
    const std::string& key = line.keyword;
    if (key == "#RESET") {
        Reset(line.argument);
    } else if (!active_) {
        return; // a longer keyword that passed the gate
    } else if (key == "#TABSTYLE") {
        columnCodes_ = ColumnCodesFromTabStyle(line.argument);
        // This and the font and zone directives below end a block being gathered without printing
        // it.
        blockMode_ = 0;
    } else if (key == "#STARTTABLE") {
        rows_.clear();
        blockMode_ = 2;
    } else if (key == "#STARTLIST") {
        rows_.clear();
        blockMode_ = 3;
    } else if (key == "#FONTSIZE") {
        currentSize_ = ReadNumberArgument(line.argument);
        device_->SetFontSize(currentSize_);
        blockMode_ = 0;
    } else if (key == "#FONTITALIC") {
        device_->SetItalic(ToUpperAscii(line.argument) == "TRUE");
        blockMode_ = 0;
    } else if (key == "#HEADER") {
        header_ = line.argument;
        blockMode_ = 0;
    } else if (key == "#FOOTER") {
        footer_ = line.argument;
        blockMode_ = 0;
    } else if (key == "#FONT") {
        currentFont_ = line.argument;
        device_->SetFontName(currentFont_);
        blockMode_ = 0;
    } else if (EndsTable(key)) {
        PrintTableBlock();
    } else if (key == "#ENDLIST") {
        PrintListBlock();
    } else if (AlignmentOf(key) >= 0) {
        alignment_ = AlignmentOf(key);
    } else if (key == "#NEWPAGE") {
        BreakPage();
    } else if (key == "#NEWPARAGRAPH") {
        NewParagraph(line.argument);
    } else if (key == "#ENDDOCUMENT") {
        PrintPageFooter();
        device_->EndDocument();
        active_ = false;
    }
}

void PrinterRenderer::Reset(const std::string& argument) {
    const ResetFields fields = ParseResetFields(argument);
    left_ = WholePoints(fields.left);
    right_ = WholePoints(fields.right);
    top_ = WholePoints(fields.top);
    bottom_ = WholePoints(fields.bottom);
    headerZone_ = WholePoints(fields.header);
    footerZone_ = WholePoints(fields.footer);
    baseSize_ = std::trunc(fields.fontSize);
    baseFont_ = fields.fontName;
    active_ = true;
    alignment_ = 0;
    blockMode_ = 0;
    lineCount_ = 0;
    columnCodes_ = kDefaultColumnCodes;
    currentFont_ = baseFont_;
    currentSize_ = baseSize_;
    device_->SetFontName(baseFont_);
    device_->SetFontSize(baseSize_);
    // Twips are twentieths of a point. One centimetre is kept back and the rest floored, so 16838
    // twips give floor(841.9 - 28.35) = 813.
    pageHeight_ = std::floor(device_->PaperHeightTwips() / 20.0 - kPointsPerCm);
    pageWidth_ = std::floor(device_->PaperWidthTwips() / 20.0 - kPointsPerCm);
    // A margin or zone that the page cannot hold reads as 0, as a missing field does, so that no
    // position on the page is beyond what the printer takes.
    const auto onPage = [](double points, double page) { return points >= 0 && points <= page ? points : 0.0; };
    left_ = onPage(left_, pageWidth_);
    right_ = onPage(right_, pageWidth_);
    top_ = onPage(top_, pageHeight_);
    bottom_ = onPage(bottom_, pageHeight_);
    headerZone_ = onPage(headerZone_, pageHeight_);
    footerZone_ = onPage(footerZone_, pageHeight_);
}

double PrinterRenderer::BreakLine() const {
    // A line may still start at this y: it lies above the bottom margin, the footer zone and one
    // line measured with the footer text.
    return pageHeight_ - bottom_ - footerZone_ - device_->TextHeight(footer_);
}

double PrinterRenderer::AlignedX(double width) const {
    switch (alignment_) {
    case 1:
        return left_ + (pageWidth_ - left_ - right_ - width) / 2;
    case 2:
        return pageWidth_ - right_ - width;
    default:
        return left_;
    }
}

void PrinterRenderer::PrintTextLine(const std::string& text) {
    if (lineCount_ == 0) {
        PrintPageHeader();
    }
    ++lineCount_;
    // A dropped empty line still counts in lineCount_, so the header is not printed again for it.
    if (text.empty() && topOfPage_) {
        return; // empty lines are dropped at the top of a page
    }
    // The test comes before printing, so a line starting at the break line prints even if it runs
    // past it.
    if (device_->Y() > BreakLine()) {
        BreakPage();
        lineCount_ = 1;
    }
    device_->SetX(AlignedX(device_->TextWidth(text)));
    device_->Print(text, true);
    topOfPage_ = false;
}

void PrinterRenderer::PrintPageHeader() {
    device_->SetFontName(baseFont_);
    device_->SetFontSize(baseSize_);
    // The header prints in the base font at top_. The body starts below it and the header zone,
    // the bodyTop KeepTogether assumes: top 56, a header 14 high and a zone of 56 give 126.
    device_->SetY(top_);
    device_->SetX(left_ + (pageWidth_ - left_ - right_ - device_->TextWidth(header_)) / 2);
    device_->Print(header_, true);
    device_->SetY(top_ + device_->TextHeight(header_) + headerZone_);
    device_->SetFontName(currentFont_);
    device_->SetFontSize(currentSize_);
    // topOfPage_ makes PrintTextLine drop empty lines and KeepTogether do nothing until a line or
    // block is printed.
    topOfPage_ = true;
}

void PrinterRenderer::PrintPageFooter() {
    device_->SetFontName(baseFont_);
    device_->SetFontSize(baseSize_);
    device_->SetY(pageHeight_ - bottom_ - device_->TextHeight(header_));
    device_->SetX(left_ + (pageWidth_ - left_ - right_ - device_->TextWidth(footer_)) / 2);
    device_->Print(footer_, true);
    device_->SetFontName(currentFont_);
    device_->SetFontSize(currentSize_);
}

void PrinterRenderer::BreakPage() {
    // The footer goes on this page before the device's EndDocument, and the header after it moves
    // y to the body top; lineCount_ is left as it is.
    PrintPageFooter();
    device_->EndDocument();
    PrintPageHeader();
}

void PrinterRenderer::NewParagraph(const std::string& argument) {
    // The argument is in centimetres: "#NEWPARAGRAPH 3" needs 85.04 points, and the page breaks
    // when y is past the break line less that much.
    const double needed = ReadNumberArgument(argument) * kPointsPerCm;
    if (device_->Y() > pageHeight_ - footerZone_ - bottom_ - device_->TextHeight(footer_) - needed) {
        BreakPage();
    }
}

PrinterRenderer::PreparedBlock PrinterRenderer::PrepareBlock(bool list) const {
    PreparedBlock block;
    block.grid = SplitBlock(rows_);
    NormaliseBlock(block.grid);
    block.widths = BlockColumnWidths(
        block.grid, [this](std::string_view text) { return device_->TextWidth(std::string(text)); });
    if (list && !block.widths.empty()) {
        // Widths come from the device's current font; a list's first column grows by half a
        // centimetre for its dots.
        block.widths[0] += 0.5 * kPointsPerCm;
    }
    for (const double width : block.widths) {
        block.total += width + 0.5 * kPointsPerCm;
    }
    return block;
}

// One table row at the current y, heading rows in bold, then the line ended.
void PrinterRenderer::PrintTableRow(const PreparedBlock& block, std::size_t row) {
    double x = AlignedX(block.total);
    // Row 0 is the heading and is bold, also when it is reprinted on a new page.
    const bool heading = row == 0;
    if (heading) {
        device_->SetBold(true);
    }
    const std::vector<std::string>& cells = block.grid.cells[row];
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string& cell = cells[c];
        // A right-aligned cell ends a quarter centimetre past the column width, and any other cell
        // starts a quarter centimetre in. Codes count from 1.
        if (ColumnRightAligned(columnCodes_, c + 1)) {
            device_->SetX(x + block.widths[c] + 0.25 * kPointsPerCm - device_->TextWidth(cell));
        } else {
            device_->SetX(x + 0.25 * kPointsPerCm);
        }
        device_->Print(cell, false);
        x += block.widths[c] + 0.5 * kPointsPerCm;
    }
    if (heading) {
        device_->SetBold(false);
    }
    device_->Print(std::string(), true);
}

void PrinterRenderer::PrintTableBlock() {
    const PreparedBlock block = PrepareBlock(false);
    const std::size_t n = block.grid.cells.size();
    if (n > 0 && lineCount_ > 0) {
        // The first rows, up to three, are each measured as one line of the current font.
        KeepTogether(std::vector<double>(RowsKept(false, n), device_->TextHeight(footer_)));
    }
    for (std::size_t r = 0; r < n; ++r) {
        if (lineCount_ == 0) {
            PrintPageHeader();
        }
        ++lineCount_;
        PrintTableRow(block, r);
        // The break is checked after each row. The heading is repeated only when rows remain, so a
        // table ending at the break adds no lone heading.
        if (device_->Y() > BreakLine()) {
            BreakPage();
            if (r + 1 < n) {
                PrintTableRow(block, 0);
            }
        }
    }
    blockMode_ = 0;
    topOfPage_ = false;
}

void PrinterRenderer::PrintListBlock() {
    PreparedBlock block = PrepareBlock(true);
    const std::size_t n = block.grid.cells.size();
    if (n > 0 && lineCount_ > 0) {
        KeepTogether(std::vector<double>(RowsKept(true, n), device_->TextHeight(footer_)));
    }
    const double dot = device_->TextWidth(".");
    for (auto& row : block.grid.cells) {
        double x = AlignedX(block.total);
        if (lineCount_ == 0) {
            PrintPageHeader();
        }
        ++lineCount_;
        for (std::size_t c = 0; c < row.size(); ++c) {
            std::string& cell = row[c];
            // The first cell is left-aligned with leader dots. In a column 100 wide, a cell 40
            // wide after its blank takes 24 dots 2.5 wide. Other cells are right-aligned whatever
            // the column codes.
            if (c == 0) {
                device_->SetX(x + 0.25 * kPointsPerCm);
                cell += ' ';
                cell.append(StepsToReach(device_->TextWidth(cell), dot, block.widths[0]), '.');
            } else {
                device_->SetX(x + block.widths[c] + 0.25 * kPointsPerCm - device_->TextWidth(cell));
            }
            device_->Print(cell, false);
            x += block.widths[c] + 0.5 * kPointsPerCm;
        }
        device_->Print(std::string(), true);
        // Lists break after a row as tables do, but repeat no heading.
        if (device_->Y() > BreakLine()) {
            BreakPage();
        }
    }
    blockMode_ = 0;
    topOfPage_ = false;
}

std::size_t PrinterRenderer::RowsKept(bool list, std::size_t rows) {
    // Three rows of a table, its heading and two more, or two of a list; fewer when the block is
    // shorter.
    return std::min(rows, std::size_t{list ? 2u : 3u});
}

void PrinterRenderer::KeepTogether(const std::vector<double>& heights) {
    if (heights.empty() || topOfPage_) {
        return;
    }
    double lastStart = 0; // from the first line's top to the last line's
    // The last height is left out, since only where the last line starts matters, as in
    // PrintTextLine's test.
    for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
        lastStart += heights[i];
    }
    const double breakLine = BreakLine();
    const double bodyTop = top_ + device_->TextHeight(header_) + headerZone_;
    if (device_->Y() + lastStart > breakLine && bodyTop + lastStart <= breakLine) {
        BreakPage();
    }
}

double PrinterRenderer::HeightAt(double size) {
    // At another size the font is set, measured and set back, so the device ends at currentSize_.
    if (size == currentSize_) {
        return device_->TextHeight(footer_);
    }
    device_->SetFontSize(size);
    const double height = device_->TextHeight(footer_);
    device_->SetFontSize(currentSize_);
    return height;
}

std::vector<double> PrinterRenderer::HeadingGroup(const std::vector<std::string>& following,
                                                  std::size_t nextIndex) {
    // The first height is the heading line itself, at the current size.
    std::vector<double> heights{device_->TextHeight(footer_)};
    double size = currentSize_;
    const std::size_t end = std::min(following.size(), nextIndex + kHeadingLookAhead);
    for (std::size_t i = nextIndex; i < end; ++i) {
        const MarkupLine line = ParseMarkupLine(following[i]);
        if (!line.directive) {
            if (!line.text.empty()) {
                return {}; // more text: this line is no heading
            }
            // Empty lines count at the size set by any "#FONTSIZE" met on the way.
            heights.push_back(HeightAt(size));
            continue;
        }
        const std::string& key = line.keyword;
        if (key == "#FONTSIZE") {
            size = ReadNumberArgument(line.argument);
        } else if (key == "#STARTTABLE" || key == "#STARTLIST") {
            // The block's first rows, as many as it has up to its end.
            std::size_t rows = 0;
            // Non-directive lines after the block start count as rows up to three, empty ones
            // included, stopping at the next directive.
            for (std::size_t j = i + 1; j < following.size() && rows < 3; ++j) {
                if (ParseMarkupLine(following[j]).directive) {
                    break;
                }
                ++rows;
            }
            const double rowHeight = HeightAt(size);
            heights.insert(heights.end(), RowsKept(key == "#STARTLIST", rows), rowHeight);
            // A block with no rows holds nothing together.
            return rows > 0 ? heights : std::vector<double>{};
        } else if (key != "#FONT" && key != "#FONTITALIC" && key != "#TABSTYLE" && AlignmentOf(key) < 0) {
            return {}; // a page break, a keep-together, the end: the renderer's own rules hold
        }
    }
    // No block starts within the window, so the heading is not held.
    return {};
}

} // namespace orvelt::reports
