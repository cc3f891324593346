// A program with a plot window and nothing else, for tests that watch the plot window from outside
// its process (exit status, temporary folders): draws `segments` short strokes over a plot of
// width x height cm and waits until the window is closed. Its printer has A4 sheets with 1 cm
// margins: a printable area of 19 x 27.7 cm.
//     plot_host_probe <segments> <width> <height> <pen table>
#include "platform/printer.h"
#include "plot/plotwindow.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: plot_host_probe <segments> <width> <height> <pen table>\n");
        return 2;
    }
    const long segments = std::strtol(argv[1], nullptr, 10);
    const double width = std::strtod(argv[2], nullptr);
    const double height = std::strtod(argv[3], nullptr);
    orvelt::platform::SharedPrinter().setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    orvelt::plot::PlotHost host;
    orvelt::plot::Plotter& p = host.plotter();
    p.SetPenTablePath(argv[4]);
    p.PlotOpen(0, 0, width, height, 0);
    p.NewPen(2);
    for (long i = 0; i < segments; ++i) {
        const double x = static_cast<double>(i % 200) * 0.1, y = static_cast<double>(i / 200) * 0.01;
        p.Plot(x, y, 3);
        p.Plot(x + 0.05, y, 2);
    }
    p.Plot(0, 0, 999);
    host.WaitUntilClosed();
    return 0;
}
