// The survey file B.ril, read from the input's bytes and written back: a refusal names a line
// of the record part and a token that stands on it; what the writer makes is always read again
// without a refusal, with the same number of records.
#include "base/textfile.h"
#include "dataset/surveyfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    using namespace orvelt::dataset;
    const std::string_view input = fuzz::AsText(data, size);
    SurveyFile survey;
    std::vector<RefusedValue> refused;
    const Status status = ReadSurveyText(input, "B.ril", survey, &refused);
    fuzz::Require(status.ok() == refused.empty());
    const std::vector<std::string> lines = SplitLines(input);
    for (const RefusedValue& value : refused) {
        fuzz::Require(value.line > kSurveyHeaderLines && value.line <= lines.size());
        fuzz::Require(value.column >= 1 && value.column <= 7 && value.reason != nullptr);
        fuzz::Require(!value.token.empty() && lines[value.line - 1].find(value.token) != std::string::npos);
    }
    SurveyFile back;
    fuzz::Require(ReadSurveyText(SurveyFileText(survey), "B.ril", back).ok());
    fuzz::Require(back.records.size() == survey.records.size());
    return 0;
}
