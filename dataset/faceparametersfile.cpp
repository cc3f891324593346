/*
 * Reads the six face values as free number items through an ItemReader, checks them against the
 * chain's limits, and writes them as six dot-decimal lines. Reading fills a local record. It hands
 * that record to the caller on success, at end of file, and on an out-of-limit or seventh value,
 * but not on other reader failures. ReadFaceForChain also records each value's line, so
 * CheckFaceParameters can name it.
 */
#include "dataset/faceparametersfile.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/familiesfile.h"
#include "plot/varsub.h"

#include <cmath>

namespace orvelt::dataset {

using plot::FormatNumberDot;

namespace {

// Also keeps the line of each value read in `lines`, when given.
Status ReadFaceParameters(ItemReader& reader, const std::string& path, FaceParameters& face,
                          FaceValueLines* lines = nullptr) {
    // When the reader refuses here, its status is returned before any value is read and face keeps
    // its old contents.
    if (!reader.RefuseDecimalCommas())
        return reader.status();
    FaceParameters read;
    // Pointers in file order, so value k of the file fills the k-th field and lines[k] records its
    // line.
    double* targets[] = {&read.unitWeight,       &read.parameter2, &read.faceDip,
                         &read.faceDipDirection, &read.faceWidth,  &read.faceHeight};
    for (std::size_t k = 0; k < std::size(targets); ++k) {
        double* target = targets[k];
        auto value = reader.ReadNumber();
        // Only an end of file hands back the partial record, with the fields not reached left at
        // 0. Any other failure leaves face untouched.
        if (!value) {
            if (reader.status().code == StatusCode::EndOfFile)
                face = read;
            return reader.status();
        }
        // The negated test also refuses NaN, which compares false with any bound.
        if (!(std::fabs(*value) <= kMaxDataValue)) {
            face = read;
            return Status::ReaderError(StatusCode::Malformed, path, reader.LastItemLine(), FormatShortest(*value),
                                       "valore fuori dei limiti ammessi");
        }
        *target = *value;
        if (lines)
            (*lines)[k] = reader.LastItemLine();
    }
    // Set before the check for a seventh value, so that refusal still leaves all six values in
    // face.
    face = read;
    // A value after the sixth: the file is not what its writer wrote (one line of six values
    // holding a decimal comma reads as seven).
    if (auto extra = reader.ReadNumber())
        return Status::ReaderError(StatusCode::Malformed, path, reader.LastItemLine(), FormatShortest(*extra),
                                   kFaceExtraValue);
    // After the failed read of a seventh value, end of file counts as success; only a Malformed
    // status fails the read.
    if (reader.status().code == StatusCode::Malformed)
        return reader.status();
    return Status::Success();
}

} // namespace

Status ReadFaceParametersFile(const std::string& path, FaceParameters& face) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status())
        return reader.status();
    return ReadFaceParameters(reader, path, face);
}

Status ReadFaceParametersText(std::string_view bytes, const std::string& path, FaceParameters& face) {
    ItemReader reader(SplitLines(bytes), path);
    return ReadFaceParameters(reader, path, face);
}

Status CheckFaceParameters(const FaceParameters& face, const std::string& path, const FaceValueLines& lines) {
    // Value k of the file (from 0) refused for `reason`.
    const auto refuse = [&](std::size_t k, double value, const char* reason) {
        return Status::ReaderError(StatusCode::Malformed, path, lines[k], FormatShortest(value), reason);
    };
    // Each test is negated so that NaN fails it, and only the first broken limit is reported, in
    // struct order. parameter2 (index 1) is not checked.
    if (!(face.unitWeight > 0.0 && std::isfinite(face.unitWeight)))
        return refuse(0, face.unitWeight, kUnitWeightNotPositive);
    if (!(face.faceDip >= kFaceDipLowest && face.faceDip <= kFaceDipHighest))
        return refuse(2, face.faceDip, kFaceDipOutOfLimits);
    // Bounds are inclusive: -10 and 400 pass, 721 is refused.
    if (!(face.faceDipDirection >= kFaceDipDirectionLowest && face.faceDipDirection <= kFaceDipDirectionHighest))
        return refuse(3, face.faceDipDirection, kFaceDipDirectionOutOfLimits);
    if (!(face.faceWidth > 0.0 && std::isfinite(face.faceWidth)))
        return refuse(4, face.faceWidth, kFaceWidthNotPositive);
    if (!(face.faceHeight > 0.0 && std::isfinite(face.faceHeight)))
        return refuse(5, face.faceHeight, kFaceHeightNotPositive);
    return Status::Success();
}

Status ReadFaceForChain(const std::string& path, FaceParameters& face) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status())
        return reader.status();
    // Zero until the read fills them. When the read fails, the check is skipped and the read's
    // status is returned.
    FaceValueLines lines{};
    if (Status status = ReadFaceParameters(reader, path, face, &lines); !status)
        return status;
    return CheckFaceParameters(face, path, lines);
}

std::string FaceParametersFileText(const FaceParameters& face) {
    // Same order as the reader's targets, so value k of the text is read back into the same field.
    return JoinLinesCrLf({FormatNumberDot(face.unitWeight), FormatNumberDot(face.parameter2),
                          FormatNumberDot(face.faceDip), FormatNumberDot(face.faceDipDirection),
                          FormatNumberDot(face.faceWidth), FormatNumberDot(face.faceHeight)});
}

Status WriteFaceParametersFile(const std::string& path, const FaceParameters& face) {
    return WriteFileAtomic(path, FaceParametersFileText(face));
}

} // namespace orvelt::dataset
