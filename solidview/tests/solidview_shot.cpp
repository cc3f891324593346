// Draws the viewer on a box-shaped wire frame and saves pictures for review: the single view tilted
// by 30 degrees, the four views and the printed page. solidview_shot <output prefix>.
#include "solidview/viewer_window.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <string>

// Exit code 2 is for a missing prefix and 1 for an unreadable fixture. Each picture is saved as
// prefix plus "_single.png", "_multi.png" or "_print.png".
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: solidview_shot <output prefix>\n");
        return 2;
    }
    const std::string prefix = argv[1];
    // The fixtures are read from the source tree, whose path is taken from ORVELT_SOURCE_DIR.
    const std::string data = std::string(ORVELT_SOURCE_DIR) + "/solidview/tests/data/";
    using namespace orvelt::solidview;
    ViewerInput input;
    input.DataSetBase = "box";
    input.PyramidCode = "0110";
    input.TitleLines[1] = "Galleria Nord";
    input.TitleLines[2] = "Fronte 3";
    if (!ReadBlockBox(data + "box_2_by_4_by_3.cvx", input.Box).ok() ||
        !ReadWireFrame(data + "box_2_by_4_by_3.FAC", input.Segments).ok()) {
        std::fprintf(stderr, "cannot read the box fixture\n");
        return 1;
    }
    // With autoSpin false the timer draws nothing, so the picture changes only at the DrawFrame
    // calls below.
    ViewerWindow window(input, false);
    window.Plot().plotter().SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/share/module47eng.CFG");
    // SetUpViewer must come before the clicks: it sizes and shows the window, computes the scale
    // and resets the spin to 0.
    window.SetUpViewer();
    window.SetTiltText("30");
    // Angolo reads the tilt box text, so SetTiltText has to come first.
    window.Click("Command3");
    // Each DrawFrame turns by 1.5 degrees, so 20 frames make 30.
    for (int i = 0; i < 20; ++i)
        window.DrawFrame(); // 30 degrees of spin
    // The raised picture is painted only after pending events are processed, so this must come
    // before grab().
    app.processEvents();
    window.grab().save(QString::fromStdString(prefix + "_single.png"));
    window.Click("Command4");
    // Multiplo changes the layout and scale but draws nothing, so one more frame is needed before
    // the grab.
    window.DrawFrame();
    app.processEvents();
    window.grab().save(QString::fromStdString(prefix + "_multi.png"));
    window.Click("Command8");
    app.processEvents();
    // The printed page is taken from the plot host's surface, not from a grab of the viewer
    // window.
    window.Plot().SurfaceImage().save(QString::fromStdString(prefix + "_print.png"));
    std::printf("saved %s_single.png, %s_multi.png, %s_print.png\n", prefix.c_str(), prefix.c_str(),
                prefix.c_str());
    return 0;
}
