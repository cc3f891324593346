// Locale-free number text in both directions, and the rounding rules of the formats.
// Nothing here reads the C or C++ locale: "3.25" stays "3.25" under a comma-decimal locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelt {

// ---- number to text -------------------------------------------------------------------

// Fixed notation with exactly `decimals` decimals (0 gives no point), rounded from the exact
// binary value (ties to even); "-" only for values that are negative after rounding.
// FormatFixed(2.5, 0) == "2", FormatFixed(-0.004, 2) == "0.00", FormatFixed(1e20, 1) ==
// "100000000000000000000.0".
std::string FormatFixed(double value, int decimals);

// Shortest text that reads back to exactly the same double ("2", "-0.5", "1e+20", "1.5e-07").
std::string FormatShortest(double value);

// Like C's %.<significant>g, but always with a point: FormatGeneral(1234.5, 15) == "1234.5",
// FormatGeneral(1e20, 15) == "1e+20", FormatGeneral(-0.5, 15) == "-0.5".
std::string FormatGeneral(double value, int significant);

// Plain decimal integer ("-12", "0").
std::string FormatInteger(long long value);

// ---- text to number -------------------------------------------------------------------

// The whole text, blanks around it ignored, read as one number in the notation of the suite's
// files: optional sign, digits with an optional point (".5", "-.5", "5." allowed), an optional
// exponent introduced by E, e, D or d ("1E3", "1.5d-2", "2E+05"). Anything else: nullopt.
std::optional<double> ParseNumber(std::string_view text);

// Italian reasons (keys of the text table) why a token of a data-set file is no number.
inline constexpr const char* kNotANumber = "non \xE8 un numero";
inline constexpr const char* kDecimalCommaNumber =
    "ha la virgola come separatore decimale: scrivere il punto, per esempio 1.5 e non 1,5";
inline constexpr const char* kNumberTooLarge = "\xE8 un numero troppo grande";
// Why a line of a file of one value a line is refused when it holds more than one.
inline constexpr const char* kSeveralValuesOnALine = "pi\xF9 di un valore sulla riga: il file ha un valore per riga";

// Why `token` does not read whole as a number (ParseNumber), or nullptr when it does: a number
// but for one comma in place of the point ("45,5"), a number beyond a double's range ("1e400"),
// anything else.
const char* NumberRefusal(std::string_view token);

// The whole text, blanks around it ignored, as a whole number ("12", "-3", "+4"): nullopt for
// "1.5", "1E3" or anything that is not plain digits with an optional sign.
std::optional<long long> ParseInteger(std::string_view text);

// The numeric-prefix rule: leading blanks skipped, the longest leading part that forms a number
// (sign, digits, point, exponent) is the value; a text that does not start with a number gives 0.
// NumericPrefix("12,5") == 12, NumericPrefix("abc") == 0, NumericPrefix(" -.5x") == -0.5.
double NumericPrefix(std::string_view text);

// Length of the longest leading number of `text` (no blanks skipped); 0 when there is none.
std::size_t NumberPrefixLength(std::string_view text);

// ---- rounding -------------------------------------------------------------------------

// Rounded to `decimals` decimals, halves to the even neighbour (std::nearbyint on value * 10^d).
double RoundHalfEven(double value, int decimals = 0);

// Rounded to `decimals` decimals, halves towards the greater number: floor(value * 10^d + 0.5) / 10^d.
// RoundHalfUp(0.0625, 3) == 0.063, RoundHalfUp(-0.125, 2) == -0.12.
double RoundHalfUp(double value, int decimals = 0);

// Cut to `decimals` decimals towards zero: Truncate(-2.79, 1) == -2.7.
double Truncate(double value, int decimals = 0);

// Largest integer not greater than value (BASIC Int), as a double.
double FloorInt(double value);

// An angle brought into 0 to `period` by whole turns, as adding or subtracting one turn while
// it is below 0 or above `period` would, but in one step whatever its size: values in range stay
// (`period` itself too), a negative whole number of turns gives 0, a positive one `period`.
// NaN for a value that is not finite (no turn count brings it into range).
// WrapPeriod(370, 360) == 10, WrapPeriod(-30, 360) == 330, WrapPeriod(720, 360) == 360.
double WrapPeriod(double value, double period);

// True when `value` converts to int without overflow (NaN and infinities do not).
bool FitsInt(double value);

// ---- small text helpers ---------------------------------------------------------------

// Blanks (spaces only; tabs are not blanks of the formats) removed at both ends / at one end.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeftBlanks(std::string_view text);
std::string_view TrimRightBlanks(std::string_view text);

// ASCII letters upper- or lower-cased; other bytes unchanged.
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
// Equal without regard to the case of ASCII letters.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace orvelt
