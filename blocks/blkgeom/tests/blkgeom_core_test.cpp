#include "blocks/blkgeom/blkgeom_core.h"

#include "base/status.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace orvelt::blkgeom {
namespace {

using geometry::PointsCoincide;
using geometry::Segment;
using geometry::VecDistance;

// A folder of its own for the files this test program writes, removed at its end.
const std::filesystem::path& ScratchFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "blkgeom_core_XXXXXX").string();
            path = ::mkdtemp(pattern.data());
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

std::string Fixture(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/blocks/blkgeom/tests/data/" + name;
}

// The kind of failure a call ends in; nullopt when it does not fail.
template <typename Call> std::optional<FailureKind> FailureOf(Call call) {
    try {
        call();
    } catch (const BlkgeomError& error) {
        return error.kind();
    } catch (const ConvexBlocksError& error) {
        return error.pastEnd() ? FailureKind::ReadPastEnd : FailureKind::General;
    }
    return std::nullopt;
}

struct ReaderCase {
    const char* file;
    std::vector<int> facesPerBlock; // when it reads
    std::optional<FailureKind> failure;
};

TEST(ReadConvexBlocks, FixturesReadOrFail) {
    const ReaderCase cases[] = {
        {"one_cube.cvx", {6}, std::nullopt},
        {"two_overlapping_cubes.cvx", {6, 6}, std::nullopt},
        {"tetrahedron.cvx", {4}, std::nullopt},
        {"groups_without_blocks.cvx", {}, std::nullopt},
        // The third slot of the first group is used again by the block of the second group.
        {"end_record_after_two_of_three.cvx", {6, 6, 6}, std::nullopt},
        {"empty.cvx", {}, FailureKind::ReadPastEnd},
        {"truncated.cvx", {}, FailureKind::ReadPastEnd},
        {"missing_end_record.cvx", {}, FailureKind::General},
        {"eleven_faces.cvx", {}, FailureKind::General},
        {"negative_vertex_count.cvx", {}, FailureKind::General},
        {"non_numeric_coordinate.cvx", {}, FailureKind::General},
        {"fractional_block_count.cvx", {}, FailureKind::General},
        {"trailing_blank_lines.cvx", {6}, std::nullopt},
        {"no_such_file.cvx", {}, FailureKind::General},
    };
    for (const auto& c : cases) {
        std::vector<ConvexBlock> blocks;
        const auto failure = FailureOf([&] { blocks = ReadConvexBlocks(Fixture(c.file)); });
        EXPECT_EQ(failure, c.failure) << c.file;
        if (c.failure) {
            continue;
        }
        ASSERT_EQ(blocks.size(), c.facesPerBlock.size()) << c.file;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            EXPECT_EQ(blocks[b].id, static_cast<int>(b) + 1) << c.file;
            EXPECT_EQ(static_cast<int>(blocks[b].faces.size()), c.facesPerBlock[b]) << c.file;
            for (const auto& face : blocks[b].faces) {
                EXPECT_EQ(face.vertices.front(), face.vertices.back()) << c.file; // closed
            }
        }
    }
    const auto blocks = ReadConvexBlocks(Fixture("end_record_after_two_of_three.cvx"));
    EXPECT_EQ(blocks[2].faces[0].vertices[0], (Vector3{10, 0, 0}));
}

// A convex-blocks file written in the format's fixed columns.
class CvxFile {
public:
    void Group(int expected) { Line(Int(expected, 5)); }
    void End(int formed, int expected) { Line(Int(-1000000, 10) + Int(formed, 10) + Int(expected, 10)); }
    void Block(const std::vector<std::vector<Vector3>>& faces) {
        Line(Int(static_cast<int>(faces.size()), 5));
        for (const auto& face : faces) {
            Line(Int(static_cast<int>(face.size()), 5));
            for (const auto& v : face) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%15.8f%15.8f%15.8f", v.x, v.y, v.z);
                std::string text = buffer;
                for (char& ch : text) {
                    ch = ch == ',' ? '.' : ch; // whatever the locale of the test
                }
                Line(text);
            }
        }
    }
    std::string Write(const std::string& name) const {
        const auto path = ScratchFolder() / name;
        std::ofstream(path, std::ios::binary) << text_;
        return path.string();
    }

