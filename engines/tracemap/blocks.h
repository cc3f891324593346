// Block tracing: the closed faces of the node graph, walked with the face on the left, stored as
// blocks of type 1 (bounded, counter-clockwise) or -1 (outer ring of a connected component, clockwise).
#pragma once

#include "engines/tracemap/records.h"
#include "engines/tracemap/types.h"

#include <vector>

namespace orvelt::tracemap {

inline constexpr double kIndeterminateAngle = 999.0;

// `VectorAngle`: direction of (x0, y0) -> (x1, y1), counter-clockwise from +x, in [0, 2 pi];
// 999.0 when it is indeterminate (no x extent and no y extent).
double VectorAngle(double pi, double x0, double y0, double x1, double y1);

enum class BlockOutcome {
    Done,
    IndeterminateAngle, // the back direction of a step is indeterminate: final summary, end
    RingTooLong,        // a ring longer than its limit: final summary, end
    TooManyBlocks       // a block beyond the limit: final summary, end
};

// The directed edges of the graph (non-empty pairs).
int DirectedEdges(const NodeGraph& mi);

// Walks `mi` (changed: used edges -1, dead ends removed) and appends the blocks to `blocks`,
// writing their records, the dead-end and missing-neighbour diagnostics and L18 to `out`.
// A ring is limited to the directed edges of the graph and the blocks to a third of them (at
// least 400 nodes and 2000 blocks).
BlockOutcome TraceBlocks(NodeGraph& mi, const std::vector<Point>& points, std::vector<Block>& blocks,
                         RunOutput& out);

// Twice the signed area of a closed ring (positive counter-clockwise).
double SignedArea2(const std::vector<int>& ring, const std::vector<Point>& points);

} // namespace orvelt::tracemap
