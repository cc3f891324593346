// The trace-map engine on one input B.tri, in memory: reading, the graph and the regions.
#include "base/textfile.h"
#include "engines/tracemap/run.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    tracemap::MemoryScratch scratch;
    tracemap::RunTracemap(SplitLines(fuzz::AsText(data, size)), scratch);
    return 0;
}
