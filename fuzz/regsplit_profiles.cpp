// The region profiles: the intersection points B.p and the maximum regions B.mr (cut by the file
// separator).
#include "engines/regsplit/profiles.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 2);
    const std::string points = fuzz::PutScratchFile("B.p", parts[0]);
    const std::string regions = fuzz::PutScratchFile("B.mr", parts[1]);
    regsplit::Listing listing;
    try {
        regsplit::ReadRegionProfiles(points, regions, listing);
    } catch (const regsplit::EngineStop&) {
    }
    return 0;
}
