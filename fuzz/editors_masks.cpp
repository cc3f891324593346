// A mask file, loaded from the scratch folder.
#include "editors/masks/masks.h"
#include "fuzz/fuzz_support.h"

// Writes the input as mask.msk in the scratch folder and loads that one file, translating texts
// unchanged and leaving the OEM conversion a no-op; the load's result is discarded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const std::string path = fuzz::PutScratchFile("mask.msk", fuzz::AsText(data, size));
    MaskTextServices texts;
    texts.translate = [](std::string_view text) { return std::string(text); };
    texts.oemToAnsi = [](std::string&) {};
    MaskTables tables;
    LoadMasks({path}, texts, tables);
    return 0;
}
