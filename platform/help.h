// Help pages: HTML files per language (module47<suffix>.html), one topic per context number,
// shown in one help window of the program. The window opens beside the window that asks for help
// (the modal form, or the active window) where the work area has room, clear of the windows kept
// on top; it belongs to the modal form while one is open, and is kept on top itself while a window
// of the program is, so that it is never under the dialog it explains.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace orvelt::platform {

// Anchor name of the topic of a context number: "topic" followed by the number (e.g. "topic46").
std::string HelpTopicAnchor(int contextNumber);

// Opens the help window on the topic of contextNumber in helpFile (a path). A missing file or topic
// is reported by the help window itself (a message box). Returns false in those cases.
bool ShowHelpTopic(const std::string& helpFile, int contextNumber);

// Opens the help window on the contents (top) of helpFile. False when the file is missing.
bool ShowHelpContents(const std::string& helpFile);

// Opens the help window on the section of helpFile under `anchor` (a name of the page, such as
// "face_digit"). A missing file or anchor is reported as for a topic. Returns false in those cases.
bool ShowHelpSection(const std::string& helpFile, const std::string& anchor);

// With scripted answers (see script.h) no help window is shown: each request that finds its page
// and anchor is logged as kind help, with the page's file name (as found on disk) as title and the
// anchor as text (empty for the contents).

// F1 pressed in `window` (in any of its widgets that does not take F1 itself) opens helpFile at
// the anchor that `anchor` gives at that moment. The handler lives as long as the window.
void F1OpensHelpSection(QWidget& window, std::string helpFile, std::function<std::string()> anchor);

} // namespace orvelt::platform
