// Fixed-column number text of the engines' files and listings, and the main program's print
// form and print zones. A value that does not fit its field fills the field with asterisks.
// Nothing here depends on the locale.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt {

// Integer right-aligned in `width` columns (Iw): FormatI(42, 5) == "   42", FormatI(-7, 3) == " -7",
// FormatI(123456, 5) == "*****".
std::string FormatI(long long value, int width);

// Real in fixed point, right-aligned in `width` columns with `decimals` decimals (Fw.d), rounded
// from the exact binary value: FormatF(3.14159, 12, 4) == "      3.1416". A leading "0" before
// the point is dropped when only that makes the value fit (FormatF(0.5, 3, 2) == ".50"); a value
// that rounds to zero carries no minus sign; with no decimals the point is still written
// (FormatF(3, 4, 0) == "  3."); too wide, infinite or NaN: asterisks.
std::string FormatF(double value, int width, int decimals);

// Fw.d for a field that readers also take as a number between blanks: right-aligned in `width`
// columns while a blank stays before it; a value that would fill its field, or is too wide for it,
// is written whole after one blank, so fields never run together and no value is lost.
// FormatFApart(12.5, 10, 3) == "    12.500", FormatFApart(123456.789, 10, 3) == " 123456.789",
// FormatFApart(1234567.5, 10, 3) == " 1234567.500". Infinite or NaN: asterisks.
std::string FormatFApart(double value, int width, int decimals);

// Real in exponent form (Ew.d): right-aligned in `width` columns, a minus sign or nothing, "0.",
// `decimals` digits, "E", the exponent's sign and two digits (an exponent of three digits drops
// the "E"). FormatE(4) == " 0.40000000E+01", FormatE(-1E19) == "-0.10000000E+20",
// FormatE(0) == " 0.00000000E+00". Too wide, infinite or NaN: asterisks.
std::string FormatE(double value, int width = 15, int decimals = 8);

// One column per value, each 0 to 9, no separators: FormatDigits({0, 1, 2}) == "012"; a value
// outside 0 to 9 gives "*" in its column.
std::string FormatDigits(std::span<const int> digits);

// Reads a digits field: the first `count` columns of `line`, one digit each; a blank, or a
// column beyond the end of the line, reads as 0. nullopt when a column holds anything else.
// ParseDigitColumns("01 2", 5) == {0, 1, 0, 2, 0}.
std::optional<std::vector<int>> ParseDigitColumns(std::string_view line, std::size_t count);

// Reads whole numbers in fields of `width` columns (Iw, repeated): a blank field is skipped, a
// number as wide as its field touches the one before ("854810192" with width 5 is 8548, 10192).
// nullopt when a non-blank field is no integer. ParseIntegerFields("    1 9999", 5) == {1, 9999}.
std::optional<std::vector<long long>> ParseIntegerFields(std::string_view line, std::size_t width);

// `text` left-aligned and padded with blanks to `width` columns, cut to `width` when longer
// (text (80) fields).
std::string PadText(std::string_view text, std::size_t width);

// `count` blanks.
std::string Blanks(std::size_t count);

// The print form of an integer: a blank in place of a plus sign (or "-"), the digits, one
// trailing blank: PrintFormInteger(0) == " 0 ", PrintFormInteger(-12) == "-12 ".
std::string PrintFormInteger(long long value);

// Items placed in print zones of `zone` columns: the first item starts in column 1, each further
// item at the first zone start (1, 15, 29, ...) that leaves at least one blank after the
// previous item; the gap filled with blanks; nothing after the last item.
std::string PrintZones(const std::vector<std::string>& items, std::size_t zone = 14);

} // namespace orvelt
