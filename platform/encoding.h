// Conversions between the suite's in-memory text (Windows-1252 bytes in std::string) and the
// rest of the world (Qt's QString, UTF-8 files and file names).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace orvelt::platform {

// Windows-1252 bytes to QString. Every byte maps to a character (the five undefined codes map to
// the C1 control of the same number).
QString ToQString(std::string_view cp1252);

// QString to Windows-1252 bytes; a character that Windows-1252 cannot hold becomes '?'.
std::string FromQString(const QString& text);

// The same two conversions between Windows-1252 bytes and UTF-8, without Qt.
std::string Cp1252ToUtf8(std::string_view cp1252);
std::string Utf8ToCp1252(std::string_view utf8);

} // namespace orvelt::platform
