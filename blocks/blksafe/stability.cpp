/*
 * Works out each block's weight, driving and resisting forces, factor of safety and bolt forces,
 * then adds report notes for blocks whose figures are undefined. ComputeStability groups the faces
 * by block and takes each block's mode from the decoded sliding code. When the block has no face
 * on a sliding family, the mode comes from OwnSlidingMode instead. It then calls the fall, plane
 * or wedge routine. MarkUndefinedFigures must run afterwards on those results, because it reads
 * the flags they carry.
 */
#include "blocks/blksafe/stability.h"

#include "blocks/blksafe/sliding.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvelt::blksafe {

using namespace orvelt::geometry;

// Gives the pyramid character of 1-based family k, or '\0' beyond the code; FamilyOutwardNormal
// leaves '\0' unflipped, like '1'.
char PyramidCharacter(const std::string& code, int k) {
    return (k >= 1 && static_cast<std::size_t>(k) <= code.size()) ? code[static_cast<std::size_t>(k - 1)]
                                                                  : '\0';
}

// Returns the unit pole vector, reversed when the character is '0', so the sign of the normal
// follows the family's pyramid side.
Vector3 FamilyOutwardNormal(const FamilyRow& row, char pyramidCharacter) {
    Vector3 n = VecFromAngles(row.polePlunge, row.poleAngle);
    VecNormalize(n);
    return pyramidCharacter == '0' ? VecScale(n, -1.0) : n;
}

namespace {

// Sets the factor and the bolt forces from R and D; no driving force leaves the factor undefined.
void Finish(BlockStability& s, double resisting, double driving) {
    s.resistingForce = resisting;
    s.drivingForce = driving;
    // The bolt forces are what must be added to R to reach a factor of 1.0 or 1.3, and they are
    // set even when the factor is not. Example: R = 120 and D = 100 give factor 1.2, bolt10 −20
    // and bolt13 10. The no-drive limit scales with |weight|.
    s.bolt10 = driving - resisting;
    s.bolt13 = 1.3 * driving - resisting;
    if (driving <= kNoDrivingForce * std::fabs(s.weight)) {
        s.factorDefined = false;
        s.factorOfSafety = 0.0;
    } else {
        s.factorDefined = true;
        s.factorOfSafety = resisting / driving;
    }
}

} // namespace

// Nothing resists a fall: the factor is a defined 0, and the whole weight is the driving force and
// bolt10.
BlockStability FallStability(double weight) {
    BlockStability s;
    s.weight = weight;
    s.factorOfSafety = 0.0;
    s.factorDefined = true;
    s.bolt10 = weight;
    s.bolt13 = 1.3 * weight;
    s.drivingForce = weight;
    return s;
}

BlockStability PlaneStability(double weight, const SlidingPlane& plane) {
    BlockStability s;
    s.weight = weight;
    // With a unit normal, as planeOf supplies, |n·W| is W cos of the dip and |W × n| is W sin;
    // friction is in radians for std::tan. Example: W = 100 on a 30° plane gives N = 86.6 and D =
    // 50. Friction 30° with no cohesion then gives R = 50 and factor 1.0.
    const Vector3 W{0.0, 0.0, -weight};
    const double normal = std::fabs(VecDot(plane.normal, W));
    s.normalForce1 = normal;
    const double resisting = normal * std::tan(plane.friction) + plane.area * plane.cohesion;
    const double driving = VecLength(VecCross(W, plane.normal));
    Finish(s, resisting, driving);
    return s;
}

BlockStability WedgeStability(double weight, const SlidingPlane& plane1, const SlidingPlane& plane2,
                              double tol) {
    const Vector3 W{0.0, 0.0, -weight};
    // s lies along the wedge's line. When s is within tol of zero the planes are parallel and
    // there is no line, so the block gets a fall's forces with its factor undefined.
    const Vector3 s = VecCross(plane1.normal, plane2.normal);
    if (PointsCoincide(s, kZeroVector, tol)) {
        BlockStability fall = FallStability(weight);
        fall.factorDefined = false;
        fall.parallelPlanes = true;
        return fall;
    }
    BlockStability result;
    result.weight = weight;
    // Splitting W into N1 n1 + N2 n2 plus a part along s, and solving by triple products, divides
    // each normal reaction by q = |s|². The absolute values drop the normals' orientation. D is
    // the weight's part along the line, |W·s| / |s|.
    const double q = VecDot(s, s);
    result.normalForce1 = std::fabs(VecDot(VecCross(W, plane2.normal), s) / q);
    result.normalForce2 = std::fabs(VecDot(VecCross(W, plane1.normal), s) / q);
    const double resisting =
        plane1.area * plane1.cohesion +
        (result.normalForce1 * std::tan(plane1.friction) + result.normalForce2 * std::tan(plane2.friction)) +
        plane2.area * plane2.cohesion;
    const double driving = std::fabs(VecDot(W, s)) / std::sqrt(q);
    Finish(result, resisting, driving);
    return result;
}

