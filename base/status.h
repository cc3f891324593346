// Outcome of a file or parse operation: no exceptions cross into the windowed programs.
#pragma once

#include <string>

namespace orvelt {

enum class StatusCode {
    Ok,
    NotFound,     // no file of that name, in any letter case
    CannotOpen,   // the file exists but cannot be opened
    ReadError,    // reading failed part way
    WriteError,   // creating, writing, flushing or renaming failed; the old file is untouched
    EndOfFile,    // the file ended before a value the format requires
    Malformed,    // a value is not what the format requires (e.g. not a number)
    LimitExceeded // a count beyond a fixed limit of the format's reader
};

struct Status {
    StatusCode code = StatusCode::Ok;
    std::string path;   // the file concerned, may be empty
    std::string detail; // what went wrong, e.g. "line 12: \"abc\" is not a number"

    bool ok() const { return code == StatusCode::Ok; }
    explicit operator bool() const { return ok(); }

    static Status Success() { return {}; }
    static Status Error(StatusCode code, std::string path, std::string detail = {}) {
        return Status{code, std::move(path), std::move(detail)};
    }

    // One-line description: StatusText(code), then ": " and the path, then " (detail)".
    // A window passes StatusText(code) through Translate and builds the same line.
    std::string Message() const;
};

// The Italian text of a status kind (a key of the text table), e.g. "File non trovato".
const char* StatusText(StatusCode code);

} // namespace orvelt
