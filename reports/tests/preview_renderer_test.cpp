// The preview renderer with a fixed measure: every character, blank included, is 6 points wide,
// and the window is 228.35 points wide (a page width of 200 points). Expected lines worked out by
// hand from the placing rules.
#include "reports/preview_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvelt::reports::PreviewRenderer;

struct Preview {
    std::vector<std::string> lines;
    PreviewRenderer renderer{[](std::string_view text) { return 6.0 * static_cast<double>(text.size()); },
                             [] { return 228.35; },
                             [this](const std::string& line) { lines.push_back(line); }};
    void Feed(const std::vector<std::string>& report) {
        for (const std::string& line : report) {
            renderer.RenderPreviewLine(line);
        }
    }
};

std::string Blanks(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

TEST(PreviewRenderer, TablesListsAlignmentHeaderAndFooter) {
    Preview preview;
    preview.Feed({"before",       "#RESET 2,2,2,2,2,2,12,Arial",
                  "#HEADER Head", "#FOOTER End",
                  "#FONTSIZE 10", "#STARTTABLE",
                  "Col\tV",       "12\t12",
                  "3.5\t7",       "0.25\t-1",
                  "#ENDTABLE",    "abc",
                  "#CENTER",      "abc",
                  "#NEWPAGE",     "#RIGHT",
                  "abc",          "#LEFT",
                  "#STARTLIST",   "Volume\t12.50",
                  "Dip\t7.5",     "#ENDLIST",
                  "#ENDDOCUMENT", "after"});
    const std::vector<std::string> expected = {
        Blanks(15) + "Head", // centred: blanks while their width is below (200 - 24) / 2 = 88
        "",
        "    Col   V", // right edges at 30 + 7.09 and 44.17 + 12 + 7.09 points
        "  12.00  12",
        "   3.50   7",
        "   0.25  -1", // a negative number is text, right-aligned all the same
        "abc",
        Blanks(16) + "abc", // (200 - 18) / 2 = 91
        Blanks(31) + "abc", // 200 - 18 = 182
        "Volume .. 12.50",  // label column 36 + 14.17 wide, values end 7.09 before their edge
        "Dip .....  7.50",
        "",
        Blanks(16) + "End",
    };
    EXPECT_EQ(preview.lines, expected);
    EXPECT_FALSE(preview.renderer.Active());
}

TEST(PreviewRenderer, CentredTableAndShortLastRow) {
    Preview preview;
    // Last row has one cell: one column is shown. Width 12 + 14.17 = 26.17; centred at 86.91.
    preview.Feed({"#RESET", "#CENTER", "#STARTTABLE", "ab\tcd", "x", "#ENDTABLE"});
    const std::vector<std::string> expected = {
        Blanks(17), // empty header, centred at 100
        "",
        Blanks(16) + "ab", // blanks while the width of s + "ab" is below 86.91 + 12 + 7.09
        Blanks(17) + "x",
    };
    EXPECT_EQ(preview.lines, expected);
}

TEST(PreviewRenderer, EmptyBlockCountsAsALineAndFontDirectivesEndABlock) {
    Preview preview;
    preview.Feed({"#RESET", "#HEADER H", "#STARTTABLE", "#ENDTABLE", "one", "#STARTTABLE", "1\t2",
                  "#FONT Arial", "in\ttext", "#ENDTABLE"});
    const std::vector<std::string> expected = {
        Blanks(17) + "H",
        "",
        "one",      // header not repeated: the empty block was the first line
        "in\ttext", // after "#FONT" the rows are text lines
        "  1  2",   // the buffered row laid out at "#ENDTABLE"
    };
    EXPECT_EQ(preview.lines, expected);
}

TEST(PreviewRenderer, NothingWithoutReset) {
    Preview preview;
    preview.Feed({"text", "#RESETX", "#HEADER H", "more", "#ENDDOCUMENT"});
    EXPECT_TRUE(preview.lines.empty());
    EXPECT_FALSE(preview.renderer.Active());
}

// 4000 one-cell rows, then one row of 4000 cells (16 kB of mark-up, as a table and as a list): the
// lines shown and the characters measured grow with the report, not with rows times columns.
TEST(PreviewRenderer, BlockCostFollowsItsText) {
    for (const char* end : {"#ENDTABLE", "#ENDLIST"}) {
        SCOPED_TRACE(end);
        std::size_t measured = 0;
        std::vector<std::string> lines;
        PreviewRenderer renderer{[&measured](std::string_view text) {
                                     measured += text.size() + 1;
                                     return 6.0 * static_cast<double>(text.size());
                                 },
                                 [] { return 228.35; }, [&lines](const std::string& line) { lines.push_back(line); }};
        std::vector<std::string> report = {"#RESET", "#STARTTABLE"};
        std::string last;
        for (int i = 0; i < 4000; ++i) {
            report.push_back("1");
            last += i > 0 ? "\t2" : "2";
        }
        report.push_back(last);
        report.push_back(end);
        std::size_t input = 0;
        for (const auto& line : report) {
            input += line.size() + 2;
        }
        for (const auto& line : report) {
            renderer.RenderPreviewLine(line);
        }
        ASSERT_EQ(lines.size(), 2u + 4001u);
        std::size_t shown = 0;
        for (const auto& line : lines) {
            shown += line.size();
        }
        // A one-cell row ends at its cell; the last row spans the 4000 columns once.
        EXPECT_LT(lines[2].size(), 20u);
        EXPECT_LT(shown, 20 * input);
        EXPECT_LT(measured, 40 * input);
    }
}

} // namespace
