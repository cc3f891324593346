// scatgen stand-in: from the data set B of temporan's line 1 makes the pseudo-random data set N of
// its line 2 (survey, titles when B has them, face parameters, families, block pyramid) and its trace-map
// input at the path of orvname's first line, then makes N line 1 of temporan, so that the page and the later
// commands work on N. A failure is told on the error stream and left as the run's reason.
#include "base/handover.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

namespace {

bool Fail(const orvelt::Status& s) {
    orvelt::outside::Fail("scatgen", s);
    return false;
}

bool Check(const orvelt::Status& s) {
    return s.ok() || Fail(s);
}

bool Run() {
    using namespace orvelt;
    RunRequest request;
    if (!Check(ReadRunRequest(request)))
        return false;
    if (!request.newDataSet)
        return Fail(Status::ReaderError(StatusCode::Malformed, "temporan", 2, {},
                                        "la riga non indica il nuovo set di dati"));
    const std::string n = *request.newDataSet;
    EngineFileList list;
    if (!Check(ReadEngineFileList(list, 1)))
        return false;
    outside::MapDataSet data;
    if (auto failure = outside::ReadMapDataSet(request.dataSet, data))
        return Fail(*failure);
    const auto digits = outside::FamilyDigits(data);
    if (!digits)
        return Fail(outside::CodeFailure(data));

    const auto made = outside::MakePseudoRandomDataSet(data, *digits, outside::SeedFromName(n));
    if (!Check(dataset::WriteSurveyFile(n + ".ril", made.survey)))
        return false;
    if (!Check(dataset::WriteFamiliesFile(n + ".FAM", made.families)))
        return false;
    if (!Check(dataset::WriteFaceParametersFile(n + ".PAR", data.face)))
        return false;
    if (!Check(WriteFileAtomic(n + ".RJP", data.pyramidBytes)))
        return false;
    if (data.titles) {
        dataset::TitlesFile titles;
        titles.lines = *data.titles;
        if (!Check(dataset::WriteTitlesFile(n + ".tit", titles)))
            return false;
    } else if (!RemoveFileIfPresent(n + ".tit")) {
        return Fail(Status::ReaderError(StatusCode::WriteError, n + ".tit", 0, {},
                                        "il file non pu\xF2 essere rimosso"));
    }
    if (!Check(WriteTextLines(list.paths[0], outside::TraceMapInputLines(made.map))))
        return false;
    request.dataSet = n;
    return Check(WriteRunRequest(request));
}

} // namespace

int main() {
    return Run() ? 0 : 1;
}
