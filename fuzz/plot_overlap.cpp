// overlap.cfg of the program folder (here the scratch folder).
#include "fuzz/fuzz_support.h"
#include "plot/printlayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    fuzz::PutScratchFile("overlap.cfg", fuzz::AsText(data, size));
    double overlap = 0;
    plot::ReadSheetOverlap(fuzz::ScratchFolder(), overlap);
    return 0;
}