private:
    static std::string Int(int value, int width) {
        std::string digits = std::to_string(value);
        return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))),
                           ' ') +
               digits;
    }
    void Line(const std::string& line) { text_ += line + "\r\n"; }
    std::string text_;
};

// A pyramid over a regular n-gon: n + 1 faces, the base with n corners.
std::vector<std::vector<Vector3>> Pyramid(int n, const Vector3& at) {
    std::vector<Vector3> base;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * geometry::Pi() * k / n;
        base.push_back({at.x + std::cos(a), at.y + std::sin(a), at.z});
    }
    const Vector3 apex{at.x, at.y, at.z + 1};
    std::vector<std::vector<Vector3>> faces{base};
    for (int k = 0; k < n; ++k) {
        faces.push_back(
            {base[static_cast<std::size_t>(k)], base[static_cast<std::size_t>((k + 1) % n)], apex});
    }
    return faces;
}

// The tables grow with the file: many faces, many corners, many blocks.
TEST(ReadConvexBlocks, TablesGrowWithTheFile) {
    CvxFile many;
    many.Group(1);
    many.Block(Pyramid(24, {0, 0, 0})); // 25 faces, a base of 24 corners
    many.End(1, 1);
    many.Group(120);
    for (int b = 0; b < 120; ++b) {
        many.Block(Pyramid(3, {3.0 * b, 10, 0}));
    }
    many.End(120, 120);
    many.Group(2);
    many.End(0, 2);
    const auto blocks = ReadConvexBlocks(many.Write("many.cvx"));
    ASSERT_EQ(blocks.size(), 121u);
    EXPECT_EQ(blocks[0].faces.size(), 25u);
    EXPECT_EQ(blocks[0].faces[0].vertices.size(), 25u); // closed
    EXPECT_EQ(blocks[120].id, 121);

    // A count beyond any map is refused, one within that the file does not hold ends in a read past
    // its end: the blocks are never set aside by the count.
    std::ofstream(ScratchFolder() / "huge.cvx", std::ios::binary) << "2000000000\r\n    4\r\n";
    EXPECT_EQ(FailureOf([&] { ReadConvexBlocks((ScratchFolder() / "huge.cvx").string()); }),
              FailureKind::General);
    std::ofstream(ScratchFolder() / "long.cvx", std::ios::binary) << "  999999\r\n    4\r\n    3\r\n";
    EXPECT_EQ(FailureOf([&] { ReadConvexBlocks((ScratchFolder() / "long.cvx").string()); }),
              FailureKind::ReadPastEnd);
}

// Every coordinate the 15-column fields can carry reads back, also one that fills its field and
// leaves no blank before it.
TEST(ReadConvexBlocks, FixedColumnsReadBack) {
    const double values[] = {-20000.0, -99999.99999999, 99999.99999999, -12.5, 0.00000001};
    for (double v : values) {
        CvxFile file;
        file.Group(1);
        file.Block({{{0, v, 0}, {1, v, v}, {v, 1, v}},
                    {{0, v, 0}, {v, 1, v}, {2, 2, 2}},
                    {{0, v, 0}, {2, 2, 2}, {1, v, v}},
                    {{1, v, v}, {2, 2, 2}, {v, 1, v}}});
        file.End(1, 1);
        const auto blocks = ReadConvexBlocks(file.Write("columns.cvx"));
        ASSERT_EQ(blocks.size(), 1u) << v;
        EXPECT_EQ(blocks[0].faces[0].vertices[0], (Vector3{0, v, 0})) << v;
        EXPECT_EQ(blocks[0].faces[0].vertices[1], (Vector3{1, v, v})) << v;
        EXPECT_EQ(blocks[0].faces[0].vertices[2], (Vector3{v, 1, v})) << v;
    }
    // The bytes as regsplit's layout has them: no blank between the fields.
    std::ofstream(ScratchFolder() / "joined.cvx", std::ios::binary)
        << "    1\r\n    4\r\n    3\r\n"
           "     0.00000000-20000.00000000-20000.00000000\r\n"
           "     1.00000000-20000.00000000-20000.00000000\r\n"
           "     0.00000000-19999.00000000-20000.00000000\r\n"
           "    3\r\n"
           "     0.00000000-20000.00000000-20000.00000000\r\n"
           "     0.00000000-19999.00000000-20000.00000000\r\n"
           "     0.00000000-20000.00000000-19999.00000000\r\n"
           "    3\r\n"
           "     0.00000000-20000.00000000-20000.00000000\r\n"
           "     0.00000000-20000.00000000-19999.00000000\r\n"
           "     1.00000000-20000.00000000-20000.00000000\r\n"
           "    3\r\n"
           "     1.00000000-20000.00000000-20000.00000000\r\n"
           "     0.00000000-20000.00000000-19999.00000000\r\n"
           "     0.00000000-19999.00000000-20000.00000000\r\n"
           "  -1000000         1         1\r\n";
    const auto blocks = ReadConvexBlocks((ScratchFolder() / "joined.cvx").string());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].faces[0].vertices[0], (Vector3{0, -20000, -20000}));
    EXPECT_EQ(blocks[0].faces[1].vertices[2], (Vector3{0, -20000, -19999}));
    // And the whole construction runs on it.
    auto copy = blocks;
    EXPECT_EQ(BuildWireFrame(copy, FacePlaneNormal(90, 0)).size(), 6u);
}

