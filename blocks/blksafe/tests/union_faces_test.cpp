// The faces of unions of convex blocks, checked against geometry written here: steps, faces that
// touch at one corner, overlapping blocks and families a hair apart, from 1 cm to 1 km. Per family
// plane, the faces blksafe writes to B.FOR have the area of the union's faces on that plane computed
// here by exact clipping of convex polygons and inclusion and exclusion, and the surface they form
// closes on the union's volume, computed here the same way from the blocks' half-spaces.
#include "blocks/blkgeom/blkgeom_core.h"
#include "tests/support/one_value_a_line.h"
#include "blocks/blksafe/facepolygons.h"
#include "blocks/blksafe/tests/halfspace_blocks.h"
#include "blocks/blksafe/tests/report_reader.h"
#include "blocks/blksafe/tests/union_planes.h"
#include "blocks/geometry/convexblocksfile.h"
#include "dataset/familiesfile.h"
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace blksafe_test;
using namespace halfspace_blocks;

// ---- the union's faces and volume, by the test's own clipping -------------------------------------

using P2 = std::array<double, 2>;
using Polygon2 = std::vector<P2>;

double Area2(const Polygon2& p) {
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const P2& a = p[i];
        const P2& b = p[(i + 1) % p.size()];
        twice += (a[0] - p[0][0]) * (b[1] - p[0][1]) - (b[0] - p[0][0]) * (a[1] - p[0][1]);
    }
    return twice / 2;
}

// The part of convex polygon p inside convex counter-clockwise polygon q (Sutherland-Hodgman).
Polygon2 Intersect(Polygon2 p, const Polygon2& q) {
    for (std::size_t e = 0; e < q.size() && !p.empty(); ++e) {
        const P2 a = q[e], b = q[(e + 1) % q.size()];
        const auto side = [&](const P2& x) { return (b[0] - a[0]) * (x[1] - a[1]) - (b[1] - a[1]) * (x[0] - a[0]); };
        Polygon2 out;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const P2 c = p[i], d = p[(i + 1) % p.size()];
            const double sc = side(c), sd = side(d);
            if (sc >= 0) {
                out.push_back(c);
            }
            if ((sc < 0 && sd > 0) || (sc > 0 && sd < 0)) {
                const double t = sc / (sc - sd);
                out.push_back({c[0] + t * (d[0] - c[0]), c[1] + t * (d[1] - c[1])});
            }
        }
        p = std::move(out);
    }
    return p;
}

// Area of the union of convex counter-clockwise polygons, by inclusion and exclusion; a branch ends
// where the intersection is empty.
double UnionArea(const std::vector<Polygon2>& polygons) {
    double total = 0;
    const std::function<void(std::size_t, const Polygon2&, double)> visit = [&](std::size_t from,
                                                                               const Polygon2& common, double sign) {
        total += sign * Area2(common);
        for (std::size_t j = from; j < polygons.size(); ++j) {
            const Polygon2 next = Intersect(common, polygons[j]);
            if (next.size() >= 3 && Area2(next) > 1e-14) {
                visit(j + 1, next, -sign);
            }
        }
    };
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        visit(i + 1, polygons[i], 1.0);
    }
    return total;
}

// Volume of the union of blocks (half-space sets), the same way; a half-space two blocks share (to
// the eight decimals of B.cvx) is taken once in their intersection, and blocks that only touch (a
// slab of no thickness between two of their planes) have none.
double UnionVolume(const std::vector<std::vector<HalfSpace>>& blocks) {
    double total = 0;
    const auto both = [](std::vector<HalfSpace> a, const std::vector<HalfSpace>& b) {
        for (const HalfSpace& h : b) {
            const bool shared = std::any_of(a.begin(), a.end(), [&](const HalfSpace& g) {
                return Dot(g.n, h.n) > 1 - 1e-12 && std::fabs(g.d - h.d) < 1e-7;
            });
            if (!shared) {
                a.push_back(h);
            }
        }
        return a;
    };
    const auto flat = [](const std::vector<HalfSpace>& spaces) {
        for (const HalfSpace& h : spaces) {
            for (const HalfSpace& g : spaces) {
                if (Dot(g.n, h.n) < -1 + 1e-12 && g.d + h.d < 1e-7) {
                    return true;
                }
            }
        }
        return false;
    };
    const std::function<void(std::size_t, const std::vector<HalfSpace>&, double)> visit =
        [&](std::size_t from, const std::vector<HalfSpace>& common, double sign) {
            total += sign * Volume(common);
            for (std::size_t j = from; j < blocks.size(); ++j) {
                const std::vector<HalfSpace> next = both(common, blocks[j]);
                if (!flat(next) && Volume(next) > 1e-12) {
                    visit(j + 1, next, -sign);
                }
            }
        };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        visit(i + 1, blocks[i], 1.0);
    }
    return total;
}

// The convex blocks of a B.cvx as half-space sets: each face's plane with the normal of its corners
// (Newell's sum) turned away from the block's centroid.
std::vector<std::vector<HalfSpace>> BlocksOf(const std::string& path) {
    std::vector<std::vector<HalfSpace>> blocks;
    for (const orvelt::geometry::ConvexBlock& block : orvelt::geometry::ReadConvexBlocks(path)) {
        P3 centre;
        double count = 0;
        for (const auto& face : block.faces) {
            for (const auto& v : face.vertices) {
                centre = centre + P3{v.x, v.y, v.z};
                ++count;
            }
        }
        centre = (1.0 / count) * centre;
        std::vector<HalfSpace>& spaces = blocks.emplace_back();
        for (const auto& face : block.faces) {
            P3 n;
            for (std::size_t k = 0; k + 1 < face.vertices.size(); ++k) {
                const auto& a = face.vertices[k];
                const auto& b = face.vertices[k + 1];
                n = n + Cross(P3{a.x, a.y, a.z} - centre, P3{b.x, b.y, b.z} - centre);
            }
            const P3 corner{face.vertices.front().x, face.vertices.front().y, face.vertices.front().z};
            if (Dot(n, corner - centre) < 0) {
                n = -1.0 * n;
            }
            spaces.push_back(Make(n, Dot(n, corner), 0));
        }
    }
    return blocks;
}

// A plane of family k (unit upward normal n) at level n . p = level, and the union's face area on
// it with the outward normal n (blocks below) and -n (blocks above).
struct PlaneFaces {
    int family = 0;
    double level = 0;
    double up = 0;
    double down = 0;
};

