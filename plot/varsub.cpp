#include "plot/varsub.h"

#include "base/numbers.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace orvelt::plot {

namespace {

// The value rounded to `decimals` places and written as the pattern "###.###" would write it: no
// integer digit when the integer part is 0, a leading '-' for a negative value, the point always
// present and trailing zeros of the decimals dropped. A negative value that rounds to zero loses its
// sign, so the caller never sees "-." .
std::string PatternText(double value, int decimals) {
    std::string text = FormatFixed(value, decimals); // "-" only when negative after rounding
    if (text.find_first_not_of("-.0") == std::string::npos) {
        return "."; // zero
    }
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        text += '.';
    } else {
        std::size_t last = text.find_last_not_of('0');
        text.erase(last + 1);
    }
    // Drop the lone integer zero: "0.5" -> ".5", "-0.5" -> "-.5".
    bool negative = !text.empty() && text.front() == '-';
    std::size_t digitsStart = negative ? 1 : 0;
    if (text.size() > digitsStart + 1 && text[digitsStart] == '0' && text[digitsStart + 1] == '.') {
        text.erase(digitsStart, 1);
    }
    return text;
}

} // namespace

std::string FormatNumberDot(double value) {
    std::string text = PatternText(value, 7);
    if (!text.empty() && text.front() == '.') {
        text.insert(text.begin(), '0');
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string FormatByMask(double value, std::string_view mask) {
    const std::size_t maskLength = mask.size();
    std::size_t integerWidth = maskLength;
    int decimals = 0;
    if (std::size_t point = mask.find('.'); point != std::string_view::npos) {
        integerWidth = point;
        decimals = static_cast<int>(maskLength - point - 1);
    }
    const double rounded = RoundHalfUp(value, decimals);

    std::string text = PatternText(rounded, 11);
    if (text.front() == '.') {
        text.insert(text.begin(), '0');
    }
    if (text.back() == '.') {
        text.push_back('0');
    }
    const std::size_t point = text.find('.');
    const std::string head = text.substr(0, point);
    const std::string digits = text.substr(point + 1) + "000000000000000";
    std::string fraction;
    if (decimals > 0) {
        fraction = "." + digits.substr(0, std::min<std::size_t>(decimals, digits.size()));
    }

    if (head.size() > maskLength) {
        return head;
    }
    if (head.size() > integerWidth) {
        return (head + fraction).substr(0, maskLength);
    }
    const std::size_t blanks = std::min<std::size_t>(integerWidth - head.size(), 14);
    return std::string(blanks, ' ') + head + fraction;
}

void OemToAnsiText(std::string& text) {
    // Code page 437 code -> Windows-1252 code of the same letter.
    static constexpr std::array<std::pair<unsigned char, unsigned char>, 34> kLetters{{
        {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE2}, {0x84, 0xE4}, {0x85, 0xE0}, {0x86, 0xE5},
        {0x87, 0xE7}, {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF}, {0x8C, 0xEE}, {0x8D, 0xEC},
        {0x8E, 0xC4}, {0x8F, 0xC5}, {0x90, 0xC9}, {0x91, 0xE6}, {0x92, 0xC6}, {0x93, 0xF4}, {0x94, 0xF6},
        {0x95, 0xF2}, {0x96, 0xFB}, {0x97, 0xF9}, {0x98, 0xFF}, {0x99, 0xD6}, {0x9A, 0xDC}, {0xA0, 0xE1},
        {0xA1, 0xED}, {0xA2, 0xF3}, {0xA3, 0xFA}, {0xA4, 0xF1}, {0xA5, 0xD1}, {0xF8, 0xB0},
    }};
    for (char& c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            continue;
        }
        for (const auto& [oem, ansi] : kLetters) {
            if (oem == code) {
                c = static_cast<char>(ansi);
                break;
            }
        }
    }
}

} // namespace orvelt::plot
