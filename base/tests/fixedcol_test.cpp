#include "base/fixedcol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvelt {
namespace {

TEST(FormatI, RightAlignedOrAsterisks) {
    const std::tuple<long long, int, const char*> cases[] = {
        {42, 5, "   42"},   {-7, 3, " -7"},     {0, 1, "0"},          {123456, 5, "*****"},
        {-1234, 4, "****"}, {2500, 5, " 2500"}, {10000, 6, " 10000"},
    };
    for (const auto& [value, width, text] : cases)
        EXPECT_EQ(FormatI(value, width), text) << value;
}

TEST(FormatF, FixedPointFields) {
    const std::tuple<double, int, int, const char*> cases[] = {
        {3.14159, 12, 4, "      3.1416"},
        {0.5, 4, 2, "0.50"},
        {0.5, 3, 2, ".50"}, // the leading zero goes when room is short
        {-0.5, 4, 2, "-.50"},
        {-0.5, 3, 2, "***"},
        {-0.00001, 8, 4, "  0.0000"}, // no minus sign on a value that rounds to zero
        {-0.004, 5, 2, " 0.00"},
        {-0.004, 3, 2, ".00"},
        {-1e-9, 6, 3, " 0.000"},
        {-0.0, 5, 2, " 0.00"},
        {-0.4, 4, 0, "  0."},
        {123456.0, 8, 2, "********"},
        {99.996, 8, 2, "  100.00"}, // rounding carries into a new digit
        {3, 4, 0, "  3."},
        {-1e19, 9, 2, "*********"},
        {1234.5678, 9, 2, "  1234.57"},
        {12.3456, 15, 4, "        12.3456"},
    };
    for (const auto& [value, width, decimals, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatF(value, width, decimals), text);
    }
    EXPECT_EQ(FormatF(std::numeric_limits<double>::quiet_NaN(), 6, 2), "******");
    EXPECT_EQ(FormatF(std::numeric_limits<double>::infinity(), 6, 2), "******");
}

// A field that readers also split at blanks: a value that would fill it, or is too wide, is written
// whole after one blank; nothing is lost and no two fields run together.
TEST(FormatFApart, WholeAfterABlankWhenTheFieldIsFull) {
    const struct {
        double value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {12.5, 10, 3, "    12.500"},
        {12345.678, 10, 3, " 12345.678"},
        {123456.789, 10, 3, " 123456.789"},  // fills the field: a blank before it
        {1234567.5, 10, 3, " 1234567.500"},  // too wide: whole
        {-12345.678, 10, 3, " -12345.678"},
        {0.5, 3, 2, " 0.50"},                // no zero dropped to make it fit
        {-0.004, 6, 2, "  0.00"},            // rounds to zero: written as zero is
        {-1e-9, 4, 3, " 0.000"},
        {-0.0, 6, 2, "  0.00"},
        {999999.99, 9, 2, " 999999.99"},
        {1.0E12, 10, 3, " 1000000000000.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFApart(c.value, c.width, c.decimals), c.text) << c.value;
    }
    EXPECT_EQ(FormatFApart(std::numeric_limits<double>::quiet_NaN(), 10, 3), "**********");
}

TEST(FormatE, ExponentFormIn15Columns) {
    const std::pair<double, const char*> cases[] = {
        {4, " 0.40000000E+01"},       {-1e19, "-0.10000000E+20"},       {0, " 0.00000000E+00"},
        {123.456, " 0.12345600E+03"}, {0.999999999, " 0.10000000E+01"}, {1e-5, " 0.10000000E-04"},
        {-2.5e-3, "-0.25000000E-02"}, {1e100, " 0.10000000+101"},       {12345678.9, " 0.12345679E+08"},
        {-0.0, " 0.00000000E+00"},    {-1e-9, "-0.10000000E-08"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatE(value), text);
        EXPECT_EQ(FormatE(value).size(), 15u);
    }
    EXPECT_EQ(FormatE(4, 10, 8), "**********");
    EXPECT_EQ(FormatE(4, 12, 4), "  0.4000E+01");
    EXPECT_EQ(FormatE(std::numeric_limits<double>::infinity()), "***************");
}

TEST(FormatDigitsAndText, Columns) {
    const int code[] = {0, 1, 2, 9};
    EXPECT_EQ(FormatDigits(code), "0129");
    const int bad[] = {1, 10, -1};
    EXPECT_EQ(FormatDigits(bad), "1**");
    EXPECT_EQ(ParseDigitColumns("01 2", 5), (std::vector<int>{0, 1, 0, 2, 0}));
    EXPECT_EQ(ParseDigitColumns("0119", 3), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(ParseDigitColumns("", 2), (std::vector<int>{0, 0}));
    EXPECT_FALSE(ParseDigitColumns("0x1", 3));
    EXPECT_TRUE(ParseDigitColumns("01x", 2));
    // Fields of five columns: numbers as wide as their field touch, blanks and a CR are no field.
    using Ints = std::vector<long long>;
    EXPECT_EQ(ParseIntegerFields("    1 9999", 5), (Ints{1, 9999}));
    EXPECT_EQ(ParseIntegerFields(" 854810192    7\r", 5), (Ints{8548, 10192, 7}));
    EXPECT_EQ(ParseIntegerFields("   -3          12", 5), (Ints{-3, 12}));
    EXPECT_EQ(ParseIntegerFields("", 5), Ints{});
    EXPECT_FALSE(ParseIntegerFields("   1.5    2", 5));
    EXPECT_EQ(PadText("abc", 5), "abc  ");
    EXPECT_EQ(PadText("abcdef", 4), "abcd");
    EXPECT_EQ(PadText("", 3), "   ");
    EXPECT_EQ(Blanks(2), "  ");
}

TEST(PrintForm, IntegersAndZones) {
    EXPECT_EQ(PrintFormInteger(0), " 0 ");
    EXPECT_EQ(PrintFormInteger(1), " 1 ");
    EXPECT_EQ(PrintFormInteger(25), " 25 ");
    EXPECT_EQ(PrintFormInteger(-12), "-12 ");

    // 45 in columns 1-2, 120 from column 15.
    EXPECT_EQ(PrintZones({"45", "120"}), "45            120");
    // A 13-character item leaves one blank before column 15.
    EXPECT_EQ(PrintZones({"1234567890123", "x"}), "1234567890123 x");
    // A 14-character item pushes the next one to column 29.
    EXPECT_EQ(PrintZones({"12345678901234", "x"}), "12345678901234" + std::string(14, ' ') + "x");
    EXPECT_EQ(PrintZones({}), "");
    EXPECT_EQ(PrintZones({"a", "b", "c"}).size(), 29u);
}

} // namespace
} // namespace orvelt