// Per plane of the blocks' faces: the faces of blocks below less what blocks above cover or cross,
// and the other way round.
std::vector<PlaneFaces> UnionFacesByPlane(const std::vector<std::vector<HalfSpace>>& blocks, const std::vector<P3>& normals) {
    std::vector<PlaneFaces> planes;
    for (const auto& block : blocks) {
        for (const HalfSpace& h : block) {
            if (h.family == 0) {
                continue; // the excavation face has no face polygon
            }
            const P3 n = normals[static_cast<std::size_t>(h.family - 1)];
            const double level = Dot(h.n, n) > 0 ? h.d : -h.d;
            bool known = false;
            for (const PlaneFaces& p : planes) {
                known = known || (p.family == h.family && std::fabs(p.level - level) < 1e-9);
            }
            if (!known) {
                planes.push_back({h.family, level, 0, 0});
            }
        }
    }
    for (PlaneFaces& plane : planes) {
        const P3 n = normals[static_cast<std::size_t>(plane.family - 1)];
        const P3 u = Unit(Cross(n, std::fabs(n.x) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0})), v = Cross(n, u);
        const auto flat = [&](const Polygon& polygon) {
            Polygon2 p;
            for (const P3& x : polygon) {
                p.push_back({Dot(u, x), Dot(v, x)});
            }
            if (Area2(p) < 0) {
                std::reverse(p.begin(), p.end());
            }
            return p;
        };
        std::vector<Polygon2> below, above, crossed;
        for (const auto& block : blocks) {
            double low = 1e300, high = -1e300;
            for (const HalfSpace& h : block) {
                for (const P3& x : Section(h, block)) {
                    low = std::min(low, Dot(n, x));
                    high = std::max(high, Dot(n, x));
                }
            }
            if (low < plane.level - 1e-9 && high > plane.level + 1e-9) {
                const Polygon section = Section(Make(n, plane.level, plane.family), block);
                if (section.size() >= 3) {
                    crossed.push_back(flat(section));
                }
                continue;
            }
            for (const HalfSpace& h : block) {
                const double level = Dot(h.n, n) > 0 ? h.d : -h.d;
                const Polygon face = Section(h, block);
                if (h.family == plane.family && std::fabs(level - plane.level) < 1e-9 && face.size() >= 3 &&
                    Area(face, h.n) > 1e-12) {
                    (Dot(h.n, n) > 0 ? below : above).push_back(flat(face));
                }
            }
        }
        const auto with = [](std::vector<Polygon2> a, const std::vector<Polygon2>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        const auto coverUp = with(above, crossed), coverDown = with(below, crossed);
        plane.up = UnionArea(with(below, coverUp)) - UnionArea(coverUp);
        plane.down = UnionArea(with(above, coverDown)) - UnionArea(coverDown);
    }
    return planes;
}

// ---- the data sets ---------------------------------------------------------------------------

// The families file: each family's upward pole as plunge and angle from the x axis.
std::string FamiliesText(const std::vector<P3>& normals) {
    std::string text;
    for (int i = 0; i < 9; ++i) {
        text += "\r\n";
    }
    text += std::to_string(normals.size()) + "\r\n";
    for (const P3& n : normals) {
        double angle = std::atan2(n.y, n.x);
        if (angle < 0) {
            angle += 8 * std::atan(1.0);
        }
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "0 0 %.17g %.17g %.17g %.17g\r\n", std::asin(n.z), angle,
                      30 * std::atan(1.0) / 45, 1.0);
        text += buffer;
    }
    return orvelt::testing_support::OneValueALine(text + std::to_string(normals.size()) + "\r\n0\r\n");
}

P3 Turned(P3 n, P3 axis, double angle) {
    axis = Unit(axis);
    return std::cos(angle) * n + std::sin(angle) * Cross(axis, n) + (1 - std::cos(angle)) * Dot(axis, n) * axis;
}

// A union on a grid of cells between planes of families 1 and 2, each standing on a plane of
// family 3 and topped at one of a few heights by a plane of family 3 or of family 4, which lies
// `tilt` radians off family 3 (so tops of neighbouring cells form steps, or meet at a slant a hair
// wide). Some cells are missing where the union stays connected (their neighbours' tops then touch at
// a corner), some reach into their neighbour.
struct UnionCase {
    std::vector<P3> normals;
    std::vector<std::vector<HalfSpace>> blocks;
};

UnionCase MakeUnion(std::mt19937& random, double tilt) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    UnionCase c;
    const P3 n1 = Unit({1, 0.1 * unit(random), 0.2 + 0.2 * unit(random)});
    const P3 n2 = Unit({-0.1 * unit(random), 1, 0.3});
    const P3 n3 = Unit({0.1 * unit(random), 0.1, 1});
    c.normals = {n1, n2, n3, Turned(n3, Cross(n3, n1), tilt)};
    const int columns = 2 + static_cast<int>(random() % 3), rows = 2 + static_cast<int>(random() % 2);
    std::vector<double> a{0}, b{-8};
    for (int i = 0; i < columns; ++i) {
        a.push_back(a.back() + 0.5 + unit(random));
    }
    for (int j = 0; j < rows; ++j) {
        b.push_back(b.back() + 0.5 + unit(random));
    }
    const double heights[] = {1.0, 1.5, 2.0};
    // Cells present: all of row 0 (which holds the union together), and a checkerboard with gaps.
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            if (j > 0 && (i + j) % 2 == 1 && random() % 2 == 0) {
                continue;
            }
            const double top = heights[random() % 3];
            const double reach = random() % 4 == 0 ? 0.3 : 0.0; // overlaps the next cell
            std::vector<HalfSpace> cell{Make(n1, a[static_cast<std::size_t>(i) + 1] + reach, 1),
                                        Make(-1.0 * n1, -a[static_cast<std::size_t>(i)], 1),
                                        Make(n2, b[static_cast<std::size_t>(j) + 1], 2),
                                        Make(-1.0 * n2, -b[static_cast<std::size_t>(j)], 2),
                                        Make(-1.0 * n3, 0.0, 3)};
            if (random() % 3 == 0) {
                // Through the middle of the cell's side towards its left neighbour at that height.
                const P3& n4 = c.normals[3];
                const double f1 = a[static_cast<std::size_t>(i)];
                const double f2 = (b[static_cast<std::size_t>(j)] + b[static_cast<std::size_t>(j) + 1]) / 2;
                // The point with n1 . p = f1, n2 . p = f2, n3 . p = top.
                const P3 c12 = Cross(n1, n2), c23 = Cross(n2, n3), c31 = Cross(n3, n1);
                const double det = Dot(n1, c23);
                const P3 q = (1.0 / det) * (f1 * c23 + f2 * c31 + top * c12);
                cell.push_back(Make(n4, Dot(n4, q), 4));
            } else {
                cell.push_back(Make(n3, top, 3));
            }
            c.blocks.push_back(std::move(cell));
        }
    }
    return c;
}

