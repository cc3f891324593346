/*
 * Reads a data set's files, named from one base path, into BlksafeInputs: the block-pyramid and
 * sliding codes (.RJP), the families (.FAM), the face parameters (.PAR), the wire frame (.FAC)
 * and, when present, the titles (.tit). Every refusal becomes a BlksafeFailure with a translated
 * message and advice chosen by the file or the reason. The anonymous helpers read one number at a
 * time from an ItemReader and stop at the first bad value, quoting its line. The cross-checks on
 * the pyramid code and the materials run last, because they need the family count, the family
 * lines and the unit weight read before them.
 */
#include "blocks/blksafe/inputs.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/geometry/convexblocksfile.h"
#include "dataset/blockpyramidfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "platform/charset.h"

#include <cmath>
#include <optional>

namespace orvelt::blksafe {

namespace {

// These reasons are kept untranslated here; FailStatus translates status.reason when it builds the
// message.
constexpr const char* kNotAWholeNumber = "non \xE8 un numero intero";
constexpr const char* kOutsideTheLimits = "valore fuori dei limiti ammessi";
constexpr const char* kMoreSegmentsThanTheFileHolds = "il numero di segmenti supera quelli che il file contiene";
constexpr const char* kValueAfterLastSegment = "valore in pi\xF9 dopo l'ultimo segmento del file";

// "<reason>: <file>", the reason already translated.
[[noreturn]] void Fail(const std::string& reason, const std::string& path) {
    // Always reported as Malformed, so the advice depends only on the file's extension.
    throw BlksafeFailure(reason + ": " + platform::FileNameText(path), AdviceForFile(path, StatusCode::Malformed));
}

// The reader's own path wins over the given one when it names a file. A reason adds line and item
// in parentheses; otherwise only the raw detail is added.
[[noreturn]] void FailStatus(const Translator& Translate, const Status& status, const std::string& path) {
    std::string text = Translate(StatusText(status.code)) + ": " +
                       platform::FileNameText(status.path.empty() ? path : status.path);
    if (!status.reason.empty()) {
        text +=
            " (" + ComposeDetail(Translate("riga"), status.line, status.item, Translate(status.reason)) + ")";
    } else if (!status.detail.empty()) {
        text += " (" + status.detail + ")";
    }
    // A coordinate beyond the limit says what to do in its reason.
    throw BlksafeFailure(text, status.reason == geometry::kBeyondCoordinateLimit
                                   ? FailureAdvice::InReason
                                   : AdviceForFile(status.path.empty() ? path : status.path, status.code));
}

// A value refused at its own line (the line of the item read last), quoted as the file holds it.
[[noreturn]] void FailValue(const Translator& Translate, const ItemReader& r, const char* reason,
                            const std::string& path) {
    // The status carries the line and text of the item read last, so the message quotes the
    // refused value as written.
    FailStatus(Translate,
               Status::ReaderError(StatusCode::Malformed, path, r.LastItemLine(), r.LastItemText(), reason), path);
}

// A failed read reports the reader's own status. A value that parses but is infinite or NaN is
// refused separately.
double Number(ItemReader& r, const Translator& Translate, const std::string& path) {
    const std::optional<double> v = r.ReadNumber();
    if (!v) {
        FailStatus(Translate, r.status(), path);
    }
    if (!std::isfinite(*v)) {
        FailValue(Translate, r, kNotANumber, path);
    }
    return *v;
}

// A coordinate within the limit of the block programs.
double Coordinate(ItemReader& r, const Translator& Translate, const std::string& path) {
    const double v = Number(r, Translate, path);
    if (!geometry::WithinCoordinateLimit(v)) {
        FailValue(Translate, r, geometry::kBeyondCoordinateLimit, path);
    }
    return v;
}

// A whole number that the wire frame's 16-bit fields hold.
int WholeNumber(ItemReader& r, const Translator& Translate, const std::string& path) {
    // Example: 3.5 is refused as not whole, 40000 is whole but refused as out of range, and -32768
    // is accepted. The range check comes before the cast, so the cast is always exact.
    const double v = Number(r, Translate, path);
    if (v != std::floor(v)) {
        FailValue(Translate, r, kNotAWholeNumber, path);
    }
    if (v < -32768.0 || v > 32767.0) {
        FailValue(Translate, r, kOutsideTheLimits, path);
    }
    return static_cast<int>(v);
}

} // namespace

// A write error gives FreeTheFolder whatever the file. Otherwise the extension is compared
// ignoring case, so "x.fam" gives MendFamilies, and .FAC or .RJP fall through to RepeatBlocks.
FailureAdvice AdviceForFile(const std::string& path, StatusCode code) {
    if (code == StatusCode::WriteError) {
        return FailureAdvice::FreeTheFolder;
    }
    // The length test comes first, so substr is never given a start past the end of the path.
    const auto endsWith = [&path](std::string_view extension) {
        return path.size() >= extension.size() &&
               EqualsIgnoreCase(std::string_view(path).substr(path.size() - extension.size()), extension);
    };
    if (endsWith(".FAM")) {
        return FailureAdvice::MendFamilies;
    }
    if (endsWith(".PAR")) {
        return FailureAdvice::MendFace;
    }
    return FailureAdvice::RepeatBlocks;
}

// The layout is a count, then eleven numbers for each segment: two corners of three coordinates,
// then blockA, blockB, faceA, faceB and flag as whole numbers.
std::vector<Segment> ParseWireFrame(const std::vector<std::string>& lines, const std::string& path,
                                    const Translator& Translate) {
    ItemReader r(lines, path);
    // "-0,5" read as the two values -0 and 5 would shift every later value of the file.
    if (!r.RefuseDecimalCommas()) {
        FailStatus(Translate, r.status(), path);
    }
    // The count is read as a plain number, not a WholeNumber, so it is not held to the 16-bit
    // range; it only has to be whole and non-negative.
    const double count = Number(r, Translate, path);
    if (count != std::floor(count)) {
        FailValue(Translate, r, kNotAWholeNumber, path);
    }
    if (count < 0) {
        FailValue(Translate, r, kOutsideTheLimits, path);
    }
    // Eleven numbers a segment, each of at least one character and a separator: a count the file
    // cannot hold is refused before anything is set aside for it.
    std::size_t room = 0;
    // Each line counts its characters plus one for its line end. Example: three lines of 30
    // characters give room 93, and 93/22 = 4, so a count of 5 is refused.
    for (const std::string& line : lines) {
        room += line.size() + 1;
    }
    if (count > static_cast<double>(room / 22)) {
        FailValue(Translate, r, kMoreSegmentsThanTheFileHolds, path);
    }
    std::vector<Segment> segments;
    // Because the count is bounded by room, the cast to size_t is exact, and at most that many
    // segments are built.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        Segment s;
        // Elements of a braced initializer list are evaluated left to right, so x, y and z are
        // taken in file order.
        s.p1 = {Coordinate(r, Translate, path), Coordinate(r, Translate, path), Coordinate(r, Translate, path)};
        s.p2 = {Coordinate(r, Translate, path), Coordinate(r, Translate, path), Coordinate(r, Translate, path)};
        s.blockA = WholeNumber(r, Translate, path);
        s.blockB = WholeNumber(r, Translate, path);
        s.faceA = WholeNumber(r, Translate, path);
        s.faceB = WholeNumber(r, Translate, path);
        s.flag = WholeNumber(r, Translate, path);
        segments.push_back(s);
    }
    // A value after the last segment: the file holds more than its count says.
    if (const std::optional<double> extra = r.ReadNumber()) {
        FailValue(Translate, r, kValueAfterLastSegment, path);
    }
    if (r.status().code == StatusCode::Malformed) {
        FailStatus(Translate, r.status(), path);
    }
    return segments;
}

