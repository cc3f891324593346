// Windows-1252, the suite's text, and UTF-8, the file system's encoding of file names on Linux
// (standard library only, for the programs without Qt too).
#pragma once

#include <string>
#include <string_view>

namespace orvelt::platform {

// The character of a Windows-1252 byte (the five undefined codes give the C1 control of the same
// number), and the byte of a character ('?' when Windows-1252 has none).
char32_t Cp1252Char(unsigned char byte);
char Cp1252Byte(char32_t c);

// Windows-1252 bytes to UTF-8 and back ('?' for what Windows-1252 cannot hold or bad UTF-8).
std::string Cp1252ToUtf8(std::string_view cp1252);
std::string Utf8ToCp1252(std::string_view utf8);

// A file name (file system bytes, UTF-8) as Windows-1252 text, to be shown inside a message or a
// caption. Bytes that are no UTF-8 are kept as they are.
std::string FileNameText(std::string_view fileName);

} // namespace orvelt::platform
