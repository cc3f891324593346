// The punctuation of the user's language in the texts the platform layer shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvelt::platform {

// Put into every message box's title and text as it is shown (French puts a blank before ':' and
// '?'); start-up installs it. Without one, texts pass unchanged.
void SetPunctuation(std::function<std::string(std::string_view)> punctuation);

} // namespace orvelt::platform
