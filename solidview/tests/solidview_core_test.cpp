// The viewer's input, projections, scales, command rules and printed page, against hand calculation.
#include "solidview/solidview_core.h"

#include "base/numbers.h"
#include "blocks/geometry/convexblocksfile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <stdlib.h>

namespace orvelt::solidview {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/solidview/tests/data/" + name;
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A private folder of the test, removed at its end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "solidview_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

Segment MakeSegment(double x1, double y1, double z1, double x2, double y2, double z2, int flag = 0) {
    Segment s;
    s.p1 = {x1, y1, z1};
    s.p2 = {x2, y2, z2};
    s.flag = flag;
    return s;
}

constexpr double kDeg = std::numbers::pi / 180.0;
const double kCos30 = std::sqrt(3.0) / 2.0;

void ExpectLine(const ViewLine& got, const ViewLine& want, const std::string& what) {
    EXPECT_NEAR(got.x1, want.x1, 1e-12) << what;
    EXPECT_NEAR(got.y1, want.y1, 1e-12) << what;
    EXPECT_NEAR(got.x2, want.x2, 1e-12) << what;
    EXPECT_NEAR(got.y2, want.y2, 1e-12) << what;
    EXPECT_EQ(got.parallel, want.parallel) << what;
}

// ---- input ----------------------------------------------------------------------------------

TEST(SolidviewInput, PyramidCodeKeepsLeadingZeros) {
    std::string code;
    ASSERT_TRUE(ReadPyramidCode(Fixture("code_0110.RJP"), code).ok());
    EXPECT_EQ(code, "0110");
}

TEST(SolidviewInput, Titles) {
    std::array<std::string, 10> titles;
    ASSERT_TRUE(ReadTitles(Fixture("four_titles.tit"), titles).ok());
    EXPECT_EQ(titles[1], "Galleria Nord");
    EXPECT_EQ(titles[4], "Qualit\xE0 buona");
    EXPECT_EQ(titles[0], "");
    EXPECT_EQ(titles[5], "");

    std::array<std::string, 10> none;
    EXPECT_TRUE(ReadTitles(Fixture("missing.tit"), none).ok());
    EXPECT_EQ(none[1], "");
    EXPECT_FALSE(fs::exists(Fixture("missing.tit"))); // not created

    std::array<std::string, 10> shortTitles;
    EXPECT_EQ(ReadTitles(Fixture("two_titles.tit"), shortTitles).code, StatusCode::EndOfFile);
}

TEST(SolidviewInput, BlockBox) {
    struct Case {
        const char* fixture;
        StatusCode code;
        BlockBox box;
    };
    const Case cases[] = {
        // every x from 3 to 8: the box still starts at the origin
        {"x_from_3_to_8.cvx", StatusCode::Ok, {0, 0, -1, 8, 5, 6}},
        // group 1 ends at its end record after one of three blocks; group 2 follows
        {"fewer_formed_than_expected.cvx", StatusCode::Ok, {-4, 0, 0, 2, 9, 5}},
        {"trailing_blank_lines.cvx", StatusCode::Ok, {0, 0, 0, 2, 2, 3}},
        {"empty.cvx", StatusCode::EndOfFile, {}},
        {"ends_inside_block.cvx", StatusCode::EndOfFile, {}},
        {"no_end_record.cvx", StatusCode::EndOfFile, {}},
        {"missing.cvx", StatusCode::NotFound, {}},
    };
    for (const Case& c : cases) {
        BlockBox box;
        const Status status = ReadBlockBox(Fixture(c.fixture), box);
        EXPECT_EQ(status.code, c.code) << c.fixture << ": " << status.Message();
        if (c.code == StatusCode::Ok) {
            EXPECT_EQ(box, c.box) << c.fixture;
        }
    }
    // A file cut before its end record names its last line, the one it ends after, and why.
    for (const auto& [fixture, lines] : {std::pair{"ends_inside_block.cvx", 5u}, std::pair{"no_end_record.cvx", 6u}}) {
        BlockBox box;
        const Status status = ReadBlockBox(Fixture(fixture), box);
        EXPECT_EQ(status.line, lines) << fixture;
        EXPECT_EQ(status.reason, geometry::kCvxCutShort) << fixture;
    }
}

TEST(SolidviewInput, WireFrame) {
    std::vector<Segment> segments;
    ASSERT_TRUE(ReadWireFrame(Fixture("two_segments.FAC"), segments).ok());
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].p1, (geometry::Vector3{1, 0, 0}));
    EXPECT_EQ(segments[0].p2, (geometry::Vector3{0, 0, 2}));
    EXPECT_EQ(segments[0].blockA, 1);
    EXPECT_EQ(segments[0].blockB, 2);
    EXPECT_EQ(segments[0].faceA, 3);
    EXPECT_EQ(segments[0].faceB, 4);
    EXPECT_EQ(segments[0].flag, 0);
    EXPECT_EQ(segments[1].p1, (geometry::Vector3{0, 0, -1}));
    EXPECT_EQ(segments[1].flag, -1);

    struct Case {
        const char* fixture;
        StatusCode code;
    };
    for (const Case& c :
         {Case{"no_segments.FAC", StatusCode::Ok}, Case{"ends_inside_segment.FAC", StatusCode::EndOfFile},
          Case{"non_numeric_flag.FAC", StatusCode::Malformed}, Case{"missing.FAC", StatusCode::NotFound}}) {
        std::vector<Segment> read;
        EXPECT_EQ(ReadWireFrame(Fixture(c.fixture), read).code, c.code) << c.fixture;
    }
}

