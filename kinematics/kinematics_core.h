// Block theory on the stereographic projection: plane normals, candidate sliding directions,
// joint pyramids with their removability and sliding codes, label points, great circles and
// plane numbers, and the judging of a typed block-pyramid code. Plain data in, plain data out;
// nothing here draws, reads a file or shows a window.
//
// Frame: x east, y north, z up. Angles of the family table in degrees, dip direction clockwise
// from north. Projection units: the reference circle (image of the horizontal plane) has radius 1.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvelt::kinematics {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

inline double Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Negated(const Vec3& a) {
    return {-a.x, -a.y, -a.z};
}

// ---- constants of the analysis ------------------------------------------------------------

inline constexpr double kDegree = 3.14159265358979323846 / 180.0; // one degree in radians
inline constexpr double kTextHeight = 0.1;                        // h, projection units
inline constexpr double kFarRadius = 5.0;                         // R0, projection units
inline constexpr double kIdenticalTolerance = 0.001;              // degrees
inline constexpr double kTiltTolerance = 1e-8;                    // |n_z| at most this is tilted
inline constexpr double kTiltAngle = 1e-5;                        // degrees
inline constexpr double kLengthTolerance = 1e-10;                 // below it no normalisation
inline constexpr double kInPyramidTolerance = 1e-6;               // dot-product slack of the test
inline constexpr Vec3 kDownVector{0.0, 0.0, -1.0};

// Largest family count of the analysis: its plane table holds 11 families and the face.
inline constexpr int kMaxFamilies = 11;

// ---- family table ---------------------------------------------------------------------------

// Dip and dip direction of one plane, degrees. The dip direction is kept as read (not wrapped).
struct PlaneOrientation {
    double dip = 0.0;
    double dipDirection = 0.0;
};

// Rows 1 to M of the suite's family table are `families`, row M + 1 is `face`.
struct FamilyTable {
    std::vector<PlaneOrientation> families;
    PlaneOrientation face;
    int faceCount = 1;
};

// A dip of exactly 0 becomes 0.015, then one of exactly 90 becomes 89.985: no plane of the
// analysis is exactly horizontal or vertical.
double NudgeDip(double dip);

// Dip and dip direction (degrees) of a family from its mean pole as the families file holds it:
// plunge and counter-clockwise angle from east, radians. The dip is nudged; the dip direction is
// 90 - angle in degrees, not wrapped (from -270 to 90 for angles from 0 to 2 pi).
PlaneOrientation FamilyFromPole(double plunge, double angle);
// The same without the nudge: the plane as the families file holds it.
PlaneOrientation PlaneFromPole(double plunge, double angle);

// The first pair i < j (1-based, in loop order) of identical families: the sum of the dip
// difference and the dip-direction difference taken modulo 360 is at most 0.001 degrees.
// The face takes no part. Nothing when fewer than two families.
std::optional<std::pair<int, int>> FindIdenticalFamilies(const std::vector<PlaneOrientation>& families);

// The identical-planes message: "<IDENTICAL PLANES 2, 5" for families 2 and 5.
std::string IdenticalPlanesMessage(int i, int j);

// ---- vectors and normals --------------------------------------------------------------------

// c = a x b divided by its length; left as the plain product when the length is below 1E-10.
Vec3 NormalisedCrossProduct(const Vec3& a, const Vec3& b);

// Plain vector product u x v, no normalisation.
Vec3 CrossProduct(const Vec3& u, const Vec3& v);

// Upward unit normal (sin d sin a, sin d cos a, cos d) of a plane; a normal whose vertical
// component is at most 1E-8 is tilted upward by 1E-5 degrees, keeping unit length.
Vec3 PlaneNormal(const PlaneOrientation& plane);

// Normals of planes 1 to M + 1: the families in order, then the face.
std::vector<Vec3> PlaneNormals(const FamilyTable& table);

// Upward unit normal (sin d sin a, sin d cos a, cos d) of a plane as it stands, not tilted: the
// orientation the trace maps and the block programs work with.
Vec3 UpwardNormal(const PlaneOrientation& plane);

