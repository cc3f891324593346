#include "kinematics/stereo_plot.h"

#include "plot/clip.h"

#include <cmath>
#include <string>

namespace orvelt::kinematics {

void ProjectionPlotter::DrawPlotFrame() {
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

void ProjectionPlotter::LabelProjected(double x, double y, double height, std::string_view text, double angle,
                                       int mode) {
    double px = PageX(x);
    double py = PageY(y);
    const double width = static_cast<double>(text.size()) * height;
    if (px < window_.Left)
        px = window_.Left + 0.2;
    if (px > window_.Right - width)
        px = window_.Right - width - 0.2;
    if (py < window_.Bottom)
        py = window_.Bottom + 0.2;
    if (py > window_.Top - height)
        py = window_.Top - height - 0.2;
    plotter_.Symbol(px, py, height * page_.Scale, text, angle, mode);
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

void DrawPlaneNumbers(ProjectionPlotter& out, const std::vector<Vec3>& planeNormals, int familyCount) {
    for (int k = 0; k < familyCount && k < static_cast<int>(planeNormals.size()); ++k) {
        const PlaneNumberPlacement place = PlacePlaneNumber(planeNormals[static_cast<std::size_t>(k)], k + 1);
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

PyramidListing DrawKinematicDiagram(ProjectionPlotter& out, const FamilyTable& table) {
    const std::vector<Vec3> planes = PlaneNormals(table);
    const int familyCount = static_cast<int>(table.families.size());
    const std::vector<Vec3> families(planes.begin(), planes.begin() + familyCount);
    const std::vector<Direction> directions = BuildDirectionTable(families);

    out.DrawPlotFrame();
    DrawGreatCircles(out, planes, familyCount);
    DrawPlaneNumbers(out, planes, familyCount);
    const PyramidListing listing = ListShownPyramids(EnumerateJointPyramids(families, directions));
    for (std::size_t i = 0; i < listing.list.size(); ++i)
        DrawCodeLabel(out, listing.labels[i], listing.list[i].code);
    DrawReferenceCircle(out);
    return listing;
}

} // namespace orvelt::kinematics
