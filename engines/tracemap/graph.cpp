#include "engines/tracemap/graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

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
    double length = 0; // of the trace, hypot(a, b)
};

Line LineOf(const Trace& t) {
    const double a = t.y1 - t.y2, b = t.x2 - t.x1;
    return {a, b, t.y2 * t.x1 - t.x2 * t.y1, std::hypot(a, b)};
}

// Whether the point (x, y) meets trace t: within kMeetDistance of its line, and no farther than
// that beyond its ends along it.
bool OnTrace(const Trace& t, const Line& l, double x, double y) {
    if (!(l.length > 0))
        return false;
    const double off = LineValue(l.a, l.b, l.c, x, y) / l.length;
    const double along = ((x - t.x1) * (t.x2 - t.x1) + (y - t.y1) * (t.y2 - t.y1)) / l.length;
    return std::fabs(off) <= kMeetDistance && along >= -kMeetDistance && along <= l.length + kMeetDistance;
}

// The points where two traces meet: none, one, or (traces on one line) the ends of each that
// touch the other.
struct Meetings {
    std::array<Point, 4> at{};
    std::size_t count = 0;
};

// Where traces i and j meet, if they do. Traces on one line at the map's precision (every end of
// each within kMeetDistance of the other's line: pieces of a curved joint end to end, records of
// two families along one line) have no crossing the data can place, whatever their angle: they
// meet at each end of either that touches the other, and the merge of crossings makes ends a
// rounding apart one point. Other traces whose ends lie on either side of the other's line cross
// where the lines do; and a trace end within the precision of the other trace is a crossing at
// that end, whatever rounding left of the signs: the point is where the lines cross when that is
// as near the end, else the end itself (traces meeting at a narrow angle cross far from an end
// that stops just short).
Meetings Meeting(const Trace& ti, const Line& li, const Trace& tj, const Line& lj) {
    Meetings m;
    if (!(li.length > 0) || !(lj.length > 0))
        return m; // a trace of no length has no line
    const double di1 = LineValue(lj.a, lj.b, lj.c, ti.x1, ti.y1);
    const double di2 = LineValue(lj.a, lj.b, lj.c, ti.x2, ti.y2);
    const double dj1 = LineValue(li.a, li.b, li.c, tj.x1, tj.y1);
    const double dj2 = LineValue(li.a, li.b, li.c, tj.x2, tj.y2);
    const Point ends[] = {{ti.x1, ti.y1}, {ti.x2, ti.y2}, {tj.x1, tj.y1}, {tj.x2, tj.y2}};
    const auto touches = [&](int e) {
        return e < 2 ? OnTrace(tj, lj, ends[e].x, ends[e].y) : OnTrace(ti, li, ends[e].x, ends[e].y);
    };
    if (std::max(std::fabs(di1), std::fabs(di2)) <= kMeetDistance * lj.length &&
        std::max(std::fabs(dj1), std::fabs(dj2)) <= kMeetDistance * li.length) {
        for (int e = 0; e < 4; ++e)
            if (touches(e))
                m.at[m.count++] = ends[e];
        return m;
    }
    const double det = li.a * lj.b - li.b * lj.a;
    if (det == 0)
        return m; // parallel lines farther apart than the map's precision
    const Point crossing{(li.b * lj.c - lj.b * li.c) / det, (lj.a * li.c - li.a * lj.c) / det};
    if (di1 * di2 <= 0 && dj1 * dj2 <= 0) {
        m.at[m.count++] = crossing;
        return m;
    }
    for (int e = 0; e < 4; ++e) {
        if (!touches(e))
            continue;
        const Point& end = ends[e];
        m.at[m.count++] =
            std::hypot(crossing.x - end.x, crossing.y - end.y) <= kMeetDistance ? crossing : end;
        break;
    }
    return m;
}

