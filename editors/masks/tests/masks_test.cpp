/*
 * Tests the mask loader in two ways. The shipped mask files are loaded from the source tree's
 * share folder and checked against the kinds, counts and limits the editors and the dataset code
 * expect. Files written by the tests into a temporary folder for each process check that every
 * item is parsed, that a second mask continues the tables, that a shape mismatch names the exact
 * line and item, and which status code each broken file gives. MarkingServices makes translation
 * and code-page conversion visible in the results, while PlainServices leaves the texts as
 * written.
 */
#include "editors/masks/masks.h"

#include "base/map_range.h"
#include "base/textfile.h"

#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvelt {
namespace {

namespace fs = std::filesystem;

// Marks every translated text so a test sees which texts went through the translation.
MaskTextServices MarkingServices() {
    // Wrapping each translated text in angle brackets lets an expected value show exactly which
    // strings went through translation.
    return {[](std::string_view t) { return "<" + std::string(t) + ">"; },
            [](std::string& t) {
                // Only this one byte is converted, so a test can tell a converted text from an
                // untouched one.
                for (auto& c : t)
                    if (static_cast<unsigned char>(c) == 0x85) c = static_cast<char>(0xE0); // DOS a-grave
            }};
}

// Identity services, for comparing the shipped masks against their text as written.
MaskTextServices PlainServices() {
    return {[](std::string_view t) { return std::string(t); }, [](std::string&) {}};
}

class MaskFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(WriteFileAtomic(path, text).ok());
        return path;
    }
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at once apart.
        dir_ = fs::temp_directory_path() / ("masks_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The four masks the program folder ships, in the editors' order.
Status LoadShippedMasks(MaskTables& t) {
    // No shapes are passed here, so only the format and the table limits are checked.
    const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
    return LoadMasks({share + "edittab.MAV", share + "editfam.MAV", share + "editfro.MAV", share + "edittit.MAV"},
                     PlainServices(), t);
}

TEST_F(MaskFiles, ShippedMasksHaveTheKindsAndCountsTheEditorsRelyOn) {
    MaskTables t;
    ASSERT_TRUE(LoadShippedMasks(t).ok());
    ASSERT_EQ(t.count(), 4);
    // survey and family grids: 8 and 5 described columns; face parameters and titles: field
    // forms with no choice field and five and four text fields.
    const int expectedKinds[] = {0, 2, 2, 1, 1};
    const int expectedFields[] = {0, 8, 5, 5, 4};
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(t.MaskKinds[m], expectedKinds[m]) << m;
        // A mask's field count is the difference between its start entry and the one before it.
        EXPECT_EQ(t.MaskFieldStart[m] - t.MaskFieldStart[m - 1], expectedFields[m]) << m;
        EXPECT_EQ(t.MaskChoiceStart[m] - t.MaskChoiceStart[m - 1], 0) << m;
        EXPECT_GE(t.MaskButtonStart[m] - t.MaskButtonStart[m - 1], 2) << m;
        // A help number above 0 shows that every shipped mask ends with an "MN=" line.
        EXPECT_GT(t.MaskHelpNumbers[m], 0) << m;
    }
    // The unit of a face-parameter field stays as written (Windows-1252 superscript three).
    EXPECT_EQ(t.MaskFieldNames[t.MaskFieldStart[2]], "Peso di volume [kN/m\xB3]");
}

// The limits the chain's programs check a face and a family's material against are the editors':
// dip 0 to 90, a dip direction the chain takes for every one the editor allows, friction up to 90
// degrees, cohesion up to 100000; a trace's start within the coordinates the maps carry.
TEST_F(MaskFiles, ShippedLimitsAreTheOnesTheChainChecks) {
    MaskTables t;
    ASSERT_TRUE(LoadShippedMasks(t).ok());
    // MaskFieldStart[m - 1] is where mask m begins, so index 0 is the survey grid, 1 the family
    // grid and 2 the face parameters.
    const auto survey = static_cast<std::size_t>(t.MaskFieldStart[0]);
    for (const std::size_t column : {3u, 4u}) { // X and Y of the trace's start
        EXPECT_EQ(t.MaskFieldMins[survey + column], kMapCoordinateLowest) << column;
        EXPECT_EQ(t.MaskFieldMaxs[survey + column], kMapCoordinateHighest) << column;
    }
    const auto family = static_cast<std::size_t>(t.MaskFieldStart[1]);
    const auto face = static_cast<std::size_t>(t.MaskFieldStart[2]);
    EXPECT_EQ(t.MaskFieldMins[face + 1], dataset::kFaceDipLowest);
    EXPECT_EQ(t.MaskFieldMaxs[face + 1], dataset::kFaceDipHighest);
    // Only bounds are checked for the dip direction: the editor's range must lie within the one
    // the chain accepts.
    EXPECT_GE(t.MaskFieldMins[face + 2], dataset::kFaceDipDirectionLowest);
    EXPECT_LE(t.MaskFieldMaxs[face + 2], dataset::kFaceDipDirectionHighest);
    EXPECT_EQ(t.MaskFieldMaxs[family + 3], dataset::kFamilyFrictionHighest);
    EXPECT_EQ(t.MaskFieldMaxs[family + 4], dataset::kFamilyCohesionHighest);
}

