// The suite's free-form reading of text files, in its two flavours:
//  - items (the main program's and the windowed programs' readers): blanks before an item are
//    skipped; a text item runs to the next comma or line end, or, when it starts with a double
//    quote, to the closing quote; a number item runs to the next comma, blank or line end; the
//    delimiter after an item is consumed (blanks then one comma), and an item that ends a line
//    leaves the next read at the start of the next line;
//  - records (the engines' list-directed reads): each read starts on a fresh line, takes as many
//    numbers as it needs, separated by blanks, commas or line ends, across lines if necessary,
//    and drops what is left of its last line.
// Blanks are spaces and tabs alike. Numbers are read as ParseNumber does (".5", "-.5", "1E3", "1D3"). Errors never throw: a read
// returns nullopt and status() tells why (end of file, or an item that is not a number).
#pragma once

#include "base/status.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt {

// 1-based number of the last of `lines` that holds anything but blanks; 0 when none does.
std::size_t LastFilledLine(const std::vector<std::string>& lines);

class ItemReader {
public:
    // Reads from lines already in memory; `path` only names the file in messages.
    explicit ItemReader(std::vector<std::string> lines, std::string path = {});

    // Reads the whole file (found by FindFile). On failure the reader is empty and status()
    // holds the error.
    static ItemReader FromFile(const std::string& path);

    // ---- whole lines ----
    // The rest of the current line, whole (blanks, commas and quotes included); the next read
    // starts on the next line. nullopt at the end of the file.
    std::optional<std::string> ReadLine();
    // Skips `count` lines as ReadLine does; false when the file ends first.
    bool SkipLines(std::size_t count);

    // ---- items ----
    // A text item: leading blanks skipped; "quoted" items are read to the closing quote (commas
    // and blanks inside kept, quotes removed; what follows up to the delimiter is dropped);
    // otherwise to the next comma or line end, trailing blanks removed. An item may be empty.
    // nullopt only at the end of the file.
    std::optional<std::string> ReadText();
    // A number item: blanks and empty lines before it skipped; the item runs to the next comma,
    // blank or line end. An empty item between two commas reads as 0. nullopt at the end of the
    // file or when the item is not a number (status() Malformed, the item consumed).
    std::optional<double> ReadNumber();
    // ReadNumber, and the value must be a whole number within int range.
    std::optional<int> ReadInteger();

    // A comma between two numbers without a point ("27,5") in a file whose values stand on
    // several lines is a decimal comma, not a delimiter: reading it as two values would shift
    // every later value. Scans the lines from the current one; on the first such comma status()
    // is Malformed, naming its line and the token, and the result is false. A file whose values
    // all stand on one line, separated by commas, and "0.5,0.5" are left alone.
    bool RefuseDecimalCommas();

    // ---- records ----
    // Starts on a fresh line (the rest of a partly read line is dropped first), reads `count`
    // numbers across lines as needed, then drops the rest of its last line. Empty lines are
    // skipped. nullopt at the end of the file or on an item that is not a number. A read of
    // no values passes over one line (the partly read one, or else the next).
    std::optional<std::vector<double>> ReadRecord(std::size_t count);
    // ReadRecord(1), as a whole number within int range.
    std::optional<int> ReadRecordInteger();

    // ---- state ----
    // True when no line is left (a partly read last line still counts as left).
    bool AtEnd() const;
    // 1-based number of the line the next read starts on (line count + 1 at the end).
    std::size_t LineNumber() const { return line_ + 1; }
    // 1-based number of the line of the last number item read (where it started).
    std::size_t LastItemLine() const { return itemLine_ + 1; }
    // The text of the last number item read, as the file holds it ("1e300", not "1e+300").
    const std::string& LastItemText() const { return itemText_; }
    // 1-based number of the last line that holds anything but blanks; 0 for a file without one.
    std::size_t LastFilledLine() const;
    // True when the next read starts at the start of a line.
    bool AtLineStart() const { return column_ == 0; }
    // Ok until a read fails; then the first failure, naming the line of the item that failed
    // (Status::line, item and an Italian reason for the text table).
    const Status& status() const { return status_; }

private:
    bool SkipToItem(bool acrossLines);
    void ConsumeDelimiter();
    std::optional<double> ParseItem(std::string_view item, std::size_t line);
    // The first failure: the line (0-based) it concerns, the item read there, the Italian reason.
    void Fail(StatusCode code, std::size_t line, std::string item, std::string reason);

    std::vector<std::string> lines_;
    std::string path_;
    std::size_t line_ = 0;
    std::size_t column_ = 0;
    std::size_t itemLine_ = 0; // 0-based line of the last number item read
    std::string itemText_;     // its text
    Status status_;
};

} // namespace orvelt
