#include "blocks/blkgeom/blkgeom_core.h"

#include <algorithm>
#include <cmath>

#include "base/fixedcol.h"
#include "base/handover.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"

namespace orvelt::blkgeom {

using namespace geometry;

namespace {

constexpr const char* kEndRecordText = "-1000000";

[[noreturn]] void Fail(FailureKind kind, const std::string& detail) {
    throw BlkgeomError(kind, detail);
}

// A failed read of an input file: past its end, or anything else.
[[noreturn]] void FailRead(const ItemReader& reader, const std::string& what) {
    const Status& status = reader.status();
    Fail(status.code == StatusCode::EndOfFile ? FailureKind::ReadPastEnd : FailureKind::General,
         what + ": " + status.Message());
}

double ReadNumberOrFail(ItemReader& reader, const std::string& what) {
    const auto value = reader.ReadNumber();
    if (!value) {
        FailRead(reader, what);
    }
    if (!std::isfinite(*value)) {
        Fail(FailureKind::General, what + ": a number out of range");
    }
    return *value;
}

// A count of the convex-blocks file: a whole number from low to high.
int CountOrFail(double value, int low, int high, const std::string& what) {
    if (value != std::nearbyint(value) || value < low || value > high) {
        Fail(FailureKind::General, what + " " + FormatShortest(value) + " outside " + std::to_string(low) +
                                       " to " + std::to_string(high));
    }
    return static_cast<int>(value);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsExcluded(int blockNumber, const std::vector<int>& excluded) {
    return std::find(excluded.begin(), excluded.end(), blockNumber) != excluded.end();
}

void AppendSegment(SegmentList& segments, const Segment& segment) {
    if (segments.size() >= static_cast<std::size_t>(kMaxSegments)) {
        Fail(FailureKind::General, "more than " + std::to_string(kMaxSegments) + " segments");
    }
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

} // namespace

const char* FailureMessage(FailureKind kind) {
    return kind == FailureKind::ReadPastEnd ? NoBlockMessage : GeneralErrorMessage;
}

Vector3 FacePlaneNormal(double faceDip, double faceDipDirection) {
    const double degree = Pi() / 180.0;
    const double alpha = (90.0 - faceDip) * degree;
    const double beta = (90.0 - faceDipDirection) * degree;
    return {std::cos(beta) * std::cos(alpha), std::sin(beta) * std::cos(alpha), std::sin(alpha)};
}

std::pair<double, double> ReadFaceParameters(const std::string& parPath) {
    ItemReader reader = ItemReader::FromFile(parPath);
    if (!reader.status().ok()) {
        Fail(FailureKind::General, "face parameters: " + reader.status().Message());
    }
    double values[6] = {};
    for (double& value : values) {
        value = ReadNumberOrFail(reader, "face parameters");
    }
    return {values[2], values[3]};
}

std::vector<ConvexBlock> ReadConvexBlocks(const std::string& cvxPath) {
    ItemReader reader = ItemReader::FromFile(cvxPath);
    if (!reader.status().ok()) {
        Fail(FailureKind::General, "convex blocks: " + reader.status().Message());
    }
    std::vector<ConvexBlock> blocks;
    bool firstGroup = true;
    for (;;) {
        // A group: the number of blocks expected.
        const auto expectedValue = reader.ReadNumber();
        if (!expectedValue) {
            // Blank lines after the last group end the file like its end does.
            if (!firstGroup && reader.status().code == StatusCode::EndOfFile) {
                break;
            }
            FailRead(reader, "convex blocks, expected count");
        }
        firstGroup = false;
        const int expected = CountOrFail(*expectedValue, 0, 1000000, "expected block count");
        std::string s;
        const std::size_t start = blocks.size();
        for (int k = 0; k < expected; ++k) {
            // The next slot is set up before its line is read, even when that line ends the group.
            if (start + static_cast<std::size_t>(k) + 1 > static_cast<std::size_t>(kMaxBlocks)) {
                Fail(FailureKind::General, "more than " + std::to_string(kMaxBlocks) + " blocks");
            }
            const auto line = reader.ReadLine();
            if (!line) {
                Fail(FailureKind::ReadPastEnd, "convex blocks: the file ends inside a group");
            }
            s = *line;
            if (Contains(s, kEndRecordText)) {
                break;
            }
            ConvexBlock block;
            block.id = static_cast<int>(blocks.size()) + 1;
            const auto faceCount = ParseNumber(s);
            if (!faceCount) {
                Fail(FailureKind::General, "convex blocks: face count line \"" + s + "\"");
            }
            const int faces = CountOrFail(*faceCount, 4, kMaxFacesPerBlock, "face count");
            for (int f = 0; f < faces; ++f) {
                const int n = CountOrFail(ReadNumberOrFail(reader, "convex blocks"), 3, kMaxFaceCorners,
                                          "vertex count");
                BlockFace face;
                for (int v = 0; v < n; ++v) {
                    Vector3 p;
                    p.x = ReadNumberOrFail(reader, "convex blocks");
                    p.y = ReadNumberOrFail(reader, "convex blocks");
                    p.z = ReadNumberOrFail(reader, "convex blocks");
                    face.vertices.push_back(p);
                }
                face.vertices.push_back(face.vertices.front());
                block.faces.push_back(std::move(face));
            }
            blocks.push_back(std::move(block));
        }
        if (!Contains(s, kEndRecordText)) {
            // Every expected block formed: the end record follows.
            const auto line = reader.ReadLine();
            if (!line) {
                Fail(FailureKind::ReadPastEnd, "convex blocks: the file ends before the end record");
            }
            if (!Contains(*line, kEndRecordText)) {
                Fail(FailureKind::General, "convex blocks: \"" + *line + "\" where the end record belongs");
            }
        }
        if (reader.AtEnd()) {
            break;
        }
    }
    return blocks;
}

void OrientFaceNormals(std::vector<ConvexBlock>& blocks) {
    for (ConvexBlock& block : blocks) {
        for (BlockFace& face : block.faces) {
            face.normal = PolygonUnitNormal(face.vertices);
            if (face.normal == kZeroVector) {
                Fail(FailureKind::General, "block " + std::to_string(block.id) + ": a face without area");
            }
            // The vertex of the block farthest from the face's plane tells the inner side.
            double reference = 0.0;
            for (const BlockFace& other : block.faces) {
                for (const Vector3& v : other.vertices) {
                    const double s = VecDot(face.normal, VecSub(v, face.vertices.front()));
                    if (std::fabs(s) > std::fabs(reference)) {
                        reference = s;
                    }
                }
            }
            if (reference > 0.0) {
                face.normal = VecScale(face.normal, -1.0);
            }
        }
    }
}

std::vector<IntersectionPoint> CutAtBlockFaces(const Vector3& A, const Vector3& B,
                                               const std::vector<int>& excluded,
                                               const std::vector<ConvexBlock>& blocks) {
    const double tol = kTolerance;
    const Vector3 D = VecSub(B, A);
    std::vector<IntersectionPoint> cuts;
    for (const ConvexBlock& block : blocks) {
        if (IsExcluded(block.id, excluded)) {
            continue;
        }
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
            if (!PointInFace(Q, face, tol)) {
                continue;
            }
            if (cuts.size() >= static_cast<std::size_t>(kMaxCutPoints)) {
                Fail(FailureKind::General, "more than " + std::to_string(kMaxCutPoints) + " cut points");
            }
            IntersectionPoint cut;
            cut.point = Q;
            cut.t = t;
            cut.block = block.id;
            cut.face = static_cast<int>(f) + 1;
            cuts.push_back(cut);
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

namespace {

// Appends the sections of A-B that the drop test keeps.
template <typename DropTest>
void AddKeptSections(const Vector3& A, const Vector3& B, const std::vector<int>& excluded,
                     const std::vector<ConvexBlock>& blocks, DropTest drop, const Segment& fields,
                     SegmentList& segments) {
    std::vector<IntersectionPoint> cuts = CutAtBlockFaces(A, B, excluded, blocks);
    for (std::size_t m = 0; m + 1 < cuts.size(); ++m) {
        const Vector3 M = VecScale(VecAdd(cuts[m].point, cuts[m + 1].point), 0.5);
        cuts[m].keep = true;
        for (const ConvexBlock& block : blocks) {
            if (!IsExcluded(block.id, excluded) && drop(M, block, cuts[m].point, cuts[m + 1].point)) {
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

} // namespace

void AddBlockEdges(const std::vector<ConvexBlock>& blocks, SegmentList& segments) {
    const double tol = kTolerance;
    for (const ConvexBlock& block : blocks) {
        for (std::size_t j = 0; j < block.faces.size(); ++j) {
            const auto& V = block.faces[j].vertices;
            for (std::size_t k = 0; k + 1 < V.size(); ++k) {
                const Vector3& A = V[k];
                const Vector3& B = V[k + 1];
                if (PointsCoincide(A, B, tol)) {
                    Fail(FailureKind::General,
                         "block " + std::to_string(block.id) + ": an edge of zero length");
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
                AddKeptSections(
                    A, B, {block.id}, blocks,
                    [tol](const Vector3& M, const ConvexBlock& other, const Vector3& p, const Vector3& q) {
                        return PointInBlock(M, other, p, q, tol);
                    },
                    fields, segments);
            }
        }
    }
}

void AddIntersectionLines(const std::vector<ConvexBlock>& blocks, SegmentList& segments) {
    const double tol = kTolerance;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t j = 0; j < blocks[i].faces.size(); ++j) {
            for (std::size_t i2 = i + 1; i2 < blocks.size(); ++i2) {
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
                        P1, P2, {blocks[i].id, blocks[i2].id}, blocks,
                        [tol](const Vector3& M, const ConvexBlock& other, const Vector3&, const Vector3&) {
                            return PointStrictlyInsideBlock(M, other, tol);
                        },
                        fields, segments);
                }
            }
        }
    }
}

SegmentList BuildWireFrame(std::vector<ConvexBlock>& blocks, const Vector3& facePlaneNormal) {
    OrientFaceNormals(blocks);
    SegmentList segments;
    AddBlockEdges(blocks, segments);
    MergeSegments(segments, kTolerance);
    AddIntersectionLines(blocks, segments);
    MergeSegments(segments, kTolerance);
    FlagParallelToPlane(segments, facePlaneNormal, kTolerance);
    CentreOnBoundingBox(segments);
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
        Fail(FailureKind::General, "wire frame: " + status.Message());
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
            Fail(FailureKind::General, "run request: " + status.Message());
        }
        outcome.base = request.dataSet;
        const auto [faceDip, faceDipDirection] =
            ReadFaceParameters(DataSetPath(folder, outcome.base, ".PAR"));
        const Vector3 facePlaneNormal = FacePlaneNormal(faceDip, faceDipDirection);
        std::vector<ConvexBlock> blocks = ReadConvexBlocks(DataSetPath(folder, outcome.base, ".cvx"));
        const SegmentList segments = BuildWireFrame(blocks, facePlaneNormal);
        WriteWireFrame(DataSetPath(folder, outcome.base, ""), segments);
    } catch (const BlkgeomError& error) {
        outcome.ok = false;
        outcome.kind = error.kind();
        outcome.detail = error.what();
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
