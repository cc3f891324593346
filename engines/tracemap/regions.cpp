#include "engines/tracemap/regions.h"

#include "engines/tracemap/blocks.h"
#include "engines/tracemap/graph.h"

#include "base/fixedcol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace orvelt::tracemap {

Point OffsetPointOnCircle(int digit, double x0, double y0, double x1, double y1, double xm, double ym) {
    const bool upper = !(digit == 1 || digit == 3);
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    if (std::fabs(dy) <= 1E-4)
        return {xm, upper ? ym + 1.0 : ym - 1.0};
    // Vertical by slope, not by a length: every edge of a trace, and every trace of a family
    // (all parallel), takes the same side as the map code expects.
    if (std::fabs(dx) <= kVerticalSlope * std::fabs(dy))
        return {upper ? xm + 1.0 : xm - 1.0, ym};
    // The unit normal of the edge, turned upwards; the same point as the root of the circle and
    // perpendicular, without the cancellation of the quadratic for nearly horizontal edges.
    const double length = std::hypot(dx, dy);
    double nx = -dy / length;
    double ny = dx / length;
    if (ny < 0) {
        nx = -nx;
        ny = -ny;
    }
    return upper ? Point{xm + nx, ym + ny} : Point{xm - nx, ym - ny};
}

AreaCentroid PolygonAreaCentroid(const std::vector<int>& ring, const std::vector<Point>& points) {
    AreaCentroid r;
    if (ring.empty())
        return {0, 9999.0, 9999.0};
    double s = 0, sx = 0, sy = 0;
    const Point* prev = &points[static_cast<std::size_t>(ring.back() - 1)];
    for (int node : ring) {
        const Point& p = points[static_cast<std::size_t>(node - 1)];
        const double e = p.y * prev->x - p.x * prev->y;
        s += e;
        sx += (p.x + prev->x) * e;
        sy += (p.y + prev->y) * e;
        prev = &p;
    }
    r.area = std::fabs(s) * 0.5;
    const double t = 3.0 * s;
    if (std::fabs(t) >= 1E-5) {
        r.bx = sx / t;
        r.by = sy / t;
    } else {
        r.bx = r.by = 9999.0;
    }
    return r;
}

