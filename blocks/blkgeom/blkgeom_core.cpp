#include "blocks/blkgeom/blkgeom_core.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>

#include "base/fixedcol.h"
#include "base/handover.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/geometry/boxindex.h"
#include "dataset/faceparametersfile.h"
#include "platform/charset.h"

namespace orvelt::blkgeom {

using namespace geometry;

namespace {

// Causes of a failure (Italian texts, translated when shown).
constexpr const char* kNoMemory = "blkgeom: memoria insufficiente per i blocchi di questa mappa. Chiudere "
                                  "altri programmi o ridurre la mappa.";

[[noreturn]] void Fail(FailureKind kind, const std::string& cause, const std::string& detail = {}) {
    throw BlkgeomError(kind, cause, detail);
}

// A failed read of an input file: past its end, or anything else.
[[noreturn]] void FailStatus(const Status& status, const std::string& path) {
    throw BlkgeomError(status.code == StatusCode::EndOfFile ? FailureKind::ReadPastEnd : FailureKind::General,
                       StatusText(status.code), platform::FileNameText(status.path.empty() ? path : status.path),
                       status.item, status.reason);
}

bool IsExcluded(int blockNumber, const std::vector<int>& excluded) {
    return std::find(excluded.begin(), excluded.end(), blockNumber) != excluded.end();
}

void AppendSegment(SegmentList& segments, const Segment& segment) {
    segments.push_back(segment);
}

// The path of a data-set file: the base path as given, taken from folder when it is relative.
std::string DataSetPath(const std::string& folder, const std::string& base, const std::string& extension) {
    const std::string path = base + extension;
    if (path.empty() || path.front() == '/' || folder.empty() || folder == ".") {
        return path;
    }
    return JoinPath(folder, path);
}

// The file exists and holds blanks and line ends only.
bool HoldsNothing(const std::string& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes).ok()) {
        return false;
    }
    return bytes.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

std::string OutcomeMessage(const RunOutcome& outcome,
                           const std::function<std::string(std::string_view)>& translate) {
    std::string text = translate(FailureMessage(outcome.kind));
    if (!IsNoBlock(outcome.kind)) {
        text += " blkgeom.";
    }
    if (!outcome.cause.empty()) {
        text += "\n" + translate(outcome.cause);
        if (!outcome.detail.empty()) {
            text += ": " + outcome.detail;
        }
        if (!outcome.reason.empty()) {
            text += " (" + ComposeDetail(translate("riga"), 0, outcome.item, translate(outcome.reason)) + ")";
        }
    } else if (!outcome.detail.empty()) {
        text += "\n" + outcome.detail;
    }
    if (!IsNoBlock(outcome.kind)) {
        // A file that cannot be written asks for room or a writable folder, as in every step.
        text += "\n" + translate(outcome.cause == StatusText(StatusCode::WriteError) ? kFreeTheFolderAdvice
                                                                                     : kRepeatAdvice);
    }
    return text;
}

const char* FailureMessage(FailureKind kind) {
    return IsNoBlock(kind) ? NoBlockMessage : GeneralErrorMessage;
}

Vector3 FacePlaneNormal(double faceDip, double faceDipDirection) {
    const double degree = Pi() / 180.0;
    const double alpha = (90.0 - faceDip) * degree;
    const double beta = (90.0 - faceDipDirection) * degree;
    return {std::cos(beta) * std::cos(alpha), std::sin(beta) * std::cos(alpha), std::sin(alpha)};
}

std::pair<double, double> ReadFaceParameters(const std::string& parPath) {
    dataset::FaceParameters face;
    // Whatever is wrong with the face, it is no sign that no block forms.
    if (const Status status = dataset::ReadFaceForChain(parPath, face); !status.ok()) {
        throw BlkgeomError(FailureKind::General, StatusText(status.code),
                           platform::FileNameText(status.path.empty() ? parPath : status.path), status.item,
                           status.reason);
    }
    return {face.faceDip, face.faceDipDirection};
}

namespace {

// The boxes around the blocks, widened by the tolerance (no point of a block, nor any point within
// the tolerance of it, lies outside its box), found by the boxes they meet.
BoxIndex BlockBoxes(const std::vector<ConvexBlock>& blocks, double tol) {
    std::vector<Box3> boxes(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (const BlockFace& face : blocks[i].faces) {
            for (const Vector3& p : face.vertices) {
                boxes[i].Add(p);
            }
        }
        boxes[i] = boxes[i].Grown(tol);
    }
    return BoxIndex(std::move(boxes));
}

Box3 SegmentBox(const Vector3& A, const Vector3& B) {
    Box3 box;
    box.Add(A);
    box.Add(B);
    return box;
}

// Whether a point of face f's plane lies within tol of the inner side of every other face of the
// block, that is in the face. Measured across the planes, as the tests of which blocks hold a point
// are: a point a hair off the edge where two faces meet at a narrow angle lies many times farther
// from that edge within the face's plane.
bool WithinOtherFaces(const Vector3& Q, const ConvexBlock& block, std::size_t f, double tol) {
    for (std::size_t g = 0; g < block.faces.size(); ++g) {
        if (g != f && SignedDistanceToFace(Q, block.faces[g]) > tol) {
            return false;
        }
    }
    return true;
}

// The blocks gathered into groups of exact copies (the same corners and normals, bit for bit), with
// the boxes of the groups. Copies in one place cut a segment at the same points, hold a point alike
// and fill the same wedge around an edge, so each group is tried once, not once per copy.
struct CopyGroups {
    std::vector<std::vector<std::size_t>> members; // block numbers of each group, increasing
    BoxIndex boxes;                                // the box of each group
};

// A strict order of blocks by their faces, in which exact copies are equal.
bool FacesBefore(const ConvexBlock& a, const ConvexBlock& b) {
    if (a.faces.size() != b.faces.size()) {
        return a.faces.size() < b.faces.size();
    }
    for (std::size_t f = 0; f < a.faces.size(); ++f) {
        const BlockFace& fa = a.faces[f];
        const BlockFace& fb = b.faces[f];
        if (fa.vertices.size() != fb.vertices.size()) {
            return fa.vertices.size() < fb.vertices.size();
        }
        for (std::size_t k = 0; k <= fa.vertices.size(); ++k) {
            const Vector3& p = k < fa.vertices.size() ? fa.vertices[k] : fa.normal;
            const Vector3& q = k < fb.vertices.size() ? fb.vertices[k] : fb.normal;
            if (const int c = CompareBits(p, q); c != 0) {
                return c < 0;
            }
        }
    }
    return false;
}

CopyGroups GroupCopies(const std::vector<ConvexBlock>& blocks, const BoxIndex& blockBoxes) {
    std::vector<std::size_t> order(blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return FacesBefore(blocks[a], blocks[b]); });
    CopyGroups groups;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || FacesBefore(blocks[order[k - 1]], blocks[order[k]])) {
            groups.members.emplace_back();
        }
        groups.members.back().push_back(order[k]);
    }
    // Groups numbered by their first block, as the blocks are.
    std::sort(groups.members.begin(), groups.members.end());
    std::vector<Box3> boxes;
    for (const auto& members : groups.members) {
        boxes.push_back(blockBoxes.BoxOf(members.front()));
    }
    groups.boxes = BoxIndex(std::move(boxes));
    return groups;
}

