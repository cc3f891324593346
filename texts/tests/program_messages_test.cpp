// The messages about a program the suite starts: one that cannot be started, and one that a signal
// ended. Each names the program, says what happened and, on a line of its own, what to do.
#include "texts/startsteps.h"

#include "platform/charset.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace orvelt {
namespace {

TEST(ProgramMessagesTest, CannotStartNamesTheProgramAndWhatToDo) {
    EXPECT_EQ(CannotStartMessage("/opt/orvelt/utility47"),
              "Impossibile avviare il programma " + platform::FileNameText("/opt/orvelt/utility47") +
                  "\nControllare che il programma sia installato nella cartella dei programmi.");
}

TEST(ProgramMessagesTest, ProgramEndedBySignalNamesItTheCauseAndWhatToDo) {
    // The program by its file name, marked as a file name is in every message.
    const std::string stopped = "Il programma si \xE8 fermato prima della fine: " + platform::FileNameText("famgen") +
                                "\nIl programma \xE8 stato interrotto: ";
    const std::string crash = "Ripetere il comando; se il programma si interrompe di nuovo, conservare i file del "
                              "gruppo di dati e segnalare il problema.";
    const std::string limit = "Togliere il limite che il sistema pone ai programmi (dimensione dei file o tempo di "
                              "calcolo), o chiedere all'amministratore del sistema di alzarlo, poi ripetere il "
                              "comando.";
    const std::string memory = "Ripetere il comando; se il programma viene fermato di nuovo, chiudere altri programmi "
                               "per lasciare pi\xF9 memoria.";
    const std::string onRequest = "fermato dall'esterno: una persona o un altro programma ne ha chiesto la fine";
    const std::string notItsFault =
        "Il programma non si \xE8 fermato per un suo errore: ripetere il comando e lasciarlo arrivare alla fine.";
    const struct {
        int signal;
        std::string cause;
        std::string advice;
    } cases[] = {
        {SIGSEGV, "SIGSEGV (errore interno del programma)", crash},
        {SIGABRT, "SIGABRT (errore interno del programma)", crash},
        {SIGXFSZ, "SIGXFSZ (il file supera la dimensione massima ammessa)", limit},
        {SIGXCPU, "SIGXCPU (il programma supera il tempo di calcolo massimo ammesso)", limit},
        {SIGKILL, "SIGKILL (fermato da un altro programma o dal sistema, per esempio per memoria esaurita)", memory},
        // Asked to end (a kill, Ctrl+C, a closed session): no memory to free, no fault to report.
        {SIGTERM, "SIGTERM (" + onRequest + ")", notItsFault},
        {SIGINT, "SIGINT (" + onRequest + ")", notItsFault},
        {SIGHUP, "SIGHUP (" + onRequest + ")", notItsFault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        // The program as RunAndWait names it (a path) and as a chain names it (a bare name).
        for (const char* program : {"/opt/orvelt/famgen", "famgen"})
            EXPECT_EQ(ProgramEndedMessage(SignalEnd(program, c.signal)), stopped + c.cause + "\n" + c.advice);
    }
}

} // namespace
} // namespace orvelt
