/*
 * Maps a message box's set of buttons to the names its buttons return, and turns a scripted answer
 * into one of those names. A line that matches a button, ignoring case and surrounding blanks,
 * gives that button. Any other line gives Cancel when the box has it, else its last button.
 */
#include "platform/msgbox_answers.h"

#include "base/numbers.h"
#include "platform/script.h"

namespace orvelt::platform {

std::vector<std::string> ButtonNames(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK:
        return {"OK"};
    case MsgButtons::OKCancel:
        return {"OK", "Cancel"};
    case MsgButtons::AbortRetryIgnore:
        return {"Abort", "Retry", "Ignore"};
    case MsgButtons::YesNoCancel:
        return {"Yes", "No", "Cancel"};
    case MsgButtons::YesNo:
        return {"Yes", "No"};
    case MsgButtons::RetryCancel:
        return {"Retry", "Cancel"};
    }
    // This is reached only when the switch matches none of its cases. Returning a single "OK"
    // keeps the list non-empty, so EscapeAnswer's back() always has a name to take.
    return {"OK"};
}

std::string EscapeAnswer(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name == "Cancel") {
            return name;
        }
    }
    return names.back();
}

std::optional<std::string> ScriptedButton(const std::string& title, const std::string& text, MsgButtons buttons) {
    const std::optional<std::string> answer = ScriptedAnswer("msgbox", title, text);
    if (!answer) {
        return std::nullopt;
    }
    const std::vector<std::string> names = ButtonNames(buttons);
    for (const std::string& name : names) {
        // The answer is trimmed for each comparison. On a YesNo box, " yes " gives "Yes", while
        // "Maybe" matches nothing and falls to the escape answer, "No".
        if (EqualsIgnoreCase(TrimBlanks(*answer), name)) {
            return name;
        }
    }
    return EscapeAnswer(names);
}

} // namespace orvelt::platform
