// The printer renderer on a recording printer: A4 paper, a character is half the font size wide
// (0.6 in bold) and a line is as high as the font size. Positions worked out by hand from the
// page model: "#RESET 2,2,2,2,2,2,12,Arial" gives margins and zones of 56 points and a page of
// 566 x 813 points.
#include "reports/printer_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using orvelt::reports::PrinterDevice;
using orvelt::reports::PrinterRenderer;

constexpr double kCm = 72.0 / 2.54;

struct Printed {
    std::string text; // "<END>" for the end of a print document
    double x = 0;
    double y = 0;
    double size = 0;
    bool bold = false;
    bool italic = false;
    std::string font;
};

class RecordingPrinter : public PrinterDevice {
public:
    std::vector<Printed> printed;

    double PaperWidthTwips() const override { return 595.2756 * 20; }
    double PaperHeightTwips() const override { return 841.8898 * 20; }
    void SetFontName(const std::string& name) override { font_ = name; }
    void SetFontSize(double points) override { size_ = points; }
    void SetBold(bool bold) override { bold_ = bold; }
    void SetItalic(bool italic) override { italic_ = italic; }
    double X() const override { return x_; }
    double Y() const override { return y_; }
    void SetX(double x) override { x_ = x; }
    void SetY(double y) override { y_ = y; }
    double TextWidth(const std::string& text) const override {
        return (bold_ ? 0.6 : 0.5) * size_ * static_cast<double>(text.size());
    }
    double TextHeight(const std::string&) const override { return size_; }
    void Print(const std::string& text, bool endLine) override {
        printed.push_back({text, x_, y_, size_, bold_, italic_, font_});
        if (endLine) {
            x_ = 0;
            y_ += size_;
        } else {
            x_ += TextWidth(text);
        }
    }
    void EndDocument() override {
        printed.push_back({"<END>", 0, 0, 0, false, false, {}});
        x_ = 0;
        y_ = 0;
    }

    // What was printed, without the empty texts that end table and list rows.
    std::vector<Printed> Visible() const {
        std::vector<Printed> out;
        for (const Printed& p : printed) {
            if (!p.text.empty()) {
                out.push_back(p);
            }
        }
        return out;
    }

private:
    std::string font_;
    double size_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    double x_ = 0;
    double y_ = 0;
};

struct PrintRun {
    RecordingPrinter printer;
    PrinterRenderer renderer;
    PrintRun() { renderer.SetDevice(&printer); }
    void Feed(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            renderer.RenderPrinterLine(line);
        }
    }
    // As PrintReport feeds a report: each line with those that follow it.
    void FeedReport(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            renderer.RenderPrinterLine(lines[i], lines, i + 1);
        }
    }
};

const std::vector<std::string> kStart = {"#RESET 2,2,2,2,2,2,12,Arial", "#HEADER H", "#FOOTER F",
                                         "#FONTSIZE 10"};

std::vector<std::string> With(std::vector<std::string> lines) {
    lines.insert(lines.begin(), kStart.begin(), kStart.end());
    return lines;
}

void ExpectAt(const Printed& p, const std::string& text, double x, double y, double size, bool bold = false) {
    EXPECT_EQ(p.text, text);
    EXPECT_NEAR(p.x, x, 1e-9) << text;
    EXPECT_NEAR(p.y, y, 1e-9) << text;
    EXPECT_DOUBLE_EQ(p.size, size) << text;
    EXPECT_EQ(p.bold, bold) << text;
}

