// The main program's data-set rules without a window: help context table, captions, the names
// that the open, duplicate and pseudo-random commands derive from what the user typed, the last
// data folder, the hand-over invalidation and the prerequisites of the calculation commands.
#pragma once

#include "base/status.h"
#include "dataset/dataset_memory.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::shell {

// ---- help contexts --------------------------------------------------------------------------

inline constexpr int kMaxHelpPairs = 200;

// idmap.txt: pairs of a label line (dropped) and the next whole number of the file; pair n gives
// entry n. `ids` gets 201 entries (0 to 200), those not read stay 0. More than 200 pairs, a file
// that ends after a label line or a label followed by no number are errors.
Status ReadHelpIdMap(const std::string& path, std::vector<int>& ids);

// ---- names ----------------------------------------------------------------------------------

// The last path component (after the last "/") and the folder before it (without the "/").
std::string LastComponent(const std::string& path);
std::string FolderPart(const std::string& path);

// "ORVELT - " and the data set's file name (last component, cut before its first ".") in lower case.
std::string DataSetCaption(const std::string& dataSet);

// Open: the dialog's name with a "." among the last four characters of its last component cut
// before that component's last ".", then ".ril" appended. std::nullopt when nothing was chosen
// (an empty name gives ".ril"; a name "*" gives "*.ril").
std::optional<std::string> OpenedSurveyName(const std::string& dialogName);

// Duplicate: a last component without "." gets ".ril"; one ending in ".ril" names its data set
// ("copia.1.ril" is copia.1); otherwise it is cut just after its first "." and "ril" appended.
std::string DuplicateSurveyName(const std::string& dialogName);

// A name typed in the open or save dialog that, with ".ril" added, names an existing survey
// ("prova.1" beside prova.1.ril) stands for that data set: that survey's name. nullopt otherwise
// (then the name rules above apply). Names as the file system compares them.
std::optional<std::string> ExistingSurveyNamed(const std::string& dialogName);

// Whether a data set's base path can be opened: its name does not end in a blank and the path
// holds no control character (a line end in a folder's name too), so that the hand-over files
// carry it to the programs of the chain exactly (CarriedExactly).
bool UsableDataSetName(const std::string& base);
// The message of a base path that is not usable (Italian, a key of the text table).
inline constexpr const char* kUnusableDataSetName =
    "Il nome del set di dati finisce con uno spazio o il suo percorso contiene un carattere di controllo "
    "(per esempio una tabulazione nel nome o un ritorno a capo nel nome di una cartella): i programmi di "
    "calcolo non lo ritroverebbero. Scegliere un altro nome o un'altra cartella.";

// The base path of a survey-file name: a final ".ril" (any case) dropped.
std::string BasePathOf(const std::string& surveyName);

// The files of the data set `base`: its name followed by one extension ("prova.ril", "prova.FAM"),
// sorted. "prova.1.ril" belongs to the data set prova.1, not to prova.
std::vector<std::string> DataSetFiles(const std::string& base);

// The files of the data set `oldBase` (DataSetFiles) and the names they get under `newBase`: each
// keeps its extension.
struct CopyPair {
    std::string from;
    std::string to;
};
std::vector<CopyPair> DuplicateCopies(const std::string& oldBase, const std::string& newBase);

// What a copy of the data set `oldBase` onto `newBase` does to the files there: the copies (each
// file of the old data set to the new name), the files of the new name that they replace, and the
// new name's own data-set files (inputs and results of the programs, by their extension, any letter
// case) that have no counterpart and would pass for the copy's: those go. Other files of the new
// name (the user's exports, files of other programs) stay as they are, in `kept`.
struct DuplicatePlan {
    std::vector<CopyPair> copies;
    std::vector<std::string> replaced;
    std::vector<std::string> removed;
    std::vector<std::string> kept;
};
DuplicatePlan PlanDuplicate(const std::string& oldBase, const std::string& newBase);

// Whether `extension` (".FOS") names one of the files the programs of the suite read or write for
// a data set. Letter case is not significant.
bool IsDataSetExtension(std::string_view extension);

// The files of data set `base` that the programs read or write: DataSetFiles without the user's
// own exports and prints (B.pdf, B.DXF, B.txt, B.doc).
std::vector<std::string> DataSetOwnFiles(const std::string& base);

// Pseudo-random maps: the new data set N for the name typed in the input box, in the folder of
// `dataSet`. A "." among the last four characters cuts the text before its last "."; a text
// that is then empty or blank gives nullopt (no name); a first "." at position 10 or later cuts
// the text before it.
std::optional<std::string> PseudoRandomBase(const std::string& text, const std::string& dataSet);

// ---- last data folder -----------------------------------------------------------------------

// The file "path" in the program folder.
std::string LastFolderFilePath(const std::string& programFolder);
// Its first line, trimmed; nullopt when missing or empty.
std::optional<std::string> ReadLastFolder(const std::string& programFolder);
Status WriteLastFolder(const std::string& programFolder, const std::string& folder);

// ---- calculation commands -------------------------------------------------------------------

// Creates `path` with one line holding `marker` and deletes it: afterwards no file of that name
// (in any letter case) is left, whether one existed or not.
Status Invalidate(const std::string& path, const std::string& marker);

// The prerequisites of a command, in the fixed order name, families, face parameters,
// block pyramid, maximum regions.
// FaceRefused is no prerequisite of its own: the face parameters file is there, but the chain
// refuses the face it holds (opening the data set has told why).
enum class Prerequisite { Name, Families, FaceParameters, BlockPyramid, MaximumRegions, FaceRefused };