// ---- candidate sliding directions -----------------------------------------------------------

struct Direction {
    Vec3 v;           // unit direction (practically zero for a pair of coinciding planes)
    int code = 0;     // 0 straight down, k down-dip of family k, 10 i + j intersection of i < j
    double angle = 0; // degrees from straight down, 0 to just under 90
};

// Down-dip direction of a plane with upward normal n: the steepest downward line of the plane.
// A horizontal plane (normal parallel to the vertical) gets the horizontal direction east.
Vec3 DownDipDirection(const Vec3& n);

// Angle from straight down (degrees) by the analysis' rule; never NaN, never 90.
double AngleFromVertical(const Vec3& v);

// Straight down, the down-dip direction of every family, the downward intersection line of every
// pair of families; sorted by angle from the vertical (equal angles in reverse building order).
// Only the joint families take part: pass the M family normals, not the face.
std::vector<Direction> BuildDirectionTable(const std::vector<Vec3>& familyNormals);

// ---- joint pyramids -------------------------------------------------------------------------

// Code of pyramid number k (0 .. 2^M - 1): character m is "1" when bit m - 1 of k is set.
std::string JointPyramidCode(unsigned k, int familyCount);

// Half-space signs of a code: +1 for "0" (upper half-space), -1 for "1".
std::vector<int> HalfSpaceSigns(const std::string& code);

// Mark of every row for the pyramid of these signs: 1 when the direction lies in the pyramid,
// -1 when only its opposite does, 0 when neither (slack 1E-6 on every dot product).
std::vector<int> MarkDirectionsInPyramid(const std::vector<Vec3>& familyNormals,
                                         const std::vector<int>& signs, const std::vector<Direction>& table);

enum class PyramidStatus {
    Empty,      // no corner: the pyramid holds no direction
    BeyondArea, // every direction lies within about 23.8 degrees of straight down: listed, its
                // code written at the edge of the drawn area toward it
    Shown       // drawn and listed
};

struct JointPyramid {
    std::string code; // M characters "0"/"1", no face digit
    PyramidStatus status = PyramidStatus::Empty;
    int slidingCode = -1;  // code of the steepest candidate inside; -1 none (not removable)
    Vec3 slidingDirection; // that candidate's direction (zero when -1)
    Vec3 highest;          // the flagged direction with the largest z, rows inside both ways upward
    Vec3 cornerSum;        // normalised sum of the oriented corners
    int cornerCount = 0;
    // P, projection units: a point of the pyramid (Shown); for a pyramid beyond the drawn area
    // the point at radius 0.9 R0 in the direction of its highest direction's image (east when
    // that direction is straight down).
    Point2 labelPoint;
};

// Whether a pyramid goes into the list of the code dialog: every non-empty pyramid of at least
// one family, drawn or beyond the drawn area.
bool IsListed(const JointPyramid& pyramid);

// For every row marked 1: whether its opposite lies in the pyramid as well (a line on every
// plane of the pyramid, such as a single family's dip line or a wedge's line of intersection).
std::vector<bool> MarkOppositesInPyramid(const std::vector<Vec3>& familyNormals,
                                         const std::vector<int>& signs, const std::vector<Direction>& table,
                                         const std::vector<int>& marks);

// Corners, label point and sliding code of one pyramid from its row marks. The highest direction
// takes the upward orientation of a row whose both orientations lie in the pyramid
// (`bothWays`, from MarkOppositesInPyramid; empty when not known), so that a half-space or a
// wedge that reaches the drawn area is never taken as lying beyond it.
JointPyramid LocateJointPyramid(const std::string& code, const std::vector<Direction>& table,
                                const std::vector<int>& marks, int familyCount, double farRadius = kFarRadius,
                                const std::vector<bool>& bothWays = {});

// Every joint pyramid, k = 0 .. 2^M - 1, in enumeration order. More than kMaxEnumeratedFamilies
// families give no pyramid at all (the count of codes doubles with every family).
inline constexpr int kMaxEnumeratedFamilies = 20;
std::vector<JointPyramid> EnumerateJointPyramids(const std::vector<Vec3>& familyNormals,
                                                 const std::vector<Direction>& table,
                                                 double farRadius = kFarRadius);

