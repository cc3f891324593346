// Runs the built blkgeom in a temporary folder on small data sets and checks what it leaves.
#include "tests/support/program_folder.h"

#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using orvelt::testing_support::ReadAll;
using orvelt::testing_support::WriteAll;

const char* const kNoBlockEnglish =
    "No block forms in the regions of the map with the selected mechanism. To look for other blocks, choose a "
    "different mechanism and calculate the maps and the blocks again.";
const char* const kGeneralEnglish = "The block calculation stopped in the program blkgeom.";
const char* const kAdviceEnglish = "\\nCorrect the cause shown and calculate the blocks again.\t";

// A program folder with blkgeom, the text tables and English as the language; a data folder beside it.
class BlkgeomRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Install({"blkgeom", "texts01.txt", "texts47.txt"});
        folder_.SetLanguage(5);
        WriteAll(work() / "temporan", (work() / "B").string() + "\r\n0\r\n 1 \r\n 0 \r\n");
        WriteAll(work() / "B.PAR", "2.6\r\n0\r\n90\r\n0\r\n10\r\n5\r\n");
    }

    fs::path work() const { return folder_.Work(); }

    void UseConvexBlocks(const std::string& fixture) {
        fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "blocks/blkgeom/tests/data" / fixture, work() / "B.cvx");
    }

    // Runs blkgeom in the data folder with scripted answers; returns its exit status.
    int Run() { return folder_.Run("blkgeom", "OK\n"); }

    std::string Log() const { return folder_.Log(); }

    orvelt::testing_support::ProgramFolder folder_;
};

TEST_F(BlkgeomRun, OneCubeWritesTwelveSegments) {
    UseConvexBlocks("one_cube.cvx");
    ASSERT_EQ(Run(), 0);
    const std::string fac = ReadAll(work() / "B.FAC");
    EXPECT_EQ(fac.substr(0, 6), " 12 \r\n");
    // Five lines a segment, CR LF each.
    std::size_t lines = 0;
    for (std::size_t at = fac.find("\r\n"); at != std::string::npos; at = fac.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u + 12u * 5u);
    EXPECT_EQ(fac.find(','), std::string::npos);
    EXPECT_TRUE(Log().empty()); // no message
}

// A run that succeeds shows nothing and so starts no window system: with a window platform that
// does not exist, starting one would end the program before it writes anything.
TEST_F(BlkgeomRun, SuccessStartsNoWindowSystem) {
    UseConvexBlocks("one_cube.cvx");
    folder_.SetEnvironment("QT_QPA_PLATFORM", "no-such-platform");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(ReadAll(work() / "B.FAC").substr(0, 6), " 12 \r\n");
}

// The message-box module is the only part that loads the window system: a run that succeeds
// needs no module in its program folder, a failing run shows its box through the module.
TEST_F(BlkgeomRun, SuccessRunsWithoutTheMessageBoxModule) {
    UseConvexBlocks("one_cube.cvx");
    ASSERT_FALSE(fs::exists(folder_.Program() / "orvelt_msgbox.so"));
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(ReadAll(work() / "B.FAC").substr(0, 6), " 12 \r\n");
    EXPECT_TRUE(Log().empty());
}

