#include "base/items.h"

#include "base/numbers.h"
#include "base/textfile.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orvelt {

ItemReader::ItemReader(std::vector<std::string> lines, std::string path)
    : lines_(std::move(lines)), path_(std::move(path)) {}

ItemReader ItemReader::FromFile(const std::string& path) {
    std::vector<std::string> lines;
    Status status = ReadTextLines(path, lines);
    ItemReader reader(std::move(lines), path);
    if (!status)
        reader.status_ = status;
    return reader;
}

void ItemReader::Fail(StatusCode code, std::size_t line, std::string item, std::string reason) {
    if (status_.ok())
        status_ = Status::ReaderError(code, path_, line + 1, std::move(item), std::move(reason));
}

std::size_t LastFilledLine(const std::vector<std::string>& lines) {
    for (std::size_t at = lines.size(); at > 0; --at)
        if (lines[at - 1].find_first_not_of(" \t\r") != std::string::npos)
            return at;
    return 0;
}

std::size_t ItemReader::LastFilledLine() const { return orvelt::LastFilledLine(lines_); }

bool ItemReader::AtEnd() const {
    return line_ >= lines_.size();
}

std::optional<std::string> ItemReader::ReadLine() {
    if (AtEnd()) {
        Fail(StatusCode::EndOfFile, line_, {}, "il file finisce qui");
        return std::nullopt;
    }
    const std::string& line = lines_[line_];
    std::string rest = column_ < line.size() ? line.substr(column_) : std::string();
    ++line_;
    column_ = 0;
    return rest;
}

bool ItemReader::SkipLines(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!ReadLine())
            return false;
    return true;
}

namespace {
// Blanks between items: spaces and tabs (a spreadsheet saves its columns with tabs).
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr const char* kNumberEnds = " \t,";
} // namespace

// Moves to the first character that is not a blank. With acrossLines, empty (or all blank)
// remainders of lines are passed over; without it the position may stay at a line's end.
// False when the file ends first.
bool ItemReader::SkipToItem(bool acrossLines) {
    while (!AtEnd()) {
        const std::string& line = lines_[line_];
        while (column_ < line.size() && IsBlank(line[column_]))
            ++column_;
        if (column_ < line.size() || !acrossLines)
            return true;
        ++line_;
        column_ = 0;
    }
    return false;
}

// After an item: blanks, then one comma, are consumed; at a line end the next read starts on
// the next line.
void ItemReader::ConsumeDelimiter() {
    if (AtEnd())
        return;
    const std::string& line = lines_[line_];
    while (column_ < line.size() && IsBlank(line[column_]))
        ++column_;
    if (column_ < line.size() && line[column_] == ',')
        ++column_;
    if (column_ >= line.size()) {
        ++line_;
        column_ = 0;
    }
}

std::optional<std::string> ItemReader::ReadText() {
    if (!SkipToItem(false)) {
        Fail(StatusCode::EndOfFile, line_, {}, "il file finisce prima di un testo");
        return std::nullopt;
    }
    const std::string& line = lines_[line_];
    std::string item;
    if (column_ < line.size() && line[column_] == '"') {
        std::size_t close = line.find('"', column_ + 1);
        if (close == std::string::npos) {
            item = line.substr(column_ + 1);
            column_ = line.size();
        } else {
            item = line.substr(column_ + 1, close - column_ - 1);
            std::size_t comma = line.find(',', close + 1);
            column_ = comma == std::string::npos ? line.size() : comma;
        }
    } else {
        std::size_t comma = line.find(',', column_);
        std::size_t end = comma == std::string::npos ? line.size() : comma;
        item = std::string(TrimRightBlanks(std::string_view(line).substr(column_, end - column_)));
        column_ = end;
    }
    ConsumeDelimiter();
    return item;
}

std::optional<double> ItemReader::ParseItem(std::string_view item, std::size_t line) {
    auto value = ParseNumber(item);
    if (!value)
        Fail(StatusCode::Malformed, line, std::string(item), NumberRefusal(item));
    return value;
}