// The vector area of a closed polygon (half the sum of the cross products of its corners).
P3 VectorArea(const std::vector<orvelt::geometry::Vector3>& v) {
    P3 sum;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        sum = sum + Cross({v[i].x, v[i].y, v[i].z}, {v[i + 1].x, v[i + 1].y, v[i + 1].z});
    }
    return 0.5 * sum;
}

// The box around the corners of the blocks: its lowest and its highest corner.
std::pair<P3, P3> BoxOfBlocks(const std::vector<std::vector<HalfSpace>>& blocks) {
    P3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const auto& block : blocks) {
        for (const HalfSpace& h : block) {
            for (const P3& x : Section(h, block)) {
                low = {std::min(low.x, x.x), std::min(low.y, x.y), std::min(low.z, x.z)};
                high = {std::max(high.x, x.x), std::max(high.y, x.y), std::max(high.z, x.z)};
            }
        }
    }
    return {low, high};
}

struct UnionRun : DataSetCopy {
    UnionRun() : DataSetCopy("planar_tetrahedron", "union") {}

    // Writes B.cvx (every corner times scale, shifted into the rock), runs blkgeom and blksafe.
    bool Run(const UnionCase& c, double scale, const std::string& sliding = "0") {
        std::string cvx = std::to_string(c.blocks.size()) + "\r\n";
        for (const auto& block : c.blocks) {
            cvx += CvxBlock(block, scale);
        }
        const std::string count = std::to_string(c.blocks.size());
        cvx += " -1000000 " + count + " " + count + "\r\n";
        Write(".cvx", cvx);
        Write(".FAM", FamiliesText(c.normals));
        Write(".PAR", "2.5\r\n0\r\n90\r\n0\r\n10\r\n5\r\n");
        Write(".RJP", std::string(c.normals.size(), '1') + "1\r\n " + sliding + " \r\n");
        auto read = orvelt::blkgeom::ReadConvexBlocks(Path(".cvx"));
        Write(".FAC", orvelt::blkgeom::WireFrameText(
                          orvelt::blkgeom::BuildWireFrame(read, orvelt::blkgeom::FacePlaneNormal(90, 0))));
        return DataSetCopy::Run().ok;
    }
};

// Runs one union at one scale and checks B.FOR and the report against the union.
void CheckUnion(const UnionCase& c, double scale, const std::string& what) {
    SCOPED_TRACE(what);
    UnionRun run;
    ASSERT_TRUE(run.Run(c, scale));
    const std::vector<orvelt::blksafe::FacePolygon> faces = orvelt::blksafe::ReadFacePolygons(run.Read(".FOR"), Identity);
    // blkgeom centres the blocks' box on the origin.
    const auto [low, high] = BoxOfBlocks(c.blocks);
    const P3 centre = (0.5 * scale) * (low + high);
    const double area = scale * scale, near = 1e-6 * scale + 1e-7;
    std::vector<PlaneFaces> planes = UnionFacesByPlane(c.blocks, c.normals);
    std::vector<PlaneFaces> written = planes;
    for (PlaneFaces& p : written) {
        p.up = p.down = 0;
    }

    double volume = 0;
    for (const auto& f : faces) {
        const P3 n = c.normals[static_cast<std::size_t>(f.family - 1)];
        const P3 s = VectorArea(f.vertices);
        const P3 at{f.vertices.front().x, f.vertices.front().y, f.vertices.front().z};
        volume -= Dot(s, at) / 3; // faces turn clockwise about their outward normal
        bool placed = false;
        for (PlaneFaces& p : written) {
            if (p.family == f.family && std::fabs(Dot(n, at) - (scale * p.level - Dot(n, centre))) <= near) {
                // Seen along n: faces with outward n and their holes, less those with outward -n.
                const double along = -Dot(s, n);
                p.up += (f.area + along) / 2;
                p.down += (f.area - along) / 2;
                placed = true;
            }
        }
        EXPECT_TRUE(placed) << "a face of family " << f.family << " on no plane of the blocks";
    }
    for (std::size_t i = 0; i < planes.size(); ++i) {
        // The corners are known to eight decimals and taken as one within 1E-6 m at the least.
        const double tol = 1e-5 * area + 1e-5 * scale;
        EXPECT_NEAR(written[i].up, planes[i].up * area, tol) << "family " << planes[i].family << " level " << planes[i].level;
        EXPECT_NEAR(written[i].down, planes[i].down * area, tol) << "family " << planes[i].family << " level " << planes[i].level;
    }
    const double expected = UnionVolume(c.blocks) * scale * scale * scale;
    // The corners are known to 1E-7 m: some millionths of a centimetre block's volume.
    EXPECT_NEAR(volume, expected, 1e-5 * expected);
    const Report r = ReadReport(run.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_NE(r.blocks[0].volume.find_first_of("0123456789"), std::string::npos) << r.blocks[0].volume;
    EXPECT_NE(r.blocks[0].bolt10.find_first_of("0123456789"), std::string::npos) << r.blocks[0].bolt10;
    if (scale >= 1 && r.blocks[0].volume.find_first_of("0123456789") != std::string::npos) {
        EXPECT_NEAR(std::stod(r.blocks[0].volume), expected, 0.0101 + 1e-4 * expected);
    }
}

TEST(UnionFaces, StepsCornersOverlapsAndNearlyParallelFamiliesMatchTheUnion) {
    std::mt19937 random(34);
    const double degree = std::atan(1.0) / 45;
    const double scales[] = {0.01, 1.0, 1000.0};
    const double tilts[] = {0.001, 0.01, 0.1, 2.0};
    int runs = 0;
    for (const double tilt : tilts) {
        for (const double scale : scales) {
            // Two planes the tilt apart must differ by more than the corners' last written digits
            // across a cell (some 1E-8 m): a hundred times that.
            if (tilt * degree * 0.5 * scale < 1e-6) {
                continue;
            }
            for (int k = 0; k < 2; ++k) {
                const UnionCase c = MakeUnion(random, tilt * degree);
                CheckUnion(c, scale, "tilt " + std::to_string(tilt) + " scale " + std::to_string(scale) + " blocks " +
                                         std::to_string(c.blocks.size()));
                ++runs;
            }
        }
    }
    EXPECT_GE(runs, 18);
}

// The report holds one block, with its volume, factor of safety and bolt forces.
void ExpectOneMeasuredBlock(const Report& r) {
    ASSERT_EQ(r.blocks.size(), 1u);
    for (const std::string& figure : {r.blocks[0].volume, r.blocks[0].factor, r.blocks[0].bolt10, r.blocks[0].bolt13}) {
        ASSERT_NE(figure.find_first_of("0123456789"), std::string::npos) << figure;
    }
}

// Runs blkgeom and blksafe on a fixture: its report, which holds one block with its figures.
Report OneBlockReport(const DataSetCopy& data) {
    EXPECT_TRUE(orvelt::blkgeom::RunBlkgeom(data.folder.string()).ok);
    EXPECT_TRUE(data.Run().ok);
    Report r = ReadReport(data.Path(".FOS"));
    ExpectOneMeasuredBlock(r);
    return r;
}

// The two data sets on which the faces did not close: one block each, with its volume (the union's,
// computed here from the convex blocks of B.cvx), factor of safety and bolt forces.
TEST(UnionFaces, StepAndNearlyParallelDataSetsGiveOneMeasuredBlock) {
    for (const char* name : {"union_step", "union_near_parallel"}) {
        SCOPED_TRACE(name);
        DataSetCopy data(name);
        const Report r = OneBlockReport(data);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
        const double volume = UnionVolume(BlocksOf(data.Path(".cvx")));
        EXPECT_NEAR(std::stod(r.blocks[0].volume), volume, 0.0101 + 1e-4 * volume) << r.blocks[0].volume;
        for (const std::string& line : r.lines) {
            EXPECT_EQ(line.find("non chiuso"), std::string::npos) << line;
        }
    }
}

// Runs blkgeom and blksafe on a fixture: every block of the report gets its figures and the volumes
// add up to the union's, computed here from the convex blocks of B.cvx.
void ExpectEveryBlockMeasured(const std::string& name) {
    DataSetCopy data(name);
    ASSERT_TRUE(orvelt::blkgeom::RunBlkgeom(data.folder.string()).ok);
    ASSERT_TRUE(data.Run().ok);
    const Report r = ReadReport(data.Path(".FOS"));
    ASSERT_FALSE(r.blocks.empty());
    double total = 0;
    for (const BlockReport& b : r.blocks) {
        for (const std::string& figure : {b.volume, b.factor, b.bolt10, b.bolt13}) {
            ASSERT_NE(figure.find_first_of("0123456789"), std::string::npos) << figure;
        }
        total += std::stod(b.volume);
    }
    const double volume = UnionVolume(BlocksOf(data.Path(".cvx")));
    EXPECT_NEAR(total, volume, 0.0101 * static_cast<double>(r.blocks.size()) + 1e-4 * volume);
}

// The union's connected parts: convex blocks that overlap or touch (their intersection, each grown by
// a micrometre, has a volume) belong to one part. Returns the volume of each part.
std::vector<double> PartVolumes(const std::vector<std::vector<HalfSpace>>& blocks) {
    const auto grown = [](std::vector<HalfSpace> spaces) {
        for (HalfSpace& h : spaces) {
            h.d += 1e-6;
        }
        return spaces;
    };
    std::vector<int> part(blocks.size(), -1);
    std::vector<double> volumes;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (part[i] >= 0) {
            continue;
        }
        part[i] = static_cast<int>(volumes.size());
        std::vector<std::vector<HalfSpace>> members{blocks[i]};
        for (std::size_t at = 0; at < members.size(); ++at) {
            for (std::size_t j = 0; j < blocks.size(); ++j) {
                if (part[j] < 0 && Volume(Both(grown(members[at]), grown(blocks[j]))) > 0) {
                    part[j] = part[i];
                    members.push_back(blocks[j]);
                }
            }
        }
        volumes.push_back(UnionVolume(members));
    }
    return volumes;
}

