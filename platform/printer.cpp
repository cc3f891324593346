#include "platform/printer.h"

#include "base/numbers.h"
#include "base/textfile.h"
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

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>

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
    // A PDF job: the file the user sees, and the temporary file beside it that the job writes and
    // that takes its place only once it is checked whole.
    std::string target;
    std::string temp;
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

namespace {

// The message of a PDF that was not written: the file the user sees, the reason and what to do.
void TellPdfNotWritten(const std::string& target, const std::string& reason) {
    MessageBox(PlatformText("La stampa non \xE8 riuscita: impossibile scrivere il file PDF") + ":\n" +
                   FileNameText(target) + "\n" + PlatformText(reason) + "\n" +
                   PlatformText("Controllare che ci sia spazio sul disco e che la cartella esista e si possa "
                                "scrivere, poi ripetere la stampa."),
               PlatformText("ATTENZIONE") + "!", MsgIcon::Critical);
}

// True when the file at `path` is a whole PDF: it starts with the PDF header and its last bytes
// (apart from line ends and blanks) are the end-of-file marker.
bool PdfIsWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    if (!in.read(head, sizeof head) || std::memcmp(head, "%PDF-", sizeof head) != 0) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 64);
    std::string end(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    if (!in.read(end.data(), tail)) {
        return false;
    }
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ' || end.back() == '\t')) {
        end.pop_back();
    }
    return end.size() >= 5 && end.compare(end.size() - 5, 5, "%%EOF") == 0;
}

// Why the PDF writer could not write `path` whole, as the system tells a further write to it (the
// writer keeps its own error): a full disk, the file-size limit. The file-size signal is ignored
// meanwhile, so that the probe ends in an error, never the program.
const char* WhyNotWritten(const std::string& path) {
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous);
    int error = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        static const char zeros[65536] = {};
        for (int i = 0; i < 16 && error == 0; ++i) {
            if (::write(fd, zeros, sizeof zeros) < 0) {
                error = errno;
            }
        }
        ::close(fd);
    }
    sigaction(SIGXFSZ, &previous, nullptr);
    return error != 0 ? SystemErrorText(error) : kPdfCutShort;
}

// Puts the name the user sees back on the printer after a job, and forgets its temporary file.
void EndPdfJob(PrinterState& state) {
    if (!state.temp.empty()) {
        std::remove(state.temp.c_str());
    }
    if (!state.target.empty() && state.printer) {
        state.printer->setOutputFileName(FileNameToQString(state.target));
    }
    state.temp.clear();
    state.target.clear();
}

} // namespace

bool PreparePrintJob(const std::string& pdfPath) {
    QPrinter& printer = SharedPrinter();
    PrinterState& state = State();
    EndPdfJob(state); // a job that was never finished
    state.chosenJob = false;
    if (!state.pdf) {
        return true;
    }
    std::string target;
    const char* forced = std::getenv("ORVELT_PRINT_PDF");
    if (!printer.outputFileName().isEmpty() && printer.outputFileName() != state.chosenName) {
        target = FileNameFromQString(printer.outputFileName()); // set by the caller
    } else if (forced != nullptr && *forced != '\0') {
        state.chosenName = QString::fromLocal8Bit(forced);
        target = FileNameFromQString(state.chosenName);
    } else {
        const std::string path = pdfPath.empty() ? state.documentName + ".pdf" : pdfPath;
        if (QFileInfo::exists(FileNameToQString(path))) {
            const std::string answer = MessageBox(
                PlatformText("Volete sovrascrivere il file") + "\n" + FileNameText(path) + "?",
                PlatformText("ATTENZIONE") + "!", MsgIcon::Exclamation, MsgButtons::YesNo, kNoOnEnter);
            if (answer != "Yes") {
                return false;
            }
        }
        state.chosenName = FileNameToQString(path);
        state.chosenJob = true;
        target = path;
    }
    // The job writes a temporary file beside the PDF; the PDF is replaced only by a whole one.
    std::string temp;
    std::FILE* file = nullptr;
    if (const Status opened = OpenTemporaryFor(target, temp, file); !opened) {
        printer.setOutputFileName(FileNameToQString(target));
        state.chosenJob = false;
        TellPdfNotWritten(target, opened.reason.empty() ? SystemErrorText(EIO) : opened.reason);
        return false;
    }
    std::fclose(file);
    state.target = target;
    state.temp = temp;
    printer.setOutputFileName(FileNameToQString(temp));
    return true;
}

std::string PrintJobPdfPath() {
    PrinterState& state = State();
    if (!state.target.empty()) {
        return state.target;
    }
    return state.pdf && state.printer ? FileNameFromQString(state.printer->outputFileName()) : std::string();
}

void FinishPrintJob(bool printed) {
    PrinterState& state = State();
    const std::string title = PlatformText("ATTENZIONE") + "!";
    if (!state.temp.empty()) {
        const std::string target = state.target;
        const std::string temp = state.temp;
        Status placed = Status::Error(StatusCode::WriteError, target);
        if (printed && PdfIsWhole(temp)) {
            placed = ReplaceWithTemporary(temp, target);
            if (placed) {
                state.temp.clear(); // renamed: nothing to remove
            }
        } else {
            placed.reason = WhyNotWritten(temp);
        }
        EndPdfJob(state);
        if (!placed) {
            state.chosenJob = false;
            TellPdfNotWritten(target, placed.reason.empty() ? SystemErrorText(EIO) : placed.reason);
            return;
        }
        printed = true;
    }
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

void AbandonPrintJob() {
    PrinterState& state = State();
    EndPdfJob(state);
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
