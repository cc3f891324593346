// Language codes, suffixes, language.cfg, the pen-table and help fall-backs, the layout of the
// language form and the file steps of the pending update (std only).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelt {

// "ita", "deu", "fra", "esp", "eng", "por" for codes 1 to 6; empty for any other code.
std::string LanguageSuffixOf(int languageCode);

// Pen table name: "module" + NN + suffix + ".CFG" (suffix as given, e.g. module47eng.CFG).
std::string PenTableFileName(int moduleNumber, const std::string& suffix);
// Help page name: "module" + NN + suffix + ".html".
std::string HelpFileName(int moduleNumber, const std::string& suffix);

// The fall-back ladder: DEU->ENG, ENG->FRA, FRA->ESP, POR->ESP, ESP->ITA, each test on what the
// ones before left; a step fires when the upper-cased suffix is the first language and no file
// "module" + NN + suffix + extension exists in folder (any case). Returned values set by a step are
// upper case; ITA is never tested. extension is ".cfg" for pen tables, ".html" for help pages.
std::string FallbackSuffix(const std::string& folder, int moduleNumber, std::string suffix,
                           const std::string& extension);

// language.cfg: " <code> " CR LF. ReadLanguageFile reads one whole number (blanks skipped);
// std::nullopt when the file is missing or holds no number.
std::optional<int> ReadLanguageFile(const std::string& programFolder);
// Writes language.cfg (atomically); throws std::runtime_error when it cannot.
void WriteLanguageFile(const std::string& programFolder, int languageCode);

// The language form selezling, laid out in twips.
struct LanguagePicture {
    const char* name;     // "Picture1" ... "Picture6"
    const char* language; // English name, for the tooltip
    const char* suffix;   // "ENG", "FRA", "DEU", "ITA", "ESP", "POR"
    int code;             // code written to language.cfg
    bool visible = false;
    int left = 0; // twips
};
struct LanguageFormLayout {
    std::vector<LanguagePicture> pictures; // in the order Picture1 ... Picture6
    int width = 0;                         // form width in twips
    int height = 750;
    int visibleCount() const;
};
LanguageFormLayout LayoutLanguageForm(const std::string& programFolder, int moduleNumber);

// Pending update: after the update program has run, copies every regular file of updateFolder
// (links not followed, sub-folders and hidden files left) into programFolder replacing files of the
// same name, deleting each copied file; a missing update folder counts as empty. Then removes the
// folder when it is empty (a failure there is ignored). Throws std::runtime_error when a file cannot be
// copied or deleted.
void InstallUpdateFiles(const std::string& updateFolder, const std::string& programFolder);

// After an update: creates data, data/ita, data/fra, data/eng, data/esp (failures ignored) and moves
// esem* into data/ita, exam* into data/eng, exem* into data/fra, ejem* into data/esp (regular files).
// Throws std::runtime_error when a file cannot be moved.
void CreateDataFoldersAndMoveExamples(const std::string& programFolder);

// After an update: writes the file path with one line: programFolder + "/data/" + suffix lower-cased
// (the data folders are named in lower case, and names of folders are compared exactly).
void WriteLastFolderFile(const std::string& programFolder, const std::string& suffix);

} // namespace orvelt
