#include "blocks/geometry/convexblocksfile.h"

#include "base/numbers.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::geometry {
namespace {

// A folder of its own for the files this test program writes, removed at its end.
const std::filesystem::path& ScratchFolder() {
    static const testing_support::UniqueTempFolder folder("convexblocks");
    return folder.path();
}

std::string WriteCvx(const std::string& name, const std::string& text) {
    const auto path = ScratchFolder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Lines of a group of one tetrahedron, in regsplit's layout (counts in 5 columns, corners in three
// fields of 15 columns, the end record in three fields of 10); `corner` is the text of the line of
// the first corner of the first face (line 4 of the file).
std::vector<std::string> Tetrahedron(const std::string& corner) {
    const std::string a = corner;
    const std::string b = "     1.00000000     0.00000000     0.00000000";
    const std::string c = "     0.00000000     1.00000000     0.00000000";
    const std::string d = "     0.00000000     0.00000000     1.00000000";
    const std::string a2 = "     0.00000000     0.00000000     0.00000000";
    return {"    1", "    4", "    3", a, b, c, "    3", a2, b, d, "    3", a2, c, d, "    3", b, c, d,
            "  -1000000         1         1"};
}

// A text without its leading blanks and from its first blank on.
std::string TrimFirst(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    return text.substr(start, text.find(' ', start) - start);
}

std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// A corner beyond a million metres, written whole after a blank because it is wider than its field,
// is a corner: the end record is known by its fields (three whole numbers, the first -1000000), not
// by the text "-1000000" somewhere on a line.
TEST(ReadConvexBlocks, CornerBeyondAMillionIsACornerNotAnEndRecord) {
    struct Case {
        const char* line;
        double x;
    };
    const Case cases[] = {
        {" -1000000.50000000     0.00000000     0.00000000", -1000000.5},
        {" -1000000.86000000 -1000000.00000000     0.00000000", -1000000.86},
        {"-1000000.00000000 0 0", -1000000.0}, // a coordinate written with its decimals
        {"    -1000.00000000     0.00000000     0.00000000", -1000.0},
    };
    for (const Case& c : cases) {
        const auto blocks = ReadConvexBlocks(WriteCvx("far.cvx", Text(Tetrahedron(c.line))));
        ASSERT_EQ(blocks.size(), 1u) << c.line;
        EXPECT_EQ(blocks[0].faces.size(), 4u) << c.line;
        EXPECT_EQ(blocks[0].faces[0].vertices[0].x, c.x) << c.line;
    }
    // The end record with its fields spaced otherwise, and a group that formed none of two.
    std::vector<std::string> lines = Tetrahedron(" -1000000.5 0 0");
    lines.back() = "-1000000 1 1";
    lines.insert(lines.end(), {"    2", "  -1000000         0         2"});
    const auto blocks = ReadConvexBlocks(WriteCvx("spaced.cvx", Text(lines)));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].faces[0].vertices[0].x, -1000000.5);
}

