// blkgeom's whole run on one data set: the convex blocks file B.cvx, then (after the file
// separator) the face parameters B.PAR; without a second part a face of dip 80 and dip direction
// 120 stands in. A run that succeeds leaves a wire frame B.FAC that blksafe reads back, every
// number finite; a run that fails leaves no B.FAC.
#include "base/handover.h"
#include "base/textfile.h"
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/inputs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    static const bool requested =
        WriteRunRequest(MakeRunRequest(fuzz::ScratchFolder() + "/B", 1), fuzz::ScratchFolder()).ok();
    fuzz::Require(requested);
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 2);
    const std::string cvx = fuzz::PutScratchFile("B.cvx", parts[0]);
    fuzz::PutScratchFile("B.PAR", parts[1] ? *parts[1] : std::string_view("2.7\r\n0\r\n80\r\n120\r\n40\r\n20\r\n"));
    const std::string fac = fuzz::ScratchFolder() + "/B.FAC";

    // The reader alone, as before the run.
    try {
        for (const auto& block : geometry::ReadConvexBlocks(cvx))
            for (const auto& face : block.faces)
                for (const auto& v : face.vertices)
                    fuzz::Require(fuzz::Finite(v.x) && fuzz::Finite(v.y) && fuzz::Finite(v.z));
    } catch (const geometry::ConvexBlocksError&) {
    }

    const blkgeom::RunOutcome outcome = blkgeom::RunBlkgeom(fuzz::ScratchFolder());
    if (!outcome.ok) {
        fuzz::Require(!fuzz::Exists(fac));
        return 0;
    }
    fuzz::Require(fuzz::Exists(fac));
    std::vector<std::string> lines;
    fuzz::Require(ReadTextLines(fac, lines).ok());
    const blksafe::Translator same = [](std::string_view text) { return std::string(text); };
    try {
        // The reader refuses a number that is not finite.
        blksafe::ParseWireFrame(lines, fac, same);
    } catch (const blksafe::BlksafeFailure&) {
        fuzz::Require(false);
    }
    blkgeom::RemoveWireFrame(fuzz::ScratchFolder(), fuzz::ScratchFolder() + "/B");
    return 0;
}
