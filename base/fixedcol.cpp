/*
 * Produces and reads fixed-column text: integer, fixed-point and exponent fields, digit columns,
 * padded text and print zones. The number writers build the plain text first and then pass it
 * through RightAlign, which fills the field with asterisks when the text is wider than the field.
 * FormatFApart differs: it never falls back to asterisks for a finite value, and lets the text run
 * past the field instead. Readers return nullopt at the first column or field they cannot read.
 */
#include "base/fixedcol.h"

#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orvelt {

namespace {

// A width of zero or less gives an empty string rather than a negative size.
std::string Asterisks(int width) {
    return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
}

std::string RightAlign(const std::string& text, int width) {
    if (width < 0 || text.size() > static_cast<std::size_t>(width))
        return Asterisks(width);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

} // namespace

std::string FormatI(long long value, int width) {
    return RightAlign(FormatInteger(value), width);
}

std::string FormatF(double value, int width, int decimals) {
    if (!std::isfinite(value) || decimals < 0)
        return Asterisks(width);
    std::string text = FormatFixed(value, decimals);
    if (decimals == 0)
        text += "."; // Fw.0 still writes its point
    // FormatF(0.5, 3, 2) builds "0.50", four wide, so the zero goes and ".50" fits; -0.25 at width
    // 4 becomes "-.25". When the text is still too wide, RightAlign gives asterisks.
    if (text.size() > static_cast<std::size_t>(width)) {
        // The zero before the point is optional and goes first when room is short.
        if (text.rfind("0.", 0) == 0)
            text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0)
            text.erase(1, 1);
    }
    return RightAlign(text, width);
}

std::string FormatFApart(double value, int width, int decimals) {
    if (!std::isfinite(value) || decimals < 0)
        return Asterisks(width);
    std::string text = FormatFixed(value, decimals);
    if (decimals == 0)
        text += ".";
    // The value is right-aligned only while a blank still fits in front: 123456.789 at width 10 is
    // 10 wide, not less, so " 123456.789", eleven columns, is returned.
    if (text.size() < static_cast<std::size_t>(width))
        return RightAlign(text, width);
    return " " + text;
}

std::string FormatE(double value, int width, int decimals) {
    // At least one decimal is needed, because the precision passed to to_chars below is decimals -
    // 1.
    if (!std::isfinite(value) || decimals < 1)
        return Asterisks(width);
    std::string mantissa(static_cast<std::size_t>(decimals), '0');
    int exponent = 0;
    // Zero, negative zero included, writes no minus sign.
    const bool negative = std::signbit(value) && value != 0;
    if (value != 0) {
        // d.ddddddde±x with `decimals` significant digits, then shifted to 0.dddddddd.
        char buffer[64];
        // For 4 with 8 decimals, to_chars gives "4.0000000e+00"; dropping the point gives the
        // digits "40000000", and the exponent 0 + 1 gives "0.40000000E+01".
        auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, decimals - 1);
        std::string text(buffer, result.ptr);
        std::size_t e = text.find('e');
        std::string digits;
        for (std::size_t i = 0; i < e; ++i)
            if (text[i] != '.')
                digits.push_back(text[i]);
        mantissa = digits;
        // Adding 1 moves the point in front of the first digit: d.ddd times 10 to the x equals
        // 0.dddd times 10 to the x + 1.
        exponent = std::atoi(text.c_str() + e + 1) + 1;
    }
    std::string out = negative ? "-0." : "0.";
    out += mantissa;
    const int magnitude = std::abs(exponent);
    std::string expDigits = FormatInteger(magnitude);
    if (magnitude < 10)
        expDigits = "0" + expDigits;
    // An exponent of three digits drops the "E", keeping the field as wide as with two digits:
    // 1E99 gives "0.10000000+100".
    if (magnitude <= 99)
        out += "E";
    out += exponent < 0 ? "-" : "+";
    out += expDigits;
    return RightAlign(out, width);
}

std::string FormatDigits(std::span<const int> digits) {
    std::string out;
    out.reserve(digits.size());
    for (int d : digits)
        out.push_back(d >= 0 && d <= 9 ? static_cast<char>('0' + d) : '*');
    return out;
}

std::optional<std::vector<long long>> ParseIntegerFields(std::string_view line, std::size_t width) {
    std::vector<long long> values;
    // Fields are cut every `width` columns from column 0, so the last one may be shorter. A field
    // of only blanks and CR is skipped and adds no value, rather than reading as zero.
    for (std::size_t from = 0; from < line.size(); from += width) {
        const std::string_view field = line.substr(from, width);
        if (field.find_first_not_of(" \r") == std::string_view::npos)
            continue;
        const auto value = ParseInteger(field);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<std::vector<int>> ParseDigitColumns(std::string_view line, std::size_t count) {
    std::vector<int> digits(count, 0);
    // Columns beyond the line's end keep the 0 they start with, and columns after `count` are
    // never looked at.
    for (std::size_t i = 0; i < count && i < line.size(); ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9')
            digits[i] = c - '0';
        else if (c != ' ')
            return std::nullopt;
    }
    return digits;
}

std::string PadText(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string Blanks(std::size_t count) {
    return std::string(count, ' ');
}

std::string PrintFormInteger(long long value) {
    // A blank stands for the plus sign; built by appending (GCC 12 warns wrongly on insert(0, ...)).
    std::string text = value >= 0 ? " " : "";
    text += FormatInteger(value);
    text += ' ';
    return text;
}

std::string PrintZones(const std::vector<std::string>& items, std::size_t zone) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            // With zone 14, after "ABC" the size is 3 and (3 / 14 + 1) * 14 = 14, so the next item
            // starts at column 15; after a full zone of 14 characters the start is 28, so each
            // item has at least one blank after it.
            std::size_t start = (out.size() / zone + 1) * zone;
            out.resize(start, ' ');
        }
        out += items[i];
    }
    return out;
}

} // namespace orvelt
