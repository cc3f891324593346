// Start-up of every windowed or batch program of the suite, and RunAndWait (Qt).
//
//     int main(int argc, char** argv) {
//         QApplication app(argc, argv);
//         orvelt::SetModuleNumber(47);
//         orvelt::InitLanguage(false);   // true only in orvelt32
//         ...
//     }
#pragma once

#include "texts/translate.h"

#include <string>
#include <vector>

namespace orvelt {

// Prints job record and shared printer; translation test mode (testmode.tra in the program folder);
// pending update (utility47 in the program folder, files left in tempqn there); in the main program
// the language form when language.cfg is missing or in test mode; language.cfg; LanguageSuffix;
// the text tables texts01.txt and texts47.txt; in the main program the pen-table and help fall-backs
// and the help file; the path file after an update. An error is reported in an error box and the
// program ends. Needs a QApplication.
void InitLanguage(bool mainProgram);

// The same on another program folder (tests).
void InitLanguage(bool mainProgram, const std::string& programFolder);

// Shows the language form selezling modally and writes language.cfg with the code clicked.
// Scripted kind: form:selezling, answer the code 1 to 6. With no pen table installed, an error box
// names the missing pen tables and the program ends. Returns the code written.
int ShowLanguageForm(const std::string& programFolder, int moduleNumber);

// Starts program (a path) with args, never through a shell, and waits until it ends while the
// caller's windows stay alive. A program that cannot be started is reported in a message box naming
// it, and the call returns at once.
void RunAndWait(const std::string& program, const std::vector<std::string>& args = {});

} // namespace orvelt
