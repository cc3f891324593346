// What the main program keeps in memory of the current data set between commands: the face
// parameters, the title lines and the row counts of the survey and family editors. The editors
// and the main window share it; it belongs to no window.
#pragma once

#include <array>
#include <string>

namespace orvelt::dataset {

struct DataSetMemory {
    std::array<double, 6> FaceParameters{};   // unit weight, kept value, dip, dip direction, width, height
    std::array<std::string, 10> TitleLines{}; // elements 1 to 9 used
    int SurveyCount = 0;
    int FamilyEditCount = 0;
};

// ClearDataSet: face parameters 0, title lines 1 to 9 empty, survey and family counts 0.
inline void ClearDataSet(DataSetMemory& memory) {
    memory.FaceParameters.fill(0.0);
    for (int i = 1; i <= 9; ++i) memory.TitleLines[i].clear();
    memory.SurveyCount = 0;
    memory.FamilyEditCount = 0;
}

} // namespace orvelt::dataset
