#include "dataset/familiesfile.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "plot/varsub.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace orvelt::dataset {

using plot::FormatNumberDot;

namespace {

// The values of the file, one a line, read in order; each failure names its line.
class ValueLines {
public:
    ValueLines(const std::vector<std::string>& lines, const std::string& path) : lines_(lines), path_(path) {}

    // Skips the nine header lines, keeping them.
    void Header(std::vector<std::string>& header) {
        for (std::size_t i = 0; i < kFamiliesHeaderLines && next_ < lines_.size(); ++i)
            header[i] = lines_[next_++];
    }

    // The number of the next line; nullopt (failure set) when the line is not one number.
    std::optional<double> Number() {
        if (next_ >= lines_.size()) {
            // The file ends after its last line that holds anything: that line is named, not one
            // beyond the file.
            failure = Status::ReaderError(StatusCode::EndOfFile, path_, LastFilledLine(), {},
                                          "il file finisce prima di un numero");
            return std::nullopt;
        }
        line_ = ++next_;
        text_ = Trimmed(lines_[line_ - 1]);
        const std::string& text = text_;
        if (text.empty())
            return Refuse({}, kFamiliesEmptyLine);
        const auto value = ParseNumber(text);
        if (!value) {
            const char* reason = NumberRefusal(text);
            // Compared as texts: a literal's address may differ from one unit to another.
            if (std::string_view(reason) != kDecimalCommaNumber && std::string_view(reason) != kNumberTooLarge &&
                text.find_first_of(" \t,") != std::string::npos)
                reason = kFamiliesSeveralValues;
            return Refuse(text, reason);
        }
        if (!(std::fabs(*value) <= kMaxDataValue))
            return Refuse(text, "valore fuori dei limiti ammessi");
        return value;
    }

