/*
 * Writes and reads the small reason file that a program leaves for the program that started it, at
 * the path named by the environment variable. Three writers leave three shapes: a whole Status as
 * six CR LF lines, a "shown" or "shown answer" marker followed by the text shown, or the single
 * left marker. ParseFailureReason tells them apart by the first line, checking the markers before
 * the six-line form, and ReadFailureReason feeds it a file's bytes. Each writer does nothing when
 * the variable is unset or empty, and ignores a failed write.
 */
#include "base/failure_reason.h"

#include "base/numbers.h"
#include "base/textfile.h"

#include <cstdlib>

namespace orvelt {

namespace {

constexpr const char* kShownMarker = "shown";
constexpr const char* kAnswerMarker = "shown answer";

// Line ends become blanks so that no field can split into extra lines and shift the six positions
// that ParseFailureReason reads.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::string FailureReasonText(const Status& status) {
    // The field order here fixes the line positions the parser reads; the code is written as its
    // integer value.
    return JoinLinesCrLf({std::to_string(static_cast<int>(status.code)), OneLine(status.path),
                          std::to_string(status.line), OneLine(status.item), OneLine(status.reason),
                          OneLine(status.detail)});
}

std::optional<Status> ParseFailureReason(std::string_view text) {
    const std::vector<std::string> lines = SplitLines(text);
    if (!lines.empty() && (lines[0] == kShownMarker || lines[0] == kAnswerMarker)) {
        Status shown;
        if (lines[0] == kAnswerMarker) shown.reason = kShownAnswer;
        // The shown lines after the marker are joined with LF into the detail: a marker followed
        // by "a" and "b" gives "a\nb".
        for (std::size_t k = 1; k < lines.size(); ++k) shown.detail += (k > 1 ? "\n" : "") + lines[k];
        return shown;
    }
    if (!lines.empty() && lines[0] == kLeftByUser) {
        Status left;
        left.reason = kLeftByUser;
        return left;
    }
    // A short file that starts with no marker holds no reason; lines after the sixth are ignored.
    if (lines.size() < 6)
        return std::nullopt;
    const auto code = ParseInteger(TrimBlanks(lines[0]));
    const auto line = ParseInteger(TrimBlanks(lines[2]));
    // The code must lie above Ok and at most LimitExceeded, so a written Ok status, a zero and
    // out-of-range numbers are refused, as is a negative line.
    if (!code || *code <= static_cast<long long>(StatusCode::Ok) ||
        *code > static_cast<long long>(StatusCode::LimitExceeded) || !line || *line < 0)
        return std::nullopt;
    Status status;
    status.code = static_cast<StatusCode>(*code);
    status.path = lines[1];
    status.line = static_cast<std::size_t>(*line);
    status.item = lines[3];
    status.reason = lines[4];
    status.detail = lines[5];
    return status;
}

void LeaveFailureReason(const Status& status) {
    const char* path = std::getenv(kFailureReasonVariable);
    // An ok status leaves no file, so a success can never be read back as a failure.
    if (path == nullptr || *path == '\0' || status.ok())
        return;
    // Nothing more can be done when even this fails: the caller then names the step alone.
    (void)WriteFileAtomic(path, FailureReasonText(status));
}

void LeaveFailureShown(const std::string& shown, bool answer) {
    const char* path = std::getenv(kFailureReasonVariable);
    if (path == nullptr || *path == '\0')
        return;
    std::vector<std::string> lines = {answer ? kAnswerMarker : kShownMarker};
    if (!shown.empty())
        for (std::string& line : SplitLines(shown)) lines.push_back(std::move(line));
    (void)WriteFileAtomic(path, JoinLinesCrLf(lines));
}

void LeaveLeftByUser() {
    const char* path = std::getenv(kFailureReasonVariable);
    if (path == nullptr || *path == '\0')
        return;
    (void)WriteFileAtomic(path, std::string(kLeftByUser) + "\r\n");
}

void LeaveFailureReason(StatusCode code, const std::string& path, const std::string& item,
                        const std::string& reason) {
    LeaveFailureReason(Status::ReaderError(code, path, 0, item, reason));
}

std::optional<Status> ReadFailureReason(const std::string& path) {
    std::string bytes;
    // A missing or unreadable file gives nullopt, the same as a file that holds no reason.
    if (!FileExists(path) || !ReadFileBytes(path, bytes).ok())
        return std::nullopt;
    return ParseFailureReason(bytes);
}

} // namespace orvelt
