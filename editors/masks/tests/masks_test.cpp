#include "editors/masks/masks.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvelt {
namespace {

namespace fs = std::filesystem;

// Marks every translated text so a test sees which texts went through the translation.
MaskTextServices MarkingServices() {
    return {[](std::string_view t) { return "<" + std::string(t) + ">"; },
            [](std::string& t) {
                for (auto& c : t)
                    if (static_cast<unsigned char>(c) == 0x85) c = static_cast<char>(0xE0); // DOS a-grave
            }};
}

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
        dir_ = fs::temp_directory_path() / ("masks_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(MaskFiles, ShippedMasksHaveTheKindsAndCountsTheEditorsRelyOn) {
    const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
    MaskTables t;
    ASSERT_TRUE(LoadMasks({share + "edittab.MAV", share + "editfam.MAV", share + "editfro.MAV",
                           share + "edittit.MAV"},
                          PlainServices(), t)
                    .ok());
    ASSERT_EQ(t.count(), 4);
    // survey and family grids: 8 and 5 described columns; face parameters and titles: field
    // forms with no choice field and five and four text fields.
    const int expectedKinds[] = {0, 2, 2, 1, 1};
    const int expectedFields[] = {0, 8, 5, 5, 4};
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(t.MaskKinds[m], expectedKinds[m]) << m;
        EXPECT_EQ(t.MaskFieldStart[m] - t.MaskFieldStart[m - 1], expectedFields[m]) << m;
        EXPECT_EQ(t.MaskChoiceStart[m] - t.MaskChoiceStart[m - 1], 0) << m;
        EXPECT_GE(t.MaskButtonStart[m] - t.MaskButtonStart[m - 1], 2) << m;
        EXPECT_GT(t.MaskHelpNumbers[m], 0) << m;
    }
    // The unit of a face-parameter field stays as written (Windows-1252 superscript three).
    EXPECT_EQ(t.MaskFieldNames[t.MaskFieldStart[2]], "Peso di volume [kN/m\xB3]");
}

TEST_F(MaskFiles, ReadsEveryItemOfAFieldMask) {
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
    EXPECT_EQ(t.MaskChoiceLists[0], "<uno|due|>|");
    EXPECT_EQ(t.MaskChoiceLists[1], "<tre|quattro>|");
    EXPECT_EQ(t.MaskChoiceLists[2], "<>|");
    ASSERT_EQ(t.MaskFieldNames.size(), 5u);
    EXPECT_EQ(t.MaskFieldNames[3], "<Altezza> [m]");
    EXPECT_EQ(t.MaskFieldNames[4], "[kN] peso");
    EXPECT_EQ(t.MaskFieldTypes[3], "0");
    EXPECT_DOUBLE_EQ(t.MaskFieldMins[3], -5.5);
    EXPECT_DOUBLE_EQ(t.MaskFieldMaxs[3], 1000.0);
    EXPECT_EQ(t.MaskFieldHelps[3], "<Altezza del fronte>");
    EXPECT_EQ(t.MaskFieldTypes[4], "/@");
    EXPECT_EQ(t.MaskGeneralHelps[1], "12 Aiuto gener\xE0le"); // converted, not translated
    ASSERT_EQ(t.MaskButtonCaptions.size(), 2u);
    EXPECT_EQ(t.MaskButtonCaptions[1], "<&Annulla>");
    EXPECT_EQ(t.MaskHelpNumbers[1], 7);
}

TEST_F(MaskFiles, SecondMaskContinuesTheTablesAndMissingHelpNumberIsZero) {
    const std::string grid = Write("grid.MAV", "2\r\nGriglia\r\n2\r\nN.\r\n0,0,0\r\nx\r\nA\r\n0,0,9\r\ny\r\n"
                                               "0\r\n1\r\nOK\r\n");
    MaskTables t;
    ASSERT_TRUE(LoadMasks({grid, grid}, PlainServices(), t).ok());
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.MaskFieldStart, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(t.MaskButtonStart, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(t.MaskHelpNumbers[2], 0);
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
        {"buttons", "1\r\nX\r\n0\r\n0\r\n\r\n7\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n", StatusCode::LimitExceeded},
    };
    for (const auto& c : cases) {
        MaskTables t;
        const Status s = LoadMasks({Write(c.name, c.text)}, PlainServices(), t);
        EXPECT_EQ(s.code, c.code) << c.name << ": " << s.Message();
    }
    MaskTables t;
    EXPECT_EQ(LoadMasks({(dir_ / "missing.MAV").string()}, PlainServices(), t).code, StatusCode::NotFound);
}

} // namespace
} // namespace orvelt
