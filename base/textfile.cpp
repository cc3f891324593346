/*
 * Path helpers, case-insensitive file lookup, whole-file reading with line splitting, and
 * all-or-nothing writes. Existence tests, reads and removals go through FindFile, which tries the
 * exact name and then a case variant in the same folder. Each write makes a temporary beside its
 * target, named from TemporaryStem plus process id, clock stamp and counter, and opened
 * exclusively. The bytes are written, flushed and size-checked, then renamed over the target;
 * RemoveStaleTemporaries then deletes leftovers whose process no longer runs. FileSetReplacement
 * stages several such temporaries, and Commit sets the old files aside, renames the new ones in
 * and undoes everything in reverse if any step fails.
 */
#include "base/textfile.h"

#include "base/numbers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orvelt {

// Examples: "a/b" gives "a", "/x" gives "/", "x" gives "." and "a/" gives "a".
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A trailing "/" gives an empty name, which callers treat as no file name.
std::string NameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Dropping "." lets JoinPath(FolderOf("x"), n) yield "n" rather than "./n".
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == ".")
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::optional<std::string> FindFile(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    std::error_code ec;
    // The error_code forms never throw, so an unreadable path counts as absent.
    if (fs::exists(fs::path(path), ec))
        return path;
    const std::string name = NameOf(path);
    if (name.empty())
        return std::nullopt;
    // A bare name is looked for in the current folder.
    const std::string folder = path.find('/') == std::string::npos ? std::string(".") : FolderOf(path);
    std::vector<std::string> matches;
    fs::directory_iterator it(fs::path(folder), ec), end;
    // An error opening or reading the folder ends the scan with the matches found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsIgnoreCase(entry, name))
            matches.push_back(entry);
    }
    if (matches.empty())
        return std::nullopt;
    // Byte order decides between several case variants: "A.txt" comes before "a.txt".
    std::sort(matches.begin(), matches.end());
    // A bare name stays bare, so the result has the caller's form.
    if (path.find('/') == std::string::npos)
        return matches.front();
    return JoinPath(FolderOf(path), matches.front());
}

bool FileExists(const std::string& path) {
    auto found = FindFile(path);
    if (!found)
        return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(*found), ec);
}

std::string ResolvePath(const std::string& path) {
    return FindFile(path).value_or(path);
}

bool RemoveFileIfPresent(const std::string& path) {
    auto found = FindFile(path);
    // Nothing to remove counts as success.
    if (!found)
        return true;
    std::error_code ec;
    fs::remove(fs::path(*found), ec);
    return !ec;
}

Status ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    auto found = FindFile(path);
    if (!found)
        return Status::Error(StatusCode::NotFound, path);
    std::error_code ec;
    // A folder under the name is reported as kIsAFolder rather than read.
    if (fs::is_directory(fs::path(*found), ec))
        return Status::ReaderError(StatusCode::CannotOpen, path, 0, {}, kIsAFolder);
    std::ifstream in(*found, std::ios::binary);
    if (!in)
        return SystemError(StatusCode::CannotOpen, path, errno);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() is tested, because the iterators reaching end of file is not an error.
    if (in.bad())
        return Status::Error(StatusCode::ReadError, path);
    // Bytes are set only on success; on failure they stay cleared.
    bytes = std::move(data);
    return Status::Success();
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Example: "a\r\nb\rc" ends "a" at the CR, skips the LF after it, ends "b" at the lone CR
        // and leaves "c", giving three lines. "a\n\r" gives "a" and "", because LF then CR is two
        // ends.
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

Status ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    Status status = ReadFileBytes(path, bytes);
    // A failed read yields no lines, and the failure is still returned.
    lines = status ? SplitLines(bytes) : std::vector<std::string>{};
    return status;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        AppendLine(out, line);
    return out;
}

void AppendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append("\r\n");
}

namespace {

// The longest file name the file systems take, in bytes, and the longest tail a temporary name
// adds to its stem: pid (10 digits), "-", stamp (10), "-", counter (20).
constexpr std::size_t kNameMax = 255;
// 42 bytes in all.
constexpr std::size_t kTemporaryTail = 10 + 1 + 10 + 1 + 20;

} // namespace

