// The Stampa menu: the families plot, the kinematic page, the regions page, the 3D blocks view,
// the four commands of each of the three reports and the pen-table editor.
#pragma once

#include "platform/dialogs.h"

#include <functional>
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
// answer: the information icon), and after one that stopped at regsplit or blkgeom.
const ViewPrerequisite& NoBlockFormed();
const ViewPrerequisite& BlocksNotFinished();
// ... and after one that formed no block because regsplit left regions undecomposed.
const ViewPrerequisite& RegionsNotDecomposed();

// The first missing prerequisite of `dataSet`, or nullptr. A missing block report after a block
// calculation that left the convex blocks and no wire frame is NoBlockFormed() when the convex
// blocks file holds no block and regsplit's listing no stop, RegionsNotDecomposed() when it holds no
// block and the listing gives regions not decomposed, else BlocksNotFinished().
const ViewPrerequisite* FirstMissingView(const std::string& dataSet, const std::vector<ViewPrerequisite>& list);

// The renderers of a report file (full path), the kinematic page and the pen-table editor.
struct ViewContext {
    MainWindow& window;
    CalcContext& calc; // the regions page is the real-maps calculation
    std::function<void(const std::string& program)> run;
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
