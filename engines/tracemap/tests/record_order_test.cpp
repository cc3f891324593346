// Five records of a survey, three of which cross in a triangle about 2 mm wide: two of its corners
// lie within the merge distance of each other, the third 2.3 mm from one of them. Listed in any
// of their 120 orders they give the same points and regions, equal to those of the arrangement of
// the five segments computed here on its own: every crossing a corner, the faces traced around
// the corners, the faces on the wrong side of a trace taken away from the outside in.
#include "engines/tracemap/tests/test_support.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

namespace orvelt::tracemap {
namespace {

using testing::FixturePath;
using testing::ReadBytes;

struct Segment {
    Point a, b;
    int family = 0;
};

// Which side of the segment's line the point p lies on, as a map-code digit names it: 0 above
// (or on the +x side of a vertical line), 1 below.
int DigitOfSide(const Segment& s, Point p) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double cross = dx * (p.y - s.a.y) - dy * (p.x - s.a.x); // > 0: left of a -> b
    if (dx == 0)
        return (p.x > s.a.x) ? 0 : 1;
    // Left of a line running toward +x is above it.
    return ((cross > 0) == (dx > 0)) ? 0 : 1;
}

// The regions of the arrangement of the segments for a map code (digit per family): their areas,
// largest first. Every crossing is a corner of its own; a segment's pieces run between its
// consecutive crossings. The faces are traced with each on the left of its half-edges; the outer
// face is taken away first, then, face after face, every face across a trace from a face taken
// away that lies on the trace's selected side (a digit 3 takes nothing away). What is left,
// joined across the pieces between its faces, are the regions.
std::vector<double> ArrangementRegions(std::vector<Segment> segments, const std::vector<int>& code) {
    // A digit 2 leaves its family out.
    segments.erase(
        std::remove_if(segments.begin(), segments.end(),
                       [&](const Segment& s) { return code[static_cast<std::size_t>(s.family - 1)] == 2; }),
        segments.end());
    std::vector<Point> corners;
    std::vector<std::vector<std::pair<double, int>>> along(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i)
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            const Segment& p = segments[i];
            const Segment& q = segments[j];
            const double rx = p.b.x - p.a.x, ry = p.b.y - p.a.y, sx = q.b.x - q.a.x, sy = q.b.y - q.a.y;
            const double den = rx * sy - ry * sx;
            if (den == 0)
                continue;
            const double u = ((q.a.x - p.a.x) * sy - (q.a.y - p.a.y) * sx) / den;
            const double v = ((q.a.x - p.a.x) * ry - (q.a.y - p.a.y) * rx) / den;
            if (u < 0 || u > 1 || v < 0 || v > 1)
                continue;
            along[i].push_back({u, static_cast<int>(corners.size())});
            along[j].push_back({v, static_cast<int>(corners.size())});
            corners.push_back({p.a.x + u * rx, p.a.y + u * ry});
        }
    // Half-edges: 2k and 2k + 1 run both ways along piece k.
    struct Half {
        int from, to, segment;
    };
    std::vector<Half> halves;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        std::sort(along[s].begin(), along[s].end());
        for (std::size_t l = 1; l < along[s].size(); ++l) {
            halves.push_back({along[s][l - 1].second, along[s][l].second, static_cast<int>(s)});
            halves.push_back({along[s][l].second, along[s][l - 1].second, static_cast<int>(s)});
        }
    }
    const auto angle = [&](const Half& h) {
        const Point& a = corners[static_cast<std::size_t>(h.from)];
        const Point& b = corners[static_cast<std::size_t>(h.to)];
        return std::atan2(b.y - a.y, b.x - a.x);
    };
    // Leaving each corner, counter-clockwise.
    std::vector<std::vector<int>> leaving(corners.size());
    for (std::size_t h = 0; h < halves.size(); ++h)
        leaving[static_cast<std::size_t>(halves[h].from)].push_back(static_cast<int>(h));
    for (auto& out : leaving)
        std::sort(out.begin(), out.end(), [&](int a, int b) {
            return angle(halves[static_cast<std::size_t>(a)]) < angle(halves[static_cast<std::size_t>(b)]);
        });
    // The face on the left goes on, at the end of h, along the half-edge just clockwise of h's twin.
    const auto next = [&](int h) {
        const int twin = h ^ 1;
        const auto& out = leaving[static_cast<std::size_t>(halves[static_cast<std::size_t>(h)].to)];
        const auto at = static_cast<std::size_t>(std::find(out.begin(), out.end(), twin) - out.begin());
        return out[(at + out.size() - 1) % out.size()];
    };
    std::vector<int> face(halves.size(), -1);
    std::vector<double> area;
    for (std::size_t h0 = 0; h0 < halves.size(); ++h0) {
        if (face[h0] >= 0)
            continue;
        double twice = 0;
        for (int h = static_cast<int>(h0); face[static_cast<std::size_t>(h)] < 0; h = next(h)) {
            face[static_cast<std::size_t>(h)] = static_cast<int>(area.size());
            const Point& a = corners[static_cast<std::size_t>(halves[static_cast<std::size_t>(h)].from)];
            const Point& b = corners[static_cast<std::size_t>(halves[static_cast<std::size_t>(h)].to)];
            twice += a.x * b.y - b.x * a.y;
        }
        area.push_back(twice / 2);
    }
    // Taken away: the outer faces (clockwise), then across the traces.
    std::vector<bool> away(area.size(), false);
    for (std::size_t f = 0; f < area.size(); ++f)
        away[f] = area[f] < 0;
    for (bool more = true; more;) {
        more = false;
        for (std::size_t h = 0; h < halves.size(); ++h) {
            const auto from = static_cast<std::size_t>(face[h]);
            const auto to = static_cast<std::size_t>(face[h ^ 1]);
            if (!away[from] || away[to])
                continue;
            const Segment& s = segments[static_cast<std::size_t>(halves[h].segment)];
            const int digit = code[static_cast<std::size_t>(s.family - 1)];
            if (digit == 3)
                continue;
            // A point just left of the middle of h lies in the face taken away.
            const Point& a = corners[static_cast<std::size_t>(halves[h].from)];
            const Point& b = corners[static_cast<std::size_t>(halves[h].to)];
            const double l = std::hypot(b.x - a.x, b.y - a.y);
            const Point left{(a.x + b.x) / 2 - (b.y - a.y) / l * 1E-7,
                             (a.y + b.y) / 2 + (b.x - a.x) / l * 1E-7};
            if (DigitOfSide(s, left) == digit) {
                away[to] = true;
                more = true;
            }
        }
    }
    // What is left, joined across the pieces between its faces.
    std::vector<int> parent(area.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](int x) {
        while (parent[static_cast<std::size_t>(x)] != x)
            x = parent[static_cast<std::size_t>(x)];
        return x;
    };
    for (std::size_t h = 0; h < halves.size(); ++h)
        if (!away[static_cast<std::size_t>(face[h])] && !away[static_cast<std::size_t>(face[h ^ 1])])
            parent[static_cast<std::size_t>(root(face[h]))] = root(face[h ^ 1]);
    std::map<int, double> regions;
    for (std::size_t f = 0; f < area.size(); ++f)
        if (!away[f])
            regions[root(static_cast<int>(f))] += area[f];
    std::vector<double> result;
    for (const auto& [r, a] : regions)
        result.push_back(a);
    std::sort(result.rbegin(), result.rend());
    return result;
}

