#include "kinematics/stereo_plot.h"

#include "plot/clip.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace orvelt::kinematics {

void ProjectionPlotter::DrawPlotFrame() {
    taken_.clear(); // a new diagram
    plotter_.NewPen(kPenFrame);
    plotter_.Plot(window_.Left, window_.Bottom, 3);
    plotter_.Plot(window_.Right, window_.Bottom, 2);
    plotter_.Plot(window_.Right, window_.Top, 2);
    plotter_.Plot(window_.Left, window_.Top, 2);
    plotter_.Plot(window_.Left, window_.Bottom, 2);
}

void ProjectionPlotter::PlotProjected(double x, double y, int pen) {
    const double px = PageX(x);
    const double py = PageY(y);
    if (pen == 2) {
        double x1 = lastX_, y1 = lastY_, x2 = px, y2 = py;
        int nothingLeft = 0;
        plot::ClipSegment(x1, y1, x2, y2, window_.Left, window_.Right, window_.Bottom, window_.Top,
                          nothingLeft);
        if (nothingLeft == 0) {
            plotter_.Plot(x1, y1, 3);
            plotter_.Plot(x2, y2, 2);
        }
    }
    lastX_ = px;
    lastY_ = py;
}

ProjectionPlotter::LabelBox ProjectionPlotter::LabelPageBox(double x, double y, double height,
                                                           std::size_t length) const {
    double px = PageX(x);
    double py = PageY(y);
    const double width = static_cast<double>(length) * height;
    if (px < window_.Left)
        px = window_.Left + 0.2;
    if (px > window_.Right - width)
        px = window_.Right - width - 0.2;
    if (py < window_.Bottom)
        py = window_.Bottom + 0.2;
    if (py > window_.Top - height)
        py = window_.Top - height - 0.2;
    // The page width of the text is its projected width: the limits above compare projection
    // units with centimetres, as the diagrams always have.
    return {px, py, px + width * page_.Scale, py + height * page_.Scale};
}

bool ProjectionPlotter::LabelRoom(const LabelBox& box, double gap) const {
    for (const LabelBox& t : taken_) {
        if (box.left < t.right + gap && t.left < box.right + gap && box.bottom < t.top + gap &&
            t.bottom < box.top + gap)
            return false;
    }
    return true;
}

void ProjectionPlotter::DrawPageLine(double x1, double y1, double x2, double y2) {
    int nothingLeft = 0;
    plot::ClipSegment(x1, y1, x2, y2, window_.Left, window_.Right, window_.Bottom, window_.Top, nothingLeft);
    if (nothingLeft == 0) {
        plotter_.Plot(x1, y1, 3);
        plotter_.Plot(x2, y2, 2);
    }
}

bool ProjectionPlotter::InsideWindow(const LabelBox& box) const {
    return box.left >= window_.Left && box.right <= window_.Right && box.bottom >= window_.Bottom &&
           box.top <= window_.Top;
}

void ProjectionPlotter::LabelProjected(double x, double y, double height, std::string_view text, double angle,
                                       int mode) {
    const LabelBox box = LabelPageBox(x, y, height, text.size());
    plotter_.Symbol(box.left, box.bottom, height * page_.Scale, text, angle, mode);
}

void DrawGreatCircles(ProjectionPlotter& out, const std::vector<Vec3>& planeNormals, int familyCount) {
    for (std::size_t k = 0; k < planeNormals.size(); ++k) {
        const GreatCirclePath path = GreatCirclePoints(planeNormals[k]);
        if (static_cast<int>(k) < familyCount) {
            out.plotter().NewPen(kPenFamilyCircle);
            out.PlotProjected(path.start.x, path.start.y, 3);
            for (const Point2& p : path.points)
                out.PlotProjected(p.x, p.y, 2);
        } else {
            // The face: dashes between points 1 and 2, 3 and 4, ...
            out.plotter().NewPen(kPenFaceCircle);
            for (std::size_t i = 0; i + 1 < path.points.size(); i += 2) {
                out.PlotProjected(path.points[i].x, path.points[i].y, 3);
                out.PlotProjected(path.points[i + 1].x, path.points[i + 1].y, 2);
            }
        }
    }
}

