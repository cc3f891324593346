// A families file written compactly in a test (several values a line, blanks between them) laid out
// as famgen and the family editor write it, and as its readers require: one value a line after the
// nine header lines.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

namespace orvelt::testing_support {

inline std::string OneValueALine(const std::string& text) {
    const std::string end = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string out;
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size(); ++line) {
        std::size_t stop = text.find('\n', at);
        if (stop == std::string::npos)
            stop = text.size();
        std::string row = text.substr(at, stop - at);
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        at = stop + 1;
        if (line < 9) {
            out += row + end;
            continue;
        }
        std::istringstream values(row);
        for (std::string value; values >> value;)
            out += value + end;
    }
    return out;
}

} // namespace orvelt::testing_support
