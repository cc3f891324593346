/*
 * Builds, writes and reads the two hand-over files: the four-line run request and the engine file
 * list. Each writer first checks every path with CarriedExactly and refuses the whole write when
 * any fails, so a file is replaced only when all its paths will read back unchanged; accepted text
 * goes through WriteFileAtomic. Each reader fills a local value and moves it into the caller's
 * object only on success, so a failed read leaves that object as it was.
 */
#include "base/handover.h"

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"

#include <cmath>

namespace orvelt {

bool CarriedExactly(std::string_view path) {
    // Blanks at either end are refused because the readers trim them; control characters, codes
    // below 32 and 127, because a line end would split the path over two lines.
    if (path.empty() || path.front() == ' ' || path.back() == ' ')
        return false;
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
    return true;
}

std::string PathAsShown(std::string_view path) {
    std::string shown(path);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return shown;
}

namespace {

// The refusal of a path that `file` cannot carry.
Status NotCarried(const std::string& file, std::string_view path) {
    return Status::ReaderError(StatusCode::WriteError, file, 0, PathAsShown(path), kPathNotCarried);
}

} // namespace

RunRequest MakeRunRequest(std::string dataSet, int mode) {
    RunRequest request;
    request.dataSet = std::move(dataSet);
    request.mode = mode;
    return request;
}

RunRequest MakePseudoRandomRunRequest(std::string dataSet, std::string newDataSet) {
    RunRequest request;
    request.dataSet = std::move(dataSet);
    // A mode of -1 marks this request; RunRequestText writes the new data set in place of the mode
    // whenever it is present.
    request.mode = -1;
    request.newDataSet = std::move(newDataSet);
    return request;
}

std::string RunRequestText(const RunRequest& request) {
    std::string out;
    AppendLine(out, request.dataSet);
    AppendLine(out, request.newDataSet ? *request.newDataSet : PrintFormInteger(request.mode));
    AppendLine(out, PrintFormInteger(1));
    AppendLine(out, PrintFormInteger(0));
    return out;
}

Status WriteRunRequest(const RunRequest& request, const std::string& folder) {
    const std::string path = JoinPath(folder, kRunRequestName);
    if (!CarriedExactly(request.dataSet))
        return NotCarried(path, request.dataSet);
    if (request.newDataSet && !CarriedExactly(*request.newDataSet))
        return NotCarried(path, *request.newDataSet);
    return WriteFileAtomic(path, RunRequestText(request));
}

Status ReadRunRequest(RunRequest& request, const std::string& folder) {
    const std::string path = JoinPath(folder, kRunRequestName);
    std::vector<std::string> lines;
    Status status = ReadTextLines(path, lines);
    if (!status)
        return status;
    if (lines.size() < 4)
        return Status::ReaderError(StatusCode::EndOfFile, path, 0, {},
                                   "il file ha meno righe di quelle attese");
    RunRequest read;
    read.dataSet = std::string(TrimBlanks(lines[0]));
    if (read.dataSet.empty())
        return Status::ReaderError(StatusCode::Malformed, path, 1, {}, "manca il nome del set di dati");
    const std::string second(TrimBlanks(lines[1]));
    auto mode = ParseNumber(second);
    if (mode && std::isfinite(*mode) && std::fabs(*mode) < 1e9) {
        read.mode = static_cast<int>(std::lround(*mode));
    } else {
        read.mode = -1;
        read.newDataSet = second;
    }
    // The caller's request changes only here, after every check has passed.
    request = std::move(read);
    return Status::Success();
}

namespace {
EngineFileList WithExtensions(const std::string& base, std::initializer_list<const char*> extensions) {
    EngineFileList list;
    // Paths keep the order of `extensions`, and the reader takes them back by position.
    for (const char* extension : extensions)
        list.paths.push_back(base + extension);
    return list;
}
} // namespace

EngineFileList MakeTraceMapFileList(const std::string& base) {
    return WithExtensions(base, {".tri", ".tro", ".p", ".mr"});
}

EngineFileList MakeRegionSplitFileList(const std::string& base) {
    return WithExtensions(base, {".cvi", ".cvo", ".cvx", ".p", ".mr"});
}

std::string EngineFileListText(const EngineFileList& list) {
    return JoinLinesCrLf(list.paths);
}

Status WriteEngineFileList(const EngineFileList& list, const std::string& folder) {
    const std::string path = JoinPath(folder, kEngineFileListName);
    // Every path is checked before anything is written, so one bad path leaves the old file in
    // place.
    for (const std::string& carried : list.paths)
        if (!CarriedExactly(carried))
            return NotCarried(path, carried);
    return WriteFileAtomic(path, EngineFileListText(list));
}

Status ReadEngineFileList(EngineFileList& list, std::size_t count, const std::string& folder) {
    const std::string path = JoinPath(folder, kEngineFileListName);
    std::vector<std::string> lines;
    Status status = ReadTextLines(path, lines);
    if (!status)
        return status;
    // Fewer lines than asked is an error; lines after the first `count` are ignored.
    if (lines.size() < count)
        return Status::ReaderError(StatusCode::EndOfFile, path, 0, {},
                                   "il file ha meno righe di quelle attese");
    EngineFileList read;
    for (std::size_t i = 0; i < count; ++i)
        read.paths.emplace_back(TrimRightBlanks(lines[i]));
    list = std::move(read);
    return Status::Success();
}

} // namespace orvelt