bool ItemReader::RefuseDecimalCommas() {
    std::size_t linesWithValues = 0;
    for (std::size_t at = line_; at < lines_.size() && linesWithValues < 2; ++at)
        if (lines_[at].find_first_not_of(" \t") != std::string::npos)
            ++linesWithValues;
    if (linesWithValues < 2)
        return true;
    for (std::size_t at = line_; at < lines_.size(); ++at) {
        const std::string& line = lines_[at];
        for (std::size_t comma = line.find(','); comma != std::string::npos; comma = line.find(',', comma + 1)) {
            // The texts on either side up to the next delimiter: "27" and "5" of "27,5", but
            // "0.5" and "0.5" of "0.5,0.5", two numbers that a comma separates.
            const std::size_t before = comma == 0 ? std::string::npos : line.find_last_of(kNumberEnds, comma - 1);
            const std::size_t begin = before == std::string::npos ? 0 : before + 1;
            const std::size_t end = std::min(line.find_first_of(kNumberEnds, comma + 1), line.size());
            const std::string left = line.substr(begin, comma - begin);
            const std::string right = line.substr(comma + 1, end - comma - 1);
            if (left.empty() || right.empty() || left.find('.') != std::string::npos ||
                right.find('.') != std::string::npos || !ParseNumber(left + "." + right))
                continue;
            Fail(StatusCode::Malformed, at, left + "," + right, kDecimalCommaNumber);
            return false;
        }
    }
    return true;
}

std::optional<double> ItemReader::ReadNumber() {
    if (!SkipToItem(true)) {
        // The file ends after its last line that holds anything: that line is named, not one
        // beyond the file.
        if (status_.ok())
            status_ = Status::ReaderError(StatusCode::EndOfFile, path_, LastFilledLine(), {},
                                          "il file finisce prima di un numero");
        return std::nullopt;
    }
    const std::string& line = lines_[line_];
    if (line[column_] == ',') {
        // An empty item between two delimiters.
        itemLine_ = line_;
        itemText_.clear();
        ++column_;
        if (column_ >= line.size()) {
            ++line_;
            column_ = 0;
        }
        return 0.0;
    }
    std::size_t end = line.find_first_of(kNumberEnds, column_);
    if (end == std::string::npos)
        end = line.size();
    std::string item = line.substr(column_, end - column_);
    // The item's own line: consuming its delimiter may move to the next line.
    itemLine_ = line_;
    itemText_ = item;
    column_ = end;
    ConsumeDelimiter();
    return ParseItem(item, itemLine_);
}

namespace {
std::optional<int> WholeInt(double value) {
    if (!std::isfinite(value) || value != std::floor(value) || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}
} // namespace

std::optional<int> ItemReader::ReadInteger() {
    auto value = ReadNumber();
    if (!value)
        return std::nullopt;
    auto whole = WholeInt(*value);
    if (!whole)
        Fail(StatusCode::Malformed, itemLine_, itemText_, "non \xE8 un numero intero");
    return whole;
}

std::optional<std::vector<double>> ItemReader::ReadRecord(std::size_t count) {
    const bool partlyRead = column_ != 0;
    if (partlyRead) {
        ++line_;
        column_ = 0;
    }
    if (count == 0) {
        // A read of no values passes over one line: the partly read one, or the next.
        if (!partlyRead && !AtEnd())
            ++line_;
        return std::vector<double>{};
    }
    std::vector<double> values;
    values.reserve(count);
    while (values.size() < count) {
        // Blanks, commas and line ends all separate numbers here.
        while (!AtEnd()) {
            const std::string& line = lines_[line_];
            while (column_ < line.size() && (IsBlank(line[column_]) || line[column_] == ','))
                ++column_;
            if (column_ < line.size())
                break;
            ++line_;
            column_ = 0;
        }
        if (AtEnd()) {
            Fail(StatusCode::EndOfFile, line_, {}, "il file finisce prima dei numeri attesi");
            return std::nullopt;
        }
        const std::string& line = lines_[line_];
        std::size_t end = line.find_first_of(kNumberEnds, column_);
        if (end == std::string::npos)
            end = line.size();
        std::string item = line.substr(column_, end - column_);
        column_ = end;
        itemLine_ = line_;
        itemText_ = item;
        auto value = ParseItem(item, itemLine_);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    // The rest of the last line is dropped.
    ++line_;
    column_ = 0;
    return values;
}

std::optional<int> ItemReader::ReadRecordInteger() {
    auto values = ReadRecord(1);
    if (!values)
        return std::nullopt;
    auto whole = WholeInt((*values)[0]);
    if (!whole)
        Fail(StatusCode::Malformed, itemLine_, itemText_, "non \xE8 un numero intero");
    return whole;
}

} // namespace orvelt
