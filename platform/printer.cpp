#include "platform/printer.h"

#include "base/numbers.h"
#include "platform/encoding.h"
#include "platform/script.h"

#include <QApplication>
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
        state.printer->setOutputFileName(QString::fromLocal8Bit(forced));
        state.pdf = true;
    } else if (havePrinter) {
        state.printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        state.pdf = false;
    } else {
        state.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        state.printer->setOutputFormat(QPrinter::PdfFormat);
        state.printer->setOutputFileName(ToQString(state.documentName + ".pdf"));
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
