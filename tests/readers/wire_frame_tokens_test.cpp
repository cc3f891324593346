// Both readers of the wire frame B.FAC (solidview's and blksafe's) take the same tokens and refuse
// the same ones: a wire frame as blkgeom writes it, with one token changed, is read or refused at
// that token's own line, quoting it; a decimal comma never splits a value in two.
#include "base/numbers.h"
#include "base/status.h"
#include "base/textfile.h"
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/inputs.h"
#include "solidview/solidview_core.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace orvelt {
namespace {

// Three segments as blkgeom writes them: the count line, then five lines a segment (two end
// points, the two blocks, the two faces, the flag).
std::string BlkgeomWireFrame() {
    geometry::SegmentList segments(3);
    segments[0] = {{0, 0, 0}, {1, 0, 0}, 1, 1, 1, 2, 0};
    segments[1] = {{-0.5, 0, 0}, {0, 2.25, 1}, 1, 2, 3, 4, -1};
    segments[2] = {{3, 4, 5}, {6, 7, 8}, 2, 2, 1, 3, 0};
    return blkgeom::WireFrameText(segments);
}

// The text with the first token of line `line` (from 1) replaced by `token`.
std::string WithToken(const std::string& text, std::size_t line, const std::string& token) {
    std::vector<std::string> lines = SplitLines(text);
    std::string& target = lines.at(line - 1);
    const std::size_t begin = target.find_first_not_of(' ');
    const std::size_t end = std::min(target.find(' ', begin), target.size());
    target.replace(begin, end - begin, token);
    std::string joined;
    for (const std::string& l : lines)
        joined += l + "\r\n";
    return joined;
}

std::string Same(std::string_view text) {
    return std::string(text);
}

TEST(WireFrameTokens, BothReadersTakeAndRefuseTheSameTokensAtTheirOwnLine) {
    const std::string written = BlkgeomWireFrame();
    ASSERT_EQ(SplitLines(written).size(), 16u);
    ASSERT_EQ(TrimBlanks(SplitLines(written)[6]).substr(0, 4), "-0.5") << written;

    struct Case {
        std::size_t line; // the line of the token changed (line 7: segment 2's first end point)
        std::string token;
        std::optional<double> value; // what the first value of that line reads as
        std::string item = "";       // the token a refusal quotes
        const char* reason = "";
    };
    const Case cases[] = {
        // Read: every notation of the suite's files.
        {7, "-0.5", -0.5},
        {7, "-.5", -0.5},
        {7, "+0.5", 0.5},
        {7, "-5E-1", -0.5},
        {7, "-5e-1", -0.5},
        {7, "-5D-1", -0.5},
        {7, "1e-400", 0},
        {7, "1E-400", 0},
        // Refused at their own line: a decimal comma, tokens that are no number, a value beyond a
        // double, a block number that is not whole.
        {7, "-0,5", std::nullopt, "-0,5", kDecimalCommaNumber},
        {8, "2,25", std::nullopt, "2,25", kDecimalCommaNumber},
        {14, "6,5", std::nullopt, "6,5", kDecimalCommaNumber},
        {7, "abc", std::nullopt, "abc", kNotANumber},
        {7, "0.5x", std::nullopt, "0.5x", kNotANumber},
        {7, "--1", std::nullopt, "--1", kNotANumber},
        {7, "1e400", std::nullopt, "1e400", kNumberTooLarge},
        {7, "1E400", std::nullopt, "1E400", kNumberTooLarge},
        {8, "x1", std::nullopt, "x1", kNotANumber},
        {9, "1.5", std::nullopt, "1.5", "non \xE8 un numero intero"},
        {11, "-", std::nullopt, "-", kNotANumber},
        {1, "3,0", std::nullopt, "3,0", kDecimalCommaNumber},
    };
    const testing_support::UniqueTempFolder folder("wire-frame-tokens");
    const std::string path = (folder.path() / "B.FAC").string();
    for (const Case& c : cases) {
        const std::string text = WithToken(written, c.line, c.token);
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteFileAtomic(path, text).ok());

        std::vector<solidview::Segment> viewer;
        const Status status = solidview::ReadWireFrame(path, viewer);
        std::optional<std::vector<geometry::Segment>> safe;
        std::string refusal;
        try {
            safe = blksafe::ParseWireFrame(SplitLines(text), path, Same);
        } catch (const blksafe::BlksafeFailure& failure) {
            refusal = failure.what();
        }

        if (c.value) {
            ASSERT_TRUE(status.ok()) << status.Message();
            ASSERT_TRUE(safe) << refusal;
            ASSERT_EQ(viewer.size(), 3u);
            ASSERT_EQ(safe->size(), 3u);
            // Segment 2's first end point, then everything after it as written.
            EXPECT_EQ(viewer[1].p1.x, *c.value);
            EXPECT_EQ((*safe)[1].p1.x, *c.value);
            for (const auto* segments : {&viewer, &*safe}) {
                EXPECT_EQ((*segments)[1].p2.y, 2.25);
                EXPECT_EQ((*segments)[1].flag, -1);
                EXPECT_EQ((*segments)[2].p2.z, 8);
                EXPECT_EQ((*segments)[2].faceB, 3);
            }
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed) << status.Message();
        EXPECT_EQ(status.line, c.line) << status.Message();
        EXPECT_EQ(status.item, c.item);
        EXPECT_EQ(status.reason, c.reason);
        EXPECT_TRUE(viewer.empty());
        EXPECT_FALSE(safe);
        const std::string detail = ComposeDetail("riga", c.line, c.item, c.reason);
        EXPECT_NE(refusal.find(detail), std::string::npos) << refusal << "\nwant: " << detail;
    }
}

// The count says how many segments the file holds: a value after the last one (on its own line, or
// at the end of the flag's line) refuses the file at that line; blank lines after it do not.
TEST(WireFrameTokens, ValuesAfterTheLastSegmentAreRefusedBlankLinesAreNot) {
    const std::string written = BlkgeomWireFrame();
    struct Case {
        std::string text;
        std::size_t line; // 0: read
        std::string item;
    };
    std::string flagLineExtended = written;
    flagLineExtended.insert(flagLineExtended.size() - 2, "  7");
    const Case cases[] = {
        {written + "\r\n   \r\n", 0, ""},
        {written + "0\r\n", 17, "0"},
        {written + "\r\n\r\n -1.5 2\r\n", 19, "-1.5"},
        {flagLineExtended, 16, "7"},
        {written + "fine\r\n", 17, "fine"},
    };
    const testing_support::UniqueTempFolder folder("wire-frame-layout");
    const std::string path = (folder.path() / "B.FAC").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteFileAtomic(path, c.text).ok());
        std::vector<solidview::Segment> viewer;
        const Status status = solidview::ReadWireFrame(path, viewer);
        std::string refusal;
        try {
            blksafe::ParseWireFrame(SplitLines(c.text), path, Same);
        } catch (const blksafe::BlksafeFailure& failure) {
            refusal = failure.what();
        }
        if (c.line == 0) {
            EXPECT_TRUE(status.ok()) << status.Message();
            EXPECT_EQ(viewer.size(), 3u);
            EXPECT_EQ(refusal, "");
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed);
        EXPECT_EQ(status.line, c.line) << status.Message();
        EXPECT_EQ(status.item, c.item);
        EXPECT_TRUE(viewer.empty());
        EXPECT_NE(refusal.find("riga " + std::to_string(c.line) + ": \"" + c.item + "\""), std::string::npos)
            << refusal;
    }
}

} // namespace
} // namespace orvelt