// Runs blkgeom and blksafe on a fixture: one block in the report for each part of the union, with its
// figures, and the volumes those of the parts, computed here from the convex blocks of B.cvx.
void ExpectABlockPerPart(const DataSetCopy& data) {
    ASSERT_TRUE(orvelt::blkgeom::RunBlkgeom(data.folder.string()).ok);
    ASSERT_TRUE(data.Run().ok);
    const Report r = ReadReport(data.Path(".FOS"));
    std::vector<double> expected = PartVolumes(BlocksOf(data.Path(".cvx")));
    ASSERT_EQ(r.blocks.size(), expected.size());
    std::vector<double> shown;
    for (const BlockReport& b : r.blocks) {
        for (const std::string& figure : {b.volume, b.factor, b.bolt10, b.bolt13}) {
            ASSERT_NE(figure.find_first_of("0123456789"), std::string::npos) << figure;
        }
        shown.push_back(std::stod(b.volume));
    }
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Two decimals shown.
        EXPECT_NEAR(shown[i], expected[i], 0.0051 + 1e-4 * expected[i]) << "part " << i;
    }
}

// Per family plane, the faces blksafe wrote to B.FOR of a fixture have the area of the union's faces
// on that plane, computed here by slabs from the convex blocks of B.cvx (union_planes.h).
// The union's planes are given back through `measured` when asked for.
// Families in `unresolved` are left out: their planes cross at an angle that the families file's
// rounded attitudes cannot place (the caller checks them against the exact union).
void ExpectFacesOfTheUnion(const DataSetCopy& data, double tol = 1e-7,
                           std::vector<union_planes::Plane>* measured = nullptr,
                           const std::vector<int>& unresolved = {}) {
    std::vector<union_planes::Block> blocks;
    union_planes::P3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const orvelt::geometry::ConvexBlock& block : orvelt::geometry::ReadConvexBlocks(data.Path(".cvx"))) {
        std::vector<std::vector<union_planes::P3>> faces;
        for (const auto& face : block.faces) {
            auto& ring = faces.emplace_back();
            for (std::size_t k = 0; k + 1 < face.vertices.size(); ++k) {
                const auto& v = face.vertices[k];
                ring.push_back({v.x, v.y, v.z});
                for (std::size_t c = 0; c < 3; ++c) {
                    low[c] = std::min(low[c], ring.back()[c]);
                    high[c] = std::max(high[c], ring.back()[c]);
                }
            }
        }
        blocks.push_back(union_planes::MakeBlock(faces));
    }
    orvelt::dataset::FamiliesFile families;
    ASSERT_TRUE(orvelt::dataset::ReadFamiliesFile(data.Path(".FAM"), families,
                                                  orvelt::dataset::FamiliesScope::ThroughFamilyCount)
                    .ok());
    std::vector<union_planes::P3> normals;
    for (int k = 0; k < families.familyCount; ++k) {
        const auto& row = families.rows[static_cast<std::size_t>(k)];
        normals.push_back({std::cos(row.familyAngle) * std::cos(row.familyPlunge),
                           std::sin(row.familyAngle) * std::cos(row.familyPlunge),
                           std::sin(row.familyPlunge)});
    }
    // B.cvx's corners have eight decimals: faces of one plane differ by their rounding, and a block
    // that reaches farther across a plane (ten steps of the last decimal, by default) crosses it.
    const std::vector<union_planes::Plane> planes = union_planes::UnionPlanes(blocks, normals, tol);
    if (measured != nullptr) {
        *measured = planes;
    }
    // B.FOR is in blkgeom's frame, the blocks' box centred on the origin.
    const union_planes::P3 centre{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    std::vector<std::pair<double, double>> written(planes.size(), {0.0, 0.0});
    for (const auto& f : orvelt::blksafe::ReadFacePolygons(data.Read(".FOR"), Identity)) {
        const std::size_t k = static_cast<std::size_t>(f.family - 1);
        const P3 s = VectorArea(f.vertices);
        // The face's level along the family's normal: the middle of its corners' levels, which spread
        // as far as the families file's rounded attitude tilts the normal across the face.
        double low = 1e300, high = -1e300;
        for (const auto& v : f.vertices) {
            const double at = union_planes::Dot3(normals[k], {v.x, v.y, v.z});
            low = std::min(low, at);
            high = std::max(high, at);
        }
        const double level = (low + high) / 2 + union_planes::Dot3(normals[k], centre);
        std::size_t at = planes.size();
        for (std::size_t i = 0; i < planes.size(); ++i) {
            if (planes[i].orientation == k && std::fabs(planes[i].level - level) <= 10 * tol + (high - low) / 2 &&
                (at == planes.size() ||
                 std::fabs(planes[i].level - level) < std::fabs(planes[at].level - level))) {
                at = i;
            }
        }
        ASSERT_LT(at, planes.size()) << "a face of family " << f.family << " at level " << level
                                     << " on no plane of the blocks";
        // Faces turn clockwise about their outward normal, holes the other way with a negative area.
        const double along = -Dot(s, {normals[k][0], normals[k][1], normals[k][2]});
        written[at].first += (f.area + along) / 2;
        written[at].second += (f.area - along) / 2;
    }
    for (std::size_t i = 0; i < planes.size(); ++i) {
        if (std::find(unresolved.begin(), unresolved.end(), static_cast<int>(planes[i].orientation) + 1) !=
            unresolved.end()) {
            continue;
        }
        // Corners within their precision (some micrometres) are taken as one.
        const double near = 1e-4 * planes[i].convex + 1e-9;
        EXPECT_NEAR(written[i].first, planes[i].up, near)
            << "family " << planes[i].orientation + 1 << " level " << planes[i].level;
        EXPECT_NEAR(written[i].second, planes[i].down, near)
            << "family " << planes[i].orientation + 1 << " level " << planes[i].level;
    }
}