// One entry of the list of shown pyramids, as the code dialog checks it.
struct PyramidListEntry {
    std::string code;
    int slidingCode = -1;
    // The face digit with which a block of this pyramid lies in the rock ("1" when the pyramid lies
    // wholly on the face's upper side, "0" on its lower side); '\0' when the pyramid lies on both
    // sides, or when not known.
    char faceDigit = '\0';
    // The pyramid lies beyond the drawn area: its code stands at the edge of the diagram toward it.
    bool beyondArea = false;
};

// The lower-left point at which a text of `length` characters is written so that it stands centred
// on `p` for characters as wide as they are high: (p_x - length h / 2, p_y - h / 2).
Point2 LabelLowerLeft(const Point2& p, std::size_t length, double textHeight = kTextHeight);

// The listed pyramids (IsListed) with their sliding codes, in enumeration order, and the
// lower-left points at which their codes are written (centred on P for characters as wide as they
// are high). No table cap: every pyramid the families make is listed.
struct PyramidListing {
    std::vector<PyramidListEntry> list;
    std::vector<Point2> labels;
};
PyramidListing ListShownPyramids(const std::vector<JointPyramid>& pyramids, double textHeight = kTextHeight);

// Visibility limit: a unit vector projects inside radius R0 sqrt(0.9) exactly when z > z_lim.
double VisibilityLimit(double farRadius = kFarRadius);

// Stereographic image (v_x, v_y) / (1 + v_z) of a direction.
Point2 Project(const Vec3& v);

// ---- drawing geometry -----------------------------------------------------------------------

// Centre (n_x / n_z, n_y / n_z) and radius 1 / |n_z| of a plane's great circle.
struct Circle {
    Point2 centre;
    double radius = 0.0;
};
Circle GreatCircle(const Vec3& n);

// Points of a great circle to draw: a whole circle (N = 45, 90 points) when the radius is at
// most R0, else an arc of length 2 pi R0 (N = 90, 180 points) centred on the point of the circle
// nearest the projection centre. `points` holds points 1 to 2N.
struct GreatCirclePath {
    bool whole = true;
    Point2 start;
    std::vector<Point2> points;
};
GreatCirclePath GreatCirclePoints(const Vec3& n, double farRadius = kFarRadius);

// Where a family's number goes: a tick from `tickStart` to `tickEnd` (towards the circle's
// centre), the text starting at `textAt`, and the box from `boxLow` to `boxHigh`.
struct PlaneNumberPlacement {
    Point2 tickStart;
    Point2 tickEnd;
    Point2 textAt;
    std::string text;
    Point2 boxLow;
    Point2 boxHigh;
};
PlaneNumberPlacement PlacePlaneNumber(const Vec3& n, int number, double farRadius = kFarRadius,
                                      double textHeight = kTextHeight);
// The same with the tick at a given point `p` of the great circle (a number moved along its circle).
PlaneNumberPlacement PlacePlaneNumberAt(const Vec3& n, const Point2& p, int number, double farRadius = kFarRadius,
                                        double textHeight = kTextHeight);

// The direction whose stereographic image is p (upward inside the reference circle).
Vec3 Unproject(const Point2& p);
// Whether the direction of image p lies strictly inside the joint pyramid of `code`.
bool InsidePyramid(const std::vector<Vec3>& familyNormals, const std::string& code, const Point2& p);

// ---- the typed block-pyramid code ---------------------------------------------------------

enum class CodeVerdict {
    Accepted,     // listed removable code, or family digits holding a "2"
    Empty,        // no code given: accepted with sliding code 0 after its message
    NotRemovable, // family digits of a listed pyramid with sliding code -1: message, ask again
    NoMatch,      // family digits without a "2" that match no listed pyramid: message, ask again
    EmptyPyramid, // well-formed family digits whose pyramid is empty (judged on the planes): message
    WrongFace,    // a listed pyramid with a face digit that puts its blocks outside the rock: message
    CrossesFace,  // a pyramid on both sides of the face: no face digit makes a finite block; message
    Malformed     // not one digit 0, 1 or 2 per family followed by the face digit: message, ask again
};

