// The viewer window on Qt's offscreen platform: set-up, the button bar, the pictures, the printed page.
#include "solidview/viewer_window.h"

#include "platform/screen.h"
#include "tests/support/every_language.h"
#include "tests/support/layout_check.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>
#include <QTest>
#include <QWindow>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

namespace orvelt::solidview {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

Segment MakeSegment(double x1, double y1, double z1, double x2, double y2, double z2, int flag) {
    Segment s;
    s.p1 = {x1, y1, z1};
    s.p2 = {x2, y2, z2};
    s.flag = flag;
    return s;
}

// A vertical edge on the z axis parallel to the face (black) and a level edge at z = 1 (green).
ViewerInput TwoEdges() {
    ViewerInput input;
    input.DataSetBase = "B";
    input.PyramidCode = "0110";
    input.Box = {-1, -1, -1, 1, 1, 2};
    input.Segments = {MakeSegment(0, 0, -1, 0, 0, 2, -1), MakeSegment(-1, 0, 1, 1, 0, 1, 0)};
    return input;
}

// Pixel of user point (x, y) on the front picture.
QPoint PixelOf(const ViewerWindow& w, double x, double y) {
    const QImage image = w.FrontImage();
    const UserScale& s = w.Scale();
    return {int(std::floor((x - s.Left) / (s.Right - s.Left) * image.width())),
            int(std::floor((y - s.Top) / (s.Bottom - s.Top) * image.height()))};
}

// True when a pixel of that colour lies within one pixel of p.
bool ColourNear(const QImage& image, QPoint p, QColor colour) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (image.rect().contains(q) && image.pixelColor(q) == colour)
                return true;
        }
    }
    return false;
}

class ViewerWindowTest : public ::testing::Test {
protected:
    ViewerWindow window{TwoEdges(), false};
    void SetUp() override {
        window.Plot().plotter().SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/share/module47eng.CFG");
        window.SetUpViewer();
    }
};

TEST_F(ViewerWindowTest, StartsTurningTheSingleViewWithNoTilt) {
    EXPECT_TRUE(window.isVisible());
    // Titled by what it shows (Italian without a text table), not by the program's name.
    EXPECT_EQ(window.windowTitle(), "Vista 3D dei blocchi");
    EXPECT_EQ(window.State().ViewMode, 2);
    EXPECT_EQ(window.State().TiltAngle, 0);
    EXPECT_EQ(window.State().SpinAngle, 0);
    EXPECT_TRUE(window.Turning());
    // The single-view scale of the box for the picture's aspect, centred on the origin.
    EXPECT_EQ(window.Scale().Left, -window.Scale().Right);
    EXPECT_EQ(window.Scale().Top, -window.Scale().Bottom);

    window.DrawFrame();
    EXPECT_NEAR(window.State().SpinAngle, -1.5 * kDeg, 1e-15);
    const QImage image = window.FrontImage();
    EXPECT_TRUE(ColourNear(image, PixelOf(window, 0, 0), QColor(0, 0, 0)));     // flag -1: black
    EXPECT_TRUE(ColourNear(image, PixelOf(window, 0.5, 1), QColor(0, 128, 0))); // flag 0: green
    EXPECT_FALSE(ColourNear(image, PixelOf(window, 0.5, -0.5), QColor(0, 128, 0)));
}

TEST_F(ViewerWindowTest, FermaStopsAndRiavviaGoesOnFromTheSameAngle) {
    window.DrawFrame();
    window.DrawFrame();
    window.Click("Command1"); // Ferma
    EXPECT_FALSE(window.Turning());
    EXPECT_EQ(window.State().ViewCommand, 2);
    const QImage frozen = window.FrontImage();
    EXPECT_FALSE(frozen.isNull());
    window.Click("Command2"); // Riavvia
    EXPECT_TRUE(window.Turning());
    EXPECT_NEAR(window.State().SpinAngle, -3.0 * kDeg, 1e-15);
    window.DrawFrame();
    EXPECT_NEAR(window.State().SpinAngle, -4.5 * kDeg, 1e-15);
}

