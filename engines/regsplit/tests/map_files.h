// The trace-map engine's points and regions files read by their columns, for the tests that
// check regsplit's regions against the files they come from.
#pragma once

#include <array>
#include <cctype>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace regsplit_test {

using V2 = std::array<double, 2>;

// A coordinate or angle with six decimals and a point, whatever the locale, as the map files take it.
inline std::string Fixed(double v) {
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o.precision(6);
    o << std::fixed << v;
    return o.str();
}

// regsplit's input for one code: title, the families' dip and dip direction, the face (vertical,
// facing north), the code with the face digit and the end.
template <typename Families>
std::vector<std::string> ConvexInputLines(const std::string& title, const Families& families,
                                          const std::string& code) {
    std::vector<std::string> cvi{title, std::to_string(std::size(families)), "1"};
    for (const auto& f : families)
        cvi.push_back(Fixed(f.dip) + ", " + Fixed(f.dipDirection));
    cvi.push_back("90.0, 0.0");
    cvi.push_back(code + "1");
    cvi.push_back("0");
    return cvi;
}

struct FileRegion {
    int number = 0;
    std::vector<int> nodes; // closed
    std::vector<int> families;
};

// The points file by its columns.
inline std::vector<V2> ReadPoints(const std::vector<std::string>& lines) {
    std::vector<V2> points;
    const int n = std::stoi(lines.at(3));
    for (int i = 0; i < n; ++i) {
        const std::string& l = lines.at(4 + static_cast<std::size_t>(i));
        points.push_back({std::stod(l.substr(5, 10)), std::stod(l.substr(15, 10))});
    }
    return points;
}

// The regions of the first code: every block of its code until the region numbers start again.
inline std::vector<FileRegion> ReadFirstCode(const std::vector<std::string>& lines, std::string& code) {
    std::vector<FileRegion> regions;
    std::size_t i = 0;
    int last = 0;
    bool first = true;
    while (i + 2 < lines.size() + 0 && i < lines.size()) {
        const std::string blockCode = lines[i + 2];
        if (first)
            code = blockCode;
        else if (blockCode != code)
            break;
        first = false;
        i += 3;
        while (i < lines.size() && lines[i].size() >= 10 && lines[i][0] == ' ' &&
               std::isdigit(static_cast<unsigned char>(lines[i][4]))) {
            FileRegion r;
            r.number = std::stoi(lines[i].substr(0, 5));
            const int n = std::stoi(lines[i].substr(5, 5));
            if (r.number <= last)
                return regions;
            last = r.number;
            ++i;
            // Fields of five columns: a node number of five digits touches the one before.
            const auto take = [&](int count, std::vector<int>& out) {
                while (static_cast<int>(out.size()) < count) {
                    const std::string& l = lines.at(i++);
                    for (std::size_t from = 0; from < l.size(); from += 5) {
                        const std::string field = l.substr(from, 5);
                        if (field.find_first_not_of(" \r") != std::string::npos)
                            out.push_back(std::stoi(field));
                    }
                }
            };
            take(n, r.nodes);
            take(n - 1, r.families);
            regions.push_back(r);
        }
    }
    return regions;
}

} // namespace regsplit_test
