/*
 * Moves famgen's data between its files and its tables. ReadSurveyPoles turns the titles and
 * survey into parallel pole, friction and cohesion tables, and ReadFamgenFamilies fills the same
 * tables from a families file for drawing. WriteFamgenFamilies averages each family's friction and
 * cohesion over its members and writes the families file; the report functions turn family means
 * into whole-degree attitudes in B.TBF. Both readers start from an empty FamgenTables and read the
 * titles first, so a failure part way leaves the tables partly filled.
 */
#include "famgen/famgen_files.h"

#include "texts/translate.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "reports/markup.h"

#include <cmath>

namespace orvelt::famgen {

namespace {

Status ReadTitles(const std::string& base, FamgenTables& tables) {
    const std::string path = base + ".tit";
    // Without a titles file this is a success: the titles stay empty and hasTitles records that
    // none was read.
    tables.hasTitles = FileExists(path);
    if (!tables.hasTitles)
        return Status::Success();
    dataset::TitlesFile titles;
    if (Status status = dataset::ReadTitlesFile(path, titles); !status)
        return status;
    tables.titles = titles.lines;
    return Status::Success();
}

} // namespace

Status ReadSurveyPoles(const std::string& base, FamgenTables& tables) {
    // Reset first, so a second read does not append to the poles of an earlier data set.
    tables = FamgenTables{};
    if (Status status = ReadTitles(base, tables); !status)
        return status;
    const std::string path = base + ".RIL";
    dataset::SurveyFile survey;
    if (Status status = dataset::ReadSurveyFile(path, survey); !status)
        return status;
    if (Status status = dataset::CheckSurveyValues(survey, path); !status)
        return status;
    // The message names record kMaxPoles + 1 (301), the first record beyond capacity.
    if (survey.records.size() > static_cast<std::size_t>(kMaxPoles))
        return Status::Error(StatusCode::LimitExceeded, ResolvePath(path),
                             Translate("record") + " " + FormatInteger(kMaxPoles + 1));
    for (const auto& record : survey.records) {
        // The three tables stay parallel: index p - 1 holds pole p, as the members' pole numbers
        // expect.
        tables.poles.push_back(PoleFromDip(record.dip, record.dipDirection));
        tables.friction.push_back(record.friction);
        tables.cohesion.push_back(record.cohesion);
    }
    return Status::Success();
}

void ComputeFamilyProperties(FamgenTables& tables) {
    const auto& members = tables.families.members;
    tables.familyFriction.assign(members.size(), 0.0);
    tables.familyCohesion.assign(members.size(), 0.0);
    for (std::size_t f = 0; f < members.size(); ++f) {
        // An empty family keeps the 0 and 0 set by assign, which also avoids dividing by a zero
        // count.
        if (members[f].empty())
            continue;
        double tangents = 0, cohesion = 0;
        for (int k : members[f]) {
            // atan(1) / 45 is pi / 180, turning degrees to radians. Members at 20 and 40 degrees
            // give tangents 0.364 + 0.839 = 1.203, mean 0.602, atan 0.542 rad (31.0 degrees, not
            // the plain mean 30).
            tangents += std::tan(tables.friction[static_cast<std::size_t>(k - 1)] * std::atan(1.0) / 45);
            cohesion += tables.cohesion[static_cast<std::size_t>(k - 1)];
        }
        const double count = static_cast<double>(members[f].size());
        tables.familyFriction[f] = std::atan(tangents / count);
        tables.familyCohesion[f] = cohesion / count;
    }
}

Status WriteFamgenFamilies(const std::string& base, FamgenTables& tables) {
    // A family without poles has no figures to write: nothing is written.
    if (const std::vector<int> empty = FamiliesWithoutPoles(tables.families); !empty.empty())
        return Status::Error(StatusCode::WriteError, ResolvePath(base + ".FAM"),
                             Translate("famiglia senza poli") + " " + FormatInteger(empty.front()));
    ComputeFamilyProperties(tables);
    // The titles file is only rewritten when it already exists; none is created.
    if (FileExists(base + ".tit")) {
        dataset::TitlesFile titles;
        titles.lines = tables.titles;
        if (Status status = dataset::WriteTitlesFile(ResolvePath(base + ".tit"), titles); !status)
            return status;
    }
    dataset::FamiliesFile file;
    const auto& families = tables.families;
    const std::size_t familyCount = families.members.size();
    // One row per pole; only the first familyCount rows also carry a family's mean and rounded
    // properties, the rest keep the row defaults.
    file.rows.resize(tables.poles.size());
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        auto& row = file.rows[i];
        row.polePlunge = tables.poles[i].plunge;
        row.poleAngle = tables.poles[i].angle;
        if (i < familyCount) {
            row.familyPlunge = families.means[i].plunge;
            row.familyAngle = families.means[i].angle;
            row.friction = RoundHalfUp(tables.familyFriction[i], 3);
            row.cohesion = RoundHalfUp(tables.familyCohesion[i], 3);
        }
    }
    file.familyCount = static_cast<int>(familyCount);
    file.maxAngle = families.maxAngle;
    file.members = families.members;
    return dataset::WriteFamiliesFile(base + ".FAM", file);
}

