#include "blocks/blksafe/blksafe.h"

#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/blksafe/blockvolumes.h"
#include "blocks/blksafe/facepolygons.h"
#include "blocks/blksafe/inputs.h"
#include "blocks/blksafe/sliding.h"
#include "blocks/blksafe/stability.h"
#include "blocks/blksafe/stabilityreport.h"
#include "blocks/geometry/unionfaces.h"
#include "platform/charset.h"

#include "blocks/geometry/convexblocksfile.h"
#include "blocks/geometry/solids.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace orvelt::blksafe {

namespace {

// A failed file operation with its file and, when known, why (a full disk, no permission).
std::string StatusLine(const Translator& Translate, const Status& status) {
    std::string text = Translate(StatusText(status.code));
    if (!status.path.empty()) {
        text += ": " + platform::FileNameText(status.path);
    }
    if (!status.reason.empty()) {
        text += " (" + ComposeDetail(Translate("riga"), status.line, status.item, Translate(status.reason)) + ")";
    } else if (!status.detail.empty()) {
        text += " (" + status.detail + ")";
    }
    return text;
}

[[noreturn]] void FailStatus(const Translator& Translate, const Status& status) {
    throw BlksafeFailure(StatusLine(Translate, status), AdviceForFile(status.path, status.code));
}

// What the user does about a failure, in the chosen language; empty when its reason says it.
std::string AdviceText(FailureAdvice advice, const Translator& Translate) {
    switch (advice) {
    case FailureAdvice::RepeatBlocks:
        return Translate("Ripetere il calcolo dei blocchi.");
    case FailureAdvice::MendFamilies:
        return Translate("Correggere il valore in Edizione, Parametri Famiglie, poi ripetere il calcolo dei "
                         "blocchi.");
    case FailureAdvice::MendFace:
        return Translate("Correggere il valore in Edizione, Parametri Fronte, poi ripetere il calcolo dei blocchi.");
    case FailureAdvice::FreeTheFolder:
        return Translate("Rendere scrivibile la cartella del file indicato o liberare spazio sul disco, poi "
                         "ripetere il calcolo dei blocchi.");
    case FailureAdvice::InReason:
        break;
    }
    return {};
}

struct Box {
    Vector3 lo{1E+300, 1E+300, 1E+300};
    Vector3 hi{-1E+300, -1E+300, -1E+300};
    void Add(const Vector3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Vector3 Centre() const { return geometry::VecScale(geometry::VecAdd(lo, hi), 0.5); }
};

// The convex blocks of B.cvx moved as blkgeom moved the wire frame (the box around them centred
// on the origin). Nothing when there is no file, it holds no group, or it does not match the wire
// frame; a file that holds what blkgeom refuses (a value at its line, a flat face) fails as it
// fails blkgeom.
std::vector<BlockSolid> ReadSolids(const std::string& basePath, const std::vector<Segment>& segments,
                                   double& cornerStep, const Translator& Translate) {
    const std::string cvxPath = basePath + ".cvx";
    std::vector<geometry::ConvexBlock> blocks;
    try {
        if (!FileExists(cvxPath)) {
            return {};
        }
        blocks = geometry::ReadConvexBlocks(cvxPath);
        geometry::OrientFaceNormals(blocks);
    } catch (const geometry::ConvexBlocksError& error) {
        // A file without any group fails with no cause of its own.
        if (error.cause().empty()) {
            return {};
        }
        std::string text = Translate(error.cause());
        if (!error.detail().empty()) {
            text += ": " + error.detail();
        }
        if (!error.reason().empty()) {
            text += " (" + ComposeDetail(Translate("riga"), 0, error.item(), Translate(error.reason())) + ")";
        }
        // A coordinate beyond the limit says what to do in its reason.
        throw BlksafeFailure(text, error.reason() == geometry::kBeyondCoordinateLimit ? FailureAdvice::InReason
                                                                                       : FailureAdvice::RepeatBlocks);
    }
    Box solidBox, wireBox;
    for (const geometry::ConvexBlock& b : blocks) {
        Box box;
        for (const geometry::BlockFace& f : b.faces) {
            for (const Vector3& p : f.vertices) {
                box.Add(p);
            }
        }
        if (box.lo.x <= box.hi.x) {
            solidBox.Add(box.lo);
            solidBox.Add(box.hi);
        }
    }
    for (const Segment& s : segments) {
        wireBox.Add(s.p1);
        wireBox.Add(s.p2);
    }
    if (blocks.empty() || segments.empty()) {
        return {};
    }
    const Vector3 size = geometry::VecSub(solidBox.hi, solidBox.lo);
    const double tol = 1E-6 * std::max({size.x, size.y, size.z, 1E-3});
    const Vector3 wireSize = geometry::VecSub(wireBox.hi, wireBox.lo);
    if (!geometry::PointsCoincide(size, wireSize, tol) ||
        !geometry::PointsCoincide(wireBox.Centre(), geometry::kZeroVector, tol)) {
        return {};
    }
    // The step of the last decimal written: the coarsest power of ten of which every coordinate is a
    // multiple. A coordinate other than 0 smaller than the step is no multiple of it, however close
    // to 0 it lies (the corners of a block a millimetre across).
    cornerStep = 1E-12;
    for (double step = 1.0; step >= 1E-12; step /= 10.0) {
        bool multiples = true;
        for (const geometry::ConvexBlock& b : blocks) {
            for (const geometry::BlockFace& f : b.faces) {
                for (const Vector3& p : f.vertices) {
                    for (const double c : {p.x, p.y, p.z}) {
                        multiples = multiples && (c == 0.0 || std::fabs(c) >= step) &&
                                    std::fabs(c / step - std::nearbyint(c / step)) < 1E-3;
                    }
                }
            }
        }
        if (multiples) {
            cornerStep = step;
            break;
        }
    }
    const Vector3 shift = solidBox.Centre();
    std::vector<BlockSolid> solids;
    for (const geometry::ConvexBlock& b : blocks) {
        BlockSolid solid;
        Box box;
        for (const geometry::BlockFace& f : b.faces) {
            solid.planes.emplace_back(f.normal, geometry::VecDot(f.normal, geometry::VecSub(f.vertices.front(), shift)));
            std::vector<Vector3>& corners = solid.faces.emplace_back();
            for (const Vector3& p : f.vertices) {
                corners.push_back(geometry::VecSub(p, shift));
                box.Add(corners.back());
            }
        }
        solid.lo = box.lo;
        solid.hi = box.hi;
        solids.push_back(std::move(solid));
    }
    return solids;
}

// Every convex block of the chain has a face on a family's plane: a block without one comes from
// another data set's families, and its faces would be left out of the report without a word.
void RefuseBlocksOnNoFamily(const BlksafeInputs& inputs, const Translator& Translate) {
    std::vector<Vector3> normals;
    for (int k = 1; k <= inputs.FamilyCount(); ++k) {
        normals.push_back(FamilyOutwardNormal(inputs.families[static_cast<std::size_t>(k - 1)],
                                              PyramidCharacter(inputs.pyramidCode, k)));
    }
    const std::vector<int> blocks =
        geometry::BlocksOnNoFamily(inputs.solids, normals, SolidCornerPrecision(inputs.solids));
    if (blocks.empty()) {
        return;
    }
    std::string list;
    for (const int b : blocks) {
        list += (list.empty() ? " " : ", ") + std::to_string(b);
    }
    throw BlksafeFailure(Translate("Blocchi senza alcuna faccia sui piani delle famiglie") + ": " +
                         platform::FileNameText(inputs.basePath + ".cvx") + ", " + Translate("blocchi") + list +
                         "\n" +
                         Translate("I blocchi convessi non corrispondono alle famiglie: ripetere il calcolo delle "
                                   "mappe delle tracce e dei blocchi."),
                         FailureAdvice::InReason);
}

// Whether p lies in the convex block or on it, within tol.
bool InSolid(const BlockSolid& solid, const Vector3& p, double tol) {
    if (p.x < solid.lo.x - tol || p.x > solid.hi.x + tol || p.y < solid.lo.y - tol || p.y > solid.hi.y + tol ||
        p.z < solid.lo.z - tol || p.z > solid.hi.z + tol) {
        return false;
    }
    return std::all_of(solid.planes.begin(), solid.planes.end(), [&](const std::pair<Vector3, double>& plane) {
        return geometry::VecDot(plane.first, p) - plane.second <= tol;
    });
}

// How thin a convex block is: the least, over the planes of its faces, of how far its farthest corner
// lies from the plane.
double SolidThickness(const BlockSolid& solid) {
    double thinnest = 1E+300;
    for (const auto& [n, d] : solid.planes) {
        double farthest = 0.0;
        for (const std::vector<Vector3>& face : solid.faces) {
            for (const Vector3& p : face) {
                farthest = std::max(farthest, d - geometry::VecDot(n, p));
            }
        }
        thinnest = std::min(thinnest, farthest);
    }
    return solid.planes.empty() ? 0.0 : thinnest;
}

// Every convex block of B.cvx is in the report: a block on which or in which no corner of a face of
// the report lies, and that lies inside no other block, gets a note that says why it is not there:
// too small to be measured, or too thin for its faces to be told apart from its families' planes at
// the precision of its corners (what the faces of the union cannot hold).
void NoteBlocksLeftOut(const std::vector<BlockSolid>& solids, const std::vector<FacePolygon>& faces,
                       double precision, std::vector<ReportNote>& notes, const Translator& Translate) {
    const double tol = 2.0 * precision;
    // The faces' corners in order along the axis they spread most along, so that each block looks
    // only at those within its own stretch of that axis.
    std::vector<Vector3> corners;
    Box around;
    for (const FacePolygon& f : faces) {
        corners.insert(corners.end(), f.vertices.begin(), f.vertices.end());
        for (const Vector3& p : f.vertices) {
            around.Add(p);
        }
    }
    const Vector3 spread = geometry::VecSub(around.hi, around.lo);
    const double Vector3::*axis =
        spread.x >= spread.y && spread.x >= spread.z ? &Vector3::x : (spread.y >= spread.z ? &Vector3::y : &Vector3::z);
    std::sort(corners.begin(), corners.end(), [axis](const Vector3& a, const Vector3& b) { return a.*axis < b.*axis; });
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const BlockSolid& solid = solids[i];
        bool held = false;
        auto at = std::lower_bound(corners.begin(), corners.end(), solid.lo.*axis - tol,
                                   [axis](const Vector3& p, double v) { return p.*axis < v; });
        for (; !held && at != corners.end() && (*at).*axis <= solid.hi.*axis + tol; ++at) {
            held = InSolid(solid, *at, tol);
        }
        const Vector3 middle = geometry::VecScale(geometry::VecAdd(solid.lo, solid.hi), 0.5);
        for (std::size_t j = 0; !held && j < solids.size(); ++j) {
            held = j != i && InSolid(solids[j], middle, tol);
        }
        if (held) {
            continue;
        }
        const double size = geometry::VecDistance(solid.lo, solid.hi);
        const double thickness = SolidThickness(solid);
        if (!(size >= kSmallestBlock)) {
            // clang-format off
            notes.push_back({Translate("Un blocco troppo piccolo per essere misurato (meno di 0.01 mm) non \xE8 stato considerato. Posizione") +
                             " " + geometry::NumToText(middle.x) + " " + geometry::NumToText(middle.y) + " " +
                             geometry::NumToText(middle.z), 0});
        } else if (geometry::LevelWithinTolerance(thickness, size, precision)) {
            notes.push_back({Translate("Un blocco del file dei blocchi convessi (cvx) \xE8 troppo sottile perch\xE9 le sue facce si distinguano dai piani delle famiglie alla precisione dei vertici e non \xE8 stato considerato. Blocco, spessore [mm]") +
                             " " + std::to_string(i + 1) + ", " + FormatFixed(thickness * 1000.0, 4), 0});
        } else {
            notes.push_back({Translate("Un blocco del file dei blocchi convessi (cvx) non ha facce misurabili sui piani delle famiglie e non \xE8 stato considerato. Blocco, spessore [mm]") +
                             " " + std::to_string(i + 1) + ", " + FormatFixed(thickness * 1000.0, 4), 0});
            // clang-format on
        }
    }
}

} // namespace

