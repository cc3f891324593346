// The trace-map page of a data set, from its files to the drawn page and the report: B.ril, B.FAM,
// B.PAR, tracemap's listing B.tro and B.tit, cut by the file separator (a missing part is a missing
// file). A run that fails leaves no report; one that draws leaves a report B.MPT (unless it says it
// could not write it) that the document export reads, with no number that is not finite, and a plot
// record of finite segments.
#include "base/handover.h"
#include "base/textfile.h"
#include "fuzz/fuzz_support.h"
#include "pages/tracemap_page.h"
#include "plot/plotter.h"
#include "plot/recordingsink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    using fuzz::Require;
    static const bool requested =
        WriteRunRequest(MakeRunRequest(fuzz::ScratchFolder() + "/B", 1), fuzz::ScratchFolder()).ok();
    Require(requested);
    const std::string_view text = fuzz::AsText(data, size);
    const auto parts = fuzz::SplitFiles(text, 5);
    const char* names[] = {"B.ril", "B.FAM", "B.PAR", "B.tro", "B.tit"};
    for (std::size_t i = 0; i < parts.size(); ++i)
        fuzz::PutScratchFile(names[i], parts[i]);
    const std::string report = fuzz::ScratchFolder() + "/B.MPT";

    plot::RecordingSink sink;
    plot::Plotter plotter(sink);
    plotter.SetPenTablePath(std::string(ORVELT_SHARE_DIR) + "/module47ita.CFG");
    pages::LibraryPagePlotter out(plotter);
    std::string currentDataSet;
    std::array<std::string, 10> titleLines{};
    std::array<double, 6> faceParameters{};
    const pages::TraceMapOutcome outcome =
        pages::RunTraceMap(out, pages::TraceMapShared{currentDataSet, titleLines, faceParameters},
                           fuzz::ScratchFolder());
    if (outcome.failure) {
        Require(!outcome.drawn && !fuzz::Exists(report));
        return 0;
    }
    Require(outcome.drawn);
    for (double value : faceParameters)
        Require(fuzz::Finite(value));
    for (const auto& region : outcome.scan.regions)
        for (const auto& v : region.vertices)
            Require(fuzz::Finite(v.x) && fuzz::Finite(v.y));
    plotter.ReplaySegments([](std::span<const plot::Segment> segments) {
        for (const auto& s : segments)
            Require(fuzz::Finite(s.X1) && fuzz::Finite(s.Y1) && fuzz::Finite(s.X2) && fuzz::Finite(s.Y2));
    });
    for (const auto& t : plotter.Texts().Entries())
        Require(fuzz::Finite(t.X) && fuzz::Finite(t.Y) && fuzz::Finite(t.Height));

    const bool unwritten = outcome.warning && outcome.warning->text == pages::kReportNotWritten;
    Require(unwritten != fuzz::Exists(report));
    if (unwritten)
        return 0;
    fuzz::CheckPrintedReport(report, text);
    RemoveFileIfPresent(report);
    return 0;
}
