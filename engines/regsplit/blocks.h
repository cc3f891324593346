// Convex blocks in three dimensions: face frame and plane table, convex block former, faces and
// volume, the whole-region block, and the convex blocks file records.
#pragma once

#include "blocks/geometry/solids.h"
#include "engines/regsplit/listing.h"
#include "engines/regsplit/region.h"

#include <string>
#include <vector>

namespace orvelt::regsplit {

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// Planes of one analysis: 1..npf joint planes, npf+1..npf+nsl free surfaces; angles in degrees.
struct AnalysisPlanes {
    int npf = 0;
    int nsl = 0;
    std::vector<double> zenith;
    std::vector<double> azimuth;
    std::vector<int> jp; // code digit per plane
};

// A plane a x + b y + c z = d with unit normal; the solid lies where is (a x + b y + c z - d) >= 0.
struct BlockPlane {
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    int is = 1;
    int jpb = 0;
};

struct BlockFace3 {
    int localPlane = 0;     // number among the block's planes
    int regionPlane = 0;    // PlaneSet entry
    std::vector<Vec3> ring; // distinct vertices, counter-clockwise seen from outside
    double area = 0;
};

struct ConvexBlock3 {
    int polygon = 0;                // its kept convex polygon
    std::vector<Vec2> piece;        // that polygon on the face, counter-clockwise
    std::vector<BlockPlane> planes; // sides of the polygon, then the free surfaces
    std::vector<int> planeSet;      // PlaneSet entry of each local plane
    std::vector<Vec3> vertices;
    std::vector<BlockFace3> faces;
    double volume = 0;
};

// What the block steps built for one region (the file records are in `cvx`).
struct RegionBlocks {
    int regionNumber = 0; // in the maximum regions file
    std::vector<std::vector<Vec2>> pieces; // kept convex polygons on the face
    int expected = 0;
    int formed = 0;
    double uncovered = 0; // region area no convex polygon covers (0 when covered)
    // Whether the coverage search last looked at the region with these very pieces (none was
    // taken out after it).
    bool searchSawPieces = false;
    std::vector<ConvexBlock3> blocks; // written to the convex blocks file
    bool wholeFormed = false;
    double wholeVolume = 0;
    std::vector<std::pair<int, double>> wholeFaceArea; // plane name, area of the union's face on it
    // Per plane name, the rings of the union's face on it: points in space and the signed area
    // (positive an outer boundary, negative a hole).
    struct FaceRing {
        std::vector<Vec3> points;
        double area = 0;
    };
    std::vector<std::pair<int, std::vector<FaceRing>>> wholeFaceRings;
    std::vector<Vec3> wholeVertices;
    std::string cvx; // the region group of the convex blocks file, CR LF lines
};

// Face point (x, y) in space for a free surface of zenith and azimuth in degrees.
Vec3 FacePointTo3D(double x, double y, double zenithDeg, double azimuthDeg);

// A point of the face in space, by the last free surface's mapping (as the blocks' corners are).
Vec3 InSpace(const Vec2& point, const AnalysisPlanes& planes);
// Blocks built from a region whose coordinates start at `origin` (OnLocalGrid), moved to where the
// map has them: their pieces, corners, faces and planes (the convex blocks file has them there
// already).
void PutOnMap(RegionBlocks& blocks, const Vec2& origin, const AnalysisPlanes& planes);

// Two ends of a side, each written to four decimals, lie within this of one trace of their family.
inline constexpr double kOnFamilyTrace = 1.5e-4;
// Farthest a contour corner moves onto the traces of its two sides' families: three coordinate
// steps, and never more than a tenth of either side.
inline constexpr double kCornerOntoTraces = 3e-4;

// The profiles with their corners on the traces of their sides' families. The direction of a side
// between two points written to four decimals is far less sure than its family's: the plane of
// the family through one end of it would stand off the other end, and a piece side that extends
// it across the region would end off its family's trace. A side is on a trace of its family when
// its ends lie within kOnFamilyTrace of one; it is unsure when its line runs on into the region
// (it has a concave corner, or its line meets the contour again further on) and leaves its trace
// there by more than kOnFamilyTrace. Every corner between two sides on traces moves to where the
// traces cross, so that each such side runs along its trace: by up to kOnFamilyTrace, what the
// rounding of its point explains, and by up to kCornerOntoTraces for the corners of an unsure side
// and the far corners of its neighbours. The offsets of the traces those corners move onto are
// the ones that move them least: so two traces at a narrow angle cross near the corner as written.
// A trace that several regions' sides lie on has one offset for all of them, and a trace with
// other sides keeps the middle of their first corners' offsets: so the corners placed on a trace
// are the corners of the blocks' faces there, and corners at a narrow angle to it do not slide
// along it from one region to the next. No corner moves by more than a tenth of either of its
// sides. The nodes as read that a side joins move with its corners, keeping their distance from
// it, so that the coverage search starts from the moved contour. Corners stay as they are with
// more than one free surface.
std::vector<RegionProfile> WithCornersOnFamilyTraces(std::vector<RegionProfile> profiles, const AnalysisPlanes& planes);
// The same for one region on its own.
RegionProfile WithCornersOnFamilyTraces(RegionProfile profile, const AnalysisPlanes& planes);

// One plane for each trace of the regions of a code. A side's plane runs through its middle, a
// point of the map written to four decimals, so the planes of one trace's sides lie up to 1.42E-4 m
// apart, and the faces of blocks on it (of one region or of several) would not meet exactly. The
// offsets of each family's planes through the sides' middles are gathered; those that follow
// each other within kWithin are one trace, whose plane runs through the middle of them.
class TracePlanes {
public:
    static constexpr double kWithin = 1.5E-4;
    TracePlanes(const std::vector<RegionProfile>& profiles, const AnalysisPlanes& planes);
    // The offset of the trace's plane for a plane of the family with the given offset.
    double Offset(int family, double offset) const;

private:
    struct Group {
        double low, high;
    };
    std::vector<std::vector<Group>> groups_; // by family
};

// Farthest a corner of a convex block lies from the plane of its family through the middle of the
// side of its piece that the corner's face stands on. A side whose corners moved onto its trace
// runs along it, and its pieces' sides too, so their planes are one. Otherwise the side's plane
// runs through its trace, at most half of TracePlanes::kWithin from the side's own middle, and the
// side's line, which the piece's corners lie on, strays from its trace by at most kOnFamilyTrace
// within the region. So a block is its piece's prism to within this shift of each face.
inline constexpr double kPieceSideOffPlane = kOnFamilyTrace + TracePlanes::kWithin / 2;

// 3D places of the contour vertices, the plane table and the whole block construction of one
// region; listing lines as the engine writes them. Side planes take their traces' offsets.
RegionBlocks BuildRegionBlocks(Region& region, const AnalysisPlanes& planes, Listing& listing,
                               const TracePlanes& traces);

// The faces of the union of the region's convex blocks, by the union code blksafe uses on the
// convex blocks file: the blocks are taken about the middle of their box, as blksafe takes them,
// to the precision blksafe gives their corners; the faces come back in the region's frame, each
// turned clockwise about its outward normal. A face's family is the plane of the analysis it lies
// on.
std::vector<geometry::FacePolygon> WholeRegionFaces(const RegionBlocks& blocks, const AnalysisPlanes& planes);

// Volume of a closed polyhedron from its faces (rings counter-clockwise seen from outside).
double PolyhedronVolume(const std::vector<std::vector<Vec3>>& faces);

} // namespace orvelt::regsplit
