#include "engines/regsplit/listing.h"

#include "base/fixedcol.h"
#include "base/textfile.h"

#include <charconv>

namespace orvelt::regsplit {

std::string I(long long value, int width) {
    // As FormatI, without its intermediate strings: the listing writes millions of these.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<int>(end - digits);
    if (width < 0 || length > width)
        return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
    std::string text(static_cast<std::size_t>(width - length), ' ');
    text.append(digits, end);
    return text;
}

std::string F(double value, int width, int decimals) {
    return FormatF(value, width, decimals);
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
        if (length > width)
            line.append(static_cast<std::size_t>(width > 0 ? width : 0), '*');
        else {
            line.append(static_cast<std::size_t>(width - length), ' ');
            line.append(digits, end);
        }
        ++onLine;
    }
    if (onLine > 0 || !lead.empty())
        Line(line);
}

} // namespace orvelt::regsplit
