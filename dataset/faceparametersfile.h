// FaceParametersFile (B.PAR): the rock's unit weight and the geometry of the excavation face.
#pragma once

#include "base/status.h"

#include <string>
#include <string_view>

namespace orvelt::dataset {

struct FaceParameters {
    double unitWeight = 0;       // tonnes-force per m3 (the editor shows ten times it, kN/m3)
    double parameter2 = 0;       // read and written back unchanged, used by nobody
    double faceDip = 0;          // degrees
    double faceDipDirection = 0; // degrees clockwise from north
    double faceWidth = 0;        // m
    double faceHeight = 0;       // m

    bool operator==(const FaceParameters&) const = default;
};

// Six free number items (blanks or commas between them, across lines), so the one-value-a-line
// layout and one line "2.7,0,80,120,40,20" read alike. An item that is no number: Malformed.
// Fewer than six values: EndOfFile, with the values read so far set and the rest 0. A value
// beyond kMaxDataValue (familiesfile.h): Malformed.
Status ReadFaceParametersFile(const std::string& path, FaceParameters& face);
// The same from the file's bytes; `path` only names the file in messages.
Status ReadFaceParametersText(std::string_view bytes, const std::string& path, FaceParameters& face);

// Six lines, one FormatNumberDot value each, in the order of the struct.
std::string FaceParametersFileText(const FaceParameters& face);
Status WriteFaceParametersFile(const std::string& path, const FaceParameters& face);

} // namespace orvelt::dataset
