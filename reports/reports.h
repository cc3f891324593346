// The report commands' front ends: preview, quick print, document export and text export of a
// report file in the report mark-up (B.TBF, B.MPT, B.FOS, given by full path). Each returns at
// once, silently, when no file of that name exists. Renderer state lives for the program's run.
#pragma once

#include <string>

class QWidget;

namespace orvelt::reports {

// Shows the report window Form1 (not modal, full screen, no title bar; a strip above the list
// names the report's file and says how to leave; Esc, a double click or its close button closes
// it; scripted: registered as "Form1", taking "close") and renders the report into its
// list, in place of what an open window showed. Returns with the window open.
void PreviewReport(QWidget* parent, const std::string& reportPath);

// Prints the report on the shared printer (SharedPrinter()) and returns when it has been sent.
// Without a printer the PDF goes beside the report as B.FOS.pdf (B.TBF.pdf, B.MPT.pdf), asked
// about when it exists and named to the user; a failed print gives a message box. The caller
// shows the hourglass around the call.
void PrintReport(QWidget* parent, const std::string& reportPath);

// Runs pagesmith (program folder) on a copy of the report and puts its document at B.doc (asking
// before replacing it; on No the save dialog chooses another name), then opens it in the viewer
// named by line 1 of editor.cfg, else with the desktop's default application, else names it in a
// message.
void ExportReportDoc(QWidget* parent, const std::string& reportPath);

// Renders the report into B.txt (asking before replacing it; on No the save dialog chooses
// another name, asked about in turn when it exists) and opens it in the editor named by line 2 of
// editor.cfg, else with the desktop's default application, else names it in a message.
void ExportReportTxt(QWidget* parent, const std::string& reportPath);

} // namespace orvelt::reports
