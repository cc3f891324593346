// Readers of the files the block chain leaves, for checking that they agree with each other.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvelt::e2e {

using XY = std::pair<double, double>;

// The points of the first block of an intersection-points file (B.p), point 1 first.
std::optional<std::vector<XY>> ReadPointsFile(const std::string& path, std::string& error);
// The node lists of every region of a maximum-regions file (B.mr), in file order.
std::optional<std::vector<std::vector<int>>> ReadRegionsFile(const std::string& path, std::string& error);
// The vertex tables of the maximum-region report (B.MPT), region by region.
std::optional<std::vector<std::vector<XY>>> ReadRegionReport(const std::string& path, std::string& error);
// The number of region records in the trace-map listing (B.tro).
std::size_t CountListingRegions(const std::string& path);
using XYZ = std::array<double, 3>;

// The vertices of each block of a convex-blocks file (B.cvx), faces' vertices in one list; each
// group's end record is checked against the blocks written before it.
std::optional<std::vector<std::vector<XYZ>>> ReadConvexBlocks(const std::string& path, std::string& error);
// The same blocks face by face: each face its vertex ring.
std::optional<std::vector<std::vector<std::vector<XYZ>>>> ReadConvexBlockFaces(const std::string& path,
                                                                               std::string& error);

// Newell's normal of a face ring: its length is twice the face's area.
XYZ NewellNormal(const std::vector<XYZ>& face);

// A block of the stability report (B.FOS): its factor of safety (nullopt for "non definito") and
// the vertices of its faces.
struct ReportedBlock {
    std::optional<double> factor;
    std::optional<double> volume; // m3, as the report prints it
    int number = 0;
    std::vector<XYZ> vertices;
};
std::optional<std::vector<ReportedBlock>> ReadStabilityReport(const std::string& path, std::string& error);

} // namespace orvelt::e2e