// The first block of the group that is not excluded; none when all are.
std::optional<std::size_t> FirstNotExcluded(const std::vector<std::size_t>& members,
                                            const std::vector<ConvexBlock>& blocks,
                                            const std::vector<int>& excluded) {
    for (const std::size_t i : members) {
        if (!IsExcluded(blocks[i].id, excluded)) {
            return i;
        }
    }
    return std::nullopt;
}

// CutAtBlockFaces, passing over the groups whose box the segment does not meet. One block of each
// group is tried and its cuts are told once for each copy that is not excluded, up to `repeat` times
// (without groups every block is tried). A cut told twice keeps a point of it when the other meets
// an end, as every copy does.
std::vector<IntersectionPoint> CutWithinBoxes(const Vector3& A, const Vector3& B,
                                              const std::vector<int>& excluded,
                                              const std::vector<ConvexBlock>& blocks, const CopyGroups* groups,
                                              std::size_t repeat, double tol) {
    const Vector3 D = VecSub(B, A);
    std::vector<std::pair<std::size_t, std::size_t>> tried; // block, copies told
    if (groups != nullptr) {
        for (const std::size_t g : groups->boxes.Meeting(SegmentBox(A, B))) {
            std::size_t first = blocks.size(), copies = 0;
            for (const std::size_t i : groups->members[g]) {
                if (!IsExcluded(blocks[i].id, excluded)) {
                    first = copies == 0 ? i : first;
                    if (++copies == repeat) {
                        break;
                    }
                }
            }
            if (copies > 0) {
                tried.emplace_back(first, copies);
            }
        }
    } else {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (!IsExcluded(blocks[i].id, excluded)) {
                tried.emplace_back(i, 1);
            }
        }
    }
    std::vector<IntersectionPoint> cuts;
    for (const auto& [i, copies] : tried) {
        const ConvexBlock& block = blocks[i];
        const std::size_t before = cuts.size();
        for (std::size_t f = 0; f < block.faces.size(); ++f) {
            const BlockFace& face = block.faces[f];
            // Signed distances of the ends from the face's plane: no cut when both lie in the plane
            // or both on one side of it.
            const double sA = SignedDistanceToFace(A, face);
            const double sB = SignedDistanceToFace(B, face);
            if ((std::fabs(sA) <= tol && std::fabs(sB) <= tol) || (sA > tol && sB > tol) ||
                (sA < -tol && sB < -tol)) {
                continue;
            }
            const double t = std::clamp(sA / (sA - sB), 0.0, 1.0);
            const Vector3 Q = VecAdd(A, VecScale(D, t));
            if (!PointInFace(Q, face, tol) && !WithinOtherFaces(Q, block, f, tol)) {
                continue;
            }
            IntersectionPoint cut;
            cut.point = Q;
            cut.t = t;
            cut.block = block.id;
            cut.face = static_cast<int>(f) + 1;
            cuts.push_back(cut);
        }
        const std::size_t found = cuts.size() - before;
        for (std::size_t c = 1; c < copies; ++c) {
            for (std::size_t k = 0; k < found; ++k) {
                cuts.push_back(cuts[before + k]);
            }
        }
    }
    // Equal t keep the order found (by block, then by face).
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](const IntersectionPoint& a, const IntersectionPoint& b) { return a.t < b.t; });
    IntersectionPoint start, end;
    start.point = A;
    start.t = 0.0;
    end.point = B;
    end.t = 1.0;
    cuts.insert(cuts.begin(), start);
    cuts.push_back(end);
    // A cut point at an end takes the place of that end.
    if (cuts.size() > 2 && PointsCoincide(cuts[0].point, cuts[1].point, tol)) {
        cuts.erase(cuts.begin());
    }
    if (cuts.size() > 2 && PointsCoincide(cuts[cuts.size() - 2].point, cuts.back().point, tol)) {
        cuts.erase(cuts.end() - 2);
    }
    return cuts;
}

} // namespace

