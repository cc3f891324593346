// Reading report lines and the table rules shared by the preview and the printer.
#include "reports/markup_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace orvelt::reports;

// Each case pins what the reader keeps of one raw line. Blanks around it are trimmed for the text,
// and a first "#" makes a directive. The keyword is upper-cased up to the first blank, and the
// argument is trimmed. A TAB is neither blank nor separator, so "#ENDTABLE\tx" yields the keyword
// "#ENDTABLE\tX" and a leading TAB makes plain text.
TEST(ParseMarkupLine, CutsKeywordAndArgument) {
    struct Case {
        const char* line;
        bool directive;
        const char* keyword;
        const char* argument;
        const char* text;
    };
    const Case cases[] = {
        {"  #header   Program ORVELT 32  ", true, "#HEADER", "Program ORVELT 32",
         "#header   Program ORVELT 32"},
        {"#HEADER", true, "#HEADER", "", "#HEADER"},
        {"#HEADER   ", true, "#HEADER", "", "#HEADER"},
        {"#", true, "#", "", "#"},
        {"#ENDTABLE\tx", true, "#ENDTABLE\tX", "", "#ENDTABLE\tx"}, // a TAB belongs to the keyword
        {"\t#CENTER", false, "", "", "\t#CENTER"},                  // TABs are not trimmed
        {"", false, "", "", ""},
        {"  text  line ", false, "", "", "text  line"},
        {"\xA0#RESET 9,9", false, "", "", "\xA0#RESET 9,9"}, // guarded text of the writer
    };
    // SCOPED_TRACE names the raw line in any failure, since the four checks below share one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const MarkupLine line = ParseMarkupLine(c.line);
        EXPECT_EQ(line.directive, c.directive);
        EXPECT_EQ(line.keyword, c.keyword);
        EXPECT_EQ(line.argument, c.argument);
        EXPECT_EQ(line.text, c.text);
    }
}

// A line passes the gate when its trimmed, upper-cased start is "#RESET", whatever follows;
// "#RESE" is one character short and fails.
TEST(ParseMarkupLine, ResetGateTestsSixCharacters) {
    EXPECT_TRUE(PassesResetGate(ParseMarkupLine("  #reset 2,2")));
    EXPECT_TRUE(PassesResetGate(ParseMarkupLine("#RESETTING"))); // passes the gate, matches no keyword
    EXPECT_FALSE(PassesResetGate(ParseMarkupLine("#RESE")));
    EXPECT_FALSE(PassesResetGate(ParseMarkupLine("text")));
}

// Fields are comma-separated in the order left, right, top, bottom, header, footer, font size,
// font name; anything after the eighth is ignored.
TEST(ParseResetFields, ReadsEightFieldsMissingAsZero) {
    const ResetFields full = ParseResetFields("2,2.5,1,3,0.5,4,12,Arial,extra,9");
    EXPECT_DOUBLE_EQ(full.left, 2);
    EXPECT_DOUBLE_EQ(full.right, 2.5);
    EXPECT_DOUBLE_EQ(full.top, 1);
    EXPECT_DOUBLE_EQ(full.bottom, 3);
    EXPECT_DOUBLE_EQ(full.header, 0.5);
    EXPECT_DOUBLE_EQ(full.footer, 4);
    EXPECT_DOUBLE_EQ(full.fontSize, 12);
    EXPECT_EQ(full.fontName, "Arial");

    // With only two fields, the unparsable "x" and every absent number read as 0, and the absent
    // name reads as empty.
    const ResetFields two = ParseResetFields("1.5,x");
    EXPECT_DOUBLE_EQ(two.left, 1.5);
    EXPECT_DOUBLE_EQ(two.right, 0); // not a number
    EXPECT_DOUBLE_EQ(two.top, 0);
    EXPECT_DOUBLE_EQ(two.fontSize, 0);
    EXPECT_EQ(two.fontName, "");

    // The name is taken as written, leading blank included.
    EXPECT_EQ(ParseResetFields("1,1,1,1,1,1,10, Times New Roman").fontName, " Times New Roman");
}

