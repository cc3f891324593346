#include "kinematics/kinematics_core.h"

#include "texts/translate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvelt::kinematics {

namespace {

double Length(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}

// A direction whose horizontal part is shorter than this is straight down: it has no azimuth.
constexpr double kStraightDownTolerance = 1e-12;

double Sign(double v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// A normal parallel or opposite to the vertical has no strike: shift a copy a little east.
Vec3 StrikeGuarded(const Vec3& n) {
    Vec3 a = n;
    const Vec3& d = kDownVector;
    const double same = std::fabs(a.x - d.x) + std::fabs(a.y - d.y) + std::fabs(a.z - d.z);
    const double opposite = std::fabs(a.x + d.x) + std::fabs(a.y + d.y) + std::fabs(a.z + d.z);
    if (same <= 1e-7 || opposite <= 1e-7)
        a.x += 1e-7;
    return a;
}

} // namespace

double NudgeDip(double dip) {
    if (dip == 0.0)
        dip = 0.015;
    if (dip == 90.0)
        dip = 89.985;
    return dip;
}

PlaneOrientation PlaneFromPole(double plunge, double angle) {
    const double toDegrees = 45.0 / std::atan(1.0);
    return {90.0 - plunge * toDegrees, 90.0 - angle * toDegrees};
}

PlaneOrientation FamilyFromPole(double plunge, double angle) {
    PlaneOrientation family = PlaneFromPole(plunge, angle);
    family.dip = NudgeDip(family.dip);
    return family;
}

std::optional<std::pair<int, int>> FindIdenticalFamilies(const std::vector<PlaneOrientation>& families) {
    const int m = static_cast<int>(families.size());
    for (int i = 0; i + 1 < m; ++i) {
        for (int j = i + 1; j < m; ++j) {
            const double dipDiff = std::fabs(families[i].dip - families[j].dip);
            // The same dip direction may be stored as 90 and -270: compare on the circle.
            double dirDiff = std::fmod(std::fabs(families[i].dipDirection - families[j].dipDirection), 360.0);
            dirDiff = std::min(dirDiff, 360.0 - dirDiff);
            if (dipDiff + dirDiff <= kIdenticalTolerance)
                return std::make_pair(i + 1, j + 1);
        }
    }
    return std::nullopt;
}

// In the chosen language: the two families by number, why nothing can be computed with them and
// what to do.
std::string IdenticalPlanesMessage(int i, int j) {
    return Translate("Piani identici: le famiglie") + " " + std::to_string(i) + " " + Translate("e") + " " +
           std::to_string(j) + " " +
           Translate("hanno la stessa inclinazione e la stessa immersione, e con due piani uguali le piramidi dei "
                     "blocchi non si possono formare. Riunire le due famiglie in una con la generazione delle "
                     "famiglie, o correggerne una nel file delle famiglie, poi ripetere il comando.");
}

Vec3 CrossProduct(const Vec3& u, const Vec3& v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

Vec3 NormalisedCrossProduct(const Vec3& a, const Vec3& b) {
    Vec3 c = CrossProduct(a, b);
    const double length = Length(c);
    if (length < kLengthTolerance)
        return c;
    return {c.x / length, c.y / length, c.z / length};
}

Vec3 UpwardNormal(const PlaneOrientation& plane) {
    const double d = plane.dip * kDegree;
    const double a = plane.dipDirection * kDegree;
    return {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
}

Vec3 PlaneNormal(const PlaneOrientation& plane) {
    Vec3 n = UpwardNormal(plane);
    if (std::fabs(n.z) <= kTiltTolerance) {
        const double e = kTiltAngle * kDegree;
        const double horizontal = std::sqrt(n.y * n.y + n.z * n.z);
        n.x = n.x * std::cos(e);
        n.y = Sign(n.y) * horizontal * std::cos(e);
        n.z = std::sin(e);
    }
    return n;
}

std::vector<Vec3> PlaneNormals(const FamilyTable& table) {
    std::vector<Vec3> normals;
    normals.reserve(table.families.size() + 1);
    for (const PlaneOrientation& family : table.families)
        normals.push_back(PlaneNormal(family));
    normals.push_back(PlaneNormal(table.face));
    return normals;
}

Vec3 DownDipDirection(const Vec3& n) {
    const Vec3 strike = NormalisedCrossProduct(StrikeGuarded(n), kDownVector);
    return NormalisedCrossProduct(strike, n);
}

double AngleFromVertical(const Vec3& v) {
    const double c = Dot(v, kDownVector);
    // Within rounding of the vertical c * c may pass 1: such a row is vertical.
    const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
    const double t = s / std::sqrt(1.000001 - s * s);
    return std::atan(t) / kDegree;
}

std::vector<Direction> BuildDirectionTable(const std::vector<Vec3>& familyNormals) {
    const int m = static_cast<int>(familyNormals.size());
    std::vector<Direction> rows;
    rows.reserve(1 + m + m * (m - 1) / 2);
    rows.push_back({kDownVector, 0, 0.0});
    for (int k = 0; k < m; ++k)
        rows.push_back({DownDipDirection(familyNormals[k]), k + 1, 0.0});
    for (int i = 0; i + 1 < m; ++i) {
        for (int j = i + 1; j < m; ++j) {
            Vec3 v = NormalisedCrossProduct(familyNormals[i], familyNormals[j]);
            if (Dot(v, kDownVector) <= 0.0)
                v = Negated(v);
            rows.push_back({v, 10 * (i + 1) + (j + 1), 0.0});
        }
    }
    for (Direction& row : rows)
        row.angle = AngleFromVertical(row.v);
    // Exchange sort that also swaps equal angles: ties end in reverse building order, which
    // decides the sliding code when two candidates are equally steep.
    const std::size_t count = rows.size();
    for (std::size_t i = 0; i + 1 < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            if (rows[i].angle >= rows[j].angle)
                std::swap(rows[i], rows[j]);
    return rows;
}

std::string JointPyramidCode(unsigned k, int familyCount) {
    std::string code(static_cast<std::size_t>(familyCount), '0');
    for (int m = 0; m < familyCount; ++m)
        if ((k >> m) & 1u)
            code[static_cast<std::size_t>(m)] = '1';
    return code;
}

std::vector<int> HalfSpaceSigns(const std::string& code) {
    std::vector<int> signs;
    signs.reserve(code.size());
    for (char c : code)
        signs.push_back(c == '1' ? -1 : 1);
    return signs;
}

namespace {

// Whether v lies in the pyramid of these signs, with the slack of the in-pyramid test.
bool InsidePyramid(const std::vector<Vec3>& familyNormals, const std::vector<int>& signs, const Vec3& v) {
    for (std::size_t m = 0; m < familyNormals.size(); ++m)
        if (!(signs[m] * Dot(familyNormals[m], v) > -kInPyramidTolerance))
            return false;
    return true;
}

} // namespace

std::vector<int> MarkDirectionsInPyramid(const std::vector<Vec3>& familyNormals,
                                         const std::vector<int>& signs, const std::vector<Direction>& table) {
    const auto inside = [&](const Vec3& v) { return InsidePyramid(familyNormals, signs, v); };
    std::vector<int> marks(table.size(), 0);
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (inside(table[r].v))
            marks[r] = 1;
        else if (inside(Negated(table[r].v)))
            marks[r] = -1;
    }
    return marks;
}

std::vector<bool> MarkOppositesInPyramid(const std::vector<Vec3>& familyNormals,
                                         const std::vector<int>& signs, const std::vector<Direction>& table,
                                         const std::vector<int>& marks) {
    std::vector<bool> both(table.size(), false);
    if (familyNormals.empty())
        return both; // no plane, no pyramid to choose
    for (std::size_t r = 0; r < table.size() && r < marks.size(); ++r)
        both[r] = marks[r] == 1 && InsidePyramid(familyNormals, signs, Negated(table[r].v));
    return both;
}

bool IsListed(const JointPyramid& pyramid) {
    return pyramid.status != PyramidStatus::Empty && !pyramid.code.empty();
}

double VisibilityLimit(double farRadius) {
    const double r2 = 0.9 * farRadius * farRadius;
    return (1.0 - r2) / (1.0 + r2);
}

Point2 Project(const Vec3& v) {
    return {v.x / (1.0 + v.z), v.y / (1.0 + v.z)};
}

JointPyramid LocateJointPyramid(const std::string& code, const std::vector<Direction>& table,
                                const std::vector<int>& marks, int familyCount, double farRadius,
                                const std::vector<bool>& bothWays) {
    JointPyramid pyramid;
    pyramid.code = code;

    double bestZ = -1.0;
    bool haveHighest = false;
    Vec3 sum;
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (marks[r] == 0)
            continue;
        const Vec3 u{marks[r] * table[r].v.x, marks[r] * table[r].v.y, marks[r] * table[r].v.z};
        // A row lying in the pyramid both ways offers its upward orientation as well.
        const bool flip = r < bothWays.size() && bothWays[r] && u.z < 0.0;
        const Vec3 up = flip ? Negated(u) : u;
        if (up.z >= bestZ) {
            bestZ = up.z;
            pyramid.highest = up;
            haveHighest = true;
        }
        // With three or more families the corners are the intersection lines (codes from 10 on,
        // which takes in the down-dip rows of families 10 and 11 as well).
        const bool corner = familyCount < 3 || table[r].code > 9;
        if (corner) {
            ++pyramid.cornerCount;
            sum.x += u.x;
            sum.y += u.y;
            sum.z += u.z;
        }
    }
    // The sliding code: the steepest candidate lying in the pyramid itself.
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (marks[r] == 1) {
            pyramid.slidingCode = table[r].code;
            pyramid.slidingDirection = table[r].v;
            break;
        }
    }
    if (pyramid.cornerCount == 0 || !haveHighest) {
        pyramid.status = PyramidStatus::Empty;
        return pyramid;
    }
    if (sum.x * sum.x + sum.y * sum.y <= 1e-8) {
        sum.x += 1e-5;
        sum.z += 1e-5;
    }
    const double length = Length(sum);
    pyramid.cornerSum = {sum.x / length, sum.y / length, sum.z / length};

    const double zLim = VisibilityLimit(farRadius);
    if (pyramid.highest.z < zLim) {
        // The code goes on the circle of radius 0.9 R0 toward the pyramid: in the direction of its
        // highest direction's image, east when that direction is straight down (no image).
        pyramid.status = PyramidStatus::BeyondArea;
        const Vec3& h = pyramid.highest;
        const double horizontal = std::hypot(h.x, h.y);
        const double radius = 0.9 * farRadius;
        pyramid.labelPoint = horizontal > kStraightDownTolerance
                                 ? Point2{radius * h.x / horizontal, radius * h.y / horizontal}
                                 : Point2{radius, 0.0};
        return pyramid;
    }
    pyramid.status = PyramidStatus::Shown;
    if (pyramid.cornerSum.z > zLim) {
        pyramid.labelPoint = Project(pyramid.cornerSum);
    } else {
        // The corner sum lies beyond the drawn area. Both it and the highest direction lie in the
        // pyramid, and so does the arc between them: the code goes where that arc comes within
        // the radius 0.9 R0 (or at the highest direction when that lies beyond 0.9 R0).
        const double r2 = 0.81 * farRadius * farRadius;
        const double target = std::min((1.0 - r2) / (1.0 + r2), pyramid.highest.z);
        const Vec3& s = pyramid.cornerSum;
        const Vec3& h = pyramid.highest;
        const auto along = [&](double t) {
            const Vec3 v{s.x + t * (h.x - s.x), s.y + t * (h.y - s.y), s.z + t * (h.z - s.z)};
            const double l = Length(v);
            return l < 1e-9 ? h : Vec3{v.x / l, v.y / l, v.z / l};
        };
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2.0;
            (along(mid).z >= target ? hi : lo) = mid;
        }
        pyramid.labelPoint = Project(along(hi));
    }
    return pyramid;
}

