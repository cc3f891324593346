// Blocks from face polygons (faces that share a vertex belong to one block) and block volumes.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <vector>

namespace orvelt::blksafe {

// Vertices of the faces turned into the frame of the excavation face (the face a plane of constant
// z) and measured from the face: from the lowest z, or from the highest z when the rock lies on the
// other side of the face (face digit "0" of the block-pyramid code). Only the vertices change.
std::vector<FacePolygon> FacesInFaceFrame(const std::vector<FacePolygon>& faces, double alpha, double beta,
                                          char faceDigit);

// Numbers the blocks 1..NB in the order of their first face: faces with a vertex in common (within
// the tolerance), a hole with the face around it, and faces of one solid (FacePolygon::part) get
// the same block. Sets FacePolygon::block; returns NB.
int GroupFacesIntoBlocks(std::vector<FacePolygon>& faces, double tol = geometry::kBlksafeTolerance);

// For blocks 1..blockCount (faces in the face frame, block numbers set): true when the block's
// faces close on themselves, every edge met by another face's edge running the other way, except
// the edges on the excavation face (z = 0 within faceTol, tol when 0), which has no polygon.
// faceTol: how far off the face the blocks' corners there may lie (the precision they are known to).
std::vector<bool> ClosedBlocks(const std::vector<FacePolygon>& frameFaces, int blockCount, double tol,
                               double faceTol = 0.0);

// Volume of blocks 1..blockCount: the absolute sum of the prism volumes of their faces down to
// z = 0 of the face frame (FacesInFaceFrame), and of the surface that closes each block on the
// excavation face, whose outline is the block's edges on z = 0 (within faceTol, tol when 0) that no
// other face meets.
std::vector<double> ComputeBlockVolumes(const std::vector<FacePolygon>& frameFaces, int blockCount, double tol,
                                        double faceTol = 0.0);

// The face digit of a block-pyramid code for M families: character M + 1 (after the family
// digits), '\0' when the code is shorter. Characters typed after it do not count.
char FaceDigit(const std::string& pyramidCode, int familyCount);

} // namespace orvelt::blksafe