// The box of a failure names its cause, in the language chosen.
TEST(RunBlkgeom, MessageNamesTheCause) {
    RunOutcome outcome;
    outcome.ok = false;
    outcome.kind = FailureKind::General;
    outcome.cause = "Un blocco ha uno spigolo di lunghezza nulla. Blocco";
    outcome.detail = "3";
    const auto upper = [](std::string_view text) {
        std::string s(text);
        for (char& c : s) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return s;
    };
    EXPECT_EQ(OutcomeMessage(outcome, upper), upper(GeneralErrorMessage) +
                                                  " blkgeom.\nUN BLOCCO HA UNO SPIGOLO DI LUNGHEZZA NULLA. BLOCCO: 3\n" +
                                                  upper(kRepeatAdvice));
    // A file it cannot write asks for room or a writable folder; any other cause, to correct it.
    const struct {
        StatusCode code;
        const char* advice;
    } causes[] = {{StatusCode::WriteError, kFreeTheFolderAdvice},
                  {StatusCode::Malformed, kRepeatAdvice},
                  {StatusCode::ReadError, kRepeatAdvice}};
    for (const auto& c : causes) {
        outcome.cause = StatusText(c.code);
        outcome.detail = "B.FAC";
        const std::string text = OutcomeMessage(outcome, upper);
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), upper(c.advice)) << text;
    }
    // No block is an answer, not a fault: its text alone.
    outcome.kind = FailureKind::NoBlock;
    outcome.cause.clear();
    outcome.detail.clear();
    EXPECT_EQ(OutcomeMessage(outcome, upper), upper(NoBlockMessage));
}

// Deterministic random damage to a good file: every run either builds a wire frame or ends in a
// failure of the run, never in anything else.
TEST(ReadConvexBlocks, DamagedFilesFailCleanly) {
    std::ifstream in(Fixture("two_overlapping_cubes.cvx"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::mt19937 random(4711);
    const std::string alphabet = "0123456789-. ,Ex\r\n";
    int failures = 0;
    for (int iteration = 0; iteration < 300; ++iteration) {
        std::string text = good;
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int d = 0; d < damage; ++d) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.erase(at, 1 + random() % 20);
                break;
            default:
                text.resize(at);
                break;
            }
            if (text.empty()) {
                break;
            }
        }
        const auto path = ScratchFolder() / "damaged.cvx";
        std::ofstream(path, std::ios::binary) << text;
        const auto failure = FailureOf([&] {
            auto blocks = ReadConvexBlocks(path.string());
            BuildWireFrame(blocks, FacePlaneNormal(90, 0));
        });
        failures += failure ? 1 : 0;
    }
    EXPECT_GT(failures, 100);
}

