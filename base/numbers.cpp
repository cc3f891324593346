/*
 * Converts between doubles and the suite's number text without the locale. Formatting goes through
 * std::to_chars. Parsing first checks the form with NumberPrefixLength, then converts with
 * std::from_chars once the exponent letters are folded into E. ParseNumber, NumberRefusal and
 * NumericPrefix share that check-then-convert pair, so all three agree on what a number is and how
 * overflow and underflow are treated. The rounding helpers scale by a power of ten, round, and
 * scale back. The last helpers trim spaces and fold ASCII case byte by byte.
 */
#include "base/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvelt {

namespace {

// Only '0' to '9', whatever the locale.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// std::to_chars into a small buffer; the formats here never exceed it for finite values
// except fixed notation of huge magnitudes, which gets a larger buffer.
template <typename... Args> std::string ToChars(double value, Args... args) {
    // Zero-initialised. On any to_chars failure, such as a too-short buffer, the result is "*"
    // rather than a cut-off number.
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, args...);
    if (result.ec != std::errc())
        return "*";
    return std::string(buffer.data(), result.ptr);
}

// True when every digit is '0'. Signs, the point and other characters are ignored, so "-0.00"
// counts as all zero.
bool AllZeroDigits(std::string_view text) {
    for (char c : text)
        if (IsDigit(c) && c != '0')
            return false;
    return true;
}

} // namespace

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    // A negative count is treated as 0, so the text has no point.
    if (decimals < 0)
        decimals = 0;
    std::string text = ToChars(value, std::chars_format::fixed, decimals);
    // to_chars keeps the sign of a negative value that rounds to zero: -0.004 with 2 decimals
    // gives "-0.00", and -0.0 gives "-0". Dropping the '-' leaves "0.00" and "0".
    if (!text.empty() && text[0] == '-' && AllZeroDigits(text))
        text.erase(0, 1);
    return text;
}

std::string FormatShortest(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    // Also true for -0.0, so negative zero prints "0" rather than "-0".
    if (value == 0)
        return "0";
    return ToChars(value);
}

std::string FormatGeneral(double value, int significant) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    if (value == 0)
        return "0";
    if (significant < 1)
        significant = 1;
    return ToChars(value, std::chars_format::general, significant);
}

std::string FormatInteger(long long value) {
    // 32 bytes hold any long long, which needs at most 20 characters, so the result is not
    // checked.
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Takes a sign, digits, then an optional point with more digits. digits counts both sides of the
// point, so "." or "-" alone gives 0, while ".5" and "5." are accepted.
std::size_t NumberPrefixLength(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    std::size_t end = i;
    // The exponent joins the number only when a digit follows its letter and optional sign: "1E"
    // and "1E+" give length 1, "2E+05" gives 5.
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        std::size_t expDigits = 0;
        while (j < n && IsDigit(text[j]))
            ++j, ++expDigits;
        if (expDigits > 0)
            end = j;
    }
    return end;
}

namespace {

// Whether a number text (as NumberPrefixLength accepts it, exponent letter E) lies below 1 in
// magnitude: the power of ten of its first non-zero digit, counted from the mantissa's point and
// moved by the exponent, is negative. Decides whether a value beyond a double's range is one too
// small (it reads as 0) or too large, whatever the letter case of its exponent and however many
// digits its mantissa has ("1E-400", "1e-400", "0.0001E-320" small; "1000E-2" in range).
bool BelowOne(std::string_view text) {
    // The text is the copy ConvertNumber builds, where every exponent letter is already an
    // uppercase E.
    const std::size_t e = text.find('E');
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return true; // zero
    // Power of ten of the first significant digit, without the exponent.
    long long power = first < point ? static_cast<long long>(point - first) - 1
                                    : -static_cast<long long>(first - point);
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        // Saturates: an exponent of any length keeps its sign.
        long long exponent = 0;
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
        power += negative ? -exponent : exponent;
    }
    return power < 0;
}

