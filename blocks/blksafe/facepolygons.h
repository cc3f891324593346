// Face polygons rebuilt from the wire frame, family by family, and the face-polygon file B.FOR.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace orvelt::blksafe {

// The precision the convex blocks' corners are known to (0 without blocks): corners closer count as one.
double SolidCornerPrecision(const std::vector<BlockSolid>& solids);

// The faces of every family 1..M. When the convex blocks are known, each plane's faces are the
// union of the blocks' faces on it less the parts with blocks on both sides (UnionFaces). Otherwise
// the segments are welded at their ends and split at the corners that lie on them; those parallel to
// the family that join into a plane divide it into regions, and every region not inside an odd
// number of others becomes a face. Faces turn clockwise about their outward normal, with their area;
// holes the other way with a negative area.
std::vector<FacePolygon> BuildFacePolygons(const BlksafeInputs& inputs, std::vector<ReportNote>& notes,
                                           const Translator& Translate);

// How finely the wire frame's corners are known in a frame of the given size (box diagonal): the
// convex blocks' corners are written to eight decimals and blkgeom never works finer than 1E-7 m,
// nor than a hundred-millionth of a large frame. No tolerance of blksafe is finer.
double CornerPrecision(double frameSize);

// Groups of indices joined pairwise; each group is named by its lowest index.
class DisjointSets {
public:
    explicit DisjointSets(std::size_t n) : parent_(n) {
        for (std::size_t i = 0; i < n; ++i) {
            parent_[i] = i;
        }
    }
    std::size_t Root(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        const std::size_t ra = Root(a), rb = Root(b);
        parent_[std::max(ra, rb)] = std::min(ra, rb);
    }

private:
    std::vector<std::size_t> parent_;
};

// The diagonal of the box around the points (0 for none).
double BoxDiagonal(const std::vector<Vector3>& points);

// Signed area about R, positive for corners turning clockwise seen from the tip of R.
double AreaAbout(const std::vector<Vector3>& polygon, const Vector3& R);

// Whether a rise across a family's planes over a run of the given length still counts as lying
// along the family: an angle of 1E-5 rad, and the tolerance tol at each end.
bool LevelWithinTolerance(double rise, double run, double tol);

// The smallest block blksafe measures: the size (bounding-box diagonal) in metres.
inline constexpr double kSmallestBlock = 1E-5;

// Groups the segments joined end to end; a group smaller than kSmallestBlock is set aside with a note
// (its position), the others are kept. Returns the run's length tolerance: kBlksafeTolerance times
// the size of the smallest group kept when that is below 1 m, so that small blocks keep their
// corners apart.
double SetAsideTinyBlocks(std::vector<Segment>& segments, std::vector<ReportNote>& notes,
                          const Translator& Translate);

// True when the closed loop inner lies in the plane of the closed loop outer (within tol) and
// inside it: no corner outside, some corner (or edge midpoint) strictly inside.
bool LoopInsideLoop(const std::vector<Vector3>& inner, const std::vector<Vector3>& outer, double tol);

// For every hole (a face of negative area) the index of the smallest face of positive area of the
// same family whose loop holds it; -1 for the other faces and for a hole that no face holds.
std::vector<int> EnclosingFaces(const std::vector<FacePolygon>& faces, double tol);

// The text of B.FOR: for each face its vertex count (closing vertex included), family and area, one
// a line, then its vertices, x, y and z in print zones of 14 columns; CR LF line ends.
std::string FacePolygonsText(const std::vector<FacePolygon>& faces);

// Reads the faces back from the text of B.FOR, with firstSlot numbered from 1 across the file.
// A malformed text or a capacity exceeded throws BlksafeFailure.
std::vector<FacePolygon> ReadFacePolygons(const std::string& text, const Translator& Translate);

} // namespace orvelt::blksafe
