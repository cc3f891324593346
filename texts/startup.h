// Start-up of every windowed or batch program of the suite, and RunAndWait (Qt).
//
//     int main(int argc, char** argv) {
//         QApplication app(argc, argv);
//         orvelt::SetModuleNumber(47);
//         orvelt::InitLanguage(false);   // true only in orvelt32
//         ...
//     }
#pragma once

#include "base/status.h"

#include "texts/startsteps.h"
#include "texts/translate.h"

#include <optional>
#include <string>
#include <vector>

namespace orvelt {

// The start-up service, in order: print job name of the shared printer ("Quennet output"; the
// printer itself is made on first use); translation test mode (testmode.tra in the program folder);
// pending update (utility47 in the program folder, run and then always deleted; its files left in
// tempqn there are installed); in the main program the language form when language.cfg is missing
// or in test mode; language.cfg; LanguageSuffix; the text tables texts01.txt and texts47.txt; in the
// main program the pen-table and help fall-backs and the help file (module47<suffix>.html); the
// path file after an update. An error is reported in an error box (kind msgbox when scripted) and
// the program ends with exit status 1. Needs a QApplication. Also makes the scripted-mode paths
// absolute and routes Translate's test-mode reports and the platform's own texts.
void InitLanguage(bool mainProgram);

// The same on another program folder (tests).
void InitLanguage(bool mainProgram, const std::string& programFolder);

// The help page of this program in its language: the main program's help file; for the other
// programs the same page, found by the same fall-backs in the program folder.
std::string ProgramHelpFile();

// Shows the language form selezling modally and writes language.cfg with the code clicked.
// Scripted kind: form:selezling, answer the code 1 to 6. With no pen table installed, an error box
// names the missing pen tables and the program ends. Returns the code written, or 0 when the form
// closed without a choice (then language.cfg is left as it was).
int ShowLanguageForm(const std::string& programFolder, int moduleNumber);

// Starts program (a path) with args, never through a shell, and waits until it ends while the
// caller's windows stay alive. A program that cannot be started is reported in a message box naming
// it (critical, OK; scripted it takes one answer), and the call returns false at once; so is a
// program that a signal ended (a crash, a limit the system sets), with the signal, and the call
// returns true. The callers judge the step by the files it left. The program path and the
// arguments are file names.
bool RunAndWait(const std::string& program, const std::vector<std::string>& args = {});

// The same, and `reason` receives why the program failed, or nullopt: for a program that a signal
// ended, SignalEnd (kind ProgramEnded, no box shown); otherwise the reason the program left (through
// the file named by ORVELT_REASON, a private file for this run), if any; for a program that ended
// with a status other than 0 and left none, ExitStatusEnd. With `tellStartFailure`
// false a program that cannot be started shows no box: the caller tells it within its own message.
bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                std::optional<Status>& reason, bool tellStartFailure = true);

} // namespace orvelt