namespace {

// The page box of a plane number's drawn box.
ProjectionPlotter::LabelBox NumberBox(const ProjectionPlotter& out, const PlaneNumberPlacement& place) {
    return {out.PageX(place.boxLow.x), out.PageY(place.boxLow.y), out.PageX(place.boxHigh.x),
            out.PageY(place.boxHigh.y)};
}

// Steps along a circle or around a point, each way: enough to go round the drawn area.
constexpr int kLabelSteps = 400;
// Rings of half a text height around a code's label point: up to 1.2 projection units away.
constexpr int kLabelRings = 24;

// Whether a plane number keeps a text height from the labels before it: its box, and its text
// where LabelProjected writes it, wholly inside the window.
bool NumberRoom(const ProjectionPlotter& out, const PlaneNumberPlacement& place, double gap) {
    const ProjectionPlotter::LabelBox text =
        out.LabelPageBox(place.textAt.x, place.textAt.y, kTextHeight, place.text.size());
    return out.LabelRoom(NumberBox(out, place), gap) && out.InsideWindow(text) && out.LabelRoom(text, gap);
}

// A plane number at its down-dip point, or moved along its great circle (a step of one text
// height each way in turn) to the nearest point where its box lies inside the window and a text
// height away from the labels before it.
PlaneNumberPlacement PlaceNumberClear(const ProjectionPlotter& out, const Vec3& n, int number) {
    const PlaneNumberPlacement first = PlacePlaneNumber(n, number);
    const double gap = out.LabelGap(kTextHeight);
    if (NumberRoom(out, first, gap))
        return first;
    const Circle circle = GreatCircle(n);
    const double start = std::atan2(first.tickStart.y - circle.centre.y, first.tickStart.x - circle.centre.x);
    const double step = kTextHeight / circle.radius;
    for (int i = 1; i <= kLabelSteps && i * step <= 3.14159265358979323846; ++i) {
        for (const int side : {1, -1}) {
            const double a = start + side * i * step;
            const Point2 p{circle.centre.x + circle.radius * std::cos(a),
                           circle.centre.y + circle.radius * std::sin(a)};
            const PlaneNumberPlacement place = PlacePlaneNumberAt(n, p, number);
            const ProjectionPlotter::LabelBox box = NumberBox(out, place);
            if (out.InsideWindow(box) && NumberRoom(out, place, gap))
                return place;
        }
    }
    return first; // no room anywhere on the circle: the usual place
}

} // namespace

void DrawPlaneNumbers(ProjectionPlotter& out, const std::vector<Vec3>& planeNormals, int familyCount) {
    for (int k = 0; k < familyCount && k < static_cast<int>(planeNormals.size()); ++k) {
        const PlaneNumberPlacement place = PlaceNumberClear(out, planeNormals[static_cast<std::size_t>(k)], k + 1);
        out.TakeLabelRoom(NumberBox(out, place));
        out.TakeLabelRoom(out.LabelPageBox(place.textAt.x, place.textAt.y, kTextHeight, place.text.size()));
        out.plotter().NewPen(kPenTick);
        out.PlotProjected(place.tickStart.x, place.tickStart.y, 3);
        out.PlotProjected(place.tickEnd.x, place.tickEnd.y, 2);
        out.plotter().NewPen(kPenPlaneNumber);
        out.LabelProjected(place.textAt.x, place.textAt.y, kTextHeight, place.text, 0.0,
                           kTextFromBaselineStart);
        out.plotter().NewPen(kPenNumberBox);
        out.PlotProjected(place.boxLow.x, place.boxLow.y, 3);
        out.PlotProjected(place.boxHigh.x, place.boxLow.y, 2);
        out.PlotProjected(place.boxHigh.x, place.boxHigh.y, 2);
        out.PlotProjected(place.boxLow.x, place.boxHigh.y, 2);
        out.PlotProjected(place.boxLow.x, place.boxLow.y, 2);
    }
}

void DrawReferenceCircle(ProjectionPlotter& out) {
    out.plotter().NewPen(kPenReferenceCircle);
    for (int i = 1; i <= 120; ++i) {
        const double a = 3.0 * i * kDegree;
        const double b = (3.0 * i + 1.0) * kDegree;
        out.PlotProjected(std::cos(a), std::sin(a), 3);
        out.PlotProjected(std::cos(b), std::sin(b), 2);
    }
}

