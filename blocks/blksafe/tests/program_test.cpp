// The blksafe program itself, in a private program folder, with scripted answers: a good data set
// leaves its report and shows nothing; malformed inputs leave no report and show why.
#include "blocks/blksafe/tests/report_reader.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace blksafe_test;

// A program folder with blksafe, the text tables and the language of `languageCode`.
struct BlksafeFolder : orvelt::testing_support::ProgramFolder {
    explicit BlksafeFolder(int languageCode) {
        Install({"blksafe", "texts01.txt", "texts47.txt"});
        SetLanguage(languageCode);
    }
};

// Runs blksafe in the data set's folder with one "OK" scripted; returns the transcript.
std::string RunProgram(const BlksafeFolder& program, const DataSetCopy& ds) {
    EXPECT_EQ(program.Run("blksafe", "OK\n", {}, ds.folder), 0);
    return program.Log();
}

TEST(BlksafeProgram, GoodDataSetLeavesTheReportAndShowsNothing) {
    BlksafeFolder program(1);
    DataSetCopy ds("symmetric_wedge");
    ds.Write(".FOS", "stale\r\n");
    EXPECT_EQ(RunProgram(program, ds), "");
    ASSERT_TRUE(ds.Has(".FOS"));
    EXPECT_EQ(ReadReport(ds.Path(".FOS")).blocks.size(), 1u);
}

// A run that succeeds shows nothing and so starts no window system: with a window platform that
// does not exist, starting one would end the program before it writes anything.
TEST(BlksafeProgram, SuccessStartsNoWindowSystem) {
    BlksafeFolder program(1);
    program.SetEnvironment("QT_QPA_PLATFORM", "no-such-platform");
    DataSetCopy ds("planar_tetrahedron");
    EXPECT_EQ(program.Run("blksafe", "", {}, ds.folder), 0);
    EXPECT_EQ(ReadReport(ds.Path(".FOS")).blocks.size(), 1u);
}

// The message-box module is the only part that loads the window system: a run that succeeds
// needs no module in its program folder, a failing run shows its box through the module.
TEST(BlksafeProgram, SuccessRunsWithoutTheMessageBoxModule) {
    BlksafeFolder program(1);
    ASSERT_FALSE(fs::exists(program.Program() / "orvelt_msgbox.so"));
    DataSetCopy ds("planar_tetrahedron");
    EXPECT_EQ(RunProgram(program, ds), "");
    EXPECT_EQ(ReadReport(ds.Path(".FOS")).blocks.size(), 1u);
}

TEST(BlksafeProgram, FailuresShowTheirBoxThroughTheModule) {
    BlksafeFolder program(1);
    program.Install({"orvelt_msgbox.so"});
    DataSetCopy ds("planar_tetrahedron");
    fs::remove(ds.folder / (fs::path(ds.base).filename().string() + ".FAC"));
    const std::string log = RunProgram(program, ds);
    EXPECT_FALSE(ds.Has(".FOS"));
    EXPECT_EQ(log.rfind("msgbox\tATTENZIONE!\tIl calcolo della stabilit", 0), 0u) << log;
    EXPECT_NE(log.find("\tOK\n"), std::string::npos) << log;

    // Start-up without a chosen language ends with exit status 1 and a box saying what to do.
    fs::remove(program.Program() / "language.cfg");
    EXPECT_EQ(program.Run("blksafe", "OK\n", {}, ds.folder), 1);
    EXPECT_EQ(program.Log().rfind("msgbox\tblksafe\tlanguage.cfg not found in ", 0), 0u) << program.Log();
}

TEST(BlksafeProgram, EnglishReport) {
    BlksafeFolder program(5);
    DataSetCopy ds("planar_tetrahedron");
    RunProgram(program, ds);
    const std::string report = ds.Read(".FOS");
    EXPECT_NE(report.find("DESCRIPTION OF THE BLOCKS\r\n"), std::string::npos);
    EXPECT_NE(report.find("Factor of safety [-]\t"), std::string::npos);
    EXPECT_NE(report.find("Bolt force needed for FS=1.3 [kN]\t"), std::string::npos);
}

struct BrokenCase {
    const char* name;
    const char* extension;       // file replaced ("" none)
    const char* bytes;           // its new bytes, or nullptr to remove it
    const char* says = nullptr;  // a part of the message, when the case checks it
};

class BrokenInputs : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenInputs, LeaveNoReportAndSayWhy) {
    const BrokenCase& c = GetParam();
    BlksafeFolder program(1);
    DataSetCopy ds("planar_tetrahedron", c.name);
    ds.Write(".FOS", "report of an earlier run\r\n");
    if (c.bytes == nullptr) {
        fs::remove(ds.folder / (fs::path(ds.base).filename().string() + c.extension));
    } else {
        ds.Write(c.extension, c.bytes);
    }
    const std::string log = RunProgram(program, ds);
    EXPECT_FALSE(ds.Has(".FOS")) << c.name;
    EXPECT_EQ(log.rfind("msgbox\tATTENZIONE!\tIl calcolo della stabilit", 0), 0u) << log;
    EXPECT_NE(log.find("\tOK\n"), std::string::npos) << log;
    if (c.says != nullptr) {
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
    }
}

// The planar tetrahedron's wire frame with the text of line `line` (from 1) replaced.
std::string WireFrameWithLine(std::size_t line, const std::string& text) {
    std::vector<std::string> lines;
    EXPECT_TRUE(orvelt::ReadTextLines(std::string(ORVELT_SOURCE_DIR) +
                                          "/blocks/blksafe/tests/fixtures/planar_tetrahedron/planar_tetrahedron.FAC",
                                      lines)
                    .ok());
    lines.at(line - 1) = text;
    return orvelt::JoinLinesCrLf(lines);
}

