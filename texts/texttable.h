// The text table: records of six texts (Italian key, German, French, Spanish, English, Portuguese),
// loaded from texts01.txt and texts47.txt, sorted by the upper-cased Italian text and searched by
// bisection. Texts are Windows-1252 bytes.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt {

inline constexpr int kMaxTextRecords = 800;
inline constexpr int kLanguageCount = 6;

// A loader failure: missing file, a file that ends inside a record, more than 800 records.
class TextTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Upper-casing of Windows-1252 text (letters a-z and the accented letters), used alike by the sort
// and by the search.
std::string UpperCp1252(std::string_view text);
std::string LowerCp1252(std::string_view text);

struct TextRecord {
    // columns[0] Italian (the key), [1] German, [2] French, [3] Spanish, [4] English, [5] Portuguese.
    std::array<std::string, kLanguageCount> columns;
};

class TextTable {
public:
    // Appends the records of one text-table file (looked up without regard to case).
    // Throws TextTableError on a missing file, a record cut short or more than 800 records in all.
    void LoadFile(const std::string& file);

    // Appends the records held in the bytes of one file; name is used in error messages.
    void LoadText(std::string_view bytes, const std::string& name);

    // Sorts the records by key (Shell sort; equal keys keep no defined order).
    void SortTexts();

    // Number of records loaded (TextRecordCount).
    int RecordCount() const { return static_cast<int>(records_.size()); }

    // Record 1 to RecordCount().
    const TextRecord& Record(int number) const { return records_.at(static_cast<std::size_t>(number - 1)); }

    // Key of record 1 to RecordCount(): its Italian text upper-cased.
    const std::string& Key(int number) const { return keys_.at(static_cast<std::size_t>(number - 1)); }

    // Bisection search for a trimmed text: the record number, 0 for an empty text (record 0 is
    // never filled), std::nullopt when not found. Needs a sorted table.
    std::optional<int> Find(std::string_view trimmedText) const;

    void Clear();

private:
    std::vector<TextRecord> records_;
    std::vector<std::string> keys_;
};

} // namespace orvelt
