// The text renderer, byte for byte against hand-written text files.
#include "reports/txt_renderer.h"

#include "reports/tests/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace reports_test;
using orvelt::reports::TxtRenderer;

void Render(TxtRenderer& renderer, const std::string& fixture) {
    for (const std::string& line : FixtureLines(fixture)) {
        renderer.RenderTxtLine(line);
    }
    renderer.FinishExport();
}

TEST(TxtRenderer, WritesFixturesByteExactly) {
    const char* cases[] = {"mixed_document", "block_before_header", "blksafe_planar_tetrahedron"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        TempFolder folder("txt");
        TxtRenderer renderer;
        renderer.SetExportPath(folder.File("out.txt"));
        const std::string source =
            std::string(name) + (std::string(name).rfind("blksafe", 0) == 0 ? ".FOS" : ".rpt");
        Render(renderer, source);
        EXPECT_TRUE(renderer.WriteStatus().ok());
        EXPECT_FALSE(renderer.Active());
        EXPECT_EQ(FileBytes(folder.File("out.txt")), FileBytes(FixturePath(std::string(name) + ".txt")));
    }
}

TEST(TxtRenderer, ReportWithoutResetWritesNothing) {
    TempFolder folder("txt_noreset");
    TxtRenderer renderer;
    renderer.SetExportPath(folder.File("out.txt"));
    Render(renderer, "no_reset.rpt");
    EXPECT_FALSE(renderer.Wrote());
    EXPECT_FALSE(fs::exists(folder.File("out.txt")));
}

TEST(TxtRenderer, HeaderAndFooterCarryOverAndExportsRepeat) {
    TempFolder folder("txt_carry");
    TxtRenderer renderer;
    renderer.SetExportPath(folder.File("first.txt"));
    Render(renderer, "mixed_document.rpt");
    // The second report sets a header but no footer: its footer line is the first report's.
    renderer.SetExportPath(folder.File("second.txt"));
    Render(renderer, "block_before_header.rpt");
    EXPECT_EQ(FileBytes(folder.File("second.txt")), "a\tb\r\nH\r\ntext\r\nFoot\r\n");
    // The same report again gives the same file, header line included.
    renderer.SetExportPath(folder.File("again.txt"));
    Render(renderer, "block_before_header.rpt");
    EXPECT_EQ(FileBytes(folder.File("again.txt")), FileBytes(folder.File("second.txt")));
}

TEST(TxtRenderer, DocumentWithoutEndIsWrittenAtTheEndOfTheExport) {
    TempFolder folder("txt_noend");
    TxtRenderer renderer;
    renderer.SetExportPath(folder.File("out.txt"));
    for (const char* line : {"#RESET", "#HEADER H", "#FOOTER F", "one", "#STARTLIST", "a\tb"}) {
        renderer.RenderTxtLine(line);
    }
    EXPECT_TRUE(renderer.Active());
    renderer.FinishExport();
    EXPECT_FALSE(renderer.Active());
    // The open block is not written, nor is the footer.
    EXPECT_EQ(FileBytes(folder.File("out.txt")), "H\r\none\r\n");
    // Lines of a next report before its "#RESET" are ignored.
    renderer.SetExportPath(folder.File("next.txt"));
    renderer.RenderTxtLine("stray");
    renderer.RenderTxtLine("#RESET");
    renderer.RenderTxtLine("#ENDDOCUMENT");
    EXPECT_EQ(FileBytes(folder.File("next.txt")), "F\r\n");
}

TEST(TxtRenderer, SecondEndWritesTheSameRowsAgain) {
    TempFolder folder("txt_twice");
    TxtRenderer renderer;
    renderer.SetExportPath(folder.File("out.txt"));
    for (const char* line : {"#RESET", "#STARTTABLE", "1\t2", "#ENDTABLE", "#ENDLIST", "#ENDDOCUMENT"}) {
        renderer.RenderTxtLine(line);
    }
    EXPECT_EQ(FileBytes(folder.File("out.txt")), "1\t2\r\n1\t2\r\n\r\n");
}

TEST(TxtRenderer, UnwritableFolderIsReported) {
    TxtRenderer renderer;
    renderer.SetExportPath("/nonexistent-folder-orvelt/out.txt");
    for (const char* line : {"#RESET", "x", "#ENDDOCUMENT"}) {
        renderer.RenderTxtLine(line);
    }
    EXPECT_FALSE(renderer.WriteStatus().ok());
    EXPECT_FALSE(renderer.Wrote());
}

} // namespace
