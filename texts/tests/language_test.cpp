// Language codes, language.cfg, the fall-back ladders, the language form's layout and the file
// steps of the pending update.
#include "texts/language.h"

#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvelt {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::WriteAll;

// Each test gets its own empty folder under the system temp folder, removed again in TearDown, so
// no test sees another's files.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name joins the test name and the process id, so two test processes running at once
        // never share a folder; remove_all first clears anything an earlier run with the same name
        // left behind.
        folder_ = fs::temp_directory_path() /
                  ("orvelt-lang-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // The ladder and form tests look only at which names exist, so the content is just a short CR
    // LF line.
    void Touch(const std::string& name) { WriteAll(folder_ / name, "x\r\n"); }
    std::string Folder() const { return folder_.string(); }
    fs::path folder_;
};

struct LadderCase {
    const char* name;
    std::vector<const char*> files; // installed, names in any case
    // start is the suffix the ladder begins from; extension chooses between pen tables (".cfg")
    // and help pages (".html").
    const char* start;
    const char* extension;
    // The found suffix comes back as given when start itself is installed, and in upper case when
    // a fall-back is taken, e.g. "deu" becomes "ENG".
    const char* expected;
};

class LadderTest : public FolderTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(LadderTest, FallsBackToAnInstalledLanguage) {
    for (const char* file : GetParam().files) {
        Touch(file);
    }
    // Worked ladder: for "deu" with ita and eng installed the result is ENG, with only ita it is
    // ITA, with nothing installed it is ITA again. So Italian is the last rung and is returned
    // even when absent. "ita" is returned without any check.
    EXPECT_EQ(FallbackSuffix(Folder(), 47, GetParam().start, GetParam().extension), GetParam().expected);
}

