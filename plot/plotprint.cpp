/*
 * Prints the recorded plot through Qt and exports it as a DXF drawing. PlotPrint picks the data
 * set (from the run request when none is given), prepares the platform print job with a PDF path
 * beside that data set, and runs PlotPrintOn on the shared printer. PlotPrintOn checks that the
 * record is complete, reads the sheet overlap and, at real scale, counts and confirms the sheets.
 * It then drives PrintPlotPages through a PainterPrintSink, which turns page, line and text calls
 * into QPainter drawing. The outcome decides whether the job is finished or abandoned; failures go
 * to the PlotSink or to a message box.
 */
#include "plot/plotprint.h"

#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "plot/dxf.h"
#include "plot/printlayout.h"
#include "texts/translate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <cmath>
#include <optional>

namespace orvelt::plot {

namespace {

// The red component is the low byte: 65535 (0x00FFFF) gives red 255, green 255, blue 0.
QColor ToQColor(RgbColour rgb) {
    const auto value = static_cast<std::uint32_t>(rgb);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// W and H are the page size in cm, and pxX and pxY are device pixels per cm; the max(1, …) keeps a
// printer reporting 0 mm from dividing by zero. Example: 210 mm and 4960 pixels give W 21.0 and
// pxX 10 × 4960 / 210 ≈ 236.2.
PrinterGeometry GeometryOf(QPrinter& printer) {
    PrinterGeometry g;
    const int widthMM = std::max(1, printer.widthMM());
    const int heightMM = std::max(1, printer.heightMM());
    g.W = widthMM / 10.0;
    g.H = heightMM / 10.0;
    g.pxX = 10.0 * printer.width() / widthMM;
    g.pxY = 10.0 * printer.height() / heightMM;
    // The paper in twips (20 per point), 567 twips taken as one cm, and 1 cm more on every side.
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
    // An A4 width of 595 points gives 595 × 20 / 567 + 1 ≈ 21.99.
    g.clipRight = paper.width() * 20 / 567 + 1;
    g.clipBottom = paper.height() * 20 / 567 + 1;
    // This is 1440 twips per inch over the dots per inch, so 600 dpi gives 2.4.
    g.twipsPerPixelX = 1440.0 / std::max(1, printer.logicalDpiX());
    return g;
}

// The pages of one print job on a QPainter; the font of the last text is kept for the next one.
class PainterPrintSink : public PrintSink {
public:
    explicit PainterPrintSink(QPrinter& printer) : printer_(printer) {}

    // Begin must succeed before any drawing. End also fails when the printer has ended in its
    // Error state.
    bool Begin() { return painter_.begin(&printer_); }
    bool End() { return painter_.end() && printer_.printerState() != QPrinter::Error; }

    void StartPage() override {
        // The page opened by Begin serves as the first page, so newPage is called only before the
        // second and later pages.
        if (!firstPage_) {
            printer_.newPage();
        }
        firstPage_ = false;
    }
    void EndPage() override {}

    void PrintLine(int x1, int y1, int x2, int y2, RgbColour colour, int width) override {
        // The width is in device pixels; round caps and joins let consecutive segments meet
        // without gaps.
        painter_.setPen(QPen(ToQColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter_.drawLine(x1, y1, x2, y2);
    }

    void PrintText(const PrintTextRequest& t) override {
        // The cached font is rebuilt whenever the face, height or angle changes, and always when
        // the face is empty. The -1 starting values never match a real request.
        if (!font_ || fontFace_ != t.face || fontFace_.empty() || fontHeight_ != t.heightCm ||
            fontAngle_ != t.angle) {
            font_ = MakeFont(t);
            fontFace_ = std::string(t.face);
            fontHeight_ = t.heightCm;
            fontAngle_ = t.angle;
        }
        painter_.setFont(*font_);
        painter_.setPen(ToQColor(t.colour));
        const QString text = platform::ToQString(t.text);
        // Save and restore keep the translation and rotation of one text from carrying into the
        // next call.
        painter_.save();
        painter_.translate(t.x, t.y);
        // Escapement is in tenths of a degree counter-clockwise, while Qt's rotate turns clockwise
        // on a y-down device. So 900 becomes -90.
        painter_.rotate(-t.escapement / 10.0);
        // A centred text starts half its advance width to the left, measured with the printer's
        // metrics.
        const double start = t.centred ? -QFontMetricsF(*font_, &printer_).horizontalAdvance(text) / 2 : 0.0;
        painter_.drawText(QPointF(start, 0), text);
        painter_.restore();
    }

    void SetBusy(bool busy) override { platform::SetWaitCursor(busy); }

private:
    // A font whose character cell (ascent + descent) is the requested height in device pixels.
    QFont MakeFont(const PrintTextRequest& t) const {
        QFont font = t.face.empty() ? QFont() : QFont(platform::ToQString(t.face));
        if (t.face.empty()) {
            font.setStyleHint(QFont::SansSerif);
        }
        // The first pixel size is measured, then scaled so that ascent plus descent equals the
        // cell. Example: cell 100 measured at 120 gives round(100 × 100 / 120) = 83.
        const int cell = std::max(1, t.cellHeight);
        font.setPixelSize(cell);
        const double measured = QFontMetricsF(font, &printer_).height();
        if (measured > 0) {
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * cell / measured))));
        }
        return font;
    }

