// Windows-1252 text files (written with CR LF line ends, read with any), case-insensitive lookup and atomic writes.
// Text in memory is the file's own bytes; nothing is converted. Paths are file-system paths
// with "/" as separator.
#pragma once

#include "base/status.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt {

// ---- looking files up -----------------------------------------------------------------

// The existing file that `path` names: the exact name first, then a name in the same folder
// that differs from the last component only in the case of ASCII letters (the first such
// entry in name order). Folders above the last component must match exactly. nullopt when
// neither exists. Every existence test and every open-for-read goes through this.
std::optional<std::string> FindFile(const std::string& path);

// True when FindFile finds a regular file.
bool FileExists(const std::string& path);

// FindFile's result, or `path` itself when nothing is found.
std::string ResolvePath(const std::string& path);

// Removes the file that FindFile finds, if any. Returns false only when a file exists and
// could not be removed.
bool RemoveFileIfPresent(const std::string& path);

// The folder part of `path` (before the last "/"; "." when there is none) and the name part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// folder + "/" + name ("name" alone when folder is empty or ".").
std::string JoinPath(const std::string& folder, const std::string& name);

// ---- reading --------------------------------------------------------------------------

// The whole file (found by FindFile) as bytes.
Status ReadFileBytes(const std::string& path, std::string& bytes);

// Splits bytes into lines, the one rule of every text reader of the suite: a line ends at CR LF,
// at a lone LF or at a lone CR (files from other systems); a missing end after the last line is
// accepted; an empty text has no lines; "a\r\n" is one line, "a\r\n\r\n" and "a\r\r" two (the
// second empty).
std::vector<std::string> SplitLines(std::string_view bytes);

// ReadFileBytes + SplitLines.
Status ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// ---- writing --------------------------------------------------------------------------

// Every line followed by CR LF, byte for byte.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// Appends `line` and CR LF to `out` (for files built in memory and written whole).
void AppendLine(std::string& out, std::string_view line);

// Replaces the file at `path` whole: writes a temporary file in the same folder, flushes and
// checks it, then renames it over `path`. On any failure the old file is left as it was, the
// temporary file is removed and the status says what failed. The name is written exactly as
// given (writers use the spelling of the format). The new file is readable and writable by the
// user (and by group and others as the umask allows).
// After a save, the hidden temporary files of the same file that an earlier, interrupted save
// left in its folder are removed (those of a process that still runs, other than this one, stay).
Status WriteFileAtomic(const std::string& path, std::string_view bytes);
// The same with the file's bytes in parts, written one after the other.
Status WriteFileAtomic(const std::string& path, const std::vector<std::string_view>& parts);

// WriteFileAtomic's first step: the bytes written to a new temporary file beside `path` (a name
// TemporaryStem gives), flushed and checked for their size; `temp` receives its name. On failure
// no temporary file is left and the status names `path` and the system's reason.
Status WriteTemporaryFor(const std::string& path, const std::vector<std::string_view>& parts, std::string& temp);

// Several files replaced as one: each new file is written whole to a temporary file beside its
// target (Stage), and Commit then puts every one in place and removes the files named by Remove,
// or, when a step fails, leaves every target as it was. Files staged and not committed are removed
// when the object ends.
class FileSetReplacement {
public:
    FileSetReplacement() = default;
    FileSetReplacement(const FileSetReplacement&) = delete;
    FileSetReplacement& operator=(const FileSetReplacement&) = delete;
    ~FileSetReplacement();
    Status Stage(const std::string& path, std::string_view bytes);
    void Remove(const std::string& path);
    Status Commit();

private:
    struct Staged {
        std::string path, temp;
    };
    std::vector<Staged> staged_;
    std::vector<std::string> removed_;
};

// The start of WriteFileAtomic's temporary names for the file named `target` (a name without
// folder): "." target ".tmp", followed by the writer's process id and two counters. A name too
// long for the 255 bytes a name may hold is cut (never inside a UTF-8 character) and followed by
// "~" and a hash of the whole name, so that every legal name can be saved.
std::string TemporaryStem(const std::string& target);

// Removes the temporary files of `path` left by interrupted saves, as WriteFileAtomic does.
void RemoveStaleTemporaries(const std::string& path);

// The two ends of WriteFileAtomic, for a file that another writer fills (a printed PDF): creates
// an empty temporary file of `path` in its folder and opens it for writing (`file`, which the
// caller closes; its name in `temp`). The status names `path` and the system's reason.
Status OpenTemporaryFor(const std::string& path, std::string& temp, std::FILE*& file);
// Renames the checked temporary file `temp` over `path` (removing it when that fails) and removes
// what interrupted saves of `path` left.
Status ReplaceWithTemporary(const std::string& temp, const std::string& path);

// WriteFileAtomic(path, JoinLinesCrLf(lines)).
Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace orvelt
