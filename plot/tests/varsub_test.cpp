/*
 * Tests the number-to-text routines, the code page 437 letter replacement and `Swap`, mostly
 * through parameter tables that pair an input with its exact expected text. The locale test checks
 * that both number formatters keep a point as the separator even when the program's locale uses a
 * comma.
 */
#include "plot/varsub.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace orvelt::plot {
namespace {

// One `FormatNumberDot` input and its exact expected text.
struct NumberCase {
    double value;
    const char* text;
};

class FormatNumberDotTest : public ::testing::TestWithParam<NumberCase> {};

// Examples: 2.123456789 rounds at the seventh decimal to "2.1234568"; 0.5 keeps its leading zero
// as "0.5", but -0.5 gives "-.5".
TEST_P(FormatNumberDotTest, WritesPointAndAtMostSevenDecimals) {
    EXPECT_EQ(FormatNumberDot(GetParam().value), GetParam().text);
}

// -0.00000006 rounds to -0.0000001 at seven decimals and keeps its sign, while -0.00000004 rounds
// to zero and gives "0".
INSTANTIATE_TEST_SUITE_P(Values, FormatNumberDotTest,
                         ::testing::Values(NumberCase{12, "12"}, NumberCase{0, "0"}, NumberCase{0.5, "0.5"},
                                           NumberCase{-2.5, "-2.5"}, NumberCase{-0.5, "-.5"},
                                           NumberCase{2.123456789, "2.1234568"}, NumberCase{0.00000001, "0"},
                                           NumberCase{123456789, "123456789"}, NumberCase{0.03, "0.03"},
                                           NumberCase{16777215, "16777215"}, NumberCase{-12.25, "-12.25"},
                                           NumberCase{0.99999999, "1"}, NumberCase{-0.99999999, "-1"},
                                           // negative values that round to zero give 0, not a lone "-"
                                           NumberCase{-0.00000001, "0"}, NumberCase{-0.0, "0"},
                                           NumberCase{-0.00000004, "0"},
                                           NumberCase{-0.00000006, "-.0000001"}));

// The C locale is saved first and restored at the end, so later tests run in the classic locale. A
// failed `EXPECT` does not return, so the restore still runs; the skip returns before anything is
// changed.
TEST(FormatNumberDot, KeepsThePointUnderAnItalianLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "it_IT.UTF-8") == nullptr) {
        GTEST_SKIP() << "it_IT.UTF-8 not installed";
    }
    std::locale::global(std::locale(""));
    EXPECT_EQ(FormatNumberDot(1.25), "1.25");
    EXPECT_EQ(FormatByMask(3.14159, "####.###"), "   3.142");
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, previous.c_str());
}

// One `FormatByMask` input, the mask, and the exact expected text.
struct MaskCase {
    double value;
    const char* mask;
    const char* text;
};

class FormatByMaskTest : public ::testing::TestWithParam<MaskCase> {};

// Example: 987.5 with "##.##" has the integer part "987", wider than its two places but not the
// mask's five, so "987.50" is cut to "987.5".
TEST_P(FormatByMaskTest, LaysTheNumberOutByTheMask) {
    EXPECT_EQ(FormatByMask(GetParam().value, GetParam().mask), GetParam().text);
}

// For -0.125 the result -0.12 is written "-.12", and the two-place integer field holds "-" after
// one blank.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatByMaskTest,
    ::testing::Values(MaskCase{3.14159, "####.###", "   3.142"}, MaskCase{0, "##.##", " 0.00"},
                      MaskCase{0.125, "##.##", " 0.13"},  // half goes up
                      MaskCase{-0.125, "##.##", " -.12"}, // half goes towards the greater number
                      MaskCase{7, "#####.##", "    7.00"}, MaskCase{987.5, "##.##", "987.5"},
                      MaskCase{123456789, "####.##", "123456789"}, MaskCase{42, "####", "  42"},
                      MaskCase{-3.5, "####", "  -3"}, MaskCase{12.5, "####.###", "  12.500"},
                      MaskCase{-12.25, "####.##", " -12.25"},
                      // integer part wider than its field: cut to the mask's length
                      MaskCase{12345.678, "####.###", "12345.67"}, MaskCase{1234567.5, "####.##", "1234567"},
                      // at most 14 blanks before the integer part
                      MaskCase{5, "####################.#", "              5.0"},
                      // a negative value that rounds to zero at the mask's decimals is 0, never "-"
                      MaskCase{-0.004, "##.##", " 0.00"},
                      MaskCase{-0.000000000001, "#.############", "0.000000000000"},
                      MaskCase{-0.4, "###", "  0"}));

// Each listed byte is replaced in place by a single byte, so the text keeps its length.
TEST(OemToAnsiText, ReplacesTheAccentedLettersOfCodePage437) {
    std::string text = "\x8A\x82\x85";
    OemToAnsiText(text);
    EXPECT_EQ(text, "\xE8\xE9\xE0");

    text = "\x9A\x81\xF8";
    OemToAnsiText(text);
    EXPECT_EQ(text, "\xDC\xFC\xB0");

    text = "\x80\x8E\x8F\x90\x91\x92\x99\xA0\xA1\xA2\xA3\xA4\xA5\x98";
    OemToAnsiText(text);
    EXPECT_EQ(text, "\xC7\xC4\xC5\xC9\xE6\xC6\xD6\xE1\xED\xF3\xFA\xF1\xD1\xFF");
}

// Plain ASCII and bytes outside the list, 0xFF and 0xE9 among them, pass through unchanged.
TEST(OemToAnsiText, LeavesEveryOtherCodeAlone) {
    std::string ascii = "Penna 4, \"Arial\"";
    OemToAnsiText(ascii);
    EXPECT_EQ(ascii, "Penna 4, \"Arial\"");

    std::string others = "\x9B\x9C\x9F\xA6\xB3\xF7\xF9\xFF\xE9";
    OemToAnsiText(others);
    EXPECT_EQ(others, "\x9B\x9C\x9F\xA6\xB3\xF7\xF9\xFF\xE9");

    // A Windows-1252 text loses the letters whose codes lie in the list: the euro sign and the o-slash.
    std::string ansi = "\x80 \xF8";
    OemToAnsiText(ansi);
    EXPECT_EQ(ansi, "\xC7 \xB0");
    // The replacement is one byte for one byte, so nothing is added or removed.
    EXPECT_EQ(ansi.size(), 3u);
}

// `Swap` moves the values through a temporary, so it works for strings as well as numbers.
// Exchanging two end points takes one call per coordinate.
TEST(Swap, ExchangesNumbersTextsAndEndPoints) {
    double a = 1.5, b = -2;
    Swap(a, b);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 1.5);

    std::string s = "primo", t = "secondo";
    Swap(s, t);
    EXPECT_EQ(s, "secondo");
    EXPECT_EQ(t, "primo");

    double x1 = 1, y1 = 2, x2 = 3, y2 = 4;
    Swap(x1, x2);
    Swap(y1, y2);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(y1, 4);
    EXPECT_EQ(x2, 1);
    EXPECT_EQ(y2, 2);
}

} // namespace
} // namespace orvelt::plot