    QPrinter& printer_;
    QPainter painter_;
    bool firstPage_ = true;
    std::optional<QFont> font_;
    std::string fontFace_;
    double fontHeight_ = -1;
    double fontAngle_ = -1;
};

// The translated text comes first, with any detail on its own line, in a critical warning box.
void Message(const char* italian, const std::string& detail) {
    std::string text = Translate(italian);
    if (!detail.empty()) {
        text += "\n" + detail;
    }
    platform::MessageBox(text, platform::WarningTitle(), platform::MsgIcon::Critical);
}

// The folder of the plot's settings files: the program folder unless the plotter names another.
std::string SettingsFolderOf(const Plotter& plotter) {
    return plotter.SettingsFolder().empty() ? platform::ProgramFolder() : plotter.SettingsFolder();
}

} // namespace

PlotPrintOutcome PlotPrintOn(QPrinter& printer, const Plotter& plotter, bool fitToSheet, PlotSink& sink) {
    if (!plotter.RecordComplete()) {
        sink.ReportFailure({Plotter::kSpillWriteFailure, {}, {}}); // a print would miss part of the plot
        return PlotPrintOutcome::NotStarted;
    }
    platform::SetWaitCursor(true);
    const std::string folder = SettingsFolderOf(plotter);
    const PrinterGeometry geometry = GeometryOf(printer);
    // Three planes for a colour printer, one otherwise. The mode also depends on whether the
    // force-colour file exists in the settings folder.
    const int planes = printer.colorMode() == QPrinter::Color ? 3 : 1;
    const int colourMode = PrinterColourMode(FileExists(JoinPath(folder, kForceColourFileName)), planes);
    double overlap = 1;
    if (Status status = ReadSheetOverlap(folder, overlap); !status) {
        platform::SetWaitCursor(false);
        sink.ReportFailure({kOverlapReadFailure, status.Message(), status});
        return PlotPrintOutcome::NotStarted;
    }
    // The overlap only matters when a real-scale plot is split over sheets, so it is checked only
    // without fitToSheet.
    if (!fitToSheet && !SheetOverlapValid(overlap, geometry.W, geometry.H)) {
        platform::SetWaitCursor(false);
        Message(kOverlapInvalid, platform::FileNameText(JoinPath(folder, kSheetOverlapFileName)));
        return PlotPrintOutcome::NotStarted;
    }
    if (!fitToSheet) {
        const SheetCounts sheets = RealScaleSheets(plotter.PlotExtent(), geometry.W, geometry.H, overlap);
        // More than kMaxSheets is refused outright; the message points to the fitted print.
        if (!(sheets.Total() <= kMaxSheets)) {
            platform::SetWaitCursor(false);
            Message(kTooManySheets, {});
            return PlotPrintOutcome::NotStarted;
        }
        // Between kSheetsAsked and kMaxSheets the user is asked first. The wait cursor is off
        // during the question and comes back only after Yes.
        if (sheets.Total() > kSheetsAsked) {
            platform::SetWaitCursor(false);
            const std::string question =
                Translate(kSheetsQuestion) + " " + FormatInteger(static_cast<long long>(sheets.Total())) +
                " (" + FormatInteger(static_cast<long long>(sheets.across)) + " x " +
                FormatInteger(static_cast<long long>(sheets.down)) + ")\n" + Translate(kSheetsGoOn);
            if (platform::MessageBox(question, platform::WarningTitle(), platform::MsgIcon::Question,
                                     platform::MsgButtons::YesNo) != "Yes") {
                return PlotPrintOutcome::NotStarted;
            }
            platform::SetWaitCursor(true);
        }
    }
    PainterPrintSink pages(printer);
    // A printer refusing the job gives Failed with no message, as the header states.
    if (!pages.Begin()) {
        platform::SetWaitCursor(false);
        return PlotPrintOutcome::Failed;
    }
    Status status = PrintPlotPages(plotter, geometry, overlap, fitToSheet, colourMode, pages);
    // End runs even when page printing failed, so the painter is closed before the failure is
    // reported.
    const bool ended = pages.End();
    platform::SetWaitCursor(false);
    // A page-printing error is reported as a spill read failure and returns NotStarted, so
    // PlotPrint abandons the job.
    if (!status) {
        sink.ReportFailure({Plotter::kSpillReadFailure, status.Message(), status});
        return PlotPrintOutcome::NotStarted;
    }
    return ended ? PlotPrintOutcome::Printed : PlotPrintOutcome::Failed;
}

