// The region tables of the decomposition of one maximum region into convex polygons.
// Vertex and side numbers are 1-based, as the listing shows them; vectors are 0-based.
#pragma once

#include "blocks/geometry/polygonsets.h"
#include "engines/regsplit/listing.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvelt::regsplit {

// Table sizes of the engine. The region tables grow with the region (RegionCapacity); the
// sizes below are their least values and the limits of one code line and one block.
struct Limits {
    static constexpr int kPlanes = 21;          // digits of a code line: 20 families and the face
    static constexpr int kVertices = 5000;      // vertex table of a region
    static constexpr int kExploratory = 200;    // exploratory points
    static constexpr int kPolygons = 200;       // convex polygons of a region
    static constexpr int kPacked = 10000;       // packed vertex numbers of a region
    static constexpr int kPolygonTable = 50;    // half-planes or vertices of one polygon
    static constexpr int kLinesAtVertex = 19;   // lines through one polygon vertex
    static constexpr int kSegments = 100;       // covering segments or holes of one side
    static constexpr int kMaxie = 10;           // parts into which one hole is divided
    static constexpr int kBlockVertices = 900;  // vertices of a convex block
    static constexpr int kPlanesAtVertex = 90;  // planes through one block vertex
    static constexpr int kWholeVertices = 5000; // vertices of a whole-region block
    static constexpr int kWholePlanesAtVertex = 10;
};

// The table sizes of one region, from its number of contour sides: a region of any size the
// trace map can give is decomposed; the sizes only stop a run-away search.
struct RegionCapacity {
    int vertices = Limits::kVertices;
    int exploratory = Limits::kExploratory;
    int polygons = Limits::kPolygons;
    int packed = Limits::kPacked;
    int polygonTable = Limits::kPolygonTable;
    int linesAtVertex = Limits::kLinesAtVertex;
    int segments = Limits::kSegments;

    static RegionCapacity ForSides(int ns) {
        // A region of many sides and families can need many more pieces than sides (one trace
        // map of 700 traces and 20 families gives a region of 126 sides and over 500 pieces):
        // the counts grow with the square of the sides.
        const auto grown = [](long long want) {
            return static_cast<int>(std::min<long long>(want, std::numeric_limits<int>::max() / 4));
        };
        const long long n = std::max(ns, 0);
        RegionCapacity c;
        c.polygons = std::max(c.polygons, grown(n * n));
        c.exploratory = std::max(c.exploratory, grown(n * n));
        c.vertices = std::max(c.vertices, grown(4 * n * n));
        c.packed = std::max(c.packed, grown(static_cast<long long>(c.polygons) * (n + 1)));
        c.polygonTable = std::max(c.polygonTable, grown(2 * n + 2));
        c.linesAtVertex = std::max(c.linesAtVertex, grown(n));
        c.segments = std::max(c.segments, c.polygons);
        return c;
    }
};

// What an F10.4 field of the intersection points file can carry.
inline constexpr double kPointFieldLow = -9999.9999;
inline constexpr double kPointFieldHigh = 99999.9999;

struct Vec2 {
    double x = 0;
    double y = 0;
};

