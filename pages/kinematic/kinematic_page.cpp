/*
 * Lays out the kinematic page on a 19.1 by 28.1 sheet with a left margin of 2: a title block, then
 * two stereographic diagrams in boxes 10.5 high with bottoms at 13.5 and 1.5. DrawKinematicPageOn
 * computes the plane normals, direction table and joint pyramids once and reuses them for both
 * diagrams. The upper diagram is labelled with pyramid codes and the lower with sliding codes.
 * DrawKinematicPage reads the run request and the families file, copies the titles, stops on
 * identical families, then delegates to DrawKinematicPageOn.
 */
#include "pages/kinematic/kinematic_page.h"

#include "base/handover.h"
#include "kinematics/families_face.h"
#include "kinematics/stereo_plot.h"
#include "platform/dialogs.h"
#include "plot/plotwindow.h"
#include "texts/translate.h"

namespace orvelt::pages {

namespace k = orvelt::kinematics;

namespace {

constexpr double kLeftMargin = 2.0;
constexpr double kSheetWidth = 19.1;
constexpr double kSheetHeight = 28.1;
constexpr double kLabelHeight = 0.1; // projection units

k::PlotPage KinematicPage() {
    k::PlotPage page;
    page.Scale = 1.5;
    page.LeftMargin = kLeftMargin;
    // Width excludes the margin, so PlotOpen's width of Width + LeftMargin comes back to the full
    // 19.1.
    page.Width = kSheetWidth - kLeftMargin;
    page.Height = kSheetHeight;
    return page;
}

k::ClipWindow Box(double bottom) {
    k::ClipWindow window;
    window.Left = kLeftMargin;
    // Right works out at 2 + 17.1 - 0.1 = 19.0, just inside the 19.1 sheet edge.
    window.Right = kLeftMargin + (kSheetWidth - kLeftMargin) - 0.1;
    window.Bottom = bottom;
    // The upper box spans 13.5 to 24.0, below the subtitles at 24.5. The lower box spans 1.5 to
    // 12.0, so the caption at 12.7 sits between the boxes and the one at 0.7 sits under the lower
    // box.
    window.Top = bottom + 10.5;
    window.CentreY = (window.Bottom + window.Top) / 2.0;
    return window;
}

void DrawKinematicTitles(plot::Plotter& plotter, const k::PlotPage& page, const std::array<std::string, 4>& titles) {
    // The x of 2 + 17.1 / 2 = 10.55 centres every title over the drawable width.
    const double x = page.LeftMargin + page.Width / 2.0;
    constexpr int kCentred = -2; // Symbol: text centred on the middle of its baseline
    plotter.NewPen(1);
    plotter.Symbol(x, 27.0, 0.5, Translate("ANALISI DEI CINEMATISMI"), 0.0, kCentred);
    plotter.NewPen(2);
    plotter.Symbol(x, 26.0, 0.3, titles[0], 0.0, kCentred);
    plotter.Symbol(x, 25.5, 0.25, titles[1], 0.0, kCentred);
    plotter.Symbol(x, 25.0, 0.25, titles[2], 0.0, kCentred);
    plotter.Symbol(x, 24.5, 0.25, titles[3], 0.0, kCentred);
    plotter.NewPen(3);
    plotter.Symbol(x, 12.7, 0.4, Translate("PIRAMIDI DI GIUNTI"), 0.0, kCentred);
    plotter.Symbol(x, 0.7, 0.4, Translate("PIANI DI SCIVOLAMENTO"), 0.0, kCentred);
}

} // namespace

// Diagram 1 always shows the code, whatever the sliding code. In diagram 2 a sliding code of -1
// yields empty text, which the caller skips.
std::string KinematicLabelText(int diagramNumber, const std::string& code, int slidingCode) {
    if (diagramNumber == 1) return code;
    if (slidingCode == -1) return {};
    return std::to_string(slidingCode);
}

void DrawKinematicPageOn(plot::Plotter& plotter, const k::FamilyTable& table, const std::array<std::string, 4>& titles) {
    const k::PlotPage page = KinematicPage();
    plotter.PlotOpen(0.0, 0.0, page.Width + page.LeftMargin, page.Height, 0);

    const std::vector<k::Vec3> planes = k::PlaneNormals(table);
    const int familyCount = static_cast<int>(table.families.size());
    // Only the first familyCount normals feed the directions and pyramids. The great circles and
    // plane numbers get the whole list together with the count.
    const std::vector<k::Vec3> families(planes.begin(), planes.begin() + familyCount);
    const std::vector<k::Direction> directions = k::BuildDirectionTable(families);
    const std::vector<k::JointPyramid> pyramids = k::EnumerateJointPyramids(families, directions);

    DrawKinematicTitles(plotter, page, titles);
    k::ProjectionPlotter out(plotter, page, Box(13.5));
    for (int diagram = 1; diagram <= 2; ++diagram) {
        // Diagram 1 goes in the upper box and diagram 2 in the lower. The same pyramid list serves
        // both.
        out.SetClipWindow(Box(diagram == 1 ? 13.5 : 1.5));
        out.DrawPlotFrame();
        k::DrawGreatCircles(out, planes, familyCount);
        k::DrawPlaneNumbers(out, planes, familyCount);
        // The label pen is set after the circles and plane numbers, so that all labels of the
        // diagram share it.
        plotter.NewPen(k::kPenCodes);
        for (const auto& pyramid : pyramids) {
            if (!k::IsListed(pyramid)) continue;
            const std::string text = KinematicLabelText(diagram, pyramid.code, pyramid.slidingCode);
            if (text.empty()) continue;
            // A pyramid beyond the drawn area has its text at the edge of the diagram toward it.
            if (pyramid.status == k::PyramidStatus::BeyondArea)
                k::DrawEdgeLabel(out, pyramid.labelPoint, text, kLabelHeight);
            else
                k::DrawPyramidLabel(out, families, pyramid.code, pyramid.labelPoint, text, kLabelHeight);
        }
        // The reference circle is drawn after the labels in each diagram.
        k::DrawReferenceCircle(out);
    }
    // Code 999 ends the plot opened by PlotOpen.
    plotter.Plot(0.0, 0.0, 999);
}

bool DrawKinematicPage(plot::PlotHost& host, std::string& currentDataSet, std::array<std::string, 10>& titleLines) {
    const std::string title = Translate("ATTENZIONE") + "!";
    auto report = [&title](const Status& s) {
        platform::MessageBox(StatusMessage(s), title, platform::MsgIcon::Critical);
    };
    RunRequest request;
    if (Status s = ReadRunRequest(request); !s.ok()) {
        report(s);
        return false;
    }
    // The data set is stored before the families are read, so it stays updated even if that read
    // fails.
    currentDataSet = request.dataSet;
    k::FamiliesAndFace data;
    if (Status s = k::ReadFamiliesAndFace(currentDataSet, data); !s.ok()) {
        platform::MessageBox(k::FamiliesAndFaceMessage(s), title, platform::MsgIcon::Critical);
        return false;
    }
    // Only elements 1 to 4 change. Without a titles file, the previous titles remain and are
    // drawn.
    if (data.titles)
        for (int i = 0; i < 4; ++i) titleLines[i + 1] = (*data.titles)[i];
    // Two identical families make no pyramids: the page is given up before anything is drawn.
    if (const auto pair = k::FindIdenticalFamilies(data.table.families)) {
        // This warning uses the platform warning title and the default icon, unlike the critical
        // read failures.
        platform::MessageBox(k::IdenticalPlanesMessage(pair->first, pair->second), platform::WarningTitle());
        return false;
    }
    DrawKinematicPageOn(host.plotter(), data.table, {titleLines[1], titleLines[2], titleLines[3], titleLines[4]});
    return true;
}

} // namespace orvelt::pages
