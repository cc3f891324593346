// RunClusterAnalysis: famgen's interactive analysis on the clustering screen. Linkage choice,
// hierarchy with its level files, level input and browser, choice of the significant clusters,
// maximum angle, refinement and confirmation ("&Ritorna" goes back to the level input).
#pragma once

#include "famgen/famgen_files.h"

#include <string>

namespace orvelt::famgen {

class WorkForm;

// Fills tables.families and returns true when the user confirms. Returns false, with tables.families
// untouched, when the user leaves before confirming: Esc or the close box of the screen or of a
// question, Cancel in the level box. The level files are written into programFolder; a level file
// that cannot be written or read ends the program with an error message.
bool RunClusterAnalysis(FamgenTables& tables, const std::string& programFolder, WorkForm& screen);

} // namespace orvelt::famgen