// Every block of a fixture measured, and its faces those of the union plane by plane.
void ExpectMeasuredWithTheUnionsFaces(const char* name) {
    ExpectEveryBlockMeasured(name);
    DataSetCopy data(name);
    ASSERT_TRUE(orvelt::blkgeom::RunBlkgeom(data.folder.string()).ok);
    ASSERT_TRUE(data.Run().ok);
    ExpectFacesOfTheUnion(data);
}

// Nine convex blocks of a random wall (18 families) where one block crosses a plane of family 6 on
// which another block has a face, its corners lying on that plane to some nanometres: each edge
// crosses the plane once from each of its faces, a hair apart, and a hull taken over those points in
// floating point left a third of the section out. The union's face there came out 2.7 times too
// large and the surface did not close.
TEST(UnionFaces, SectionThroughCornersOnAFamilyPlaneCoversTheFace) {
    ExpectMeasuredWithTheUnionsFaces("union_section_hull");
}

// The faces of the real data sets are those of their unions, plane by plane.
TEST(UnionFaces, FixturesFacesAreTheUnionsFaces) {
    for (const char* name : {"union_step", "union_near_parallel", "union_corner_cluster"}) {
        SCOPED_TRACE(name);
        DataSetCopy data(name);
        ASSERT_TRUE(orvelt::blkgeom::RunBlkgeom(data.folder.string()).ok);
        ASSERT_TRUE(data.Run().ok);
        ExpectFacesOfTheUnion(data);
    }
}

// Three convex blocks of a random wall (13 families) whose union's surface did not close: two
// blocks nearly alike (four corners shared, the fifth 0.5 mm apart) and a tetrahedron whose corner
// lies 0.3 mm from theirs; without any one of the three the surface closes. On family 1's plane the
// sections of the two alike blocks cut the tetrahedron's face at its corner, their outlines crossing
// at tiny angles: the corner found there and on family 13's plane differ by a third of a micrometre,
// within the corners' precision.
TEST(UnionFaces, CornersOfThreeBlocksWithinAMillimetreClose) {
    ExpectEveryBlockMeasured("union_corner_cluster");
}

// Three convex blocks of a random slope (10 families) whose union is one solid: a block's face on a
// plane of family 8 is nearly all inside the other two, which cross that plane; what is left of it is
// at most a sliver 86 m long and a few tenths of a micrometre wide along its edge. Set operations on
// rounded corners left it where no other face has a corner, and it formed a block of its own, with
// volume and factor of safety 0.00: whatever is left of that face belongs to the one block, and its
// area counts on its plane.
TEST(UnionFaces, ASliverOfAFaceSharingNoCornerBelongsToItsBlock) {
    DataSetCopy data("union_lone_sliver");
    ExpectABlockPerPart(data);
    ExpectFacesOfTheUnion(data);
}

// Twenty-one convex blocks of a random slope (16 families) whose union is one solid: on a plane of
// family 1 and one of family 9 the set operations leave two slivers 9 m long (0.00034 and 0.000017 m²)
// that meet each other at one corner and no other face anywhere. The two formed a block of their
// own, with volume and factor of safety 0.00.
TEST(UnionFaces, SliversOnTwoPlanesMeetingOnlyEachOtherBelongToTheirBlock) {
    DataSetCopy data("union_sliver_pair");
    ExpectABlockPerPart(data);
    ExpectFacesOfTheUnion(data);
}

// Four convex blocks under a random nearly flat face (11 families) where the same corner, found on
// two planes where outlines cross at a tiny angle near the excavation face, differs by 2.4 um, more
// than the corners' precision (1 um): an edge of 1 cm is met by none. One block crosses family 2's
// plane along edges 0.06 degrees off it, right where the other's face on that plane ends: where
// those edges cross the plane the rounding of their corners moves the crossing by micrometres, and
// the face less that section kept a strip 2.4 um wide as a face.
TEST(UnionFaces, CornerFoundApartOnTwoPlanesCloses) {
    ExpectEveryBlockMeasured("union_corner_spread");
}