std::vector<JointPyramid> EnumerateJointPyramids(const std::vector<Vec3>& familyNormals,
                                                 const std::vector<Direction>& table, double farRadius) {
    const int m = static_cast<int>(familyNormals.size());
    std::vector<JointPyramid> pyramids;
    if (m > kMaxEnumeratedFamilies)
        return pyramids;
    const unsigned count = 1u << m;
    pyramids.reserve(count);
    for (unsigned k = 0; k < count; ++k) {
        const std::string code = JointPyramidCode(k, m);
        const std::vector<int> signs = HalfSpaceSigns(code);
        const std::vector<int> marks = MarkDirectionsInPyramid(familyNormals, signs, table);
        const std::vector<bool> bothWays = MarkOppositesInPyramid(familyNormals, signs, table, marks);
        pyramids.push_back(LocateJointPyramid(code, table, marks, m, farRadius, bothWays));
    }
    return pyramids;
}

Point2 LabelLowerLeft(const Point2& p, std::size_t length, double textHeight) {
    const double w = static_cast<double>(length) * textHeight;
    return {p.x - w / 2.0, p.y - textHeight / 2.0};
}

PyramidListing ListShownPyramids(const std::vector<JointPyramid>& pyramids, double textHeight) {
    PyramidListing listing;
    for (const JointPyramid& p : pyramids) {
        if (!IsListed(p))
            continue;
        listing.list.push_back({p.code, p.slidingCode, '\0', p.status == PyramidStatus::BeyondArea});
        listing.labels.push_back(LabelLowerLeft(p.labelPoint, p.code.size(), textHeight));
    }
    return listing;
}

