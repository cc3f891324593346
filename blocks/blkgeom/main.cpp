// blkgeom: the wire frame of the convex blocks of the current data set (B.cvx -> B.FAC).
// No window of its own; a failure shows one message box and leaves no B.FAC. Always exit status 0.
#include <QApplication>

#include <cstdio>

#include "blocks/blkgeom/blkgeom_core.h"
#include "platform/dialogs.h"
#include "texts/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace orvelt;

    // The chain judges the run by the presence of B.FAC: the file of an earlier run goes before
    // anything can fail, start-up included.
    blkgeom::RemoveWireFrame(".", blkgeom::BasePathFromRunRequest("."));

    SetModuleNumber(47);
    InitLanguage(false);

    const blkgeom::RunOutcome outcome = blkgeom::RunBlkgeom(".");
    if (!outcome.ok) {
        std::fprintf(stderr, "blkgeom: %s\n", outcome.detail.c_str());
        platform::MessageBox(Translate(blkgeom::FailureMessage(outcome.kind)), Translate("ATTENZIONE") + "!",
                             platform::MsgIcon::Critical, platform::MsgButtons::OK);
        blkgeom::RemoveWireFrame(".", outcome.base);
    }
    return 0;
}
