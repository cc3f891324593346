// The face-parameter file B.PAR, read from the input's bytes.
#include "dataset/faceparametersfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt::dataset;
    FaceParameters face;
    if (ReadFaceParametersText(orvelt::fuzz::AsText(data, size), "B.PAR", face).ok())
        (void)FaceParametersFileText(face);
    return 0;
}
