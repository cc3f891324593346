// The stability report B.FOS in the report mark-up: titles, then for every block its summary
// (volume, factor of safety, bolt forces) and the description of its faces.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <string>
#include <vector>

namespace orvelt::blksafe {

// S(x): the plain number text of x with one blank in front when x is not negative (" 3", " 3.1").
std::string SignedNumberText(double x);

// Dip and dip direction of a family in degrees, rounded half up to two decimals, the dip direction
// brought into 0 to 360.
double FamilyDipDegrees(const FamilyRow& row);
double FamilyDipDirectionDegrees(const FamilyRow& row);

struct StabilityReportData {
    std::vector<std::string> titles;    // up to four title lines
    std::vector<FacePolygon> faces;     // with block numbers and firstSlot, in B.FOR's frame
    std::vector<BlockStability> blocks; // blocks 1..NB
    std::vector<FamilyRow> families;    // rows 1..M
    SlidingDecision sliding;
    std::vector<ReportNote> notes;                  // note lines written before the first block
    double tolerance = geometry::kBlksafeTolerance; // for points of the faces
};

// The lines of B.FOS (without line ends). No number that is not finite is ever written: a factor
// of safety with no driving force, and any figure that could not be computed, read "non definito".
std::vector<std::string> StabilityReportLines(const StabilityReportData& data, const Translator& Translate);

} // namespace orvelt::blksafe
