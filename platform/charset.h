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

// A file name (file system bytes, UTF-8) inside a text shown to the user. The name travels
// marked in the Windows-1252 text (between two bytes that Windows-1252 leaves undefined), so that
// message boxes, captions and transcripts show it as the file system holds it: convert shown
// texts with ShownTextToUtf8 (or ShownTextToQString, encoding.h), never with Cp1252ToUtf8.
std::string FileNameText(std::string_view fileName);

// What a NUL byte of a shown text becomes in UTF-8: the symbol for null, U+2400, so that the text
// after it is shown too (a NUL ends a C string, and with it a message box's text).
inline constexpr std::string_view kNulMark = "\xE2\x90\x80";

// A shown text as UTF-8: Windows-1252 text with the marked file names as the file system holds
// them (bytes of a name that are no UTF-8 are taken as Windows-1252), each NUL as kNulMark.
std::string ShownTextToUtf8(std::string_view text);

} // namespace orvelt::platform
