// The Stampa menu: the families plot, the kinematic page, the regions page, the 3D blocks view,
// the four commands of each of the three reports and the pen-table editor.
#pragma once

#include "platform/dialogs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::shell {

class MainWindow;
struct CalcContext;

// One prerequisite of a view command: a data-set file (the extension; "" for the data-set name)
// with the message and icon shown when it is missing.
struct ViewPrerequisite {
    const char* extension;
    const char* text; // Italian source text
    platform::MsgIcon icon;
};

// The prerequisites of the graphics commands and the reports, in the order they are tested.
const std::vector<ViewPrerequisite>& FamiliesPlotPrerequisites();
const std::vector<ViewPrerequisite>& KinematicPagePrerequisites();
const std::vector<ViewPrerequisite>& BlocksViewPrerequisites();
const std::vector<ViewPrerequisite>& FamiliesReportPrerequisites();
const std::vector<ViewPrerequisite>& RegionsReportPrerequisites();
const std::vector<ViewPrerequisite>& StabilityReportPrerequisites();

// The message of a missing block report after a block calculation that formed no block (an
// answer: the information icon), after one that stopped, and after one that formed no block
// because regsplit left regions undecomposed or left them out; and on maps with no block
// calculation yet.
const ViewPrerequisite& NoBlockFormed();
const ViewPrerequisite& BlocksNotFinished();
const ViewPrerequisite& RegionsNotDecomposed();
const ViewPrerequisite& RegionsLeftOut();
const ViewPrerequisite& BlocksNotCalculated();

// A box a view command shows instead: its text, in the chosen language, and its icon.
struct ViewBox {
    std::string text;
    platform::MsgIcon icon;
};

// The box of the first missing prerequisite of `dataSet`, or nullopt. A missing block report with
// the maps there gives why there is none: the maps failed or found no region for the pyramid; the
// regions were not decomposed or left out; no block formed; the calculation stopped (with the box
// that told why, from its record); or it was not run on these maps.
std::optional<ViewBox> FirstMissingView(const std::string& dataSet, const std::vector<ViewPrerequisite>& list);

// The renderers of a report file (full path), the kinematic page and the pen-table editor.
struct ViewContext {
    MainWindow& window;
    CalcContext& calc; // the regions page is the real-maps calculation; its `run` starts the viewers
    // Draws the kinematic page (temporan written) and waits until its plot window is closed.
    std::function<void()> kinematicPage;
    std::function<void(const std::string& report)> previewReport;
    std::function<void(const std::string& report)> printReport;
    std::function<void(const std::string& report)> exportReportDoc;
    std::function<void(const std::string& report)> exportReportTxt;
    std::function<void()> penTableEditor;
};

// Attaches the commands of the Stampa menu to the main window.
void AttachViewCommands(ViewContext& context);

} // namespace orvelt::shell
