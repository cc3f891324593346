#include "kinematics/families_face.h"

#include "base/items.h"
#include "base/textfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"

#include <vector>

namespace orvelt::kinematics {

namespace {

Status ReaderError(const ItemReader& reader, const std::string& path, const char* what) {
    if (!reader.status().ok())
        return reader.status();
    return Status::Error(StatusCode::EndOfFile, path, what);
}

} // namespace

Status ReadFamiliesAndFace(const std::string& dataSet, FamiliesAndFace& out) {
    FamiliesAndFace result;

    const std::string titlesPath = dataSet + ".tit";
    if (FileExists(titlesPath)) {
        dataset::TitlesFile titles;
        if (Status s = dataset::ReadTitlesFile(titlesPath, titles); !s)
            return s;
        result.titles = titles.lines;
    }

    // The families up to their count; the refinement angle and member lists are not needed.
    const std::string familiesPath = dataSet + ".FAM";
    dataset::FamiliesFile families;
    if (Status s =
            dataset::ReadFamiliesFile(familiesPath, families, dataset::FamiliesScope::ThroughFamilyCount);
        !s)
        return s;
    const int familyCount = families.familyCount;
    if (familyCount < 0 || familyCount > static_cast<int>(families.rows.size()))
        return Status::Error(StatusCode::Malformed, familiesPath,
                             "family count " + std::to_string(familyCount) + " for " +
                                 std::to_string(families.rows.size()) + " rows");
    if (familyCount > kMaxFamilies)
        return Status::Error(StatusCode::LimitExceeded, familiesPath,
                             std::to_string(familyCount) + " families, at most " +
                                 std::to_string(kMaxFamilies));
    for (int i = 0; i < familyCount; ++i) {
        const dataset::FamilyRow& row = families.rows[static_cast<std::size_t>(i)];
        result.table.families.push_back(FamilyFromPole(row.familyPlunge, row.familyAngle));
    }

    // The face: the third and fourth of the face parameters; the last two are not needed.
    const std::string facePath = dataSet + ".PAR";
    ItemReader face = ItemReader::FromFile(facePath);
    if (!face.status().ok())
        return face.status();
    std::array<double, 4> values{};
    for (double& value : values) {
        const std::optional<double> v = face.ReadNumber();
        if (!v)
            return ReaderError(face, facePath, "face parameters");
        value = *v;
    }
    result.table.face = {NudgeDip(values[2]), values[3]};
    result.table.faceCount = 1;

    out = std::move(result);
    return Status::Success();
}

} // namespace orvelt::kinematics
