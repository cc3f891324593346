// Everything blksafe reads of a data set: B.RJP, B.FAM, B.PAR, B.FAC and B.tit, cut by the file
// separator (a missing part is a missing file).
#include "blocks/blksafe/inputs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 5);
    const char* names[] = {"B.RJP", "B.FAM", "B.PAR", "B.FAC", "B.tit"};
    for (std::size_t i = 0; i < parts.size(); ++i)
        fuzz::PutScratchFile(names[i], parts[i]);
    const blksafe::Translator same = [](std::string_view text) { return std::string(text); };
    blksafe::BlksafeInputs inputs;
    inputs.basePath = fuzz::ScratchFolder() + "/B";
    try {
        blksafe::ReadBlksafeInputs(inputs, same);
    } catch (const blksafe::BlksafeFailure&) {
    }
    return 0;
}
