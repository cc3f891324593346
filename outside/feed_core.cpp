/*
 * Reads a data set's survey, families, face, pyramid and optional titles into a MapDataSet, then
 * builds from it the engines' inputs: the trace-map lines, the region-split lines and a
 * pseudo-random copy of the data set. A caller first runs ReadMapDataSet, then checks the pyramid
 * code with FamilyDigits, which yields the digit line that MapFrame puts into every trace map.
 * FeedLinesMap and MakePseudoRandomDataSet both start from MapFrame and add traces, which
 * TraceMapInputLines then writes out. Records and family members are numbered from 1, and
 * FamilyOfRecords links the two. SeedFromName makes scatgen's draws depend only on the new data
 * set's name.
 */
#include "outside/feed_core.h"

#include "base/failure_reason.h"
#include "base/map_range.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/blockpyramidfile.h"
#include "pages/trace_segment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace orvelt::outside {

namespace {

// Fixed decimals, kTraceMapInputDecimals of them; the tests expect six, as in "3.500000".
std::string Number(double value) {
    return FormatFixed(value, kTraceMapInputDecimals);
}

double Degrees(double radians) {
    return radians * 180.0 / geometry::Pi();
}

// Uniform in [low, high] from the generator's top 53 bits (the same on every platform).
double Uniform(std::mt19937_64& random, double low, double high) {
    // The shift keeps the top 53 of 64 bits, which a double holds exactly, and 0x1.0p-53 scales
    // them below 1.
    const double unit = static_cast<double>(random() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

} // namespace

// Clamps the start into the face, then takes the smallest distance to the edge along each axis the
// direction moves on.
bool KeepOnFace(const dataset::FaceParameters& face, const pages::FaceDirection& direction,
                dataset::SurveyRecord& record) {
    const double width = face.faceWidth, height = face.faceHeight;
    // Written as a negation so that a NaN size also counts as no area.
    if (!(width > 0) || !(height > 0))
        return true; // a face without an area: nothing to keep the trace on
    record.traceX = std::clamp(record.traceX, 0.0, width);
    record.traceY = std::clamp(record.traceY, 0.0, height);
    // How far the trace may run from its start before it leaves the face.
    double room = record.traceLength;
    // An axis with a zero component sets no limit. Example: width 40, x 38, dx 0.6 gives (40 - 38)
    // / 0.6 = 3.33, shorter than a length of 20.
    if (direction.dx > 0)
        room = std::min(room, (width - record.traceX) / direction.dx);
    else if (direction.dx < 0)
        room = std::min(room, record.traceX / -direction.dx);
    if (direction.dy > 0)
        room = std::min(room, (height - record.traceY) / direction.dy);
    else if (direction.dy < 0)
        room = std::min(room, record.traceY / -direction.dy);
    // Turns a negative length into 0.
    record.traceLength = std::max(room, 0.0);
    // False when the start lies on the edge it runs toward, e.g. y equal to the height with dy >
    // 0.
    return record.traceLength > 0;
}

// Clears `data` first; on a failure it is left filled only up to the file that failed.
std::optional<Status> ReadMapDataSet(const std::string& base, MapDataSet& data) {
    data = MapDataSet{};
    data.base = base;
    if (FileExists(base + ".tit")) {
        dataset::TitlesFile titles;
        if (Status s = dataset::ReadTitlesFile(base + ".tit", titles); !s)
            return s;
        data.titles = titles.lines;
    }
    if (Status s = dataset::ReadSurveyFile(base + ".ril", data.survey); !s)
        return s;
    if (Status s = dataset::CheckSurveyValues(data.survey, base + ".ril"); !s)
        return s;
    if (Status s = dataset::ReadFamiliesFile(base + ".FAM", data.families); !s)
        return s;
    if (Status s = dataset::ReadFaceForChain(base + ".PAR", data.face); !s)
        return s;
    dataset::BlockPyramidFile pyramid;
    // An end of file from the pyramid reader is not a failure; the code is whatever the reader
    // left in pyramid.code.
    if (Status s = dataset::ReadBlockPyramidFile(base + ".RJP", pyramid);
        !s && s.code != StatusCode::EndOfFile)
        return s;
    data.code = pyramid.code;
    // The raw bytes are kept so scatgen can copy B.RJP to N.RJP unchanged.
    if (Status s = ReadFileBytes(base + ".RJP", data.pyramidBytes); !s)
        return s;
    return std::nullopt;
}

std::vector<int> FamilyOfRecords(const MapDataSet& data) {
    // One slot more than the records, so the 1-based record number is the index; slot 0 stays
    // unused.
    std::vector<int> familyOf(data.survey.records.size() + 1, 0);
    for (std::size_t k = 0; k < data.families.members.size(); ++k)
        for (int member : data.families.members[k])
            if (member >= 1 && static_cast<std::size_t>(member) < familyOf.size())
                familyOf[static_cast<std::size_t>(member)] = static_cast<int>(k + 1);
    return familyOf;
}

DipAndDirection FamilyOrientation(const MapDataSet& data, int family) {
    // at() throws std::out_of_range for a family outside 1 to the number of rows.
    const auto& row = data.families.rows.at(static_cast<std::size_t>(family - 1));
    // Plunge and angle are radians measured from the other axis, so dip = 90 - degrees(plunge) and
    // direction = 90 - degrees(angle).
    DipAndDirection d{90 - Degrees(row.familyPlunge), 90 - Degrees(row.familyAngle)};
    // Angles stored from 0 to 2 pi or from -3 pi/2 to pi/2 can give a direction outside 0 to 360.
    // Example: an angle of 160 degrees gives 90 - 160 = -70, and fmod then +360 gives 290.
    d.direction = std::fmod(d.direction, 360.0);
    if (d.direction < 0)
        d.direction += 360;
    return d;
}

std::string MapTitle(const MapDataSet& data) {
    // A blank first title falls back to the name as well.
    if (data.titles && !TrimBlanks((*data.titles)[0]).empty())
        return (*data.titles)[0];
    return NameOf(data.base);
}

std::optional<std::string> FamilyDigits(const MapDataSet& data) {
    const std::size_t m = static_cast<std::size_t>(data.families.familyCount);
    // The code must hold exactly M + 1 characters with M at least 1. With M = 3, "2101" gives
    // "210", while "011" is refused for its length.
    if (m < 1 || data.code.size() != m + 1)
        return std::nullopt;
    for (char c : data.code)
        if (c != '0' && c != '1' && c != '2')
            return std::nullopt;
    return data.code.substr(0, m);
}

Status CodeFailure(const MapDataSet& data) {
    return Status::ReaderError(
        StatusCode::Malformed, data.base + ".RJP", 1, data.code,
        "non \xE8 un codice di una cifra 0, 1 o 2 per ogni famiglia seguita dalla cifra "
        "del fronte: ripetere l'analisi dei cinematismi");
}

// Writes the message to stderr and leaves the reason before returning exit status 1.
int Fail(const char* program, const Status& status) {
    std::fprintf(stderr, "%s: %s\n", program, status.Message().c_str());
    LeaveFailureReason(status);
    return 1;
}

namespace {

// The part shared by both trace maps: title, face, families 1 to M in order and a single code
// line. No traces are added here.
TraceMapInput MapFrame(const MapDataSet& data, const std::string& familyDigits) {
    TraceMapInput map;
    map.title = MapTitle(data);
    map.faceDip = data.face.faceDip;
    map.faceDirection = data.face.faceDipDirection;
    for (int k = 1; k <= data.families.familyCount; ++k)
        map.families.push_back(FamilyOrientation(data, k));
    map.codes.push_back(familyDigits);
    return map;
}

geometry::Vector3 FamilyNormal(const MapDataSet& data, int family) {
    const auto& row = data.families.rows.at(static_cast<std::size_t>(family - 1));
    return pages::NormalFromPlungeAndAngle(row.familyPlunge, row.familyAngle);
}

} // namespace

// Only records 1 to the smaller of the record and row counts are mapped. The traces come in record
// order, which is the order the page draws them in.
TraceMapInput FeedLinesMap(const MapDataSet& data, const std::string& familyDigits) {
    TraceMapInput map = MapFrame(data, familyDigits);
    const pages::FaceFrame face = pages::MakeFaceFrame(data.face.faceDip, data.face.faceDipDirection);
    const auto familyOf = FamilyOfRecords(data);
    const std::size_t count = std::min(data.survey.records.size(), data.families.rows.size());
    for (std::size_t i = 1; i <= count; ++i) {
        const int k = familyOf[i];
        // A record that is in no family has no trace.
        if (k < 1)
            continue;
        const auto& r = data.survey.records[i - 1];
        const auto segment =
            pages::ComputeTraceSegment(FamilyNormal(data, k), face, r.traceX, r.traceY, r.traceLength);
        // No segment means no trace; the header ties this to records parallel to the face.
        if (!segment)
            continue;
        map.traces.push_back({segment->startX, segment->startY, segment->endX, segment->endY, k});
    }
    return map;
}

// Order: analysis, title, family count, trace count, one line per trace, face, one line per
// family, the codes, then M nines (M = 2 gives "99").
std::vector<std::string> TraceMapInputLines(const TraceMapInput& input) {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(input.analysis));
    lines.push_back(input.title);
    lines.push_back(std::to_string(input.families.size()));
    lines.push_back(std::to_string(input.traces.size()));
    for (const auto& t : input.traces)
        lines.push_back(Number(t.x1) + " " + Number(t.y1) + " " + Number(t.x2) + " " + Number(t.y2) + " " +
                        std::to_string(t.family));
    lines.push_back(Number(input.faceDip) + " " + Number(input.faceDirection));
    for (const auto& f : input.families)
        lines.push_back(Number(f.dip) + " " + Number(f.direction));
    for (const auto& code : input.codes)
        lines.push_back(code);
    lines.push_back(std::string(input.families.size(), '9'));
    return lines;
}

std::vector<std::string> RegionSplitInputLines(const MapDataSet& data) {
    std::vector<std::string> lines;
    // The title is cut to 80 characters.
    lines.push_back(MapTitle(data).substr(0, 80));
    lines.push_back(std::to_string(data.families.familyCount));
    lines.push_back("1");
    for (int k = 1; k <= data.families.familyCount; ++k) {
        const auto f = FamilyOrientation(data, k);
        lines.push_back(Number(f.dip) + " " + Number(f.direction));
    }
    lines.push_back(Number(data.face.faceDip) + " " + Number(data.face.faceDipDirection));
    std::string code = data.code;
    // Every "2", including the face digit's, becomes "0": "2101" becomes "0101".
    std::replace(code.begin(), code.end(), '2', '0');
    lines.push_back(code);
    lines.push_back("0");
    return lines;
}

PseudoRandomDataSet MakePseudoRandomDataSet(const MapDataSet& data, const std::string& familyDigits,
                                            std::uint64_t seed) {
    // One generator serves every draw, always taken family by family and member by member, so
    // equal data and seed give an equal data set.
    std::mt19937_64 random(seed);
    PseudoRandomDataSet made;
    made.map = MapFrame(data, familyDigits);
    made.survey.header = data.survey.header;
    const int m = data.families.familyCount;
    const pages::FaceFrame face = pages::MakeFaceFrame(data.face.faceDip, data.face.faceDipDirection);
    const auto familyOf = FamilyOfRecords(data);
    const std::size_t count = std::min(data.survey.records.size(), data.families.rows.size());

    // One list per family, so a family without members keeps an empty list.
    made.families.members.assign(static_cast<std::size_t>(m), {});
    std::vector<dataset::FamilyRow> rows;
    for (int k = 1; k <= m; ++k) {
        // The family's surveyed members give the ranges of the draws.
        std::vector<const dataset::SurveyRecord*> members;
        for (std::size_t i = 1; i <= count; ++i)
            if (familyOf[i] == k)
                members.push_back(&data.survey.records[i - 1]);
        // A family without surveyed members gets no records.
        if (members.empty())
            continue;
        // Min and max of one field over the members, picked by a pointer to member.
        auto range = [&members](double dataset::SurveyRecord::*field) {
            double low = members.front()->*field, high = low;
            for (const auto* r : members) {
                low = std::min(low, r->*field);
                high = std::max(high, r->*field);
            }
            return std::pair{low, high};
        };
        // Starts are drawn where the surveyed ones lie on the face (anywhere on it when none does).
        const auto onFace = [](std::pair<double, double> r, double size) {
            if (!(size > 0))
                return r;
            const std::pair<double, double> cut{std::max(r.first, 0.0), std::min(r.second, size)};
            // When the surveyed range lies wholly off the face, the whole face is used: width 12
            // and x from 15 to 30 give the empty [15, 12], so [0, 12].
            return cut.first <= cut.second ? cut : std::pair{0.0, size};
        };
        const auto [x0, x1] = onFace(range(&dataset::SurveyRecord::traceX), data.face.faceWidth);
        const auto [y0, y1] = onFace(range(&dataset::SurveyRecord::traceY), data.face.faceHeight);
        // Lengths are not cut to the face here; KeepOnFace shortens each drawn one.
        const auto [l0, l1] = range(&dataset::SurveyRecord::traceLength);
        const auto& family = data.families.rows[static_cast<std::size_t>(k - 1)];
        const auto orientation = FamilyOrientation(data, k);
        const auto normal = FamilyNormal(data, k);
        const auto direction = pages::TraceDirection(normal, face);
        for (std::size_t n = 0; n < members.size(); ++n) {
            dataset::SurveyRecord r;
            r.dip = orientation.dip;
            r.dipDirection = orientation.direction;
            // A start on the face's top or side edge leaves no room: it is drawn again, a few times.
            for (int attempt = 0; attempt < 20; ++attempt) {
                r.traceX = Uniform(random, x0, x1);
                r.traceY = Uniform(random, y0, y1);
                r.traceLength = Uniform(random, l0, l1);
                if (!direction || KeepOnFace(data.face, *direction, r))
                    break;
            }
            // The family's friction is in radians; the survey record holds degrees.
            r.friction = Degrees(family.friction);
            r.cohesion = family.cohesion;
            made.survey.records.push_back(r);
            // Each new record gets a row carrying its family's pole, so a member number is both a
            // record number and a row number.
            dataset::FamilyRow row;
            row.polePlunge = family.familyPlunge;
            row.poleAngle = family.familyAngle;
            rows.push_back(row);
            made.families.members[static_cast<std::size_t>(k - 1)].push_back(static_cast<int>(rows.size()));
            // A trace is added only when a segment exists, so the map can hold fewer traces than
            // records.
            if (const auto s = pages::ComputeTraceSegment(normal, face, r.traceX, r.traceY, r.traceLength))
                made.map.traces.push_back({s->startX, s->startY, s->endX, s->endY, k});
        }
    }
    // Rows 1 to M carry the families' own values; there are at least M rows.
    if (rows.size() < static_cast<std::size_t>(m))
        rows.resize(static_cast<std::size_t>(m));
    // Only the family fields are overwritten, so pole fields that the first M rows got as record
    // rows stay.
    for (int k = 1; k <= m; ++k) {
        const auto& family = data.families.rows[static_cast<std::size_t>(k - 1)];
        auto& row = rows[static_cast<std::size_t>(k - 1)];
        row.familyPlunge = family.familyPlunge;
        row.familyAngle = family.familyAngle;
        row.friction = family.friction;
        row.cohesion = family.cohesion;
    }
    made.families.rows = std::move(rows);
    made.families.familyCount = m;
    made.families.maxAngle = data.families.maxAngle;
    return made;
}

std::uint64_t SeedFromName(const std::string& base) {
    // The 64-bit FNV-1a offset basis, with the FNV prime below.
    std::uint64_t hash = 1469598103934665603ULL; // FNV-1a
    // Only the last component is hashed, so "/x/casuale" and "/y/casuale" give the same seed.
    for (unsigned char c : NameOf(base)) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace orvelt::outside