// SplitByLine with the side of each corner given: `cross` holds the cross product of the line's
// direction with each corner's offset from the line's start, as SplitByLine computes it.
inline void SplitByCross(const std::vector<Vec2>& poly, const std::vector<double>& cross, std::vector<Vec2>& left,
                         std::vector<Vec2>& right) {
    left.clear();
    right.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& p = poly[i];
        const std::size_t j = i + 1 < n ? i + 1 : 0;
        const Vec2& q = poly[j];
        const double cp = cross[i], cq = cross[j];
        if (cp >= 0)
            left.push_back(p);
        if ((cp >= 0) != (cq >= 0)) {
            const double t = cp / (cp - cq);
            left.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
        const double sp = -cp, sq = -cq;
        if (sp >= 0)
            right.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
            const double t = sp / (sp - sq);
            right.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
}

// The parts of a convex polygon on the left and on the right of the line a -> b (a corner on the
// line goes to both), from one evaluation of the side of each corner.
inline void SplitByLine(const std::vector<Vec2>& poly, const Vec2& a, const Vec2& b, std::vector<Vec2>& left,
                        std::vector<Vec2>& right) {
    const std::size_t n = poly.size();
    std::vector<double> cross(n);
    for (std::size_t i = 0; i < n; ++i)
        cross[i] = (b.x - a.x) * (poly[i].y - a.y) - (b.y - a.y) * (poly[i].x - a.x);
    SplitByCross(poly, cross, left, right);
}

// Line of a side: a x + b y = d, inside where a x + b y >= d; alfa the inward normal's angle.
struct SideLine {
    double alfa = 0;
    double a = 0;
    double b = 0;
    double d = 0;
};

// A convex polygon of the ConvexPolygonList: ring of vertex numbers closed by its first vertex;
// count = ring length, negative for an overlap polygon. `sides` holds, after the side
// assignment, the contour side on whose line each polygon side lies.
struct ConvexPolygon {
    int count = 0;
    std::vector<int> ring;
    std::vector<int> sides;
    // The side assignment's listing lines once every side is known, written as polygon number
    // `listedAs`: the search lists them again each round unchanged.
    std::shared_ptr<const std::string> sidesListed;
    int listedAs = 0;
};

// One region record group as the region profiles hand it over.
struct RegionProfile {
    int regionNumber = 0;               // number in the maximum regions file
    std::vector<Vec2> vertices;         // K contour vertices, counter-clockwise as delivered
    std::vector<int> sideFamily;        // K families, side k from vertex k to k + 1
    std::vector<int> freeSurfaceVertex; // one vertex number per free surface (vertex 1)
    // The region as the file gives it, every node, when runs of sides were joined into one side
    // (each dropped node within rounding of its side); empty when the contour is that region.
    std::vector<Vec2> asRead;
    std::optional<RegionCapacity> capacity; // table sizes; from the number of sides when not given
    // A further ring of the region of the profile before it (a contour that passes a node twice is
    // one region of several rings).
    bool furtherRing = false;
    // The listed number of the ring's first convex block: a region of several rings numbers the
    // blocks of its later rings on from those of the earlier ones.
    int firstBlock = 1;
    // The point of the map from which the coordinates above are taken (OnLocalGrid).
    Vec2 origin;
};

// All tables of one region during decomposition and block building.
struct Region {
    int number = 0;                 // number in the maximum regions file
    int firstBlock = 1;             // listed number of the first convex block
    Vec2 origin;                    // the map point from which the coordinates are taken
    int np = 0;                     // contour vertices read
    RegionCapacity capacity;
    std::vector<Vec2> vertex;       // VertexTable
    std::vector<int> contourOrder;  // NN entries, closed
    std::vector<int> sideFamily;    // NS entries (+ NSL after the restoration)
    std::vector<Vec2> asRead;       // the region with every node as read, when sides were joined
    std::vector<int> referenceSide; // NS entries
    std::vector<SideLine> side;     // NS entries
    std::vector<int> concave;       // contour positions of the concave vertices
    std::vector<int> sign;          // side signs
    std::vector<int> freeSurfaceVertex;
    int ior = 0;
    double area = 0; // signed contour area as read
    double dmin = 0;
    double eps = 0;
    // Distance within which two vertices are one and a vertex lies on a side line: 5 mm, less on
    // a region under a metre across, so that a small region keeps its shape.
    double sameVertex = 0.005;
    // Offset within which the lines of two sides are one line: 5 mm, less on a small region.
    double sameLine = 0.005;
    double size = 1; // the larger side of the contour's box
    int npol = 1;
    std::vector<Vec2> exploratory;
    std::vector<ConvexPolygon> polygons;
    std::vector<int> removal;
    double unionArea = 0;
    // What taking out polygons found equal to overlaps left uncovered (none of it shows).
    double removalLeft = 0;
    // Region area that no convex polygon covers when the search ends, when some of it is wider
    // than the coordinates can show; 0 otherwise.
    double uncovered = 0;
    // While the search adds polygons: what the first leftCount polygons leave of the region
    // (leftKnown false when it is to be computed anew, as after a polygon was taken out).
    geometry::PolygonSet left;
    std::size_t leftCount = 0;
    bool leftKnown = false;
    // Whether the parts of `left` come from an overlay (else it is the contour itself), and per
    // part, once known, whether the coordinates can show it (1) or not (0).
    bool leftMade = false;
    std::vector<signed char> leftShows;
    // Per contour side whose stretches the polygons covered when last looked at: how many polygon
    // sides lay on its line then, and what was listed for it (cleared when a polygon is taken out).
    struct CoveredSide {
        std::size_t onLine = std::numeric_limits<std::size_t>::max();
        std::shared_ptr<const std::string> listed;
    };
    std::vector<CoveredSide> coveredSides;
    // The vertex table by cells of the merge distance, for its first gridCount vertices.
    std::unordered_map<long long, std::vector<int>> vertexGrid;
    std::size_t gridCount = 0;
    // saved for the restoration
    std::vector<int> savedOrder;
    std::vector<int> savedFamily;
    std::vector<int> savedReference;

    int NS() const { return static_cast<int>(contourOrder.size()) - 1; }
    const Vec2& V(int number) const { return vertex[static_cast<std::size_t>(number - 1)]; }
    // A point of the region where the map has it, as the listing shows it.
    Vec2 OnMap(const Vec2& p) const { return {p.x + origin.x, p.y + origin.y}; }
    // The offset of a side line where the map has it.
    double OnMap(const SideLine& l) const { return l.d + l.a * origin.x + l.b * origin.y; }
};

// ---- small numeric routines shared by the engine ----

double DirectionAngle(double x1, double y1, double x2, double y2);
// Shoelace area of a closed ring of vertex numbers (last = first); positive counter-clockwise.
double SignedArea(const std::vector<int>& ring, const std::vector<Vec2>& vertex);
// Intersection of a1 x + b1 y = d1 and a2 x + b2 y = d2; false when singular.
bool IntersectTwoLines(double a1, double b1, double d1, double a2, double b2, double d2, double& x,
                       double& y);
long long BinomialCoefficient(int n, int k);
// The side line of the side from p1 to p2, its inward normal to the left.
SideLine MakeSideLine(const Vec2& p1, const Vec2& p2);

// Lines of two sides are one line with the same inside: inward normals alike, offsets within 0.005.
bool SameSideLine(const SideLine& l1, const SideLine& l2, double within);

// ---- contour preparation ----

// Region tables from a profile: vertices 1..K, ContourOrder 1..K,1, families.
Region RegionFromProfile(const RegionProfile& profile);
// Shortest side, orientation (a clockwise contour is reversed with its per-side lists), side
// lines, reference sides, concave vertices and side signs, with their listing lines.
void PrepareContour(Region& region, Listing& listing, double degrad);
// Side lines of the contour, and their listing table.
void ComputeSideLines(Region& region);
void ListSideTable(const Region& region, Listing& listing, double degrad);
// Puts back the contour as prepared, recomputes its side lines and lists them.
void RestoreContour(Region& region, Listing& listing, double degrad);

// ---- decomposition ----

// Exploratory passes, hole search, listing of vertices and polygons, VERINTSZ and the union check.
void DecomposeRegion(Region& region, Listing& listing);
// Contour side of every polygon side of the kept polygons (`sides`), with its listing lines.
void AssignConcaveSides(Region& region, Listing& listing);

// The coordinates of the maps come with four decimals.
inline constexpr double kCoordinateStep = 1e-4;
// A coordinate within this of a whole number of coordinate steps is one read with four decimals:
// off by no more than the rounding of a double up to a few hundred kilometres.
inline constexpr double kOnCoordinateStep = 1e-6 * kCoordinateStep;

// The profiles in coordinates from one point of the coordinate grid, their nodes' lowest x and y,
// each `origin` that point. A coordinate read with four decimals becomes its whole number of steps
// from there times the step, so that the same map moved by whole steps gives the very same numbers
// to every step of the decomposition and of the block building, whatever its place; one off the
// grid keeps its offset from it.
std::vector<RegionProfile> OnLocalGrid(std::vector<RegionProfile> profiles);

// The grid on which the coverage's polygon sets are snap-rounded: far below a coordinate step.
inline constexpr double kCoverGrid = 1e-6;
// Fraction of an uncovered part's size to which its inner point (the centre of the largest circle
// inside) is looked for: any point well inside grows a piece.
inline constexpr double kInnerPointPrecision = 1e-1;

// What the kept polygons (positive count, not in the removal list) leave of the region.
struct Coverage {
    double unionArea = 0; // area of the union of the kept polygons
    double uncovered = 0; // area of the region less that union
    // The uncovered parts wider on average than a coordinate step, largest first.
    geometry::PolygonSet visibleParts;
};
Coverage RegionCoverage(const Region& region, geometry::PolygonSets& ops);

} // namespace orvelt::regsplit
