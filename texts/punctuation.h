// The punctuation of a language in texts built from parts (std only).
#pragma once

#include <string>
#include <string_view>

namespace orvelt {

// French typography for a text built from parts (a translated text, a file name, a number and the
// ": " or "?" the code puts between them): one blank before ':', ';', '?' and '!' where the mark
// ends a word and is followed by a blank, a line end, the text's end or a closing bracket or quote.
// Marked file names, times ("12:30") and paths ("C:\\") are left as they are.
std::string FrenchSpacing(std::string_view text);

// A shown text in the punctuation of the current language: FrenchSpacing in French, else as it is.
std::string LanguagePunctuation(std::string_view text);

} // namespace orvelt