// The table grows with the file: a wire frame of thousands of segments is read whole, in file
// order; a count above the segments the file holds ends early.
TEST(SolidviewInput, EveryWireFrameSegmentIsRead) {
    const TempFolder temp;
    const fs::path& folder = temp.path();
    const auto wireFrame = [](int count, int written) {
        std::string text = " " + std::to_string(count) + " \r\n";
        for (int i = 1; i <= written; ++i)
            text += std::to_string(i) + " 0 0\r\n0 " + std::to_string(-i) + " 1\r\n" + std::to_string(i) +
                    " 0\r\n1 2\r\n" + (i % 2 ? "-1" : "0") + "\r\n";
        return text;
    };
    for (int count : {500, 501, 5000}) {
        SCOPED_TRACE(count);
        const fs::path path = folder / ("n" + std::to_string(count) + ".FAC");
        WriteAll(path, wireFrame(count, count));
        std::vector<Segment> segments;
        ASSERT_TRUE(ReadWireFrame(path.string(), segments).ok());
        ASSERT_EQ(segments.size(), static_cast<std::size_t>(count));
        for (int i = 1; i <= count; i += count - 1) {
            const Segment& s = segments[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(s.p1.x, i);
            EXPECT_EQ(s.p2.y, -i);
            EXPECT_EQ(s.blockA, i);
            EXPECT_EQ(s.flag, i % 2 ? -1 : 0);
        }
    }
    const fs::path shortFile = folder / "short.FAC";
    WriteAll(shortFile, wireFrame(1000000, 600));
    std::vector<Segment> segments;
    EXPECT_EQ(ReadWireFrame(shortFile.string(), segments).code, StatusCode::EndOfFile);
}

// Values the viewer cannot draw refuse the file, with the line where they stand, the value and the
// reason (the viewer's limit and what to do); values at the limit and an ordinary block are read.
TEST(SolidviewInput, UndrawableValuesAreRefused) {
    const TempFolder temp;
    // One group of one block of one face with three vertices; the end record follows.
    const auto cvx = [](const std::string& count, const std::string& vertex) {
        return "    " + count + "\r\n    1\r\n    3\r\n" + vertex + "\r\n  0 0 1\r\n  0 1 0\r\n" +
               "  -1000000         1         1\r\n";
    };
    struct Case {
        std::string text;
        StatusCode code;
        std::size_t line; // where the refusal points (0: the reader's own message)
        const char* item = "";
        const char* reason = "";
    };
    const Case cases[] = {
        {cvx("1", "  1 2 3"), StatusCode::Ok, 0},
        {cvx("1", "  1E7 -1E7 0"), StatusCode::Ok, 0},
        {cvx("1", "  1E308 0 0"), StatusCode::Malformed, 4, "1E308", kBeyondDrawable},
        {cvx("1", "  0 -1.5E7 0"), StatusCode::Malformed, 4, "-1.5E7", kBeyondDrawable},
        {cvx("1", "  0 0 1E400"), StatusCode::Malformed, 0}, // beyond a double: not a number
        {cvx("-1", "  1 2 3"), StatusCode::Malformed, 1, "-1", kValueNotAllowed},
        {"    1\r\n   -2\r\n  -1000000  1  1\r\n", StatusCode::Malformed, 2, "-2", kValueNotAllowed},
        {"    1\r\n    1\r\n   -3\r\n  -1000000  1  1\r\n", StatusCode::Malformed, 3, "-3", kValueNotAllowed},
    };
    for (const Case& c : cases) {
        WriteAll(temp.path() / "B.cvx", c.text);
        BlockBox box;
        const Status status = ReadBlockBox((temp.path() / "B.cvx").string(), box);
        EXPECT_EQ(status.code, c.code) << c.text << status.Message();
        if (c.line != 0) {
            EXPECT_EQ(status.line, c.line) << status.detail;
            EXPECT_EQ(status.reason, c.reason);
            EXPECT_EQ(status.item, c.item);
        }
        if (c.code != StatusCode::Ok) {
            EXPECT_EQ(box, BlockBox{}) << "a refused file leaves the box alone";
        }
    }

    // The wire frame: a negative count, end points far out, an end point at the limit, a file that
    // ends early; each refusal at its own line (the last line of a file cut short), the value quoted
    // as the file holds it.
    const std::string segment = "0 0 0\r\n1 1 1\r\n1 1\r\n1 2\r\n0\r\n";
    struct WireCase {
        std::string text;
        StatusCode code;
        std::size_t line = 0;
        std::string item;
    };
    for (const WireCase& c :
         {WireCase{" -1 \r\n", StatusCode::Malformed, 1, "-1"},
          WireCase{" 1 \r\n0 0 0\r\n1 -2E300 1\r\n1 1\r\n1 2\r\n0\r\n", StatusCode::Malformed, 3, "-2E300"},
          WireCase{" 1 \r\n0 0 0\r\n\r\n1 1e300 1\r\n1 1\r\n1 2\r\n0\r\n", StatusCode::Malformed, 4, "1e300"},
          WireCase{" 1 \r\n0 0 0\r\n1.001e7 1 1\r\n1 1\r\n1 2\r\n0\r\n", StatusCode::Malformed, 3, "1.001e7"},
          WireCase{" 1 \r\n0 0 0\r\n1 1 1\r\n1.5 1\r\n1 2\r\n0\r\n", StatusCode::Malformed, 4, "1.5"},
          WireCase{" 1 \r\n0 0 0\r\n1 1 1\r\n1 1\r\n\r\n", StatusCode::EndOfFile, 4, ""},
          WireCase{" 1 \r\n0 0 0\r\n1 -1E7 1\r\n1 1\r\n1 2\r\n0\r\n", StatusCode::Ok, 0, ""},
          WireCase{" 2 \r\n" + segment + segment, StatusCode::Ok, 0, ""}}) {
        WriteAll(temp.path() / "B.FAC", c.text);
        std::vector<Segment> segments;
        const Status status = ReadWireFrame((temp.path() / "B.FAC").string(), segments);
        EXPECT_EQ(status.code, c.code) << c.text;
        if (c.code != StatusCode::Ok) {
            EXPECT_EQ(status.line, c.line) << c.text;
            EXPECT_EQ(status.item, c.item) << c.text;
        }
    }
}

// The viewer reads B.cvx as the block programs do: a corner beyond a million metres written whole is
// a corner, not an end record; a decimal comma or a token that is no number is refused at its own
// line, quoted as the file holds it.
TEST(SolidviewInput, ConvexBlocksTokensAsTheBlockProgramsReadThem) {
    const TempFolder temp;
    const auto cvx = [](const std::string& vertex) {
        return "    1\r\n    1\r\n    3\r\n" + vertex + "\r\n  0 0 1\r\n  0 1 0\r\n" +
               "  -1000000         1         1\r\n";
    };
    struct Case {
        std::string text;
        StatusCode code;
        std::size_t line;
        std::string item;
        std::string reason;
    };
    const Case cases[] = {
        {cvx(" -1000000.50000000     0.00000000     2.00000000"), StatusCode::Ok, 0, "", ""},
        {cvx("1,5 0 0"), StatusCode::Malformed, 4, "1,5", kDecimalCommaNumber},
        {cvx("  1.5  abc  0"), StatusCode::Malformed, 4, "abc", kNotANumber},
        {cvx("  1.5  0"), StatusCode::Malformed, 4, "", geometry::kCvxNotARecord},
        {"    1\r\n    1\r\n    3,0\r\n", StatusCode::Malformed, 3, "3,0", kDecimalCommaNumber},
        {"    1\r\n    1\r\n    0\r\n  -1000000.5         1         1\r\n", StatusCode::Malformed, 4, "",
         geometry::kCvxNotARecord},
    };
    for (const Case& c : cases) {
        WriteAll(temp.path() / "B.cvx", c.text);
        BlockBox box;
        const Status status = ReadBlockBox((temp.path() / "B.cvx").string(), box);
        EXPECT_EQ(status.code, c.code) << c.text << status.Message();
        EXPECT_EQ(status.line, c.line) << c.text;
        EXPECT_EQ(status.item, c.item) << c.text;
        EXPECT_EQ(status.reason, c.reason) << c.text;
        if (c.code == StatusCode::Ok) {
            EXPECT_EQ(box, (BlockBox{-1000000.5, 0, 0, 0, 1, 2})) << c.text;
        }
    }
}

// What the block programs refuse in B.cvx the viewer refuses with the same reason at the same line:
// end records whose counts are not those of their group, corners beyond the limit; what they read,
// it reads.
TEST(SolidviewInput, ConvexBlocksRefusedWhereTheBlockProgramsRefuseThem) {
    const TempFolder temp;
    const std::string tetrahedron = "    4\r\n    3\r\n 0 0 0\r\n 1 0 0\r\n 0 1 0\r\n    3\r\n 0 0 0\r\n 1 0 0\r\n"
                                    " 0 0 1\r\n    3\r\n 0 0 0\r\n 0 1 0\r\n 0 0 1\r\n    3\r\n 1 0 0\r\n"
                                    " 0 1 0\r\n 0 0 1\r\n";
    const std::string moved = "    4\r\n    3\r\n 1E15 0 0\r\n";
    struct Case {
        std::string text;
        std::size_t line; // of the refusal; 0: read
        const char* reason;
    };
    const Case cases[] = {
        {"    2\r\n" + tetrahedron + "  -1000000         1         2\r\n", 0, ""},
        {"    2\r\n" + tetrahedron + "  -1000000         2         2\r\n", 19, geometry::kCvxHeldDiffers},
        {"    1\r\n" + tetrahedron + "  -1000000         0         1\r\n", 19, geometry::kCvxHeldDiffers},
        {"    1\r\n" + tetrahedron + "  -1000000         1         3\r\n", 19, geometry::kCvxExpectedDiffers},
        {"    0\r\n  -1000000         0         0\r\n    0\r\n  -1000000         0         1\r\n", 4,
         geometry::kCvxExpectedDiffers},
        {"    1\r\n" + moved, 4, kBeyondDrawable},
        {"    1\r\n    4\r\n    3\r\n 0 0 0\r\n 0 -1E300 0\r\n", 5, kBeyondDrawable},
    };
    for (const Case& c : cases) {
        const std::string path = (temp.path() / "B.cvx").string();
        WriteAll(path, c.text);
        BlockBox box;
        const Status status = ReadBlockBox(path, box);
        std::optional<geometry::ConvexBlocksError> error;
        try {
            geometry::ReadConvexBlocks(path);
        } catch (const geometry::ConvexBlocksError& e) {
            error = e;
        }
        if (c.line == 0) {
            EXPECT_TRUE(status.ok()) << c.text << status.Message();
            EXPECT_FALSE(error.has_value()) << c.text;
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed) << c.text;
        EXPECT_EQ(status.line, c.line) << c.text;
        EXPECT_EQ(status.reason, c.reason) << c.text;
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(error->detail().substr(0, error->detail().find(',')), std::to_string(c.line)) << c.text;
        EXPECT_EQ(error->reason(), c.reason) << c.text;
    }
}

TEST(SolidviewInput, WholeInputFromTheRunRequest) {
    const TempFolder temp;
    const fs::path& folder = temp.path();
    fs::create_directories(folder / "set");
    fs::copy_file(Fixture("code_0110.RJP"), folder / "set" / "B.rjp"); // found whatever its case
    fs::copy_file(Fixture("x_from_3_to_8.cvx"), folder / "set" / "B.cvx");
    fs::copy_file(Fixture("two_segments.FAC"), folder / "set" / "B.FAC");

    // Relative base path, no titles file.
    WriteAll(folder / "temporan", "set/B\r\n1\r\n 1 \r\n 0 \r\n");
    ViewerInput input;
    const Status status = ReadViewerInput(folder.string(), input);
    ASSERT_TRUE(status.ok()) << status.Message();
    EXPECT_EQ(input.DataSetBase, "set/B");
    EXPECT_EQ(input.PyramidCode, "0110");
    EXPECT_EQ(input.TitleLines[1], "");
    EXPECT_EQ(input.Box.XMax, 8);
    EXPECT_EQ(input.Segments.size(), 2u);
    EXPECT_FALSE(fs::exists(folder / "set" / "B.tit"));

    // Absolute base path; the missing wire frame stops the reading.
    fs::remove(folder / "set" / "B.FAC");
    WriteAll(folder / "temporan", (folder / "set" / "B").string() + "\r\n1\r\n 1 \r\n 0 \r\n");
    ViewerInput partial;
    const Status missing = ReadViewerInput(folder.string(), partial);
    EXPECT_EQ(missing.code, StatusCode::NotFound);
    EXPECT_NE(missing.path.find("B.FAC"), std::string::npos);

    fs::remove(folder / "temporan");
    EXPECT_EQ(ReadViewerInput(folder.string(), partial).code, StatusCode::NotFound);
}

// ---- views ----------------------------------------------------------------------------------

TEST(SolidviewViews, FrameLines) {
    // (1, 0, 0)-(0, 0, 2). Spin -pi/2 turns (1, 0, 0) to (0, 1, 0); a tilt of 30 degrees typed
    // (angle -30 degrees) then takes (0, 1, 0) to (0, cos 30, 1/2) and (0, 0, 2) to (0, -1, 2 cos 30).
    const std::vector<Segment> segments{MakeSegment(1, 0, 0, 0, 0, 2)};
    const double spin = -std::numbers::pi / 2;
    const double tilt = TiltFromText("30");

    const auto single = FrameLines(segments, spin, tilt, 2);
    ASSERT_EQ(single.size(), 1u);
    ExpectLine(single[0], {0, 0.5, 0, 2 * kCos30, false}, "single view");

    const auto four = FrameLines(segments, spin, tilt, 1);
    ASSERT_EQ(four.size(), 4u);
    ExpectLine(four[0], {0, 40, 0, 42, false}, "x-z view");
    ExpectLine(four[1], {0, 1, 0, 0, false}, "plan view");
    ExpectLine(four[2], {57, 40, 56, 42, false}, "y-z view");
    ExpectLine(four[3], {56, 0.5, 56, 2 * kCos30, false}, "tilted view");

    // No turn, no tilt: the x-z view itself; flag -1 is a parallel (black) segment.
    const auto plain = FrameLines({MakeSegment(3, 7, -2, -1, 4, 5, -1)}, 0, 0, 2);
    ExpectLine(plain[0], {3, -2, -1, 5, true}, "no turn");

    // A point on the z axis stays there under any spin.
    for (double a : {0.3, 2.0, -5.0}) {
        const auto axis = FrameLines({MakeSegment(0, 0, 4, 0, 0, -3)}, a, 0, 2);
        ExpectLine(axis[0], {0, 4, 0, -3, false}, "z axis");
    }
}

TEST(SolidviewViews, SpinStepIsOneAndAHalfDegrees) {
    EXPECT_NEAR(SpinStep(), 1.5 * kDeg, 1e-15);
    // Spin falling by one step turns (1, 0, 0) counter-clockwise seen from above.
    const auto lines = FrameLines({MakeSegment(1, 0, 0, 1, 0, 0)}, -SpinStep(), 0, 1);
    EXPECT_NEAR(lines[1].x1, std::cos(1.5 * kDeg), 1e-12);
    EXPECT_NEAR(lines[1].y1, std::sin(1.5 * kDeg), 1e-12);
}

TEST(SolidviewViews, TiltFromText) {
    struct Case {
        const char* text;
        double degreesTyped;
    };
    for (const Case& c : {Case{"30", 30}, Case{"", 0}, Case{"abc", 0}, Case{"30,5", 30}, Case{" -15", -15},
                          Case{"12.5 gradi", 12.5}}) {
        EXPECT_NEAR(TiltFromText(c.text), -c.degreesTyped * kDeg, 1e-15) << c.text;
    }
}

TEST(SolidviewViews, Scales) {
    EXPECT_EQ(FourViewScale(), (UserScale{-28, 60, 84, -20}));
    struct Case {
        BlockBox box;
        double aspect;
        UserScale want;
    };
    const Case cases[] = {
        {{0, -2, 0, 8, 2, 4}, 2.0, {-6.4, 3.2, 6.4, -3.2}},                   // dxy / dz equals the aspect
        {{0, -2, 0, 8, 2, 4}, 1.0, {-6.4, 6.4, 6.4, -6.4}},                   // wide: dz := dxy / aspect
        {{0, 0, 0, 8, 2, 8}, 2.0, {-12.8, 6.4, 12.8, -6.4}},                  // tall: dxy := aspect dz
        {{0, 0, 0, 2, 10, 5}, 1.5, {-8, 0.8 * 10 / 1.5, 8, -0.8 * 10 / 1.5}}, // dy wider than dx
        {{0, 0, 0, 3, 0, 0}, 1.5, {-2.4, 1.6, 2.4, -1.6}},                    // zero height
        {{0, 0, 0, 0, 0, 0}, 1.5, {-1.2, 0.8, 1.2, -0.8}},                    // no extent at all
    };
    for (const Case& c : cases) {
        const UserScale got = SingleViewScale(c.box, c.aspect);
        EXPECT_NEAR(got.Left, c.want.Left, 1e-12);
        EXPECT_NEAR(got.Top, c.want.Top, 1e-12);
        EXPECT_NEAR(got.Right, c.want.Right, 1e-12);
        EXPECT_NEAR(got.Bottom, c.want.Bottom, 1e-12);
    }
}

// The widened scale holds the whole of the given one and gives one metre the same pixels across and
// down on a picture of that aspect.
TEST(SolidviewViews, EqualScaleAcrossAndDown) {
    struct Case {
        UserScale scale;
        double width, height; // the picture, pixels
    };
    const Case cases[] = {
        {FourViewScale(), 1280, 1000}, // 11.4 against 12.5 px/m before widening: taller
        {FourViewScale(), 1920, 1000}, // wider
        {FourViewScale(), 1120, 800},  // already equal
        {{-6.4, 3.2, 6.4, -3.2}, 500, 700},
    };
    for (const Case& c : cases) {
        const UserScale got = EqualScale(c.scale, c.width / c.height);
        const double across = c.width / (got.Right - got.Left);
        const double down = c.height / (got.Top - got.Bottom);
        EXPECT_NEAR(across, down, 1e-9 * across) << c.width << " x " << c.height;
        EXPECT_LE(got.Left, c.scale.Left);
        EXPECT_GE(got.Right, c.scale.Right);
        EXPECT_GE(got.Top, c.scale.Top);
        EXPECT_LE(got.Bottom, c.scale.Bottom);
        // centred: the widening is shared by both sides
        EXPECT_NEAR(got.Left + got.Right, c.scale.Left + c.scale.Right, 1e-9);
        EXPECT_NEAR(got.Top + got.Bottom, c.scale.Top + c.scale.Bottom, 1e-9);
    }
    // 1280 x 1000: 80 m down gives 12.5 px/m, so 102.4 m across; the 112 m of the views need more
    // height instead: 112 / 1.28 = 87.5 m down, 11.43 px/m both ways.
    const UserScale four = EqualScale(FourViewScale(), 1.28);
    EXPECT_NEAR(four.Right - four.Left, 112, 1e-9);
    EXPECT_NEAR(four.Top - four.Bottom, 87.5, 1e-9);
}

TEST(SolidviewViews, Commands) {
    struct Case {
        int mode, command;
        const char* text;
        int modeAfter, commandAfter;
        bool rescale, turning, leave;
        double tiltDegrees; // typed
    };
    const Case cases[] = {
        {2, 1, "30", 2, 0, false, true, false, 30}, // Angolo: tilt and turn
        {2, 2, "30", 2, 2, false, false, false, 5}, // Ferma: stopped, tilt kept
        {2, 3, "30", 2, 0, false, true, false, 5},  // Riavvia
        {1, 4, "", 2, 0, true, true, false, 5},     // Prospettiva
        {2, 5, "", 1, 0, true, true, false, 5},     // Multiplo
        {2, 10, "", 2, 10, false, false, true, 5},  // Esci
        {2, 1, "x", 2, 0, false, true, false, 0},   // non-numeric tilt
    };
    for (const Case& c : cases) {
        ViewerState state;
        state.ViewMode = c.mode;
        state.ViewCommand = c.command;
        state.SpinAngle = -0.7;
        state.TiltAngle = -5 * kDeg;
        const CommandOutcome outcome = ApplyCommand(state, c.text);
        EXPECT_EQ(state.ViewMode, c.modeAfter) << c.command;
        EXPECT_EQ(state.ViewCommand, c.commandAfter) << c.command;
        EXPECT_EQ(outcome.rescale, c.rescale) << c.command;
        EXPECT_EQ(outcome.turning, c.turning) << c.command;
        EXPECT_EQ(outcome.leave, c.leave) << c.command;
        EXPECT_NEAR(state.TiltAngle, -c.tiltDegrees * kDeg, 1e-15) << c.command;
        EXPECT_EQ(state.SpinAngle, -0.7) << c.command; // never reset
    }
}

// ---- printed view ---------------------------------------------------------------------------

struct Call {
    std::string kind; // open, plot, symbol, pen
    double x = 0, y = 0, h = 0;
    int n = 0;
    std::string text;
};

class RecordingPage : public PageDrawer {
public:
    std::vector<Call> calls;
    void PlotOpen(double xmin, double ymin, double xmax, double ymax, int mode) override {
        EXPECT_EQ(xmin, 0);
        EXPECT_EQ(ymin, 0);
        calls.push_back({"open", xmax, ymax, 0, mode, {}});
    }
    void Plot(double x, double y, int ipen) override { calls.push_back({"plot", x, y, 0, ipen, {}}); }
    void Symbol(double x, double y, double height, std::string_view text, double angle, int nchar) override {
        EXPECT_EQ(angle, 0);
        EXPECT_EQ(nchar, -2);
        calls.push_back({"symbol", x, y, height, nchar, std::string(text)});
    }
    void NewPen(int n) override { calls.push_back({"pen", 0, 0, 0, n, {}}); }

    // The calls after the opening, the header and the frame.
    std::vector<Call> Drawing() const { return {calls.begin() + kHeaderAndFrame, calls.end()}; }
    static constexpr std::ptrdiff_t kHeaderAndFrame = 1 + 9 + 5;
};

void ExpectPlot(const Call& call, double x, double y, int ipen) {
    EXPECT_EQ(call.kind, "plot");
    EXPECT_NEAR(call.x, x, 1e-12);
    EXPECT_NEAR(call.y, y, 1e-12);
    EXPECT_EQ(call.n, ipen);
}

ViewerInput PageInput(std::vector<Segment> segments, std::string code = "0110") {
    ViewerInput input;
    input.PyramidCode = std::move(code);
    input.TitleLines[1] = "Galleria Nord";
    input.TitleLines[2] = "Fronte 3";
    input.Segments = std::move(segments);
    return input;
}

TEST(SolidviewPrint, HeaderAndFrame) {
    RecordingPage page;
    PrintBlockView(page, PageInput({}), 0, 0, "PROIEZIONE DEI BLOCCHI", "PIRAMIDE DEI BLOCCHI");
    const auto& c = page.calls;
    ASSERT_EQ(c.size(), 16u); // no segment: header, frame and end only
    EXPECT_EQ(c[0].kind, "open");
    EXPECT_NEAR(c[0].x, 19.6, 1e-12);
    EXPECT_NEAR(c[0].y, 28.1, 1e-12);
    EXPECT_EQ(c[0].n, 0);
    struct Text {
        int pen;
        double y, h;
        const char* text;
    };
    const Text header[] = {{1, 27, 0.5, "PROIEZIONE DEI BLOCCHI"},
                           {2, 26, 0.3, "Galleria Nord"},
                           {2, 25.5, 0.25, "Fronte 3"},
                           {2, 25, 0.25, ""},
                           {2, 24.5, 0.25, ""},
                           {3, 0.9, 0.4, "PIRAMIDE DEI BLOCCHI 011 0"}};
    std::size_t at = 1;
    int pen = 0;
    for (const Text& t : header) {
        if (c[at].kind == "pen")
            pen = c[at++].n;
        EXPECT_EQ(pen, t.pen) << t.text;
        EXPECT_EQ(c[at].kind, "symbol");
        EXPECT_NEAR(c[at].x, 10.75, 1e-12);
        EXPECT_EQ(c[at].y, t.y);
        EXPECT_EQ(c[at].h, t.h);
        EXPECT_EQ(c[at].text, t.text);
        ++at;
    }
    ASSERT_EQ(at, 10u);
    ExpectPlot(c[10], 2, 2, 3); // the frame, with pen 3
    ExpectPlot(c[11], 19.5, 2, 2);
    ExpectPlot(c[12], 19.5, 24, 2);
    ExpectPlot(c[13], 2, 24, 2);
    ExpectPlot(c[14], 2, 2, 2);
    EXPECT_EQ(c[15].n, 999);
}

TEST(SolidviewPrint, FitsAndCentresTheView) {
    struct Case {
        const char* name;
        Segment segment;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        // w 4, h 1: wider than 0.775, s = 15.5 / 4, centred vertically: oy = 3 + (20 - 3.875) / 2
        {"wide", MakeSegment(-2, 0, 0, 2, 0, 1), 3, 11.0625, 18.5, 14.9375},
        // w 1, h 4: s = 5, centred horizontally: ox = 3 + (15.5 - 5) / 2
        {"tall", MakeSegment(0, 0, 0, 1, 0, 4), 8.25, 3, 13.25, 23},
        // zero height: the width fills the area
        {"flat", MakeSegment(-1, 5, 0, 1, 5, 0), 3, 13, 18.5, 13},
        // one point: a dot in the middle of the area
        {"point", MakeSegment(1, 1, 1, 1, 1, 1), 10.75, 13, 10.75, 13},
    };
    for (const Case& c : cases) {
        RecordingPage page;
        PrintBlockView(page, PageInput({c.segment}), 0, 0, "P", "Q");
        const auto drawing = page.Drawing();
        ASSERT_EQ(drawing.size(), 4u) << c.name;
        EXPECT_EQ(drawing[0].n, 14) << c.name;
        ExpectPlot(drawing[1], c.x1, c.y1, 3);
        ExpectPlot(drawing[2], c.x2, c.y2, 2);
        EXPECT_EQ(drawing[3].n, 999);
    }
}

TEST(SolidviewPrint, TurnedViewAndPens) {
    // Turned by spin -pi/2 and a typed tilt of 30 degrees: (1, 0, 0) -> (0, ., 0.5), (0, 0, 2) -> (0, ., 2
    // cos 30), (0, 0, -1) -> (0, ., -cos 30). Extent x 0..0, z -cos 30..2 cos 30: tall, s = 20 / (3 cos 30).
    const std::vector<Segment> segments{MakeSegment(1, 0, 0, 0, 0, 2, 0), MakeSegment(0, 0, -1, 0, 0, 2, -1)};
    RecordingPage page;
    PrintBlockView(page, PageInput(segments), -std::numbers::pi / 2, TiltFromText("30"), "P", "Q");
    const auto d = page.Drawing();
    ASSERT_EQ(d.size(), 7u);
    const double s = 20 / (3 * kCos30);
    const double zmin = -kCos30;
    EXPECT_EQ(d[0].n, 14);
    ExpectPlot(d[1], 10.75, s * (0.5 - zmin) + 3, 3);
    ExpectPlot(d[2], 10.75, 23, 2);
    EXPECT_EQ(d[3].n, 15); // flag -1
    ExpectPlot(d[4], 10.75, 3, 3);
    ExpectPlot(d[5], 10.75, 23, 2);
}

TEST(SolidviewPrint, PyramidLabel) {
    EXPECT_EQ(PyramidLabel("PIRAMIDE DEI BLOCCHI", "0110"), "PIRAMIDE DEI BLOCCHI 011 0");
    EXPECT_EQ(PyramidLabel("PIRAMIDE DEI BLOCCHI", "5"), "PIRAMIDE DEI BLOCCHI  5");
    EXPECT_EQ(PyramidLabel("PIRAMIDE DEI BLOCCHI", ""), "PIRAMIDE DEI BLOCCHI");
}

} // namespace
} // namespace orvelt::solidview
