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

bool ProjectionPlotter::LabelRoom(const LabelBox& box) const {
    for (const LabelBox& t : taken_) {
        if (box.left < t.right && t.left < box.right && box.bottom < t.top && t.bottom < box.top)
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
// Rings for a code written beside its pyramid: up to 3 projection units away.
constexpr int kLeaderRings = 60;

// A plane number at its down-dip point, or moved along its great circle (a step of one text
// height each way in turn) to the nearest point where its box lies inside the window and clear of
// the labels before it.
PlaneNumberPlacement PlaceNumberClear(const ProjectionPlotter& out, const Vec3& n, int number) {
    const PlaneNumberPlacement first = PlacePlaneNumber(n, number);
    if (out.LabelRoom(NumberBox(out, first)))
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
            if (out.InsideWindow(box) && out.LabelRoom(box))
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

// The first point on rings of half a text height around p (ever more points on the wider rings)
// where the text's box overlaps no label of the diagram; inside the pyramid when asked.
std::optional<Point2> ClearLabelPoint(const ProjectionPlotter& out, const std::vector<Vec3>& familyNormals,
                                      const std::string& code, const Point2& p, std::size_t length, double height,
                                      int rings, bool insidePyramid) {
    for (int ring = 1; ring <= rings; ++ring) {
        const int count = 8 * ring;
        for (int j = 0; j < count; ++j) {
            const double a = 2.0 * 3.14159265358979323846 * j / count;
            const Point2 q{p.x + 0.5 * height * ring * std::cos(a), p.y + 0.5 * height * ring * std::sin(a)};
            if (insidePyramid && !InsidePyramid(familyNormals, code, q))
                continue;
            const Point2 at = LabelLowerLeft(q, length, height);
            if (out.LabelRoom(out.LabelPageBox(at.x, at.y, height, length)))
                return at;
        }
    }
    return std::nullopt;
}

} // namespace

Point2 DrawPyramidLabel(ProjectionPlotter& out, const std::vector<Vec3>& familyNormals, const std::string& code,
                        const Point2& p, std::string_view text, double height) {
    const Point2 first = LabelLowerLeft(p, text.size(), height);
    Point2 at = first;
    bool leader = false;
    if (!out.LabelRoom(out.LabelPageBox(at.x, at.y, height, text.size()))) {
        // Inside the pyramid where there is room; a pyramid too small for its code has it written
        // close by, with a leader line from the pyramid's point.
        if (auto inside = ClearLabelPoint(out, familyNormals, code, p, text.size(), height, kLabelRings, true)) {
            at = *inside;
        } else if (auto near = ClearLabelPoint(out, familyNormals, code, p, text.size(), height, kLeaderRings, false)) {
            at = *near;
            leader = true;
        }
    }
    const ProjectionPlotter::LabelBox box = out.LabelPageBox(at.x, at.y, height, text.size());
    out.TakeLabelRoom(box);
    DrawCodeLabel(out, at, text);
    if (leader) {
        const double px = out.PageX(p.x), py = out.PageY(p.y);
        out.DrawPageLine(px, py, std::clamp(px, box.left, box.right), std::clamp(py, box.bottom, box.top));
    }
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
    if (planes.size() > families.size()) {
        for (PyramidListEntry& entry : listing.list)
            entry.faceDigit = BlockFaceDigit(families, entry.code, planes[families.size()]);
    }
    for (std::size_t i = 0; i < listing.list.size(); ++i) {
        const std::string& code = listing.list[i].code;
        const Point2 p{listing.labels[i].x + static_cast<double>(code.size()) * kTextHeight / 2.0,
                       listing.labels[i].y + kTextHeight / 2.0};
        listing.labels[i] = DrawPyramidLabel(out, families, code, p, code);
    }
    DrawReferenceCircle(out);
    return listing;
}

} // namespace orvelt::kinematics
