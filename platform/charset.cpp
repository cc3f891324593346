#include "platform/charset.h"

#include <array>

namespace orvelt::platform {

namespace {

// Characters of the bytes 0x80 to 0x9F; the five undefined codes keep their C1 control.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CharOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHigh[byte - 0x80];
    }
    return byte;
}

// The byte of a character, or '?' when Windows-1252 has none.
char ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t Cp1252Char(unsigned char byte) {
    return CharOf(byte);
}

char Cp1252Byte(char32_t c) {
    return ByteOf(c);
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char b : cp1252) {
        AppendUtf8(out, CharOf(static_cast<unsigned char>(b)));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t c = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            extra = 1;
            c = lead & 0x1F;
        } else if (lead >= 0x80) {
            out += '?'; // a stray continuation byte or an invalid lead byte
            ++i;
            continue;
        }
        bool valid = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                c = (c << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += ByteOf(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

// The length of the UTF-8 sequence that starts at `at`, or 0 when none does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

namespace {

// A marked file name: kNameStart, its bytes (kNameStart, kNameEnd and kNameEscape written after a
// kNameEscape), kNameEnd. The three bytes are undefined in Windows-1252, so no text holds them.
constexpr char kNameStart = '\x81';
constexpr char kNameEnd = '\x8D';
constexpr char kNameEscape = '\x8F';

// A file name's bytes as UTF-8: its UTF-8 sequences as they are, any other byte as Windows-1252.
void AppendFileName(std::string& out, std::string_view name) {
    std::size_t i = 0;
    while (i < name.size()) {
        const std::size_t length = Utf8SequenceLength(name, i);
        if (length == 0) {
            AppendUtf8(out, CharOf(static_cast<unsigned char>(name[i++])));
            continue;
        }
        out += name.substr(i, length);
        i += length;
    }
}

} // namespace

std::string FileNameText(std::string_view fileName) {
    std::string out;
    out.reserve(fileName.size() + 2);
    out += kNameStart;
    for (char b : fileName) {
        if (b == kNameStart || b == kNameEnd || b == kNameEscape) {
            out += kNameEscape;
        }
        out += b;
    }
    out += kNameEnd;
    return out;
}

std::string ShownTextToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\0') {
            // A NUL (from a damaged file) would end the text where it goes on as a C string.
            out += kNulMark;
            ++i;
            continue;
        }
        if (text[i] != kNameStart) {
            AppendUtf8(out, CharOf(static_cast<unsigned char>(text[i++])));
            continue;
        }
        // A name runs to its end mark (or to the end of a text cut short).
        std::string name;
        for (++i; i < text.size() && text[i] != kNameEnd; ++i) {
            if (text[i] == kNameEscape && i + 1 < text.size()) {
                ++i;
            }
            name += text[i];
        }
        ++i;
        AppendFileName(out, name);
    }
    return out;
}

} // namespace orvelt::platform