// The code needs one character for each family plus one for the face, each '0', '1' or '2'. For
// example, 3 families need a code like "0120"; with 0 families an empty code is refused because
// its size must be 1.
void CheckPyramidCode(const std::string& code, int familyCount, const std::string& path,
                      const Translator& Translate) {
    bool valid = code.size() == static_cast<std::size_t>(familyCount) + 1;
    for (char c : code) {
        valid = valid && (c == '0' || c == '1' || c == '2');
    }
    if (!valid) {
        // Shown as far as it is printable, and not at any length.
        std::string shown;
        // At most 40 characters are shown, with control characters and DEL replaced by '?', and an
        // ellipsis when the code is longer.
        for (char c : code.substr(0, 40)) {
            shown += (static_cast<unsigned char>(c) >= 32 && c != 127) ? c : '?';
        }
        // clang-format off
        throw BlksafeFailure(Translate("Il codice della piramide di blocco deve avere una cifra 0, 1 o 2 per ogni famiglia e una per il fronte. Ripetere l'analisi cinematica.") +
                             " " + platform::FileNameText(path) + ": \"" + shown + (code.size() > 40 ? "...\"" : "\""),
                             FailureAdvice::InReason);
        // clang-format on
    }
}

void CheckMaterials(const BlksafeInputs& in, const std::string& famPath, const std::string& parPath,
                    const Translator& Translate) {
    // Written as !(x > 0), so a NaN unit weight is refused too.
    if (!(in.unitWeight > 0.0)) {
        throw BlksafeFailure(Translate("Il peso di volume deve essere maggiore di zero") + ": " +
                                 platform::FileNameText(parPath) + ", " + FormatShortest(in.unitWeight),
                             FailureAdvice::MendFace);
    }
    // 45/atan(1) is 180/π. Friction is held in radians and is shown in degrees, rounded to five
    // decimals.
    const double degrees = 45.0 / std::atan(1.0);
    // Families are checked from 1 upward, and the first refusal is thrown; later families are not
    // checked.
    for (int k = 1; k <= in.FamilyCount(); ++k) {
        const FamilyRow& row = in.families[static_cast<std::size_t>(k - 1)];
        const std::string family = Translate("famiglia") + " " + std::to_string(k);
        const char* reason = dataset::FamilyMaterialRefusal(row.friction, row.cohesion);
        if (!reason)
            continue;
        // The value's line, quoted as the file holds it; the friction also in degrees, as the
        // family editor shows it (reasons compared as text: a literal's address may differ from one
        // unit to another).
        const bool friction = std::string_view(reason) == dataset::kFamilyFrictionOutOfRange;
        // The field asked for is 5 when the friction was refused and 6 when the cohesion was.
        const std::size_t line = dataset::FamilyValueLine(static_cast<std::size_t>(k), friction ? 5 : 6);
        // If that line lies beyond the lines kept, the stored value is printed instead of the
        // line's text.
        std::string value = line <= in.familiesLines.size()
                                ? Translate("riga") + " " + std::to_string(line) + ": \"" +
                                      std::string(TrimBlanks(in.familiesLines[line - 1])) + "\""
                                : FormatShortest(friction ? row.friction : row.cohesion);
        if (friction)
            value += " (" + FormatShortest(RoundHalfUp(row.friction * degrees, 5)) + "\xB0)";
        throw BlksafeFailure(Translate(reason) + ": " + platform::FileNameText(famPath) + ", " + family + ", " + value,
                             FailureAdvice::MendFamilies);
    }
}

