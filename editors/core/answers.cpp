/*
 * Turns one scripted answer line into a FormAnswer by splitting it on "|": the head gives the
 * button (0 to 99) and, in grid form only, an optional "@row" (1 to 500), and the remaining parts
 * become field values or grid rows split on ";". A bad head gives no answer.
 */
#include "editors/core/answers.h"

#include "base/numbers.h"

namespace orvelt::editors {

namespace {

// Empty parts are kept: "0|||x" gives "0", "", "", "x", and an empty text gives one empty part, so
// parts[0] always exists.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    return parts;
}

std::optional<FormAnswer> Parse(const std::string& line, bool grid) {
    std::vector<std::string> parts = Split(line, '|');
    FormAnswer answer;
    // Grid: "<button>@<row>" clicks the button with the cursor on that row.
    std::string head = parts[0];
    // In field form the whole head, "@" included, goes to ParseInteger.
    if (const std::size_t at = head.find('@'); grid && at != std::string::npos) {
        const auto row = ParseInteger(head.substr(at + 1));
        if (!row || *row < 1 || *row > 500)
            return std::nullopt;
        answer.row = static_cast<int>(*row);
        head.resize(at);
    }
    const auto button = ParseInteger(head);
    if (!button || *button < 0 || *button > 99)
        return std::nullopt;
    answer.button = static_cast<int>(*button);
    // "0|" sets hasValues with one empty value, unlike "0".
    answer.hasValues = parts.size() > 1;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (grid)
            answer.rows.push_back(Split(parts[i], ';'));
        else
            answer.values.push_back(parts[i]);
    }
    return answer;
}

} // namespace

std::optional<FormAnswer> ParseFieldFormAnswer(const std::string& line) {
    return Parse(line, false);
}

std::optional<FormAnswer> ParseGridFormAnswer(const std::string& line) {
    return Parse(line, true);
}

} // namespace orvelt::editors
