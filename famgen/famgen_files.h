// famgen's files: the survey and titles it reads, the families file and the cluster report it
// writes, and the families file that draw mode reads back. Standard library and base/ only.
#pragma once

#include "base/status.h"
#include "famgen/famgen_core.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::famgen {

using Translator = std::function<std::string(std::string_view)>;

// What famgen holds of a data set: titles, poles with their friction angle (degrees) and cohesion
// (survey unit), and, after an analysis or a families file, the families.
struct FamgenTables {
    std::array<std::string, 4> titles; // SetTitles 1 to 4, empty without a titles file
    bool hasTitles = false;
    std::vector<Pole> poles;
    std::vector<double> friction; // degrees
    std::vector<double> cohesion;
    Families families;
    std::vector<double> familyFriction; // radians
    std::vector<double> familyCohesion;
};

// ReadSurveyFile: titles (B.tit, when it exists) and the survey B.RIL, every line after the nine
// header lines one record. LimitExceeded beyond kMaxPoles records; an empty survey is a success
// with no pole.
Status ReadSurveyPoles(const std::string& base, FamgenTables& tables);

// Friction angle (atan of the mean tangent, radians) and mean cohesion of each family. A family
// without members gets 0 and 0.
void ComputeFamilyProperties(FamgenTables& tables);

// WriteFamiliesFile: computes the family properties, rewrites B.tit with the four titles when it
// exists, writes B.FAM (friction and cohesion rounded to 3 decimals, halves up; rows beyond the
// family count 0). A family without poles writes nothing (WriteError naming the family).
Status WriteFamgenFamilies(const std::string& base, FamgenTables& tables);

// ReadFamiliesFile of draw mode: titles and B.FAM, within famgen's capacity (300 rows, families
// and members a family: LimitExceeded beyond). Trailing rows of pole (0, 0) that no family lists
// (added by the family editor for families typed beyond the rows) are not taken as poles.
Status ReadFamgenFamilies(const std::string& base, FamgenTables& tables);

// Dip direction and dip of the mean plane of a family in whole degrees (0 to 359, 0 to 90).
struct WholeAttitude {
    int dipDirection = 0;
    int dip = 0;
};
WholeAttitude MeanPlaneAttitude(const Pole& mean);

// The cluster report's lines (ReportMarkup) for the titles and family means.
std::vector<std::string> ClusterReportLines(const std::array<std::string, 4>& titles,
                                            const std::vector<Pole>& means, const Translator& translate);
// WriteClusterReport: reads B.tit again when it exists, writes B.TBF.
Status WriteClusterReport(const std::string& base, const FamgenTables& tables, const Translator& translate);

// Removes a stale B.TBF: created with one marker line, then deleted.
Status RemoveStaleReport(const std::string& base);

} // namespace orvelt::famgen