std::vector<IntersectionPoint> CutAtBlockFaces(const Vector3& A, const Vector3& B,
                                               const std::vector<int>& excluded,
                                               const std::vector<ConvexBlock>& blocks, double tol) {
    return CutWithinBoxes(A, B, excluded, blocks, nullptr, 1, tol);
}

namespace {

// Appends the sections of A-B that the drop test keeps.
template <typename DropTest>
void AddKeptSections(const Vector3& A, const Vector3& B, const std::vector<int>& excluded,
                     const std::vector<ConvexBlock>& blocks, const CopyGroups& groups, DropTest drop,
                     const Segment& fields, SegmentList& segments, double tol) {
    std::vector<IntersectionPoint> cuts = CutWithinBoxes(A, B, excluded, blocks, &groups, blocks.size(), tol);
    for (std::size_t m = 0; m + 1 < cuts.size(); ++m) {
        const Vector3 M = VecScale(VecAdd(cuts[m].point, cuts[m + 1].point), 0.5);
        cuts[m].keep = true;
        // A point outside a block's box is neither inside it nor on one of its faces.
        for (const std::size_t g : groups.boxes.Holding(M)) {
            const auto i = FirstNotExcluded(groups.members[g], blocks, excluded);
            if (i && drop(M, blocks[*i], cuts[m].point, cuts[m + 1].point)) {
                cuts[m].keep = false;
                break;
            }
        }
    }
    for (std::size_t m = 0; m + 1 < cuts.size(); ++m) {
        if (cuts[m].keep) {
            Segment segment = fields;
            segment.p1 = cuts[m].point;
            segment.p2 = cuts[m + 1].point;
            AppendSegment(segments, segment);
        }
    }
}

// Whether the section of a block edge through M, running along e, lies inside the union of the
// blocks or on a flat part of its surface, where it bounds no face of the union. Around the edge,
// each block that holds M fills a wedge bounded by its faces through M; the section is kept where
// the wedges together leave a crease.
bool HiddenInUnion(const Vector3& M, const Vector3& e, const std::vector<ConvexBlock>& blocks,
                   const CopyGroups& groups, double tol) {
    Vector3 along = e;
    if (!VecNormalize(along)) {
        return false;
    }
    // A frame of the plane across the edge.
    Vector3 u = std::fabs(along.x) < 0.6 ? Vector3{1.0, 0.0, 0.0} : Vector3{0.0, 1.0, 0.0};
    u = VecSub(u, VecScale(along, VecDot(u, along)));
    VecNormalize(u);
    const Vector3 v = VecCross(along, u);
    struct Across {
        double a, b; // outward normal of a face through M, in the frame across the edge
    };
    std::vector<std::vector<Across>> wedges;
    std::vector<double> rays;
    // The blocks holding M, each copy counted: copies fill one wedge.
    std::size_t holding = 0;
    for (const std::size_t g : groups.boxes.Holding(M)) {
        std::vector<Across> wedge;
        bool outside = false;
        for (const BlockFace& face : blocks[groups.members[g].front()].faces) {
            const double d = SignedDistanceToFace(M, face);
            if (d > tol) {
                outside = true;
                break;
            }
            if (d < -tol) {
                continue;
            }
            const Vector3 n = face.normal;
            const double a = VecDot(n, u), b = VecDot(n, v);
            const double length = std::hypot(a, b);
            if (length > 1E-9) {
                wedge.push_back({a / length, b / length});
            }
        }
        if (outside) {
            continue;
        }
        if (wedge.empty()) {
            return true; // strictly inside a block
        }
        wedges.push_back(std::move(wedge));
        holding += groups.members[g].size();
    }
    // The edge's own block alone: an edge of a convex block turns a corner.
    if (holding < 2) {
        return false;
    }
    for (const auto& wedge : wedges) {
        for (const Across& n : wedge) {
            rays.push_back(std::atan2(n.a, -n.b));
            rays.push_back(std::atan2(-n.a, n.b));
        }
    }
    // The distinct rays around the edge, then whether the union fills each sector between two.
    constexpr double kAngle = 1E-6;
    std::sort(rays.begin(), rays.end());
    std::vector<double> distinct;
    for (const double r : rays) {
        if (distinct.empty() || r - distinct.back() > kAngle) {
            distinct.push_back(r);
        }
    }
    if (distinct.size() > 1 && distinct.front() + 2.0 * Pi() - distinct.back() <= kAngle) {
        distinct.pop_back();
    }
    const std::size_t count = distinct.size();
    if (count < 2) {
        return false;
    }
    std::vector<bool> filled(count);
    std::vector<double> width(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double next = k + 1 < count ? distinct[k + 1] : distinct.front() + 2.0 * Pi();
        width[k] = next - distinct[k];
        const double middle = distinct[k] + width[k] / 2.0;
        const double x = std::cos(middle), y = std::sin(middle);
        for (const auto& wedge : wedges) {
            bool within = true;
            for (const Across& n : wedge) {
                within = within && n.a * x + n.b * y < 0.0;
            }
            if (within) {
                filled[k] = true;
                break;
            }
        }
    }
    // Filled all round: inside the union. One filled run of half a turn: a flat surface.
    std::size_t starts = 0;
    double filledWidth = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        if (filled[k]) {
            filledWidth += width[k];
            starts += filled[(k + count - 1) % count] ? 0 : 1;
        }
    }
    if (starts == 0) {
        return filledWidth > 0.0;
    }
    return starts == 1 && std::fabs(filledWidth - Pi()) <= 4.0 * kAngle;
}

} // namespace

