// polyfeed stand-in: writes the region-split input B.cvi of the data set named in temporan, at the
// path of orvname's first line. A failure is told on the error stream and left as the run's reason.
#include "base/handover.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

int main() {
    using namespace orvelt;
    RunRequest request;
    if (Status s = ReadRunRequest(request); !s)
        return outside::Fail("polyfeed", s);
    EngineFileList list;
    if (Status s = ReadEngineFileList(list, 1); !s)
        return outside::Fail("polyfeed", s);
    outside::MapDataSet data;
    if (auto failure = outside::ReadMapDataSet(request.dataSet, data))
        return outside::Fail("polyfeed", *failure);
    if (!outside::FamilyDigits(data))
        return outside::Fail("polyfeed", outside::CodeFailure(data));
    if (Status s = WriteTextLines(list.paths[0], outside::RegionSplitInputLines(data)); !s)
        return outside::Fail("polyfeed", s);
    return 0;
}
