/*
 * Pulls the visible text out of a PDF that Qt wrote. Objects splits the file into numbered objects
 * and inflates their compressed streams. PdfText first links each font resource name to a
 * glyph-to-character map, built by CMap from that font's ToUnicode stream. It then walks every
 * content stream's text operators, decoding glyph codes through the current font's map and
 * inserting spaces where the glyph positions jump.
 */
#include "tests/e2e/pdf_text.h"

#include <QByteArray>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// One "N 0 obj … endobj" body: everything before the stream keyword goes in dictionary; a body
// without a stream is all dictionary.
struct PdfObject {
    std::string dictionary;
    std::string stream; // inflated when the object says /FlateDecode
};

// qUncompress expects a four-byte big-endian size hint before the zlib data, so 4 MiB (4 << 20 =
// 4194304) is written in front; a failed inflate gives an empty string.
std::string Inflate(const std::string& data) {
    QByteArray input;
    const quint32 guess = 4u << 20;
    input.append(static_cast<char>((guess >> 24) & 0xFF));
    input.append(static_cast<char>((guess >> 16) & 0xFF));
    input.append(static_cast<char>((guess >> 8) & 0xFF));
    input.append(static_cast<char>(guess & 0xFF));
    input.append(data.data(), static_cast<qsizetype>(data.size()));
    const QByteArray output = qUncompress(input);
    return std::string(output.constData(), static_cast<std::size_t>(output.size()));
}

// Objects are keyed by number and only generation 0 is matched; a later object with the same
// number replaces the earlier one, and an object with no following endobj stops the scan.
std::map<int, PdfObject> Objects(const std::string& pdf) {
    std::map<int, PdfObject> objects;
    const std::regex start(R"((\d+) 0 obj)");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), start); it != std::sregex_iterator(); ++it) {
        const std::size_t from = static_cast<std::size_t>(it->position()) + static_cast<std::size_t>(it->length());
        const std::size_t end = pdf.find("endobj", from);
        if (end == std::string::npos) {
            break;
        }
        PdfObject object;
        std::string body = pdf.substr(from, end - from);
        const std::size_t stream = body.find("stream");
        if (stream != std::string::npos && body.compare(stream, 9, "endstream") != 0) {
            object.dictionary = body.substr(0, stream);
            // The data starts after the keyword and its end-of-line, either CRLF or a lone LF.
            std::size_t data = stream + 6;
            if (data < body.size() && body[data] == '\r') {
                ++data;
            }
            if (data < body.size() && body[data] == '\n') {
                ++data;
            }
            std::size_t stop = body.rfind("endstream");
            std::string raw = body.substr(data, stop == std::string::npos ? std::string::npos : stop - data);
            std::smatch length;
            // A digit or space after the number means an indirect length such as "/Length 7 0 R",
            // which is left alone and the data runs to endstream; "/Length 42/Filter" or a
            // trailing "/Length 42" cuts the data to 42 bytes.
            if (std::regex_search(object.dictionary, length, std::regex(R"(/Length (\d+)[^ 0-9])")) ||
                std::regex_search(object.dictionary, length, std::regex(R"(/Length (\d+)$)"))) {
                raw = raw.substr(0, std::min(raw.size(), static_cast<std::size_t>(std::stoul(length[1].str()))));
            }
            object.stream = object.dictionary.find("/FlateDecode") != std::string::npos ? Inflate(raw) : raw;
        } else {
            object.dictionary = body;
        }
        objects[std::stoi((*it)[1].str())] = std::move(object);
    }
    return objects;
}

// An empty hex string reads as 0 instead of making stoul throw.
unsigned long Hex(const std::string& text) {
    return text.empty() ? 0 : std::stoul(text, nullptr, 16);
}

// A ToUnicode map: glyph code to character.
std::map<unsigned long, unsigned long> CMap(const std::string& text) {
    std::map<unsigned long, unsigned long> map;
    const std::regex single(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    const std::regex range(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(<([0-9A-Fa-f]+)>|\[([^\]]*)\]))");
    std::size_t at = 0;
    // Each "begin…" section runs up to the next "end"; codespace and other sections match neither
    // flag and are skipped.
    while ((at = text.find("begin", at)) != std::string::npos) {
        const bool isRange = text.compare(at, 12, "beginbfrange") == 0;
        const bool isChar = text.compare(at, 11, "beginbfchar") == 0;
        const std::size_t end = text.find("end", at + 5);
        if (end == std::string::npos) {
            break;
        }
        const std::string section = text.substr(at, end - at);
        if (isChar) {
            for (auto it = std::sregex_iterator(section.begin(), section.end(), single); it != std::sregex_iterator();
                 ++it) {
                // Only the first four hex digits of the target are kept, that is, a single UTF-16
                // unit.
                map[Hex((*it)[1].str())] = Hex((*it)[2].str().substr(0, 4));
            }
        } else if (isRange) {
            for (auto it = std::sregex_iterator(section.begin(), section.end(), range); it != std::sregex_iterator();
                 ++it) {
                const unsigned long first = Hex((*it)[1].str()), last = Hex((*it)[2].str());
                // The <base> form maps codes one after another, so <0003> <0005> <0041> gives
                // 3→0x41, 4→0x42 and 5→0x43; the array form gives the listed targets in order from
                // first.
                if ((*it)[4].matched) {
                    const unsigned long base = Hex((*it)[4].str().substr(0, 4));
                    for (unsigned long c = first; c <= last; ++c) {
                        map[c] = base + (c - first);
                    }
                } else {
                    const std::string list = (*it)[5].str();
                    const std::regex item(R"(<([0-9A-Fa-f]+)>)");
                    unsigned long c = first;
                    for (auto j = std::sregex_iterator(list.begin(), list.end(), item); j != std::sregex_iterator();
                         ++j) {
                        map[c++] = Hex((*j)[1].str().substr(0, 4));
                    }
                }
            }
        }
        // Skips the "end" just found so that the next search finds the following section.
        at = end + 3;
    }
    return map;
}

} // namespace