// Whether records p and q, of one family, are one joint: on one line at the map's precision (every
// end of each within kMeetDistance of the other's line) and touching, overlapping or apart along
// it by at most kMeetDistance.
bool OneJoint(const Trace& p, const Trace& q) {
    const double px = p.x2 - p.x1, py = p.y2 - p.y1, lp = std::hypot(px, py);
    const double qx = q.x2 - q.x1, qy = q.y2 - q.y1, lq = std::hypot(qx, qy);
    if (!(lp > 0) || !(lq > 0))
        return false;
    const auto off = [](const Trace& t, double dx, double dy, double l, double x, double y) {
        return std::fabs((x - t.x1) * dy - (y - t.y1) * dx) / l;
    };
    if (off(p, px, py, lp, q.x1, q.y1) > kMeetDistance || off(p, px, py, lp, q.x2, q.y2) > kMeetDistance ||
        off(q, qx, qy, lq, p.x1, p.y1) > kMeetDistance || off(q, qx, qy, lq, p.x2, p.y2) > kMeetDistance)
        return false;
    // Along p: p runs from 0 to lp, q between its two ends' positions.
    const double s1 = ((q.x1 - p.x1) * px + (q.y1 - p.y1) * py) / lp;
    const double s2 = ((q.x2 - p.x1) * px + (q.y2 - p.y1) * py) / lp;
    const double gap = std::max(std::min(s1, s2) - lp, -std::max(s1, s2));
    return gap <= kMeetDistance;
}

int Root(std::vector<int>& parent, int x) {
    while (parent[static_cast<std::size_t>(x)] != x)
        x = parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    return x;
}

// Whether two crossings are one point: closer than the merge distance.
bool Near(const Point& p, const Point& q) {
    return std::hypot(p.x - q.x, p.y - q.y) < kMeetDistance;
}

