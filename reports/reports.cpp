#include "reports/reports.h"

#include "base/textfile.h"
#include "platform/charset.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/script.h"
#include "reports/preview_renderer.h"
#include "reports/printer_renderer.h"
#include "reports/report_exports.h"
#include "reports/report_window.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

namespace orvelt::reports {

namespace {

// The shared printer in points. One print job per report: where the renderer ends a print
// document the next output starts a new page of the same job, so that a PDF keeps every page.
class QtPrinterDevice : public PrinterDevice {
public:
    double PaperWidthTwips() const override { return Paper().width() * 20.0; }
    double PaperHeightTwips() const override { return Paper().height() * 20.0; }
    void SetFontName(const std::string& name) override { font_.setFamily(platform::ToQString(name)); }
    // A size the printer's fonts take (up to 1638 points); any other leaves the font as it was, so
    // that the conversion to device pixels cannot overflow.
    void SetFontSize(double points) override {
        if (points > 0 && points <= 1638) {
            font_.setPointSizeF(points);
        }
    }
    void SetBold(bool bold) override { font_.setBold(bold); }
    void SetItalic(bool italic) override { font_.setItalic(italic); }
    double X() const override { return x_; }
    double Y() const override { return y_; }
    void SetX(double x) override { x_ = x; }
    void SetY(double y) override { y_ = y; }
    double TextWidth(const std::string& text) const override {
        return Metrics().horizontalAdvance(platform::ToQString(text)) / Scale();
    }
    double TextHeight(const std::string&) const override { return Metrics().lineSpacing() / Scale(); }
    void Print(const std::string& text, bool endLine) override {
        if (failed_) {
            return; // the printer refused the job: nothing more goes to it
        }
        if (!painter_.isActive()) {
            if (!painter_.begin(&platform::SharedPrinter())) {
                failed_ = true;
                return;
            }
            printed_ = true;
            newPage_ = false;
        } else if (newPage_) {
            if (!platform::SharedPrinter().newPage()) {
                failed_ = true;
                return;
            }
            newPage_ = false;
        }
        painter_.setFont(font_);
        painter_.setPen(Qt::black);
        const double scale = Scale();
        const QFontMetricsF metrics = Metrics();
        painter_.drawText(QPointF(x_ * scale, y_ * scale + metrics.ascent()), platform::ToQString(text));
        if (endLine) {
            x_ = 0;
            y_ += metrics.lineSpacing() / scale;
        } else {
            x_ += metrics.horizontalAdvance(platform::ToQString(text)) / scale;
        }
    }
    void EndDocument() override {
        newPage_ = painter_.isActive();
        x_ = 0;
        y_ = 0;
    }
    // What became of a job.
    enum class Outcome { Printed, Failed, Nothing };
    // Releases the job to the printer.
    Outcome Finish() {
        if (painter_.isActive() && !painter_.end()) {
            failed_ = true;
        }
        if (platform::SharedPrinter().printerState() == QPrinter::Error) {
            failed_ = true;
        }
        const Outcome outcome = failed_ ? Outcome::Failed : printed_ ? Outcome::Printed : Outcome::Nothing;
        failed_ = false;
        printed_ = false;
        newPage_ = false;
        x_ = 0;
        y_ = 0;
        return outcome;
    }

private:
    static QSizeF Paper() { return platform::SharedPrinter().pageLayout().fullRectPoints().size(); }
    // Printer dots per point.
    static double Scale() { return platform::SharedPrinter().resolution() / 72.0; }
    QFontMetricsF Metrics() const { return QFontMetricsF(font_, &platform::SharedPrinter()); }