void DrawCodeLabel(ProjectionPlotter& out, const Point2& lowerLeft, std::string_view text) {
    out.plotter().NewPen(kPenCodes);
    out.LabelProjected(lowerLeft.x, lowerLeft.y, kTextHeight, text, 0.0, kTextFromBaselineStart);
}

namespace {

// Whether a text written at lower-left point `at` lies wholly inside the window and keeps a text
// height from every label of the diagram.
bool FreeFor(const ProjectionPlotter& out, const Point2& at, std::size_t length, double height) {
    const ProjectionPlotter::LabelBox box = out.LabelPageBox(at.x, at.y, height, length);
    return out.InsideWindow(box) && out.LabelRoom(box, out.LabelGap(height));
}

// The first point on rings of half a text height around p (ever more points on the wider rings)
// inside the pyramid where the text is free (FreeFor).
std::optional<Point2> ClearPointInPyramid(const ProjectionPlotter& out, const std::vector<Vec3>& familyNormals,
                                          const std::string& code, const Point2& p, std::size_t length,
                                          double height) {
    for (int ring = 1; ring <= kLabelRings; ++ring) {
        const int count = 8 * ring;
        for (int j = 0; j < count; ++j) {
            const double a = 2.0 * 3.14159265358979323846 * j / count;
            const Point2 q{p.x + 0.5 * height * ring * std::cos(a), p.y + 0.5 * height * ring * std::sin(a)};
            if (!InsidePyramid(familyNormals, code, q))
                continue;
            const Point2 at = LabelLowerLeft(q, length, height);
            if (FreeFor(out, at, length, height))
                return at;
        }
    }
    return std::nullopt;
}

// The free place of the diagram nearest p for a text: every place of a grid of half a text height
// whose box lies inside the window, 0.2 cm in from its edges, and keeps a text height from every
// label; the nearest by the distance from p to the box's centre. Nothing when the window is full.
std::optional<Point2> NearestFreePlace(const ProjectionPlotter& out, const Point2& p, std::size_t length,
                                       double height) {
    const double gap = out.LabelGap(height);
    const double width = static_cast<double>(length) * gap;
    const double step = gap / 2.0;
    const ClipWindow& window = out.window();
    const double px = out.PageX(p.x), py = out.PageY(p.y);
    std::optional<Point2> best;
    double bestDistance = 0.0;
    const int columns = static_cast<int>((window.Right - window.Left - 0.4 - width) / step);
    const int rows = static_cast<int>((window.Top - window.Bottom - 0.4 - gap) / step);
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j) {
            const double left = window.Left + 0.2 + i * step;
            const double bottom = window.Bottom + 0.2 + j * step;
            const ProjectionPlotter::LabelBox box{left, bottom, left + width, bottom + gap};
            const double distance = std::hypot(left + width / 2.0 - px, bottom + gap / 2.0 - py);
            if ((best && distance >= bestDistance) || !out.LabelRoom(box, gap))
                continue;
            // The lower-left point in projection units that LabelProjected writes at this box.
            best = Point2{(left - (out.page().Width / 2.0 + out.page().LeftMargin)) / out.page().Scale,
                          (bottom - window.CentreY) / out.page().Scale};
            bestDistance = distance;
        }
    }
    return best;
}

// Writes a code at lower-left point `at` and takes its room; with `leader`, a line of the codes'
// pen joins the page point (px, py) to the text unless the text covers that point.
void WriteCodeLabel(ProjectionPlotter& out, const Point2& at, std::string_view text, double height, bool leader,
                    double px, double py) {
    const ProjectionPlotter::LabelBox box = out.LabelPageBox(at.x, at.y, height, text.size());
    out.TakeLabelRoom(box);
    DrawCodeLabel(out, at, text);
    if (leader && !(px >= box.left && px <= box.right && py >= box.bottom && py <= box.top))
        out.DrawPageLine(px, py, std::clamp(px, box.left, box.right), std::clamp(py, box.bottom, box.top));
}

