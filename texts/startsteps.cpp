#include "texts/startsteps.h"

#include "base/textfile.h"
#include "platform/charset.h"
#include "texts/language.h"

#include <stdexcept>

namespace orvelt {

std::string RunPendingUpdate(const std::string& programFolder, const std::string& nn,
                             const std::function<void(const std::string&)>& runProgram, bool& updated) {
    updated = false;
    const std::string updater = JoinPath(programFolder, "utility" + nn);
    if (Language().moduleNumber <= 1 || !FileExists(updater)) {
        return {};
    }
    updated = true;
    runProgram(ResolvePath(updater));
    std::string failure;
    try {
        InstallUpdateFiles(JoinPath(programFolder, "tempqn"), programFolder);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    RemoveFileIfPresent(updater);
    return failure.empty() ? std::string() : "Update failed: " + platform::FileNameText(failure);
}

std::string LanguageFileMessage(const std::string& programFolder) {
    return FileExists(JoinPath(programFolder, "language.cfg"))
               ? "language.cfg in " + platform::FileNameText(programFolder) +
                     " does not hold a language code 1 to 6 (start ORVELT 32 and choose the language)."
               : "language.cfg not found in " + platform::FileNameText(programFolder) +
                     ": no language has been chosen yet (start ORVELT 32 first).";
}

std::string LoadLanguageTexts(LanguageState& state, const std::string& programFolder, const std::string& nn,
                              bool updated) {
    if (updated) {
        try {
            CreateDataFoldersAndMoveExamples(programFolder);
        } catch (const std::exception& error) {
            return "Update failed: " + platform::FileNameText(error.what());
        }
    }

    const std::string suffix = LanguageSuffixOf(state.languageCode);
    if (!suffix.empty()) {
        state.languageSuffix = suffix;
    }

    state.textTable.Clear();
    try {
        state.textTable.LoadFile(JoinPath(programFolder, "texts01.txt"));
        state.textTable.LoadFile(JoinPath(programFolder, "texts" + nn + ".txt"));
    } catch (const TextTableError& error) {
        return platform::FileNameText(error.what());
    }
    state.textTable.SortTexts();
    return {};
}

std::string FinishUpdate(const std::string& programFolder, const std::string& languageSuffix) {
    try {
        WriteLastFolderFile(programFolder, languageSuffix);
    } catch (const std::exception& error) {
        return platform::FileNameText(error.what());
    }
    return {};
}

} // namespace orvelt
