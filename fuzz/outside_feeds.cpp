// The stand-ins of the map chains on one data set: B.ril, B.FAM, B.PAR, B.RJP and B.tit, cut by the
// file separator (a missing part is a missing file), read as they read them, then feedlines'
// trace-map input, polyfeed's region-split input and scatgen's pseudo-random data set. Every value
// written is finite; scatgen's survey and families read back as written and its traces lie on the
// face.
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "fuzz/fuzz_support.h"
#include "outside/feed_core.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    using fuzz::Require;
    const std::string_view input = fuzz::AsText(data, size);
    const auto parts = fuzz::SplitFiles(input, 5);
    const char* names[] = {"B.ril", "B.FAM", "B.PAR", "B.RJP", "B.tit"};
    for (std::size_t i = 0; i < parts.size(); ++i)
        fuzz::PutScratchFile(names[i], parts[i]);
    outside::MapDataSet set;
    if (const auto failure = outside::ReadMapDataSet(fuzz::ScratchFolder() + "/B", set)) {
        Require(!failure->ok() && !failure->Message().empty());
        return 0;
    }
    const auto digits = outside::FamilyDigits(set);
    if (!digits)
        return 0;
    // Titles and header lines are copied as they stand: a "nan" of the input may come back.
    const bool plainInput = !fuzz::HoldsNonFiniteNumber(input);
    const auto checkLines = [&](const std::vector<std::string>& lines) {
        if (plainInput)
            for (const auto& line : lines)
                Require(!fuzz::HoldsNonFiniteNumber(line));
    };

    const outside::TraceMapInput feed = outside::FeedLinesMap(set, *digits);
    for (const auto& t : feed.traces)
        Require(fuzz::Finite(t.x1) && fuzz::Finite(t.y1) && fuzz::Finite(t.x2) && fuzz::Finite(t.y2));
    checkLines(outside::TraceMapInputLines(feed));
    checkLines(outside::RegionSplitInputLines(set));

    const outside::PseudoRandomDataSet made =
        outside::MakePseudoRandomDataSet(set, *digits, outside::SeedFromName(fuzz::ScratchFolder() + "/N"));
    const std::string surveyText = dataset::SurveyFileText(made.survey);
    dataset::SurveyFile backFile;
    Require(dataset::ReadSurveyText(surveyText, "N.ril", backFile).ok());
    const auto& back = backFile.records;
    Require(back.size() == made.survey.records.size());
    const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-6 * (1 + std::abs(a) + std::abs(b)); };
    for (std::size_t i = 0; i < back.size(); ++i) {
        const auto& a = back[i];
        const auto& b = made.survey.records[i];
        Require(close(a.dip, b.dip) && close(a.dipDirection, b.dipDirection) && close(a.traceX, b.traceX) &&
                close(a.traceY, b.traceY) && close(a.traceLength, b.traceLength) && close(a.friction, b.friction) &&
                close(a.cohesion, b.cohesion));
    }
    dataset::FamiliesFile families;
    Require(dataset::ReadFamiliesText(dataset::FamiliesFileText(made.families), "N.FAM", families,
                                      dataset::FamiliesScope::Whole)
                .ok());
    Require(families.rows.size() == made.families.rows.size());
    checkLines(outside::TraceMapInputLines(made.map));
    const double width = set.face.faceWidth, height = set.face.faceHeight;
    if (width > 0 && height > 0) {
        const double slack = 1e-9 * (width + height);
        for (const auto& t : made.map.traces)
            for (const auto& [x, y] : {std::pair{t.x1, t.y1}, std::pair{t.x2, t.y2}})
                Require(x >= -slack && x <= width + slack && y >= -slack && y <= height + slack);
    }
    return 0;
}
