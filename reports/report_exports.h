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
    // RunAndWait: starts a program with an argument list and waits for its end.
    std::function<void(const std::string& program, const std::vector<std::string>& args)> runAndWait;
    // Starts a program without waiting; false when it cannot be started.
    std::function<bool(const std::string& program, const std::vector<std::string>& args)> startDetached;
    // Opens a file with the desktop's default application; false when that fails.
    std::function<bool(const std::string& path)> openWithDesktop;
    // A message box: text, title, icon; yesNo asks Yes/No, otherwise OK. Returns the button name.
    std::function<std::string(const std::string& text, const std::string& title, ExportIcon icon, bool yesNo)>
        messageBox;
    // The file dialog for another text file name: the preset name in, the chosen path out
    // (nullopt when cancelled).
    std::function<std::optional<std::string>(const std::string& presetName)> chooseTextFile;
    std::function<std::string(std::string_view italian)> translate;
};

// The report path less its last three characters, followed by `extension` (B.TBF, "txt": B.txt).
std::string ExportPathFor(const std::string& reportPath, const std::string& extension);

// The text file name made of a name chosen in the file dialog: a name whose last point lies among
// its last four characters loses its extension; ".txt" is then appended.
std::string TextNameFromChosen(const std::string& chosen);

// The program named by line `lineNumber` (from 1) of editor.cfg in the program folder, when that
// file exists, has the line and the line names an existing file.
std::optional<std::string> EditorFromConfig(const std::string& programFolder, int lineNumber);

// ExportReportTxt: renders the report into B.txt (asking before replacing it) and opens it.
void ExportReportTxt(TxtRenderer& renderer, const ExportServices& services, const std::string& reportPath);

// ExportReportDoc: runs pagesmith on the report and opens the document B.doc.
void ExportReportDoc(const ExportServices& services, const std::string& reportPath);

} // namespace orvelt::reports
