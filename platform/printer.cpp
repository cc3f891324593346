#include "platform/printer.h"

#include "base/numbers.h"
#include "platform/charset.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/script.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdlib>
#include <memory>

namespace orvelt::platform {

namespace {

struct PrinterState {
    std::unique_ptr<QPrinter> printer;
    bool pdf = false;
    std::string documentName = "Quennet output";
    // The PDF name that the printer service set last (a different one was set by a caller), and
    // whether the current job writes the PDF beside the data set (the user is told its name).
    QString chosenName;
    bool chosenJob = false;
};

PrinterState& State() {
    static PrinterState state;
    return state;
}

// Creates the shared printer: ORVELT_PRINT_PDF first, then the default printer, then a PDF file.
void CreatePrinter(PrinterState& state) {
    const char* forced = std::getenv("ORVELT_PRINT_PDF");
    const bool havePrinter = !QPrinterInfo::availablePrinters().isEmpty();
    if (forced != nullptr && *forced != '\0') {
        state.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        state.printer->setOutputFormat(QPrinter::PdfFormat);
        state.chosenName = QString::fromLocal8Bit(forced);
        state.printer->setOutputFileName(state.chosenName);
        state.pdf = true;
    } else if (havePrinter) {
        state.printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        state.pdf = false;
    } else {
        // The file is named for each job (PreparePrintJob).
        state.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        state.printer->setOutputFormat(QPrinter::PdfFormat);
        state.printer->setOutputFileName(QString());
        state.pdf = true;
    }
    state.printer->setDocName(ToQString(state.documentName));
}

} // namespace

QPrinter& SharedPrinter() {
    PrinterState& state = State();
    if (!state.printer) {
        CreatePrinter(state);
    }
    return *state.printer;
}

bool PrinterIsPdf() {
    SharedPrinter();
    return State().pdf;
}

void SetPrintDocumentName(const std::string& name) {
    PrinterState& state = State();
    state.documentName = name;
    if (state.printer) {
        state.printer->setDocName(ToQString(name));
    }
}

std::string PrintDocumentName() {
    return State().documentName;
}

bool PreparePrintJob(const std::string& pdfPath) {
    QPrinter& printer = SharedPrinter();
    PrinterState& state = State();
    state.chosenJob = false;
    if (!state.pdf) {
        return true;
    }
    if (!printer.outputFileName().isEmpty() && printer.outputFileName() != state.chosenName) {
        return true; // set by the caller
    }
    const char* forced = std::getenv("ORVELT_PRINT_PDF");
    if (forced != nullptr && *forced != '\0') {
        state.chosenName = QString::fromLocal8Bit(forced);
        printer.setOutputFileName(state.chosenName);
        return true;
    }
    const std::string path = pdfPath.empty() ? state.documentName + ".pdf" : pdfPath;
    if (QFileInfo::exists(FileNameToQString(path))) {
        const std::string answer =
            MessageBox(PlatformText("Volete sovrascrivere il file") + "\n" + FileNameText(path) + "?",
                       PlatformText("ATTENZIONE") + "!", MsgIcon::Exclamation, MsgButtons::YesNo, kNoOnEnter);
        if (answer != "Yes") {
            return false;
        }
    }
    state.chosenName = FileNameToQString(path);
    printer.setOutputFileName(state.chosenName);
    state.chosenJob = true;
    return true;
}

std::string PrintJobPdfPath() {
    PrinterState& state = State();
    return state.pdf && state.printer ? FileNameFromQString(state.printer->outputFileName()) : std::string();
}

void FinishPrintJob(bool printed) {
    PrinterState& state = State();
    const std::string title = PlatformText("ATTENZIONE") + "!";
    if (!printed) {
        const std::string target =
            state.pdf ? FileNameText(PrintJobPdfPath()) : FromQString(SharedPrinter().printerName());
        MessageBox(
            PlatformText("La stampa non \xE8 riuscita. Controllare la stampante, oppure che la cartella "
                         "del file esista e si possa scrivere:") +
                "\n" + target,
            title, MsgIcon::Critical);
    } else if (state.chosenJob) {
        // Information, titled as every information box is.
        MessageBox(PlatformText("Nessuna stampante disponibile: la stampa \xE8 stata salvata nel file:") +
                       "\n" + FileNameText(PrintJobPdfPath()),
                   PlatformText("INFORMAZIONE"), MsgIcon::Information);
    }
    state.chosenJob = false;
}

bool PrintSetupDialog() {
    QPrinter& printer = SharedPrinter();
    if (auto answer = ScriptedAnswer("print", "Print setup", FromQString(printer.printerName()))) {
        return EqualsIgnoreCase(TrimBlanks(*answer), "OK");
    }
    if (PrinterIsPdf()) {
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orvelt::platform
