// feedlines stand-in: writes the trace-map input B.tri of the data set named in temporan, at the
// path of orvname's first line.
#include "base/handover.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

#include <cstdio>

int main() {
    using namespace orvelt;
    RunRequest request;
    if (Status s = ReadRunRequest(request); !s) {
        std::fprintf(stderr, "feedlines: %s\n", s.Message().c_str());
        return 1;
    }
    EngineFileList list;
    if (Status s = ReadEngineFileList(list, 1); !s) {
        std::fprintf(stderr, "feedlines: %s\n", s.Message().c_str());
        return 1;
    }
    outside::MapDataSet data;
    if (auto failure = outside::ReadMapDataSet(request.dataSet, data)) {
        std::fprintf(stderr, "feedlines: %s\n", failure->c_str());
        return 1;
    }
    const auto digits = outside::FamilyDigits(data);
    if (!digits) {
        std::fprintf(stderr, "feedlines: %s.RJP: code \"%s\" does not fit the families\n",
                     request.dataSet.c_str(), data.code.c_str());
        return 1;
    }
    const auto lines = outside::TraceMapInputLines(outside::FeedLinesMap(data, *digits));
    if (Status s = WriteTextLines(list.paths[0], lines); !s) {
        std::fprintf(stderr, "feedlines: %s\n", s.Message().c_str());
        return 1;
    }
    return 0;
}
