// Draws the trace-map page of a data set in the plot window and saves pictures of the window and
// of its drawing surface, for a person to review. Not a test: run it under Xvfb with
// pages/tests/screenshot_tracemap.sh, in a folder whose temporan names a data set with its listing.
//   tracemap_page_shot <pen table> <output prefix>
#include "pages/drawtracemap.h"
#include "plot/plotwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pen table> <output prefix>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    orvelt::plot::PlotHost host;
    host.plotter().SetPenTablePath(argv[1]);
    std::string dataSet;
    std::array<std::string, 10> titles{};
    std::array<double, 6> face{};
    orvelt::pages::DrawTraceMap(host, dataSet, titles, face);
    std::printf("data set %s, map scale %g\n", dataSet.c_str(), host.plotter().ScreenScaleX());

    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500)
        app.processEvents();
    const std::string prefix = argv[2];
    if (QWidget* window = host.Window())
        window->grab().save(QString::fromStdString(prefix + "_window.png"));
    host.SurfaceImage().save(QString::fromStdString(prefix + "_surface.png"));
    host.Close();
    return 0;
}
