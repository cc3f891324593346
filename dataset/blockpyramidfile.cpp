#include "dataset/blockpyramidfile.h"

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"

namespace orvelt::dataset {

std::string BlockPyramidFileText(const BlockPyramidFile& pyramid) {
    return JoinLinesCrLf({pyramid.code, PrintFormInteger(pyramid.slidingCode)});
}

Status WriteBlockPyramidFile(const std::string& path, const BlockPyramidFile& pyramid) {
    return WriteFileAtomic(path, BlockPyramidFileText(pyramid));
}

Status ReadBlockPyramidFile(const std::string& path, BlockPyramidFile& pyramid) {
    std::string bytes;
    Status status = ReadFileBytes(path, bytes);
    if (!status)
        return status;
    return ReadBlockPyramidText(bytes, path, pyramid);
}

Status ReadBlockPyramidText(std::string_view bytes, const std::string& path, BlockPyramidFile& pyramid) {
    const std::vector<std::string> lines = SplitLines(bytes);
    BlockPyramidFile read;
    // An empty file leaves code empty and falls through to the EndOfFile case.
    if (!lines.empty())
        read.code = std::string(TrimBlanks(lines[0]));
    if (lines.size() < 2) {
        pyramid = read;
        return Status::ReaderError(StatusCode::EndOfFile, path, 0, {}, "manca la riga dei codici di scivolamento");
    }
    read.slidingCodeText = std::string(TrimBlanks(lines[1]));
    auto sliding = ParseInteger(read.slidingCodeText);
    // A line that is no whole number, or lies outside -2147483647 to 2147483647, gives 0.
    // slidingCodeText still holds the line as written.
    read.slidingCode =
        sliding && *sliding >= -2147483647LL && *sliding <= 2147483647LL ? static_cast<int>(*sliding) : 0;
    pyramid = std::move(read);
    return Status::Success();
}

} // namespace orvelt::dataset
