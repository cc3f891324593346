// Loading the joint families and the excavation face of a data set for the kinematic analysis
// and the kinematic page: titles (B.tit, when present), families (B.FAM), face (B.PAR).
#pragma once

#include "base/status.h"
#include "kinematics/kinematics_core.h"

#include <array>
#include <optional>
#include <string>

namespace orvelt::kinematics {

struct FamiliesAndFace {
    FamilyTable table;                                // families in degrees, nudged; the face row
    std::optional<std::array<std::string, 4>> titles; // the first four title lines, when B.tit exists
};

// Reads the data set whose base path is `dataSet`:
//  - B.tit, when it exists: its first four lines whole (missing lines read as empty);
//  - B.FAM: nine header lines skipped, the row count N, N rows of six numbers of which the third
//    and fourth (mean-pole plunge and angle, radians) of rows 1 to M are kept, then the family
//    count M; nothing after M is read;
//  - B.PAR: four numbers, the third the face dip and the fourth its dip direction (degrees).
// Family dips and dip directions are converted to degrees and every dip (face included) nudged
// away from exactly 0 and 90. A missing or malformed file, M above 11 (the analysis' limit) or
// M above N give an error status and leave `out` unchanged.
Status ReadFamiliesAndFace(const std::string& dataSet, FamiliesAndFace& out);

} // namespace orvelt::kinematics
