/*
 * Converts between Windows-1252 byte strings and QString one character at a time through
 * Cp1252Char and Cp1252Byte. File names instead pass through QFile's encodeName and decodeName, so
 * their bytes stay as the file system holds them. A shown text whose characters do not all fit
 * Windows-1252 is carried as a marked file name.
 */
#include "platform/encoding.h"

#include <cstdio>

#include <QByteArray>
#include <QFile>
#include <QList>

namespace orvelt::platform {

QString ToQString(std::string_view cp1252) {
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    for (char b : cp1252) {
        out.append(QChar(static_cast<char16_t>(Cp1252Char(static_cast<unsigned char>(b)))));
    }
    return out;
}

QString ShownTextToQString(std::string_view text) {
    return QString::fromStdString(ShownTextToUtf8(text));
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // toUcs4 joins a surrogate pair into one code point, so a character beyond U+FFFF still gives
    // a single byte.
    for (char32_t c : text.toUcs4()) {
        out += Cp1252Byte(c);
    }
    return out;
}

std::string ShownTextFromQString(const QString& text) {
    // Characters outside Windows-1252 travel as UTF-8, as file names do.
    return UnencodableCharacter(text) ? FileNameText(text.toStdString()) : FromQString(text);
}

QString FileNameToQString(std::string_view fileName) {
    return QFile::decodeName(QByteArray(fileName.data(), static_cast<qsizetype>(fileName.size())));
}

std::string FileNameFromQString(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

std::string TextToFileName(std::string_view text) {
    return FileNameFromQString(ToQString(text));
}

std::optional<std::string> UnencodableCharacter(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // A character fits when the trip to bytes and back gives it again; U+03A9 does not come
        // back, so its code is reported.
        if (ToQString(FromQString(one)) == one)
            continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        return std::string(code);
    }
    return std::nullopt;
}

} // namespace orvelt::platform