// Whether the block-pyramid file `path` holds a code the chain can run: its first line, blanks
// dropped, is a digit 0, 1 or 2 for each of the `familyCount` families followed by the face digit
// (for at least one family when the count is not known, 0). The file of an analysis that ended
// without a code (an empty first line) holds none.
bool HoldsBlockPyramidCode(const std::string& path, int familyCount);

// The family count M of a families file; 0 when the file cannot be read (its reader says why
// when the step reads it).
int FamilyCountOf(const std::string& familiesPath);

// The first prerequisite among `needed` that is missing for data set `dataSet`, if any. A
// block-pyramid file without a code for the data set's families counts as missing; a face
// parameters file whose face the chain refuses gives FaceRefused.
std::optional<Prerequisite> FirstMissing(const std::string& dataSet, const std::vector<Prerequisite>& needed);

// Why the trace-map chain would refuse data set `base`: its titles (when present), survey and
// families read and checked by the readers its steps use, in the order they read them. Nothing
// when every one is taken. The real-maps command asks before it removes the earlier maps.
std::optional<Status> RefusedMapInput(const std::string& base);

// The traces of the real maps of data set `base`, as feedlines makes them from the survey, the
// families and the face (the trace-map page's reading of the data set).
struct RealMapTraces {
    // A trace that ends beyond the coordinates the maps carry: the survey is refused, naming it.
    std::optional<Status> refused;
    std::size_t traces = 0;  // traces of the map
    std::size_t offFace = 0; // of which with no point on the face's rectangle
    // Those traces: the survey row (record, from 1) and the trace's start as the survey gives it.
    struct OffFace {
        int row = 0;
        double x = 0, y = 0;
    };
    std::vector<OffFace> offFaceRows;
    double faceWidth = 0, faceHeight = 0;
};
// Nothing (no trace, no refusal) when the page cannot read the data set: the chain tells why.
RealMapTraces CheckRealMapTraces(const std::string& base);

// Why the trace maps of data set `base` give no blocks, when they give none: the reason (an Italian
// key of the text table) and what the files say; or, with `noRegion`, that the maps ended well and
// found no region for the chosen pyramid, which is an answer and no failure.
struct MapsFailure {
    const char* reason = "";
    std::string file;   // the file that tells
    std::string record; // the listing's record of the stop, empty for B.mr
    bool noRegion = false;
};
inline constexpr const char* kMapsStopped = "il calcolo delle mappe si \xE8 fermato";
inline constexpr const char* kMapsNoRegion = "il file delle regioni massime \xE8 vuoto";

// B.mr's lines as tracemap writes them when the region phase of its (first) code found no region:
// one or more block headers (title, family count, code) and no region record before a block of
// another code. A file cut or damaged otherwise is not this: regsplit tells what it finds there.
bool HoldsNoRegion(const std::vector<std::string>& regionsLines);

// The listing B.tro ended with a stop (a record whose text ends in "STOP"): that record and the
// advice line after it; B.mr holds no line that is not blank: kMapsNoRegion; B.mr holds no region
// (HoldsNoRegion): noRegion when the listing closes the code's region phase with its "AREA MAX"
// record, else kMapsStopped (the phase was cut short). Nothing when the maps hold regions (or B.mr
// is missing, which the prerequisite check tells).
std::optional<MapsFailure> FailedMaps(const std::string& base);

// Why regsplit would refuse the trace maps of data set `base` (B.p and B.mr), read by its own
// reader, their side families checked against the families: the file, its line (0: the file as a
// whole) and the reader's record of the stop.
struct MapsRefusal {
    std::string file;
    std::size_t line = 0;
    std::string record;
};
// Nothing when the reader takes both files. The block command asks before it removes anything.
std::optional<MapsRefusal> RefusedMaps(const std::string& base);

// The files of `earlier` (DataSetFiles of a data set about to be replaced) that none of `made` (the
// replacing data set's files, by name) stands for: results of the replaced set's own runs, which
// would pass for the new set's. Names as the file system compares them.
std::vector<std::string> WithoutCounterpart(const std::vector<std::string>& earlier,
                                            const std::vector<std::string>& made);

// ---- the block calculation's record of how its last run ended ---------------------------------

// Written when the calculation starts (Running), replaced by how it stopped and the box that told it
// (Stopped), or by blkgeom's answer that no block forms (NoBlock); removed when the report is made.
// The view and report commands take from it why there is no block report. It rests on what the
// blocks rest on, and goes with them.
enum class BlockRunEnd { Running, Stopped, NoBlock };
struct BlockRunRecord {
    BlockRunEnd end = BlockRunEnd::Running;
    std::string told; // the box's text, in the language it was shown in
};
Status WriteBlockRunRecord(const std::string& base, const BlockRunRecord& record);
// nullopt when there is none. A record that cannot be read or is not one of these (damaged,
// emptied) is a run that did not finish, with nothing told.
std::optional<BlockRunRecord> ReadBlockRunRecord(const std::string& base);
// What the views say of a record: `noBlock` when no block formed (an answer), otherwise
// `notFinished`, then the box that told why when there was one.
std::string BlockRunReason(const BlockRunRecord& record, const std::string& noBlock, const std::string& notFinished);

// ---- in-memory data of the current data set ------------------------------------------------

using dataset::ClearDataSet;
using dataset::DataSetMemory;

} // namespace orvelt::shell