// The point of the ray from the projection centre through p, at most p, at which a text centred
// there lies inside the window, 0.2 cm in from its edges (LabelProjected's inset).
Point2 EdgePointToward(const ProjectionPlotter& out, const Point2& p, std::size_t length, double height) {
    const ClipWindow& w = out.window();
    const double scale = out.page().Scale;
    const double halfWidth = static_cast<double>(length) * height * scale / 2.0;
    const double halfHeight = height * scale / 2.0;
    const double cx = out.PageX(0.0), cy = out.PageY(0.0);
    double t = 1.0;
    const auto limit = [&t](double centre, double step, double low, double high) {
        if (step > 0.0)
            t = std::min(t, (high - centre) / step);
        else if (step < 0.0)
            t = std::min(t, (low - centre) / step);
    };
    limit(cx, p.x * scale, w.Left + 0.2 + halfWidth, w.Right - 0.2 - halfWidth);
    limit(cy, p.y * scale, w.Bottom + 0.2 + halfHeight, w.Top - 0.2 - halfHeight);
    t = std::max(t, 0.0);
    return {p.x * t, p.y * t};
}

} // namespace

Point2 DrawPyramidLabel(ProjectionPlotter& out, const std::vector<Vec3>& familyNormals, const std::string& code,
                        const Point2& p, std::string_view text, double height) {
    const Point2 first = LabelLowerLeft(p, text.size(), height);
    Point2 at = first;
    bool leader = false;
    if (!FreeFor(out, at, text.size(), height)) {
        // Inside the pyramid where there is room; a pyramid too small for its code, or in a
        // crowded part of the diagram, has it at the nearest free place, with a leader line from
        // the pyramid's point.
        if (auto inside = ClearPointInPyramid(out, familyNormals, code, p, text.size(), height)) {
            at = *inside;
        } else if (auto free = NearestFreePlace(out, p, text.size(), height)) {
            at = *free;
            leader = true;
        }
    }
    // The leader starts at the pyramid's point, or where the pyramid leaves the window when that
    // point lies outside it; a code written over its pyramid's point needs none.
    const ClipWindow& window = out.window();
    WriteCodeLabel(out, at, text, height, leader, std::clamp(out.PageX(p.x), window.Left, window.Right),
                   std::clamp(out.PageY(p.y), window.Bottom, window.Top));
    return at;
}

Point2 DrawEdgeLabel(ProjectionPlotter& out, const Point2& p, std::string_view text, double height) {
    const Point2 edge = EdgePointToward(out, p, text.size(), height);
    Point2 at = LabelLowerLeft(edge, text.size(), height);
    bool leader = false;
    if (!FreeFor(out, at, text.size(), height)) {
        if (auto free = NearestFreePlace(out, edge, text.size(), height)) {
            at = *free;
            leader = true;
        }
    }
    WriteCodeLabel(out, at, text, height, leader, out.PageX(edge.x), out.PageY(edge.y));
    return at;
}

PyramidListing DrawKinematicDiagram(ProjectionPlotter& out, const FamilyTable& table) {
    const std::vector<Vec3> planes = PlaneNormals(table);
    const int familyCount = static_cast<int>(table.families.size());
    const std::vector<Vec3> families(planes.begin(), planes.begin() + familyCount);
    const std::vector<Direction> directions = BuildDirectionTable(families);

    out.DrawPlotFrame();
    DrawGreatCircles(out, planes, familyCount);
    DrawPlaneNumbers(out, planes, familyCount);
    PyramidListing listing = ListShownPyramids(EnumerateJointPyramids(families, directions));
    SetFaceDigits(listing.list, planes);
    for (std::size_t i = 0; i < listing.list.size(); ++i) {
        const std::string& code = listing.list[i].code;
        const Point2 p{listing.labels[i].x + static_cast<double>(code.size()) * kTextHeight / 2.0,
                       listing.labels[i].y + kTextHeight / 2.0};
        listing.labels[i] = listing.list[i].beyondArea ? DrawEdgeLabel(out, p, code)
                                                        : DrawPyramidLabel(out, families, code, p, code);
    }
    DrawReferenceCircle(out);
    return listing;
}

} // namespace orvelt::kinematics
