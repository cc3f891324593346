// Segment lists of the wire frame: orient, sort and de-duplicate, join collinear sections, remove
// degenerate ones, flag the segments parallel to the excavation face, centre the frame. The list is
// a std::vector<Segment>; its size is the segment count, which the routines may lower.
// A degenerate segment has p1 and p2 coinciding within tol; the routines mark a segment for removal
// by setting both ends to (0,0,0).
#pragma once

#include <vector>

#include "blocks/geometry/records.h"

namespace orvelt::geometry {

using SegmentList = std::vector<Segment>;

// Point order: x first, then y, then z (exact comparisons).
bool PointGreater(const Vector3& p, const Vector3& q);

// Removes every degenerate segment (each is replaced by the last one, which is tested in turn; the
// order of the others is not kept).
void CompactSegments(SegmentList& list, double tol);

// Orients every segment so that p1 <= p2, sorts by p1 (then p2 for coinciding p1; a stable order),
// removes the first of two equal neighbours, then compacts.
void SortAndDedupSegments(SegmentList& list, double tol);

// SortAndDedupSegments, then joins collinear segments that overlap or touch (the joined segment keeps
// the block, face and flag fields of the later one), then compacts.
void MergeSegments(SegmentList& list, double tol);

// flag = -1 when |(p2 - p1) . R| < tol (R the unit normal of the excavation face), otherwise 0.
void FlagParallelToPlane(SegmentList& list, const Vector3& R, double tol);

// Translates every segment so that the bounding box of all end points is centred on the origin.
void CentreOnBoundingBox(SegmentList& list);

} // namespace orvelt::geometry