TEST_F(ViewerWindowTest, EnterInTheTiltBoxTiltsAndTurnsAgain) {
    window.Click("Command1");
    auto* box = window.findChild<QLineEdit*>("Text1");
    ASSERT_NE(box, nullptr);
    box->setText("30,5");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    EXPECT_NEAR(window.State().TiltAngle, -30 * kDeg, 1e-15);
    EXPECT_TRUE(window.Turning());

    window.SetTiltText("abc");
    window.Click("Command3"); // Angolo
    EXPECT_EQ(window.State().TiltAngle, 0);
}

TEST_F(ViewerWindowTest, MultiploAndProspettivaChangeTheLayout) {
    const UserScale single = window.Scale();
    window.Click("Command4"); // Multiplo
    EXPECT_EQ(window.State().ViewMode, 1);
    // The four views, widened to the picture's aspect (one scale across and down).
    EXPECT_LE(window.Scale().Left, -28);
    EXPECT_GE(window.Scale().Right, 84);
    EXPECT_GE(window.Scale().Top, 60);
    EXPECT_LE(window.Scale().Bottom, -20);
    window.DrawFrame();
    // The vertical edge in the x-z view (top left), the y-z view (top right) and the tilted view
    // (bottom right); the level edge in the plan view (bottom left).
    EXPECT_TRUE(ColourNear(window.FrontImage(), PixelOf(window, 56, 40.5), QColor(0, 0, 0)));
    EXPECT_TRUE(ColourNear(window.FrontImage(), PixelOf(window, 0.5, 0), QColor(0, 128, 0)));
    EXPECT_TRUE(ColourNear(window.FrontImage(), PixelOf(window, 56, 0.5), QColor(0, 0, 0)));
    EXPECT_TRUE(ColourNear(window.FrontImage(), PixelOf(window, 0, 40.5), QColor(0, 0, 0)));
    window.Click("Command5"); // Prospettiva
    EXPECT_EQ(window.State().ViewMode, 2);
    EXPECT_EQ(window.Scale(), single);
}

// Bounding box, in pixels, of the pixels of that colour whose user point lies in the rectangle.
QRect ColourBox(const ViewerWindow& w, double left, double bottom, double right, double top, QColor colour) {
    const QImage image = w.FrontImage();
    const QPoint a = PixelOf(w, left, top), b = PixelOf(w, right, bottom);
    QRect box;
    for (int y = std::max(0, a.y()); y <= std::min(image.height() - 1, b.y()); ++y)
        for (int x = std::max(0, a.x()); x <= std::min(image.width() - 1, b.x()); ++x)
            if (image.pixelColor(x, y) == colour)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// A 20 m edge along x and a 20 m edge along z, drawn in the x-z view of the four views and in the
// single view, take the same pixels per metre across and down whatever the window's shape.
TEST(ViewerWindowScale, OneScaleAcrossAndDownInEveryLayout) {
    ViewerInput input;
    input.DataSetBase = "B";
    input.Box = {0, 0, 0, 20, 0, 20};
    input.Segments = {MakeSegment(0, 0, 0, 20, 0, 0, -1), MakeSegment(0, 0, 0, 0, 0, 20, -1)};
    for (const QSize size : {QSize(1280, 1024), QSize(1900, 700), QSize(700, 1100)}) {
        ViewerWindow window(input, false);
        window.SetUpViewer();
        window.setFixedSize(size);
        window.Click("Command4"); // Multiplo
        window.DrawFrame();
        // The x-z view (top left): the edges meet at (0, 40); the x edge is turned by 1.5 degrees.
        const QRect xz = ColourBox(window, -27, 21, 27, 61, QColor(0, 0, 0));
        ASSERT_FALSE(xz.isEmpty()) << size.width() << " x " << size.height();
        const double across = (xz.width() - 1) / (20 * std::cos(1.5 * kDeg));
        const double down = (xz.height() - 1) / 20.0;
        EXPECT_NEAR(across, down, 2.0 / 20) << size.width() << " x " << size.height();

        window.Click("Command5"); // Prospettiva
        window.DrawFrame();
        const UserScale& s = window.Scale();
        const QImage image = window.FrontImage();
        EXPECT_NEAR(image.width() / (s.Right - s.Left), image.height() / (s.Top - s.Bottom),
                    1e-9 * image.width())
            << size.width() << " x " << size.height();
    }
}

TEST_F(ViewerWindowTest, StampaPrintsTheFrozenViewAndChangesNothing) {
    window.DrawFrame();
    window.Click("Command1");
    const ViewerState before = window.State();
    window.Click("Command8"); // Stampa
    const plot::Plotter& plotter = window.Plot().plotter();
    EXPECT_TRUE(window.Plot().IsLoaded());
    EXPECT_FALSE(window.isEnabled());         // disabled while the plot window is open
    EXPECT_EQ(plotter.SegmentCount(), 4 + 2); // the frame and the two edges
    EXPECT_EQ(plotter.TextCount(), 6);        // page title, four title lines, pyramid label
    EXPECT_EQ(window.State().SpinAngle, before.SpinAngle);
    EXPECT_EQ(window.State().ViewCommand, 2);
    EXPECT_FALSE(window.Turning());

    // The vertical edge: drawn 20 cm high (the view is taller than wide) from y 3 to 23, at the x
    // of the origin.
    const auto& edge = plotter.Segments().Entry(5);
    EXPECT_NEAR(edge.Y1 + plotter.SheetOffsetY(), 3, 1e-9);
    EXPECT_NEAR(edge.Y2 + plotter.SheetOffsetY(), 23, 1e-9);
    const double s = 20.0 / 3.0;
    const double halfWidth = std::cos(1.5 * kDeg);
    EXPECT_NEAR(edge.X1 - plotter.SheetOffsetX(), 3 + (15.5 - s * 2 * halfWidth) / 2 + s * halfWidth, 1e-9);

    window.Plot().Close();
    EXPECT_TRUE(window.isEnabled());
}

// Enter on a focused button of the bar presses it, as Space does.
TEST_F(ViewerWindowTest, EnterPressesTheFocusedButton) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* ferma = window.findChild<QPushButton*>("Command1");
    ASSERT_NE(ferma, nullptr);
    ferma->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ferma->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(window.Turning());
    EXPECT_EQ(window.State().ViewCommand, 2);
}