std::string PlotPdfPath(const std::string& dataSet) {
    // "data/run1" gives "data/run1.plot.pdf"; an empty data set gives an empty path.
    return dataSet.empty() ? std::string() : dataSet + ".plot.pdf";
}

void PlotPrint(const Plotter& plotter, bool fitToSheet, PlotSink& sink, std::string dataSet) {
    if (dataSet.empty()) {
        RunRequest request;
        if (ReadRunRequest(request)) {
            dataSet = request.dataSet;
        }
    }
    if (!platform::PreparePrintJob(PlotPdfPath(dataSet))) {
        return; // the user kept the PDF of an earlier print
    }
    const PlotPrintOutcome outcome = PlotPrintOn(platform::SharedPrinter(), plotter, fitToSheet, sink);
    // Printed and Failed both finish the job, passing whether it succeeded; only NotStarted
    // abandons it.
    if (outcome != PlotPrintOutcome::NotStarted) {
        platform::FinishPrintJob(outcome == PlotPrintOutcome::Printed);
    } else {
        platform::AbandonPrintJob();
    }
}

void PlotExportDxf(const Plotter& plotter, const std::string& dataSet, std::string path, PlotSink& sink) {
    if (!plotter.RecordComplete()) {
        sink.ReportFailure({Plotter::kSpillWriteFailure, {}, {}}); // the drawing would miss part of the plot
        return;
    }
    if (path.empty()) {
        // The dialog opens in the data set's folder with the proposed name.
        std::string name = DefaultDxfName(dataSet);
        // The data set's folder is prepended only when the data set contains a '/'.
        if (dataSet.find('/') != std::string::npos) {
            name = JoinPath(FolderOf(dataSet), name);
        }
        std::optional<std::string> chosen = platform::SaveFileDialog(
            {Translate("Esportazione dell'immagine in formato DXF"), "AutoCAD(*.DXF)|*.dxf", "DXF", name});
        // Cancel, or an empty choice, writes nothing.
        if (!chosen || chosen->empty()) {
            return;
        }
        path = *chosen;
    }
    // The hourglass lasts until the function returns, covering the whole write.
    platform::WaitCursor hourglass;
    if (Status status = WritePlotDxf(plotter, path, SettingsFolderOf(plotter)); !status) {
        sink.ReportFailure({kDxfFailure, status.Message(), status});
    }
}

} // namespace orvelt::plot