TEST(OrientFaceNormals, TetrahedronNormalsPointAwayFromTheFourthVertex) {
    auto blocks = ReadConvexBlocks(Fixture("tetrahedron.cvx"));
    OrientFaceNormals(blocks);
    const double r = 1.0 / std::sqrt(3.0);
    const Vector3 expected[] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {r, r, r}};
    ASSERT_EQ(blocks[0].faces.size(), 4u);
    for (std::size_t f = 0; f < 4; ++f) {
        EXPECT_TRUE(PointsCoincide(blocks[0].faces[f].normal, expected[f], 1E-12)) << f;
    }
    // The same faces in the other turning direction get the same normals.
    for (auto& face : blocks[0].faces) {
        std::reverse(face.vertices.begin(), face.vertices.end());
    }
    OrientFaceNormals(blocks);
    for (std::size_t f = 0; f < 4; ++f) {
        EXPECT_TRUE(PointsCoincide(blocks[0].faces[f].normal, expected[f], 1E-12)) << f;
    }
}

TEST(FacePlaneNormal, FromDipAndDipDirection) {
    EXPECT_TRUE(PointsCoincide(FacePlaneNormal(90, 0), {0, 1, 0}, 1E-15));
    EXPECT_TRUE(PointsCoincide(FacePlaneNormal(90, 90), {1, 0, 0}, 1E-15));
    EXPECT_TRUE(PointsCoincide(FacePlaneNormal(0, 123), {0, 0, 1}, 1E-15));
    const double s = std::sqrt(0.5);
    EXPECT_TRUE(PointsCoincide(FacePlaneNormal(45, 180), {0, -s, s}, 1E-15));
}

ConvexBlock Box(int id, Vector3 lo, Vector3 hi) {
    ConvexBlock block;
    block.id = id;
    const auto c = [&](int i, int j, int k) {
        return Vector3{i ? hi.x : lo.x, j ? hi.y : lo.y, k ? hi.z : lo.z};
    };
    const std::vector<std::vector<Vector3>> faces{
        {c(0, 0, 0), c(0, 1, 0), c(0, 1, 1), c(0, 0, 1)}, {c(1, 0, 0), c(1, 1, 0), c(1, 1, 1), c(1, 0, 1)},
        {c(0, 0, 0), c(1, 0, 0), c(1, 0, 1), c(0, 0, 1)}, {c(0, 1, 0), c(1, 1, 0), c(1, 1, 1), c(0, 1, 1)},
        {c(0, 0, 0), c(1, 0, 0), c(1, 1, 0), c(0, 1, 0)}, {c(0, 0, 1), c(1, 0, 1), c(1, 1, 1), c(0, 1, 1)}};
    for (auto f : faces) {
        f.push_back(f.front());
        block.faces.push_back({f, {}});
    }
    return block;
}

double TotalLength(const SegmentList& segments) {
    double total = 0.0;
    for (const auto& s : segments) {
        total += VecDistance(s.p1, s.p2);
    }
    return total;
}

TEST(BuildWireFrame, UnitCubeGivesItsTwelveEdges) {
    auto blocks = ReadConvexBlocks(Fixture("one_cube.cvx"));
    const SegmentList segments = BuildWireFrame(blocks, FacePlaneNormal(90, 0));
    ASSERT_EQ(segments.size(), 12u);
    int alongY = 0;
    for (const auto& s : segments) {
        EXPECT_EQ(s.blockA, 1);
        EXPECT_EQ(s.blockB, 1);
        EXPECT_NE(s.faceA, s.faceB);
        EXPECT_NE(s.faceB, 0);
        for (double v : {s.p1.x, s.p1.y, s.p1.z, s.p2.x, s.p2.y, s.p2.z}) {
            EXPECT_EQ(std::fabs(v), 0.5);
        }
        const bool yEdge = s.p1.y != s.p2.y;
        alongY += yEdge ? 1 : 0;
        EXPECT_EQ(s.flag, yEdge ? 0 : -1);
    }
    EXPECT_EQ(alongY, 4);
}

