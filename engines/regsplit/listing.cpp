#include "engines/regsplit/listing.h"

#include "base/fixedcol.h"
#include "base/textfile.h"

namespace orvelt::regsplit {

std::string I(long long value, int width) {
    return FormatI(value, width);
}

std::string F(double value, int width, int decimals) {
    return FormatF(value, width, decimals);
}

std::vector<std::string> Listing::Lines() const {
    return SplitLines(text_);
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
        line += I(v, width);
        ++onLine;
    }
    if (onLine > 0 || !lead.empty())
        Line(line);
}

} // namespace orvelt::regsplit