// A convex-blocks file of one tetrahedron whose first corner is `corner`, closed by `end`.
std::string TetrahedronCvx(const std::string& corner, const std::string& end) {
    return "    1\r\n    4\r\n    3\r\n" + corner + "\r\n 4 0 0\r\n 0 0 3\r\n    3\r\n 0 0 0\r\n 4 0 0\r\n" +
           " 0 -4 3\r\n    3\r\n 0 0 0\r\n 0 0 3\r\n 0 -4 3\r\n    3\r\n 4 0 0\r\n 0 0 3\r\n 0 -4 3\r\n" +
           end + "\r\n";
}

const std::string kFarCornerInWireFrame = WireFrameWithLine(2, "-1E300 2 -1.5");
const std::string kCornerInExponentForm = WireFrameWithLine(2, "1.001e7 2 -1.5");
// A convex-blocks file cut after its 10th line, inside its only group.
const std::string kCutBlocks = TetrahedronCvx(" 0 0 0", " -1000000 1 1").substr(
    0, [] {
        const std::string whole = TetrahedronCvx(" 0 0 0", " -1000000 1 1");
        std::size_t at = 0;
        for (int line = 0; line < 10; ++line)
            at = whole.find("\r\n", at) + 2;
        return at;
    }());
const std::string kMovedCornerInWireFrame = WireFrameWithLine(3, "2 1000000000000002 -1.5");
const std::string kFarCornerInBlocks = TetrahedronCvx(" 1000000000000000 0 0", " -1000000 1 1");
const std::string kEndRecordOfTwoBlocks = TetrahedronCvx(" 0 0 0", " -1000000 2 2");

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenInputs,
    ::testing::Values(BrokenCase{"no_wireframe", ".FAC", nullptr}, BrokenCase{"no_families", ".FAM", nullptr},
                      BrokenCase{"short_face_parameters", ".PAR", "2.5\r\n0\r\n90\r\n0\r\n10\r\n"},
                      BrokenCase{"word_in_families", ".FAM",
                                 "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\nabc\r\n"},
                      // A count the file cannot hold is refused at its line; a file that ends inside
                      // a segment names its last line, the one it ends after, not a line beyond it.
                      BrokenCase{"wireframe_ends_early", ".FAC", " 6 \r\n0 0 0\r\n1 0 0\r\n",
                                 "planar_tetrahedron.FAC (riga 1: \"6\" il numero di segmenti supera quelli che il "
                                 "file contiene)"},
                      BrokenCase{"wireframe_ends_inside_a_segment", ".FAC",
                                 " 1 \r\n0.0000000 0.0000000 0.0000000\r\n1.0000000 0.0000000 0.0000000\r\n\r\n",
                                 "planar_tetrahedron.FAC (riga 3: il file finisce prima di un numero)"},
                      BrokenCase{"pyramid_file_one_line", ".RJP", "0011\r\n"},
                      // Values the arithmetic cannot take are refused at their line, as the viewer
                      // refuses them.
                      BrokenCase{"wireframe_corner_minus_1e300", ".FAC", kFarCornerInWireFrame.c_str(),
                                 "planar_tetrahedron.FAC (riga 2: \"-1E300\" coordinata oltre il limite ammesso "
                                 "(10000 km dall'origine): ripetere il calcolo dei blocchi)\tOK"},
                      // Quoted as the file holds it, not as the program would write the value.
                      BrokenCase{"wireframe_corner_in_exponent_form", ".FAC", kCornerInExponentForm.c_str(),
                                 "(riga 2: \"1.001e7\" coordinata oltre il limite ammesso"},
                      BrokenCase{"convex_blocks_cut_short", ".cvx", kCutBlocks.c_str(),
                                 "Riga: 10, "},
                      BrokenCase{"convex_blocks_cut_short_why", ".cvx", kCutBlocks.c_str(),
                                 "planar_tetrahedron.cvx (il file finisce dopo questa riga, prima del record di "
                                 "fine (-1000000) del suo ultimo gruppo)"},
                      BrokenCase{"wireframe_corner_moved_1e15", ".FAC", kMovedCornerInWireFrame.c_str(),
                                 "(riga 3: \"1000000000000002\" coordinata oltre il limite ammesso"},
                      BrokenCase{"convex_block_moved_1e15", ".cvx", kFarCornerInBlocks.c_str(),
                                 "Riga: 4, "},
                      BrokenCase{"convex_block_moved_1e15_why", ".cvx", kFarCornerInBlocks.c_str(),
                                 "planar_tetrahedron.cvx (\"1000000000000000\" coordinata oltre il limite ammesso "
                                 "(10000 km dall'origine)"},
                      BrokenCase{"end_record_of_two_blocks_after_one", ".cvx", kEndRecordOfTwoBlocks.c_str(),
                                 "Riga: 19, "},
                      BrokenCase{"end_record_of_two_blocks_after_one_why", ".cvx",
                                 kEndRecordOfTwoBlocks.c_str(),
                                 "(\"2\" il numero di blocchi formati non corrisponde ai blocchi del gruppo)"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(BlksafeProgram, NoRunRequestSaysWhy) {
    BlksafeFolder program(1);
    DataSetCopy ds("planar_tetrahedron");
    fs::remove(ds.folder / "temporan");
    const std::string log = RunProgram(program, ds);
    EXPECT_EQ(log.rfind("msgbox\tATTENZIONE!\t", 0), 0u) << log;
    EXPECT_FALSE(ds.Has(".FOS"));
}

} // namespace