struct CodeJudgement {
    CodeVerdict verdict = CodeVerdict::NoMatch;
    std::string code;    // the typed code without leading and trailing blanks
    int slidingCode = 0; // meaningful when accepted or empty
    char faceDigit = '\0'; // WrongFace: the face digit the pyramid takes
};

// The planes a typed code is judged against: the family normals in family order, then the face's.
using CodePlanes = std::vector<Vec3>;

// Whether a code is one the later steps of the chain can run: one digit 0, 1 or 2 per joint
// family, then one for the face (familyCount + 1 digits, at least one family).
bool IsRunnableCodeForm(const std::string& code, int familyCount);

// Judges a typed code against the shown pyramids of an analysis of `familyCount` families: the
// family digits of a code of runnable form must be those of a listed removable pyramid, or hold a
// "2" (taken without the removability check, with sliding code 0). The pyramid must lie on one
// side of the face (a listed one: its face digit is known; else CrossesFace), and the face digit
// must be its own (a "2" there is read as a "0" by the maps, so it is refused too). A code whose
// family digits hold a "2" is judged on its other planes when `planes` are given; without them it
// is taken as it stands. With `planes`, a code whose pyramid has no interior is EmptyPyramid.
// Blanks at either end are dropped.
CodeJudgement JudgePyramidCode(const std::string& typed, const std::vector<PyramidListEntry>& list,
                               int familyCount, const CodePlanes* planes = nullptr);

// A direction whose dot product with a plane's unit normal is at most this far below 0 still
// lies on that plane's side when a block is judged finite or not: the families file keeps the
// orientations to seven decimals of radians, so closer contacts are not told apart.
inline constexpr double kBlockContactTolerance = 1e-6;

// Whether the block of a code is finite: no direction but 0 lies on the code's side of every
// plane it takes ("0" upper, "1" lower, "2" no part; `planes` in code order, the face last).
// A direction on a plane within kBlockContactTolerance counts as on its side, so a pyramid
// touching the face along a line (two families meeting in a horizontal line under a horizontal
// roof) makes an infinite block.
bool BlockIsFinite(const CodePlanes& planes, const std::string& code);

// The face digit of every entry of a listing: BlockFaceDigit with the family normals and the
// face's (`planes`, the face last).
void SetFaceDigits(std::vector<PyramidListEntry>& list, const CodePlanes& planes);

// The face's dip is kept to seven decimals of degrees (B.PAR): a face within half a unit of that
// decimal of 90, or of 0, is vertical, or horizontal, and its sides are told as such.
inline constexpr double kFaceDipResolution = 0.5e-7; // degrees
enum class FaceAttitude { Inclined, Vertical, Horizontal };
FaceAttitude FaceAttitudeOf(const Vec3& faceNormal);

// Whether the joint pyramid of these normals and code (digits 0 and 1) holds a direction strictly
// inside every half-space: no non-negative combination of its half-space normals is zero.
bool PyramidHasInterior(const std::vector<Vec3>& familyNormals, const std::string& code);

// The face digit of a block of this joint pyramid (`code`: family digits only): "1" when the
// block with the rock below the face is finite (the pyramid lies on the face's upper side, apart
// from its apex), "0" when the block with the rock above is (a roof); '\0' when neither: the
// pyramid lies on both sides of the face or touches it along a line (BlockIsFinite).
char BlockFaceDigit(const std::vector<Vec3>& familyNormals, const std::string& code, const Vec3& faceNormal);

// Whether a non-empty joint pyramid lies wholly in the given closed half-space of the face
// (faceSign +1: the face's upper side, -1: its lower side). `code` holds the joint-family digits
// only.
bool PyramidInHalfSpace(const std::vector<Vec3>& familyNormals, const std::string& code,
                        const Vec3& faceNormal, int faceSign);

} // namespace orvelt::kinematics