void AddBlockEdges(const std::vector<ConvexBlock>& blocks, SegmentList& segments, double tol) {
    const CopyGroups groups = GroupCopies(blocks, BlockBoxes(blocks, tol));
    for (const ConvexBlock& block : blocks) {
        for (std::size_t j = 0; j < block.faces.size(); ++j) {
            const auto& V = block.faces[j].vertices;
            for (std::size_t k = 0; k + 1 < V.size(); ++k) {
                const Vector3& A = V[k];
                const Vector3& B = V[k + 1];
                // Two corners of a face within the tolerance are one corner: no edge between them.
                if (PointsCoincide(A, B, tol)) {
                    continue;
                }
                // The other face of the block that holds both ends; 0 when there is none.
                int otherFace = 0;
                for (std::size_t m = 0; m < block.faces.size() && otherFace == 0; ++m) {
                    if (m == j) {
                        continue;
                    }
                    const auto& W = block.faces[m].vertices;
                    int count = 0;
                    for (std::size_t q = 0; q + 1 < W.size(); ++q) {
                        count += PointsCoincide(A, W[q], tol) ? 1 : 0;
                        count += PointsCoincide(B, W[q], tol) ? 1 : 0;
                    }
                    if (count == 2) {
                        otherFace = static_cast<int>(m) + 1;
                    }
                }
                Segment fields;
                fields.blockA = block.id;
                fields.blockB = block.id;
                fields.faceA = static_cast<int>(j) + 1;
                fields.faceB = otherFace;
                // Sections without length are passed over, so two of each copy's cuts tell what all do.
                std::vector<IntersectionPoint> cuts = CutWithinBoxes(A, B, {block.id}, blocks, &groups, 2, tol);
                // Copies of a block in one place cut the edge at one point many times: the sections
                // there are told once.
                std::optional<std::pair<Vector3, bool>> last;
                for (std::size_t m = 0; m + 1 < cuts.size(); ++m) {
                    // A section without length is no edge (the sort of the segments removes it):
                    // copies in one place give one such section for each copy at each end.
                    if (PointsCoincide(cuts[m].point, cuts[m + 1].point, tol)) {
                        continue;
                    }
                    const Vector3 M = VecScale(VecAdd(cuts[m].point, cuts[m + 1].point), 0.5);
                    if (!last || !(last->first == M)) {
                        last = std::make_pair(M, HiddenInUnion(M, VecSub(B, A), blocks, groups, tol));
                    }
                    if (!last->second) {
                        Segment segment = fields;
                        segment.p1 = cuts[m].point;
                        segment.p2 = cuts[m + 1].point;
                        AppendSegment(segments, segment);
                    }
                }
            }
        }
    }
}

