// Data of one blksafe run: what it reads, the face polygons it rebuilds, the blocks it forms and
// their stability. Standard library only.
#pragma once

#include "blocks/geometry/records.h"
#include "blocks/geometry/solids.h"
#include "blocks/geometry/vector3.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelt::blksafe {

using geometry::BlockSolid;
using geometry::FacePolygon;
using geometry::Segment;
using geometry::Vector3;

// Italian source text in, text of the current language out (the program passes orvelt::Translate).
using Translator = std::function<std::string(std::string_view)>;

// Families of the families file that blksafe takes (checked and reported). Segments, faces,
// vertices and blocks have no fixed limit: the tables grow with the input.
inline constexpr int kMaxFamilies = 30;

// What the user does after a failure, told under its reason: calculate the blocks again (a file of
// the chain that cannot be read), mend a value of the families or of the face in its editor, make
// the folder writable or free the disk, or nothing more (the reason says it itself).
enum class FailureAdvice { RepeatBlocks, MendFamilies, MendFace, FreeTheFolder, InReason };

// A failure that ends the run: no B.FOS is left, and the message (already translated) is shown
// with its advice.
class BlksafeFailure : public std::runtime_error {
public:
    explicit BlksafeFailure(const std::string& what, FailureAdvice advice = FailureAdvice::RepeatBlocks)
        : std::runtime_error(what), advice_(advice) {}
    FailureAdvice advice() const { return advice_; }

private:
    FailureAdvice advice_;
};

// One row of `FamilyData` (radians; cohesion in the unit of the unit weight times metres).
struct FamilyRow {
    double polePlunge = 0.0;
    double poleAngle = 0.0;
    double friction = 0.0;
    double cohesion = 0.0;
};

// How the blocks are taken to move, decoded from the sliding code.
enum class SlidingMode { Fall, OnePlane, TwoPlanes };

struct SlidingDecision {
    SlidingMode mode = SlidingMode::Fall;
    int family1 = 0; // the sliding family (one plane) or the lower of the two (wedge)
    int family2 = 0; // the higher of the two (wedge)
    // True when the code named no usable movement (a family that does not exist, one family for
    // two planes, three or more planes, a text that is not a code): the blocks are taken as falling
    // and the report says why.
    bool invalidCode = false;
    // Number of sliding planes the code is read as (`SlidingPlaneCount`).
    int planeCount = 0;
    // True for a family that slides in the decision taken (`SlidingFlags`, the report's SI/NO).
    bool Slides(int family) const {
        return family > 0 && ((mode != SlidingMode::Fall && family == family1) ||
                              (mode == SlidingMode::TwoPlanes && family == family2));
    }
};

// Everything blksafe reads.
struct BlksafeInputs {
    std::string basePath;                                 // B
    std::string pyramidCode;                              // B.RJP line 1, trimmed
    std::string slidingCode;                              // B.RJP line 2, trimmed
    std::vector<FamilyRow> families;                      // rows 1..M at index 0..M-1
    std::vector<std::string> familiesLines;               // B.FAM as read, for a refusal to quote a value
    double unitWeight = 0.0;                              // gamma, t/m3
    double faceDip = 0.0;                                 // degrees
    double faceDipDirection = 0.0;                        // degrees
    std::vector<Segment> segments;                        // B.FAC in file order
    double lengthTolerance = geometry::kBlksafeTolerance; // for points; scaled to the smallest block
    std::vector<std::string> titles;                      // B.tit lines 1..4 (empty when there is no B.tit)
    // The convex blocks the wire frame was made from, when B.cvx is there and agrees with B.FAC:
    // the faces of the family planes are computed from them (empty: not known, the wire frame alone).
    std::vector<BlockSolid> solids;
    // How finely B.cvx writes the corners (the step of its last decimal), 0 when not known.
    double cornerStep = 0.0;

    int FamilyCount() const { return static_cast<int>(families.size()); }
    // Face angles alpha = 90 - dip and beta = 90 - dip direction, in radians.
    double Alpha() const;
    double Beta() const;
};

// A note line of the report: a translated text, and the family it concerns (0 for none).
struct ReportNote {
    std::string text;
    int family = 0;
};

// What the stability step gives one block.
struct BlockStability {
    bool volumeDefined = true; // false: the block's surface does not close, no volume, no forces
    bool forcesDefined = true; // false: no factor of safety and no bolt force can be given
    double volume = 0.0;
    double weight = 0.0;
    double factorOfSafety = 0.0;
    bool factorDefined = true; // false: "non definito" (no driving force)
    bool parallelPlanes = false; // two sliding planes that never meet: no line to slide along
    double bolt10 = 0.0;       // tonnes-force
    double bolt13 = 0.0;
    double normalForce1 = 0.0; // wedge: normal forces on the two planes; one plane: on that plane
    double normalForce2 = 0.0;
    double drivingForce = 0.0;
    double resistingForce = 0.0;
    // The block has no face on a family the code slides on: its figures are those of the way its
    // own faces let it move (`mode`). `noOwnMode`: no direction of its faces' pyramid moves it.
    bool ownMode = false;
    bool noOwnMode = false;
    SlidingDecision mode; // the mode the figures are computed for
};

} // namespace orvelt::blksafe
