/*
 * Maps language codes to file suffixes and file names, reads and writes language.cfg, lays out the
 * language-choice form by which pen tables exist, and moves files at start-up: update files into
 * the program folder and example files into data subfolders. Both moves list files with
 * PlainFiles, which gives the regular, non-hidden files in sorted order, and move each with
 * MoveFile. Failed writes or moves throw std::runtime_error.
 */
#include "texts/language.h"

#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "texts/texttable.h"
#include "texts/translate.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace orvelt {

namespace fs = std::filesystem;

// Codes 1 to 6 give lower-case suffixes; any other code gives an empty string, which callers test
// to reject an unknown code.
std::string LanguageSuffixOf(int languageCode) {
    switch (languageCode) {
    case 1:
        return "ita";
    case 2:
        return "deu";
    case 3:
        return "fra";
    case 4:
        return "esp";
    case 5:
        return "eng";
    case 6:
        return "por";
    default:
        return {};
    }
}

std::string PenTableFileName(int moduleNumber, const std::string& suffix) {
    return "module" + ModuleNumberTwoDigits(moduleNumber) + suffix + ".CFG";
}

std::string HelpFileName(int moduleNumber, const std::string& suffix) {
    return "module" + ModuleNumberTwoDigits(moduleNumber) + suffix + ".html";
}

// The ladder is walked once, in order, and each step rebuilds the file name from the current
// suffix, so steps chain: DEU can go on to ENG, FRA, ESP and ITA. For "deu" with only the FRA file
// present, step one gives ENG, step two finds no ENG file and gives FRA, and FRA is kept. A suffix
// that changes comes back in upper case. The walk ends at ITA even when that file is missing too.
std::string FallbackSuffix(const std::string& folder, int moduleNumber, std::string suffix,
                           const std::string& extension) {
    static constexpr std::pair<const char*, const char*> kLadder[] = {
        {"DEU", "ENG"}, {"ENG", "FRA"}, {"FRA", "ESP"}, {"POR", "ESP"}, {"ESP", "ITA"}};
    for (const auto& [from, to] : kLadder) {
        const std::string name = "module" + ModuleNumberTwoDigits(moduleNumber) + suffix + extension;
        if (UpperCp1252(suffix) == from && !FileExists(JoinPath(folder, name))) {
            suffix = to;
        }
    }
    return suffix;
}

// A missing file gives nullopt. Otherwise the first integer of the file is returned unchecked, and
// callers test it with LanguageSuffixOf.
std::optional<int> ReadLanguageFile(const std::string& programFolder) {
    const std::string path = JoinPath(programFolder, "language.cfg");
    if (!FileExists(path)) {
        return std::nullopt;
    }
    ItemReader reader = ItemReader::FromFile(path);
    return reader.ReadInteger();
}

// The code is written padded by one blank on each side, as a single line.
void WriteLanguageFile(const std::string& programFolder, int languageCode) {
    const Status status =
        WriteTextLines(JoinPath(programFolder, "language.cfg"), {" " + FormatInteger(languageCode) + " "});
    if (!status.ok()) {
        throw std::runtime_error("language.cfg cannot be written: " + status.Message());
    }
}

int LanguageFormLayout::visibleCount() const {
    int count = 0;
    for (const LanguagePicture& picture : pictures) {
        count += picture.visible ? 1 : 0;
    }
    return count;
}

// Visible pictures are packed from the left, 720 apart, and hidden ones keep their listed left.
// With all six visible, x goes 240, 960, … to 4560, so the width is 4630; with none it is 310.
// Visibility tests "module<nn><SUFFIX>.cfg" with the upper-case suffix.
LanguageFormLayout LayoutLanguageForm(const std::string& programFolder, int moduleNumber) {
    LanguageFormLayout layout;
    layout.pictures = {
        {"Picture1", "English", "ENG", 5, false, 240},  {"Picture2", "French", "FRA", 3, false, 960},
        {"Picture3", "German", "DEU", 2, false, 1680},  {"Picture4", "Italian", "ITA", 1, false, 2400},
        {"Picture5", "Spanish", "ESP", 4, false, 3120}, {"Picture6", "Portuguese", "POR", 6, false, 3840}};
    constexpr int kPictureWidth = 480;
    const int gap = layout.pictures[1].left - layout.pictures[0].left;
    int x = gap - kPictureWidth;
    for (LanguagePicture& picture : layout.pictures) {
        const std::string penTable = "module" + ModuleNumberTwoDigits(moduleNumber) + picture.suffix + ".cfg";
        picture.visible = FileExists(JoinPath(programFolder, penTable));
        if (picture.visible) {
            picture.left = x;
            x += gap;
        }
    }
    layout.width = x + 70;
    return layout;
}

