// The diagram as the plot record holds it: frame, clipping, texts kept inside the window, and the
// whole diagram of a one-family data set checked against hand-placed points.
#include "kinematics/stereo_plot.h"

#include "kinematics/families_face.h"
#include "kinematics/kinematic_analysis.h"
#include "kinematics/tests/label_boxes.h"
#include "kinematics/tests/roof_sets.h"
#include "plot/recordingsink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace k = orvelt::kinematics;
namespace plot = orvelt::plot;

namespace {

constexpr plot::RgbColour PenColour(int pen) {
    return ((pen - 1) % 15 + 1) * 1001;
} // the fixture's table

struct Fixture {
    plot::RecordingSink sink;
    plot::Plotter plotter{sink};
    k::ProjectionPlotter out{plotter, k::PlotPage{}, k::ClipWindow{}};
    Fixture() {
        plotter.SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/kinematics/tests/data/pens.CFG");
        plotter.PlotOpen(0, 0, 25, 19, 0);
    }
    // The sheet coordinates of a page point: the page's moved by the sheet offsets (the frame's
    // first corner; call after the diagram is drawn).
    double SheetDx() const { return Segments().front().X1 - out.window().Left; }
    double SheetDy() const { return Segments().front().Y1 - out.window().Bottom; }
    std::vector<plot::Segment> Segments() const {
        const auto block = plotter.Segments().Block();
        return {block.begin(), block.end()};
    }
    int CountColour(plot::RgbColour colour) const {
        int n = 0;
        for (const auto& s : Segments())
            n += s.Colour == colour ? 1 : 0;
        return n;
    }
};

// Whether (x, y) lies on the ray from (ox, oy) in the direction (dx, dy), within 1E-6 cm.
bool OnRay(double ox, double oy, double dx, double dy, double x, double y) {
    const double length = std::hypot(dx, dy);
    return std::abs((x - ox) * dy - (y - oy) * dx) / length < 1e-6 && (x - ox) * dx + (y - oy) * dy > 0.0;
}

// A code of a pyramid beyond the drawn area stands toward it: its centre lies on the ray from the
// projection centre through the pyramid's point (dx, dy, page cm), or a line of the codes' pen
// joins a point of that ray to the text.
bool StandsToward(const Fixture& f, const k::testing::TextBox& text, double dx, double dy) {
    const double ox = f.out.PageX(0) + f.SheetDx(), oy = f.out.PageY(0) + f.SheetDy();
    if (OnRay(ox, oy, dx, dy, (text.left + text.right) / 2, (text.bottom + text.top) / 2))
        return true;
    const auto onText = [&text](double x, double y) {
        return x >= text.left - 1e-9 && x <= text.right + 1e-9 && y >= text.bottom - 1e-9 && y <= text.top + 1e-9;
    };
    for (const plot::Segment& s : f.Segments())
        if (s.Colour == PenColour(k::kPenCodes) && ((OnRay(ox, oy, dx, dy, s.X1, s.Y1) && onText(s.X2, s.Y2)) ||
                                                     (OnRay(ox, oy, dx, dy, s.X2, s.Y2) && onText(s.X1, s.Y1))))
            return true;
    return false;
}

} // namespace

