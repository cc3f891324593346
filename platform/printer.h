// One shared QPrinter for the whole program (the printer device context of the suite).
#pragma once

#include <string>

class QPrinter;

namespace orvelt::platform {

// The program's printer, created on first use: the default printer when one is installed; a PDF
// file otherwise. ORVELT_PRINT_PDF=<path> forces PDF output to that path. Without a printer and
// without that variable, the PDF goes to "<document name>.pdf" in the current folder.
// Needs a QApplication.
QPrinter& SharedPrinter();

// True when SharedPrinter() writes a PDF file rather than to a printer.
bool PrinterIsPdf();

// Document name of print jobs (the print job record); set at start-up to "Quennet output".
void SetPrintDocumentName(const std::string& name);
std::string PrintDocumentName();

// Print set-up dialog on the shared printer. Returns true when accepted; cancelling changes nothing.
// Scripted kind: print; the line is OK or Cancel. With PDF output (no printer) the page set-up
// dialog (paper, orientation, margins) is shown instead.
bool PrintSetupDialog();

} // namespace orvelt::platform