namespace {

// Regular files of folder whose name starts with prefix (any case for the prefix, as the
// pattern listing did), links not followed, hidden files left.
std::vector<fs::path> PlainFiles(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> files;
    std::error_code error;
    // symlink_status keeps a link to a folder from being listed. A missing folder gives no files.
    if (!fs::is_directory(fs::symlink_status(folder, error))) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code statusError;
        if (!fs::is_regular_file(entry.symlink_status(statusError)) || name.empty() || name[0] == '.') {
            continue;
        }
        // An empty prefix matches every name. Sorting makes the order of moves fixed.
        if (name.size() >= prefix.size() && EqualsIgnoreCase(name.substr(0, prefix.size()), prefix)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Copies source over target, then deletes source. The copy (permissions included) is written
// beside the target and renamed over it, so a program that is running can be replaced too.
void MoveFile(const fs::path& source, const fs::path& target) {
    std::error_code error;
    const fs::path temporary = target.parent_path() / (target.filename().string() + ".orvelt-new");
    // overwrite_existing lets a temporary left behind by an earlier failed move be replaced. On
    // failure the temporary is removed and the target stays as it was.
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::rename(temporary, target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error("cannot copy " + source.string() + " to " + target.string() + ": " +
                                 error.message());
    }
    // A source that is already gone makes remove return false, and this throws too.
    if (!fs::remove(source, error) || error) {
        throw std::runtime_error("cannot delete " + source.string() + ": " + error.message());
    }
}

} // namespace

// A throw part-way leaves the files moved so far in the program folder. fs::remove deletes only an
// empty folder, so hidden files or links left inside keep it.
void InstallUpdateFiles(const std::string& updateFolder, const std::string& programFolder) {
    for (const fs::path& file : PlainFiles(updateFolder, "")) {
        MoveFile(file, fs::path(programFolder) / file.filename());
    }
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(updateFolder, error))) {
        fs::remove(updateFolder, error); // a folder that cannot be removed does not stop the start
    }
}

// Creation errors are ignored, so folders that already exist are fine. "data" comes first because
// create_directory makes no parents. Then each example file moves by its prefix, for instance
// "exam…" to data/eng.
void CreateDataFoldersAndMoveExamples(const std::string& programFolder) {
    const fs::path folder(programFolder);
    for (const char* sub : {"data", "data/ita", "data/fra", "data/eng", "data/esp"}) {
        std::error_code error;
        fs::create_directory(folder / sub, error);
    }
    static constexpr std::pair<const char*, const char*> kExamples[] = {
        {"esem", "data/ita"}, {"exam", "data/eng"}, {"exem", "data/fra"}, {"ejem", "data/esp"}};
    for (const auto& [prefix, target] : kExamples) {
        for (const fs::path& file : PlainFiles(folder, prefix)) {
            MoveFile(file, folder / target / file.filename());
        }
    }
}

// One line is written: the program folder, "/data/" and the suffix in lower case. For example
// "/opt/p" with "ENG" gives "/opt/p/data/eng".
void WriteLastFolderFile(const std::string& programFolder, const std::string& suffix) {
    const Status status =
        WriteTextLines(JoinPath(programFolder, "path"), {programFolder + "/data/" + LowerCp1252(suffix)});
    if (!status.ok()) {
        throw std::runtime_error("path cannot be written: " + status.Message());
    }
}

} // namespace orvelt
