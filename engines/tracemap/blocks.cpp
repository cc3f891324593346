/*
 * Finds the closed faces of a node graph whose rows list each node's neighbour pairs, where a pair
 * state of 1 means free and -1 means used. TraceBlocks scans the nodes in order. From a node with
 * a free pair it walks a ring, turning at each node to the edge chosen by angle from the arriving
 * direction and summing the turning angles, until it comes back along the edge it started from.
 * Each closed ring becomes a Block, typed by its angle sum, and its directed edges are marked
 * used; a dead end deletes its edge both ways and the scan restarts. Node numbers are 1-based
 * indices into `points`.
 */
#include "engines/tracemap/blocks.h"

#include "base/fixedcol.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvelt::tracemap {

// A dx within 1E-5 counts as vertical; otherwise atan gives (-pi/2, pi/2) and is shifted by
// quadrant, e.g. (0,0)->(-1,-1) gives pi/4 + pi = 5pi/4, and (0,0)->(1,-1) gives -pi/4 + 2pi =
// 7pi/4.
double VectorAngle(double pi, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    if (std::fabs(dx) <= 1E-5) {
        if (dy > 0)
            return pi * 0.5;
        if (dy < 0)
            return pi * 1.5;
        return kIndeterminateAngle;
    }
    const double t = std::atan(dy / dx);
    if (dx < 0)
        return t + pi;
    if (dy < 0)
        return t + 2.0 * pi;
    return t;
}

