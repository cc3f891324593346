// blksafe: block volumes, factors of safety, bolt forces and the stability report of the data set
// named in temporan. No window: a failure is shown in a message box and leaves no report. The window
// system starts only when a message must be shown, so a run that succeeds starts fast.
#include "base/textfile.h"
#include "blocks/blksafe/blksafe.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QApplication>

#include <optional>

int main(int argc, char** argv) {
    std::optional<QApplication> app;
    orvelt::platform::SetWindowSystemStarter([&] {
        if (!app) {
            app.emplace(argc, argv);
        }
    });
    orvelt::SetModuleNumber(47);
    if (orvelt::FileExists(orvelt::platform::ProgramPath("utility47"))) {
        app.emplace(argc, argv); // a pending update runs under the window system
    }
    orvelt::InitLanguage(false);
    const orvelt::blksafe::Translator translate = [](std::string_view text) {
        return orvelt::Translate(text);
    };
    const orvelt::blksafe::BlksafeOutcome outcome = orvelt::blksafe::RunBlksafe(".", translate);
    if (!outcome.ok) {
        orvelt::platform::MessageBox(outcome.message, orvelt::Translate("ATTENZIONE") + "!",
                                     orvelt::platform::MsgIcon::Critical, orvelt::platform::MsgButtons::OK);
    }
    return 0;
}
