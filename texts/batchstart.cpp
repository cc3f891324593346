#include "texts/batchstart.h"

#include "base/textfile.h"
#include "platform/charset.h"
#include "platform/folders.h"
#include "platform/script.h"
#include "texts/language.h"
#include "texts/msgbox_module.h"
#include "texts/translate.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace orvelt {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;

// The names of the buttons of a box, as platform::MessageBox gives them.
std::vector<std::string> ButtonNames(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK:
        return {"OK"};
    case MsgButtons::OKCancel:
        return {"OK", "Cancel"};
    case MsgButtons::AbortRetryIgnore:
        return {"Abort", "Retry", "Ignore"};
    case MsgButtons::YesNoCancel:
        return {"Yes", "No", "Cancel"};
    case MsgButtons::YesNo:
        return {"Yes", "No"};
    case MsgButtons::RetryCancel:
        return {"Retry", "Cancel"};
    }
    return {"OK"};
}

// The answer of a box closed without a choice: Cancel when it has one, otherwise its last button.
std::string EscapeAnswer(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name == "Cancel") {
            return name;
        }
    }
    return names.back();
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The module's entry, or nullptr when it cannot be loaded. Loaded once and kept.
MessageBoxEntry LoadModule() {
    static MessageBoxEntry entry = [] () -> MessageBoxEntry {
        const std::string path = JoinPath(platform::ProgramFolder(), kMessageBoxModule);
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            std::fprintf(stderr, "%s\n", ::dlerror());
            return nullptr;
        }
        return reinterpret_cast<MessageBoxEntry>(::dlsym(module, kMessageBoxEntryName));
    }();
    return entry;
}

std::string ProgramFileTitle() {
    std::error_code error;
    const std::string name = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    return error || name.empty() ? std::string("ORVELT") : platform::Utf8ToCp1252(name);
}

[[noreturn]] void EndWithError(const std::string& text) {
    BatchMessageBox(text, ProgramFileTitle(), MsgIcon::Critical, MsgButtons::OK);
    std::fflush(nullptr);
    std::quick_exit(1);
}

// Starts program (a path) without a shell and waits until it ends. A program that cannot be
// started is reported in a message box naming it; returns false then.
bool RunProgramAndWait(const std::string& program) {
    std::string argument0 = program;
    std::array<char*, 2> argv{argument0.data(), nullptr};
    pid_t child = 0;
    // The C library reports a program that cannot be run (missing, not executable) here.
    const bool started = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    if (started) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!started) {
        BatchMessageBox(Translate("Impossibile avviare il programma") + " " + platform::FileNameText(program),
                        Translate("ATTENZIONE") + "!", MsgIcon::Critical, MsgButtons::OK);
    }
    return started;
}

} // namespace

std::string BatchMessageBox(const std::string& text, const std::string& title, MsgIcon icon,
                            MsgButtons buttons) {
    if (const MessageBoxEntry entry = LoadModule()) {
        std::array<char, 16> answer{};
        entry(text.c_str(), title.c_str(), static_cast<int>(icon), static_cast<int>(buttons),
              Language().languageCode, answer.data(), answer.size());
        return answer.data();
    }
    const std::vector<std::string> names = ButtonNames(buttons);
    std::fprintf(stderr, "%s: %s\n", platform::Cp1252ToUtf8(title).c_str(), platform::Cp1252ToUtf8(text).c_str());
    if (auto scripted = platform::ScriptedAnswer("msgbox", title, text)) {
        for (const std::string& name : names) {
            if (SameIgnoringCase(TrimmedBlanks(*scripted), name)) {
                return name;
            }
        }
    }
    return EscapeAnswer(names);
}

void InitLanguageBatch() {
    InitLanguageBatch(platform::ProgramFolder());
}

void InitLanguageBatch(const std::string& programFolder) {
    platform::AnchorScriptPaths();
    LanguageState& state = Language();
    state.programFolder = programFolder;
    SetTestModeReport([](const std::string& text, const std::string& title) {
        BatchMessageBox(text, title, MsgIcon::Information, MsgButtons::OK);
    });

    state.translationTestMode = FileExists(JoinPath(programFolder, "testmode.tra"));
    const std::string nn = ModuleNumberTwoDigits(state.moduleNumber);

    // Pending update: the update program leaves its files in tempqn in the program folder.
    bool updated = false;
    const std::string updater = JoinPath(programFolder, "utility" + nn);
    if (state.moduleNumber > 1 && FileExists(updater)) {
        updated = true;
        RunProgramAndWait(ResolvePath(updater));
        std::string failure;
        try {
            InstallUpdateFiles(JoinPath(programFolder, "tempqn"), programFolder);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // Deleted whatever happened, so a failed update is not tried again at every start.
        RemoveFileIfPresent(updater);
        if (!failure.empty()) {
            EndWithError("Update failed: " + platform::FileNameText(failure));
        }
    }

    const auto code = ReadLanguageFile(programFolder);
    if (!code || LanguageSuffixOf(*code).empty()) {
        EndWithError(FileExists(JoinPath(programFolder, "language.cfg"))
                         ? "language.cfg in " + platform::FileNameText(programFolder) +
                               " does not hold a language code 1 to 6 (start ORVELT 32 and choose the language)."
                         : "language.cfg not found in " + platform::FileNameText(programFolder) +
                               ": no language has been chosen yet (start ORVELT 32 first).");
    }
    state.languageCode = *code;

    if (updated) {
        try {
            CreateDataFoldersAndMoveExamples(programFolder);
        } catch (const std::exception& error) {
            EndWithError("Update failed: " + platform::FileNameText(error.what()));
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
        EndWithError(platform::FileNameText(error.what()));
    }
    state.textTable.SortTexts();

    if (updated) {
        try {
            WriteLastFolderFile(programFolder, state.languageSuffix);
        } catch (const std::exception& error) {
            EndWithError(platform::FileNameText(error.what()));
        }
    }
}

} // namespace orvelt
