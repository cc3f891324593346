// tracemap: reads its file names from "orvname" in the current folder, one trace map from the
// input, and writes the listing, the intersection points and the maximum regions. No window, no
// arguments; the exit status is always 0.
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"

#include "base/failure_reason.h"
#include "base/handover.h"
#include "base/textfile.h"

#include <cstdio>

int main() {
    using namespace orvelt;
    using namespace orvelt::tracemap;

    // A run that cannot name or write its files leaves the reason for the program that started it.
    EngineFileList files;
    if (Status s = ReadEngineFileList(files, 4); !s.ok()) {
        LeaveFailureReason(s);
        return 0;
    }
    const std::string& inputPath = files.paths[0];
    const std::string& listingPath = files.paths[1];
    const std::string& pointsPath = files.paths[2];
    const std::string& regionsPath = files.paths[3];

    RunOutput output;
    std::vector<std::string> input;
    const Status read = ReadTextLines(inputPath, input);
    if (read.ok()) {
        FileScratch scratch = FileScratch::InTemporaryFolder();
        output = RunTracemap(std::move(input), scratch);
    } else {
        output.List(" IMPOSSIBILE LEGGERE IL FILE DI INPUT: " + inputPath + " --> STOP");
        output.List(" tracemap: controllare che il file di input esista e sia leggibile, poi ripetere il"
                    " calcolo");
        output.List(FinalSummary(-1E19, {}));
    }

    // Notices meant for a console; nobody reads them.
    for (const std::string& line : output.console)
        std::fprintf(stdout, "%s\n", line.c_str());

    for (Status s : {WriteTextLines(listingPath, output.listing), WriteTextLines(pointsPath, output.points),
                     WriteTextLines(regionsPath, output.regions)})
        if (!s.ok()) {
            LeaveFailureReason(s);
            break;
        }
    return 0;
}
