#include "engines/tracemap/graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace orvelt::tracemap {

double LineValue(double a, double b, double c, double x, double y) {
    return a * x + b * y + c;
}

namespace {

// Far beyond any coordinate a trace may have.
constexpr double kFarAway = 1E6;

struct Line {
    double a = 0;
    double b = 0;
    double c = 0;
};

Line LineOf(const Trace& t) {
    return {t.y1 - t.y2, t.x2 - t.x1, t.y2 * t.x1 - t.x2 * t.y1};
}

// Whether the point (x, y) meets trace t: within kMeetDistance of its line, and no farther than
// that beyond its ends along it.
bool OnTrace(const Trace& t, const Line& l, double x, double y) {
    const double length = std::hypot(l.a, l.b);
    if (!(length > 0))
        return false;
    const double off = LineValue(l.a, l.b, l.c, x, y) / length;
    const double along = ((x - t.x1) * (t.x2 - t.x1) + (y - t.y1) * (t.y2 - t.y1)) / length;
    return std::fabs(off) <= kMeetDistance && along >= -kMeetDistance && along <= length + kMeetDistance;
}

// Where traces i and j meet, if they do. Parallel traces never meet. Traces whose ends lie on
// either side of the other's line cross where the lines do; and a trace end within the precision
// of the other trace is a crossing at that end, whatever rounding left of the signs: the point is
// where the lines cross when that is as near the end, else the end itself (traces meeting at a
// narrow angle cross far from an end that stops just short).
std::optional<Point> Meeting(const Trace& ti, const Line& li, const Trace& tj, const Line& lj) {
    const double det = li.a * lj.b - li.b * lj.a;
    if (std::fabs(det) < 1E-6)
        return std::nullopt;
    const Point crossing{(li.b * lj.c - lj.b * li.c) / det, (lj.a * li.c - li.a * lj.c) / det};
    const double di1 = LineValue(lj.a, lj.b, lj.c, ti.x1, ti.y1);
    const double di2 = LineValue(lj.a, lj.b, lj.c, ti.x2, ti.y2);
    const double dj1 = LineValue(li.a, li.b, li.c, tj.x1, tj.y1);
    const double dj2 = LineValue(li.a, li.b, li.c, tj.x2, tj.y2);
    if (di1 * di2 <= 0 && dj1 * dj2 <= 0)
        return crossing;
    const Point ends[] = {{ti.x1, ti.y1}, {ti.x2, ti.y2}, {tj.x1, tj.y1}, {tj.x2, tj.y2}};
    for (int e = 0; e < 4; ++e) {
        const Point& end = ends[e];
        if (e < 2 ? OnTrace(tj, lj, end.x, end.y) : OnTrace(ti, li, end.x, end.y))
            return std::hypot(crossing.x - end.x, crossing.y - end.y) <= kMeetDistance ? crossing : end;
    }
    return std::nullopt;
}

// Stored points in cells of the merge distance, so that a new point is compared only with the
// points of the 3 x 3 cells around it; the match is still the lowest-numbered point within reach.
class PointIndex {
public:
    std::optional<int> Match(const std::vector<Point>& points, double x, double y) const {
        const auto [cx, cy] = Cell(x, y);
        std::optional<int> best;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find(Key(cx + dx, cy + dy));
                if (it == cells_.end())
                    continue;
                for (int k : it->second) {
                    const Point& p = points[static_cast<std::size_t>(k)];
                    if (std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y)) < kMeetDistance &&
                        (!best || k < *best))
                        best = k;
                }
            }
        return best;
    }
    void Add(int k, double x, double y) {
        const auto [cx, cy] = Cell(x, y);
        cells_[Key(cx, cy)].push_back(k);
    }

private:
    static std::pair<std::int64_t, std::int64_t> Cell(double x, double y) {
        return {static_cast<std::int64_t>(std::floor(x / kMeetDistance)),
                static_cast<std::int64_t>(std::floor(y / kMeetDistance))};
    }
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
        return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(cy);
    }
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

// `SortWithIndex`: selection sort by distance, ascending; among equal distances the first met is
// taken, and it is swapped into place with its point number.
void SortWithIndex(std::vector<double>& distance, std::vector<int>& index) {
    const std::size_t n = distance.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t best = i;
        for (std::size_t k = i + 1; k < n; ++k)
            if (distance[k] < distance[best])
                best = k;
        std::swap(distance[i], distance[best]);
        std::swap(index[i], index[best]);
    }
}

} // namespace

