// BlockPyramidFile (B.RJP): the chosen joint-pyramid code and its sliding code.
#pragma once

#include "base/status.h"

#include <string>
#include <string_view>

namespace orvelt::dataset {

struct BlockPyramidFile {
    // One digit per joint family in family order, then one for the face: "0" upper half-space,
    // "1" lower, "2" not taking part. Empty when no code was given.
    std::string code;
    // 0 free fall, i sliding on family i, 10 i + j on families i and j (i < j).
    int slidingCode = 0;
    // Line 2 as read, blanks removed (readers that take the digits as sliding families use it).
    std::string slidingCodeText;
};

// Line 1 the code as given, line 2 the sliding code in print form (" 2 "), CR LF.
std::string BlockPyramidFileText(const BlockPyramidFile& pyramid);
Status WriteBlockPyramidFile(const std::string& path, const BlockPyramidFile& pyramid);

// Line 1 whole with blanks removed at both ends (leading zeros are part of the code); line 2
// likewise into slidingCodeText and, when it is a whole number, into slidingCode (else 0).
// A file without a second line: EndOfFile, with `code` set.
Status ReadBlockPyramidFile(const std::string& path, BlockPyramidFile& pyramid);
// The same from the file's bytes; `path` only names the file in messages.
Status ReadBlockPyramidText(std::string_view bytes, const std::string& path, BlockPyramidFile& pyramid);

} // namespace orvelt::dataset
