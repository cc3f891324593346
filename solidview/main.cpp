// solidview: shows the block wire frame of the current data set turning in three dimensions and
// prints the current view. Started by orvelt32 with no arguments after it has written temporan.
#include "platform/dialogs.h"
#include "platform/process.h"
#include "solidview/solidview_core.h"
#include "solidview/viewer_window.h"
#include "texts/startup.h"

#include <QApplication>

namespace {

// Start-up, input, the viewer, end. An input failure is reported and the viewer is not shown.
void SolidviewMain() {
    orvelt::SetModuleNumber(47);
    orvelt::InitLanguage(false);
    orvelt::solidview::ViewerInput input;
    const orvelt::Status status = orvelt::solidview::ReadViewerInput(".", input);
    if (!status.ok()) {
        orvelt::platform::MessageBox(orvelt::solidview::InputFailureText(status),
                                     orvelt::platform::WarningTitle(), orvelt::platform::MsgIcon::Critical);
        return;
    }
    orvelt::solidview::ViewerWindow menu1(std::move(input));
    menu1.RunBlockViewer();
}

} // namespace

int main(int argc, char** argv) {
    orvelt::platform::SurviveFileSizeLimit();
    QApplication app(argc, argv);
    SolidviewMain();
    return 0;
}
