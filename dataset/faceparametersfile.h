// FaceParametersFile (B.PAR): the rock's unit weight and the geometry of the excavation face.
#pragma once

#include "base/status.h"

#include <array>
#include <cstddef>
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
// layout and one line "2.7,0,80,120,40,20" read alike. An item that is no number, a decimal
// comma in a file of several lines ("27,5" on a line of its own), or a value after the sixth:
// Malformed. Fewer than six values: EndOfFile, with the values read so far set and the rest 0.
// A value beyond kMaxDataValue (familiesfile.h): Malformed.
Status ReadFaceParametersFile(const std::string& path, FaceParameters& face);
// The same from the file's bytes; `path` only names the file in messages.
Status ReadFaceParametersText(std::string_view bytes, const std::string& path, FaceParameters& face);

// The limits of a face every program of the chain takes, those of the face editor: a unit weight
// above 0, a dip of 0 to 90 degrees, a dip direction of 0 to 360 or up to a turn either side of
// it, a width and a height above 0 (m).
inline constexpr double kFaceDipLowest = 0.0;
inline constexpr double kFaceDipHighest = 90.0;
inline constexpr double kFaceDipDirectionLowest = -360.0;
inline constexpr double kFaceDipDirectionHighest = 720.0;

// Italian reason of a value after the sixth (a key of the text table).
inline constexpr const char* kFaceExtraValue = "valore in pi\xF9: il file ha sei valori";

// Italian reasons of a face outside those limits (keys of the text table).
inline constexpr const char* kUnitWeightNotPositive = "peso di volume non maggiore di zero";
inline constexpr const char* kFaceDipOutOfLimits = "inclinazione del fronte fuori dei limiti (da 0 a 90 gradi)";
inline constexpr const char* kFaceDipDirectionOutOfLimits =
    "immersione del fronte fuori dei limiti (da -360 a 720 gradi)";
inline constexpr const char* kFaceWidthNotPositive = "larghezza del fronte non maggiore di zero";
inline constexpr const char* kFaceHeightNotPositive = "altezza del fronte non maggiore di zero";

// The line of the file (from 1) that holds each of the six values, in the order of the struct; 0
// where there is no file (the values of a form).
using FaceValueLines = std::array<std::size_t, 6>;

// Success when the face lies within those limits; otherwise Malformed naming the file, the line of
// the value (from `lines`), the value (as the item) and which limit it breaks (as the reason). The
// face editor applies it to the values as the file will hold them, before it writes them.
Status CheckFaceParameters(const FaceParameters& face, const std::string& path,
                           const FaceValueLines& lines = {});

// The face parameters as the programs of the chain take them: read (ReadFaceParametersFile, all
// six values required) and checked (CheckFaceParameters). The editor reads with the plain reader,
// so that a face out of its limits can still be mended.
Status ReadFaceForChain(const std::string& path, FaceParameters& face);

// Six lines, one FormatNumberDot value each, in the order of the struct.
std::string FaceParametersFileText(const FaceParameters& face);
Status WriteFaceParametersFile(const std::string& path, const FaceParameters& face);

} // namespace orvelt::dataset
