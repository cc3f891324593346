#include "reports/report_exports.h"

#include "base/textfile.h"

namespace orvelt::reports {

namespace {

std::string Warning(const ExportServices& services) {
    return services.translate("ATTENZIONE") + "!";
}

// A status of a failed read or write, in the user's language, naming the file.
void ShowFileError(const ExportServices& services, StatusCode code, const std::string& path) {
    services.messageBox(services.translate(StatusText(code)) + "\n" + path, Warning(services),
                        ExportIcon::Critical, false);
}

// Opens `path` in the program of editor.cfg line `configLine`, else with the desktop's default
// application; false when neither works.
bool OpenResult(const ExportServices& services, int configLine, const std::string& path) {
    if (const auto editor = EditorFromConfig(services.programFolder, configLine)) {
        if (services.startDetached(*editor, {path})) {
            return true;
        }
    }
    return services.openWithDesktop(path);
}

} // namespace

std::string ExportPathFor(const std::string& reportPath, const std::string& extension) {
    const std::size_t keep = reportPath.size() >= 3 ? reportPath.size() - 3 : 0;
    return reportPath.substr(0, keep) + extension;
}

std::string TextNameFromChosen(const std::string& chosen) {
    std::string name = chosen;
    const std::size_t point = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    const bool inLastName = point != std::string::npos && (slash == std::string::npos || point > slash);
    if (inLastName && point + 4 >= name.size()) {
        name.erase(point);
    }
    return name + ".txt";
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

void ExportReportTxt(TxtRenderer& renderer, const ExportServices& services, const std::string& reportPath) {
    if (!FileExists(reportPath)) {
        return;
    }
    std::string textPath = ExportPathFor(reportPath, "txt");
    if (FileExists(textPath)) {
        const std::string answer =
            services.messageBox(services.translate("Volete sovrascrivere il file") + "\n" + textPath + "?",
                                Warning(services), ExportIcon::Exclamation, true);
        if (answer != "Yes") {
            const std::string chosen = services.chooseTextFile(textPath).value_or(std::string());
            const std::string name = TextNameFromChosen(chosen);
            if (name == ".txt" || name == "*.txt" || NameOf(name) == ".txt" || NameOf(name) == "*.txt") {
                return;
            }
            textPath = name;
        }
    }
    std::vector<std::string> lines;
    const Status read = ReadTextLines(reportPath, lines);
    if (!read.ok()) {
        ShowFileError(services, read.code, reportPath);
        return;
    }
    renderer.SetExportPath(textPath);
    renderer.ClearWrites();
    for (const std::string& line : lines) {
        renderer.RenderTxtLine(line);
    }
    renderer.FinishExport();
    if (!renderer.WriteStatus().ok()) {
        ShowFileError(services, renderer.WriteStatus().code, renderer.WriteStatus().path);
        return;
    }
    if (!OpenResult(services, 2, textPath)) {
        services.messageBox(
            services.translate("Non \xE8 stato trovato un editor di testi per il formato TXT. "
                               "Il programma ha comunque creato il file:") +
                "\n" + textPath,
            Warning(services), ExportIcon::Information, false);
    }
}

void ExportReportDoc(const ExportServices& services, const std::string& reportPath) {
    if (!FileExists(reportPath)) {
        return;
    }
    const std::string documentPath = ExportPathFor(reportPath, "doc");
    // A document left by an earlier export must not pass for this one's.
    if (!RemoveFileIfPresent(documentPath)) {
        ShowFileError(services, StatusCode::WriteError, documentPath);
        return;
    }
    services.runAndWait(JoinPath(services.programFolder, "pagesmith"), {reportPath});
    if (!FileExists(documentPath)) {
        ShowFileError(services, StatusCode::NotFound, documentPath);
        return;
    }
    if (!OpenResult(services, 1, documentPath)) {
        services.messageBox(
            services.translate("Non \xE8 stato trovato n\xE8 un visualizzatore n\xE8 un editor di "
                               "testi per il formato DOC. Il programma ha comunque creato il file:") +
                "\n" + documentPath,
            Warning(services), ExportIcon::Information, false);
    }
}

} // namespace orvelt::reports