TEST(BuildWireFrame, CollinearFirstCornersOfAFace) {
    // The top face starts with three corners on one line: its normal comes from the whole polygon;
    // the half edge (0,0,1)-(0.5,0,1) has no other face holding both its ends (face number 0).
    auto blocks = ReadConvexBlocks(Fixture("cube_with_collinear_first_corners.cvx"));
    OrientFaceNormals(blocks);
    EXPECT_TRUE(PointsCoincide(blocks[0].faces[5].normal, {0, 0, 1}, 1E-12));
    SegmentList edges;
    AddBlockEdges(blocks, edges);
    bool halfEdgeWithoutPartner = false;
    for (const auto& s : edges) {
        halfEdgeWithoutPartner = halfEdgeWithoutPartner ||
                                 (s.faceA == 6 && s.faceB == 0 && PointsCoincide(s.p2, {0.5, 0, 1}, 1E-12));
    }
    EXPECT_TRUE(halfEdgeWithoutPartner);
    const SegmentList segments = BuildWireFrame(blocks, FacePlaneNormal(90, 0));
    EXPECT_EQ(segments.size(), 12u);
    EXPECT_NEAR(TotalLength(segments), 12.0, 1E-12);
}

TEST(BuildWireFrame, CornersMicrometresApartInBlocksAKilometreAcross) {
    // Five blocks of a random slope spread over a kilometre, one with faces whose corners lie 6.5
    // micrometres apart (written to eight decimals): the wire frame holds every block, and every
    // edge of a block longer than a millimetre lies on its segments.
    auto blocks = ReadConvexBlocks(Fixture("corners_micrometres_apart_far_out.cvx"));
    ASSERT_EQ(blocks.size(), 5u);
    const auto read = blocks;
    SegmentList segments;
    ASSERT_EQ(FailureOf([&] { segments = BuildWireFrame(blocks, FacePlaneNormal(58.692, 181.134)); }), std::nullopt);
    // The frame is centred on the box of the segments; the blocks' box is the same.
    Vector3 lo{1E300, 1E300, 1E300}, hi{-1E300, -1E300, -1E300};
    for (const auto& b : read)
        for (const auto& f : b.faces)
            for (const auto& p : f.vertices) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
    const Vector3 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    const auto onSegments = [&](const Vector3& p) {
        for (const auto& s : segments) {
            const Vector3 a{s.p1.x + centre.x, s.p1.y + centre.y, s.p1.z + centre.z};
            const Vector3 d{s.p2.x - s.p1.x, s.p2.y - s.p1.y, s.p2.z - s.p1.z};
            const double dd = d.x * d.x + d.y * d.y + d.z * d.z;
            const double t = dd > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / dd : 0;
            const double tc = std::clamp(t, 0.0, 1.0);
            const double ex = a.x + tc * d.x - p.x, ey = a.y + tc * d.y - p.y, ez = a.z + tc * d.z - p.z;
            if (ex * ex + ey * ey + ez * ez < 1E-8)
                return true;
        }
        return false;
    };
    for (const auto& b : read) {
        SCOPED_TRACE("block " + std::to_string(b.id));
        for (const auto& f : b.faces)
            for (std::size_t k = 0; k + 1 < f.vertices.size(); ++k) {
                const Vector3 &a = f.vertices[k], &c = f.vertices[k + 1];
                if (VecDistance(a, c) < 1E-3)
                    continue;
                const Vector3 m{(a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2};
                EXPECT_TRUE(onSegments(m));
            }
    }
}

TEST(BuildWireFrame, TwoOverlappingCubes) {
    // Cubes [0,2]^3 and [1,3]^3: of each cube the three edges at the corner inside the other keep
    // half their length; six lines of length 1 where the faces cross.
    auto blocks = ReadConvexBlocks(Fixture("two_overlapping_cubes.cvx"));
    const SegmentList segments = BuildWireFrame(blocks, FacePlaneNormal(90, 0));
    ASSERT_EQ(segments.size(), 30u);
    EXPECT_NEAR(TotalLength(segments), 2 * (9 * 2 + 3 * 1) + 6 * 1, 1E-9);
    // After centring on [0,3]^3 the corner (2,1,1)-(2,1,2) of a line is (0.5,-0.5,-0.5)-(0.5,-0.5,0.5).
    const std::vector<std::pair<Vector3, Vector3>> lines{{{2, 1, 1}, {2, 1, 2}}, {{2, 1, 1}, {2, 2, 1}},
                                                         {{1, 2, 1}, {2, 2, 1}}, {{1, 2, 1}, {1, 2, 2}},
                                                         {{1, 1, 2}, {2, 1, 2}}, {{1, 1, 2}, {1, 2, 2}}};
    int crossings = 0;
    for (const auto& s : segments) {
        if (s.blockA == s.blockB) {
            continue;
        }
        ++crossings;
        EXPECT_EQ(s.blockA, 1);
        EXPECT_EQ(s.blockB, 2);
        bool found = false;
        for (const auto& [a, b] : lines) {
            const Vector3 a0{a.x - 1.5, a.y - 1.5, a.z - 1.5}, b0{b.x - 1.5, b.y - 1.5, b.z - 1.5};
            found = found || (PointsCoincide(s.p1, a0, 1E-9) && PointsCoincide(s.p2, b0, 1E-9));
        }
        EXPECT_TRUE(found) << s.p1.x << " " << s.p1.y << " " << s.p1.z;
    }
    EXPECT_EQ(crossings, 6);
}

// Copies in one place of each cube, in among each other: the wire frame of the two cubes, each
// section told once, and the crossings between a copy of one cube and a copy of the other.
TEST(BuildWireFrame, CopiesOfTwoOverlappingCubes) {
    const auto cubes = ReadConvexBlocks(Fixture("two_overlapping_cubes.cvx"));
    ASSERT_EQ(cubes.size(), 2u);
    const std::vector<std::size_t> arrangements[] = {{0, 0, 1}, {0, 1, 0, 0, 1}, {1, 1, 1, 0, 0}};
    for (const auto& arrangement : arrangements) {
        std::vector<ConvexBlock> blocks;
        for (const std::size_t c : arrangement) {
            blocks.push_back(cubes[c]);
            blocks.back().id = static_cast<int>(blocks.size());
        }
        const auto cubeOf = [&](int id) { return arrangement[static_cast<std::size_t>(id - 1)]; };
        const SegmentList segments = BuildWireFrame(blocks, FacePlaneNormal(90, 0));
        ASSERT_EQ(segments.size(), 30u) << arrangement.size();
        EXPECT_NEAR(TotalLength(segments), 2 * (9 * 2 + 3 * 1) + 6 * 1, 1E-9);
        int crossings = 0;
        for (const auto& s : segments) {
            if (cubeOf(s.blockA) != cubeOf(s.blockB)) {
                ++crossings;
                EXPECT_NEAR(geometry::VecDistance(s.p1, s.p2), 1.0, 1E-9);
            }
        }
        EXPECT_EQ(crossings, 6);
    }
}

TEST(BuildWireFrame, TetrahedronEdges) {
    auto blocks = ReadConvexBlocks(Fixture("tetrahedron.cvx"));
    const SegmentList segments = BuildWireFrame(blocks, FacePlaneNormal(45, 30));
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_NEAR(TotalLength(segments), 3 + 3 * std::sqrt(2.0), 1E-12);
    for (const auto& s : segments) {
        EXPECT_GE(s.faceA, 1);
        EXPECT_GE(s.faceB, 1);
        EXPECT_NE(s.faceA, s.faceB);
    }
}

struct PairCase {
    const char* name;
    Vector3 lo2, hi2;
    std::size_t segments;
    double length;
};

TEST(BuildWireFrame, CubesThatTouch) {
    const PairCase cases[] = {
        // Touching at a corner: the collinear edges through it join, no line.
        {"corner", {1, 1, 1}, {2, 2, 2}, 21, 24},
        // Stacked: the shared square lies inside the flat sides of the union and goes; the vertical
        // edges join.
        {"face", {0, 0, 1}, {1, 1, 2}, 12, 16},
        // Standing on a larger slab: the bottom edges of the cube lie on the slab's face, away from
        // its edges, where the cube's sides meet that face: they stay and bound its hole.
        {"on a larger face", {-1, -1, -1}, {2, 2, 0}, 24, 40},
        // Apart: both cubes whole.
        {"apart", {3, 0, 0}, {4, 1, 1}, 24, 24},
    };
    for (const auto& c : cases) {
        std::vector<ConvexBlock> blocks{Box(1, {0, 0, 0}, {1, 1, 1}), Box(2, c.lo2, c.hi2)};
        const SegmentList segments = BuildWireFrame(blocks, FacePlaneNormal(90, 0));
        EXPECT_EQ(segments.size(), c.segments) << c.name;
        EXPECT_NEAR(TotalLength(segments), c.length, 1E-9) << c.name;
    }
}

TEST(BuildWireFrame, LineThroughAThirdBlockKeepsOnlyThePartsOutsideIt) {
    // Two slabs cross along the line y = 0, z = 0 for x in [-2, 2]; a small cube around the middle of
    // that line takes out x in [-0.5, 0.5].
    std::vector<ConvexBlock> blocks{Box(1, {-2, -1, -1}, {2, 1, 0}), Box(2, {-2, 0, -3}, {2, 2, 3}),
                                    Box(3, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5})};
    OrientFaceNormals(blocks);
    SegmentList lines;
    AddIntersectionLines(blocks, lines);
    double onAxis = 0.0;
    for (const auto& s : lines) {
        if (s.blockA == 1 && s.blockB == 2 && s.p1.z == 0 && s.p2.z == 0 && s.p1.y == 0 && s.p2.y == 0) {
            onAxis += VecDistance(s.p1, s.p2);
            EXPECT_FALSE(std::fabs(0.5 * (s.p1.x + s.p2.x)) < 0.5);
        }
    }
    EXPECT_NEAR(onAxis, 3.0, 1E-12);
}