// Each crossing's group: the crossings that the merge distance links, directly or through others,
// named by the lowest index among them. The links do not depend on the order of the crossings,
// and the groups hold whatever order they come in. Crossings lie in square cells whose diagonal is
// below the merge distance, so those of one cell are one group at once; a cell then needs only one
// link to each cell within reach (two cells each way).
std::vector<int> MeetGroups(const std::vector<Point>& crossings) {
    const double side = kMeetDistance * 0.7;
    struct Cell {
        std::int64_t cx, cy;
        int index;
        bool operator<(const Cell& o) const {
            return std::tie(cx, cy, index) < std::tie(o.cx, o.cy, o.index);
        }
    };
    std::vector<Cell> cells;
    cells.reserve(crossings.size());
    for (std::size_t k = 0; k < crossings.size(); ++k)
        cells.push_back({static_cast<std::int64_t>(std::floor(crossings[k].x / side)),
                         static_cast<std::int64_t>(std::floor(crossings[k].y / side)), static_cast<int>(k)});
    std::sort(cells.begin(), cells.end());
    std::vector<int> parent(crossings.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto join = [&parent](int a, int b) {
        const int ra = Root(parent, a), rb = Root(parent, b);
        parent[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
    };
    // The runs of one cell, with the box of their crossings.
    struct Run {
        std::size_t begin, end;
        Point low, high;
    };
    std::vector<Run> runs;
    for (std::size_t b = 0; b < cells.size();) {
        std::size_t e = b;
        Run run{b, b, crossings[static_cast<std::size_t>(cells[b].index)],
                crossings[static_cast<std::size_t>(cells[b].index)]};
        while (e < cells.size() && cells[e].cx == cells[b].cx && cells[e].cy == cells[b].cy) {
            const Point& p = crossings[static_cast<std::size_t>(cells[e].index)];
            run.low = {std::min(run.low.x, p.x), std::min(run.low.y, p.y)};
            run.high = {std::max(run.high.x, p.x), std::max(run.high.y, p.y)};
            join(cells[b].index, cells[e].index);
            ++e;
        }
        run.end = e;
        runs.push_back(run);
        b = e;
    }
    for (const Run& a : runs) {
        const Cell& ca = cells[a.begin];
        for (std::int64_t dx = -2; dx <= 2; ++dx)
            for (std::int64_t dy = -2; dy <= 2; ++dy) {
                // Each pair of cells once: the other one later in the sort.
                if (dx < 0 || (dx == 0 && dy <= 0))
                    continue;
                const Cell probe{ca.cx + dx, ca.cy + dy, -1};
                const auto it = std::lower_bound(cells.begin(), cells.end(), probe);
                if (it == cells.end() || it->cx != probe.cx || it->cy != probe.cy)
                    continue;
                const Run& b =
                    *std::lower_bound(runs.begin(), runs.end(), static_cast<std::size_t>(it - cells.begin()),
                                      [](const Run& r, std::size_t at) { return r.begin < at; });
                if (Root(parent, ca.index) == Root(parent, it->index))
                    continue;
                // Boxes farther apart than the merge distance hold no link.
                const double gx = std::max({0.0, b.low.x - a.high.x, a.low.x - b.high.x});
                const double gy = std::max({0.0, b.low.y - a.high.y, a.low.y - b.high.y});
                if (std::hypot(gx, gy) >= kMeetDistance)
                    continue;
                bool linked = false;
                for (std::size_t i = a.begin; i < a.end && !linked; ++i)
                    for (std::size_t j = b.begin; j < b.end && !linked; ++j)
                        if (Near(crossings[static_cast<std::size_t>(cells[i].index)],
                                 crossings[static_cast<std::size_t>(cells[j].index)])) {
                            join(ca.index, it->index);
                            linked = true;
                        }
            }
    }
    for (std::size_t k = 0; k < parent.size(); ++k)
        parent[k] = Root(parent, static_cast<int>(k));
    return parent;
}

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

// The trace that the records `group` (0-based numbers, two or more, linked as one joint) make: the
// line of the longest of them (records of one family are drawn parallel; of equal lengths the one
// whose lower end comes first, by x and then y, whatever the order of the records), between the
// ends farthest apart along it, each taken across onto that line; a line from an end of one record
// to an end of another, records a fraction of a millimetre apart, would cross its family's
// direction. None when a record lies farther than kMeetDistance from that line: pieces that a
// chain of near neighbours links but that do not lie on one line (a curved joint recorded in
// pieces, a stair of parallel pieces) keep their own places, so that no record moves by more than
// the map's precision.
std::optional<Trace> TraceOfOneJoint(const std::vector<Trace>& records, const std::vector<int>& group) {
    const auto lowerEnd = [](const Trace& t) {
        return std::min(std::pair{t.x1, t.y1}, std::pair{t.x2, t.y2});
    };
    const Trace* longest = nullptr;
    double longestLength = -1;
    for (int r : group) {
        const Trace& t = records[static_cast<std::size_t>(r)];
        const double l = std::hypot(t.x2 - t.x1, t.y2 - t.y1);
        if (l > longestLength || (l == longestLength && lowerEnd(t) < lowerEnd(*longest))) {
            longestLength = l;
            longest = &t;
        }
    }
    const double ux = longest->x2 - longest->x1, uy = longest->y2 - longest->y1;
    const double squared = ux * ux + uy * uy;
    if (!(squared > 0))
        return std::nullopt;
    // How far an end lies across the line, in units of the line's length.
    const auto across = [&](const Point& e) {
        return ((e.x - longest->x1) * uy - (e.y - longest->y1) * ux) / squared;
    };
    Point low{}, high{};
    double lowAt = 0, highAt = 0;
    bool first = true;
    for (int r : group) {
        const Trace& t = records[static_cast<std::size_t>(r)];
        for (const Point e : {Point{t.x1, t.y1}, Point{t.x2, t.y2}}) {
            const double off = across(e);
            if (std::fabs(off) * std::sqrt(squared) > kMeetDistance)
                return std::nullopt;
            // The end taken across onto the line: an end on it stays where it was read.
            const Point on{e.x - uy * off, e.y + ux * off};
            const double at = (e.x - longest->x1) * ux + (e.y - longest->y1) * uy;
            if (first || at < lowAt) {
                lowAt = at;
                low = on;
            }
            if (first || at > highAt) {
                highAt = at;
                high = on;
            }
            first = false;
        }
    }
    return Trace{low.x, low.y, high.x, high.y, longest->iplan};
}

} // namespace

JoinedTraces JoinCollinearRecords(const std::vector<Trace>& records) {
    const std::size_t n = records.size();
    // Records of one family by the direction of their line, from 0 to pi. Two records on one line
    // at the map's precision differ in direction by no more than asin(2 kMeetDistance / length)
    // of either: each record is compared only with those that follow it within that reach (round
    // past pi to 0), and never with another family.
    struct Entry {
        int family;
        double angle;
        double reach;
        int record;
        Point low, high; // the record's box
    };
    const double pi = 4.0 * std::atan(1.0);
    std::vector<Entry> entries;
    for (std::size_t r = 0; r < n; ++r) {
        const Trace& t = records[r];
        const double length = std::hypot(t.x2 - t.x1, t.y2 - t.y1);
        if (!(length > 0))
            continue; // a record of no length has no line
        double angle = std::atan2(t.y2 - t.y1, t.x2 - t.x1);
        if (angle < 0)
            angle += pi;
        if (angle >= pi)
            angle -= pi;
        const double reach = std::asin(std::min(1.0, 2 * kMeetDistance / length)) * (1 + 1E-9) + 1E-12;
        entries.push_back({t.iplan, angle, reach, static_cast<int>(r), Point{std::min(t.x1, t.x2), std::min(t.y1, t.y2)},
                           Point{std::max(t.x1, t.x2), std::max(t.y1, t.y2)}});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.family != b.family ? a.family < b.family
                                    : (a.angle != b.angle ? a.angle < b.angle : a.record < b.record);
    });
    std::vector<int> parent(n);
    for (std::size_t r = 0; r < n; ++r)
        parent[r] = static_cast<int>(r);
    for (std::size_t begin = 0; begin < entries.size();) {
        std::size_t end = begin;
        while (end < entries.size() && entries[end].family == entries[begin].family)
            ++end;
        const std::size_t count = end - begin;
        for (std::size_t a = begin; a < end; ++a) {
            const Entry& p = entries[a];
            for (std::size_t step = 1; step < count; ++step) {
                const std::size_t b = begin + (a - begin + step) % count;
                const double turn = b > a ? entries[b].angle - p.angle : entries[b].angle + pi - p.angle;
                if (turn > p.reach)
                    break;
                const Entry& q = entries[b];
                // Boxes apart by more than the merge distance hold no one joint: a cheap test
                // first, since a family of parallel traces meets every other in the angle window.
                if (p.low.x > q.high.x + kMeetDistance || q.low.x > p.high.x + kMeetDistance ||
                    p.low.y > q.high.y + kMeetDistance || q.low.y > p.high.y + kMeetDistance)
                    continue;
                if (OneJoint(records[static_cast<std::size_t>(p.record)], records[static_cast<std::size_t>(q.record)])) {
                    const int rp = Root(parent, p.record), rq = Root(parent, q.record);
                    parent[static_cast<std::size_t>(std::max(rp, rq))] = std::min(rp, rq);
                }
            }
        }
        begin = end;
    }

    // The records of each group, in record order.
    std::vector<std::vector<int>> groups;
    std::vector<int> groupOf(n, -1);
    for (std::size_t r = 0; r < n; ++r) {
        const auto root = static_cast<std::size_t>(Root(parent, static_cast<int>(r)));
        if (groupOf[root] < 0) {
            groupOf[root] = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(groupOf[root])].push_back(static_cast<int>(r));
    }

    // Each group that makes one trace in the place of its first record (the lowest number); a
    // group that does not keeps its records, each in its own place.
    JoinedTraces joined;
    std::vector<std::optional<Trace>> made(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].size() > 1)
            made[g] = TraceOfOneJoint(records, groups[g]);
    for (std::size_t r = 0; r < n; ++r) {
        const auto g = static_cast<std::size_t>(groupOf[static_cast<std::size_t>(Root(parent, static_cast<int>(r)))]);
        if (!made[g]) {
            joined.traces.push_back(records[r]);
            joined.records.push_back({static_cast<int>(r) + 1});
        } else if (static_cast<std::size_t>(groups[g].front()) == r) {
            joined.traces.push_back(*made[g]);
            joined.records.emplace_back();
            for (int k : groups[g])
                joined.records.back().push_back(k + 1);
        }
    }
    return joined;
}

