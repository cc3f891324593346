// The hand-over files: the run request "temporan" and the engine file list "orvname".
#include "base/handover.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::PutScratchFile(kRunRequestName, text);
    fuzz::PutScratchFile(kEngineFileListName, text);
    RunRequest request;
    ReadRunRequest(request, fuzz::ScratchFolder());
    EngineFileList list;
    ReadEngineFileList(list, 5, fuzz::ScratchFolder());
    return 0;
}