// A line that is not what its place calls for is refused, naming its own line; a token that is no
// number is quoted as the file holds it, with why.
TEST(ReadConvexBlocks, BadTokensAreRefusedAtTheirOwnLine) {
    struct Case {
        std::size_t line; // 1-based, of the tetrahedron's lines
        std::string text; // put there
        std::string token;
        std::string reason;
    };
    const std::string notARecord = kCvxNotARecord;
    const Case cases[] = {
        {4, "1,5 0 0", "1,5", kDecimalCommaNumber},
        {4, "    1,50000000     0.00000000     0.00000000", "1,50000000", kDecimalCommaNumber},
        {5, "     1.00000000    abc     0.00000000", "abc", kNotANumber},
        {6, "0 1 1e400", "1e400", kNumberTooLarge},
        {6, "0 1 0.5x", "0.5x", kNotANumber},
        {2, "    4,0", "4,0", kDecimalCommaNumber},
        {2, "  4.5", "4.5", "non \xE8 un numero intero"},
        {3, "   -3", "-3", "valore fuori dei limiti ammessi"},
        {1, "    x", "x", kNotANumber},
        {7, "    3    3", "", notARecord},                          // a count with a value too many
        {8, "0 0", "", notARecord},                                 // a corner of two values
        {8, "0 0 0 0", "", notARecord},                             // and of four
        {8, "  -1000000         1         1", "", notARecord},      // an end record among the corners
        {19, "  -1000000.5         1         1", "", notARecord},   // a corner where the end record stands
        {19, "  -1000000         1         1    1", "", notARecord}, // an end record of four fields
        // Corners beyond the block programs' limit, quoted as the file holds them.
        {4, "1E300 0 0", "1E300", kBeyondCoordinateLimit},
        {5, "     1.00000000 -1000000000000000.00000000     0.00000000", "-1000000000000000.00000000",
         kBeyondCoordinateLimit},
        {6, "     0.00000000     1.00000000 10000000.00000002", "10000000.00000002", kBeyondCoordinateLimit},
        {18, "0 0 -1E300", "-1E300", kBeyondCoordinateLimit},
        // End records whose counts are not those of their group (one block, one announced).
        {19, "  -1000000         2         1", "2", kCvxHeldDiffers},
        {19, "  -1000000         0         1", "0", kCvxHeldDiffers},
        {19, "  -1000000        -1         1", "-1", kCvxHeldDiffers},
        {19, "  -1000000         1         2", "2", kCvxExpectedDiffers},
        {19, "  -1000000         1         0", "0", kCvxExpectedDiffers},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = Tetrahedron("     0.00000000     0.00000000     0.00000000");
        lines[c.line - 1] = c.text;
        std::optional<ConvexBlocksError> error;
        try {
            ReadConvexBlocks(WriteCvx("bad.cvx", Text(lines)));
        } catch (const ConvexBlocksError& e) {
            error = e;
        }
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_FALSE(error->pastEnd()) << c.text;
        EXPECT_EQ(error->detail().substr(0, error->detail().find(',')), std::to_string(c.line)) << c.text;
        EXPECT_NE(error->detail().find("bad.cvx"), std::string::npos) << c.text;
        EXPECT_EQ(error->item(), c.token) << c.text;
        EXPECT_EQ(error->reason(), c.reason) << c.text;
    }
}

// Corners at the limit of the block programs are read, as they stand.
TEST(ReadConvexBlocks, CornersAtTheLimitAreRead) {
    for (const char* corner : {"10000000 -10000000 0", "1E7 0 -1E7", " 9999999.99999999 0 0"}) {
        const auto blocks = ReadConvexBlocks(WriteCvx("limit.cvx", Text(Tetrahedron(corner))));
        ASSERT_EQ(blocks.size(), 1u) << corner;
        const Vector3& v = blocks[0].faces[0].vertices[0];
        EXPECT_EQ(std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}), std::stod(TrimFirst(corner)))
            << corner;
    }
}

// A group of `expected` blocks of which `held` are written, closed by `end`; the file's lines, and
// the number of the end record's line.
struct Group {
    int expected;
    int held;
    std::string end;
};

std::vector<std::string> GroupLines(const Group& g) {
    std::vector<std::string> block = Tetrahedron("     0.00000000     0.00000000     0.00000000");
    block.pop_back();                  // the tetrahedron's end record
    block.erase(block.begin());        // and its count
    std::vector<std::string> lines{std::to_string(g.expected)};
    for (int k = 0; k < g.held; ++k) {
        lines.insert(lines.end(), block.begin(), block.end());
    }
    lines.push_back(g.end);
    return lines;
}