TEST(RecordOrder, EveryOrderGivesTheRegionsOfTheArrangement) {
    const std::vector<std::string> lines = testing::Lines(ReadBytes(FixturePath("record_order_a.tri")));
    ASSERT_GE(lines.size(), 15u);
    const int nfam = std::stoi(lines[2]);
    ASSERT_EQ(std::stoi(lines[3]), 5);
    std::vector<Segment> segments;
    for (std::size_t r = 4; r < 9; ++r) {
        std::vector<double> v;
        std::string_view rest = lines[r];
        while (!(rest = TrimLeftBlanks(rest)).empty()) {
            const std::size_t length = NumberPrefixLength(rest);
            ASSERT_GT(length, 0u) << lines[r];
            v.push_back(*ParseNumber(rest.substr(0, length)));
            rest.remove_prefix(length);
        }
        ASSERT_EQ(v.size(), 5u);
        segments.push_back({{v[0], v[1]}, {v[2], v[3]}, static_cast<int>(v[4])});
    }

    RunDetails details;
    const RunOutput first = testing::RunText(ReadBytes(FixturePath("record_order_a.tri")), &details);
    // The map code the run takes its sides from (the face and the families turn the code line).
    std::vector<int> mapcod;
    for (const std::string& line : first.listing)
        if (line.rfind(" * MAPCOD  ", 0) == 0)
            for (char c : line.substr(11))
                mapcod.push_back(c - '0');
    ASSERT_EQ(static_cast<int>(mapcod.size()), nfam);

    // The arrangement: two cells of 34.883 and 94.551 m² and the triangle, one region.
    const std::vector<double> exact = ArrangementRegions(segments, mapcod);
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_NEAR(exact[0], 129.434, 0.0005);
    ASSERT_EQ(details.regionsPerCode.size(), 1u);
    ASSERT_EQ(details.regionsPerCode[0].size(), 1u);
    // The triangle, under 1E-6 m², is a point inside the region.
    EXPECT_NEAR(details.regionsPerCode[0][0].measure.area, exact[0], 1E-5);

    // The other fixture is one of the orders; every order gives the same files, byte for byte.
    const RunOutput b = testing::RunText(ReadBytes(FixturePath("record_order_b.tri")));
    EXPECT_EQ(b.points, first.points);
    EXPECT_EQ(b.regions, first.regions);
    std::array<std::size_t, 5> order{0, 1, 2, 3, 4};
    int orders = 0;
    do {
        std::vector<std::string> shuffled = lines;
        for (std::size_t k = 0; k < 5; ++k)
            shuffled[4 + k] = lines[4 + order[k]];
        const RunOutput out = testing::RunText(testing::Crlf(shuffled));
        EXPECT_EQ(out.points, first.points) << "order " << orders;
        EXPECT_EQ(out.regions, first.regions) << "order " << orders;
        EXPECT_EQ(out.listing.back(), first.listing.back()) << "order " << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);
}

} // namespace
} // namespace orvelt::tracemap
