// Scripted answers: with ORVELT_UI_SCRIPT set, no dialog is shown and nobody is waited for.
//
// ORVELT_UI_SCRIPT names an answer file, one answer a line. Each interaction takes the first line
// and removes it (rewrite to a temporary file and rename), so successive processes share one queue.
// ORVELT_UI_LOG, when set, names a transcript: one UTF-8 line per interaction,
//     kind<TAB>title<TAB>text<TAB>answer
// with line ends inside a field written as \n and tabs as \t. When an answer is needed and the queue
// is empty or the file is missing, the line is logged with the answer <none> and the program ends
// with exit status 3.
//
// Kinds: msgbox, inputbox, open, save, color, print, form:<form name>, menu, wait:<window>; and help,
// a help page opened (title: the page's file name, text: the anchor), which takes no answer.
//
// How a modal form of the suite takes its answer (e.g. the block-pyramid code dialog):
//     if (auto answer = platform::ScriptedAnswer("form:pyrinp", caption, prompt)) {
//         ApplyTypedCode(*answer);          // the documented answer of that form
//     } else {
//         dialog.exec();                     // not scripted: shown to the person
//     }
// Titles, texts and answers are Windows-1252 (the suite's text; file names in titles and texts
// marked by FileNameText are written as the file system holds them); the files are UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace orvelt::platform {

// Exit status of a program that needed a scripted answer and found none.
inline constexpr int kMissingAnswerExitStatus = 3;

// Makes ORVELT_UI_SCRIPT and ORVELT_UI_LOG absolute paths (against the current folder), in this
// process's environment, so that a later change of folder and the programs started afterwards use
// the same files. InitLanguage calls it first thing; a program that does not call InitLanguage
// should call it at start.
void AnchorScriptPaths();

// True when ORVELT_UI_SCRIPT is set (answers come from the file, nothing waits for a person).
bool ScriptedMode();

// One modal interaction. Not scripted: std::nullopt (the caller shows its dialog). Scripted: the
// next answer, logged with kind, title and text; when the queue is empty the interaction is logged
// with <none> and the program ends with exit status 3 (this call does not return).
std::optional<std::string> ScriptedAnswer(std::string_view kind, std::string_view title,
                                          std::string_view text);

// Takes the first line of the answer file without logging it; std::nullopt when the file is empty or
// missing (or not scripted). For drivers that decide themselves what a line means.
std::optional<std::string> TakeScriptLine();

// Appends one transcript line (when ORVELT_UI_LOG is set).
void LogInteraction(std::string_view kind, std::string_view title, std::string_view text,
                    std::string_view answer);

// Logs the interaction with the answer <none> and ends the program with exit status 3.
[[noreturn]] void EndForMissingAnswer(std::string_view kind, std::string_view title, std::string_view text);

// What a window does with script lines other than "close" (the idle main window with the lines that
// are not menu commands): knows(line) tells whether the line is one of its commands or documented
// actions (e.g. "dxf <path>", "print"); run(line) then runs it, as a click would, and may end the
// program. A line that the window does not know is logged as skipped.
struct ScriptHandler {
    std::function<bool(const std::string& line)> knows;
    std::function<void(const std::string& line)> run;
};

// The idle main window takes script lines as menu commands, named by the item's control name
// (AperturaFile, CalcoloBlocchi, Esci, ...). Call once after the main window is shown; does nothing
// when not scripted. One line at a time, from the event loop:
//   - while a window registered with RegisterScriptedWindow is open, that window takes the line
//     (kind wait:<name>): "close" closes it, anything else goes to its handler;
//   - otherwise the line is a menu command (kind menu): with no handler, the enabled QAction among
//     mainWindow's children whose objectName is the line is triggered; with a handler, handler.knows
//     and handler.run decide. A line that names no command is logged as skipped (text "skipped").
// An empty queue while idle ends the program with exit status 3, so a script ends with Esci.
// The loop stops when mainWindow is destroyed.
void StartScriptedIdleLoop(QWidget* mainWindow, ScriptHandler handler = {});

// Registers a non-modal window that the person deals with while the main window is idle (a plot
// window, a report preview): while it is open it takes the script lines (kind wait:<name>). "close"
// closes it; other lines go to handler. Registration ends when the window is hidden or destroyed.
// Does nothing when not scripted.
void RegisterScriptedWindow(QWidget* window, const std::string& name, ScriptHandler handler = {});

// Waits, in a nested event loop, until window (already shown) is closed, hidden or destroyed.
// Scripted: the window takes lines (kind wait:<name>) until it is closed: "close" closes it, other
// lines go to handler, unknown lines are logged as skipped, an empty queue ends with exit status 3.
void WaitForWindow(QWidget* window, const std::string& name, ScriptHandler handler = {});

} // namespace orvelt::platform
