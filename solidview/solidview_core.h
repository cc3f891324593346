// solidview's computation: the input of the block viewer (run request, block-pyramid code, titles,
// extent of the convex blocks, wire frame), the projections of the spinning views and their scales,
// the command rules of the button bar, and the printed page. Standard library, base/, geometry/ and
// the plot library's core only.
#pragma once

#include "base/status.h"
#include "blocks/geometry/convexblocksfile.h"
#include "blocks/geometry/records.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::solidview {

using geometry::Segment;

// The print-page constants (cm).
inline constexpr double PrintMargin = 2.0;
inline constexpr double PrintRight = 19.5;
inline constexpr double PrintTop = 28.0;

// Coordinates (metres) the viewer can draw: a vertex or an end point farther from the origin than
// this on any axis, or not a number, refuses the file. The limit of every block program.
inline constexpr double kDrawableLimit = geometry::kCoordinateLimit;

// Reasons of a refused value (keys of the text table): a coordinate beyond kDrawableLimit, a
// negative count.
inline constexpr const char* kBeyondDrawable = geometry::kBeyondCoordinateLimit;
inline constexpr const char* kValueNotAllowed = "valore fuori dei limiti ammessi";
// Why a wire frame with a value after its last segment is refused (a key of the text table).
inline constexpr const char* kValueAfterLastSegment = "valore in pi\xF9 dopo l'ultimo segmento del file";

// Smallest and largest x, y, z over every vertex of the convex blocks, together with the origin.
struct BlockBox {
    double XMin = 0, YMin = 0, ZMin = 0;
    double XMax = 0, YMax = 0, ZMax = 0;
    bool operator==(const BlockBox&) const = default;
};

// Everything solidview reads at start; unchanged for the rest of the run.
struct ViewerInput {
    std::string DataSetBase;
    std::string PyramidCode;
    std::array<std::string, 10> TitleLines; // entries 1 to 4 used
    BlockBox Box;
    std::vector<Segment> Segments; // in file order, as many as the file holds
};

// ---- input ----------------------------------------------------------------------------------

// B.RJP: the first item, as text (leading zeros kept); the sliding code after it is not read.
Status ReadPyramidCode(const std::string& path, std::string& code);
// B.tit: its first four lines whole into titles 1 to 4. A missing file is no failure (titles left
// empty); a file of fewer than four lines is (EndOfFile).
Status ReadTitles(const std::string& path, std::array<std::string, 10>& titles);
// B.cvx: the extent of every vertex, group after group, the origin included. An empty file, or one
// that ends inside a group, fails (EndOfFile). Blank lines after the last group are the end. A
// negative count (blocks, faces, vertices), a coordinate the viewer cannot draw (kDrawableLimit) or
// an end record whose counts disagree with its group (geometry::CvxEndRecordRefusal) is refused
// (Malformed, with its line, the value and the reason).
Status ReadBlockBox(const std::string& path, BlockBox& box);
// B.FAC: the segment count, then eleven items a segment (x1 y1 z1 x2 y2 z2 blockA blockB faceA faceB
// flag). The table grows with the segments read, so a count above what the file holds ends early
// (EndOfFile); a decimal comma ("-0,5"), a token that is no number, a negative count, a coordinate
// the viewer cannot draw or a value after the last segment is refused (Malformed, with its own line
// and the token).
Status ReadWireFrame(const std::string& path, std::vector<Segment>& segments);

// The whole input, in order: folder/temporan, B.RJP, B.tit, B.cvx, B.FAC. A relative base path is
// taken from `folder`. Stops at the first failure.
Status ReadViewerInput(const std::string& folder, ViewerInput& input);

// ---- views ----------------------------------------------------------------------------------

// The viewer's changing state (module-level in the window).
struct ViewerState {
    int ViewMode = 0;    // 1 four fixed views, 2 one rotated view; 0 before the viewer starts
    int ViewCommand = 0; // 0 turning, 1 Angolo, 2 Ferma, 3 Riavvia, 4 Prospettiva, 5 Multiplo, 10 Esci
    double SpinAngle = 0;
    double TiltAngle = 0;
};