// Converts a text that NumberPrefixLength accepts whole.
std::optional<double> ConvertNumber(std::string_view text) {
    // from_chars accepts neither a leading '+' nor D or d as an exponent letter. The copy
    // therefore drops the sign and maps D, d and e to E.
    std::string copy;
    copy.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 0 && c == '+')
            continue;
        // One exponent letter for the four the files use.
        if (c == 'D' || c == 'd' || c == 'e')
            c = 'E';
        copy.push_back(c);
    }
    double value = 0;
    auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value, std::chars_format::general);
    // Rejects trailing characters. On out_of_range, from_chars still points past the matched
    // pattern, so "1E400" passes here and the range check below decides.
    if (result.ptr != copy.data() + copy.size())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is no usable number.
        if (BelowOne(copy))
            return 0.0;
        return std::nullopt;
    }
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> ParseNumber(std::string_view text) {
    // TrimBlanks removes only spaces, so a tab around the number makes the form check fail.
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    // The form is checked first, so from_chars never sees a text NumberPrefixLength refuses, such
    // as "inf", "nan" or hexadecimal.
    if (NumberPrefixLength(text) != text.size())
        return std::nullopt;
    return ConvertNumber(text);
}

const char* NumberRefusal(std::string_view token) {
    if (ParseNumber(token))
        return nullptr;
    const std::string_view text = TrimBlanks(token);
    // A whole number form that ParseNumber still refused can only be one ConvertNumber rejected,
    // which is an overflow such as "1e400". An underflow would have read as 0.
    if (!text.empty() && NumberPrefixLength(text) == text.size())
        return kNumberTooLarge; // a number's form, beyond a double
    const std::size_t comma = text.find(',');
    // Applies only to exactly one comma and no point anywhere. "45,5" becomes "45.5" and parses;
    // "1,5,3" and "1.2,5" fall through to kNotANumber.
    if (comma != std::string_view::npos && text.find_first_of(",.", comma + 1) == std::string_view::npos &&
        text.substr(0, comma).find('.') == std::string_view::npos) {
        std::string pointed(text);
        pointed[comma] = '.';
        if (ParseNumber(pointed))
            return kDecimalCommaNumber;
    }
    return kNotANumber;
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    // The '+' is stripped because from_chars does not accept it for integers.
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A point or exponent stops from_chars early and fails the end check. Values beyond long long
    // give result_out_of_range.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

double NumericPrefix(std::string_view text) {
    text = TrimLeftBlanks(text);
    std::size_t length = NumberPrefixLength(text);
    if (length == 0)
        return 0;
    // A prefix that overflows, as in "1e400x", gives 0 through value_or, the same as a text with
    // no number.
    return ConvertNumber(text.substr(0, length)).value_or(0);
}

double RoundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // nearbyint rounds in the current floating-point mode, which under the default mode sends ties
    // to even: RoundHalfEven(2.5) == 2, RoundHalfEven(3.5) == 4.
    return std::nearbyint(value * scale) / scale;
}

double RoundHalfUp(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Worked example, RoundHalfUp(-0.125, 2): -12.5 + 0.5 = -12, floor gives -12, divided by 100
    // gives -0.12.
    return std::floor(value * scale + 0.5) / scale;
}

double Truncate(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Example Truncate(-2.79, 1): -27.9 truncates to -27, which gives -2.7.
    return std::trunc(value * scale) / scale;
}

double FloorInt(double value) {
    return std::floor(value);
}

double WrapPeriod(double value, double period) {
    // The test !(period > 0) also refuses a NaN period.
    if (!std::isfinite(value) || !(period > 0) || !std::isfinite(period))
        return std::numeric_limits<double>::quiet_NaN();
    if (value >= 0 && value <= period)
        return value;
    const double rest = std::fmod(value, period); // exact, with the sign of value
    // For negative values: -30 leaves rest -30, plus 360 gives 330. -720 leaves rest -0, which is
    // not below 0, so the result is 0.
    if (value < 0)
        return rest < 0 ? rest + period : 0.0;
    // For values above period: 720 leaves rest 0, which gives 360; 370 gives 10.
    return rest == 0 ? period : rest;
}

bool FitsInt(double value) {
    // A NaN fails both comparisons, giving false. The int limits are exact as doubles.
    return value >= static_cast<double>(std::numeric_limits<int>::min()) &&
           value <= static_cast<double>(std::numeric_limits<int>::max());
}

std::string_view TrimLeftBlanks(std::string_view text) {
    std::size_t i = 0;
    // Spaces only, as the header states for the formats.
    while (i < text.size() && text[i] == ' ')
        ++i;
    return text.substr(i);
}

std::string_view TrimRightBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n);
}

std::string_view TrimBlanks(std::string_view text) {
    return TrimRightBlanks(TrimLeftBlanks(text));
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The lengths are compared first, so the loop indexes within both views.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace orvelt
