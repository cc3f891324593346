#include "dataset/faceparametersfile.h"

#include "base/items.h"
#include "base/textfile.h"
#include "plot/varsub.h"

namespace orvelt::dataset {

using plot::FormatNumberDot;

Status ReadFaceParametersFile(const std::string& path, FaceParameters& face) {
    ItemReader reader = ItemReader::FromFile(path);
    if (!reader.status())
        return reader.status();
    FaceParameters read;
    double* targets[] = {&read.unitWeight,       &read.parameter2, &read.faceDip,
                         &read.faceDipDirection, &read.faceWidth,  &read.faceHeight};
    for (double* target : targets) {
        auto value = reader.ReadNumber();
        if (!value) {
            if (reader.status().code == StatusCode::EndOfFile)
                face = read;
            return reader.status();
        }
        *target = *value;
    }
    face = read;
    return Status::Success();
}

std::string FaceParametersFileText(const FaceParameters& face) {
    return JoinLinesCrLf({FormatNumberDot(face.unitWeight), FormatNumberDot(face.parameter2),
                          FormatNumberDot(face.faceDip), FormatNumberDot(face.faceDipDirection),
                          FormatNumberDot(face.faceWidth), FormatNumberDot(face.faceHeight)});
}

Status WriteFaceParametersFile(const std::string& path, const FaceParameters& face) {
    return WriteFileAtomic(path, FaceParametersFileText(face));
}

} // namespace orvelt::dataset