Circle GreatCircle(const Vec3& n) {
    return {{n.x / n.z, n.y / n.z}, 1.0 / std::fabs(n.z)};
}

GreatCirclePath GreatCirclePoints(const Vec3& n, double farRadius) {
    const Circle circle = GreatCircle(n);
    const Point2 c = circle.centre;
    const double r = circle.radius;
    GreatCirclePath path;
    const auto at = [&](double degrees) {
        return Point2{c.x + r * std::cos(degrees * kDegree), c.y + r * std::sin(degrees * kDegree)};
    };
    if (r <= farRadius) {
        path.whole = true;
        path.start = {c.x + r, c.y};
        for (int k = 1; k <= 90; ++k)
            path.points.push_back(at(4.0 * k));
        return path;
    }
    // An arc of length 2 pi R0 centred on the point of the circle nearest the projection centre.
    path.whole = false;
    const double s = n.y / std::sqrt(n.x * n.x + n.y * n.y);
    double a = std::atan(s / std::sqrt(1.0000001 - s * s)) / kDegree;
    if (n.x <= 0.0)
        a = 180.0 - a;
    if (std::cos(a * kDegree) * c.x + std::sin(a * kDegree) * c.y >= 0.0)
        a += 180.0;
    const double step = 2.0 * farRadius / r;
    const double start = a - 90.0 * step;
    path.start = at(start);
    for (int k = 1; k <= 180; ++k)
        path.points.push_back(at(start + k * step));
    return path;
}

