#include "reports/report_exports.h"

#include "base/textfile.h"
#include "platform/charset.h"
#include "reports/markup_reader.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

namespace orvelt::reports {

namespace fs = std::filesystem;

namespace {

std::string Warning(const ExportServices& services) {
    return services.translate("ATTENZIONE") + "!";
}

// A failed read or write, in the user's language: what failed, the file the user knows by `path`
// and, when the status gives one, the reason (a full disk, the file-size limit, ...).
void ShowFileError(const ExportServices& services, const Status& status, const std::string& path) {
    std::string text = services.translate(StatusText(status.code)) + "\n" + platform::FileNameText(path);
    if (!status.reason.empty()) {
        text += "\n" + ComposeDetail(services.translate("riga"), status.line, status.item,
                                     services.translate(status.reason));
    } else if (!status.detail.empty()) {
        text += "\n" + status.detail;
    }
    services.messageBox(text, Warning(services), ExportIcon::Critical, false);
}

// Opens `path` in the program of editor.cfg line `configLine`, else with the desktop's default
// application. Only when neither opens it is the user told, in one box, where the file was written
// (`notFound`, followed by the path).
void OpenResult(const ExportServices& services, int configLine, const std::string& path,
                const std::string& notFound) {
    if (const auto editor = EditorFromConfig(services.programFolder, configLine)) {
        if (services.startDetached(*editor, {path})) {
            return;
        }
    }
    if (services.openWithDesktop(path)) {
        return;
    }
    services.messageBox(notFound + "\n" + platform::FileNameText(path), services.translate("INFORMAZIONE"),
                        ExportIcon::Information, false);
}

} // namespace

std::string ExportPathFor(const std::string& reportPath, const std::string& extension) {
    const std::size_t keep = reportPath.size() >= 3 ? reportPath.size() - 3 : 0;
    return reportPath.substr(0, keep) + extension;
}

std::optional<std::string> WithExportExtension(const std::string& chosen, const std::string& extension) {
    std::string name = NameOf(chosen);
    const std::size_t from = name.size() > 4 ? name.size() - 4 : 0;
    if (name.find('.', from) != std::string::npos) {
        name.erase(name.rfind('.'));
    }
    if (name.empty() || name == "*") {
        return std::nullopt;
    }
    const auto slash = chosen.rfind('/');
    return (slash == std::string::npos ? std::string() : chosen.substr(0, slash + 1)) + name + "." + extension;
}

std::optional<std::string> ChooseExportPath(const ExportServices& services, std::string path,
                                            const std::string& filter, const std::string& extension) {
    while (FileExists(path)) {
        const std::string answer = services.messageBox(services.translate("Volete sovrascrivere il file") +
                                                           "\n" + platform::FileNameText(path) + "?",
                                                       Warning(services), ExportIcon::Exclamation, true);
        if (answer == "Yes") {
            break;
        }
        const std::optional<std::string> chosen = services.chooseFile(path, filter, extension);
        if (!chosen) {
            return std::nullopt;
        }
        const std::optional<std::string> named = WithExportExtension(*chosen, extension);
        if (!named) {
            return std::nullopt;
        }
        path = *named;
    }
    return path;
}

bool ReportHasDocument(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const MarkupLine parsed = ParseMarkupLine(line);
        if (parsed.directive && parsed.keyword == "#RESET") {
            return true;
        }
    }
    return false;
}

std::optional<std::string> EditorFromConfig(const std::string& programFolder, int lineNumber) {
    std::vector<std::string> lines;
    if (!ReadTextLines(JoinPath(programFolder, "editor.cfg"), lines).ok() || lineNumber < 1 ||
        static_cast<std::size_t>(lineNumber) > lines.size()) {
        return std::nullopt;
    }
    const std::string& program = lines[static_cast<std::size_t>(lineNumber) - 1];
    if (program.empty() || !FileExists(program)) {
        return std::nullopt;
    }
    return program;
}

