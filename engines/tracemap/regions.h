// Maximum regions of one map code: starting from the outer ring of each connected component of the
// graph, the blocks on the wrong side of a trace they share with the absorbed set are absorbed,
// cycle after cycle; the contours of what remains are the maximum regions.
#pragma once

#include "engines/tracemap/records.h"
#include "engines/tracemap/types.h"

#include <functional>
#include <optional>
#include <vector>

namespace orvelt::tracemap {

// `OffsetPointOnCircle`: the point at distance 1.0 from the midpoint (xm, ym) of an edge on the
// line through (x0, y0) and (x1, y1), perpendicular to it, on the side the digit selects (1 and 3
// the lower side, any other digit the upper side); a horizontal line (|dy| <= 1E-4) offsets in y,
// a vertical one (|dx| at most kVerticalSlope times |dy|) in x (upper = +x).
Point OffsetPointOnCircle(int digit, double x0, double y0, double x1, double y1, double xm, double ym);

struct AreaCentroid {
    double area = 0;
    double bx = 0;
    double by = 0;
};

// `PolygonAreaCentroid` of a ring (the closing node repeated): area never negative; centroid
// 9999.0, 9999.0 when three times the signed area is below 1E-5.
AreaCentroid PolygonAreaCentroid(const std::vector<int>& ring, const std::vector<Point>& points);

// What the region phase reads of the current code and graph build.
struct RegionInput {
    const std::vector<Point>& points;
    const TracePoints& mt;
    const std::vector<int>& traceCode;        // `TraceCode` of each trace of the build
    const std::vector<int>& iplan;            // `IPLAN` of each trace of the build
    const std::vector<Trace>& traces;         // the traces of the build, end points as read
    const std::vector<int>& repeatedFamilies; // families whose digit is 3
    const Code& mapcod;
    int nfam = 0;
};

enum class RegionOutcome {
    Normal,         // L20 written, `areaMax` set
    Cut,            // contour-node limit: next code, graph rebuilt
    StopWithSummary // no block behind a barrier, a failed lookup, the graph copy lost
};

// A maximum region as written: its contour (clockwise, closing node repeated), side families,
// area and centroid.
struct MaxRegion {
    int number = 0;
    std::vector<int> ring;
    std::vector<int> sides;
    AreaCentroid measure;
};

// Runs the passes of one code. `restore` gives the graph as the build left it (`GraphCopy`).
// Block types are changed (2 handled outer rings, 3 absorbed). Regions found are also appended to
// `found` when it is given.
RegionOutcome RegionPhase(const RegionInput& in, std::vector<Block>& blocks,
                          const std::function<std::optional<NodeGraph>()>& restore, RunOutput& out,
                          double& areaMax, std::vector<MaxRegion>* found = nullptr);

} // namespace orvelt::tracemap