// A leading "=" or "-" and any blanks are dropped, and what remains goes before the default codes,
// so "<" shifts the defaults one column right.
TEST(ColumnCodes, TabStyleAndAlignment) {
    struct Case {
        const char* argument;
        std::string codes;
    };
    const Case cases[] = {
        {"=<>", "<>" + kDefaultColumnCodes}, {"-<", "<" + kDefaultColumnCodes},
        {"=", kDefaultColumnCodes},          {"-", kDefaultColumnCodes},
        {"<", "<" + kDefaultColumnCodes},    {"= <  ", "<" + kDefaultColumnCodes},
        {"", kDefaultColumnCodes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnCodesFromTabStyle(c.argument), c.codes) << c.argument;
    }
    // Columns are counted from 1: the defaults right-align columns 1 to 23, and any column past
    // the codes is left-aligned.
    EXPECT_TRUE(ColumnRightAligned(kDefaultColumnCodes, 1));
    EXPECT_TRUE(ColumnRightAligned(kDefaultColumnCodes, 23));
    EXPECT_FALSE(ColumnRightAligned(kDefaultColumnCodes, 24)); // past the codes: left
    const std::string oneLeft = ColumnCodesFromTabStyle("<");
    EXPECT_FALSE(ColumnRightAligned(oneLeft, 1));
    EXPECT_TRUE(ColumnRightAligned(oneLeft, 2));
}

// The kinds as the table fixes them: -1 for empty, blank or whole-number cells, a trailing point
// included; the count of digits after the point for decimals; and -2 for cells the rule rejects,
// such as a sign, an exponent, words or a leading TAB.
TEST(NumberKind, ClassifiesCells) {
    struct Case {
        const char* text;
        int kind;
    };
    const Case cases[] = {
        {"", -1},    {"   ", -1},  {"12", -1},     {"12.", -1}, {"12. ", -1},  {"12.50", 2},
        {".5", 1},   {"1.2.3", 3}, {"-3.5", -2},   {"1E5", -2}, {"words", -2}, {"1 2", -1},
        {"3.5 ", 2}, {"0.25", 2},  {"100.000", 3}, {"\t1", -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberKind(c.text), c.kind) << '"' << c.text << '"';
    }
}

// n TABs give n+1 cells, so an empty line is one empty cell.
TEST(SplitCells, TabsSeparateCells) {
    EXPECT_EQ(SplitCells(""), std::vector<std::string>({""}));
    EXPECT_EQ(SplitCells("a"), std::vector<std::string>({"a"}));
    EXPECT_EQ(SplitCells("a\tb"), std::vector<std::string>({"a", "b"}));
    EXPECT_EQ(SplitCells("a\t"), std::vector<std::string>({"a", ""}));
    EXPECT_EQ(SplitCells("\t\t"), std::vector<std::string>({"", "", ""}));
}

// One column normalised: the cells in, the cells out.
std::vector<std::string> Normalised(const std::vector<std::string>& column) {
    // One row per cell lets a single column be checked on its own.
    BlockGrid grid;
    grid.columns = 1;
    for (const std::string& cell : column) {
        grid.cells.push_back({cell});
    }
    NormaliseBlock(grid);
    std::vector<std::string> out;
    for (const auto& row : grid.cells) {
        out.push_back(row[0]);
    }
    return out;
}

TEST(NormaliseColumn, GivesEveryNumberTheColumnsDecimals) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{"12", "3.5", "0.25"}, {"12.00", "3.50", "0.25"}},
        {{"12", "7"}, {"12", "7"}},
        {{"12.", "7"}, {"12", "7"}},
        {{"X [m]", "1.5", "10"}, {"X [m]", "1.5", "10.0"}},
        {{"1.5", "-2.25", "10"}, {"1.5", "-2.25", "10.0"}},
        {{".5", "1.25"}, {"0.50", "1.25"}},
        {{"", "1.25"}, {"0.00", "1.25"}},
        {{"", "12"}, {"", "12"}},
        {{" 1 ", "2.000"}, {"1.000", "2.000"}},
        {{"Volume", "text"}, {"Volume", "text"}},
        {{"5", "1.5", "0.1234567890123456"}, {"5.0000000000000", "1.50000000000000", "0.1234567890123456"}},
        {{"7.", "1.25"}, {"7.00", "1.25"}}, // an integer written with its point keeps one point
        {{"3.5 ", "1.25"}, {"3.5", "1.25"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Normalised(c.in), c.out) << c.in.front() << " ...";
    }
}

// The last row fixes the column count. The first row loses its third cell, while the short second
// row keeps its one cell and is not padded.
TEST(SplitBlock, ColumnCountFromLastRowMissingCellsEmpty) {
    const BlockGrid grid = SplitBlock({"a\tb\tc", "d", "e\tf"});
    ASSERT_EQ(grid.columns, 2u);
    ASSERT_EQ(grid.cells.size(), 3u);
    EXPECT_EQ(grid.cells[0], std::vector<std::string>({"a", "b"}));
    EXPECT_EQ(grid.cells[1], std::vector<std::string>({"d"})); // not padded
    EXPECT_EQ(grid.cells[2], std::vector<std::string>({"e", "f"}));
    // No rows give no columns.
    EXPECT_EQ(SplitBlock({}).columns, 0u);
}

} // namespace
