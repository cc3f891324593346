#include "engines/regsplit/listing.h"

#include "base/fixedcol.h"
#include "base/textfile.h"

#include <charconv>
#include <cmath>

namespace orvelt::regsplit {

namespace {

// The integer right-aligned in `width` columns; `apart`: one that fills its field or is wider
// is written whole after one blank, else asterisks fill a field too narrow for it.
std::string IntegerField(long long value, int width, bool apart) {
    // As FormatI, without its intermediate strings: the listing writes millions of these.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<int>(end - digits);
    if (apart && length >= width)
        return " " + std::string(digits, end);
    if (width < 0 || length > width)
        return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
    std::string text(static_cast<std::size_t>(width - length), ' ');
    text.append(digits, end);
    return text;
}

} // namespace

std::string FixedI(long long value, int width) {
    return IntegerField(value, width, false);
}

std::string I(long long value, int width) {
    return IntegerField(value, width, true);
}

std::string F(double value, int width, int decimals) {
    std::string text = FixedF(value, width, decimals);
    if (!std::isfinite(value) || text.empty() || text.front() == ' ')
        return text;
    if (text.front() != '*')
        return " " + text; // fills its field: a blank before it
    // Too wide for its field: as wide as it needs, the zero before the point kept (a double has at
    // most 309 digits before the point), after a blank.
    text = FormatF(value, 330 + std::clamp(decimals, 0, 60), decimals);
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? text : " " + text.substr(first);
}

std::string FixedF(double value, int width, int decimals) {
    // The listing writes millions of these. Where the value scaled by 10^decimals lies clearly
    // away from halfway between two integers, its nearest integer gives the digits that FormatF
    // finds by exact decimal expansion; near halfway (and out of range) FormatF decides.
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr long long kPower[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                           1000000000};
    if (decimals < 1 || decimals > 9 || width < 1 || width > 40 || !(std::abs(value) < 1e9))
        return FormatF(value, width, decimals);
    const double scaled = std::abs(value) * kScale[decimals];
    // Below 2^40 the product is within 2^-13 of the exact one.
    if (!(scaled < 1099511627776.0))
        return FormatF(value, width, decimals);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::abs(fraction - 0.5) < 1e-3)
        return FormatF(value, width, decimals);
    const auto digits = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
    // sign, integer part, point, decimals; the minus only on a value that does not round to 0
    char text[48];
    char* end = text;
    if (value < 0 && digits != 0)
        *end++ = '-';
    const long long integer = digits / kPower[decimals];
    const long long fractional = digits % kPower[decimals];
    end = std::to_chars(end, text + sizeof text, integer).ptr;
    *end++ = '.';
    char tail[16];
    const auto tailEnd = std::to_chars(tail, tail + sizeof tail, fractional).ptr;
    const auto written = static_cast<int>(tailEnd - tail);
    for (int zero = written; zero < decimals; ++zero)
        *end++ = '0';
    end = std::copy(tail, tailEnd, end);
    std::string_view shown(text, static_cast<std::size_t>(end - text));
    char* start = text;
    if (shown.size() > static_cast<std::size_t>(width)) {
        // The zero before the point is optional and goes first when room is short.
        if (shown.substr(0, 2) == "0.")
            ++start;
        else if (shown.substr(0, 3) == "-0.") {
            start[1] = '-';
            ++start;
        }
        shown = std::string_view(start, static_cast<std::size_t>(end - start));
        if (shown.size() > static_cast<std::size_t>(width))
            return std::string(static_cast<std::size_t>(width), '*');
    }
    std::string out(static_cast<std::size_t>(width) - shown.size(), ' ');
    out.append(shown);
    return out;
}

std::string Listing::Text() const {
    if (full_.empty())
        return text_;
    std::string all;
    for (std::string_view part : Parts())
        all.append(part);
    return all;
}

std::vector<std::string_view> Listing::Parts() const {
    std::vector<std::string_view> parts;
    parts.reserve(full_.size() + 1);
    for (const Part& part : full_)
        parts.push_back(part.View());
    parts.emplace_back(text_);
    return parts;
}

std::vector<std::string> Listing::Lines() const {
    return SplitLines(Text());
}

void Listing::IntegerRows(const std::vector<int>& values, int width, int perLine, std::string_view lead) {
    std::string line(lead);
    int onLine = 0;
    for (int v : values) {
        if (onLine == perLine) {
            Line(line);
            line.clear();
            onLine = 0;
        }
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        const auto length = static_cast<int>(end - digits);
        if (length >= width) {
            line.push_back(' ');
            line.append(digits, end);
        } else {
            line.append(static_cast<std::size_t>(width - length), ' ');
            line.append(digits, end);
        }
        ++onLine;
    }
    if (onLine > 0 || !lead.empty())
        Line(line);
}

} // namespace orvelt::regsplit
