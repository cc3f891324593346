#include "dataset/surveyfile.h"

#include <cmath>
#include <string>

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "plot/varsub.h"

namespace orvelt::dataset {

using plot::FormatNumberDot;

SurveyRecord ParseSurveyRecord(std::string_view line) {
    double values[7] = {0, 0, 0, 0, 0, 0, 0};
    std::string_view rest = TrimBlanks(line);
    for (double& value : values) {
        if (rest.empty())
            break;
        std::size_t blank = rest.find(' ');
        value = NumericPrefix(rest.substr(0, blank));
        rest = blank == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(blank));
    }
    return SurveyRecord{values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
}

std::string SurveyRecordLine(const SurveyRecord& r) {
    return PrintZones({FormatNumberDot(r.dip), FormatNumberDot(r.dipDirection), FormatNumberDot(r.traceX),
                       FormatNumberDot(r.traceY), FormatNumberDot(r.traceLength), FormatNumberDot(r.friction),
                       FormatNumberDot(r.cohesion)});
}

namespace {

SurveyFile SurveyFromLines(const std::vector<std::string>& lines) {
    SurveyFile read;
    for (std::size_t i = 0; i < kSurveyHeaderLines && i < lines.size(); ++i)
        read.header[i] = lines[i];
    for (std::size_t i = kSurveyHeaderLines; i < lines.size(); ++i)
        read.records.push_back(ParseSurveyRecord(lines[i]));
    return read;
}

TitlesFile TitlesFromLines(const std::vector<std::string>& lines) {
    TitlesFile read;
    for (std::size_t i = 0; i < read.lines.size() && i < lines.size(); ++i)
        read.lines[i] = lines[i];
    return read;
}

} // namespace

Status ReadSurveyFile(const std::string& path, SurveyFile& survey) {
    std::vector<std::string> lines;
    Status status = ReadTextLines(path, lines);
    if (!status)
        return status;
    SurveyFile read = SurveyFromLines(lines);
    // No angle, coordinate or length of a survey comes near this: a larger value is a damaged file,
    // and would overflow the computations that use it.
    constexpr double kLargestValue = 1E7;
    for (std::size_t k = 0; k < read.records.size(); ++k) {
        const SurveyRecord& r = read.records[k];
        for (double value : {r.dip, r.dipDirection, r.traceX, r.traceY, r.traceLength, r.friction, r.cohesion})
            if (!(std::fabs(value) <= kLargestValue))
                return Status::Error(StatusCode::Malformed, path,
                                     "line " + std::to_string(kSurveyHeaderLines + k + 1));
    }
    survey = std::move(read);
    return Status::Success();
}

SurveyFile ReadSurveyText(std::string_view bytes) {
    return SurveyFromLines(SplitLines(bytes));
}

std::string SurveyFileText(const SurveyFile& survey) {
    std::string out;
    for (std::size_t i = 0; i < kSurveyHeaderLines; ++i)
        AppendLine(out, i < survey.header.size() ? survey.header[i] : std::string());
    for (const auto& record : survey.records)
        AppendLine(out, SurveyRecordLine(record));
    return out;
}

Status WriteSurveyFile(const std::string& path, const SurveyFile& survey) {
    return WriteFileAtomic(path, SurveyFileText(survey));
}

Status ReadTitlesFile(const std::string& path, TitlesFile& titles) {
    std::vector<std::string> lines;
    Status status = ReadTextLines(path, lines);
    if (!status)
        return status;
    titles = TitlesFromLines(lines);
    return Status::Success();
}

TitlesFile ReadTitlesText(std::string_view bytes) {
    return TitlesFromLines(SplitLines(bytes));
}

std::string TitlesFileText(const TitlesFile& titles) {
    std::string out;
    for (const auto& line : titles.lines)
        AppendLine(out, line);
    return out;
}

Status WriteTitlesFile(const std::string& path, const TitlesFile& titles) {
    return WriteFileAtomic(path, TitlesFileText(titles));
}

} // namespace orvelt::dataset
