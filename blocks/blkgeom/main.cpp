// blkgeom: the wire frame of the convex blocks of the current data set (B.cvx -> B.FAC).
// No window of its own; a failure shows one message box and leaves no B.FAC. Always exit status 0.
// The window system starts only when a message must be shown, so a run that succeeds starts fast.
#include <QApplication>

#include <cstdio>
#include <optional>

#include "base/textfile.h"
#include "blocks/blkgeom/blkgeom_core.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "texts/startup.h"

int main(int argc, char** argv) {
    using namespace orvelt;
    std::optional<QApplication> app;
    platform::SetWindowSystemStarter([&] {
        if (!app) {
            app.emplace(argc, argv);
        }
    });

    // The chain judges the run by the presence of B.FAC: the file of an earlier run goes before
    // anything can fail, start-up included.
    blkgeom::RemoveWireFrame(".", blkgeom::BasePathFromRunRequest("."));

    SetModuleNumber(47);
    if (FileExists(platform::ProgramPath("utility47"))) {
        app.emplace(argc, argv); // a pending update runs under the window system
    }
    InitLanguage(false);

    const blkgeom::RunOutcome outcome = blkgeom::RunBlkgeom(".");
    if (!outcome.ok) {
        std::fprintf(stderr, "blkgeom: %s: %s\n", outcome.cause.c_str(), outcome.detail.c_str());
        platform::MessageBox(
            blkgeom::OutcomeMessage(outcome, [](std::string_view text) { return Translate(text); }),
            Translate("ATTENZIONE") + "!", platform::MsgIcon::Critical, platform::MsgButtons::OK);
        blkgeom::RemoveWireFrame(".", outcome.base);
    }
    return 0;
}
