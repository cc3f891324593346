// A message box's buttons by name, and the answer a box gives without a person: shared by the Qt
// message box and the one of the programs that start without the window system.
#pragma once

#include "platform/dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace orvelt::platform {

// The buttons of a box, by the names MessageBox returns.
std::vector<std::string> ButtonNames(MsgButtons buttons);

// What closing the box without a button means: Cancel when there is one, else the last button.
std::string EscapeAnswer(const std::vector<std::string>& names);

// With scripted answers: the button the script line names (without regard to case), or the escape
// answer when it names none of this box's buttons. nullopt when the answers are not scripted.
std::optional<std::string> ScriptedButton(const std::string& title, const std::string& text, MsgButtons buttons);

} // namespace orvelt::platform
