// blksafe's whole run on one data set: B.RJP, B.FAM, B.PAR, B.FAC, B.tit and B.cvx, cut by the file
// separator (a missing part is a missing file), read, then through the face polygons, the blocks
// and their volumes, the stability and the report. A run that succeeds leaves a report B.FOS that
// the document export reads, with no number that is not finite, and never follows a B.cvx that
// blkgeom refuses; one that fails leaves none.
#include "base/handover.h"
#include "base/textfile.h"
#include "blocks/blksafe/blksafe.h"
#include "blocks/blksafe/inputs.h"
#include "blocks/geometry/convexblocksfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    static const bool requested =
        WriteRunRequest(MakeRunRequest(fuzz::ScratchFolder() + "/B", 1), fuzz::ScratchFolder()).ok();
    fuzz::Require(requested);
    const std::string_view text = fuzz::AsText(data, size);
    const auto parts = fuzz::SplitFiles(text, 6);
    const char* names[] = {"B.RJP", "B.FAM", "B.PAR", "B.FAC", "B.tit", "B.cvx"};
    for (std::size_t i = 0; i < parts.size(); ++i)
        fuzz::PutScratchFile(names[i], parts[i]);
    const blksafe::Translator same = [](std::string_view t) { return std::string(t); };

    // The readers alone.
    blksafe::BlksafeInputs inputs;
    inputs.basePath = fuzz::ScratchFolder() + "/B";
    bool readable = true;
    try {
        blksafe::ReadBlksafeInputs(inputs, same);
    } catch (const blksafe::BlksafeFailure&) {
        readable = false;
    }

    // The whole run.
    const std::string fos = fuzz::ScratchFolder() + "/B.FOS";
    const blksafe::BlksafeOutcome outcome = blksafe::RunBlksafe(fuzz::ScratchFolder(), same);
    if (!outcome.ok) {
        fuzz::Require(!fuzz::Exists(fos));
        fuzz::Require(!outcome.message.empty());
        return 0;
    }
    fuzz::Require(readable);
    if (parts[5]) {
        // A convex-blocks file that holds a group is read as blkgeom reads it, or the run fails.
        try {
            auto blocks = geometry::ReadConvexBlocks(fuzz::ScratchFolder() + "/B.cvx");
            geometry::OrientFaceNormals(blocks);
        } catch (const geometry::ConvexBlocksError& error) {
            fuzz::Require(error.cause().empty());
        }
    }
    fuzz::CheckPrintedReport(fos, text);
    RemoveFileIfPresent(fos);
    return 0;
}