namespace {

void TellNothingWritten(const ExportServices& services, const std::string& reportPath) {
    services.messageBox(services.translate(kNothingWritten) + "\n" + platform::FileNameText(reportPath),
                        Warning(services), ExportIcon::Exclamation, false);
}

// The report's lines when it exists, reads and holds a document to export; otherwise the user is
// told why (a missing report says nothing: its command already tells) and nothing is returned.
std::optional<std::vector<std::string>> ReportToExport(const ExportServices& services,
                                                       const std::string& reportPath) {
    if (!FileExists(reportPath)) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    const Status read = ReadTextLines(reportPath, lines);
    if (!read.ok()) {
        ShowFileError(services, read, reportPath);
        return std::nullopt;
    }
    if (!ReportHasDocument(lines)) {
        TellNothingWritten(services, reportPath);
        return std::nullopt;
    }
    return lines;
}

} // namespace

void ExportReportTxt(TxtRenderer& renderer, const ExportServices& services, const std::string& reportPath) {
    const std::optional<std::vector<std::string>> lines = ReportToExport(services, reportPath);
    if (!lines) {
        return;
    }
    const std::optional<std::string> textPath =
        ChooseExportPath(services, ExportPathFor(reportPath, "txt"), "NotePad|*.txt", "txt");
    if (!textPath) {
        return;
    }
    renderer.SetExportPath(*textPath);
    renderer.ClearWrites();
    for (const std::string& line : *lines) {
        renderer.RenderTxtLine(line);
    }
    renderer.FinishExport();
    if (!renderer.WriteStatus().ok()) {
        ShowFileError(services, renderer.WriteStatus(), *textPath);
        return;
    }
    if (!renderer.Wrote()) {
        TellNothingWritten(services, reportPath);
        return;
    }
    OpenResult(services, 2, *textPath,
               services.translate("Non \xE8 stato trovato un editor di testi per il formato TXT. "
                                  "Il programma ha comunque creato il file:"));
}

namespace {

// A private folder in the system's temporary folder, removed with the object.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty() && !error; ++attempt) {
            const fs::path candidate = base / ("orvelt-export-" + std::to_string(random()));
            if (fs::create_directory(candidate, error)) {
                path_ = candidate;
            }
        }
        error_ = error ? error.value() : path_.empty() ? EEXIST : 0;
    }
    ~PrivateFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    // The system's error when no folder could be made.
    int Error() const { return error_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
    int error_ = 0;
};

} // namespace

void ExportReportDoc(const ExportServices& services, const std::string& reportPath) {
    if (!ReportToExport(services, reportPath)) {
        return;
    }
    const std::optional<std::string> documentPath =
        ChooseExportPath(services, ExportPathFor(reportPath, "doc"), "Documento|*.doc", "doc");
    if (!documentPath) {
        return;
    }
    // pagesmith writes beside the report it is given: a copy in a private folder keeps it from
    // touching any file of the user's until its document is there.
    PrivateFolder folder;
    std::string bytes;
    const std::string copy = folder.File(NameOf(reportPath));
    // A copy that cannot be made is told as the document that cannot be written.
    if (!folder.ok()) {
        ShowFileError(services, SystemError(StatusCode::WriteError, *documentPath, folder.Error()), *documentPath);
        return;
    }
    if (const Status read = ReadFileBytes(reportPath, bytes); !read.ok()) {
        ShowFileError(services, read, reportPath);
        return;
    }
    if (const Status copied = WriteFileAtomic(copy, bytes); !copied.ok()) {
        ShowFileError(services, copied, *documentPath);
        return;
    }
    const std::optional<std::string> reason =
        services.runAndWait(JoinPath(services.programFolder, "pagesmith"), {copy});
    std::string document;
    // A document of a run that failed may be cut short: it is not taken.
    if (reason || !ReadFileBytes(ExportPathFor(copy, "doc"), document).ok() || document.empty()) {
        // pagesmith's own reason, when it left one, on a line of its own.
        services.messageBox(services.translate(kDocumentNotMade) + "\n" +
                                platform::FileNameText(*documentPath) +
                                (reason ? "\n" + *reason : std::string()),
                            Warning(services), ExportIcon::Critical, false);
        return;
    }
    if (const Status written = WriteFileAtomic(*documentPath, document); !written.ok()) {
        ShowFileError(services, written, *documentPath);
        return;
    }
    OpenResult(services, 1, *documentPath,
               services.translate("Non \xE8 stato trovato n\xE9 un visualizzatore n\xE9 un editor di "
                                  "testi per il formato DOC. Il programma ha comunque creato il file:"));
}

} // namespace orvelt::reports
