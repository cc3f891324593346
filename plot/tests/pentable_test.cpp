/*
 * Tests ReadPenTable on pen table fixtures: what a good file gives per pen and as sheet margins,
 * which status a bad file gets, and that a failure leaves the table as it was. Bad files are made
 * by rewriting single lines of a good fixture into a temporary file, so each failure can be pinned
 * to its 1-based line and reason.
 */
#include "plot/pentable.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "base/numbers.h"
#include "base/textfile.h"

namespace orvelt::plot {
namespace {

using testing::Fixture;

// Pen 0 stays empty while pens 1 onward come from the file. Widths read in mm are kept a tenth as
// large, so 1 mm gives 0.1.
TEST(ReadPenTable, ReadsPensPaletteAndMargins) {
    PenTable table;
    ASSERT_TRUE(ReadPenTable(Fixture("pens_margins_2_3.CFG"), table).ok());
    EXPECT_EQ(table.pens[0], (Pen{0, 0, ""}));
    EXPECT_EQ(table.pens[1], (Pen{kWhite, 0.03, "Arial"}));
    EXPECT_EQ(table.pens[2].Colour, testing::kRed);
    EXPECT_DOUBLE_EQ(table.pens[2].Width, 0.1); // 1 mm
    EXPECT_DOUBLE_EQ(table.pens[3].Width, 0.01);
    EXPECT_EQ(table.pens[4].FontName, "Times New Roman"); // quotes and blanks removed
    EXPECT_EQ(table.pens[6].FontName, "DejaVu Sans");
    EXPECT_EQ(table.pens[16].Colour, kWhite); // index 1 again
    EXPECT_EQ(table.pens[29].Colour, 0);      // palette index 0
    EXPECT_EQ(table.pens[30].Colour, 0);      // palette index 0 again
    EXPECT_DOUBLE_EQ(table.SheetOffsetX, 2);
    EXPECT_DOUBLE_EQ(table.SheetOffsetY, 3);
}

TEST(ReadPenTable, FileEndingAfterThePaletteHasNoMargins) {
    PenTable table;
    // The earlier 7 shows that a file with no margin lines sets both margins to 0 rather than
    // keeping older values.
    table.SheetOffsetX = 7;
    ASSERT_TRUE(ReadPenTable(Fixture("pens_no_margins.CFG"), table).ok());
    EXPECT_EQ(table.SheetOffsetX, 0);
    EXPECT_EQ(table.SheetOffsetY, 0);
}

struct BadTable {
    const char* file;
    StatusCode code;
};

class ReadPenTableFailure : public ::testing::TestWithParam<BadTable> {};

TEST_P(ReadPenTableFailure, IsAnErrorAndLeavesTheTable) {
    PenTable table;
    // 7 is a value no fixture gives, so finding it afterwards shows the failed read left the table
    // alone.
    table.SheetOffsetX = 7;
    Status status = ReadPenTable(Fixture(GetParam().file), table);
    EXPECT_EQ(status.code, GetParam().code) << status.Message();
    EXPECT_EQ(table.SheetOffsetX, 7);
}

// Ending after the palette is accepted, as the previous test shows, but ending after one margin is
// not: the margins come as a pair.
INSTANTIATE_TEST_SUITE_P(Files, ReadPenTableFailure,
                         ::testing::Values(BadTable{"no_such_pens.CFG", StatusCode::NotFound},
                                           BadTable{"pens_ends_in_palette.CFG", StatusCode::EndOfFile},
                                           BadTable{"pens_one_margin.CFG", StatusCode::EndOfFile},
                                           BadTable{"pens_palette_index_31.CFG", StatusCode::Malformed}));

TEST(ReadPenTable, NumbersBeyondTheirRangeAreRefusedOnTheirLine) {
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(Fixture("pens_no_margins.CFG"), bytes).ok());
    std::vector<std::string> lines;
    // Splits on CRLF without an empty last piece. For "a\r\nb\r\n", at goes 0, 3, 6; 6 is the
    // size, so the lines are just "a" and "b".
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    ASSERT_GE(lines.size(), 150u);
    struct Case {
        std::size_t line; // from 1
        const char* text;
    };
    // Pen 1's palette index is line 2 and its width line 3.
    const Case cases[] = {{122, "1.05e+12"}, {122, "-1"}, {150, "16777216"}, {2, "1e+300"}, {6, "-0.6"},
                          {2, "16"},         {118, "30"}, {3, "-0.5"},       {3, "10.5"},   {3, "1E308"}};
    // The process id keeps parallel test runs from sharing the file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("pens_range_" + std::to_string(::getpid()) + ".CFG")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        // Every line is rewritten with CRLF, and only line c.line changes, so the status must name
        // exactly that line.
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i + 1 == c.line ? std::string(c.text) : lines[i]) + "\r\n";
        ASSERT_TRUE(WriteFileAtomic(path, text).ok());
        PenTable table;
        table.SheetOffsetX = 7;
        const Status status = ReadPenTable(path, table);
        EXPECT_EQ(status.code, StatusCode::Malformed) << status.Message();
        EXPECT_EQ(status.line, c.line) << status.Message();
        EXPECT_EQ(table.SheetOffsetX, 7);
    }
    std::filesystem::remove(path);
}

