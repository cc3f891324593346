// polyfeed stand-in: writes the region-split input B.cvi of the data set named in temporan, at the
// path of orvname's first line.
#include "base/handover.h"
#include "base/textfile.h"
#include "outside/feed_core.h"

#include <cstdio>

int main() {
    using namespace orvelt;
    RunRequest request;
    if (Status s = ReadRunRequest(request); !s) {
        std::fprintf(stderr, "polyfeed: %s\n", s.Message().c_str());
        return 1;
    }
    EngineFileList list;
    if (Status s = ReadEngineFileList(list, 1); !s) {
        std::fprintf(stderr, "polyfeed: %s\n", s.Message().c_str());
        return 1;
    }
    outside::MapDataSet data;
    if (auto failure = outside::ReadMapDataSet(request.dataSet, data)) {
        std::fprintf(stderr, "polyfeed: %s\n", failure->c_str());
        return 1;
    }
    if (!outside::FamilyDigits(data)) {
        std::fprintf(stderr, "polyfeed: %s.RJP: code \"%s\" does not fit the families\n",
                     request.dataSet.c_str(), data.code.c_str());
        return 1;
    }
    if (Status s = WriteTextLines(list.paths[0], outside::RegionSplitInputLines(data)); !s) {
        std::fprintf(stderr, "polyfeed: %s\n", s.Message().c_str());
        return 1;
    }
    return 0;
}