// Overlapping pyramids: no section of the frame lies inside another block, and every intersection line
// lies on both of its faces.
TEST(BuildWireFrame, OverlappingPyramidsKeepNothingInsideAnotherBlock) {
    std::vector<ConvexBlock> blocks;
    for (int b = 0; b < 12; ++b) {
        const Vector3 at{1.4 * (b % 4), 1.3 * (b / 4), 0.2 * (b % 3)};
        std::vector<Vector3> base;
        for (int k = 0; k < 4; ++k) {
            const double a = geometry::Pi() / 2 * k + 0.3 * b;
            base.push_back({at.x + std::cos(a), at.y + std::sin(a), at.z});
        }
        const Vector3 apex{at.x + 0.1, at.y - 0.05, at.z + 1.5};
        ConvexBlock block;
        block.id = b + 1;
        std::vector<Vector3> bottom(base.rbegin(), base.rend());
        bottom.push_back(bottom.front());
        block.faces.push_back({bottom, {}});
        for (std::size_t k = 0; k < 4; ++k) {
            block.faces.push_back({{base[k], base[(k + 1) % 4], apex, base[k]}, {}});
        }
        blocks.push_back(block);
    }
    OrientFaceNormals(blocks);
    SegmentList segments;
    AddBlockEdges(blocks, segments);
    geometry::MergeSegments(segments, kTolerance);
    const std::size_t edges = segments.size();
    AddIntersectionLines(blocks, segments);
    geometry::MergeSegments(segments, kTolerance);
    EXPECT_GT(segments.size(), edges); // the blocks do cross
    for (const auto& s : segments) {
        const Vector3 M = geometry::VecScale(geometry::VecAdd(s.p1, s.p2), 0.5);
        for (const auto& block : blocks) {
            if (block.id != s.blockA && block.id != s.blockB) {
                EXPECT_FALSE(geometry::PointStrictlyInsideBlock(M, block, 1E-6))
                    << s.blockA << " " << s.blockB;
            }
        }
        const auto& faceA =
            blocks[static_cast<std::size_t>(s.blockA - 1)].faces[static_cast<std::size_t>(s.faceA - 1)];
        EXPECT_NEAR(geometry::SignedDistanceToFace(M, faceA), 0.0, 1E-9);
        if (s.blockA != s.blockB) {
            const auto& faceB =
                blocks[static_cast<std::size_t>(s.blockB - 1)].faces[static_cast<std::size_t>(s.faceB - 1)];
            EXPECT_NEAR(geometry::SignedDistanceToFace(M, faceB), 0.0, 1E-9);
        }
    }
}

