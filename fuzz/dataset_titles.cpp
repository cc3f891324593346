// The titles file B.tit, read from the input's bytes; what is written reads back the same.
#include "dataset/surveyfile.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt::dataset;
    const TitlesFile titles = ReadTitlesText(orvelt::fuzz::AsText(data, size));
    bool plain = true; // lines without CR or LF survive a round trip
    for (const auto& line : titles.lines)
        plain = plain && line.find_first_of("\r\n") == std::string::npos;
    if (plain && ReadTitlesText(TitlesFileText(titles)).lines != titles.lines)
        std::abort();
    return 0;
}
