// The word-processor document that the outside document formatter pagesmith makes of a report:
// RTF (Windows-1252) with the report's page set-up, header and footer, fonts, alignment, page
// breaks, and tables and lists as RTF tables whose numbers carry their column's decimals.
// Std only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelt::reports {

// The RTF text of the last document of the report (from "#RESET" to "#ENDDOCUMENT", or to the end
// of the file); nullopt when the report has no "#RESET".
std::optional<std::string> RtfDocumentFromMarkup(const std::vector<std::string>& lines);

// Text made safe inside RTF: "\", "{" and "}" escaped, bytes from 128 as \'hh, TAB as \tab, other
// control characters dropped.
std::string RtfEscape(const std::string& text);

} // namespace orvelt::reports
