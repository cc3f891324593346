// A report's mark-up through every renderer: the preview, the printer (on a device that only
// measures), the text export (into the scratch folder) and the document export.
#include "base/textfile.h"
#include "fuzz/fuzz_support.h"
#include "reports/preview_renderer.h"
#include "reports/printer_renderer.h"
#include "reports/rtf_document.h"
#include "reports/txt_renderer.h"

namespace {

// A page of 12240 x 15840 twips; every character 6 points wide, lines as high as the font.
class MeasuringPrinter : public orvelt::reports::PrinterDevice {
public:
    double PaperWidthTwips() const override { return 12240; }
    double PaperHeightTwips() const override { return 15840; }
    void SetFontName(const std::string&) override {}
    void SetFontSize(double points) override { size_ = points; }
    void SetBold(bool) override {}
    void SetItalic(bool) override {}
    double X() const override { return x_; }
    double Y() const override { return y_; }
    void SetX(double x) override { x_ = x; }
    void SetY(double y) override { y_ = y; }
    double TextWidth(const std::string& text) const override { return 6.0 * static_cast<double>(text.size()); }
    double TextHeight(const std::string&) const override { return size_ > 0 ? size_ : 10; }
    void Print(const std::string& text, bool endLine) override {
        if (endLine) {
            x_ = 0;
            y_ += TextHeight(text);
        } else {
            x_ += TextWidth(text);
        }
    }
    void EndDocument() override { x_ = y_ = 0; }

private:
    double size_ = 10;
    double x_ = 0;
    double y_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const std::vector<std::string> lines = SplitLines(fuzz::AsText(data, size));

    std::size_t previewLines = 0;
    reports::PreviewRenderer preview([](std::string_view text) { return 6.0 * static_cast<double>(text.size()); },
                                     [] { return 600.0; }, [&](const std::string&) { ++previewLines; });
    MeasuringPrinter device;
    reports::PrinterRenderer printer;
    printer.SetDevice(&device);
    reports::TxtRenderer txt;
    txt.SetExportPath(fuzz::ScratchFolder() + "/report.txt");
    for (const auto& line : lines) {
        preview.RenderPreviewLine(line);
        printer.RenderPrinterLine(line);
        txt.RenderTxtLine(line);
    }
    txt.FinishExport();
    reports::RtfDocumentFromMarkup(lines);
    return 0;
}
