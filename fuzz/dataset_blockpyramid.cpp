// The block-pyramid file B.RJP, read from the input's bytes and written back.
#include "dataset/blockpyramidfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt::dataset;
    BlockPyramidFile pyramid;
    ReadBlockPyramidText(orvelt::fuzz::AsText(data, size), "B.RJP", pyramid);
    (void)BlockPyramidFileText(pyramid);
    return 0;
}