GraphBuild BuildTraceGraph(const std::vector<Trace>& traces) {
    GraphBuild build;
    const int ntr = static_cast<int>(traces.size());
    std::vector<Line> lines;
    lines.reserve(traces.size());
    for (const Trace& t : traces)
        lines.push_back(LineOf(t));

    // Slots of the traces through each point (0 = empty).
    std::vector<std::vector<int>> slots;
    std::vector<Point>& found = build.found;
    PointIndex index;
    int overflow = 0;

    auto addTrace = [&](std::size_t k, int trace) -> bool {
        auto& s = slots[k];
        if (std::find(s.begin(), s.end(), trace) != s.end())
            return true;
        auto empty = std::find(s.begin(), s.end(), 0);
        if (empty == s.end())
            return false;
        *empty = trace;
        return true;
    };

    for (int i = 0; i < ntr; ++i) {
        const Trace& ti = traces[static_cast<std::size_t>(i)];
        const Line& li = lines[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < ntr; ++j) {
            const Trace& tj = traces[static_cast<std::size_t>(j)];
            const Line& lj = lines[static_cast<std::size_t>(j)];
            const auto meeting = Meeting(ti, li, tj, lj);
            if (!meeting)
                continue;
            const double x = meeting->x;
            const double y = meeting->y;
            // A crossing of two traces lies within their ends; a nearly parallel pair can put
            // the rounded one far away, where it is no crossing and no grid cell holds it.
            if (!(std::fabs(x) <= kFarAway && std::fabs(y) <= kFarAway))
                continue;

            std::size_t k = 0;
            if (auto m = index.Match(found, x, y)) {
                k = static_cast<std::size_t>(*m);
            } else if (static_cast<int>(found.size()) >= Limits::kPoints) {
                ++overflow; // not stored; only counted
                continue;
            } else {
                k = found.size();
                found.push_back({x, y});
                slots.emplace_back(static_cast<std::size_t>(Limits::kTracesAtPoint), 0);
                index.Add(static_cast<int>(k), x, y);
            }
            if (!addTrace(k, i + 1) || !addTrace(k, j + 1)) {
                build.outcome = GraphOutcome::TooManyTracesAtPoint;
                build.failPoint = static_cast<int>(k) + 1;
                return build;
            }
        }
    }
    if (overflow > 0) {
        build.outcome = GraphOutcome::TooManyPoints;
        build.requestedPoints = static_cast<int>(found.size()) + overflow;
        return build;
    }

    // Pruning: a trace on a single point leaves it, and a point left with one trace loses it too,
    // along the chain. `where[t]` lists the points whose slots hold trace t.
    std::vector<std::vector<int>> where(static_cast<std::size_t>(ntr) + 1);
    for (std::size_t k = 0; k < slots.size(); ++k)
        for (int t : slots[k])
            if (t != 0)
                where[static_cast<std::size_t>(t)].push_back(static_cast<int>(k));
    auto emptySlot = [&](std::size_t k, int t) {
        auto& s = slots[k];
        *std::find(s.begin(), s.end(), t) = 0;
        auto& w = where[static_cast<std::size_t>(t)];
        w.erase(std::find(w.begin(), w.end(), static_cast<int>(k)));
    };
    for (int t = 1; t <= ntr; ++t) {
        int c = t;
        while (where[static_cast<std::size_t>(c)].size() == 1) {
            const auto k = static_cast<std::size_t>(where[static_cast<std::size_t>(c)].front());
            emptySlot(k, c);
            int left = 0;
            int last = 0;
            for (int s : slots[k])
                if (s != 0) {
                    ++left;
                    last = s;
                }
            if (left != 1)
                break;
            c = last;
            emptySlot(k, c);
        }
    }

    for (int t = 1; t <= ntr; ++t)
        if (where[static_cast<std::size_t>(t)].empty())
            build.removed.push_back(t);

    // Compaction: the points still on a trace, renumbered in their old order.
    std::vector<std::vector<int>> keptSlots;
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (std::any_of(slots[k].begin(), slots[k].end(), [](int s) { return s != 0; })) {
            build.points.push_back(found[k]);
            keptSlots.push_back(slots[k]);
        }
    }
    const std::size_t np = build.points.size();

    // Points along each trace, and the edges between consecutive ones.
    std::vector<std::vector<int>> pointsOf(static_cast<std::size_t>(ntr) + 1);
    for (std::size_t k = 0; k < np; ++k)
        for (int s : keptSlots[k])
            if (s != 0)
                pointsOf[static_cast<std::size_t>(s)].push_back(static_cast<int>(k) + 1);

    build.mt.assign(static_cast<std::size_t>(ntr), {});
    build.mi.rows.assign(np, {});
    for (int t = 1; t <= ntr; ++t) {
        const auto& on = pointsOf[static_cast<std::size_t>(t)];
        if (on.empty())
            continue;
        const Trace& tr = traces[static_cast<std::size_t>(t - 1)];
        std::vector<double> distance;
        std::vector<int> order = on;
        for (int k : on) {
            const Point& p = build.points[static_cast<std::size_t>(k - 1)];
            distance.push_back(std::sqrt((p.y - tr.y1) * (p.y - tr.y1) + (p.x - tr.x1) * (p.x - tr.x1)));
        }
        SortWithIndex(distance, order);
        build.mt[static_cast<std::size_t>(t - 1)] = order;
        for (std::size_t l = 0; l < order.size(); ++l) {
            auto& row = build.mi.rows[static_cast<std::size_t>(order[l] - 1)];
            if (l > 0)
                row.push_back({order[l - 1], 1});
            if (l + 1 < order.size())
                row.push_back({order[l + 1], 1});
        }
    }
    return build;
}

std::optional<int> FindPairColumn(const TracePoints& mt, int i, int j) {
    for (std::size_t t = 0; t < mt.size(); ++t) {
        const auto& column = mt[t];
        for (std::size_t l = 0; l + 1 < column.size(); ++l) {
            if (column[l] == 0)
                break;
            const int a = column[l];
            const int b = column[l + 1];
            if ((a == i && b == j) || (a == j && b == i))
                return static_cast<int>(t) + 1;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindInRow(const NodeGraph& mi, int target, int row) {
    if (row < 1 || row > static_cast<int>(mi.rows.size()))
        return std::nullopt;
    const auto& pairs = mi.rows[static_cast<std::size_t>(row - 1)];
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (pairs[p].neighbour == 0)
            break;
        if (pairs[p].neighbour == target)
            return p;
    }
    return std::nullopt;
}

int CountFreePairs(const NodeGraph& mi) {
    int count = 0;
    for (const auto& row : mi.rows)
        for (const Pair& p : row)
            if (p.state == 1)
                ++count;
    return count;
}

} // namespace orvelt::tracemap
