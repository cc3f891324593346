// Contour preparation of a maximum region: orientation, side lines, reference sides, concave
// vertices and side signs, and the restoration after the decomposition.
#include "engines/regsplit/region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace orvelt::regsplit {

namespace {
constexpr double kPi = std::numbers::pi;
}

double DirectionAngle(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::abs(dy) <= 1e-7)
        return dx >= 0 ? 0.0 : kPi;
    if (std::abs(dx) > 1e-7) {
        double theta = std::atan(dy / dx);
        if (dx < 0)
            theta += kPi;
        else if (dy < 0)
            theta += 2 * kPi;
        return theta;
    }
    return dy > 0 ? kPi / 2 : 3 * kPi / 2;
}

double SignedArea(const std::vector<int>& ring, const std::vector<Vec2>& vertex) {
    double sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const Vec2& p = vertex[static_cast<std::size_t>(ring[i] - 1)];
        const Vec2& q = vertex[static_cast<std::size_t>(ring[i + 1] - 1)];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum / 2;
}

bool IntersectTwoLines(double a1, double b1, double d1, double a2, double b2, double d2, double& x,
                       double& y) {
    const double det = a1 * b2 - a2 * b1;
    if (std::abs(det) < 1e-30)
        return false;
    x = (d1 * b2 - d2 * b1) / det;
    y = (a1 * d2 - a2 * d1) / det;
    return true;
}

long long BinomialCoefficient(int n, int k) {
    if (k < 0 || k > n)
        return 0;
    long long result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

SideLine MakeSideLine(const Vec2& p1, const Vec2& p2) {
    SideLine line;
    const double theta = DirectionAngle(p1.x, p1.y, p2.x, p2.y);
    line.alfa = theta + kPi / 2;
    if (line.alfa > 2 * kPi)
        line.alfa -= 2 * kPi;
    line.a = std::cos(line.alfa);
    line.b = std::sin(line.alfa);
    line.d = line.b * p1.y + line.a * p1.x;
    return line;
}

bool SameSideLine(const SideLine& l1, const SideLine& l2, double within) {
    // The offset alone is not the line: two parallel sides facing each other at the same
    // distance from the origin (on either side of it) have the same offset.
    return l1.a * l2.a + l1.b * l2.b > 0 && std::abs(l1.d - l2.d) <= within;
}

namespace {

// The ends of contour sides i and j (1-based) lie on one line at the precision of the map: within
// what rounding to four decimals moves them (half a step in x and y) of the line through the two
// of them farthest apart. Two traces of one family a few tenths of a millimetre apart are two
// lines: taken as one, the pieces would leave the strip between them out.
bool SidesOnOneLine(const Region& region, int i, int j) {
    const std::array<Vec2, 4> ends{region.V(region.contourOrder[static_cast<std::size_t>(i - 1)]),
                                   region.V(region.contourOrder[static_cast<std::size_t>(i)]),
                                   region.V(region.contourOrder[static_cast<std::size_t>(j - 1)]),
                                   region.V(region.contourOrder[static_cast<std::size_t>(j)])};
    std::size_t from = 0, to = 1;
    double longest = -1;
    for (std::size_t p = 0; p < ends.size(); ++p)
        for (std::size_t q = p + 1; q < ends.size(); ++q)
            if (const double l = std::hypot(ends[q].x - ends[p].x, ends[q].y - ends[p].y); l > longest) {
                longest = l;
                from = p;
                to = q;
            }
    const Vec2 &a = ends[from], &b = ends[to];
    const double within = std::numbers::sqrt2 * kCoordinateStep * longest;
    return std::all_of(ends.begin(), ends.end(), [&](const Vec2& p) {
        return std::abs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) <= within;
    });
}

} // namespace

