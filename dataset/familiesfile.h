// FamiliesFile (B.FAM): poles and family mean poles in radians, friction and cohesion per family,
// the refinement's maximum angle and the member lists.
#pragma once

#include "base/numbers.h"
#include "base/status.h"
#include "dataset/refused_value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::dataset {

inline constexpr std::size_t kFamiliesHeaderLines = 9;

// Rows, families and members a family: the survey has at most 300 records, and famgen and the
// family editor write no more rows than that. A count above it is refused before anything is
// sized from it.
inline constexpr int kMaxFamilyRows = 300;

// Largest magnitude of a value of the families and face-parameter files: the readers refuse
// larger ones, so that unit conversions (radians to degrees, tenths) stay finite.
inline constexpr double kMaxDataValue = 1e300;

// The family editor's limits of a family's material: friction angle in degrees, cohesion as stored.
// The friction stays below a right angle by more than the file's seven decimals of radians blur
// (89.9999 degrees is written 1.5707946).
inline constexpr double kFamilyFrictionHighest = 89.9999;
inline constexpr double kFamilyCohesionHighest = 100000.0;

// Whether a friction angle of the families file (radians) is one the block calculation takes: at
// least 0 and, as seven decimals tell it, less than a right angle (1.5707963 is a right angle).
bool FrictionBelowRightAngle(double radians);

// Why a family's friction angle (radians) and cohesion cannot be taken, as the family editor and the
// block calculation refuse them; nullptr when both can. The reason is a key of the text table.
const char* FamilyMaterialRefusal(double friction, double cohesion);

// Whether a plunge (0 to pi/2) or an angle counter-clockwise from east (-3 pi/2, the family editor's
// lowest, to 2 pi, famgen's highest) lies in the range its writers produce, as seven decimals tell it.
bool PlungeInRange(double radians);
bool PoleAngleInRange(double radians);

// Row i: values (1) and (2) describe pole i (survey record i); values (3) to (6) family i, for
// i from 1 to the family count only. Plunge = pi/2 - dip; angle = pi/2 - dip direction,
// counter-clockwise from east (the family editor writes -3 pi/2 to pi/2, famgen 0 to 2 pi).
struct FamilyRow {
    double polePlunge = 0;
    double poleAngle = 0;
    double familyPlunge = 0;
    double familyAngle = 0;
    double friction = 0; // radians
    double cohesion = 0; // tonnes-force per m2, as in the survey

    bool operator==(const FamilyRow&) const = default;
};

// The line (from 1) of value `column` (1 to 6) of row `row` (from 1) in a file that reads whole: one
// value a line after the header and the row count.
constexpr std::size_t FamilyValueLine(std::size_t row, int column) {
    return kFamiliesHeaderLines + 1 + (row - 1) * 6 + static_cast<std::size_t>(column);
}

struct FamiliesFile {
    std::vector<std::string> header =
        std::vector<std::string>(kFamiliesHeaderLines); // written empty by famgen
    std::vector<FamilyRow> rows;                        // N rows
    int familyCount = 0;                                // M, not greater than N
    double maxAngle = 0;                                // radians, 0 without refinement
    std::vector<std::vector<int>> members;              // M lists of pole rows 1..N (empty when not read)
};

enum class FamiliesScope {
    Whole,             // everything, the member lists included
    ThroughFamilyCount // up to M: the maximum angle and the member lists stay unread
};

// Italian reasons of a families file that is not laid out as its writers write it (keys of the
// text table).
inline constexpr const char* kFamiliesEmptyLine = "riga vuota: il file ha un valore per riga";
inline constexpr const char* kFamiliesSeveralValues = kSeveralValuesOnALine;
inline constexpr const char* kFamiliesValueAfterEnd = "valore in pi\xF9 dopo l'ultimo elenco dei membri";
// A count whose change alone would make the file read whole: the refusal names the count's line.
inline constexpr const char* kFamiliesRowCountDisagrees =
    "il numero di righe non corrisponde ai valori che seguono";