Status ReadFamgenFamilies(const std::string& base, FamgenTables& tables) {
    tables = FamgenTables{};
    if (Status status = ReadTitles(base, tables); !status)
        return status;
    const std::string path = ResolvePath(base + ".FAM");
    dataset::FamiliesFile file;
    if (Status status = dataset::ReadFamiliesFile(path, file); !status)
        return status;
    const auto limit = [&path](const std::string& what, std::size_t count) {
        return Status::Error(StatusCode::LimitExceeded, path,
                             what + " " + FormatInteger(static_cast<long long>(count)));
    };
    // All capacity checks come before any table is filled, so a refused file adds no pole.
    constexpr auto kMax = static_cast<std::size_t>(kMaxPoles);
    if (file.rows.size() > kMax)
        return limit(Translate("righe"), file.rows.size());
    if (static_cast<std::size_t>(file.familyCount) > kMax)
        return limit(Translate("famiglie"), static_cast<std::size_t>(file.familyCount));
    for (const auto& list : file.members)
        if (list.size() > kMax)
            return limit(Translate("membri"), list.size());
    for (const auto& row : file.rows) {
        tables.poles.push_back({row.polePlunge, row.poleAngle});
        // The families file holds no friction or cohesion per pole; zeros keep the tables parallel
        // to the poles.
        tables.friction.push_back(0);
        tables.cohesion.push_back(0);
    }
    for (int f = 0; f < file.familyCount; ++f) {
        const auto& row = file.rows[static_cast<std::size_t>(f)];
        tables.families.means.push_back({row.familyPlunge, row.familyAngle});
        tables.familyFriction.push_back(row.friction);
        tables.familyCohesion.push_back(row.cohesion);
    }
    tables.families.members = file.members;
    tables.families.maxAngle = file.maxAngle;
    // Rows the family editor adds when more families are typed than the file has rows carry a
    // family's values and pole (0, 0), which no survey gave: trailing rows of pole (0, 0) that no
    // family lists are no poles and are not drawn.
    const auto listed = [&file](int pole) {
        for (const auto& list : file.members)
            for (int member : list)
                if (member == pole)
                    return true;
        return false;
    };
    // Only trailing rows are dropped: trimming stops at the first row from the end that is not (0,
    // 0) or that a family lists by its 1-based number, the current table size.
    while (!tables.poles.empty() && tables.poles.back().plunge == 0 && tables.poles.back().angle == 0 &&
           !listed(static_cast<int>(tables.poles.size()))) {
        tables.poles.pop_back();
        tables.friction.pop_back();
        tables.cohesion.pop_back();
    }
    return Status::Success();
}

WholeAttitude MeanPlaneAttitude(const Pole& mean) {
    // 45 / atan(1) is 180 / pi, radians to degrees.
    const double degrees = 45 / std::atan(1.0);
    // Whole degrees brought into 0 to 360 in one step (an angle of the families file may be of
    // any size); an angle that is not finite reads as 0.
    const auto whole = [&](double radians) {
        // Rounding is floor(x + 0.5), halves up. An angle of 0 gives dip direction 90, one of 3 pi
        // / 2 gives 90 - 270 = -180, wrapped to 180; a plunge of 60 degrees gives dip 30.
        const double wrapped = WrapPeriod(90 - std::floor(radians * degrees + 0.5), 360);
        return FitsInt(wrapped) ? static_cast<int>(wrapped) : 0;
    };
    return {whole(mean.angle), whole(mean.plunge)};
}

std::vector<std::string> ClusterReportLines(const std::array<std::string, 4>& titles,
                                            const std::vector<Pole>& means, const Translator& translate) {
    markup::MarkupWriter w;
    w.Reset("2,2,2,2,2,2,12,Arial");
    w.Header("Program ORVELT 32");
    w.Footer("ORVELT");
    w.FontSize(14);
    w.Center();
    // Blank titles add no line to the centred heading.
    for (const std::string& title : titles)
        if (!TrimBlanks(title).empty())
            w.Text(title);
    w.EmptyLine();
    w.Text(translate("RISULTATI DELLA CLUSTER ANALYSIS"));
    w.EmptyLine();
    w.FontSize(12);
    w.Text(translate("GIACITURA CARATTERISTICA DEI CLUSTER"));
    w.EmptyLine();
    w.FontSize(10);
    w.StartTable();
    w.Row({"Cluster", translate("Immersione") + " [\xB0]", translate("Inclinazione") + " [\xB0]"});
    for (std::size_t f = 0; f < means.size(); ++f) {
        const WholeAttitude attitude = MeanPlaneAttitude(means[f]);
        // Values follow the header's column order, dip direction then dip; cluster numbers are
        // 1-based with a leading blank.
        w.Row({" " + FormatInteger(static_cast<long long>(f + 1)), FormatInteger(attitude.dipDirection),
               FormatInteger(attitude.dip)});
    }
    w.EndTable();
    w.EndDocument();
    return w.Lines();
}

Status WriteClusterReport(const std::string& base, const FamgenTables& tables, const Translator& translate) {
    // The titles on disk take precedence over those held; without a titles file the held ones
    // (empty after a read without one) are used.
    std::array<std::string, 4> titles = tables.titles;
    if (FileExists(base + ".tit")) {
        dataset::TitlesFile file;
        if (Status status = dataset::ReadTitlesFile(base + ".tit", file); !status)
            return status;
        titles = file.lines;
    }
    return WriteTextLines(base + ".TBF", ClusterReportLines(titles, tables.families.means, translate));
}

Status RemoveStaleReport(const std::string& base) {
    const std::string path = base + ".TBF";
    // Creating the marker first ensures the removal loop below has a file at this path to delete,
    // whatever was there before; a failure to write is returned as it is.
    if (Status status = WriteTextLines(path, {"ciao"}); !status)
        return status;
    // The marker, and a report under another letter case, if any.
    while (FileExists(path))
        if (!RemoveFileIfPresent(path))
            return Status::Error(StatusCode::WriteError, ResolvePath(path), Translate("impossibile cancellare"));
    return Status::Success();
}

} // namespace orvelt::famgen