TEST(StereoPlot, FrameOfTheWholePage) {
    Fixture f;
    ASSERT_TRUE(f.sink.failures.empty()) << f.sink.failures.front().text;
    f.out.DrawPlotFrame();
    const auto s = f.Segments();
    ASSERT_EQ(s.size(), 4u);
    const double expected[4][4] = {{0, 0, 25, 0}, {25, 0, 25, 19}, {25, 19, 0, 19}, {0, 19, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(s[i].X1, expected[i][0]);
        EXPECT_DOUBLE_EQ(s[i].Y1, expected[i][1]);
        EXPECT_DOUBLE_EQ(s[i].X2, expected[i][2]);
        EXPECT_DOUBLE_EQ(s[i].Y2, expected[i][3]);
        EXPECT_EQ(s[i].Colour, PenColour(k::kPenFrame));
    }
}

TEST(StereoPlot, LinesOutsideTheWindowMoveButDrawNothing) {
    Fixture f;
    f.plotter.NewPen(11);
    f.out.PlotProjected(6, 0, 3); // page x 27.5: right of the window
    f.out.PlotProjected(6, 1, 2); // wholly outside: nothing
    EXPECT_EQ(f.Segments().size(), 0u);
    f.out.PlotProjected(4, 1, 2); // enters at x 25
    const auto s = f.Segments();
    ASSERT_EQ(s.size(), 1u);
    const double xs[2] = {s[0].X1, s[0].X2};
    EXPECT_NEAR(std::max(xs[0], xs[1]), 25.0, 1e-12);
    EXPECT_NEAR(std::min(xs[0], xs[1]), 22.5, 1e-12);
    EXPECT_NEAR(s[0].Y1, 12.0, 1e-12);
}

TEST(StereoPlot, TextsAreKeptInsideTheWindow) {
    Fixture f;
    f.plotter.NewPen(13);
    f.out.LabelProjected(-6, 0, 0.1, "12", 0, 1);     // left of the window
    f.out.LabelProjected(4.9, 0, 0.1, "01101", 0, 1); // near the right edge
    f.out.LabelProjected(0, 4, 0.1, "0", 0, 1);       // above the top
    f.out.LabelProjected(0, -4, 0.1, "0", 0, 1);      // below the bottom
    const auto& t = f.plotter.Texts().Entries();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_NEAR(t[0].X, 0.2, 1e-12);
    EXPECT_LE(t[1].X, 25 - 0.7 + 1e-12);
    EXPECT_NEAR(t[2].Y, 19 - 0.1 - 0.2, 1e-12);
    EXPECT_NEAR(t[3].Y, 0.2, 1e-12);
    EXPECT_NEAR(t[0].Height, 0.25, 1e-12);
}

TEST(StereoPlot, DiagramOfOneFamilyAndTheFace) {
    Fixture f;
    k::FamilyTable table;
    table.families = {{30, 90}};
    table.face = {20, 180};
    const k::PyramidListing listing = k::DrawKinematicDiagram(f.out, table);
    ASSERT_TRUE(f.sink.failures.empty()) << f.sink.failures.front().text;
    ASSERT_EQ(listing.list.size(), 2u);
    EXPECT_EQ(listing.list[0].slidingCode, 1);
    EXPECT_EQ(listing.list[1].slidingCode, 0);

    EXPECT_EQ(f.CountColour(PenColour(k::kPenFrame)), 4);
    EXPECT_EQ(f.CountColour(PenColour(k::kPenFamilyCircle)), 90); // whole circle, inside the page
    EXPECT_EQ(f.CountColour(PenColour(k::kPenFaceCircle)), 45);   // dashes of the face
    EXPECT_EQ(f.CountColour(PenColour(k::kPenReferenceCircle)), 120);
    EXPECT_EQ(f.CountColour(PenColour(k::kPenTick)), 1);
    EXPECT_EQ(f.CountColour(PenColour(k::kPenNumberBox)), 4);

    // Every family-circle point lies on the circle of centre (0.57735, 0), radius 1.1547 units.
    for (const auto& s : f.Segments()) {
        if (s.Colour != PenColour(k::kPenFamilyCircle))
            continue;
        const double r =
            std::hypot((s.X2 - 12.5) / 2.5 - std::tan(30 * std::numbers::pi / 180), (s.Y2 - 9.5) / 2.5);
        EXPECT_NEAR(r, 1 / std::cos(30 * std::numbers::pi / 180), 1e-9);
    }
    ASSERT_EQ(f.plotter.TextCount(), 3);
    const auto& all = f.plotter.Texts().Entries();
    // Plane number 1 at (1.482051, -0.05) units.
    EXPECT_EQ(all[0].Text, "1");
    EXPECT_NEAR(all[0].X, 12.5 + 2.5 * 1.482051, 1e-5);
    EXPECT_NEAR(all[0].Y, 9.5 - 2.5 * 0.05, 1e-9);
    EXPECT_EQ(all[0].Colour, PenColour(k::kPenPlaneNumber));
    // Code "0" centred on the great circle's centre, code "1" on (3.732051, 0).
    EXPECT_EQ(all[1].Text, "0");
    EXPECT_NEAR(all[1].X, 12.5 + 2.5 * (std::sqrt(3.0) / 3.0 - 0.05), 1e-9);
    EXPECT_EQ(all[2].Text, "1");
    EXPECT_NEAR(all[2].X, 12.5 + 2.5 * (0.5 / (1 - std::sqrt(3.0) / 2) - 0.05), 1e-9);
    EXPECT_EQ(all[2].Colour, PenColour(k::kPenCodes));
}


// The whole diagram of the example, of three crossing families and of eleven families (the
// fixture and generated sets): no two labels (family numbers and codes) overlap or stand closer
// than their text height, and every code still stands inside its own pyramid or is joined to it by
// a leader line.
TEST(StereoPlot, NoTwoLabelsOfADiagramOverlap) {
    const std::string source = ORVELT_SOURCE_DIR;
    std::vector<std::pair<std::string, k::FamilyTable>> sets;
    for (const std::string& base : {source + "/examples/galleria/galleria", source + "/examples/pendio/pendio",
                                   source + "/kinematics/tests/data/three_families",
                                   source + "/kinematics/tests/data/scripted",
                                   source + "/kinematics/tests/data/eleven_families"}) {
        k::FamiliesAndFace data;
        ASSERT_TRUE(k::ReadFamiliesAndFace(base, data).ok()) << base;
        sets.emplace_back(base, data.table);
    }
    for (auto& generated : k::testing::GeneratedElevenFamilies())
        sets.push_back(std::move(generated));
    for (auto& roof : k::testing::GeneratedRoofs())
        sets.push_back(std::move(roof));
    for (const auto& [base, table] : sets) {
        Fixture f;
        f.out.SetPage(k::KinematicAnalysisPage());
        f.out.SetClipWindow(k::KinematicAnalysisWindow());
        const k::PyramidListing listing = k::DrawKinematicDiagram(f.out, table);
        const auto boxes = k::testing::TextBoxes(f.plotter);
        ASSERT_EQ(boxes.size(), table.families.size() + listing.list.size()) << base;
        k::testing::ExpectNoTwoBoxesOverlap(boxes, base);
        k::testing::ExpectLabelsApart(boxes, base);
        // Each code's centre lies inside its pyramid (the sign of every family plane), or a leader
        // line of the codes' pen joins the code to its pyramid's point.
        const std::vector<k::Vec3> planes = k::PlaneNormals(table);
        const std::vector<k::Vec3> families(planes.begin(), planes.begin() + static_cast<long>(table.families.size()));
        const k::PyramidListing usual =
            k::ListShownPyramids(k::EnumerateJointPyramids(families, k::BuildDirectionTable(families)));
        ASSERT_EQ(usual.list.size(), listing.list.size());
        for (std::size_t i = 0; i < listing.list.size(); ++i) {
            const std::string& code = listing.list[i].code;
            if (listing.list[i].beyondArea) {
                // No point of the pyramid lies in the diagram: its code stands toward it.
                EXPECT_TRUE(StandsToward(f, boxes[table.families.size() + i], usual.labels[i].x + code.size() * k::kTextHeight / 2,
                                         usual.labels[i].y + k::kTextHeight / 2))
                    << base << " " << code;
                continue;
            }
            const k::Point2 centre{listing.labels[i].x + code.size() * k::kTextHeight / 2,
                                   listing.labels[i].y + k::kTextHeight / 2};
            const double r2 = centre.x * centre.x + centre.y * centre.y;
            const k::Vec3 u{2 * centre.x / (1 + r2), 2 * centre.y / (1 + r2), (1 - r2) / (1 + r2)};
            bool inside = true;
            for (std::size_t m = 0; m < families.size(); ++m)
                inside = inside && (code[m] == '0' ? 1 : -1) * k::Dot(families[m], u) > 0;
            if (inside)
                continue;
            // Sheet coordinates: the page's moved by the sheet offsets (the frame's first corner).
            // A pyramid's point outside the window is taken where it meets the window's edge.
            const double dx = f.SheetDx();
            const double dy = f.SheetDy();
            const auto& w = f.out.window();
            const double pagePx = std::clamp(f.out.PageX(usual.labels[i].x + code.size() * k::kTextHeight / 2), w.Left, w.Right);
            const double pagePy = std::clamp(f.out.PageY(usual.labels[i].y + k::kTextHeight / 2), w.Bottom, w.Top);
            // A code written over its pyramid's point needs no leader.
            const k::testing::TextBox& written = boxes[table.families.size() + i];
            if (pagePx + dx >= written.left && pagePx + dx <= written.right && pagePy + dy >= written.bottom &&
                pagePy + dy <= written.top)
                continue;
            const double px = pagePx + dx, py = pagePy + dy;
            bool joined = false;
            for (const plot::Segment& s : f.Segments())
                joined = joined || (s.Colour == PenColour(k::kPenCodes) &&
                                    ((std::abs(s.X1 - px) < 1e-9 && std::abs(s.Y1 - py) < 1e-9) ||
                                     (std::abs(s.X2 - px) < 1e-9 && std::abs(s.Y2 - py) < 1e-9)));
            EXPECT_TRUE(joined) << base << " " << code;
            // Outside a crowded centre (eleven families; the steep lines of a roof's subvertical
            // families, where every upward pyramid meets) a code kept a text height from its
            // neighbours stands right next to its point.
            if (base.find("eleven") == std::string::npos && base.find("roof") == std::string::npos) {
                const double gap = k::kTextHeight * f.out.page().Scale;
                EXPECT_LE(std::hypot(std::max({0.0, written.left - px, px - written.right}),
                                     std::max({0.0, written.bottom - py, py - written.top})),
                          2 * gap)
                    << base << " " << code;
            }
        }
    }
}

// Roofs of three or four subvertical families: the pyramid holding straight down (found here: the
// lower side of every family) is listed with sliding code 0, free fall, and its code is written
// inside the window, a text height from every other label; where the whole pyramid lies beyond
// the drawn area (its highest edge, found here from the pairs of planes, within about 23.8
// degrees of straight down) the code stands toward the pyramid.
TEST(StereoPlot, FreeFallPyramidOfARoofIsLabelledInsideTheWindow) {
    int beyond = 0;
    for (const auto& [name, table] : k::testing::GeneratedRoofs()) {
        Fixture f;
        f.out.SetPage(k::KinematicAnalysisPage());
        f.out.SetClipWindow(k::KinematicAnalysisWindow());
        const k::PyramidListing listing = k::DrawKinematicDiagram(f.out, table);

        std::vector<std::array<double, 3>> lower; // the lower side's normals, pointing into the pyramid
        std::string freeFall;
        for (const k::PlaneOrientation& p : table.families) {
            const double d = p.dip * std::numbers::pi / 180, a = p.dipDirection * std::numbers::pi / 180;
            const std::array<double, 3> n{std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
            freeFall += n[2] > 0 ? '1' : '0'; // straight down lies below every dipping plane
            lower.push_back({-n[0], -n[1], -n[2]});
        }
        const auto entry = std::find_if(listing.list.begin(), listing.list.end(),
                                        [&](const k::PyramidListEntry& e) { return e.code == freeFall; });
        ASSERT_NE(entry, listing.list.end()) << name;
        EXPECT_EQ(entry->slidingCode, 0) << name;

        const auto boxes = k::testing::TextBoxes(f.plotter);
        ASSERT_EQ(boxes.size(), table.families.size() + listing.list.size()) << name;
        const k::testing::TextBox& text = boxes[table.families.size() + static_cast<std::size_t>(entry - listing.list.begin())];
        ASSERT_EQ(text.text, freeFall) << name;
        const auto& w = f.out.window();
        EXPECT_GE(text.left, w.Left + f.SheetDx()) << name;
        EXPECT_LE(text.right, w.Right + f.SheetDx()) << name;
        EXPECT_GE(text.bottom, w.Bottom + f.SheetDy()) << name;
        EXPECT_LE(text.top, w.Top + f.SheetDy()) << name;
        k::testing::ExpectLabelsApart(boxes, name);

        // The pyramid's highest edge: the highest line of two planes lying on every lower side.
        std::array<double, 3> highest{0, 0, -2};
        for (std::size_t i = 0; i < lower.size(); ++i)
            for (std::size_t j = i + 1; j < lower.size(); ++j) {
                const auto& a = lower[i];
                const auto& b = lower[j];
                std::array<double, 3> u{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
                const double l = std::hypot(u[0], u[1], u[2]);
                for (double way : {1.0, -1.0}) {
                    const std::array<double, 3> v{way * u[0] / l, way * u[1] / l, way * u[2] / l};
                    bool inside = true;
                    for (const auto& g : lower)
                        inside = inside && g[0] * v[0] + g[1] * v[1] + g[2] * v[2] > -1e-9;
                    if (inside && v[2] > highest[2])
                        highest = v;
                }
            }
        ASSERT_GT(highest[2], -1.5) << name;
        // Directions projecting beyond radius 5 sqrt(0.9) are beyond the drawn area.
        if (highest[2] < (1 - 22.5) / (1 + 22.5)) {
            ++beyond;
            EXPECT_TRUE(entry->beyondArea) << name;
            EXPECT_TRUE(StandsToward(f, text, highest[0], highest[1])) << name;
        }
    }
    EXPECT_GE(beyond, 2); // the sample holds such roofs
}