    QFont font_;
    QPainter painter_;
    double x_ = 0;
    double y_ = 0;
    bool newPage_ = false;
    bool printed_ = false;
    bool failed_ = false;
};

// The renderers' state, kept for the whole run of the program.
struct RendererState {
    QPointer<Form1> window;
    PreviewRenderer preview{
        [this](std::string_view text) { return window ? window->TextWidthPoints(text) : 0.0; },
        [this] { return window ? window->WidthPoints() : 0.0; },
        [this](const std::string& line) {
            if (window) {
                window->List1()->addItem(platform::ToQString(line));
            }
        }};
    PrinterRenderer printer;
    QtPrinterDevice printerDevice;
    TxtRenderer text;
};

RendererState& State() {
    static RendererState state;
    return state;
}

// The platform layer behind the exports (message boxes take no parent: they are application-modal).
ExportServices PlatformServices() {
    ExportServices services;
    services.programFolder = platform::ProgramFolder();
    services.runAndWait = [](const std::string& program,
                             const std::vector<std::string>& args) -> std::optional<std::string> {
        std::optional<Status> reason;
        // A program that cannot start is told in the export's one box.
        if (!RunAndWait(program, args, reason, false))
            return CannotStartMessage(program);
        if (!reason || reason->ok())
            return std::nullopt;
        // A signal or a status: what ended the program and what to do about it.
        if (reason->code == StatusCode::ProgramEnded)
            return ProgramEndedMessage(*reason);
        if (reason->code == StatusCode::ProgramFailed)
            return StatusMessage(*reason) + "\n" + ProgramEndAdvice(*reason, false);
        return StatusMessage(*reason);
    };
    services.startDetached = [](const std::string& program, const std::vector<std::string>& args) {
        return platform::StartDetached(program, args);
    };
    services.openWithDesktop = [](const std::string& path) { return platform::OpenWithDesktop(path); };
    services.messageBox = [](const std::string& text, const std::string& title, ExportIcon icon, bool yesNo) {
        const platform::MsgIcon msgIcon = icon == ExportIcon::Exclamation   ? platform::MsgIcon::Exclamation
                                          : icon == ExportIcon::Information ? platform::MsgIcon::Information
                                                                            : platform::MsgIcon::Critical;
        // The one question of the exports replaces a file: No on Enter.
        return yesNo ? platform::MessageBox(text, title, msgIcon, platform::MsgButtons::YesNo, platform::kNoOnEnter)
                     : platform::MessageBox(text, title, msgIcon, platform::MsgButtons::OK);
    };
    services.chooseFile = [](const std::string& presetName, const std::string& filter,
                             const std::string& extension) {
        platform::FileDialogRequest request;
        request.filter = filter;
        request.defaultExtension = extension;
        request.fileName = presetName;
        request.confirmOverwrite = false; // the export asks itself
        return platform::SaveFileDialog(request);
    };
    services.translate = [](std::string_view text) { return Translate(text); };
    return services;
}

} // namespace

void PreviewReport(QWidget* parent, const std::string& reportPath) {
    if (!FileExists(reportPath)) {
        return;
    }
    RendererState& state = State();
    if (!state.window || !state.window->isVisible()) {
        // A closed window may still await its deletion: the preview goes to a new one.
        state.window = new Form1(parent);
        state.window->show();
        platform::RegisterScriptedWindow(state.window, "Form1");
    }
    // A preview replaces what the open window shows: reports never run together.
    state.window->List1()->clear();
    state.window->SetReportName(NameOf(reportPath));
    state.window->raise();
    std::vector<std::string> lines;
    if (const Status read = ReadTextLines(reportPath, lines); !read.ok()) {
        platform::MessageBox(Translate(StatusText(read.code)) + "\n" + platform::FileNameText(reportPath),
                             Translate("ATTENZIONE") + "!", platform::MsgIcon::Critical);
        return;
    }
    for (const std::string& line : lines) {
        state.preview.RenderPreviewLine(line);
    }
}

void PrintReport(QWidget* /*parent*/, const std::string& reportPath) {
    if (!FileExists(reportPath)) {
        return;
    }
    std::vector<std::string> lines;
    if (const Status read = ReadTextLines(reportPath, lines); !read.ok()) {
        platform::MessageBox(Translate(StatusText(read.code)) + "\n" + platform::FileNameText(reportPath),
                             Translate("ATTENZIONE") + "!", platform::MsgIcon::Critical);
        return;
    }
    // Without a printer the PDF goes beside the data set: B.FOS gives B.FOS.pdf.
    if (!platform::PreparePrintJob(reportPath + ".pdf")) {
        return;
    }
    RendererState& state = State();
    state.printer.SetDevice(&state.printerDevice);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        state.printer.RenderPrinterLine(lines[i], lines, i + 1);
    }
    switch (state.printerDevice.Finish()) {
    case QtPrinterDevice::Outcome::Printed:
        platform::FinishPrintJob(true);
        break;
    case QtPrinterDevice::Outcome::Failed:
        platform::FinishPrintJob(false);
        break;
    case QtPrinterDevice::Outcome::Nothing:
        platform::AbandonPrintJob();
        platform::MessageBox(Translate(kNothingWritten) + "\n" + platform::FileNameText(reportPath),
                             Translate("ATTENZIONE") + "!", platform::MsgIcon::Exclamation);
        break;
    }
}

void ExportReportDoc(QWidget* /*parent*/, const std::string& reportPath) {
    ExportReportDoc(PlatformServices(), reportPath);
}

void ExportReportTxt(QWidget* /*parent*/, const std::string& reportPath) {
    ExportReportTxt(State().text, PlatformServices(), reportPath);
}

} // namespace orvelt::reports
