// `TracemapMain` without its files: one trace map in (the input's lines), the listing, the
// intersection points and the maximum regions out. Reads as it writes, so that every stop leaves
// the outputs as written so far.
#pragma once

#include "engines/tracemap/records.h"
#include "engines/tracemap/regions.h"
#include "engines/tracemap/scratch.h"

#include <string>
#include <vector>

namespace orvelt::tracemap {

struct RunDetails {
    // Every maximum region written, per processed code, in order (for checks and tests).
    std::vector<std::vector<MaxRegion>> regionsPerCode;
    // The points its regions name, per processed code.
    std::vector<std::vector<Point>> pointsPerCode;
    // The blocks and points of the latest graph build.
    std::vector<Block> blocks;
    std::vector<Point> points;
};

RunOutput RunTracemap(std::vector<std::string> inputLines, ScratchStore& scratch,
                      RunDetails* details = nullptr);

} // namespace orvelt::tracemap
