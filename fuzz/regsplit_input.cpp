// The region engine on one run: B.cvi, B.p and B.mr from the input (cut by the file separator),
// the listing and the convex blocks file written to the scratch folder.
#include "engines/regsplit/regsplit_run.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 3);
    regsplit::RunFiles files;
    files.input = fuzz::PutScratchFile("B.cvi", parts[0]);
    files.points = fuzz::PutScratchFile("B.p", parts[1]);
    files.regions = fuzz::PutScratchFile("B.mr", parts[2]);
    files.listing = fuzz::ScratchFolder() + "/B.cvo";
    files.blocks = fuzz::ScratchFolder() + "/B.cvx";
    regsplit::RunRegionSplit(files);
    return 0;
}
