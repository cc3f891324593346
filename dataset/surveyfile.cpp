/*
 * Reads and writes the survey file (header lines, then one record of seven values a line) and the
 * titles file. Reading splits the text into lines, keeps the header lines as they stand, parses
 * every later line into a record and collects each value that does not read as a number; the first
 * of those becomes the Malformed status, and its record still enters with 0 in that place. Range
 * checks are separate: CheckSurveyValues, run after a read, names the first value outside its
 * limits at its file line. Writing formats each value with a dot and goes through an atomic file
 * write.
 */
#include "dataset/surveyfile.h"

#include "base/fixedcol.h"
#include "base/map_range.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "plot/varsub.h"

namespace orvelt::dataset {

using plot::FormatNumberDot;

// Tokens past the seventh are ignored, and a line with fewer than seven tokens leaves the rest 0
// without refusing them: "45 120" gives dip 45, dipDirection 120 and 0 for the others. A refused
// value's line is left 0 here for the caller to set.
SurveyRecord ParseSurveyRecord(std::string_view line, std::vector<RefusedValue>* refused) {
    // Values are separated by blanks or tabs, in any mix (a spreadsheet saves tabs).
    constexpr std::string_view kSeparators = " \t";
    double values[7] = {0, 0, 0, 0, 0, 0, 0};
    std::size_t at = line.find_first_not_of(kSeparators);
    for (int column = 1; column <= 7 && at != std::string_view::npos; ++column) {
        const std::size_t end = line.find_first_of(kSeparators, at);
        // With no separator after it, the token runs to the end of the line.
        const std::string_view token = line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (auto value = ParseNumber(token))
            values[column - 1] = *value;
        else if (refused)
            refused->push_back({0, column, std::string(token), NumberRefusal(token)});
        // A token that reached the line's end stops the loop; otherwise the run of separators is
        // skipped, which also gives npos when the line ends in blanks.
        at = end == std::string_view::npos ? end : line.find_first_not_of(kSeparators, end);
    }
    return SurveyRecord{values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
}

std::string SurveyRecordLine(const SurveyRecord& r) {
    return PrintZones({FormatNumberDot(r.dip), FormatNumberDot(r.dipDirection), FormatNumberDot(r.traceX),
                       FormatNumberDot(r.traceY), FormatNumberDot(r.traceLength), FormatNumberDot(r.friction),
                       FormatNumberDot(r.cohesion)});
}

namespace {

// The records are built in a local SurveyFile and moved into `survey` even when values are
// refused, so an editor still gets every record. Each line after the header becomes a record, an
// empty line included (all zeros).
Status SurveyFromLines(const std::vector<std::string>& lines, const std::string& path, SurveyFile& survey,
                       std::vector<RefusedValue>* refused) {
    SurveyFile read;
    std::vector<RefusedValue> found;
    for (std::size_t i = 0; i < kSurveyHeaderLines && i < lines.size(); ++i)
        read.header[i] = lines[i];
    for (std::size_t i = kSurveyHeaderLines; i < lines.size(); ++i) {
        const std::size_t before = found.size();
        read.records.push_back(ParseSurveyRecord(lines[i], &found));
        // Lines count from 1, so the first record, at index kSurveyHeaderLines, stands at line
        // kSurveyHeaderLines + 1.
        for (std::size_t k = before; k < found.size(); ++k)
            found[k].line = i + 1;
    }
    survey = std::move(read);
    Status status = Status::Success();
    // The status names only the first refused value; the whole list goes to `refused` when it is
    // given.
    if (!found.empty())
        status = Status::ReaderError(StatusCode::Malformed, path, found[0].line, found[0].token, found[0].reason);
    if (refused)
        *refused = std::move(found);
    return status;
}

// Lines beyond the titles' fixed count are ignored; lines the file lacks keep their defaults.
TitlesFile TitlesFromLines(const std::vector<std::string>& lines) {
    TitlesFile read;
    for (std::size_t i = 0; i < read.lines.size() && i < lines.size(); ++i)
        read.lines[i] = lines[i];
    return read;
}

} // namespace

Status ReadSurveyFile(const std::string& path, SurveyFile& survey, std::vector<RefusedValue>* refused) {
    std::vector<std::string> lines;
    Status status = ReadTextLines(path, lines);
    if (!status)
        return status;
    // The resolved path names the file in messages; ReadSurveyText uses the path as given.
    return SurveyFromLines(lines, ResolvePath(path), survey, refused);
}

Status ReadSurveyText(std::string_view bytes, const std::string& path, SurveyFile& survey,
                      std::vector<RefusedValue>* refused) {
    return SurveyFromLines(SplitLines(bytes), path, survey, refused);
}

std::string SurveyValueText(double value) {
    return FormatGeneral(value, 15);
}

std::vector<ValueOutOfLimits> ValuesOutOfLimits(const std::vector<SurveyRecord>& records) {
    // Ties the constants to the range that the reason text names, so a change to either fails to
    // compile.
    static_assert(kMapCoordinateLowest == -9999.9999 && kMapCoordinateHighest == 99999.9999,
                  "the reason names the range");
    // NaN fails both comparisons, so a NaN value is reported as out of limits.
    const auto within = [](double value, double low, double high) { return value >= low && value <= high; };
    std::vector<ValueOutOfLimits> found;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const SurveyRecord& r = records[k];
        const std::pair<double, const char*> values[] = {
            {r.dip, within(r.dip, 0, 90) ? nullptr : kSurveyValueOutOfLimits},
            {r.dipDirection, within(r.dipDirection, 0, 360) ? nullptr : kSurveyValueOutOfLimits},
            {r.traceX, WithinMapRange(r.traceX) ? nullptr : kTraceStartOutOfMapRange},
            {r.traceY, WithinMapRange(r.traceY) ? nullptr : kTraceStartOutOfMapRange},
            {r.traceLength, within(r.traceLength, 0, kMaxSurveyLength) ? nullptr : kSurveyValueOutOfLimits},
            {r.friction, within(r.friction, 0, 90) ? nullptr : kSurveyValueOutOfLimits},
            {r.cohesion, within(r.cohesion, 0, kMaxSurveyLength) ? nullptr : kSurveyValueOutOfLimits},
        };
        for (int c = 0; c < 7; ++c)
            if (values[c].second)
                found.push_back({k + 1, c + 1, values[c].first, values[c].second});
    }
    return found;
}

Status SurveyValueRefusal(const ValueOutOfLimits& value, const std::string& path) {
    // The file line is the header lines plus the record number, e.g. record 1 at line
    // kSurveyHeaderLines + 1; the value is shown with 15 significant digits.
    return Status::ReaderError(StatusCode::Malformed, ResolvePath(path), kSurveyHeaderLines + value.record,
                               SurveyValueText(value.value), value.reason);
}

Status CheckSurveyValues(const SurveyFile& survey, const std::string& path) {
    const std::vector<ValueOutOfLimits> found = ValuesOutOfLimits(survey.records);
    return found.empty() ? Status::Success() : SurveyValueRefusal(found.front(), path);
}

std::string SurveyFileText(const SurveyFile& survey) {
    std::string out;
    // Exactly kSurveyHeaderLines header lines are written, empty ones padding a shorter header, so
    // records keep their line numbers when read back.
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
