// blksafe's wire frame B.FAC, from the input's lines: what it takes has every end point within the
// block programs' limit, where the arithmetic of the faces and blocks holds.
#include "base/textfile.h"
#include "blocks/blksafe/inputs.h"
#include "blocks/geometry/convexblocksfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const blksafe::Translator same = [](std::string_view text) { return std::string(text); };
    try {
        for (const auto& s : blksafe::ParseWireFrame(SplitLines(fuzz::AsText(data, size)), "B.FAC", same))
            for (const double c : {s.p1.x, s.p1.y, s.p1.z, s.p2.x, s.p2.y, s.p2.z})
                fuzz::Require(geometry::WithinCoordinateLimit(c));
    } catch (const blksafe::BlksafeFailure&) {
    }
    return 0;
}