TEST_F(BlkgeomRun, FailuresShowTheirBoxThroughTheModule) {
    folder_.Install({"orvelt_msgbox.so"});
    const fs::path reason = folder_.Root() / "reason";
    folder_.SetEnvironment("ORVELT_REASON", reason.string());
    UseConvexBlocks("empty.cvx");
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(fs::exists(work() / "B.FAC"));
    // No block is information, and titled so.
    EXPECT_EQ(Log(), std::string("msgbox\tINFORMATION\t") + kNoBlockEnglish + "\tOK\n");
    // The program that started it learns that the box was shown, and what it said: an answer, no
    // failure. It adds none.
    EXPECT_EQ(ReadAll(reason), std::string("shown answer\r\n") + kNoBlockEnglish + "\r\n");
    fs::remove(reason);

    // Start-up without a chosen language ends with exit status 1 and a box saying what to do.
    fs::remove(folder_.Program() / "language.cfg");
    fs::remove(work() / "B.cvx");
    UseConvexBlocks("one_cube.cvx");
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(fs::exists(work() / "B.FAC"));
    const std::string log = Log();
    EXPECT_EQ(log.rfind("msgbox\tblkgeom\tlanguage.cfg not found in ", 0), 0u) << log;
    EXPECT_NE(log.find("(start ORVELT 32 first).\tOK\n"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(reason).rfind("shown\r\nlanguage.cfg not found in ", 0), 0u) << ReadAll(reason);
}

// A NUL byte in a damaged file reaches the box's text, which goes on after it: the cause, shown
// with the NUL as a visible mark, and the advice. Through the module (which takes the text as a C
// string) and on the error stream alike.
TEST_F(BlkgeomRun, ANulInTheFileCutsNoMessage) {
    std::string cvx = ReadAll(fs::path(ORVELT_SOURCE_DIR) / "blocks/blkgeom/tests/data/non_numeric_coordinate.cvx");
    const std::size_t at = cvx.find("abc00000");
    ASSERT_NE(at, std::string::npos);
    cvx.replace(at, 8, std::string("ab\0c0000", 8));
    WriteAll(work() / "B.cvx", cvx);
    for (const bool module : {true, false}) {
        SCOPED_TRACE(module ? "through the module" : "without the module");
        if (module)
            folder_.Install({"orvelt_msgbox.so"});
        else
            fs::remove(folder_.Program() / "orvelt_msgbox.so");
        EXPECT_EQ(Run(), 0);
        const std::string log = Log();
        EXPECT_EQ(log.find('\0'), std::string::npos) << log;
        // U+2400, the symbol for null, in UTF-8.
        EXPECT_NE(log.find("B.cvx (\"ab\xE2\x90\x80" "c0000\" "), std::string::npos) << log;
        EXPECT_NE(log.find(kAdviceEnglish), std::string::npos) << log;
        const std::string& errors = folder_.ErrorOutput();
        EXPECT_NE(errors.find("ab\xE2\x90\x80" "c0000\" is not a number"), std::string::npos) << errors;
    }
}

// In French the box built from its parts (the message, the cause, the file, the line and the
// reason) has a blank before every ':' that ends a word, its title too.
TEST_F(BlkgeomRun, FrenchBoxesHaveFrenchSpacing) {
    folder_.SetLanguage(3);
    UseConvexBlocks("truncated.cvx");
    EXPECT_EQ(Run(), 0);
    const std::string log = Log();
    EXPECT_EQ(log.rfind("msgbox\tATTENTION !\t", 0), 0u) << log;
    EXPECT_NE(log.find(" : 12, "), std::string::npos) << log;
    EXPECT_FALSE(std::regex_search(log, std::regex("[^ ]:( |\\\\n|\t)"))) << log;
}

struct FailureCase {
    const char* name;
    const char* fixture; // nullptr: no B.cvx
    const char* parameters;
    bool withRunRequest;
    const char* message;
    const char* cause; // the line under the message that says what failed; nullptr: none
};

TEST_F(BlkgeomRun, FailuresShowTheirMessageAndLeaveNoWireFrame) {
    const FailureCase cases[] = {
        {"no group at all", "empty.cvx", nullptr, true, kNoBlockEnglish, nullptr},
        {"groups that formed no block", "groups_without_blocks.cvx", nullptr, true, kNoBlockEnglish, nullptr},
        // A file cut short is damaged: no sign that no block forms. Its last line is named (the
        // file holds 12), with the reason.
        {"file ends inside a group", "truncated.cvx", nullptr, true, kGeneralEnglish,
         "The convex blocks file (cvx) cannot be read. Line: 12, "},
        {"file ends inside a group: why", "truncated.cvx", nullptr, true, kGeneralEnglish,
         "B.cvx (the file ends after this line, before the end record (-1000000) of its last group)"},
        // A face the chain refuses is no sign that no block forms.
        {"face parameters cut short", "one_cube.cvx", "2.6\r\n0\r\n90\r\n0\r\n10\r\n", true, kGeneralEnglish,
         "B.PAR"},
        {"face dip 120", "one_cube.cvx", "2.6\r\n0\r\n120\r\n0\r\n10\r\n5\r\n", true, kGeneralEnglish,
         "B.PAR (\"120\" face dip out of limits (0 to 90 degrees))"},
        {"face width -40", "one_cube.cvx", "2.6\r\n0\r\n90\r\n0\r\n-40\r\n5\r\n", true, kGeneralEnglish,
         "B.PAR (\"-40\" face width not above zero)"},
        {"non-numeric coordinate", "non_numeric_coordinate.cvx", nullptr, true, kGeneralEnglish,
         "The convex blocks file (cvx) cannot be read. Line: 6, "},
        // A decimal comma: the token quoted as the file holds it, at its own line (4).
        {"decimal comma", "decimal_comma.cvx", nullptr, true, kGeneralEnglish,
         "The convex blocks file (cvx) cannot be read. Line: 4, "},
        {"decimal comma quoted", "decimal_comma.cvx", nullptr, true, kGeneralEnglish, "B.cvx (\"1,5\" "},
        {"bad face count", "eleven_faces.cvx", nullptr, true, kGeneralEnglish, "(cvx) cannot be read"},
        // Corners beyond the viewer's limit, refused at their line with the viewer's reason.
        {"corner moved by 1E15 m", "corner_moved_1e15.cvx", nullptr, true, kGeneralEnglish,
         "The convex blocks file (cvx) cannot be read. Line: 4, "},
        {"corner moved by 1E15 m: why", "corner_moved_1e15.cvx", nullptr, true, kGeneralEnglish,
         "B.cvx (\"1000000000000000.00000000\" coordinate beyond the allowed limit (10000 km from the "
         "origin): repeat the block calculation)"},
        {"corner at 1E300", "corner_1e300.cvx", nullptr, true, kGeneralEnglish,
         "The convex blocks file (cvx) cannot be read. Line: 5, "},
        {"corner at 1E300: why", "corner_1e300.cvx", nullptr, true, kGeneralEnglish,
         "B.cvx (\"1E300\" coordinate beyond the allowed limit"},
        // A group announcing two blocks and holding one, whose end record says two formed.
        {"end record of two blocks after one", "two_announced_one_held.cvx", nullptr, true, kGeneralEnglish,
         "The convex blocks file (cvx) cannot be read. Line: 33, "},
        {"end record of two blocks after one: why", "two_announced_one_held.cvx", nullptr, true,
         kGeneralEnglish, "B.cvx (\"2\" the number of blocks formed does not match the blocks of the group)"},
        {"missing end record", "missing_end_record.cvx", nullptr, true, kGeneralEnglish,
         "(cvx) cannot be read"},
        {"no convex blocks file", nullptr, nullptr, true, kGeneralEnglish, "B.cvx"},
        {"no run request", "one_cube.cvx", nullptr, false, kGeneralEnglish, "temporan"},
    };
    for (const auto& c : cases) {
        fs::remove(work() / "B.cvx");
        if (c.fixture) {
            UseConvexBlocks(c.fixture);
        }
        WriteAll(work() / "B.PAR", c.parameters ? c.parameters : "2.6\r\n0\r\n90\r\n0\r\n10\r\n5\r\n");
        if (c.withRunRequest) {
            WriteAll(work() / "temporan", (work() / "B").string() + "\r\n0\r\n 1 \r\n 0 \r\n");
        } else {
            fs::remove(work() / "temporan");
        }
        // A wire frame left by an earlier run of the data set must not survive (without a run
        // request the data set is unknown).
        fs::remove(work() / "B.FAC");
        if (c.withRunRequest) {
            WriteAll(work() / "B.FAC", " 0 \r\n");
        }
        EXPECT_EQ(Run(), 0) << c.name;
        EXPECT_FALSE(fs::exists(work() / "B.FAC")) << c.name;
        EXPECT_FALSE(fs::exists(work() / ".FAC")) << c.name;
        const std::string log = Log();
        // One line of the error stream, never an empty part.
        const std::string& errors = folder_.ErrorOutput();
        EXPECT_EQ(errors.rfind("blkgeom: ", 0), 0u) << errors;
        EXPECT_EQ(errors.find(": : "), std::string::npos) << errors;
        EXPECT_EQ(errors.find("\n\n"), std::string::npos) << errors;
        if (c.cause == nullptr) {
            EXPECT_EQ(log, std::string("msgbox\tINFORMATION\t") + c.message + "\tOK\n") << c.name;
        } else {
            // The transcript writes the line break between message and cause as \n.
            EXPECT_EQ(log.rfind(std::string("msgbox\tWARNING!\t") + c.message + "\\n", 0), 0u) << log;
            EXPECT_NE(log.find(c.cause), std::string::npos) << log;
            // What to do closes the box; choosing another mechanism is no answer to a fault.
            EXPECT_NE(log.find(kAdviceEnglish), std::string::npos) << log;
            EXPECT_EQ(log.find("mechanism"), std::string::npos) << log;
        }
    }
}

} // namespace
