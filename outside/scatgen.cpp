// scatgen stand-in: from the data set B of temporan's line 1 makes the pseudo-random data set N of
// its line 2 (survey, titles when B has them, face parameters, families, block pyramid) and its trace-map
// input at the path of orvname's first line, then makes N line 1 of temporan, so that the page and the later
// commands work on N.
#include "base/handover.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

#include <cstdio>

namespace {

bool Fail(const std::string& text) {
    std::fprintf(stderr, "scatgen: %s\n", text.c_str());
    return false;
}

bool Check(const orvelt::Status& s) {
    return s.ok() || Fail(s.Message());
}

bool Run() {
    using namespace orvelt;
    RunRequest request;
    if (!Check(ReadRunRequest(request)))
        return false;
    if (!request.newDataSet)
        return Fail("temporan: line 2 names no new data set");
    const std::string n = *request.newDataSet;
    EngineFileList list;
    if (!Check(ReadEngineFileList(list, 1)))
        return false;
    outside::MapDataSet data;
    if (auto failure = outside::ReadMapDataSet(request.dataSet, data))
        return Fail(*failure);
    const auto digits = outside::FamilyDigits(data);
    if (!digits)
        return Fail(request.dataSet + ".RJP: code \"" + data.code + "\" does not fit the families");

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
        return Fail(n + ".tit cannot be removed");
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
