// Face polygons rebuilt from the wire frame, family by family, and the face-polygon file B.FOR.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <string>
#include <vector>

namespace orvelt::blksafe {

using geometry::AreaAbout;
using geometry::BoxDiagonal;
using geometry::DisjointSets;
using geometry::LevelWithinTolerance;

// Corners of the convex blocks computed along different paths differ by this many times the
// precision they are written with (CornerPrecision of their frame).
inline constexpr double kCornerPathsApart = 10.0;

// The precision the convex blocks' corners are known to (0 without blocks): kCornerPathsApart times
// the precision of the coordinates B.cvx writes in their frame, whatever the blocks' sizes. Corners
// closer count as one, planes closer are one plane, and a copy of a block moved by less is the block.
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
