// Help pages: HTML files per language (module47<suffix>.html), one topic per context number,
// shown in one help window of the program.
#pragma once

#include <string>

namespace orvelt::platform {

// Anchor name of the topic of a context number: "topic" followed by the number (e.g. "topic46").
std::string HelpTopicAnchor(int contextNumber);

// Opens the help window on the topic of contextNumber in helpFile (a path). A missing file or topic
// is reported by the help window itself (a message box). Returns false in those cases.
bool ShowHelpTopic(const std::string& helpFile, int contextNumber);

// Opens the help window on the contents (top) of helpFile. False when the file is missing.
bool ShowHelpContents(const std::string& helpFile);

} // namespace orvelt::platform
