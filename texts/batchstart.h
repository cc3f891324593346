// Start-up of the batch programs without the window system (blkgeom, blksafe).
//
//     int main() {
//         orvelt::SetModuleNumber(47);
//         orvelt::InitLanguageBatch();
//         ...
//         if (failed) orvelt::BatchMessageBox(text, title, MsgIcon::Critical, MsgButtons::OK);
//     }
//
// A run that shows nothing never loads the window system. A message box is shown by the module
// orvelt_msgbox.so of the program folder, loaded only then.
#pragma once

#include "platform/dialogs.h"

#include <string>

namespace orvelt {

// File name of the message-box module in the program folder.
inline constexpr const char* kMessageBoxModule = "orvelt_msgbox.so";

// The start-up service of InitLanguage(false) for a program without windows: translation test mode,
// pending update (utility47 run and always deleted, its files in tempqn installed), language.cfg
// (missing or without a known code: an error box saying to start the main program and choose the
// language), the text tables texts01.txt and texts<nn>.txt, the path file after an update. An
// error is shown with BatchMessageBox titled with the program's file name, and the program ends
// with exit status 1. Also makes the scripted-mode paths absolute.
void InitLanguageBatch();
void InitLanguageBatch(const std::string& programFolder);

// A modal message box through the module of the program folder (the window system starts there,
// in the chosen language). Scripted answers as platform::MessageBox. When the module cannot be
// loaded the message goes to the error stream (scripted, the answer is still taken and logged) and
// the box counts as closed. Returns the name of the button chosen.
std::string BatchMessageBox(const std::string& text, const std::string& title, platform::MsgIcon icon,
                            platform::MsgButtons buttons);

} // namespace orvelt
