// blksafe: block volumes, factors of safety, bolt forces and the stability report of the data set
// named in temporan. No window: a failure is shown in a message box and leaves no report. The window
// system is loaded only when a message must be shown, so a run that succeeds starts fast.
#include "base/failure_reason.h"
#include "blocks/blksafe/blksafe.h"
#include "texts/batchstart.h"
#include "texts/translate.h"

int main() {
    orvelt::SetModuleNumber(47);
    orvelt::InitLanguageBatch();
    const orvelt::blksafe::Translator translate = [](std::string_view text) {
        return orvelt::Translate(text);
    };
    const orvelt::blksafe::BlksafeOutcome outcome = orvelt::blksafe::RunBlksafe(".", translate);
    if (!outcome.ok) {
        orvelt::BatchMessageBox(outcome.message, orvelt::Translate("ATTENZIONE") + "!",
                                orvelt::platform::MsgIcon::Critical, orvelt::platform::MsgButtons::OK);
        // The chain adds no box of its own to this one, and keeps what it said.
        orvelt::LeaveFailureShown(outcome.message);
    }
    return 0;
}
