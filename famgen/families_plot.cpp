/*
 * Draws the families page through the PlotCalls interface, so the page can be drawn on anything
 * that takes these three calls; PlotterCalls hands each call to a Plotter unchanged.
 * DrawFamiliesPlot needs an open plot and draws in a fixed order: titles, projection circle,
 * compass, poles of no family, family poles, mean-pole rings, great circles, then the closing
 * Plot(0, 0, 999). Every pole and mean goes through FamiliesPagePoint. PolesOfNoFamily decides
 * which poles get the plain "1" mark.
 */
#include "famgen/families_plot.h"

#include "base/numbers.h"
#include "plot/plotter.h"

#include <cmath>
#include <numbers>

namespace orvelt::famgen {

namespace {

constexpr double kPi = std::numbers::pi;
// Page centimetres of the projection circle, shared by FamiliesPagePoint, DrawGreatCircle and the
// drawing of the circle itself.
constexpr double kCentreX = 10, kCentreY = 14, kRadius = 9;

// Angle of (x, y) about (xc, yc), brought into 0 to 2 pi.
double AngleAbout(double x, double y, double xc, double yc) {
    double v;
    if (x == xc)
        v = y < yc ? 3 * kPi / 2 : kPi / 2;
    else {
        // atan only gives -pi/2 to pi/2, so points left of the centre get pi added, and WrapPeriod
        // lifts negative results into range: offset (1, -1) gives -pi/4, then 7pi/4.
        v = std::atan((y - yc) / (x - xc));
        if (x < xc)
            v += kPi;
    }
    return WrapPeriod(v, 2 * kPi);
}

// The great circle of a family's mean plane, from strike point S1 through the line of greatest
// slope P to strike point S2, counter-clockwise. None for a vertical mean plane (plunge 0), whose
// trace is a diameter, or when the three points give no circle.
void DrawGreatCircle(const Pole& mean, PlotCalls& plot) {
    if (mean.plunge == 0)
        return;
    const double dip = kPi / 2 - mean.plunge;
    // The plane's dip direction is opposite the pole's direction, wrapped once: an angle of 1.5 pi
    // gives 2.5 pi, then 0.5 pi.
    double h = mean.angle + kPi;
    if (h > 2 * kPi)
        h -= 2 * kPi;
    // Stereographic distance from the centre of the line of greatest slope: a plunge of pi/4 gives
    // a dip of pi/4 and r = 0.707 / 1.707, about 0.414.
    const double r = std::cos(dip) / (1 + std::sin(dip));
    const double px = kCentreX + kRadius * r * std::cos(h), py = kCentreY + kRadius * r * std::sin(h);
    // The strike points lie on the projection circle, a quarter turn either side of the dip
    // direction.
    const double s1x = kCentreX + kRadius * std::cos(h - kPi / 2),
                 s1y = kCentreY + kRadius * std::sin(h - kPi / 2);
    const double s2x = kCentreX + kRadius * std::cos(h + kPi / 2),
                 s2y = kCentreY + kRadius * std::sin(h + kPi / 2);
    // Circle through the three points (circumcentre), safe for vertical chords.
    const double d = 2 * (s1x * (py - s2y) + px * (s2y - s1y) + s2x * (s1y - py));
    // d is zero when the three points are collinear, and then no circle passes through them.
    if (std::fabs(d) < 1e-12)
        return;
    const double a2 = s1x * s1x + s1y * s1y, b2 = px * px + py * py, c2 = s2x * s2x + s2y * s2y;
    const double xc = (a2 * (py - s2y) + b2 * (s2y - s1y) + c2 * (s1y - py)) / d;
    const double yc = (a2 * (s2x - px) + b2 * (s1x - s2x) + c2 * (px - s1x)) / d;
    const double radius = std::hypot(s1x - xc, s1y - yc);
    // Angles far outside their range (a damaged families file) can make the circle overflow:
    // nothing to draw then.
    if (!std::isfinite(xc) || !std::isfinite(yc) || !std::isfinite(radius))
        return;
    const double v = AngleAbout(s1x, s1y, xc, yc);
    double j = AngleAbout(s2x, s2y, xc, yc);
    // Adding 2 pi keeps j at or after v, so the arc always runs counter-clockwise from S1 to S2.
    if (j < v)
        j += 2 * kPi;
    // Pen 3 moves to S1 without drawing; the later pen 2 calls draw.
    plot.Plot(xc + radius * std::cos(v), yc + radius * std::sin(v), 3);
    // Twenty equal steps; the break guards against rounding past j, and the last Plot lands
    // exactly on S2.
    const double step = (j - v) / 20;
    if (step > 0)
        for (int k = 0; k <= 20; ++k) {
            const double t = v + k * step;
            if (t > j)
                break;
            plot.Plot(xc + radius * std::cos(t), yc + radius * std::sin(t), 2);
        }
    plot.Plot(xc + radius * std::cos(j), yc + radius * std::sin(j), 2);
}

} // namespace

void PlotterCalls::Plot(double x, double y, int ipen) {
    plotter_.Plot(x, y, ipen);
}

void PlotterCalls::Symbol(double x, double y, double height, std::string_view text, double angle, int nchar) {
    plotter_.Symbol(x, y, height, text, angle, nchar);
}

void PlotterCalls::NewPen(int n) {
    plotter_.NewPen(n);
}

PagePoint FamiliesPagePoint(const Pole& pole) {
    const ProjectedPoint p = Project(pole);
    return {kCentreX + kRadius * p.x, kCentreY + kRadius * p.y};
}

std::vector<int> PolesOfNoFamily(const FamgenTables& tables) {
    std::vector<int> found;
    const auto& families = tables.families;
    for (std::size_t k = 0; k < tables.poles.size(); ++k) {
        const int pole = static_cast<int>(k + 1);
        bool none = true;
        // With no family means, nearest stays at 1e30, so every pole counts as of no family.
        if (families.maxAngle > 0) {
            double nearest = 1e30;
            for (const Pole& mean : families.means)
                nearest = std::min(nearest, AxisAngle(tables.poles[k], mean));
            none = nearest >= families.maxAngle;
        } else {
            // Member lists hold pole numbers counted from 1, which is why pole is k + 1.
            for (const auto& list : families.members)
                for (int member : list)
                    if (member == pole)
                        none = false;
        }
        if (none)
            found.push_back(pole);
    }
    return found;
}

void DrawFamiliesPlot(const FamgenTables& tables, PlotCalls& plot, const Translator& translate) {
    const auto& families = tables.families;
    // Families past the twelfth reuse numbers and pens: index 12 gives 1, so pen 19 and the label
    // "1".
    const auto reduced = [](std::size_t i) { return static_cast<int>(i % 12) + 1; };
    // Titles.
    plot.NewPen(1);
    plot.Symbol(10, 27, 0.5, translate("RILIEVO STRUTTURALE"), 0, -2);
    plot.NewPen(2);
    plot.Symbol(10, 26, 0.3, tables.titles[0], 0, -2);
    plot.Symbol(10, 25.5, 0.25, tables.titles[1], 0, -2);
    plot.Symbol(10, 25, 0.25, tables.titles[2], 0, -2);
    plot.Symbol(10, 24.5, 0.25, tables.titles[3], 0, -2);
    // Projection circle: 200 chords clockwise from north.
    plot.NewPen(16);
    plot.Plot(10, 23, 3);
    // 201 points from k = 0 to 200 close the circle back at north, (10, 23), where the pen was
    // moved.
    for (int k = 0; k <= 200; ++k) {
        const double t = k * kPi / 100;
        plot.Plot(kCentreX + kRadius * std::sin(t), kCentreY + kRadius * std::cos(t), 2);
    }
    // Compass letters and ticks.
    plot.NewPen(17);
    const double u = 0.2;
    plot.Symbol(10 - u / 2, 23 + u / 2, u, "N", 0, 0);
    plot.Symbol(19 + u / 2, 14 - u / 2, u, "E", 0, 0);
    plot.Symbol(10 - u / 2, 5 - 3 * u / 2, u, "S", 0, 0);
    plot.Symbol(1 - 3 * u / 2, 14 - u / 2, u, "W", 0, 0);
    const double ticks[4][4] = {
        {10, 23 - u, 10, 23}, {19 - u, 14, 19, 14}, {10, 5 + u, 10, 5}, {1 + u, 14, 1, 14}};
    for (const auto& t : ticks) {
        plot.Plot(t[0], t[1], 3);
        plot.Plot(t[2], t[3], 2);
    }
    // Poles of no family.
    plot.NewPen(18);
    for (int pole : PolesOfNoFamily(tables)) {
        // Pole numbers count from 1, so pole - 1 indexes tables.poles.
        const PagePoint p = FamiliesPagePoint(tables.poles[static_cast<std::size_t>(pole - 1)]);
        plot.Symbol(p.x, p.y, 0.1, "1", 0, -1);
    }
    // Family poles.
    for (std::size_t i = 0; i < families.members.size(); ++i) {
        const int w = reduced(i);
        plot.NewPen(18 + w);
        for (int pole : families.members[i]) {
            const PagePoint p = FamiliesPagePoint(tables.poles[static_cast<std::size_t>(pole - 1)]);
            plot.Symbol(p.x, p.y, 0.2, FormatInteger(w), 0, -1);
        }
    }
    // Mean-pole rings: four 20-sided rings of radius 0.18 to 0.24.
    for (std::size_t i = 0; i < families.means.size(); ++i) {
        plot.NewPen(18 + reduced(i));
        const PagePoint m = FamiliesPagePoint(families.means[i]);
        for (int k = 0; k <= 3; ++k) {
            // Four concentric rings of radius 0.18, 0.20, 0.22 and 0.24 cm, each started at its
            // top point.
            const double h = 0.18 + 0.02 * k;
            plot.Plot(m.x, m.y + h, 3);
            for (int s = 0; s <= 20; ++s) {
                const double t = s * kPi / 10;
                plot.Plot(m.x + h * std::sin(t), m.y + h * std::cos(t), 2);
            }
        }
    }
    // Great circles.
    for (std::size_t i = 0; i < families.means.size(); ++i) {
        plot.NewPen(18 + reduced(i));
        DrawGreatCircle(families.means[i], plot);
    }
    // Ends the plot, as DrawFamiliesPlot's callers expect.
    plot.Plot(0, 0, 999);
}

} // namespace orvelt::famgen
