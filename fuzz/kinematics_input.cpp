// The kinematic analysis of one data set, from its files to the diagram: titles, families and
// face parameters (the input holds B.tit, B.FAM and B.PAR, cut by the file separator; a missing
// part is a missing file), the joint pyramids and the diagram in the plot record. Every drawn
// segment and text lies inside the 25 x 19 cm window, every shown pyramid has a code of one digit
// per family and a finite label point.
#include "fuzz/fuzz_support.h"
#include "kinematics/families_face.h"
#include "kinematics/stereo_plot.h"
#include "plot/recordingsink.h"

namespace {

bool Inside(double x, double y, const orvelt::kinematics::ClipWindow& w, double offsetX, double offsetY) {
    constexpr double slack = 1e-6;
    return orvelt::fuzz::Finite(x) && orvelt::fuzz::Finite(y) && x >= w.Left + offsetX - slack &&
           x <= w.Right + offsetX + slack && y >= w.Bottom + offsetY - slack && y <= w.Top + offsetY + slack;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelt;
    const auto parts = fuzz::SplitFiles(fuzz::AsText(data, size), 3);
    fuzz::PutScratchFile("B.tit", parts[0]);
    fuzz::PutScratchFile("B.FAM", parts[1]);
    fuzz::PutScratchFile("B.PAR", parts[2]);
    kinematics::FamiliesAndFace input;
    if (!kinematics::ReadFamiliesAndFace(fuzz::ScratchFolder() + "/B", input).ok())
        return 0;
    const auto& table = input.table;
    fuzz::Require(static_cast<int>(table.families.size()) <= kinematics::kMaxFamilies);
    for (const auto& plane : table.families)
        fuzz::Require(fuzz::Finite(plane.dip) && fuzz::Finite(plane.dipDirection));
    // The analysis stops at two identical families before it draws.
    if (kinematics::FindIdenticalFamilies(table.families))
        return 0;

    plot::RecordingSink sink;
    plot::Plotter plotter(sink);
    plotter.SetPenTablePath(std::string(ORVELT_SHARE_DIR) + "/module47ita.CFG");
    const kinematics::ClipWindow window;
    plotter.PlotOpen(window.Left, window.Bottom, window.Right, window.Top, 0);
    fuzz::Require(sink.failures.empty());
    kinematics::ProjectionPlotter out(plotter, kinematics::PlotPage{}, window);
    const kinematics::PyramidListing listing = kinematics::DrawKinematicDiagram(out, table);
    plotter.Plot(0, 0, 999);

    fuzz::Require(listing.list.size() == listing.labels.size());
    for (std::size_t i = 0; i < listing.list.size(); ++i) {
        const std::string& code = listing.list[i].code;
        fuzz::Require(code.size() == table.families.size());
        fuzz::Require(code.find_first_not_of("01") == std::string::npos);
        fuzz::Require(fuzz::Finite(listing.labels[i].x) && fuzz::Finite(listing.labels[i].y));
    }
    const double offsetX = plotter.SheetOffsetX(), offsetY = plotter.SheetOffsetY();
    fuzz::Require(plotter.RecordComplete());
    plotter.ReplaySegments([&](std::span<const plot::Segment> segments) {
        for (const auto& s : segments)
            fuzz::Require(Inside(s.X1, s.Y1, window, offsetX, offsetY) && Inside(s.X2, s.Y2, window, offsetX, offsetY));
    });
    for (const auto& text : plotter.Texts().Entries())
        fuzz::Require(Inside(text.X, text.Y, window, offsetX, offsetY) && fuzz::Finite(text.Height) &&
                      fuzz::Finite(text.Angle));
    return 0;
}
