#include "texts/batchstart.h"

#include "base/failure_reason.h"
#include "base/textfile.h"
#include "platform/charset.h"
#include "platform/folders.h"
#include "platform/msgbox_answers.h"
#include "platform/script.h"
#include "texts/language.h"
#include "texts/msgbox_module.h"
#include "texts/punctuation.h"
#include "texts/startsteps.h"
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
    LeaveFailureShown(text);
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
        BatchMessageBox(CannotStartMessage(program), Translate("ATTENZIONE") + "!", MsgIcon::Critical,
                        MsgButtons::OK);
    }
    return started;
}

} // namespace

std::string BatchMessageBox(const std::string& givenText, const std::string& givenTitle, MsgIcon icon,
                            MsgButtons buttons) {
    // A message built from parts takes its language's punctuation as a whole, as in every box.
    const std::string text = LanguagePunctuation(givenText);
    const std::string title = LanguagePunctuation(givenTitle);
    if (const MessageBoxEntry entry = LoadModule()) {
        std::array<char, 16> answer{};
        entry(text.data(), text.size(), title.data(), title.size(), static_cast<int>(icon),
              static_cast<int>(buttons), Language().languageCode, answer.data(), answer.size());
        return answer.data();
    }
    std::fprintf(stderr, "%s: %s\n", platform::ShownTextToUtf8(title).c_str(),
                 platform::ShownTextToUtf8(text).c_str());
    if (auto scripted = platform::ScriptedButton(title, text, buttons)) {
        return *scripted;
    }
    return platform::EscapeAnswer(platform::ButtonNames(buttons));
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
    if (const std::string failure = RunPendingUpdate(
            programFolder, nn, [](const std::string& updater) { RunProgramAndWait(updater); }, updated);
        !failure.empty()) {
        EndWithError(failure);
    }

    const auto code = ReadLanguageFile(programFolder);
    if (!code || LanguageSuffixOf(*code).empty()) {
        EndWithError(LanguageFileMessage(programFolder));
    }
    state.languageCode = *code;

    if (const std::string failure = LoadLanguageTexts(state, programFolder, nn, updated); !failure.empty()) {
        EndWithError(failure);
    }
    if (updated) {
        if (const std::string failure = FinishUpdate(programFolder, state.languageSuffix); !failure.empty()) {
            EndWithError(failure);
        }
    }
}

} // namespace orvelt