namespace {

const double kPi = 4.0 * std::atan(1.0);

std::uint64_t EdgeKey(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

class Phase {
public:
    Phase(const RegionInput& in, std::vector<Block>& blocks, RunOutput& out, double& areaMax,
          std::vector<MaxRegion>* found)
        : in_(in), blocks_(blocks), out_(out), areaMax_(areaMax), found_(found) {
        // The traces on which each pair of nodes stands next to each other, ascending: the first is
        // `FindPairColumn`'s, answered from a table.
        for (std::size_t t = 0; t < in_.mt.size(); ++t) {
            const auto& column = in_.mt[t];
            for (std::size_t l = 0; l + 1 < column.size(); ++l) {
                if (column[l] == 0)
                    break;
                const int a = std::min(column[l], column[l + 1]), b = std::max(column[l], column[l + 1]);
                pairTraces_[EdgeKey(a, b)].push_back(static_cast<int>(t) + 1);
            }
        }
        // The blocks behind each directed edge, in list order.
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const auto& ring = blocks_[b].ring;
            for (std::size_t k = 0; k + 1 < ring.size(); ++k)
                byEdge_[EdgeKey(ring[k], ring[k + 1])].push_back(static_cast<int>(b));
        }
    }

    RegionOutcome Run(const std::function<std::optional<NodeGraph>()>& restore) {
        areaMax_ = -1E19;
        // The graph as it was built, with the barrier marks of this code: every pass starts from
        // it. A pass undoes its own changes at its end, so that the passes of a map with many
        // pieces cost what their pieces hold, not the whole graph each.
        auto copy = restore();
        if (!copy) {
            out_.List(" ERRORE NEL FILE DI LAVORO DEL GRAFO --> STOP");
            out_.List(kScratchAdvice);
            return RegionOutcome::StopWithSummary;
        }
        mi_ = std::move(*copy);
        if (!MarkBarriers())
            return RegionOutcome::StopWithSummary;
        // A contour walks every directed edge at most once.
        contourLimit_ = std::max(Limits::kContourNodes, DirectedEdges(mi_) + 1);
        while (true) {
            auto outcome = Pass();
            Undo();
            if (outcome)
                return *outcome;
        }
    }

private:
    int Np() const { return static_cast<int>(mi_.rows.size()); }

    // Every change of state in a pass goes through here: it is logged for the pass's undo, and
    // the pairs in state -2 and in state 2 are kept in scan order (node, then pair).
    void SetState(int node, Pair& p, int state) {
        const auto key = std::make_pair(node, static_cast<int>(&p - Row(node).data()));
        changes_.push_back({key, p.state});
        Track(key, p.state, state);
        p.state = state;
    }
    void Track(const std::pair<int, int>& key, int from, int to) {
        if (from == -2)
            barriers_.erase(key);
        if (from == 2)
            free_.erase(key);
        if (to == -2)
            barriers_.insert(key);
        if (to == 2)
            free_.insert(key);
    }
    // Back to the marked graph, as the pass found it.
    void Undo() {
        for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
            Row(it->first.first)[static_cast<std::size_t>(it->first.second)].state = it->second;
        changes_.clear();
        barriers_.clear();
        free_.clear();
    }
    std::vector<Pair>& Row(int node) { return mi_.rows[static_cast<std::size_t>(node - 1)]; }
    const Point& Xy(int node) const { return in_.points[static_cast<std::size_t>(node - 1)]; }

    // The traces of edge i-j, lowest first (one but where merged points put two traces on it), or
    // the lookup diagnostic.
    const std::vector<int>* TracesOf(const char* message, int i, int j) {
        auto it = pairTraces_.find(EdgeKey(std::min(i, j), std::max(i, j)));
        if (it == pairTraces_.end()) {
            out_.Notice(LookupDiagnostic(message, 20, i, j));
            out_.List(kGraphAdvice);
            return nullptr;
        }
        return &it->second;
    }
    std::optional<int> TraceOf(const char* message, int i, int j) {
        const auto* traces = TracesOf(message, i, j);
        return traces ? std::optional<int>(traces->front()) : std::nullopt;
    }
    // The pair of row -> target, or the lookup diagnostic.
    Pair* PairOf(const char* message, int row, int target) {
        auto p = FindInRow(mi_, target, row);
        if (!p) {
            out_.Notice(LookupDiagnostic(message, 30, row, target));
            out_.List(kGraphAdvice);
            return nullptr;
        }
        return &Row(row)[*p];
    }

    // Barrier marks of the code: the selected side of the edge's trace on its left. False when
    // a lookup fails.
    bool MarkBarriers() {
        for (int i = 1; i <= Np(); ++i) {
            for (Pair& p : Row(i)) {
                if (p.neighbour == 0)
                    break;
                const int j = p.neighbour;
                const Point& a = Xy(i);
                const Point& b = Xy(j);
                const double xm = (a.x + b.x) * 0.5;
                const double ym = (a.y + b.y) * 0.5;
                const auto* traces = TracesOf(" *1 MT senza I->J", i, j);
                if (!traces)
                    return false;
                // An edge of two traces (a face between them shrunk to nothing by merged points)
                // is crossed through both: the face on its right is absorbed with the one on its
                // left only when the left lies on the selected side of each.
                bool barrier = true;
                for (int t : *traces) {
                    const int d = in_.traceCode[static_cast<std::size_t>(t - 1)];
                    // The side is taken from the whole trace, whose end points are as read: the
                    // edge's nodes may be merged points off the line by up to the merge distance.
                    const Trace& line = in_.traces[static_cast<std::size_t>(t - 1)];
                    const Point o = OffsetPointOnCircle(d, line.x1, line.y1, line.x2, line.y2, xm, ym);
                    const double lu = std::hypot(b.x - a.x, b.y - a.y);
                    const double lv = std::hypot(o.x - xm, o.y - ym);
                    const double ux = (b.x - a.x) / lu, uy = (b.y - a.y) / lu;
                    const double vx = (o.x - xm) / lv, vy = (o.y - ym) / lv;
                    const double c = vy * ux - vx * uy;
                    double s = c > 0 ? 1.0 : (c < 0 ? -1.0 : 0.0);
                    if (d == 3)
                        s = -1.0;
                    barrier = barrier && s > 0;
                }
                if (barrier)
                    p.state = -1;
            }
        }
        return true;
    }

    // One pass; nullopt when the next pass follows.
    std::optional<RegionOutcome> Pass() {
        // Header of the pass. A pass of a piece with no region stays empty; region numbers run
        // on from 1 across the passes of the code, which is how a reader knows where the passes
        // of a code end (a block of another code, or a number that starts again).
        {
            auto header = RegionsFileHeader(in_.nfam, in_.mapcod);
            out_.regions.insert(out_.regions.end(), header.begin(), header.end());
        }
        // The first outer ring not yet handled (outer rings only ever leave type -1 in a code).
        while (nextOuter_ < blocks_.size() && blocks_[nextOuter_].type != -1)
            ++nextOuter_;
        if (nextOuter_ >= blocks_.size()) {
            out_.List(AreaMaxRecord(areaMax_, in_.mapcod));
            return RegionOutcome::Normal;
        }
        Block* outer = &blocks_[nextOuter_];
        outer->type = 2;
        const std::vector<int> outerRing = outer->ring;
        for (std::size_t k = 0; k + 1 < outerRing.size(); ++k) {
            Pair* p = PairOf(" *1 MI senza IC->IR bl. Inf.", outerRing[k], outerRing[k + 1]);
            if (!p)
                return RegionOutcome::StopWithSummary;
            SetState(outerRing[k], *p, p->state * 2);
        }
        // Bridges: edges the outer ring runs both ways. Only the ring's own edges are in state 2
        // or -2 here.
        for (std::size_t k = 0; k + 1 < outerRing.size(); ++k) {
            const int c = outerRing[k];
            const int d = outerRing[k + 1];
            Pair* p = PairOf(" *1 MI senza IC->IR bl. Inf.", c, d);
            if (!p)
                return RegionOutcome::StopWithSummary;
            if (p->state != 2 && p->state != -2)
                continue;
            Pair* back = PairOf(" *2 MI senza kl->j bl. Inf.", d, c);
            if (!back)
                return RegionOutcome::StopWithSummary;
            if (back->state == 2 || back->state == -2) {
                SetState(d, *back, 0);
                SetState(c, *p, 0);
            }
        }
        // Absorption cycles: each absorbs one bounded block, so they end by themselves, after at
        // most as many cycles as the graph has blocks.
        while (!barriers_.empty()) {
            // The first pair in state -2.
            const int bi = barriers_.begin()->first;
            const int bj = Row(bi)[static_cast<std::size_t>(barriers_.begin()->second)].neighbour;
            Block* behind = nullptr;
            if (auto it = byEdge_.find(EdgeKey(bj, bi)); it != byEdge_.end())
                for (int b : it->second)
                    if (blocks_[static_cast<std::size_t>(b)].type == 1) {
                        behind = &blocks_[static_cast<std::size_t>(b)];
                        break;
                    }
            if (!behind) {
                out_.Notice({" NON TROVO IL BLOCCO CON LATO DI NODI J=" + FormatI(bj, NodeWidth(bj)) +
                             " I=" + FormatI(bi, NodeWidth(bi))});
                out_.List(kGraphAdvice);
                return RegionOutcome::StopWithSummary;
            }
            behind->type = 3;
            const auto& ring = behind->ring;
            for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
                const int a = ring[k], b = ring[k + 1];
                Pair* reverse = PairOf(" *3 MI senza IC->IR", b, a);
                if (!reverse)
                    return RegionOutcome::StopWithSummary;
                const int v = reverse->state;
                if (v == 1 || v == -1) {
                    Pair* own = PairOf(" *3 MI senza IR->IC", a, b);
                    if (!own)
                        return RegionOutcome::StopWithSummary;
                    SetState(a, *own, own->state * 2);
                } else if (v == 2 || v == -2) {
                    Pair* own = PairOf(" *4 MI senza IR->IC", a, b);
                    if (!own)
                        return RegionOutcome::StopWithSummary;
                    SetState(b, *reverse, 0);
                    SetState(a, *own, 0);
                }
            }
        }
        // Nothing absorbed: the region is the whole piece. Its outer ring, without the bridges
        // removed above, is traced as the contours are, so that a piece joined by a bridge or
        // touching itself at a node gives one simple region per part.
        // Contours of the absorbed set (or of the untouched outer ring), clockwise around the
        // regions. States only go from 2 to 3 to 0 here, so the first pair in state 2 is the
        // first of the ordered set.
        while (true) {
            if (free_.empty())
                return std::nullopt; // the pass is over
            const int a = free_.begin()->first;
            Pair* first = &Row(a)[static_cast<std::size_t>(free_.begin()->second)];
            std::vector<std::pair<int, Pair*>> traced{{a, first}};
            SetState(a, *first, 3);
            std::vector<int> ring{a};
            int prev = a;
            int cur = first->neighbour;
            bool closed = false;
            while (true) {
                if (static_cast<int>(ring.size()) + 1 > contourLimit_) {
                    out_.Notice({" SUPERATO N. MAX NODI A BLOCCO=" + FormatI(contourLimit_, 5) +
                                 " IN COSTRUZ. REG. MAX MAPCOD=" + Digits(in_.mapcod)});
                    return RegionOutcome::Cut;
                }
                if (cur == a) {
                    ring.push_back(cur);
                    closed = true;
                    break;
                }
                Pair* next = NextContourEdge(cur, prev);
                if (!next)
                    break;
                SetState(cur, *next, 3);
                traced.push_back({cur, next});
                ring.push_back(cur);
                prev = cur;
                cur = next->neighbour;
            }
            if (!closed) {
                out_.List(" CONTORNO NON CHIUSO DI" + FormatI(static_cast<long long>(ring.size()), 5) +
                          " NODI DAL NODO" + FormatI(a, 5) + " -> SCARTATO");
            } else if (auto r = Candidate(ring)) {
                return r;
            }
            for (auto& [node, pair] : traced)
                SetState(node, *pair, 0);
        }
    }

