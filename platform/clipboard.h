// Clipboard text (Windows-1252 in and out).
#pragma once

#include <string>

namespace orvelt::platform {

std::string ClipboardText();
void SetClipboardText(const std::string& text);

} // namespace orvelt::platform