TEST_F(ViewerWindowTest, EsciLeaves) {
    window.Click("Command9");
    EXPECT_EQ(window.State().ViewCommand, 10);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ViewerWindowTest, ScriptLines) {
    EXPECT_TRUE(window.KnowsScriptLine("Angolo 45"));
    EXPECT_TRUE(window.KnowsScriptLine("  stampa"));
    EXPECT_TRUE(window.KnowsScriptLine("close"));
    EXPECT_FALSE(window.KnowsScriptLine("AperturaFile"));
    window.RunScriptLine("Angolo 45");
    EXPECT_NEAR(window.State().TiltAngle, -45 * kDeg, 1e-15);
    window.RunScriptLine("FERMA");
    EXPECT_FALSE(window.Turning());
    window.RunScriptLine("Multiplo");
    EXPECT_EQ(window.State().ViewMode, 1);
    window.RunScriptLine("Angolo");
    EXPECT_EQ(window.State().TiltAngle, 0);
    window.RunScriptLine("esci");
    EXPECT_FALSE(window.isVisible());
}

// F1 in the viewer, whichever control has the focus, opens the help window on the section of the
// main program's "Blocchi in 3D" command (the topic idmap.txt gives it) in the page of the language
// chosen; the help window is the active window and the viewer stays as it was.
TEST(ViewerWindowHelp, F1OpensTheViewersSectionInEveryLanguage) {
    namespace fs = std::filesystem;
    std::string anchor;
    {
        std::ifstream idmap(fs::path(ORVELT_SOURCE_DIR) / "share" / "idmap.txt");
        for (std::string label, number; std::getline(idmap, label) && std::getline(idmap, number);)
            if (label.rfind("StampaBlocchi", 0) == 0)
                anchor = "topic" + std::to_string(std::stoi(number));
    }
    ASSERT_FALSE(anchor.empty());
    const char* pages[] = {"module47ita.html", "module47deu.html", "module47fra.html",
                           "module47esp.html", "module47eng.html", "module47por.html"};
    testing_support::InEveryLanguage("solidview-help", [&](const std::string& where) {
        const fs::path folder = Language().programFolder;
        for (const char* page : pages)
            fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "share" / page, folder / page,
                          fs::copy_options::overwrite_existing);
        ViewerWindow window(TwoEdges(), false);
        window.SetUpViewer();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << where;
        for (const char* focused : {"Text1", "Command1"}) {
            auto* control = window.findChild<QWidget*>(focused);
            ASSERT_NE(control, nullptr);
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window.windowHandle(), Qt::Key_F1);
            auto* help = qobject_cast<QTextBrowser*>(QApplication::activeWindow());
            ASSERT_NE(help, nullptr) << where << " " << focused;
            EXPECT_EQ(help->objectName(), "HelpWindow");
            EXPECT_TRUE(help->isVisible());
            EXPECT_EQ(help->source().fileName().toStdString(), pages[LanguageCode() - 1]) << where;
            EXPECT_EQ(help->source().fragment().toStdString(), anchor) << where;
            help->close();
            QApplication::processEvents();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << where;
        }
        EXPECT_EQ(window.State().ViewCommand, 0) << where; // no button pressed
        EXPECT_TRUE(window.isVisible());
    });
}