TEST_F(MaskFiles, ReadsEveryItemOfAFieldMask) {
    // The file covers a quoted title with a comma, an option line that already ends with "|", an
    // empty option line, blank-padded field names, numbers with an exponent, a type given as
    // quoted text, and a lower-case "mn=".
    const std::string path = Write("one.MAV",
                                   "1\r\n"
                                   "\"Dati, generali\"\r\n"
                                   "3\r\n"
                                   "uno|due|\r\n"
                                   "tre|quattro\r\n"
                                   "\r\n"
                                   "2\r\n"
                                   "Scelta A\r\n0,0,0\r\nAiuto A\r\n"
                                   "Scelta B\r\n0,0,0\r\nAiuto B\r\n"
                                   "Scelta C\r\n0,0,0\r\nAiuto C\r\n"
                                   "  Altezza  [m]  \r\n"
                                   "0, -5.5, 1E3\r\n"
                                   "Altezza del fronte\r\n"
                                   "[kN] peso\r\n"
                                   "\"/@\",0,0\r\n"
                                   "Testo\r\n"
                                   "12 Aiuto gener\x85le\r\n"
                                   "2\r\n"
                                   "\"&Conferma\", \"&Annulla\"\r\n"
                                   "mn=7\r\n");
    MaskTables t;
    ASSERT_TRUE(LoadMasks({path}, MarkingServices(), t).ok());
    EXPECT_EQ(t.MaskTitles[1], "<Dati, generali>");
    // Option lines: translated whole, "|" appended when missing, an empty line becomes "|".
    ASSERT_EQ(t.MaskChoiceLists.size(), 3u);
    // The translated text ends with ">", so a "|" is still appended even though the raw line ended
    // with one.
    EXPECT_EQ(t.MaskChoiceLists[0], "<uno|due|>|");
    EXPECT_EQ(t.MaskChoiceLists[1], "<tre|quattro>|");
    EXPECT_EQ(t.MaskChoiceLists[2], "<>|");
    ASSERT_EQ(t.MaskFieldNames.size(), 5u);
    // Index 3 is the first item field, after the three choice fields.
    EXPECT_EQ(t.MaskFieldNames[3], "<Altezza> [m]");
    EXPECT_EQ(t.MaskFieldNames[4], "[kN] peso");
    EXPECT_EQ(t.MaskFieldTypes[3], "0");
    EXPECT_DOUBLE_EQ(t.MaskFieldMins[3], -5.5);
    EXPECT_DOUBLE_EQ(t.MaskFieldMaxs[3], 1000.0);
    EXPECT_EQ(t.MaskFieldHelps[3], "<Altezza del fronte>");
    EXPECT_EQ(t.MaskFieldTypes[4], "/@");
    // The general help is not wrapped in brackets, but its 0x85 byte has been converted.
    EXPECT_EQ(t.MaskGeneralHelps[1], "12 Aiuto gener\xE0le"); // converted, not translated
    ASSERT_EQ(t.MaskButtonCaptions.size(), 2u);
    EXPECT_EQ(t.MaskButtonCaptions[1], "<&Annulla>");
    EXPECT_EQ(t.MaskHelpNumbers[1], 7);
}