// Header "H" in Arial 12 centred: 56 + (566 - 112 - 6) / 2 = 280; body from 56 + 12 + 56 = 124;
// footer at 813 - 56 - 12 = 745.
TEST(PrinterRenderer, PageWithHeaderTextAndFooter) {
    PrintRun run;
    run.Feed(With({"Hello", "#CENTER", "mid", "#RIGHT", "end", "#ENDDOCUMENT", "after"}));
    const auto& p = run.printer.printed;
    ASSERT_EQ(p.size(), 6u);
    ExpectAt(p[0], "H", 280, 56, 12);
    EXPECT_EQ(p[0].font, "Arial");
    ExpectAt(p[1], "Hello", 56, 124, 10);
    ExpectAt(p[2], "mid", 56 + (454 - 15) / 2.0, 134, 10);
    ExpectAt(p[3], "end", 566 - 56 - 15, 144, 10);
    ExpectAt(p[4], "F", 280, 745, 12);
    EXPECT_EQ(p[5].text, "<END>");
    EXPECT_FALSE(run.renderer.Active());
}

// Margins and zones that no page holds (beyond the 566 x 813 point page, or negative) read as 0;
// the others keep their place: body from 0 + 12 + 56 = 68, at x 0.
TEST(PrinterRenderer, MarginsThePageCannotHoldReadAsZero) {
    PrintRun run;
    run.Feed({"#RESET 1e300,2,-1e300,1E308,2,-2,12,Arial", "#HEADER H", "#FOOTER F", "#FONTSIZE 10", "Hello",
              "#ENDDOCUMENT"});
    const auto& p = run.printer.printed;
    ASSERT_EQ(p.size(), 4u);
    ExpectAt(p[1], "Hello", 0, 68, 10);
    for (const Printed& printed : p) {
        EXPECT_TRUE(printed.x >= 0 && printed.x <= 566) << printed.text << " " << printed.x;
        EXPECT_TRUE(printed.y >= 0 && printed.y <= 813) << printed.text << " " << printed.y;
    }
}

// Lines of 10 points fit while y <= 813 - 56 - 56 - 10 = 691: 57 lines from 124 to 684.
TEST(PrinterRenderer, OverflowBreaksThePage) {
    PrintRun run;
    std::vector<std::string> lines;
    for (int i = 1; i <= 58; ++i) {
        lines.push_back("L" + std::to_string(i));
    }
    run.Feed(With(lines));
    const auto& p = run.printer.printed;
    ASSERT_EQ(p.size(), 1u + 57u + 3u + 1u);
    ExpectAt(p[57], "L57", 56, 684, 10);
    ExpectAt(p[58], "F", 280, 745, 12);
    EXPECT_EQ(p[59].text, "<END>");
    ExpectAt(p[60], "H", 280, 56, 12);
    ExpectAt(p[61], "L58", 56, 124, 10);
}

TEST(PrinterRenderer, EmptyLinesDroppedAtTheTopOfAPage) {
    PrintRun run;
    run.Feed(With({"", "A", "", "#NEWPAGE", "", "B", "#STARTLIST", "k\tv", "#ENDLIST", "#NEWPAGE",
                   "#STARTTABLE", "#ENDTABLE", ""}));
    std::vector<std::string> texts;
    for (const Printed& p : run.printer.printed) {
        texts.push_back(p.text);
    }
    // The empty line after "A" is printed; after "#NEWPAGE" it is dropped; after an (empty)
    // block it is printed even at the top of a page.
    const std::vector<std::string> expected = {"H",    "A", "", "F", "<END>", "H", "B",
                                               "k ..", "v", "", "F", "<END>", "H", ""};
    EXPECT_EQ(texts, expected);
}

TEST(PrinterRenderer, NewPageBeforeAnyTextAndEndRightAfterReset) {
    PrintRun run;
    run.Feed({"#RESET 2,2,2,2,2,2,12,Arial", "#FOOTER F", "#ENDDOCUMENT"});
    ASSERT_EQ(run.printer.printed.size(), 2u);
    ExpectAt(run.printer.printed[0], "F", 280, 745, 12);

    PrintRun first;
    first.Feed(With({"#NEWPAGE", "text"}));
    const auto& p = first.printer.printed;
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p[0].text, "F"); // the first page holds only the footer
    EXPECT_EQ(p[1].text, "<END>");
    EXPECT_EQ(p[2].text, "H");
    EXPECT_EQ(p.back().text, "text");
    EXPECT_NEAR(p.back().y, 124, 1e-9);
}

