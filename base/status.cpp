/*
 * Turns status codes, errno values and signals into the Italian texts that serve as text-table
 * keys, and builds Status values from them. ReaderError and SystemError compose their detail
 * through ComposeDetail and keep the parts beside it, so a window can rebuild the detail in
 * another language. SignalEnd and ExitStatusEnd fill code, program and item and write their detail
 * directly. Message then joins the code's text, the path and the detail into one line.
 */
#include "base/status.h"

#include <cerrno>
#include <csignal>
#include <utility>

namespace orvelt {

const char* StatusText(StatusCode code) {
    switch (code) {
    case StatusCode::Ok:
        return "Operazione riuscita";
    case StatusCode::NotFound:
        return "File non trovato";
    case StatusCode::CannotOpen:
        return "Impossibile aprire il file";
    case StatusCode::ReadError:
        return "Errore di lettura del file";
    case StatusCode::WriteError:
        return "Errore di scrittura del file";
    case StatusCode::EndOfFile:
        return "Fine del file inattesa";
    case StatusCode::Malformed:
        return "Dato non valido nel file";
    case StatusCode::LimitExceeded:
        return "Superato il limite del file";
    case StatusCode::ProgramEnded:
        return "Il programma \xE8 stato interrotto";
    case StatusCode::ProgramFailed:
        return "Il programma \xE8 terminato con lo stato di uscita";
    }
    // Reached only for a value outside the listed enumerators, since every case above returns.
    return "Errore";
}

const char* SystemErrorText(int errnum) {
    // errno values with the same meaning for a file share one text. EFBIG reuses the reason
    // SignalText gives for SIGXFSZ, so both read the same in a window.
    switch (errnum) {
    case ENOENT:
        return "il file o la cartella non esiste";
    case EACCES:
    case EPERM:
        return "accesso negato";
    case ENOSPC:
    case EDQUOT:
        return "spazio su disco esaurito";
    case EROFS:
        return "il disco \xE8 di sola lettura";
    case EFBIG:
        return kEndedByFileSizeLimit; // the system's file-size limit, as when it ends a program
    case ENOTDIR:
        return "una parte del percorso non \xE8 una cartella";
    case EISDIR:
        return kIsAFolder;
    case ENAMETOOLONG:
        return "il nome del file \xE8 troppo lungo";
    case EMFILE:
    case ENFILE:
        return "troppi file aperti";
    case EBUSY:
    case ETXTBSY:
        return "il file \xE8 in uso";
    case EIO:
        return "errore del disco";
    default:
        return "errore del sistema operativo";
    }
}

Status SystemError(StatusCode code, std::string path, int errnum) {
    return Status::ReaderError(code, std::move(path), 0, {}, SystemErrorText(errnum));
}

const char* SignalText(int signal) {
    switch (signal) {
    case SIGXFSZ:
        return kEndedByFileSizeLimit;
    case SIGXCPU:
        return kEndedByTimeLimit;
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP:
        return kEndedByCrash;
    case SIGTERM:
    case SIGINT:
    case SIGHUP:
    case SIGQUIT:
        // Asked to end: by a person, a shutdown or another program, not for memory.
        return "fermato dall'esterno: una persona o un altro programma ne ha chiesto la fine";
    default:
        // SIGKILL, SIGPIPE and any other unlisted signal land here.
        return kEndedFromOutside;
    }
}

std::string SignalName(int signal) {
    // Linear search over a fixed table. A signal not listed falls back to its decimal number
    // through std::to_string.
    static constexpr std::pair<int, const char*> kNames[] = {
        {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
        {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
        {SIGKILL, "SIGKILL"}, {SIGUSR1, "SIGUSR1"}, {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"},
        {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"}, {SIGXCPU, "SIGXCPU"},
        {SIGXFSZ, "SIGXFSZ"}, {SIGSYS, "SIGSYS"},
    };
    for (const auto& [number, name] : kNames)
        if (number == signal)
            return name;
    return std::to_string(signal);
}

Status SignalEnd(std::string program, int signal) {
    Status s;
    s.code = StatusCode::ProgramEnded;
    s.path = std::move(program);
    s.item = SignalName(signal);
    s.reason = SignalText(signal);
    // For example "SIGSEGV: " followed by kEndedByCrash.
    s.detail = s.item + ": " + s.reason;
    return s;
}

Status ExitStatusEnd(std::string program, int status) {
    Status s;
    s.code = StatusCode::ProgramFailed;
    s.path = std::move(program);
    s.item = std::to_string(status);
    // The reason stays empty, so by the rule in Status the detail has no parts. The detail is just
    // the exit status number.
    s.detail = s.item;
    return s;
}

std::string ComposeDetail(std::string_view lineWord, std::size_t line, const std::string& item,
                          std::string_view reason) {
    std::string text;
    if (line > 0)
        text += std::string(lineWord) + " " + std::to_string(line) + ": ";
    if (!item.empty())
        text += "\"" + item + "\" ";
    text += reason;
    return text;
}

Status Status::ReaderError(StatusCode code, std::string path, std::size_t line, std::string item,
                           std::string reason) {
    // ComposeDetail reads item by reference before item is moved below. Moving it first would
    // leave the item out of the detail.
    Status s = Error(code, std::move(path), ComposeDetail("riga", line, item, reason));
    s.line = line;
    s.item = std::move(item);
    s.reason = std::move(reason);
    return s;
}

std::string Status::Message() const {
    // For example, NotFound with path "x" and no detail gives "File non trovato: x".
    std::string text = StatusText(code);
    if (!path.empty())
        text += ": " + path;
    if (!detail.empty())
        text += " (" + detail + ")";
    return text;
}

} // namespace orvelt