TEST_F(MaskFiles, SecondMaskContinuesTheTablesAndMissingHelpNumberIsZero) {
    // A grid mask has no choice count: its third line is the column count. Without an "MN=" line,
    // its help number is 0.
    const std::string grid = Write("grid.MAV", "2\r\nGriglia\r\n2\r\nN.\r\n0,0,0\r\nx\r\nA\r\n0,0,9\r\ny\r\n"
                                               "0\r\n1\r\nOK\r\n");
    MaskTables t;
    ASSERT_TRUE(LoadMasks({grid, grid}, PlainServices(), t).ok());
    EXPECT_EQ(t.count(), 2);
    // Each mask adds two fields, so the second mask's fields start where the first's end.
    EXPECT_EQ(t.MaskFieldStart, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(t.MaskButtonStart, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(t.MaskHelpNumbers[2], 0);
}

// A field-form mask of `fields` text fields and a grid mask of `columns` described columns,
// with `buttons` buttons and a last line `last`.
std::string FieldMask(int fields, int buttons = 2, const std::string& last = "MN=5", int choices = 0) {
    std::string text = "1\r\nTitoli\r\n" + std::to_string(choices) + "\r\n";
    for (int c = 0; c < choices; ++c)
        text += "a|b|\r\n";
    text += std::to_string(fields) + "\r\n";
    for (int f = 0; f < choices + fields; ++f)
        text += "Nome\r\n/@, 0, 0\r\nAiuto\r\n";
    text += "3 Aiuto\r\n" + std::to_string(buttons) + "\r\n";
    for (int b = 0; b < buttons; ++b)
        text += "\"B\"\r\n";
    return text + last + "\r\n";
}

std::string GridMask(int columns, int buttons = 2) {
    std::string text = "2\r\nGriglia\r\n" + std::to_string(columns) + "\r\n";
    for (int c = 0; c < columns; ++c)
        text += "Col\r\n0,0,9\r\nAiuto\r\n";
    text += "3 Aiuto\r\n" + std::to_string(buttons) + "\r\n";
    for (int b = 0; b < buttons; ++b)
        text += "B\r\n";
    return text;
}

TEST_F(MaskFiles, EditorMasksAreCheckedAgainstTheFilesTheyEditNamingTheLine) {
    const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
    const std::vector<std::string> shipped = {share + "edittab.MAV", share + "editfam.MAV",
                                              share + "editfro.MAV", share + "edittit.MAV"};
    MaskTables good;
    EXPECT_TRUE(LoadMasks(shipped, PlainServices(), good, EditorMaskShapes()).ok());

    struct Case {
        const char* name;
        int mask; // 0 to 3: which shipped mask is replaced
        std::string text;
        std::size_t line;
        const char* item;
    };
    // An item written as "1e+300" stays as written in the status, so it comes from the reader's
    // own failure rather than from a count the loader checked.
    const Case cases[] = {
        {"survey grid of 7 columns", 0, GridMask(7), 3, "7"},
        {"family grid of 8 columns", 1, GridMask(8), 3, "8"},
        {"face parameters as a grid", 2, GridMask(6), 1, "2"},
        {"titles as a grid", 3, GridMask(5), 1, "2"},
        {"face parameters with four fields", 2, FieldMask(4), 4, "4"},
        {"titles with a choice field", 3, FieldMask(4, 2, "MN=5", 1), 3, "1"},
        {"titles without a button", 3, FieldMask(4, 0), 18, "0"},
        {"family grid without a button", 1, GridMask(5, 0), 20, "0"},
        {"help number beyond the table", 3, FieldMask(4, 2, "MN=1e+300"), 21, "MN=1e+300"},
        {"negative help number", 3, FieldMask(4, 2, "mn=-3"), 21, "mn=-3"},
        {"survey grid of 17 columns", 0, GridMask(17), 3, "17"},
        {"a count of 1e+300", 2, "1\r\nX\r\n0\r\n1e+300\r\n", 4, "1e+300"},
        {"a kind of 1e+300", 2, "1e+300\r\nX\r\n", 1, "1e+300"},
        {"a button count of 1e+300", 3, GridMask(5).substr(0, GridMask(5).rfind("2\r\nB")) + "1e+300\r\n", 20,
         "1e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces one shipped file, so the masks before it load normally and the error
        // must name the replaced path.
        std::vector<std::string> paths = shipped;
        paths[static_cast<std::size_t>(c.mask)] = Write("bad.MAV", c.text);
        MaskTables t;
        const Status s = LoadMasks(paths, PlainServices(), t, EditorMaskShapes());
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.path, paths[static_cast<std::size_t>(c.mask)]);
        EXPECT_EQ(s.line, c.line) << s.Message();
        EXPECT_EQ(s.item, c.item) << s.Message();
        EXPECT_FALSE(s.reason.empty());
    }
}

TEST_F(MaskFiles, BadFilesAreErrors) {
    struct Case {
        const char* name;
        const char* text;
        StatusCode code;
    };
    const Case cases[] = {
        {"kind5", "5\r\nX\r\n0\r\n\r\n0\r\n", StatusCode::Malformed},
        {"early", "1\r\nX\r\n0\r\n2\r\nNome\r\n0,0,1\r\n", StatusCode::EndOfFile},
        {"letters", "1\r\nX\r\nabc\r\n", StatusCode::Malformed},
        {"buttons", "1\r\nX\r\n0\r\n0\r\n\r\n7\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n", StatusCode::Malformed},
    };
    for (const auto& c : cases) {
        MaskTables t;
        const Status s = LoadMasks({Write(c.name, c.text)}, PlainServices(), t);
        EXPECT_EQ(s.code, c.code) << c.name << ": " << s.Message();
    }
    MaskTables t;
    // A missing file fails at the reader, before any item is read.
    EXPECT_EQ(LoadMasks({(dir_ / "missing.MAV").string()}, PlainServices(), t).code, StatusCode::NotFound);
}

} // namespace
} // namespace orvelt
