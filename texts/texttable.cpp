/*
 * Keeps the text tables in memory: LoadText appends records of six texts, and LoadFile reads a
 * file and passes its bytes on to it. A parallel vector holds the Windows-1252 upper-case form of
 * each Italian text as that record's key. SortTexts orders records and keys together by key, and
 * Find bisects those keys, so Find answers correctly only after SortTexts has run on the complete
 * table. Keys compare as unsigned bytes, so bytes above 0x7F sort after every ASCII letter. Clear
 * empties both vectors together.
 */
#include "texts/texttable.h"

#include "base/textfile.h"

#include <algorithm>
#include <utility>

namespace orvelt {

namespace {

// Upper-case partner of a Windows-1252 byte, or the byte itself.
unsigned char UpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned char>(c - 0x20);
    }
    // Lower-case accented letters 0xE0 to 0xFE sit 0x20 above their capitals. 0xF7 is excluded
    // from the shift, and 0xDF lies below the range, so both stay unchanged.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c;
    }
}

unsigned char LowerByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + 0x20);
    }
    // Mirror of UpperByte: 0xC0 to 0xDE move up by 0x20, skipping 0xD7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// Keys compare byte by byte as unsigned codes.
int CompareKeys(std::string_view a, std::string_view b) {
    // A shorter key that is a prefix of the longer one sorts first, so "A" comes before "APRI".
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

std::string UpperCp1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string LowerCp1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
    }
    return out;
}

void TextTable::Clear() {
    records_.clear();
    keys_.clear();
}

void TextTable::LoadFile(const std::string& file) {
    std::string bytes;
    const Status status = ReadFileBytes(file, bytes);
    if (!status.ok()) {
        // A missing file and an unreadable one throw different messages; in both cases nothing is
        // added to the table.
        if (status.code == StatusCode::NotFound) {
            throw TextTableError("Text table file not found: " + file);
        }
        throw TextTableError("Text table file cannot be read: " + file);
    }
    LoadText(bytes, file);
}

void TextTable::LoadText(std::string_view bytes, const std::string& name) {
    const std::vector<std::string> lines = SplitLines(bytes);
    std::size_t next = 0;
    while (next < lines.size()) {
        // The limit is checked before each new record against the records of all earlier loads, so
        // a table can hold exactly kMaxTextRecords.
        if (records_.size() >= static_cast<std::size_t>(kMaxTextRecords)) {
            throw TextTableError("More than 800 records in the text tables: " + name);
        }
        TextRecord record;
        for (int language = 0; language < kLanguageCount; ++language) {
            // Records completed before this throw stay in the table.
            if (next >= lines.size()) {
                throw TextTableError("Text table file ends inside record " +
                                     std::to_string(records_.size() + 1) + ": " + name);
            }
            record.columns[static_cast<std::size_t>(language)] = lines[next++];
            // The line after each text is skipped without checking that it is empty. At the end of
            // the input no such line is needed, which lets a last record lack its final separator.
            if (next < lines.size()) {
                ++next; // the separator line
            }
        }
        // keys_[i] always belongs to records_[i]; SortTexts swaps both vectors to keep this true.
        keys_.push_back(UpperCp1252(record.columns[0]));
        records_.push_back(std::move(record));
    }
}

void TextTable::SortTexts() {
    // Shell sort that remembers the last exchange of each pass; equal keys are never exchanged.
    const std::size_t n = records_.size();
    // Gaps halve from n/2 down to 1, and tables of 0 or 1 records skip the loop; for 7 records the
    // gaps are 3 and 1.
    std::size_t gap = n / 2;
    while (gap > 0) {
        std::size_t limit = n - gap;
        std::size_t last = 0;
        do {
            last = 0;
            for (std::size_t j = 1; j <= limit; ++j) {
                if (CompareKeys(keys_[j - 1], keys_[j - 1 + gap]) > 0) {
                    std::swap(records_[j - 1], records_[j - 1 + gap]);
                    std::swap(keys_[j - 1], keys_[j - 1 + gap]);
                    last = j;
                }
            }
            // Pairs beyond the last exchange are already in order for this gap, so the next pass
            // stops short of it, and a pass without exchanges ends this gap. Equal keys can still
            // change order through exchanges with other keys at larger gaps.
            limit = last > gap ? last - gap : 0;
        } while (last != 0);
        gap /= 2;
    }
}

std::optional<int> TextTable::Find(std::string_view trimmedText) const {
    if (trimmedText.empty()) {
        return 0;
    }
    const int count = RecordCount();
    if (count == 0) {
        return std::nullopt;
    }
    const std::string k = UpperCp1252(trimmedText);
    // Key(1) and Key(count) are tested first because the bisection only probes indices strictly
    // between lower and upper. For keys B,D,F,H,J,L,N, "H" is found at mid 4, while "A" narrows
    // upper to 4, then 2, and ends absent.
    if (Key(1) == k) {
        return 1;
    }
    int lower = 1;
    int upper = count;
    if (Key(upper) == k) {
        return upper;
    }
    while (upper - lower > 1) {
        const int mid = (lower + upper) / 2;
        const int order = CompareKeys(k, Key(mid));
        if (order == 0) {
            return mid;
        }
        if (order > 0) {
            lower = mid;
        } else {
            upper = mid;
        }
    }
    return std::nullopt;
}

} // namespace orvelt
