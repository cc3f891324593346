// A pen table, read from a file of the scratch folder.
#include "fuzz/fuzz_support.h"
#include "plot/pentable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const std::string path = fuzz::PutScratchFile("pens.tab", fuzz::AsText(data, size));
    plot::PenTable table;
    plot::ReadPenTable(path, table);
    return 0;
}
