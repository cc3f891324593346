// The kinematic page: two stereographic diagrams on one upright sheet, the upper one with the code
// of every located joint pyramid, the lower one with the sliding code of each that has one.
#pragma once

#include "kinematics/kinematics_core.h"
#include "plot/plotter.h"

#include <array>
#include <string>

namespace orvelt::plot {
class PlotHost;
}

namespace orvelt::pages {

// The text written for a located pyramid in diagram 1 (its code) or 2 (its sliding code, none
// for -1).
std::string KinematicLabelText(int diagramNumber, const std::string& code, int slidingCode);

// Draws the whole page (title block, both diagrams) into `plotter`, opening a new plot.
void DrawKinematicPageOn(plot::Plotter& plotter, const kinematics::FamilyTable& table,
                         const std::array<std::string, 4>& titles);

// DrawKinematicPage: reads temporan (line 1 becomes `currentDataSet`), the titles (into
// `titleLines` 1 to 4 when the data set has a titles file), families and face, and draws the page
// in the plot window, which stays open. Two identical families: their message, nothing drawn,
// false (the program goes on). A file that cannot be read: its message, false.
bool DrawKinematicPage(plot::PlotHost& host, std::string& currentDataSet, std::array<std::string, 10>& titleLines);

} // namespace orvelt::pages