// A wire frame of a thousand segments is drawn whole: the last segment of the file (green, on the
// z axis above the others, so any spin leaves it in place) is on the picture.
TEST(ViewerWindowLarge, EverySegmentOfALargeWireFrameIsDrawn) {
    ViewerInput input;
    input.DataSetBase = "B";
    input.PyramidCode = "0110";
    input.Box = {-1, -1, -1, 1, 1, 1};
    for (int i = 0; i < 999; ++i)
        input.Segments.push_back(MakeSegment(0, 0, -1, 0, 0, 0, -1));
    input.Segments.push_back(MakeSegment(0, 0, 0.5, 0, 0, 1, 0));
    ViewerWindow window(std::move(input), false);
    window.SetUpViewer();
    window.DrawFrame();
    const QImage image = window.FrontImage();
    EXPECT_TRUE(ColourNear(image, PixelOf(window, 0, -0.5), QColor(0, 0, 0)));
    EXPECT_TRUE(ColourNear(image, PixelOf(window, 0, 0.75), QColor(0, 128, 0)));
    EXPECT_FALSE(ColourNear(image, PixelOf(window, 0, 0.25), QColor(0, 128, 0)));
}

// In each language: the bar's captions fit their buttons, no control of the bar covers another
// and the pictures below it cover none; the window with its frame fills the screen's work area (a
// 1280 x 1024 screen whose top 27 and left 64 pixels are the window system's bars).
TEST(ViewerWindowLayout, BarFitsItsTextsAndTheWindowTheWorkAreaInEveryLanguage) {
    testing_support::InEveryLanguage("solidview-languages", [](const std::string& where) {
        auto metrics = std::make_unique<platform::FixedScreenMetrics>();
        metrics->screenWidthTwips = 1280 * 15;
        metrics->screenHeightTwips = 1024 * 15;
        metrics->workArea = {64 * 15, 27 * 15, (1280 - 64) * 15, (1024 - 27) * 15};
        platform::SetScreenMetrics(std::move(metrics));
        ViewerWindow window(TwoEdges(), false);
        window.SetUpViewer();
        window.Click("Command1"); // Ferma
        // Frame: borders of 4 pixels (60 twips) each side, title bar of 22 pixels (330 twips).
        const QRect frame(window.pos(), QSize(window.width() + 8, window.height() + 8 + 22));
        EXPECT_EQ(frame, QRect(64, 27, 1280 - 64, 1024 - 27)) << where;
        testing_support::ExpectTitleFits(window, where);
        // The two pictures lie on each other as a double buffer: the one behind is left out.
        QWidget* back = window.findChild<QWidget*>("Pi2");
        ASSERT_NE(back, nullptr);
        back->hide();
        testing_support::ExpectFormLaidOut(window, where);
        platform::SetScreenMetrics(nullptr);
    });
}

} // namespace
} // namespace orvelt::solidview

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