void AddIntersectionLines(const std::vector<ConvexBlock>& blocks, SegmentList& segments, double tol) {
    const BoxIndex boxes = BlockBoxes(blocks, tol);
    const CopyGroups groups = GroupCopies(blocks, boxes);
    // Exact copies meet other blocks along the same lines, and each other only along their own
    // edges: the first block of each group meets the first block of every later group.
    for (std::size_t g = 0; g < groups.members.size(); ++g) {
        const std::size_t i = groups.members[g].front();
        // Faces of blocks whose boxes do not meet have no segment in common.
        std::vector<std::size_t> meeting = groups.boxes.Meeting(groups.boxes.BoxOf(g));
        std::erase_if(meeting, [g](std::size_t g2) { return g2 <= g; });
        for (std::size_t& g2 : meeting) {
            g2 = groups.members[g2].front();
        }
        for (std::size_t j = 0; j < blocks[i].faces.size(); ++j) {
            for (const std::size_t i2 : meeting) {
                for (std::size_t j2 = 0; j2 < blocks[i2].faces.size(); ++j2) {
                    Vector3 P1, P2;
                    FaceFaceIntersection(blocks[i].faces[j], blocks[i2].faces[j2], P1, P2, tol);
                    if (PointsCoincide(P1, P2, tol)) {
                        continue;
                    }
                    Segment fields;
                    fields.blockA = blocks[i].id;
                    fields.blockB = blocks[i2].id;
                    fields.faceA = static_cast<int>(j) + 1;
                    fields.faceB = static_cast<int>(j2) + 1;
                    AddKeptSections(
                        P1, P2, {blocks[i].id, blocks[i2].id}, blocks, groups,
                        [tol](const Vector3& M, const ConvexBlock& other, const Vector3&, const Vector3&) {
                            return PointStrictlyInsideBlock(M, other, tol);
                        },
                        fields, segments, tol);
                }
            }
        }
    }
}

