// Random trace maps against computations written here, independently of the engine: the
// intersection points, Euler's formula for the number of bounded blocks, the areas of the blocks,
// and every maximum region being a union of blocks lying on the selected side of its traces.
#include "engines/tracemap/blocks.h"
#include "engines/tracemap/graph.h"
#include "engines/tracemap/tests/test_support.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <tuple>

namespace orvelt::tracemap {
namespace {

std::vector<Trace> RandomTraces(std::mt19937& random, int count, int nfam) {
    std::uniform_real_distribution<double> centre(0, 100), length(15, 70), angle(0, 3.14159265358979);
    std::vector<Trace> traces;
    for (int k = 0; k < count; ++k) {
        const double cx = centre(random), cy = centre(random), l = length(random) / 2, a = angle(random);
        traces.push_back({cx - l * std::cos(a), cy - l * std::sin(a), cx + l * std::cos(a),
                          cy + l * std::sin(a),
                          1 + static_cast<int>(random() % static_cast<unsigned>(nfam))});
    }
    return traces;
}

int Find(std::vector<int>& parent, int x) {
    while (parent[static_cast<std::size_t>(x)] != x)
        x = parent[static_cast<std::size_t>(x)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    return x;
}

// Random traces, some of them sent through a crossing of two others, missing it by up to 1.5 mm:
// three traces about one spot cross in a triangle a millimetre or two wide, whose corners the
// merge distance links in a chain or not at all.
std::vector<Trace> NearlyConcurrentTraces(std::mt19937& random, int count, int nfam, int through) {
    auto traces = RandomTraces(random, count, nfam);
    std::uniform_real_distribution<double> unit(0, 1), angle(0, 3.14159265358979), length(15, 70);
    for (int k = 0; k < through; ++k) {
        const auto& a = traces[random() % traces.size()];
        const auto& b = traces[random() % traces.size()];
        const double rx = a.x2 - a.x1, ry = a.y2 - a.y1, sx = b.x2 - b.x1, sy = b.y2 - b.y1;
        const double den = rx * sy - ry * sx;
        if (std::fabs(den) < 1E-3)
            continue;
        const double u = ((b.x1 - a.x1) * sy - (b.y1 - a.y1) * sx) / den;
        const double v = ((b.x1 - a.x1) * ry - (b.y1 - a.y1) * rx) / den;
        if (u < 0.05 || u > 0.95 || v < 0.05 || v > 0.95)
            continue;
        const double miss = 0.0015 * unit(random), towards = 2 * angle(random);
        const Point x{a.x1 + u * rx + miss * std::cos(towards), a.y1 + u * ry + miss * std::sin(towards)};
        const double turn = angle(random), l = length(random), before = l * (0.2 + 0.6 * unit(random));
        Trace& c = traces[random() % traces.size()];
        c = {x.x - before * std::cos(turn), x.y - before * std::sin(turn),
             x.x + (l - before) * std::cos(turn), x.y + (l - before) * std::sin(turn), c.iplan};
    }
    return traces;
}

// Crossings by the parametric form. A trace end within 0.001 of the other trace (beyond its ends
// by no more) meets it at that end: where the lines cross when that lies as near the end, else at
// the end itself. Crossings closer than 0.001 are one point, and so are chains of such crossings,
// whatever order the traces come in: every pair of crossings is compared. `points` holds, per
// point, the crossings it stands for.
struct Independent {
    std::vector<std::vector<Point>> points;
    std::vector<std::vector<std::pair<double, int>>> along; // per trace: (parameter, point)
};

Independent Crossings(const std::vector<Trace>& t) {
    Independent r;
    r.along.resize(t.size());
    std::vector<Point> crossings;
    for (std::size_t i = 0; i < t.size(); ++i)
        for (std::size_t j = i + 1; j < t.size(); ++j) {
            const double px = t[i].x1, py = t[i].y1, rx = t[i].x2 - px, ry = t[i].y2 - py;
            const double qx = t[j].x1, qy = t[j].y1, sx = t[j].x2 - qx, sy = t[j].y2 - qy;
            const double den = rx * sy - ry * sx;
            if (std::fabs(den) < 1E-9)
                continue;
            double u = ((qx - px) * sy - (qy - py) * sx) / den;
            double v = ((qx - px) * ry - (qy - py) * rx) / den;
            Point p{px + u * rx, py + u * ry};
            if (u < 0 || u > 1 || v < 0 || v > 1) {
                // (ex, ey) with parameter `own` on its trace, against the trace from (ox, oy)
                // along (dx, dy): whether it meets that trace, and its parameter there.
                const auto meets = [](double ex, double ey, double ox, double oy, double dx, double dy,
                                      double& at) {
                    const double length = std::hypot(dx, dy);
                    const double off = ((ex - ox) * dy - (ey - oy) * dx) / length;
                    at = ((ex - ox) * dx + (ey - oy) * dy) / (length * length);
                    return std::fabs(off) <= 0.001 && at * length >= -0.001 && at * length <= length + 0.001;
                };
                double at = 0;
                std::optional<Point> end;
                for (double own : {0.0, 1.0})
                    if (!end && meets(px + own * rx, py + own * ry, qx, qy, sx, sy, at)) {
                        end = Point{px + own * rx, py + own * ry};
                        if (std::hypot(p.x - end->x, p.y - end->y) > 0.001)
                            u = own, v = at;
                    }
                for (double own : {0.0, 1.0})
                    if (!end && meets(qx + own * sx, qy + own * sy, px, py, rx, ry, at)) {
                        end = Point{qx + own * sx, qy + own * sy};
                        if (std::hypot(p.x - end->x, p.y - end->y) > 0.001)
                            u = at, v = own;
                    }
                if (!end)
                    continue;
                if (std::hypot(p.x - end->x, p.y - end->y) > 0.001)
                    p = *end;
            }
            const int k = static_cast<int>(crossings.size());
            crossings.push_back(p);
            r.along[i].push_back({u, k});
            r.along[j].push_back({v, k});
        }
    std::vector<int> parent(crossings.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t a = 0; a < crossings.size(); ++a)
        for (std::size_t b = a + 1; b < crossings.size(); ++b)
            if (std::hypot(crossings[a].x - crossings[b].x, crossings[a].y - crossings[b].y) < 0.001)
                parent[static_cast<std::size_t>(Find(parent, static_cast<int>(a)))] =
                    Find(parent, static_cast<int>(b));
    std::map<int, int> point; // root -> point
    std::vector<int> of(crossings.size());
    for (std::size_t c = 0; c < crossings.size(); ++c) {
        const auto [it, added] =
            point.insert({Find(parent, static_cast<int>(c)), static_cast<int>(r.points.size())});
        if (added)
            r.points.emplace_back();
        of[c] = it->second;
        r.points[static_cast<std::size_t>(it->second)].push_back(crossings[c]);
    }
    for (auto& along : r.along)
        for (auto& [at, k] : along)
            k = of[static_cast<std::size_t>(k)];
    return r;
}

// E - V + C of the graph of consecutive crossings along the traces.
int BoundedFaces(const Independent& g) {
    std::map<std::pair<int, int>, bool> edges;
    for (auto along : g.along) {
        std::sort(along.begin(), along.end());
        for (std::size_t l = 1; l < along.size(); ++l) {
            const int a = along[l - 1].second, b = along[l].second;
            if (a != b)
                edges[{std::min(a, b), std::max(a, b)}] = true;
        }
    }
    std::vector<int> parent(g.points.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<bool> used(g.points.size(), false);
    for (const auto& [e, _] : edges) {
        used[static_cast<std::size_t>(e.first)] = used[static_cast<std::size_t>(e.second)] = true;
        parent[static_cast<std::size_t>(Find(parent, e.first))] = Find(parent, e.second);
    }
    int v = 0, c = 0;
    for (std::size_t k = 0; k < g.points.size(); ++k)
        if (used[k]) {
            ++v;
            if (Find(parent, static_cast<int>(k)) == static_cast<int>(k))
                ++c;
        }
    return static_cast<int>(edges.size()) - v + c;
}

std::vector<Point> Polygon(const std::vector<int>& ring, const std::vector<Point>& points) {
    std::vector<Point> poly;
    for (int n : ring)
        poly.push_back(points[static_cast<std::size_t>(n - 1)]);
    return poly;
}

double Area(const std::vector<Point>& poly) {
    double s = 0;
    for (std::size_t k = 0; k + 1 < poly.size(); ++k)
        s += poly[k].x * poly[k + 1].y - poly[k + 1].x * poly[k].y;
    return std::fabs(s) / 2;
}

bool Inside(const std::vector<Point>& poly, Point p) {
    bool in = false;
    for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
        const Point& a = poly[k];
        const Point& b = poly[k + 1];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// A point just inside a counter-clockwise ring: left of the middle of one of its sides.
std::optional<Point> InteriorPoint(const std::vector<Point>& poly) {
    for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
        const Point& a = poly[k];
        const Point& b = poly[k + 1];
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        if (l < 1E-6)
            continue;
        const Point p{(a.x + b.x) / 2 - (b.y - a.y) / l * 1E-5, (a.y + b.y) / 2 + (b.x - a.x) / l * 1E-5};
        if (Inside(poly, p))
            return p;
    }
    return std::nullopt;
}

TEST(RandomMaps, IntersectionPointsAndEulersFormula) {
    std::mt19937 random(7);
    int merged = 0, chains = 0;
    for (int map = 0; map < 60; ++map) {
        const auto traces =
            map < 40 ? RandomTraces(random, 10 + map * 2, 3) : NearlyConcurrentTraces(random, 40, 3, 30);
        const Independent expected = Crossings(traces);
        GraphBuild build = BuildTraceGraph(traces);
        ASSERT_EQ(build.outcome, GraphOutcome::Built);
        ASSERT_EQ(build.found.size(), expected.points.size()) << "map " << map;
        // One point a group, at its crossing of least x (then y).
        std::vector<Point> least;
        for (const auto& group : expected.points) {
            merged += group.size() > 1;
            for (const Point& p : group)
                for (const Point& q : group)
                    chains += std::hypot(p.x - q.x, p.y - q.y) >= 0.001; // a link through another
        }
        for (const auto& group : expected.points)
            least.push_back(*std::min_element(group.begin(), group.end(), [](const Point& a, const Point& b) {
                return std::tie(a.x, a.y) < std::tie(b.x, b.y);
            }));
        const auto byXy = [](const Point& a, const Point& b) {
            return std::tie(a.x, a.y) < std::tie(b.x, b.y);
        };
        std::sort(least.begin(), least.end(), byXy);
        std::vector<Point> found = build.found;
        std::sort(found.begin(), found.end(), byXy);
        for (std::size_t k = 0; k < least.size(); ++k) {
            EXPECT_NEAR(found[k].x, least[k].x, 1E-9) << "map " << map;
            EXPECT_NEAR(found[k].y, least[k].y, 1E-9) << "map " << map;
        }
        std::vector<Block> blocks;
        RunOutput out;
        ASSERT_EQ(TraceBlocks(build.mi, build.points, blocks, out), BlockOutcome::Done);
        int bounded = 0;
        double boundedArea = 0, outerArea = 0;
        for (const Block& b : blocks) {
            const double a2 = SignedArea2(b.ring, build.points);
            if (b.type == 1) {
                ++bounded;
                EXPECT_GT(a2, 0) << "bounded blocks run counter-clockwise";
                boundedArea += a2 / 2;
            } else {
                EXPECT_EQ(b.type, -1);
                EXPECT_LT(a2, 1E-9) << "outer rings run clockwise";
                outerArea -= a2 / 2;
            }
        }
        EXPECT_EQ(bounded, BoundedFaces(expected)) << "map " << map;
        // Every point of the plane lies in as many bounded blocks as outer rings around it.
        EXPECT_NEAR(boundedArea, outerArea, 1E-6 * (1 + outerArea)) << "map " << map;
    }
    // The maps hold points of several crossings, some of them chains.
    EXPECT_GT(merged, 20);
    EXPECT_GT(chains, 5);
}

TEST(RandomMaps, SamplePointsLieInAsManyBlocksAsOuterRings) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> where(-20, 120);
    for (int map = 0; map < 20; ++map) {
        const auto traces = RandomTraces(random, 30, 3);
        GraphBuild build = BuildTraceGraph(traces);
        std::vector<Block> blocks;
        RunOutput out;
        ASSERT_EQ(TraceBlocks(build.mi, build.points, blocks, out), BlockOutcome::Done);
        for (int s = 0; s < 300; ++s) {
            const Point p{where(random), where(random)};
            int inBounded = 0, inOuter = 0;
            for (const Block& b : blocks) {
                if (!Inside(Polygon(b.ring, build.points), p))
                    continue;
                if (b.type == 1)
                    ++inBounded;
                if (b.type == -1)
                    ++inOuter;
            }
            EXPECT_EQ(inBounded, inOuter) << "map " << map << " at " << p.x << "," << p.y;
        }
    }
}

// Which side of the trace line a point lies on, as the digit names it: 0 above (or +x of a
// vertical line), 1 below.
int SideOf(const Trace& t, Point p) {
    const double dx = t.x2 - t.x1, dy = t.y2 - t.y1;
    if (std::fabs(dx) <= 1E-4 && std::fabs(dy) > 1E-4)
        return p.x > t.x1 ? 0 : 1;
    const double yLine = t.y1 + (p.x - t.x1) * dy / dx;
    return p.y > yLine ? 0 : 1;
}

bool OnTrace(const Trace& t, Point p) {
    const double dx = t.x2 - t.x1, dy = t.y2 - t.y1, l = std::hypot(dx, dy);
    const double distance = std::fabs((p.x - t.x1) * dy - (p.y - t.y1) * dx) / l;
    const double along = ((p.x - t.x1) * dx + (p.y - t.y1) * dy) / (l * l);
    return distance < 1E-6 && along > -1E-9 && along < 1 + 1E-9;
}

TEST(RandomMaps, MaximumRegionsAreUnionsOfBlocksOnTheSelectedSides) {
    std::mt19937 random(23);
    int regionsChecked = 0;
    for (int map = 0; map < 25; ++map) {
        const int nfam = 3;
        const auto traces = RandomTraces(random, 25 + map, nfam);
        std::vector<std::string> lines{"1", "MAPPA CASUALE", std::to_string(nfam),
                                       std::to_string(traces.size())};
        for (const Trace& t : traces)
            lines.push_back(FormatShortest(t.x1) + " " + FormatShortest(t.y1) + " " + FormatShortest(t.x2) +
                            " " + FormatShortest(t.y2) + " " + std::to_string(t.iplan));
        lines.push_back("90 0");
        for (int f = 0; f < nfam; ++f)
            lines.push_back("45 0");
        std::vector<Code> codes;
        for (int c = 0; c < 6; ++c) {
            Code code;
            std::string text;
            for (int f = 0; f < nfam; ++f) {
                code.push_back(static_cast<int>(random() % 2));
                text += static_cast<char>('0' + code.back());
            }
            codes.push_back(code);
            lines.push_back(text);
        }
        lines.push_back("999");
        RunDetails details;
        const RunOutput out = testing::RunText(testing::Crlf(lines), &details);
        ASSERT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=", 0), 0u) << "map " << map;
        ASSERT_EQ(details.regionsPerCode.size(), codes.size());
        EXPECT_TRUE(out.console.empty()) << "map " << map << ": " << out.console.front();

        const auto& pts = details.points;
        std::vector<std::pair<std::vector<Point>, Point>> blocks; // bounded blocks with an inner point
        for (const Block& b : details.blocks) {
            if (b.type != 1 && b.type != 3)
                continue;
            auto poly = Polygon(b.ring, pts);
            auto inner = InteriorPoint(poly);
            ASSERT_TRUE(inner);
            blocks.push_back({poly, *inner});
        }
        for (std::size_t c = 0; c < codes.size(); ++c) {
            std::vector<std::vector<Point>> regionPolys;
            for (const MaxRegion& region : details.regionsPerCode[c]) {
                ++regionsChecked;
                const auto poly = Polygon(region.ring, pts);
                EXPECT_NEAR(Area(poly), region.measure.area, 1E-9 * (1 + region.measure.area));
                // A union of whole blocks.
                double covered = 0;
                for (const auto& [block, inner] : blocks)
                    if (Inside(poly, inner))
                        covered += Area(block);
                EXPECT_NEAR(covered, region.measure.area, 1E-6 * (1 + region.measure.area)) << "map " << map;
                // Each side: the region (on the right of the clockwise contour) on the selected side.
                for (std::size_t k = 0; k + 1 < region.ring.size(); ++k) {
                    const Point a = pts[static_cast<std::size_t>(region.ring[k] - 1)];
                    const Point b = pts[static_cast<std::size_t>(region.ring[k + 1] - 1)];
                    const double l = std::hypot(b.x - a.x, b.y - a.y);
                    const Point right{(a.x + b.x) / 2 + (b.y - a.y) / l * 1E-4,
                                      (a.y + b.y) / 2 - (b.x - a.x) / l * 1E-4};
                    const Trace* trace = nullptr;
                    for (const Trace& t : traces)
                        if (t.iplan == region.sides[k] && OnTrace(t, a) && OnTrace(t, b))
                            trace = &t;
                    ASSERT_NE(trace, nullptr);
                    EXPECT_EQ(SideOf(*trace, right), codes[c][static_cast<std::size_t>(trace->iplan - 1)])
                        << "map " << map << " code " << c << " side " << k;
                }
                // Regions of a code do not overlap.
                for (const auto& other : regionPolys)
                    for (const auto& [block, inner] : blocks)
                        EXPECT_FALSE(Inside(poly, inner) && Inside(other, inner));
                regionPolys.push_back(poly);
            }
        }
    }
    EXPECT_GT(regionsChecked, 20);
}

} // namespace
} // namespace orvelt::tracemap

namespace orvelt::tracemap {
namespace {

std::string TraceLine(const Trace& t) {
    return FormatShortest(t.x1) + " " + FormatShortest(t.y1) + " " + FormatShortest(t.x2) + " " +
           FormatShortest(t.y2) + " " + std::to_string(t.iplan);
}

// The input of a map on a vertical face, every family 45/0, with the codes given.
std::vector<std::string> VerticalFaceMap(const char* title, int nfam, const std::vector<Trace>& traces,
                                         const std::vector<std::string>& codes) {
    std::vector<std::string> lines{"1", title, std::to_string(nfam), std::to_string(traces.size())};
    for (const Trace& t : traces)
        lines.push_back(TraceLine(t));
    lines.push_back("90 0");
    for (int f = 0; f < nfam; ++f)
        lines.push_back("45 0");
    lines.insert(lines.end(), codes.begin(), codes.end());
    lines.push_back("999");
    return lines;
}

// Code lines of 0 and 1 digits at random.
std::vector<std::string> RandomCodes(std::mt19937& random, int count, int nfam) {
    std::vector<std::string> codes;
    for (int c = 0; c < count; ++c) {
        std::string code;
        for (int f = 0; f < nfam; ++f)
            code += static_cast<char>('0' + random() % 2);
        codes.push_back(code);
    }
    return codes;
}

// Random codes of all digits on an inclined face: every run ends with its summary, the only
// notice is the one for three repeated families, and the graph is built for the first counted
// code, for every code with a 2 and for the first code after one.
TEST(RandomMaps, CodeListsOfAllDigitsBuildWhenTheRuleSays) {
    std::mt19937 random(31);
    for (int map = 0; map < 20; ++map) {
        const int nfam = 4;
        const auto traces = RandomTraces(random, 30, nfam);
        std::vector<std::string> lines{"1", "CODICI", std::to_string(nfam), std::to_string(traces.size())};
        for (const Trace& t : traces)
            lines.push_back(TraceLine(t));
        lines.push_back("60 200");
        for (int f = 0; f < nfam; ++f)
            lines.push_back(std::to_string(20 + 15 * f) + " " + std::to_string(70 * f));
        int processed = 0, builds = 0, repeatedNotices = 0;
        bool pending = false;
        for (int c = 0; c < 8; ++c) {
            std::string text;
            int threes = 0;
            bool two = false;
            for (int f = 0; f < nfam; ++f) {
                const int digit = static_cast<int>(random() % 4);
                threes += digit == 3;
                two = two || digit == 2;
                text += static_cast<char>('0' + digit);
            }
            lines.push_back(text);
            if (threes > 2) {
                ++repeatedNotices;
                continue;
            }
            ++processed;
            if (two)
                pending = true;
            if (pending || processed == 1) {
                ++builds;
                if (!two)
                    pending = false;
            }
        }
        lines.push_back("9999");
        const RunOutput out = testing::RunText(testing::Crlf(lines));
        ASSERT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=", 0), 0u) << "map " << map;
        EXPECT_EQ(static_cast<int>(out.console.size()), repeatedNotices) << "map " << map;
        EXPECT_EQ(std::count(out.points.begin(), out.points.end(),
                             std::string(" Punti intersezione tracce attive").append(47, ' ')),
                  builds)
            << "map " << map;
    }
}

// A joint recorded as two records of its family on its line, touching, overlapping or apart by
// less than a millimetre, either drawn either way and the second anywhere in the list: the map
// gives, code by code, the regions of the map with the single trace. Traces at random angles, and
// traces along their family's direction (the records of a family all parallel).
TEST(RandomMaps, TracesSplitIntoRecordsGiveTheRegionsOfTheWholeTraces) {
    std::mt19937 random(57);
    std::uniform_real_distribution<double> where(0.05, 0.95), apart(-0.3, 0.0009), unit(0, 1);
    const int nfam = 3;
    // The measures of every region, code by code, sorted.
    const auto measures = [&](const std::vector<Trace>& traces, const std::vector<std::string>& codes,
                              std::string& best) {
        RunDetails details;
        const RunOutput out =
            testing::RunText(testing::Crlf(VerticalFaceMap("SPEZZATE", nfam, traces, codes)), &details);
        best = out.listing.empty() ? "" : out.listing.back();
        std::vector<std::vector<std::array<double, 3>>> perCode;
        for (const auto& regions : details.regionsPerCode) {
            perCode.emplace_back();
            for (const MaxRegion& r : regions)
                perCode.back().push_back({r.measure.area, r.measure.bx, r.measure.by});
            std::sort(perCode.back().begin(), perCode.back().end());
        }
        return perCode;
    };
    int compared = 0;
    for (int map = 0; map < 100; ++map) {
        auto traces = RandomTraces(random, 25 + map % 15, nfam);
        if (map % 2 == 1) {
            // Every trace along its family's direction, as a survey draws them: horizontal, 60
            // and 125 degrees.
            for (Trace& t : traces) {
                const double degrees = std::array<double, 3>{0, 60, 125}[static_cast<std::size_t>(t.iplan - 1)];
                const double a = degrees * 4.0 * std::atan(1.0) / 180;
                const double cx = (t.x1 + t.x2) / 2, cy = (t.y1 + t.y2) / 2;
                const double l = std::hypot(t.x2 - t.x1, t.y2 - t.y1) / 2;
                t = {cx - l * std::cos(a), cy - l * std::sin(a), cx + l * std::cos(a), cy + l * std::sin(a), t.iplan};
            }
        }
        const std::vector<std::string> codes = RandomCodes(random, 4, nfam);
        // Three traces split: the first record keeps the place of the trace, the second goes
        // anywhere; the records end at s - g/2 and start at s + g/2 along the trace.
        std::vector<Trace> split = traces;
        for (int k = 0; k < 3; ++k) {
            const std::size_t which = random() % traces.size();
            const Trace t = traces[which];
            if (std::find_if(split.begin(), split.end(), [&](const Trace& u) {
                    return u.x1 == t.x1 && u.y1 == t.y1 && u.x2 == t.x2 && u.y2 == t.y2;
                }) == split.end())
                continue; // already split
            const double length = std::hypot(t.x2 - t.x1, t.y2 - t.y1);
            const double s = where(random) * length, g = k == 0 ? 0.0 : apart(random);
            const auto at = [&](double d) {
                return Point{t.x1 + (t.x2 - t.x1) * (d / length), t.y1 + (t.y2 - t.y1) * (d / length)};
            };
            const Point end1 = at(s - g / 2), start2 = at(s + g / 2);
            Trace first{t.x1, t.y1, end1.x, end1.y, t.iplan}, second{start2.x, start2.y, t.x2, t.y2, t.iplan};
            if (unit(random) < 0.5)
                first = {first.x2, first.y2, first.x1, first.y1, t.iplan};
            if (unit(random) < 0.5)
                second = {second.x2, second.y2, second.x1, second.y1, t.iplan};
            auto place = std::find_if(split.begin(), split.end(), [&](const Trace& u) {
                return u.x1 == t.x1 && u.y1 == t.y1 && u.x2 == t.x2 && u.y2 == t.y2;
            });
            *place = first;
            split.insert(split.begin() + static_cast<std::ptrdiff_t>(random() % (split.size() + 1)), second);
        }
        std::string wholeBest, splitBest;
        const auto whole = measures(traces, codes, wholeBest);
        const auto pieces = measures(split, codes, splitBest);
        EXPECT_EQ(splitBest, wholeBest) << "map " << map;
        ASSERT_EQ(pieces.size(), whole.size()) << "map " << map;
        for (std::size_t c = 0; c < whole.size(); ++c) {
            ASSERT_EQ(pieces[c].size(), whole[c].size()) << "map " << map << " code " << codes[c];
            for (std::size_t r = 0; r < whole[c].size(); ++r) {
                ++compared;
                for (int v = 0; v < 3; ++v)
                    EXPECT_NEAR(pieces[c][r][static_cast<std::size_t>(v)], whole[c][r][static_cast<std::size_t>(v)],
                                1E-9 * (1 + std::fabs(whole[c][r][static_cast<std::size_t>(v)])))
                        << "map " << map << " code " << codes[c];
            }
        }
    }
    EXPECT_GT(compared, 150);
}

// Maps of 20 to 150 traces, some about one spot within a millimetre or two, with their records
// shuffled: every order gives the same points and regions, byte for byte, and the same best code.
TEST(RandomMaps, ShuffledRecordsGiveTheSameMap) {
    std::mt19937 random(64);
    const int nfam = 3;
    int regions = 0;
    for (int map = 0; map < 300; ++map) {
        auto traces = NearlyConcurrentTraces(random, 20 + (map * 7) % 131, nfam, 10 + map % 20);
        const std::vector<std::string> codes = RandomCodes(random, 2, nfam);
        const auto run = [&](const std::vector<Trace>& records, RunDetails* details) {
            return testing::RunText(testing::Crlf(VerticalFaceMap("ORDINE", nfam, records, codes)), details);
        };
        RunDetails details;
        const RunOutput first = run(traces, &details);
        for (const auto& found : details.regionsPerCode)
            regions += static_cast<int>(found.size());
        for (int order = 0; order < 2; ++order) {
            std::shuffle(traces.begin(), traces.end(), random);
            const RunOutput out = run(traces, nullptr);
            EXPECT_EQ(out.points, first.points) << "map " << map;
            EXPECT_EQ(out.regions, first.regions) << "map " << map;
            EXPECT_EQ(out.listing.back(), first.listing.back()) << "map " << map;
        }
    }
    EXPECT_GT(regions, 300);
}

// Traces between the nodes of a coarse lattice: many meet at one point, run along each other or
// end on each other. Whatever the geometry, the run ends cleanly, with its final summary.
TEST(RandomMaps, LatticeMapsWithSharedPointsEndCleanly) {
    std::mt19937 random(43);
    for (int map = 0; map < 60; ++map) {
        std::vector<std::string> lines{"1", "RETICOLO", "3", "40"};
        for (int k = 0; k < 40; ++k) {
            Trace t{double(random() % 6), double(random() % 6), double(random() % 6), double(random() % 6),
                    1 + static_cast<int>(random() % 3)};
            if (map % 3 == 1)
                t.x1 += (random() % 3) * 0.0004; // nearly shared points
            if (t.x1 == t.x2 && t.y1 == t.y2)
                t.x2 += 1;
            lines.push_back(TraceLine(t));
        }
        lines.push_back("90 0");
        for (int f = 0; f < 3; ++f)
            lines.push_back("45 0");
        for (const char* code : {"000", "101", "013", "210", "111"})
            lines.push_back(code);
        lines.push_back("999");
        const RunOutput out = testing::RunText(testing::Crlf(lines));
        ASSERT_FALSE(out.listing.empty());
        EXPECT_EQ(out.listing.back().rfind(" CORRISPONDENTE AL MAPCOD=", 0), 0u)
            << "map " << map << ": " << out.listing.back();
    }
}

} // namespace
} // namespace orvelt::tracemap