// A tab is a blank: a number or a font name between tabs reads as between blanks.
TEST(ReadPenTable, ATabIsABlank) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(Fixture("pens_margins_2_3.CFG"), lines).ok());
    ASSERT_EQ(lines.size(), 152u);
    // Indices are 0-based, one less than the file's line numbers. 0.3 mm reads as 0.03, the same
    // as the fixture's own pen 1 width.
    lines[2] = "\t0.3\t";     // pen 1's width
    lines[3] = "\t Arial\t";  // pen 1's font
    lines[150] = " \t-2.5\t"; // left margin
    const std::string path =
        (std::filesystem::temp_directory_path() / ("pens_tabs_" + std::to_string(::getpid()) + ".CFG")).string();
    ASSERT_TRUE(WriteFileAtomic(path, JoinLinesCrLf(lines)).ok());
    PenTable table;
    const Status status = ReadPenTable(path, table);
    // Removed before the ASSERT, which would otherwise return and leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(status.ok()) << status.Message();
    EXPECT_DOUBLE_EQ(table.pens[1].Width, 0.03);
    EXPECT_EQ(table.pens[1].FontName, "Arial");
    EXPECT_DOUBLE_EQ(table.SheetOffsetX, -2.5);
}

// A number line holds one number: a decimal comma, letters, two values or a palette index that is
// no whole number are refused on their own line, each with its reason.
TEST(ReadPenTable, ANumberLineHoldingNoOneNumberIsRefusedOnIt) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(Fixture("pens_margins_2_3.CFG"), lines).ok());
    ASSERT_EQ(lines.size(), 152u);
    const struct {
        std::size_t line; // from 1
        const char* text;
        const char* reason;
    } cases[] = {
        {3, "0,3", kDecimalCommaNumber},      // pen 1's width
        {2, "uno", kNotANumber},              // pen 1's palette index
        {6, "2 5", kSeveralValuesOnALine},    // pen 2's palette index
        {7, "1, 0.2", kSeveralValuesOnALine}, // pen 2's width
        {122, " 255 0 ", kSeveralValuesOnALine},
        {10, "1.5", "l'indice del colore deve essere da 0 a 15"},
        {11, "10.01", "lo spessore della penna deve essere da 0 a 10 mm"},
        {151, "-101", "il margine deve essere da -100 a 100 cm"},
        {152, "1e4", "il margine deve essere da -100 a 100 cm"},
        {3, "\t0.3\t0.4", kSeveralValuesOnALine},
        {152, " 3,5 ", kDecimalCommaNumber}, // top margin
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / ("pens_lines_" + std::to_string(::getpid()) + ".CFG")).string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts again from the intact lines, so only one line differs from the fixture.
        std::vector<std::string> changed = lines;
        changed[c.line - 1] = c.text;
        ASSERT_TRUE(WriteFileAtomic(path, JoinLinesCrLf(changed)).ok());
        PenTable table;
        const Status status = ReadPenTable(path, table);
        EXPECT_EQ(status.code, StatusCode::Malformed) << status.Message();
        // The status names the file as well as the line.
        EXPECT_EQ(status.path, path);
        EXPECT_EQ(status.line, c.line);
        EXPECT_EQ(status.reason, c.reason);
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace orvelt::plot

namespace orvelt::plot {
namespace {

// Every pen table shipped in the program folder reads as the plot library needs it.
TEST(ReadPenTable, ShippedPenTablesRead) {
    const std::filesystem::path share = std::filesystem::path(ORVELT_SOURCE_DIR) / "share";
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(share)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for the prefix. The extension must be exactly ".CFG".
        if (name.rfind("module47", 0) != 0 || entry.path().extension() != ".CFG") {
            continue;
        }
        ++tables;
        PenTable table;
        Status status = ReadPenTable(entry.path().string(), table);
        EXPECT_TRUE(status.ok()) << name << ": " << status.Message();
        int drawing = 0;
        // At least one of pens 1..kPenCount must have a non-zero colour.
        for (int p = 1; p <= kPenCount; ++p) {
            drawing += table.pens[static_cast<std::size_t>(p)].Colour != 0 ? 1 : 0;
        }
        EXPECT_GT(drawing, 0) << name;
    }
    // The skip comes only after the loop, so any tables that were found have already been checked.
    if (tables == 0) {
        GTEST_SKIP() << "no pen table shipped yet";
    }
}

} // namespace
} // namespace orvelt::plot
