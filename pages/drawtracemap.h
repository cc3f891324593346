// DrawTraceMap: the trace-map page of orvelt32 in the plot window, with the maximum-region report.
#pragma once

#include <array>
#include <string>

namespace orvelt::plot {
class PlotHost;
}

namespace orvelt::pages {

// Reads temporan in `handOverFolder` (line 1 becomes CurrentDataSet), the data set and tracemap's
// listing; draws the page in the plot window, which stays open, and writes B.MPT. A missing or
// malformed file gives its message and nothing is drawn. titleLines elements 1 to 4 and the six
// faceParameters are set from B.tit (when present) and B.PAR.
void DrawTraceMap(plot::PlotHost& host, std::string& currentDataSet, std::array<std::string, 10>& titleLines,
                  std::array<double, 6>& faceParameters, const std::string& handOverFolder = ".");

} // namespace orvelt::pages