// The ring must repeat its first node at the end, because only consecutive entries are paired.
// E.g. ring {1,2,3,1} on (0,0),(1,0),(0,1) sums 0 + 1 + 0 = 1, twice the area 0.5.
double SignedArea2(const std::vector<int>& ring, const std::vector<Point>& points) {
    double s = 0;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
        const Point& a = points[static_cast<std::size_t>(ring[k] - 1)];
        const Point& b = points[static_cast<std::size_t>(ring[k + 1] - 1)];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

namespace {

const double kPi = 4.0 * std::atan(1.0);

// Node numbers start at 1, so node k is row k-1.
std::vector<Pair>& RowOf(NodeGraph& mi, int node) {
    return mi.rows[static_cast<std::size_t>(node - 1)];
}

} // namespace

// Each undirected edge is listed in both end rows, so it counts twice.
int DirectedEdges(const NodeGraph& mi) {
    int edges = 0;
    for (const auto& row : mi.rows)
        for (const Pair& p : row)
            if (p.neighbour != 0)
                ++edges;
    return edges;
}

BlockOutcome TraceBlocks(NodeGraph& mi, const std::vector<Point>& points, std::vector<Block>& blocks,
                         RunOutput& out) {
    const int np = static_cast<int>(mi.rows.size());
    auto xy = [&](int node) -> const Point& { return points[static_cast<std::size_t>(node - 1)]; };
    // `blocks` may already hold entries, so counts and block numbers here are relative to this
    // index.
    const int firstBlock = static_cast<int>(blocks.size());
    // A ring walks every directed edge at most once and every block takes at least three: the
    // tables are sized from the graph, never below their least sizes.
    const int edges = DirectedEdges(mi);
    // E.g. 900 directed edges give a ring limit of at least 901 and a block limit of at least 301.
    const int ringLimit = std::max(Limits::kBlockNodes, edges + 1);
    const int blockLimit = std::max(Limits::kBlocks, edges / 3 + 1);

    int i = 0;
    while (true) {
        // The next node with a free pair.
        ++i;
        if (i > np)
            break;
        int free = 0;
        for (const Pair& p : RowOf(mi, i))
            if (p.state == 1)
                ++free;
        if (free == 0)
            continue;
        // A snapshot of the neighbours, taken before any walk edits the row.
        std::vector<int> listed;
        for (const Pair& p : RowOf(mi, i))
            if (p.neighbour != 0)
                listed.push_back(p.neighbour);

        bool restart = false;
        for (std::size_t m = 0; m < listed.size() && !restart; ++m) {
            // Walk as if just arrived at i from its m-th neighbour.
            const int start = i;
            const int firstArrival = listed[m];
            int cur = start;
            // Pretending to arrive from `firstArrival` makes the first step pick the edge next to
            // it by angle.
            int prev = firstArrival;
            std::vector<int> ring{start};
            double turning = 0;
            bool firstStep = true;
            bool nextAttempt = false;
            while (true) {
                // The arriving edge in row cur.
                auto& row = RowOf(mi, cur);
                std::optional<std::size_t> s;
                for (std::size_t p = 0; p < row.size(); ++p)
                    if (row[p].neighbour == prev) {
                        s = p;
                        break;
                    }
                // A missing arriving edge is only reported; the walk goes on with `s` empty, and
                // `s` is used again only at a dead end.
                if (!s) {
                    out.Notice({" in colonna IC=" + FormatI(cur, NodeWidth(cur)) +
                                    " manca nodo IR=" + FormatI(prev, NodeWidth(prev)),
                                "", "", "", ""});
                }
                // Back along the arriving edge.
                const double a = VectorAngle(kPi, xy(cur).x, xy(cur).y, xy(prev).x, xy(prev).y);
                if (std::fabs(a - kIndeterminateAngle) < 0.001) {
                    out.List(" ANGOLO DEL VETTORE INDETERMINATO -->STOP");
                    out.List(" P1=" + FormatI(cur, 5) + " XP=" + FormatF(xy(cur).x, 14, 5) +
                             " YP=" + FormatF(xy(cur).y, 14, 5) + " P2=" + FormatI(prev, 5) +
                             " XP=" + FormatF(xy(prev).x, 14, 5) + " YP=" + FormatF(xy(prev).y, 14, 5));
                    out.List(kGraphAdvice);
                    return BlockOutcome::IndeterminateAngle;
                }
                // The first edge clockwise from the arriving one: the largest angle
                // counter-clockwise from the back direction; of equal angles the first pair.
                const double sa = std::sin(a);
                const double ca = std::cos(a);
                double best = -1E19;
                std::optional<std::size_t> chosen;
                for (std::size_t p = 0; p < row.size(); ++p) {
                    const int c = row[p].neighbour;
                    if (c == 0 || c == prev)
                        continue;
                    const double dx = xy(c).x - xy(cur).x;
                    const double dy = xy(c).y - xy(cur).y;
                    // The neighbour vector is rotated by -a, so the back direction lies on +x and
                    // `b` is measured counter-clockwise from it.
                    const double xr = sa * dy + ca * dx;
                    const double yr = -sa * dx + ca * dy;
                    const double b = VectorAngle(kPi, 0.0, 0.0, xr, yr);
                    if (b > best) {
                        best = b;
                        chosen = p;
                    }
                }
                // A first edge already used gives no new block.
                if (firstStep && chosen && row[*chosen].state == -1) {
                    nextAttempt = true;
                    break;
                }
                firstStep = false;
                // Dead end: the edge is removed both ways and the search starts again.
                if (!chosen) {
                    if (s)
                        row[*s] = Pair{};
                    for (Pair& p : RowOf(mi, prev))
                        if (p.neighbour == cur)
                            p = Pair{};
                    out.Notice({" IL VETTORE IC=" + FormatI(cur, 5) + " IR=" + FormatI(prev, 5) +
                                " NON TROVA ALTRI VETTORI CHE IRRADIANO DA IC, FORZA=0  MI(il,IC) ED IL "
                                "\"SIMMETRICO\""});
                    restart = true;
                    break;
                }
                // One step on.
                turning += 2.0 * kPi - best;
                const int next = row[*chosen].neighbour;
                if (static_cast<int>(ring.size()) + 1 > ringLimit) {
                    out.Notice({" BLOCCO CON NUMERO DI" +
                                    FormatI(static_cast<long long>(ring.size()) + 1, 5) +
                                    " NODI  MAX AMMESSO=" + FormatI(ringLimit, 5),
                                " -->STOP"});
                    out.List(kGraphAdvice);
                    return BlockOutcome::RingTooLong;
                }
                ring.push_back(next);
                prev = cur;
                cur = next;
                // The walk may pass through `start` more than once, so it closes only when it
                // arrives at `start` from `firstArrival` again.
                if (cur == start && prev == firstArrival)
                    break;
            }
            if (nextAttempt)
                continue;
            if (restart)
                break;

            // Close the ring.
            const int nb = static_cast<int>(blocks.size()) - firstBlock;
            // `nb` counts only the blocks made in this call.
            if (nb >= blockLimit) {
                out.Notice({" GENERATO UN NUMERO >=" + FormatI(nb, 5) +
                                " DI BLOCCHI  MAX AMMESSO=" + FormatI(blockLimit, 5),
                            " --> STOP"});
                out.List(kGraphAdvice);
                return BlockOutcome::TooManyBlocks;
            }
            const long long n = static_cast<long long>(ring.size());
            const double degrees = turning * 180.0 / kPi;
            Block block;
            // `n` counts the start node twice, so a triangle has n = 4 and needs (4-3)*180 = 180
            // degrees within 1 degree to be type 1. If neither sum matches, the type is left as
            // constructed and only a listing line is written.
            if (std::fabs(degrees - static_cast<double>(n - 3) * 180.0) <= 1.0)
                block.type = 1;
            else if (std::fabs(degrees - static_cast<double>(n + 1) * 180.0) <= 1.0)
                block.type = -1;
            else
                out.List(" BLOCCO N." + FormatI(nb + 1, 5) +
                         " DI TIPO INDETERMINATO (0), SOMMA DEGLI ANGOLI=" + FormatF(degrees, 12, 4));
            block.ring = std::move(ring);
            out.List(BlockRecord(nb + 1, block));
            // Its edges are used.
            for (std::size_t k = 0; k + 1 < block.ring.size(); ++k)
                for (Pair& p : RowOf(mi, block.ring[k]))
                    if (p.neighbour == block.ring[k + 1])
                        p.state = -1;
            blocks.push_back(std::move(block));
            // After each block the neighbour loop stops, and node i is scanned again from its
            // refreshed row.
            restart = true;
        }
        // The search starts again from node 1; the nodes before i have no free pair and never get
        // one back, so it resumes at i.
        if (restart)
            i -= 1;
    }
    // Reports only the blocks added in this call.
    out.List(" TROVATI " + FormatI(static_cast<long long>(blocks.size()) - firstBlock, 5) + " BLOCCHI");
    return BlockOutcome::Done;
}

} // namespace orvelt::tracemap
