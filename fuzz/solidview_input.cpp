// solidview's whole input and what it draws of it: the run request names data set B of the scratch
// folder, whose B.RJP, B.tit, B.cvx and B.FAC come from the input, cut by the file separator. On an
// input it accepts, the scales of the views, the lines of every view mode and the printed page of
// the single view are finite, and the page draws inside its sheet.
#include "base/handover.h"
#include "fuzz/fuzz_support.h"
#include "solidview/solidview_core.h"

namespace {

// The printed page's plot calls, checked as they come.
class CheckedPage : public orvelt::solidview::PageDrawer {
public:
    void PlotOpen(double xmin, double ymin, double xmax, double ymax, int) override {
        right_ = xmax;
        top_ = ymax;
        orvelt::fuzz::Require(xmin == 0 && ymin == 0);
    }
    void Plot(double x, double y, int ipen) override {
        if (ipen == 999)
            return;
        orvelt::fuzz::Require(OnSheet(x, y));
    }
    void Symbol(double x, double y, double height, std::string_view, double angle, int) override {
        orvelt::fuzz::Require(OnSheet(x, y) && orvelt::fuzz::Finite(height) && orvelt::fuzz::Finite(angle));
    }
    void NewPen(int) override {}

private:
    bool OnSheet(double x, double y) const {
        constexpr double slack = 1e-6;
        return orvelt::fuzz::Finite(x) && orvelt::fuzz::Finite(y) && x >= -slack && y >= -slack &&
               x <= right_ + slack && y <= top_ + slack;
    }
    double right_ = 0, top_ = 0;
};

bool FiniteScale(const orvelt::solidview::UserScale& s) {
    using orvelt::fuzz::Finite;
    return Finite(s.Left) && Finite(s.Right) && Finite(s.Top) && Finite(s.Bottom) && s.Left != s.Right &&
           s.Top != s.Bottom;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    static const bool requested =
        WriteRunRequest(MakeRunRequest(fuzz::ScratchFolder() + "/B", 1), fuzz::ScratchFolder()).ok();
    fuzz::Require(requested);
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 4);
    const char* names[] = {"B.RJP", "B.tit", "B.cvx", "B.FAC"};
    for (std::size_t i = 0; i < parts.size(); ++i)
        fuzz::PutScratchFile(names[i], parts[i]);
    solidview::ViewerInput input;
    if (!solidview::ReadViewerInput(fuzz::ScratchFolder(), input).ok())
        return 0;

    for (double aspect : {0.5, 1.0, 1.5}) {
        fuzz::Require(FiniteScale(solidview::EqualScale(solidview::SingleViewScale(input.Box, aspect), aspect)));
        fuzz::Require(FiniteScale(solidview::EqualScale(solidview::FourViewScale(), aspect)));
    }
    const double step = solidview::SpinStep();
    for (const auto& [spin, tilt] : {std::pair{0.0, 0.0}, std::pair{37 * step, -0.5}, std::pair{1000 * step, 1.2}}) {
        for (int mode : {0, 1})
            for (const auto& line : solidview::FrameLines(input.Segments, spin, tilt, mode))
                fuzz::Require(fuzz::Finite(line.x1) && fuzz::Finite(line.y1) && fuzz::Finite(line.x2) &&
                              fuzz::Finite(line.y2));
        CheckedPage page;
        solidview::PrintBlockView(page, input, spin, tilt, "Vista", "Piramide");
    }
    return 0;
}