    // The contour edge leaving `cur`: its one free edge of the absorbed set; where the contour
    // passes the node twice, the first such edge counter-clockwise from the arriving edge, so that
    // regions touching at a node are traced apart.
    Pair* NextContourEdge(int cur, int prev) {
        Pair* only = nullptr;
        int count = 0;
        for (Pair& p : Row(cur))
            if (p.neighbour != 0 && p.state == 2) {
                if (!only)
                    only = &p;
                ++count;
            }
        if (count <= 1)
            return only;
        const double a = VectorAngle(kPi, Xy(cur).x, Xy(cur).y, Xy(prev).x, Xy(prev).y);
        const double sa = std::sin(a), ca = std::cos(a);
        Pair* best = nullptr;
        double smallest = 1E19;
        for (Pair& p : Row(cur)) {
            if (p.neighbour == 0 || p.state != 2)
                continue;
            const double dx = Xy(p.neighbour).x - Xy(cur).x;
            const double dy = Xy(p.neighbour).y - Xy(cur).y;
            const double b = VectorAngle(kPi, 0.0, 0.0, sa * dy + ca * dx, -sa * dx + ca * dy);
            if (b < smallest) {
                smallest = b;
                best = &p;
            }
        }
        return best;
    }

    // A closed contour: checked for the repeated families and written.
    std::optional<RegionOutcome> Candidate(const std::vector<int>& ring) {
        std::vector<int> sides;
        for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
            auto t = TraceOf(" *2 MT senza I->J", ring[k], ring[k + 1]);
            if (!t)
                return RegionOutcome::StopWithSummary;
            sides.push_back(*t);
        }
        for (int family : in_.repeatedFamilies) {
            bool passes = false;
            bool haveReference = false;
            double a0 = 0;
            for (std::size_t k = 0; k < sides.size() && !passes; ++k) {
                if (in_.iplan[static_cast<std::size_t>(sides[k] - 1)] != family)
                    continue;
                const Point& p = Xy(ring[k]);
                const Point& q = Xy(ring[k + 1]);
                const double angle = VectorAngle(kPi, p.x, p.y, q.x, q.y);
                if (!haveReference) {
                    a0 = angle;
                    haveReference = true;
                }
                if (std::fabs(std::fabs(angle - a0) - kPi) <= 0.01745)
                    passes = true;
            }
            if (!passes)
                return std::nullopt;
        }
        MaxRegion region;
        region.number = ++regionNumber_;
        region.ring = ring;
        for (int t : sides)
            region.sides.push_back(in_.iplan[static_cast<std::size_t>(t - 1)]);
        region.measure = PolygonAreaCentroid(ring, in_.points);
        if (region.measure.area > areaMax_)
            areaMax_ = region.measure.area;
        out_.List(RegionRecord(region.number, region.ring, region.sides, region.measure.area,
                               region.measure.bx, region.measure.by));
        auto group = RegionsFileGroup(region.number, region.ring, region.sides, region.measure.area,
                                      region.measure.bx, region.measure.by);
        out_.regions.insert(out_.regions.end(), group.begin(), group.end());
        if (found_)
            found_->push_back(std::move(region));
        return std::nullopt;
    }

    const RegionInput& in_;
    std::vector<Block>& blocks_;
    RunOutput& out_;
    double& areaMax_;
    std::vector<MaxRegion>* found_;
    std::unordered_map<std::uint64_t, std::vector<int>> byEdge_;
    std::unordered_map<std::uint64_t, std::vector<int>> pairTraces_;
    std::set<std::pair<int, int>> barriers_;                   // pairs in state -2: (node, pair index)
    std::set<std::pair<int, int>> free_;                       // pairs in state 2
    std::vector<std::pair<std::pair<int, int>, int>> changes_; // the pass's changes: pair, old state
    NodeGraph mi_;
    std::size_t nextOuter_ = 0;
    int contourLimit_ = Limits::kContourNodes;
    int regionNumber_ = 0;
};

} // namespace

RegionOutcome RegionPhase(const RegionInput& in, std::vector<Block>& blocks,
                          const std::function<std::optional<NodeGraph>()>& restore, RunOutput& out,
                          double& areaMax, std::vector<MaxRegion>* found) {
    Phase phase(in, blocks, out, areaMax, found);
    return phase.Run(restore);
}

} // namespace orvelt::tracemap
