// solidview's whole input: the run request names data set B of the scratch folder, whose B.RJP,
// B.tit, B.cvx and B.FAC come from the input, cut by the file separator.
#include "base/handover.h"
#include "fuzz/fuzz_support.h"
#include "solidview/solidview_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    static const bool requested =
        WriteRunRequest(MakeRunRequest(fuzz::ScratchFolder() + "/B", 1), fuzz::ScratchFolder()).ok();
    if (!requested)
        return 0;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 4);
    const char* names[] = {"B.RJP", "B.tit", "B.cvx", "B.FAC"};
    for (std::size_t i = 0; i < parts.size(); ++i)
        fuzz::PutScratchFile(names[i], parts[i]);
    solidview::ViewerInput input;
    solidview::ReadViewerInput(fuzz::ScratchFolder(), input);
    return 0;
}