GraphBuild BuildTraceGraph(const std::vector<Trace>& records) {
    GraphBuild build;
    // The records in an order of their own, by their ends and family: the traces, their numbers,
    // the points and everything traced on them are then the same for any order of the records.
    // The record numbers each trace joins are those of the input.
    std::vector<std::size_t> byKey(records.size());
    std::iota(byKey.begin(), byKey.end(), std::size_t{0});
    const auto key = [&records](std::size_t r) {
        const Trace& t = records[r];
        return std::make_tuple(t.x1, t.y1, t.x2, t.y2, t.iplan);
    };
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::vector<Trace> sorted;
    sorted.reserve(records.size());
    for (std::size_t r : byKey) {
        const Trace& t = records[r];
        // A zero read as -0 is the zero it stands for.
        sorted.push_back({t.x1 + 0.0, t.y1 + 0.0, t.x2 + 0.0, t.y2 + 0.0, t.iplan});
    }
    build.joined = JoinCollinearRecords(sorted);
    for (auto& group : build.joined.records) {
        for (int& r : group)
            r = static_cast<int>(byKey[static_cast<std::size_t>(r - 1)]) + 1;
        std::sort(group.begin(), group.end());
    }
    const std::vector<Trace>& traces = build.joined.traces;
    const int ntr = static_cast<int>(traces.size());
    std::vector<Line> lines;
    lines.reserve(traces.size());
    for (const Trace& t : traces)
        lines.push_back(LineOf(t));

    // Every crossing, pair by pair.
    std::vector<Point> crossings;
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < ntr; ++i) {
        const Trace& ti = traces[static_cast<std::size_t>(i)];
        const Line& li = lines[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < ntr; ++j) {
            const Trace& tj = traces[static_cast<std::size_t>(j)];
            const Line& lj = lines[static_cast<std::size_t>(j)];
            const Meetings meetings = Meeting(ti, li, tj, lj);
            for (std::size_t m = 0; m < meetings.count; ++m) {
                const Point& at = meetings.at[m];
                // A crossing of two traces lies within their ends; a nearly parallel pair can put
                // the rounded one far away, where it is no crossing.
                if (!(std::fabs(at.x) <= kFarAway && std::fabs(at.y) <= kFarAway))
                    continue;
                crossings.push_back({at.x + 0.0, at.y + 0.0});
                pairs.push_back({i + 1, j + 1});
            }
        }
    }

    // Crossings that the merge distance links, directly or through others, are one point: the
    // crossing of the group with the least x (then y), numbered in the order of the group's first
    // crossing. Neither depends on which crossing of the group came first.
    const std::vector<int> group = MeetGroups(crossings);
    std::vector<int> number(crossings.size(), 0); // of each group's first crossing, from 1
    int groups = 0;
    for (std::size_t c = 0; c < crossings.size(); ++c)
        if (group[c] == static_cast<int>(c))
            number[c] = ++groups;
    const std::size_t stored = static_cast<std::size_t>(std::min(groups, Limits::kPoints));
    std::vector<Point>& found = build.found;
    found.assign(stored, Point{});
    std::vector<bool> placed(stored, false);
    // Slots of the traces through each point (0 = empty).
    std::vector<std::vector<int>> slots(
        stored, std::vector<int>(static_cast<std::size_t>(Limits::kTracesAtPoint), 0));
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
    for (std::size_t c = 0; c < crossings.size(); ++c) {
        const int n = number[static_cast<std::size_t>(group[c])];
        if (n > Limits::kPoints)
            continue; // beyond the limit: only counted
        const auto k = static_cast<std::size_t>(n - 1);
        const Point& p = crossings[c];
        if (!placed[k] || std::tie(p.x, p.y) < std::tie(found[k].x, found[k].y))
            found[k] = p;
        placed[k] = true;
        if (!addTrace(k, pairs[c].first) || !addTrace(k, pairs[c].second)) {
            build.outcome = GraphOutcome::TooManyTracesAtPoint;
            build.failPoint = n;
            return build;
        }
    }
    if (groups > Limits::kPoints) {
        build.outcome = GraphOutcome::TooManyPoints;
        build.requestedPoints = groups;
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

    // Removed traces are told by their records.
    for (int t = 1; t <= ntr; ++t)
        if (where[static_cast<std::size_t>(t)].empty())
            for (int r : build.joined.records[static_cast<std::size_t>(t - 1)])
                build.removed.push_back(r);
    std::sort(build.removed.begin(), build.removed.end());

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
        // Two traces through the same two consecutive points (merged points can make them so)
        // are one edge: the face between them has shrunk to nothing. The region phase reads the
        // traces of such an edge from `MT`.
        for (std::size_t l = 0; l < order.size(); ++l) {
            auto& row = build.mi.rows[static_cast<std::size_t>(order[l] - 1)];
            const auto add = [&row](int neighbour) {
                if (std::none_of(row.begin(), row.end(),
                                 [neighbour](const Pair& p) { return p.neighbour == neighbour; }))
                    row.push_back({neighbour, 1});
            };
            if (l > 0)
                add(order[l - 1]);
            if (l + 1 < order.size())
                add(order[l + 1]);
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