TEST(CutAtBlockFaces, EndsAndPlanes) {
    std::vector<ConvexBlock> blocks{Box(1, {0, 0, 0}, {1, 1, 1}), Box(2, {1, 0, 0}, {2, 1, 1})};
    OrientFaceNormals(blocks);
    // An edge crossing block 2 is cut twice.
    auto cuts = CutAtBlockFaces({0.5, 0.5, 0.5}, {3, 0.5, 0.5}, {1}, blocks);
    ASSERT_EQ(cuts.size(), 4u);
    EXPECT_TRUE(PointsCoincide(cuts[1].point, {1, 0.5, 0.5}, 1E-12));
    EXPECT_TRUE(PointsCoincide(cuts[2].point, {2, 0.5, 0.5}, 1E-12));
    EXPECT_EQ(cuts[1].block, 2);
    // Touching block 2 only at the end: the cut point takes the place of the end.
    cuts = CutAtBlockFaces({0.5, 0.5, 0.5}, {1, 0.5, 0.5}, {1}, blocks);
    EXPECT_EQ(cuts.size(), 2u);
    // Lying in the plane of a face of block 2 (z = 1): not cut by that face, only where it enters
    // and leaves the face's square.
    cuts = CutAtBlockFaces({0.5, 0.5, 1}, {2.5, 0.5, 1}, {1}, blocks);
    ASSERT_EQ(cuts.size(), 4u);
    EXPECT_TRUE(PointsCoincide(cuts[1].point, {1, 0.5, 1}, 1E-12));
    EXPECT_TRUE(PointsCoincide(cuts[2].point, {2, 0.5, 1}, 1E-12));
}