// The end record closes its group with the number of blocks the group holds and the number its first
// line announced: a group read whole is read, one whose end record says otherwise is refused at the
// end record, the field that disagrees quoted. A group announcing two blocks and holding one is
// never read as one block when its end record says two formed.
TEST(ReadConvexBlocks, EndRecordCountsAgreeWithTheirGroup) {
    struct Case {
        std::vector<Group> groups;
        std::size_t refusedGroup; // 0: the file reads
        std::string token;
        std::string reason;
    };
    const Case cases[] = {
        {{{2, 1, "  -1000000         1         2"}}, 0, "", ""},
        {{{2, 2, "  -1000000         2         2"}}, 0, "", ""},
        {{{3, 2, "  -1000000         2         3"}, {1, 1, "-1000000 1 1"}}, 0, "", ""},
        {{{0, 0, "  -1000000         0         0"}, {2, 0, "  -1000000         0         2"}}, 0, "", ""},
        {{{2, 1, "  -1000000         2         2"}}, 1, "2", kCvxHeldDiffers},
        {{{2, 2, "  -1000000         1         2"}}, 1, "1", kCvxHeldDiffers},
        {{{3, 2, "  -1000000         3         3"}}, 1, "3", kCvxHeldDiffers},
        {{{2, 0, "  -1000000         1         2"}}, 1, "1", kCvxHeldDiffers},
        {{{1, 1, "  -1000000         1         2"}}, 1, "2", kCvxExpectedDiffers},
        {{{3, 1, "  -1000000         1         2"}}, 1, "2", kCvxExpectedDiffers},
        {{{0, 0, "  -1000000         0         1"}}, 1, "1", kCvxExpectedDiffers},
        {{{1, 1, "  -1000000         1         1"}, {2, 1, "  -1000000         2         2"}}, 2, "2",
         kCvxHeldDiffers},
        {{{2, 2, "  -1000000         2         2"}, {1, 0, "  -1000000         0         2"}}, 2, "2",
         kCvxExpectedDiffers},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        std::size_t endLine = 0; // of the refused group
        int held = 0;
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            const std::vector<std::string> group = GroupLines(c.groups[g]);
            lines.insert(lines.end(), group.begin(), group.end());
            held += c.groups[g].held;
            if (g + 1 == c.refusedGroup) {
                endLine = lines.size();
            }
        }
        const std::string text = Text(lines);
        std::optional<ConvexBlocksError> error;
        std::vector<ConvexBlock> blocks;
        try {
            blocks = ReadConvexBlocks(WriteCvx("groups.cvx", text));
        } catch (const ConvexBlocksError& e) {
            error = e;
        }
        if (c.refusedGroup == 0) {
            EXPECT_FALSE(error.has_value()) << text << error->what();
            EXPECT_EQ(blocks.size(), static_cast<std::size_t>(held)) << text;
            continue;
        }
        ASSERT_TRUE(error.has_value()) << text;
        EXPECT_FALSE(error->pastEnd()) << text;
        EXPECT_EQ(error->detail().substr(0, error->detail().find(',')), std::to_string(endLine)) << text;
        EXPECT_EQ(error->item(), c.token) << text;
        EXPECT_EQ(error->reason(), c.reason) << text;
    }
}

// The numbers of a line as the blocks programs and the viewer take them.
TEST(CvxLineNumbers, FieldsApartOrTouching) {
    struct Case {
        std::string line;
        std::vector<double> values; // empty: refused
        bool endRecord = false;
    };
    const Case cases[] = {
        {"   -12.50000000     0.00000000     3.00000000", {-12.5, 0, 3}},
        // fields of 15 columns that touch: read by their columns
        {"-10000.00000000-20000.00000000-30000.00000000", {-10000, -20000, -30000}},
        // a value wider than its field, whole after a blank
        {"     0.00000000 -1234567.12345678     1.00000000", {0, -1234567.12345678, 1}},
        {"  -1000000         2         3", {-1000000, 2, 3}, true},
        {"  -1000000.0         2         3", {-1000000, 2, 3}, false},
        {"   -999999         2         3", {-999999, 2, 3}, false},
        {"\t4\t", {4}},
        {"1,5 0 0", {}},
        {"-10000.00000000-20000.00000000-30000.0000000x", {}},
    };
    for (const Case& c : cases) {
        CvxRefusal refusal;
        const auto numbers = CvxLineNumbers(c.line, refusal);
        ASSERT_EQ(numbers.has_value(), !c.values.empty()) << c.line;
        if (!numbers) {
            EXPECT_FALSE(refusal.token.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(numbers->size(), c.values.size()) << c.line;
        for (std::size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_EQ((*numbers)[k].value, c.values[k]) << c.line;
        }
        EXPECT_EQ(IsCvxEndRecord(*numbers), c.endRecord) << c.line;
    }
}

} // namespace
} // namespace orvelt::geometry
