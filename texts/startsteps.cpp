/*
 * Holds the start-up steps that programs share: running a pending update, loading the language
 * texts, finishing an update, and composing the messages for programs that could not start or that
 * ended early. Each step returns an empty string on success or a message, leaving the caller to
 * show it and end. InitLanguage calls them in this order: RunPendingUpdate, then reading the
 * language code into the LanguageState from Language(), then LoadLanguageTexts with the `updated`
 * flag that RunPendingUpdate set, then FinishUpdate only when that flag is true.
 */
#include "texts/startsteps.h"

#include "base/textfile.h"
#include "platform/charset.h"
#include "texts/language.h"

#include <csignal>
#include <stdexcept>

namespace orvelt {

std::string RunPendingUpdate(const std::string& programFolder, const std::string& nn,
                             const std::function<void(const std::string&)>& runProgram, bool& updated) {
    // Cleared first, so every early return reports that no update took place.
    updated = false;
    const std::string updater = JoinPath(programFolder, "utility" + nn);
    // A module number of 1 or less, or no updater file, means there is no update; this is not a
    // failure, so an empty string is returned.
    if (Language().moduleNumber <= 1 || !FileExists(updater)) {
        return {};
    }
    updated = true;
    runProgram(ResolvePath(updater));
    std::string failure;
    // The install failure is caught so that the updater is still deleted below, and a broken
    // update is not retried at every start.
    try {
        InstallUpdateFiles(JoinPath(programFolder, "tempqn"), programFolder);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Runs whether or not the install succeeded.
    RemoveFileIfPresent(updater);
    // For example, an install error "x" comes back as "Update failed: x" after FileNameText.
    return failure.empty() ? std::string() : "Update failed: " + platform::FileNameText(failure);
}

std::string LanguageFileMessage(const std::string& programFolder) {
    // A language.cfg that exists but holds no usable code gets a different text than one that is
    // missing.
    return FileExists(JoinPath(programFolder, "language.cfg"))
               ? "language.cfg in " + platform::FileNameText(programFolder) +
                     " does not hold a language code 1 to 6 (start ORVELT 32 and choose the language)."
               : "language.cfg not found in " + platform::FileNameText(programFolder) +
                     ": no language has been chosen yet (start ORVELT 32 first).";
}

std::string LoadLanguageTexts(LanguageState& state, const std::string& programFolder, const std::string& nn,
                              bool updated) {
    // Data folders are made only after an update; a failed move returns before any texts are
    // loaded.
    if (updated) {
        try {
            CreateDataFoldersAndMoveExamples(programFolder);
        } catch (const std::exception& error) {
            return "Update failed: " + platform::FileNameText(error.what());
        }
    }

    const std::string suffix = LanguageSuffixOf(state.languageCode);
    // A code outside 1 to 6 gives an empty suffix, and then the suffix already in state is kept.
    if (!suffix.empty()) {
        state.languageSuffix = suffix;
    }

    // Cleared so that a repeated call does not merge old texts; the common texts01.txt loads
    // first, then the module's own table, e.g. nn "47" gives texts47.txt.
    state.textTable.Clear();
    try {
        state.textTable.LoadFile(JoinPath(programFolder, "texts01.txt"));
        state.textTable.LoadFile(JoinPath(programFolder, "texts" + nn + ".txt"));
    } catch (const TextTableError& error) {
        // Only TextTableError is turned into a message; other exceptions pass to the caller.
        return platform::FileNameText(error.what());
    }
    // Sorted once, after both files have been loaded.
    state.textTable.SortTexts();
    return {};
}

std::string FinishUpdate(const std::string& programFolder, const std::string& languageSuffix) {
    try {
        // Any exception from writing the last-folder file becomes the returned message.
        WriteLastFolderFile(programFolder, languageSuffix);
    } catch (const std::exception& error) {
        return platform::FileNameText(error.what());
    }
    return {};
}

std::string CannotStartMessage(const std::string& program) {
    return Translate("Impossibile avviare il programma") + " " + platform::FileNameText(program) + "\n" +
           Translate("Controllare che il programma sia installato nella cartella dei programmi.");
}

std::string ProgramEndedMessage(const Status& signal) {
    // Only the file name is shown: "/opt/q/calc" gives "calc", and a path with no slash is used
    // whole.
    const std::size_t slash = signal.path.rfind('/');
    const std::string name = slash == std::string::npos ? signal.path : signal.path.substr(slash + 1);
    // What ended it, in the user's words, and what to do about that.
    return Translate("Il programma si \xE8 fermato prima della fine:") + " " + platform::FileNameText(name) + "\n" +
           Translate(StatusText(signal.code)) + ": " + signal.item + " (" + Translate(signal.reason) + ")\n" +
           ProgramEndAdvice(signal, false);
}

// The cases are tested in order: a ProgramFailed code, then the file-size or time limit, a crash,
// and SIGTERM. Any other reason, such as another signal, gets the closing advice about memory.
std::string ProgramEndAdvice(const Status& reason, bool blocks) {
    // The texts are whole sentences, one for a command and one for the block calculation.
    if (reason.code == StatusCode::ProgramFailed)
        return blocks ? Translate("Il programma non ha detto perch\xE9 si \xE8 fermato: ripetere il calcolo dei "
                                  "blocchi; se termina di nuovo con questo stato, installare di nuovo i programmi, "
                                  "conservare i file del gruppo di dati e segnalare il problema.")
                      : Translate("Il programma non ha detto perch\xE9 si \xE8 fermato: ripetere il comando; se "
                                  "termina di nuovo con questo stato, installare di nuovo i programmi, conservare i "
                                  "file del gruppo di dati e segnalare il problema.");
    // Both limits share one advice, since the fix is the same for each.
    if (reason.reason == kEndedByFileSizeLimit || reason.reason == kEndedByTimeLimit)
        return blocks ? Translate("Togliere il limite che il sistema pone ai programmi (dimensione dei file o tempo "
                                  "di calcolo), o chiedere all'amministratore del sistema di alzarlo, poi ripetere "
                                  "il calcolo dei blocchi.")
                      : Translate("Togliere il limite che il sistema pone ai programmi (dimensione dei file o tempo "
                                  "di calcolo), o chiedere all'amministratore del sistema di alzarlo, poi ripetere "
                                  "il comando.");
    if (reason.reason == kEndedByCrash)
        return blocks ? Translate("Ripetere il calcolo dei blocchi; se il programma si interrompe di nuovo, "
                                  "conservare i file del gruppo di dati e segnalare il problema.")
                      : Translate("Ripetere il comando; se il programma si interrompe di nuovo, conservare i file "
                                  "del gruppo di dati e segnalare il problema.");
    // Stopped on request (a person, a shutdown, another program): no fault of the program or the data.
    if (reason.reason == SignalText(SIGTERM))
        return blocks ? Translate("Il programma non si \xE8 fermato per un suo errore: ripetere il calcolo dei "
                                  "blocchi e lasciarlo arrivare alla fine.")
                      : Translate("Il programma non si \xE8 fermato per un suo errore: ripetere il comando e "
                                  "lasciarlo arrivare alla fine.");
    // Reached for any reason not matched above.
    return blocks ? Translate("Ripetere il calcolo dei blocchi; se il programma viene fermato di nuovo, chiudere "
                              "altri programmi per lasciare pi\xF9 memoria.")
                  : Translate("Ripetere il comando; se il programma viene fermato di nuovo, chiudere altri "
                              "programmi per lasciare pi\xF9 memoria.");
}

} // namespace orvelt
