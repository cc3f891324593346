#include "base/status.h"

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