// Seven convex blocks of a random slope (15 families) whose union's surface did not close. One of
// them crosses family 6's plane where some of its edges cross it a rounding apart (each edge taken
// from both its faces): the outline of its section, found by turning tests on those points, folded
// back and lost part of the section, and another block's face on that plane was kept inside it as a
// face that no other face met.
TEST(UnionFaces, SectionWithCrossingsARoundingApartCloses) {
    ExpectEveryBlockMeasured("union_section_fold");
}

// Four convex blocks of a random slope (7 families) where families 2 and 5, 0.68 degrees apart, meet
// the excavation face: the corner there is made by the set operations on both planes, where outlines
// cross at that small angle, and found 1.02 um apart on the two, more than the corners' precision
// (1 um), so that no face met the other there. It is where the three planes meet, on both.
TEST(UnionFaces, CornerOfThreePlanesIsOnePointOnEach) {
    ExpectMeasuredWithTheUnionsFaces("union_corner_three_planes");
}

// Three convex blocks of a random wall (16 families), two of them overlapping, hundreds of metres
// across. The corners of one block's face on a plane of family 14 lie within the corners' precision of
// the plane, up to 22 um above it: the block seemed to cross the plane it has a face on, and its
// section took 1371 of the face's 1828 m2 away, leaving the surface open.
TEST(UnionFaces, BlockDoesNotCrossThePlaneOfItsOwnFace) {
    ExpectMeasuredWithTheUnionsFaces("union_wide_face_own_block");
}

// Convex blocks a few centimetres across (15 and 5 blocks of two random data sets) whose surface did
// not close: a corner of some faces lies 0.4-0.5 um off the straight edge of another face (within
// the corners' precision), which did not pass through it, so that no face met the thin triangle
// between them. The edge passes through such a corner.
TEST(UnionFaces, EdgePassesThroughACornerBesideIt) {
    for (const char* name : {"union_corner_beside_edge", "union_corner_beside_edge_2"}) {
        SCOPED_TRACE(name);
        ExpectMeasuredWithTheUnionsFaces(name);
    }
}

// A convex block whose faces lie on no family's plane (a block of another data set's families) is
// told with the file and the block's number, and no report is left; the blocks of the families alone
// give none of that.
TEST(UnionFaces, BlockOnNoFamilyIsToldWithItsFileAndNumber) {
    const auto cube = [](const std::array<P3, 3>& axes, P3 corner) {
        std::vector<HalfSpace> block;
        for (int k = 0; k < 3; ++k) {
            const P3& n = axes[static_cast<std::size_t>(k)];
            block.push_back(Make(n, Dot(n, corner) + 2.0, k + 1));
            block.push_back(Make(-1.0 * n, -Dot(n, corner), k + 1));
        }
        return block;
    };
    const std::array<P3, 3> families{P3{1, 0, 0}, P3{0, 1, 0}, P3{0, 0, 1}};
    // The same axes turned 30 degrees about z and then 20 degrees about x.
    const double a = 30.0 * std::acos(-1.0) / 180.0, b = 20.0 * std::acos(-1.0) / 180.0;
    const auto turn = [&](P3 v) {
        const P3 z{std::cos(a) * v.x - std::sin(a) * v.y, std::sin(a) * v.x + std::cos(a) * v.y, v.z};
        return P3{z.x, std::cos(b) * z.y - std::sin(b) * z.z, std::sin(b) * z.y + std::cos(b) * z.z};
    };
    const std::array<P3, 3> turned{turn(families[0]), turn(families[1]), turn(families[2])};
    UnionCase c;
    c.normals.assign(families.begin(), families.end());
    c.blocks = {cube(families, {0, -10, -3}), cube(turned, {8, -10, -3}), cube(families, {16, -10, -3})};
    UnionRun run;
    EXPECT_FALSE(run.Run(c, 1.0));
    const auto outcome = run.DataSetCopy::Run();
    ASSERT_FALSE(outcome.ok);
    EXPECT_NE(outcome.message.find("Blocchi senza alcuna faccia sui piani delle famiglie: " +
                                   orvelt::platform::FileNameText(run.Path(".cvx")) +
                                   ", blocchi 2\n"),
              std::string::npos)
        << outcome.message;
    EXPECT_FALSE(run.Has(".FOS"));

    // Without the turned block every block has faces on the families.
    c.blocks = {cube(families, {0, -10, -3}), cube(families, {16, -10, -3})};
    EXPECT_TRUE(run.Run(c, 1.0));
    EXPECT_TRUE(run.Has(".FOS"));
}

// ---- a block beside a copy of itself, and pyramids on families a hair apart -----------------------

// A removable block behind the face y = 0 (dip 90, dip direction 0; the rock at y < 0): the face and
// three family planes `reach` metres from the point `at` on the face, whose outward normals lean
// into the rock and spread round it, so that they close the block.
std::vector<HalfSpace> Pyramid(const std::vector<P3>& outward, const std::vector<int>& families, P3 at,
                               const std::vector<double>& reach) {
    std::vector<HalfSpace> block{Make({0, 1, 0}, at.y, 0)};
    for (std::size_t i = 0; i < outward.size(); ++i) {
        block.push_back(Make(outward[i], Dot(Unit(outward[i]), at) + reach[i], families[i]));
    }
    return block;
}

// Three outward normals of a pyramid's families at random: leaning into the rock by 35 to 60
// degrees, their directions in the face 120 degrees apart give or take 23.
std::vector<P3> PyramidNormals(std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double turn = 8 * std::atan(1.0) / 3, start = 8 * std::atan(1.0) * unit(random);
    std::vector<P3> normals;
    for (int i = 0; i < 3; ++i) {
        const double theta = start + i * turn + 0.8 * (unit(random) - 0.5);
        normals.push_back(Unit({std::cos(theta), -0.7 - unit(random), std::sin(theta)}));
    }
    return normals;
}

// The families file's poles point up.
P3 Upward(P3 n) {
    return n.z < 0 ? -1.0 * n : n;
}