// Steps run in this order because CheckPyramidCode needs the family count, and CheckMaterials
// needs the families, their lines and the unit weight, all read by the earlier steps.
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
        std::string bytes;
        // The raw bytes are kept so they can be split into lines, which CheckMaterials quotes.
        Status status = ReadFileBytes(path, bytes);
        if (status.ok()) {
            status = dataset::ReadFamiliesText(bytes, path, file, dataset::FamiliesScope::ThroughFamilyCount);
        }
        if (!status.ok()) {
            FailStatus(Translate, status, path);
        }
        in.familiesLines = SplitLines(bytes);
        // Too many families is refused with advice held in the message itself, before the rows are
        // copied.
        if (file.familyCount > kMaxFamilies) {
            // clang-format off
            throw BlksafeFailure(Translate("blksafe prende al massimo 30 famiglie. Riunire le famiglie in meno gruppi con il programma delle famiglie e ripetere i calcoli.") +
                                 " " + platform::FileNameText(path) + ": " + std::to_string(file.familyCount),
                                 FailureAdvice::InReason);
            // clang-format on
        }
        // A negative count, or one larger than the rows actually read, is refused before rows are
        // indexed by it.
        if (file.familyCount < 0 || static_cast<std::size_t>(file.familyCount) > file.rows.size()) {
            Fail(Translate("Numero non valido nel file"), path);
        }
        // Cleared first, so calling again replaces the families instead of adding to them.
        in.families.clear();
        for (int i = 0; i < file.familyCount; ++i) {
            const dataset::FamilyRow& row = file.rows[static_cast<std::size_t>(i)];
            const FamilyRow kept{row.familyPlunge, row.familyAngle, row.friction, row.cohesion};
            // Only the first familyCount rows are copied, and any non-finite value in them fails
            // the whole file.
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
        const Status status = dataset::ReadFaceForChain(path, face);
        if (!status.ok()) {
            FailStatus(Translate, status, path);
        }
        // Non-finite values are refused here, so Alpha and Beta always work on finite angles.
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
    // The titles file is optional; a read error is fatal only when the file exists.
    if (FileExists(titlesPath)) {
        dataset::TitlesFile titles;
        const Status status = dataset::ReadTitlesFile(titlesPath, titles);
        if (!status.ok()) {
            FailStatus(Translate, status, titlesPath);
        }
        in.titles.assign(titles.lines.begin(), titles.lines.end());
    }

    CheckPyramidCode(in.pyramidCode, in.FamilyCount(), base + ".RJP", Translate);
    CheckMaterials(in, base + ".FAM", base + ".PAR", Translate);
}

// atan(1)/45 is π/180, so the result is (90 − dip) in radians. Example: a dip of 60 gives 30° ≈
// 0.5236.
double BlksafeInputs::Alpha() const {
    return (90.0 - faceDip) * std::atan(1.0) / 45.0;
}
// Example: a dip direction of 0 gives π/2, and 120 gives −30° ≈ −0.5236.
double BlksafeInputs::Beta() const {
    return (90.0 - faceDipDirection) * std::atan(1.0) / 45.0;
}

} // namespace orvelt::blksafe
