/*
 * Free functions on points and directions of three reals: arithmetic, tolerance and bit-exact
 * comparisons, exchanges, number text and two angle routines. None keeps state, and each result
 * depends only on its arguments.
 */
#include "blocks/geometry/vector3.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "blocks/geometry/records.h"

namespace orvelt::geometry {

Vector3 VecAdd(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 VecSub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 VecScale(const Vector3& a, double s) {
    return {s * a.x, s * a.y, s * a.z};
}

double VecDot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 VecCross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double VecDistance(const Vector3& a, const Vector3& b) {
    return VecLength(VecSub(a, b));
}

double VecLength(const Vector3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

bool VecNormalize(Vector3& a) {
    const double length = VecLength(a);
    // The negated test also refuses a NaN length, since NaN > 0 is false, and isfinite refuses an
    // infinite length from overflowing squares, so a is only scaled by a finite, nonzero
    // reciprocal.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    a = VecScale(a, 1.0 / length);
    return true;
}

bool PointsCoincide(const Vector3& a, const Vector3& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// a is tested against b first, then each sum a + b against zero, which is a against -b: (1,0,0)
// and (-1,0,0) give sums of 0 and pass.
bool VecSameOrOpposite(const Vector3& a, const Vector3& b, double tol) {
    if (PointsCoincide(a, b, tol)) {
        return true;
    }
    return std::fabs(a.x + b.x) <= tol && std::fabs(a.y + b.y) <= tol && std::fabs(a.z + b.z) <= tol;
}

void SwapVec(Vector3& a, Vector3& b) {
    std::swap(a, b);
}

void SwapInteger(int& a, int& b) {
    std::swap(a, b);
}

int CompareBits(double a, double b) {
    // Compares the raw IEEE bits as unsigned integers, so 0.0 and -0.0 differ and the order
    // follows the bit patterns, not the values: every negative sorts after every positive.
    const std::uint64_t x = std::bit_cast<std::uint64_t>(a), y = std::bit_cast<std::uint64_t>(b);
    return x == y ? 0 : x < y ? -1 : 1;
}

int CompareBits(const Vector3& a, const Vector3& b) {
    // Lexicographic on x, then y, then z.
    if (const int c = CompareBits(a.x, b.x); c != 0) {
        return c;
    }
    if (const int c = CompareBits(a.y, b.y); c != 0) {
        return c;
    }
    return CompareBits(a.z, b.z);
}

void SwapPoint(IntersectionPoint& a, IntersectionPoint& b) {
    std::swap(a, b);
}

void SwapSegment(Segment& a, Segment& b) {
    std::swap(a, b);
}

std::string NumToText(double x) {
    if (x == 0.0) {
        return "0"; // also -0, which a centred frame can produce
    }
    // 64 characters leave ample room for 15 significant digits, a sign, a point and an exponent;
    // result.ptr marks the end of what to_chars wrote.
    std::array<char, 64> buffer{};
    // %.15g: at most 15 significant digits, trailing zeros removed, exponent form outside 1E-5..1E+15.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::general, 15);
    std::string text(buffer.data(), result.ptr);
    // to_chars writes a lowercase exponent of at least two digits (1e-07), upper-cased here to
    // 1E-07.
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

Vector3 VecFromAngles(double el, double az) {
    return {std::cos(az) * std::cos(el), std::sin(az) * std::cos(el), std::sin(el)};
}

void RotatePoint(double& x, double& y, double& z, double a, double b) {
    // With a = pi/2 and b = 0, (1,0,0) gives x1 = 0 and y1 = -1, then y2 = -1 and z2 = 0: the
    // point becomes (0,-1,0).
    const double x1 = x * std::cos(a) + y * std::sin(a);
    const double y1 = y * std::cos(a) - x * std::sin(a);
    const double y2 = y1 * std::cos(b) + z * std::sin(b);
    const double z2 = z * std::cos(b) - y1 * std::sin(b);
    // The inputs are overwritten only after all three results exist, because y1 and z2 still need
    // the original y and z.
    x = x1;
    y = y2;
    z = z2;
}

double Pi() {
    // atan(1) is pi/4, so the product is pi to within rounding.
    return 4.0 * std::atan(1.0);
}

} // namespace orvelt::geometry
