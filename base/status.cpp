#include "base/status.h"

#include <cerrno>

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
    }
    return "Errore";
}

const char* SystemErrorText(int errnum) {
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
        return "il file supera la dimensione massima ammessa";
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
    Status s = Error(code, std::move(path), ComposeDetail("riga", line, item, reason));
    s.line = line;
    s.item = std::move(item);
    s.reason = std::move(reason);
    return s;
}

std::string Status::Message() const {
    std::string text = StatusText(code);
    if (!path.empty())
        text += ": " + path;
    if (!detail.empty())
        text += " (" + detail + ")";
    return text;
}

} // namespace orvelt