// The turn of one frame, pi/120 (1.5 degrees), computed as atan(1)/30.
double SpinStep();

// The tilt (radians) for the text of the tilt box: minus the number at its start, in degrees; 0 when
// the text does not start with a number ("30,5" gives 30 degrees, so -30 * pi/180).
double TiltFromText(std::string_view text);

// What the command loop does with the command just given.
struct CommandOutcome {
    bool rescale = false; // the pictures take the scale of the new ViewMode
    bool turning = false; // frames follow each other
    bool leave = false;   // the viewer ends
};

// Applies state.ViewCommand as the command loop does: 1 takes the tilt from `tiltText`, 4 the single
// view, 5 the four views; every command but 2 (stop) and 10 (leave) then turns, with ViewCommand
// back at 0. SpinAngle is never reset.
CommandOutcome ApplyCommand(ViewerState& state, std::string_view tiltText);

// A picture's user scale (metres): x from Left to Right, the second coordinate from Bottom up to Top.
struct UserScale {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const UserScale&) const = default;
};

// Four views: two columns 56 m wide, two rows 40 m high.
UserScale FourViewScale();
// `scale` widened about its centre, across or down, so that a picture of that width / height shows one
// metre as many pixels across as down; it still holds the whole of `scale`.
UserScale EqualScale(const UserScale& scale, double aspect);
// One view from the box's extents and the picture's width / height. A box of zero height is given the
// height that the aspect asks for its width; a box of no extent at all is shown 1 m high.
UserScale SingleViewScale(const BlockBox& box, double aspect);

// One line to draw on a picture, in its user coordinates; black when the segment is parallel to the
// face plane (flag non-zero), green otherwise.
struct ViewLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool parallel = false;
    bool operator==(const ViewLine&) const = default;
};

// The lines of one frame. Per segment, turned by `spin` about z: with viewMode 1 the x-z view (z + 40),
// the plan view and the y-z view (y + 56, z + 40); then tilted by `tilt` about x, the x-z view
// (x + 56 with viewMode 1, as it is otherwise).
std::vector<ViewLine> FrameLines(const std::vector<Segment>& segments, double spin, double tilt,
                                 int viewMode);

// ---- printed view ---------------------------------------------------------------------------

// The plot calls the printed page makes (the plot library's primitives).
class PageDrawer {
public:
    virtual ~PageDrawer() = default;
    virtual void PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode) = 0;
    virtual void Plot(double x, double y, int ipen) = 0;
    virtual void Symbol(double x, double y, double height, std::string_view text, double angle,
                        int nchar) = 0;
    virtual void NewPen(int n) = 0;
};

// Extent of the single view (x across, z up) of the segments turned by spin and tilt; empty (min above
// max) when there is no segment.
struct ViewExtent {
    double xmin = 1E30, zmin = 1E30, xmax = -1E30, zmax = -1E30;
};
ViewExtent SingleViewExtent(const std::vector<Segment>& segments, double spin, double tilt);

// Scale and offsets that fit and centre an extent in the 15.5 x 20 cm drawing area.
struct PageFit {
    double s = 1, ox = 0, oy = 0;
};
PageFit FitToDrawingArea(const ViewExtent& extent);

// The label under the frame: the translated caption, a blank, the code but its last character, a
// blank and its last character (the caption alone for an empty code).
std::string PyramidLabel(const std::string& caption, const std::string& code);

// The header of the page: the page title (`pageTitle`, already translated), the four title lines and
// the block-pyramid label; leaves pen 3 selected.
void DrawPrintHeader(PageDrawer& page, const std::string& pageTitle,
                     const std::array<std::string, 10>& titles, const std::string& pyramidLabel);

// The whole page of the current view: new plot 19.6 x 28.1 cm, header, frame, the segments turned by
// spin and tilt fitted to the drawing area (pen 15 for flag non-zero, else 14), end of plot.
void PrintBlockView(PageDrawer& page, const ViewerInput& input, double spin, double tilt,
                    const std::string& pageTitle, const std::string& pyramidCaption);

} // namespace orvelt::solidview
