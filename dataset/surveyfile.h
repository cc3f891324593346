// SurveyFile (B.ril) and TitlesFile (B.tit) of a data set.
#pragma once

#include "base/status.h"
#include "dataset/refused_value.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::dataset {

inline constexpr std::size_t kSurveyHeaderLines = 9;
// Rows of the survey tables of the main program and of famgen; the reader itself has no limit,
// each caller that holds a fixed table checks records.size() against it.
inline constexpr std::size_t kMaxSurveyRecords = 300;

// One surveyed discontinuity: angles in degrees, lengths in metres, cohesion in tonnes-force
// per m2 as stored (the survey editor shows ten times it, in kN/m2).
struct SurveyRecord {
    double dip = 0;
    double dipDirection = 0; // clockwise from north
    double traceX = 0;       // start of the trace on the face
    double traceY = 0;
    double traceLength = 0;
    double friction = 0; // friction angle
    double cohesion = 0;

    bool operator==(const SurveyRecord&) const = default;
};

struct SurveyFile {
    std::vector<std::string> header = std::vector<std::string>(kSurveyHeaderLines); // nine free lines
    std::vector<SurveyRecord> records; // record k (from 1) is the survey-record index k
};


// Takes one record line apart: values are separated by one or more blanks or tabs, each must
// read whole as a number, a missing value is 0 and values after the seventh are ignored. A value
// that is no number reads as 0 and is added to `refused` (its line left 0) when given.
SurveyRecord ParseSurveyRecord(std::string_view line, std::vector<RefusedValue>* refused = nullptr);

// The record's seven values as FormatNumberDot text in print zones of 14 columns.
std::string SurveyRecordLine(const SurveyRecord& record);

// Skips nine header lines (kept in `header`), then every further line is one record, an empty
// line included (seven zeros). A file of fewer than nine lines gives its lines as header
// (padded with empty lines) and no record. A value that is no number: Malformed naming the file,
// the line and the token of the first one; the survey is read all the same (such values 0) and
// `refused`, when given, lists every one, so that an editor can show the rest.
Status ReadSurveyFile(const std::string& path, SurveyFile& survey, std::vector<RefusedValue>* refused = nullptr);
// The same from the file's bytes; `path` only names the file in messages.
Status ReadSurveyText(std::string_view bytes, const std::string& path, SurveyFile& survey,
                      std::vector<RefusedValue>* refused = nullptr);

// Largest trace length, and cohesion, that a survey record may hold.
inline constexpr double kMaxSurveyLength = 1e6;

// Italian reasons of a value out of its limits (keys of the text table). The trace's start lies
// within the coordinates the maps carry (base/map_range.h), named in the reason.
inline constexpr const char* kSurveyValueOutOfLimits = "valore fuori dei limiti ammessi";
inline constexpr const char* kTraceStartOutOfMapRange =
    "coordinata dell'inizio della traccia fuori dei limiti delle mappe (da -9999.9999 a 99999.9999 m)";

// A value of a record out of its limits.
struct ValueOutOfLimits {
    std::size_t record = 0; // from 1
    int column = 0;         // value 1 to 7 of the record
    double value = 0;
    const char* reason = nullptr; // Italian, a key of the text table
};

// The values of the records out of their limits, in record and column order: dip and friction
// angle 0 to 90 degrees, dip direction 0 to 360, trace start X and Y within the maps' coordinates
// (kMapCoordinateLowest to kMapCoordinateHighest), trace length and cohesion 0 to
// kMaxSurveyLength.
std::vector<ValueOutOfLimits> ValuesOutOfLimits(const std::vector<SurveyRecord>& records);

// The first value out of its limits as Malformed naming its line of the file (`path`, line =
// record number + 9), the value and its reason; the programs that compute with the survey call it
// after reading (the survey editor opens any survey, so that it can be mended).
Status CheckSurveyValues(const SurveyFile& survey, const std::string& path);
// A value of the survey in a message: as a survey holds it, without an exponent up to fifteen
// digits (900000, 1500010.76; 1e+300).
std::string SurveyValueText(double value);
// The same refusal of one value.
Status SurveyValueRefusal(const ValueOutOfLimits& value, const std::string& path);

// The nine header lines (missing ones empty, extra ones dropped) and one line per record, CR LF.
std::string SurveyFileText(const SurveyFile& survey);
Status WriteSurveyFile(const std::string& path, const SurveyFile& survey);

// TitlesFile: four free title lines, each taken whole (blanks, commas and quotes included).
struct TitlesFile {
    std::array<std::string, 4> lines;
};

// The first four lines; missing lines read as empty, lines after the fourth are ignored.
Status ReadTitlesFile(const std::string& path, TitlesFile& titles);
// The same from the file's bytes.
TitlesFile ReadTitlesText(std::string_view bytes);
std::string TitlesFileText(const TitlesFile& titles);
Status WriteTitlesFile(const std::string& path, const TitlesFile& titles);

} // namespace orvelt::dataset
