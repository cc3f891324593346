// Small helpers of the tracemap tests: fixtures, runs in memory, text joins.
#pragma once

#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"

#include "base/textfile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace orvelt::tracemap::testing {

inline std::string FixturePath(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/engines/tracemap/tests/" + name;
}

inline std::string ReadBytes(const std::string& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

inline std::vector<std::string> Lines(const std::string& text) {
    return SplitLines(text);
}

// Runs the engine in memory on the lines of a text.
inline RunOutput RunText(const std::string& text, RunDetails* details = nullptr) {
    MemoryScratch scratch;
    return RunTracemap(SplitLines(text), scratch, details);
}

inline std::string Crlf(const std::vector<std::string>& lines) {
    return JoinLinesCrLf(lines);
}

// The distance from p to the segment from a to b (points of any type with x and y).
template <typename P> double DistanceToSegment(const P& p, const P& a, const P& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The area of a polygon (points of any type with x and y) by the shoelace formula, whatever its
// orientation.
template <typename P> double ShoelaceArea(const std::vector<P>& ring) {
    double twice = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const P& a = ring[k];
        const P& b = ring[(k + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

} // namespace orvelt::tracemap::testing
