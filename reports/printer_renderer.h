// The printer renderer (std only): a report laid out on printer pages, with margins, a header and
// a footer line on every page, fonts, aligned text lines, page breaks, and tables and lists whose
// numbers line up on their decimal points. It drives an abstract printer (PrinterDevice) in
// points; the report window's module gives it the system printer, tests a recording one.
#pragma once

#include "reports/markup_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvelt::reports {

// What the renderer needs of a printer. Units are points; x grows to the right and y downwards
// from the top-left corner of the printable area. Font settings stay until changed, also across
// the end of a document.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual double PaperWidthTwips() const = 0;
    virtual double PaperHeightTwips() const = 0;
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontSize(double points) = 0;
    virtual void SetBold(bool bold) = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual double X() const = 0;
    virtual double Y() const = 0;
    virtual void SetX(double x) = 0;
    virtual void SetY(double y) = 0;
    virtual double TextWidth(const std::string& text) const = 0;
    virtual double TextHeight(const std::string& text) const = 0;
    // Prints at the current position. endLine: x goes back to 0 and y moves down one line of the
    // current font; otherwise x moves right by the text's width.
    virtual void Print(const std::string& text, bool endLine) = 0;
    // Ends the print document; the next output begins a new one on a new page.
    virtual void EndDocument() = 0;
};

class PrinterRenderer {
public:
    // The printer the next lines go to (must outlive its use).
    void SetDevice(PrinterDevice* device) { device_ = device; }

    // One line of a report, as read. `following`, when given, holds the lines after it in the
    // report: a heading (a text line followed, past font directives and empty lines, by a table
    // or a list) then starts a new page when it would stay at the foot of the page without the
    // first rows of its block.
    void RenderPrinterLine(std::string_view line, const std::vector<std::string>& following = {},
                           std::size_t nextIndex = 0);

    bool Active() const { return active_; }

private:
    void Reset(const std::string& argument);
    void PrintTextLine(const std::string& text);
    void PrintPageHeader();
    void PrintPageFooter();
    void BreakPage();
    void NewParagraph(const std::string& argument);
    double BreakLine() const; // P - B - F - h
    double AlignedX(double width) const;

    // Blocks: common preparation, then the table or list layout.
    struct PreparedBlock {
        BlockGrid grid;
        std::vector<double> widths;
        double total = 0;
    };
    PreparedBlock PrepareBlock(bool list) const;
    void PrintTableBlock();
    void PrintListBlock();
    void PrintTableRow(const PreparedBlock& block, std::size_t row);
    // The first rows that a block keeps with what comes before it (a table its heading row and
    // two more, a list two).
    static std::size_t RowsKept(bool list, std::size_t rows);
    // Breaks the page when lines of the given heights, printed from the current y, would not all
    // start above the page-break line, and would on a new page.
    void KeepTogether(const std::vector<double>& heights);
    // The heights of a heading line and of what follows it up to its block's first rows; empty
    // when the line is not followed by a block.
    std::vector<double> HeadingGroup(const std::vector<std::string>& following, std::size_t nextIndex);
    double HeightAt(double size);

    PrinterDevice* device_ = nullptr;

    bool active_ = false;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, headerZone_ = 0, footerZone_ = 0;
    std::string baseFont_;
    double baseSize_ = 0;
    std::string currentFont_;
    double currentSize_ = 0;
    double pageWidth_ = 0, pageHeight_ = 0;
    std::string header_, footer_;
    int alignment_ = 0;
    int blockMode_ = 0; // 0 none, 2 table, 3 list
    int lineCount_ = 0;
    bool topOfPage_ = false;
    std::string columnCodes_ = kDefaultColumnCodes;
    std::vector<std::string> rows_;
};

} // namespace orvelt::reports