inline constexpr const char* kFamiliesFamilyCountDisagrees =
    "il numero di famiglie non corrisponde agli elenchi dei membri che seguono";
inline constexpr const char* kFamiliesMemberCountDisagrees =
    "il numero di membri non corrisponde ai membri che seguono";
inline constexpr const char* kFamiliesAngleOutOfRange = "valore fuori dei limiti ammessi";
inline constexpr const char* kFamilyFrictionOutOfRange =
    "L'angolo di attrito deve essere di almeno 0 gradi e minore di 90 gradi";
inline constexpr const char* kFamilyCohesionNegative = "La coesione non pu\xF2 essere negativa";
inline constexpr const char* kFamilyCohesionTooLarge =
    "La coesione supera il limite dell'editor delle famiglie (100000)";

// The file's whole layout, as famgen and the family editor write it: nine header lines, then one
// value a line (blanks around it allowed). A line that is empty, holds two values (blanks, tabs or
// commas between them) or a value that is no number is refused naming that line, so that no value
// is ever read in another's place. Malformed also when a count is negative or not whole, M > N
// (Whole scope), a member is not a pole row 1..N, a value is beyond kMaxDataValue, or (Whole
// scope) a value follows the last member list (empty lines after it are allowed); the programs
// that compute with an angle check its range themselves. A refused file whose values all read
// whole with one count changed is refused at that count's line instead (the one that changes
// least, the first of equal ones; the reasons kFamilies...CountDisagrees). LimitExceeded when N or M is above
// kMaxFamilyRows; EndOfFile when the file ends early. Callers with smaller tables (30 families,
// ...) check the sizes.
//
// `readable`, when given, receives on a Malformed or EndOfFile refusal what the file still gives
// (see FamiliesReadable), for an editor to show.
struct FamiliesReadable;
Status ReadFamiliesFile(const std::string& path, FamiliesFile& families,
                        FamiliesScope scope = FamiliesScope::Whole, FamiliesReadable* readable = nullptr);
// The same from the file's bytes; `path` only names the file in messages.
Status ReadFamiliesText(std::string_view bytes, const std::string& path, FamiliesFile& families,
                        FamiliesScope scope = FamiliesScope::Whole, FamiliesReadable* readable = nullptr);

// The values of a refused families file that stand in their places. A line that holds no one value
// of a row (two values, a decimal comma, an angle out of range) still takes that value's place:
// when the rest of the file reads exactly as laid out past such lines, every other value is read
// and those are listed in `refused`. Otherwise (a line missing or added shifts every value after
// it) only the values before a refusal at a line that holds no one number stand in their places,
// and they are kept when they reach the family count (so every family's values). A refusal at a
// count that disagrees with the values after it gives nothing.
struct FamiliesReadable {
    FamiliesFile file;                 // the values read; a refused value reads 0
    std::vector<RefusedValue> refused; // row values that could not be read (column 1 to 6 of the row)
    bool familiesRead = false;         // the family count was read: rows 1 to it hold the families
    bool membersRead = false;          // the maximum angle and every member list were read too
};

// Nine header lines, N, the N rows of six values, M, the maximum angle, the member lists
// (count, then one pole row a line): one FormatNumberDot value a line, CR LF. Exactly
// familyCount lists are written: members[f] for f < members.size(), an empty list (count 0) for
// the rest.
std::string FamiliesFileText(const FamiliesFile& families);
Status WriteFamiliesFile(const std::string& path, const FamiliesFile& families);

// Angle conventions between the survey (degrees, dip direction clockwise from north) and the
// families file (radians). DipFromPlunge(pi/2 - 30 deg) == 30; DipDirectionFromAngle is not
// wrapped (angle 0 gives 90, pi gives -90); AngleFromDipDirection is wrapped into [0, 2 pi).
double DipFromPlunge(double plunge);
double DipDirectionFromAngle(double angle);
double PlungeFromDip(double dip);
double AngleFromDipDirection(double dipDirection);

} // namespace orvelt::dataset
