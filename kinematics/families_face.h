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
    // The upward normals of the families and then the face as read, not nudged: the planes the
    // trace maps and the block programs cut the rock with, which judge a code's block.
    CodePlanes exactPlanes;
    std::optional<std::array<std::string, 4>> titles; // the first four title lines, when B.tit exists
};

// Italian keys of the families' messages of the kinematic analysis.
inline constexpr const char* kAnalysisFamilyLimit =
    "L'analisi dei cinematismi tratta al massimo 11 famiglie; il file delle famiglie ne contiene";
inline constexpr const char* kOtherCommandsTakeAllFamilies =
    "Le mappe delle tracce e il calcolo dei blocchi usano tutte le famiglie. Per l'analisi dei cinematismi "
    "riunire le famiglie in 11 gruppi al massimo con la generazione delle famiglie.";
inline constexpr const char* kNoFamily =
    "Il file delle famiglie non contiene alcuna famiglia: l'analisi dei cinematismi non pu\xF2 iniziare. "
    "Eseguire la generazione delle famiglie o inserire le famiglie con Parametri Famiglie.";

// Reads the data set whose base path is `dataSet`:
//  - B.tit, when it exists: its first four lines whole (missing lines read as empty);
//  - B.FAM: nine header lines skipped, the row count N, N rows of six numbers of which the third
//    and fourth (mean-pole plunge and angle, radians) of rows 1 to M are kept, then the family
//    count M; nothing after M is read;
//  - B.PAR: four numbers, the third the face dip and the fourth its dip direction (degrees).
// Family dips and dip directions are converted to degrees and every dip (face included) nudged
// away from exactly 0 and 90. A missing or malformed file, M above 11 (the analysis' limit) or
// M above N give an error status and leave `out` unchanged.
// M above 11 is a status with the reason kAnalysisFamilyLimit and M as its item.
Status ReadFamiliesAndFace(const std::string& dataSet, FamiliesAndFace& out);

// The message of a status of ReadFamiliesAndFace in the chosen language. More families than the
// analysis takes: what is limited (the kinematic analysis) and what still works (maps and blocks),
// with the file; any other status as StatusMessage gives it.
std::string FamiliesAndFaceMessage(const Status& status);

// True for the status of more families than the kinematic analysis takes.
bool IsAnalysisFamilyLimit(const Status& status);

} // namespace orvelt::kinematics
