// Vector routines shared by blkgeom, blksafe and the trace-map page: points and directions of three
// reals, the tolerance comparisons, record exchanges, the number text of the block files and two
// angle conversions. Standard library only.
//
// Tolerance: every comparison "within the tolerance" takes the running program's GeomTolerance as
// an argument (kBlkgeomTolerance in blkgeom, kBlksafeTolerance in blksafe); nothing here keeps
// state. The tolerance is a length in metres (coordinates) or, for unit vectors, a sine or cosine.
#pragma once

#include <string>

namespace orvelt::geometry {

// GeomTolerance of each program.
inline constexpr double kBlkgeomTolerance = 1E-6;
inline constexpr double kBlksafeTolerance = 1E-4;

// A point or a direction, x east, y north, z up (metres); nothing is normalised unless a routine says so.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

// The two constant vectors of the block programs.
inline constexpr Vector3 kZeroVector{0.0, 0.0, 0.0};
inline constexpr Vector3 kOnesVector{1.0, 1.0, 1.0};

// a + b, a - b, s * a.
Vector3 VecAdd(const Vector3& a, const Vector3& b);
Vector3 VecSub(const Vector3& a, const Vector3& b);
Vector3 VecScale(const Vector3& a, double s);
// a.x*b.x + a.y*b.y + a.z*b.z.
double VecDot(const Vector3& a, const Vector3& b);
// a x b = (a.y*b.z - a.z*b.y, a.z*b.x - a.x*b.z, a.x*b.y - a.y*b.x).
Vector3 VecCross(const Vector3& a, const Vector3& b);
// Euclidean distance of two points.
double VecDistance(const Vector3& a, const Vector3& b);
// Euclidean length.
double VecLength(const Vector3& a);
// a divided by its length, in place. A zero vector (or one with a non-finite length) is left
// unchanged and the result is false: callers treat it as a degenerate input.
bool VecNormalize(Vector3& a);

// True when every coordinate of a and b differs by at most tol. Also the test for a zero vector:
// PointsCoincide(v, kZeroVector, tol).
bool PointsCoincide(const Vector3& a, const Vector3& b, double tol);
// True when a and b, or a and -b, coincide coordinate by coordinate within tol (parallel unit vectors).
bool VecSameOrOpposite(const Vector3& a, const Vector3& b, double tol);
// A total order of values and of points by their bits: -1, 0 or 1, and 0 only for the same bits,
// so that exact copies (of a block, of a corner) are equal and nothing else is.
int CompareBits(double a, double b);
int CompareBits(const Vector3& a, const Vector3& b);

// Exchange of two values (vectors; 16-bit integers of the records).
void SwapVec(Vector3& a, Vector3& b);
void SwapInteger(int& a, int& b);

// The number in general decimal form: shortest text of at most 15 significant digits, point as the
// decimal separator whatever the locale, "E" exponent form (e.g. "1E-07", "1.5E+20") for very small
// or very large magnitudes, a minus sign only for negative values, no blanks. 0 and -0 give "0".
// Used for every number of the wire-frame file and of the face-polygon file.
std::string NumToText(double x);

// Unit vector from an elevation el above the horizontal plane and an azimuth az measured from the x
// axis towards the y axis, both in radians: (cos az cos el, sin az cos el, sin el).
Vector3 VecFromAngles(double el, double az);

// Turns the point (x, y, z) in place by -a about the z axis and then by -b about the x axis (radians):
// x' = x cos a + y sin a, y' = y cos a - x sin a, then y'' = y' cos b + z sin b, z'' = z cos b - y' sin b.
void RotatePoint(double& x, double& y, double& z, double a, double b);

// pi as the block programs take it, 4 atan(1).
double Pi();

} // namespace orvelt::geometry
