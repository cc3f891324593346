// The hand-over files that orvelt32 writes in its current folder before it starts a step:
// the run request "temporan" and the engine file list "orvname".
#pragma once

#include "base/status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt {

inline constexpr const char* kRunRequestName = "temporan";
inline constexpr const char* kEngineFileListName = "orvname";

// `RunRequest`: four lines. Line 1 the data set's base path; line 2 the mode in print form
// (0 compute, 1 draw) or, for the pseudo-random maps command, the new data set's base path;
// line 3 " 1 "; line 4 " 0 ".
struct RunRequest {
    std::string dataSet;                   // line 1
    int mode = 0;                          // line 2 when it is a number (0 compute, 1 draw)
    std::optional<std::string> newDataSet; // line 2 when it is a path (pseudo-random maps)
};

// Whether a path comes back from a hand-over file as it was written: not empty, no control
// character (a line end would split it) and no blank at either end (the readers drop them).
bool CarriedExactly(std::string_view path);
// A path as a message shows it: each control character as "?".
std::string PathAsShown(std::string_view path);
// Italian reason (a key of the text table) of a path that a hand-over file cannot carry.
inline constexpr const char* kPathNotCarried =
    "il percorso inizia o finisce con uno spazio o contiene un carattere di controllo e non si pu\xF2 "
    "passare ai programmi: scegliere un altro nome per il set di dati o la cartella";

// The request of every command but the pseudo-random maps: B, mode, 1, 0.
RunRequest MakeRunRequest(std::string dataSet, int mode);
// The pseudo-random maps command's request: B, N, 1, 0.
RunRequest MakePseudoRandomRunRequest(std::string dataSet, std::string newDataSet);

// The file's bytes: the four lines, each ended by CR LF; numbers in print form.
std::string RunRequestText(const RunRequest& request);

// Writes folder/temporan (replaced whole). `folder` "" or "." is the current folder. A path that
// the file cannot carry exactly (CarriedExactly) is refused: WriteError with kPathNotCarried, and
// the file is left as it was.
Status WriteRunRequest(const RunRequest& request, const std::string& folder = ".");

// Reads folder/temporan (found without regard to letter case). Line 1, and line 2 when it is not
// a number, are taken whole with blanks at both ends removed, so a path may hold commas and
// double quotes. Line 2 as a number sets `mode`; otherwise `newDataSet` is set and `mode` is -1.
// Lines 3 and 4 must be present and are not used. Fails when the file is missing, has fewer than
// four lines, or line 1 is empty.
Status ReadRunRequest(RunRequest& request, const std::string& folder = ".");

// `EngineFileList`: one full path a line, nothing added before or after.
struct EngineFileList {
    std::vector<std::string> paths;
};

// tracemap's list for base path B: B.tri, B.tro, B.p, B.mr.
EngineFileList MakeTraceMapFileList(const std::string& base);
// regsplit's list for base path B: B.cvi, B.cvo, B.cvx, B.p, B.mr.
EngineFileList MakeRegionSplitFileList(const std::string& base);

// The file's bytes: each path followed by CR LF.
std::string EngineFileListText(const EngineFileList& list);

// Writes folder/orvname (replaced whole); a path it cannot carry exactly is refused as above.
Status WriteEngineFileList(const EngineFileList& list, const std::string& folder = ".");

// Reads the first `count` lines of folder/orvname, each whole whatever its length, trailing
// blanks removed. Lines after `count` are not read. Fails when the file is missing or has fewer
// than `count` lines.
Status ReadEngineFileList(EngineFileList& list, std::size_t count, const std::string& folder = ".");

} // namespace orvelt