double ScaledTolerance(const std::vector<ConvexBlock>& blocks) {
    double smallest = 1.0;
    for (const ConvexBlock& block : blocks) {
        Vector3 lo{1E+30, 1E+30, 1E+30}, hi{-1E+30, -1E+30, -1E+30};
        for (const BlockFace& face : block.faces) {
            for (const Vector3& p : face.vertices) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
        }
        if (!block.faces.empty()) {
            smallest = std::min(smallest, VecDistance(lo, hi));
        }
    }
    return kTolerance * std::max(smallest, kSmallestScale);
}

namespace {

// Multiplies every vertex of the blocks by factor.
void ScaleBlocks(std::vector<ConvexBlock>& blocks, double factor) {
    for (ConvexBlock& block : blocks) {
        for (BlockFace& face : block.faces) {
            for (Vector3& p : face.vertices) {
                p = VecScale(p, factor);
            }
        }
    }
}

} // namespace

SegmentList BuildWireFrame(std::vector<ConvexBlock>& blocks, const Vector3& facePlaneNormal) {
    // The point tests compare lengths, products of directions and parameters with one tolerance,
    // so blocks smaller than a metre or larger than a kilometre in all are brought to a size of
    // some tens of metres by a power of two (exact in binary), and the segments are scaled back.
    Vector3 lo{1E+300, 1E+300, 1E+300}, hi{-1E+300, -1E+300, -1E+300};
    for (const ConvexBlock& block : blocks) {
        for (const BlockFace& face : block.faces) {
            for (const Vector3& p : face.vertices) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
        }
    }
    const double extent = hi.x >= lo.x ? VecDistance(lo, hi) : 0.0;
    const double unit = extent > 0.0 && std::isfinite(extent) && (extent < 1.0 || extent > 1000.0)
                            ? std::exp2(std::floor(std::log2(extent / 64.0)))
                            : 1.0;
    ScaleBlocks(blocks, 1.0 / unit);
    const double tol = std::max(ScaledTolerance(blocks), kCoordinateFloor / unit);
    OrientFaceNormals(blocks);
    SegmentList segments;
    AddBlockEdges(blocks, segments, tol);
    MergeSegments(segments, tol);
    AddIntersectionLines(blocks, segments, tol);
    MergeSegments(segments, tol);
    FlagParallelToPlane(segments, facePlaneNormal, tol);
    CentreOnBoundingBox(segments);
    for (Segment& s : segments) {
        s.p1 = VecScale(s.p1, unit);
        s.p2 = VecScale(s.p2, unit);
    }
    ScaleBlocks(blocks, unit);
    return segments;
}

