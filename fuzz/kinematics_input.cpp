// The kinematic analysis's input: titles, families and face parameters of one data set
// (the input holds B.tit, B.FAM and B.PAR, cut by the file separator; a missing part is a
// missing file).
#include "fuzz/fuzz_support.h"
#include "kinematics/families_face.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 3);
    fuzz::PutScratchFile("B.tit", parts[0]);
    fuzz::PutScratchFile("B.FAM", parts[1]);
    fuzz::PutScratchFile("B.PAR", parts[2]);
    kinematics::FamiliesAndFace input;
    kinematics::ReadFamiliesAndFace(fuzz::ScratchFolder() + "/B", input);
    return 0;
}
