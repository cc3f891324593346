/*
 * Tests the number helpers. ParseNumber accepts a whole text or refuses it; ParseInteger accepts
 * plain digits only; NumberRefusal gives the reason for a refusal; NumericPrefix reads the longest
 * leading number. It also tests the fixed, shortest and general formatting, three rounding rules,
 * WrapPeriod, FitsInt, and the blank-trim and ASCII-case helpers. Most checks are tables traced by
 * their input, so a failure names the text or value that broke.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>

namespace orvelt {
namespace {

struct ParseCase {
    const char* text;
    // nullopt means the text must be refused.
    std::optional<double> value;
};

TEST(ParseNumber, NotationsOfTheFiles) {
    // D and d work as exponent letters just like E. A bare sign, a lone dot, an exponent without
    // digits, hex, "inf", "nan" and a decimal comma are refused. Blanks around a number are
    // trimmed but a tab is not. Underflow reads as 0 while overflow is refused.
    const ParseCase cases[] = {
        {"12", 12},
        {"-3", -3},
        {"+4", 4},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"  2.25  ", 2.25},
        {"1E3", 1000},
        {"1e-2", 0.01},
        {"2E+05", 2e5},
        {"1.5D2", 150},
        {"-1d-1", -0.1},
        {"0", 0},
        {"1E400", std::nullopt},
        {"1E-400", 0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"12,5", std::nullopt},
        {"1 2", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1E", std::nullopt},
        {"E3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1.2.3", std::nullopt},
        {"\t5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = ParseNumber(c.text);
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value);
        }
    }
}

// The exponent letter's case never changes a reading: a value too small for a double reads as 0
// and one too large is refused, with either letter, whatever the mantissa's digits.
TEST(ParseNumber, ExponentLettersOfEitherCaseReadAlike) {
    // 400 zeros give mantissas whose size alone is far beyond the range of a double.
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    // One example: a 1 with 400 zeros and E-398 is 10^400 × 10^-398 = 100. So the range check
    // looks at the combined value, not at the mantissa or the exponent alone.
    const Case cases[] = {
        {"1E-400", 0},
        {"-2.5E-400", 0},
        {"1E-2", 0.01},
        {"1E400", std::nullopt},
        {"-1E400", std::nullopt},
        {"1D-400", 0},
        {"1D400", std::nullopt},
        {"0.0E400", 0},
        // The mantissa's own size counts: 10^400 * 10^-10 is too large, 10^-401 * 10^10 too small.
        {"1" + zeros + "E-10", std::nullopt},
        {"0." + zeros + "1E10", 0},
        {"1" + zeros + "E-398", 100},
    };
    for (const auto& c : cases) {
        // Only E and D are turned to lower case, so each case is also run with e and d.
        std::string lower = c.text;
        for (char& ch : lower)
            if (ch == 'E' || ch == 'D')
                ch = static_cast<char>(ch + ('a' - 'A'));
        for (const std::string& text : {c.text, lower}) {
            SCOPED_TRACE(text.substr(0, 40));
            const auto value = ParseNumber(text);
            ASSERT_EQ(value.has_value(), c.value.has_value());
            if (value) {
                EXPECT_DOUBLE_EQ(*value, *c.value);
                // A value that reads has no refusal reason. Reading the prefix of text plus "x"
                // gives the same value, since the number stops at the x.
                EXPECT_EQ(NumberRefusal(text), nullptr);
                EXPECT_DOUBLE_EQ(NumericPrefix(text + "x"), *c.value);
            } else {
                // A refused value reports kNumberTooLarge. Its numeric prefix reads as 0, not as
                // infinity.
                EXPECT_STREQ(NumberRefusal(text), kNumberTooLarge);
                EXPECT_DOUBLE_EQ(NumericPrefix(text), 0);
            }
        }
    }
}

TEST(NumericPrefix, LongestLeadingNumberOrZero) {
    // "3Ex" gives 3 because an E without digits is not part of the number. ".e5" gives 0, and
    // "12,5" stops at the comma.
    const std::pair<const char*, double> cases[] = {
        {"12,5", 12}, {"12.5", 12.5}, {"abc", 0}, {" -.5x", -0.5}, {"3E2m", 300}, {"3Ex", 3},
        {"", 0},      {"-", 0},       {"7 8", 7}, {"+.25", 0.25},  {"1d1", 10},   {".e5", 0},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(NumericPrefix(text), value);
    }
}

TEST(ParseInteger, PlainDigitsOnly) {
    // Surrounding blanks are allowed. A fraction, an exponent, an empty text, and a value too
    // large for the type are refused.
    EXPECT_EQ(ParseInteger(" 25 "), 25);
    EXPECT_EQ(ParseInteger("-3"), -3);
    EXPECT_EQ(ParseInteger("+7"), 7);
    EXPECT_FALSE(ParseInteger("1.5"));
    EXPECT_FALSE(ParseInteger("1E3"));
    EXPECT_FALSE(ParseInteger(""));
    EXPECT_FALSE(ParseInteger("99999999999999999999"));
}

TEST(FormatNumbers, FixedShortestGeneral) {
    // Ties round to even: 2.5 gives "2", 3.5 gives "4", and 1.25 at one decimal gives "1.2". A
    // negative value that rounds to zero is written without a minus.
    const std::tuple<double, int, const char*> fixed[] = {
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {-0.004, 2, "0.00"},
        {-0.006, 2, "-0.01"},
        {-1e-9, 3, "0.000"},
        {-0.0, 2, "0.00"},
        {-0.4, 0, "0"},
        {1.25, 1, "1.2"},
        {0.1, 3, "0.100"},
        {1e20, 1, "100000000000000000000.0"},
        {-12.345678, 4, "-12.3457"},
    };
    for (const auto& [value, decimals, text] : fixed)
        EXPECT_EQ(FormatFixed(value, decimals), text) << value;

    // -0.0 is written "0" and 1e20 in exponent form. Text written this way parses back to the same
    // double, even for 0.1 + 0.2.
    EXPECT_EQ(FormatShortest(2), "2");
    EXPECT_EQ(FormatShortest(-0.5), "-0.5");
    EXPECT_EQ(FormatShortest(0.1), "0.1");
    EXPECT_EQ(FormatShortest(-0.0), "0");
    EXPECT_EQ(FormatShortest(1e20), "1e+20");
    EXPECT_EQ(ParseNumber(FormatShortest(0.1 + 0.2)), 0.1 + 0.2);

    // The second argument is the number of significant digits: 2/3 with 4 gives "0.6667".
    EXPECT_EQ(FormatGeneral(1234.5, 15), "1234.5");
    EXPECT_EQ(FormatGeneral(1e20, 15), "1e+20");
    EXPECT_EQ(FormatGeneral(-0.0, 15), "0");
    EXPECT_EQ(FormatGeneral(2.0 / 3.0, 4), "0.6667");
    EXPECT_EQ(FormatInteger(-12), "-12");
}

TEST(FormatNumbers, IgnoreACommaDecimalLocale) {
    // The C locale of a program that honours an Italian environment writes and reads "3,25".
    if (std::setlocale(LC_ALL, "it_IT.UTF-8") == nullptr)
        GTEST_SKIP() << "it_IT.UTF-8 not installed";
    // Under this locale the C library would write and read a decimal comma. The expected results
    // show these helpers always use a point.
    EXPECT_EQ(FormatFixed(3.25, 2), "3.25");
    EXPECT_EQ(FormatShortest(3.25), "3.25");
    EXPECT_EQ(ParseNumber("3.25"), 3.25);
    EXPECT_FALSE(ParseNumber("3,25"));
    // Restores the C locale so later tests run as before; the skip path never changed it.
    std::setlocale(LC_ALL, "C");
}

TEST(Rounding, HalfEvenHalfUpTruncate) {
    // Half-up moves ties toward plus infinity: -2.5 gives -2, and -0.125 at two decimals gives
    // -0.12. Truncation goes toward zero: -2.79 gives -2.7.
    const std::tuple<double, int, double, double, double> cases[] = {
        // value, decimals, half-even, half-up, truncated
        {2.5, 0, 2, 3, 2},
        {3.5, 0, 4, 4, 3},
        {-2.5, 0, -2, -2, -2},
        {-2.79, 1, -2.8, -2.8, -2.7},
        {0.0625, 3, 0.062, 0.063, 0.062},
        {-0.125, 2, -0.12, -0.12, -0.12},
        {1.3333333, 3, 1.333, 1.333, 1.333},
        {0.6163, 3, 0.616, 0.616, 0.616},
    };
    for (const auto& [value, decimals, even, up, cut] : cases) {
        SCOPED_TRACE(value);
        EXPECT_DOUBLE_EQ(RoundHalfEven(value, decimals), even);
        EXPECT_DOUBLE_EQ(RoundHalfUp(value, decimals), up);
        EXPECT_DOUBLE_EQ(Truncate(value, decimals), cut);
    }
    // FloorInt rounds down, so -0.5 gives -1, not 0.
    EXPECT_EQ(FloorInt(-0.5), -1);
}

// Whole turns: the same result as adding or subtracting one turn at a time (for values a loop
// can bring into range), in one step for any size; no result for what is not finite.
TEST(WrapPeriod, WholeTurnsWithoutALoop) {
    const double pi = std::acos(-1.0);
    // The reference keeps 360 as 360 and moves only values below 0 or above the period, so results
    // lie in [0, period].
    const auto stepwise = [](double v, double period) {
        while (v < 0)
            v += period;
        while (v > period)
            v -= period;
        return v;
    };
    const std::pair<double, double> small[] = {{0, 360},   {360, 360},   {370, 360},     {-30, 360},
                                                {720, 360}, {-720, 360},  {-0.5, 360},    {1e-12, 360},
                                                {7, 2 * pi}, {-1e-9, 2 * pi}, {2 * pi, 2 * pi}, {100000.25, 360}};
    for (const auto& [value, period] : small) {
        SCOPED_TRACE(value);
        EXPECT_EQ(WrapPeriod(value, period), stepwise(value, period));
    }
    EXPECT_EQ(WrapPeriod(370, 360), 10);
    EXPECT_EQ(WrapPeriod(-30, 360), 330);
    // Far beyond what a loop of single turns could bring into range: a result in range at once.
    for (const double big : {1e300, -1e300, 1.7976931348623157e308, -1e20}) {
        SCOPED_TRACE(big);
        const double wrapped = WrapPeriod(big, 360);
        EXPECT_GE(wrapped, 0);
        EXPECT_LE(wrapped, 360);
    }
    // NaN and both infinities give NaN rather than a value in range.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_TRUE(std::isnan(WrapPeriod(bad, 360)));
}

TEST(FitsInt, EdgesOfTheIntRange) {
    EXPECT_TRUE(FitsInt(0));
    // The range is -2147483648 to 2147483647 inclusive. One beyond either end, NaN and infinity do
    // not fit.
    EXPECT_TRUE(FitsInt(2147483647.0));
    EXPECT_TRUE(FitsInt(-2147483648.0));
    EXPECT_FALSE(FitsInt(2147483648.0));
    EXPECT_FALSE(FitsInt(-2147483649.0));
    EXPECT_FALSE(FitsInt(1e10));
    EXPECT_FALSE(FitsInt(std::nan("")));
    EXPECT_FALSE(FitsInt(HUGE_VAL));
}

TEST(TextHelpers, TrimAndCase) {
    // Only spaces are trimmed; tabs stay. Upper-casing and comparing touch ASCII letters only, and
    // leave bytes above 0x7F as they are.
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimLeftBlanks("  a "), "a ");
    EXPECT_EQ(TrimRightBlanks("  a "), "  a");
    EXPECT_EQ(TrimBlanks("    "), "");
    EXPECT_EQ(ToUpperAscii("prova.ril\xe8"), "PROVA.RIL\xe8");
    EXPECT_TRUE(EqualsIgnoreCase("B.Par", "b.PAR"));
    EXPECT_FALSE(EqualsIgnoreCase("B.PAR", "B.PA"));
    EXPECT_FALSE(EqualsIgnoreCase("\xe8", "\xc8"));
}

} // namespace
} // namespace orvelt
