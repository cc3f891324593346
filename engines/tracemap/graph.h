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

// The traces of a map with the records of one joint joined: records of one family on one line
// at the map's precision (every end of each within kMeetDistance of the other's line) that touch,
// overlap or leave a gap of at most kMeetDistance along it are linked, and the records so linked,
// directly or through others, are one trace on the line of the longest of them, from the farthest
// end to the farthest end, oriented as that record, when every one of them lies within
// kMeetDistance of that line; otherwise (a curved joint recorded in pieces) each keeps its own
// place. A joined trace takes the place of its first record; the others drop out, and the rest
// keep their order. Which records make one trace does not depend on their order.
struct JoinedTraces {
    std::vector<Trace> traces;
    std::vector<std::vector<int>> records; // per trace, the record numbers (1-based) it joins
};
JoinedTraces JoinCollinearRecords(const std::vector<Trace>& records);

struct GraphBuild {
    GraphOutcome outcome = GraphOutcome::Built;
    int failPoint = 0;         // TooManyTracesAtPoint: the point number
    int requestedPoints = 0;   // TooManyPoints: the count reached
    JoinedTraces joined;       // the traces of the graph and the records each one joins
    std::vector<Point> found;  // the points found, before pruning
    std::vector<int> removed;  // records of the traces left on no point, ascending
    std::vector<Point> points; // the final points, numbered from 1
    TracePoints mt;            // one column per trace of `joined` (empty for a removed trace)
    NodeGraph mi;              // every pair in state 1
};

// The records joined (JoinCollinearRecords), then intersections (touching counts: a trace end
// within kMeetDistance of another trace meets it; traces on one line at that precision, whatever
// their angle, meet only at such ends; crossings closer than kMeetDistance, directly or through
// others, are one point), pruning of the traces that
// cannot bound anything, compaction, `MT` and `MI`. The records are taken in the order of their
// ends and family, not as given, so that every order of the records gives the same traces,
// points, numbers and edges; `joined.records` names each trace's records by their numbers as
// given, ascending. Trace numbers of `mt` are those of `joined.traces`. Two traces through the
// same two consecutive points make one edge of `MI`.
GraphBuild BuildTraceGraph(const std::vector<Trace>& records);

// `FindPairColumn`: the lowest trace number in whose column I and J stand next to each other.
std::optional<int> FindPairColumn(const TracePoints& mt, int i, int j);

// `FindInRow`: the index (0-based) of the pair of row `row` whose neighbour is `target`, scanning
// the pairs in order and stopping at the first empty pair.
std::optional<std::size_t> FindInRow(const NodeGraph& mi, int target, int row);

// Number of pairs of `MI` in state 1.
int CountFreePairs(const NodeGraph& mi);

} // namespace orvelt::tracemap
