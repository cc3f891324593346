// Outcome of a file or parse operation: no exceptions cross into the windowed programs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvelt {

enum class StatusCode {
    Ok,
    NotFound,     // no file of that name, in any letter case
    CannotOpen,   // the file exists but cannot be opened
    ReadError,    // reading failed part way
    WriteError,   // creating, writing, flushing or renaming failed; the old file is untouched
    EndOfFile,    // the file ended before a value the format requires
    Malformed,    // a value is not what the format requires (e.g. not a number)
    LimitExceeded, // a count beyond a fixed limit of the format's reader
    ProgramEnded,  // a started program was ended by a signal (a crash, a limit the system sets)
    ProgramFailed  // a started program ended with a status other than 0 and left no reason of its own
};

struct Status {
    StatusCode code = StatusCode::Ok;
    std::string path;   // the file concerned, may be empty
    std::string detail; // what went wrong, e.g. "riga 12: \"abc\" non \xE8 un numero"
    // The parts of a reader's detail, so that a window can show it in the chosen language:
    // the line (from 1, 0 unknown), the item read there (untranslated) and the reason (Italian,
    // a key of the text table). Empty reason: the detail has no parts.
    std::size_t line = 0;
    std::string item;
    std::string reason;

    bool ok() const { return code == StatusCode::Ok; }
    explicit operator bool() const { return ok(); }

    static Status Success() { return {}; }
    static Status Error(StatusCode code, std::string path, std::string detail = {}) {
        Status s;
        s.code = code;
        s.path = std::move(path);
        s.detail = std::move(detail);
        return s;
    }

    // An error whose detail is built from its parts (ComposeDetail with the Italian "riga").
    static Status ReaderError(StatusCode code, std::string path, std::size_t line, std::string item,
                              std::string reason);

    // One-line description: StatusText(code), then ": " and the path, then " (detail)".
    // A window passes StatusText(code) through Translate and builds the same line.
    std::string Message() const;
};

// Italian reasons of failed file operations (keys of the text table).
inline constexpr const char* kIsAFolder = "\xE8 una cartella, non un file";
inline constexpr const char* kFolderHasTheName = "esiste gi\xE0 una cartella con questo nome";
inline constexpr const char* kNoFileName = "manca il nome del file";

// "<lineWord> <line>: " (when line > 0), then "\"<item>\" " (when item is not empty), then reason.
std::string ComposeDetail(std::string_view lineWord, std::size_t line, const std::string& item,
                          std::string_view reason);

// The Italian text of a status kind (a key of the text table), e.g. "File non trovato".
const char* StatusText(StatusCode code);

// What a system error (an errno value) means for a file, in Italian: a key of the text table.
const char* SystemErrorText(int errnum);

// An error whose reason is a system error: shown in the chosen language like a reader's reason.
Status SystemError(StatusCode code, std::string path, int errnum);

// What ended a program that a signal ended, in Italian (keys of the text table): a limit the
// system sets on a program's files or on its processor time, an error of the program itself (a
// crash), or another program or the system that stopped it (a kill, memory exhausted).
inline constexpr const char* kEndedByFileSizeLimit = "il file supera la dimensione massima ammessa";
inline constexpr const char* kEndedByTimeLimit = "il programma supera il tempo di calcolo massimo ammesso";
inline constexpr const char* kEndedByCrash = "errore interno del programma";
inline constexpr const char* kEndedFromOutside =
    "fermato da un altro programma o dal sistema, per esempio per memoria esaurita";
const char* SignalText(int signal);
// The signal's name ("SIGSEGV"), or its number for a signal without a common name.
std::string SignalName(int signal);
// A program that signal `signal` ended: the kind ProgramEnded, the program, the signal's name as
// the item and SignalText as the reason. Its detail reads "<name>: <reason>".
Status SignalEnd(std::string program, int signal);
// A program that ended with exit status `status` (not 0) and left no reason: the kind ProgramFailed,
// the program, and the status as the item.
Status ExitStatusEnd(std::string program, int status);

} // namespace orvelt