// "#NEWPARAGRAPH n" breaks when y > 813 - 56 - 56 - 10 - n cm.
TEST(PrinterRenderer, NewParagraphKeepsTogether) {
    for (const auto& [lineCount, breaks] : std::vector<std::pair<int, bool>>{{50, false}, {51, true}}) {
        PrintRun run;
        std::vector<std::string> lines;
        for (int i = 0; i < lineCount; ++i) {
            lines.push_back("x");
        }
        // After 50 lines y is 624, below 691 - 2 cm = 634.31: no break. After 51 lines y is 634,
        // beyond 691 - 2.5 cm = 620.13: the page breaks.
        lines.push_back(breaks ? "#NEWPARAGRAPH 2.5" : "#NEWPARAGRAPH 2");
        run.Feed(With(lines));
        const bool ended = run.printer.printed.back().text == "H";
        EXPECT_EQ(ended, breaks) << lineCount;
    }
    PrintRun none;
    none.Feed(With({"#NEWPARAGRAPH"}));
    EXPECT_TRUE(none.printer.printed.empty()); // y = 0: nothing happens, no header
}

// Table at 10 points, left: columns "Col/12.00/3.50/0.25" (25 wide) and "V/12/7/-1" (10 wide).
TEST(PrinterRenderer, TableRightAlignedBoldHeadingDecimalsLineUp) {
    PrintRun run;
    run.Feed(With({"#STARTTABLE", "Col\tV", "12\t12", "3.5\t7", "0.25\t-1", "#ENDTABLE"}));
    const auto v = run.printer.Visible();
    ASSERT_EQ(v.size(), 9u);
    const double edge1 = 56 + 25 + 0.25 * kCm;
    const double edge2 = 56 + 25 + 0.5 * kCm + 10 + 0.25 * kCm;
    ExpectAt(v[1], "Col", edge1 - 18, 124, 10, true); // bold heading wider than the column
    ExpectAt(v[2], "V", edge2 - 6, 124, 10, true);
    ExpectAt(v[3], "12.00", edge1 - 25, 134, 10);
    ExpectAt(v[4], "12", edge2 - 10, 134, 10);
    ExpectAt(v[5], "3.50", edge1 - 20, 144, 10);
    ExpectAt(v[6], "7", edge2 - 5, 144, 10);
    ExpectAt(v[7], "0.25", edge1 - 20, 154, 10);
    ExpectAt(v[8], "-1", edge2 - 10, 154, 10);
}

TEST(PrinterRenderer, TabStyleLeftAlignsColumnsAndResetRestores) {
    PrintRun run;
    run.Feed(With({"#TABSTYLE <", "#STARTTABLE", "ab\tc", "#ENDTABLE", "#RESET 2,2,2,2,2,2,12,Arial",
                   "#FONTSIZE 10", "#STARTTABLE", "ab\tc", "#ENDTABLE"}));
    const auto v = run.printer.Visible();
    ASSERT_EQ(v.size(), 6u);
    ExpectAt(v[1], "ab", 56 + 0.25 * kCm, 124, 10, true);
    ExpectAt(v[2], "c", 56 + 10 + 0.75 * kCm + 5 - 6, 124, 10, true);
    ExpectAt(v[4], "ab", 56 + 10 + 0.25 * kCm - 12, 124, 10, true); // header printed again at the new reset
}

