// The text shown on the pages of a PDF written by the print path, for the tests: content streams
// inflated, the hexadecimal glyph strings of each font read back through its ToUnicode map.
#pragma once

#include <string>

// The characters of every text drawn, in the order of the content streams, Latin-1 (characters
// beyond it as '?'); each shown string followed by a blank.
std::string PdfText(const std::string& pdf);
