#include "blocks/blksafe/blksafe.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "blocks/blksafe/blockvolumes.h"
#include "blocks/blksafe/facepolygons.h"
#include "blocks/blksafe/inputs.h"
#include "blocks/blksafe/sliding.h"
#include "blocks/blksafe/stability.h"
#include "blocks/blksafe/stabilityreport.h"
#include "platform/charset.h"

#include <exception>

namespace orvelt::blksafe {

namespace {

[[noreturn]] void FailStatus(const Translator& Translate, const Status& status) {
    std::string text = Translate(StatusText(status.code));
    if (!status.path.empty()) {
        text += ": " + platform::FileNameText(status.path);
    }
    throw BlksafeFailure(text);
}

} // namespace

void RunBlksafeOnDataSet(const std::string& basePath, const Translator& Translate) {
    BlksafeInputs inputs;
    inputs.basePath = basePath;
    ReadBlksafeInputs(inputs, Translate);
    const SlidingDecision sliding = DecodeSlidingCode(inputs.slidingCode, inputs.FamilyCount());

    // Face polygons, through the face-polygon file.
    std::vector<ReportNote> notes;
    inputs.lengthTolerance = SetAsideTinyBlocks(inputs.segments, notes, Translate);
    const std::string forPath = basePath + ".FOR";
    Status status = WriteFileAtomic(forPath, FacePolygonsText(BuildFacePolygons(inputs, notes, Translate)));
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

    // Blocks and volumes in the frame of the excavation face.
    std::vector<FacePolygon> frame = FacesInFaceFrame(faces, inputs.Alpha(), inputs.Beta(),
                                                      FaceDigit(inputs.pyramidCode, inputs.FamilyCount()));
    const int blockCount = GroupFacesIntoBlocks(frame, inputs.lengthTolerance);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        faces[i].block = frame[i].block;
    }
    const std::vector<double> volumes = ComputeBlockVolumes(frame, blockCount);
    const std::vector<bool> closed = ClosedBlocks(frame, blockCount, inputs.lengthTolerance);

    StabilityReportData report;
    report.blocks = ComputeStability(inputs, sliding, faces, volumes);
    MarkUndefinedFigures(report.blocks, closed, sliding, faces, notes, Translate);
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
    RunRequest request;
    const Status status = ReadRunRequest(request, folder);
    if (!status.ok()) {
        std::string text = Translate(StatusText(status.code));
        if (!status.path.empty()) {
            text += ": " + platform::FileNameText(status.path);
        }
        return {false, heading + "\n" + text};
    }
    const std::string base = request.dataSet;
    const std::string report = base + ".FOS";
    if (!RemoveFileIfPresent(report)) {
        return {false, heading + "\n" + Translate("Impossibile cancellare il file") + ": " +
                           platform::FileNameText(report)};
    }
    try {
        RunBlksafeOnDataSet(base, Translate);
        return {};
    } catch (const BlksafeFailure& failure) {
        RemoveFileIfPresent(report);
        return {false, heading + "\n" + failure.what()};
    } catch (const std::exception&) {
        RemoveFileIfPresent(report);
        return {false, heading + "\n" + Translate("Si \xE8 verificato un errore sconosciuto.")};
    }
}

} // namespace orvelt::blksafe
