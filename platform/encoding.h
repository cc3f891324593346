// Conversions between the suite's in-memory text (Windows-1252 bytes in std::string) and the
// rest of the world (Qt's QString, UTF-8 files and file names).
#pragma once

#include "platform/charset.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace orvelt::platform {

// Windows-1252 bytes to QString. Every byte maps to a character (the five undefined codes map to
// the C1 control of the same number).
QString ToQString(std::string_view cp1252);

// A text shown to the user (Windows-1252 with marked file names, see FileNameText) as QString.
QString ShownTextToQString(std::string_view text);

// A text Qt shows (a window's caption naming a file, say) as a shown text, every character kept.
std::string ShownTextFromQString(const QString& text);

// QString to Windows-1252 bytes; a character that Windows-1252 cannot hold becomes '?'.
std::string FromQString(const QString& text);

// The first character of `text` that Windows-1252 cannot hold, named by its code ("U+03A9");
// nullopt when every character fits.
std::optional<std::string> UnencodableCharacter(const QString& text);

// File names are bytes in the file system's encoding (UTF-8 on Linux), never Windows-1252: these
// carry them across the Qt boundary (dialogs, processes, folders) unchanged.
QString FileNameToQString(std::string_view fileName);
std::string FileNameFromQString(const QString& fileName);

// A name the user typed (Windows-1252 text) as a file name.
std::string TextToFileName(std::string_view text);

} // namespace orvelt::platform
