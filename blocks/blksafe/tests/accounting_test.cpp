// Every convex block of B.cvx is in the report: with its figures, or set aside with a note that names
// it and says why. The data sets were made outside the project: a tetrahedron 0.5 mm across (the one
// of `block_beside_tiny_tetrahedron` scaled by 1E-4) and a slab 3 um thick between two planes of a
// family, each alone and beside a block of metres.
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/facepolygons.h"
#include "blocks/blksafe/tests/report_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace blksafe_test;

using P3 = std::array<double, 3>;
using Face = std::vector<P3>;
using Block = std::vector<Face>;

// The blocks of a B.cvx, read here line by line (counts, then three coordinates a line).
std::vector<Block> CvxBlocks(const std::string& path) {
    std::vector<std::string> lines;
    EXPECT_TRUE(orvelt::ReadTextLines(path, lines).ok());
    std::vector<Block> blocks;
    std::size_t i = 0;
    const auto number = [&]() { return std::stod(lines.at(i++)); };
    while (i < lines.size()) {
        const int expected = static_cast<int>(number());
        for (int b = 0; b < expected; ++b) {
            if (lines.at(i).find("-1000000 ") != std::string::npos) {
                break;
            }
            Block block(static_cast<std::size_t>(number()));
            for (Face& face : block) {
                face.resize(static_cast<std::size_t>(number()));
                for (P3& p : face) {
                    const std::string& line = lines.at(i++);
                    std::size_t at = 0;
                    for (double& c : p) {
                        std::size_t used = 0;
                        c = std::stod(line.substr(at), &used);
                        at += used;
                    }
                }
            }
            blocks.push_back(block);
        }
        ++i; // the end record
    }
    return blocks;
}

P3 Minus(const P3& a, const P3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
P3 Cross(const P3& a, const P3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const P3& a, const P3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Vector area of a face (half the sum of the cross products of a fan).
P3 VectorArea(const Face& f) {
    P3 s{0, 0, 0};
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
        const P3 c = Cross(Minus(f[k], f[0]), Minus(f[k + 1], f[0]));
        for (int j = 0; j < 3; ++j) {
            s[static_cast<std::size_t>(j)] += 0.5 * c[static_cast<std::size_t>(j)];
        }
    }
    return s;
}

// The areas of a block's faces off the excavation face (the plane y = 0 of these data sets).
std::vector<double> FamilyFaceAreas(const Block& block) {
    std::vector<double> areas;
    for (const Face& f : block) {
        const bool onFace = std::all_of(f.begin(), f.end(), [](const P3& p) { return p[1] == 0.0; });
        if (!onFace) {
            areas.push_back(std::sqrt(Dot(VectorArea(f), VectorArea(f))));
        }
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

// How far apart the two faces of a slab on parallel planes are: the largest corner distance of the
// second from the plane of the first.
double SlabThickness(const Block& slab) {
    const P3 a = VectorArea(slab[0]);
    const double length = std::sqrt(Dot(a, a));
    double farthest = 0;
    for (const P3& p : slab[1]) {
        farthest = std::max(farthest, std::fabs(Dot(a, Minus(p, slab[0][0]))) / length);
    }
    return farthest;
}

Report RunChainEnd(const DataSetCopy& data) {
    const auto geometry = orvelt::blkgeom::RunBlkgeom(data.folder.string());
    EXPECT_TRUE(geometry.ok) << geometry.cause << " " << geometry.detail;
    const auto outcome = data.Run();
    EXPECT_TRUE(outcome.ok) << outcome.message;
    return ReadReport(data.Path(".FOS"));
}

// The notes of the report that name a block of B.cvx set aside.
std::vector<std::string> SetAsideNotes(const Report& r) {
    std::vector<std::string> notes;
    for (const std::string& line : r.lines) {
        if (line.rfind("Un blocco del file dei blocchi convessi (cvx)", 0) == 0 ||
            line.rfind("Un blocco troppo piccolo", 0) == 0) {
            notes.push_back(line);
        }
    }
    return notes;
}

bool Measured(const BlockReport& b) {
    for (const std::string& figure : {b.volume, b.factor, b.bolt10, b.bolt13}) {
        if (figure.find_first_of("0123456789") == std::string::npos) {
            return false;
        }
    }
    return true;
}

// A tetrahedron 0.5 mm across is measured, alone and beside a block of metres: each is a block of
// the report with its figures, and its faces in B.FOR have the areas of its faces in B.cvx.
TEST(BlocksAccountedFor, ATetrahedronHalfAMillimetreAcrossIsMeasured) {
    for (const char* name : {"tiny_tetrahedron", "block_beside_tiny_tetrahedron"}) {
        SCOPED_TRACE(name);
        DataSetCopy data(name);
        const std::vector<Block> blocks = CvxBlocks(data.Path(".cvx"));
        const Report r = RunChainEnd(data);
        ASSERT_EQ(r.blocks.size(), blocks.size());
        for (const BlockReport& b : r.blocks) {
            EXPECT_TRUE(Measured(b));
        }
        EXPECT_TRUE(SetAsideNotes(r).empty());
        // The faces of B.FOR, block by block in the order of B.cvx (the tetrahedron last).
        const auto faces = orvelt::blksafe::ReadFacePolygons(data.Read(".FOR"), Identity);
        std::vector<double> tiny;
        for (const auto& f : faces) {
            if (f.area < 1E-6) {
                tiny.push_back(f.area);
            }
        }
        std::sort(tiny.begin(), tiny.end());
        const std::vector<double> expected = FamilyFaceAreas(blocks.back());
        ASSERT_EQ(tiny.size(), expected.size());
        for (std::size_t k = 0; k < tiny.size(); ++k) {
            EXPECT_NEAR(tiny[k], expected[k], 1E-4 * expected[k]);
        }
    }
}

// A slab 3 um thick between two planes of a family cannot be told from its planes: set aside with a
// note naming its number in B.cvx and its thickness, alone and beside a block of metres, which keeps
// its figures.
TEST(BlocksAccountedFor, ASlabThreeMicrometresThickIsSetAsideWithANote) {
    struct Case {
        const char* name;
        std::size_t measured; // blocks with figures
        int slab;             // the slab's number in B.cvx
    };
    for (const Case& c : {Case{"thin_slab", 0, 1}, Case{"block_beside_thin_slab", 1, 2}}) {
        SCOPED_TRACE(c.name);
        DataSetCopy data(c.name);
        const std::vector<Block> blocks = CvxBlocks(data.Path(".cvx"));
        const double thickness = SlabThickness(blocks.at(static_cast<std::size_t>(c.slab - 1)));
        ASSERT_GT(thickness, 2.5E-6);
        ASSERT_LT(thickness, 3.5E-6);
        const Report r = RunChainEnd(data);
        ASSERT_EQ(r.blocks.size(), c.measured);
        for (const BlockReport& b : r.blocks) {
            EXPECT_TRUE(Measured(b));
        }
        const std::vector<std::string> notes = SetAsideNotes(r);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(r.blocks.size() + notes.size(), blocks.size()); // every block accounted for
        const std::string head = "Un blocco del file dei blocchi convessi (cvx) \xE8 troppo sottile";
        EXPECT_EQ(notes[0].rfind(head, 0), 0u) << notes[0];
        const std::string tail = "Blocco, spessore [mm] " + std::to_string(c.slab) + ", ";
        const std::size_t at = notes[0].find(tail);
        ASSERT_NE(at, std::string::npos) << notes[0];
        EXPECT_NEAR(std::stod(notes[0].substr(at + tail.size())), thickness * 1000.0, 1E-4) << notes[0];
    }
}

} // namespace
