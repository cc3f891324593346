// The region engine's run: analyses, code lines and regions of the region-split input, from
// the region profiles to the convex blocks file.
#pragma once

#include "engines/regsplit/blocks.h"
#include "engines/regsplit/region.h"

#include <map>
#include <string>
#include <vector>

namespace orvelt::regsplit {

// The five files of the engine file list, in its order.
struct RunFiles {
    std::string input;   // B.cvi
    std::string listing; // B.cvo
    std::string blocks;  // B.cvx
    std::string points;  // B.p
    std::string regions; // B.mr
};

// What a run built, for the callers that look inside (tests, benchmarks).
struct RunSummary {
    std::vector<RegionBlocks> regions;
    bool stopped = false; // ended by a stopping message
    int skipped = 0;      // regions left out after a table overflow
    bool written = true;  // listing and convex blocks file written
};

// One region from its profile to its blocks: contour preparation, decomposition, restoration,
// side assignment and the block steps, with the listing lines of each. The profile's corners are
// placed on their traces already (WithCornersOnFamilyTraces), with the other regions of its code.
RegionBlocks ProcessRegion(const RegionProfile& profile, const AnalysisPlanes& planes, Listing& listing,
                           const TracePlanes& traces);
// One region on its own, taken on its grid (OnLocalGrid) and its corners placed first; the blocks
// where the map has them.
RegionBlocks ProcessRegion(const RegionProfile& profile, const AnalysisPlanes& planes, Listing& listing);

// The regions of one code line in turn, each group appended to `cvx`; a region whose tables
// overflow is left out with its listing lines and counted in `summary.skipped`.
void SplitRegions(const std::vector<RegionProfile>& profiles, const AnalysisPlanes& planes, Listing& listing,
                  std::string& cvx, RunSummary& summary);

// Stops the run (after its listing line) at the first side of a region whose family is not one of
// the `npf` joint planes of the input.
void CheckSideFamilies(const std::vector<RegionProfile>& profiles, int npf, Listing& listing);

// Table sizes for regions by their number, in place of those their sides give: a run that shows
// what a region overflowing a table does.
using RegionTables = std::map<int, RegionCapacity>;

// Runs the engine on the files: reads the input and the trace-map engine's files, writes the
// listing and the convex blocks file whole at the end of the run, whatever ends it.
RunSummary RunRegionSplit(const RunFiles& files, const RegionTables& tables = {});

// The program: reads the engine file list `orvname` in `folder` (all five paths at once) and
// runs. Without a readable list nothing is written. Always returns 0.
int RegsplitMain(const std::string& folder = ".", const RegionTables& tables = {});

} // namespace orvelt::regsplit
