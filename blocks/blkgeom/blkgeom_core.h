// blkgeom's computation: the convex blocks of B.cvx turned into the wire frame B.FAC (block edges
// without the parts inside another block, and the lines where faces of two blocks meet without the
// parts strictly inside a third block). Standard library and base/ only; the program's main adds
// the start-up and the message box of the failure exit.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/geometry/convexblocksfile.h"
#include "blocks/geometry/geometry.h"

namespace orvelt::blkgeom {

using geometry::ConvexBlock;
using geometry::IntersectionPoint;
using geometry::SegmentList;
using geometry::Vector3;

// GeomTolerance of blkgeom, for blocks of a metre or more; smaller blocks scale it down with their
// size (ScaledTolerance), to no less than kSmallestScale times it.
inline constexpr double kTolerance = geometry::kBlkgeomTolerance;
inline constexpr double kSmallestScale = 1E-5;
inline constexpr double kCoordinateFloor = geometry::kCoordinateFloor;

// The messages of the failure exit (Italian source texts, passed through Translate). No block
// forms for the chosen code: an answer, told as information. Any other failure: the step, its
// cause on a line of its own, and what to do.
inline constexpr const char* kWarningTitle = "ATTENZIONE";
inline constexpr const char* NoBlockMessage =
    "Con il cinematismo selezionato non si forma alcun blocco nelle regioni della mappa. Per cercare altri "
    "blocchi, scegliere un diverso cinematismo e ripetere il calcolo delle mappe e dei blocchi.";
inline constexpr const char* GeneralErrorMessage = "Il calcolo dei blocchi si \xE8 fermato nel programma";
inline constexpr const char* kRepeatAdvice = "Correggere la causa indicata e ripetere il calcolo dei blocchi.";
inline constexpr const char* kFreeTheFolderAdvice =
    "Rendere scrivibile la cartella del file indicato o liberare spazio sul disco, poi ripetere il calcolo "
    "dei blocchi.";
// The title of the no-block box, which informs.
inline constexpr const char* kInformationTitle = "INFORMAZIONE";

// What went wrong: no block formed (the convex blocks file holds none), a read past the end of an
// input file, or anything else.
enum class FailureKind { NoBlock, ReadPastEnd, General };

// A failure of the run; every one ends in the failure exit. cause is an Italian text (passed through
// Translate when shown) that says what failed, detail what it is about (a file, a line, a block);
// both may be empty. A value refused by a reader adds the value (item) and why (reason, Italian).
class BlkgeomError : public std::runtime_error {
public:
    BlkgeomError(FailureKind kind, const std::string& cause, const std::string& detail = {},
                 const std::string& item = {}, const std::string& reason = {})
        : std::runtime_error(detail.empty() ? cause : cause + ": " + detail), kind_(kind), cause_(cause),
          detail_(detail), item_(item), reason_(reason) {}
    FailureKind kind() const { return kind_; }
    const std::string& cause() const { return cause_; }
    const std::string& detail() const { return detail_; }
    const std::string& item() const { return item_; }
    const std::string& reason() const { return reason_; }

private:
    FailureKind kind_;
    std::string cause_;
    std::string detail_;
    std::string item_;
    std::string reason_;
};

// The Italian message of a failure kind.
const char* FailureMessage(FailureKind kind);
// True for the failure that is no fault: no block forms (shown with the information icon).
inline bool IsNoBlock(FailureKind kind) { return kind == FailureKind::NoBlock; }

// Upward unit normal of the excavation face from its dip and dip direction in degrees:
// (cos b cos a, sin b cos a, sin a) with a = 90 - dip, b = 90 - dip direction.
Vector3 FacePlaneNormal(double faceDip, double faceDipDirection);

// B.PAR: the six numbers in file order, the face within the limits of the chain; returns
// (FaceDip, FaceDipDirection).
std::pair<double, double> ReadFaceParameters(const std::string& parPath);

// The convex blocks are read and their faces oriented below blkgeom (ConvexBlocksError on failure;
// a file that ends early is blkgeom's ReadPastEnd).
using geometry::ConvexBlocksError;
using geometry::OrientFaceNormals;
using geometry::ReadConvexBlocks;

// The cut points of the segment A-B at the faces of all blocks but the excluded ones (1-based
// numbers): element 0 is A (t = 0), the last is B (t = 1), the cut points in between sorted by t;
// a cut point at either end takes the place of that end.
std::vector<IntersectionPoint> CutAtBlockFaces(const Vector3& A, const Vector3& B,
                                               const std::vector<int>& excluded,
                                               const std::vector<ConvexBlock>& blocks,
                                               double tol = kTolerance);

// Every edge of every block, cut at the faces of the other blocks, without the sections inside
// another block or on one of its faces. Appends to segments.
void AddBlockEdges(const std::vector<ConvexBlock>& blocks, SegmentList& segments, double tol = kTolerance);

// The common segment of every face pair of two blocks, cut at the faces of the other blocks,
// without the sections strictly inside a third block. Appends to segments.
void AddIntersectionLines(const std::vector<ConvexBlock>& blocks, SegmentList& segments,
                          double tol = kTolerance);

// The tolerance of a run: kTolerance times the size (bounding-box diagonal, in metres) of the
// smallest block when that is below 1, so that a block of some micrometres keeps its edges apart.
double ScaledTolerance(const std::vector<ConvexBlock>& blocks);

// The whole construction on blocks already read, with the run's scaled tolerance: normals, edges,
// lines, merges, flags, centring.
SegmentList BuildWireFrame(std::vector<ConvexBlock>& blocks, const Vector3& facePlaneNormal);

// The bytes of B.FAC: the count line, then five lines a segment, numbers in print zones.
std::string WireFrameText(const SegmentList& segments);

// Writes B.FAC whole (atomically).
void WriteWireFrame(const std::string& base, const SegmentList& segments);

// The outcome of a run.
struct RunOutcome {
    bool ok = true;
    FailureKind kind = FailureKind::General;
    std::string cause;  // Italian text of what failed, empty when unknown
    std::string detail; // what it is about
    std::string item;   // a refused value, with why (Italian), shown after the detail
    std::string reason;
    std::string base;   // the data set's base path, empty when temporan could not be read
};

// The text of the failure box: the message of the failure kind, then the cause and its detail on
// a line of their own and what to do, each text passed through translate.
std::string OutcomeMessage(const RunOutcome& outcome,
                           const std::function<std::string(std::string_view)>& translate);

// The data set's base path from folder/temporan, empty when it cannot be read.
std::string BasePathFromRunRequest(const std::string& folder);

// The whole run in `folder` (temporan, B.PAR, B.cvx, B.FAC). On failure no B.FAC is left.
RunOutcome RunBlkgeom(const std::string& folder);

// Removes B.FAC (any letter case), or folder/.FAC when base is empty.
void RemoveWireFrame(const std::string& folder, const std::string& base);

} // namespace orvelt::blkgeom