void RunBlksafeOnDataSet(const std::string& basePath, const Translator& Translate) {
    BlksafeInputs inputs;
    inputs.basePath = basePath;
    ReadBlksafeInputs(inputs, Translate);
    const SlidingDecision sliding = DecodeSlidingCode(inputs.slidingCode, inputs.families, inputs.pyramidCode);

    // Face polygons, through the face-polygon file.
    std::vector<ReportNote> notes;
    inputs.solids = ReadSolids(basePath, inputs.segments, inputs.cornerStep, Translate);
    RefuseBlocksOnNoFamily(inputs, Translate);
    // Without the convex blocks the wire frame's groups too small to measure are noted; with them,
    // every convex block left out of the faces is noted once, by its number in B.cvx.
    std::vector<ReportNote> tinyGroups;
    inputs.lengthTolerance = SetAsideTinyBlocks(inputs.segments, tinyGroups, Translate);
    const std::vector<BlockSolid> convexBlocks = inputs.solids;
    if (convexBlocks.empty()) {
        notes = std::move(tinyGroups);
    }
    // The convex blocks of a block set aside go with it.
    std::erase_if(inputs.solids, [](const geometry::BlockSolid& s) {
        return !(geometry::VecDistance(s.lo, s.hi) >= kSmallestBlock);
    });
    // Corners that blkgeom computed along different paths differ in their last digits: never weld
    // or compare more finely than the corners are known, whatever the smallest block.
    Box around;
    for (const Segment& s : inputs.segments) {
        around.Add(s.p1);
        around.Add(s.p2);
    }
    if (!inputs.segments.empty()) {
        const double floor = CornerPrecision(geometry::VecDistance(around.lo, around.hi));
        inputs.lengthTolerance = std::max(inputs.lengthTolerance, floor);
    }
    const std::string forPath = basePath + ".FOR";
    const std::vector<FacePolygon> built = BuildFacePolygons(inputs, notes, Translate);
    NoteBlocksLeftOut(convexBlocks, built, SolidCornerPrecision(convexBlocks), notes, Translate);
    Status status = WriteFileAtomic(forPath, FacePolygonsText(built));
    if (!status.ok()) {
        FailStatus(Translate, status);
    }
    std::string forText;
    status = ReadFileBytes(forPath, forText);
    if (!status.ok()) {
        FailStatus(Translate, status);
    }
    std::vector<FacePolygon> faces = ReadFacePolygons(forText, Translate);
    for (const FacePolygon& f : faces) {
        if (f.family < 1 || f.family > inputs.FamilyCount()) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
    }
    // B.FOR holds the faces in the order they were built: each keeps the solid it lies on.
    if (faces.size() == built.size()) {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            faces[i].part = built[i].part;
        }
    }

    // Blocks and volumes in the frame of the excavation face.
    std::vector<FacePolygon> frame = FacesInFaceFrame(faces, inputs.Alpha(), inputs.Beta(),
                                                      FaceDigit(inputs.pyramidCode, inputs.FamilyCount()));
    const int blockCount = GroupFacesIntoBlocks(frame, inputs.lengthTolerance);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        faces[i].block = frame[i].block;
    }
    // The blocks' corners on the excavation face lie on it only within the precision they are known to.
    const double onFace = SolidCornerPrecision(inputs.solids);
    // Faces of the union of the convex blocks meet at corners known to that precision: edges meet
    // within it (a face a tenth of a millimetre wide is a face, not two edges that meet).
    const double edgesMeet = inputs.solids.empty() ? inputs.lengthTolerance : onFace;
    const std::vector<double> volumes = ComputeBlockVolumes(frame, blockCount, edgesMeet, onFace);
    const std::vector<bool> closed = ClosedBlocks(frame, blockCount, edgesMeet, onFace);

    StabilityReportData report;
    report.blocks = ComputeStability(inputs, sliding, faces, volumes);
    MarkUndefinedFigures(report.blocks, closed, notes, Translate);
    report.titles = inputs.titles;
    report.faces = std::move(faces);
    report.families = inputs.families;
    report.sliding = sliding;
    report.notes = std::move(notes);
    report.tolerance = inputs.lengthTolerance;
    const std::vector<std::string> lines = StabilityReportLines(report, Translate);

    status = WriteTextLines(basePath + ".FOS", lines);
    if (!status.ok()) {
        FailStatus(Translate, status);
    }
}

