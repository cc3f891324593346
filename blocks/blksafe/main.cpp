// blksafe: block volumes, factors of safety, bolt forces and the stability report of the data set
// named in temporan. No window: a failure is shown in a message box and leaves no report.
#include "blocks/blksafe/blksafe.h"
#include "platform/dialogs.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvelt::SetModuleNumber(47);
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
