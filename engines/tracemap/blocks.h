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
    IndeterminateAngle, // ends the run at once
    RingTooLong,        // a ring of more than 400 nodes: final summary, end
    TooManyBlocks       // a 2001st block: final summary, end
};

// Walks `mi` (changed: used edges -1, dead ends removed) and appends the blocks to `blocks`,
// writing their records, the dead-end and missing-neighbour diagnostics and L18 to `out`.
BlockOutcome TraceBlocks(NodeGraph& mi, const std::vector<Point>& points, std::vector<Block>& blocks,
                         RunOutput& out);

// Twice the signed area of a closed ring (positive counter-clockwise).
double SignedArea2(const std::vector<int>& ring, const std::vector<Point>& points);

} // namespace orvelt::tracemap
