// Draws the kinematic-analysis diagram of a data set in the plot window and saves pictures of the
// window and of its drawing surface, for a person to review. Not a test: run it under Xvfb with
// tests/screenshot_diagram.sh.
//   kinematics_diagram_shot <data-set base path> <pen table> <output prefix>
#include "kinematics/families_face.h"
#include "kinematics/kinematic_analysis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <data set> <pen table> <output prefix>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    namespace k = orvelt::kinematics;

    k::FamiliesAndFace data;
    if (orvelt::Status s = k::ReadFamiliesAndFace(argv[1], data); !s) {
        std::fprintf(stderr, "%s\n", s.Message().c_str());
        return 1;
    }
    orvelt::plot::PlotHost host;
    host.plotter().SetPenTablePath(argv[2]);
    const k::PlotPage page = k::KinematicAnalysisPage();
    host.plotter().PlotOpen(0, 0, page.Width, page.Height, 0);
    k::ProjectionPlotter out(host.plotter(), page, k::KinematicAnalysisWindow());
    const k::PyramidListing listing = k::DrawKinematicDiagram(out, data.table);
    for (std::size_t i = 0; i < listing.list.size(); ++i)
        std::printf("%s sliding %d\n", listing.list[i].code.c_str(), listing.list[i].slidingCode);

    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500)
        app.processEvents();
    const std::string prefix = argv[3];
    if (QWidget* window = host.Window())
        window->grab().save(QString::fromStdString(prefix + "_window.png"));
    host.SurfaceImage().save(QString::fromStdString(prefix + "_surface.png"));
    host.Close();
    return 0;
}