    // Number(), which must be a whole number within int range.
    std::optional<int> Integer() {
        const auto value = Number();
        if (!value)
            return std::nullopt;
        if (*value != std::floor(*value) || !FitsInt(*value)) {
            Refuse(text_, "non \xE8 un numero intero");
            brokenLine = false;
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    // Success when every line after the last one read is empty.
    Status NothingAfter() const {
        for (std::size_t at = next_; at < lines_.size(); ++at)
            if (const std::string text = Trimmed(lines_[at]); !text.empty())
                return Status::ReaderError(StatusCode::Malformed, path_, at + 1, text, kFamiliesValueAfterEnd);
        return Status::Success();
    }

    // A failure at line `line` (from 1) for the value `item`.
    Status Error(StatusCode code, std::size_t line, std::string item, const char* reason) const {
        return Status::ReaderError(code, path_, line, std::move(item), reason);
    }
    // The last line that holds anything but blanks, from 1; 0 when none does.
    std::size_t LastFilledLine() const { return orvelt::LastFilledLine(lines_); }
    // The line of the last value read, from 1, and its text as the file holds it.
    std::size_t Line() const { return line_; }
    const std::string& Text() const { return text_; }

    Status failure;
    const char* failureReason = nullptr; // the reason of `failure`, a key of the text table
    bool brokenLine = false;             // `failure` is a line that holds no one number

private:
    static std::string Trimmed(std::string_view text) {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return {};
        return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
    }
    std::nullopt_t Refuse(std::string item, const char* reason) {
        failure = Status::ReaderError(StatusCode::Malformed, path_, line_, std::move(item), reason);
        failureReason = reason;
        brokenLine = true;
        return std::nullopt;
    }

    const std::vector<std::string>& lines_;
    const std::string& path_;
    std::size_t next_ = 0; // index of the next line to read
    std::size_t line_ = 0; // line of the last value, from 1
    std::string text_;     // the last value's line, trimmed
};

// The count or member number read last, which cannot stand, named by its line and quoted as the
// file holds it (reason: a key of the text table).
Status CountError(const ValueLines& reader, const char* reason) {
    return reader.Error(StatusCode::Malformed, reader.Line(), reader.Text(), reason);
}

Status LimitError(const ValueLines& reader) {
    static_assert(kMaxFamilyRows == 300, "the message names the limit");
    return reader.Error(StatusCode::LimitExceeded, reader.Line(), reader.Text(),
                        "supera il limite del file (al massimo 300 righe o famiglie)");
}

// Reads the file as its writers lay it out into `read`, as far as it goes. With `skipped`, a value
// of a row that cannot be read (a line that is no one number, an angle out of range) is listed
// there, read as 0, and the reading goes on: the line still holds that one value's place. A
// count or a member that cannot be read ends the reading all the same.
Status ReadValues(ValueLines& reader, FamiliesFile& read, FamiliesScope scope, std::vector<RefusedValue>* skipped,
                  bool& familyCountRead) {
    familyCountRead = false;
    reader.Header(read.header);
    auto rowCount = reader.Integer();
    if (!rowCount)
        return reader.failure;
    if (*rowCount < 0)
        return CountError(reader, "numero di righe non valido");
    if (*rowCount > kMaxFamilyRows)
        return LimitError(reader);
    read.rows.resize(static_cast<std::size_t>(*rowCount));
    for (auto& row : read.rows) {
        double* values[] = {&row.polePlunge,  &row.poleAngle, &row.familyPlunge,
                            &row.familyAngle, &row.friction,  &row.cohesion};
        for (std::size_t v = 0; v < std::size(values); ++v) {
            auto number = reader.Number();
            // Plunges and angles as their writers produce them; the block calculation refuses a
            // friction or cohesion itself, telling the family.
            const bool inRange = number && (v == 0 || v == 2   ? PlungeInRange(*number)
                                            : v == 1 || v == 3 ? PoleAngleInRange(*number)
                                                               : true);
            if (inRange) {
                *values[v] = *number;
                continue;
            }
            if (number) {
                reader.failure = reader.Error(StatusCode::Malformed, reader.Line(), reader.Text(),
                                              kFamiliesAngleOutOfRange);
                reader.failureReason = kFamiliesAngleOutOfRange;
                reader.brokenLine = false;
            }
            if (skipped == nullptr || reader.failure.code != StatusCode::Malformed)
                return reader.failure;
            const auto rowNumber = static_cast<std::size_t>(&row - read.rows.data()) + 1;
            skipped->push_back({reader.Line(), static_cast<int>(v) + 1, reader.Text(), reader.failureReason, rowNumber});
        }
    }
    auto familyCount = reader.Integer();
    if (!familyCount)
        return reader.failure;
    if (*familyCount < 0)
        return CountError(reader, "numero di famiglie non valido");
    if (*familyCount > kMaxFamilyRows)
        return LimitError(reader);
    read.familyCount = *familyCount;
    familyCountRead = true;
    if (scope == FamiliesScope::Whole) {
        if (*familyCount > *rowCount)
            return CountError(reader, "numero di famiglie maggiore del numero di righe");
        auto maxAngle = reader.Number();
        if (!maxAngle)
            return reader.failure;
        read.maxAngle = *maxAngle;
        read.members.resize(static_cast<std::size_t>(*familyCount));
        for (auto& list : read.members) {
            auto size = reader.Integer();
            if (!size)
                return reader.failure;
            if (*size < 0 || *size > *rowCount)
                return CountError(reader, "numero di membri non valido");
            list.reserve(static_cast<std::size_t>(*size));
            for (int k = 0; k < *size; ++k) {
                auto member = reader.Integer();
                if (!member)
                    return reader.failure;
                if (*member < 1 || *member > *rowCount)
                    return CountError(reader, "membro non valido");
                list.push_back(*member);
            }
        }
        if (Status after = reader.NothingAfter(); !after)
            return after;
    }
    return Status::Success(); // with `skipped`, but for the values listed there
}

// How far a reading got, and what ended it.
struct ReadProgress {
    bool familyCountRead = false; // the reading got past the family count
    bool brokenLine = false;      // it ended at a line that holds no one number
};

Status ReadFamiliesAsWritten(const std::vector<std::string>& lines, const std::string& path, FamiliesFile& read,
                             FamiliesScope scope, std::vector<RefusedValue>* skipped, ReadProgress& progress) {
    ValueLines reader(lines, path);
    const Status status = ReadValues(reader, read, scope, skipped, progress.familyCountRead);
    progress.brokenLine = !status.ok() && reader.brokenLine && status.line == reader.Line();
    return status;
}

// ---- a count that disagrees with the values after it ----------------------------------------

// The values after the header, when every line holds one number (empty lines after the last one
// allowed); nullopt otherwise, for then the file is refused at the line that breaks the layout.
std::optional<std::vector<double>> OneNumberALine(const std::vector<std::string>& lines) {
    std::size_t end = lines.size();
    while (end > kFamiliesHeaderLines && lines[end - 1].find_first_not_of(" \t") == std::string::npos)
        --end;
    std::vector<double> values;
    for (std::size_t i = kFamiliesHeaderLines; i < end; ++i) {
        const std::string_view line = lines[i];
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return std::nullopt;
        const auto value = ParseNumber(line.substr(first, line.find_last_not_of(" \t") - first + 1));
        if (!value || !(std::fabs(*value) <= kMaxDataValue))
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

bool IsCount(double value, double highest) {
    return value == std::floor(value) && value >= 0 && value <= highest;
}

// The layout of the values after the header with `rows` rows: where the family count stands,
// and whether every row holds plunges and angles as its writers write them.
struct RowsLayout {
    std::size_t familyCountAt = 0;
    bool fits = false;
};

RowsLayout Rows(const std::vector<double>& v, int rows) {
    RowsLayout layout;
    layout.familyCountAt = 1 + 6 * static_cast<std::size_t>(rows);
    // The family count and the maximum angle follow the rows.
    if (layout.familyCountAt + 2 > v.size())
        return layout;
    for (std::size_t at = 1; at < layout.familyCountAt; at += 6)
        if (!PlungeInRange(v[at]) || !PoleAngleInRange(v[at + 1]) || !PlungeInRange(v[at + 2]) ||
            !PoleAngleInRange(v[at + 3]))
            return layout;
    layout.fits = true;
    return layout;
}

// For each value from `from` on (and the end), how many member lists of a file of `rows` rows
// read from there exactly to the last value; -1 where none do.
std::vector<int> ListsToEnd(const std::vector<double>& v, std::size_t from, int rows) {
    const std::size_t n = v.size() - from;
    // noMember[i]: values among from .. from + i - 1 that are no member (a row number 1 to rows).
    std::vector<std::size_t> noMember(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        noMember[i + 1] = noMember[i] + (IsCount(v[from + i], rows) && v[from + i] >= 1 ? 0 : 1);
    std::vector<int> lists(n + 1, -1);
    lists[n] = 0;
    for (std::size_t i = n; i-- > 0;) {
        if (!IsCount(v[from + i], rows))
            continue;
        const std::size_t end = i + 1 + static_cast<std::size_t>(v[from + i]);
        if (end <= n && noMember[end] == noMember[i + 1] && lists[end] >= 0)
            lists[i] = lists[end] + 1;
    }
    return lists;
}

// A file that its layout refuses, whose values all read whole with one count (the rows, the
// families or one list's members) changed: the refusal names that count's line and says that it
// disagrees. The refusal further on (a plunge that is the family count, the end of the
// file) follows from it and says nothing of where the file went wrong.
std::optional<Status> CountThatDisagrees(const std::vector<std::string>& lines, const std::string& path) {
    // The most values a file of the layout holds: the row count, the rows, the family count, the
    // maximum angle and the member lists of every family, each of every row.
    constexpr std::size_t kMostValues = 1 + 6 * kMaxFamilyRows + 2 + kMaxFamilyRows * (1 + kMaxFamilyRows);
    const auto read = OneNumberALine(lines);
    if (!read || read->empty() || read->size() > kMostValues)
        return std::nullopt;
    const std::vector<double>& v = *read;
    // The count that the smallest change makes right (the first of equal ones): a slip of a value
    // or two, where another count would have to change by many to read the values otherwise.
    struct Fix {
        std::size_t at = 0;
        const char* reason = nullptr;
        double change = 0;
    };
    std::optional<Fix> best;
    const auto fix = [&best, &v](std::size_t at, const char* reason, double count) {
        const double change = std::fabs(count - v[at]);
        if (!best || change < best->change)
            best = Fix{at, reason, change};
    };
    // The row count: every other count of rows for which the whole file reads.
    for (int rows = 0; rows <= kMaxFamilyRows && 1 + 6 * static_cast<std::size_t>(rows) < v.size(); ++rows) {
        if (rows == v[0])
            continue;
        const RowsLayout layout = Rows(v, rows);
        if (!layout.fits || !IsCount(v[layout.familyCountAt], rows))
            continue;
        if (ListsToEnd(v, layout.familyCountAt + 2, rows)[0] == static_cast<int>(v[layout.familyCountAt]))
            fix(0, kFamiliesRowCountDisagrees, rows);
    }
    // With the rows as written: the family count, then each member count up to where the lists
    // stop reading as written.
    if (IsCount(v[0], kMaxFamilyRows)) {
        const int rows = static_cast<int>(v[0]);
        const RowsLayout layout = Rows(v, rows);
        if (layout.fits && IsCount(v[layout.familyCountAt], rows)) {
            const std::size_t first = layout.familyCountAt + 2;
            const std::vector<int> lists = ListsToEnd(v, first, rows);
            const int families = static_cast<int>(v[layout.familyCountAt]);
            if (lists[0] >= 0 && lists[0] <= rows && lists[0] != families)
                fix(layout.familyCountAt, kFamiliesFamilyCountDisagrees, lists[0]);
            std::size_t at = first;
            for (int list = 0; list < families && at < v.size(); ++list) {
                for (std::size_t members = 0;
                     members <= static_cast<std::size_t>(rows) && at + 1 + members <= v.size(); ++members) {
                    const std::size_t end = at + 1 + members;
                    if (members > 0 && !(IsCount(v[end - 1], rows) && v[end - 1] >= 1))
                        break; // no longer a member
                    if (static_cast<double>(members) != v[at] && lists[end - first] == families - list - 1)
                        fix(at, kFamiliesMemberCountDisagrees, static_cast<double>(members));
                }
                // The next list as the file has it, while this one reads as written.
                if (!IsCount(v[at], rows) || lists.size() <= at - first + 1 + static_cast<std::size_t>(v[at]))
                    break;
                const std::size_t next = at + 1 + static_cast<std::size_t>(v[at]);
                bool members = true;
                for (std::size_t k = at + 1; k < next && members; ++k)
                    members = IsCount(v[k], rows) && v[k] >= 1;
                if (!members)
                    break;
                at = next;
            }
        }
    }
    if (!best)
        return std::nullopt;
    const std::size_t line = kFamiliesHeaderLines + 1 + best->at;
    const std::string_view text = lines[line - 1];
    const std::size_t begin = text.find_first_not_of(" \t");
    return Status::ReaderError(StatusCode::Malformed, path, line,
                               std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1)),
                               best->reason);
}

// What a refused file still gives in its places (see FamiliesReadable): read on past the values of
// rows that cannot be read, when the rest of the file then reads exactly as laid out; otherwise the
// values before the refusal, when it is a broken line after the family count (a line that holds
// no one number breaks no place before it).
FamiliesReadable ReadableValues(const std::vector<std::string>& lines, const std::string& path,
                                bool countDisagrees) {
    FamiliesReadable readable;
    ReadProgress progress;
    if (!countDisagrees) {
        std::vector<RefusedValue> skipped;
        FamiliesFile read;
        // Read whole but for the values skipped: every other value stood in its place.
        if (ReadFamiliesAsWritten(lines, path, read, FamiliesScope::Whole, &skipped, progress).ok()) {
            readable.file = std::move(read);
            readable.refused = std::move(skipped);
            readable.familiesRead = readable.membersRead = true;
            return readable;
        }
    }
    FamiliesFile read;
    ReadFamiliesAsWritten(lines, path, read, FamiliesScope::Whole, nullptr, progress);
    if (!countDisagrees && progress.familyCountRead && progress.brokenLine &&
        read.familyCount <= static_cast<int>(read.rows.size())) {
        read.maxAngle = 0;
        read.members.clear();
        readable.file = std::move(read);
        readable.familiesRead = true;
    }
    return readable;
}

Status ReadFamilies(const std::vector<std::string>& lines, const std::string& path, FamiliesFile& families,
                    FamiliesScope scope, FamiliesReadable* readable) {
    FamiliesFile read;
    ReadProgress progress;
    Status status = ReadFamiliesAsWritten(lines, path, read, scope, nullptr, progress);
    if (status.ok()) {
        families = std::move(read);
        return status;
    }
    bool countDisagrees = false;
    if (status.code == StatusCode::Malformed || status.code == StatusCode::EndOfFile)
        if (auto disagrees = CountThatDisagrees(lines, path)) {
            status = *disagrees;
            countDisagrees = true;
        }
    if (readable != nullptr && (status.code == StatusCode::Malformed || status.code == StatusCode::EndOfFile))
        *readable = ReadableValues(lines, path, countDisagrees);
    return status;
}

} // namespace

Status ReadFamiliesFile(const std::string& path, FamiliesFile& families, FamiliesScope scope,
                        FamiliesReadable* readable) {
    std::vector<std::string> lines;
    if (Status status = ReadTextLines(path, lines); !status)
        return status;
    return ReadFamilies(lines, path, families, scope, readable);
}

Status ReadFamiliesText(std::string_view bytes, const std::string& path, FamiliesFile& families,
                        FamiliesScope scope, FamiliesReadable* readable) {
    return ReadFamilies(SplitLines(bytes), path, families, scope, readable);
}

std::string FamiliesFileText(const FamiliesFile& families) {
    std::string out;
    for (std::size_t i = 0; i < kFamiliesHeaderLines; ++i)
        AppendLine(out, i < families.header.size() ? families.header[i] : std::string());
    AppendLine(out, FormatNumberDot(static_cast<double>(families.rows.size())));
    for (const auto& row : families.rows) {
        for (double value :
             {row.polePlunge, row.poleAngle, row.familyPlunge, row.familyAngle, row.friction, row.cohesion})
            AppendLine(out, FormatNumberDot(value));
    }
    AppendLine(out, FormatNumberDot(families.familyCount));
    AppendLine(out, FormatNumberDot(families.maxAngle));
    for (int f = 0; f < families.familyCount; ++f) {
        const std::size_t index = static_cast<std::size_t>(f);
        const std::vector<int> none;
        const auto& list = index < families.members.size() ? families.members[index] : none;
        AppendLine(out, FormatNumberDot(static_cast<double>(list.size())));
        for (int member : list)
            AppendLine(out, FormatNumberDot(member));
    }
    return out;
}

Status WriteFamiliesFile(const std::string& path, const FamiliesFile& families) {
    return WriteFileAtomic(path, FamiliesFileText(families));
}

bool FrictionBelowRightAngle(double radians) {
    // Compared in units of the seventh decimal, as the file writes them.
    const double units = 1e7;
    return radians >= 0.0 && std::round(radians * units) < std::round(std::numbers::pi / 2 * units);
}

const char* FamilyMaterialRefusal(double friction, double cohesion) {
    if (!FrictionBelowRightAngle(friction))
        return kFamilyFrictionOutOfRange;
    if (!(cohesion >= 0.0))
        return kFamilyCohesionNegative;
    if (!(cohesion <= kFamilyCohesionHighest))
        return kFamilyCohesionTooLarge;
    return nullptr;
}

namespace {

// Whether `radians` lies from `lowest` to `highest` in units of the seventh decimal, as the file
// writes them: a limit written rounded is still taken.
bool WithinSeventhDecimal(double radians, double lowest, double highest) {
    const double units = 1e7;
    const double at = std::round(radians * units);
    return at >= std::round(lowest * units) && at <= std::round(highest * units);
}

} // namespace

bool PlungeInRange(double radians) {
    return WithinSeventhDecimal(radians, 0.0, std::numbers::pi / 2);
}

bool PoleAngleInRange(double radians) {
    return WithinSeventhDecimal(radians, -3 * std::numbers::pi / 2, 2 * std::numbers::pi);
}

double DipFromPlunge(double plunge) {
    return 90.0 - plunge * 180.0 / std::numbers::pi;
}

double DipDirectionFromAngle(double angle) {
    return 90.0 - angle * 180.0 / std::numbers::pi;
}

double PlungeFromDip(double dip) {
    return (90.0 - dip) * std::numbers::pi / 180.0;
}

double AngleFromDipDirection(double dipDirection) {
    double angle = std::fmod((90.0 - dipDirection) * std::numbers::pi / 180.0, 2 * std::numbers::pi);
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    if (angle >= 2 * std::numbers::pi)
        angle = 0;
    return angle;
}

} // namespace orvelt::dataset
