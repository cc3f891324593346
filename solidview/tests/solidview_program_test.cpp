// Runs the built solidview in a temporary folder with scripted answers and checks its transcript.
#include "tests/support/program_folder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using orvelt::testing_support::ReadAll;
using orvelt::testing_support::WriteAll;

fs::path Fixture(const std::string& name) {
    return fs::path(ORVELT_SOURCE_DIR) / "solidview/tests/data" / name;
}

// A program folder with solidview, the text tables, the English pen table and English as the
// language; a data set B in a folder beside it.
class SolidviewRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Make(); // a fresh folder also when a test calls SetUp again
        folder_.Install({"solidview", "texts01.txt", "texts47.txt", "module47eng.CFG"});
        folder_.SetLanguage(5);
        folder_.SetEnvironment("ORVELT_PRINT_PDF", (root_ / "page.pdf").string());
        WriteAll(work() / "temporan", (work() / "B").string() + "\r\n1\r\n 1 \r\n 0 \r\n");
        fs::copy_file(Fixture("code_0110.RJP"), work() / "B.RJP");
        fs::copy_file(Fixture("four_titles.tit"), work() / "B.tit");
        fs::copy_file(Fixture("x_from_3_to_8.cvx"), work() / "B.cvx");
        fs::copy_file(Fixture("two_segments.FAC"), work() / "B.FAC");
    }

    fs::path work() const { return folder_.Work(); }

    // Runs solidview in the data folder with these answers; returns its exit status.
    int Run(const std::string& answers) { return folder_.Run("solidview", answers); }

    std::string Log() const { return folder_.Log(); }
    std::size_t Count(const std::string& text) const {
        const std::string log = Log();
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    orvelt::testing_support::ProgramFolder folder_;
    const fs::path& root_ = folder_.Root();
};

TEST_F(SolidviewRun, ButtonsPrintAndLeave) {
    ASSERT_EQ(Run("Angolo 30\nMultiplo\nFerma\nStampa\nprint\nclose\nProspettiva\nRiavvia\nEsci\n"), 0)
        << Log();
    EXPECT_EQ(Count("menu\t"), 7u) << Log();         // every line but the plot window's two
    EXPECT_EQ(Count("wait:GRAFICA\t"), 2u) << Log(); // Stampa opened the plot window, which printed
    EXPECT_TRUE(fs::exists(root_ / "page.pdf"));
    EXPECT_EQ(Count("skipped"), 0u) << Log();
    EXPECT_EQ(Count("msgbox"), 0u) << Log();
    // It writes no file.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work()))
        ++files;
    EXPECT_EQ(files, 5u);
}

TEST_F(SolidviewRun, PrintedViewExportsAsDxf) {
    const fs::path dxf = root_ / "view.DXF";
    ASSERT_EQ(Run("Stampa\ndxf " + dxf.string() + "\nclose\nEsci\n"), 0) << Log();
    const std::string text = ReadAll(dxf);
    EXPECT_NE(text.find("LINE"), std::string::npos);
    // The header in the language of the run (English).
    EXPECT_NE(text.find("PROJECTION OF THE BLOCKS"), std::string::npos);
    EXPECT_NE(text.find("BLOCK PYRAMID 011 0"), std::string::npos);
    EXPECT_NE(text.find("Galleria Nord"), std::string::npos);
}

TEST_F(SolidviewRun, CloseLeavesAndAnUnknownLineIsSkipped) {
    ASSERT_EQ(Run("AperturaFile\nclose\n"), 0);
    EXPECT_EQ(Count("skipped\tAperturaFile"), 1u) << Log();
}

// A scripted F1 asks for the viewer's section of the help page of the language (logged, not shown).
TEST_F(SolidviewRun, F1AsksForTheViewersHelpSection) {
    folder_.Install({"module47eng.html"});
    ASSERT_EQ(Run("F1\nEsci\n"), 0) << Log();
    EXPECT_EQ(Count("help\tmodule47eng.html\ttopic1041\t"), 1u) << Log();
    EXPECT_EQ(Count("msgbox"), 0u) << Log();
}

TEST_F(SolidviewRun, NoSegmentsStillOpensTheViewer) {
    fs::copy_file(Fixture("no_segments.FAC"), work() / "B.FAC", fs::copy_options::overwrite_existing);
    ASSERT_EQ(Run("Stampa\nclose\nEsci\n"), 0);
    EXPECT_EQ(Count("wait:GRAFICA\t"), 1u) << Log();
}