std::vector<RegionProfile> OnLocalGrid(std::vector<RegionProfile> profiles) {
    // Whole steps of a coordinate, exact in a double up to far beyond any map.
    constexpr double kWidest = 1e11;
    const auto steps = [](double v) { return std::round(v / kCoordinateStep); };
    double lowX = std::numeric_limits<double>::infinity();
    double lowY = lowX;
    for (const RegionProfile& profile : profiles)
        for (const std::vector<Vec2>* nodes : {&profile.vertices, &profile.asRead})
            for (const Vec2& v : *nodes) {
                if (!(std::abs(v.x) <= kWidest && std::abs(v.y) <= kWidest))
                    return profiles; // no grid to take: the coordinates stay as given
                lowX = std::min(lowX, steps(v.x));
                lowY = std::min(lowY, steps(v.y));
            }
    if (profiles.empty() || lowX > kWidest / kCoordinateStep)
        return profiles;
    const auto local = [&](double v, double low) {
        const double n = steps(v);
        const double off = v - n * kCoordinateStep;
        return (n - low) * kCoordinateStep + (std::abs(off) <= kOnCoordinateStep ? 0.0 : off);
    };
    const Vec2 origin{lowX * kCoordinateStep, lowY * kCoordinateStep};
    for (RegionProfile& profile : profiles) {
        for (std::vector<Vec2>* nodes : {&profile.vertices, &profile.asRead})
            for (Vec2& v : *nodes)
                v = {local(v.x, lowX), local(v.y, lowY)};
        profile.origin = origin;
    }
    return profiles;
}

Region RegionFromProfile(const RegionProfile& profile) {
    Region region;
    region.number = profile.regionNumber;
    region.firstBlock = profile.firstBlock;
    region.origin = profile.origin;
    const int k = static_cast<int>(profile.vertices.size());
    region.np = k;
    region.capacity = profile.capacity ? *profile.capacity : RegionCapacity::ForSides(k);
    region.vertex = profile.vertices;
    region.contourOrder.resize(static_cast<std::size_t>(k) + 1);
    for (int i = 0; i < k; ++i)
        region.contourOrder[static_cast<std::size_t>(i)] = i + 1;
    region.contourOrder[static_cast<std::size_t>(k)] = 1;
    region.sideFamily = profile.sideFamily;
    region.freeSurfaceVertex = profile.freeSurfaceVertex;
    region.asRead = profile.asRead;
    return region;
}

void ComputeSideLines(Region& region) {
    const int ns = region.NS();
    region.side.assign(static_cast<std::size_t>(ns), SideLine{});
    for (int i = 0; i < ns; ++i)
        region.side[static_cast<std::size_t>(i)] =
            MakeSideLine(region.V(region.contourOrder[static_cast<std::size_t>(i)]),
                         region.V(region.contourOrder[static_cast<std::size_t>(i) + 1]));
}

void ListSideTable(const Region& region, Listing& listing, double degrad) {
    listing.Line(" n. lato    alfa       a        b         d");
    for (int i = 0; i < region.NS(); ++i) {
        const SideLine& s = region.side[static_cast<std::size_t>(i)];
        listing.Line(I(i + 1, 4) + F(s.alfa / degrad, 8, 2) + F(s.a, 12, 5) + F(s.b, 12, 5) +
                     F(region.OnMap(s), 12, 5));
    }
}

