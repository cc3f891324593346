// Factor of safety and bolt forces of each block: a fall, sliding on one plane, or a wedge sliding
// on two planes along their line of intersection.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <string>
#include <vector>

namespace orvelt::blksafe {

// A driving force of at most this fraction of the weight counts as none: the factor of safety is
// then not defined (a horizontal sliding plane or line of intersection, a block of no weight).
inline constexpr double kNoDrivingForce = 1E-6;

// Character k (1-based) of the block-pyramid code, or '\0' when the code is shorter.
char PyramidCharacter(const std::string& code, int k);

// Outward normal of a family's face: the unit pole (plunge, angle), reversed when the family's
// character of the block-pyramid code is "0" (the block lies above the plane).
Vector3 FamilyOutwardNormal(const FamilyRow& row, char pyramidCharacter);

// One sliding plane of a block: outward unit normal, the block's area on it, friction angle
// (radians) and cohesion.
struct SlidingPlane {
    Vector3 normal;
    double area = 0.0;
    double friction = 0.0;
    double cohesion = 0.0;
};

// Free fall: factor of safety 0, bolt forces the weight and 1.3 times the weight.
BlockStability FallStability(double weight);

// Sliding on one plane: R = |n.W| tan(phi) + A c, D = |W x n|, FS = R / D, T1.0 = D - R,
// T1.3 = 1.3 D - R, with W = (0, 0, -weight).
BlockStability PlaneStability(double weight, const SlidingPlane& plane);

// A wedge on two planes: s = n1 x n2; normal forces N1 = |((W x n2).s)/s.s|, N2 = |((W x n1).s)/s.s|;
// R = A1 c1 + N1 tan(phi1) + N2 tan(phi2) + A2 c2; D = |W.s| / |s|. Parallel normals make no
// wedge: the factor is not defined and the bolt forces are those of a fall.
BlockStability WedgeStability(double weight, const SlidingPlane& plane1, const SlidingPlane& plane2,
                              double tol);

// Stability of blocks 1..volumes.size() from their faces (block numbers set).
// A block with no face on a sliding family of the code is judged by the mode of its own faces
// (OwnSlidingMode); one that every family of the code's mode bounds is judged by the code.
std::vector<BlockStability> ComputeStability(const BlksafeInputs& inputs, const SlidingDecision& sliding,
                                             const std::vector<FacePolygon>& faces,
                                             const std::vector<double>& volumes);

// Notes and undefined figures: a block whose surface does not close (closed[b] false) has no
// volume and no forces; a block judged by its own faces gets a note naming its mode (or, when no
// direction of its faces moves it, no factor and no forces); a block that slides on a horizontal
// plane or line has no driving force, so no factor of safety; parallel sliding planes make no line.
void MarkUndefinedFigures(std::vector<BlockStability>& blocks, const std::vector<bool>& closed,
                          std::vector<ReportNote>& notes, const Translator& Translate);

} // namespace orvelt::blksafe
