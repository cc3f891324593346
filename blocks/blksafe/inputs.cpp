#include "blocks/blksafe/inputs.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/blockpyramidfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"

#include <cmath>
#include <optional>

namespace orvelt::blksafe {

namespace {

// "<reason>: <file>", the reason already translated.
[[noreturn]] void Fail(const std::string& reason, const std::string& path) {
    throw BlksafeFailure(reason + ": " + path);
}

[[noreturn]] void FailStatus(const Translator& Translate, const Status& status, const std::string& path) {
    std::string text = Translate(StatusText(status.code)) + ": " + (status.path.empty() ? path : status.path);
    if (!status.detail.empty()) {
        text += " (" + status.detail + ")";
    }
    throw BlksafeFailure(text);
}

double Number(ItemReader& r, const Translator& Translate, const std::string& path) {
    const std::optional<double> v = r.ReadNumber();
    if (!v) {
        FailStatus(Translate, r.status(), path);
    }
    if (!std::isfinite(*v)) {
        Fail(Translate("Numero non valido nel file"), path);
    }
    return *v;
}

int WholeNumber(ItemReader& r, const Translator& Translate, const std::string& path) {
    const double v = Number(r, Translate, path);
    if (v != std::floor(v) || v < -32768.0 || v > 32767.0) {
        Fail(Translate("Numero non valido nel file"), path);
    }
    return static_cast<int>(v);
}

} // namespace

std::vector<Segment> ParseWireFrame(const std::vector<std::string>& lines, const std::string& path,
                                    const Translator& Translate) {
    ItemReader r(lines, path);
    const int count = WholeNumber(r, Translate, path);
    if (count < 0) {
        Fail(Translate("Numero non valido nel file"), path);
    }
    if (count > kMaxSegments) {
        throw BlksafeFailure(Translate("Il file dei segmenti contiene pi\xF9 di 300 segmenti.") + " " + path);
    }
    std::vector<Segment> segments(static_cast<std::size_t>(count));
    for (Segment& s : segments) {
        s.p1 = {Number(r, Translate, path), Number(r, Translate, path), Number(r, Translate, path)};
        s.p2 = {Number(r, Translate, path), Number(r, Translate, path), Number(r, Translate, path)};
        s.blockA = WholeNumber(r, Translate, path);
        s.blockB = WholeNumber(r, Translate, path);
        s.faceA = WholeNumber(r, Translate, path);
        s.faceB = WholeNumber(r, Translate, path);
        s.flag = WholeNumber(r, Translate, path);
    }
    return segments;
}

void ReadBlksafeInputs(BlksafeInputs& in, const Translator& Translate) {
    const std::string& base = in.basePath;

    // Block-pyramid code and sliding code.
    {
        const std::string path = base + ".RJP";
        dataset::BlockPyramidFile pyramid;
        const Status status = dataset::ReadBlockPyramidFile(path, pyramid);
        if (!status.ok()) {
            FailStatus(Translate, status, path);
        }
        in.pyramidCode = std::string(TrimBlanks(pyramid.code));
        in.slidingCode = std::string(TrimBlanks(pyramid.slidingCodeText));
    }

    // Families: the mean pole, friction and cohesion of rows 1..M.
    {
        const std::string path = base + ".FAM";
        dataset::FamiliesFile file;
        const Status status =
            dataset::ReadFamiliesFile(path, file, dataset::FamiliesScope::ThroughFamilyCount);
        if (!status.ok()) {
            FailStatus(Translate, status, path);
        }
        if (file.familyCount > kMaxFamilies) {
            throw BlksafeFailure(Translate("Il file delle famiglie contiene pi\xF9 di 30 famiglie.") + " " +
                                 path);
        }
        if (file.familyCount < 0 || static_cast<std::size_t>(file.familyCount) > file.rows.size()) {
            Fail(Translate("Numero non valido nel file"), path);
        }
        in.families.clear();
        for (int i = 0; i < file.familyCount; ++i) {
            const dataset::FamilyRow& row = file.rows[static_cast<std::size_t>(i)];
            const FamilyRow kept{row.familyPlunge, row.familyAngle, row.friction, row.cohesion};
            if (!std::isfinite(kept.polePlunge) || !std::isfinite(kept.poleAngle) ||
                !std::isfinite(kept.friction) || !std::isfinite(kept.cohesion)) {
                Fail(Translate("Numero non valido nel file"), path);
            }
            in.families.push_back(kept);
        }
    }

    // Face parameters: the unit weight and the face's dip and dip direction.
    {
        const std::string path = base + ".PAR";
        dataset::FaceParameters face;
        const Status status = dataset::ReadFaceParametersFile(path, face);
        if (!status.ok()) {
            FailStatus(Translate, status, path);
        }
        if (!std::isfinite(face.unitWeight) || !std::isfinite(face.faceDip) ||
            !std::isfinite(face.faceDipDirection)) {
            Fail(Translate("Numero non valido nel file"), path);
        }
        in.unitWeight = face.unitWeight;
        in.faceDip = face.faceDip;
        in.faceDipDirection = face.faceDipDirection;
    }

    // Wire frame.
    {
        const std::string path = base + ".FAC";
        std::vector<std::string> lines;
        const Status status = ReadTextLines(path, lines);
        if (!status.ok()) {
            FailStatus(Translate, status, path);
        }
        in.segments = ParseWireFrame(lines, path, Translate);
    }

    // Titles, when the data set has them.
    in.titles.clear();
    const std::string titlesPath = base + ".tit";
    if (FileExists(titlesPath)) {
        dataset::TitlesFile titles;
        const Status status = dataset::ReadTitlesFile(titlesPath, titles);
        if (!status.ok()) {
            FailStatus(Translate, status, titlesPath);
        }
        in.titles.assign(titles.lines.begin(), titles.lines.end());
    }
}

double BlksafeInputs::Alpha() const {
    return (90.0 - faceDip) * std::atan(1.0) / 45.0;
}
double BlksafeInputs::Beta() const {
    return (90.0 - faceDipDirection) * std::atan(1.0) / 45.0;
}

} // namespace orvelt::blksafe
