// Readers of the files the block chain leaves, for checking that they agree with each other.
#pragma once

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
// The number of blocks formed in a convex-blocks file (B.cvx), from its end records, checked
// against the blocks written before each.
std::optional<int> ReadConvexBlocks(const std::string& path, std::string& error);
// The factor of safety of each block of the stability report (B.FOS); nullopt for "non definito".
std::optional<std::vector<std::optional<double>>> ReadStabilityFactors(const std::string& path, std::string& error);

} // namespace orvelt::e2e
