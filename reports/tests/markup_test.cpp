#include "reports/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvelt::markup::FormatFixed;
using orvelt::markup::MarkupUsageError;
using orvelt::markup::MarkupWriter;

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

class FormatFixedTable : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTable, MatchesTheReportNumberRule) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatFixedTable,
    ::testing::Values(
        // Rounded to four decimals first, then cut.
        FixedCase{2.678, 1, "2.6"}, FixedCase{2.995, 2, "2.99"}, FixedCase{2.99999, 2, "3.00"},
        FixedCase{1.23456, 2, "1.23"}, FixedCase{3.14159, 6, "3.141600"},
        // Zero, small and negative values.
        FixedCase{0.0, 2, "0.00"}, FixedCase{0.5, 2, "0.50"}, FixedCase{-0.5, 2, "-.50"},
        FixedCase{-5.0, 2, "-5.00"}, FixedCase{-0.00001, 2, "0.00"}, FixedCase{-12.345, 2, "-12.34"},
        // Values that round or cut to zero from below are written as zero is, without a sign.
        FixedCase{-0.004, 2, "0.00"}, FixedCase{-0.0099, 2, "0.00"}, FixedCase{-0.0004, 3, "0.000"},
        FixedCase{-0.004, 0, "0."}, FixedCase{-0.7, 0, "0."}, FixedCase{-1e-9, 2, "0.00"},
        FixedCase{-1e-9, 3, "0.000"}, FixedCase{-0.0, 2, "0.00"}, FixedCase{-0.0, 3, "0.000"},
        FixedCase{-0.01, 2, "-.01"}, FixedCase{-0.0005, 3, "0.000"}, FixedCase{-0.0015, 3, "-.001"},
        // Only leading zeros go; large values keep every digit.
        FixedCase{100.0, 2, "100.00"}, FixedCase{1234567.891, 2, "1234567.89"}, FixedCase{12.0, 0, "12."},
        // Halves away from zero, decided on the exact binary value: 0.03125 is an exact half at the
        // fifth decimal, the double nearest 0.00015 lies just below its half and that of 0.99995 just above.
        FixedCase{0.03125, 4, "0.0313"}, FixedCase{-0.03125, 4, "-.0313"}, FixedCase{0.00015, 4, "0.0001"},
        FixedCase{0.99995, 4, "1.0000"}, FixedCase{9.99995, 3, "10.000"}, FixedCase{0.0001, 3, "0.000"}));

// Reads a written line as the renderers do: blanks trimmed, a first "#" makes a directive.
bool ReadAsDirective(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && line[first] == '#';
}

TEST(MarkupWriter, WritesDirectivesAndBlocksInOrder) {
    MarkupWriter w;
    w.Reset("2,2,2,2,2,2,12,Arial");
    w.Header("Program ORVELT 32");
    w.FontSize(10);
    w.Center();
    w.NewParagraph(" 3.1");
    w.StartList();
    w.Row({"Volume [m\xB3]", "8.00"});
    w.EndList();
    w.StartTable();
    w.Row({"n.", "X [m]"});
    w.EndTable();
    w.Text("titolo");
    w.EmptyLine();
    w.EndDocument();
    const std::vector<std::string> expected = {"#RESET 2,2,2,2,2,2,12,Arial",
                                               "#HEADER Program ORVELT 32",
                                               "#FONTSIZE 10",
                                               "#CENTER",
                                               "#NEWPARAGRAPH  3.1",
                                               "#STARTLIST",
                                               "Volume [m\xB3]\t8.00",
                                               "#ENDLIST",
                                               "#STARTTABLE",
                                               "n.\tX [m]",
                                               "#ENDTABLE",
                                               "titolo",
                                               "",
                                               "#ENDDOCUMENT"};
    EXPECT_EQ(w.Lines(), expected);
}

TEST(MarkupWriter, KeepsHashTextsAsText) {
    const std::vector<std::string> texts = {"#ENDDOCUMENT", "   #RESET 1,1", "#", "a # b", "\t#x"};
    for (const std::string& text : texts) {
        MarkupWriter w;
        w.Text(text);
        ASSERT_EQ(w.Lines().size(), 1u);
        EXPECT_FALSE(ReadAsDirective(w.Lines()[0])) << text;
        // The text itself is still all there.
        EXPECT_NE(w.Lines()[0].find('#'), std::string::npos);
    }
    MarkupWriter w;
    w.StartTable();
    w.Row({"#ENDTABLE", "1"});
    EXPECT_FALSE(ReadAsDirective(w.Lines()[1]));
}

TEST(MarkupWriter, LineEndsAndTabsCannotSplitLinesOrCells) {
    MarkupWriter w;
    w.Text("riga uno\r\n#ENDDOCUMENT");
    w.StartList();
    w.Row({"a\tb", "1"});
    w.EndList();
    EXPECT_EQ(w.Lines()[0], "riga uno  #ENDDOCUMENT");
    EXPECT_EQ(w.Lines()[2], "a b\t1");
}

TEST(MarkupWriter, RefusesDirectivesInsideBlocksAndRowsOutside) {
    MarkupWriter w;
    EXPECT_THROW(w.Row({"1"}), MarkupUsageError);
    EXPECT_THROW(w.EndList(), MarkupUsageError);
    w.StartList();
    EXPECT_THROW(w.FontSize(10), MarkupUsageError);
    EXPECT_THROW(w.Text("x"), MarkupUsageError);
    EXPECT_THROW(w.EndTable(), MarkupUsageError);
    w.EndList();
    EXPECT_FALSE(w.InBlock());
}

} // namespace
