// blksafe's wire frame B.FAC, from the input's lines.
#include "base/textfile.h"
#include "blocks/blksafe/inputs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const blksafe::Translator same = [](std::string_view text) { return std::string(text); };
    try {
        blksafe::ParseWireFrame(SplitLines(fuzz::AsText(data, size)), "B.FAC", same);
    } catch (const blksafe::BlksafeFailure&) {
    }
    return 0;
}