std::string WireFrameText(const SegmentList& segments) {
    std::string text;
    AppendLine(text, PrintFormInteger(static_cast<long long>(segments.size())));
    const auto numbers = [](std::initializer_list<double> values) {
        std::vector<std::string> items;
        for (double v : values) {
            items.push_back(NumToText(v));
        }
        return PrintZones(items);
    };
    for (const Segment& s : segments) {
        AppendLine(text, numbers({s.p1.x, s.p1.y, s.p1.z}));
        AppendLine(text, numbers({s.p2.x, s.p2.y, s.p2.z}));
        AppendLine(text, numbers({double(s.blockA), double(s.blockB)}));
        AppendLine(text, numbers({double(s.faceA), double(s.faceB)}));
        AppendLine(text, numbers({double(s.flag)}));
    }
    return text;
}

void WriteWireFrame(const std::string& base, const SegmentList& segments) {
    const Status status = WriteFileAtomic(base + ".FAC", WireFrameText(segments));
    if (!status.ok()) {
        FailStatus(status, base + ".FAC");
    }
}

std::string BasePathFromRunRequest(const std::string& folder) {
    RunRequest request;
    if (!ReadRunRequest(request, folder.empty() ? "." : folder).ok()) {
        return {};
    }
    return request.dataSet;
}

void RemoveWireFrame(const std::string& folder, const std::string& base) {
    RemoveFileIfPresent(DataSetPath(folder, base, ".FAC"));
}

RunOutcome RunBlkgeom(const std::string& folder) {
    RunOutcome outcome;
    try {
        RunRequest request;
        const Status status = ReadRunRequest(request, folder.empty() ? "." : folder);
        if (!status.ok()) {
            FailStatus(status, "temporan");
        }
        outcome.base = request.dataSet;
        const auto [faceDip, faceDipDirection] =
            ReadFaceParameters(DataSetPath(folder, outcome.base, ".PAR"));
        const Vector3 facePlaneNormal = FacePlaneNormal(faceDip, faceDipDirection);
        const std::string cvxPath = DataSetPath(folder, outcome.base, ".cvx");
        std::vector<ConvexBlock> blocks;
        try {
            blocks = ReadConvexBlocks(cvxPath);
        } catch (const ConvexBlocksError& error) {
            // regsplit writes no group at all when no region gave a block.
            if (error.pastEnd() && HoldsNothing(cvxPath)) {
                Fail(FailureKind::NoBlock, "");
            }
            throw;
        }
        if (blocks.empty()) {
            // Every group of the file ended without a block: no block forms for the code.
            Fail(FailureKind::NoBlock, "");
        }
        const SegmentList segments = BuildWireFrame(blocks, facePlaneNormal);
        WriteWireFrame(DataSetPath(folder, outcome.base, ""), segments);
    } catch (const BlkgeomError& error) {
        outcome.ok = false;
        outcome.kind = error.kind();
        outcome.cause = error.cause();
        outcome.detail = error.detail();
        outcome.item = error.item();
        outcome.reason = error.reason();
    } catch (const ConvexBlocksError& error) {
        outcome.ok = false;
        outcome.kind = error.pastEnd() ? FailureKind::ReadPastEnd : FailureKind::General;
        outcome.cause = error.cause();
        outcome.detail = error.detail();
        outcome.item = error.item();
        outcome.reason = error.reason();
    } catch (const std::bad_alloc&) {
        outcome.ok = false;
        outcome.kind = FailureKind::General;
        outcome.cause = kNoMemory;
    } catch (const std::exception& error) {
        outcome.ok = false;
        outcome.kind = FailureKind::General;
        outcome.detail = error.what();
    }
    if (!outcome.ok) {
        RemoveWireFrame(folder, outcome.base);
    }
    return outcome;
}

} // namespace orvelt::blkgeom
