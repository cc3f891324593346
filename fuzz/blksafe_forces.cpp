// blksafe's face-polygon file B.FOR, from the input's bytes.
#include "blocks/blksafe/facepolygons.h"
#include "fuzz/fuzz_support.h"

// Hands the whole input to blksafe's face-polygon reader as the file's text, with a translator
// returning each text unchanged; a BlksafeFailure refusal is caught and ignored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const blksafe::Translator same = [](std::string_view text) { return std::string(text); };
    try {
        blksafe::ReadFacePolygons(std::string(fuzz::AsText(data, size)), same);
    } catch (const blksafe::BlksafeFailure&) {
    }
    return 0;
}
