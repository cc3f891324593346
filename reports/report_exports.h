// The text export and the document export of a report (std only). What they need of the
// platform (running programs, message boxes, the file dialog, Translate) comes in through
// ExportServices, so the whole sequence is testable; the report window's module fills it with
// the platform layer's calls.
#pragma once

#include "reports/txt_renderer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::reports {

enum class ExportIcon { Exclamation, Information, Critical };

struct ExportServices {
    std::string programFolder;
    // RunAndWait: starts a program with an argument list and waits for its end. Returns the reason
    // the program left when it failed, already in the user's language, or nullopt.
    std::function<std::optional<std::string>(const std::string& program,
                                             const std::vector<std::string>& args)>
        runAndWait;
    // Starts a program without waiting; false when it cannot be started.
    std::function<bool(const std::string& program, const std::vector<std::string>& args)> startDetached;
    // Opens a file with the desktop's default application; false when that fails.
    std::function<bool(const std::string& path)> openWithDesktop;
    // A message box: text, title, icon; yesNo asks Yes/No, otherwise OK. Returns the button name.
    std::function<std::string(const std::string& text, const std::string& title, ExportIcon icon, bool yesNo)>
        messageBox;
    // The save dialog for another file name: the preset name, the filter ("NotePad|*.txt") and the
    // default extension in, the chosen path out (nullopt when cancelled). The dialog asks nothing
    // about an existing file: the export asks.
    std::function<std::optional<std::string>(const std::string& presetName, const std::string& filter,
                                             const std::string& extension)>
        chooseFile;
    std::function<std::string(std::string_view italian)> translate;
};

// The report path less its last three characters, followed by `extension` (B.TBF, "txt": B.txt).
std::string ExportPathFor(const std::string& reportPath, const std::string& extension);

// Italian texts of the exports' own messages (keys of the text table).
inline constexpr const char* kNothingWritten =
    "Il tabulato non contiene alcun documento: non \xE8 stato scritto nessun file.";
inline constexpr const char* kDocumentNotMade = "Il documento non \xE8 stato creato:";

// A name chosen in the save dialog made an export's name: an extension of up to three characters
// (a "." among the last four characters) is cut and "." `extension` appended, so that an export
// never lands on a file of the data set (ds.ril gives ds.txt). nullopt when no name is left ("",
// "*", ".ril").
std::optional<std::string> WithExportExtension(const std::string& chosen, const std::string& extension);

// The file an export writes: `path` when no file of that name exists or the user agrees to replace
// it; otherwise the save dialog chooses another name (given the export's extension), asked about in
// turn when it exists too.
// nullopt when the user cancels the dialog: nothing is to be written.
std::optional<std::string> ChooseExportPath(const ExportServices& services, std::string path,
                                            const std::string& filter, const std::string& extension);

// True when the report holds a document (a "#RESET" line that a renderer takes).
bool ReportHasDocument(const std::vector<std::string>& lines);

// The program named by line `lineNumber` (from 1) of editor.cfg in the program folder, when that
// file exists, has the line and the line names an existing file.
std::optional<std::string> EditorFromConfig(const std::string& programFolder, int lineNumber);

// ExportReportTxt: renders the report into B.txt (asking before replacing it) and opens it. A
// report without a document writes nothing, says so and opens nothing.
void ExportReportTxt(TxtRenderer& renderer, const ExportServices& services, const std::string& reportPath);

// ExportReportDoc: runs pagesmith on a private copy of the report and puts the document it makes at
// B.doc (asking before replacing it), then opens it. Nothing made: the user is told, nothing opens.
void ExportReportDoc(const ExportServices& services, const std::string& reportPath);

} // namespace orvelt::reports
