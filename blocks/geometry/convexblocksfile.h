// The convex-blocks file B.cvx, read into the block records, and the outward normals of the faces:
// what blkgeom and blksafe both take the convex blocks from.
#pragma once

#include "blocks/geometry/records.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::geometry {

// B.cvx gives coordinates with eight decimals: one corner read from two blocks, or a plane taken
// through rounded corners, is off by some steps of 1E-8 m. No tolerance is finer than ten steps.
inline constexpr double kCoordinateFloor = 1E-7;

// Coordinates (metres) the block programs take: a corner or an end point farther from the origin
// than this on any axis, or not a number, is refused where it is read, by blkgeom, blksafe and
// solidview alike. Far beyond any face the suite computes, and far enough below the range of a
// double that products of coordinates and their differences keep their meaning.
inline constexpr double kCoordinateLimit = 1E7;

// Why a coordinate beyond kCoordinateLimit is refused (Italian, a key of the text table).
inline constexpr const char* kBeyondCoordinateLimit =
    "coordinata oltre il limite ammesso (10000 km dall'origine): ripetere il calcolo dei blocchi";

// Whether a coordinate lies within kCoordinateLimit (false for NaN).
inline bool WithinCoordinateLimit(double value) {
    return value >= -kCoordinateLimit && value <= kCoordinateLimit;
}

// A B.cvx that cannot be read, or a block with a flat face. cause is an Italian text (passed through
// Translate when shown), detail what it is about (a line and the file, a block); pastEnd when the
// file ended before what it announced. A value refused on its line adds the value as the file holds
// it (item) and why (reason, Italian).
class ConvexBlocksError : public std::runtime_error {
public:
    ConvexBlocksError(bool pastEnd, const std::string& cause, const std::string& detail,
                      const std::string& item = {}, const std::string& reason = {})
        : std::runtime_error(detail.empty() ? cause : cause + ": " + detail), pastEnd_(pastEnd), cause_(cause),
          detail_(detail), item_(item), reason_(reason) {}
    bool pastEnd() const { return pastEnd_; }
    const std::string& cause() const { return cause_; }
    const std::string& detail() const { return detail_; }
    const std::string& item() const { return item_; }
    const std::string& reason() const { return reason_; }

private:
    bool pastEnd_;
    std::string cause_;
    std::string detail_;
    std::string item_;
    std::string reason_;
};

// Why a line of B.cvx is refused that holds numbers, but not those its place in the file calls for
// (Italian, a key of the text table).
inline constexpr const char* kCvxNotARecord = "la riga non contiene i valori attesi in questo punto del file";

// Why a B.cvx is refused that ends before the end record of its last group: its last line is named
// (Italian, a key of the text table).
inline constexpr const char* kCvxCutShort =
    "il file finisce dopo questa riga, prima del record di fine (-1000000) del suo ultimo gruppo";

// A number of a line of B.cvx: its value, its text as the line holds it, and whether it is written
// as a whole number (sign and digits only), as the counts and the end record are.
struct CvxNumber {
    double value = 0.0;
    std::string_view text;
    bool whole = false;
};

// A token of a line of B.cvx that is no number, as the line holds it, and why (an Italian reason of
// base/numbers.h: a decimal comma, no number, too large).
struct CvxRefusal {
    std::string token;
    const char* reason = nullptr;
};

// The numbers of one line of B.cvx, separated by blanks, each read whole: a value too wide for its
// field, written whole after a blank, reads back. A line of three 15-column fields that touch (no
// blank between them) reads by its columns. A token that is no number gives nullopt and the refusal.
// The numbers' texts point into `line`.
std::optional<std::vector<CvxNumber>> CvxLineNumbers(std::string_view line, CvxRefusal& refusal);

// The end record of a group: three whole numbers, the first -1000000 (a corner at x = -1000000.5 is
// a vertex, whatever its text holds).
bool IsCvxEndRecord(const std::vector<CvxNumber>& numbers);

// Why an end record is refused whose second field is not the number of blocks its group holds, or
// whose third is not the number its group's first line announced (Italian, keys of the text table).
inline constexpr const char* kCvxHeldDiffers = "il numero di blocchi formati non corrisponde ai blocchi del gruppo";
inline constexpr const char* kCvxExpectedDiffers =
    "il numero di blocchi previsti non corrisponde alla prima riga del gruppo";

// Why the end record of a group is refused, or nullptr when it agrees with its group: its second
// field is the number of blocks the group holds (`held`), its third the number the group's first
// line announced (`expected`). `item` gets the field that disagrees, as the line holds it. Reasons
// are Italian keys of the text table.
const char* CvxEndRecordRefusal(const std::vector<CvxNumber>& endRecord, long long expected, long long held,
                                std::string& item);

// B.cvx into the block table (block n at index n - 1, id n), every face polygon closed. Each record
// is one line: a count one whole number, a vertex three numbers (CvxLineNumbers) within
// kCoordinateLimit, the end record known by its fields (IsCvxEndRecord) and agreeing with its group
// (CvxEndRecordRefusal). A line that is none of what may stand there fails naming its line, and a
// value refused is quoted as the file holds it. The tables grow with the file: no count is trusted
// beyond what the file holds.
std::vector<ConvexBlock> ReadConvexBlocks(const std::string& cvxPath);

// Gives every face its outward unit normal, from the whole polygon, turned away from the vertex of
// the block farthest from the face's plane. A face whose corners span no area fails.
void OrientFaceNormals(std::vector<ConvexBlock>& blocks);

} // namespace orvelt::geometry