// 56 table rows after a text line at 124: the 56th at 684 ends past 691 and breaks the page; the
// heading is printed again, in bold, at the top of the next.
TEST(PrinterRenderer, TableRunsOverAPageBreak) {
    PrintRun run;
    std::vector<std::string> lines = {"T", "#STARTTABLE", "n"};
    for (int i = 1; i <= 57; ++i) {
        lines.push_back(std::to_string(i % 10));
    }
    lines.push_back("#ENDTABLE");
    run.Feed(With(lines));
    const auto v = run.printer.Visible();
    // H, T, n, rows 1..55 (55 rows: the heading is row 1 of 58), F, <END>, H, n, rows 56 and 57.
    ASSERT_EQ(v.size(), 2u + 1u + 55u + 2u + 1u + 1u + 2u);
    EXPECT_NEAR(v[57].y, 684, 1e-9);
    EXPECT_EQ(v[58].text, "F");
    EXPECT_EQ(v[59].text, "<END>");
    EXPECT_EQ(v[60].text, "H");
    ExpectAt(v[61], "n", v[61].x, 124, 10, true);
    EXPECT_NEAR(v[62].y, 134, 1e-9);
    EXPECT_FALSE(v[62].bold);
}

// A heading, an empty line and a table near the foot of the page: 54 lines of 10 points end at
// y = 664; the heading (12 points), the empty line and the table's heading row and two rows need
// 664 + 12 + 10 + 10 + 10 = 706 to start the last of them, past 813 - 56 - 56 - 12 = 689: the
// heading goes to the next page with its rows. With 40 lines (y = 524) everything fits.
TEST(PrinterRenderer, HeadingKeptWithTheFirstRowsOfItsTable) {
    for (const int filler : {54, 40}) {
        SCOPED_TRACE(filler);
        PrintRun run;
        std::vector<std::string> lines;
        for (int i = 0; i < filler; ++i) {
            lines.push_back("x");
        }
        for (const char* line : {"#FONTSIZE 12", "REGION 2", "#FONTSIZE 10", "", "#STARTTABLE", "n\tX [m]",
                                 "1\t2.50", "2\t3.50", "3\t4.50", "#ENDTABLE", "#ENDDOCUMENT"}) {
            lines.emplace_back(line);
        }
        run.FeedReport(With(lines));
        const auto v = run.printer.Visible();
        std::size_t heading = 0;
        while (heading < v.size() && v[heading].text != "REGION 2") {
            ++heading;
        }
        ASSERT_LT(heading + 8, v.size());
        const double top = filler == 54 ? 124 : 124 + 400;
        if (filler == 54) {
            // The previous page ends with the filler and its footer; the heading opens the next.
            EXPECT_EQ(v[heading - 3].text, "F");
            EXPECT_EQ(v[heading - 2].text, "<END>");
            EXPECT_EQ(v[heading - 1].text, "H");
        } else {
            EXPECT_EQ(v[heading - 1].text, "x");
        }
        ExpectAt(v[heading], "REGION 2", 56, top, 12);
        // The empty line (12 + 10), then the bold heading row and the rows below it.
        EXPECT_NEAR(v[heading + 1].y, top + 22, 1e-9);
        EXPECT_EQ(v[heading + 1].text, "n");
        EXPECT_TRUE(v[heading + 1].bold);
        EXPECT_NEAR(v[heading + 3].y, top + 32, 1e-9);
        EXPECT_EQ(v[heading + 3].text, "1");
        EXPECT_NEAR(v[heading + 7].y, top + 52, 1e-9);
        EXPECT_EQ(v[heading + 7].text, "3");
        // One page break at most, and no heading row printed twice.
        int headingRows = 0;
        for (const Printed& p : v) {
            headingRows += p.text == "n" ? 1 : 0;
        }
        EXPECT_EQ(headingRows, 1);
    }
}

// A table (or a list) that starts low on the page without a heading of its own keeps its heading
// row with two rows: after 56 lines (y = 684) the rows would start at 684, 694 and 704, past 691.
TEST(PrinterRenderer, BlockStartsOnANewPageRatherThanStrandItsFirstRow) {
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "list" : "table");
        PrintRun run;
        std::vector<std::string> lines(56, "x");
        lines.emplace_back(list ? "#STARTLIST" : "#STARTTABLE");
        for (const char* row : {"a\t1", "b\t2", "c\t3", "d\t4"}) {
            lines.emplace_back(row);
        }
        lines.emplace_back(list ? "#ENDLIST" : "#ENDTABLE");
        run.Feed(With(lines));
        const auto v = run.printer.Visible();
        std::size_t first = 0;
        while (first < v.size() && v[first].text.rfind('a', 0) != 0) {
            ++first;
        }
        ASSERT_LT(first, v.size());
        EXPECT_EQ(v[first - 1].text, "H"); // a new page
        EXPECT_NEAR(v[first].y, 124, 1e-9);
        EXPECT_EQ(v[first].bold, !list);
    }
}

