// blkgeom's computation: the convex blocks of B.cvx turned into the wire frame B.FAC (block edges
// without the parts inside another block, and the lines where faces of two blocks meet without the
// parts strictly inside a third block). Standard library and base/ only; the program's main adds
// the start-up and the message box of the failure exit.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "blocks/geometry/geometry.h"

namespace orvelt::blkgeom {

using geometry::ConvexBlock;
using geometry::IntersectionPoint;
using geometry::SegmentList;
using geometry::Vector3;

// GeomTolerance of blkgeom.
inline constexpr double kTolerance = geometry::kBlkgeomTolerance;

// The two messages of the failure exit (Italian source texts, passed through Translate).
inline constexpr const char* kWarningTitle = "ATTENZIONE";
inline constexpr const char* NoBlockMessage =
    "Si \xE8 verificato un errore probabilmente dovuto al fatto che in base al cinematismo selezionato non "
    "si "
    "forma alcun blocco. Provare a ripetere il calcolo della mappa dopo aver scelto un diverso cinematismo.";
inline constexpr const char* GeneralErrorMessage =
    "Si \xE8 verificato un errore sconosciuto. Provare a ripetere il calcolo della mappa dopo aver scelto un "
    "diverso cinematismo.";

// What went wrong: a read past the end of an input file, or anything else.
enum class FailureKind { ReadPastEnd, General };

// A failure of the run; every one ends in the failure exit.
class BlkgeomError : public std::runtime_error {
public:
    BlkgeomError(FailureKind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}
    FailureKind kind() const { return kind_; }

private:
    FailureKind kind_;
};

// The Italian message of a failure kind.
const char* FailureMessage(FailureKind kind);

// Upward unit normal of the excavation face from its dip and dip direction in degrees:
// (cos b cos a, sin b cos a, sin a) with a = 90 - dip, b = 90 - dip direction.
Vector3 FacePlaneNormal(double faceDip, double faceDipDirection);

// B.PAR: the six numbers in file order; returns (FaceDip, FaceDipDirection).
std::pair<double, double> ReadFaceParameters(const std::string& parPath);

// B.cvx into the block table (block n at index n - 1, id n), every face polygon closed.
std::vector<ConvexBlock> ReadConvexBlocks(const std::string& cvxPath);

// Gives every face its outward unit normal, from the whole polygon, turned away from the vertex of
// the block farthest from the face's plane. A face whose corners span no area fails.
void OrientFaceNormals(std::vector<ConvexBlock>& blocks);

// The cut points of the segment A-B at the faces of all blocks but the excluded ones (1-based
// numbers): element 0 is A (t = 0), the last is B (t = 1), the cut points in between sorted by t;
// a cut point at either end takes the place of that end.
std::vector<IntersectionPoint> CutAtBlockFaces(const Vector3& A, const Vector3& B,
                                               const std::vector<int>& excluded,
                                               const std::vector<ConvexBlock>& blocks);

// Every edge of every block, cut at the faces of the other blocks, without the sections inside
// another block or on one of its faces. Appends to segments.
void AddBlockEdges(const std::vector<ConvexBlock>& blocks, SegmentList& segments);

// The common segment of every face pair of two blocks, cut at the faces of the other blocks,
// without the sections strictly inside a third block. Appends to segments.
void AddIntersectionLines(const std::vector<ConvexBlock>& blocks, SegmentList& segments);

// The whole construction on blocks already read: normals, edges, lines, merges, flags, centring.
SegmentList BuildWireFrame(std::vector<ConvexBlock>& blocks, const Vector3& facePlaneNormal);

// The bytes of B.FAC: the count line, then five lines a segment, numbers in print zones.
std::string WireFrameText(const SegmentList& segments);

// Writes B.FAC whole (atomically).
void WriteWireFrame(const std::string& base, const SegmentList& segments);

// The outcome of a run.
struct RunOutcome {
    bool ok = true;
    FailureKind kind = FailureKind::General;
    std::string detail;
    std::string base; // the data set's base path, empty when temporan could not be read
};

// The data set's base path from folder/temporan, empty when it cannot be read.
std::string BasePathFromRunRequest(const std::string& folder);

// The whole run in `folder` (temporan, B.PAR, B.cvx, B.FAC). On failure no B.FAC is left.
RunOutcome RunBlkgeom(const std::string& folder);

// Removes B.FAC (any letter case), or folder/.FAC when base is empty.
void RemoveWireFrame(const std::string& folder, const std::string& base);

} // namespace orvelt::blkgeom