PlaneNumberPlacement PlacePlaneNumber(const Vec3& n, int number, double farRadius, double textHeight) {
    const Vec3 v = DownDipDirection(n);
    Point2 p{v.x / (1.0 + v.z), v.y / (1.0 + v.z)};
    if (p.x <= -1.25 * farRadius || p.x >= 1.25 * farRadius || p.y <= -0.95 * farRadius ||
        p.y >= 0.95 * farRadius)
        p = {-v.x / (1.0 - v.z), -v.y / (1.0 - v.z)}; // the up-dip image, inside the reference circle
    return PlacePlaneNumberAt(n, p, number, farRadius, textHeight);
}

Vec3 Unproject(const Point2& p) {
    const double r2 = p.x * p.x + p.y * p.y;
    return {2.0 * p.x / (1.0 + r2), 2.0 * p.y / (1.0 + r2), (1.0 - r2) / (1.0 + r2)};
}

bool InsidePyramid(const std::vector<Vec3>& familyNormals, const std::string& code, const Point2& p) {
    const Vec3 u = Unproject(p);
    const std::vector<int> signs = HalfSpaceSigns(code);
    for (std::size_t m = 0; m < familyNormals.size() && m < signs.size(); ++m) {
        if (signs[m] * Dot(familyNormals[m], u) <= 0.0)
            return false;
    }
    return true;
}

PlaneNumberPlacement PlacePlaneNumberAt(const Vec3& n, const Point2& p, int number, double farRadius,
                                        double textHeight) {
    const Point2 c = GreatCircle(n).centre;
    const double dx = c.x - p.x;
    const double dy = c.y - p.y;
    const double length = std::hypot(dx, dy);
    const Point2 t{0.02 * farRadius * dx / length, 0.02 * farRadius * dy / length};

    PlaneNumberPlacement placement;
    placement.tickStart = p;
    placement.tickEnd = {p.x + t.x, p.y + t.y};
    placement.text = std::to_string(number);
    const double h = textHeight;
    const double w = static_cast<double>(placement.text.size()) * h;
    placement.textAt = {p.x + 2.0 * t.x - w / 2.0, p.y + 2.0 * t.y - h / 2.0};
    placement.boxLow = {placement.textAt.x - h / 2.0, placement.textAt.y - h / 2.0};
    placement.boxHigh = {placement.textAt.x + w + h / 2.0, placement.textAt.y + 1.5 * h};
    return placement;
}

bool IsRunnableCodeForm(const std::string& code, int familyCount) {
    if (familyCount < 1 || code.size() != static_cast<std::size_t>(familyCount) + 1)
        return false;
    return code.find_first_not_of("012") == std::string::npos;
}