// A wire frame of thousands of segments opens the viewer, and its printed page draws every one:
// the DXF export holds a line a segment besides the four of the frame.
TEST_F(SolidviewRun, AWireFrameOfThousandsOfSegmentsIsShownWhole) {
    const int count = 3000;
    std::string frame = " " + std::to_string(count) + " \r\n";
    for (int i = 0; i < count; ++i)
        frame += std::to_string(i % 50) + " " + std::to_string(i / 50) + " 0\r\n" + std::to_string(i % 50) +
                 " " + std::to_string(i / 50) + " 3\r\n1 1\r\n1 2\r\n0\r\n";
    WriteAll(work() / "B.FAC", frame);
    const fs::path dxf = root_ / "many.DXF";
    ASSERT_EQ(Run("Ferma\nStampa\ndxf " + dxf.string() + "\nclose\nEsci\n"), 0) << Log();
    EXPECT_EQ(Count("msgbox"), 0u) << Log();
    EXPECT_EQ(Count("menu\t"), 3u) << Log(); // the viewer took its commands
    const std::string text = ReadAll(dxf);
    std::size_t lines = 0;
    for (std::size_t at = text.find("\nLINE\r\n"); at != std::string::npos;
         at = text.find("\nLINE\r\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(count) + 4);
}

TEST_F(SolidviewRun, WithoutAnAnswerTheProgramEnds) {
    EXPECT_EQ(Run(""), 3);
}

// Input failures: one error box (OK), then the program ends without showing the viewer.
TEST_F(SolidviewRun, InputFailuresStopBeforeTheViewer) {
    struct Case {
        const char* name;
        std::string file; // replaced ("" removes it)
        std::string contents;
        const char* message; // in the error box, English
    };
    const Case cases[] = {
        {"fewer segments than counted", "B.FAC", " 3 \r\n0 0 0\r\n1 1 1\r\n1 1\r\n1 2\r\n0\r\n", "B.FAC"},
        {"no wire frame", "B.FAC", "", "B.FAC"},
        {"empty convex blocks", "B.cvx", "-", "B.cvx"},
        {"no block-pyramid file", "B.RJP", "", "B.RJP"},
        {"no run request", "temporan", "", "temporan"},
        // values the viewer cannot draw: the file and the line where they stand
        {"vertex of 1E308", "B.cvx",
         "    1\r\n    1\r\n    3\r\n 1E308 0 0\r\n 0 0 1\r\n 0 1 0\r\n -1000000 1 1\r\n",
         "B.cvx (line 4: \"1E308\" coordinate beyond the allowed limit (10000 km from the origin): "
         "repeat the block calculation)"},
        {"negative block count", "B.cvx", "   -2\r\n -1000000 1 1\r\n", "B.cvx (line 1: \"-2\""},
        // a group announcing two blocks and holding one, whose end record says two formed
        {"end record of two blocks after one", "B.cvx",
         "    2\r\n    1\r\n    3\r\n 0 0 0\r\n 0 0 1\r\n 0 1 0\r\n -1000000 2 2\r\n",
         "B.cvx (line 7: \"2\" the number of blocks formed does not match the blocks of the group)"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.contents.empty()) {
            fs::remove(work() / c.file);
        } else {
            WriteAll(work() / c.file, c.contents == "-" ? std::string() : c.contents);
        }
        ASSERT_EQ(Run("OK\nEsci\n"), 0) << c.name;
        EXPECT_EQ(Count("msgbox\t"), 1u) << c.name << Log();
        EXPECT_NE(Log().find(c.message), std::string::npos) << c.name << Log();
        EXPECT_EQ(Count("menu\t"), 0u) << c.name << Log(); // no viewer
        EXPECT_EQ(ReadAll(folder_.Answers()), "Esci\n") << c.name;
    }
}

// A print and a DXF export into a folder that cannot be written (its folder is a plain file) each
// give a message in the language of the run; the plot window, then the viewer, go on.
TEST_F(SolidviewRun, PrintAndExportIntoAnUnwritableFolderGoOn) {
    WriteAll(root_ / "a_file", "not a folder");
    folder_.SetEnvironment("ORVELT_PRINT_PDF", (root_ / "a_file" / "page.pdf").string());
    const fs::path dxf = root_ / "a_file" / "view.DXF";
    ASSERT_EQ(Run("Ferma\nStampa\ndxf " + dxf.string() + "\nOK\nprint\nOK\nclose\nRiavvia\nEsci\n"), 0)
        << Log();
    EXPECT_EQ(Count("msgbox\t"), 2u) << Log();
    EXPECT_EQ(Count("Cannot write the DXF drawing"), 1u) << Log();
    EXPECT_EQ(Count("\tRiavvia\n"), 1u) << Log(); // the viewer took its next command
    EXPECT_EQ(ReadAll(folder_.Answers()), "");
    EXPECT_FALSE(fs::exists(dxf));
}

TEST_F(SolidviewRun, MissingTitlesFileIsNoFailure) {
    fs::remove(work() / "B.tit");
    ASSERT_EQ(Run("Esci\n"), 0);
    EXPECT_EQ(Count("msgbox"), 0u) << Log();
    EXPECT_FALSE(fs::exists(work() / "B.tit"));
}

} // namespace
