/*
 * Reads a data set's titles, joint families and excavation face into a FamiliesAndFace for the
 * kinematic analysis, and builds the message for a failed read. ReadFamiliesAndFace fills a local
 * result and moves it into `out` only when every file has been read, so any failure leaves `out`
 * untouched. Each family is kept twice: as FamilyFromPole gives it in the table, and as the upward
 * normal of PlaneFromPole in exactPlanes, with the face's normal appended last.
 * IsAnalysisFamilyLimit recognises the over-limit status by its code and reason, and
 * FamiliesAndFaceMessage gives that status its own text.
 */
#include "kinematics/families_face.h"

#include "base/items.h"
#include "base/textfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "platform/charset.h"
#include "texts/translate.h"

#include <cmath>
#include <vector>

namespace orvelt::kinematics {

namespace {

// A value that is not a finite number once read or converted (1E308 radians overflow to an
// infinite angle in degrees): the file is refused rather than the family lost.
Status NotFinite(const std::string& path, const std::string& where) {
    return Status::Error(StatusCode::Malformed, path, Translate("valore non finito") + ": " + where);
}

// Appends the number after a space: "righe" with 12 gives "righe 12".
std::string Numbered(const std::string& text, long long n) {
    return text + " " + std::to_string(n);
}

} // namespace

Status ReadFamiliesAndFace(const std::string& dataSet, FamiliesAndFace& out) {
    FamiliesAndFace result;

    const std::string titlesPath = dataSet + ".tit";
    // An absent titles file leaves titles empty, but a titles file that exists and cannot be read
    // fails the whole read.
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
    // This bound keeps the row index below inside the rows: an M of 5 with 3 rows gives "numero di
    // famiglie 5, righe 3".
    if (familyCount < 0 || familyCount > static_cast<int>(families.rows.size()))
        return Status::Error(StatusCode::Malformed, familiesPath,
                             Numbered(Translate("numero di famiglie"), familyCount) + ", " +
                                 Numbered(Translate("righe"), static_cast<long long>(families.rows.size())));
    // This check comes after the row bound, so an M of 12 with only 10 rows is reported as
    // Malformed rather than LimitExceeded.
    if (familyCount > kMaxFamilies) {
        static_assert(kMaxFamilies == 11, "the limit is spelled out in kAnalysisFamilyLimit");
        // The count goes in as the status item and kAnalysisFamilyLimit as the reason, which is
        // what IsAnalysisFamilyLimit and the message read back.
        return Status::ReaderError(StatusCode::LimitExceeded, familiesPath, 0, std::to_string(familyCount),
                                   kAnalysisFamilyLimit);
    }
    for (int i = 0; i < familyCount; ++i) {
        const dataset::FamilyRow& row = families.rows[static_cast<std::size_t>(i)];
        // The conversion runs before the check so the converted values are tested too: a plunge of
        // 1E308 radians is finite, but in degrees it is not.
        const PlaneOrientation family = FamilyFromPole(row.familyPlunge, row.familyAngle);
        if (!std::isfinite(row.familyPlunge) || !std::isfinite(row.familyAngle) ||
            !std::isfinite(family.dip) || !std::isfinite(family.dipDirection))
            return NotFinite(familiesPath, Numbered(Translate("famiglia"), i + 1));
        result.table.families.push_back(family);
        // PlaneFromPole keeps the unnudged plane, so exactPlanes can differ from the table where a
        // dip is exactly 0 or 90.
        result.exactPlanes.push_back(UpwardNormal(PlaneFromPole(row.familyPlunge, row.familyAngle)));
    }

    // The face: its dip and dip direction, within the limits every program of the chain takes.
    const std::string facePath = dataSet + ".PAR";
    dataset::FaceParameters face;
    if (Status s = dataset::ReadFaceForChain(facePath, face); !s)
        return s;
    // Only the table's face dip is nudged; exactPlanes gets the dip as read.
    result.table.face = {NudgeDip(face.faceDip), face.faceDipDirection};
    result.exactPlanes.push_back(UpwardNormal({face.faceDip, face.faceDipDirection}));
    result.table.faceCount = 1;

    out = std::move(result);
    return Status::Success();
}

bool IsAnalysisFamilyLimit(const Status& status) {
    // Both fields must match, so a LimitExceeded status with any other reason takes the ordinary
    // message.
    return status.code == StatusCode::LimitExceeded && status.reason == kAnalysisFamilyLimit;
}

std::string FamiliesAndFaceMessage(const Status& status) {
    if (!IsAnalysisFamilyLimit(status))
        return StatusMessage(status);
    return Translate(kAnalysisFamilyLimit) + " " + status.item + ":\n" + platform::FileNameText(status.path) +
           "\n" + Translate(kOtherCommandsTakeAllFamilies);
}

} // namespace orvelt::kinematics
