// feedlines stand-in: writes the trace-map input B.tri of the data set named in temporan, at the
// path of orvname's first line. A failure is told on the error stream and left as the run's reason.
#include "base/handover.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

int main() {
    using namespace orvelt;
    RunRequest request;
    if (Status s = ReadRunRequest(request); !s)
        return outside::Fail("feedlines", s);
    EngineFileList list;
    if (Status s = ReadEngineFileList(list, 1); !s)
        return outside::Fail("feedlines", s);
    outside::MapDataSet data;
    if (auto failure = outside::ReadMapDataSet(request.dataSet, data))
        return outside::Fail("feedlines", *failure);
    const auto digits = outside::FamilyDigits(data);
    if (!digits)
        return outside::Fail("feedlines", outside::CodeFailure(data));
    const auto lines = outside::TraceMapInputLines(outside::FeedLinesMap(data, *digits));
    if (Status s = WriteTextLines(list.paths[0], lines); !s)
        return outside::Fail("feedlines", s);
    return 0;
}
