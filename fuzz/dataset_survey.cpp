// The survey file B.ril, read from the input's bytes and written back.
#include "dataset/surveyfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt::dataset;
    const SurveyFile survey = ReadSurveyText(orvelt::fuzz::AsText(data, size));
    (void)SurveyFileText(survey);
    return 0;
}
