/*
 * Keeps a run's two copies, the traces and the node graph, either in members (`MemoryScratch`) or
 * in two text files (`FileScratch`). Each file starts with a count line, and the loaders check the
 * whole content against it. Any mismatch, bad number or out-of-range value makes a load return
 * nullopt rather than a partial copy. A load before any save returns nullopt from memory, since
 * both members start empty.
 */
#include "engines/tracemap/scratch.h"

#include "base/numbers.h"
#include "base/textfile.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

namespace orvelt::tracemap {

bool MemoryScratch::SaveTraces(const std::vector<Trace>& traces) {
    traces_ = traces;
    return true;
}
std::optional<std::vector<Trace>> MemoryScratch::LoadTraces() {
    return traces_;
}
bool MemoryScratch::SaveGraph(const NodeGraph& graph) {
    graph_ = graph;
    return true;
}
std::optional<NodeGraph> MemoryScratch::LoadGraph() {
    return graph_;
}

namespace {

// The blank-separated numbers of a line; nullopt when one is not a number.
std::optional<std::vector<double>> Numbers(std::string_view line) {
    std::vector<double> values;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size())
            break;
        std::size_t end = line.find(' ', i);
        if (end == std::string_view::npos)
            end = line.size();
        auto v = ParseNumber(line.substr(i, end - i));
        if (!v)
            return std::nullopt;
        values.push_back(*v);
        i = end;
    }
    return values;
}

} // namespace

FileScratch::FileScratch(std::string tracePath, std::string graphPath)
    : tracePath_(std::move(tracePath)), graphPath_(std::move(graphPath)) {}

// Runs for the one owner only, since copying is deleted.
FileScratch::~FileScratch() {
    RemoveFileIfPresent(tracePath_);
    RemoveFileIfPresent(graphPath_);
}

FileScratch FileScratch::InTemporaryFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    // Without a temporary folder the files go to the working folder.
    if (ec)
        folder = ".";
    std::random_device device;
    // Two 32-bit draws make the 64-bit seed; the shift by 2 keeps the value below 2^62, so the
    // cast to long long stays non-negative.
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
    const std::string stem = "tracemap-" + FormatInteger(static_cast<long long>(random() >> 2));
    return FileScratch((folder / (stem + "-traces.tmp")).generic_string(),
                       (folder / (stem + "-graph.tmp")).generic_string());
}

bool FileScratch::SaveTraces(const std::vector<Trace>& traces) {
    std::vector<std::string> lines;
    lines.reserve(traces.size() + 1);
    // The leading count lets `LoadTraces` detect a cut-off file.
    lines.push_back(FormatInteger(static_cast<long long>(traces.size())));
    for (const Trace& t : traces)
        lines.push_back(FormatShortest(t.x1) + " " + FormatShortest(t.y1) + " " + FormatShortest(t.x2) + " " +
                        FormatShortest(t.y2) + " " + FormatInteger(t.iplan));
    return WriteTextLines(tracePath_, lines).ok();
}

std::optional<std::vector<Trace>> FileScratch::LoadTraces() {
    std::vector<std::string> lines;
    if (!ReadTextLines(tracePath_, lines).ok() || lines.empty())
        return std::nullopt;
    auto count = ParseInteger(lines[0]);
    // The count must match the trace lines exactly: "3" needs four lines in all.
    if (!count || *count < 0 || static_cast<std::size_t>(*count) + 1 != lines.size())
        return std::nullopt;
    std::vector<Trace> traces;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        auto v = Numbers(lines[k]);
        // The family is a whole number of int range as the run wrote it: anything else is a damaged copy.
        if (!v || v->size() != 5 || !((*v)[4] >= std::numeric_limits<int>::min() &&
                                      (*v)[4] <= std::numeric_limits<int>::max()) ||
            (*v)[4] != std::floor((*v)[4]))
            return std::nullopt;
        traces.push_back({(*v)[0], (*v)[1], (*v)[2], (*v)[3], static_cast<int>((*v)[4])});
    }
    return traces;
}

bool FileScratch::SaveGraph(const NodeGraph& graph) {
    std::vector<std::string> lines;
    lines.reserve(graph.rows.size() + 1);
    lines.push_back(FormatInteger(static_cast<long long>(graph.rows.size())));
    for (const auto& row : graph.rows) {
        std::string line = FormatInteger(static_cast<long long>(row.size()));
        for (const Pair& p : row)
            line += " " + FormatInteger(p.neighbour) + " " + FormatInteger(p.state);
        lines.push_back(std::move(line));
    }
    return WriteTextLines(graphPath_, lines).ok();
}

std::optional<NodeGraph> FileScratch::LoadGraph() {
    std::string bytes;
    if (!ReadFileBytes(graphPath_, bytes).ok())
        return std::nullopt;
    // Whole numbers separated by blanks and line ends, read without the locale.
    const char* at = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    // `from_chars` reads an int without the locale and without a leading '+'; an overflowing or
    // non-numeric token stops the load.
    auto next = [&]() -> std::optional<int> {
        while (at < end && (*at == ' ' || *at == '\r' || *at == '\n'))
            ++at;
        int value = 0;
        auto [stop, error] = std::from_chars(at, end, value);
        if (error != std::errc() || stop == at)
            return std::nullopt;
        at = stop;
        return value;
    };
    auto count = next();
    // The row count is bounded before `resize`, so a damaged count cannot request a huge
    // allocation.
    if (!count || *count < 0 || *count > Limits::kPoints)
        return std::nullopt;
    NodeGraph graph;
    graph.rows.resize(static_cast<std::size_t>(*count));
    for (auto& row : graph.rows) {
        auto pairs = next();
        // A row holds at most two pairs per trace through its point.
        if (!pairs || *pairs < 0 || *pairs > 2 * Limits::kTracesAtPoint)
            return std::nullopt;
        row.reserve(static_cast<std::size_t>(*pairs));
        for (int p = 0; p < *pairs; ++p) {
            auto neighbour = next();
            auto state = next();
            // Neighbour 0 is accepted, so empty pairs survive the round trip; the state is taken
            // as written.
            if (!neighbour || !state || *neighbour < 0 || *neighbour > *count)
                return std::nullopt;
            row.push_back({*neighbour, *state});
        }
    }
    while (at < end && (*at == ' ' || *at == '\r' || *at == '\n'))
        ++at;
    // Anything after the last row other than blanks and line ends marks a damaged copy.
    if (at != end)
        return std::nullopt;
    return graph;
}

} // namespace orvelt::tracemap