TEST(CutAtBlockFaces, NarrowWedgeCutsALineHalfATolerancePastItsFace) {
    // A prism whose top face rises from its bottom face at 8 degrees along the y axis. A line half a
    // tolerance below the bottom face (in its plane, as rounded coordinates leave it) crosses the
    // top face's plane at x = -h / tan 8: within h of the block, yet 7 h from the top face's edge
    // within that plane. It is cut there, where it leaves the block's outline.
    const double t = std::tan(8.0 * geometry::Pi() / 180.0), h = 0.5 * kTolerance;
    ConvexBlock wedge;
    wedge.id = 2;
    const std::vector<std::vector<Vector3>> faces{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                  {{0, 0, 0}, {1, 0, t}, {1, 1, t}, {0, 1, 0}},
                                                  {{1, 0, 0}, {1, 1, 0}, {1, 1, t}, {1, 0, t}},
                                                  {{0, 0, 0}, {1, 0, 0}, {1, 0, t}},
                                                  {{0, 1, 0}, {1, 1, 0}, {1, 1, t}}};
    for (auto f : faces) {
        f.push_back(f.front());
        wedge.faces.push_back({f, {}});
    }
    std::vector<ConvexBlock> blocks{Box(1, {-5, -5, -5}, {-4, -4, -4}), wedge};
    OrientFaceNormals(blocks);
    const auto cuts = CutAtBlockFaces({-1, 0.5, -h}, {2, 0.5, -h}, {1}, blocks);
    ASSERT_EQ(cuts.size(), 4u);
    EXPECT_NEAR(cuts[1].point.x, -h / t, 1E-12);
    EXPECT_EQ(cuts[1].block, 2);
    EXPECT_EQ(cuts[1].face, 2);
    EXPECT_NEAR(cuts[2].point.x, 1.0, 1E-12);
}

TEST(WireFrameText, CountLineZonesAndWholeNumbers) {
    Segment s;
    s.p1 = {-0.5, 12.25, 1E-7};
    s.p2 = {100, -3, 0};
    s.blockA = 3;
    s.blockB = 12;
    s.faceA = 1;
    s.faceB = 0;
    s.flag = -1;
    EXPECT_EQ(WireFrameText({s}), " 1 \r\n"
                                  "-0.5          12.25         1E-07\r\n"
                                  "100           -3            0\r\n"
                                  "3             12\r\n"
                                  "1             0\r\n"
                                  "-1\r\n");
    EXPECT_EQ(WireFrameText({}), " 0 \r\n");
}

} // namespace
} // namespace orvelt::blkgeom