// A random block and its copy moved `move` metres along the face.
UnionCase MakeMovedCopy(std::mt19937& random, double move) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<P3> outward = PyramidNormals(random);
    const std::vector<double> reach{2 + 6 * unit(random), 2 + 6 * unit(random), 2 + 6 * unit(random)};
    const double along = 8 * std::atan(1.0) * unit(random);
    const P3 at{10 * unit(random) - 5, 0, 10 * unit(random) - 5};
    UnionCase c;
    for (const P3& n : outward) {
        c.normals.push_back(Upward(n));
    }
    c.blocks.push_back(Pyramid(outward, {1, 2, 3}, at, reach));
    c.blocks.push_back(Pyramid(outward, {1, 2, 3}, at + move * P3{std::cos(along), 0, std::sin(along)}, reach));
    return c;
}

// Two overlapping pyramids whose planes of families 1 and 4 lie `angle` radians apart and cross
// inside both; their other planes reach out differently, so that each stands out of the other.
UnionCase MakePyramidsOnNearFamilies(std::mt19937& random, double angle) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<P3> outward = PyramidNormals(random);
    const P3 turned = Turned(outward[0], Cross(outward[0], Cross(outward[0], {unit(random), 0, 1})), angle);
    const std::vector<double> reach{2 + 6 * unit(random), 2 + 6 * unit(random), 2 + 6 * unit(random)};
    const P3 at{0, 0, 0};
    UnionCase c;
    for (const P3& n : {outward[0], outward[1], outward[2], turned}) {
        c.normals.push_back(Upward(n));
    }
    c.blocks.push_back(Pyramid(outward, {1, 2, 3}, at, reach));
    c.blocks.push_back(Pyramid({turned, outward[1], outward[2]}, {4, 2, 3}, at,
                               {reach[0], reach[1] * (0.7 + 0.6 * unit(random)), reach[2] * (0.7 + 0.6 * unit(random))}));
    return c;
}

// The faces of B.FOR close about the excavation face (y = 0), which has none: a closed surface's
// faces have vector areas that sum to nothing, so those of B.FOR sum to a vector along y. Faces that
// meet at the same corners cancel up to the rounding of the arithmetic.
void ExpectFacesCloseAboutTheFace(const DataSetCopy& run) {
    P3 sum;
    double total = 0;
    for (const auto& f : orvelt::blksafe::ReadFacePolygons(run.Read(".FOR"), Identity)) {
        sum = sum + VectorArea(f.vertices);
        total += std::fabs(f.area);
    }
    EXPECT_NEAR(sum.x, 0.0, 1e-9 * total);
    EXPECT_NEAR(sum.z, 0.0, 1e-9 * total);
}

// Per family, the faces of B.FOR have the area of the union's faces computed here from the blocks
// as made (before B.cvx rounds their corners to eight decimals). Families 1 and 4 lie `angle` apart:
// where their planes cross is known only to the corners' rounding over the sine of that angle,
// along a line as long as the union, so the area each of them gets is known only to that; the two
// together, and every other family, to a millionth.
void ExpectFamilyAreasOfTheUnion(const DataSetCopy& run, const UnionCase& c, double angle) {
    std::vector<double> exact(c.normals.size() + 1, 0.0), written(c.normals.size() + 1, 0.0);
    for (const PlaneFaces& p : UnionFacesByPlane(c.blocks, c.normals)) {
        exact[static_cast<std::size_t>(p.family)] += p.up + p.down;
    }
    for (const auto& f : orvelt::blksafe::ReadFacePolygons(run.Read(".FOR"), Identity)) {
        written[static_cast<std::size_t>(f.family)] += f.area; // holes count negative
    }
    const auto [low, high] = BoxOfBlocks(c.blocks);
    const double length = std::sqrt(Dot(high - low, high - low));
    const double apart = 4 * 1e-8 / std::sin(angle) * length;
    for (std::size_t k = 1; k < exact.size(); ++k) {
        const bool hair = k == 1 || k == 4;
        EXPECT_NEAR(written[k], exact[k], (hair ? apart : 0.0) + 1e-6 * exact[k] + 1e-6) << "family " << k;
    }
    EXPECT_NEAR(written[1] + written[4], exact[1] + exact[4], 1e-6 * (exact[1] + exact[4]) + 1e-6);
}

// Runs a union of overlapping blocks sliding on `family`: one block in the report, with the union's
// volume, the factor of safety of that volume and of the union's faces on the family (friction 30
// degrees, cohesion 1, unit weight 2.5), and the faces of B.FOR those of the union plane by plane;
// for pyramids whose families 1 and 4 lie `hairAngle` apart, per family those of the exact union.
void ExpectOneBlockOfTheUnion(const UnionCase& c, int family, const std::string& what, double planesApart,
                              double hairAngle = 0.0) {
    SCOPED_TRACE(what);
    UnionRun run;
    ASSERT_TRUE(run.Run(c, 1.0, std::to_string(family)));
    const Report r = ReadReport(run.Path(".FOS"));
    // The fatal failures of this case only: the cases after it in a loop are checked all the same.
    ASSERT_NO_FATAL_FAILURE(ExpectOneMeasuredBlock(r));
    const double volume = UnionVolume(c.blocks);
    EXPECT_NEAR(std::stod(r.blocks[0].volume), volume, 0.0101 + 1e-6 * volume); // two decimals, cut
    const P3 n = c.normals[static_cast<std::size_t>(family - 1)];
    double area = 0;
    for (const PlaneFaces& p : UnionFacesByPlane(c.blocks, c.normals)) {
        area += p.family == family ? p.up + p.down : 0.0;
    }
    const double weight = 2.5 * volume, pi = 4 * std::atan(1.0);
    const double resisting = weight * std::fabs(n.z) * std::tan(pi / 6) + area * 1.0;
    const double driving = weight * std::sqrt(n.x * n.x + n.y * n.y);
    EXPECT_NEAR(std::stod(r.blocks[0].factor), resisting / driving, 0.0101);
    if (hairAngle > 0.0) {
        ExpectFamilyAreasOfTheUnion(run, c, hairAngle);
        ExpectFacesOfTheUnion(run, planesApart, nullptr, {1, 4});
    } else {
        ExpectFacesOfTheUnion(run, planesApart);
    }
    ExpectFacesCloseAboutTheFace(run);
}

// A block together with a copy of itself moved 0.1 um to 1 cm along the face, some of it less than
// the corners' precision, some of it in strips a hair wide along the faces. Between 10 and 50 um
// some of the copy's planes lie within that precision of the original's and others do not. blksafe
// takes a family's planes within twice its corners' precision (up to 16 um in these frames of some
// tens of metres) as one: here planes within 20 um are one, and the faces close all the same.
TEST(UnionFaces, ABlockWithACopyMovedAlongTheFaceIsOneBlock) {
    std::mt19937 random(42);
    for (const double move : {1e-7, 1e-6, 1e-5, 2e-5, 3e-5, 5e-5, 1e-4, 1e-3, 1e-2}) {
        for (int k = 0; k < 12; ++k) {
            ExpectOneBlockOfTheUnion(MakeMovedCopy(random, move), 1 + k % 3,
                                     "moved " + std::to_string(move) + " case " + std::to_string(k), 2e-5);
        }
    }
}