namespace {

// Judges the face digit of a code against the face digit of its pyramid ('\0': on both sides).
void JudgeFaceDigit(CodeJudgement& judgement, char pyramidDigit) {
    if (pyramidDigit == '\0') {
        judgement.verdict = CodeVerdict::CrossesFace;
    } else if (judgement.code.back() != pyramidDigit) {
        judgement.verdict = CodeVerdict::WrongFace;
        judgement.faceDigit = pyramidDigit;
    } else {
        judgement.verdict = CodeVerdict::Accepted;
    }
}

// The face digit of a code whose family digits hold a "2": the pyramid of the other planes.
// Nothing when that pyramid is empty.
std::optional<char> FaceDigitOfPartialCode(const CodePlanes& planes, const std::string& familyDigits) {
    std::vector<Vec3> normals;
    std::string digits;
    for (std::size_t m = 0; m < familyDigits.size() && m + 1 < planes.size(); ++m) {
        if (familyDigits[m] == '2')
            continue;
        normals.push_back(planes[m]);
        digits += familyDigits[m];
    }
    if (!PyramidHasInterior(normals, digits))
        return std::nullopt;
    return BlockFaceDigit(normals, digits, planes.back());
}

} // namespace

CodeJudgement JudgePyramidCode(const std::string& typed, const std::vector<PyramidListEntry>& list,
                               int familyCount, const CodePlanes* planes) {
    CodeJudgement judgement;
    const std::size_t first = typed.find_first_not_of(' ');
    if (first != std::string::npos) {
        const std::size_t last = typed.find_last_not_of(' ');
        judgement.code = typed.substr(first, last - first + 1);
    }
    if (judgement.code.empty()) {
        judgement.verdict = CodeVerdict::Empty;
        judgement.slidingCode = 0;
        return judgement;
    }
    // Only a code that the trace maps and the block programs can read is judged further.
    if (!IsRunnableCodeForm(judgement.code, familyCount)) {
        judgement.verdict = CodeVerdict::Malformed;
        return judgement;
    }
    const std::string familyDigits = judgement.code.substr(0, static_cast<std::size_t>(familyCount));
    if (familyDigits.find('2') != std::string::npos) {
        judgement.slidingCode = 0;
        judgement.verdict = CodeVerdict::Accepted;
        if (planes != nullptr && planes->size() == static_cast<std::size_t>(familyCount) + 1) {
            if (const std::optional<char> digit = FaceDigitOfPartialCode(*planes, familyDigits))
                JudgeFaceDigit(judgement, *digit);
            else
                judgement.verdict = CodeVerdict::EmptyPyramid;
        }
        return judgement;
    }
    for (const PyramidListEntry& entry : list) {
        if (entry.code == familyDigits) {
            judgement.slidingCode = entry.slidingCode;
            if (entry.slidingCode == -1)
                judgement.verdict = CodeVerdict::NotRemovable;
            else
                JudgeFaceDigit(judgement, entry.faceDigit);
            return judgement;
        }
    }
    // Every pyramid with an interior is listed: a code that is not names an empty one.
    judgement.verdict = CodeVerdict::NoMatch;
    if (planes != nullptr && planes->size() == static_cast<std::size_t>(familyCount) + 1 &&
        !PyramidHasInterior({planes->begin(), planes->end() - 1}, familyDigits))
        judgement.verdict = CodeVerdict::EmptyPyramid;
    return judgement;
}

