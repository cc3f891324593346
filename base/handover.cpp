#include "base/handover.h"

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"

#include <cmath>

namespace orvelt {

RunRequest MakeRunRequest(std::string dataSet, int mode) {
    RunRequest request;
    request.dataSet = std::move(dataSet);
    request.mode = mode;
    return request;
}

RunRequest MakePseudoRandomRunRequest(std::string dataSet, std::string newDataSet) {
    RunRequest request;
    request.dataSet = std::move(dataSet);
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
    return WriteFileAtomic(JoinPath(folder, kRunRequestName), RunRequestText(request));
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
    request = std::move(read);
    return Status::Success();
}

namespace {
EngineFileList WithExtensions(const std::string& base, std::initializer_list<const char*> extensions) {
    EngineFileList list;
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
    return WriteFileAtomic(JoinPath(folder, kEngineFileListName), EngineFileListText(list));
}

Status ReadEngineFileList(EngineFileList& list, std::size_t count, const std::string& folder) {
    const std::string path = JoinPath(folder, kEngineFileListName);
    std::vector<std::string> lines;
    Status status = ReadTextLines(path, lines);
    if (!status)
        return status;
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
