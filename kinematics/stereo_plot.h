// Drawing a block-theory diagram through the plot library: plotting in projection units on a page
// (PlotPage, ClipWindow), the great circles, the family numbers, the reference circle and the
// joint-pyramid codes. The kinematic analysis and the kinematic page draw with the same routines,
// each with its own page and window.
#pragma once

#include "kinematics/kinematics_core.h"
#include "plot/plotter.h"

#include <string_view>
#include <vector>

namespace orvelt::kinematics {

// The page of the current diagram, centimetres: Scale (cm per projection unit), Height, Width and
// LeftMargin; the projection centre lies at x = Width / 2 + LeftMargin.
struct PlotPage {
    double Scale = 2.5;
    double Height = 19.0;
    double Width = 25.0;
    double LeftMargin = 0.0;
};

// The rectangle everything is drawn in and the y of the projection centre, centimetres.
struct ClipWindow {
    double Left = 0.0;
    double Right = 25.0;
    double Bottom = 0.0;
    double Top = 19.0;
    double CentreY = 9.5;
};

// Pens of the stereographic diagrams (numbers of the pen table).
inline constexpr int kPenFrame = 4;
inline constexpr int kPenTick = 7;
inline constexpr int kPenPlaneNumber = 8;
inline constexpr int kPenNumberBox = 9;
inline constexpr int kPenReferenceCircle = 10;
inline constexpr int kPenFamilyCircle = 11;
inline constexpr int kPenFaceCircle = 12;
inline constexpr int kPenCodes = 13;

// Symbol's text mode for a text placed from the start of its baseline.
inline constexpr int kTextFromBaselineStart = 1;

class ProjectionPlotter {
public:
    ProjectionPlotter(plot::Plotter& plotter, const PlotPage& page, const ClipWindow& window)
        : plotter_(plotter), page_(page), window_(window) {}

    plot::Plotter& plotter() { return plotter_; }
    const PlotPage& page() const { return page_; }
    const ClipWindow& window() const { return window_; }
    void SetPage(const PlotPage& page) { page_ = page; }
    void SetClipWindow(const ClipWindow& window) { window_ = window; }

    // The outline of ClipWindow with pen 4, counter-clockwise from the lower-left corner.
    void DrawPlotFrame();
    // Pen 2: a line from the last projected point, clipped to ClipWindow; any other pen: a move.
    // The last projected point becomes (x, y), unclipped.
    void PlotProjected(double x, double y, int pen);
    // A text at (x, y) of the given height (projection units), moved inside ClipWindow (0.2 cm in
    // from an edge it would cross; the text's width taken as its length times the height).
    void LabelProjected(double x, double y, double height, std::string_view text, double angle, int mode);

    // The labels of one diagram stay apart: the page box (cm) in which LabelProjected writes a
    // text, whether a box keeps at least `gap` (cm) from every label taken since the frame was
    // drawn, and taking one.
    struct LabelBox {
        double left = 0, bottom = 0, right = 0, top = 0;
    };
    LabelBox LabelPageBox(double x, double y, double height, std::size_t length) const;
    bool LabelRoom(const LabelBox& box, double gap) const;
    // The gap kept between labels: the page height of a text `height` projection units high.
    double LabelGap(double height) const { return height * page_.Scale; }
    void TakeLabelRoom(const LabelBox& box) { taken_.push_back(box); }
    // A line between two page points (cm), clipped to ClipWindow, with the current pen.
    void DrawPageLine(double x1, double y1, double x2, double y2);
    // Whether a page box lies inside ClipWindow.
    bool InsideWindow(const LabelBox& box) const;

    // The page point of a projection point.
    double PageX(double x) const { return x * page_.Scale + (page_.Width / 2.0 + page_.LeftMargin); }
    double PageY(double y) const { return y * page_.Scale + window_.CentreY; }

private:
    plot::Plotter& plotter_;
    PlotPage page_;
    ClipWindow window_;
    double lastX_ = 0.0;
    double lastY_ = 0.0;
    std::vector<LabelBox> taken_;
};

// Great circles of planes 1 to M + 1 (`planeNormals`, the face last): the families solid with
// pen 11, the face dashed with pen 12.
void DrawGreatCircles(ProjectionPlotter& out, const std::vector<Vec3>& planeNormals, int familyCount);
// Tick, number and box of every family (the face gets none), at the family's down-dip point, or
// moved along its great circle to the nearest point where its box keeps a text height from every
// label of the diagram.
void DrawPlaneNumbers(ProjectionPlotter& out, const std::vector<Vec3>& planeNormals, int familyCount);
// The dashed reference circle with pen 10: 120 dashes of one degree every three degrees.
void DrawReferenceCircle(ProjectionPlotter& out);
// One code text with pen 13 at a label's lower-left point, as the joint-pyramid diagrams write it.
void DrawCodeLabel(ProjectionPlotter& out, const Point2& lowerLeft, std::string_view text);
// The text of joint pyramid `code` with pen 13, centred on its label point `p`, or, where it would
// come closer than its text height to a label of the diagram, on the nearest point inside the
// pyramid where it keeps that gap; a pyramid with no such point (a crowded centre) has its code at
// the nearest free place of the diagram, joined to `p` by a leader line. Returns the lower-left
// point written at.
Point2 DrawPyramidLabel(ProjectionPlotter& out, const std::vector<Vec3>& familyNormals, const std::string& code,
                        const Point2& p, std::string_view text, double height = kTextHeight);

// The text of a pyramid lying beyond the drawn area, whose label point `p` lies toward it: centred
// on the point of the ray from the projection centre through `p` (at most `p`) where it lies
// inside the window, or, where it would come closer than its text height to a label of the
// diagram, at the nearest free place, joined to that point by a leader line. Returns the
// lower-left point written at.
Point2 DrawEdgeLabel(ProjectionPlotter& out, const Point2& p, std::string_view text, double height = kTextHeight);

// The whole diagram of the kinematic analysis inside the current ClipWindow: frame, great circles,
// family numbers, the code of every listed joint pyramid (those beyond the drawn area at its
// edge), reference circle. Returns the listed pyramids with their sliding codes, face digits by
// the table's planes, and the lower-left points of their codes.
PyramidListing DrawKinematicDiagram(ProjectionPlotter& out, const FamilyTable& table);

} // namespace orvelt::kinematics