void PrepareContour(Region& region, Listing& listing, double degrad) {
    const int ns = region.NS();
    double dmin = 1e29;
    for (int i = 0; i < ns; ++i) {
        const Vec2& p = region.V(region.contourOrder[static_cast<std::size_t>(i)]);
        const Vec2& q = region.V(region.contourOrder[static_cast<std::size_t>(i) + 1]);
        dmin = std::min(dmin, std::hypot(q.x - p.x, q.y - p.y));
    }
    region.dmin = dmin;
    double lo[2] = {1e300, 1e300};
    double hi[2] = {-1e300, -1e300};
    for (int i = 0; i < ns; ++i) {
        const Vec2& p = region.V(region.contourOrder[static_cast<std::size_t>(i)]);
        lo[0] = std::min(lo[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        hi[0] = std::max(hi[0], p.x);
        hi[1] = std::max(hi[1], p.y);
    }
    region.size = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    region.sameLine = 0.005 * std::min(1.0, region.size);
    // Never as far as a quarter of the shortest side: the two ends of a short side stay two
    // vertices, and a piece's corner is not moved onto the wrong one.
    // Coincident contour points (a side of no length) leave the merge distance at a hundredth of a
    // coordinate step rather than zero.
    region.sameVertex = std::max(std::min({region.sameLine, 0.25 * dmin, kCoordinateStep}), 0.01 * kCoordinateStep);
    listing.Line(" Lunghezza lato  minimo poligono=" + F(dmin, 12, 5));

    // A clockwise contour is reversed together with the family of every side, so that side i
    // keeps its own family.
    region.area = SignedArea(region.contourOrder, region.vertex);
    region.ior = region.area < 0 ? 1 : 0;
    if (region.ior == 1) {
        std::reverse(region.contourOrder.begin(), region.contourOrder.end());
        std::reverse(region.sideFamily.begin(), region.sideFamily.end());
    }
    listing.Line(" Senso percorrenza poligono se=1 orar. IOR=" + I(region.ior, 3) +
                 " area=" + F(region.area, 10, 4));
    region.savedOrder = region.contourOrder;

    ComputeSideLines(region);
    ListSideTable(region, listing, degrad);

    region.referenceSide.assign(static_cast<std::size_t>(ns), 0);
    for (int i = 0; i < ns; ++i)
        for (int j = i; j < ns; ++j)
            if (region.referenceSide[static_cast<std::size_t>(j)] == 0 &&
                region.sideFamily[static_cast<std::size_t>(j)] ==
                    region.sideFamily[static_cast<std::size_t>(i)] &&
                SameSideLine(region.side[static_cast<std::size_t>(i)],
                             region.side[static_cast<std::size_t>(j)], region.sameLine) &&
                SidesOnOneLine(region, i + 1, j + 1))
                region.referenceSide[static_cast<std::size_t>(j)] = i + 1;
    region.savedReference = region.referenceSide;
    region.savedFamily = region.sideFamily;
    listing.Line(" n. lato  nome famiglia  lato di riferimento");
    for (int i = 0; i < ns; ++i)
        listing.Line(I(i + 1, 5) + I(region.sideFamily[static_cast<std::size_t>(i)], 5) +
                     I(region.referenceSide[static_cast<std::size_t>(i)], 5));

    // A vertex is concave when the turn from the side before it to the side after it is not a
    // left turn: straight vertices count as concave.
    region.concave.clear();
    for (int i = 0; i < ns; ++i) {
        const SideLine& before = region.side[static_cast<std::size_t>(i == 0 ? ns - 1 : i - 1)];
        const SideLine& after = region.side[static_cast<std::size_t>(i)];
        if (before.a * after.b - before.b * after.a <= 0)
            region.concave.push_back(i + 1);
    }
    region.npol = static_cast<int>(region.concave.size()) + 1;
    listing.Line(" N. vertici concavi=" + I(static_cast<long long>(region.concave.size()), 5) + " con nomi:");
    if (region.concave.empty())
        listing.Line();
    else
        listing.IntegerRows(region.concave, 4, 15);

    region.sign.assign(static_cast<std::size_t>(ns), 1);
    listing.Line(" Sensi delle diseguaglianze: n. lato  ->+-1");
    for (int i = 0; i < ns; ++i) {
        const SideLine& s = region.side[static_cast<std::size_t>(i)];
        const double component = std::abs(s.b) <= 1e-7 ? s.a : s.b;
        region.sign[static_cast<std::size_t>(i)] = component < 0 ? -1 : 1;
        listing.Line(I(i + 1, 4) + I(region.sign[static_cast<std::size_t>(i)], 4));
    }
    region.eps = 1e-9 * dmin;
}

void RestoreContour(Region& region, Listing& listing, double degrad) {
    region.contourOrder = region.savedOrder;
    ComputeSideLines(region);
    // The side assignment is made afresh for the restored side lines.
    for (ConvexPolygon& p : region.polygons)
        p.sides.clear();
    ListSideTable(region, listing, degrad);
    region.referenceSide = region.savedReference;
    region.sideFamily = region.savedFamily;
}

} // namespace orvelt::regsplit