namespace {

double Determinant(const Vec3& a, const Vec3& b, const Vec3& c) {
    return Dot(a, CrossProduct(b, c));
}

// Whether f is a non-negative combination of the generators (Caratheodory: three suffice in 3D).
bool InGeneratedCone(const std::vector<Vec3>& g, const Vec3& f) {
    const double tol = 1e-9;
    const std::size_t n = g.size();
    if (Length(f) < tol)
        return true;
    for (std::size_t i = 0; i < n; ++i) {
        // One generator: f along it.
        const Vec3 cross = CrossProduct(g[i], f);
        if (Length(cross) <= tol * Length(g[i]) * Length(f) && Dot(g[i], f) > 0.0)
            return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Two generators: f in their plane with non-negative weights.
            const Vec3 normal = CrossProduct(g[i], g[j]);
            const double nl = Length(normal);
            if (nl < tol)
                continue;
            if (std::fabs(Dot(normal, f)) > tol * nl * Length(f))
                continue;
            const double li = Dot(CrossProduct(f, g[j]), normal) / (nl * nl);
            const double lj = Dot(CrossProduct(g[i], f), normal) / (nl * nl);
            if (li >= -tol && lj >= -tol)
                return true;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                const double det = Determinant(g[i], g[j], g[k]);
                if (std::fabs(det) < tol)
                    continue;
                const double li = Determinant(f, g[j], g[k]) / det;
                const double lj = Determinant(g[i], f, g[k]) / det;
                const double lk = Determinant(g[i], g[j], f) / det;
                if (li >= -tol && lj >= -tol && lk >= -tol)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

bool PyramidHasInterior(const std::vector<Vec3>& familyNormals, const std::string& code) {
    // Gordan: a zero combination with weights >= 0, not all zero, puts the opposite of some
    // half-space normal in the cone of the others.
    std::vector<Vec3> generators;
    const std::vector<int> signs = HalfSpaceSigns(code);
    for (std::size_t m = 0; m < familyNormals.size() && m < signs.size(); ++m) {
        const Vec3& n = familyNormals[m];
        generators.push_back({signs[m] * n.x, signs[m] * n.y, signs[m] * n.z});
    }
    for (std::size_t i = 0; i < generators.size(); ++i) {
        std::vector<Vec3> others = generators;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        if (InGeneratedCone(others, Negated(generators[i])))
            return false;
    }
    return true;
}

bool BlockIsFinite(const CodePlanes& planes, const std::string& code) {
    // The half-space normals pointing into the block.
    std::vector<Vec3> g;
    for (std::size_t m = 0; m < code.size() && m < planes.size(); ++m) {
        if (code[m] == '2')
            continue;
        g.push_back(code[m] == '1' ? Negated(planes[m]) : planes[m]);
    }
    // A cone other than 0 holds a line of two of its planes: an edge of a pointed cone, or the
    // line every plane holds. Planes that are all parallel leave a half-space or a plane.
    bool twoPlanesMeet = false;
    for (std::size_t i = 0; i < g.size(); ++i) {
        for (std::size_t j = i + 1; j < g.size(); ++j) {
            const Vec3 line = CrossProduct(g[i], g[j]);
            const double length = Length(line);
            if (length < kLengthTolerance)
                continue;
            twoPlanesMeet = true;
            for (const double way : {1.0, -1.0}) {
                const Vec3 u{way * line.x / length, way * line.y / length, way * line.z / length};
                const bool held = std::all_of(g.begin(), g.end(),
                                              [&](const Vec3& n) { return Dot(n, u) >= -kBlockContactTolerance; });
                if (held)
                    return false;
            }
        }
    }
    return twoPlanesMeet;
}

char BlockFaceDigit(const std::vector<Vec3>& familyNormals, const std::string& code, const Vec3& faceNormal) {
    CodePlanes planes = familyNormals;
    planes.push_back(faceNormal);
    if (BlockIsFinite(planes, code + '1'))
        return '1';
    if (BlockIsFinite(planes, code + '0'))
        return '0';
    return '\0';
}

FaceAttitude FaceAttitudeOf(const Vec3& faceNormal) {
    const double length = Length(faceNormal);
    const double limit = std::sin(kFaceDipResolution * kDegree) * length;
    if (std::fabs(faceNormal.z) <= limit)
        return FaceAttitude::Vertical;
    if (std::hypot(faceNormal.x, faceNormal.y) <= limit)
        return FaceAttitude::Horizontal;
    return FaceAttitude::Inclined;
}

void SetFaceDigits(std::vector<PyramidListEntry>& list, const CodePlanes& planes) {
    if (planes.empty())
        return;
    const std::vector<Vec3> families(planes.begin(), planes.end() - 1);
    for (PyramidListEntry& entry : list)
        entry.faceDigit = BlockFaceDigit(families, entry.code, planes.back());
}

bool PyramidInHalfSpace(const std::vector<Vec3>& familyNormals, const std::string& code,
                        const Vec3& faceNormal, int faceSign) {
    // The pyramid {u : s_m n_m . u >= 0} lies in {u : s f . u >= 0} exactly when s f is a
    // non-negative combination of the s_m n_m (Farkas).
    std::vector<Vec3> generators;
    const std::vector<int> signs = HalfSpaceSigns(code);
    for (std::size_t m = 0; m < familyNormals.size() && m < signs.size(); ++m) {
        const Vec3& n = familyNormals[m];
        generators.push_back({signs[m] * n.x, signs[m] * n.y, signs[m] * n.z});
    }
    const Vec3 f{faceSign * faceNormal.x, faceSign * faceNormal.y, faceSign * faceNormal.z};
    return InGeneratedCone(generators, f);
}

} // namespace orvelt::kinematics
