// One shared QPrinter for the whole program (the printer device context of the suite).
#pragma once

#include <string>

class QPrinter;

namespace orvelt::platform {

// The program's printer, created on first use: the default printer when one is installed; a PDF
// file otherwise (its name is set for each job by PreparePrintJob). ORVELT_PRINT_PDF=<path>
// forces PDF output to that path. Needs a QApplication.
QPrinter& SharedPrinter();

// Sets up the shared printer for one print job. With a printer: nothing to do. Without one the
// job writes the PDF `pdfPath` (beside the data set, named after it and what is printed; when
// empty, "<document name>.pdf" in the current folder); when that file exists the user is asked
// before it is replaced. An output file set on SharedPrinter() by its caller, else
// ORVELT_PRINT_PDF, takes the place of `pdfPath` and is replaced without a question.
// The job itself writes a temporary file in the PDF's folder (FinishPrintJob puts it in place);
// when that cannot be made the user is told why. Returns false when nothing is to be printed (the
// user kept the existing file, or the folder takes no file).
bool PreparePrintJob(const std::string& pdfPath);

// After a job prepared by PreparePrintJob. A PDF job's file is checked whole (the writer's own
// outcome `printed`, the PDF header and end-of-file marker read back) and only then renamed onto
// the PDF; otherwise it is removed, the earlier PDF stays as it was and one box names the PDF and
// the reason (disk full, file-size limit, folder not writable). A PDF written to the path that
// PreparePrintJob chose is named in an information box. A failed job on a printer gives a box
// naming the printer.
void FinishPrintJob(bool printed);

// Ends a prepared job that printed nothing (no box): its temporary file goes.
void AbandonPrintJob();

// The reason given when a PDF was cut short and the system names no error (a key of the text table).
inline constexpr const char* kPdfCutShort = "il file PDF scritto \xE8 incompleto";

// What the last PreparePrintJob chose: the PDF path, or empty when the job goes to a printer.
std::string PrintJobPdfPath();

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
