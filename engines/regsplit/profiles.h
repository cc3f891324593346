// Region profiles: the maximum regions of the trace-map engine turned into simple polygons.
#pragma once

#include "engines/regsplit/listing.h"
#include "engines/regsplit/region.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvelt::regsplit {

// One region as the maximum regions file gives it: point numbers of its closed node list and
// the family of every side.
struct MaximumRegion {
    int number = 0;
    std::vector<int> nodes;    // closed: last = first
    std::vector<int> families; // nodes.size() - 1 entries
};

// Reverses the node list (to counter-clockwise) and merges consecutive sides of one family where
// the dropped nodes lie within the rounding of four-decimal points of the joined side and the joined contour stays
// simple, so that the region is not changed. Returns the kept point numbers (closed) and their
// side families.
void MergeRegionSides(const MaximumRegion& region, const std::vector<Vec2>& xy, std::vector<int>& kept,
                      std::vector<int>& families);

// The first node of a closed node list at which the contour touches itself: a node passed twice,
// or a side that meets another side that is not next to it; nullopt for a simple polygon.
std::optional<int> ContourTouchesItself(const std::vector<int>& nodes, const std::vector<Vec2>& xy);

// One simple ring of a contour: closed node list and the family of every side.
struct ContourRing {
    std::vector<int> nodes;    // closed: last = first
    std::vector<int> families; // nodes.size() - 1 entries
};

// A closed node list as rings that pass no node twice: a side walked there and straight back (a
// bridge, a dangling trace) is dropped, and the list is cut at every node it passes twice. A
// contour that passes no node twice is the one ring; what is only bridges gives no ring.
std::vector<ContourRing> SplitAtRepeatedNodes(const std::vector<int>& nodes, const std::vector<int>& families);

// The first two sides (numbered from 1 in the order of the closed node list) that cross each other
// properly, each side's ends clear of the other's line by more than the rounding of the points;
// nullopt when none do.
std::optional<std::pair<int, int>> RingCrossesItself(const std::vector<int>& nodes, const std::vector<Vec2>& xy);

// Where reading the maps stopped: the file and its line (0: the file as a whole).
struct MapsPlace {
    std::string path;
    std::size_t line = 0;
};

// Reads the first block of the intersection points file and every region block of the first
// code of the maximum regions file (all its passes: the blocks of its code up to the one whose
// region numbers start again, empty passes included) and returns
// one profile per region, with the listing lines of the region profiles. Malformed input or a
// node number outside the point list lists a message and stops the run; `stoppedAt`, when given,
// receives the file and line of that stop.
std::vector<RegionProfile> ReadRegionProfiles(const std::string& pointsPath, const std::string& regionsPath,
                                              Listing& listing, MapsPlace* stoppedAt = nullptr);

} // namespace orvelt::regsplit
