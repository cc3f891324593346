// Plain data of the trace-map engine: traces, codes, limits, the node graph and the blocks.
// Node, trace and family numbers are 1-based as the listing shows them; vectors are 0-based.
#pragma once

#include "base/map_range.h"

#include <string>
#include <vector>

namespace orvelt::tracemap {

// Fixed limits of the engine and of its input; each is checked and has its own stop.
struct Limits {
    static constexpr int kFamilies = 20;        // joint families of the input
    static constexpr int kTraces = 700;         // traces of the input
    static constexpr int kTracesAtPoint = 25;   // traces through one intersection point (mxtrpn)
    // Intersection points of one graph build: point numbers are written in five columns in the
    // listing, the intersection points file and the maximum regions file.
    static constexpr int kPoints = 99999;
    static constexpr int kBlocks = 2000;        // blocks of one graph build
    static constexpr int kBlockNodes = 400;     // nodes of one block ring
    static constexpr int kContourNodes = 400;   // nodes of one region contour
    static constexpr int kRepeatedFamilies = 2; // families with digit 3 in one code
    static constexpr int kCodeColumns = 80;     // columns of a code line that are read
};

// Columns of a node number in the diagnostics that give it four: five once it needs them.
inline constexpr int NodeWidth(int node) { return node > 9999 ? 5 : 4; }

// Trace coordinates must fit the F10.4 fields of the intersection points file, which carry every
// point of the map (an intersection lies on its two traces): the chain's range.
inline constexpr double kCoordinateLow = kMapCoordinateLowest;
inline constexpr double kCoordinateHigh = kMapCoordinateHighest;

// The precision of the map's coordinates, 1 mm: two crossings closer than this are one point, and
// so are crossings linked through others in a chain; a trace end closer than this to another
// trace (within that trace's ends, widened by as much) meets it there, and two traces on one line
// to this precision, whatever their angle, meet only there; records of one family on one line to
// this precision that touch, overlap or stop short of each other by no more are one trace. A
// survey written to the centimetre leaves its traces' ends off the traces they end on by rounding
// alone, far below this.
inline constexpr double kMeetDistance = kMapPrecision;

// A trace whose sideways run is at most this fraction of its rise is vertical on the map: the
// upper side of such a trace is its +x side.
inline constexpr double kVerticalSlope = 1E-6;

struct Point {
    double x = 0;
    double y = 0;
};

// One trace on the face: its two end points (metres) and its family `IPLAN`.
struct Trace {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    int iplan = 0;
};

struct Orientation {
    double dip = 0;          // degrees
    double dipDirection = 0; // degrees, clockwise from north
};

// `JPCOD` or `MAPCOD`: one digit per family (0, 1, 2, 3; 9 ends the code list).
using Code = std::vector<int>;

// One directed edge leaving a node of `MI`: its neighbour and its `EdgeState`. A removed pair
// is (0, 0).
struct Pair {
    int neighbour = 0;
    int state = 0;
};

// `MI`: per node, the directed edges leaving it, filled from the first pair.
struct NodeGraph {
    std::vector<std::vector<Pair>> rows; // rows[k - 1] is node k
};

// `MT`: per trace of the build, its points in order along it from its first end.
using TracePoints = std::vector<std::vector<int>>; // [t - 1] is trace t

// A block of `BlockList`: its type (1 bounded, -1 outer ring, 2 outer ring handled, 3 absorbed,
// 0 undecided) and its ring of nodes with the first node repeated at the end.
struct Block {
    int type = 0;
    std::vector<int> ring;
};

} // namespace orvelt::tracemap
