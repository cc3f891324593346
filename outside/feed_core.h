// The stand-ins for the outside programs of the map chains: the data set they read, the trace-map
// input B.tri (feedlines, scatgen), the region-split input B.cvi (polyfeed) and the pseudo-random
// data set (scatgen). The traces come from the trace-segment routine that the trace-map page
// uses. Standard library only.
#pragma once

#include "base/status.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "pages/trace_segment.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::outside {

// What the stand-ins read of a data set B.
struct MapDataSet {
    std::string base;
    std::optional<std::array<std::string, 4>> titles; // B.tit when present
    dataset::SurveyFile survey;
    dataset::FamiliesFile families;
    dataset::FaceParameters face;
    std::string code;         // line 1 of B.RJP: one digit per family, then the face digit
    std::string pyramidBytes; // B.RJP as it is, for a copy
};

// Reads B.tit (optional), B.ril, B.FAM, B.PAR and B.RJP. The failure, or nullopt.
std::optional<Status> ReadMapDataSet(const std::string& base, MapDataSet& data);

// The family of each survey record (1-based; 0 for none): the last member list that names it.
std::vector<int> FamilyOfRecords(const MapDataSet& data);

// Dip and dip direction (degrees, dip direction in 0 to 360) of family k (1-based).
struct DipAndDirection {
    double dip = 0;
    double direction = 0;
};
DipAndDirection FamilyOrientation(const MapDataSet& data, int family);

// One trace of the map: its two ends in face coordinates (m) and its family (IPLAN).
struct MapTrace {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int family = 0;
};

// TraceMapInput, as tracemap reads it.
struct TraceMapInput {
    int analysis = 1;
    std::string title;
    std::vector<MapTrace> traces;
    double faceDip = 0, faceDirection = 0;
    std::vector<DipAndDirection> families;
    std::vector<std::string> codes; // one digit per family each; the closing line of 9s is added
};

// The first title line, or the data set's name when it has no titles.
std::string MapTitle(const MapDataSet& data);

// The code's family digits (its first M characters). Fails (nullopt) when the code does not hold
// one digit 0, 1 or 2 per family and one for the face.
std::optional<std::string> FamilyDigits(const MapDataSet& data);

// The failure of a code that FamilyDigits refuses: line 1 of B.RJP and what a code holds.
Status CodeFailure(const MapDataSet& data);

// A stand-in's failure: written to the error stream after the program's name, and left as the
// reason of the run for the program that started it. Returns the exit status 1.
int Fail(const char* program, const Status& status);

// feedlines: one trace per family member, from the member's start, with its trace length, along
// its family's mean plane (records parallel to the face have no trace and are left out).
TraceMapInput FeedLinesMap(const MapDataSet& data, const std::string& familyDigits);

// The file's lines (no line ends).
std::vector<std::string> TraceMapInputLines(const TraceMapInput& input);

// polyfeed: the title, the M family planes and the face as zenith and azimuth (degrees), the code
// with each "2" read as "0", and the end of the analyses.
std::vector<std::string> RegionSplitInputLines(const MapDataSet& data);

// Keeps a trace on the face (0 to width across, 0 to height up): its start moved onto the face,
// its length cut where the trace, running in `direction`, would leave it. False when nothing is
// left of it (a start on the edge it runs out of); a face without an area leaves the record as it
// was (true).
bool KeepOnFace(const dataset::FaceParameters& face, const pages::FaceDirection& direction,
                dataset::SurveyRecord& record);

// scatgen: the pseudo-random data set N made from B. Each family gets as many traces as it has
// members; starts and lengths are drawn uniformly within the ranges of its surveyed ones (starts
// within the part of those ranges on the face), each trace along the family's mean plane and kept
// on the face (a start that leaves no room is drawn again). The same seed gives the same data set.
struct PseudoRandomDataSet {
    dataset::SurveyFile survey;
    dataset::FamiliesFile families;
    TraceMapInput map;
};
PseudoRandomDataSet MakePseudoRandomDataSet(const MapDataSet& data, const std::string& familyDigits,
                                            std::uint64_t seed);

// The seed of a new data set: a hash of its name (the last component of its base path).
std::uint64_t SeedFromName(const std::string& base);

} // namespace orvelt::outside
