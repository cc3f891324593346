// The trace intersection graph: intersection points of the traces, merged and pruned, the points
// along each trace (`MT`) and the directed edges leaving each point (`MI`); and the two lookups
// the region phase uses.
#pragma once

#include "engines/tracemap/types.h"

#include <optional>
#include <vector>

namespace orvelt::tracemap {

// `LineValue` of the line A x + B y + C = 0 through a trace's two ends.
double LineValue(double a, double b, double c, double x, double y);

enum class GraphOutcome {
    Built,
    TooManyTracesAtPoint, // a 26th trace through one point
    TooManyPoints         // more intersection points than Limits::kPoints
};

struct GraphBuild {
    GraphOutcome outcome = GraphOutcome::Built;
    int failPoint = 0;         // TooManyTracesAtPoint: the point number
    int requestedPoints = 0;   // TooManyPoints: the count reached
    std::vector<Point> found;  // the points found, before pruning
    std::vector<int> removed;  // traces left on no point, ascending
    std::vector<Point> points; // the final points, numbered from 1
    TracePoints mt;            // one column per trace (empty for a removed trace)
    NodeGraph mi;              // every pair in state 1
};

// Intersections (touching counts: a trace end within kMeetDistance of another trace meets it;
// parallel traces never cross; points closer than kMeetDistance are one), pruning of the traces that cannot bound anything, compaction, `MT` and `MI`.
GraphBuild BuildTraceGraph(const std::vector<Trace>& traces);

// `FindPairColumn`: the lowest trace number in whose column I and J stand next to each other.
std::optional<int> FindPairColumn(const TracePoints& mt, int i, int j);

// `FindInRow`: the index (0-based) of the pair of row `row` whose neighbour is `target`, scanning
// the pairs in order and stopping at the first empty pair.
std::optional<std::size_t> FindInRow(const NodeGraph& mi, int target, int row);

// Number of pairs of `MI` in state 1.
int CountFreePairs(const NodeGraph& mi);

} // namespace orvelt::tracemap