std::string TemporaryStem(const std::string& target) {
    // Example: "data.txt" gives ".data.txt.tmp", and 13 + 42 is at most 255, so it is returned as
    // is.
    std::string stem = "." + target + ".tmp";
    if (stem.size() + kTemporaryTail <= kNameMax)
        return stem;
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (unsigned char c : target)
        hash = (hash ^ c) * 1099511628211ULL;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<std::size_t>(i)] = kHex[hash & 15];
    // 255 − 42 − 1 ("." ) − 1 ("~") − 16 (hash) − 4 (".tmp") = 191, so a cut stem plus the longest
    // tail is exactly 255. This branch runs only for targets of at least 209 bytes, so
    // target[keep] exists.
    std::size_t keep = kNameMax - kTemporaryTail - 1 - 1 - hex.size() - 4;
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so the cut falls before a lead byte.
    while (keep > 0 && (static_cast<unsigned char>(target[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + target.substr(0, keep) + "~" + hex + ".tmp";
}

namespace {

// True when `name` is a temporary file of WriteFileAtomic for the file `target`:
// TemporaryStem(target) pid "-" digits "-" digits; `pid` receives the writer's process id.
bool IsTemporaryOf(const std::string& name, const std::string& target, long long& pid) {
    const std::string prefix = TemporaryStem(target);
    // The name must be strictly longer than the prefix.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    int parts = 0;
    std::size_t digits = 0;
    long long first = 0;
    // The loop runs one past the end so that the last digit group is closed. Example: stem +
    // "123-45-6" gives three groups and pid 123; an empty group such as "--" is rejected.
    for (std::size_t i = prefix.size(); i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '-') {
            if (digits == 0)
                return false;
            ++parts;
            digits = 0;
            continue;
        }
        // The 18-digit limit keeps the pid sum within long long.
        if (name[i] < '0' || name[i] > '9' || ++digits > 18)
            return false;
        if (parts == 0)
            first = first * 10 + (name[i] - '0');
    }
    pid = first;
    // The name matches only with exactly three groups.
    return parts == 3;
}

// A process with this id runs (a save of it may still be under way).
bool ProcessRuns(long long pid) {
    // Zero, negative and over-large ids count as not running, which also keeps kill from
    // addressing process groups.
    if (pid <= 0 || pid > 0x7fffffffLL)
        return false;
    // Signal 0 only tests that the process exists; EPERM means it exists but belongs to another
    // user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

void RemoveStaleTemporaries(const std::string& path) {
    const std::string target = NameOf(path);
    std::error_code ec;
    std::vector<fs::path> stale;
    // Matches are collected first and removed afterwards, so the directory is not changed while it
    // is being iterated.
    for (fs::directory_iterator it(fs::path(FolderOf(path)), ec), end; !ec && it != end; it.increment(ec)) {
        long long pid = 0;
        const std::string name = it->path().filename().string();
        if (IsTemporaryOf(name, target, pid) && (pid == ::getpid() || !ProcessRuns(pid)))
            stale.push_back(it->path());
    }
    for (const fs::path& file : stale) {
        std::error_code ignored;
        // Only regular files are removed; a folder with a matching name stays.
        if (fs::is_regular_file(file, ignored))
            fs::remove(file, ignored);
    }
}

Status WriteFileAtomic(const std::string& path, std::string_view bytes) {
    return WriteFileAtomic(path, std::vector<std::string_view>{bytes});
}

namespace {

// A fresh temporary name beside `path`: TemporaryStem, this process's id and two counters.
std::string TemporaryNameFor(const std::string& path) {
    // The atomic counter keeps names made by threads of one process distinct.
    static std::atomic<unsigned long> counter{0};
    // The modulo keeps the stamp within the 10 digits reserved in kTemporaryTail.
    const long long stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return JoinPath(FolderOf(path), TemporaryStem(NameOf(path)) + FormatInteger(static_cast<long long>(::getpid())) +
                                        "-" + FormatInteger(stamp % 1000000007LL) + "-" +
                                        FormatInteger(static_cast<long long>(counter++)));
}

} // namespace

Status OpenTemporaryFor(const std::string& path, std::string& temp, std::FILE*& file) {
    file = nullptr;
    // A path ending in "/" has no file name.
    if (path.empty() || NameOf(path).empty())
        return Status::ReaderError(StatusCode::WriteError, path, 0, {}, kNoFileName);
    std::error_code ec;
    if (fs::is_directory(fs::path(path), ec))
        return Status::ReaderError(StatusCode::WriteError, path, 0, {}, kFolderHasTheName);

    // A private name in the same folder, so that the rename stays on one file system; "x"
    // creates it only when no such file exists yet.
    for (int attempt = 0; attempt < 20 && file == nullptr; ++attempt) {
        // "x" makes fopen fail with EEXIST on a name clash, so up to 20 fresh names are tried. Any
        // other error ends the loop at once.
        temp = TemporaryNameFor(path);
        file = std::fopen(temp.c_str(), "wbx");
        if (file == nullptr && errno != EEXIST)
            break;
    }
    if (file == nullptr) {
        // errno is saved before temp.clear() can change it.
        const int error = errno;
        temp.clear();
        return SystemError(StatusCode::WriteError, path, error);
    }
    return Status::Success();
}

Status ReplaceWithTemporary(const std::string& temp, const std::string& path) {
    std::error_code ec;
    // The rename replaces the target in one step. On failure the temporary is removed and the old
    // file is left untouched.
    fs::rename(fs::path(temp), fs::path(path), ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(fs::path(temp), ignored);
        return SystemError(StatusCode::WriteError, path, ec.value());
    }
    // Temporary files of this file that an interrupted save left behind go now.
    RemoveStaleTemporaries(path);
    return Status::Success();
}

Status WriteTemporaryFor(const std::string& path, const std::vector<std::string_view>& parts, std::string& temp) {
    std::FILE* file = nullptr;
    if (Status opened = OpenTemporaryFor(path, temp, file); !opened.ok())
        return opened;

    std::uintmax_t total = 0;
    bool good = true;
    int error = 0;
    // After the first failure writing stops, but total still sums every part. error keeps the
    // first failure's errno.
    for (std::string_view bytes : parts) {
        if (good && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            good = false;
            error = errno;
        }
        total += bytes.size();
    }
    // "&& good" keeps an earlier error from being overwritten.
    if (std::fflush(file) != 0 && good) {
        good = false;
        error = errno;
    }
    good = std::ferror(file) == 0 && good;
    // fclose is called even after a failure, so the handle is always released.
    if (std::fclose(file) != 0 && good) {
        good = false;
        error = errno;
    }
    std::error_code ec;
    if (good) {
        // The written size must be the size asked for (a full disk can cut a file short).
        auto size = fs::file_size(fs::path(temp), ec);
        good = !ec && size == total;
        if (!good)
            error = ec ? ec.value() : ENOSPC;
    }
    if (!good) {
        fs::remove(fs::path(temp), ec);
        temp.clear();
        // EIO stands in when no errno was recorded.
        return SystemError(StatusCode::WriteError, path, error != 0 ? error : EIO);
    }
    return Status::Success();
}

Status WriteFileAtomic(const std::string& path, const std::vector<std::string_view>& parts) {
    std::string temp;
    if (Status s = WriteTemporaryFor(path, parts, temp); !s.ok())
        return s;
    return ReplaceWithTemporary(temp, path);
}

FileSetReplacement::~FileSetReplacement() {
    // Commit clears temp for each placed file, so only temporaries that were never placed are
    // deleted here.
    for (const Staged& staged : staged_) {
        std::error_code ignored;
        if (!staged.temp.empty())
            fs::remove(fs::path(staged.temp), ignored);
    }
}

Status FileSetReplacement::Stage(const std::string& path, std::string_view bytes) {
    std::string temp;
    // On failure nothing is staged.
    if (Status s = WriteTemporaryFor(path, {bytes}, temp); !s.ok())
        return s;
    staged_.push_back({path, temp});
    return Status::Success();
}

// Removal is only recorded here; Commit sets the file aside and deletes it.
void FileSetReplacement::Remove(const std::string& path) { removed_.push_back(path); }

Status FileSetReplacement::Commit() {
    // Every file that is there now is first set aside under a temporary name (a rename in its own
    // folder, which needs no room on the disk), then the new files take their names. A step that
    // fails undoes the steps before it, in reverse.
    struct Aside {
        std::string path, backup;
    };
    std::vector<Aside> aside;
    std::vector<std::string> placed;
    // undo first deletes the placed files and then restores the backups, newest first, so each
    // target returns to its old state.
    const auto undo = [&] {
        std::error_code ignored;
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            fs::remove(fs::path(*it), ignored);
        for (auto it = aside.rbegin(); it != aside.rend(); ++it)
            fs::rename(fs::path(it->backup), fs::path(it->path), ignored);
    };
    std::vector<std::string> targets;
    for (const Staged& staged : staged_)
        targets.push_back(staged.path);
    // Targets to remove are set aside like replaced ones; they simply get no new file.
    targets.insert(targets.end(), removed_.begin(), removed_.end());
    for (const std::string& path : targets) {
        std::error_code ec;
        // symlink_status makes a dangling link count as present and moves the link itself rather
        // than its target.
        if (!fs::exists(fs::symlink_status(fs::path(path), ec)))
            continue;
        std::string backup = TemporaryNameFor(path);
        // Up to 20 fresh names are tried while the backup name already exists.
        for (int attempt = 0; attempt < 20 && fs::exists(fs::symlink_status(fs::path(backup), ec)); ++attempt)
            backup = TemporaryNameFor(path);
        fs::rename(fs::path(path), fs::path(backup), ec);
        if (ec) {
            undo();
            return SystemError(StatusCode::WriteError, path, ec.value());
        }
        aside.push_back({path, backup});
    }
    for (Staged& staged : staged_) {
        std::error_code ec;
        fs::rename(fs::path(staged.temp), fs::path(staged.path), ec);
        if (ec) {
            undo();
            return SystemError(StatusCode::WriteError, staged.path, ec.value());
        }
        // The temporary name is gone after the rename; clearing it keeps the destructor away from
        // it.
        staged.temp.clear();
        placed.push_back(staged.path);
    }
    // Backups are deleted only after every new file is in place; failures here are ignored.
    for (const Aside& file : aside) {
        std::error_code ignored;
        fs::remove(fs::path(file.backup), ignored);
    }
    for (const std::string& path : targets)
        RemoveStaleTemporaries(path);
    // Clearing both lists makes a second Commit do nothing.
    staged_.clear();
    removed_.clear();
    return Status::Success();
}

Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    // Example: {"a", ""} is written as "a\r\n\r\n".
    return WriteFileAtomic(path, JoinLinesCrLf(lines));
}

} // namespace orvelt