BlksafeOutcome RunBlksafe(const std::string& folder, const Translator& Translate) {
    const std::string heading =
        Translate("Il calcolo della stabilit\xE0 dei blocchi non \xE8 stato eseguito.");
    // The heading, the reason, and what to do on a line of its own.
    const auto failed = [&](const std::string& reason, FailureAdvice advice) {
        const std::string todo = AdviceText(advice, Translate);
        return BlksafeOutcome{false, heading + "\n" + reason + (todo.empty() ? "" : "\n" + todo)};
    };
    RunRequest request;
    const Status status = ReadRunRequest(request, folder);
    if (!status.ok()) {
        return failed(StatusLine(Translate, status), AdviceForFile(status.path, status.code));
    }
    const std::string base = request.dataSet;
    const std::string report = base + ".FOS";
    if (!RemoveFileIfPresent(report)) {
        return failed(Translate("Impossibile cancellare il file") + ": " + platform::FileNameText(report),
                      FailureAdvice::FreeTheFolder);
    }
    try {
        RunBlksafeOnDataSet(base, Translate);
        return {};
    } catch (const BlksafeFailure& failure) {
        RemoveFileIfPresent(report);
        return failed(failure.what(), failure.advice());
    } catch (const std::exception&) {
        RemoveFileIfPresent(report);
        return {false, heading + "\n" + Translate("Si \xE8 verificato un errore sconosciuto.") + "\n" +
                           Translate("Ripetere il calcolo dei blocchi; se il programma si interrompe di nuovo, "
                                     "conservare i file del gruppo di dati e segnalare il problema.")};
    }
}

} // namespace orvelt::blksafe