std::vector<BlockStability> ComputeStability(const BlksafeInputs& inputs, const SlidingDecision& sliding,
                                             const std::vector<FacePolygon>& faces,
                                             const std::vector<double>& volumes) {
    // The faces of each block, in their order.
    std::vector<std::vector<const FacePolygon*>> ofBlock(volumes.size());
    for (const FacePolygon& f : faces) {
        if (f.block >= 1 && static_cast<std::size_t>(f.block) <= volumes.size()) {
            ofBlock[static_cast<std::size_t>(f.block - 1)].push_back(&f);
        }
    }
    const auto facesOf = [&](int block) -> const std::vector<const FacePolygon*>& {
        static const std::vector<const FacePolygon*> none;
        return block >= 1 && static_cast<std::size_t>(block) <= ofBlock.size()
                   ? ofBlock[static_cast<std::size_t>(block - 1)]
                   : none;
    };
    // Area sums every face the block has on that family. The family indexes inputs.families
    // directly, so it must lie in 1..FamilyCount.
    auto planeOf = [&](int family, int block) {
        SlidingPlane p;
        const FamilyRow& row = inputs.families[static_cast<std::size_t>(family - 1)];
        p.normal = FamilyOutwardNormal(row, PyramidCharacter(inputs.pyramidCode, family));
        p.friction = row.friction;
        p.cohesion = row.cohesion;
        for (const FacePolygon* f : facesOf(block)) {
            if (f->family == family) {
                p.area += f->area;
            }
        }
        return p;
    };
    const auto hasFace = [&](int block, int family) {
        const std::vector<const FacePolygon*>& of = facesOf(block);
        return std::any_of(of.begin(), of.end(), [&](const FacePolygon* f) { return f->family == family; });
    };
    std::vector<BlockStability> results;
    results.reserve(volumes.size());
    for (std::size_t b = 0; b < volumes.size(); ++b) {
        const int block = static_cast<int>(b) + 1;
        const double weight = volumes[b] * inputs.unitWeight;
        // A block with no face on a sliding family of the code moves as its own faces allow.
        SlidingDecision mode = sliding;
        bool own = false;
        bool noOwnMode = false;
        // The own-mode search runs when the block has no face on the code's family, or on either
        // wedge family; a fall from the code applies to every block. With code "23", a block whose
        // faces lie only on families 1, 2 and 4 is searched over those three families.
        if ((sliding.mode != SlidingMode::Fall && !hasFace(block, sliding.family1)) ||
            (sliding.mode == SlidingMode::TwoPlanes && !hasFace(block, sliding.family2))) {
            std::vector<int> families;
            for (int k = 1; k <= inputs.FamilyCount(); ++k) {
                if (hasFace(block, k)) {
                    families.push_back(k);
                }
            }
            const std::optional<SlidingDecision> found =
                OwnSlidingMode(inputs.families, inputs.pyramidCode, families);
            own = true;
            noOwnMode = !found;
            // Without an own mode, a default decision only gives the switch something to compute;
            // MarkUndefinedFigures later marks its forces undefined.
            mode = found.value_or(SlidingDecision{});
        }
        BlockStability s;
        switch (mode.mode) {
        case SlidingMode::Fall:
            s = FallStability(weight);
            break;
        case SlidingMode::OnePlane:
            s = PlaneStability(weight, planeOf(mode.family1, block));
            break;
        case SlidingMode::TwoPlanes:
            s = WedgeStability(weight, planeOf(mode.family1, block), planeOf(mode.family2, block),
                               kBlksafeTolerance);
            break;
        }
        s.volume = volumes[b];
        s.ownMode = own;
        s.noOwnMode = noOwnMode;
        s.mode = mode;
        results.push_back(s);
    }
    return results;
}

void MarkUndefinedFigures(std::vector<BlockStability>& blocks, const std::vector<bool>& closed,
                          std::vector<ReportNote>& notes, const Translator& Translate) {
    // An open surface stops every other note for its block, and so does a missing own mode; the
    // remaining notes can stack. A block past the end of closed counts as closed.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const int block = static_cast<int>(b) + 1;
        const std::string number = std::to_string(block);
        if (b < closed.size() && !closed[b]) {
            blocks[b].volumeDefined = false;
            blocks[b].forcesDefined = false;
            // clang-format off
            notes.push_back({Translate("La superficie del blocco non si chiude: volume, fattore di sicurezza e tiri non sono definiti. Blocco") + " " + number, 0});
            // clang-format on
            continue;
        }
        if (blocks[b].noOwnMode) {
            blocks[b].forcesDefined = false;
            // clang-format off
            notes.push_back({Translate("Il blocco non ha facce su una famiglia di scivolamento del codice e nessuna direzione permessa dalle sue facce lo muove: fattore di sicurezza e tiri non sono definiti. Blocco") + " " + number, 0});
            // clang-format on
            continue;
        }
        if (blocks[b].ownMode) {
            // clang-format off
            notes.push_back({Translate("Il blocco non ha facce su una famiglia di scivolamento del codice e si muove come permettono le sue facce. Blocco") + " " + number + ", " + SlidingModeText(blocks[b].mode, Translate), 0});
            // clang-format on
        }
        // A parallel-plane wedge also has no factor but gets its own note below. Repeating
        // Finish's relative test singles out a horizontal plane or line.
        if (!blocks[b].factorDefined && !blocks[b].parallelPlanes &&
            blocks[b].drivingForce <= kNoDrivingForce * std::fabs(blocks[b].weight)) {
            // clang-format off
            notes.push_back({Translate("Il blocco non scivola: la linea o il piano di scivolamento \xE8 orizzontale e la forza motrice \xE8 nulla; il fattore di sicurezza non \xE8 definito. Blocco") + " " + number, 0});
            // clang-format on
        }
        if (blocks[b].parallelPlanes) {
            // clang-format off
            notes.push_back({Translate("I piani delle due famiglie di scivolamento sono paralleli: non c'\xE8 una linea di scivolamento e il fattore di sicurezza non \xE8 definito; i tiri sono quelli del blocco che cade. Blocco") + " " + number, 0});
            // clang-format on
        }
    }
}

} // namespace orvelt::blksafe
