// Draws a sample plot (grid, circles, the 16 markers, rotated and centred texts) in the plot window
// and saves a picture of the window: plot_sample <output.png> [zoom]. For review under a virtual display.
#include "plot/plotwindow.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plot_sample <output.png>\n");
        return 2;
    }
    orvelt::plot::PlotHost host;
    orvelt::plot::Plotter& p = host.plotter();
    p.SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/plot/tests/pens_no_margins.CFG");
    p.PlotOpen(0, 0, 25, 19, 0);

    // Grid every centimetre, thin grey; frame in black.
    p.NewPen(8);
    for (int x = 0; x <= 25; ++x) {
        p.Plot(x, 0, 3);
        p.Plot(x, 19, 2);
    }
    for (int y = 0; y <= 19; ++y) {
        p.Plot(0, y, 3);
        p.Plot(25, y, 2);
    }
    p.NewPen(2); // 1 mm red
    p.Plot(0, 0, 3);
    p.Plot(25, 0, 2);
    p.Plot(25, 19, 2);
    p.Plot(0, 19, 2);
    p.Plot(0, 0, 2);

    // Concentric circles around (7, 9.5), in three pens; the origin moved to their centre.
    p.Plot(7, 9.5, -3);
    const int pens[] = {3, 4, 9};
    for (int c = 0; c < 3; ++c) {
        p.NewPen(pens[c]);
        const double r = 2 + 2 * c;
        p.Plot(r, 0, 3);
        for (int k = 1; k <= 120; ++k) {
            const double a = 2 * std::numbers::pi * k / 120;
            p.Plot(r * std::cos(a), r * std::sin(a), 2);
        }
    }
    p.NewPen(1); // white pen: black
    p.Symbol(0, 0, 0.4, "Centro", 0, -2);
    p.Plot(-7, -9.5, -3);

    // The 16 markers with their numbers.
    p.NewPen(11);
    for (int m = 1; m <= 16; ++m) {
        const double x = 15 + ((m - 1) % 4) * 2.3, y = 16.5 - ((m - 1) / 4) * 2.2;
        p.Symbol(x, y, 0.8, std::to_string(m), 0, -1);
        p.NewPen(1);
        p.Symbol(x, y - 0.95, 0.3, std::to_string(m), 0, -2);
        p.NewPen(11);
    }
    p.NewPen(13);
    p.Symbol(22, 3, 0.8, "2", 180, -1);

    // Texts: rotated about their start, centred, in the pens' fonts.
    p.NewPen(4);
    for (int angle = 0; angle < 360; angle += 45) {
        p.Symbol(18.5, 4.5, 0.35, "  angolo " + std::to_string(angle), angle, 1);
    }
    p.NewPen(6);
    p.Symbol(12.5, 18.2, 0.5, "Disegno di prova \xE8 \xE0 \xF9 \xB0", 0, -2);
    p.Plot(0, 0, 999);

    // A third argument shows a zoom on the markers' corner, as the zoom rectangle would.
    if (argc > 2) {
        p.SetZoomMode(true);
        p.ZoomRectangle({13.5, 12}, {19.5, 18.5});
    }
    QTimer::singleShot(300, [&] {
        const QPixmap picture = host.Window()->grab();
        const bool saved = picture.save(QString::fromLocal8Bit(argv[1]));
        host.Close();
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