// The lambda names each instantiation after its case, so every name must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ladders, LadderTest,
    ::testing::Values(
        LadderCase{"installed", {"module47deu.CFG"}, "deu", ".cfg", "deu"},
        LadderCase{"installed_other_case", {"MODULE47DEU.cfg"}, "deu", ".cfg", "deu"},
        LadderCase{"german_to_english", {"module47ita.CFG", "module47eng.CFG"}, "deu", ".cfg", "ENG"},
        LadderCase{"german_to_italian", {"module47ita.CFG"}, "deu", ".cfg", "ITA"},
        LadderCase{"german_to_french", {"Module47Fra.Cfg"}, "deu", ".cfg", "FRA"},
        LadderCase{"portuguese_to_spanish", {"module47ESP.CFG"}, "por", ".cfg", "ESP"},
        LadderCase{"portuguese_to_italian", {"module47ita.CFG", "module47eng.CFG"}, "por", ".cfg", "ITA"},
        LadderCase{"english_to_spanish", {"module47esp.CFG"}, "eng", ".cfg", "ESP"},
        LadderCase{"italian_never_tested", {}, "ita", ".cfg", "ita"},
        LadderCase{"nothing_installed", {}, "deu", ".cfg", "ITA"},
        LadderCase{"empty_suffix", {}, "", ".cfg", ""},
        LadderCase{"help_from_upper_case_suffix", {"module47ita.html"}, "ENG", ".html", "ITA"},
        LadderCase{"help_in_mixed_case", {"MODULE47eng.HTML"}, "ENG", ".html", "ENG"},
        LadderCase{"help_not_pen_table", {"module47deu.CFG"}, "deu", ".html", "ITA"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading trims blanks and accepts several digits ("  12  " gives 12). A missing or non-numeric
// file gives nullopt, and the file name is matched in any case.
TEST_F(FolderTest, LanguageFileIsABlankTheDigitABlank) {
    EXPECT_FALSE(ReadLanguageFile(Folder()));
    WriteLanguageFile(Folder(), 3);
    EXPECT_EQ(ReadAll(folder_ / "language.cfg"), " 3 \r\n");
    EXPECT_EQ(ReadLanguageFile(Folder()), std::optional<int>(3));
    WriteAll(folder_ / "language.cfg", "5");
    EXPECT_EQ(ReadLanguageFile(Folder()), std::optional<int>(5));
    WriteAll(folder_ / "language.cfg", "  12  \n");
    EXPECT_EQ(ReadLanguageFile(Folder()), std::optional<int>(12));
    WriteAll(folder_ / "language.cfg", "abc\r\n");
    EXPECT_FALSE(ReadLanguageFile(Folder()));
    fs::remove(folder_ / "language.cfg");
    WriteAll(folder_ / "LANGUAGE.CFG", " 2 \r\n");
    EXPECT_EQ(ReadLanguageFile(Folder()), std::optional<int>(2));
}

// Codes 1 to 6 give ita, deu, fra, esp, eng, por; 0 and 7 give an empty suffix. Pen table names
// end in upper-case ".CFG", and help names keep the suffix's case.
TEST(LanguageSuffixTest, Codes) {
    const char* expected[] = {"", "ita", "deu", "fra", "esp", "eng", "por", ""};
    for (int code = 0; code <= 7; ++code) {
        EXPECT_EQ(LanguageSuffixOf(code), expected[code]);
    }
    EXPECT_EQ(PenTableFileName(47, "eng"), "module47eng.CFG");
    EXPECT_EQ(HelpFileName(47, "ITA"), "module47ITA.html");
}

TEST_F(FolderTest, FormWithAllSixPenTables) {
    for (const char* suffix : {"ita", "deu", "fra", "esp", "eng", "por"}) {
        Touch(std::string("module47") + suffix + ".CFG");
    }
    const LanguageFormLayout layout = LayoutLanguageForm(Folder(), 47);
    ASSERT_EQ(layout.pictures.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(layout.pictures[i].visible);
        // Visible pictures are placed 720 apart from 240. With all six the last is at 240 + 5*720
        // = 3840, and the width is 240 + 6*720 + 70 = 4630.
        EXPECT_EQ(layout.pictures[i].left, 240 + 720 * static_cast<int>(i));
    }
    EXPECT_EQ(layout.width, 4630);
}

// Hidden pictures leave no gap: English (Picture1) stays at 240 and Italian (Picture4) moves to
// 960. The width becomes 240 + 2*720 + 70 = 1750, and a hidden picture keeps its code.
TEST_F(FolderTest, FormWithItalianAndEnglishOnly) {
    Touch("MODULE47ITA.cfg");
    Touch("module47eng.CFG");
    const LanguageFormLayout layout = LayoutLanguageForm(Folder(), 47);
    EXPECT_EQ(layout.visibleCount(), 2);
    EXPECT_TRUE(layout.pictures[0].visible); // Picture1, English
    EXPECT_EQ(layout.pictures[0].left, 240);
    EXPECT_TRUE(layout.pictures[3].visible); // Picture4, Italian
    EXPECT_EQ(layout.pictures[3].left, 960);
    EXPECT_EQ(layout.width, 1750);
    EXPECT_EQ(layout.pictures[1].code, 3); // Picture2 writes French
}

TEST_F(FolderTest, FormWithNoPenTable) {
    const LanguageFormLayout layout = LayoutLanguageForm(Folder(), 47);
    EXPECT_EQ(layout.visibleCount(), 0);
    // With no picture the same rule gives 240 + 70 = 310.
    EXPECT_EQ(layout.width, 310);
}

// Files of the update folder overwrite same-named files in the program folder, and the emptied
// update folder is removed.
TEST_F(FolderTest, UpdateCopiesRegularFilesOnlyAndRemovesTheFolder) {
    const fs::path update = folder_ / "tempqn";
    fs::create_directories(update);
    WriteAll(update / "texts01.txt", "new table");
    WriteAll(update / "famgen", "new program");
    WriteAll(folder_ / "texts01.txt", "old table");
    InstallUpdateFiles(update.string(), Folder());
    EXPECT_EQ(ReadAll(folder_ / "texts01.txt"), "new table");
    EXPECT_EQ(ReadAll(folder_ / "famgen"), "new program");
    EXPECT_FALSE(fs::exists(update));
}

// A replaced program keeps its owner-execute bit, and no file with the ".orvelt-new" ending is
// left behind.
TEST_F(FolderTest, UpdateReplacesAProgramKeepingItExecutable) {
    const fs::path update = folder_ / "tempqn";
    fs::create_directories(update);
    WriteAll(update / "blkgeom", "#!/bin/sh\n");
    fs::permissions(update / "blkgeom", fs::perms::owner_all);
    WriteAll(folder_ / "blkgeom", "old");
    InstallUpdateFiles(update.string(), Folder());
    EXPECT_EQ(ReadAll(folder_ / "blkgeom"), "#!/bin/sh\n");
    EXPECT_NE(fs::status(folder_ / "blkgeom").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(fs::exists(folder_ / "blkgeom.orvelt-new"));
}

// A missing update folder is treated as an empty one, not as an error.
TEST_F(FolderTest, UpdateFolderMissingCountsAsEmpty) {
    EXPECT_NO_THROW(InstallUpdateFiles((folder_ / "tempqn").string(), Folder()));
}

// Only regular, non-hidden files are copied. The symlink's target stays untouched, and the
// subfolder keeps tempqn from being removed, without an exception.
TEST_F(FolderTest, UpdateFollowsNoLinkAndLeavesWhatItCannotInstall) {
    const fs::path update = folder_ / "tempqn";
    fs::create_directories(update / "sub");
    const fs::path outside = folder_ / "outside";
    fs::create_directories(outside);
    WriteAll(outside / "secret", "do not copy");
    fs::create_symlink(outside / "secret", update / "link");
    WriteAll(update / ".hidden", "hidden");
    WriteAll(update / "plain.txt", "plain");
    InstallUpdateFiles(update.string(), Folder());
    EXPECT_EQ(ReadAll(folder_ / "plain.txt"), "plain");
    EXPECT_FALSE(fs::exists(folder_ / "link"));
    EXPECT_FALSE(fs::exists(folder_ / ".hidden"));
    EXPECT_TRUE(fs::exists(update / "sub")); // the folder could not be removed: the start goes on
    EXPECT_EQ(ReadAll(outside / "secret"), "do not copy");
}

// Example files are moved by name prefix in any case: esem to ita, exam to eng, exem to fra, ejem
// to esp. Other files stay, and no deu folder is made.
TEST_F(FolderTest, DataFoldersAndExampleFiles) {
    fs::create_directories(folder_ / "data" / "ita"); // an existing folder is no failure
    for (const char* name : {"esem1.ril", "ESEM1.fam", "exam2.ril", "exem3.ril", "ejem4.ril", "other.ril"}) {
        Touch(name);
    }
    CreateDataFoldersAndMoveExamples(Folder());
    for (const char* sub : {"data", "data/ita", "data/fra", "data/eng", "data/esp"}) {
        EXPECT_TRUE(fs::is_directory(folder_ / sub)) << sub;
    }
    EXPECT_TRUE(fs::exists(folder_ / "data/ita/esem1.ril"));
    EXPECT_TRUE(fs::exists(folder_ / "data/ita/ESEM1.fam"));
    EXPECT_TRUE(fs::exists(folder_ / "data/eng/exam2.ril"));
    EXPECT_TRUE(fs::exists(folder_ / "data/fra/exem3.ril"));
    EXPECT_TRUE(fs::exists(folder_ / "data/esp/ejem4.ril"));
    EXPECT_FALSE(fs::exists(folder_ / "esem1.ril"));
    EXPECT_TRUE(fs::exists(folder_ / "other.ril"));
    EXPECT_FALSE(fs::exists(folder_ / "data/deu"));
}

// The path file holds the program folder plus "/data/" plus the lower-cased suffix and CR LF. Each
// call overwrites it.
TEST_F(FolderTest, LastFolderFileNamesTheDataFolderInLowerCase) {
    WriteLastFolderFile(Folder(), "ENG");
    EXPECT_EQ(ReadAll(folder_ / "path"), Folder() + "/data/eng\r\n");
    WriteLastFolderFile(Folder(), "por");
    EXPECT_EQ(ReadAll(folder_ / "path"), Folder() + "/data/por\r\n");
}

} // namespace
} // namespace orvelt
