// blkgeom: the wire frame of the convex blocks of the current data set (B.cvx -> B.FAC).
// No window of its own; a failure shows one message box and leaves no B.FAC. Always exit status 0.
// The window system is loaded only when a message must be shown, so a run that succeeds starts fast.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/failure_reason.h"
#include "base/textfile.h"
#include "blocks/blkgeom/blkgeom_core.h"
#include "platform/charset.h"
#include "texts/batchstart.h"
#include "texts/translate.h"

int main() {
    using namespace orvelt;

    // The chain judges the run by the presence of B.FAC: the file of an earlier run goes before
    // anything can fail, start-up included.
    blkgeom::RemoveWireFrame(".", blkgeom::BasePathFromRunRequest("."));

    SetModuleNumber(47);
    InitLanguageBatch();

    const blkgeom::RunOutcome outcome = blkgeom::RunBlkgeom(".");
    if (!outcome.ok) {
        // The message of the box on one line of the error stream.
        std::string line =
            blkgeom::OutcomeMessage(outcome, [](std::string_view text) { return Translate(text); });
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "blkgeom: %s\n", platform::ShownTextToUtf8(line).c_str());
        const std::string shown =
            blkgeom::OutcomeMessage(outcome, [](std::string_view text) { return Translate(text); });
        BatchMessageBox(
            shown,
            blkgeom::IsNoBlock(outcome.kind) ? Translate(blkgeom::kInformationTitle) : Translate("ATTENZIONE") + "!",
            blkgeom::IsNoBlock(outcome.kind) ? platform::MsgIcon::Information : platform::MsgIcon::Critical,
            platform::MsgButtons::OK);
        blkgeom::RemoveWireFrame(".", outcome.base);
        // The chain adds no box of its own to this one, and keeps what it said.
        LeaveFailureShown(shown, blkgeom::IsNoBlock(outcome.kind));
    }
    return 0;
}
