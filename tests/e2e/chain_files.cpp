/*
 * Parses the text files the block chain leaves into plain vectors so a test can compare them. Each
 * reader loads the whole file as lines through Lines, then walks them with an index, or with a
 * flag for being inside a table, and returns nullopt with a message in error naming the path and
 * the fault. CountListingRegions alone reports a read failure as zero. ReadConvexBlocks flattens
 * what ReadConvexBlockFaces returns, and NewellNormal works on one face ring of it. Numbers and
 * Column turn text into values through ParseNumber.
 */
#include "tests/e2e/chain_files.h"

#include "base/numbers.h"
#include "base/textfile.h"

#include <sstream>

namespace orvelt::e2e {

namespace {

// On a read failure the status message goes into error and the result is nullopt.
std::optional<std::vector<std::string>> Lines(const std::string& path, std::string& error) {
    std::vector<std::string> lines;
    if (Status s = ReadTextLines(path, lines); !s) {
        error = s.Message();
        return std::nullopt;
    }
    return lines;
}

// Takes up to width characters from offset from, fewer if the line ends sooner. A line shorter
// than from gives nullopt before substr is reached. For example, "    1   12.5000" with from 5 and
// width 10 gives "   12.5000".
std::optional<double> Column(const std::string& line, std::size_t from, std::size_t width) {
    if (line.size() < from)
        return std::nullopt;
    return ParseNumber(std::string_view(line).substr(from, width));
}

// Splits on whitespace and skips tokens ParseNumber rejects without reporting them, so callers
// judge a line by the size of the result.
std::vector<double> Numbers(const std::string& line) {
    std::vector<double> values;
    std::istringstream in(line);
    for (std::string item; in >> item;)
        if (auto v = ParseNumber(item))
            values.push_back(*v);
    return values;
}

} // namespace

std::optional<std::vector<XY>> ReadPointsFile(const std::string& path, std::string& error) {
    auto lines = Lines(path, error);
    if (!lines)
        return std::nullopt;
    // The fourth line holds the point count, and the points follow from the fifth line.
    if (lines->size() < 4) {
        error = path + ": too short";
        return std::nullopt;
    }
    const auto count = ParseNumber((*lines)[3]);
    // The count must fit in the lines present: a count of 7 needs at least 11 lines. Any lines
    // after the counted records are ignored.
    if (!count || *count < 0 || lines->size() < 4 + static_cast<std::size_t>(*count)) {
        error = path + ": bad point count";
        return std::nullopt;
    }
    std::vector<XY> points;
    for (std::size_t k = 0; k < static_cast<std::size_t>(*count); ++k) {
        const std::string& line = (*lines)[4 + k];
        // Each record is an I5 index in columns 0-4, followed by x and y as 10-character fields at
        // columns 5 and 15.
        const auto n = Column(line, 0, 5), x = Column(line, 5, 10), y = Column(line, 15, 10);
        // Records must be numbered 1, 2, … in order, so point k+1 sits at index k of the result.
        if (!n || !x || !y || *n != static_cast<double>(k + 1)) {
            error = path + ": bad point record \"" + line + "\"";
            return std::nullopt;
        }
        points.push_back({*x, *y});
    }
    return points;
}

std::optional<std::vector<std::vector<int>>> ReadRegionsFile(const std::string& path, std::string& error) {
    auto lines = Lines(path, error);
    if (!lines)
        return std::nullopt;
    std::vector<std::vector<int>> regions;
    std::size_t i = 0;
    while (i < lines->size()) {
        // Wherever this header appears, including a trailing copy, it and the two lines after it
        // are skipped.
        if ((*lines)[i].find("Dati delle regioni massime") != std::string::npos) {
            i += 3;
            continue;
        }
        const auto header = Numbers((*lines)[i++]);
        // The header must hold five numbers, and the second is the length of the node list that
        // follows.
        if (header.size() != 5 || header[1] < 1) {
            error = path + ": bad region record at line " + std::to_string(i);
            return std::nullopt;
        }
        const auto n = static_cast<std::size_t>(header[1]);
        std::vector<int> nodes;
        // The node list may wrap over several lines. If a line overshoots n, the size check below
        // rejects the region.
        while (nodes.size() < n && i < lines->size())
            for (double v : Numbers((*lines)[i++]))
                nodes.push_back(static_cast<int>(v));
        if (nodes.size() != n) {
            error = path + ": region node list cut";
            return std::nullopt;
        }
        // After the nodes come n-1 family numbers, 16 per line, skipped by counting lines. For n=9
        // that is (8+15)/16 = 1 line; n=17 gives 1 line; n=18 gives 2.
        i += (n - 1 + 15) / 16; // the side families
        regions.push_back(nodes);
    }
    return regions;
}

std::optional<std::vector<std::vector<XY>>> ReadRegionReport(const std::string& path, std::string& error) {
    auto lines = Lines(path, error);
    if (!lines)
        return std::nullopt;
    std::vector<std::vector<XY>> regions;
    bool table = false;
    for (const auto& line : *lines) {
        // Headings must number 1, 2, … in order, and each heading opens a new vertex list.
        if (line.rfind("VERTICI DELLA REGIONE ", 0) == 0) {
            if (line != "VERTICI DELLA REGIONE " + std::to_string(regions.size() + 1)) {
                error = path + ": region numbered out of order: " + line;
                return std::nullopt;
            }
            regions.emplace_back();
        } else if (line == "#STARTTABLE") {
            // A table counts only once a heading has been seen; rows of a table before any heading
            // are ignored.
            table = !regions.empty();
        } else if (line == "#ENDTABLE") {
            table = false;
        } else if (table && line.rfind("n.\t", 0) != 0) {
            const auto t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
            const auto x = ParseNumber(line.substr(t1 + 1, t2 - t1 - 1)),
                       y = ParseNumber(line.substr(t2 + 1));
            if (t1 == std::string::npos || t2 == std::string::npos || !x || !y) {
                error = path + ": bad row \"" + line + "\"";
                return std::nullopt;
            }
            regions.back().push_back({*x, *y});
        }
    }
    // The check runs after parsing, so a file cut short fails even when its tables parsed.
    if (lines->empty() || lines->back() != "#ENDDOCUMENT") {
        error = path + ": no #ENDDOCUMENT";
        return std::nullopt;
    }
    return regions;
}

// Returns 0 on a read failure, which cannot be told apart from a listing with no region records.
std::size_t CountListingRegions(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
        return 0;
    std::size_t count = 0;
    for (const auto& line : lines)
        if (line.find("MAX REG. N.=") != std::string::npos)
            ++count;
    return count;
}

std::optional<std::vector<std::vector<std::vector<XYZ>>>> ReadConvexBlockFaces(const std::string& path,
                                                                               std::string& error) {
    auto lines = Lines(path, error);
    if (!lines)
        return std::nullopt;
    std::vector<std::vector<std::vector<XYZ>>> blocks;
    std::size_t i = 0;
    // By the time fail is called, i has already moved past the line at fault, so it is that line's
    // 1-based number.
    auto fail = [&](const std::string& what) {
        error = path + ": " + what + " at line " + std::to_string(i);
        return std::nullopt;
    };
    // The file is a series of groups, each an expected-count line, then blocks, then an end
    // record.
    while (i < lines->size()) {
        const auto expected = Numbers((*lines)[i++]);
        if (expected.size() != 1)
            return fail("no expected count");
        int written = 0;
        for (;;) {
            if (i >= lines->size())
                return fail("group without end record");
            const auto record = Numbers((*lines)[i++]);
            // The end record's second number must equal the blocks read in this group, and its
            // third must equal the group's expected count.
            if (record.size() == 3 && record[0] == -1000000) {
                if (record[1] != written || record[2] != expected[0])
                    return fail("end record disagrees");
                break;
            }
            // A block opens with its face count of at least 4. Each face has a vertex count of at
            // least 3, then one "x y z" line per vertex.
            if (record.size() != 1 || record[0] < 4)
                return fail("bad face count");
            std::vector<std::vector<XYZ>> faces;
            for (int f = 0; f < static_cast<int>(record[0]); ++f) {
                if (i >= lines->size())
                    return fail("face cut");
                const auto v = Numbers((*lines)[i++]);
                if (v.size() != 1 || v[0] < 3)
                    return fail("bad vertex count");
                faces.emplace_back();
                for (int k = 0; k < static_cast<int>(v[0]); ++k) {
                    // Past the end of the file an empty vector stands in, so the record fails as
                    // "bad vertex".
                    const auto p = i < lines->size() ? Numbers((*lines)[i++]) : std::vector<double>{};
                    if (p.size() != 3)
                        return fail("bad vertex");
                    faces.back().push_back({p[0], p[1], p[2]});
                }
            }
            blocks.push_back(std::move(faces));
            ++written;
        }
    }
    return blocks;
}

std::optional<std::vector<std::vector<XYZ>>> ReadConvexBlocks(const std::string& path, std::string& error) {
    const auto faces = ReadConvexBlockFaces(path, error);
    if (!faces)
        return std::nullopt;
    std::vector<std::vector<XYZ>> blocks;
    // A vertex shared by several faces appears once for each face that has it.
    for (const auto& block : *faces) {
        blocks.emplace_back();
        for (const auto& face : block)
            blocks.back().insert(blocks.back().end(), face.begin(), face.end());
    }
    return blocks;
}

std::optional<std::vector<ReportedBlock>> ReadStabilityReport(const std::string& path, std::string& error) {
    auto lines = Lines(path, error);
    if (!lines)
        return std::nullopt;
    std::vector<ReportedBlock> blocks;
    int factors = 0;
    bool table = false;
    // The label includes the tab, so the value starts right after it.
    const std::string label = "Fattore di sicurezza [-]\t";
    for (const auto& line : *lines) {
        // A "BLOCCO " line with no number after it falls through to the later cases.
        if (line.rfind("BLOCCO ", 0) == 0 && ParseNumber(line.substr(7))) {
            blocks.emplace_back();
            blocks.back().number = static_cast<int>(*ParseNumber(line.substr(7)));
        } else if (line.rfind("Volume [m", 0) == 0 && line.find('\t') != std::string::npos && !blocks.empty()) {
            blocks.back().volume = ParseNumber(line.substr(line.find('\t') + 1));
        } else if (line.rfind(label, 0) == 0 && !blocks.empty()) {
            // An unparsable value leaves factor as nullopt but still counts toward factors.
            blocks.back().factor = ParseNumber(line.substr(label.size()));
            ++factors;
        } else if (line == "#STARTTABLE") {
            table = true;
        } else if (line == "#ENDTABLE") {
            table = false;
        } else if (table && !blocks.empty()) {
            std::vector<double> cells;
            std::size_t start = 0;
            // Splits on tabs and keeps the cells that parse. "3\t1.0\t2.0\t0.5" gives four cells
            // and the vertex (1.0, 2.0, 0.5); rows with any other cell count are dropped silently.
            for (;;) {
                const auto tab = line.find('\t', start);
                if (auto v = ParseNumber(line.substr(start, tab - start)))
                    cells.push_back(*v);
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            if (cells.size() == 4)
                blocks.back().vertices.push_back({cells[1], cells[2], cells[3]});
        }
    }
    // Compares totals only: the number of factor lines must equal the number of blocks.
    if (factors != static_cast<int>(blocks.size())) {
        error = path + ": " + std::to_string(blocks.size()) + " blocks but " + std::to_string(factors) +
                " factors";
        return std::nullopt;
    }
    if (lines->empty() || lines->back() != "#ENDDOCUMENT") {
        error = path + ": no #ENDDOCUMENT";
        return std::nullopt;
    }
    return blocks;
}

// Sums over each edge a→b of the ring, wrapping back to the first vertex. For the unit square
// (0,0,0),(1,0,0),(1,1,0),(0,1,0) only edge (1,1)→(0,1) adds to z: (1-0)(1+1) = 2, giving (0,0,2).
// An empty ring gives zero.
XYZ NewellNormal(const std::vector<XYZ>& face) {
    XYZ n{0, 0, 0};
    for (std::size_t i = 0; i < face.size(); ++i) {
        const XYZ& a = face[i];
        const XYZ& b = face[(i + 1) % face.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

} // namespace orvelt::e2e