// A block and its copy moved 1 and 3 um along the face, less than the corners' precision in frames
// of some tens of metres, so that each family's two planes are one: the faces of B.FOR close about
// the excavation face, which has none. A closed surface's faces have vector areas that sum to
// nothing, so those of B.FOR sum to a vector across the face (along y, the face's normal). Where a
// corner between the two apices was taken as the original's apex on one plane and as the copy's on
// another, thin triangles (apex, apex, a point on the face) were missing.
TEST(UnionFaces, FacesOfACopyMovedLessThanThePlanesHairCloseAboutTheFace) {
    std::mt19937 random(42);
    for (const double move : {1e-6, 3e-6}) {
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE("moved " + std::to_string(move) + " case " + std::to_string(k));
            UnionRun run;
            ASSERT_TRUE(run.Run(MakeMovedCopy(random, move), 1.0, std::to_string(1 + k % 3)));
            ExpectFacesCloseAboutTheFace(run);
        }
    }
}

// Two overlapping pyramids on families 0.0001 to 1 degree apart. Where the two planes cross, faces
// found on each of them ended a few millimetres to centimetres apart, and about one union in a
// hundred did not close (volume, factor of safety and bolt forces not defined). Seed 27 gives the
// widest share of area between the two families known only to the corners' rounding.
TEST(UnionFaces, PyramidsOnFamiliesAHairApartAreOneBlock) {
    const double degree = std::atan(1.0) / 45;
    for (const unsigned seed : {43u, 27u, 12u}) {
        std::mt19937 random(seed);
        for (const double angle : {1e-4, 1e-3, 1e-2, 0.1, 1.0}) {
            for (int k = 0; k < 6; ++k) {
                ExpectOneBlockOfTheUnion(MakePyramidsOnNearFamilies(random, angle * degree), 2 + k % 2,
                                         "seed " + std::to_string(seed) + " angle " + std::to_string(angle) + " case " +
                                             std::to_string(k),
                                         1e-7, angle * degree);
            }
        }
    }
}

// Pyramids 2 to 6 mm across at the face and one to ten metres long, whose three faces meet at the
// far corner at angles of a few thousandths of a radian (a wedge of a random map 2 m across came so):
// where planes through their faces' corners, written to eight decimals, meet is known only to
// millimetres there. The faces on the families are those of the pyramid as made, to the corners'
// last decimal along their outline, and they close.
TEST(UnionFaces, FacesOfAWedgeMetresLongAndMillimetresWideAreThoseOfTheWedge) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double turn = 8 * std::atan(1.0) / 3;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const double lean = 5e-4 + 2e-3 * unit(random), start = 3 * turn * unit(random);
        std::vector<P3> outward;
        for (int i = 0; i < 3; ++i) {
            const double theta = start + i * turn + 0.6 * (unit(random) - 0.5);
            outward.push_back(Unit({std::cos(theta), -lean, std::sin(theta)}));
        }
        UnionCase c;
        for (const P3& n : outward) {
            c.normals.push_back(Upward(n));
        }
        const double reach = 1e-3 + 2e-3 * unit(random);
        c.blocks.push_back(Pyramid(outward, {1, 2, 3}, {unit(random), 0, unit(random)}, {reach, reach, reach}));
        UnionRun run;
        ASSERT_TRUE(run.Run(c, 1.0, "1"));
        ASSERT_NO_FATAL_FAILURE(ExpectOneMeasuredBlock(ReadReport(run.Path(".FOS"))));
        std::vector<double> made(4, 0.0), written(4, 0.0), outline(4, 0.0);
        for (const PlaneFaces& p : UnionFacesByPlane(c.blocks, c.normals)) {
            made[static_cast<std::size_t>(p.family)] += p.up + p.down;
        }
        for (const HalfSpace& h : c.blocks[0]) {
            const Polygon face = Section(h, c.blocks[0]);
            for (std::size_t i = 0; i < face.size(); ++i) {
                const P3 edge = face[(i + 1) % face.size()] - face[i];
                outline[static_cast<std::size_t>(h.family)] += std::sqrt(Dot(edge, edge));
            }
        }
        for (const auto& f : orvelt::blksafe::ReadFacePolygons(run.Read(".FOR"), Identity)) {
            written[static_cast<std::size_t>(f.family)] += f.area;
        }
        // Each corner to its eighth decimal.
        for (std::size_t f = 1; f < 4; ++f) {
            EXPECT_NEAR(written[f], made[f], 1e-8 * outline[f]) << "family " << f;
        }
        ExpectFacesCloseAboutTheFace(run);
    }
}

// A block and its copy moved 0.09 mm along the face (a case made outside the project): its surface
// did not close, and volume, factor of safety and bolt forces were not defined. One block of the
// union's volume (172.16 m3) sliding on family 2, whose factor of safety (about 1.21) is that of the
// union's volume and of its faces on family 2 (friction angle and cohesion of B.FAM, unit weight 2.6).
TEST(UnionFaces, ACopyMovedATenthOfAMillimetreAlongTheFaceClosesWithItsOriginal) {
    DataSetCopy data("union_copy_moved");
    const Report r = OneBlockReport(data);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    const double volume = UnionVolume(BlocksOf(data.Path(".cvx")));
    EXPECT_NEAR(volume, 172.16, 0.01);
    EXPECT_NEAR(std::stod(r.blocks[0].volume), volume, 0.0101);
    std::vector<union_planes::Plane> planes;
    ExpectFacesOfTheUnion(data, 1e-7, &planes);
    double area = 0;
    for (const union_planes::Plane& p : planes) {
        area += p.orientation == 1 ? p.up + p.down : 0.0;
    }
    orvelt::dataset::FamiliesFile families;
    ASSERT_TRUE(orvelt::dataset::ReadFamiliesFile(data.Path(".FAM"), families,
                                                  orvelt::dataset::FamiliesScope::ThroughFamilyCount)
                    .ok());
    const auto& row = families.rows[1];
    const double weight = 2.6 * volume;
    const double factor = (weight * std::sin(row.familyPlunge) * std::tan(row.friction) + area * row.cohesion) /
                          (weight * std::cos(row.familyPlunge));
    EXPECT_NEAR(factor, 1.21, 0.01);
    EXPECT_NEAR(std::stod(r.blocks[0].factor), factor, 0.0101);
}

} // namespace