std::string PdfText(const std::string& pdf) {
    const std::map<int, PdfObject> objects = Objects(pdf);
    // Font resource names to the ToUnicode maps of their fonts.
    std::map<std::string, std::map<unsigned long, unsigned long>> fonts;
    const std::regex resource(R"(/(\w+) (\d+) 0 R)");
    for (const auto& [number, object] : objects) {
        const std::size_t font = object.dictionary.find("/Font");
        // Only resource dictionaries are used: a font object itself also contains "/Font", but it
        // has "/Type /Font" and is skipped.
        if (font == std::string::npos || object.dictionary.find("/Type /Font") != std::string::npos) {
            continue;
        }
        const std::string rest = object.dictionary.substr(font);
        // Only the /Font sub-dictionary is searched, up to its first ">>", so other resources are
        // not taken as fonts.
        const std::string dict = rest.substr(0, rest.find(">>"));
        for (auto it = std::sregex_iterator(dict.begin(), dict.end(), resource); it != std::sregex_iterator(); ++it) {
            const auto target = objects.find(std::stoi((*it)[2].str()));
            if (target == objects.end()) {
                continue;
            }
            std::smatch toUnicode;
            if (std::regex_search(target->second.dictionary, toUnicode, std::regex(R"(/ToUnicode (\d+) 0 R)"))) {
                const auto map = objects.find(std::stoi(toUnicode[1].str()));
                if (map != objects.end()) {
                    fonts[(*it)[1].str()] = CMap(map->second.stream);
                }
            }
        }
    }
    // Qt places each glyph with its own "dx dy Td" and "<code> Tj": a move down, back, or wider
    // than a glyph starts a new word.
    std::string text;
    const std::regex token(
        R"(([-0-9.]+)\s+([-0-9.]+)\s+Td|/(\w+)\s+([-0-9.]+)\s+Tf|<([0-9A-Fa-f]*)>\s*Tj|\bBT\b)");
    for (const auto& [number, object] : objects) {
        const std::string& content = object.stream;
        // Only objects with a /Length and a BT in their stream count as content streams; font and
        // size start over for each one.
        if (content.find("BT") == std::string::npos || object.dictionary.find("/Length") == std::string::npos) {
            continue;
        }
        const std::map<unsigned long, unsigned long>* font = nullptr;
        double size = 1;
        for (auto it = std::sregex_iterator(content.begin(), content.end(), token); it != std::sregex_iterator();
             ++it) {
            const std::smatch& m = *it;
            if (m[1].matched) {
                const double dx = std::stod(m[1].str()), dy = std::stod(m[2].str());
                // With size 10, a step of dx 6 stays in the same word and a step of dx 9 adds a
                // space.
                if (dy != 0 || dx < 0 || dx > 0.8 * size) {
                    text += ' ';
                }
            } else if (m[3].matched) {
                const auto found = fonts.find(m[3].str());
                // A font with no ToUnicode map leaves font null, and its Tj strings then add
                // nothing.
                font = found == fonts.end() ? nullptr : &found->second;
                size = std::stod(m[4].str());
            } else if (m[5].matched) {
                const std::string hex = m[5].str();
                // Codes are read four hex digits at a time; a code with no mapping, or with a
                // character above 255, becomes '?'.
                for (std::size_t i = 0; font != nullptr && i + 4 <= hex.size(); i += 4) {
                    const auto found = font->find(Hex(hex.substr(i, 4)));
                    const unsigned long c = found == font->end() ? '?' : found->second;
                    // Characters below 256 are added as single Latin-1 bytes, not encoded as
                    // UTF-8.
                    text += c < 256 ? static_cast<char>(c) : '?';
                }
            } else {
                // Each BT begins a new text object, so it also adds a space.
                text += ' ';
            }
        }
    }
    return text;
}
