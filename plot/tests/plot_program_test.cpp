// The plot window seen from outside its process: an export or a print that fails, an overlap.cfg
// that cannot be read or leaves too little of a sheet, and a print of many sheets give a message and
// the program goes on; the private spill folder is gone however the program ends.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using orvelt::testing_support::ReadAll;
using orvelt::testing_support::WriteAll;

// Pages of a PDF file: its page objects ("/Type /Page", not "/Pages").
int PdfPageCount(const fs::path& path) {
    const std::string bytes = ReadAll(path);
    const std::regex page(R"(/Type\s*/Page\b)");
    return static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

// The probe in a private program folder, with a temporary folder of its own (TMPDIR) so that its
// spill folder can be watched, and its prints going to print.pdf beside them.
class PlotProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(ORVELT_PLOT_PROBE, folder_.Program() / "plot_host_probe");
        fs::create_directory(Temp());
        folder_.SetEnvironment("TMPDIR", Temp().string());
        folder_.SetEnvironment("ORVELT_PRINT_PDF", Pdf().string());
        WriteAll(folder_.Root() / "a_file", "not a folder");
    }

    fs::path Temp() const { return folder_.Root() / "tmp"; }
    fs::path Pdf() const { return folder_.Root() / "print.pdf"; }
    // A path no one can write, root included: its folder is a plain file.
    fs::path Unwritable(const std::string& name) const { return folder_.Root() / "a_file" / name; }

    // Runs the probe on a plot of `segments` strokes over width x height cm; returns its exit status.
    int Run(long segments, double width, double height, const std::string& answers) {
        const std::string pens = std::string(ORVELT_SOURCE_DIR) + "/plot/tests/pens_no_margins.CFG";
        return folder_.Run("plot_host_probe", answers,
                           {std::to_string(segments), std::to_string(width), std::to_string(height), pens});
    }

    // Spill folders left in the probe's temporary folder.
    int SpillFolders() const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(Temp()))
            n += entry.path().filename().string().rfind("orvelt-plot-", 0) == 0 ? 1 : 0;
        return n;
    }

    // Message boxes of the transcript whose text holds `text`.
    int Messages(const std::string& text) const {
        int n = 0;
        for (const auto& row : folder_.Rows())
            n += row.size() >= 3 && row[0] == "msgbox" && row[2].find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    orvelt::testing_support::ProgramFolder folder_;
};

