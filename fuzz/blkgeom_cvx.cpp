// blkgeom's convex blocks file B.cvx, read from a file of the scratch folder.
#include "blocks/blkgeom/blkgeom_core.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const std::string path = fuzz::PutScratchFile("B.cvx", fuzz::AsText(data, size));
    try {
        blkgeom::ReadConvexBlocks(path);
    } catch (const blkgeom::BlkgeomError&) {
    }
    return 0;
}