// List: label column "Volume" 30 + 0.5 cm wide; values "12.50" and "7.50" right-aligned.
TEST(PrinterRenderer, ListDotLeadersAndValues) {
    PrintRun run;
    run.Feed(With({"#TABSTYLE <<", "#STARTLIST", "Volume\t12.50", "Dip\t7.5", "#ENDLIST"}));
    const auto v = run.printer.Visible();
    ASSERT_EQ(v.size(), 5u);
    const double valueEdge = 56 + 30 + 0.5 * kCm + 0.5 * kCm + 25 + 0.25 * kCm;
    ExpectAt(v[1], "Volume ..", 56 + 0.25 * kCm, 124, 10);
    ExpectAt(v[2], "12.50", valueEdge - 25, 124, 10);
    ExpectAt(v[3], "Dip .....", 56 + 0.25 * kCm, 134, 10);
    ExpectAt(v[4], "7.50", valueEdge - 20, 134, 10);
}

TEST(PrinterRenderer, EndDirectiveDecidesLayoutAndFontEndsBlock) {
    PrintRun run;
    run.Feed(
        With({"#STARTLIST", "a\t1", "#ENDTABLE", "#STARTTABLE", "a\t1", "#FONT Times", "x\ty", "#ENDLIST"}));
    const auto v = run.printer.Visible();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_TRUE(v[1].bold);       // printed as a table: heading row bold
    EXPECT_EQ(v[3].text, "x\ty"); // a text line after "#FONT"
    EXPECT_EQ(v[3].font, "Times");
    EXPECT_EQ(v[4].text, "a .."); // the buffered row printed as a list
}

TEST(PrinterRenderer, InactiveUntilReset) {
    PrintRun run;
    run.Feed({"text", "#RESETX 1,1", "more", "#ENDDOCUMENT"});
    EXPECT_TRUE(run.printer.printed.empty());
    EXPECT_FALSE(run.renderer.Active());
}

TEST(PrinterRenderer, ItalicFollowsTheArgument) {
    PrintRun run;
    run.Feed(With({"#FONTITALIC true", "a", "#FONTITALIC yes", "b"}));
    const auto v = run.printer.Visible();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(v[1].italic);
    EXPECT_FALSE(v[2].italic);
}

// 4000 one-cell rows, then one row of 4000 cells: one print for each cell there is (and one to
// end each row), none for the cells a row lacks.
TEST(PrinterRenderer, BlockCostFollowsItsText) {
    for (const char* end : {"#ENDTABLE", "#ENDLIST"}) {
        SCOPED_TRACE(end);
        PrintRun run;
        std::vector<std::string> lines = {"#STARTTABLE"};
        std::string last;
        for (int i = 0; i < 4000; ++i) {
            lines.push_back("1");
            last += i > 0 ? "\t2" : "2";
        }
        lines.push_back(last);
        lines.push_back(end);
        run.Feed(With(lines));
        std::size_t cells = 0, characters = 0, pages = 0;
        for (const Printed& p : run.printer.printed) {
            cells += p.text.empty() || p.text == "H" || p.text == "F" || p.text == "<END>" ? 0 : 1;
            pages += p.text == "H" ? 1 : 0;
            characters += p.text.size();
        }
        // A table repeats its one-cell heading row at the top of every page after the first.
        const std::size_t repeated = std::string(end) == "#ENDTABLE" ? pages - 1 : 0;
        EXPECT_GT(pages, 60u);
        EXPECT_EQ(cells, 4000u + 4000u + repeated);
        EXPECT_LT(characters, 100000u);
    }
}

} // namespace