// 40,000 strokes: two spill files. The export and the print into a folder that cannot be written
// each give their message; the window then takes "close" and the program ends normally.
TEST_F(PlotProgram, ExportAndPrintIntoAnUnwritableFolderGoOn) {
    folder_.SetEnvironment("ORVELT_PRINT_PDF", Unwritable("print.pdf").string());
    const std::string answers = "dxf " + Unwritable("pianta.dxf").string() + "\nOK\nprint\nOK\nclose\n";
    ASSERT_EQ(Run(40000, 25, 19, answers), 0) << folder_.Log();
    EXPECT_EQ(Messages("Impossibile scrivere il disegno DXF"), 1) << folder_.Log();
    int boxes = 0;
    for (const auto& row : folder_.Rows())
        boxes += row[0] == "msgbox" ? 1 : 0;
    EXPECT_EQ(boxes, 2) << folder_.Log(); // the export's and the print's
    EXPECT_FALSE(fs::exists(Unwritable("pianta.dxf")));
    EXPECT_EQ(SpillFolders(), 0);

    // The same export into a folder that can be written: the whole drawing, no temporary file left.
    const fs::path out = folder_.Root() / "out";
    fs::create_directory(out);
    ASSERT_EQ(Run(40000, 25, 19, "dxf " + (out / "pianta.dxf").string() + "\nclose\n"), 0) << folder_.Log();
    const std::string drawing = ReadAll(out / "pianta.dxf");
    std::size_t lines = 0;
    for (std::size_t at = drawing.find(" 0\r\nLINE\r\n"); at != std::string::npos;
         at = drawing.find(" 0\r\nLINE\r\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 40000u);
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    EXPECT_EQ(SpillFolders(), 0);
}

// A program that ends at once (here: the script has no answer for the open plot window, exit status
// 3) still removes its spill folder.
TEST_F(PlotProgram, AnAbruptEndRemovesTheSpillFolder) {
    EXPECT_EQ(Run(40000, 25, 19, ""), 3) << folder_.Log();
    EXPECT_EQ(SpillFolders(), 0);
}

// overlap.cfg that cannot be read (a folder of that name), and overlaps that leave too little of a
// 19 x 27.7 cm sheet: a message each, nothing printed, the window goes on.
TEST_F(PlotProgram, OverlapFileFailuresGiveAMessage) {
    struct Case {
        std::string overlap; // empty: overlap.cfg is a folder
        std::string message;
    };
    const Case cases[] = {
        {"", "Impossibile leggere la sovrapposizione dei fogli"},
        {"18.99\r\n", "Sovrapposizione dei fogli non valida"},
        {"18.9999999999\r\n", "Sovrapposizione dei fogli non valida"},
        {"2147483648\r\n", "Sovrapposizione dei fogli non valida"},
        {"9.6\r\n", "Sovrapposizione dei fogli non valida"}, // more than half of 19 cm
        {"-1\r\n", "Sovrapposizione dei fogli non valida"},
    };
    for (const Case& c : cases) {
        fs::remove(Pdf());
        fs::remove_all(folder_.Program() / "overlap.cfg");
        if (c.overlap.empty())
            fs::create_directory(folder_.Program() / "overlap.cfg");
        else
            WriteAll(folder_.Program() / "overlap.cfg", c.overlap);
        ASSERT_EQ(Run(10, 25, 19, "print\nOK\nclose\n"), 0) << c.overlap << folder_.Log();
        EXPECT_EQ(Messages(c.message), 1) << c.overlap << folder_.Log();
        EXPECT_FALSE(fs::exists(Pdf())) << c.overlap;
    }
    // Half of the sheet is still an overlap: 25 cm across take 2 sheets (19 + 9.5 >= 25).
    WriteAll(folder_.Program() / "overlap.cfg", "9.5\r\n");
    ASSERT_EQ(Run(10, 25, 19, "print\nclose\n"), 0) << folder_.Log();
    EXPECT_EQ(PdfPageCount(Pdf()), 2);
}

// 120 x 80 cm at real scale on 19 x 27.7 cm sheets sharing 1 cm: 7 across (19 + 6 x 18 = 127) and
// 3 down (27.7 + 2 x 26.7 = 81.1), 21 sheets: the print asks first. A plot of 10 km refuses.
TEST_F(PlotProgram, ManySheetsAskFirstAndTooManyAreRefused) {
    ASSERT_EQ(Run(10, 120, 80, "print\nNo\nclose\n"), 0) << folder_.Log();
    EXPECT_EQ(Messages("21 (7 x 3)"), 1) << folder_.Log();
    EXPECT_FALSE(fs::exists(Pdf()));

    ASSERT_EQ(Run(10, 120, 80, "print\nYes\nclose\n"), 0) << folder_.Log();
    EXPECT_EQ(PdfPageCount(Pdf()), 21);
    fs::remove(Pdf());

    // 20 sheets ask nothing: 5 x 4 for 90 x 107 cm (19 + 4 x 18 = 91, 27.7 + 3 x 26.7 = 107.8).
    ASSERT_EQ(Run(10, 90, 107, "print\nclose\n"), 0) << folder_.Log();
    EXPECT_EQ(PdfPageCount(Pdf()), 20);
    fs::remove(Pdf());

    ASSERT_EQ(Run(10, 1e6, 19, "print\nOK\nclose\n"), 0) << folder_.Log();
    EXPECT_EQ(Messages("Troppi fogli per la stampa in scala reale"), 1) << folder_.Log();
    EXPECT_FALSE(fs::exists(Pdf()));
}

} // namespace
