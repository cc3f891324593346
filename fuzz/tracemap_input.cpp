// The trace-map engine as the program runs it, with its scratch copies in files: one input B.tri,
// then (cut by the file separator) a trace copy and a graph copy as a damaged scratch file could
// hold them. The run with the file store writes what the run with the in-memory store writes, and
// the trace-map page reads the listing with every region vertex finite. A scratch file either is
// refused or reads back the same after it is written again.
#include "base/textfile.h"
#include "engines/tracemap/run.h"
#include "fuzz/fuzz_support.h"
#include "pages/tracemap_page.h"

namespace {

bool SameTraces(const std::vector<orvelt::tracemap::Trace>& a, const std::vector<orvelt::tracemap::Trace>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 || a[i].y2 != b[i].y2 ||
            a[i].iplan != b[i].iplan)
            return false;
    return true;
}

bool SameGraph(const orvelt::tracemap::NodeGraph& a, const orvelt::tracemap::NodeGraph& b) {
    if (a.rows.size() != b.rows.size())
        return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        if (a.rows[i].size() != b.rows[i].size())
            return false;
        for (std::size_t k = 0; k < a.rows[i].size(); ++k)
            if (a.rows[i][k].neighbour != b.rows[i][k].neighbour || a.rows[i][k].state != b.rows[i][k].state)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    using fuzz::Require;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 3);
    const std::string tracePath = fuzz::ScratchFolder() + "/traces.tmp";
    const std::string graphPath = fuzz::ScratchFolder() + "/graph.tmp";

    const std::vector<std::string> input = SplitLines(*parts[0]);
    tracemap::RunOutput inFiles;
    {
        tracemap::FileScratch scratch(tracePath, graphPath);
        inFiles = tracemap::RunTracemap(input, scratch);
    }
    Require(!fuzz::Exists(tracePath) && !fuzz::Exists(graphPath));
    tracemap::MemoryScratch memory;
    const tracemap::RunOutput inMemory = tracemap::RunTracemap(input, memory);
    Require(inFiles.listing == inMemory.listing && inFiles.points == inMemory.points &&
            inFiles.regions == inMemory.regions);

    const pages::ListingScan scan = pages::ScanTraceMapListing(inFiles.listing);
    for (const auto& region : scan.regions)
        for (const auto& v : region.vertices)
            Require(fuzz::Finite(v.x) && fuzz::Finite(v.y));

    if (parts[1]) {
        tracemap::FileScratch scratch(tracePath, graphPath);
        fuzz::PutScratchFile("traces.tmp", parts[1]);
        if (const auto traces = scratch.LoadTraces()) {
            for (const auto& t : *traces)
                Require(fuzz::Finite(t.x1) && fuzz::Finite(t.y1) && fuzz::Finite(t.x2) && fuzz::Finite(t.y2));
            Require(scratch.SaveTraces(*traces));
            const auto again = scratch.LoadTraces();
            Require(again && SameTraces(*again, *traces));
        }
    }
    if (parts[2]) {
        tracemap::FileScratch scratch(tracePath, graphPath);
        fuzz::PutScratchFile("graph.tmp", parts[2]);
        if (const auto graph = scratch.LoadGraph()) {
            Require(scratch.SaveGraph(*graph));
            const auto again = scratch.LoadGraph();
            Require(again && SameGraph(*again, *graph));
        }
    }
    return 0;
}
