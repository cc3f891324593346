// The whole blksafe run: inputs, face polygons, blocks and volumes, stability, report.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <string>

namespace orvelt::blksafe {

struct BlksafeOutcome {
    bool ok = true;
    std::string message; // translated reason when the run failed
};

// Runs blksafe for the data set named by `temporan` in `folder`. B.FOS is removed first and
// written only at the very end (under a temporary name, then renamed), so after a failure no B.FOS
// is left and the outcome says why.
BlksafeOutcome RunBlksafe(const std::string& folder, const Translator& Translate);

// The same for a known base path B (throws BlksafeFailure; B.FOS is left absent on failure).
void RunBlksafeOnDataSet(const std::string& basePath, const Translator& Translate);

} // namespace orvelt::blksafe
