// A report's mark-up through every renderer: the preview, the printer (on a device that only
// measures), the text export (into the scratch folder) and the document export as the document
// formatter makes it from the report's file. The document is well-formed RTF: groups balanced,
// every control word's number within the 32-bit range RTF readers take.
#include "base/textfile.h"
#include "fuzz/fuzz_support.h"
#include "reports/preview_renderer.h"
#include "reports/printer_renderer.h"
#include "reports/report_exports.h"
#include "reports/rtf_document.h"
#include "reports/txt_renderer.h"

#include <cctype>
#include <string>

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

// Groups balance and no control word carries a number outside -2^31 .. 2^31 - 1.
bool WellFormedRtf(const std::string& rtf) {
    if (rtf.rfind("{\\rtf", 0) != 0)
        return false;
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
        } else if (c == '\\' && i + 1 < rtf.size()) {
            std::size_t k = i + 1;
            if (!std::isalpha(static_cast<unsigned char>(rtf[k]))) {
                i = k; // a control symbol: \\, \{, \}, \'hh ...
                continue;
            }
            while (k < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[k])))
                ++k;
            const std::size_t number = k;
            if (k < rtf.size() && rtf[k] == '-')
                ++k;
            const std::size_t digits = k;
            while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                ++k;
            if (k > digits) {
                if (k - digits > 10)
                    return false;
                const long long value = std::stoll(rtf.substr(number, k - number));
                if (value < -2147483648LL || value > 2147483647LL)
                    return false;
            }
            i = k - 1;
        }
    }
    return depth == 0;
}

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
    if (const auto document = reports::RtfDocumentFromMarkup(lines))
        orvelt::fuzz::Require(WellFormedRtf(*document));

    // The document formatter: the report's file to B.doc beside it.
    const std::string report = fuzz::PutScratchFile("B.FOS", fuzz::AsText(data, size));
    std::vector<std::string> read;
    fuzz::Require(ReadTextLines(report, read).ok() && read == lines);
    if (const auto document = reports::RtfDocumentFromMarkup(read)) {
        const std::string path = reports::ExportPathFor(report, "doc");
        fuzz::Require(WriteFileAtomic(path, *document).ok());
        fuzz::Require(fuzz::FileBytes(path) == *document);
    }
    return 0;
}
